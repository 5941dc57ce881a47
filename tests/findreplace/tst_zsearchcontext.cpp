// The search context against two oracles nobody here wrote for it: stepping
// forwards with the static ZFind::find() (the engine's own rule), and Qt's
// global matching where the two coincide. The edit proof drives a real
// QTextDocument through QTextCursor (typing, deleting, pasting over a
// selection, undo and redo) and compares the context's matches with a full
// search of the document's plain text after every edit.

#include "gnutools.h"
#include "steppedmatches.h"
#include "zfindmatcher_p.h"
#include "zsearchmatches_p.h"

#include <zfind.h>
#include <zreplace.h>
#include <zsearchcontext.h>
#include <zsearchsettings.h>

#include <QProgressDialog>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using Match = ZSearchContext::Match;


namespace
{
using SteppedMatches::describe;

// The engine's matches, by the static find or, fast on long texts, by the
// find object's caching matcher.
QVector<Match> steppedMatches(const QString &text, const QString &pattern, long options, int offset = 0,
                              bool cached = false)
{
    if (!cached)
        return SteppedMatches::of(text, pattern, options, offset);
    // One matcher lives for the whole walk, outside the callback that borrows it by reference, so
    // what it keeps between calls serves each following step. Made inside the callback, it would
    // start empty at each step.
    ZFindMatcher matcher;
    return SteppedMatches::of(text, pattern, options, offset,
                              [&matcher](const QString &t, const QString &p, int index, long o, int *length) {
                                  return matcher.find(t, p, index, o, length);
                              });
}

QVector<Match> allMatches(ZSearchContext &context)
{
    // The count is finished first, since matches are otherwise known only as far as the search has
    // got. characterCount() takes in the final paragraph end and so is one more than the length of
    // the plain text: for "abc" it is 4, which keeps an empty match at position 3 inside the
    // range.
    context.completeCount();
    return context.matchesIn(0, context.document()->characterCount());
}

// Lines of words with "needle" and letter-digit pairs in each, ASCII for sed.
QString wordLines(int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("line %1 a%2 needle b%3 lorem needled ipsum\n").arg(i).arg(i % 10).arg(i % 7);
    // Without its last newline the text has as many paragraphs as lines; with it the document
    // would end in an empty one.
    text.chop(1);
    return text;
}

// Bold on every third word and italics across the middle of "needle" on
// every other line, so that matches start and end in other formats.
void addFormats(QTextDocument *document)
{
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    // The text is read once, before the first format is set. Merging formats changes no
    // characters, so the positions taken from this copy hold to the end.
    const QString text = document->toPlainText();
    QTextCursor cursor(document);
    int word = 0;
    for (int i = 0; i < text.size(); ++i) {
        // Only the start of a word gets past this: the first character, or one that follows a
        // space or a newline.
        if (i > 0 && text.at(i - 1) != QLatin1Char(' ') && text.at(i - 1) != QLatin1Char('\n'))
            continue;
        // The word ends at the next space, not at a newline, so a bold "ipsum" at a line's end
        // takes the paragraph end and the first word of the next line with it. After the last
        // space indexOf() gives -1, which max() turns into an empty selection.
        const int end = std::max(int(text.indexOf(QLatin1Char(' '), i)), i);
        // Words 0, 3 and 6 are taken, and so on through the whole text. A line has eight words, so
        // the bold ones fall on other words from one line to the next.
        if (word++ % 3 == 0) {
            cursor.setPosition(i);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(bold);
        }
    }
    int line = 0;
    for (int i = text.indexOf(QLatin1String("needle")); i >= 0; i = text.indexOf(QLatin1String("needle"), i + 1)) {
        // This counts occurrences, of which wordLines() puts two on a line: the even ones are the
        // word "needle" itself, the odd ones the start of "needled".
        if (line++ % 2 == 0) {
            // The italics run from the third letter to two characters after the word: in "needle
            // b3" they cover "edle b". The match so starts in one format and ends in another that
            // goes on behind it.
            cursor.setPosition(i + 2);
            cursor.setPosition(i + 8, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(italic);
        }
    }
}

// The document's text in runs of one character format, paragraph ends
// included, so that two documents compare character by character.
struct FormatRun {
    QString text;
    QTextCharFormat format;
    bool operator==(const FormatRun &other) const { return text == other.text && format == other.format; }
};

QVector<FormatRun> formatRuns(const QTextDocument &document)
{
    QVector<FormatRun> runs;
    // Neighbours of equal format are joined, because Qt may cut the same text into fragments
    // differently after an edit and its undo. Fragments "ab" and "c" of one format become the run
    // "abc", and two documents that look alike compare equal.
    const auto add = [&runs](const QString &text, const QTextCharFormat &format) {
        if (!runs.isEmpty() && runs.last().format == format)
            runs.last().text += text;
        else
            runs.append(FormatRun{text, format});
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            add(it.fragment().text(), it.fragment().charFormat());
        // A paragraph's own character format is on none of its fragments, so a change to it alone
        // would go unseen without this entry. The newline also keeps "ab" apart from "a" and "b"
        // in two paragraphs, and stands for an empty paragraph, which has no fragments.
        add(QStringLiteral("\n"), block.charFormat());
    }
    return runs;
}

// The loop a Qt developer writes: the matches stepping finds, replaced by
// cursor edits from the last to the first in one edit block.
void replaceByHand(QTextDocument *document, const QString &pattern, long options, const QString &replacement)
{
    // The matches are all found before the first edit. This equals a replace-all only where a
    // replacement cannot change what matches after it, so the patterns given to it have no
    // look-behind and no overlapping occurrences.
    const QVector<Match> matches = SteppedMatches::of(document->toPlainText(), pattern, options);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    // From the last to the first, the starts still to come stay valid: with matches at 0 and 8,
    // the edit at 8 moves nothing before it.
    for (int i = matches.size() - 1; i >= 0; --i) {
        cursor.setPosition(matches.at(i).start);
        cursor.setPosition(matches.at(i).start + matches.at(i).length, QTextCursor::KeepAnchor);
        // insertText() removes the selection first and gives the new text its format; this is the
        // behaviour replaceAll() is held to. The replacement goes in literally, so back-references
        // are not for this helper.
        cursor.insertText(replacement);
    }
    cursor.endEditBlock();
}
}

// Qt Test runs each slot once for every row its _data partner adds. The class has no fields: each
// test makes its own document and context, so the tests share no state and may run alone or in any
// order.
class TestZSearchContext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settingsCarryTheEngineBits();
    void countsWhatSteppingFinds_data();
    void countsWhatSteppingFinds();
    void countEqualsGlobalMatch_data();
    void countEqualsGlobalMatch();
    void countIsAnnouncedFromTheEventLoop();
    void ordinalsAndNeighbours();
    void randomEditsMatchAFullRescan_data();
    void randomEditsMatchAFullRescan();
    void anEditSearchesOnlyWhatItCanReach_data();
    void anEditSearchesOnlyWhatItCanReach();
    void scopeFollowsEdits();
    void wholeDocumentReplaced_data();
    void wholeDocumentReplaced();
    void replaceAllIsOneUndoStep_data();
    void replaceAllIsOneUndoStep();
    void replaceAllEqualsSed_data();
    void replaceAllEqualsSed();
    void replaceAllFormatsAsCursorEdits_data();
    void replaceAllFormatsAsCursorEdits();
    void replaceAllAgreesWithTheEngine();
    void replaceOneMatch();
    void cancelledReplaceAllLeavesEverything();
    void replaceAllInStretches_data();
    void replaceAllInStretches();
    void cancelWhileEditingUndoesTheEdits_data();
    void cancelWhileEditingUndoesTheEdits();
    void interruptedWhileEditing_data();
    void interruptedWhileEditing();
};

