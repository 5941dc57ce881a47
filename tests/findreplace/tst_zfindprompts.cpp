/*
 * Drives a ZFind engine through the two kinds of window it opens: the modeless Find Next prompt
 * and the modal boxes shown once the text is used up. The tests build an engine on a parent
 * widget, feed it with setData() and call find() for the matches. Prompt tests then fetch the
 * dialog with findNextDialog(false) and click its real buttons, while signal spies or lambdas play
 * the application. Box tests must queue an answer in a ModalAnswerer before the call that opens
 * the box, because that call returns only after the box is closed.
 */
#include <zfind.h>

#include <modalanswerer.h>
#include <testlanguage.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using QueloraTest::ModalAnswerer;

namespace
{
// Runs a search until the text is used up, counting the matches.
int findAll(ZFind &find, const QString &text)
{
    // Callers run closeFindNextDialog() before this helper, so the matches counted here bring up
    // no prompt.
    find.setData(text);
    int found = 0;
    // The engine keeps its own position between calls, so no index is passed: "b b b" gives Match
    // three times, and the next result ends the loop.
    while (find.find() == ZFind::Match)
        ++found;
    return found;
}

// Picks the button by its visible label and returns null when no button carries it. The result
// goes straight into mouseClick() in several tests, so a renamed label breaks those as well.
QPushButton *findButtonOf(QDialog *prompt)
{
    const auto buttons = prompt->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (ModalAnswerer::plainButtonText(button) == QLatin1String("Find"))
            return button;
    }
    return nullptr;
}
}

class tst_ZFindPrompts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void promptAppearsAtFirstMatch();
    void findButtonAsksForNextMatch();
    void findButtonWalksExpressionMatches();
    void closingThePromptEndsPrompting_data();
    void closingThePromptEndsPrompting();
    void searchingOnWhenClosedKeepsThePromptAway();
    void closedBeforeFirstMatchNeverShows();
    void promptDiesWithItsParent();

    void finalReportFromTextStart_data();
    void finalReportFromTextStart();
    void continueFromCursorClearsTheOption();
    void stopKeepsTheOption_data();
    void stopKeepsTheOption();
    void questionWhenForcedAndBackwards();
    void boxesPreferTheFindDialogAsParent();
};

void tst_ZFindPrompts::initTestCase()
{
    // Redirects QStandardPaths to test locations before any engine or dialog exists, so the user's
    // own files play no part in the results.
    QStandardPaths::setTestModeEnabled(true);
    QueloraTest::useBuildTreeCatalogues();
}

void tst_ZFindPrompts::promptAppearsAtFirstMatch()
{
    QWidget parent;
    const QString pattern = QStringLiteral("a<b>&");
    ZFind find(pattern, 0, &parent);
    // With false the call only reports an existing prompt. Before the first match there is none,
    // so it must return null rather than create one.
    QVERIFY(!find.findNextDialog(false));
    find.setData(QStringLiteral("x a<b>& y"));
    QCOMPARE(find.find(), ZFind::Match);

    QDialog *prompt = find.findNextDialog(false);
    QVERIFY(prompt);
    QVERIFY(prompt->isVisible());
    QVERIFY(!prompt->isModal());
    QCOMPARE(prompt->parentWidget(), &parent);
    QCOMPARE(prompt->windowTitle(), QStringLiteral("Find Next"));
    const QLabel *label = prompt->findChild<QLabel *>();
    QVERIFY(label);
    // The pattern is shown as typed, not escaped.
    QCOMPARE(label->text(), QStringLiteral("<qt>Find next occurrence of '<b>a<b>&</b>'?</qt>"));

    QPushButton *findButton = findButtonOf(prompt);
    QVERIFY(findButton);
    QVERIFY(findButton->isDefault());
    const QDialogButtonBox *box = prompt->findChild<QDialogButtonBox *>();
    QVERIFY(box);
    // A button with ActionRole neither accepts nor rejects the dialog, which is what lets the
    // prompt stay open after a click. AcceptRole would make the button box emit accepted().
    QCOMPARE(box->buttonRole(findButton), QDialogButtonBox::ActionRole);
    QVERIFY(box->button(QDialogButtonBox::Close));
    // Asking with true while a prompt exists must hand back that same dialog, not build a second
    // one.
    QCOMPARE(find.findNextDialog(true), prompt);

    // A later pattern does not change the label.
    find.setPattern(QStringLiteral("y"));
    // The search goes on in the text set above: "y" is found at its end, after the first match,
    // without another setData().
    QCOMPARE(find.find(), ZFind::Match);
    QCOMPARE(find.findNextDialog(false), prompt);
    QCOMPARE(label->text(), QStringLiteral("<qt>Find next occurrence of '<b>a<b>&</b>'?</qt>"));
}

