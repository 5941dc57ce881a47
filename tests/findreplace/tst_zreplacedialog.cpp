/*
 * Drives a find-and-replace dialog through simulated clicks, typing, pasting and Tab presses, and
 * checks its options, its message boxes, its two histories and its placeholder menu. The helpers
 * find controls by their visible label, so a changed label or mnemonic breaks the lookup.
 * Table-driven tests take their rows from the matching _data function. Modal boxes and popup menus
 * block the click that opens them, so a ModalAnswerer or PopupMenuChooser has to be set up before
 * that click. Acceptance is observed through okClicked, since the dialog itself stays open when it
 * was shown modelessly.
 */
#include "dialogtestsupport.h"

#include <zfind.h>
#include <VantroCompletion/zhistorycombobox.h>
#include <VantroI18n/zlocalizedstring.h>
#include <zreplacedialog.h>

#include <modalanswerer.h>
#include <popupmenuchooser.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

using namespace DialogTest;
using QueloraTest::ModalAnswerer;
using QueloraTest::PopupMenuChooser;

namespace
{
// Defines two captures. The highest reference a replacement may use with it is therefore \2, and
// the placeholder menu offers two captured texts.
const QString twoGroups = QStringLiteral("([ab])([\\d])");

// The ampersand is part of the label that is looked up, so the mnemonic is checked together with
// the text.
QCheckBox *regExpBox(const QWidget *dialog)
{
    return checkBox(dialog, QStringLiteral("Regular e&xpression"));
}

QCheckBox *placeholdersBox(const QWidget *dialog)
{
    return checkBox(dialog, QStringLiteral("Use p&laceholders"));
}

QPushButton *placeholderButton(const QWidget *dialog)
{
    return pushButton(dialog, QStringLiteral("Insert Place&holder"));
}

// Goes through a click instead of QCheckBox::setChecked, so the dialog sees what a user would do.
// A box that already has the wanted state is left alone, because a click would turn it the wrong
// way.
void setChecked(QCheckBox *box, bool checked)
{
    if (box->isChecked() != checked)
        click(box);
}

// Moves the focus with Tab, as a user does, until the replacement field has it.
bool tabToTheReplacementField(const QWidget *dialog)
{
    // This is the combo box and not its line edit; focusedControl() is compared with combo boxes
    // throughout these tests.
    const QWidget *replacement = combo(dialog, QStringLiteral("Replace&ment text:"));
    // The limit stops the loop when the field can't be reached. With regular expressions on, the
    // field is the third stop after the pattern field, as tabOrderRunsThroughEveryControl shows,
    // so five presses leave some room.
    for (int presses = 0; presses < 5 && focusedControl() != replacement; ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // False means the limit was used up; callers wrap the result in QVERIFY so that later keys
    // don't go to a wrong control.
    return focusedControl() == replacement;
}
} // namespace

// QtTest calls the private slots one after another. The class has no data members and each test
// builds its own dialog, so no test depends on what another one left behind.
class tst_ZReplaceDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest recognises this name and runs it once, before the first test function.
    void initTestCase();

    void replaceModeShowsEveryWidget();
    void tabOrderRunsThroughEveryControl();
    void constructorAppliesOnlyTheFindFlags();
    void replaceFlagsHaveNoMask();

    // A slot whose name ends in _data isn't a test: QtTest calls it to fill the table, then runs
    // the slot without the suffix once per row.
    void placeholderCheck_data();
    void placeholderCheck();
    void replacementEntersItsHistoryAfterOk();
    void refusedPatternStillRemembersTheReplacement();
    void ownerMayDeleteTheDialogOnOk();
    void longTextsReachTheOwnerWhole();
    void emptyReplacementIsPartOfTheHistory();
    void firstShowInstallsTheReplacementHistory();
    void setReplacementHistoryKeepsTheText();
    void historiesKeepTheTenNewestEntries();
    void replaceExtensionSitsBelowThePlaceholders();
    void modalReplaceClosesOnSuccess();
    void modalReplaceSurvivesAPlaceholderError();
    void returnInAReopenedDialogPressesReplace_data();
    void returnInAReopenedDialogPressesReplace();

    void placeholderMenuFollowsThePattern_data();
    void placeholderMenuFollowsThePattern();
    void placeholderMenuInsertsAReference_data();
    void placeholderMenuInsertsAReference();
    void placeholderButtonFollowsUsePlaceholders();
};

void tst_ZReplaceDialog::initTestCase()
{
    // Sends QStandardPaths to test locations, so that running the tests neither reads nor changes
    // the user's own files there.
    QStandardPaths::setTestModeEnabled(true);
    // The tests compare and look up visible texts, so the catalogue directory is set before the
    // first dialog is built.
    ZLocalizedString::setCatalogueDirectory(QUELORA_CATALOGUE, QStringLiteral(QUELORA_BUILD_LOCALEDIR));
}