void TestZSearchContext::settingsCarryTheEngineBits()
{
    // The settings and the engine have separate enums that must agree in value, or a set of
    // options passed from one to the other would change its meaning. The casts to long let
    // QCOMPARE compare two different enum types.
    QCOMPARE(long(ZSearchSettings::WholeWordsOnly), long(ZFind::WholeWordsOnly));
    QCOMPARE(long(ZSearchSettings::RegularExpression), long(ZFind::RegularExpression));
    QCOMPARE(long(ZSearchSettings::FindIncremental), long(ZFind::FindIncremental));
    QCOMPARE(long(ZSearchSettings::PromptOnReplace), ZReplaceOption::PromptOnReplace);
    QCOMPARE(long(ZSearchSettings::CaseConversion), ZReplaceOption::CaseConversion);
    // The mix takes options from ZFind and from ZReplaceOption as well as MinimumUserOption, and
    // each bit must come back from the way through fromEngineOptions() and engineOptions().
    const long bits = ZFind::CaseSensitive | ZFind::RegularExpression | ZReplaceOption::BackReference | ZFind::MinimumUserOption;
    const ZSearchSettings settings(QStringLiteral("a+"), ZSearchSettings::fromEngineOptions(bits));
    QCOMPARE(settings.engineOptions(), bits);
    QVERIFY(settings.testOption(ZSearchSettings::BackReference));
    QVERIFY(!settings.testOption(ZSearchSettings::WholeWordsOnly));
    // Settings are values: a new pattern in the copy must leave the one it was copied from alone.
    ZSearchSettings copy = settings;
    copy.setPattern(QStringLiteral("b"));
    QCOMPARE(settings.pattern(), QStringLiteral("a+"));
    QVERIFY(copy != settings);
}

// The counts are written out beside the stepping oracle, so a row also fails when the context and
// the oracle go wrong in the same way.
void TestZSearchContext::countsWhatSteppingFinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<long>("options");
    QTest::addColumn<int>("count");

    const long re = ZFind::RegularExpression;
    // A plain search goes on one character after a match's start, so "aa" is found in "aaaa" at 0,
    // 1 and 2. The same pattern as an expression, further down, goes on from the match's end and
    // is found at 0 and 2 only.
    QTest::newRow("plain occurrences overlap") << "aaaa" << "aa" << 0L << 3;
    QTest::newRow("plain is case-insensitive by default") << "Ab ab AB" << "ab" << 0L << 3;
    QTest::newRow("plain case-sensitive") << "Ab ab AB" << "ab" << long(ZFind::CaseSensitive) << 1;
    // The underscore counts as part of a word and the full stop does not, so the first and the
    // third "ab" are found.
    QTest::newRow("whole word rejects underscore") << "ab ab_ ab." << "ab" << long(ZFind::WholeWordsOnly) << 2;
    QTest::newRow("empty plain pattern finds nothing") << "abc" << "" << 0L << 0;
    QTest::newRow("expression goes on from a match's end") << "aaaa" << "aa" << re << 2;
    // There is one empty match before each letter and one at the very end: 0, 1, 2 and 3.
    QTest::newRow("empty matches one per position") << "abc" << "x*" << re << 4;
    // The starts are 0 and 3; the third "ab" comes after an x and so not at a line's start.
    QTest::newRow("anchors are per line") << "ab\nab\nxab" << "^ab" << re << 2;
    QTest::newRow("dollar per line") << "ab\nab\nabx" << "ab$" << re << 2;
    QTest::newRow("look-behind") << "xb ab ab" << "(?<=a)b" << re << 2;
    QTest::newRow("look-ahead") << "a, b c, d" << "\\w+(?=,)" << re << 2;
    QTest::newRow("whole words wrap expressions") << "ab abc ab" << "ab" << (re | ZFind::WholeWordsOnly) << 2;
    // The pair takes two units, so the text is four units long, and the matches are at 0, 1, 3 and
    // 4 but not at 2, between the halves. The literal is cut before the b because a hex escape
    // goes on over every hex digit that follows it.
    QTest::newRow("empty matches step over surrogate pairs") << QString::fromUtf8("a\xF0\x9F\x98\x80" "b") << "" << re << 4;
    // An expression that does not compile gives a finished count of 0. It must not stay at -1,
    // which is the value of a count still under way.
    QTest::newRow("invalid expression finds nothing") << "abc" << "(" << re << 0;
    // The matches at 0 and 2 follow on from each other. The search from 4 meets the x, and \\G
    // does not hold at 5, so the last "ab" is left out.
    QTest::newRow("\\G holds only where a search starts") << "ababxab" << "\\Gab" << re << 2;
    // Qt folds a low surrogate by the high one before it only in long texts.
    QTest::newRow("lone low surrogate against a pair, case-insensitively") << QString::fromUtf8("\xF0\x90\x90\x80"
                                                                                                "A x")
            + QChar(0xdc00) << QString(QChar(0xdc00)) << 0L << 2;
}

void TestZSearchContext::countsWhatSteppingFinds()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(long, options);
    QFETCH(int, count);

    QTextDocument document(text);
    ZSearchContext context(&document);
    context.setSettings(ZSearchSettings(pattern, ZSearchSettings::fromEngineOptions(options)));
    // The matches are fetched before the count is read, because fetching them finishes the count;
    // read first, matchCount() could still be -1.
    const QVector<Match> matches = allMatches(context);
    QCOMPARE(context.matchCount(), count);
    // describe() writes each match as start+length, as in "8+3 16+3", so a failing comparison
    // prints both lists in a readable form.
    QCOMPARE(describe(matches), describe(steppedMatches(text, pattern, options)));
}

void TestZSearchContext::countEqualsGlobalMatch_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("patternOptions");

    QTest::newRow("word") << "needle" << 0;
    QTest::newRow("words") << "\\w+" << 0;
    QTest::newRow("look-behind") << "(?<=l)o" << 0;
    // The engine's anchors hold at each line, as the rows of the stepping test show. Qt's
    // expression does that only with the multiline option, so the rows with an anchor pass it.
    QTest::newRow("line starts") << "^line \\d+" << int(QRegularExpression::MultilineOption);
    QTest::newRow("line ends") << "\\w+$" << int(QRegularExpression::MultilineOption);
    QTest::newRow("case-insensitive") << "NEEDLE" << int(QRegularExpression::CaseInsensitiveOption);
}

// Qt's global matching goes on as an expression search does wherever no
// match is empty: there both must count the same.
void TestZSearchContext::countEqualsGlobalMatch()
{
    QFETCH(QString, pattern);
    QFETCH(int, patternOptions);

    QString text;
    // Lines whose number divides by three get "hay", the others "needle": the row that searches
    // the word has 2000 matches in 3000 lines.
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("line %1 lorem %2 ipsum\n").arg(i).arg(i % 3 ? QStringLiteral("needle") : QStringLiteral("hay"));
    const QRegularExpression expression(
        pattern, QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::PatternOptions(patternOptions));
    int expected = 0;
    for (QRegularExpressionMatchIterator it = expression.globalMatch(text); it.hasNext(); it.next())
        ++expected;
    // Without this a pattern that matches nothing would pass, as 0 equals 0.
    QVERIFY(expected > 0);

    // The defaults are opposite: Qt's expressions heed case unless told not to, the engine ignores
    // it unless told to heed it. The flag is therefore turned round here.
    long options = ZFind::RegularExpression;
    if (!(patternOptions & QRegularExpression::CaseInsensitiveOption))
        options |= ZFind::CaseSensitive;
    QTextDocument document(text);
    ZSearchContext context(&document);
    context.setSettings(ZSearchSettings(pattern, ZSearchSettings::fromEngineOptions(options)));
    // Called only to finish the count; the matches themselves are not needed.
    allMatches(context);
    QCOMPARE(context.matchCount(), expected);
}

void TestZSearchContext::countIsAnnouncedFromTheEventLoop()
{
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("lorem needle ipsum dolor sit amet\n");
    QTextDocument document(text);
    ZSearchContext context(&document);
    QSignalSpy counted(&context, &ZSearchContext::matchCountChanged);
    context.setSettings(ZSearchSettings(QStringLiteral("needle")));
    // setSettings() returns before the text is counted, and -1 says that the count is not known
    // yet. The text is long so that it cannot be done by then.
    QCOMPARE(context.matchCount(), -1);
    // wait() runs the event loop, in which the counting goes on, and ends with the first signal.
    // That signal must already carry the whole count, not a part of it.
    QVERIFY(counted.wait(10000));
    QCOMPARE(counted.last().at(0).toInt(), 20000);
    QCOMPARE(context.matchCount(), 20000);

    // An edit that adds a match announces the new count at once.
    QTextCursor cursor(&document);
    // The cursor is at the start and the event loop does not run before the next check, so the
    // signal has to come from within the edit.
    cursor.insertText(QStringLiteral("needle "));
    QCOMPARE(counted.last().at(0).toInt(), 20001);
    QCOMPARE(context.ordinalOf(0), 1);
    // The first line's own "needle" was at 6 and is now 7 characters further on, after the
    // inserted "needle ", and therefore second.
    QCOMPARE(context.ordinalOf(7 + 6), 2);
}

