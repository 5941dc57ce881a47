#include "zfindmatcher_p.h"

#include "zfind.h"
#include "zfindmatching_p.h"

#include <QRegularExpressionMatch>
#include <QStringView>

#include <algorithm>

using ZFindMatching::expressionFor;
using ZFindMatching::expressionStart;
using ZFindMatching::findCheckedRegularExpression;
using ZFindMatching::findPlain;
using ZFindMatching::searchStart;

namespace
{
// Whether units [begin, end) of text hold no lone surrogate; a pair that
// straddles end counts as whole.
bool isValidUtf16Range(const QString &text, int begin, int end)
{
    if (end > begin && end < text.size() && text.at(end - 1).isHighSurrogate())
        ++end;
    return QStringView(text).mid(begin, end - begin).isValidUtf16();
}
}

ZFindMatcher::ZFindMatcher() = default;
ZFindMatcher::~ZFindMatcher() = default;

int ZFindMatcher::find(const QString &text, const QString &pattern, int index, long options,
                       int *matchedLength, QRegularExpressionMatch *rmatch)
{
    int ignoredLength = 0;
    if (!matchedLength)
        matchedLength = &ignoredLength;
    if (!(options & ZFind::RegularExpression))
        return findPlain(text, pattern, index, options, matchedLength);

    const bool prepared = prepare(text, pattern, options);
    index = expressionStart(text, searchStart(index, text.size(), options), options);
    QRegularExpressionMatch match;
    int found = -1;
    if (index < 0 || !prepared)
        found = -1;
    else if (!textIsValidUtf16(text))
        found = findCheckedRegularExpression(text, m_expression, index, options, match);
    else if (options & ZFind::FindBackwards)
        return findBackwards(text, index, matchedLength, rmatch);
    else
        found = findForwards(text, index, match);
    *matchedLength = found < 0 ? 0 : match.capturedLength();
    if (rmatch)
        *rmatch = match;
    return found;
}

int ZFindMatcher::findPrevious(const QString &text, const QString &pattern, int position,
                               long options, int *matchedLength, QRegularExpressionMatch *rmatch)
{
    int ignoredLength = 0;
    if (!matchedLength)
        matchedLength = &ignoredLength;
    *matchedLength = 0;
    if (rmatch)
        *rmatch = QRegularExpressionMatch();
    if (!(options & ZFind::RegularExpression))
        return findPlain(text, pattern, position - 1, options | ZFind::FindBackwards,
                         matchedLength);
    if (!prepare(text, pattern, options) || position <= 0)
        return -1;
    if (!textIsValidUtf16(text))
        return findPreviousChecked(text, position, matchedLength, rmatch);

    knowMatchesStartingBelow(text, position);
    int last = int(std::partition_point(m_globalStarts.cbegin(), m_globalStarts.cend(),
                                        [position](int start) { return start < position; })
                   - m_globalStarts.cbegin())
        - 1;
    // The matches do not overlap: the one before a match that runs past
    // position ends before that one starts.
    if (last >= 0 && m_globalStarts.at(last) + m_globalLengths.at(last) > position)
        --last;
    if (last < 0)
        return -1;
    return reportMatch(text, last, matchedLength, rmatch);
}

// Qt's own, checked matching, for text with lone surrogates.
int ZFindMatcher::findPreviousChecked(const QString &text, int position, int *matchedLength,
                                      QRegularExpressionMatch *rmatch) const
{
    QRegularExpressionMatchIterator matches = m_expression.globalMatch(text);
    QRegularExpressionMatch previous;
    while (matches.hasNext()) {
        QRegularExpressionMatch next = matches.next();
        if (next.capturedStart() >= position)
            break;
        if (next.capturedEnd() <= position)
            previous = next;
    }
    if (!previous.hasMatch())
        return -1;
    *matchedLength = previous.capturedLength();
    if (rmatch)
        *rmatch = previous;
    return previous.capturedStart();
}

bool ZFindMatcher::prepare(const QString &text, const QString &pattern, long options)
{
    useExpression(pattern, options);
    adoptText(text);
    return m_expression.isValid();
}

void ZFindMatcher::textChanged(int position, int removedLength, int insertedLength)
{
    if (m_textSize < 0) {
        dropMatchesOfText();
        return;
    }
    const int size = m_expectedSize >= 0 ? m_expectedSize : m_textSize;
    if (position < 0 || removedLength < 0 || insertedLength < 0
        || removedLength > size - position) {
        forgetText();
        return;
    }
    noteEdit(position);
    m_expectedSize = size - removedLength + insertedLength;
    if (m_utf16 != Utf16State::Valid) {
        m_utf16 = Utf16State::Unknown;
        return;
    }

    // A unit's validity depends on its neighbours only: check the new units
    // and the one on each side.
    int begin = std::max(0, position - 1);
    int end = position + insertedLength + 1;
    if (m_recheckBegin >= 0) {
        const auto mapped = [=](int offset, bool isEnd) {
            if (offset < position)
                return offset;
            if (offset >= position + removedLength)
                return offset - removedLength + insertedLength;
            return isEnd ? position + insertedLength : position;
        };
        begin = std::min(begin, mapped(m_recheckBegin, false));
        end = std::max(end, mapped(m_recheckEnd, true));
    }
    m_recheckBegin = begin;
    m_recheckEnd = end;
}

