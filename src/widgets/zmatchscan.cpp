/*
 * Finds the matches of a pattern one by one, going forward, and counts them without holding up the
 * event loop. The scan searches from its index to a cut, and each step yields a match, moves the
 * index on, or asks for a longer stretch. The counter owns one scan per count and resumes it from
 * a zero-interval timer until the index turns negative, which marks the end. Starts are collected
 * in ascending order, and ordinalOf() relies on that.
 */
#include "zmatchscan_p.h"

#include "zfind.h"
#include "zfindmatching_p.h"
#include "zqtcompat_p.h"

#include <QRegularExpressionMatch>
#include <QStringView>

#include <algorithm>

namespace
{
// A stretch large enough that most steps need one search only, small enough
// that one search stays far below a frame.
constexpr int initialWindow = 64 * 1024;
int initialWindowFor(const QString &pattern)
{
    // A plain search resumes a pattern's length before the cut, so the window must be well longer
    // than the pattern: 20000 units get 80000 rather than 65536, and the index can still advance
    // 59998.
    return std::max(initialWindow, 4 * int(pattern.size()));
}

// Units the whole-words test may look at after a plain match.
constexpr int wordTestMargin = 2;
}

ZMatchScan::ZMatchScan(const QString &pattern, long options)
    : m_pattern(pattern)
    , m_options(options & (ZFind::WholeWordsOnly | ZFind::CaseSensitive | ZFind::RegularExpression))
    , m_expression(options & ZFind::RegularExpression)
{
    if (m_expression) {
        m_regex = ZFindMatching::expressionFor(pattern, m_options);
        m_valid = m_regex.isValid();
        if (m_valid)
            m_regex.optimize();
    } else {
        m_valid = !pattern.isEmpty();
    }
}

void ZMatchScan::start(const QString &text, int index)
{
    m_text = text;
    // An invalid pattern or index leaves the scan at its end already, so a count of it completes
    // with no matches.
    m_index = m_valid && index >= 0 && index <= text.size() ? index : -1;
    m_window = initialWindowFor(m_pattern);
    // searchExpression() turns off Qt's own check of the subject, so malformed text has to take
    // the checked path.
    m_checked = m_expression && !QStringView(m_text).isValidUtf16();
    m_matchStart = -1;
    m_matchLength = 0;
}

// The end of a stretch from index: never inside a surrogate pair.
int ZMatchScan::cutAfter(int index, int window) const
{
    const int size = m_text.size();
    // Added in 64 bits, since index plus a grown window can exceed an int.
    int cut = int(std::min<qint64>(size, qint64(index) + window));
    if (cut < size && cut > 0 && m_text.at(cut - 1).isHighSurrogate())
        ++cut;
    return cut;
}

bool ZMatchScan::next(qint64 budgetNs)
{
    QElapsedTimer clock;
    clock.start();
    while (m_index >= 0) {
        Step step;
        if (m_checked) {
            step = searchChecked();
        } else {
            const int cut = cutAfter(m_index, m_window);
            step = m_expression ? searchExpression(cut) : searchPlain(cut);
        }
        if (step == Step::Found) {
            stepPastMatch();
            m_window = initialWindowFor(m_pattern);
            return true;
        }
        // A longer stretch only for the search that needed it.
        if (step == Step::Retry)
            m_window = m_window > (1 << 28) ? m_window : m_window * 4;
        else
            m_window = initialWindowFor(m_pattern);
        // Tested after the step, so even a tiny budget makes progress. A negative budget means no
        // limit; on false, atEnd() tells a finished text from used-up time.
        if (budgetNs >= 0 && clock.nsecsElapsed() >= budgetNs)
            return false;
    }
    return false;
}

ZMatchScan::Step ZMatchScan::searchPlain(int cut)
{
    const bool whole = cut == m_text.size();
    // Borrows the buffer of m_text instead of copying it. Starting at 0 keeps positions valid for
    // the whole text and the characters before m_index visible.
    const QString stretch = whole ? m_text : QString::fromRawData(m_text.constData(), cut);
    int length = 0;
    const int found = ZFindMatching::findPlain(stretch, m_pattern, m_index, m_options, &length);
    // Near the cut the word test could take the cut for a word's end. With the cut at 65536, a
    // match of 5 units at 65529 is accepted, one at 65530 is searched again in a longer stretch.
    if (found >= 0 && (whole || found + length + wordTestMargin <= cut)) {
        m_matchStart = found;
        m_matchLength = length;
        return Step::Found;
    }
    if (whole) {
        m_index = -1;
        return Step::Nothing;
    }
    // Nothing starts before the last places an occurrence could still
    // reach past the cut from.
    const int resume = std::max(m_index, cut - int(m_pattern.size()) - wordTestMargin);
    // Moving on would skip the doubtful match, and an unmoved index would repeat the same search
    // forever.
    if (found >= 0 || resume == m_index)
        return Step::Retry;
    m_index = resume;
    return Step::Nothing;
}

