/*
 * Exercises text search at three levels: the static ZFind::find with a plain, an expression or a
 * QRegExp pattern; ZFindMatcher, which carries knowledge from call to call and must still answer
 * as a fresh search does; and the find object, which is fed blocks through setData and asked with
 * find() until it needs more text. Expected results come from rows worked out by hand, from Qt's
 * own matching or from grep. RecordingFind logs signals and candidates, and IncrementalDriver
 * plays a user typing over the licence lines. The tests share little but the warning counter,
 * whose handler initTestCase installs before the others run.
 */
#include <zfind.h>
#include <zfindmatcher_p.h>
#include <zreplace.h>

#include "gnutools.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegExp>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <tuple>

namespace
{
// The options are bits to be or-ed together. They are held as long because the tables declare
// their options columns as long, and QTest refuses a streamed value whose type differs from its
// column's; this is also why the rows write 0L and not 0.
const long RegExp = ZFind::RegularExpression;
const long Backwards = ZFind::FindBackwards;
const long WholeWords = ZFind::WholeWordsOnly;
const long Incremental = ZFind::FindIncremental;

// Counts Qt warnings so that tests can show that nothing is logged.
int g_warnings = 0;
// Set by initTestCase to the handler that was in force before, so that counting a message does not
// swallow it.
QtMessageHandler g_previousHandler = nullptr;
void countingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Counts warnings alone; debug, info and critical messages pass through uncounted.
    if (type == QtWarningMsg)
        ++g_warnings;
    // Handing the message on keeps it in the test log and leaves QTest's own treatment of messages
    // working.
    g_previousHandler(type, context, message);
}

// A find engine that remembers what it announced and how often it was asked
// to validate a candidate (that is, how often the search loop found one).
class RecordingFind : public ZFind
{
public:
    // The connections are made in the constructor, so the signals of the very first search are
    // logged too. The order of the entries in events is the order of emission, and tests compare
    // the whole list, which also pins highlight before textFound.
    RecordingFind(const QString &pattern, long options)
        : ZFind(pattern, options, nullptr)
    {
        closeFindNextDialog();
        // ZFind has two highlight signals, one with the text and one with a block id, so qOverload
        // has to pick one. They get different words in the log, "highlight 1 2" against
        // "highlightAtId 3 44 19", which lets a test tell which kind of block was searched.
        connect(this, qOverload<const QString &, int, int>(&ZFind::highlight), this,
                [this](const QString &, int index, int length) {
                    events << QStringLiteral("highlight %1 %2").arg(index).arg(length);
                });
        // Matches are appended as announced, so a backward search leaves them in descending order
        // of position.
        connect(this, &ZFind::textFound, this, [this](const QString &text, int index, int length) {
            events << QStringLiteral("textFound %1 %2").arg(index).arg(length);
            lastText = text;
            matches << qMakePair(index, length);
        });
        connect(this, qOverload<int, int, int>(&ZFind::highlight), this,
                [this](int id, int index, int length) {
                    events << QStringLiteral("highlightAtId %1 %2 %3").arg(id).arg(index).arg(length);
                });
        // Overwritten by each hit in a block with an id, and left alone by a search that fails.
        // Whoever reads found after a search has to reset it first, as IncrementalDriver::findNext
        // does, or an old hit would pass for a new one.
        connect(this, &ZFind::textFoundAtId, this, [this](int id, int index, int length) {
            events << QStringLiteral("textFoundAtId %1 %2 %3").arg(id).arg(index).arg(length);
            found = std::make_tuple(id, index, length);
        });
    }

    // Logs the candidate before deciding about it, so refused ones are counted and listed as well.
    // A candidate accepted by the switches below still goes to the base class, which has the last
    // word.
    bool validateMatch(const QString &text, int index, int matchedLength) override
    {
        ++candidates;
        candidateMatches << qMakePair(index, matchedLength);
        // The counter was raised just above, so the first candidate is number 1 and counts as odd:
        // of five candidates, numbers 2 and 4 get through. A candidate turned down here does not
        // use up refuseNext.
        if (refuseAll || (refuseOddCandidates && candidates % 2 == 1))
            return false;
        if (refuseNext > 0) {
            --refuseNext;
            return false;
        }
        return ZFind::validateMatch(text, index, matchedLength);
    }

    QStringList events;
    QString lastText;
    // Three times -1 stands for no hit in a numbered block, which cannot be confused with a hit at
    // the start of block 0, that is 0, 0, 0 for an empty pattern.
    std::tuple<int, int, int> found{-1, -1, -1};
    int candidates = 0;
    bool refuseAll = false;
    int refuseNext = 0;  // candidates still to refuse before accepting
    bool refuseOddCandidates = false;  // the first, third, ... candidate
    QVector<QPair<int, int>> matches;  // as announced by textFound
    // Every candidate, refused or not, whereas matches holds those that were announced. Comparing
    // the two shows where the search went on after a refusal.
    QVector<QPair<int, int>> candidateMatches;
};

// The first lines of a licence header, one block per line.
const QStringList licenceLines = {
    QStringLiteral("This file is part of the Vantro project."),
    QStringLiteral("This library is free software; you can redistribute it and/or"),
    QStringLiteral("modify it under the terms of the GNU Library General Public"),
    QStringLiteral("License version 2, as published by the Free Software Foundation."),
    QString(),
    QStringLiteral("    This library is distributed in the hope that it will be useful,"),
    QStringLiteral("    but WITHOUT ANY WARRANTY; without even the implied warranty of"),
};

// Drives an incremental search as a find-as-you-type field would: blocks are
// handed over one at a time, whenever the engine runs out of text.
class IncrementalDriver
{
public:
    // Keeps a reference, so the find object must outlive the driver. Lines are handed over from
    // number 0, so the object should not have been given blocks before.
    explicit IncrementalDriver(RecordingFind &find)
        : m_find(find)
    {
    }

    // The pattern goes in before findNext asks needData(), because a new pattern can send the
    // search back to blocks the engine already holds. After the last line has been given, "Free"
    // is still found in block 1 without another setData.
    std::tuple<int, int, int> type(const QString &pattern)
    {
        m_find.setPattern(pattern);
        return findNext();
    }

    std::tuple<int, int, int> findNext()
    {
        // Clears the last hit, so what is returned after a match was announced by this very
        // search.
        m_find.found = std::make_tuple(-1, -1, -1);
        for (;;) {
            if (m_find.needData()) {
                if (m_given == licenceLines.size())
                    return std::make_tuple(-1, -1, -1);
                m_find.setData(m_given, licenceLines.at(m_given));
                ++m_given;
            }
            if (m_find.find() == ZFind::Match)
                return m_find.found;
            // The last line has been searched without a hit, so the loop ends here even if the
            // engine does not ask for more data.
            if (m_given == licenceLines.size())
                return std::make_tuple(-1, -1, -1);
        }
    }

    // Gives new text for an id the engine already has. m_given stays as it is, so the lines not
    // yet handed over still follow in their order.
    void replaceBlock(int id, const QString &text) { m_find.setData(id, text); }

private:
    RecordingFind &m_find;
    int m_given = 0;
};

// Every start index an application could pass, and a few it should not.
QVector<int> startIndexes(const QString &text)
{
    // Runs from -5 to five past the length, both included: a text of 5 characters gives the 16
    // starts from -5 to 10, and an empty one still gives 11.
    QVector<int> starts;
    for (int start = -5; start <= text.size() + 5; ++start)
        starts << start;
    return starts;
}

// One search's whole answer. The captured texts are compared along with index and length, because
// a matcher could find the right place and still hand back the groups of another match, which
// would spoil back-references in a replacement.
struct Result {
    int index;
    int length;
    QStringList captures;
    bool operator==(const Result &other) const
    {
        return index == other.index && length == other.length && captures == other.captures;
    }
};

// QCOMPARE finds this overload through the type's namespace and prints its text on a mismatch;
// QTest frees the returned array. A match of "(f)(o+)" at the start of "foo" reads "0/3 foo|f|oo".
char *toString(const Result &result)
{
    return QTest::toString(QStringLiteral("%1/%2 %3")
                               .arg(result.index)
                               .arg(result.length)
                               .arg(result.captures.join(QLatin1Char('|'))));
}

// The yardstick for the matcher: the static call keeps nothing from the matcher's earlier
// searches. A failed search gives an empty match object and so an empty capture list, which must
// be equal on both sides too.
Result referenceResult(const QString &text, const QString &pattern, int start, long options)
{
    // The -5 here and in the tests below is a length no search can report, so a call that forgets
    // to write the length shows up, even when the expected length is 0.
    int length = -5;
    QRegularExpressionMatch match;
    const int index = ZFind::find(text, pattern, start, options, &length, &match);
    return {index, length, match.capturedTexts()};
}

// Takes the matcher by reference, since what it remembers between calls is the thing under test; a
// copy or a new one for each call would prove nothing.
Result matcherResult(ZFindMatcher &matcher, const QString &text, const QString &pattern, int start,
                     long options)
{
    int length = -5;
    QRegularExpressionMatch match;
    const int index = matcher.find(text, pattern, start, options, &length, &match);
    return {index, length, match.capturedTexts()};
}

// One character made of two UTF-16 units, so it adds 2 to indexes and lengths.
const QString pairedSmiley = QString::fromUtf16(u"\U0001F600");

// The three matching flavours, called with the same literal pattern.
enum Flavour { Plain, Expression, Legacy };

