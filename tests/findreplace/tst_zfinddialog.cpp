/*
 * Drives ZFindDialog through its public calls and through simulated keys and clicks, then checks
 * the widgets, options, history and signals that result. Qt Test calls the private slots of one
 * test object, and a slot paired with a _data function runs once for each row of that table, with
 * some rows carrying a callable that acts on the dialog. The tests build their own dialogs, so
 * what they share is the process-wide setup made once at the start: test paths, icon theme and
 * message catalogue. Error boxes, modal dialogs and popup menus block the call that opens them, so
 * the helper that will answer one has to exist before the triggering click or exec().
 */
#include "dialogtestsupport.h"

#include <zfind.h>
#include <zfinddialog.h>
#include <VantroCompletion/zhistorycombobox.h>
#include <VantroI18n/zlocalizedstring.h>

#include <modalanswerer.h>
#include <popupmenuchooser.h>

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace DialogTest;
using QueloraTest::ModalAnswerer;
using QueloraTest::PopupMenuChooser;

using DialogAction = std::function<void(ZFindDialog &)>;
using SupportSetter = std::function<void(ZFindDialog &, bool)>;
// QTest keeps table values by meta type, so a std::function can be a column, and be fetched again
// with QFETCH, only once its type is declared here. The macro has to stand at global scope and
// ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(DialogAction)
Q_DECLARE_METATYPE(SupportSetter)

namespace
{
// Starting from these flags gives every box of an unsupportedOptionsAreDisabledAndDropped row a
// checked state to lose. Without a selection the dialog still drops SelectedText from the set, so
// options() need not equal this value.
const long allFindOptions = ZFind::WholeWordsOnly | ZFind::FromCursor | ZFind::SelectedText
    | ZFind::CaseSensitive | ZFind::FindBackwards | ZFind::RegularExpression;

// A check box, push button or (by its label) history combo box of a dialog.
QWidget *control(const QWidget *dialog, const QString &name)
{
    // The kinds are tried in turn and the first match wins, which lets a table name any control by
    // its label, mnemonic ampersand included. Hidden widgets are found too: the replace controls
    // are looked up this way in a dialog that does not show them.
    if (QWidget *box = checkBox(dialog, name))
        return box;
    if (QWidget *button = pushButton(dialog, name))
        return button;
    return combo(dialog, name);
}

// A theme holding only "edit-find", so that the Find button's themed icon
// shows up without depending on the icon themes of the machine.
bool installIconTheme(const QString &root)
{
    // The directory name, the Name entry in index.theme and the name given to setThemeName() all
    // have to agree, and the icon's subdirectory has to match the Directories entry; a mismatch
    // leaves the icon unfound. Any failed file step returns false, which stops the run in
    // initTestCase().
    const QString themeDir = root + QStringLiteral("/quelora-test");
    if (!QDir().mkpath(themeDir + QStringLiteral("/16x16/actions")))
        return false;
    QFile index(themeDir + QStringLiteral("/index.theme"));
    if (!index.open(QIODevice::WriteOnly))
        return false;
    index.write("[Icon Theme]\nName=quelora-test\nDirectories=16x16/actions\n\n"
                "[16x16/actions]\nSize=16\nType=Fixed\n");
    // Closing flushes the buffered text to disk. The icon loader reads index.theme by path later,
    // so an unflushed file could look empty to it.
    index.close();
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    if (!image.save(themeDir + QStringLiteral("/16x16/actions/edit-find.png")))
        return false;
    // This replaces the search path list instead of adding to it, so the themes installed on the
    // machine are out of reach. It is process-wide and stays in force for all later tests.
    QIcon::setThemeSearchPaths({root});
    QIcon::setThemeName(QStringLiteral("quelora-test"));
    return true;
}
} // namespace

// The test functions have to stay private slots, since that is how Qt Test finds them; it runs
// them in the order declared here. A function whose name ends in _data is not a test itself but
// fills the table for the slot it is named after, so the two names must change together.
class tst_ZFindDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void findModeShowsOnlyTheFindWidgets();
    void widgetsSitInTheirGridPlaces_data();
    void widgetsSitInTheirGridPlaces();
    void whatsThisTexts_data();
    void whatsThisTexts();
    void okButtonIsTheFindButton();

    void okFollowsTheTypedPattern();
    void firstShowInstallsTheHistory();
    void setPatternBeforeTheFirstShowWins();
    void setPatternAfterTheFirstShowActsAtOnce();
    void emptyFindHistoryKeepsTheText();
    void returnInAReopenedDialogPressesFind_data();
    void returnInAReopenedDialogPressesFind();

    void selectionAndCursorRules_data();
    void selectionAndCursorRules();
    void setOptionsWithASelectionPresent();
    void unsupportedOptionsAreDisabledAndDropped_data();
    void unsupportedOptionsAreDisabledAndDropped();
    void cursorSupportOverridesSelectedText();
    void regularExpressionSupportHidesItsWidgets();
    void optionsChangedOncePerChangedBox_data();
    void optionsChangedOncePerChangedBox();
    void editButtonFollowsRegularExpression();

    void invalidPatternIsRefused_data();
    void invalidPatternIsRefused();
    void longPatternReachesTheOwnerWhole_data();
    void longPatternReachesTheOwnerWhole();
    void emptyPatternIsRefused();
    void modelessOkKeepsTheDialogOpen_data();
    void modelessOkKeepsTheDialogOpen();
    void modalOkClosesBeforeReporting();
    void modalDialogSurvivesAnError();
    void closingWays_data();
    void closingWays();
    void ownerMayDeleteTheDialogOnClose();

    void patternMenuListsEveryBlockBelowTheButton();
    void patternMenuInsertsAtTheCursor_data();
    void patternMenuInsertsAtTheCursor();
    void dismissedPatternMenuChangesNothing();
    void findExtensionJoinsTheTabOrder();

private:
    // Removes the directory when the test object dies. It is a member and not a local of
    // initTestCase() because icons are loaded from it whenever a dialog asks for them, long after
    // the setup has returned.
    QTemporaryDir m_iconThemeDir;
};

// Runs once before the other slots, and a failure here keeps them from running. The settings apply
// to the whole process, so they have to be in place before the first dialog is built.
void tst_ZFindDialog::initTestCase()
{
    // Sends the standard writable locations to test directories, so anything stored through
    // QStandardPaths stays apart from the real settings of the user running the tests.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(installIconTheme(m_iconThemeDir.path()));
    ZLocalizedString::setCatalogueDirectory(QUELORA_CATALOGUE, QStringLiteral(QUELORA_BUILD_LOCALEDIR));
}