void ZFindMatcher::forgetText()
{
    dropMatchesOfText();
    m_textData = nullptr;
    m_textSize = -1;
    m_expectedSize = -1;
    m_utf16 = Utf16State::Unknown;
    m_recheckBegin = m_recheckEnd = -1;
}

void ZFindMatcher::useExpression(const QString &pattern, long options)
{
    const long shapingOptions = options & (ZFind::WholeWordsOnly | ZFind::CaseSensitive);
    if (m_hasExpression && shapingOptions == m_expressionOptions && pattern == m_expressionPattern)
        return;
    m_expression = expressionFor(pattern, options);
    if (m_expression.isValid())
        m_expression.optimize();
    // \G ties a match to where the search started, which a search made
    // again from another place would not reproduce.
    m_provable = m_expression.isValid() && !pattern.contains(QLatin1String("\\G"));
    m_expressionPattern = pattern;
    m_expressionOptions = shapingOptions;
    m_hasExpression = true;
    dropMatchesOfText();
}

void ZFindMatcher::adoptText(const QString &text)
{
    if (m_expectedSize >= 0) {
        // An announced edit: keep what is known if the text looks like its result.
        if (text.size() != m_expectedSize)
            forgetText();
        m_expectedSize = -1;
    } else if (text.constData() != m_textData || text.size() != m_textSize) {
        forgetText();
    }
    m_textData = text.constData();
    m_textSize = text.size();
}

bool ZFindMatcher::textIsValidUtf16(const QString &text)
{
    const int size = text.size();
    const QChar *units = text.constData();
    if (m_utf16 == Utf16State::Valid && m_recheckBegin >= 0) {
        int begin = std::min(m_recheckBegin, size);
        const int end = std::min(std::max(m_recheckEnd, begin), size);
        if (begin > 0 && begin < size && units[begin].isLowSurrogate()
            && units[begin - 1].isHighSurrogate())
            --begin;
        if (!isValidUtf16Range(text, begin, end))
            m_utf16 = Utf16State::Invalid;
    }
    // A lone high surrogate at the end would make the expression read past the
    // text; an unannounced change of content could leave one there.
    if (m_utf16 == Utf16State::Valid && size > 0 && units[size - 1].isHighSurrogate())
        m_utf16 = Utf16State::Unknown;
    if (m_utf16 == Utf16State::Unknown)
        m_utf16 = QStringView(text).isValidUtf16() ? Utf16State::Valid : Utf16State::Invalid;
    m_recheckBegin = m_recheckEnd = -1;
    return m_utf16 == Utf16State::Valid;
}

int ZFindMatcher::findForwards(const QString &text, int index, QRegularExpressionMatch &match) const
{
    // The start is inside the text and on a character boundary, and the text
    // is valid UTF-16: Qt's per-call check would find nothing to reject.
    match = m_expression.match(text, index, QRegularExpression::NormalMatch,
                               QRegularExpression::DontCheckSubjectStringMatchOption);
    return match.capturedStart();
}

int ZFindMatcher::findBackwards(const QString &text, int index, int *matchedLength,
                                QRegularExpressionMatch *rmatch)
{
    *matchedLength = 0;
    if (rmatch)
        *rmatch = QRegularExpressionMatch();
    // The last of the successive matches from the start that begins before endPos.
    const qint64 endPos = qint64(index) + 1;
    knowMatchesStartingBelow(text, endPos);
    const int last =
        int(std::partition_point(m_globalStarts.cbegin(), m_globalStarts.cend(),
                                 [endPos](int start) { return start < endPos; })
            - m_globalStarts.cbegin())
        - 1;
    if (last < 0)
        return -1;
    return reportMatch(text, last, matchedLength, rmatch);
}

// Only positions are listed: the match object of a listed match is made again
// by running the search that found it, on demand.
int ZFindMatcher::reportMatch(const QString &text, int match, int *matchedLength,
                              QRegularExpressionMatch *rmatch)
{
    const int start = m_globalStarts.at(match);
    *matchedLength = m_globalLengths.at(match);
    if (!rmatch)
        return start;
    const Attempt again = attemptAfter(m_expression, zStringPiece(text, 0), match - 1,
                                       QRegularExpression::NormalMatch);
    if (again.outcome == Attempt::Complete && again.start == start
        && again.length == *matchedLength) {
        *rmatch = again.match;
    } else {
        // Not expected; Qt's own search over the whole text is exact.
        (void)text.lastIndexOf(m_expression, start, rmatch);
    }
    return start;
}