void TestZSearchContext::ordinalsAndNeighbours()
{
    // Matches at 0, 8 and 16.
    QTextDocument document(QStringLiteral("foo bar foo bar foo"));
    ZSearchContext context(&document);
    context.setSettings(ZSearchSettings(QStringLiteral("foo")));
    // Asked before completeCount(), so the neighbours of a place have to be right whether or not
    // the count is finished. The match at 0 has begun before 1 and is no next match.
    QCOMPARE(context.nextMatch(1), (Match{8, 3}));
    // A match that starts at the given place is not its own previous one, so from 8 the answer is
    // 0 and from 0 there is none.
    QCOMPARE(context.previousMatch(8), (Match{0, 3}));
    QVERIFY(!context.previousMatch(0).isValid());
    QVERIFY(!context.nextMatch(17).isValid());
    context.completeCount();
    QCOMPARE(context.ordinalOf(16), 3);
    // Ordinals start at 1, which leaves 0 to say that no match starts there: 15 is the space
    // before the last "foo".
    QCOMPARE(context.ordinalOf(15), 0);
    // The range cuts through both matches, 8 to 11 and 16 to 19. A match that only reaches into
    // the range is given too, and with its whole length.
    QCOMPARE(describe(context.matchesIn(9, 17)), QStringLiteral("8+3 16+3"));
}

void TestZSearchContext::randomEditsMatchAFullRescan_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<long>("options");

    const long re = ZFind::RegularExpression | ZFind::CaseSensitive;
    QTest::newRow("plain overlapping") << "aa" << long(ZFind::CaseSensitive);
    QTest::newRow("plain case-insensitive") << "Ab" << 0L;
    QTest::newRow("plain whole words") << "ab" << long(ZFind::WholeWordsOnly | ZFind::CaseSensitive);
    QTest::newRow("look-behind") << "(?<=a)b" << re;
    // An edit up to four characters before a match can make or unmake it here, without touching
    // the match itself.
    QTest::newRow("long look-behind") << "(?<=ab c)\\w" << re;
    QTest::newRow("look-ahead") << "\\w+(?=,)" << re;
    // The look-ahead reads on to the next z however far off it is, over line ends as well. An edit
    // far behind an "a" can so decide whether it matches.
    QTest::newRow("look-ahead to a far z") << "a(?=[^z]*z)" << re;
    QTest::newRow("line start") << "^\\w+" << re;
    QTest::newRow("line end") << "\\w+$" << re;
    QTest::newRow("expression whole words") << "a\\w" << (re | ZFind::WholeWordsOnly);
    QTest::newRow("word boundaries") << "\\b" << re;
    QTest::newRow("empty or a run") << "x*" << re;
    QTest::newRow("empty look-ahead") << "(?=b)" << re;
    // A digit typed at the end of a match lengthens it, and a deleted separator joins two matches
    // into one, so an edit that only touches a match must have it searched again.
    QTest::newRow("greedy run the next match continues") << "[0-9]+|x" << re;
    QTest::newRow("case-insensitive expression") << "A[bc]" << long(ZFind::RegularExpression);
    QTest::newRow("across lines") << "b\\s+a" << re;
    QTest::newRow("empty lines") << "^$" << re;
    QTest::newRow("\\G") << "\\Gab" << re;
    // Here "ab" is skipped as a whole, so a b right after an a is no match although the second
    // alternative would take it. An a typed before a b removes a match that starts after the edit.
    QTest::newRow("verb") << "ab(*SKIP)(*FAIL)|b" << re;
    // An a without a b after it ends the whole search with no match, so what is found behind it
    // depends on where the search began.
    QTest::newRow("commit") << "a(*COMMIT)b|b" << re;
    // A failure after the verb gives up only the place tried, and the search goes on at the next
    // one. The result at a place does not depend on where the search began, unlike with the commit
    // above.
    QTest::newRow("prune decides one place") << "a+(*PRUNE)b|a" << re;
    QTest::newRow("then decides one place") << "(?:a(*THEN)b|ab?c?)\\w" << re;
}