// Puts the same pattern through the chosen flavour. The caller leaves the RegExp bit out of
// options, as it is added for Expression here and would turn Plain into an expression search. For
// Legacy the case rule sits in the QRegExp, made case-sensitive.
int findWith(Flavour flavour, const QString &text, const QString &pattern, int start, long options,
             int *length)
{
    switch (flavour) {
    case Plain:
        return ZFind::find(text, pattern, start, options, length);
    case Expression:
        return ZFind::find(text, pattern, start, options | RegExp, length);
    case Legacy:
        return ZFind::find(text, QRegExp(pattern, Qt::CaseSensitive), start, options, length);
    }
    // Reached when the integer from a table names none of the flavours. Being neither an index nor
    // the -1 of a failed search, -2 makes the comparison fail instead of passing as "not found".
    return -2;
}

// Position and length alone. QueloraTest::Occurrence is another type, which carries the text grep
// printed; positionsOf turns it into pairs.
struct Occurrence {
    int index;
    int length;
};

// Every occurrence, found by Qt alone: a literal pattern wherever the text
// goes on with it (overlaps included), or the successive non-overlapping
// matches of an expression, which is what a backward expression search
// chooses from (the anchored rows never overlap anyway).
QVector<Occurrence> occurrencesOf(const QString &text, const QString &pattern, bool successive)
{
    // The list is built in ascending order of index, which occurrenceFrom relies on. For "aa" in
    // "aaa" the literal way gives 0 and 1, the successive way just 0.
    QVector<Occurrence> all;
    if (!successive) {
        // The end of the text is included because an empty pattern matches there too: in "ab" it
        // occurs at 0, 1 and 2.
        for (int i = 0; i <= text.size(); ++i) {
            if (QStringView(text).mid(i).startsWith(pattern))
                all.append({i, int(pattern.size())});
        }
        return all;
    }
    // The multi-line option lets "^" and "$" match at each line, as the engine's do: "^ab" in
    // "ab\nab" is found at 0 and 3.
    QRegularExpressionMatchIterator it =
        QRegularExpression(pattern, QRegularExpression::MultilineOption).globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        all.append({int(match.capturedStart()), int(match.capturedLength())});
    }
    return all;
}

// Forwards, the first occurrence that begins at start or later; backwards,
// the last that begins at start or earlier.
Occurrence occurrenceFrom(const QVector<Occurrence> &all, int start, bool backwards)
{
    // Takes the first fitting entry from the end nearest to the goal, which is right because the
    // list is ascending. With hits at 0 and 4, start 3 gives 4 forwards and 0 backwards. A start
    // below 0 gives the first hit forwards and none backwards; one past the text gives the last
    // hit backwards.
    if (backwards) {
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            if (it->index <= start)
                return *it;
        }
    } else {
        for (const Occurrence &occurrence : all) {
            if (occurrence.index >= start)
                return occurrence;
        }
    }
    // The pair that find reports when nothing matches, so callers can compare it like any other
    // result.
    return {-1, 0};
}

// The start index is part of the message because one row tries many of them, and the row's name
// alone would not tell which one failed.
QString describe(int start, int index, int length, const Occurrence &expected)
{
    return QStringLiteral("start %1 gave %2/%3, expected %4/%5")
        .arg(start)
        .arg(index)
        .arg(length)
        .arg(expected.index)
        .arg(expected.length);
}

// The engine's expression for a pattern, built the way an application would.
QRegularExpression engineExpression(const QString &pattern)
{
    // With Unicode properties "\w" and "\b" know letters outside ASCII. Lines count just when the
    // pattern begins with "^" or ends with "$", so "\w+$" gets the multi-line option and "a.*b"
    // does not. Nothing asks for case-insensitive matching, so the searches compared with this one
    // pass ZFind::CaseSensitive.
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (pattern.startsWith(QLatin1Char('^')) || pattern.endsWith(QLatin1Char('$')))
        options |= QRegularExpression::MultilineOption;
    return QRegularExpression(pattern, options);
}

// The match before position by a full scan of the successive matches.
Result previousByFullScan(const QString &text, const QString &pattern, int position)
{
    // Keeps overwriting previous with each match that ends at or before position, so the last one
    // stands. The starting value equals the engine's answer for no match: -1, length 0, no
    // captures.
    Result previous{-1, 0, {}};
    QRegularExpressionMatchIterator matches = engineExpression(pattern).globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Matches come in ascending order, so none of the later ones can fit. An empty match
        // exactly at position is left out as well, since findPrevious has to move back.
        if (match.capturedStart() >= position)
            break;
        // A match that begins before position but runs over it is passed over. With "ab" in "ab
        // ab" and position 4, the match at 3 ends at 5 and is skipped, so the one at 0 is the
        // answer.
        if (match.capturedEnd() <= position)
            previous = {int(match.capturedStart()), int(match.capturedLength()), match.capturedTexts()};
    }
    return previous;
}

QVector<QPair<int, int>> positionsOf(const QVector<QueloraTest::Occurrence> &occurrences)
{
    QVector<QPair<int, int>> positions;
    for (const QueloraTest::Occurrence &occurrence : occurrences)
        positions << qMakePair(occurrence.index, occurrence.text.size());
    return positions;
}

// Works on a copy, so the caller's list stays in reading order.
QVector<QPair<int, int>> reversed(QVector<QPair<int, int>> positions)
{
    std::reverse(positions.begin(), positions.end());
    return positions;
}
}

// QTest runs the slots in the order they are declared, initTestCase before all others, and calls a
// slot named with "_data" to fill the table for its test. Each test makes its own find objects and
// matchers, so none depends on what another has searched.
class tst_ZFind : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // Static matching
    void plainSearch_data();
    void plainSearch();
    void regularExpressionSearch_data();
    void regularExpressionSearch();
    void unicodeWordRules_data();
    void unicodeWordRules();
    void matchObjectHoldsTheWholeLine();
    void matchObjectIsCopiedWithoutMatch();
    void legacyLineByLine_data();
    void legacyLineByLine();
    void invalidExpressionNeverMatchesAndLogsNothing();
    void pathologicalExpressionGivesUp();
    void startBeforeTheTextMeansItsStart();
    void startRuleIsTheSameForEveryFlavour_data();
    void startRuleIsTheSameForEveryFlavour();
    void wholeWordsJudgeCharactersOutsideTheBmp_data();
    void wholeWordsJudgeCharactersOutsideTheBmp();
    void legacyLengthIsThatOfTheMatchFound_data();
    void legacyLengthIsThatOfTheMatchFound();
    void legacyWholeWordsAgreeWithPlainOnALongText();

    // The matcher behind the engine
    void matcherAgreesWithFreshExpressions_data();
    void matcherAgreesWithFreshExpressions();
    void matcherFollowsAnnouncedEdits_data();
    void matcherFollowsAnnouncedEdits();
    void matcherNoticesAnotherText();
    void matcherKeepsOnlyUnchangedMatchesAcrossEdits_data();
    void matcherKeepsOnlyUnchangedMatchesAcrossEdits();
    void matcherBackwardEditsStayLinear_data();
    void matcherBackwardEditsStayLinear();

    // Find object
    void findsEveryMatchThenNeedsData();
    void findsOverlappingMatches_data();
    void findsOverlappingMatches();
    void expressionMatchesAgreeWithGrep_data();
    void expressionMatchesAgreeWithGrep();
    void stepsOverWholeCharactersOutsideTheBmp_data();
    void stepsOverWholeCharactersOutsideTheBmp();
    void backwardSearchStartsAtTheEnd();
    void refusedCandidatesEmitNothing();
    void patternChangeRestartsAtCurrentPosition();
    void regularExpressionSearchContinuesInNextBlock();
    void oneArgumentBlocksInIncrementalMode();

    // Incremental search
    void incrementalSearch();
    void incrementalSearchWithChangingBlocks();
    void incrementalSearchStartsInFirstBlock_data();
    void incrementalSearchStartsInFirstBlock();
    void deletionBackToPrefixWithoutRecord();
    void typingAfterFailureDoesNotSearch();
    void incrementalModeSwitchedOnAfterText();
};

void tst_ZFind::initTestCase()
{
    // Installing returns the former handler, which countingHandler needs for passing messages on.
    // The handler stays in place for all tests, so a test that cares about warnings compares the
    // counter with its value at the start.
    g_previousHandler = qInstallMessageHandler(countingHandler);
}

