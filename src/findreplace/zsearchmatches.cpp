#include "zsearchmatches_p.h"

#include "zfind.h"
#include "zqtcompat_p.h"
#include "zfindmatching_p.h"

#include <QElapsedTimer>
#include <QRegularExpressionMatch>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// Room for what a one-character assertion (\b, ^ after a line break, the
// whole-words test of a plain search) looks at, a surrogate pair included.
constexpr int assertionContext = 16;

// Units the whole-words test may look at after a plain occurrence.
constexpr int wordTestMargin = 2;

// Small, so that an edit has few matches near it whose search read past
// it; a stretch without a match costs one search, however short.
constexpr int stretchLength = 1024;
// Room the gap of the kept text grows by, and how far beyond a stretch it
// moves once a search reads past it.
constexpr int gapGrowth = 4096;
// A plain search's bound does not depend on where its stretch ends, so
// its stretches are long: few searches where matches are sparse.
constexpr int plainStretchLength = 64 * 1024;
// The stretch after a match that came close to where its search started.
constexpr int shortestStretch = 64;

// The longest look-behind of the expression, in characters, as the
// expression library reports it (\b and \B count one); -1 when it cannot say.
int longestLookBehind(const QString &pattern)
{
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                                     PCRE2_UTF | PCRE2_UCP, &errorCode, &errorOffset, nullptr);
    if (!code)
        return -1;
    uint32_t characters = 0;
    const int status = pcre2_pattern_info(code, PCRE2_INFO_MAXLOOKBEHIND, &characters);
    pcre2_code_free(code);
    return status == 0 ? int(characters) : -1;
}

/*
    Whether a search that begins elsewhere can find something else, not
    only a match of its own further on: \G holds only where the search
    begins; \K reports a match after the place it was tried from;
    (*COMMIT) ends the whole search, (*SKIP) moves on past the places
    between, (*NOTEMPTY_ATSTART) refuses an empty match where the search
    begins, and a (*LIMIT_...) counts the work of the whole search. The
    other verbs ((*PRUNE), (*THEN), (*ACCEPT), (*FAIL), (*MARK)) decide a
    match at one place only, and the settings at a pattern's start ((*UCP),
    (*CRLF), ...) apply everywhere alike. The test is by text, so an escaped
    "\\G" or "\(*SKIP" counts too: a rescan too many, never too few.
*/
bool isStartDependent(const QString &pattern)
{
    static const char *const markers[] = {"\\G", "\\K", "(*COMMIT", "(*SKIP", "(*NOTEMPTY_ATSTART", "(*LIMIT_"};
    return std::any_of(std::begin(markers), std::end(markers),
                       [&](const char *marker) { return pattern.contains(QLatin1String(marker)); });
}

// Whether units [begin, end) hold no lone surrogate (a pair that straddles
// end counts as lone). Blocks without any surrogate, nearly all of them in
// most texts, are passed over by a loop the compiler can vectorise.
bool isValidUtf16(const ushort *units, int begin, int end)
{
    constexpr int block = 256;
    int i = begin;
    while (i < end) {
        const int blockEnd = std::min(end, i + block);
        // A loop of fixed length vectorises; the last, shorter block is
        // checked unit by unit.
        unsigned surrogates = 1;
        if (blockEnd - i == block) {
            const ushort *blockUnits = units + i;
            surrogates = 0;
            for (int j = 0; j < block; ++j)
                surrogates |= unsigned(ushort(blockUnits[j] - 0xD800) < 0x800);
        }
        if (!surrogates) {
            i = blockEnd;
            continue;
        }
        for (; i < blockEnd; ++i) {
            const ushort unit = units[i];
            if ((unit & 0xF800) != 0xD800)
                continue;
            if (unit >= 0xDC00 || i + 1 >= end || (units[i + 1] & 0xFC00) != 0xDC00)
                return false;
            ++i;
        }
    }
    return true;
}