// Walks two label lists with control(), one expected visible and one expected hidden. QVERIFY2
// prints the label, because a plain failure inside the loop would not tell which widget was meant.
void tst_ZFindDialog::findModeShowsOnlyTheFindWidgets()
{
    ZFindDialog dialog;
    QVERIFY(showAndActivate(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Find Text"));
    for (const char *name : {"&Text to find:", "Regular e&xpression", "&Edit...", "C&ase sensitive",
                             "&Whole words only", "From c&ursor", "Find &backwards",
                             "&Selected text"}) {
        // Existence is checked before visibility, as the next check dereferences the pointer.
        QWidget *widget = control(&dialog, QString::fromLatin1(name));
        QVERIFY2(widget, name);
        QVERIFY2(widget->isVisible(), name);
    }
    // The replace widgets exist but stay hidden.
    for (const char *name : {"Replace&ment text:", "Use p&laceholders", "Insert Place&holder",
                             "&Prompt on replace"}) {
        QWidget *widget = control(&dialog, QString::fromLatin1(name));
        QVERIFY2(widget, name);
        QVERIFY2(!widget->isVisible(), name);
    }
    QCOMPARE(focusedControl(), control(&dialog, QStringLiteral("&Text to find:")));
}

void tst_ZFindDialog::widgetsSitInTheirGridPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("columnSpan");

    // Rows and columns count from 0 inside the named group box. The find field, for example, spans
    // columns 0 and 1 of row 1, and so lies above both the regular expression box (row 2, column
    // 0) and the Edit button (row 2, column 1).
    QTest::newRow("find field") << "&Text to find:" << "Find" << 1 << 0 << 2;
    QTest::newRow("regular expression") << "Regular e&xpression" << "Find" << 2 << 0 << 1;
    QTest::newRow("pattern menu button") << "&Edit..." << "Find" << 2 << 1 << 1;
    QTest::newRow("replacement field") << "Replace&ment text:" << "Replace With" << 1 << 0 << 2;
    QTest::newRow("placeholders") << "Use p&laceholders" << "Replace With" << 2 << 0 << 1;
    QTest::newRow("placeholder menu button") << "Insert Place&holder" << "Replace With" << 2 << 1 << 1;
    QTest::newRow("case sensitive") << "C&ase sensitive" << "Options" << 0 << 0 << 1;
    QTest::newRow("whole words") << "&Whole words only" << "Options" << 1 << 0 << 1;
    QTest::newRow("from cursor") << "From c&ursor" << "Options" << 2 << 0 << 1;
    QTest::newRow("backwards") << "Find &backwards" << "Options" << 0 << 1 << 1;
    QTest::newRow("selected text") << "&Selected text" << "Options" << 1 << 1 << 1;
    QTest::newRow("prompt on replace") << "&Prompt on replace" << "Options" << 2 << 1 << 1;
}

void tst_ZFindDialog::widgetsSitInTheirGridPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, group);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, columnSpan);

    // The last argument selects replace mode and the one before it says whether there is a
    // selection. The dialog is never shown here: the grid stores the cell of each item when it is
    // added, so positions can be read without a layout pass.
    ZFindDialog dialog(nullptr, 0, {}, false, true);
    QWidget *widget = control(&dialog, name);
    QVERIFY(widget);
    auto *groupBox = qobject_cast<QGroupBox *>(widget->parentWidget());
    QVERIFY(groupBox);
    QCOMPARE(groupBox->title(), group);
    auto *grid = qobject_cast<QGridLayout *>(groupBox->layout());
    QVERIFY(grid);
    // indexOf() gives -1 for a widget that is not in this grid, and getItemPosition() then leaves
    // its outputs alone. Starting from -1 turns that case into a failed comparison instead of a
    // chance match with row or column 0.
    int r = -1, c = -1, rs = -1, cs = -1;
    grid->getItemPosition(grid->indexOf(widget), &r, &c, &rs, &cs);
    QCOMPARE(r, row);
    QCOMPARE(c, column);
    QCOMPARE(rs, 1);
    QCOMPARE(cs, columnSpan);
}

void tst_ZFindDialog::whatsThisTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("whatsThis");

    QTest::newRow("find field") << "&Text to find:"
        << "Enter a pattern to search for, or select a previous pattern from the list.";
    QTest::newRow("regular expression") << "Regular e&xpression"
        << "If enabled, search for a regular expression.";
    QTest::newRow("pattern menu button") << "&Edit..."
        << "Click here to edit your regular expression using a graphical editor.";
    QTest::newRow("replacement field") << "Replace&ment text:"
        << "Enter a replacement string, or select a previous one from the list.";
    QTest::newRow("placeholders") << "Use p&laceholders"
        << "<qt>If enabled, any occurrence of <code><b>\\N</b></code>, where <code><b>N</b></code> "
           "is an integer number, will be replaced with the corresponding capture "
           "(\"parenthesized substring\") from the pattern.<p>To include (a literal "
           "<code><b>\\N</b></code> in your replacement, put an extra backslash in front of it, "
           "like <code><b>\\\\N</b></code>.</p></qt>";
    QTest::newRow("placeholder menu button") << "Insert Place&holder"
        << "Click for a menu of available captures.";
    QTest::newRow("whole words") << "&Whole words only"
        << "Require word boundaries in both ends of a match to succeed.";
    QTest::newRow("from cursor") << "From c&ursor"
        << "Start searching at the current cursor location rather than at the top.";
    QTest::newRow("selected text") << "&Selected text" << "Only search within the current selection.";
    QTest::newRow("case sensitive") << "C&ase sensitive"
        << "Perform a case sensitive search: entering the pattern 'Joe' will not match 'joe' or "
           "'JOE', only 'Joe'.";
    QTest::newRow("backwards") << "Find &backwards" << "Search backwards.";
    QTest::newRow("prompt on replace") << "&Prompt on replace" << "Ask before replacing each match found.";
}

void tst_ZFindDialog::whatsThisTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, whatsThis);

    // A plain find dialog is enough even for the replacement rows, because those widgets are
    // created in both modes and carry their help text while hidden.
    ZFindDialog dialog;
    QWidget *widget = control(&dialog, name);
    QVERIFY(widget);
    QCOMPARE(widget->whatsThis(), whatsThis);
    // The longer help must not double as a tool tip. The Find button differs, having both, as
    // okButtonIsTheFindButton() checks.
    QVERIFY(widget->toolTip().isEmpty());
}

void tst_ZFindDialog::okButtonIsTheFindButton()
{
    ZFindDialog dialog;
    QPushButton *ok = okButton(&dialog);
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("&Find"));
    // QIcon::name() gives the themed name only when the current theme can supply the icon, so this
    // line rests on the theme set up by installIconTheme().
    QCOMPARE(ok->icon().name(), QStringLiteral("edit-find"));
    QCOMPARE(ok->toolTip(), QStringLiteral("Start searching"));
    QCOMPARE(ok->whatsThis(),
             QStringLiteral("<qt>If you press the <b>Find</b> button, the text you entered above "
                            "is searched for within the document.</qt>"));
    QVERIFY(closeButton(&dialog));
}

// Uses real key events so that the path from the line edit's change to the button's state is
// covered. The button follows the text both ways: disabled at "", enabled at "x", disabled again
// once Backspace empties the field.
void tst_ZFindDialog::okFollowsTheTypedPattern()
{
    ZFindDialog dialog;
    QVERIFY(showAndActivate(&dialog));
    QPushButton *ok = okButton(&dialog);
    QVERIFY(!ok->isEnabled());
    QTest::keyClick(findField(&dialog), Qt::Key_X);
    QVERIFY(ok->isEnabled());
    QCOMPARE(dialog.pattern(), QStringLiteral("x"));
    QTest::keyClick(findField(&dialog), Qt::Key_Backspace);
    QVERIFY(!ok->isEnabled());
    QVERIFY(dialog.pattern().isEmpty());
}