/*
    Seeded random edits through QTextCursor; after each one the context's
    matches equal a full search of the document (or of the scope) by the
    engine's rule. Now and then the count is left unfinished, or finished
    only up to some place, so that edits also meet a count that runs.
*/
void TestZSearchContext::randomEditsMatchAFullRescan()
{
    QFETCH(QString, pattern);
    QFETCH(long, options);

    // The pieces share their letters and separators with the patterns, so a single edit often
    // makes, breaks, joins or lengthens a match. Two of them are not ASCII, and one of these takes
    // two units.
    const QStringList pieces = {QStringLiteral("a"),
                                QStringLiteral("b"),
                                QStringLiteral("ab"),
                                QStringLiteral(" "),
                                QStringLiteral("\n"),
                                QStringLiteral("z"),
                                QStringLiteral(","),
                                QStringLiteral("x"),
                                QStringLiteral("1"),
                                QStringLiteral("22"),
                                QStringLiteral("_"),
                                QStringLiteral("A"),
                                QStringLiteral("ab c"),
                                QString::fromUtf8("\xC3\xA9"),
                                QString::fromUtf8("\xF0\x9F\x98\x80"),
                                QStringLiteral("aab ab,\n"),
                                QStringLiteral("x ab\nab c, aab_ z1\n")};
    // The last rounds search texts longer than the stretches a search reads.
    for (int round = 0; round < 6; ++round) {
        // Odd rounds search a scope, and rounds 4 and 5 a long text, so round 5 has both at once.
        const bool scoped = round % 2 == 1;
        const bool longText = round >= 4;
        // The seed comes from the round and the pattern alone, so with the same Qt a failure comes
        // back at the same round and edit, the two numbers its message gives.
        QRandomGenerator random(quint32(1000 + round * 7 + qHash(pattern)));
        QString start;
        for (int i = 0; i < (longText ? 1500 : 120); ++i)
            start += pieces.at(random.bounded(pieces.size()));
        QTextDocument document(start);
        ZSearchContext context(&document);
        context.setSettings(ZSearchSettings(pattern, ZSearchSettings::fromEngineOptions(options)));
        if (scoped) {
            // The bounds run from 0 to the end of the text and may be equal, so an empty scope is
            // among the cases. They are drawn in any order and sorted for setScope().
            const int a = random.bounded(document.characterCount());
            const int b = random.bounded(document.characterCount());
            context.setScope(std::min(a, b), std::max(a, b));
        }
        const ZSearchSettings settings = context.settings();
        bool otherSearch = false;
        for (int edit = 0; edit < (longText ? 150 : 250); ++edit) {
            // Now and then the count starts over, so that edits meet it
            // running; and now and then an edit is made under no search or
            // under another one, and the search comes back after it (the
            // text is read again, or the text kept through the edits serves).
            if (otherSearch) {
                // The search comes back before this round's edit, and the check follows after it.
                // The context so has to cope first with the text that changed under the other
                // search and then with one more change.
                context.setSettings(settings);
                otherSearch = false;
            } else if (random.bounded(25) == 0) {
                // Emptying the settings and setting them again drops the finished count; the edit
                // below then meets a count that has just begun.
                context.setSettings(ZSearchSettings());
                context.setSettings(settings);
            } else if (random.bounded(25) == 0) {
                // Half of these edits are made with nothing searched and half with another pattern
                // at work.
                context.setSettings(random.bounded(2) ? ZSearchSettings() : ZSearchSettings(QStringLiteral("b")));
                otherSearch = true;
            }
            // characterCount() includes the final paragraph end, so this is the last place a
            // cursor can stand, and the selections below are cut off there.
            const int length = document.characterCount() - 1;
            QTextCursor cursor(&document);
            // Of eleven kinds four insert, two delete, two put text over a selection, and undo,
            // redo and the edit block have one each.
            const int kind = random.bounded(11);
            // Long texts are edited near their middle more often, where
            // stretches meet.
            const int at = longText && random.bounded(2) ? std::min(length, 1000 + random.bounded(100))
                                                         : random.bounded(length + 1);
            QString what;
            if (kind < 4) {
                cursor.setPosition(at);
                what = pieces.at(random.bounded(pieces.size()));
                cursor.insertText(what);
            } else if (kind < 6) {
                cursor.setPosition(at);
                // The length is drawn from 0 to 5, so some of these edits delete nothing and the
                // context must come through an empty change too.
                cursor.setPosition(std::min(length, at + random.bounded(6)), QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                what = QStringLiteral("delete");
            } else if (kind < 8) {
                cursor.setPosition(at);
                cursor.setPosition(std::min(length, at + random.bounded(12)), QTextCursor::KeepAnchor);
                what = pieces.at(random.bounded(pieces.size())) + pieces.at(random.bounded(pieces.size()));
                cursor.insertText(what);
            } else if (kind < 9) {
                // There may be nothing to undo, in which case the document stays as it is. Where
                // there is, it can be an edit made while another search was set.
                document.undo();
                what = QStringLiteral("undo");
            } else if (kind < 10) {
                document.redo();
                what = QStringLiteral("redo");
            } else {
                // Two changes apart in one edit block, which the document
                // reports as one change over both.
                cursor.beginEditBlock();
                cursor.setPosition(at);
                cursor.insertText(pieces.at(random.bounded(pieces.size())));
                // Drawn after the insertion, so the place counts in the text as it now is, before
                // or after the first change. At 0 there is no character to delete, and the block
                // then holds the insertion alone.
                cursor.setPosition(random.bounded(document.characterCount()));
                cursor.deletePreviousChar();
                cursor.endEditBlock();
                what = QStringLiteral("edit block");
            }
            if (otherSearch)
                continue; // checked after the next edit, the search back
            const QString text = document.toPlainText();
            // The scope moves with the edits, so it is read back from the context each time;
            // scopeFollowsEdits() checks the movement itself.
            const int scopeStart = context.scopeStart();
            const int scopeEnd = context.scopeEnd();
            // The oracle gets the scope's text alone, so nothing outside it counts: "^" holds at
            // the scope's start, and a look-behind cannot see what stands before it. The offset
            // turns the places found into places in the document.
            const QVector<Match> expected =
                steppedMatches(text.mid(scopeStart, scopeEnd - scopeStart), pattern, options, scopeStart, longText);
            // One edit in four goes unchecked, one is checked up to some place, and two are
            // checked in full, which finishes the count.
            const int check = random.bounded(4);
            if (check == 0)
                continue;  // the next edit meets whatever the count knows
            if (check == 1) {
                // Only as far as some place.
                const int upTo = 1 + random.bounded(text.size() + 1);
                QVector<Match> known;
                // matchesIn() also gives matches that merely touch the range, so both lists are
                // cut by the same rule, the match's start, before they are compared.
                for (const Match &match : context.matchesIn(0, upTo)) {
                    if (match.start < upTo)
                        known.append(match);
                }
                QVector<Match> wanted;
                for (const Match &match : expected) {
                    if (match.start < upTo)
                        wanted.append(match);
                }
                QVERIFY2(describe(known) == describe(wanted),
                         qPrintable(QStringLiteral("round %1 edit %2 (%3) up to %4 in \"%5\": %6 instead of %7")
                                        .arg(round).arg(edit).arg(what).arg(upTo).arg(text, describe(known), describe(wanted))));
                continue;
            }
            const QVector<Match> actual = allMatches(context);
            QVERIFY2(describe(actual) == describe(expected),
                     qPrintable(QStringLiteral("round %1 edit %2 (%3) in \"%4\": %5 instead of %6")
                                    .arg(round).arg(edit).arg(what).arg(text, describe(actual), describe(expected))));
            // Comparable only now that allMatches() has finished the count.
            QCOMPARE(context.matchCount(), expected.size());
        }
    }
}

void TestZSearchContext::anEditSearchesOnlyWhatItCanReach_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<long>("options");
    QTest::addColumn<int>("mostSearches");  // -1: a full rescan

    const long re = ZFind::RegularExpression | ZFind::CaseSensitive;
    // The number is an upper limit on the searches for one typed character, not an exact cost,
    // while a full count of the same text takes over 1000.
    QTest::newRow("plain") << "needle" << 0L << 10;
    QTest::newRow("plain whole words") << "needle" << long(ZFind::WholeWordsOnly) << 10;
    QTest::newRow("look-behind") << "(?<=, )ne+dle" << re << 10;
    QTest::newRow("line end") << "\\w+$" << re << 10;
    // Every word has a match at each of its ends, so more matches lie around the edit and the
    // limit is higher.
    QTest::newRow("word boundary") << "\\b" << re << 40;
    // Each search reads to the line's end: the line is searched again.
    QTest::newRow("look-ahead over the line") << "\\w+(?=[^\\n]*needle)" << re << 80;
    QTest::newRow("prune") << "line(*PRUNE) 2|needle" << re << 10;
    // These settings change how the expression is read, not where a search goes on, so they must
    // not be taken for the verbs below that force a full rescan.
    QTest::newRow("setting at the start") << "(*UCP)(*CRLF)needle" << re << 10;
    // Each match has to start where the one before it ended, so a change anywhere can alter all
    // that follows.
    QTest::newRow("\\G") << "\\G(\\w+|\\W+)" << re << -1;
    // The match is reported from after "lorem, ", while the search matched from before it, so a
    // match's start does not tell where a search for it has to begin.
    QTest::newRow("\\K") << "lorem, \\K\\w+" << re << -1;
    QTest::newRow("skip") << "a(*SKIP)(*FAIL)|\\w+" << re << -1;
    QTest::newRow("commit") << "ne(*COMMIT)edle|line" << re << -1;
    QTest::newRow("not empty at the start") << "(*NOTEMPTY_ATSTART)\\b" << re << -1;
}

/*
    A keystroke in the middle of a long text costs a few searches around it,
    where a full count costs one per match or per stretch; the expressions
    whose result depends on where a search starts rescan everything. The
    matches stay those of a full search either way.
*/
void TestZSearchContext::anEditSearchesOnlyWhatItCanReach()
{
    QFETCH(QString, pattern);
    QFETCH(long, options);
    QFETCH(int, mostSearches);

    QString text;
    for (int i = 0; i < 4000; ++i)
        text += QStringLiteral("line %1 lorem, %2 ipsum\n").arg(i).arg(i % 2 ? QStringLiteral("needle") : QStringLiteral("hay"));
    // The list of matches is used here without a document or a context, because it can tell how
    // many searches it ran.
    ZSearchMatches matches;
    matches.setPattern(pattern, options);
    matches.setText(text);
    matches.scan();
    const qint64 fullCount = matches.searchRuns();
    // A full count has to be far dearer than the highest limit in the table, which is 80, or
    // keeping to the limit would prove nothing.
    QVERIFY(fullCount > 1000);

    const int middle = text.indexOf(QStringLiteral("line 2000 "));
    // searchRuns() adds up over the object's life, so the price of the edit is a difference.
    const qint64 before = matches.searchRuns();
    // The object is told of the change as a place, a removed length and the inserted text, while
    // the test's own copy is changed to match. The oracle reads that copy, so the two must stay in
    // step.
    matches.textChanged(middle + 7, 0, QStringLiteral("x"));
    text.insert(middle + 7, QStringLiteral("x"));
    // The scan puts right what the change left open; its searches belong to the edit's cost, so
    // the total is read after it.
    matches.scan();
    const qint64 editCost = matches.searchRuns() - before;
    if (mostSearches >= 0)
        QVERIFY2(editCost <= mostSearches, qPrintable(QString::number(editCost)));
    else
        QVERIFY2(editCost >= fullCount / 2, qPrintable(QString::number(editCost)));
    QVector<Match> found;
    for (int i = 0; i < matches.count(); ++i)
        found.append(Match{matches.start(i), matches.length(i)});
    QCOMPARE(describe(found), describe(steppedMatches(text, pattern, options, 0, true)));
}

