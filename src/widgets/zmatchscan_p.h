//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the text edit widget. It may change from version to version without
// notice, or even be removed.
//

#ifndef ZMATCHSCAN_P_H
#define ZMATCHSCAN_P_H

#include <quelora_export.h>

#include <QElapsedTimer>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QTimer>
#include <QVector>

#include <deque>
#include <memory>

/*
    The matches a forward find session steps through, one after the other:
    a plain pattern is tried at every position (overlapping occurrences all
    count), an expression goes on from a match's end, one character on after
    an empty match. Each search reads a bounded stretch of the text, so the
    cost of one step is bounded too; a match is taken only once it is proven
    to be the one the whole text gives (the expression runs with hard partial
    matching, which reports any attempt to read past the stretch).
*/
class QUELORA_AUTOTEST_EXPORT ZMatchScan
{
public:
    ZMatchScan(const QString &pattern, long options);

    // Starts over at index of text; text must stay alive and unchanged while
    // it is scanned.
    void start(const QString &text, int index = 0);
    // Searches on, for at most about budgetNs nanoseconds of work (one
    // stretch at least); returns true when a match was found (matchStart(),
    // matchLength()), false when the time was used up or the text ends.
    bool next(qint64 budgetNs = -1);
    bool atEnd() const { return m_index < 0; }
    int matchStart() const { return m_matchStart; }
    int matchLength() const { return m_matchLength; }
    bool isValid() const { return m_valid; }

private:
    enum class Step { Found, Nothing, Retry };
    Step searchPlain(int cut);
    Step searchExpression(int cut);
    Step searchChecked();
    int cutAfter(int index, int window) const;
    void stepPastMatch();

    QString m_pattern;
    long m_options;
    bool m_expression;
    bool m_valid = true;
    bool m_checked = false;  // invalid UTF-16: Qt's own checked matching
    QRegularExpression m_regex;
    QString m_text;
    int m_index = -1;
    int m_window = 0;
    int m_matchStart = -1;
    int m_matchLength = 0;
};

/*
    Counts the matches of a pattern in a text in timer-driven slices, so the
    event loop keeps running however long the text. Keeps the starts, so that
    the ordinal of any match is known once the count is complete.
*/
class QUELORA_AUTOTEST_EXPORT ZMatchCounter : public QObject
{
    Q_OBJECT

public:
    explicit ZMatchCounter(QObject *parent = nullptr);

    // Counts the matches of pattern in text (offset is added to every start).
    void start(const QString &text, const QString &pattern, long options, int offset = 0);
    void stop();

    bool isComplete() const { return m_complete; }
    bool isRunning() const { return m_timer.isActive(); }
    int total() const { return int(m_starts.size()); }
    // 1-based ordinal of the match that starts at position, 0 when none does
    // or the count is not complete.
    int ordinalOf(int position) const;
    QVector<int> starts() const { return QVector<int>(m_starts.cbegin(), m_starts.cend()); }

    // The work of one slice, in nanoseconds; and the longest slice so far.
    static constexpr qint64 sliceBudgetNs = 6000000;
    qint64 longestSliceNs() const { return m_longestSlice; }

    // Counts synchronously: for tests and benchmarks.
    void runToEnd();

Q_SIGNALS:
    void finished();

private:
    void runSlice();

    QTimer m_timer;
    std::unique_ptr<ZMatchScan> m_scan;
    QString m_text;
    // Grows without moving what it holds: no slice pays for copying
    // millions of starts.
    std::deque<int> m_starts;
    int m_offset = 0;
    bool m_complete = false;
    qint64 m_longestSlice = 0;
};

#endif
