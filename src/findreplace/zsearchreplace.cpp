#include "zsearchreplace_p.h"

#include "zfind.h"
#include "zfindmatcher_p.h"
#include "zreplace_p.h"
#include "zreplaceoptions.h"
#include "zsearchmatches_p.h"

#include <QRegularExpressionMatch>
#include <QVarLengthArray>

#include <algorithm>

namespace
{
// The last length units of what precedes the search point: older context,
// then the unchanged stretch, then the replacement and what was skipped
// after it; written into out, which holds length units.
int contextTail(QStringView oldTail, QStringView stretch, QStringView insertion, QStringView skipped, int length,
                QChar *out)
{
    const QStringView parts[] = {oldTail, stretch, insertion, skipped};
    int written = 0;
    for (int part = 3; part >= 0 && written < length; --part) {
        const int take = std::min(int(parts[part].size()), length - written);
        const QChar *from = parts[part].data() + parts[part].size() - take;
        std::copy(from, from + take, out + length - written - take);
        written += take;
    }
    // Shorter than length only at the text's start: move it to the front.
    if (written < length)
        std::copy(out + length - written, out + length, out);
    return written;
}

// A plain pattern that is not tested for whole words reads nothing before
// where it starts: the original text can be searched in place. Case-blind
// matching reads one unit back where a pattern starts with the second half
// of a surrogate pair.
bool readsNothingBefore(const QString &pattern, long options)
{
    return !(options & (ZFind::RegularExpression | ZFind::WholeWordsOnly)) && !pattern.isEmpty()
        && !pattern.at(0).isLowSurrogate();
}
}

ZSearchReplacePass::ZSearchReplacePass(const QString &pattern, const QString &replacement, long options)
    : m_pattern(pattern)
    , m_replacement(replacement)
    , m_options(options & ~(ZFind::FindBackwards | ZFind::FindIncremental | ZReplaceOption::PromptOnReplace))
    , m_contextLength(readsNothingBefore(pattern, options) ? 0 : ZSearchMatches::contextLength(pattern, options))
{
}

int ZSearchReplacePass::run(const QString &text, int start, const Apply &apply) const
{
    if (!isSupported() || start < 0 || start > text.size())
        return 0;
    return m_contextLength == 0 ? runInPlace(text, start, apply) : runWithContext(text, start, apply);
}

// Every occurrence is one of the original text, and none is empty.
int ZSearchReplacePass::runInPlace(const QString &text, int start, const Apply &apply) const
{
    ZFindMatcher matcher;
    int next = start;
    int replacedLength = start; // length of the text before next, as replaced
    int replacements = 0;
    for (;;) {
        int matchedLength = 0;
        const int found = matcher.find(text, m_pattern, next, m_options, &matchedLength);
        if (found < 0 || matchedLength == 0)
            break;
        const QString insertion =
            ZReplaceRules::expandedReplacement(text, m_replacement, found, matchedLength, m_options, nullptr);
        const int position = replacedLength + found - next;
        ++replacements;
        if (!apply(position, matchedLength, insertion, found + matchedLength))
            break;
        replacedLength = position + insertion.size();
        next = found + matchedLength;
    }
    return replacements;
}

/*
    The buffer holds the original text after room for the context. The
    subject of each search is a view into it that starts with the context
    (the replaced text just before the search point, or all of it while it
    is shorter) and goes on with the rest of the original text; the matcher
    is told how the view changed, so it checks only the new context.
*/
int ZSearchReplacePass::runWithContext(const QString &text, int start, const Apply &apply) const
{
    const bool expression = m_options & ZFind::RegularExpression;
    const int room = m_contextLength;
    QString buffer(room, QChar(QLatin1Char(' ')));
    buffer += text;
    QChar *units = buffer.data();
    QVarLengthArray<QChar, 256> newTail(room);

    ZFindMatcher matcher;
    QRegularExpressionMatch match;
    int original = start;       // where the rest of the original text starts
    int replacedLength = start; // length of the text before that point, as replaced
    // The context starts as the original text before start, which the
    // buffer holds already.
    int tailLength = std::min(room, start);
    if (tailLength == room && tailLength > 0 && text.at(start - tailLength).isLowSurrogate())
        --tailLength;
    int viewBegin = room + original - tailLength;
    int replacements = 0;
    for (;;) {
        const QString view = QString::fromRawData(units + viewBegin, buffer.size() - viewBegin);
        int matchedLength = 0;
        const int found =
            matcher.find(view, m_pattern, tailLength, m_options, &matchedLength, expression ? &match : nullptr);
        if (found < 0)
            break;
        const int stretchLength = found - tailLength;
        const QString insertion = ZReplaceRules::expandedReplacement(view, m_replacement, found, matchedLength,
                                                                     m_options, expression ? &match : nullptr);
        if (expression)
            match = QRegularExpressionMatch();
        ++replacements;
        if (!apply(replacedLength + stretchLength, matchedLength, insertion, original + stretchLength + matchedLength))
            break;

        // Searching goes on after the replacement; after an empty
        // occurrence one unit later, and never between a surrogate pair.
        int next = original + stretchLength + matchedLength;
        const int matchEnd = next;
        if (matchedLength == 0)
            ++next;
        if (expression && next > 0 && next < text.size() && text.at(next).isLowSurrogate()
            && text.at(next - 1).isHighSurrogate())
            ++next;
        if (next > text.size())
            break;
        const QStringView stretch = QStringView(text).mid(original, stretchLength);
        const QStringView skipped = QStringView(text).mid(matchEnd, next - matchEnd);
        const int written =
            contextTail(QStringView(units + viewBegin, tailLength), stretch, insertion, skipped, room, newTail.data());
        replacedLength += stretchLength + insertion.size() + skipped.size();

        // The view loses the old context and everything up to the new
        // search point, and gains the new context in their place. A
        // context that starts inside a surrogate pair would cut the pair.
        const int consumed = tailLength + (next - original);
        const int cut = (written == room && newTail.at(0).isLowSurrogate()) ? 1 : 0;
        tailLength = written - cut;
        original = next;
        viewBegin = room + original - tailLength;
        matcher.textChanged(0, consumed, tailLength);
        std::copy(newTail.constData() + cut, newTail.constData() + written, units + viewBegin);
    }
    return replacements;
}