bool isValidUtf16(const QString &text)
{
    return isValidUtf16(reinterpret_cast<const ushort *>(text.constData()), 0, text.size());
}

// Whether units [begin, end) of text, with the unit on each side, hold no
// lone surrogate.
bool isValidAround(const QString &text, int begin, int end)
{
    begin = std::max(0, begin - 1);
    end = std::min(int(text.size()), end + 1);
    if (begin > 0 && text.at(begin).isLowSurrogate())
        --begin;
    if (end < text.size() && text.at(end - 1).isHighSurrogate())
        ++end;
    return isValidUtf16(reinterpret_cast<const ushort *>(text.constData()), begin, end);
}

// Where an old position is after the edit.
int mapped(int position, int editPosition, int removedLength, int insertedLength)
{
    if (position < editPosition)
        return position;
    if (position >= editPosition + removedLength)
        return position - removedLength + insertedLength;
    return editPosition;
}
}

ZSearchMatches::ZSearchMatches() = default;

int ZSearchMatches::contextLength(const QString &pattern, long options)
{
    if (!(options & ZFind::RegularExpression))
        return assertionContext;
    const int lookBehind = longestLookBehind(pattern);
    // Characters may be surrogate pairs.
    return lookBehind < 0 ? -1 : 2 * lookBehind + assertionContext;
}