// The start is inclusive both ways and limits where a match begins, not where it ends. Without
// CaseSensitive, case is ignored. A whole word may not touch a letter, digit or underscore,
// whether ASCII or not.
void tst_ZFind::plainSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("start");
    QTest::addColumn<long>("options");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<int>("expectedLength");

    QTest::newRow("first letter") << "abc" << "a" << 0 << 0L << 0 << 1;
    QTest::newRow("second letter") << "abc" << "b" << 0 << 0L << 1 << 1;
    QTest::newRow("absent pair") << "abca" << "ba" << 0 << 0L << -1 << 0;
    // The second "bc" begins at 4, so starts 3 and 4 both find it and 5 does not, though its "c"
    // still lies ahead.
    QTest::newRow("from before second") << "abc bc" << "b" << 3 << 0L << 4 << 1;
    QTest::newRow("from the occurrence") << "abc bc" << "b" << 4 << 0L << 4 << 1;
    QTest::newRow("from past last") << "abc bc" << "b" << 5 << 0L << -1 << 0;
    QTest::newRow("dot is literal") << "ab." << "b." << 0 << 0L << 1 << 2;
    QTest::newRow("caret is literal") << "text" << "^tex" << 0 << 0L << -1 << 0;
    QTest::newRow("across a line feed") << "foo\nbar" << "o\nb" << 0 << 0L << 2 << 3;
    QTest::newRow("case-insensitive by default") << "ABC" << "b" << 0 << 0L << 1 << 1;
    QTest::newRow("case-sensitive") << "ABCb" << "b" << 0 << long(ZFind::CaseSensitive) << 3 << 1;
    // The candidates at 1, 4 and 6 each touch another letter; the first "bc" that stands alone is
    // at 9.
    QTest::newRow("whole word after partial ones")
        << "abc bcbc bc bmore be" << "bc" << 0 << WholeWords << 9 << 2;
    QTest::newRow("whole word absent") << "abab abx" << "ab" << 0 << WholeWords << -1 << 0;
    QTest::newRow("whole word rejects underscore") << "abab ab_" << "ab" << 0 << WholeWords << -1 << 0;
    QTest::newRow("whole word before a dot") << "ab." << "ab" << 0 << WholeWords << 0 << 2;
    QTest::newRow("whole word rejects non-ASCII digit")
        << QString::fromUtf8("ab\u0663") << "ab" << 0 << WholeWords << -1 << 0;
    QTest::newRow("whole word rejects letter with accent")
        << QString::fromUtf8("\u00e9ab") << "ab" << 0 << WholeWords << -1 << 0;
    // In "abc bcbc8bc" the pattern begins at 1, 4, 6 and 9. Going backwards from 8 must give 6,
    // since 9 lies after the start, and the match at 9 may run on to 10 when the search starts
    // there.
    QTest::newRow("backwards from the end") << "abc bcbc8bc" << "bc" << 10 << Backwards << 9 << 2;
    QTest::newRow("backwards from 8") << "abc bcbc8bc" << "bc" << 8 << Backwards << 6 << 2;
    QTest::newRow("backwards from 5") << "abc bcbc8bc" << "bc" << 5 << Backwards << 4 << 2;
    QTest::newRow("backwards from 3") << "abc bcbc8bc" << "bc" << 3 << Backwards << 1 << 2;
    // The occurrence at 7 begins after the start and the one at 4 is inside "abc", which leaves
    // the word at 0.
    QTest::newRow("backwards whole word") << "bc abc bc" << "bc" << 6 << (Backwards | WholeWords) << 0 << 2;
    QTest::newRow("empty pattern at start") << "a" << "" << 0 << 0L << 0 << 0;
    QTest::newRow("empty pattern at end") << "a" << "" << 1 << 0L << 1 << 0;
    QTest::newRow("absent from the end") << "a" << "b" << 1 << 0L << -1 << 0;
    QTest::newRow("absent backwards") << "a" << "b" << 0 << Backwards << -1 << 0;
    QTest::newRow("backwards from 0") << "a" << "a" << 0 << Backwards << 0 << 1;
    QTest::newRow("backwards from the length") << "a" << "a" << 1 << Backwards << 0 << 1;
    QTest::newRow("longer than the text backwards") << "a" << "abcd" << 0 << Backwards << -1 << 0;
    // Qt's lastIndexOf takes -1 for the last character and would find the "c" at 2. Here a
    // negative start lies before the text, so nothing can begin at it or earlier.
    QTest::newRow("backwards from -1") << "abc" << "c" << -1 << Backwards << -1 << 0;
    // Even an empty pattern has no place to match beyond the end. Start 3, the end itself, would
    // still be allowed.
    QTest::newRow("start beyond the end") << "abc" << "" << 4 << 0L << -1 << 0;
    // Bits that an application defines for itself must not change the search, which stays
    // case-insensitive and finds "B" at 1.
    QTest::newRow("ignores application bits") << "abc" << "B" << 0 << (long(ZFind::MinimumUserOption) | (1L << 20)) << 1 << 1;
}

void tst_ZFind::plainSearch()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, start);
    QFETCH(long, options);
    QFETCH(int, expectedIndex);
    QFETCH(int, expectedLength);

    int length = -5;
    QCOMPARE(ZFind::find(text, pattern, start, options, &length), expectedIndex);
    QCOMPARE(length, expectedLength);
    // The match object is filled beforehand by another expression. A plain search has no captures
    // to give and must leave it as it is, which the last check can see only because it held a
    // match at the outset.
    QRegularExpressionMatch match(QRegularExpression(QStringLiteral("x")).match(QStringLiteral("x")));
    length = -5;
    QCOMPARE(ZFind::find(text, pattern, start, options, &length, &match), expectedIndex);
    QCOMPARE(length, expectedLength);
    QVERIFY2(match.hasMatch(), "a plain search leaves the match object alone");
}

// The test adds the RegExp bit itself, so the options here hold the rest. "^" and "$" belong to
// lines, and a start inside a line does not count as a line's beginning: "^b" from 1 in "boo\nbar"
// is found at 4.
void tst_ZFind::regularExpressionSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("start");
    QTest::addColumn<long>("options");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<int>("expectedLength");

    QTest::newRow("dot is any character") << "abc" << "b." << 0 << 0L << 1 << 2;
    QTest::newRow("caret at text start") << "text" << "^tex" << 0 << 0L << 0 << 3;
    QTest::newRow("dollar at text end") << "text" << "xt$" << 0 << 0L << 2 << 2;
    QTest::newRow("dollar backwards from the end") << "text" << "xt$" << 4 << Backwards << 2 << 2;
    QTest::newRow("caret first line") << "foo\nbar" << "^f" << 0 << 0L << 0 << 1;
    QTest::newRow("caret second line") << "foo\nbar" << "^bar" << 0 << 0L << 4 << 3;
    QTest::newRow("caret not at start index") << "boo\nbar" << "^b" << 1 << 0L << 4 << 1;
    QTest::newRow("dollar before line feed") << "foo\nbar" << "oo$" << 0 << 0L << 1 << 2;
    QTest::newRow("dollar before line feed backwards") << "foo\nbar" << "oo$" << 7 << Backwards << 1 << 2;
    QTest::newRow("dollar second line") << "foo\nbar\nagain bar" << "r$" << 0 << 0L << 6 << 1;
    // The line feed is at 7, so the "r" at 6 is already behind the start and the next line end
    // with an "r" before it is at 16.
    QTest::newRow("dollar last line") << "foo\nbar\nagain bar" << "r$" << 7 << 0L << 16 << 1;
    QTest::newRow("across a line feed") << "foo\nbar" << "o\nb" << 0 << 0L << 2 << 3;
    QTest::newRow("whole word") << "abc bcbc bc bmore be" << "b." << 0 << WholeWords << 9 << 2;
    QTest::newRow("whole word absent") << "abab abx" << "ab" << 0 << WholeWords << -1 << 0;
    QTest::newRow("whole word rejects underscore") << "abab ab_" << "ab" << 0 << WholeWords << -1 << 0;
    QTest::newRow("whole word before a dot") << "ab." << "ab" << 0 << WholeWords << 0 << 2;
    QTest::newRow("whole word backwards") << "abc bcbc bc" << "b." << 10 << (WholeWords | Backwards) << 9 << 2;
    QTest::newRow("empty pattern at start") << "a" << "" << 0 << 0L << 0 << 0;
    QTest::newRow("empty pattern at end") << "a" << "" << 1 << 0L << 1 << 0;
    QTest::newRow("longer than the text backwards") << "a" << "abcd" << 0 << Backwards << -1 << 0;
}

// Each row goes through three routes that must agree: the static call, a fresh ZFindMatcher and
// the QRegExp overload. The last one gets the options without RegExp, since the type of its
// argument already chooses the flavour.
void tst_ZFind::regularExpressionSearch()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, start);
    QFETCH(long, options);
    QFETCH(int, expectedIndex);
    QFETCH(int, expectedLength);

    int length = -5;
    QCOMPARE(ZFind::find(text, pattern, start, options | RegExp, &length), expectedIndex);
    QCOMPARE(length, expectedLength);

    ZFindMatcher matcher;
    length = -5;
    QCOMPARE(matcher.find(text, pattern, start, options | RegExp, &length), expectedIndex);
    QCOMPARE(length, expectedLength);

    length = -5;
    const QRegExp legacy(pattern, Qt::CaseSensitive);
    QCOMPARE(ZFind::find(text, legacy, start, options, &length), expectedIndex);
    QCOMPARE(length, expectedLength);
}

// The searched text is "aoé", with the accented letter as one unit at 2. Under ASCII rules "\b"
// from 1 would be found at 2, between "o" and "é"; with Unicode rules the first boundary is at the
// end, 3, with length 0.
void tst_ZFind::unicodeWordRules_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<int>("expectedLength");

    QTest::newRow("boundary after accented letter") << "\\b" << 1 << 3 << 0;
    QTest::newRow("accented letter is a word character") << "\\w$" << 0 << 2 << 1;
    QTest::newRow("no non-word character") << "\\W" << 0 << -1 << 0;
}

void tst_ZFind::unicodeWordRules()
{
    QFETCH(QString, pattern);
    QFETCH(int, start);
    QFETCH(int, expectedIndex);
    QFETCH(int, expectedLength);

    int length = -5;
    QCOMPARE(ZFind::find(QString::fromUtf8("ao\u00e9"), pattern, start, RegExp, &length), expectedIndex);
    QCOMPARE(length, expectedLength);
}

// Checks that index, length and captured text describe the same match when it starts well inside
// the text. "^" must work at the fourth line, and ".+" stops at the line feed, so the capture is
// exactly that line.
void tst_ZFind::matchObjectHoldsTheWholeLine()
{
    const QString text = licenceLines.join(QLatin1Char('\n'));
    QRegularExpressionMatch match;
    int length = 0;
    const int index = ZFind::find(text, QStringLiteral("^License.+"), 0, RegExp, &length, &match);
    QCOMPARE(match.captured(0), licenceLines.at(3));
    QCOMPARE(index, text.indexOf(licenceLines.at(3)));
    QCOMPARE(length, licenceLines.at(3).size());
}

void tst_ZFind::matchObjectIsCopiedWithoutMatch()
{
    // A match object left over from an earlier occurrence must not survive a
    // search that finds nothing, or back-references would expand stale text.
    for (long direction : {0L, Backwards}) {
        QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("(a)")).match(QStringLiteral("a"));
        int length = 0;
        QCOMPARE(ZFind::find(QStringLiteral("xyz"), QStringLiteral("(b)"), 1, RegExp | direction,
                             &length, &match),
                 -1);
        QVERIFY(!match.hasMatch());
        QCOMPARE(match.captured(1), QString());
    }
}