void tst_ZReplaceDialog::replaceModeShowsEveryWidget()
{
    ZReplaceDialog dialog;
    QVERIFY(showAndActivate(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Replace Text"));
    QVERIFY(replacementField(&dialog)->isVisible());
    QVERIFY(placeholdersBox(&dialog)->isVisible());
    QVERIFY(placeholderButton(&dialog)->isVisible());
    QVERIFY(checkBox(&dialog, QStringLiteral("&Prompt on replace"))->isVisible());

    QPushButton *ok = okButton(&dialog);
    QCOMPARE(ok->text(), QStringLiteral("&Replace"));
    QVERIFY(ok->icon().isNull());
    QCOMPARE(ok->toolTip(), QStringLiteral("Start replace"));
    QCOMPARE(ok->whatsThis(),
             QStringLiteral("<qt>If you press the <b>Replace</b> button, the text you entered "
                            "above is searched for within the document and any occurrence is "
                            "replaced with the replacement text.</qt>"));
    // Nothing has been entered yet. The tests that press Replace fill in a pattern first.
    QVERIFY(!ok->isEnabled());
}

void tst_ZReplaceDialog::tabOrderRunsThroughEveryControl()
{
    ZReplaceDialog dialog(nullptr, 0, {}, {}, true);
    // Tab passes over disabled widgets. Without BackReference the Insert Placeholder button is
    // disabled, and the walk would miss one of the expected stops.
    dialog.setOptions(ZFind::RegularExpression | ZReplaceDialog::BackReference);
    QVERIFY(showAndActivate(&dialog));

    // The order of this list is the expected Tab order, starting with the stop after the pattern
    // field.
    QList<QWidget *> expected{regExpBox(&dialog), pushButton(&dialog, QStringLiteral("&Edit...")),
                              combo(&dialog, QStringLiteral("Replace&ment text:")),
                              placeholdersBox(&dialog), placeholderButton(&dialog)};
    for (const char *label : {"C&ase sensitive", "&Whole words only", "From c&ursor",
                              "Find &backwards", "&Selected text", "&Prompt on replace"})
        expected.append(checkBox(&dialog, QString::fromLatin1(label)));

    QCOMPARE(focusedControl(), combo(&dialog, QStringLiteral("&Text to find:")));
    for (QWidget *next : qAsConst(expected)) {
        // A label that matches nothing should fail here, and not as a confusing focus mismatch
        // below.
        QVERIFY(next);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedControl(), next);
    }
}

void tst_ZReplaceDialog::constructorAppliesOnlyTheFindFlags()
{
    // Three flags go in and two come out: BackReference is dropped. PromptOnReplace looks applied,
    // but the box is also checked in a dialog built without flags, as modalReplaceClosesOnSuccess
    // shows.
    ZReplaceDialog dialog(nullptr,
                          ZReplaceDialog::PromptOnReplace | ZReplaceDialog::BackReference
                              | ZFind::CaseSensitive);
    QCheckBox *prompt = checkBox(&dialog, QStringLiteral("&Prompt on replace"));
    QVERIFY(prompt->isChecked());
    QVERIFY(!placeholdersBox(&dialog)->isChecked());
    QVERIFY(!placeholderButton(&dialog)->isEnabled());
    // options() returns a long, and QCOMPARE needs both sides to have the same type, hence the
    // cast.
    QCOMPARE(dialog.options(), long(ZReplaceDialog::PromptOnReplace | ZFind::CaseSensitive));

    // Unlike the constructor, setOptions() does reach the replace flags. It also replaces the
    // whole set: CaseSensitive isn't passed here and is gone from the result.
    dialog.setOptions(ZReplaceDialog::PromptOnReplace | ZReplaceDialog::BackReference);
    QVERIFY(prompt->isChecked());
    QVERIFY(placeholdersBox(&dialog)->isChecked());
    QVERIFY(placeholderButton(&dialog)->isEnabled());
    QCOMPARE(dialog.options(), long(ZReplaceDialog::PromptOnReplace | ZReplaceDialog::BackReference));

    // Zero clears the prompt box as well, although that box starts out checked.
    dialog.setOptions(0);
    QVERIFY(!prompt->isChecked());
    QVERIFY(!placeholdersBox(&dialog)->isChecked());
    QCOMPARE(dialog.options(), 0L);
}

// A find option can be declared unsupported, and setOptions() then ignores its flag. The replace
// flags have no such switch: BackReference survives even with regular expressions unsupported,
// while CaseSensitive is filtered out.
void tst_ZReplaceDialog::replaceFlagsHaveNoMask()
{
    ZReplaceDialog dialog;
    dialog.setSupportsRegularExpressionFind(false);
    dialog.setSupportsCaseSensitiveFind(false);
    dialog.setOptions(ZReplaceDialog::BackReference | ZFind::CaseSensitive);
    QCOMPARE(dialog.options(), long(ZReplaceDialog::BackReference));

    // The user's clicks reach options() too.
    QVERIFY(showAndActivate(&dialog));
    // The spy starts after setOptions(), so it counts just the two clicks. The first turns the
    // prompt on and the second turns the placeholders off, which leaves PromptOnReplace alone.
    QSignalSpy changed(&dialog, &ZFindDialog::optionsChanged);
    click(checkBox(&dialog, QStringLiteral("&Prompt on replace")));
    click(placeholdersBox(&dialog));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(dialog.options(), long(ZReplaceDialog::PromptOnReplace));
}

// Each row gives a pattern, a replacement, the two options and the expected message. The C++
// literals double each backslash: "\\3" is the two characters \3 in the field.
void tst_ZReplaceDialog::placeholderCheck_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("regularExpression");
    QTest::addColumn<bool>("placeholders");
    QTest::addColumn<QString>("message");  // empty: accepted

    QTest::newRow("reference beyond two captures")
        << twoGroups << QStringLiteral("\\3") << true << true
        << QStringLiteral("Your replacement string is referencing a capture greater than '\\2', "
                          "but your pattern only defines 2 captures.\nPlease correct.");
    // The wording depends on the number of captures: plural for two, singular for one, and "no
    // captures" for none.
    QTest::newRow("reference beyond one capture")
        << QStringLiteral("a(b)c") << QStringLiteral("\\2") << true << true
        << QStringLiteral("Your replacement string is referencing a capture greater than '\\1', "
                          "but your pattern only defines 1 capture.\nPlease correct.");
    QTest::newRow("reference without captures")
        << QStringLiteral("abc") << QStringLiteral("\\1") << true << true
        << QStringLiteral("Your replacement string is referencing a capture greater than '\\0', "
                          "but your pattern defines no captures.\nPlease correct.");
    // \1 and \2 exist, \7 and \9 don't. The check stops at the first bad reference, so one message
    // appears and not two.
    QTest::newRow("first bad reference among good ones")
        << twoGroups << QStringLiteral("\\1\\2\\7\\9") << true << true
        << QStringLiteral("Your replacement string is referencing a capture greater than '\\2', "
                          "but your pattern only defines 2 captures.\nPlease correct.");
    // \0 stands for the complete match and is valid with any pattern that compiles, so it needs no
    // capture.
    QTest::newRow("every existing capture") << twoGroups << QStringLiteral("\\1 and \\2 in (\\0)")
                                            << true << true << QString();
    // The field holds \\3. The two backslashes form an escaped backslash and the 3 is plain text,
    // so nothing is referenced.
    QTest::newRow("escaped backslash before digits")
        << QStringLiteral("(a)") << QStringLiteral("\\\\3") << true << true << QString();
    // The field holds \\\3. The first two backslashes pair up and the third one starts a reference
    // to capture 3, where the pattern has one. An even run of backslashes hides the digits, an odd
    // run doesn't.
    QTest::newRow("odd backslash run before digits")
        << QStringLiteral("(a)") << QStringLiteral("\\\\\\3") << true << true
        << QStringLiteral("Your replacement string is referencing a capture greater than '\\1', "
                          "but your pattern only defines 1 capture.\nPlease correct.");
    // Read as capture 10, and not as capture 1 followed by a zero, which would be accepted with
    // this pattern.
    QTest::newRow("several digits form one number")
        << QStringLiteral("(a)") << QStringLiteral("\\10") << true << true
        << QStringLiteral("Your replacement string is referencing a capture greater than '\\1', "
                          "but your pattern only defines 1 capture.\nPlease correct.");
    // Twenty nines don't fit even an unsigned 64-bit integer. A failed conversion must still count
    // as too large; if it were taken as 0, it would pass as the complete match.
    QTest::newRow("number too long for any capture")
        << QStringLiteral("(a)") << QStringLiteral("\\99999999999999999999") << true << true
        << QStringLiteral("Your replacement string is referencing a capture greater than '\\1', "
                          "but your pattern only defines 1 capture.\nPlease correct.");
    // The pattern has two pairs of parentheses but (?:a) captures nothing, so the count is 1 and
    // \2 is refused.
    QTest::newRow("non-capturing group does not count")
        << QStringLiteral("(?:a)(b)") << QStringLiteral("\\2") << true << true
        << QStringLiteral("Your replacement string is referencing a capture greater than '\\1', "
                          "but your pattern only defines 1 capture.\nPlease correct.");
    // A replacement is not always valid UTF-16 (pasted text can hold half a
    // surrogate pair); its references are checked all the same.
    QTest::newRow("reference beside a lone surrogate")
        << QStringLiteral("abc") << (QStringLiteral("\\1") + QChar(0xD801) + QLatin1Char('x'))
        << true << true
        << QStringLiteral("Your replacement string is referencing a capture greater than '\\0', "
                          "but your pattern defines no captures.\nPlease correct.");
    // The opposite case: a low surrogate without its high half stands before a valid reference,
    // and the text must be accepted unchanged.
    QTest::newRow("existing reference beside a lone surrogate")
        << QStringLiteral("(a)") << (QChar(0xDC00) + QStringLiteral("\\1")) << true << true
        << QString();
    // This row and the next turn off one option each. The check needs both; with either one off,
    // \9 is accepted although the pattern has no capture.
    QTest::newRow("no check without placeholders")
        << QStringLiteral("abc") << QStringLiteral("\\9") << true << false << QString();
    QTest::newRow("no check without regular expression")
        << QStringLiteral("abc") << QStringLiteral("\\9") << false << true << QString();
    // Captures can't be counted in a pattern that doesn't compile, so the syntax message comes
    // first and \1 isn't mentioned. The number is the error position, here the end of the
    // one-character pattern.
    QTest::newRow("syntax error is reported before captures")
        << QStringLiteral("(") << QStringLiteral("\\1") << true << true
        << invalidPatternMessage(QStringLiteral("("), 1);
    // The pattern's syntax is checked whenever regular expressions are on, with or without
    // placeholders.
    QTest::newRow("syntax error without placeholders")
        << QStringLiteral("a(") << QStringLiteral("x") << true << false
        << invalidPatternMessage(QStringLiteral("a("), 2);
}