void TestZSearchContext::scopeFollowsEdits()
{
    // The scope is the middle "foo foo" of five.
    QTextDocument document(QStringLiteral("foo foo foo foo foo"));
    ZSearchContext context(&document);
    context.setSettings(ZSearchSettings(QStringLiteral("foo")));
    // The range is given as start and end, not as start and length: 4 to 11 covers the second and
    // the third "foo".
    context.setScope(4, 11);
    QCOMPARE(describe(allMatches(context)), QStringLiteral("4+3 8+3"));

    QTextCursor cursor(&document);
    // The new cursor stands at 0, and four characters before the scope move both its ends, to 8
    // and 15.
    cursor.insertText(QStringLiteral("foo "));  // before the scope: it moves
    QCOMPARE(context.scopeStart(), 8);
    QCOMPARE(context.scopeEnd(), 15);
    QCOMPARE(describe(allMatches(context)), QStringLiteral("8+3 12+3"));

    cursor.setPosition(15);
    // Text typed exactly at the scope's end belongs to it, so the end moves from 15 to 19 and the
    // new "foo" at 16 is found.
    cursor.insertText(QStringLiteral(" foo"));  // at its end: into it
    QCOMPARE(context.scopeEnd(), 19);
    QCOMPARE(describe(allMatches(context)), QStringLiteral("8+3 12+3 16+3"));

    cursor.setPosition(8);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    // One letter over one letter, so the scope and the later matches stay where they are while
    // "foo" at 8 becomes "goo".
    cursor.insertText(QStringLiteral("g"));  // breaks the first match
    QCOMPARE(describe(allMatches(context)), QStringLiteral("12+3 16+3"));
    QCOMPARE(context.matchCount(), 2);
}

void TestZSearchContext::wholeDocumentReplaced_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("pattern");

    // The expression takes a line as a whole, so the row tells whether each cell counts as a line
    // of its own.
    QTest::newRow("table cells are lines") << "<p>a b</p><table><tr><td>b a</td><td>a</td></tr></table><p>a</p>" << "^a$";
    QTest::newRow("no-break space is a space") << "<p>a&nbsp;b a b</p>" << "a b";
    QTest::newRow("line break is a line") << "<p>a<br>a b</p>" << "^a";
    QTest::newRow("empty") << "" << "a";
}

// The document's own plain text is the oracle for what the context reads.
void TestZSearchContext::wholeDocumentReplaced()
{
    QFETCH(QString, html);
    QFETCH(QString, pattern);

    const long options = ZFind::RegularExpression;
    QTextDocument document(QStringLiteral("a b a"));
    ZSearchContext context(&document);
    context.setSettings(ZSearchSettings(pattern, ZSearchSettings::fromEngineOptions(options)));
    // With the count finished on the first text, setHtml() replaces something the context has
    // already read; matches kept from "a b a" would show up below.
    context.completeCount();
    document.setHtml(html);
    QCOMPARE(describe(allMatches(context)), describe(steppedMatches(document.toPlainText(), pattern, options)));
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    // A small edit after the full change: the context must go on from the text it has just read,
    // in a document that may now contain a table.
    cursor.insertText(QStringLiteral("\na b"));
    QCOMPARE(describe(allMatches(context)), describe(steppedMatches(document.toPlainText(), pattern, options)));
    document.clear();
    // After clear() the count must be there at once, with no call to finish it.
    QCOMPARE(context.matchCount(), 0);
    document.setPlainText(QStringLiteral("a\na b\na"));
    QCOMPARE(describe(allMatches(context)), describe(steppedMatches(document.toPlainText(), pattern, options)));
}

void TestZSearchContext::replaceAllIsOneUndoStep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<long>("options");

    QTest::newRow("plain") << "foo bar foo\nfoo" << "foo" << "x" << 0L;
    QTest::newRow("back-references") << "a1 b2 a3" << "([ab])(\\d)" << "\\2\\1"
                                     << long(ZFind::RegularExpression | ZReplaceOption::BackReference);
    // The look-behind must see the replacements already made, not the text as it was; each of the
    // four letters is replaced whichever alternative takes it.
    QTest::newRow("look-behind sees what was replaced") << "aaaa" << "(?<=b)a|a" << "b" << long(ZFind::RegularExpression);
    QTest::newRow("plain case-insensitive") << "Foo fOO\nfoo"
                                            << "foo"
                                            << "x" << 0L;
    // The search goes on after each inserted "a": "aaaaa" becomes "aaaa", then "aaa", and the one
    // letter left is no match. That makes two replacements, although the plain search counts four
    // overlapping occurrences.
    QTest::newRow("plain occurrences after a shorter replacement") << "aaaaa"
                                                                   << "aa"
                                                                   << "a" << long(ZFind::CaseSensitive);
    // In "aabb ab" the first replacement gives "aab ab", where the inserted a and the b behind it
    // form a new "ab". It starts before the place the search goes on from and so stays; the result
    // is "aab a".
    QTest::newRow("plain replacement that makes an occurrence") << "aabb ab"
                                                                << "ab"
                                                                << "a" << long(ZFind::CaseSensitive);
    QTest::newRow("whole words see what was replaced") << "ab ab_ ab"
                                                       << "ab"
                                                       << "_" << long(ZFind::WholeWordsOnly);
    // Case-blind matching pairs a second half with a first half before it.
    QTest::newRow("plain starting with a surrogate's second half") << QString::fromUtf16(u"\xde00"
                                                                                         u"a\xde00"
                                                                                         u"a")
                                                                   << QString::fromUtf16(u"\xde00"
                                                                                         u"a")
                                                                   << QString(QChar(0xd83d)) << 0L;
}

void TestZSearchContext::replaceAllIsOneUndoStep()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(long, options);

    // The replace engine's own loop is the oracle.
    QString expected = text;
    // Each pass searches the text as the passes before it left it, from the end of the last
    // replacement. Replacing a list of matches found beforehand would give other results for the
    // look-behind and the overlapping rows.
    int index = 0;
    int replacements = 0;
    for (;;) {
        int replacedLength = 0;
        const int next = ZReplace::replace(expected, pattern, replacement, index, options, &replacedLength);
        if (next < 0)
            break;
        ++replacements;
        index = next;
        if (replacedLength == 0 && index < expected.size() + 1)
            ++index;
        if (index > expected.size())
            break;
    }

    QTextDocument document(text);
    ZSearchContext context(&document);
    context.setSettings(ZSearchSettings(pattern, ZSearchSettings::fromEngineOptions(options)));
    // The return value is the number of replacements made, which for overlapping plain occurrences
    // is lower than matchCount().
    QCOMPARE(context.replaceAll(replacement), replacements);
    QCOMPARE(document.toPlainText(), expected);
    QCOMPARE(describe(allMatches(context)), describe(steppedMatches(expected, pattern, options)));
    document.undo();
    QCOMPARE(document.toPlainText(), text);
    QCOMPARE(describe(allMatches(context)), describe(steppedMatches(text, pattern, options)));
}

void TestZSearchContext::replaceAllEqualsSed_data()
{
    QTest::addColumn<bool>("formatted");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<long>("options");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("sedPattern");
    QTest::addColumn<QString>("sedReplacement");

    // Case-sensitive, because sed is unless told otherwise.
    const long expression = ZFind::RegularExpression | ZFind::CaseSensitive | ZReplaceOption::BackReference;
    for (const bool formatted : {false, true}) {
        const QByteArray in = formatted ? " in formatted text" : " in plain text";
        QTest::newRow(QByteArray("longer word" + in).constData())
            << formatted << "needle" << long(ZFind::CaseSensitive) << "thimble"
            << "needle"
            << "thimble";
        QTest::newRow(QByteArray("shorter word" + in).constData())
            << formatted << "needle" << long(ZFind::CaseSensitive) << "pin"
            << "needle"
            << "pin";
        QTest::newRow(QByteArray("deleted word" + in).constData())
            << formatted << "needle" << long(ZFind::CaseSensitive) << ""
            << "needle"
            << "";
        // In "a3" the groups are "a" and "3", so both sides have to write "3<a>".
        QTest::newRow(QByteArray("back-references" + in).constData())
            << formatted << "([a-z])([0-9])" << expression << "\\2<\\1>"
            << "([a-z])([0-9])"
            << "\\2<\\1>";
        // sed has no look-around, so its pattern takes the neighbours into groups and puts them
        // back. That gives the same text only because no two matches here share a neighbour. Both
        // leave "needled" alone.
        QTest::newRow(QByteArray("whole words by look-around" + in).constData())
            << formatted << "(?<![a-z])needle(?![a-z])" << expression << "x"
            << "(^|[^a-z])needle([^a-z]|$)"
            << "\\1x\\2";
    }
}

