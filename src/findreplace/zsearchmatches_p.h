//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the search context. It may change from version to version without
// notice, or even be removed.
//

#ifndef ZSEARCHMATCHES_P_H
#define ZSEARCHMATCHES_P_H

#include <quelora_export.h>

#include "zsearchfinders_p.h"

#include <QRegularExpression>
#include <QString>
#include <QVector>

#include <limits>

/*
    The matches a forward find session steps through in one text, kept
    across edits of that text.

    Matching follows the find engine: a plain pattern is tried at every
    position (overlapping occurrences all count), an expression goes on from
    a match's end and one whole character on after an empty match. So the
    matches form a chain: each search starts where the previous match says.

    Scanning. Every search reads a bounded stretch: it runs on the text cut
    a little after its start with hard partial matching, which reports any
    attempt to read past the cut, and a longer stretch is tried only when
    that happens. A match found that way is exactly the whole text's, and
    its search read nothing at or after the cut: that cut is kept with it as
    the match's bound. A stretch with no match and no partial attempt shows
    that no match starts in it, so the search goes on from its end.

    Edits. After an edit at p:
    - every match whose bound is at or below p stands; the few near p whose
      bound is above it are searched again on the text cut at p, and the
      first one that does not come out the same ends what is kept;
    - from there the chain is searched again on the edited text until it
      reaches a place q after the edit that the old chain also searched
      from, with q far enough past the edit that the expression, looking
      back at most `context` units, cannot see it (PCRE2 reports the longest
      look-behind; room is added for \b, ^ after a line feed and the
      whole-words test). A search from any place between a search's start
      and the match it found finds that match, so the two chains agree from
      q on and the old matches after it are only moved.
    The work of an edit is thus bounded by how far the pattern can see,
    except where a search reads far ahead: a lookahead over the rest of the
    text, a match as long as the text.

    Where a search's result depends on where it started, no stretch can be
    searched on its own, and every edit means a full rescan: expressions
    with \G, \K, (*COMMIT), (*SKIP), (*NOTEMPTY_ATSTART) or a (*LIMIT_...)
    setting, or whose look-behind the expression library cannot bound;
    expressions on text that is not valid UTF-16 (which Qt's own, checked
    matching searches whole); and case-insensitive plain patterns that
    begin or end with a surrogate (which only QString::indexOf over the
    same whole text finds as it does).
*/
class QUELORA_AUTOTEST_EXPORT ZSearchMatches
{
public:
    ZSearchMatches();

    // Pattern and options (ZFind's bits; only the matching ones are read).
    void setPattern(const QString &pattern, long options);
    bool isValid() const { return m_valid; }
    // Whether every edit rescans the whole text; see above.
    bool needsFullRescan() const
    {
        return m_startDependent || (m_expression && !m_validUtf16) || (!m_expression && !m_finder.isFiltered());
    }

    // Starts over on text: nothing is known until scan() runs. A caller
    // that knows the text holds no surrogate says so.
    void setText(const QString &text, bool mayHaveSurrogates = true);
    const QString &text() const
    {
        settle(textSize());
        return m_text;
    }

    // Scans on for about budgetNs nanoseconds (-1: to the end); true when
    // every match of the text is known.
    bool scan(qint64 budgetNs = -1);
    bool isComplete() const { return m_scanPosition < 0; }
    // Every match that starts below this position is known.
    int knownBelow() const;
    void scanTo(int position);

    // Units [position, position + removedLength) were replaced by inserted.
    // Returns the range of the edited text in which the known matches
    // changed (empty when none did).
    struct Change {
        int from = 0;
        int to = 0;
    };
    Change textChanged(int position, int removedLength, const QString &inserted);

    int count() const { return int(m_starts.size()); }
    int start(int match) const { return m_starts.at(match) + (match >= m_shiftFrom ? m_shift : 0); }
    int length(int match) const { return m_lengths.at(match); }
    // The first known match that starts at or after position (count() when none).
    int firstStartingAt(int position) const;
    // The match object of a known match, with its captures.
    QRegularExpressionMatch matchObject(int match) const;

    // How many searches ran, for tests and benchmarks of what an edit costs.
    qint64 searchRuns() const { return m_searchRuns; }

    // How many units before a search's start it may look at: the longest
    // look-behind (in units) and room for one-character assertions; -1 when
    // the expression library cannot tell.
    static int contextLength(const QString &pattern, long options);

private:
    struct Step {
        enum Kind { Found, Clear, Retry } kind = Clear;
        int start = -1;   // Found: the match
        int length = 0;
        int bound = 0;    // Found: reads nothing at or after; Clear: no match starts below
    };
    Step search(int from, int cut) const;
    int cutAfter(int from, qint64 window) const;
    int initialWindow() const;
    qint64 windowAfter(int from, const Step &found) const;
    bool scanStep(qint64 &window);
    int nextPosition(int start, int length) const;
    int chainPosition(int match) const;
    bool stillMatches(int match, int cut) const;
    void append(int start, int length, int bound);
    int textSize() const { return int(m_text.size()) - m_gapLength; }
    QChar unitAt(int position) const { return m_text.at(position < m_gapAt ? position : position + m_gapLength); }
    // Makes units [0, end) of the text lie unbroken at the start of m_text.
    void settle(int end) const;
    void moveGap(int position) const;
    void replaceText(int position, int removedLength, const QString &inserted);
    int bound(int match) const { return m_bounds.at(match) + (match >= m_shiftFrom ? m_shift : 0); }
    // The first of matches [first, last) that starts at or after position.
    int lowerBound(int first, int last, qint64 position) const;
    void rescanAll();
    void checkUtf16(int position, int insertedLength);

    QString m_pattern;
    long m_options = 0;
    bool m_expression = false;
    bool m_valid = false;
    bool m_startDependent = false;  // \G, \K, verbs
    bool m_validUtf16 = true;  // of the text, whatever the pattern
    int m_context = 16;
    // The expression for match objects; searches run the compiled one.
    QRegularExpression m_regex;
    ZCompiledExpression m_compiled;
    ZPlainFinder m_finder;

    // The text, with a gap of unused units at the last edit, so that typing
    // moves only what lies between the edits and the stretches searched
    // since: m_text holds text [0, m_gapAt), then m_gapLength unused units,
    // then the rest. A search first moves the gap past what it reads.
    mutable QString m_text;
    mutable int m_gapAt = 0;
    mutable int m_gapLength = 0;
    QVector<int> m_starts;
    QVector<int> m_lengths;
    QVector<int> m_bounds;
    // Starts and bounds of the matches from m_shiftFrom on are stored less
    // m_shift: an edit moves what follows it by changing only these two.
    int m_shiftFrom = std::numeric_limits<int>::max();
    int m_shift = 0;
    // No listed match's bound is further than this past its start.
    int m_longestReach = 0;
    mutable qint64 m_searchRuns = 0;
    // Where the pending search of the scan starts; -1 once the scan is complete.
    int m_scanPosition = -1;
    // The scan's position rests on text below this (0: on the listed matches only).
    int m_pendingBound = 0;
};

#endif
