/*
 * Searches a string for plain text or a regular expression, forwards or backwards, as the option
 * bits ask. A plain search enters through findPlain(), which brings the start into range and then
 * tries Qt's candidates one after another until matchOk() accepts one. For expressions,
 * expressionFor() writes the whole-words rule into the pattern itself, and
 * findCheckedRegularExpression() runs it once without calling matchOk(). Nothing is kept between
 * calls, and -1 stands for no match.
 */
#include "zfindmatching_p.h"

#include "zfind.h"

#include <QRegularExpression>
#include <QRegularExpressionMatch>

#include <algorithm>

using ZFindMatching::matchOk;

namespace
{
bool isWordCharacter(uint character)
{
    return QChar::isLetter(character) || QChar::isDigit(character) || character == '_';
}

// The character that ends just before position: a whole surrogate pair
// where there is one, so that letters outside the BMP count as letters.
uint characterBefore(const QString &text, int position)
{
    // Needs position >= 1; isWholeWords() tests start > 0 before calling.
    const QChar last = text.at(position - 1);
    if (last.isLowSurrogate() && position > 1 && text.at(position - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(position - 2), last);
    return last.unicode();
}

// The character that begins at position, a whole surrogate pair where there is one.
uint characterAt(const QString &text, int position)
{
    const QChar first = text.at(position);
    if (first.isHighSurrogate() && position + 1 < text.size()
        && text.at(position + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(position + 1));
    return first.unicode();
}

bool isWholeWords(const QString &text, int start, int length)
{
    // Only the neighbours outside the match count: "cat" at 3 in "concat" is refused because "n"
    // comes before it.
    if (start > 0 && isWordCharacter(characterBefore(text, start)))
        return false;
    const int end = start + length;
    return end >= text.length() || !isWordCharacter(characterAt(text, end));
}

Qt::CaseSensitivity caseSensitivity(long options)
{
    return (options & ZFind::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

int findPlainForwards(const QString &text, const QString &pattern, int index, long options)
{
    const Qt::CaseSensitivity cs = caseSensitivity(options);
    return ZFindMatching::findPlainForwardsWith(text, int(pattern.length()), index, options,
                                                [&](int from) { return int(text.indexOf(pattern, from, cs)); });
}

int findPlainBackwards(const QString &text, const QString &pattern, int index, long options)
{
    const Qt::CaseSensitivity cs = caseSensitivity(options);
    // Begins no later than the last place where the pattern fits: 10 characters, a pattern of 3
    // and index 10 give 7. A pattern longer than the text gives 0.
    index = std::min(index, std::max(0, int(text.length() - pattern.length())));
    while (index >= 0) {
        const int found = text.lastIndexOf(pattern, index, cs);
        if (found == -1)
            return -1;
        if (matchOk(text, found, pattern.length(), options))
            return found;
        // Steps back by one, not by the pattern's length, so overlapping candidates are tried too.
        // A refusal at 0 makes index -1 and ends the loop.
        index = found - 1;
    }
    return -1;
}
}

namespace ZFindMatching
{
bool isAnchored(const QString &pattern)
{
    return pattern.startsWith(QLatin1Char('^')) || pattern.endsWith(QLatin1Char('$'));
}

bool matchOk(const QString &text, int index, int matchedLength, long options)
{
    return !(options & ZFind::WholeWordsOnly) || isWholeWords(text, index, matchedLength);
}

int searchStart(int index, int textLength, long options)
{
    if (options & ZFind::FindBackwards)
        return index < 0 ? -1 : std::min(index, textLength);
    // The end itself is a valid start, which leaves room for an empty match there: with 10
    // characters, -3 becomes 0, 10 stays and 11 gives -1.
    return index > textLength ? -1 : std::max(index, 0);
}

int expressionStart(const QString &text, int index, long options)
{
    // With a pair at 4 and 5, index 5 becomes 6; a lone surrogate and a backward start stay as
    // they are.
    if (!(options & ZFind::FindBackwards) && index > 0 && index < text.size()
        && text.at(index).isLowSurrogate() && text.at(index - 1).isHighSurrogate())
        return index + 1;
    return index;
}

int findPlain(const QString &text, const QString &pattern, int index, long options,
              int *matchedLength)
{
    index = searchStart(index, text.size(), options);
    int found = -1;
    if (index >= 0) {
        found = (options & ZFind::FindBackwards)
            ? findPlainBackwards(text, pattern, index, options)
            : findPlainForwards(text, pattern, index, options);
    }
    *matchedLength = found < 0 ? 0 : pattern.length();
    return found;
}

QRegularExpression expressionFor(const QString &pattern, long options)
{
    // Makes \b and \w follow Unicode, so accented letters count as word characters here as well.
    QRegularExpression::PatternOptions patternOptions =
        QRegularExpression::UseUnicodePropertiesOption;
    QString source = pattern;
    // Tested first, so "^foo" gets no word boundaries even with WholeWordsOnly.
    if (isAnchored(pattern))
        patternOptions |= QRegularExpression::MultilineOption;
    else if (options & ZFind::WholeWordsOnly)
        source = QLatin1String("\\b") + pattern + QLatin1String("\\b");
    if (!(options & ZFind::CaseSensitive))
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(source, patternOptions);
}

// Uses index as given, so searchStart() and expressionStart() belong before this call. An invalid
// expression leaves match untouched.
int findCheckedRegularExpression(const QString &text, const QRegularExpression &expression,
                                 int index, long options, QRegularExpressionMatch &match)
{
    // An invalid expression matches nothing; asking Qt would also print a warning.
    if (!expression.isValid())
        return -1;
    if (options & ZFind::FindBackwards)
        (void)text.lastIndexOf(expression, index, &match);
    else
        match = expression.match(text, index);
    // Both directions report through match; capturedStart() is -1 when it holds no match.
    return match.capturedStart();
}
}
