// The legacy QRegExp search: everything that depends on QRegExp (gone in
// Qt 6) lives in this file.

#include "zfind.h"
#include "zfindmatching_p.h"

#include <QRegExp>

using ZFindMatching::isAnchored;
using ZFindMatching::matchOk;
using ZFindMatching::searchStart;

namespace
{
int regExpFindBasic(const QString &s, QRegExp &expression, int i, long options,
                    int *matchedLength)
{
    const bool backwards = options & ZFind::FindBackwards;
    while (backwards ? i >= 0 : i <= s.length()) {
        // The expression keeps the length of the match it just found: measuring
        // it again on a copy of the rest of s would make a search over many
        // rejected candidates quadratic.
        const int found = backwards ? expression.lastIndexIn(s, i) : expression.indexIn(s, i);
        if (found == -1)
            break;
        *matchedLength = expression.matchedLength();
        if (matchOk(s, found, *matchedLength, options))
            return found;
        i = backwards ? found - 1 : found + 1;
    }
    *matchedLength = 0;
    return -1;
}

// A line of a text: from its first character to the line feed that ends it,
// or to the text's end for the last line.
struct LineSpan {
    int start;
    int end;
};

LineSpan lineAround(const QString &text, int position)
{
    const int start = position == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), position - 1) + 1;
    const int end = text.indexOf(QLatin1Char('\n'), position);
    return {start, end == -1 ? int(text.size()) : end};
}

int regExpFindInLine(const QString &text, LineSpan line, QRegExp &expression, int start,
                     long options, int *matchedLength)
{
    const int hit = regExpFindBasic(text.mid(line.start, line.end - line.start), expression, start,
                                    options, matchedLength);
    return hit == -1 ? -1 : hit + line.start;
}

// Anchored legacy expressions are run on each line alone, so "^" and "$"
// match at line starts and ends. Only the lines the search passes over are
// looked at: splitting the whole text on every call would make a find loop
// over a long text quadratic.
int regExpFindLineByLine(const QString &text, QRegExp &expression, int index, long options,
                         int *matchedLength)
{
    LineSpan line = lineAround(text, index);
    int start = index - line.start;
    if (options & ZFind::FindBackwards) {
        for (;;) {
            const int hit = regExpFindInLine(text, line, expression, start, options, matchedLength);
            if (hit != -1)
                return hit;
            if (line.start == 0)
                break;
            line = lineAround(text, line.start - 1);
            start = line.end - line.start;
        }
    } else {
        // From the line feed that ends a line (or from the text's end) the
        // line's own end is searched first: an empty match there, such as
        // "$" or an empty line's "^$", must not be skipped.
        for (;;) {
            const int hit = regExpFindInLine(text, line, expression, start, options, matchedLength);
            if (hit != -1)
                return hit;
            if (line.end == text.size())
                break;
            line = lineAround(text, line.end + 1);
            start = 0;
        }
    }
    *matchedLength = 0;
    return -1;
}
}

/*!
    \overload
    Returns the position of the next match of the regular expression
    \a pattern in \a text from \a index (the previous one with FindBackwards),
    or -1; the length of the match goes to \a matchedLength. Kept for code
    written against QRegExp; the pattern's own case sensitivity and syntax
    apply, and WholeWordsOnly is honoured.
*/
int ZFind::find(const QString &text, const QRegExp &pattern, int index, long options,
                int *matchedLength)
{
    int ignoredLength = 0;
    if (!matchedLength)
        matchedLength = &ignoredLength;
    index = searchStart(index, text.size(), options);
    if (index < 0) {
        *matchedLength = 0;
        return -1;
    }
    QRegExp expression = pattern;
    if (isAnchored(expression.pattern()))
        return regExpFindLineByLine(text, expression, index, options, matchedLength);
    return regExpFindBasic(text, expression, index, options, matchedLength);
}