// In "foo\nbar" start 3 is the line feed, and it counts as the end of the first line. Going
// backwards, "bar" is therefore out of reach from there, while going forwards the next line is the
// first that "^bar" can match.
void tst_ZFind::legacyLineByLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("start");
    QTest::addColumn<long>("options");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<int>("expectedLength");

    QTest::newRow("backwards over lines of different lengths")
        << "foo\nbar\nagain bar" << "oo$" << 16 << Backwards << 1 << 2;
    QTest::newRow("backwards within the start line")
        << "foo\nbar\nagain bar" << "ar$" << 16 << Backwards << 15 << 2;
    QTest::newRow("forwards from the line feed finds the next line")
        << "foo\nbar" << "^bar" << 3 << 0L << 4 << 3;
    QTest::newRow("backwards from the line feed ignores the next line")
        << "foo\nbar" << "ar$" << 3 << Backwards << -1 << 0;
    QTest::newRow("backwards from the line feed sees the line before")
        << "foo\nbar" << "o$" << 3 << Backwards << 2 << 1;
    // In the first line an underscore follows "ab", so it is no whole word and the search has to
    // go on to the line at 4.
    QTest::newRow("whole word per line") << "ab_\nab x" << "^ab" << 0 << WholeWords << 4 << 2;
    // With the anchor the expression is held to one line at a time, so a line feed in it can match
    // nothing. The table for regularExpressionSearch has "o\nb" without an anchor, which is found
    // at 2.
    QTest::newRow("never across a line feed") << "foo\nbar" << "o\nb$" << 0 << 0L << -1 << 0;
    // Forwards from a line's end, that end is still a place to match, as it is backwards.
    QTest::newRow("forwards from the line feed sees the line's end")
        << "foo\nbar" << "$" << 3 << 0L << 3 << 0;
    QTest::newRow("forwards finds an empty first line") << "\nfoo" << "^$" << 0 << 0L << 0 << 0;
    QTest::newRow("forwards from the text's end sees its end") << "foo" << "$" << 3 << 0L << 3 << 0;
    QTest::newRow("forwards in an empty text") << "" << "$" << 0 << 0L << 0 << 0;
}

void tst_ZFind::legacyLineByLine()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, start);
    QFETCH(long, options);
    QFETCH(int, expectedIndex);
    QFETCH(int, expectedLength);

    int length = -5;
    QCOMPARE(ZFind::find(text, QRegExp(pattern), start, options, &length), expectedIndex);
    QCOMPARE(length, expectedLength);
}

// QRegularExpression logs a warning when it is asked to match with an invalid pattern, so an
// unchanged counter shows that no such attempt was made. The texts contain the patterns literally,
// "a(" in "a(b" for one, so falling back to a plain search would be noticed by the backward call.
void tst_ZFind::invalidExpressionNeverMatchesAndLogsNothing()
{
    const int warningsBefore = g_warnings;
    for (long direction : {0L, Backwards}) {
        int length = -5;
        QRegularExpressionMatch match;
        QCOMPARE(ZFind::find(QStringLiteral("a(b"), QStringLiteral("a("), 1, RegExp | direction,
                             &length, &match),
                 -1);
        QCOMPARE(length, 0);
        QVERIFY(!match.hasMatch());

        ZFindMatcher matcher;
        length = -5;
        QCOMPARE(matcher.find(QStringLiteral("a(b"), QStringLiteral("a("), 1, RegExp | direction,
                              &length),
                 -1);
        QCOMPARE(length, 0);
    }

    RecordingFind find(QStringLiteral("("), RegExp);
    find.setData(QStringLiteral("(((("));
    QCOMPARE(find.find(), ZFind::NoMatch);
    // A pattern that cannot match still uses up its block. Otherwise a caller that waits for
    // needData() before giving more text would be stuck on this one.
    QVERIFY(find.needData());
    QCOMPARE(g_warnings, warningsBefore);
}

// The nested repetition can split forty letters in an enormous number of ways, and the "!" makes
// each of them fail at "$". The matching library gives up at its limit, and the search must report
// that as no match instead of going on from place to place without end.
void tst_ZFind::pathologicalExpressionGivesUp()
{
    const QString text = QString(40, QLatin1Char('a')) + QLatin1Char('!');
    const QString pattern = QStringLiteral("(a+)+$");
    for (long direction : {0L, Backwards}) {
        int length = -5;
        QCOMPARE(ZFind::find(text, pattern, direction ? text.size() : 0, RegExp | direction, &length), -1);
        ZFindMatcher matcher;
        QCOMPARE(matcher.find(text, pattern, direction ? text.size() : 0, RegExp | direction, &length), -1);
        QCOMPARE(length, 0);
    }
    RecordingFind find(pattern, RegExp);
    find.setData(text);
    QCOMPARE(find.find(), ZFind::NoMatch);
}

// A start far before the text once reached QString::indexOf as it was, which
// then read before the string's data and reported a match at -2.
void tst_ZFind::startBeforeTheTextMeansItsStart()
{
    // Built with explicit lengths, since a null character would end an ordinary literal. With
    // three characters of text and two of pattern the starts run from -6 to -1, and each must act
    // like 0: a hit at 0 with length 2.
    const QString text(3, QChar(0));
    const QString pattern(2, QChar(0));
    for (int start = -(text.size() + pattern.size() + 1); start < 0; ++start) {
        int length = -5;
        QCOMPARE(ZFind::find(text, pattern, start, 0, &length), 0);
        QCOMPARE(length, 2);

        RecordingFind find(pattern, 0);
        find.setData(text, start);
        QCOMPARE(find.find(), ZFind::Match);
        QCOMPARE(find.events, (QStringList{QStringLiteral("highlight 0 2"), QStringLiteral("textFound 0 2")}));

        // The replace engine must read the start the same way: the first two characters become "x"
        // and the third stays, which leaves a text of two.
        QString replaced = text;
        int replacedLength = -5;
        QCOMPARE(ZReplace::replace(replaced, pattern, QStringLiteral("x"), start, 0, &replacedLength), 1);
        QCOMPARE(replaced, QString(QLatin1Char('x') + QChar(0)));
        QCOMPARE(replacedLength, 1);
    }
}

// Combines each case with each flavour and both directions. The six literal cases give 36 rows;
// the four anchored ones leave out the plain flavour and give 16.
void tst_ZFind::startRuleIsTheSameForEveryFlavour_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("flavour");
    QTest::addColumn<long>("direction");
    QTest::addColumn<bool>("literal");

    struct Case {
        const char *name;
        QString text;
        QString pattern;
        bool literal;
    };
    // The literal flag says how the expected places are worked out: true lists overlapping
    // occurrences too, false takes successive matches. In the texts with emojis "b" is at 3 and 8,
    // because each emoji takes two units.
    const QVector<Case> cases = {
        {"two words", QStringLiteral("abc abc"), QStringLiteral("abc"), true},
        {"overlapping", QStringLiteral("aaa"), QStringLiteral("aa"), true},
        {"letter after surrogate pairs", QString(QLatin1Char('a') + pairedSmiley + QStringLiteral("b a") + pairedSmiley + QLatin1Char('b')), QStringLiteral("b"), true},
        {"surrogate pair", QString(QLatin1Char('a') + pairedSmiley + QStringLiteral("b a") + pairedSmiley + QLatin1Char('b')), pairedSmiley, true},
        {"empty pattern", QStringLiteral("ab"), QString(), true},
        {"empty text", QString(), QStringLiteral("a"), true},
        {"line start", QStringLiteral("ab\nab"), QStringLiteral("^ab"), false},
        {"line end", QStringLiteral("ab\nab"), QStringLiteral("b$"), false},
        {"line start, empty line", QStringLiteral("ab\n\nxab\nab"), QStringLiteral("^ab"), false},
        {"line end, empty line", QStringLiteral("ab\n\nxab\nab"), QStringLiteral("b$"), false},
    };
    const char *flavourNames[] = {"plain", "expression", "legacy"};
    for (const Case &c : cases) {
        for (int flavour : {Plain, Expression, Legacy}) {
            // An anchor means nothing to a plain search.
            if (!c.literal && flavour == Plain)
                continue;
            for (long direction : {0L, Backwards}) {
                QTest::addRow("%s, %s, %s", c.name, flavourNames[flavour],
                              direction ? "backwards" : "forwards")
                    << c.text << c.pattern << flavour << direction << c.literal;
            }
        }
    }
}

// Forwards a match may begin at the start or later, backwards at the start or
// earlier, and only inside the text, whatever the flavour; Qt's own functions
// would count a negative start from the end.
void tst_ZFind::startRuleIsTheSameForEveryFlavour()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, flavour);
    QFETCH(long, direction);
    QFETCH(bool, literal);

    // A backward expression search picks from the successive matches, so for "aa" in "aaa" it
    // expects 0 from start 3, where a plain one expects 1. Forwards an expression may begin a
    // match at any start, 1 included, so there the list with overlaps is right.
    const bool successive = !literal || (flavour == Expression && direction);
    const QVector<Occurrence> all = occurrencesOf(text, pattern, successive);
    // The expected places were found with case respected, so the search has to respect it as well.
    const long options = direction | ZFind::CaseSensitive;
    // One matcher serves all the starts of a row, so from the second start on it can answer from
    // what it remembers, and a wrong memory would differ from the expected place.
    ZFindMatcher matcher;
    for (int start = -5; start <= text.size() + 5; ++start) {
        const Occurrence expected = occurrenceFrom(all, start, direction);
        int length = -5;
        const int index = findWith(Flavour(flavour), text, pattern, start, options, &length);
        QVERIFY2(index == expected.index && length == expected.length,
                 qPrintable(describe(start, index, length, expected)));
        if (flavour == Expression) {
            length = -5;
            const int matched = matcher.find(text, pattern, start, options | RegExp, &length);
            QVERIFY2(matched == expected.index && length == expected.length,
                     qPrintable(QStringLiteral("matcher: ") + describe(start, matched, length, expected)));
        }
    }
}

