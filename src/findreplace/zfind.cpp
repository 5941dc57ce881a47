#include "zfind.h"
#include "zfind_p.h"

#include "zfindnextdialog_p.h"

#include <zlocalizedstring.h>
#include <zmessagebox.h>
#include <zstandardguiitem.h>

#include <QPushButton>
#include <QRegExp>
#include <QRegularExpression>
#include <QRegularExpressionMatch>

#include <algorithm>
#include <limits>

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
    if (start > 0 && isWordCharacter(characterBefore(text, start)))
        return false;
    const int end = start + length;
    return end >= text.length() || !isWordCharacter(characterAt(text, end));
}

bool matchOk(const QString &text, int index, int matchedLength, long options)
{
    return !(options & ZFind::WholeWordsOnly) || isWholeWords(text, index, matchedLength);
}

Qt::CaseSensitivity caseSensitivity(long options)
{
    return (options & ZFind::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// Where a search may begin, by one rule for every flavour: forwards a match
// begins at index or later, backwards at index or earlier, and always inside
// the text. (Qt's own functions would count a negative index from the end.)
// -1 when no position qualifies.
int searchStart(int index, int textLength, long options)
{
    if (options & ZFind::FindBackwards)
        return index < 0 ? -1 : std::min(index, textLength);
    return index > textLength ? -1 : std::max(index, 0);
}

// An expression matches whole characters, so a forward start between the two
// halves of a surrogate pair means the character after it; Qt's matching
// would find nothing from there at all.
int expressionStart(const QString &text, int index, long options)
{
    if (!(options & ZFind::FindBackwards) && index > 0 && index < text.size()
        && text.at(index).isLowSurrogate() && text.at(index - 1).isHighSurrogate())
        return index + 1;
    return index;
}

int findPlainForwards(const QString &text, const QString &pattern, int index, long options)
{
    const Qt::CaseSensitivity cs = caseSensitivity(options);
    while (index <= text.length()) {
        const int found = text.indexOf(pattern, index, cs);
        if (found == -1)
            return -1;
        if (matchOk(text, found, pattern.length(), options))
            return found;
        index = found + 1;
    }
    return -1;
}

int findPlainBackwards(const QString &text, const QString &pattern, int index, long options)
{
    const Qt::CaseSensitivity cs = caseSensitivity(options);
    index = std::min(index, std::max(0, text.length() - pattern.length()));
    while (index >= 0) {
        const int found = text.lastIndexOf(pattern, index, cs);
        if (found == -1)
            return -1;
        if (matchOk(text, found, pattern.length(), options))
            return found;
        index = found - 1;
    }
    return -1;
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
    QRegularExpression::PatternOptions patternOptions =
        QRegularExpression::UseUnicodePropertiesOption;
    QString source = pattern;
    if (ZFindPrivate::isAnchored(pattern))
        patternOptions |= QRegularExpression::MultilineOption;
    else if (options & ZFind::WholeWordsOnly)
        source = QLatin1String("\\b") + pattern + QLatin1String("\\b");
    if (!(options & ZFind::CaseSensitive))
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(source, patternOptions);
}

// Qt's own, checked matching: exact on any text, including invalid UTF-16.
int findCheckedRegularExpression(const QString &text, const QRegularExpression &expression,
                                 int index, long options, QRegularExpressionMatch &match)
{
    // An invalid expression matches nothing; asking Qt would also print a warning.
    if (!expression.isValid())
        return -1;
    if (options & ZFind::FindBackwards)
        text.lastIndexOf(expression, index, &match);
    else
        match = expression.match(text, index);
    return match.capturedStart();
}

bool isSurrogate(ushort unit)
{
    return ushort(unit - 0xD800) < 0x800;
}

bool isLoneSurrogateFree(const QChar *units, int size, int begin, int end)
{
    const ushort *code = reinterpret_cast<const ushort *>(units);
    // Most text has no surrogate at all: skip such stretches with a loop the
    // compiler can vectorise, and look at pairs only where one shows up.
    constexpr int stretch = 64;
    for (int i = begin; i < end;) {
        const int stretchEnd = std::min(end, i + stretch);
        bool anySurrogate = false;
        for (int j = i; j < stretchEnd; ++j)
            anySurrogate |= isSurrogate(code[j]);
        if (!anySurrogate) {
            i = stretchEnd;
            continue;
        }
        while (i < stretchEnd) {
            const QChar c = units[i];
            if (c.isHighSurrogate()) {
                if (i + 1 >= size || !units[i + 1].isLowSurrogate())
                    return false;
                i += 2;
            } else if (c.isLowSurrogate()) {
                return false;
            } else {
                ++i;
            }
        }
    }
    return true;
}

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
        // From the line feed that ends a line, the search goes on with the
        // whole next line; from the text's end there is nothing left.
        if (index == line.end) {
            if (line.end == text.size()) {
                *matchedLength = 0;
                return -1;
            }
            line = lineAround(text, line.end + 1);
            start = 0;
        }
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

// ZFindMatcher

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
        if (!isLoneSurrogateFree(units, size, begin, end))
            m_utf16 = Utf16State::Invalid;
    }
    // A lone high surrogate at the end would make the expression read past the
    // text; an unannounced change of content could leave one there.
    if (m_utf16 == Utf16State::Valid && size > 0 && units[size - 1].isHighSurrogate())
        m_utf16 = Utf16State::Unknown;
    if (m_utf16 == Utf16State::Unknown)
        m_utf16 = isLoneSurrogateFree(units, size, 0, size) ? Utf16State::Valid
                                                            : Utf16State::Invalid;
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
    const Attempt again = attemptAfter(m_expression, QStringRef(&text), match - 1,
                                       QRegularExpression::NormalMatch);
    if (again.outcome == Attempt::Complete && again.start == start
        && again.length == *matchedLength) {
        *rmatch = again.match;
    } else {
        // Not expected; Qt's own search over the whole text is exact.
        text.lastIndexOf(m_expression, start, rmatch);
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
    int bound = std::min(m_unchangedBelow, text.size());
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
    const Attempt again = attemptAfter(m_expression, QStringRef(&text, 0, bound), match - 1,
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
            attemptAfter(m_expression, QStringRef(&text, 0, cut), m_globalStarts.size() - 1,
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
                                                 const QStringRef &subject, int previous,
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
                                                    const QStringRef &subject, int offset,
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

// ZFindPrivate

ZFindPrivate::~ZFindPrivate()
{
    if (dialog)
        dialog->deleteLater();
}

void ZFindPrivate::init(const QString &newPattern)
{
    Q_Q(ZFind);
    matches = 0;
    pattern = newPattern;
    dialog = nullptr;
    dialogClosed = false;
    lastResult = ZFind::NoMatch;
    index = -1;
    q->setOptions(options);
}

void ZFindPrivate::setText(const QString &newText)
{
    text = newText;
    searchBeforeIndex = false;
    matcher.forgetText();
}

void ZFindPrivate::startNewIncrementalSearch()
{
    // A record made before any block was given (the text came while the
    // engine was not incremental) points at no block: it is no record.
    if (emptyMatch && isKnownBlock(emptyMatch->dataId)) {
        setText(data.at(emptyMatch->dataId).text);
        index = emptyMatch->index;
        currentId = emptyMatch->dataId;
    } else {
        // Start in the first block itself: a match there must not be missed.
        setText(data.isEmpty() ? QString() : data.at(0).text);
        index = (options & ZFind::FindBackwards) ? text.length() : 0;
        currentId = 0;
    }
    matchedLength = 0;
    incrementalPath.clear();
    emptyMatch.reset();
    matchedPattern = pattern;
    pattern = QLatin1String("");
}

void ZFindPrivate::slotDialogClosed()
{
    Q_Q(ZFind);
    // Set first: a receiver may search again (the prompt must stay away) or
    // delete the engine.
    dialogClosed = true;
    Q_EMIT q->dialogClosed();
}

bool ZFindPrivate::emitMatch()
{
    Q_Q(ZFind);
    // A receiver may delete the engine, or its parent, from any of these.
    const QPointer<ZFind> alive(q);
    if (customIds) {
        Q_EMIT q->highlight(currentId, index, matchedLength);
        if (!alive)
            return false;
        Q_EMIT q->textFoundAtId(currentId, index, matchedLength);
    } else {
        Q_EMIT q->highlight(text, index, matchedLength);
        if (!alive)
            return false;
        Q_EMIT q->textFound(text, index, matchedLength);
    }
    return !alive.isNull();
}

bool ZFindPrivate::isKnownBlock(int id) const
{
    return id >= 0 && id < data.size();
}

ZFindPrivate::Match ZFindPrivate::recordOf(const QString &prefix) const
{
    if (prefix.isEmpty())
        return emptyMatch ? *emptyMatch : Match();
    return incrementalPath.value(prefix);
}

ZFindPrivate::IncrementalStep ZFindPrivate::goBackToShorterPattern()
{
    Match match = recordOf(pattern);
    QString previousPattern = matchedPattern;
    matchedPattern = pattern;
    if (match.isNull() || !isKnownBlock(match.dataId)) {
        startNewIncrementalSearch();
        return IncrementalStep::Search;
    }

    // A record in a block that changed since it was searched cannot be
    // trusted: fall back to the longest prefix recorded in a clean block.
    bool clean = true;
    while (data.at(match.dataId).dirty && !pattern.isEmpty()) {
        pattern.chop(1);
        match = incrementalPath.value(pattern);
        clean = false;
        if (match.isNull() || !isKnownBlock(match.dataId)) {
            pattern = matchedPattern;
            startNewIncrementalSearch();
            return IncrementalStep::Search;
        }
    }

    while (pattern.length() < previousPattern.length()) {
        incrementalPath.remove(previousPattern);
        previousPattern.chop(1);
    }

    setText(data.at(match.dataId).text);
    index = match.index;
    matchedLength = match.matchedLength;
    currentId = match.dataId;

    if (!clean)
        return IncrementalStep::Search;
    if (!emitMatch())
        return IncrementalStep::Found;
    lastResult = ZFind::Match;
    matchedPattern = pattern;
    return IncrementalStep::Found;
}

ZFindPrivate::IncrementalStep ZFindPrivate::adjustIncrementalPattern()
{
    if (pattern.length() < matchedPattern.length())
        return goBackToShorterPattern();

    if (pattern.length() > matchedPattern.length()) {
        if (pattern.startsWith(matchedPattern, Qt::CaseSensitive)) {
            if (index == -1)
                return IncrementalStep::Failed;
            const QString typed = pattern;
            pattern = typed.left(matchedPattern.length() + 1);
            matchedPattern = typed;
        } else {
            startNewIncrementalSearch();
        }
    } else if (pattern != matchedPattern) {
        startNewIncrementalSearch();
    }
    return IncrementalStep::Search;
}

void ZFindPrivate::recordIncrementalMatch()
{
    const Match match{currentId, index, matchedLength};
    if (pattern.isEmpty())
        emptyMatch = std::make_unique<Match>(match);
    else
        incrementalPath.insert(pattern, match);
}

// One position on, in the direction of the search.
void ZFindPrivate::stepOnePosition()
{
    if (options & ZFind::FindBackwards) {
        --index;
    } else {
        ++index;
        stepOutOfSurrogatePair();
    }
}

/*
    On from the match (or refused candidate) at index. A plain pattern steps
    one position, so that overlapping occurrences are all found. An
    expression goes on as global matching does: forwards from the match's
    end (one whole character on after an empty match), backwards to the
    match before it among the successive matches from the text's start.
*/
void ZFindPrivate::stepPastMatch()
{
    if (!(options & ZFind::RegularExpression)) {
        stepOnePosition();
    } else if (options & ZFind::FindBackwards) {
        // Nothing can end at or before the start and begin before it.
        if (index <= 0)
            index = -1;
        else
            searchBeforeIndex = true;
    } else if (matchedLength > 0) {
        index += matchedLength;
    } else {
        stepOnePosition();
    }
}

int ZFindPrivate::findFromIndex(QRegularExpressionMatch *match)
{
    if (searchBeforeIndex) {
        searchBeforeIndex = false;
        return matcher.findPrevious(text, pattern, index, options, &matchedLength, match);
    }
    return matcher.find(text, pattern, index, options, &matchedLength, match);
}

// An expression started between the two halves of a surrogate pair finds
// nothing at all, which would end a forward search early with matches still
// ahead, so it starts after the whole character instead.
void ZFindPrivate::stepOutOfSurrogatePair()
{
    if ((options & ZFind::RegularExpression) && index > 0 && index < text.size()
        && text.at(index).isLowSurrogate() && text.at(index - 1).isHighSurrogate())
        ++index;
}

ZFind::Result ZFindPrivate::runSearchLoop()
{
    Q_Q(ZFind);
    const bool incremental = options & ZFind::FindIncremental;
    const bool backwards = options & ZFind::FindBackwards;
    for (;;) {
        index = findFromIndex();
        if (incremental && isKnownBlock(currentId))
            data[currentId].dirty = false;

        if (index == -1 && currentId + 1 < data.size()) {
            ++currentId;
            setText(data.at(currentId).text);
            index = backwards ? text.length() : 0;
            continue;
        }

        if (index == -1) {
            if (incremental) {
                const QString typed = matchedPattern;
                matchedPattern = pattern.left(pattern.length() - 1);
                pattern = typed;
            }
            lastResult = ZFind::NoMatch;
            return ZFind::NoMatch;
        }

        if (!q->validateMatch(text, index, matchedLength)) {
            stepPastMatch();
            if (index == -1) {
                lastResult = ZFind::NoMatch;
                return ZFind::NoMatch;
            }
            continue;
        }

        if (incremental) {
            recordIncrementalMatch();
            if (pattern.length() < matchedPattern.length()) {
                pattern.append(matchedPattern.at(pattern.length()));
                continue;
            }
        }

        ++matches;
        if (!emitMatch())
            return ZFind::Match;
        if (!dialogClosed)
            q->findNextDialog(true)->show();
        lastResult = ZFind::Match;
        return ZFind::Match;
    }
}

// ZFind

ZFind::ZFind(const QString &pattern, long options, QWidget *parent)
    : ZFind(*new ZFindPrivate, pattern, options, parent)
{
}

ZFind::ZFind(const QString &pattern, long options, QWidget *parent, QWidget *findDialog)
    : ZFind(*new ZFindPrivate, pattern, options, parent, findDialog)
{
}

ZFind::ZFind(ZFindPrivate &dd, const QString &pattern, long options, QWidget *parent)
    : ZFind(dd, pattern, options, parent, nullptr)
{
}

ZFind::ZFind(ZFindPrivate &dd, const QString &pattern, long options, QWidget *parent,
             QWidget *findDialog)
    : QObject(parent), d_ptr(&dd)
{
    Q_D(ZFind);
    d->q_ptr = this;
    d->findDialog = findDialog;
    d->options = options;
    d->init(pattern);
}

ZFind::~ZFind() = default;

bool ZFind::needData() const
{
    Q_D(const ZFind);
    if (d->options & FindBackwards)
        return d->index < 0 && d->lastResult == NoMatch;
    return d->index == -1;
}

void ZFind::setData(const QString &data, int startPos)
{
    setData(-1, data, startPos);
}

void ZFind::setData(int id, const QString &data, int startPos)
{
    Q_D(ZFind);
    if (d->options & FindIncremental) {
        if (id == -1)
            id = d->data.isEmpty() ? 0 : d->currentId + 1;
        else
            d->customIds = true;
        // Block ids are indexes into the list: a gap cannot be stored.
        if (id < 0 || id > d->data.size())
            return;
        const ZFindPrivate::Data block{data, id, true};
        if (id == d->data.size())
            d->data.append(block);
        else
            d->data.replace(id, block);
        if (!needData())
            return;
    }

    d->setText(data);
    if (startPos != -1)
        d->index = startPos;
    else
        d->index = (d->options & FindBackwards) ? d->text.length() : 0;
    d->lastResult = NoMatch;
    d->currentId = id;
}

ZFind::Result ZFind::find()
{
    Q_D(ZFind);
    if (d->lastResult == Match && !d->patternChanged) {
        // Only a backward step can leave the text: a match is never at -1.
        d->stepPastMatch();
        if (d->index == -1) {
            d->lastResult = NoMatch;
            return NoMatch;
        }
    }
    d->patternChanged = false;

    if (d->options & FindIncremental) {
        switch (d->adjustIncrementalPattern()) {
        case ZFindPrivate::IncrementalStep::Found:
            return Match;
        case ZFindPrivate::IncrementalStep::Failed:
            return NoMatch;
        case ZFindPrivate::IncrementalStep::Search:
            break;
        }
    }
    return d->runSearchLoop();
}

long ZFind::options() const
{
    Q_D(const ZFind);
    return d->options;
}

void ZFind::setOptions(long options)
{
    Q_D(ZFind);
    d->options = options;
}

QString ZFind::pattern() const
{
    Q_D(const ZFind);
    return d->pattern;
}

void ZFind::setPattern(const QString &pattern)
{
    Q_D(ZFind);
    if (pattern != d->pattern) {
        d->patternChanged = true;
        d->matches = 0;
    }
    d->pattern = pattern;
    setOptions(d->options);
}

int ZFind::numMatches() const
{
    Q_D(const ZFind);
    return int(d->matches);
}

void ZFind::resetCounts()
{
    Q_D(ZFind);
    d->matches = 0;
}

bool ZFind::validateMatch(const QString &text, int index, int matchedLength)
{
    Q_UNUSED(text)
    Q_UNUSED(index)
    Q_UNUSED(matchedLength)
    return true;
}

int ZFind::index() const
{
    Q_D(const ZFind);
    return d->index;
}

QWidget *ZFind::parentWidget() const
{
    return qobject_cast<QWidget *>(parent());
}

QWidget *ZFind::dialogsParent() const
{
    Q_D(const ZFind);
    if (d->findDialog)
        return d->findDialog;
    if (d->dialog)
        return d->dialog;
    return parentWidget();
}

QDialog *ZFind::findNextDialog(bool create)
{
    Q_D(ZFind);
    if (d->dialog || !create)
        return d->dialog;

    auto *prompt = new ZFindNextDialog(d->pattern, parentWidget());
    connect(prompt->findButton(), &QPushButton::clicked, this, &ZFind::findNext);
    connect(prompt, &QDialog::finished, this, [d] { d->slotDialogClosed(); });
    // The parent widget may delete the prompt before the engine.
    connect(prompt, &QObject::destroyed, this, [d, prompt] {
        if (d->dialog == prompt)
            d->dialog = nullptr;
    });
    d->dialog = prompt;
    return prompt;
}

void ZFind::closeFindNextDialog()
{
    Q_D(ZFind);
    if (d->dialog) {
        d->dialog->deleteLater();
        d->dialog = nullptr;
    }
    d->dialogClosed = true;
}

namespace
{
QString matchCountText(unsigned int matches)
{
    return zi18np("1 match found.", "%1 matches found.").subs(int(matches)).toString();
}
}

void ZFind::displayFinalDialog() const
{
    Q_D(const ZFind);
    const QString message = d->matches
        ? matchCountText(d->matches)
        : zi18n("<qt>No matches found for '<b>%1</b>'.</qt>")
              .subs(d->pattern.toHtmlEscaped())
              .toString();
    ZMessageBox::information(dialogsParent(), message, QString(), QString(), ZMessageBox::Notify);
}

bool ZFind::shouldRestart(bool forceAsking, bool showNumMatches) const
{
    Q_D(const ZFind);
    if (!forceAsking && !(d->options & FromCursor)) {
        displayFinalDialog();
        return false;
    }

    const bool backwards = d->options & FindBackwards;
    QString message;
    if (!showNumMatches)
        message = backwards ? zi18n("Beginning of document reached.").toString()
                            : zi18n("End of document reached.").toString();
    else if (d->matches)
        message = matchCountText(d->matches);
    else
        message = zi18n("No matches found for '<b>%1</b>'.")
                      .subs(d->pattern.toHtmlEscaped())
                      .toString();
    message += QLatin1String("<br><br>")
        + (backwards ? zi18n("Continue from the end?").toString()
                     : zi18n("Continue from the beginning?").toString());

    // The box runs an event loop, in which the application may delete the engine.
    const QPointer<const ZFind> alive(this);
    const ZMessageBox::ButtonCode answer = ZMessageBox::questionTwoActions(
        dialogsParent(), QLatin1String("<qt>") + message + QLatin1String("</qt>"), QString(),
        ZStandardGuiItem::cont(), ZStandardGuiItem::stop(), QString(), ZMessageBox::Notify);
    if (!alive || answer != ZMessageBox::PrimaryAction)
        return false;
    // Asking again would be pointless: the caller now searches the whole text.
    const_cast<ZFind *>(this)->setOptions(d->options & ~FromCursor);
    return true;
}

/*!
    Returns the position of the next occurrence of \a pattern in \a text
    from \a index (the previous one with FindBackwards), or -1; its length
    goes to \a matchedLength. When \a rmatch is given and the pattern is a
    regular expression, the whole match is copied into it, matched or not.

    Forwards an occurrence begins at \a index or later, backwards at \a index
    or earlier; an index outside the text is taken as the nearer end of the
    text, so a forward search from a negative index starts at 0 and a
    backward search from beyond the end starts at the end, while a forward
    search from beyond the end or a backward one from a negative index finds
    nothing. All three overloads follow this rule.
*/
int ZFind::find(const QString &text, const QString &pattern, int index, long options,
                int *matchedLength, QRegularExpressionMatch *rmatch)
{
    int ignoredLength = 0;
    if (!matchedLength)
        matchedLength = &ignoredLength;
    if (!(options & RegularExpression))
        return findPlain(text, pattern, index, options, matchedLength);

    QRegularExpressionMatch match;
    index = expressionStart(text, searchStart(index, text.size(), options), options);
    int found = -1;
    if (index >= 0)
        found = findCheckedRegularExpression(text, expressionFor(pattern, options), index, options,
                                             match);
    *matchedLength = found < 0 ? 0 : match.capturedLength();
    if (rmatch)
        *rmatch = match;
    return found;
}

int ZFind::find(const QString &text, const QString &pattern, int index, long options,
                int *matchedLength)
{
    return find(text, pattern, index, options, matchedLength, nullptr);
}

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
    if (ZFindPrivate::isAnchored(expression.pattern()))
        return regExpFindLineByLine(text, expression, index, options, matchedLength);
    return regExpFindBasic(text, expression, index, options, matchedLength);
}