ZMatchScan::Step ZMatchScan::searchExpression(int cut)
{
    const bool whole = cut == m_text.size();
    const int from = ZFindMatching::expressionStart(m_text, m_index, m_options);
    if (from < 0 || from > m_text.size()) {
        m_index = -1;
        return Step::Nothing;
    }
    // The subject begins at 0, not at from, so lookbehinds and anchors see the text before the
    // starting point.
    const QRegularExpressionMatch match =
        m_regex.match(zStringPiece(m_text, 0, cut), from,
                      whole ? QRegularExpression::NormalMatch : QRegularExpression::PartialPreferFirstMatch,
                      QRegularExpression::DontCheckSubjectStringMatchOption);
    if (match.hasMatch()) {
        m_matchStart = int(match.capturedStart());
        m_matchLength = int(match.capturedLength());
        return Step::Found;
    }
    if (whole) {
        m_index = -1;
        return Step::Nothing;
    }
    if (match.hasPartialMatch()) {
        // Nothing matches before the partial match; from there on the
        // stretch was too short to tell.
        const int partial = int(match.capturedStart());
        // With the index at 0 and a partial match at 65000, the next stretch begins at 65000. When
        // the partial match is already at the index, only a longer window can settle it.
        if (partial > m_index) {
            m_index = partial;
            return Step::Nothing;
        }
        return Step::Retry;
    }
    // No attempt read up to the cut: nothing starts below it.
    m_index = cut;
    return Step::Nothing;
}

ZMatchScan::Step ZMatchScan::searchChecked()
{
    // No cut is used here: one step may read the whole rest of the text, whatever the budget.
    const int from = ZFindMatching::expressionStart(m_text, m_index, m_options);
    QRegularExpressionMatch match;
    const int found = from < 0 ? -1
                               : ZFindMatching::findCheckedRegularExpression(m_text, m_regex, from, m_options, match);
    if (found < 0) {
        m_index = -1;
        return Step::Nothing;
    }
    m_matchStart = found;
    m_matchLength = int(match.capturedLength());
    return Step::Found;
}

// As a forward find session goes on: a plain pattern one position on, an
// expression from the match's end, one whole character on after an empty one.
void ZMatchScan::stepPastMatch()
{
    // In "aaaa" plain "aa" is found at 0, 1 and 2, while the expression "aa" is found at 0 and 2.
    if (m_expression && m_matchLength > 0) {
        m_index = m_matchStart + m_matchLength;
    } else {
        m_index = m_matchStart + 1;
        if (m_expression && m_index < m_text.size() && m_text.at(m_index).isLowSurrogate()
            && m_text.at(m_index - 1).isHighSurrogate())
            ++m_index;
    }
    // An index equal to the size is still searched, since an expression can match empty at the
    // very end.
    if (m_index > m_text.size())
        m_index = -1;
}

ZMatchCounter::ZMatchCounter(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &ZMatchCounter::runSlice);
}

void ZMatchCounter::start(const QString &text, const QString &pattern, long options, int offset)
{
    // Drops the previous count first, so starts of two searches never mix. Counting begins only
    // once control is back in the event loop.
    stop();
    m_text = text;
    m_offset = offset;
    m_scan.reset(new ZMatchScan(pattern, options));
    m_scan->start(m_text);
    m_timer.start();
}

void ZMatchCounter::stop()
{
    m_timer.stop();
    m_scan.reset();
    m_text.clear();
    m_starts.clear();
    m_complete = false;
    m_longestSlice = 0;
}

int ZMatchCounter::ordinalOf(int position) const
{
    if (!m_complete)
        return 0;
    // With starts 4, 9 and 20, position 9 gives 2, and position 10 gives 0 because the bound lands
    // on 20.
    const auto it = std::lower_bound(m_starts.cbegin(), m_starts.cend(), position);
    return it != m_starts.cend() && *it == position ? int(it - m_starts.cbegin()) + 1 : 0;
}

void ZMatchCounter::runSlice()
{
    if (!m_scan)
        return;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qint64 left = sliceBudgetNs - clock.nsecsElapsed();
        // A negative remainder must not reach next(), which would take it as no limit and scan to
        // the end.
        if (left <= 0)
            break;
        if (m_scan->next(left)) {
            m_starts.push_back(m_offset + m_scan->matchStart());
            continue;
        }
        // If the scan is not at its end the time ran out: the timer stays active and the next
        // slice goes on from the same index.
        if (m_scan->atEnd()) {
            m_timer.stop();
            m_scan.reset();
            m_text.clear();
            m_complete = true;
        }
        break;
    }
    m_longestSlice = std::max(m_longestSlice, clock.nsecsElapsed());
    // Emitted last, when the state is settled, so a connected slot may start or stop the counter.
    if (m_complete)
        Q_EMIT finished();
}

void ZMatchCounter::runToEnd()
{
    // Ends because the slice that reaches the end releases m_scan; finished() is emitted before
    // this returns.
    while (m_scan)
        runSlice();
}