// Half of a surrogate pair is no letter, so a test that looks at single units would accept the "x"
// in the first row. Judged as a whole, the neighbour is a letter and the word is refused. A symbol
// is no part of a word, so "x" after the emoji is found at 2.
void tst_ZFind::wholeWordsJudgeCharactersOutsideTheBmp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expectedIndex");

    // U+20000 and U+10400 are letters, U+1D7CE a decimal digit, U+1F600 a symbol.
    QTest::newRow("letter after") << QString::fromUtf16(u"x\U00020000 y") << -1;
    QTest::newRow("letter before") << QString::fromUtf16(u"\U00010400x y") << -1;
    QTest::newRow("digit after") << QString::fromUtf16(u"x\U0001D7CE") << -1;
    QTest::newRow("symbol after") << QString::fromUtf16(u"x\U0001F600 y") << 0;
    QTest::newRow("symbol before") << QString::fromUtf16(u"\U0001F600x y") << 2;
    QTest::newRow("second candidate") << QString::fromUtf16(u"\U00020000x x\U0001F600") << 4;
}

// The expression flavour's "\b" knows whole characters; the whole-word test
// of the other two must agree with it.
void tst_ZFind::wholeWordsJudgeCharactersOutsideTheBmp()
{
    QFETCH(QString, text);
    QFETCH(int, expectedIndex);

    const QString pattern = QStringLiteral("x");
    for (int flavour : {Plain, Expression, Legacy}) {
        for (long direction : {0L, Backwards}) {
            int length = -5;
            const int start = direction ? text.size() : 0;
            // The same index is expected both ways, because no row has more than one "x" that may
            // count as a whole word.
            QCOMPARE(findWith(Flavour(flavour), text, pattern, start, WholeWords | direction, &length),
                     expectedIndex);
            QCOMPARE(length, expectedIndex < 0 ? 0 : 1);
        }
    }
}

// These patterns look at what stands before the match. In "a." the expression "\b\." matches at 1
// because of the "a"; measured on the text cut off at 1 it would not match at all. In "zabc" such
// a cut would let "^abc" match where it may not.
void tst_ZFind::legacyLengthIsThatOfTheMatchFound_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("start");
    QTest::addColumn<long>("direction");

    QTest::newRow("word boundary before a dot") << "a." << "\\b\\." << 0 << 0L;
    QTest::newRow("word boundary before a dot backwards") << "a. a." << "\\b\\." << 4 << Backwards;
    QTest::newRow("no word boundary inside a word") << "ax" << "\\Bx" << 0 << 0L;
    QTest::newRow("caret in an alternative") << "zabc" << "ab|^abc" << 0 << 0L;
    QTest::newRow("greedy tail") << "xaaa aa" << "a+" << 0 << 0L;
    QTest::newRow("greedy tail backwards") << "xaaa aa" << "a+" << 3 << Backwards;
}

// The legacy flavour reports the length of the very match it found, as
// QRegExp measures it on the whole text.
void tst_ZFind::legacyLengthIsThatOfTheMatchFound()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, start);
    QFETCH(long, direction);

    // QRegExp keeps the length of its last search in the object. The search under test gets an
    // object of its own, so the oracle's matchedLength() still belongs to the oracle's search.
    QRegExp oracle(pattern);
    const int expectedIndex = direction ? oracle.lastIndexIn(text, start) : oracle.indexIn(text, start);
    // Without this a row that QRegExp itself does not match would pass with nothing compared.
    QVERIFY(expectedIndex >= 0);
    int length = -5;
    QCOMPARE(ZFind::find(text, QRegExp(pattern), start, direction, &length), expectedIndex);
    QCOMPARE(length, oracle.matchedLength());
}

// Many rejected candidates, each inside a longer word, between a few whole words.
void tst_ZFind::legacyWholeWordsAgreeWithPlainOnALongText()
{
    QString text;
    // One round in 97 adds the whole word, the others three words that contain it with a letter or
    // an underscore attached. Round 0 puts a whole word at the very start, so a backward search
    // has a hit at 0.
    for (int i = 0; i < 3000; ++i)
        text += (i % 97 == 0) ? QStringLiteral("fax ") : QStringLiteral("xfax faxy fax_ ");
    const QString pattern = QStringLiteral("fax");
    const QRegExp legacy(pattern);
    for (long direction : {0L, Backwards}) {
        const long options = WholeWords | direction;
        QVector<int> plainHits;
        QVector<int> legacyHits;
        int length = 0;
        // Each search goes on one position past the last hit, as a find loop does.
        for (int start = direction ? text.size() : 0; start >= 0 && start <= text.size();
             start += direction ? -1 : 1) {
            // The result replaces the loop variable, and the loop's own step then moves one
            // position off the hit. After a backward hit at 0 the step gives -1 and the condition
            // ends the loop.
            start = ZFind::find(text, pattern, start, options, &length);
            if (start == -1)
                break;
            plainHits << start;
        }
        for (int start = direction ? text.size() : 0; start >= 0 && start <= text.size();
             start += direction ? -1 : 1) {
            start = ZFind::find(text, legacy, start, options, &length);
            if (start == -1)
                break;
            legacyHits << start;
            QCOMPARE(length, pattern.size());
        }
        // The rounds 0, 97, 194 and so on up to 2910 make 31 whole words. The fixed number
        // matters, since two equally incomplete lists would still be equal to each other.
        QCOMPARE(plainHits.size(), 31);
        QCOMPARE(legacyHits, plainHits);
    }
}

// A lone half of a pair is not valid UTF-16, and where it stands can decide what an expression
// finds. The rows do not say what should be found; whatever a fresh search answers for such a
// text, the matcher has to answer too.
void tst_ZFind::matcherAgreesWithFreshExpressions_data()
{
    QTest::addColumn<QString>("text");

    const QChar high(0xD83D);
    const QChar low(0xDE00);
    QTest::newRow("multi-line") << QStringLiteral("foo bar\nbaz_foo\n\nFOO foo.");
    QTest::newRow("surrogate pairs") << QString(QStringLiteral("a") + pairedSmiley + QStringLiteral("b a")
                                                + pairedSmiley + pairedSmiley + QStringLiteral("ab"));
    QTest::newRow("lone high surrogate inside") << QString(QStringLiteral("ab ") + high + QStringLiteral("ab b"));
    QTest::newRow("lone low surrogate inside") << QString(QStringLiteral("ab ") + low + QStringLiteral(" ab"));
    QTest::newRow("lone high surrogate at the end") << QString(QStringLiteral("ab ab") + high);
    QTest::newRow("lone low surrogate at the start") << QString(low + QStringLiteral("ab ab"));
    QTest::newRow("empty") << QString();
}

// Runs each pattern with three sets of options in both directions over all starts, comparing
// index, length and captures with the static call. Several patterns depend on more than the text
// at the match: "(?<=a)b" and "\b" look back, "b(?=.*b)" looks ahead and "\G." depends on where
// the search began. A remembered match reused for the wrong start would show there.
void tst_ZFind::matcherAgreesWithFreshExpressions()
{
    QFETCH(QString, text);
    const QStringList patterns = {
        QStringLiteral("ab"),  QStringLiteral("b."),     QStringLiteral("^f"),
        QStringLiteral("o$"),  QStringLiteral("\\w+"),   QString(),
        QStringLiteral("(?<=a)b"), QStringLiteral("a|"), QStringLiteral("\\b"),
        QStringLiteral("x*"),  QStringLiteral("\\G."),   QStringLiteral("."),
        QStringLiteral("(f)(o+)"), QStringLiteral("b(?=.*b)"),
    };
    const QList<long> optionSets = {0L, long(ZFind::CaseSensitive), WholeWords};

    for (const QString &pattern : patterns) {
        for (long shape : optionSets) {
            for (long direction : {0L, Backwards}) {
                const long options = RegExp | shape | direction;
                // One matcher per direction, asked in the order a search loop
                // asks, then in the opposite order, so cached knowledge is used.
                ZFindMatcher matcher;
                // Asked for match objects only now and then, as the find
                // object (never) and the replace engine (always) differ.
                ZFindMatcher sometimesWithMatch;
                QVector<int> starts = startIndexes(text);
                // A find loop going backwards asks with falling starts, so the first pass does
                // too.
                if (direction)
                    std::reverse(starts.begin(), starts.end());
                for (int pass = 0; pass < 2; ++pass) {
                    for (int start : qAsConst(starts)) {
                        const Result expected = referenceResult(text, pattern, start, options);
                        const Result actual = matcherResult(matcher, text, pattern, start, options);
                        // QCOMPARE prints the two results but not which combination of loops gave
                        // them, so that is logged first. It adds to the warning counter, which is
                        // why the test that watches the counter looks at the change and not at the
                        // total.
                        if (!(actual == expected))
                            qWarning() << "pattern" << pattern << "options" << options << "start" << start;
                        QCOMPARE(actual, expected);

                        // Asks for the match object at every third start, and pass shifts the
                        // choice: start 3 gets one in the first pass, start 2 in the second. A
                        // result first found without a match object may then be asked for with
                        // one, and its captures must still be complete.
                        if ((start + pass) % 3 == 0) {
                            QCOMPARE(matcherResult(sometimesWithMatch, text, pattern, start, options),
                                     expected);
                        } else {
                            int length = -5;
                            QCOMPARE(sometimesWithMatch.find(text, pattern, start, options, &length),
                                     expected.index);
                            QCOMPARE(length, expected.length);
                        }
                    }
                    // Turns the order round for the second pass, in which the matcher meets starts
                    // out of the order its direction would suggest.
                    std::reverse(starts.begin(), starts.end());
                }
            }
        }
    }
}

