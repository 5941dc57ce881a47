/*
 * Drives the background spell checker through its signals. After setText() and start(),
 * misspelling() delivers a word and its position, and the checker then waits for
 * continueChecking() before it reports the next word or done(). collectMisspellings() plays that
 * exchange to the end and describe() turns the result into one comparable string; the tests of
 * single steps use signal spies instead. The shared spelling environment has to be set up before a
 * checker is created.
 */
#include "orthontestsupport.h"

#include <Orthon/backgroundchecker.h>
#include <Orthon/speller.h>

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>

using Orthon::BackgroundChecker;

namespace
{
// The start is an index into the whole text in QString units, so it can be passed straight to
// QString::mid(). A run that timed out adds an entry with -1.
struct Found {
    QString word;
    int start;
};

// Runs the checker over text, going on after every misspelling as the
// dialog does when the user ignores a word.
QVector<Found> collectMisspellings(BackgroundChecker &checker, const QString &text)
{
    QVector<Found> found;
    bool finished = false;
    // Both connections end when this object is destroyed on return. The lambdas hold references to
    // local variables, and callers reuse the checker for a second run, whose signals would
    // otherwise reach variables that no longer exist.
    QObject context;
    QObject::connect(&checker, &BackgroundChecker::misspelling, &context,
                     [&found, &checker](const QString &word, int start) {
                         found.append({word, start});
                         checker.continueChecking();
                     });
    // An event loop of its own: QTest::qWaitFor() sleeps between rounds,
    // which would cost every misspelling of a long text a pause.
    QEventLoop loop;
    QObject::connect(&checker, &BackgroundChecker::done, &context, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    // A checker that never finishes ends the loop after 60 seconds. The "<timeout>@-1" entry added
    // below then fails the caller's comparison instead of hanging the program.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    checker.setText(text);
    checker.start();
    // If done() arrived during start(), quit() would have been called on a loop not yet running
    // and would have had no effect. Entering the loop then would wait for the timer.
    if (!finished)
        loop.exec();
    if (!finished)
        found.append({QStringLiteral("<timeout>"), -1});
    return found;
}

// Two findings become, for example, "speling@13 anothr@31". An empty list gives an empty string,
// which is what rows without misspellings expect.
QString describe(const QVector<Found> &found)
{
    QStringList parts;
    for (const Found &f : found)
        parts.append(f.word + QLatin1Char('@') + QString::number(f.start));
    return parts.join(QLatin1Char(' '));
}
}

class tst_OrthonBackgroundChecker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void findsMisspellings_data();
    void findsMisspellings();
    void waitsForContinue();
    void replacementShiftsLaterPositions();
    void changeLanguage();
    void emptyTextIsDoneAtOnce();
    void withoutDictionaryNothingIsReported();
    void checkFromSkipsEarlierText();
    void longLineFindsWhatShortLinesFind();

private:
    // The temporary directory is removed when this member is destroyed, so it lasts for all the
    // tests of the program.
    OrthonTest::SpellEnvironment m_env;
};

void tst_OrthonBackgroundChecker::initTestCase()
{
    QVERIFY(m_env.setUp());
}