// The constructor only holds on to the history; the first show puts it into the combo box, and its
// first entry becomes the pattern. Code that reads findHistory() or pattern() before showing the
// dialog therefore gets empty values, even though a list was passed in.
void tst_ZFindDialog::firstShowInstallsTheHistory()
{
    const QStringList history{QStringLiteral("foo"), QStringLiteral("bar")};
    ZFindDialog dialog(nullptr, 0, history);
    // Nothing is installed before the dialog is shown.
    QVERIFY(dialog.findHistory().isEmpty());
    QVERIFY(dialog.pattern().isEmpty());

    QVERIFY(showAndActivate(&dialog));
    QCOMPARE(dialog.findHistory(), history);
    QCOMPARE(dialog.pattern(), QStringLiteral("foo"));
    // The offered pattern is wholly selected, so the next typed character replaces it instead of
    // being appended.
    QCOMPARE(findField(&dialog)->selectedText(), QStringLiteral("foo"));
    QVERIFY(okButton(&dialog)->isEnabled());

    // Later shows leave what the user typed alone.
    typeInto(findField(&dialog), QStringLiteral("typed"));
    // Hiding and showing the same object separates a first show from a later one. If the history
    // were installed again here, "foo" would take the place of "typed".
    dialog.hide();
    QVERIFY(showAndActivate(&dialog));
    QCOMPARE(dialog.pattern(), QStringLiteral("typed"));
    QCOMPARE(dialog.findHistory(), history);
}

// A pattern set early has to survive the history installation done by the first show. With the
// history foo, bar and the pattern "x", the list is still installed whole, but the field keeps "x"
// where it would otherwise take "foo".
void tst_ZFindDialog::setPatternBeforeTheFirstShowWins()
{
    ZFindDialog dialog(nullptr, 0, {QStringLiteral("foo"), QStringLiteral("bar")});
    dialog.setPattern(QStringLiteral("x"));
    QVERIFY(showAndActivate(&dialog));
    QCOMPARE(dialog.pattern(), QStringLiteral("x"));
    QCOMPARE(findField(&dialog)->selectedText(), QStringLiteral("x"));
    QCOMPARE(dialog.findHistory(), (QStringList{QStringLiteral("foo"), QStringLiteral("bar")}));
}

// Once the dialog has been shown there is no later step to wait for, so the field and its
// selection change within the call. The second show then checks that the value is not treated as
// pending and replaced by "foo".
void tst_ZFindDialog::setPatternAfterTheFirstShowActsAtOnce()
{
    ZFindDialog dialog(nullptr, 0, {QStringLiteral("foo")});
    QVERIFY(showAndActivate(&dialog));
    dialog.setPattern(QStringLiteral("x"));
    QCOMPARE(dialog.pattern(), QStringLiteral("x"));
    QCOMPARE(findField(&dialog)->selectedText(), QStringLiteral("x"));
    dialog.hide();
    QVERIFY(showAndActivate(&dialog));
    QCOMPARE(dialog.pattern(), QStringLiteral("x"));
}

// A non-empty list puts its first entry in the field, here "one". An empty list clears the entries
// but must leave the text, so that resetting the history does not wipe out what the user is
// typing.
void tst_ZFindDialog::emptyFindHistoryKeepsTheText()
{
    ZFindDialog dialog;
    QVERIFY(showAndActivate(&dialog));
    dialog.setFindHistory({QStringLiteral("one"), QStringLiteral("two")});
    QCOMPARE(dialog.pattern(), QStringLiteral("one"));
    typeInto(findField(&dialog), QStringLiteral("mine"));
    dialog.setFindHistory({});
    QVERIFY(dialog.findHistory().isEmpty());
    QCOMPARE(dialog.pattern(), QStringLiteral("mine"));
}

void tst_ZFindDialog::returnInAReopenedDialogPressesFind_data()
{
    QTest::addColumn<DialogAction>("beforeReopening");
    QTest::addColumn<QString>("typedAfterReopening");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("searched");

    // The values streamed into a row must have exactly the column's type. A bare lambda has a type
    // of its own, so it is given the DialogAction type here and wrapped explicitly in the rows
    // below; the enum values are cast to int for the same reason.
    const DialogAction nothing = [](ZFindDialog &) {};
    QTest::newRow("last pattern shown again")
        << nothing << QString() << int(Qt::Key_Return) << QStringLiteral("find");
    QTest::newRow("keypad Enter") << nothing << QString() << int(Qt::Key_Enter)
                                  << QStringLiteral("find");
    QTest::newRow("owner puts the last pattern back selected")
        << DialogAction([](ZFindDialog &dialog) { dialog.setPattern(QStringLiteral("find")); })
        << QString() << int(Qt::Key_Return) << QStringLiteral("find");
    // The completion of the first search ("find") must not come back in
    // place of the offered pattern.
    QTest::newRow("owner offers another pattern selected")
        << DialogAction([](ZFindDialog &dialog) { dialog.setPattern(QStringLiteral("other")); })
        << QString() << int(Qt::Key_Return) << QStringLiteral("other");
    QTest::newRow("owner offers the history again")
        << DialogAction([](ZFindDialog &dialog) {
               dialog.setFindHistory({QStringLiteral("find"), QStringLiteral("older")});
           })
        << QString() << int(Qt::Key_Return) << QStringLiteral("find");
    // Typing over the selected pattern offers the history entry inline;
    // Return takes what is shown.
    QTest::newRow("prefix completed inline")
        << nothing << QStringLiteral("fi") << int(Qt::Key_Return) << QStringLiteral("find");
    QTest::newRow("text that completes nothing")
        << nothing << QStringLiteral("new") << int(Qt::Key_Return) << QStringLiteral("new");
}

// The owner hides the modeless dialog when it starts a search, as an editor
// does, and shows it again for the next one. Keys go to the focus widget, as
// the keyboard's do.
void tst_ZFindDialog::returnInAReopenedDialogPressesFind()
{
    QFETCH(DialogAction, beforeReopening);
    QFETCH(QString, typedAfterReopening);
    QFETCH(int, key);
    QFETCH(QString, searched);

    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    // Belongs to the owner widget, which deletes it at the end of the test. One dialog object
    // serves both searches, since the behaviour under test is state left over from the first one.
    auto *dialog = new ZFindDialog(&owner);
    QStringList patternsAtOk;
    // The pattern is recorded inside the signal, before hide(), because that is the moment at
    // which an owner reads it.
    connect(dialog, &ZFindDialog::okClicked, this, [&] {
        patternsAtOk.append(dialog->pattern());
        dialog->hide();
    });
    QVERIFY(showAndActivate(dialog));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("find"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(patternsAtOk, QStringList{QStringLiteral("find")});
    QVERIFY(!dialog->isVisible());

    // Runs while the dialog is hidden but already shown once, so setPattern() and setFindHistory()
    // act at once and not through the first-show step.
    beforeReopening(*dialog);
    QVERIFY(showAndActivate(dialog));
    QCOMPARE(focusedControl(), combo(dialog, QStringLiteral("&Text to find:")));
    // Typing is only a replacement if the old pattern is selected. In the "fi" row a lost
    // selection would add to "find" instead of starting a new prefix.
    QVERIFY(findField(dialog)->hasSelectedText());
    if (!typedAfterReopening.isEmpty())
        QTest::keyClicks(QApplication::focusWidget(), typedAfterReopening);
    ModalAnswerer answerer;
    // A real keypad Enter arrives with the keypad modifier, unlike the main Return key, so the
    // simulated one carries it too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QVERIFY(answerer.unexpected().isEmpty());
    // The whole list is compared, which catches a second emission from one key press as well as a
    // wrong pattern. In the "new" row it has to be exactly find, new.
    QCOMPARE(patternsAtOk, (QStringList{QStringLiteral("find"), searched}));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->findHistory().constFirst(), searched);
}