// Positions and counts are in UTF-16 units, so an edit can cut a pair in two or complete one. That
// changes whether text away from the edit can be matched at all, and the matcher is told just the
// position and the two counts.
void tst_ZFind::matcherFollowsAnnouncedEdits_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");

    const QChar high(0xD83D);
    const QChar low(0xDE00);
    QTest::newRow("same length in place") << "ab ab ab" << 3 << 2 << "cd";
    QTest::newRow("longer replacement") << "ab ab ab" << 3 << 2 << "abab";
    QTest::newRow("deletion") << "ab ab ab" << 2 << 3 << "";
    QTest::newRow("lone high surrogate brought in") << "ab ab ab" << 3 << 1 << QString(high);
    // The pair occupies 3 and 4. Removing the unit at 4 leaves its high half alone at 3, just
    // before the place of the edit.
    QTest::newRow("pair split by deleting its low half")
        << QString(QStringLiteral("ab ") + pairedSmiley + QStringLiteral(" ab")) << 4 << 1 << "";
    QTest::newRow("pair completed by its low half")
        << QString(QStringLiteral("ab ") + high + QStringLiteral(" ab")) << 4 << 0 << QString(low);
    QTest::newRow("lone high surrogate at the new end") << "ab ab" << 5 << 0 << QString(high);
}

// First asks for all starts so that the matcher has something to remember, then announces an edit
// and compares all starts of the new text with fresh searches. The pattern "b|." matches nearly
// everywhere, so there are remembered matches before, at and after the edit.
void tst_ZFind::matcherFollowsAnnouncedEdits()
{
    QFETCH(QString, before);
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(QString, inserted);

    for (long direction : {0L, Backwards}) {
        const long options = RegExp | direction;
        const QString pattern = QStringLiteral("b|.");
        QString text = before;
        ZFindMatcher matcher;
        int length = 0;
        for (int start : startIndexes(text))
            matcher.find(text, pattern, start, options, &length);

        // Announced in terms of the old text: where it changes, how many units go and how many
        // come. The matcher and the string must both be brought up to date before the next search.
        matcher.textChanged(position, removed, inserted.size());
        text.replace(position, removed, inserted);
        for (int start : startIndexes(text)) {
            QCOMPARE(matcherResult(matcher, text, pattern, start, options),
                     referenceResult(text, pattern, start, options));
        }
    }
}

// Here the text changes without textChanged, so the matcher has to see by itself that the text is
// another one. Kept knowledge would point to 9, far outside the second text, whose only match is
// at 0. The third has a lone surrogate before its "ab", so a fresh search supplies the expected
// value.
void tst_ZFind::matcherNoticesAnotherText()
{
    ZFindMatcher matcher;
    int length = 0;
    const QString first = QStringLiteral("xx ab xx ab");
    QCOMPARE(matcher.find(first, QStringLiteral("ab"), 11, RegExp | Backwards, &length), 9);
    const QString second = QStringLiteral("ab");
    QCOMPARE(matcher.find(second, QStringLiteral("ab"), 2, RegExp | Backwards, &length), 0);
    const QString third = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("ab");
    QCOMPARE(matcher.find(third, QStringLiteral("ab"), 0, RegExp, &length),
             ZFind::find(third, QStringLiteral("ab"), 0, RegExp, &length));
}

// For "a(?=b)" in "aab aab ab a" the replacement at 5 turns "aab" into "abb". The "a" at 4 was no
// match before and is one now, so it has to be the next result. With "a(?!b)" it is the other way
// round: replacing the second "a" takes the match away from the first.
void tst_ZFind::matcherKeepsOnlyUnchangedMatchesAcrossEdits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");

    // Each replacement changes what the text before it matches, or what the
    // searches before it read.
    QTest::newRow("lookahead into the replacement") << "aab aab ab a" << "a(?=b)" << "b";
    QTest::newRow("negative lookahead") << "aa aa ba a" << "a(?!b)" << "b";
    QTest::newRow("lookahead over the rest of the line") << "ab ab ab z\nab" << "a(?=.*z)" << "z";
    QTest::newRow("line starts") << "ab cd\nef gh\n ij\nkl" << "^\\w+" << "";
    QTest::newRow("line ends") << "ab cd\nef\n\ngh ij" << "\\w+$" << "x\n";
    QTest::newRow("word boundary at the start") << "b bb ab b" << "\\bb" << "a";
    QTest::newRow("word boundary at the end") << "ab a abb a" << "\\w\\b" << "c";
    QTest::newRow("greedy tail") << "xaxbxb\naxb ab\nab" << "a.*b" << "ab";
    QTest::newRow("greedy number then a letter") << "12x34x5x" << "[0-9]+|x" << "7";
    QTest::newRow("words grow into each other") << "ab cd ef gh" << "\\w+" << "";
    QTest::newRow("words ending in ing") << "ending everything sing ing" << "(\\w+)ing" << "ed";
    QTest::newRow("lookbehind") << "abab b ab" << "(?<=a)b" << "a";
    QTest::newRow("empty matches") << "axxbx" << "x*" << "-";
    QTest::newRow("empty and non-empty at one place") << "bab" << "x*|b" << "";
    QTest::newRow("word boundaries") << "ab cd" << "\\b" << "|";
    QTest::newRow("continuing where the last match ended") << "aaa aa" << "\\Ga" << "b";
}

// A backward replace-all over the matcher, each step checked against a full
// scan of the edited text.
void tst_ZFind::matcherKeepsOnlyUnchangedMatchesAcrossEdits()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);

    const long options = RegExp | Backwards | ZFind::CaseSensitive;
    ZFindMatcher matcher;
    int length = 0;
    QRegularExpressionMatch match;
    // The first search starts from the end and has no earlier edit behind it, so it is compared
    // with the static call.
    int index = matcher.find(text, pattern, text.size(), options, &length, &match);
    QCOMPARE((Result{index, length, match.capturedTexts()}),
             referenceResult(text, pattern, text.size(), options));
    int steps = 0;
    while (index >= 0) {
        // A findPrevious that returned the same place again would keep the loop going for ever; no
        // row needs anywhere near a hundred steps.
        QVERIFY(++steps <= 100);
        // Uses index and length before the next search overwrites them. The three values describe
        // exactly the replacement made on the following line.
        matcher.textChanged(index, length, replacement.size());
        text.replace(index, length, replacement);
        if (index == 0)
            break;
        const int position = index;
        // Wants the match that begins before position and ends no later than it, so text already
        // replaced is not taken into a match. It may still be looked at, as a lookahead does.
        // previousByFullScan follows the same rule on the edited text.
        index = matcher.findPrevious(text, pattern, position, options, &length, &match);
        QCOMPARE((Result{index, length, match.capturedTexts()}),
                 previousByFullScan(text, pattern, position));
    }
    // One edit alone would not show a remembered match being used after a change, so each row must
    // lead to at least two.
    QVERIFY(steps >= 2);
}

void tst_ZFind::matcherBackwardEditsStayLinear_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QString>("pattern");

    QTest::newRow("words ending in ing") << "going on seeing things " << "\\w+ing";
    QTest::newRow("numbers") << "12 345x6 " << "[0-9]+";
    QTest::newRow("runs of a letter") << "caaandy aa " << "a+";
    QTest::newRow("word starts") << "ab cd e " << "\\b\\w";
    QTest::newRow("groups") << "lorem foo ipsum fooo " << "f(o+)";
    QTest::newRow("word-bounded groups") << "lorem foo ipsum fooo " << "\\bf(o+)\\b";
    QTest::newRow("lookbehind") << "lorem foo ipsum fooo " << "(?<=m )f(o+)";
    QTest::newRow("lookahead to the next character") << "lorem foo ipsum fooo " << "fo+(?= )";
}

// Each edit costs a few runs of the expression, not a scan from the start.
void tst_ZFind::matcherBackwardEditsStayLinear()
{
    QFETCH(QString, piece);
    QFETCH(QString, pattern);

    // Each piece holds at least one match, so 400 copies give at least 400 edits. The row "words
    // ending in ing" has three in each piece, which makes 1200.
    QString text = piece.repeated(400);
    const long options = RegExp | Backwards | ZFind::CaseSensitive;
    ZFindMatcher matcher;
    int length = 0;
    QRegularExpressionMatch match;
    int index = matcher.find(text, pattern, text.size(), options, &length, &match);
    int edits = 0;
    while (index >= 0) {
        // The replacement is one character that is neither a letter nor a digit, so it adds no new
        // match for these patterns. Only the number of runs is judged here; the test before this
        // one checks the results.
        matcher.textChanged(index, length, 1);
        text.replace(index, length, QStringLiteral("#"));
        ++edits;
        if (index == 0)
            break;
        index = matcher.findPrevious(text, pattern, index, options, &length, &match);
    }
    // A search that stopped too early would also need few runs, so the number of edits is checked
    // before the bound.
    QVERIFY(edits >= 400);
    // The allowance grows with the edits: 1200 edits may take 7210 runs. Scanning again from the
    // start after each edit would take a number that grows with their square, in the hundreds of
    // thousands here.
    QVERIFY2(matcher.expressionRuns() <= 6 * edits + 10,
             qPrintable(QStringLiteral("%1 runs for %2 edits").arg(matcher.expressionRuns()).arg(edits)));
}