void tst_OrthonBackgroundChecker::findsMisspellings_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("correct text") << "en_US" << "The quick brown fox." << "";
    QTest::newRow("one misspelling") << "en_US" << "The qiuck brown fox." << "qiuck@4";
    // Positions run on across lines, with each line break counting as one: "Good line." and its
    // break take 0 to 10, so "speling" starts at 13.
    QTest::newRow("several lines") << "en_US" << "Good line.\nA speling error\nand anothr." << "speling@13 anothr@31";
    QTest::newRow("apostrophe inside word") << "en_US" << "It doesn't matter, it doesn\u2019t." << "";
    QTest::newRow("misspelled word with apostrophe kept whole") << "en_US" << "It doesnn't." << "doesnn't@3";
    QTest::newRow("trailing apostrophe left out") << "en_US" << "The dogs' bowls" << "";
    QTest::newRow("hyphenated compound") << "en_US" << "A well-known fact" << "";
    QTest::newRow("compound with a wrong part reported whole") << "en_US" << "A well-knwon fact" << "well-knwon@2";
    QTest::newRow("dashes between words are no compound") << "en_US" << "yes -- nno" << "nno@7";
    QTest::newRow("url") << "en_US" << "See https://exmaple.org/pth?q=wrng now" << "";
    QTest::newRow("www address") << "en_US" << "See www.exmaple.org now" << "";
    QTest::newRow("e-mail address") << "en_US" << "Mail jhon.doe@exmaple.org now" << "";
    QTest::newRow("numbers") << "en_US" << "In 1999 we had 3rd and 42nd and abc123" << "";
    QTest::newRow("word after an address still checked") << "en_US" << "www.example.org wrng" << "wrng@16";
    // The skipped token still counts towards positions: 10000 letters and a space put "wrng" at
    // 10001.
    QTest::newRow("overlong token skipped") << "en_US" << (QString(10000, QLatin1Char('x')) + QStringLiteral(" wrng")) << "wrng@10001";
    // An unpaired surrogate has no valid UTF-8 form. The whole word around it, "ab" to "cd", is
    // passed over, and checking resumes at 6.
    QTest::newRow("lone surrogate word skipped")
        << "en_US" << (QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("cd wrng")) << "wrng@6";
    QTest::newRow("addresses after a lone surrogate")
        << "en_US" << (QStringLiteral("ab") + QChar(0xD800) + QStringLiteral(" https://exmaple.org/wrng wrng")) << "wrng@29";
    QTest::newRow("test dictionary") << "eo" << "Saluton la mondo kaj la ĉambrp." << "ĉambrp@24";
    // "kuk" is wrong alone but accepted inside "kuk-ruk", so a compound must be looked up as a
    // whole and not only by its parts.
    QTest::newRow("test dictionary compound") << "eo" << "kuk-ruk kaj kuk" << "kuk@12";
    QTest::newRow("test dictionary apostrophe word") << "eo" << "dank'al kaj dank’al" << "";
    // The emoji takes two QChars and the space one, so the word starts at 3 and not at 2.
    QTest::newRow("surrogate pairs count as two positions") << "eo" << "\U0001F600 mondp" << "mondp@3";
}

void tst_OrthonBackgroundChecker::findsMisspellings()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    BackgroundChecker checker;
    checker.changeLanguage(language);
    // Without a dictionary nothing is reported, so the rows that expect an empty result would pass
    // without any checking.
    QVERIFY(checker.isValid());
    const QVector<Found> found = collectMisspellings(checker, text);
    QCOMPARE(describe(found), expected);
    // This tests the rows as well: a wrong position typed into the table and produced by the
    // checker would still not match the text.
    for (const Found &f : found)
        QCOMPARE(text.mid(f.start, f.word.size()), f.word);
}

void tst_OrthonBackgroundChecker::waitsForContinue()
{
    BackgroundChecker checker;
    checker.changeLanguage(QStringLiteral("en_US"));
    QSignalSpy misspelled(&checker, &BackgroundChecker::misspelling);
    QSignalSpy done(&checker, &BackgroundChecker::done);
    checker.setText(QStringLiteral("frist and secnd"));
    checker.start();
    // wait() succeeds only for a signal that arrives after it is called, so start() has to report
    // from the event loop and not directly.
    QVERIFY(misspelled.wait());
    QCOMPARE(misspelled.last().at(0).toString(), QStringLiteral("frist"));
    QCOMPARE(checker.currentContext(), QStringLiteral("frist and secnd"));
    // Running the event loop for a while gives a checker that fails to wait the chance to report
    // "secnd" too early.
    QTest::qWait(50);
    QCOMPARE(misspelled.size(), 1); // nothing more until told to go on
    QCOMPARE(done.size(), 0);
    checker.continueChecking();
    QVERIFY(misspelled.wait());
    QCOMPARE(misspelled.last().at(0).toString(), QStringLiteral("secnd"));
    QCOMPARE(misspelled.last().at(1).toInt(), 10);
    checker.continueChecking();
    QVERIFY(done.wait());
    QCOMPARE(misspelled.size(), 2);
}

void tst_OrthonBackgroundChecker::replacementShiftsLaterPositions()
{
    BackgroundChecker checker;
    checker.changeLanguage(QStringLiteral("en_US"));
    QSignalSpy misspelled(&checker, &BackgroundChecker::misspelling);
    QSignalSpy done(&checker, &BackgroundChecker::done);
    checker.setText(QStringLiteral("teh cat and teh dgo"));
    checker.start();
    QVERIFY(misspelled.wait());
    QCOMPARE(misspelled.last().at(1).toInt(), 0);
    // The replacement is made while the checker waits at the word. It is four characters longer,
    // so the second "teh" moves from 12 to 16 and "dgo" from 16 to 20.
    checker.replace(0, QStringLiteral("teh"), QStringLiteral("the big"));
    QCOMPARE(checker.text(), QStringLiteral("the big cat and teh dgo"));
    checker.continueChecking();
    QVERIFY(misspelled.wait());
    QCOMPARE(misspelled.last().at(0).toString(), QStringLiteral("teh"));
    QCOMPARE(misspelled.last().at(1).toInt(), 16);
    // A replacement that does not match the text is refused.
    checker.replace(16, QStringLiteral("cat"), QStringLiteral("dog"));
    QCOMPARE(checker.text(), QStringLiteral("the big cat and teh dgo"));
    checker.continueChecking();
    QVERIFY(misspelled.wait());
    QCOMPARE(misspelled.last().at(0).toString(), QStringLiteral("dgo"));
    QCOMPARE(misspelled.last().at(1).toInt(), 20);
    checker.continueChecking();
    QVERIFY(done.wait());
}