void tst_ZFindPrompts::findButtonAsksForNextMatch()
{
    QWidget parent;
    ZFind find(QStringLiteral("b"), 0, &parent);
    // Both spies are attached before the first find(), so a signal sent too early, while the
    // prompt is being created, would be counted too.
    QSignalSpy findNext(&find, &ZFind::findNext);
    QSignalSpy closed(&find, &ZFind::dialogClosed);
    find.setData(QStringLiteral("abc b"));
    QCOMPARE(find.find(), ZFind::Match);
    QDialog *prompt = find.findNextDialog(false);
    QVERIFY(QTest::qWaitForWindowExposed(prompt));

    QTest::mouseClick(findButtonOf(prompt), Qt::LeftButton);
    QCOMPARE(findNext.count(), 1);
    QVERIFY(prompt->isVisible());
    // The result is still 0 and the dialog still visible, so the click did not go through
    // accept(), which would hide the prompt and set the result to 1.
    QCOMPARE(prompt->result(), 0);
    QCOMPARE(closed.count(), 0);

    // The application answers with find(), and the prompt stays.
    QCOMPARE(find.find(), ZFind::Match);
    // In "abc b" the first match is at 1 and the second at 4, so the index shows that the search
    // moved on.
    QCOMPARE(find.index(), 4);
    QVERIFY(prompt->isVisible());
}

// Find Next through the prompt never steps into the word just found, and the
// final report counts each word once.
void tst_ZFindPrompts::findButtonWalksExpressionMatches()
{
    QWidget parent;
    ZFind find(QStringLiteral("\\w+ing"), ZFind::RegularExpression | ZFind::CaseSensitive, &parent);
    QList<QPair<int, int>> found;
    ZFind::Result result = ZFind::NoMatch;
    connect(&find, &ZFind::textFound, &find,
            [&found](const QString &, int index, int length) { found << qMakePair(index, length); });
    // Runs find() inside the button click, so result is already up to date when mouseClick()
    // returns and the loop below can test it.
    connect(&find, &ZFind::findNext, &find, [&] { result = find.find(); });
    find.setData(QStringLiteral("ending everything singing"));
    result = find.find();
    // The size limit lets a fourth match in and then stops. A search that steps into words thus
    // fails the comparison below instead of looping for ever.
    while (result == ZFind::Match && found.size() <= 3) {
        QDialog *prompt = find.findNextDialog(false);
        QVERIFY(prompt && QTest::qWaitForWindowExposed(prompt));
        QTest::mouseClick(findButtonOf(prompt), Qt::LeftButton);
    }
    // The words start at 0, 7 and 18. A search resuming one character after a match would also
    // report "nding" at 1, since that fits the expression as well.
    QCOMPARE(found, (QList<QPair<int, int>>{{0, 6}, {7, 10}, {18, 7}}));
    QCOMPARE(result, ZFind::NoMatch);

    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("OK"));
    QVERIFY(!find.shouldRestart(false, true));
    QCOMPARE(answerer.last().text, QStringLiteral("3 matches found."));
    QVERIFY(answerer.unexpected().isEmpty());
}

// Three ways to close the same dialog. They reach it by different routes, yet each must end in a
// single dialogClosed signal.
void tst_ZFindPrompts::closingThePromptEndsPrompting_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close button") << "button";
    QTest::newRow("escape") << "escape";
    QTest::newRow("window closed") << "window";
}

void tst_ZFindPrompts::closingThePromptEndsPrompting()
{
    QFETCH(QString, how);

    QWidget parent;
    ZFind find(QStringLiteral("b"), 0, &parent);
    QSignalSpy closed(&find, &ZFind::dialogClosed);
    find.setData(QStringLiteral("abc b b"));
    QCOMPARE(find.find(), ZFind::Match);
    QDialog *prompt = find.findNextDialog(false);
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    // The Escape case sends a key press, so the prompt is made the active window first and the
    // test waits until it is.
    prompt->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(prompt));

    if (how == QLatin1String("button")) {
        auto *box = prompt->findChild<QDialogButtonBox *>();
        QTest::mouseClick(box->button(QDialogButtonBox::Close), Qt::LeftButton);
    } else if (how == QLatin1String("escape")) {
        QTest::keyClick(prompt, Qt::Key_Escape);
    } else {
        QVERIFY(prompt->close());
    }
    QCOMPARE(closed.count(), 1);
    QVERIFY(!prompt->isVisible());

    // A further match at index 4 must neither bring the closed prompt back nor repeat
    // dialogClosed.
    QCOMPARE(find.find(), ZFind::Match);
    QVERIFY(!prompt->isVisible());
    QCOMPARE(closed.count(), 1);
}