// Shows the cycle a caller goes through: needData() is true before there is text, false once a
// block is given, and true again after find() has returned NoMatch. Each call to find() reports
// one match. numMatches() runs on over blocks, from 2 to 3, until the pattern changes.
void tst_ZFind::findsEveryMatchThenNeedsData()
{
    RecordingFind find(QStringLiteral("bc"), 0);
    QVERIFY(find.needData());
    find.setData(QStringLiteral("abc bc"));
    QVERIFY(!find.needData());
    QCOMPARE(find.find(), ZFind::Match);
    QCOMPARE(find.index(), 1);
    QCOMPARE(find.find(), ZFind::Match);
    QCOMPARE(find.index(), 4);
    QCOMPARE(find.find(), ZFind::NoMatch);
    QCOMPARE(find.numMatches(), 2);
    QVERIFY(find.needData());
    QCOMPARE(find.events, (QStringList{QStringLiteral("highlight 1 2"), QStringLiteral("textFound 1 2"),
                                       QStringLiteral("highlight 4 2"), QStringLiteral("textFound 4 2")}));
    // textFound carries the whole block, not just the matched part.
    QCOMPARE(find.lastText, QStringLiteral("abc bc"));

    // More text continues the search and keeps the count.
    find.setData(QStringLiteral("bc"));
    QCOMPARE(find.find(), ZFind::Match);
    QCOMPARE(find.numMatches(), 3);
}

void tst_ZFind::findsOverlappingMatches_data()
{
    QTest::addColumn<long>("options");
    QTest::addColumn<QVector<int>>("expected");

    // A plain pattern steps one position on; an expression goes on from the
    // end of its match, as global matching does.
    QTest::newRow("plain, forwards") << 0L << QVector<int>{0, 1};
    QTest::newRow("plain, backwards") << Backwards << QVector<int>{1, 0};
    QTest::newRow("expression, forwards") << RegExp << QVector<int>{0};
    QTest::newRow("expression, backwards") << (RegExp | Backwards) << QVector<int>{0};
}

// In "aaa" a plain "aa" is found at 0 and 1, while an expression gives one match in both
// directions. The backward expression must report 0 and not 1, so that both directions list the
// same matches.
void tst_ZFind::findsOverlappingMatches()
{
    QFETCH(long, options);
    QFETCH(QVector<int>, expected);

    RecordingFind find(QStringLiteral("aa"), options);
    find.setData(QStringLiteral("aaa"));
    QVector<int> found;
    // Lets one match more than expected into the list. A surplus match then makes the comparison
    // fail, but an endless search still stops.
    while (found.size() <= expected.size() && find.find() == ZFind::Match)
        found << find.index();
    QCOMPARE(found, expected);
}

// "\w\w" in "abcdefg" is the telling row: the matches are at 0, 2 and 4 and the "g" is left over.
// Going backwards must give 4, 2, 0; a search that took the nearest pair before the end would
// begin with "fg" at 5.
void tst_ZFind::expressionMatchesAgreeWithGrep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");

    QTest::newRow("words ending in ing") << "ending everything singing" << "\\w+ing";
    QTest::newRow("runs of a letter") << "caaandy aa a baaa" << "a+";
    QTest::newRow("numbers") << "12 345x6 7890 1" << "[0-9]+";
    QTest::newRow("word starts") << "ab cd e_f g1 h" << "\\b\\w";
    QTest::newRow("groups of two") << "abcdefg" << "\\w\\w";
}

// Find Next, and a search whose validateMatch refuses every other candidate,
// report what "grep -o" prints, in both directions.
void tst_ZFind::expressionMatchesAgreeWithGrep()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    if (!QueloraTest::hasGnuTools())
        QSKIP("GNU grep is not installed");
    QVector<QueloraTest::Occurrence> occurrences;
    QVERIFY(QueloraTest::grepOccurrences(text, pattern, &occurrences));
    // With fewer than three occurrences a mistake in stepping from one to the next could stay
    // unseen.
    QVERIFY2(occurrences.size() >= 3, "the row should show several steps");

    for (long direction : {0L, Backwards}) {
        const QVector<QPair<int, int>> expected = direction
            ? reversed(positionsOf(occurrences))
            : positionsOf(occurrences);
        RecordingFind find(pattern, RegExp | ZFind::CaseSensitive | direction);
        find.setData(text);
        // The body is empty because RecordingFind collects the matches from the signals. One
        // surplus match is let in, so that it shows in the comparison.
        while (find.matches.size() <= expected.size() && find.find() == ZFind::Match) { }
        QCOMPARE(find.matches, expected);
        QVERIFY(find.needData());

        RecordingFind refusing(pattern, RegExp | ZFind::CaseSensitive | direction);
        // A refused candidate is not returned, so one call to find() goes past it to the next. For
        // "abcdefg" the candidates must still be "ab", "cd" and "ef": after a refusal the search
        // goes on from the candidate's end, not one position further, which would offer "bc".
        refusing.refuseOddCandidates = true;
        refusing.setData(text);
        while (refusing.candidates <= expected.size() && refusing.find() == ZFind::Match) { }
        QCOMPARE(refusing.candidateMatches, expected);
        QVector<QPair<int, int>> accepted;
        // Odd candidates are refused and counting starts at 1, so the accepted ones have the
        // indexes 1, 3 and so on in the list.
        for (int i = 1; i < expected.size(); i += 2)
            accepted << expected.at(i);
        QCOMPARE(refusing.matches, accepted);
    }
}

void tst_ZFind::stepsOverWholeCharactersOutsideTheBmp_data()
{
    QTest::addColumn<long>("options");
    QTest::addColumn<int>("refused");
    QTest::addColumn<QVector<int>>("expected");

    // "😀x😀": each emoji is a surrogate pair, so the characters start at 0, 2 and 3.
    QTest::newRow("forwards") << long(RegExp) << 0 << QVector<int>{0, 2, 3};
    QTest::newRow("backwards") << long(RegExp | Backwards) << 0 << QVector<int>{3, 2, 0};
    QTest::newRow("forwards after a refused candidate") << long(RegExp) << 1 << QVector<int>{2, 3};
}

// Stepping one position past a match must not start the next expression
// search between the two halves of a pair, where it would find nothing.
void tst_ZFind::stepsOverWholeCharactersOutsideTheBmp()
{
    QFETCH(long, options);
    QFETCH(int, refused);
    QFETCH(QVector<int>, expected);

    RecordingFind find(QStringLiteral("."), options);
    find.refuseNext = refused;
    find.setData(QString::fromUtf8("\xF0\x9F\x98\x80x\xF0\x9F\x98\x80"));
    QVector<int> found;
    // The limit of ten ends the loop if the search keeps returning the same character.
    while (find.find() == ZFind::Match && found.size() < 10)
        found.append(find.index());
    QCOMPARE(found, expected);
}

void tst_ZFind::backwardSearchStartsAtTheEnd()
{
    for (long flavour : {0L, RegExp}) {
        RecordingFind find(QStringLiteral("bc"), Backwards | flavour);
        // For the find object -1 with a backward search means the end of the text, where the
        // static call finds nothing from -1. The first match must therefore be the last one, at 9.
        find.setData(QStringLiteral("abc bcbc8bc"), -1);
        QList<int> found;
        while (find.find() == ZFind::Match) {
            found << find.index();
            // Even after the match at 1 the block is not used up: the search has yet to fail
            // before more text is wanted.
            QVERIFY(!find.needData());
        }
        QCOMPARE(found, (QList<int>{9, 6, 4, 1}));
        QVERIFY(find.index() < 0);
        QVERIFY(find.needData());
    }
}

// "b" occurs three times in the text, so the engine does find candidates, and the first check
// makes sure of it. Neither signal may go out before validateMatch has agreed, or a view would
// highlight a match that was refused, and the count must stay 0.
void tst_ZFind::refusedCandidatesEmitNothing()
{
    for (long options : {0L, Backwards, RegExp, RegExp | Backwards}) {
        RecordingFind find(QStringLiteral("b"), options);
        find.refuseAll = true;
        find.setData(QStringLiteral("abc bcb"));
        QCOMPARE(find.find(), ZFind::NoMatch);
        QVERIFY(find.candidates > 0);
        QVERIFY(find.events.isEmpty());
        QCOMPARE(find.numMatches(), 0);
    }
}

void tst_ZFind::patternChangeRestartsAtCurrentPosition()
{
    RecordingFind find(QStringLiteral("b"), 0);
    find.setData(QStringLiteral("abbc bc"));
    QCOMPARE(find.find(), ZFind::Match);
    QCOMPARE(find.index(), 1);
    // The current match at 1 may also begin a match of the new pattern, so the search must look at
    // 1 again. Going on from 2 would miss "bb" altogether. A changed pattern also starts the count
    // afresh.
    find.setPattern(QStringLiteral("bb"));
    QCOMPARE(find.numMatches(), 0);
    QCOMPARE(find.find(), ZFind::Match);
    QCOMPARE(find.index(), 1);
    QCOMPARE(find.numMatches(), 1);

    // The same pattern again is no change: the search steps on.
    find.setPattern(QStringLiteral("bb"));
    QCOMPARE(find.find(), ZFind::NoMatch);
    QCOMPARE(find.numMatches(), 1);
}

// The second block is given before find() has been called for the first, and the result must still
// come from block 1, at 3 with length 2. With direction set, the search has to begin at that
// block's end and arrive at the same place.
void tst_ZFind::regularExpressionSearchContinuesInNextBlock()
{
    for (long direction : {0L, Backwards}) {
        RecordingFind find(QStringLiteral("b."), Incremental | RegExp | direction);
        find.setData(0, QStringLiteral("nothing"));
        find.setData(1, QStringLiteral("xx bc"));
        QVERIFY(!find.needData());
        QCOMPARE(find.find(), ZFind::Match);
        QCOMPARE(find.found, std::make_tuple(1, 3, 2));
    }
}