void tst_OrthonBackgroundChecker::changeLanguage()
{
    BackgroundChecker checker;
    checker.changeLanguage(QStringLiteral("eo"));
    QCOMPARE(checker.language(), QStringLiteral("eo"));
    // The same text and checker are used with both dictionaries, and each rejects the word the
    // other accepts, so a dictionary left over from before would show.
    QCOMPARE(describe(collectMisspellings(checker, QStringLiteral("saluton house"))), QStringLiteral("house@8"));
    checker.changeLanguage(QStringLiteral("en_US"));
    QCOMPARE(checker.language(), QStringLiteral("en_US"));
    QCOMPARE(describe(collectMisspellings(checker, QStringLiteral("saluton house"))), QStringLiteral("saluton@0"));
}

void tst_OrthonBackgroundChecker::emptyTextIsDoneAtOnce()
{
    BackgroundChecker checker;
    QSignalSpy misspelled(&checker, &BackgroundChecker::misspelling);
    QSignalSpy done(&checker, &BackgroundChecker::done);
    checker.setText(QString());
    checker.start();
    // Even with nothing to check, done() has to come through the event loop, after start() has
    // returned.
    QVERIFY(done.wait());
    QCOMPARE(misspelled.size(), 0);
    QVERIFY(checker.currentContext().isEmpty());
}

void tst_OrthonBackgroundChecker::withoutDictionaryNothingIsReported()
{
    BackgroundChecker checker;
    checker.changeLanguage(QStringLiteral("xx_YY"));
    QVERIFY(!checker.isValid());
    QVERIFY(checker.language().isEmpty());
    // The run must still reach done(); otherwise the result would be the timeout entry and not an
    // empty string.
    QCOMPARE(describe(collectMisspellings(checker, QStringLiteral("wrng speling"))), QString());
    QVERIFY(checker.suggest(QStringLiteral("wrng")).isEmpty());
}

void tst_OrthonBackgroundChecker::checkFromSkipsEarlierText()
{
    BackgroundChecker checker;
    checker.changeLanguage(QStringLiteral("en_US"));
    QSignalSpy misspelled(&checker, &BackgroundChecker::misspelling);
    checker.setText(QStringLiteral("frist secnd thrid"));
    // This takes the place of start(). "frist " fills positions 0 to 5, so checking begins at
    // "secnd", and its position is still counted from the start of the text.
    checker.checkFrom(6);
    QVERIFY(misspelled.wait());
    QCOMPARE(misspelled.last().at(0).toString(), QStringLiteral("secnd"));
    QCOMPARE(misspelled.last().at(1).toInt(), 6);
}

// A line of 200 KB is searched a stretch at a time; the misspellings must
// be exactly those found when the same text comes in short lines, each
// segmented whole (breaking it only where a plain letter follows a space).
void tst_OrthonBackgroundChecker::longLineFindsWhatShortLinesFind()
{
    const QString longLine = OrthonTest::trickyText(20000);
    QVERIFY(longLine.size() > 8 * 16384);
    QString shortLines = longLine;
    // A newline takes the place of one space, so both texts keep the same length and the positions
    // can be compared directly. The counter stands last in the condition and rises only at
    // suitable spaces, so every seventh of those becomes a break.
    for (int i = 1, count = 0; i < shortLines.size(); ++i) {
        if (shortLines.at(i - 1) == QLatin1Char(' ') && shortLines.at(i).isLetter() && shortLines.at(i).unicode() < 128
            && ++count % 7 == 0)
            shortLines[i - 1] = QLatin1Char('\n');
    }
    QVERIFY(shortLines.count(QLatin1Char('\n')) > 1000);
    BackgroundChecker checker;
    checker.changeLanguage(QStringLiteral("en_US"));
    const QString expected = describe(collectMisspellings(checker, shortLines));
    // A lower bound on the findings keeps the comparison below from passing on two nearly empty
    // results or on two timeouts.
    QVERIFY(expected.count(QLatin1Char('@')) > 1000);
    QCOMPARE(describe(collectMisspellings(checker, longLine)), expected);
    QVERIFY(checker.currentContext().isEmpty());
}

QTEST_MAIN(tst_OrthonBackgroundChecker)
#include "tst_orthonbackgroundchecker.moc"