// Brings the list up to every match that starts below position (or to the
// last match of the text).
void ZFindMatcher::knowMatchesStartingBelow(const QString &text, qint64 position)
{
    if (m_unchangedBelow >= 0)
        settleEdits(text);
    if (position <= m_completeBelow)
        return;
    if (!m_iteratorLive)
        resumeGlobalMatch(text);
    while (m_completeBelow < position) {
        if (!m_globalIterator.hasNext()) {
            m_completeBelow = std::numeric_limits<qint64>::max();
            break;
        }
        const QRegularExpressionMatch next = m_globalIterator.next();
        ++m_expressionRuns;
        appendMatch(int(next.capturedStart()), int(next.capturedLength()));
    }
}

void ZFindMatcher::appendMatch(int start, int length)
{
    // A match proven only up to a cut past this one's start must be proven
    // again before it can count as kept.
    const int last = m_globalStarts.size() - 1;
    if (last >= 0 && last < m_provenCount && m_provenBelow.at(last) > start)
        m_provenCount = last;
    m_globalStarts.append(start);
    m_globalLengths.append(length);
    m_provenBelow.append(-1);
    m_completeBelow = start;
}

/*
    After edits below which the text is unchanged: keeps the listed matches
    that end there and are proven not to depend on anything after it, and
    finds out whether the list is still complete up to there.
*/
void ZFindMatcher::settleEdits(const QString &text)
{
    int bound = std::min(m_unchangedBelow, int(text.size()));
    m_unchangedBelow = -1;
    m_completeBelow = 0;
    // The cut text must not end inside a surrogate pair.
    if (bound > 0 && text.at(bound - 1).isHighSurrogate())
        --bound;

    // The list is ordered by start and by end: edits near its end, as a
    // backward replace makes them, cost little.
    int kept = m_globalStarts.size();
    while (kept > 0 && m_globalStarts.at(kept - 1) + m_globalLengths.at(kept - 1) > bound)
        --kept;
    if (kept < m_globalStarts.size()) {
        m_removedStart = m_globalStarts.at(kept);
        m_globalStarts.resize(kept);
        m_globalLengths.resize(kept);
        m_provenBelow.resize(kept);
    }
    if (!m_provable) {
        dropMatchesOfText();
        return;
    }

    // A match is proven up to the next one's start, which no later edit
    // that keeps it can go below; only the last one kept may need proof
    // against a closer edit.
    m_provenCount = std::min(m_provenCount, kept);
    if (m_provenCount == kept && kept > 0 && m_provenBelow.at(kept - 1) > bound)
        --m_provenCount;
    for (; m_provenCount < kept; ++m_provenCount) {
        const int match = m_provenCount;
        int matchBound = bound;
        if (match + 1 < kept)
            matchBound = m_globalStarts.at(match + 1);
        else if (m_removedStart >= 0)
            matchBound = std::min(bound, m_removedStart);
        if (!prove(text, match, matchBound)) {
            m_globalStarts.resize(match);
            m_globalLengths.resize(match);
            m_provenBelow.resize(match);
            break;
        }
    }
    m_removedStart = -1;
    listMatchesStartingBelow(text, bound);
}

// Runs the search that found the match again on the text cut at bound.
bool ZFindMatcher::prove(const QString &text, int match, int bound)
{
    const Attempt again = attemptAfter(m_expression, zStringPiece(text, 0, bound), match - 1,
                                       QRegularExpression::PartialPreferFirstMatch);
    if (again.outcome != Attempt::Complete || again.start != m_globalStarts.at(match)
        || again.length != m_globalLengths.at(match))
        return false;
    m_provenBelow[match] = bound;
    return true;
}