// Covers the state right after construction. Selected text needs a selection to be enabled or
// checked, and while it is checked, From cursor is disabled. A flag that cannot apply is dropped,
// as in the first row, where SelectedText goes in without a selection and options() gives 0.
void tst_ZFindDialog::selectionAndCursorRules_data()
{
    QTest::addColumn<bool>("hasSelection");
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("selectedChecked");
    QTest::addColumn<bool>("selectedEnabled");
    QTest::addColumn<bool>("cursorChecked");
    QTest::addColumn<bool>("cursorEnabled");
    QTest::addColumn<int>("expectedOptions");

    QTest::newRow("no selection keeps Selected text off")
        << false << int(ZFind::SelectedText) << false << false << false << true << 0;
    QTest::newRow("searching the selection")
        << true << int(ZFind::SelectedText) << true << true << false << false
        << int(ZFind::SelectedText);
    QTest::newRow("selection present but not searched")
        << true << 0 << false << true << false << true << 0;
    // Given both flags, the constructor leaves From cursor checked but disabled, and options()
    // still reports both. setOptions() with the same two flags gives a different result:
    // setOptionsWithASelectionPresent() expects From cursor unchecked and SelectedText alone.
    QTest::newRow("selection searched from the cursor")
        << true << int(ZFind::FromCursor | ZFind::SelectedText) << true << true << true << false
        << int(ZFind::FromCursor | ZFind::SelectedText);
    QTest::newRow("no selection, from the cursor")
        << false << int(ZFind::FromCursor) << false << false << true << true
        << int(ZFind::FromCursor);
    QTest::newRow("selection, from the cursor only")
        << true << int(ZFind::FromCursor) << false << true << true << true
        << int(ZFind::FromCursor);
}

void tst_ZFindDialog::selectionAndCursorRules()
{
    QFETCH(bool, hasSelection);
    QFETCH(int, options);
    QFETCH(bool, selectedChecked);
    QFETCH(bool, selectedEnabled);
    QFETCH(bool, cursorChecked);
    QFETCH(bool, cursorEnabled);
    QFETCH(int, expectedOptions);

    ZFindDialog dialog(nullptr, options, {}, hasSelection);
    QCheckBox *selected = checkBox(&dialog, QStringLiteral("&Selected text"));
    QCheckBox *cursor = checkBox(&dialog, QStringLiteral("From c&ursor"));
    QCOMPARE(selected->isChecked(), selectedChecked);
    QCOMPARE(selected->isEnabled(), selectedEnabled);
    QCOMPARE(cursor->isChecked(), cursorChecked);
    QCOMPARE(cursor->isEnabled(), cursorEnabled);
    // options() returns long while the table holds int, and QCOMPARE wants both sides to have the
    // same type.
    QCOMPARE(dialog.options(), long(expectedOptions));
}

void tst_ZFindDialog::setOptionsWithASelectionPresent()
{
    ZFindDialog dialog(nullptr, 0, {}, true);
    QVERIFY(showAndActivate(&dialog));
    QCheckBox *selected = checkBox(&dialog, QStringLiteral("&Selected text"));
    QCheckBox *cursor = checkBox(&dialog, QStringLiteral("From c&ursor"));

    // Checking Selected text by this call takes the check from From cursor as well as disabling
    // it, so only one of the two requested flags comes back from options().
    dialog.setOptions(ZFind::FromCursor | ZFind::SelectedText);
    QVERIFY(selected->isChecked());
    QVERIFY(!cursor->isChecked());
    QVERIFY(!cursor->isEnabled());
    QCOMPARE(dialog.options(), long(ZFind::SelectedText));

    // Unchecking Selected text makes From cursor available again but does not restore a check
    // mark, so the user has to choose it anew.
    click(selected);
    QVERIFY(!selected->isChecked());
    QVERIFY(cursor->isEnabled());
    QVERIFY(!cursor->isChecked());

    // Losing the selection takes the option away.
    click(selected);
    // The box was checked again just above, so this call has a check mark to remove. Both the mark
    // and the enabled state must go, and From cursor must be released, or the dialog would keep
    // searching a selection that no longer exists.
    dialog.setHasSelection(false);
    QVERIFY(!selected->isChecked());
    QVERIFY(!selected->isEnabled());
    QVERIFY(cursor->isEnabled());
    QCOMPARE(dialog.options(), 0L);
}

void tst_ZFindDialog::unsupportedOptionsAreDisabledAndDropped_data()
{
    QTest::addColumn<SupportSetter>("setSupport");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("flag");

    // A pointer to a member function fits SupportSetter because std::function passes the first
    // argument as the object. That lets one test body cover five different setters.
    QTest::newRow("cursor") << SupportSetter(&ZFindDialog::setHasCursor) << "From c&ursor"
                            << int(ZFind::FromCursor);
    QTest::newRow("backwards") << SupportSetter(&ZFindDialog::setSupportsBackwardsFind)
                               << "Find &backwards" << int(ZFind::FindBackwards);
    QTest::newRow("case") << SupportSetter(&ZFindDialog::setSupportsCaseSensitiveFind)
                          << "C&ase sensitive" << int(ZFind::CaseSensitive);
    QTest::newRow("whole words") << SupportSetter(&ZFindDialog::setSupportsWholeWordsFind)
                                 << "&Whole words only" << int(ZFind::WholeWordsOnly);
    QTest::newRow("regular expressions")
        << SupportSetter(&ZFindDialog::setSupportsRegularExpressionFind) << "Regular e&xpression"
        << int(ZFind::RegularExpression);
}

void tst_ZFindDialog::unsupportedOptionsAreDisabledAndDropped()
{
    QFETCH(SupportSetter, setSupport);
    QFETCH(QString, label);
    QFETCH(int, flag);

    ZFindDialog dialog(nullptr, allFindOptions);
    QCheckBox *box = checkBox(&dialog, label);
    QVERIFY(box->isChecked());

    // Withdrawing support has to both uncheck and disable the box. The setOptions() call that
    // follows then asks for every flag and must not bring the unsupported one back.
    setSupport(dialog, false);
    QVERIFY(!box->isChecked());
    QVERIFY(!box->isEnabled());
    QVERIFY(!(dialog.options() & flag));
    dialog.setOptions(allFindOptions);
    QVERIFY(!box->isChecked());
    QVERIFY(!(dialog.options() & flag));

    // Support coming back enables the box without recalling its earlier check; only the next
    // setOptions() sets it.
    setSupport(dialog, true);
    QVERIFY(box->isEnabled());
    QVERIFY(!box->isChecked());
    dialog.setOptions(allFindOptions);
    QVERIFY(box->isChecked());
    setSupport(dialog, true);  // support given again keeps the check state
    QVERIFY(box->isChecked());
    QVERIFY(dialog.options() & flag);
}