// GNU sed, run on the same text, is the oracle for the replaced text; the
// undo step brings back the text and every character's format.
void TestZSearchContext::replaceAllEqualsSed()
{
    QFETCH(bool, formatted);
    QFETCH(QString, pattern);
    QFETCH(long, options);
    QFETCH(QString, replacement);
    QFETCH(QString, sedPattern);
    QFETCH(QString, sedReplacement);
    if (!QueloraTest::hasGnuTools())
        QSKIP("GNU sed is not installed");

    const QString text = wordLines(3000);
    QString expected;
    QVERIFY(QueloraTest::sedReplace(text, sedPattern, sedReplacement, QStringLiteral("g"), &expected));
    // Guards against a sed call that changed nothing, which a replace-all that did nothing would
    // equal.
    QVERIFY(expected != text);
    QTextDocument document;
    document.setPlainText(text);
    if (formatted)
        addFormats(&document);
    const QVector<FormatRun> before = formatRuns(document);
    // Taken after the formatting, which leaves undo steps of its own: one undo must lead back to
    // this number, not to an empty stack.
    const int undoSteps = document.availableUndoSteps();

    ZSearchContext context(&document);
    context.setSettings(ZSearchSettings(pattern, ZSearchSettings::fromEngineOptions(options)));
    // The count may be finished or still be -1, and then the matches are fetched to learn it. In
    // these rows no two matches overlap, so their number is also the number of replacements.
    const int count = context.matchCount() >= 0 ? context.matchCount() : int(allMatches(context).size());
    QCOMPARE(context.replaceAll(replacement), count);
    QCOMPARE(document.toPlainText(), expected);
    // The context follows its own replace-all as it follows any edit.
    QCOMPARE(describe(allMatches(context)), describe(steppedMatches(expected, pattern, options)));

    // One undo step, which brings back the undo stack as it was.
    document.undo();
    QCOMPARE(document.availableUndoSteps(), undoSteps);
    QCOMPARE(document.toPlainText(), text);
    QVERIFY(formatRuns(document) == before);
    QCOMPARE(describe(allMatches(context)), describe(steppedMatches(text, pattern, options)));
}

void TestZSearchContext::replaceAllFormatsAsCursorEdits_data()
{
    QTest::addColumn<bool>("formatted");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<long>("options");
    QTest::addColumn<QString>("replacement");

    const long expression = ZFind::RegularExpression | ZFind::CaseSensitive;
    for (const bool formatted : {false, true}) {
        const QByteArray in = formatted ? " in formatted text" : " in plain text";
        QTest::newRow(QByteArray("word" + in).constData())
            << formatted << "needle" << long(ZFind::CaseSensitive) << "thimble";
        // The match takes in the paragraph end, so each replacement joins a paragraph with the
        // next one: "ipsum" and its newline become "ipsuM ".
        QTest::newRow(QByteArray("match ends a paragraph" + in).constData()) << formatted << "m\\n"
                                                                             << expression << "M ";
        // There is no q in the text, so the expression matches emptily at each place, and a "-"
        // goes in between all characters and at both ends with nothing removed.
        QTest::newRow(QByteArray("empty matches" + in).constData()) << formatted << "q*" << expression << "-";
        // The newline and U+2029 both start a new paragraph when a cursor inserts them. What the
        // document holds afterwards is taken from the twin and not spelled out here.
        QTest::newRow(QByteArray("paragraphs inserted" + in).constData())
            << formatted << "lorem" << long(ZFind::CaseSensitive) << "lo\nr\u2029em\u00a0";
        QTest::newRow(QByteArray("carriage returns inserted" + in).constData())
            << formatted << "ipsum" << long(ZFind::CaseSensitive) << "ip\r\nsum\r";
    }
}

/*
    The inserted text takes the format QTextCursor gives it when the match
    is selected and the replacement typed over it, and every other
    character keeps its own: a twin document edited that way by Qt's own
    cursor is the oracle, character by character.
*/
void TestZSearchContext::replaceAllFormatsAsCursorEdits()
{
    QFETCH(bool, formatted);
    QFETCH(QString, pattern);
    QFETCH(long, options);
    QFETCH(QString, replacement);

    const QString text = wordLines(200);
    QTextDocument document;
    QTextDocument twin;
    // Both documents are built by the same calls, so a difference found later can only come from
    // the replacing.
    for (QTextDocument *each : {&document, &twin}) {
        each->setPlainText(text);
        if (formatted)
            addFormats(each);
    }
    const QVector<FormatRun> before = formatRuns(document);
    replaceByHand(&twin, pattern, options, replacement);

    ZSearchContext context(&document);
    context.setSettings(ZSearchSettings(pattern, ZSearchSettings::fromEngineOptions(options)));
    // At least one replacement must have been made, or two untouched documents could pass for a
    // success.
    QVERIFY(context.replaceAll(replacement) > 0);
    QCOMPARE(document.toPlainText(), twin.toPlainText());
    QVERIFY(formatRuns(document) == formatRuns(twin));
    QCOMPARE(describe(allMatches(context)), describe(steppedMatches(document.toPlainText(), pattern, options)));
    document.undo();
    QCOMPARE(document.toPlainText(), text);
    QVERIFY(formatRuns(document) == before);
}

/*
    Seeded random texts, patterns and replacements, in plain and formatted
    documents: replace-all gives the text the replace engine's own loop
    gives without prompting (searching on from the end of each replacement,
    one unit on after an empty match, never between a surrogate pair), the
    count of its loop, one undo step back, and matches that follow it.
*/
void TestZSearchContext::replaceAllAgreesWithTheEngine()
{
    // Repeated letters come up more often: of the twelve units three are a and two are b, which
    // gives the short patterns many places to match.
    const QString alphabet = QString::fromUtf16(u"aaabbA _\n\u00e9\U0001F600");
    const struct {
        const char *pattern;
        long options;
    } searches[] = {
        {"a", 0},
        {"ab", long(ZFind::CaseSensitive)},
        {"aa", long(ZFind::CaseSensitive)},
        {"a b", 0},
        {"a", long(ZFind::WholeWordsOnly)},
        {"ba", long(ZFind::WholeWordsOnly | ZFind::CaseSensitive)},
        {"a+", long(ZFind::RegularExpression)},
        {"(?<=b)a", long(ZFind::RegularExpression | ZFind::CaseSensitive)},
        {"(?<!a)b", long(ZFind::RegularExpression)},
        {"\\ba", long(ZFind::RegularExpression)},
        {"^a|b$", long(ZFind::RegularExpression)},
        {"x*", long(ZFind::RegularExpression)},
        {"(a)(b?)", long(ZFind::RegularExpression | ZReplaceOption::BackReference)},
        {".", long(ZFind::RegularExpression)},
    };
    const QStringList insertions = {QString(),
                                    QStringLiteral("x"),
                                    QStringLiteral("aa"),
                                    QStringLiteral("b\na"),
                                    QStringLiteral("\\2\\1"),
                                    QString::fromUtf16(u"\U0001F600")};
    // A fixed seed, so each run goes through the same 1500 cases and the round in a failure
    // message can be found again.
    QRandomGenerator random(20261231);
    for (int round = 0; round < 1500; ++round) {
        QString text;
        // From 0 to 39 picks, so the empty text is among the cases.
        const int length = int(random.bounded(40));
        for (int i = 0; i < length; ++i) {
            const int pick = int(random.bounded(alphabet.size()));
            // The emoji is two units; its second half never stands alone.
            if (alphabet.at(pick).isLowSurrogate())
                text += alphabet.mid(pick - 1, 2);
            else if (alphabet.at(pick).isHighSurrogate())
                text += alphabet.mid(pick, 2);
            else
                text += alphabet.at(pick);
        }
        const auto &search = searches[random.bounded(int(std::size(searches)))];
        const QString pattern = QString::fromLatin1(search.pattern);
        const QString replacement = insertions.at(int(random.bounded(insertions.size())));
        const bool formatted = random.bounded(2) == 1;

        QString expected = text;
        int replacements = 0;
        // The index may equal the text's length, because an expression can still match emptily at
        // the end. The length is read anew each time, as the replacements change it.
        for (int index = 0; index <= expected.size();) {
            int matchedLength = 0;
            // Searched once by itself just to learn the length of the match: replace() reports
            // only what it inserted, and from that an empty match cannot be told.
            if (ZFind::find(expected, pattern, index, search.options, &matchedLength) < 0)
                break;
            int insertedLength = 0;
            const int next = ZReplace::replace(expected, pattern, replacement, index, search.options, &insertedLength);
            ++replacements;
            // After an empty match the search moves one unit on, or it would match at the same
            // place for ever. With "x*" and "x" the text "ab" becomes "xab", then "xaxb", then
            // "xaxbx": three replacements.
            index = next + (matchedLength == 0 ? 1 : 0);
            // If that step lands between the halves of a pair, it takes one more. This holds for
            // expressions only; a plain search may start there.
            if ((search.options & ZFind::RegularExpression) && index > 0 && index < expected.size()
                && expected.at(index).isLowSurrogate() && expected.at(index - 1).isHighSurrogate())
                ++index;
        }

        const QString row =
            QStringLiteral("round %1: \"%2\" in \"%3\" by \"%4\"").arg(round).arg(pattern, text, replacement);
        QTextDocument document;
        document.setPlainText(text);
        // The bold leaves out the first and the last unit, so formats change inside the text; that
        // needs at least three units.
        if (formatted && text.size() > 2) {
            QTextCursor cursor(&document);
            cursor.setPosition(1);
            cursor.setPosition(int(text.size()) - 1, QTextCursor::KeepAnchor);
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            cursor.mergeCharFormat(bold);
        }
        const QVector<FormatRun> before = formatRuns(document);
        const int undoSteps = document.availableUndoSteps();
        // Set after the formatting, so that the flag tells later whether replaceAll() changed the
        // document. If it did not, an undo would take back the bold instead of a replacement.
        document.setModified(false);
        ZSearchContext context(&document);
        context.setSettings(ZSearchSettings(pattern, ZSearchSettings::fromEngineOptions(search.options)));
        // The messages carry the round, the pattern, the text and the replacement, since a random
        // case has no row name to tell it by.
        QVERIFY2(context.replaceAll(replacement) == replacements, qPrintable(row));
        QVERIFY2(document.toPlainText() == expected,
                 qPrintable(row + QStringLiteral(" gave ") + document.toPlainText()));
        QVERIFY2(describe(allMatches(context)) == describe(steppedMatches(expected, pattern, search.options)),
                 qPrintable(row));
        // Empty occurrences replaced by nothing leave no undo step.
        if (document.isModified())
            document.undo();
        QVERIFY2(document.toPlainText() == text, qPrintable(row));
        QVERIFY2(document.availableUndoSteps() == undoSteps, qPrintable(row));
        QVERIFY2(formatRuns(document) == before, qPrintable(row));
    }
}

