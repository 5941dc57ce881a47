#ifndef STEPPEDMATCHES_H
#define STEPPEDMATCHES_H

// The oracle of the search context's tests and fuzz target: the matches a
// forward find session steps through, by the engine's rule (a plain pattern
// one position on, an expression from a match's end and one whole character
// on after an empty match), with any of the engine's matchers.

#include <zfind.h>
#include <zsearchcontext.h>

#include <QStringList>
#include <QVector>

#include <functional>

namespace SteppedMatches
{
using Finder = std::function<int(const QString &text, const QString &pattern, int index, long options, int *length)>;

inline int staticFind(const QString &text, const QString &pattern, int index, long options, int *length)
{
    return ZFind::find(text, pattern, index, options, length);
}

inline QVector<ZSearchContext::Match> of(const QString &text, const QString &pattern, long options, int offset = 0,
                                         const Finder &find = staticFind)
{
    QVector<ZSearchContext::Match> result;
    const bool expression = options & ZFind::RegularExpression;
    if (!expression && pattern.isEmpty())
        return result;
    int index = 0;
    while (index <= text.size()) {
        int length = 0;
        const int found = find(text, pattern, index, options, &length);
        if (found < 0)
            break;
        result.append(ZSearchContext::Match{offset + found, length});
        if (expression && length > 0) {
            index = found + length;
        } else {
            index = found + 1;
            if (expression && index < text.size() && text.at(index).isLowSurrogate()
                && text.at(index - 1).isHighSurrogate())
                ++index;
        }
    }
    return result;
}

inline QString describe(const QVector<ZSearchContext::Match> &matches)
{
    QStringList parts;
    for (const ZSearchContext::Match &match : matches)
        parts << QStringLiteral("%1+%2").arg(match.start).arg(match.length);
    return parts.join(QLatin1Char(' '));
}
}

#endif