// Searching the selection has disabled From cursor. An explicit setHasCursor(true) enables it
// anyway and leaves Selected text checked, so the two boxes can be enabled together until
// something changes Selected text again.
void tst_ZFindDialog::cursorSupportOverridesSelectedText()
{
    ZFindDialog dialog(nullptr, ZFind::SelectedText, {}, true);
    QCheckBox *cursor = checkBox(&dialog, QStringLiteral("From c&ursor"));
    QVERIFY(!cursor->isEnabled());
    dialog.setHasCursor(true);
    QVERIFY(cursor->isEnabled());
    QVERIFY(checkBox(&dialog, QStringLiteral("&Selected text"))->isChecked());
}

void tst_ZFindDialog::regularExpressionSupportHidesItsWidgets()
{
    ZFindDialog dialog(nullptr, ZFind::RegularExpression);
    QVERIFY(showAndActivate(&dialog));
    QCheckBox *regExp = checkBox(&dialog, QStringLiteral("Regular e&xpression"));
    QPushButton *edit = pushButton(&dialog, QStringLiteral("&Edit..."));

    // The other support setters only disable their box; this one also hides it together with the
    // Edit button. When support returns both are visible again, but the box comes back unchecked
    // and the button therefore disabled.
    dialog.setSupportsRegularExpressionFind(false);
    QVERIFY(!regExp->isVisible());
    QVERIFY(!edit->isVisible());
    QVERIFY(!(dialog.options() & ZFind::RegularExpression));

    dialog.setSupportsRegularExpressionFind(true);
    QVERIFY(regExp->isVisible());
    QVERIFY(edit->isVisible());
    QVERIFY(!regExp->isChecked());
    QVERIFY(!edit->isEnabled());
}

// The signal counts changes of boxes, not calls. Setting two flags from none gives 2, setting the
// flags already in force gives 0, and withdrawing an option that is not checked gives 0.
void tst_ZFindDialog::optionsChangedOncePerChangedBox_data()
{
    QTest::addColumn<bool>("hasSelection");
    QTest::addColumn<int>("options");
    QTest::addColumn<DialogAction>("action");
    QTest::addColumn<int>("emissions");

    QTest::newRow("user checks a box") << false << 0 << DialogAction([](ZFindDialog &dialog) {
        click(checkBox(&dialog, QStringLiteral("C&ase sensitive")));
    }) << 1;
    QTest::newRow("user checks and unchecks a box") << false << 0 << DialogAction([](ZFindDialog &dialog) {
        click(checkBox(&dialog, QStringLiteral("Find &backwards")));
        click(checkBox(&dialog, QStringLiteral("Find &backwards")));
    }) << 2;
    QTest::newRow("setOptions changes two boxes") << false << 0 << DialogAction([](ZFindDialog &dialog) {
        dialog.setOptions(ZFind::CaseSensitive | ZFind::FindBackwards);
    }) << 2;
    QTest::newRow("setOptions to the current state") << false << int(ZFind::WholeWordsOnly)
        << DialogAction([](ZFindDialog &dialog) { dialog.setOptions(ZFind::WholeWordsOnly); }) << 0;
    QTest::newRow("checking Selected text unchecks From cursor") << true << int(ZFind::FromCursor)
        << DialogAction([](ZFindDialog &dialog) {
               // Starts with only From cursor checked. Selected text goes on, which is one
               // emission, and that takes From cursor off, which is the second, although the call
               // itself asked for both flags.
               dialog.setOptions(ZFind::FromCursor | ZFind::SelectedText);
           }) << 2;
    QTest::newRow("losing the selection") << true << int(ZFind::SelectedText)
        << DialogAction([](ZFindDialog &dialog) { dialog.setHasSelection(false); }) << 1;
    QTest::newRow("losing an unchecked selection option") << true << 0
        << DialogAction([](ZFindDialog &dialog) { dialog.setHasSelection(false); }) << 0;
    QTest::newRow("losing the cursor") << false << int(ZFind::FromCursor)
        << DialogAction([](ZFindDialog &dialog) { dialog.setHasCursor(false); }) << 1;
    QTest::newRow("unsupporting a checked option") << false << int(ZFind::WholeWordsOnly)
        << DialogAction([](ZFindDialog &dialog) { dialog.setSupportsWholeWordsFind(false); }) << 1;
    QTest::newRow("unsupporting an unchecked option") << false << 0
        << DialogAction([](ZFindDialog &dialog) { dialog.setSupportsCaseSensitiveFind(false); }) << 0;
    QTest::newRow("dropping regular expressions") << false << int(ZFind::RegularExpression)
        << DialogAction([](ZFindDialog &dialog) {
               dialog.setSupportsRegularExpressionFind(false);
           }) << 1;
    QTest::newRow("user checks Use placeholders") << false << 0 << DialogAction([](ZFindDialog &dialog) {
        click(checkBox(&dialog, QStringLiteral("Use p&laceholders")));
    }) << 1;
    QTest::newRow("user unchecks Prompt on replace") << false << 0 << DialogAction([](ZFindDialog &dialog) {
        click(checkBox(&dialog, QStringLiteral("&Prompt on replace")));
    }) << 1;
}

void tst_ZFindDialog::optionsChangedOncePerChangedBox()
{
    QFETCH(bool, hasSelection);
    QFETCH(int, options);
    QFETCH(DialogAction, action);
    QFETCH(int, emissions);

    // Replace mode, so that every box can be clicked.
    ZFindDialog dialog(nullptr, options, {}, hasSelection, true);
    QVERIFY(showAndActivate(&dialog));
    // Created after construction and showing, so that only changes made by the action are counted.
    QSignalSpy spy(&dialog, &ZFindDialog::optionsChanged);
    action(dialog);
    QCOMPARE(spy.count(), emissions);
}

void tst_ZFindDialog::editButtonFollowsRegularExpression()
{
    ZFindDialog dialog;
    QVERIFY(showAndActivate(&dialog));
    QCheckBox *regExp = checkBox(&dialog, QStringLiteral("Regular e&xpression"));
    QPushButton *edit = pushButton(&dialog, QStringLiteral("&Edit..."));
    QVERIFY(!edit->isEnabled());
    {
        // The menu runs its own loop: it would be shown before the click returns.
        PopupMenuChooser chooser(QStringLiteral("Any Character"));
        // Had the disabled button opened its menu, the chooser would have picked an entry and put
        // a character in the field; the two checks after the click cover the menu and the text.
        click(edit);
        QVERIFY(!chooser.shown());
        QVERIFY(dialog.pattern().isEmpty());
    }
    click(regExp);
    QVERIFY(edit->isEnabled());
    click(regExp);
    QVERIFY(!edit->isEnabled());
    dialog.setOptions(ZFind::RegularExpression);
    QVERIFY(edit->isEnabled());
}