/*
    Lists the matches of the edited text that follow the last listed one and
    start below bound. The searches run on the text cut a little after bound
    with hard partial matching: a complete match there is the one the whole
    text has, and a partial one that reads only from bound on shows that
    nothing starts below it. A search that reads further is run again on a
    longer cut; on the whole text it is the plain search.
*/
void ZFindMatcher::listMatchesStartingBelow(const QString &text, int bound)
{
    const int size = text.size();
    int margin = 64;
    for (;;) {
        int cut = int(std::min<qint64>(size, qint64(bound) + margin));
        if (cut < size && text.at(cut - 1).isHighSurrogate())
            ++cut;
        const bool whole = cut == size;
        const Attempt next =
            attemptAfter(m_expression, zStringPiece(text, 0, cut), m_globalStarts.size() - 1,
                         whole ? QRegularExpression::NormalMatch
                               : QRegularExpression::PartialPreferFirstMatch);
        switch (next.outcome) {
        case Attempt::NoMatch:
            m_completeBelow = whole ? std::numeric_limits<qint64>::max() : cut;
            return;
        case Attempt::Complete:
            appendMatch(next.start, next.length);
            if (next.start >= bound)
                return;
            break;
        case Attempt::Partial:
            if (next.start >= bound) {
                m_completeBelow = bound;
                return;
            }
            if (whole)
                return;
            margin *= 4;
            break;
        case Attempt::Unproven:
            return;
        }
    }
}

// Continues the successive matches after the last listed one, on the whole text.
void ZFindMatcher::resumeGlobalMatch(const QString &text)
{
    const auto iterate = [&](int offset) {
        return m_expression.globalMatch(text, offset, QRegularExpression::NormalMatch,
                                        QRegularExpression::DontCheckSubjectStringMatchOption);
    };
    m_iteratorLive = true;
    if (m_globalStarts.isEmpty()) {
        m_globalIterator = iterate(0);
        return;
    }
    // From the last match's start, the iterator finds that match again and
    // then goes on exactly as it did after it (an empty one included).
    m_globalIterator = iterate(m_globalStarts.constLast());
    const QRegularExpressionMatch again =
        m_globalIterator.hasNext() ? m_globalIterator.next() : QRegularExpressionMatch();
    ++m_expressionRuns;
    if (again.capturedStart() != m_globalStarts.constLast()
        || again.capturedLength() != m_globalLengths.constLast()) {
        dropMatchesOfText();
        m_iteratorLive = true;
        m_globalIterator = iterate(0);
    }
}

/*
    The search of the successive matches that follows match number previous
    (-1: the first search), as Qt's global matching runs it: from the end of a
    non-empty match; after an empty one, first a non-empty match at the same
    place and then on from the next character.
*/
ZFindMatcher::Attempt ZFindMatcher::attemptAfter(const QRegularExpression &expression,
                                                 const ZStringPiece &subject, int previous,
                                                 QRegularExpression::MatchType type)
{
    QRegularExpressionMatch match;
    if (previous < 0) {
        match = runExpression(expression, subject, 0, type);
    } else if (m_globalLengths.at(previous) > 0) {
        match = runExpression(expression, subject,
                              m_globalStarts.at(previous) + m_globalLengths.at(previous), type);
    } else {
        const int at = m_globalStarts.at(previous);
        if (at >= subject.size())
            return Attempt{Attempt::Unproven, -1, 0, {}};
        QRegularExpressionMatchIterator matches = expression.globalMatch(
            subject, at, type, QRegularExpression::DontCheckSubjectStringMatchOption);
        m_expressionRuns += 2;
        const QRegularExpressionMatch again =
            matches.hasNext() ? matches.next() : QRegularExpressionMatch();
        if (!again.hasMatch() || again.capturedStart() != at || again.capturedLength() != 0)
            return Attempt{Attempt::Unproven, -1, 0, {}};
        if (matches.hasNext())
            match = matches.next();
    }
    if (match.hasPartialMatch())
        return Attempt{Attempt::Partial, int(match.capturedStart()), 0, {}};
    if (!match.hasMatch())
        return Attempt{};
    return Attempt{Attempt::Complete, int(match.capturedStart()), int(match.capturedLength()),
                   match};
}

QRegularExpressionMatch ZFindMatcher::runExpression(const QRegularExpression &expression,
                                                    const ZStringPiece &subject, int offset,
                                                    QRegularExpression::MatchType type)
{
    ++m_expressionRuns;
    return expression.match(subject, offset, type,
                            QRegularExpression::DontCheckSubjectStringMatchOption);
}

// The iterator shares the old text, so it goes at once: keeping it would make
// the edit copy the whole text.
void ZFindMatcher::noteEdit(int position)
{
    m_globalIterator = QRegularExpressionMatchIterator();
    m_iteratorLive = false;
    m_unchangedBelow = m_unchangedBelow < 0 ? position : std::min(m_unchangedBelow, position);
}

void ZFindMatcher::dropMatchesOfText()
{
    m_globalStarts.clear();
    m_globalStarts.squeeze();
    m_globalLengths.clear();
    m_globalLengths.squeeze();
    m_provenBelow.clear();
    m_provenBelow.squeeze();
    m_provenCount = 0;
    m_completeBelow = 0;
    m_unchangedBelow = -1;
    m_removedStart = -1;
    m_globalIterator = QRegularExpressionMatchIterator();
    m_iteratorLive = false;
}