// Blocks given without an id are announced through the signals that carry the text, even in
// incremental mode. Comparing the complete list also shows that none of the signals with an id
// went out.
void tst_ZFind::oneArgumentBlocksInIncrementalMode()
{
    RecordingFind find(QStringLiteral("ab"), Incremental);
    find.setData(QStringLiteral("xx"));
    QCOMPARE(find.find(), ZFind::NoMatch);
    find.setData(QStringLiteral("ab"));
    QCOMPARE(find.find(), ZFind::Match);
    QCOMPARE(find.events, (QStringList{QStringLiteral("highlight 0 2"), QStringLiteral("textFound 0 2")}));
    QCOMPARE(find.lastText, QStringLiteral("ab"));
}

// Each step extends, shortens or replaces the typed pattern. Longer text keeps the current place
// if it still matches there: "i" and "is" both stay at 2 in block 0. "ist" does not occur in that
// block and moves on to block 1.
void tst_ZFind::incrementalSearch()
{
    RecordingFind find(QString(), Incremental);
    IncrementalDriver driver(find);
    using Step = std::tuple<int, int, int>;

    QCOMPARE(driver.type(QString()), Step(0, 0, 0));
    QCOMPARE(driver.type(QStringLiteral("i")), Step(0, 2, 1));
    QCOMPARE(driver.type(QStringLiteral("is")), Step(0, 2, 2));
    QCOMPARE(driver.type(QStringLiteral("ist")), Step(1, 42, 3));
    QCOMPARE(driver.findNext(), Step(5, 21, 3));
    QCOMPARE(driver.type(QStringLiteral("istri")), Step(5, 21, 5));

    // Deleting characters goes back to the records: no search, no count.
    const int candidates = find.candidates;
    // Going back to "ist" gives block 5, where findNext had moved on to, and not block 1, where it
    // was first found. "is" goes back to its own place in block 0.
    QCOMPARE(driver.type(QStringLiteral("istr")), Step(5, 21, 4));
    QCOMPARE(driver.type(QStringLiteral("ist")), Step(5, 21, 3));
    QCOMPARE(driver.type(QStringLiteral("is")), Step(0, 2, 2));
    QCOMPARE(find.candidates, candidates);
    QCOMPARE(find.numMatches(), 0);

    // "W" does not continue "is", so the search starts over from the first block and, ignoring
    // case, finds the "w" of "software" at 25. All later patterns here depend on the engine having
    // kept the blocks it was given.
    QCOMPARE(driver.type(QStringLiteral("W")), Step(1, 25, 1));
    QCOMPARE(driver.type(QStringLiteral("WA")), Step(1, 25, 2));
    QCOMPARE(driver.type(QStringLiteral("WARRANTY")), Step(6, 20, 8));
    QCOMPARE(driver.type(QStringLiteral("Free")), Step(1, 16, 4));
    QCOMPARE(driver.type(QStringLiteral("Software Foundation")), Step(3, 44, 19));
    QVERIFY(find.events.contains(QStringLiteral("highlightAtId 3 44 19")));
}

void tst_ZFind::incrementalSearchWithChangingBlocks()
{
    RecordingFind find(QString(), Incremental);
    IncrementalDriver driver(find);
    using Step = std::tuple<int, int, int>;

    QCOMPARE(driver.type(QString()), Step(0, 0, 0));
    QCOMPARE(driver.type(QStringLiteral("i")), Step(0, 2, 1));
    QCOMPARE(driver.type(QStringLiteral("is")), Step(0, 2, 2));
    QCOMPARE(driver.type(QStringLiteral("ist")), Step(1, 42, 3));
    QCOMPARE(driver.type(QStringLiteral("istr")), Step(1, 42, 4));
    QCOMPARE(driver.findNext(), Step(5, 21, 4));
    // Block 1 held the first hits for "ist" and "istr", and its new text has neither. The search
    // now stands in block 5, so typing on and deleting back must both stay there and not return to
    // a place that no longer exists.
    driver.replaceBlock(1, QStringLiteral("The second line now looks a whole lot different."));
    QCOMPARE(driver.type(QStringLiteral("istri")), Step(5, 21, 5));
    QCOMPARE(driver.type(QStringLiteral("istr")), Step(5, 21, 4));
    QCOMPARE(driver.type(QStringLiteral("ist")), Step(5, 21, 3));
    QCOMPARE(driver.type(QStringLiteral("is")), Step(0, 2, 2));
    QCOMPARE(driver.type(QStringLiteral("i")), Step(0, 2, 1));
    // The new search reads the new text of block 1 and finds the "w" of "now" at 18. "WA" is not
    // in that block any more, so it moves on to "Software" in block 3, at 48.
    QCOMPARE(driver.type(QStringLiteral("W")), Step(1, 18, 1));
    QCOMPARE(driver.type(QStringLiteral("WA")), Step(3, 48, 2));
    QCOMPARE(driver.type(QStringLiteral("WARRANTY")), Step(6, 20, 8));
    driver.replaceBlock(6, QStringLiteral("    but WITHOUT ANY xxxx; without even the implied warranty of"));
    // Deleting from "WARRANTY" would lead back to 20 in block 6, but that text was replaced. The
    // search has to look again and finds the lower-case "warranty" at 51.
    QCOMPARE(driver.type(QStringLiteral("WARRAN")), Step(6, 51, 6));
    QCOMPARE(driver.type(QStringLiteral("Free")), Step(3, 39, 4));
    QCOMPARE(driver.type(QStringLiteral("Software Foundation")), Step(3, 44, 19));
}

void tst_ZFind::incrementalSearchStartsInFirstBlock_data()
{
    QTest::addColumn<long>("options");
    QTest::addColumn<int>("expectedIndex");

    QTest::newRow("forwards from the start of block 0") << 0L << 0;
    QTest::newRow("backwards from the end of block 0") << Backwards << 6;
}

// "ab" does not extend "xy", so the search begins anew at the outer end of the first block: 0
// forwards and 6 backwards. Going on from the match of "xy" at 3 would give the two results the
// other way round.
void tst_ZFind::incrementalSearchStartsInFirstBlock()
{
    QFETCH(long, options);
    QFETCH(int, expectedIndex);

    // The first typed pattern is not empty, so there is no empty-pattern
    // record to restart from; the only match of "ab" is in block 0.
    RecordingFind find(QStringLiteral("xy"), Incremental | options);
    find.setData(0, QStringLiteral("ab xy ab"));
    find.setData(1, QStringLiteral("zz"));
    QCOMPARE(find.find(), ZFind::Match);
    find.setPattern(QStringLiteral("ab"));
    QCOMPARE(find.find(), ZFind::Match);
    QCOMPARE(find.found, std::make_tuple(0, expectedIndex, 2));
}

void tst_ZFind::deletionBackToPrefixWithoutRecord()
{
    // "x" is typed first, so no empty-pattern record exists; after its block
    // changes, deleting back to it finds no clean record on the way.
    RecordingFind find(QStringLiteral("x"), Incremental);
    find.setData(0, QStringLiteral("a x xy"));
    QCOMPARE(find.find(), ZFind::Match);
    find.setPattern(QStringLiteral("xy"));
    QCOMPARE(find.find(), ZFind::Match);
    QCOMPARE(find.found, std::make_tuple(0, 4, 2));
    // The new text has the same length but moves "x" to 0. The old hit for "x" was at 2, where a
    // space now stands, so using it again would report a match that is not there.
    find.setData(0, QStringLiteral("xy x"));
    find.setPattern(QStringLiteral("x"));
    QCOMPARE(find.find(), ZFind::Match);
    QCOMPARE(find.found, std::make_tuple(0, 0, 1));
}

// Where "ax" is not found, "axe" cannot be either, so the engine may answer without looking at the
// text. The events are cleared first so that the last checks speak of this step alone, and
// needData() must stay true so that the caller brings the next block.
void tst_ZFind::typingAfterFailureDoesNotSearch()
{
    RecordingFind find(QString(), Incremental);
    find.setData(0, QStringLiteral("abc"));
    QCOMPARE(find.find(), ZFind::Match);
    find.setPattern(QStringLiteral("ax"));
    QCOMPARE(find.find(), ZFind::NoMatch);
    const int candidates = find.candidates;
    find.events.clear();
    find.setPattern(QStringLiteral("axe"));
    QCOMPARE(find.find(), ZFind::NoMatch);
    QCOMPARE(find.candidates, candidates);
    QVERIFY(find.events.isEmpty());
    QVERIFY(find.needData());
}

void tst_ZFind::incrementalModeSwitchedOnAfterText()
{
    // The text came before the mode was switched on, so the records made
    // next belong to no block; a new incremental search must not use them.
    RecordingFind find(QString(), 0);
    find.setData(QStringLiteral("abc"));
    find.setOptions(Incremental);
    QCOMPARE(find.find(), ZFind::Match);
    find.setPattern(QStringLiteral("a"));
    QCOMPARE(find.find(), ZFind::Match);
    QCOMPARE(find.index(), 0);
    // The text does contain "c", at 2, yet NoMatch is expected: a new pattern wants to start from
    // the first block, and none was given in this mode. needData() tells the caller to supply one.
    find.setPattern(QStringLiteral("c"));
    QCOMPARE(find.find(), ZFind::NoMatch);
    QVERIFY(find.needData());

    // Given as a block, the text is searched again.
    find.events.clear();
    find.setData(QStringLiteral("abc"));
    QCOMPARE(find.find(), ZFind::Match);
    QCOMPARE(find.events, (QStringList{QStringLiteral("highlight 2 1"), QStringLiteral("textFound 2 1")}));
}

// Creates the application object before running the slots. A class with Q_OBJECT that is declared
// in a source file needs its generated moc code included after it, hence the last line.
QTEST_MAIN(tst_ZFind)
#include "tst_zfind.moc"