void tst_ZReplaceDialog::placeholderCheck()
{
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(bool, regularExpression);
    QFETCH(bool, placeholders);
    QFETCH(QString, message);

    // Both histories start with one older entry, so the checks at the end can tell an entry put in
    // front from a list that was replaced.
    const QStringList findHistory{QStringLiteral("older pattern")};
    const QStringList replaceHistory{QStringLiteral("older replacement")};
    ZReplaceDialog dialog(nullptr, 0, findHistory, replaceHistory);
    QVERIFY(showAndActivate(&dialog));
    typeInto(findField(&dialog), pattern);
    // Half a surrogate pair cannot be typed; it comes in by pasting.
    const bool hasSurrogate =
        std::any_of(replacement.cbegin(), replacement.cend(), [](QChar c) { return c.isSurrogate(); });
    if (hasSurrogate)
        pasteInto(replacementField(&dialog), replacement);
    else
        typeInto(replacementField(&dialog), replacement);
    // Makes sure the text arrived unchanged, lone surrogates included; otherwise the row would
    // test a different replacement.
    QCOMPARE(replacementField(&dialog)->text(), replacement);
    setChecked(regExpBox(&dialog), regularExpression);
    setChecked(placeholdersBox(&dialog), placeholders);

    QSignalSpy ok(&dialog, &ZFindDialog::okClicked);
    {
        // Has to exist before the click: a message box runs its own event loop, and click()
        // doesn't return until the box is closed.
        ModalAnswerer answerer;
        if (!message.isEmpty())
            answerer.clickButton(QStringLiteral("OK"));
        click(okButton(&dialog));
        // Catches boxes in the rows that expect none, and second boxes in the rows that expect
        // one.
        QVERIFY(answerer.unexpected().isEmpty());
        QCOMPARE(answerer.answered().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(answerer.last().text, message);
            // The pattern's syntax is an error; a missing capture is only
            // information.
            const bool syntax = isInvalidPatternMessage(message);
            QCOMPARE(answerer.last().title,
                     syntax ? QStringLiteral("Error") : QStringLiteral("Information"));
        }
    }
    // Holds for accepted rows too. A dialog shown without exec() stays open after OK, and its
    // owner decides when to hide it.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.pattern(), pattern);
    QCOMPARE(dialog.replacement(), replacement);
    if (message.isEmpty()) {
        QCOMPARE(ok.count(), 1);
        // The accepted text goes to the front and the older entry moves down.
        QCOMPARE(dialog.findHistory(), QStringList({pattern, findHistory.first()}));
        QCOMPARE(dialog.replacementHistory(), QStringList({replacement, replaceHistory.first()}));
    } else {
        QCOMPARE(ok.count(), 0);
        QCOMPARE(dialog.findHistory(), findHistory);
        // A refusal of the pattern itself still remembers the replacement;
        // a refused placeholder does not.
        const bool patternRefused = isInvalidPatternMessage(message);
        QCOMPARE(dialog.replacementHistory(),
                 patternRefused ? QStringList({replacement, replaceHistory.first()}) : replaceHistory);
    }
}