void tst_ZFindPrompts::searchingOnWhenClosedKeepsThePromptAway()
{
    QWidget parent;
    ZFind find(QStringLiteral("b"), 0, &parent);
    QList<ZFind::Result> results;
    // Calls find() from within the dialogClosed signal, while the prompt is still handling its own
    // closing. The match found there must not show it again.
    connect(&find, &ZFind::dialogClosed, &find, [&find, &results] { results << find.find(); });
    find.setData(QStringLiteral("abc b"));
    QCOMPARE(find.find(), ZFind::Match);
    QDialog *prompt = find.findNextDialog(false);
    QVERIFY(QTest::qWaitForWindowExposed(prompt));

    auto *box = prompt->findChild<QDialogButtonBox *>();
    QTest::mouseClick(box->button(QDialogButtonBox::Close), Qt::LeftButton);
    QCOMPARE(results, QList<ZFind::Result>{ZFind::Match});
    QCOMPARE(find.index(), 4);
    QVERIFY(!prompt->isVisible());
}

void tst_ZFindPrompts::closedBeforeFirstMatchNeverShows()
{
    QWidget parent;
    ZFind find(QStringLiteral("b"), 0, &parent);
    // Closing is allowed before a prompt exists and is remembered: the three matches that follow
    // create no dialog at all, not even a hidden one.
    find.closeFindNextDialog();
    QCOMPARE(findAll(find, QStringLiteral("b b b")), 3);
    QVERIFY(!find.findNextDialog(false));
    QVERIFY(parent.findChildren<QDialog *>().isEmpty());
}

void tst_ZFindPrompts::promptDiesWithItsParent()
{
    auto *parent = new QWidget;
    // The engine lives elsewhere, so the prompt's parent can go first.
    QObject owner;
    auto *find = new ZFind(QStringLiteral("b"), 0, parent);
    find->setData(QStringLiteral("b"));
    QCOMPARE(find->find(), ZFind::Match);
    QPointer<QDialog> prompt = find->findNextDialog(false);
    QVERIFY(prompt);
    QCOMPARE(prompt->parentWidget(), parent);
    // Must come before the parent is deleted. The deletion is meant to take the prompt but not the
    // engine, which is still used below.
    find->setParent(&owner);
    delete parent;
    // QPointer turns null when the dialog is destroyed, so this proves deletion and not just
    // hiding.
    QVERIFY(!prompt);
    QVERIFY(!find->findNextDialog(false));
    find->closeFindNextDialog();
    // Deleted by hand while owner is still alive. A QObject leaves its parent's child list when
    // destroyed, so owner does not delete it again.
    delete find;
}

void tst_ZFindPrompts::finalReportFromTextStart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expectedMessage");

    QTest::newRow("one match") << "abc" << "b" << "1 match found.";
    QTest::newRow("several matches") << "b b b" << "b" << "3 matches found.";
    // The box shows rich text, so the pattern must be escaped: "<x&" appears as "&lt;x&amp;". The
    // prompt's label, by contrast, shows the pattern as typed.
    QTest::newRow("no match, pattern escaped")
        << "abc" << "<x&"
        << "<qt>No matches found for '<b>&lt;x&amp;</b>'.</qt>";
}