void TestZSearchContext::replaceOneMatch()
{
    QTextDocument document(QStringLiteral("a1 b2"));
    ZSearchContext context(&document);
    const long options = ZFind::RegularExpression | ZReplaceOption::BackReference;
    context.setSettings(ZSearchSettings(QStringLiteral("([ab])(\\d)"), ZSearchSettings::fromEngineOptions(options)));
    const Match second = context.nextMatch(1);
    QCOMPARE(second, (Match{3, 2}));
    // No match is at 2, so replace() must refuse and leave the text alone: a caller may hold a
    // match that an edit has since made invalid.
    QVERIFY(!context.replace(Match{2, 2}, QStringLiteral("x")));
    // The groups are "b" and "2", so the text put in is "<bb2>". Its last two characters match
    // again, at 5, as the list below shows.
    QVERIFY(context.replace(second, QStringLiteral("<\\1\\1\\2>")));
    QCOMPARE(document.toPlainText(), QStringLiteral("a1 <bb2>"));
    QCOMPARE(describe(allMatches(context)), QStringLiteral("0+2 5+2"));
    document.undo();
    QCOMPARE(document.toPlainText(), QStringLiteral("a1 b2"));
}

/*
    A replace-all that reports its progress is cancelled from a progress
    dialog by a click on its Cancel button: the text, the undo steps and the
    redo steps are as before.
*/
void TestZSearchContext::cancelledReplaceAllLeavesEverything()
{
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("foo bar\n");
    QTextDocument document(text);
    // Two edits and one undo leave a step on the undo stack and one on the redo stack. Both are
    // needed: the redo step would be lost with the first edit a replace-all makes.
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("x"));
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("y"));
    document.undo();
    const QString before = document.toPlainText();
    const int undoSteps = document.availableUndoSteps();
    const int redoSteps = document.availableRedoSteps();
    QVERIFY(document.isRedoAvailable());

    ZSearchContext context(&document);
    context.setSettings(ZSearchSettings(QStringLiteral("foo")));
    // With no delay the reports begin at the first chance, however quick the machine is.
    context.setProgressDelay(0);
    QProgressDialog progress;
    progress.setMinimumDuration(0);
    // The test makes the button itself to have something to click; the dialog owns it from here
    // on.
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), &progress);
    progress.setCancelButton(cancelButton);
    connect(&progress, &QProgressDialog::canceled, &context, &ZSearchContext::cancelReplaceAll);
    int reports = 0;
    // The report comes while replaceAll() is still running, and the click goes straight on to
    // cancelReplaceAll(). A cancel from within a report is therefore what is tested.
    connect(&context, &ZSearchContext::replaceAllProgress, &progress, [&](int done, int total) {
        ++reports;
        progress.setMaximum(total);
        progress.setValue(done);
        if (reports == 1)
            QTest::mouseClick(cancelButton, Qt::LeftButton);
    });
    progress.show();
    QVERIFY(QTest::qWaitForWindowExposed(&progress));
    QCOMPARE(context.replaceAll(QStringLiteral("baz")), -1);
    // After the cancel no further report may come.
    QCOMPARE(reports, 1);
    QCOMPARE(document.toPlainText(), before);
    QCOMPARE(document.availableUndoSteps(), undoSteps);
    // The redo step is still there, so the pass was cancelled before it made any edit.
    QCOMPARE(document.availableRedoSteps(), redoSteps);

    // Not cancelled, the same pass replaces all.
    reports = 0;
    // This cuts only the way from the dialog to the context. The reports still arrive and the
    // first one clicks the button again, but the click no longer cancels anything.
    progress.disconnect(&context);
    QCOMPARE(context.replaceAll(QStringLiteral("baz")), 20000);
    QVERIFY(reports > 0);
    QVERIFY(!document.toPlainText().contains(QStringLiteral("foo")));
    document.undo();
    QCOMPARE(document.toPlainText(), before);
}

void TestZSearchContext::replaceAllInStretches_data()
{
    QTest::addColumn<bool>("formatted");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");

    for (const bool formatted : {false, true}) {
        const QByteArray in = formatted ? " in formatted text" : " in plain text";
        QTest::newRow(QByteArray("longer word" + in).constData()) << formatted << "needle"
                                                                  << "thimble";
        QTest::newRow(QByteArray("shorter word" + in).constData()) << formatted << "needle"
                                                                   << "pin";
        QTest::newRow(QByteArray("carriage returns inserted" + in).constData()) << formatted << "ipsum"
                                                                                << "ip\r\nsum\r";
    }
}