// Fixes the order of events on OK: the pattern enters its history, okClicked is emitted, and then
// the replacement enters its own. A handler that reads both histories sees the new pattern but not
// yet the new replacement.
void tst_ZReplaceDialog::replacementEntersItsHistoryAfterOk()
{
    ZReplaceDialog dialog;
    QVERIFY(showAndActivate(&dialog));
    typeInto(findField(&dialog), QStringLiteral("cat"));
    typeInto(replacementField(&dialog), QStringLiteral("dog"));
    QStringList historyAtOk;
    QStringList findHistoryAtOk;
    // Both histories are copied inside the handler, because by the time click() returns the
    // replacement has been added.
    connect(&dialog, &ZFindDialog::okClicked, this, [&] {
        historyAtOk = dialog.replacementHistory();
        findHistoryAtOk = dialog.findHistory();
    });
    click(okButton(&dialog));
    QVERIFY(historyAtOk.isEmpty());
    QCOMPARE(findHistoryAtOk, QStringList{QStringLiteral("cat")});
    QCOMPARE(dialog.replacementHistory(), QStringList{QStringLiteral("dog")});
}

void tst_ZReplaceDialog::refusedPatternStillRemembersTheReplacement()
{
    // RegularExpression is a find flag, so the constructor accepts it and the box needs no click.
    ZReplaceDialog dialog(nullptr, ZFind::RegularExpression);
    QVERIFY(showAndActivate(&dialog));
    typeInto(findField(&dialog), QStringLiteral("[unclosed"));
    typeInto(replacementField(&dialog), QStringLiteral("kept"));
    QSignalSpy ok(&dialog, &ZFindDialog::okClicked);
    {
        ModalAnswerer answerer;
        answerer.clickButton(QStringLiteral("OK"));
        click(okButton(&dialog));
        // The position 9 is the length of "[unclosed": the missing bracket is noticed at the end
        // of the pattern.
        QCOMPARE(answerer.last().text, invalidPatternMessage(QStringLiteral("[unclosed"), 9));
    }
    QCOMPARE(ok.count(), 0);
    QVERIFY(dialog.isVisible());
    // The two histories differ here: the refused pattern isn't remembered, the replacement typed
    // with it is.
    QVERIFY(dialog.findHistory().isEmpty());
    QCOMPARE(dialog.replacementHistory(), QStringList{QStringLiteral("kept")});
    QCOMPARE(dialog.replacement(), QStringLiteral("kept"));
    QCOMPARE(dialog.pattern(), QStringLiteral("[unclosed"));
}