// Offsets count UTF-16 units from the start of the pattern, and an error found at the end has the
// pattern's length as its offset. In "a{99999}" the offset 7 lies after the last digit and before
// the closing brace: one letter, one brace and five digits.
void tst_ZFindDialog::invalidPatternIsRefused_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("offset");  // where the library stopped

    QTest::newRow("unclosed group") << QStringLiteral("(") << 1;
    QTest::newRow("unclosed set") << QStringLiteral("[ab") << 3;
    QTest::newRow("nothing to repeat") << QStringLiteral("*a") << 0;
    QTest::newRow("trailing backslash") << QStringLiteral("ab\\") << 3;
    // The first character lies outside the BMP and takes two UTF-16 units. With the parenthesis
    // and the x that makes 4, whereas counting characters would give 3.
    QTest::newRow("unclosed group after a non-BMP letter")
        << QString::fromUtf8("\xf0\xa0\x80\x80(x") << 4;
    QTest::newRow("quantifier too big") << QStringLiteral("a{99999}") << 7;
    QTest::newRow("expression too large to compile") << QString(100000, QLatin1Char('a'))
                                                     << 100000;
    // This pattern is well formed but expands to more than the library will compile. Its offset is
    // its full length: 3 for the group opening, 8 for the inner repeat, 1 for the closing
    // parenthesis and 7 for the outer repeat make 19.
    QTest::newRow("repetition too large to compile") << QStringLiteral("(?:a{65535}){65535}")
                                                     << 19;
}

void tst_ZFindDialog::invalidPatternIsRefused()
{
    QFETCH(QString, pattern);
    QFETCH(int, offset);

    ZFindDialog dialog(nullptr, ZFind::RegularExpression, {QStringLiteral("earlier")});
    QVERIFY(showAndActivate(&dialog));
    pasteInto(findField(&dialog), pattern);
    QCOMPARE(dialog.pattern(), pattern);
    QSignalSpy ok(&dialog, &ZFindDialog::okClicked);
    {
        // Has to exist before the click, because the error box runs its own event loop and the
        // click returns only once the box has been answered. The inner scope ends its life before
        // the second answerer is made.
        ModalAnswerer answerer;
        answerer.clickButton(QStringLiteral("OK"));
        click(okButton(&dialog));
        QCOMPARE(answerer.answered().size(), 1);
        QCOMPARE(answerer.last().text, invalidPatternMessage(pattern, offset));
        // Plain text format keeps a pattern containing markup characters from being rendered as
        // rich text in the message.
        QCOMPARE(answerer.last().textFormat, Qt::PlainText);
        QCOMPARE(answerer.last().title, QStringLiteral("Error"));
        QVERIFY(answerer.unexpected().isEmpty());
    }
    // A refused pattern has no effect beyond the message: no okClicked, the dialog stays open with
    // the text for correction, and the history does not take the bad entry.
    QCOMPARE(ok.count(), 0);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.pattern(), pattern);
    QCOMPARE(dialog.findHistory(), QStringList{QStringLiteral("earlier")});

    // The same text is a fine plain pattern.
    click(checkBox(&dialog, QStringLiteral("Regular e&xpression")));
    {
        ModalAnswerer answerer;
        click(okButton(&dialog));
        QVERIFY(answerer.unexpected().isEmpty());
    }
    QCOMPARE(ok.count(), 1);
    QCOMPARE(dialog.findHistory().constFirst(), pattern);
}

void tst_ZFindDialog::longPatternReachesTheOwnerWhole_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("pasted");  // otherwise set by the owner

    // Distinct words, ending in a character outside the BMP, so that any
    // cut shows.
    QString words;
    // Stops at the first length of at least 100000 units. The running number makes each word
    // different, so a missing or repeated stretch in the middle changes the text and not just its
    // length.
    for (int i = 0; words.size() < 100000; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    words += QString::fromUtf8("\xf0\xa0\x80\x80");
    QTest::newRow("pasted 100 KB") << words << true;
    // QLineEdit accepts 32767 characters unless told otherwise, so this is the shortest pattern
    // that would lose its last character.
    QTest::newRow("pasted just over the line edit's default limit")
        << QString(32768, QLatin1Char('x')) << true;
    QTest::newRow("set by the owner") << words << false;
}

// Follows one long text along the whole route: into the field, out through pattern() during
// okClicked, into the history and back into the field. A length limit at any of these points would
// shorten it.
void tst_ZFindDialog::longPatternReachesTheOwnerWhole()
{
    QFETCH(QString, pattern);
    QFETCH(bool, pasted);

    ZFindDialog dialog;
    QVERIFY(showAndActivate(&dialog));
    if (pasted)
        pasteInto(findField(&dialog), pattern);
    else
        dialog.setPattern(pattern);
    QStringList patternsAtOk;
    connect(&dialog, &ZFindDialog::okClicked, this,
            [&] { patternsAtOk.append(dialog.pattern()); });
    ModalAnswerer answerer;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(answerer.unexpected().isEmpty());
    QCOMPARE(patternsAtOk.size(), 1);
    // The lengths are compared first, since two numbers make a readable failure. The texts go
    // through QVERIFY, which does not print them, here and in the history check.
    QCOMPARE(patternsAtOk.constFirst().size(), pattern.size());
    QVERIFY(patternsAtOk.constFirst() == pattern);
    QVERIFY(dialog.findHistory().constFirst() == pattern);

    // Taken back from the history, it is still whole.
    typeInto(findField(&dialog), QStringLiteral("short"));
    // Up in the combo box goes back from the typed "short" to the latest history entry, which is
    // the long pattern just searched for.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(dialog.pattern().size(), pattern.size());
    QVERIFY(dialog.pattern() == pattern);
}

// There are two barriers against an empty search: the disabled button, which Return does not get
// past, and a check when OK is handled. The second part enables the button by hand to reach the
// check behind it.
void tst_ZFindDialog::emptyPatternIsRefused()
{
    ZFindDialog dialog;
    QVERIFY(showAndActivate(&dialog));
    QSignalSpy ok(&dialog, &ZFindDialog::okClicked);
    {
        // Return in an empty field does not reach the disabled Find button.
        // A box would be modal: shown and dismissed before the key press returns.
        ModalAnswerer answerer;
        QTest::keyClick(findField(&dialog), Qt::Key_Return);
        QVERIFY(answerer.unexpected().isEmpty());
        QCOMPARE(ok.count(), 0);
        QVERIFY(dialog.isVisible());
    }
    {
        // An owner that enables the button itself still gets the check.
        okButton(&dialog)->setEnabled(true);
        ModalAnswerer answerer;
        answerer.clickButton(QStringLiteral("OK"));
        click(okButton(&dialog));
        QCOMPARE(answerer.answered().size(), 1);
        QCOMPARE(answerer.last().text, QStringLiteral("You must enter some text to search for."));
        QCOMPARE(answerer.last().title, QStringLiteral("Error"));
    }
    QCOMPARE(ok.count(), 0);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.findHistory().isEmpty());
}

void tst_ZFindDialog::modelessOkKeepsTheDialogOpen_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("regularExpression");

    // These rows are accepted patterns. The lone parenthesis is the same text that
    // invalidPatternIsRefused() sees rejected, so it shows that plain patterns are not checked as
    // expressions.
    QTest::newRow("plain text") << QStringLiteral("needle") << false;
    QTest::newRow("parenthesis as plain text") << QStringLiteral("(") << false;
    QTest::newRow("regular expression with groups") << QStringLiteral("([ab])([\\d])") << true;
    QTest::newRow("unicode property") << QStringLiteral("\\p{L}+") << true;
}