/*
    A replace-all that runs past its progress delay makes its edits a
    stretch at a time, reporting between them: the result is the one the
    same pass gives in one block (text, formats, matches), one undo step.
*/
void TestZSearchContext::replaceAllInStretches()
{
    QFETCH(bool, formatted);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);

    // Long enough for several stretches: 12000 lines have 24000 places for "needle" and 12000 for
    // "ipsum".
    const QString text = wordLines(12000);
    QTextDocument document;
    QTextDocument twin;
    for (QTextDocument *each : {&document, &twin}) {
        each->setPlainText(text);
        if (formatted)
            addFormats(each);
    }
    const QVector<FormatRun> before = formatRuns(document);
    const int undoSteps = document.availableUndoSteps();
    const ZSearchSettings settings(pattern, ZSearchSettings::fromEngineOptions(ZFind::CaseSensitive));

    // Never past its delay: one block.
    ZSearchContext oneBlock(&twin);
    oneBlock.setSettings(settings);
    // A delay that is never reached keeps the twin's edits in one block, which the document
    // reports as a single change.
    oneBlock.setProgressDelay(std::numeric_limits<int>::max());
    int twinChanges = 0;
    // contentsChange comes once for each finished edit block, so counting it counts the stretches.
    connect(&twin, &QTextDocument::contentsChange, this, [&twinChanges] { ++twinChanges; });
    const int expected = oneBlock.replaceAll(replacement);
    QVERIFY(expected > 2 * 4096);
    QCOMPARE(twinChanges, 1);

    ZSearchContext context(&document);
    context.setSettings(settings);
    context.setProgressDelay(0);
    int changes = 0;
    connect(&document, &QTextDocument::contentsChange, this, [&changes] { ++changes; });
    // Reports while the document changes, each further on, all of one total.
    int editReports = 0;
    int lastDone = -1;
    int firstTotal = -1;
    bool forward = true;
    // The reports must rise strictly, keep the total of the first one and not go past it, or a
    // progress bar would jump back or change its scale midway.
    connect(&context, &ZSearchContext::replaceAllProgress, this, [&](int done, int total) {
        if (firstTotal < 0)
            firstTotal = total;
        forward = forward && done > lastDone && total == firstTotal && done <= total;
        lastDone = done;
        // Reports also come before the first edit, while matches are still being sought; only
        // those after a change are counted here.
        if (changes > 0)
            ++editReports;
    });
    QCOMPARE(context.replaceAll(replacement), expected);
    QVERIFY(forward);
    // Fewer than two changes would mean that the edits were not divided and the rest of the test
    // showed nothing new.
    QVERIFY2(changes >= 2, qPrintable(QString::number(changes)));
    // One report lies between two stretches and none follows the last: with three changes there
    // are two.
    QCOMPARE(editReports, changes - 1);
    // The total goes by the length of the text, not by the number of matches, so it stays the same
    // whatever is found.
    QCOMPARE(firstTotal, 8 * int(text.size()));
    QCOMPARE(document.toPlainText(), twin.toPlainText());
    QVERIFY(formatRuns(document) == formatRuns(twin));
    QCOMPARE(describe(allMatches(context)), describe(allMatches(oneBlock)));
    QCOMPARE(describe(allMatches(context)),
             describe(steppedMatches(document.toPlainText(), pattern, ZFind::CaseSensitive)));
    // One undo step each (Qt counts the commands in a step).
    for (QTextDocument *each : {&document, &twin}) {
        each->undo();
        QCOMPARE(each->toPlainText(), text);
        QVERIFY(formatRuns(*each) == before);
        // Both must come back to the number from before, though one of them made its edits in many
        // stretches.
        QCOMPARE(each->availableUndoSteps(), undoSteps);
    }
}

void TestZSearchContext::cancelWhileEditingUndoesTheEdits_data()
{
    QTest::addColumn<bool>("formatted");

    QTest::newRow("plain text") << false;
    QTest::newRow("formatted text") << true;
}

/*
    Cancelled from its report once its edits have begun, a replace-all
    undoes them: the text, the formats and the undo steps are as before.
    The redo steps went with the first edit, as with any edit.
*/
void TestZSearchContext::cancelWhileEditingUndoesTheEdits()
{
    QFETCH(bool, formatted);

    QTextDocument document;
    document.setPlainText(wordLines(12000));
    if (formatted)
        addFormats(&document);
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("x"));
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("y"));
    // This leaves a redo step, so that the check for none at the end has something to lose.
    document.undo();
    QVERIFY(document.isRedoAvailable());
    const QString before = document.toPlainText();
    const QVector<FormatRun> beforeRuns = formatRuns(document);
    const int undoSteps = document.availableUndoSteps();

    ZSearchContext context(&document);
    context.setSettings(ZSearchSettings(QStringLiteral("needle")));
    context.setProgressDelay(0);
    int changes = 0;
    connect(&document, &QTextDocument::contentsChange, this, [&changes] { ++changes; });
    bool cancelled = false;
    connect(&context, &ZSearchContext::replaceAllProgress, this, [&] {
        // The cancel waits for the first change, so it falls between two stretches and not into
        // the search before them; the flag makes it happen once.
        if (changes > 0 && !cancelled) {
            cancelled = true;
            context.cancelReplaceAll();
        }
    });
    QCOMPARE(context.replaceAll(QStringLiteral("thimble")), -1);
    QVERIFY(cancelled);
    // The first stretch, and its undo.
    QCOMPARE(changes, 2);
    QCOMPARE(document.toPlainText(), before);
    QVERIFY(formatRuns(document) == beforeRuns);
    QCOMPARE(document.availableUndoSteps(), undoSteps);
    // The edits taken back must not be offered for redo either, or the user could bring back half
    // of a cancelled replace-all.
    QCOMPARE(document.availableRedoSteps(), 0);
    QCOMPARE(describe(allMatches(context)), describe(steppedMatches(before, QStringLiteral("needle"), 0)));

    // Not cancelled, it replaces them all, one undo step.
    disconnect(&context, &ZSearchContext::replaceAllProgress, this, nullptr);
    QCOMPARE(context.replaceAll(QStringLiteral("thimble")), 24000);
    document.undo();
    QCOMPARE(document.toPlainText(), before);
    QCOMPARE(document.availableUndoSteps(), undoSteps);
}

void TestZSearchContext::interruptedWhileEditing_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("document edited") << "edit";
    QTest::newRow("document deleted") << "delete document";
    QTest::newRow("context deleted") << "delete context";
}

/*
    What runs between two stretches of the edits may edit or delete the
    document, or delete the context. Edited, the edits stop and those made
    stay, one undo step under the other edit; the context deleted, the
    edits are undone; the document deleted, nothing is left to edit.
*/
void TestZSearchContext::interruptedWhileEditing()
{
    QFETCH(QString, what);

    const QString text = wordLines(12000);
    // The pointers turn null when their object is deleted. The checks below rely on that, and so
    // do the deletes at the end, which then do nothing.
    QPointer<QTextDocument> document = new QTextDocument;
    document->setPlainText(text);
    const int undoSteps = document->availableUndoSteps();
    QPointer<ZSearchContext> context = new ZSearchContext(document);
    context->setSettings(ZSearchSettings(QStringLiteral("needle")));
    context->setProgressDelay(0);
    int changes = 0;
    connect(document, &QTextDocument::contentsChange, this, [&changes] { ++changes; });
    bool done = false;
    connect(context, &ZSearchContext::replaceAllProgress, this, [&] {
        // Nothing is done before the first stretch is in, and nothing a second time: the edit made
        // below counts as a change itself, and more reports may follow.
        if (changes == 0 || done)
            return;
        done = true;
        // The new cursor stands at the document's start, so "needle " goes in before everything
        // else.
        if (what == QLatin1String("edit"))
            QTextCursor(document).insertText(QStringLiteral("needle "));
        else if (what == QLatin1String("delete document"))
            delete document;
        else
            delete context;
    });
    // The context, or its document, may be deleted while this call is still on the stack. It must
    // come back all the same, with -1 in both cases.
    const int replaced = context->replaceAll(QStringLiteral("thimble"));
    QVERIFY(done);
    if (what == QLatin1String("edit")) {
        // Some of the 24000 are replaced but not all: the edits began, and they stopped at the
        // change from outside.
        QVERIFY(replaced > 0 && replaced < 24000);
        const QString edited = document->toPlainText();
        // The text has no "thimble" of its own, so each one found is a replacement, and the number
        // returned must be exactly those that stayed.
        QCOMPARE(edited.count(QLatin1String("thimble")), replaced);
        document->undo();
        // The first undo takes back the inserted "needle ", seven characters long, and leaves the
        // replacements alone. The second one then takes back every stretch at once.
        QCOMPARE(document->toPlainText(), edited.mid(7));
        document->undo();
        QCOMPARE(document->toPlainText(), text);
        QCOMPARE(document->availableUndoSteps(), undoSteps);
        QCOMPARE(describe(allMatches(*context)), describe(steppedMatches(text, QStringLiteral("needle"), 0)));
    } else if (what == QLatin1String("delete document")) {
        QCOMPARE(replaced, -1);
        QVERIFY(!document);
        // The context outlives its document and must then give a null one, not a dangling pointer.
        QVERIFY(!context->document());
    } else {
        QCOMPARE(replaced, -1);
        QVERIFY(!context);
        // With the context gone nobody could finish the edits, so the text has to be whole again
        // and the undo stack as it was.
        QCOMPARE(document->toPlainText(), text);
        QCOMPARE(document->availableUndoSteps(), undoSteps);
    }
    // Whichever of the two is left is deleted, the context before the document it points to.
    delete context;
    delete document;
}

// The macro makes the application object before the tests run, which the progress dialog and its
// button need. The moc output is included below because a class with Q_OBJECT is defined in this
// source and not in a header.
QTEST_MAIN(TestZSearchContext)
#include "tst_zsearchcontext.moc"