// The replacement enters its history after okClicked, so the dialog still has work to do when the
// handler returns. That work must notice that the handler may have deleted the dialog.
void tst_ZReplaceDialog::ownerMayDeleteTheDialogOnOk()
{
    // QPointer turns null when the dialog is destroyed, which is what the check after the click
    // relies on.
    QPointer<ZReplaceDialog> dialog = new ZReplaceDialog;
    QVERIFY(showAndActivate(dialog));
    typeInto(findField(dialog), QStringLiteral("cat"));
    typeInto(replacementField(dialog), QStringLiteral("dog"));
    QString replacementAtOk;
    connect(dialog, &ZFindDialog::okClicked, this, [&] {
        // Must be read before the delete in the next step.
        replacementAtOk = dialog->replacement();
        delete dialog;
    });
    click(okButton(dialog));
    QVERIFY(!dialog);
    QCOMPARE(replacementAtOk, QStringLiteral("dog"));
}

// Both fields take more than a line edit's default 32767 characters.
void tst_ZReplaceDialog::longTextsReachTheOwnerWhole()
{
    QString pattern;
    QString replacement;
    // Numbered pieces ("p0 p1 p2 ...") make a lost or repeated part visible, which one repeated
    // letter would not. The prefixes are equally long, so both texts reach the same size, at least
    // 100000 characters.
    for (int i = 0; replacement.size() < 100000; ++i) {
        pattern += QStringLiteral("p%1 ").arg(i);
        replacement += QStringLiteral("r%1 ").arg(i);
    }
    ZReplaceDialog dialog;
    QVERIFY(showAndActivate(&dialog));
    pasteInto(findField(&dialog), pattern);
    pasteInto(replacementField(&dialog), replacement);
    QStringList textsAtOk;
    connect(&dialog, &ZFindDialog::okClicked, this, [&] {
        textsAtOk = QStringList{dialog.pattern(), dialog.replacement()};
    });
    ModalAnswerer answerer;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(answerer.unexpected().isEmpty());
    QCOMPARE(textsAtOk.size(), 2);
    // Sizes are compared first because they give a readable failure. The contents use QVERIFY with
    // ==, which doesn't print the long strings as QCOMPARE would.
    QCOMPARE(textsAtOk.at(0).size(), pattern.size());
    QCOMPARE(textsAtOk.at(1).size(), replacement.size());
    QVERIFY(textsAtOk.at(0) == pattern);
    QVERIFY(textsAtOk.at(1) == replacement);
    QVERIFY(dialog.findHistory().constFirst() == pattern);
    QVERIFY(dialog.replacementHistory().constFirst() == replacement);
}

void tst_ZReplaceDialog::emptyReplacementIsPartOfTheHistory()
{
    ZReplaceDialog dialog(nullptr, 0, {}, {QStringLiteral("FOO"), QStringLiteral("BAR")});
    QVERIFY(showAndActivate(&dialog));
    // The outer parentheses are needed: the preprocessor doesn't treat braces as grouping and
    // would split the list at its comma.
    QCOMPARE(dialog.replacementHistory(), (QStringList{QStringLiteral("FOO"), QStringLiteral("BAR")}));

    typeInto(replacementField(&dialog), QString());
    // No OK has been pressed yet. An empty current text shows up at the front of the history at
    // once, whereas a typed text has to wait for OK.
    QCOMPARE(dialog.replacementHistory(),
             (QStringList{QString(), QStringLiteral("FOO"), QStringLiteral("BAR")}));

    // Replacing with nothing is accepted and stays first.
    typeInto(findField(&dialog), QStringLiteral("x"));
    QSignalSpy ok(&dialog, &ZFindDialog::okClicked);
    click(okButton(&dialog));
    QCOMPARE(ok.count(), 1);
    // The empty entry was already in front, so accepting it must not add a second one.
    QCOMPARE(dialog.replacementHistory(),
             (QStringList{QString(), QStringLiteral("FOO"), QStringLiteral("BAR")}));
}