void tst_ZFindDialog::modelessOkKeepsTheDialogOpen()
{
    QFETCH(QString, pattern);
    QFETCH(bool, regularExpression);

    // The pattern is second in the history, so the first show offers "older" and the pattern has
    // to be typed.
    ZFindDialog dialog(nullptr, regularExpression ? ZFind::RegularExpression : 0,
                       {QStringLiteral("older"), pattern});
    QVERIFY(showAndActivate(&dialog));
    typeInto(findField(&dialog), pattern);
    QSignalSpy ok(&dialog, &ZFindDialog::okClicked);
    QSignalSpy cancel(&dialog, &ZFindDialog::cancelClicked);
    ModalAnswerer answerer;
    click(okButton(&dialog));
    QVERIFY(answerer.unexpected().isEmpty());
    QCOMPARE(ok.count(), 1);
    QCOMPARE(cancel.count(), 0);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.pattern(), pattern);
    // Searching moves an entry that is already in the list to the front. From older, pattern the
    // list becomes pattern, older, with no second copy.
    QCOMPARE(dialog.findHistory(), (QStringList{pattern, QStringLiteral("older")}));
}

// In a modal dialog the order is fixed: the window is closed first and okClicked is emitted after
// that, so an owner's handler runs with the dialog already gone from the screen. A modeless dialog
// stays visible through the same signal.
void tst_ZFindDialog::modalOkClosesBeforeReporting()
{
    ZFindDialog dialog;
    QSignalSpy ok(&dialog, &ZFindDialog::okClicked);
    // Starts as true so that the final check fails if the signal never arrives, and not only if it
    // arrives too early.
    bool visibleAtOk = true;
    connect(&dialog, &ZFindDialog::okClicked, this, [&] { visibleAtOk = dialog.isVisible(); });

    ModalAnswerer answerer;
    // Queued before exec(), which does not return until the dialog closes; the keys are sent from
    // inside the dialog's own loop.
    answerer.interact([](QWidget *window) {
        typeInto(findField(window), QStringLiteral("needle"));
        QTest::keyClick(findField(window), Qt::Key_Return);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(answerer.answered().size(), 1);
    QCOMPARE(ok.count(), 1);
    QVERIFY(!visibleAtOk);
    QCOMPARE(dialog.findHistory(), QStringList{QStringLiteral("needle")});
}

// Plays a whole session within one exec(): a bad expression, its error box, then closing the
// dialog. An error must neither end exec() nor lose the text, so the answers are queued in the
// order in which the windows will need them.
void tst_ZFindDialog::modalDialogSurvivesAnError()
{
    ZFindDialog dialog(nullptr, ZFind::RegularExpression);
    QSignalSpy ok(&dialog, &ZFindDialog::okClicked);
    QSignalSpy cancel(&dialog, &ZFindDialog::cancelClicked);
    QString textAfterError;

    ModalAnswerer answerer;
    answerer.interact([](QWidget *window) {
        typeInto(findField(window), QStringLiteral("a(b"));
        // This press opens another modal window, the error box, whose answer is the next one in
        // the queue. The press is left for later so that this handler can finish first; the last
        // handler can click directly, as its click opens nothing.
        clickLater(okButton(window));
    });
    answerer.clickButton(QStringLiteral("OK"));
    answerer.interact([&textAfterError](QWidget *window) {
        textAfterError = findField(window)->text();
        click(closeButton(window));
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // The three windows are the dialog, the error box and the dialog again once the box has
    // closed, so index 1 is the error box. Its offset 3 is the length of "a(b", where the group is
    // found to be unclosed.
    QCOMPARE(answerer.answered().size(), 3);
    QCOMPARE(answerer.answered().at(1).text, invalidPatternMessage(QStringLiteral("a(b"), 3));
    QCOMPARE(textAfterError, QStringLiteral("a(b"));
    QCOMPARE(ok.count(), 0);
    QCOMPARE(cancel.count(), 1);
    QVERIFY(dialog.findHistory().isEmpty());
}

// Only the Close button emits cancelClicked. Escape and closing the window end the dialog with the
// same Rejected result but without the signal, so an owner that listens to cancelClicked alone
// does not hear of them.
void tst_ZFindDialog::closingWays_data()
{
    QTest::addColumn<DialogAction>("close");
    QTest::addColumn<int>("cancelSignals");

    QTest::newRow("Close button") << DialogAction([](ZFindDialog &dialog) {
        click(closeButton(&dialog));
    }) << 1;
    QTest::newRow("Escape") << DialogAction([](ZFindDialog &dialog) {
        QTest::keyClick(findField(&dialog), Qt::Key_Escape);
    }) << 0;
    QTest::newRow("window closed") << DialogAction([](ZFindDialog &dialog) { dialog.close(); }) << 0;
}

void tst_ZFindDialog::closingWays()
{
    QFETCH(DialogAction, close);
    QFETCH(int, cancelSignals);

    ZFindDialog dialog;
    QVERIFY(showAndActivate(&dialog));
    typeInto(findField(&dialog), QStringLiteral("abc"));
    QSignalSpy cancel(&dialog, &ZFindDialog::cancelClicked);
    QSignalSpy ok(&dialog, &ZFindDialog::okClicked);
    close(dialog);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(cancel.count(), cancelSignals);
    QCOMPARE(ok.count(), 0);
    // Text that was typed but not searched for does not enter the history, whichever way the
    // dialog is closed.
    QVERIFY(dialog.findHistory().isEmpty());
}

void tst_ZFindDialog::ownerMayDeleteTheDialogOnClose()
{
    // QPointer turns null when the object is destroyed, which gives the test a way to see the
    // deletion without touching freed memory.
    QPointer<ZFindDialog> dialog = new ZFindDialog;
    QVERIFY(showAndActivate(dialog));
    int cancelled = 0;
    connect(dialog, &ZFindDialog::cancelClicked, this, [&] {
        ++cancelled;
        // The dialog is destroyed in the middle of its own signal, together with the button being
        // clicked. After emitting cancelClicked the dialog's code must therefore not use its
        // members; a change that adds work after that emission would break here.
        delete dialog;
    });
    click(closeButton(dialog));
    QVERIFY(!dialog);
    QCOMPARE(cancelled, 1);
}

void tst_ZFindDialog::patternMenuListsEveryBlockBelowTheButton()
{
    ZFindDialog dialog(nullptr, ZFind::RegularExpression);
    QVERIFY(showAndActivate(&dialog));
    QPushButton *edit = pushButton(&dialog, QStringLiteral("&Edit..."));
    // The braces matter: with round brackets this line would declare a function taking a function
    // parameter, and no chooser would exist.
    PopupMenuChooser chooser{QString()};
    click(edit);
    QVERIFY(chooser.shown());
    QCOMPARE(chooser.entries(),
             (QStringList{QStringLiteral("Any Character"), QStringLiteral("Start of Line"),
                          QStringLiteral("End of Line"), QStringLiteral("Set of Characters"),
                          QStringLiteral("Repeats, Zero or More Times"),
                          QStringLiteral("Repeats, One or More Times"), QStringLiteral("Optional"),
                          QStringLiteral("Escape"), QStringLiteral("TAB"),
                          QStringLiteral("Newline"), QStringLiteral("Carriage Return"),
                          QStringLiteral("White Space"), QStringLiteral("Digit")}));
    // The menu opens at the button's lower left corner, on its last pixel row. For a button 30
    // pixels high that is y = 29 in its own coordinates, mapped to the screen.
    QCOMPARE(chooser.position(), edit->mapToGlobal(QPoint(0, edit->height() - 1)));
}

void tst_ZFindDialog::patternMenuInsertsAtTheCursor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCursor");

    // The last number is the cursor position after inserting into an empty field. It equals the
    // length of the inserted text except for "[]", where 1 leaves the cursor between the brackets,
    // ready for the set's characters.
    const struct {
        const char *entry;
        const char *inserted;
        int cursor;
    } blocks[] = {
        {"Any Character", ".", 1},   {"Start of Line", "^", 1},
        {"End of Line", "$", 1},     {"Set of Characters", "[]", 1},
        {"Repeats, Zero or More Times", "*", 1}, {"Repeats, One or More Times", "+", 1},
        {"Optional", "?", 1},        {"Escape", "\\", 1},
        {"TAB", "\\t", 2},           {"Newline", "\\n", 2},
        {"Carriage Return", "\\r", 2}, {"White Space", "\\s", 2},
        {"Digit", "\\d", 2},
    };
    // The entry name is formatted into the row name, so each of the thirteen rows can be told
    // apart in a report or run alone. Four rows with text already in the field follow.
    for (const auto &block : blocks) {
        QTest::addRow("%s in an empty field", block.entry)
            << QString() << 0 << 0 << QString::fromLatin1(block.entry)
            << QString::fromLatin1(block.inserted) << block.cursor;
    }
    QTest::newRow("digit after text") << QStringLiteral("ab") << 2 << 0 << QStringLiteral("Digit")
                                      << QStringLiteral("ab\\d") << 4;
    QTest::newRow("set of characters inside text")
        << QStringLiteral("ab") << 1 << 0 << QStringLiteral("Set of Characters")
        << QStringLiteral("a[]b") << 2;
    QTest::newRow("any character replaces the selection")
        << QStringLiteral("abc") << 1 << 1 << QStringLiteral("Any Character")
        << QStringLiteral("a.c") << 2;
    // The selection starts at 1 and is 2 long, so "bc" is replaced and "a[]d" results. The cursor
    // ends at 2, which is the start of the insertion plus the 1 that places it inside the
    // brackets.
    QTest::newRow("set of characters replaces the selection")
        << QStringLiteral("abcd") << 1 << 2 << QStringLiteral("Set of Characters")
        << QStringLiteral("a[]d") << 2;
}

void tst_ZFindDialog::patternMenuInsertsAtTheCursor()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(int, selectionLength);
    QFETCH(QString, entry);
    QFETCH(QString, expected);
    QFETCH(int, expectedCursor);

    ZFindDialog dialog(nullptr, ZFind::RegularExpression);
    QVERIFY(showAndActivate(&dialog));
    QLineEdit *edit = findField(&dialog);
    typeInto(edit, text);
    // Has to follow typeInto(), because entering text moves the cursor. Clicking the button
    // afterwards must not disturb this position or selection, since the menu entry is inserted
    // there.
    placeCursor(edit, cursor, selectionLength);

    PopupMenuChooser chooser(entry);
    click(pushButton(&dialog, QStringLiteral("&Edit...")));
    QVERIFY(chooser.shown());
    QCOMPARE(dialog.pattern(), expected);
    QCOMPARE(edit->cursorPosition(), expectedCursor);
}

void tst_ZFindDialog::dismissedPatternMenuChangesNothing()
{
    // Replace mode makes both fields visible, so the test can also see whether the pattern menu
    // touches the replacement text.
    ZFindDialog dialog(nullptr, ZFind::RegularExpression, {}, false, true);
    QVERIFY(showAndActivate(&dialog));
    typeInto(findField(&dialog), QStringLiteral("abc"));
    typeInto(replacementField(&dialog), QStringLiteral("xyz"));
    placeCursor(findField(&dialog), 1, 0);
    for (int round = 0; round < 2; ++round) {  // the second opening reuses the menu
        PopupMenuChooser chooser{QString()};
        click(pushButton(&dialog, QStringLiteral("&Edit...")));
        QVERIFY(chooser.shown());
        // The count is checked in both rounds: a menu filled again on reuse would show 26 entries
        // the second time.
        QCOMPARE(chooser.entries().size(), 13);
    }
    QCOMPARE(dialog.pattern(), QStringLiteral("abc"));
    QCOMPARE(replacementField(&dialog)->text(), QStringLiteral("xyz"));
}

// The owner asks for an extension widget and fills it with its own controls, and Tab must visit
// these between the Edit button and the first option. The fields are added after findExtension()
// has returned but before the first show, so the dialog cannot settle the order inside
// findExtension().
void tst_ZFindDialog::findExtensionJoinsTheTabOrder()
{
    ZFindDialog dialog(nullptr, ZFind::RegularExpression);
    QWidget *extension = dialog.findExtension();
    QVERIFY(extension);
    // Repeated calls give the same widget, so an owner may ask again without losing the controls
    // it has already placed.
    QCOMPARE(dialog.findExtension(), extension);
    auto *layout = new QHBoxLayout(extension);
    auto *first = new QLineEdit(extension);
    auto *second = new QLineEdit(extension);
    layout->addWidget(first);
    layout->addWidget(second);

    auto *grid = qobject_cast<QGridLayout *>(extension->parentWidget()->layout());
    QVERIFY(grid);
    QCOMPARE(qobject_cast<QGroupBox *>(extension->parentWidget())->title(), QStringLiteral("Find"));
    int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
    grid->getItemPosition(grid->indexOf(extension), &row, &column, &rowSpan, &columnSpan);
    // Row 3 lies directly under the regular expression row of the Find group, and the widget spans
    // both columns as the find field does.
    QCOMPARE(row, 3);
    QCOMPARE(column, 0);
    QCOMPARE(rowSpan, 1);
    QCOMPARE(columnSpan, 2);

    QVERIFY(showAndActivate(&dialog));
    const QList<QWidget *> expected{checkBox(&dialog, QStringLiteral("Regular e&xpression")),
                                    pushButton(&dialog, QStringLiteral("&Edit...")), first, second,
                                    checkBox(&dialog, QStringLiteral("C&ase sensitive"))};
    QCOMPARE(focusedControl(), control(&dialog, QStringLiteral("&Text to find:")));
    // Starts from the find field and presses Tab once per expected widget. Each press goes to
    // whichever widget has the focus by then, so one wrong stop shows at that step. The regular
    // expression option is on from the start because a disabled Edit button would be skipped.
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedControl(), next);
    }
}

// Supplies main(): it creates the application object the widgets need, then runs the test class.
// The moc output has to be included after it because the Q_OBJECT class is declared in a source
// file and not in a header.
QTEST_MAIN(tst_ZFindDialog)
#include "tst_zfinddialog.moc"
