#include "zsearchreplace_p.h"

#include "zfind.h"
#include "zfindmatcher_p.h"
#include "zreplace_p.h"
#include "zreplaceoptions.h"
#include "zsearchmatches_p.h"

#include <QRegularExpressionMatch>

namespace
{
// The last units of what precedes the search point: older context, then the
// unchanged stretch, then the replacement.
QString contextTail(const QString &oldTail, const QStringRef &stretch, const QString &insertion, int length)
{
    if (insertion.size() >= length)
        return insertion.right(length);
    QString tail = oldTail + stretch.right(length - insertion.size()) + insertion;
    return tail.right(length);
}
}

ZSearchReplacePass::ZSearchReplacePass(const QString &pattern, const QString &replacement, long options)
    : m_pattern(pattern)
    , m_replacement(replacement)
    , m_options(options & ~(ZFind::FindBackwards | ZFind::FindIncremental | ZReplaceOption::PromptOnReplace))
    , m_contextLength(ZSearchMatches::contextLength(pattern, options))
{
}

/*
    The buffer holds the original text after room for the context. The
    subject of each search is a view into it that starts with the context
    (the replaced text just before the search point, or all of it while it
    is shorter) and goes on with the rest of the original text; the matcher
    is told how the view changed, so it checks only the new context.
*/
int ZSearchReplacePass::run(const QString &text, int start, const Apply &apply) const
{
    if (!isSupported() || start < 0 || start > text.size())
        return 0;
    const bool expression = m_options & ZFind::RegularExpression;
    const int room = m_contextLength;
    QString buffer(room, QChar(QLatin1Char(' ')));
    buffer += text;
    QChar *units = buffer.data();

    ZFindMatcher matcher;
    QRegularExpressionMatch match;
    int original = start;       // where the rest of the original text starts
    int replacedLength = start; // length of the text before that point, as replaced
    QString tail = text.left(start).right(room);
    if (tail.size() == room && !tail.isEmpty() && tail.at(0).isLowSurrogate())
        tail.remove(0, 1);
    int viewBegin = room + original - tail.size();
    int replacements = 0;
    for (;;) {
        const QString view = QString::fromRawData(units + viewBegin, buffer.size() - viewBegin);
        int matchedLength = 0;
        const int found = matcher.find(view, m_pattern, tail.size(), m_options, &matchedLength,
                                       expression ? &match : nullptr);
        if (found < 0)
            break;
        const int stretchLength = found - tail.size();
        const QString insertion = ZReplaceRules::expandedReplacement(view, m_replacement, found, matchedLength,
                                                                     m_options, expression ? &match : nullptr);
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
        const QStringRef stretch = text.midRef(original, stretchLength);
        const QStringRef skipped = text.midRef(matchEnd, next - matchEnd);
        const QString newTail = contextTail(tail, stretch, insertion + skipped, room);
        replacedLength += stretchLength + insertion.size() + skipped.size();

        // The view loses the old context and everything up to the new
        // search point, and gains the new context in their place.
        const int consumed = tail.size() + (next - original);
        tail = newTail;
        // A context that starts inside a surrogate pair would cut the pair.
        if (tail.size() == room && tail.at(0).isLowSurrogate())
            tail.remove(0, 1);
        original = next;
        viewBegin = room + original - tail.size();
        matcher.textChanged(0, consumed, tail.size());
        std::copy(tail.cbegin(), tail.cend(), units + viewBegin);
    }
    return replacements;
}