void tst_ZReplaceDialog::firstShowInstallsTheReplacementHistory()
{
    const QStringList history{QStringLiteral("FOO"), QStringLiteral("BAR")};
    ZReplaceDialog dialog(nullptr, 0, {QStringLiteral("pattern")}, history);
    // Before the first show the list given to the constructor isn't in place yet. What is reported
    // is the empty current text, which counts as an entry.
    QCOMPARE(dialog.replacementHistory(), QStringList{QString()});

    QVERIFY(showAndActivate(&dialog));
    // Installing the history also puts its first entry into the field, without selecting it, and
    // the focus stays in the pattern field.
    QCOMPARE(dialog.replacement(), QStringLiteral("FOO"));
    QVERIFY(replacementField(&dialog)->selectedText().isEmpty());
    QCOMPARE(dialog.replacementHistory(), history);
    QCOMPARE(dialog.pattern(), QStringLiteral("pattern"));
    QCOMPARE(focusedControl(), combo(&dialog, QStringLiteral("&Text to find:")));

    typeInto(replacementField(&dialog), QStringLiteral("typed"));
    dialog.hide();
    // A second show must not install the constructor's list again, or it would overwrite "typed"
    // with "FOO". The text was never accepted, so the history stays as it was.
    QVERIFY(showAndActivate(&dialog));
    QCOMPARE(dialog.replacement(), QStringLiteral("typed"));
    QCOMPARE(dialog.replacementHistory(), history);
}