void tst_ZFindPrompts::finalReportFromTextStart()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, expectedMessage);

    QWidget parent;
    ZFind find(pattern, 0, &parent);
    find.closeFindNextDialog();
    findAll(find, text);

    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("OK"));
    // With options 0 and no forced question there is nothing to restart from, so the box offers
    // only OK and the call returns false.
    QVERIFY(!find.shouldRestart(false, true));
    QCOMPARE(answerer.answered().size(), 1);
    QCOMPARE(answerer.last().className, QStringLiteral("QMessageBox"));
    QCOMPARE(answerer.last().text, expectedMessage);
    QCOMPARE(answerer.last().buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_ZFindPrompts::continueFromCursorClearsTheOption()
{
    QWidget parent;
    ZFind find(QStringLiteral("b"), ZFind::FromCursor, &parent);
    find.closeFindNextDialog();
    QCOMPARE(findAll(find, QStringLiteral("ab b")), 2);

    {
        ModalAnswerer answerer;
        answerer.clickButton(QStringLiteral("Continue"));
        QVERIFY(find.shouldRestart(false, true));
        QCOMPARE(answerer.answered().size(), 1);
        QCOMPARE(answerer.last().text,
                 QStringLiteral("<qt>2 matches found.<br><br>Continue from the beginning?</qt>"));
        QCOMPARE(answerer.last().buttons,
                 (QStringList{QStringLiteral("Continue"), QStringLiteral("Stop")}));
        QVERIFY(answerer.unexpected().isEmpty());
    }
    // Choosing Continue drops FromCursor, so the next round counts as a search of the whole text.
    // The literal is 0L because QCOMPARE needs both sides to be of the same type, here long.
    QCOMPARE(find.options() & ZFind::FromCursor, 0L);

    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("OK"));
    QVERIFY(!find.shouldRestart(false, true));
    // The same call now only informs. The count is still 2, since answering the question did not
    // reset it.
    QCOMPARE(answerer.last().text, QStringLiteral("2 matches found."));
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_ZFindPrompts::stopKeepsTheOption_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("stop button") << "Stop";
    // An empty answer stands for pressing Escape in the test below; other values are button
    // labels.
    QTest::newRow("escape") << "";
}

void tst_ZFindPrompts::stopKeepsTheOption()
{
    QFETCH(QString, answer);

    QWidget parent;
    ZFind find(QStringLiteral("<q>"), ZFind::FromCursor, &parent);
    find.closeFindNextDialog();
    findAll(find, QStringLiteral("nothing"));

    ModalAnswerer answerer;
    if (answer.isEmpty())
        answerer.pressEscape();
    else
        answerer.clickButton(answer);
    QVERIFY(!find.shouldRestart(false, true));
    QCOMPARE(answerer.answered().size(), 1);
    QCOMPARE(answerer.last().text,
             QStringLiteral("<qt>No matches found for '<b>&lt;q&gt;</b>'.<br><br>"
                            "Continue from the beginning?</qt>"));
    // Refusing to continue leaves FromCursor set, unlike the Continue answer, so a later call
    // would ask again.
    QVERIFY(find.options() & ZFind::FromCursor);
}

void tst_ZFindPrompts::questionWhenForcedAndBackwards()
{
    QWidget parent;
    ZFind find(QStringLiteral("z"), ZFind::FindBackwards, &parent);
    find.closeFindNextDialog();
    findAll(find, QStringLiteral("abc"));

    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("Continue"));
    // FromCursor is not set, so only the first argument forces the question. The false second
    // argument replaces the match count with the place reached, and searching backwards turns the
    // wording round: beginning reached, continue from the end.
    QVERIFY(find.shouldRestart(true, false));
    QCOMPARE(answerer.last().text,
             QStringLiteral("<qt>Beginning of document reached.<br><br>Continue from the end?</qt>"));
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_ZFindPrompts::boxesPreferTheFindDialogAsParent()
{
    QWidget parent;
    // Created on the heap so that it can be deleted halfway through, while the engine still has it
    // as its find dialog.
    auto *findDialog = new QDialog(&parent);
    ZFind find(QStringLiteral("b"), 0, &parent, findDialog);
    find.setData(QStringLiteral("b"));
    QCOMPARE(find.find(), ZFind::Match);
    QDialog *prompt = find.findNextDialog(false);

    // Kept for the comparison after the dialog is gone; from then on only the address is used.
    QWidget *const findDialogAddress = findDialog;
    QList<QWidget *> parents;
    ModalAnswerer answerer;
    // Notes the parent while the box is open, then presses Escape so that displayFinalDialog() can
    // return. One handler is queued before each box.
    const auto recordParent = [&parents](QWidget *box) {
        parents << box->parentWidget();
        QTest::keyClick(box, Qt::Key_Escape);
    };
    answerer.interact(recordParent);
    find.displayFinalDialog();
    delete findDialog;
    answerer.interact(recordParent);
    find.displayFinalDialog();
    find.closeFindNextDialog();
    answerer.interact(recordParent);
    find.displayFinalDialog();

    // The parent falls back step by step: the find dialog while it exists, then the Find Next
    // prompt, and the engine's parent once that prompt is closed too.
    QCOMPARE(parents.size(), 3);
    QCOMPARE(parents.at(0), findDialogAddress);
    QCOMPARE(parents.at(1), prompt);
    QCOMPARE(parents.at(2), &parent);
    QVERIFY(answerer.unexpected().isEmpty());
}

QTEST_MAIN(tst_ZFindPrompts)
#include "tst_zfindprompts.moc"