void ZSearchMatches::setPattern(const QString &pattern, long options)
{
    m_pattern = pattern;
    m_options = options & (ZFind::WholeWordsOnly | ZFind::CaseSensitive | ZFind::RegularExpression);
    m_expression = m_options & ZFind::RegularExpression;
    m_context = contextLength(pattern, m_options);
    if (m_expression) {
        m_regex = ZFindMatching::expressionFor(pattern, m_options);
        m_valid = m_regex.isValid();
        m_compiled.setExpression(m_regex);
        m_finder = ZPlainFinder();
        m_startDependent = m_context < 0 || isStartDependent(pattern);
    } else {
        m_regex = QRegularExpression();
        m_compiled.setExpression(m_regex);
        m_finder = ZPlainFinder(pattern, (m_options & ZFind::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive);
        m_valid = !pattern.isEmpty();
        m_startDependent = false;
    }
    rescanAll();
}

void ZSearchMatches::setText(const QString &text, bool mayHaveSurrogates)
{
    m_text = text;
    m_gapAt = int(m_text.size());
    m_gapLength = 0;
    m_validUtf16 = !mayHaveSurrogates || isValidUtf16(m_text);
    rescanAll();
}

void ZSearchMatches::moveGap(int position) const
{
    if (m_gapLength > 0 && position != m_gapAt) {
        QChar *units = m_text.data();
        if (position < m_gapAt)
            std::memmove(units + position + m_gapLength, units + position, size_t(m_gapAt - position) * sizeof(QChar));
        else
            std::memmove(units + m_gapAt, units + m_gapAt + m_gapLength, size_t(position - m_gapAt) * sizeof(QChar));
    }
    m_gapAt = position;
}

void ZSearchMatches::settle(int end) const
{
    if (m_gapLength == 0)
        return;
    const int size = textSize();
    if (end < size && m_gapAt >= end)
        return;
    // A little further than asked, so that a stretch growing step by step
    // does not move the gap at every step; to the end, the gap goes.
    const int to = end >= size ? size : std::min(size, std::max(end, m_gapAt) + gapGrowth);
    moveGap(to);
    if (to == size) {
        m_text.truncate(size);
        m_gapLength = 0;
    }
}

void ZSearchMatches::replaceText(int position, int removedLength, const QString &inserted)
{
    const int insertedLength = int(inserted.size());
    moveGap(position);
    m_gapLength += removedLength;
    if (m_gapLength < insertedLength) {
        const int growth = insertedLength - m_gapLength + gapGrowth;
        m_text.insert(m_gapAt, QString(growth, QChar()));
        m_gapLength += growth;
    }
    std::copy(inserted.cbegin(), inserted.cend(), m_text.begin() + m_gapAt);
    m_gapAt += insertedLength;
    m_gapLength -= insertedLength;
}

void ZSearchMatches::rescanAll()
{
    m_starts.clear();
    m_lengths.clear();
    m_bounds.clear();
    m_shiftFrom = std::numeric_limits<int>::max();
    m_shift = 0;
    m_longestReach = 0;
    m_scanPosition = m_valid ? 0 : -1;
    m_pendingBound = 0;
}

int ZSearchMatches::initialWindow() const
{
    return std::max(m_expression ? stretchLength : plainStretchLength, 4 * int(m_pattern.size()));
}

// The end of a stretch from `from`: never inside a surrogate pair.
int ZSearchMatches::cutAfter(int from, qint64 window) const
{
    const int size = textSize();
    if (needsFullRescan())
        return size;
    int cut = int(std::min<qint64>(size, qint64(from) + window));
    if (cut < size && cut > 0 && unitAt(cut - 1).isHighSurrogate())
        ++cut;
    return cut;
}

ZSearchMatches::Step ZSearchMatches::search(int from, int cut) const
{
    ++m_searchRuns;
    settle(cut);
    const int size = textSize();
    const bool whole = cut >= size;
    const Step end{Step::Clear, -1, 0, size + 1};
    if (!m_expression) {
        // Occurrences are looked for below the cut only; the whole-words
        // test reads the text itself, which is the stretch's wherever a
        // match is accepted (its reach is inside the stretch).
        const int length = int(m_pattern.size());
        const int start = ZFindMatching::searchStart(from, cut, m_options);
        const int found =
            start < 0 ? -1 : ZFindMatching::findPlainForwardsWith(m_text, length, start, m_options, [&](int index) {
                return m_finder.indexIn(m_text.constData(), cut, index);
            });
        const int reach = found + length + wordTestMargin;
        if (found >= 0 && (whole || reach <= cut))
            return Step{Step::Found, found, length, reach > size ? size + 1 : reach};
        if (whole)
            return end;
        // Nothing starts before the last places an occurrence could still
        // reach past the cut from.
        const int resume = std::max(from, cut - int(m_pattern.size()) - wordTestMargin);
        if (found >= 0 || resume == from)
            return Step{Step::Retry};
        return Step{Step::Clear, -1, 0, resume};
    }

    from = ZFindMatching::expressionStart(m_text, from, m_options);
    if (from > size)
        return end;
    if (!m_validUtf16) {
        QRegularExpressionMatch match;
        const int found = ZFindMatching::findCheckedRegularExpression(m_text, m_regex, from, m_options, match);
        if (found < 0)
            return end;
        return Step{Step::Found, found, int(match.capturedLength()), size + 1};
    }
    const ZCompiledExpression::Result match = m_compiled.match(m_text, cut, from, !whole);
    if (match.kind == ZCompiledExpression::Result::Match)
        return Step{Step::Found, match.start, match.end - match.start, whole ? size + 1 : cut};
    if (whole)
        return end;
    if (match.kind == ZCompiledExpression::Result::Partial) {
        // Nothing matches before the partial attempt; from there on the
        // stretch was too short to tell.
        const int partial = match.start;
        if (partial > from)
            return Step{Step::Clear, -1, 0, partial};
        return Step{Step::Retry};
    }
    // No attempt read up to the cut: nothing starts below it.
    return Step{Step::Clear, -1, 0, cut};
}

/*
    Where matches come close together the next search reads a short
    stretch: a match's bound is then close after it, and an edit finds few
    matches before it whose search may have read it. Where they are far
    apart, a long stretch spares searches that find nothing.
*/
qint64 ZSearchMatches::windowAfter(int from, const Step &found) const
{
    if (!m_expression)
        return initialWindow();
    const qint64 distance = qint64(found.start) + found.length - from;
    return std::clamp<qint64>(4 * distance + shortestStretch, shortestStretch, initialWindow());
}

// As a forward find session goes on: a plain pattern one position on, an
// expression from the match's end, one whole character on after an empty one.
int ZSearchMatches::nextPosition(int start, int length) const
{
    if (m_expression && length > 0)
        return start + length;
    int next = start + 1;
    if (m_expression && next < textSize() && unitAt(next).isLowSurrogate() && unitAt(next - 1).isHighSurrogate())
        ++next;
    return next > textSize() ? -1 : next;
}

// Where the search that found the match started.
int ZSearchMatches::chainPosition(int match) const
{
    return match == 0 ? 0 : nextPosition(start(match - 1), m_lengths.at(match - 1));
}

void ZSearchMatches::append(int start, int length, int bound)
{
    const int shift = count() >= m_shiftFrom ? m_shift : 0;
    m_starts.append(start - shift);
    m_lengths.append(length);
    m_bounds.append(bound - shift);
    m_longestReach = std::max(m_longestReach, bound - start);
}

bool ZSearchMatches::scanStep(qint64 &window)
{
    const int size = textSize();
    const int cut = cutAfter(m_scanPosition, window);
    const Step step = search(m_scanPosition, cut);
    switch (step.kind) {
    case Step::Found:
        append(step.start, step.length, step.bound);
        window = windowAfter(m_scanPosition, step);
        m_scanPosition = nextPosition(step.start, step.length);
        m_pendingBound = 0;
        return true;
    case Step::Clear:
        if (step.bound > size) {
            m_scanPosition = -1;
        } else {
            m_scanPosition = step.bound;
            m_pendingBound = cut;
        }
        break;
    case Step::Retry:
        window *= 4;
        return false;
    }
    window = initialWindow();
    return true;
}

bool ZSearchMatches::scan(qint64 budgetNs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 window = initialWindow();
    int steps = 0;
    while (m_scanPosition >= 0) {
        scanStep(window);
        // The clock is asked now and then only: a step can be very short.
        if (budgetNs >= 0 && (++steps & 15) == 0 && clock.nsecsElapsed() >= budgetNs)
            break;
    }
    return m_scanPosition < 0;
}

int ZSearchMatches::knownBelow() const
{
    return m_scanPosition < 0 ? std::numeric_limits<int>::max() : m_scanPosition;
}

void ZSearchMatches::scanTo(int position)
{
    qint64 window = initialWindow();
    while (m_scanPosition >= 0 && m_scanPosition < position)
        scanStep(window);
}

int ZSearchMatches::lowerBound(int first, int last, qint64 position) const
{
    while (first < last) {
        const int middle = first + (last - first) / 2;
        if (start(middle) < position)
            first = middle + 1;
        else
            last = middle;
    }
    return first;
}

int ZSearchMatches::firstStartingAt(int position) const
{
    return lowerBound(0, count(), position);
}

QRegularExpressionMatch ZSearchMatches::matchObject(int match) const
{
    if (!m_expression || match < 0 || match >= count())
        return QRegularExpressionMatch();
    settle(textSize());
    const int from = ZFindMatching::expressionStart(m_text, chainPosition(match), m_options);
    QRegularExpressionMatch result;
    if (m_validUtf16)
        result = m_regex.match(m_text, from, QRegularExpression::NormalMatch,
                               QRegularExpression::DontCheckSubjectStringMatchOption);
    else
        ZFindMatching::findCheckedRegularExpression(m_text, m_regex, from, m_options, result);
    return result;
}

void ZSearchMatches::checkUtf16(int position, int insertedLength)
{
    if (m_validUtf16) {
        settle(position + insertedLength + 3);
        m_validUtf16 = isValidAround(m_text, position, position + insertedLength);
    } else {
        settle(textSize());
        m_validUtf16 = isValidUtf16(m_text);
    }
}

ZSearchMatches::Change ZSearchMatches::textChanged(int position, int removedLength, const QString &inserted)
{
    const int oldSize = textSize();
    position = std::clamp(position, 0, oldSize);
    removedLength = std::clamp(removedLength, 0, oldSize - position);
    replaceText(position, removedLength, inserted);
    const int size = textSize();
    const int insertedLength = int(inserted.size());
    const int delta = insertedLength - removedLength;
    const bool wasFull = needsFullRescan();
    checkUtf16(position, insertedLength);
    if (!m_valid)
        return {};
    if (wasFull || needsFullRescan()) {
        const bool hadMatches = !m_starts.isEmpty();
        rescanAll();
        return hadMatches ? Change{0, size} : Change{};
    }

    const int oldCount = count();
    const int oldScan = m_scanPosition;

    // The matches before the edit stand while their search read nothing of it.
    int proofCut = position;
    if (proofCut > 0 && unitAt(proofCut - 1).isHighSurrogate())
        --proofCut;
    int kept = lowerBound(0, oldCount, qint64(position) - m_longestReach);
    for (; kept < oldCount && start(kept) < position; ++kept) {
        if (bound(kept) <= position)
            continue;
        const Step again = search(chainPosition(kept), proofCut);
        if (again.kind != Step::Found || again.start != start(kept) || again.length != m_lengths.at(kept))
            break;
        m_bounds[kept] = again.bound - (kept >= m_shiftFrom ? m_shift : 0);
    }

    // A scan that has not got past the edit just goes on, from the edit
    // when it had searched into it.
    if (oldScan >= 0 && kept == oldCount) {
        if (position <= oldScan || position < m_pendingBound) {
            m_scanPosition = chainPosition(kept);
            m_pendingBound = 0;
        }
        return {};
    }

    // Old positions: the search that found old match j started at or
    // before oldChain(j); only places far after the edit are compared.
    const auto oldChain = [&](int j) -> qint64 {
        if (j == 0)
            return 0;
        const int previous = start(j - 1);
        const int length = m_lengths.at(j - 1);
        if (previous >= position + removedLength) {
            const int next = nextPosition(previous + delta, length);
            return next < 0 ? std::numeric_limits<qint64>::max() : qint64(next) - delta;
        }
        return (m_expression && length > 0) ? previous + length : previous + 1;
    };

    // Searches the edited text again from the last match kept, until its
    // searches meet the old ones where the pattern cannot see the edit.
    const qint64 threshold = qint64(position) + insertedLength + m_context;
    QVector<int> newStarts;
    QVector<int> newLengths;
    QVector<int> newBounds;
    int resumeOld = oldCount;  // the first old match taken over, moved
    int scanPosition = -1;
    int pendingBound = 0;
    int x = chainPosition(kept);
    qint64 window = initialWindow();
    const qint64 oldScanMapped = oldScan < 0 ? -1 : mapped(oldScan, position, removedLength, insertedLength);
    for (;;) {
        if (x < 0 || x > size)
            break;
        if (oldScan >= 0 && x >= threshold && x >= oldScanMapped) {
            scanPosition = x;
            break;
        }
        const int cut = cutAfter(x, std::max<qint64>(0, threshold - x) + window);
        const Step step = search(x, cut);
        if (step.kind == Step::Retry) {
            window *= 4;
            continue;
        }
        window = initialWindow();
        const bool atEnd = step.kind == Step::Clear && step.bound > size;
        // No match starts in [x, until).
        const int until = step.kind == Step::Found ? step.start : std::min(step.bound, size);
        const qint64 from = std::max<qint64>(x, threshold);
        if (from <= until) {
            const qint64 a = from - delta;
            const qint64 b = qint64(until) - delta;
            const int j = lowerBound(kept, oldCount, a);
            const qint64 gapStart = oldChain(j);
            const qint64 gapEnd = j < oldCount ? start(j)
                                               : (oldScan < 0 ? std::numeric_limits<qint64>::max() : oldScan);
            if (gapStart <= b && a <= gapEnd) {
                resumeOld = j;
                if (oldScan >= 0) {
                    scanPosition = oldScan + delta;
                    pendingBound = m_pendingBound > 0 ? m_pendingBound + delta : 0;
                }
                break;
            }
        }
        if (step.kind == Step::Found) {
            newStarts.append(step.start);
            newLengths.append(step.length);
            newBounds.append(step.bound);
            window = windowAfter(x, step);
            x = nextPosition(step.start, step.length);
            pendingBound = 0;
            continue;
        }
        if (atEnd)
            break;
        x = step.bound;
        pendingBound = cut;
    }

    // The range whose matches differ: leave out what the old and the new
    // lists have alike at either end.
    int oldFirst = kept;
    int oldLast = resumeOld;
    int newFirst = 0;
    int newLast = int(newStarts.size());
    const auto sameAs = [&](int oldMatch, int newMatch) {
        const int oldStart = start(oldMatch);
        return mapped(oldStart, position, removedLength, insertedLength) == newStarts.at(newMatch)
            && m_lengths.at(oldMatch) == newLengths.at(newMatch)
            && (oldStart < position || oldStart >= position + removedLength);
    };
    while (oldFirst < oldLast && newFirst < newLast && sameAs(oldFirst, newFirst)) {
        ++oldFirst;
        ++newFirst;
    }
    while (oldFirst < oldLast && newFirst < newLast && sameAs(oldLast - 1, newLast - 1)) {
        --oldLast;
        --newLast;
    }
    Change change;
    change.from = std::numeric_limits<int>::max();
    change.to = -1;
    const auto cover = [&](int start, int length) {
        change.from = std::min(change.from, start);
        change.to = std::max(change.to, std::max(start + length, start + 1));
    };
    for (int j = oldFirst; j < oldLast; ++j) {
        const int oldStart = start(j);
        const int moved = mapped(oldStart, position, removedLength, insertedLength);
        cover(moved, mapped(oldStart + m_lengths.at(j), position, removedLength, insertedLength) - moved);
    }
    for (int j = newFirst; j < newLast; ++j)
        cover(newStarts.at(j), newLengths.at(j));
    if (change.to < 0)
        change = Change{};
    else
        change.to = std::min(change.to, size);

    // Old [kept, resumeOld) go, the new ones come in, the rest moves: by a
    // shift kept pending from the first of them, so that typing in one
    // place moves nothing. The pending shift is first brought to where it
    // now begins.
    const int shiftFrom = std::min(m_shiftFrom, oldCount);
    const int shift = shiftFrom < oldCount ? m_shift : 0;
    for (int j = shiftFrom; j < kept; ++j) {
        m_starts[j] += shift;
        m_bounds[j] += shift;
    }
    for (int j = resumeOld; j < shiftFrom; ++j) {
        m_starts[j] -= shift;
        m_bounds[j] -= shift;
    }
    for (int j = 0; j < newStarts.size(); ++j)
        m_longestReach = std::max(m_longestReach, newBounds.at(j) - newStarts.at(j));
    const auto splice = [&](QVector<int> &list, const QVector<int> &middle) {
        const int removed = resumeOld - kept;
        const int added = int(middle.size());
        if (added > removed)
            list.insert(kept + removed, added - removed, 0);
        else if (added < removed)
            list.erase(list.begin() + kept + added, list.begin() + resumeOld);
        std::copy(middle.cbegin(), middle.cend(), list.begin() + kept);
    };
    splice(m_starts, newStarts);
    splice(m_lengths, newLengths);
    splice(m_bounds, newBounds);
    m_shiftFrom = kept + int(newStarts.size());
    m_shift = shift + delta;
    m_scanPosition = scanPosition;
    m_pendingBound = pendingBound;
    return change;
}
