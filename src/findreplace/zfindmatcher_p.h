//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the find and replace engines. It may change from version to version
// without notice, or even be removed.
//

#ifndef ZFINDMATCHER_P_H
#define ZFINDMATCHER_P_H

#include <quelora_export.h>

#include "zqtcompat_p.h"

#include <QRegularExpression>
#include <QString>
#include <QVector>

/*
    ZFindMatcher gives exactly the results of the static ZFind::find() (same
    index, length and rmatch captures, same backward semantics, same handling
    of odd start indexes and of invalid UTF-16), but fast when it is called
    many times over the same text:

    - the QRegularExpression is compiled once per pattern and option set;
    - the text is checked for valid UTF-16 once (lone surrogates make the
      matcher fall back to Qt's own checked matching, which is exact and safe,
      but slow); after that the expression runs without Qt's per-call check;
    - backward searches reuse the successive matches found so far instead of
      scanning the text from its start on every call, and keep them across
      announced edits wherever that is provably exact (see below).

    Besides the searches of ZFind::find() it offers findPrevious(), the step
    of a backward expression search from one match to the one before it.

    Usage: keep one matcher next to the text and call find() as you would
    call ZFind::find(). The matcher does not keep a reference to the text, so
    it cannot see changes made in place; whenever the text passed to find()
    is edited (same QString object or not), call textChanged() with the edit,
    before or after making it (before is better: the matcher then lets go of
    anything still sharing the old text, so the edit does not copy it). For a
    text that is not an edit of the previous one, call forgetText(). The
    matcher also forgets on its own when the text's size or storage differs
    from what it expects, and when the pattern or the options that shape the
    expression change.

    Edits and the successive matches: a match can depend on text after it
    (lookahead, a greedy tail that gave characters back, \b or $ at its end),
    so a match before an edit is kept only once it is proven that the search
    which found it, failed start positions included, read nothing at or after
    the edit. The proof runs that search again on the text cut at the next
    match's start, with hard partial matching, which reports any attempt to
    read past the cut. The matches after the last kept one that start before
    the edit are then looked for on the edited text cut a little after the
    edit, the same way. Each match is proven once, so a backward replace-all
    stays linear. Where the proof fails (an expression whose search reads into
    the next match: a lookahead over the rest of the line, a greedy run that
    the next match continues, as "[0-9]+|x" in "12x"; and any expression
    with \G) the matches are found again from the last proven one, which is
    exact but can be slow.

    Memory: the compiled expression and, after backward searches, the
    positions of the matches of the current text up to the searched position.
*/
class QUELORA_AUTOTEST_EXPORT ZFindMatcher
{
public:
    ZFindMatcher();
    ~ZFindMatcher();
    ZFindMatcher(const ZFindMatcher &) = delete;
    ZFindMatcher &operator=(const ZFindMatcher &) = delete;

    int find(const QString &text, const QString &pattern, int index, long options,
             int *matchedLength, QRegularExpressionMatch *rmatch = nullptr);

    // For expressions: among the successive non-overlapping matches from the
    // text's start, the last one that starts before \a position and ends at
    // or before it (the match before the one at \a position); -1 when there
    // is none. Plain patterns are searched as find() does from position - 1.
    int findPrevious(const QString &text, const QString &pattern, int position, long options,
                     int *matchedLength, QRegularExpressionMatch *rmatch = nullptr);

    // [position, position + removedLength) of the text was replaced by
    // insertedLength new code units.
    void textChanged(int position, int removedLength, int insertedLength);
    void forgetText();

    // How many times the matcher ran an expression, for tests and benchmarks
    // of its cost.
    qint64 expressionRuns() const { return m_expressionRuns; }

private:
    enum class Utf16State { Unknown, Valid, Invalid };

    // One search of the successive matches, run again on a cut text.
    struct Attempt {
        // Partial: it read past the cut; start is the first character it read.
        enum Outcome { NoMatch, Complete, Partial, Unproven } outcome = NoMatch;
        int start = -1;
        int length = 0;
        QRegularExpressionMatch match;
    };

    bool prepare(const QString &text, const QString &pattern, long options);
    void useExpression(const QString &pattern, long options);
    void adoptText(const QString &text);
    bool textIsValidUtf16(const QString &text);
    int findForwards(const QString &text, int index, QRegularExpressionMatch &match) const;
    int findBackwards(const QString &text, int index, int *matchedLength,
                      QRegularExpressionMatch *rmatch);
    int reportMatch(const QString &text, int match, int *matchedLength,
                    QRegularExpressionMatch *rmatch);
    int findPreviousChecked(const QString &text, int position, int *matchedLength,
                            QRegularExpressionMatch *rmatch) const;

    void knowMatchesStartingBelow(const QString &text, qint64 position);
    void appendMatch(int start, int length);
    void settleEdits(const QString &text);
    bool prove(const QString &text, int match, int bound);
    void listMatchesStartingBelow(const QString &text, int bound);
    void resumeGlobalMatch(const QString &text);
    Attempt attemptAfter(const QRegularExpression &expression, const ZStringPiece &subject,
                         int previous, QRegularExpression::MatchType type);
    QRegularExpressionMatch runExpression(const QRegularExpression &expression,
                                          const ZStringPiece &subject, int offset,
                                          QRegularExpression::MatchType type);
    void noteEdit(int position);
    void dropMatchesOfText();

    // The expression and what it was built from.
    QRegularExpression m_expression;
    QString m_expressionPattern;
    long m_expressionOptions = 0;
    bool m_hasExpression = false;
    bool m_provable = false;  // the proofs apply to this expression

    // What is known about the text; the pointer is compared, never read.
    const QChar *m_textData = nullptr;
    int m_textSize = -1;
    int m_expectedSize = -1;  // size announced by textChanged(), -1 without an edit
    Utf16State m_utf16 = Utf16State::Unknown;
    int m_recheckBegin = -1;  // range to check again after edits, -1 when none
    int m_recheckEnd = -1;

    // Successive non-overlapping matches from the text start, as far as
    // backward searches needed them. Every match whose start is below
    // m_completeBelow is listed.
    QVector<int> m_globalStarts;
    QVector<int> m_globalLengths;
    // Per match: the search that found it reads nothing at or after this
    // position; -1 while that is not proven.
    QVector<int> m_provenBelow;
    int m_provenCount = 0;  // the first ones, each against the next one's start
    qint64 m_completeBelow = 0;
    // Edits since the list was last brought up to date: the text below this
    // position is unchanged; -1 without edits.
    int m_unchangedBelow = -1;
    // Start of the first match that edits removed from the list, bounding the
    // proof of the last one kept; -1 when none was removed.
    int m_removedStart = -1;
    QRegularExpressionMatchIterator m_globalIterator;
    bool m_iteratorLive = false;  // the iterator continues the list on the current text
    qint64 m_expressionRuns = 0;
};

#endif