void tst_ZReplaceDialog::setReplacementHistoryKeepsTheText()
{
    ZReplaceDialog dialog;
    QVERIFY(showAndActivate(&dialog));
    typeInto(replacementField(&dialog), QStringLiteral("mine"));
    // On a visible dialog the list is swapped while the field keeps its text, which isn't added to
    // the new list. An empty list therefore gives an empty history here, since the current text
    // isn't empty.
    dialog.setReplacementHistory({QStringLiteral("a"), QStringLiteral("b")});
    QCOMPARE(dialog.replacement(), QStringLiteral("mine"));
    QCOMPARE(dialog.replacementHistory(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    dialog.setReplacementHistory({});
    QVERIFY(dialog.replacementHistory().isEmpty());
    QCOMPARE(dialog.replacement(), QStringLiteral("mine"));
}

void tst_ZReplaceDialog::historiesKeepTheTenNewestEntries()
{
    QStringList patterns;
    QStringList replacements;
    // Twelve entries, newest first. The limit of ten keeps numbers 0 to 9 and drops 10 and 11.
    for (int i = 0; i < 12; ++i) {
        patterns.append(QStringLiteral("pattern %1").arg(i));
        replacements.append(QStringLiteral("replacement %1").arg(i));
    }
    ZReplaceDialog dialog(nullptr, 0, patterns, replacements);
    QVERIFY(showAndActivate(&dialog));
    QCOMPARE(dialog.findHistory(), patterns.mid(0, 10));
    QCOMPARE(dialog.replacementHistory(), replacements.mid(0, 10));

    // A new entry pushes the oldest one out.
    typeInto(findField(&dialog), QStringLiteral("new pattern"));
    typeInto(replacementField(&dialog), QStringLiteral("new replacement"));
    click(okButton(&dialog));
    // The new text plus entries 0 to 8 makes ten again; entry 9 falls off the end.
    QCOMPARE(dialog.findHistory(), QStringList{QStringLiteral("new pattern")} + patterns.mid(0, 9));
    QCOMPARE(dialog.replacementHistory(),
             QStringList{QStringLiteral("new replacement")} + replacements.mid(0, 9));
}

void tst_ZReplaceDialog::replaceExtensionSitsBelowThePlaceholders()
{
    ZReplaceDialog dialog;
    QWidget *extension = dialog.replaceExtension();
    QVERIFY(extension);
    // Repeated calls must return the same widget and not create another one, since callers put
    // their own controls into it.
    QCOMPARE(dialog.replaceExtension(), extension);
    QVERIFY(extension != dialog.findExtension());

    auto *group = qobject_cast<QGroupBox *>(extension->parentWidget());
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("Replace With"));
    auto *grid = qobject_cast<QGridLayout *>(group->layout());
    // getItemPosition() leaves these untouched for an index that isn't in the layout, so a
    // misplaced widget shows up as -1 in the comparisons.
    int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
    grid->getItemPosition(grid->indexOf(extension), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(row, 3);
    QCOMPARE(column, 0);
    QCOMPARE(rowSpan, 1);
    QCOMPARE(columnSpan, 2);
    int placeholdersRow = -1;
    grid->getItemPosition(grid->indexOf(placeholdersBox(&dialog)), &placeholdersRow, &column,
                          &rowSpan, &columnSpan);
    QCOMPARE(placeholdersRow, row - 1);
}

void tst_ZReplaceDialog::modalReplaceClosesOnSuccess()
{
    ZReplaceDialog dialog;
    QSignalSpy ok(&dialog, &ZFindDialog::okClicked);
    ModalAnswerer answerer;
    // The steps are registered before exec(), which blocks; they run from inside its event loop
    // once the dialog is up.
    answerer.interact([](QWidget *window) {
        typeInto(findField(window), QStringLiteral("(\\w+) (\\w+)"));
        typeInto(replacementField(window), QStringLiteral("\\2 \\1"));
        click(regExpBox(window));
        click(placeholdersBox(window));
        click(okButton(window));
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(ok.count(), 1);
    // PromptOnReplace was never clicked: it is on by default, even though the constructor got no
    // flags.
    QCOMPARE(dialog.options(), long(ZFind::RegularExpression | ZReplaceDialog::PromptOnReplace
                                    | ZReplaceDialog::BackReference));
    QCOMPARE(dialog.replacementHistory(), QStringList{QStringLiteral("\\2 \\1")});
}

void tst_ZReplaceDialog::modalReplaceSurvivesAPlaceholderError()
{
    ZReplaceDialog dialog(nullptr, 0, {}, {}, false);
    dialog.setOptions(ZFind::RegularExpression | ZReplaceDialog::BackReference);
    QSignalSpy ok(&dialog, &ZFindDialog::okClicked);
    QSignalSpy cancel(&dialog, &ZFindDialog::cancelClicked);
    bool openAfterError = false;

    ModalAnswerer answerer;
    answerer.interact([](QWidget *window) {
        typeInto(findField(window), QStringLiteral("(a)"));
        typeInto(replacementField(window), QStringLiteral("\\2"));
        // The press is put off until this step has returned. A direct click would open the message
        // box, and block, while the step was still running.
        clickLater(okButton(window));
    });
    answerer.clickButton(QStringLiteral("OK"));
    // Runs on the replace dialog again, after the box has been closed. Escape then ends exec(),
    // which would otherwise wait forever.
    answerer.interact([&openAfterError](QWidget *window) {
        openAfterError = window->isVisible() && replacementField(window)->text() == QLatin1String("\\2");
        QTest::keyClick(window, Qt::Key_Escape);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // Three windows in order: the dialog, the message box, and the dialog again. Index 1 is
    // therefore the message box.
    QCOMPARE(answerer.answered().size(), 3);
    QVERIFY(answerer.answered().at(1).text.startsWith(
        QLatin1String("Your replacement string is referencing a capture greater than '\\1', ")));
    QVERIFY(openAfterError);
    QCOMPARE(ok.count(), 0);
    // Escape rejects the dialog without emitting cancelClicked.
    QCOMPARE(cancel.count(), 0);
    QVERIFY(dialog.findHistory().isEmpty());
}

void tst_ZReplaceDialog::returnInAReopenedDialogPressesReplace_data()
{
    QTest::addColumn<bool>("inReplacementField");
    QTest::addColumn<QString>("typedAfterReopening");
    QTest::addColumn<QString>("replacedBy");

    QTest::newRow("pattern field shown again") << false << QString() << QStringLiteral("repl");
    QTest::newRow("replacement field entered by Tab") << true << QString() << QStringLiteral("repl");
    // "re" replaces the selected text and is completed inline to "repl" from the history. Return
    // must accept the completed text and press Replace in one go, not just confirm the completion.
    QTest::newRow("replacement completed inline")
        << true << QStringLiteral("re") << QStringLiteral("repl");
    QTest::newRow("replacement that completes nothing")
        << true << QStringLiteral("new") << QStringLiteral("new");
}

// The owner hides the modeless dialog when it starts replacing and shows it
// again for the next run. Keys go to the focus widget, as the keyboard's do;
// a field entered by Tab has its text selected.
void tst_ZReplaceDialog::returnInAReopenedDialogPressesReplace()
{
    QFETCH(bool, inReplacementField);
    QFETCH(QString, typedAfterReopening);
    QFETCH(QString, replacedBy);

    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    // The owner is the parent and deletes the dialog at the end of the test, so there is no
    // explicit delete.
    auto *dialog = new ZReplaceDialog(&owner);
    QList<QStringList> atOk;
    connect(dialog, &ZFindDialog::okClicked, this, [&] {
        atOk.append({dialog->pattern(), dialog->replacement()});
        dialog->hide();
    });
    QVERIFY(showAndActivate(dialog));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("find"));
    QVERIFY(tabToTheReplacementField(dialog));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("repl"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(atOk, (QList<QStringList>{{QStringLiteral("find"), QStringLiteral("repl")}}));
    QVERIFY(!dialog->isVisible());

    QVERIFY(showAndActivate(dialog));
    // Showing the dialog again returns the focus to the pattern field, although the replacement
    // field had it when the dialog was hidden.
    QCOMPARE(focusedControl(), combo(dialog, QStringLiteral("&Text to find:")));
    if (inReplacementField)
        QVERIFY(tabToTheReplacementField(dialog));
    // The selection matters for the rows that type: their keys replace the old text instead of
    // being added to it.
    QVERIFY(QApplication::focusWidget()->findChild<QLineEdit *>()->hasSelectedText());
    if (!typedAfterReopening.isEmpty())
        QTest::keyClicks(QApplication::focusWidget(), typedAfterReopening);
    ModalAnswerer answerer;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(answerer.unexpected().isEmpty());
    // One more entry means that a single Return was enough, and that it pressed Replace once and
    // not twice.
    QCOMPARE(atOk, (QList<QStringList>{{QStringLiteral("find"), QStringLiteral("repl")},
                                       {QStringLiteral("find"), replacedBy}}));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->replacementHistory().constFirst(), replacedBy);
}

void tst_ZReplaceDialog::placeholderMenuFollowsThePattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("regularExpression");
    QTest::addColumn<QStringList>("entries");

    const QString complete = QStringLiteral("Complete Match");
    const QStringList twoCaptures{complete, QStringLiteral("Captured Text (1)"),
                                  QStringLiteral("Captured Text (2)")};
    QTest::newRow("two captures") << twoGroups << true << twoCaptures;
    // The menu counts captures even when the regular expression option is off, so that option
    // makes no difference to the entries.
    QTest::newRow("captures counted without regular expression") << twoGroups << false << twoCaptures;
    QTest::newRow("no captures") << QStringLiteral("abc") << true << QStringList{complete};
    // Without a valid pattern there are no captures to count, and just the entry for the complete
    // match remains.
    QTest::newRow("pattern that does not compile") << QStringLiteral("(") << true
                                                   << QStringList{complete};
    QTest::newRow("empty pattern") << QString() << true << QStringList{complete};
    // The named group is capture 1, (?:-) takes no number, and (\d) becomes capture 2.
    QTest::newRow("named and non-capturing groups")
        << QStringLiteral("(?<word>\\w+)(?:-)(\\d)") << true
        << QStringList{complete, QStringLiteral("Captured Text (1)"),
                       QStringLiteral("Captured Text (2)")};
}

void tst_ZReplaceDialog::placeholderMenuFollowsThePattern()
{
    QFETCH(QString, pattern);
    QFETCH(bool, regularExpression);
    QFETCH(QStringList, entries);

    ZReplaceDialog dialog;
    // The placeholder button is disabled without this option, and the click would open no menu.
    dialog.setOptions(ZReplaceDialog::BackReference);
    QVERIFY(showAndActivate(&dialog));
    // The menu is built when it opens: a first opening with another pattern
    // must not leave entries behind.
    typeInto(findField(&dialog), QStringLiteral("(x)(y)(z)"));
    {
        // The braces are needed: with parentheses this line would declare a function instead of
        // creating a chooser.
        PopupMenuChooser chooser{QString()};
        click(placeholderButton(&dialog));
        QVERIFY(chooser.shown());
        // Three captures and the complete match.
        QCOMPARE(chooser.entries().size(), 4);
    }
    typeInto(findField(&dialog), pattern);
    setChecked(regExpBox(&dialog), regularExpression);
    typeInto(replacementField(&dialog), QStringLiteral("r"));
    PopupMenuChooser chooser{QString()};
    click(placeholderButton(&dialog));
    QVERIFY(chooser.shown());
    QCOMPARE(chooser.entries(), entries);
    // The menu's top left corner lies on the button's last pixel row, height() - 1, so that the
    // two touch without a gap.
    QCOMPARE(chooser.position(),
             placeholderButton(&dialog)->mapToGlobal(QPoint(0, placeholderButton(&dialog)->height() - 1)));
    // Dismissed: nothing changes.
    QCOMPARE(dialog.pattern(), pattern);
    QCOMPARE(dialog.replacement(), QStringLiteral("r"));
}

void tst_ZReplaceDialog::placeholderMenuInsertsAReference_data()
{
    QTest::addColumn<QString>("replacement");
    // A position between characters: in "<>", 1 lies between the brackets, so inserting \1 there
    // gives "<\1>", and 2 is the end of the text.
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expected");

    QTest::newRow("capture into an empty field") << QString() << 0
        << QStringLiteral("Captured Text (2)") << QStringLiteral("\\2");
    QTest::newRow("complete match at the end") << QStringLiteral("<>") << 2
        << QStringLiteral("Complete Match") << QStringLiteral("<>\\0");
    QTest::newRow("capture at the cursor") << QStringLiteral("<>") << 1
        << QStringLiteral("Captured Text (1)") << QStringLiteral("<\\1>");
}

void tst_ZReplaceDialog::placeholderMenuInsertsAReference()
{
    QFETCH(QString, replacement);
    QFETCH(int, cursor);
    QFETCH(QString, entry);
    QFETCH(QString, expected);

    ZReplaceDialog dialog;
    dialog.setOptions(ZFind::RegularExpression | ZReplaceDialog::BackReference);
    QVERIFY(showAndActivate(&dialog));
    typeInto(findField(&dialog), twoGroups);
    QLineEdit *edit = replacementField(&dialog);
    typeInto(edit, replacement);
    // Comes after typing, which moves the cursor itself.
    placeCursor(edit, cursor);

    PopupMenuChooser chooser(entry);
    click(placeholderButton(&dialog));
    QVERIFY(chooser.shown());
    QCOMPARE(dialog.replacement(), expected);
    // The reference must go into the replacement and leave the pattern alone.
    QCOMPARE(dialog.pattern(), twoGroups);
}

void tst_ZReplaceDialog::placeholderButtonFollowsUsePlaceholders()
{
    ZReplaceDialog dialog;
    QVERIFY(showAndActivate(&dialog));
    QPushButton *button = placeholderButton(&dialog);
    QVERIFY(!button->isEnabled());
    {
        // The menu runs its own loop: it would be shown before the click returns.
        PopupMenuChooser chooser(QStringLiteral("Complete Match"));
        click(button);
        QVERIFY(!chooser.shown());
        QVERIFY(dialog.replacement().isEmpty());
    }
    // Two clicks check both directions: the button follows the box when it is turned on and again
    // when it is turned off.
    click(placeholdersBox(&dialog));
    QVERIFY(button->isEnabled());
    click(placeholdersBox(&dialog));
    QVERIFY(!button->isEnabled());
}

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(tst_ZReplaceDialog)
#include "tst_zreplacedialog.moc"
