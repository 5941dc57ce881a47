/*
 * Exercises a rich text editor widget the way a user does, with key presses, menu clicks, tool bar
 * combo boxes and mouse drags, then checks the document and the state of the widget's actions. A
 * typical test builds an Editor, which puts a fresh widget and its actions into a main window,
 * calls show() to get the focus, sends input and reads the result back with formatAt() or
 * listsOf(). Dialogs that block are answered by a callback registered before the action is
 * triggered; the link dialog is fetched after the click and worked from the test body. The tests
 * share the icon theme that initTestCase() installs, which a test may replace for its own
 * duration. Actions and dialogs go away with the widget, so tests that delete it hold them through
 * QPointer.
 */
#include <VantroColorScheme/zcolorscheme.h>
#include <VantroWidgetsAddons/zfontaction.h>
#include <VantroWidgetsAddons/zfontsizeaction.h>
#include <zrichtextwidget.h>
#include <VantroWidgetsAddons/zselectaction.h>
#include <VantroWidgetsAddons/ztoggleaction.h>

#include "actionwindow.h"

#include <clearbuttons.h>
#include <modalanswerer.h>

#include <qtcompat.h>

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHash>
#include <QLineEdit>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QWindow>

#include <utility>

using QueloraTest::ModalAnswerer;

namespace
{

// The actions of the default feature set, in their order.
const QStringList allObjectNames = {
    QStringLiteral("format_text_foreground_color"), QStringLiteral("format_text_background_color"),
    QStringLiteral("format_font_family"), QStringLiteral("format_font_size"),
    QStringLiteral("format_text_bold"), QStringLiteral("format_text_italic"),
    QStringLiteral("format_text_underline"), QStringLiteral("format_text_strikeout"),
    QStringLiteral("format_align_left"), QStringLiteral("format_align_center"),
    QStringLiteral("format_align_right"), QStringLiteral("format_align_justify"),
    QStringLiteral("direction_ltr"), QStringLiteral("direction_rtl"),
    QStringLiteral("format_list_style"), QStringLiteral("format_list_indent_more"),
    QStringLiteral("format_list_indent_less"), QStringLiteral("insert_horizontal_rule"),
    QStringLiteral("manage_link"), QStringLiteral("format_painter"),
    QStringLiteral("action_to_plain_text"), QStringLiteral("format_text_subscript"),
    QStringLiteral("format_text_superscript"), QStringLiteral("format_heading_level"),
};

// Twenty names for 24 actions: font family, font size, plain text and heading level name no theme
// icon, as their rows in actionDescriptions_data() show. A new action with a theme icon needs its
// name here as well, otherwise the test theme lacks the icon and the check of the icon's name
// fails.
const QStringList themedIconNames = {
    QStringLiteral("format-stroke-color"), QStringLiteral("format-fill-color"),
    QStringLiteral("format-text-bold"), QStringLiteral("format-text-italic"),
    QStringLiteral("format-text-underline"), QStringLiteral("format-text-strikethrough"),
    QStringLiteral("format-justify-left"), QStringLiteral("format-justify-center"),
    QStringLiteral("format-justify-right"), QStringLiteral("format-justify-fill"),
    QStringLiteral("format-text-direction-ltr"), QStringLiteral("format-text-direction-rtl"),
    QStringLiteral("format-list-unordered"), QStringLiteral("format-indent-more"),
    QStringLiteral("format-indent-less"), QStringLiteral("insert-horizontal-rule"),
    QStringLiteral("insert-link"), QStringLiteral("draw-brush"),
    QStringLiteral("format-text-subscript"), QStringLiteral("format-text-superscript"),
};

// A theme with every icon the actions name, 32 pixels square, so that the
// icons and the painter's brush cursor do not depend on the machine.
bool installIconTheme(const QString &root)
{
    // The directory has to carry the name later given to QIcon::setThemeName(), because an icon
    // theme is found as a subdirectory of a search path with the theme's name.
    const QString themeDir = root + QStringLiteral("/quelora-test");
    if (!QDir().mkpath(themeDir + QStringLiteral("/32x32/actions")))
        return false;
    // Both this file and the PNG files are needed: the index tells Qt which subdirectories belong
    // to the theme and which icon size each of them holds.
    QFile index(themeDir + QStringLiteral("/index.theme"));
    if (!index.open(QIODevice::WriteOnly))
        return false;
    // The Directories entry and the section name have to match the path created above. Type=Fixed
    // with Size=32 declares that the directory holds icons of exactly 32 pixels, which is the size
    // the painter's cursor is checked against.
    index.write("[Icon Theme]\nName=quelora-test\nDirectories=32x32/actions\n\n"
                "[32x32/actions]\nSize=32\nType=Fixed\n");
    // Closing writes out the buffered text, so the index is complete on disk before the theme is
    // switched on below.
    index.close();
    QImage image(32, 32, QImage::Format_ARGB32);
    // A plain opaque fill is enough, since the tests that use this theme compare icon names and
    // sizes and not what the picture shows.
    image.fill(Qt::darkMagenta);
    for (const QString &name : themedIconNames) {
        if (!image.save(themeDir + QStringLiteral("/32x32/actions/") + name + QStringLiteral(".png")))
            return false;
    }
    // The search path list is replaced, not extended, so themes installed on the machine are not
    // found through it. The switch comes last, after all files are written, so a failure above
    // leaves the current theme as it was.
    QIcon::setThemeSearchPaths({root});
    QIcon::setThemeName(QStringLiteral("quelora-test"));
    return true;
}

// Returns the first action with this object name, or null when the list has none. The Editor
// constructor counts on the null for feature sets without alignment. Each pointer in the list is
// dereferenced, so a deleted action has to be taken out of the list before it is searched.
QAction *byName(const QList<QAction *> &actions, const QString &name)
{
    for (QAction *action : actions) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

// Keeps the order of the list, so a comparison with allObjectNames or a part of it checks the
// order of the actions as well as their presence.
QStringList namesOf(const QList<QAction *> &actions)
{
    QStringList names;
    for (const QAction *action : actions)
        names.append(action->objectName());
    return names;
}

// Translates the key names that occur in the steps of Editor::play(). A name missing from the
// table gives Qt::Key_unknown, which play() reports as a failure, so a misspelt step cannot pass
// as a key press.
Qt::Key keyNamed(const QString &name)
{
    static const QHash<QString, Qt::Key> keys{
        {QStringLiteral("Return"), Qt::Key_Return}, {QStringLiteral("Tab"), Qt::Key_Tab},
        {QStringLiteral("Backtab"), Qt::Key_Backtab}, {QStringLiteral("Home"), Qt::Key_Home},
        {QStringLiteral("End"), Qt::Key_End}, {QStringLiteral("Up"), Qt::Key_Up},
        {QStringLiteral("Down"), Qt::Key_Down}, {QStringLiteral("Left"), Qt::Key_Left},
        {QStringLiteral("Right"), Qt::Key_Right},
    };
    return keys.value(name, Qt::Key_unknown);
}

// A subclass that sees how many connections the editor's two signals have.
class ProbedWidget : public ZRichTextWidget
{
public:
    // QObject::receivers() is protected, hence the subclass. The count includes connections made
    // inside the base classes, so the tests compare differences, such as one more than on a fresh
    // widget, and not absolute numbers. The signature has to be written in Qt's normalized form,
    // without const or reference.
    int charFormatReceivers() const { return receivers(SIGNAL(currentCharFormatChanged(QTextCharFormat))); }
    int cursorReceivers() const { return receivers(SIGNAL(cursorPositionChanged())); }
};

// The rich text widget in a shown main window, its actions in the window's
// "&Format" menu and tool bar, the alignment actions also in an "&Align"
// menu of their own so that their menu keys are unique.
class Editor
{
public:
    // The support flags have to be set before createActions(), which reads them to decide what to
    // make. The main window takes ownership of the widget in setCentralWidget(), so nothing here
    // deletes it.
    explicit Editor(ZRichTextWidget::RichTextSupport support = ZRichTextWidget::FullSupport)
        : edit(new ProbedWidget)
    {
        win.menu->setTitle(QStringLiteral("&Format"));
        alignMenu = win.window.menuBar()->addMenu(QStringLiteral("&Align"));
        win.window.setCentralWidget(edit);
        edit->setRichTextSupport(support);
        actions = edit->createActions();
        // The actions are plugged in the order createActions() returned them, so the menu and the
        // tool bar follow the order of allObjectNames.
        for (QAction *action : qAsConst(actions))
            win.plug(action);
        for (const char *name : {"format_align_left", "format_align_center", "format_align_right",
                                 "format_align_justify"}) {
            // A set without alignment support has none of these actions; the lookup then gives
            // null and the "&Align" menu stays empty.
            if (QAction *action = this->action(QLatin1String(name)))
                alignMenu->addAction(action);
        }
    }

    // Has to succeed before a test sends shortcuts or mouse events: shortcuts need an active
    // window with the focus in it, and mouse positions need a laid-out editor. The wait returns
    // false when the focus does not arrive in time, so callers wrap the call in QVERIFY.
    bool show()
    {
        if (!win.show())
            return false;
        edit->setFocus();
        return QTest::qWaitFor([this] { return edit->hasFocus(); });
    }

    // Searches the set made by the constructor. Sets that a test creates later are not in here and
    // are searched with byName() on the list createActions() returned.
    QAction *action(const QString &name) const { return byName(actions, name); }
    // Null when the action is missing and also when it is no ZSelectAction, so it is meant for the
    // list style and the heading level.
    ZSelectAction *select(const QString &name) const { return qobject_cast<ZSelectAction *>(action(name)); }

    // Puts the cursor at position with the keyboard, as a user does.
    void moveTo(int position)
    {
        // Ctrl+Home drops any selection and gives a known start; then each Right press moves one
        // position. The step from one paragraph to the next counts as one too: with "one" and
        // "two" in separate paragraphs, position 4 is the start of "two". Right moves backwards in
        // right-to-left text, so a path through such a paragraph does not work.
        QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < position; ++i)
            QTest::keyClick(edit, Qt::Key_Right);
        // Guards the tests against a wrong path. A mismatch marks the running test as failed, but
        // the macro returns from this helper only, so the calling test goes on with its next line.
        QCOMPARE(edit->textCursor().position(), position);
    }

    // The point of the viewport at the cursor position position.
    QPoint pointAt(int position) const
    {
        // A separate cursor on the same document is used for measuring, so the editor's own cursor
        // and selection stay where they are. The centre of the cursor rectangle lies at half the
        // line's height, well inside the line.
        QTextCursor cursor(edit->document());
        cursor.setPosition(position);
        return edit->cursorRect(cursor).center();
    }

    // Presses at from, drags to to and releases, through the window system
    // as a real mouse does.
    void dragSelect(int from, int to)
    {
        // The events go to the native window and not to the widget, so the points are mapped from
        // the viewport to the main window. Delivery then passes through Qt's usual widget lookup.
        // The window handle exists only once the window has been created, so show() comes first.
        QWindow *window = win.window.windowHandle();
        // Both points are worked out before the first event, because pressing and moving may
        // change the cursor and the view.
        const QPoint start = edit->viewport()->mapTo(&win.window, pointAt(from));
        const QPoint end = edit->viewport()->mapTo(&win.window, pointAt(to));
        // No text should be selected at the start point: a press on selected text in an editable
        // QTextEdit prepares to drag that text and does not begin a new selection. Tests that drag
        // twice therefore press a cursor key or click in between.
        QTest::mouseMove(window, start);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
        // A stop halfway makes the drag consist of more than one move with the button held, as a
        // real one does.
        QTest::mouseMove(window, (start + end) / 2);
        QTest::mouseMove(window, end);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end);
    }

    // A press and release at one point, which leaves a cursor position and no selection. The
    // painter tests use it for a release that has nothing to paint.
    void clickAt(int position)
    {
        QWindow *window = win.window.windowHandle();
        const QPoint point = edit->viewport()->mapTo(&win.window, pointAt(position));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, point);
    }

    // Types steps as a user does: "<Key>" or "<Modifier+Key>" presses a key
    // (Qt's key names), "<list N>" picks item N of the list style combo box
    // in the tool bar, anything else is typed.
    bool play(const QStringList &steps)
    {
        // Looked up once, because the combo box in the tool bar stays the same while the steps
        // run.
        QComboBox *listCombo = win.comboFor(action(QStringLiteral("format_list_style")));
        for (const QString &step : steps) {
            // This test has to come before the one for a plain "<", which would match these steps
            // too and look for a key called "list 4". For "<list 4>", mid(6) gives "4>" and
            // chopped(1) leaves "4".
            if (step.startsWith(QLatin1String("<list "))) {
                if (!ActionWindow::pickInCombo(listCombo, step.mid(6).chopped(1).toInt()))
                    return false;
                // Back to typing, as after a click in the text.
                edit->setFocus(Qt::MouseFocusReason);
                // Picking from the combo box takes the focus away from the text. Without the wait,
                // the following steps could be sent before the editor has it back.
                if (!QTest::qWaitFor([this] { return edit->hasFocus(); }))
                    return false;
            } else if (step.startsWith(QLatin1Char('<'))) {
                // "<Ctrl+Home>" becomes "Ctrl" and "Home": the last part is the key and the parts
                // before it are modifiers. A step without a plus sign has a key and no modifiers.
                QStringList names = step.mid(1).chopped(1).split(QLatin1Char('+'));
                const Qt::Key key = keyNamed(names.takeLast());
                Qt::KeyboardModifiers modifiers;
                // Two modifiers are understood: "Ctrl" is Control, and any other word counts as
                // Shift. A step that needs Alt would have to be added here first.
                for (const QString &name : std::as_const(names))
                    modifiers |= name == QLatin1String("Ctrl") ? Qt::ControlModifier : Qt::ShiftModifier;
                if (key == Qt::Key_unknown)
                    return false;
                QTest::keyClick(edit, key, modifiers);
            } else {
                // Plain steps are typed character by character, so the editor's own key handling
                // sees each one. Text that begins with "<" cannot be typed this way.
                QTest::keyClicks(edit, step);
            }
        }
        return true;
    }

    bool clickMenuEntry(const QString &name)
    {
        // The menu is opened first, since an entry can be clicked only while it is visible. If
        // opening fails, the click is not tried and the caller gets false.
        return win.openMenu() && win.clickMenuEntry(action(name));
    }

    // Chooses item index of a select action in its submenu of the menu.
    bool chooseInMenu(const QString &name, int index)
    {
        // The name has to belong to a select action of the set, as the pointer is used without a
        // check. The index counts the sub-actions from 0, in the order of the item texts that
        // groupsAndItems() lists.
        ZSelectAction *holder = select(name);
        return win.openMenu() && win.clickInSubmenu(holder, holder->actions().at(index));
    }

    // Declared first, so it exists before the constructor body places the editor and its actions
    // in it.
    ActionWindow win;
    QMenu *alignMenu = nullptr;
    // Owned by the main window once it is the central widget. Some tests delete it themselves;
    // after that this pointer is stale and has to be left alone.
    ProbedWidget *edit;
    // Plain pointers to actions that the editor owns. A test that deletes one has to remove it
    // from this list first, because action() reads the object name of the entries it passes.
    QList<QAction *> actions;
};

// Appends text in format at the end of the document.
void appendRun(QTextDocument *document, const QString &text, const QTextCharFormat &format)
{
    // Works through its own cursor and so bypasses the widget's formatting methods. The tests use
    // it to build a document with exactly known formats before any input is sent.
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text, format);
}

// Sets the weight and no other property, so a comparison or a merge with this format concerns
// nothing but the weight.
QTextCharFormat weightFormat(int weight)
{
    QTextCharFormat format;
    format.setFontWeight(weight);
    return format;
}

// QTextCursor::charFormat() describes the character before the position. With "plain" followed by
// "bold ", position 5 still reports the plain run and position 6 the bold one, so the tests choose
// positions inside a run.
QTextCharFormat formatAt(const QTextDocument *document, int position)
{
    // The cursor's constructor wants a document that is not const, but the cursor here is used for
    // reading only.
    QTextCursor cursor(const_cast<QTextDocument *>(document));
    cursor.setPosition(position);
    return cursor.charFormat();
}

// Each paragraph as "text level/style/list", list numbering the list objects
// in order of first appearance, "text -" outside any list.
QStringList listsOf(const QTextDocument *document)
{
    QHash<const QTextList *, int> numbers;
    QStringList result;
    // Walks over the paragraphs in document order, empty ones included, so the result has one
    // entry for each paragraph.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextList *list = block.textList();
        if (!list) {
            result.append(block.text() + QStringLiteral(" -"));
            continue;
        }
        // The size before the insertion is the new number: the first list gets 0, the next 1. Two
        // paragraphs share a number exactly when they share the QTextList object, which is how the
        // tests tell one list from two neighbouring lists of the same style.
        if (!numbers.contains(list))
            numbers.insert(list, numbers.size());
        // For example, "b 2/-1/1" is the text "b" at level 2, in disc style, in the second list
        // object met so far.
        result.append(QStringLiteral("%1 %2/%3/%4")
                          .arg(block.text())
                          .arg(list->format().indent())
                          .arg(list->format().style())
                          .arg(numbers.value(list)));
    }
    return result;
}

// The line edit in which the colour dialog shows the colour as "#rrggbb".
QLineEdit *colorNameField(QWidget *dialog)
{
    // The dialog has other line edits too, for instance inside its spin boxes. The leading "#" and
    // the visibility single out the one with the colour's name.
    const auto fields = dialog->findChildren<QLineEdit *>();
    for (QLineEdit *field : fields) {
        if (field->isVisible() && field->text().startsWith(QLatin1Char('#')))
            return field;
    }
    return nullptr;
}

// Answers the colour dialog by typing the colour's name and pressing OK.
std::function<void(QWidget *)> typeColor(const QString &name)
{
    // The name is captured by value, because the function runs later, while the dialog is open and
    // the caller's argument may be gone.
    return [name](QWidget *dialog) {
        QLineEdit *field = colorNameField(dialog);
        if (!field) {
            // Without the field there is nothing to type into, but the dialog still has to be
            // closed, or the triggered action would not return. The test then fails on the colour
            // it checks.
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        field->setFocus();
        // Selecting the old name makes the typed one replace it and not extend it.
        field->selectAll();
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Tab);
        QTest::mouseClick(ModalAnswerer::findButton(dialog, QStringLiteral("OK")), Qt::LeftButton);
    };
}

// The link dialog the link action opened (it does not block).
QDialog *openLinkDialog()
{
    // The dialog may appear a little after the click, so the first wait is for any modal widget to
    // exist. Null means that none came in time, that it was no QDialog or that it did not become
    // active; the tests check for it before they use the fields.
    if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }))
        return nullptr;
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    // Keys are sent to the fields right after this, and focus inside the dialog needs the window
    // to be active.
    if (!dialog || !QTest::qWaitForWindowActive(dialog))
        return nullptr;
    return dialog;
}

// The fields sit in column 1 of the dialog's grid: row 0 has the link's text and row 1 its
// address. The cell has to be filled, since the layout item is used without a check; a change of
// the dialog's layout shows up here first.
QLineEdit *linkField(QDialog *dialog, int row)
{
    auto *grid = dialog->findChild<QGridLayout *>();
    return qobject_cast<QLineEdit *>(grid->itemAtPosition(row, 1)->widget());
}

} // namespace

// Qt Test runs the private slots one by one in the order of their declaration, and calls a slot
// with the suffix "_data" first to get the rows for the test of the same name. One object serves
// for the whole run, but the tests keep their widgets local, so that none depends on what another
// left behind.
class tst_ZRichTextWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // The action set
    void richTextSupportIsRegisteredFlagProperty();
    void defaultSupportCreatesAllActionsInOrder();
    void actionDescriptions_data();
    void actionDescriptions();
    void actionsWithoutAThemeHaveTheLibrarysIcons();
    void themeIconsWinOverTheLibrarys();
    void characterActionsShowTheirStyle();
    void groupsAndItems();
    void supportChoosesTheActions_data();
    void supportChoosesTheActions();
    void setRichTextSupportAloneCreatesNothing();
    void repeatedCreateActionsDoesNotStackUpdates();
    void createActionsLeavesOtherConnectionsAlone();
    void earlierSetGivesUpItsShortcutsAndFollowsTheText();
    void twentyCreateActionsCallsLeakNothing();
    void actionsTheApplicationDeletedArePassedOver();

    // Triggering as a user does
    void menuClicksFormatTheText();
    void shortcutsToggleCharacterStyles_data();
    void shortcutsToggleCharacterStyles();
    void alignmentMenuKeys_data();
    void alignmentMenuKeys();
    void listStyleChosenInMenuAndCombo();
    void listStyleChangesOnlyTheListAtTheCursor_data();
    void listStyleChangesOnlyTheListAtTheCursor();
    void backtabMovesAListItemUp_data();
    void backtabMovesAListItemUp();
    void headingChosenInMenuAndCombo();
    void fontAndSizeChosenInCombos();
    void unusableTypedFontSizeChangesNothing_data();
    void unusableTypedFontSizeChangesNothing();
    void toPlainTextFromTheMenu();

    // State following the cursor
    void checkMarksFollowTheCursor_data();
    void checkMarksFollowTheCursor();
    void boldThreshold_data();
    void boldThreshold();
    void fontFamilyAndSizeFollowTheCursor();
    void sizeInPixelsLeavesTheSizeAction();
    void paragraphStateFollowsTheCursor();
    void listIndentActionsWaitForSetActionsEnabled();
    void setActionsEnabledSwitchesEveryAction();
    void updateActionStatesReadsChangesTheSignalsMiss();

    // Colours
    void colorChosenInTheDialog_data();
    void colorChosenInTheDialog();
    void cancelledColorDialogChangesNothing_data();
    void cancelledColorDialogChangesNothing();
    void widgetDeletedWhileColorDialogIsOpen();

    // Links
    void linkDialogAcceptedMakesALink();
    void linkDialogAcceptedWithoutAddressRemovesTheLink();
    void linkDialogCancelledChangesNothing();
    void longLinkAddressWithMarkup();
    void widgetDeletedWhileLinkDialogIsOpen();

    // Format painter
    void formatPainterPaintsTheMouseSelection();
    void formatPainterReleaseWithoutSelectionOnlyEnds();
    void formatPainterNeverCopiesALink();
    void formatPainterLeavesReadOnlyTextAlone();
    void formatPainterArmedFromAnEarlierSet_data();
    void formatPainterArmedFromAnEarlierSet();
    void widgetDeletedWithThePainterArmed();

private:
    // Keeps the theme's files for the whole run. QTemporaryDir deletes its directory when it is
    // destroyed, so a local variable in initTestCase() would take the icons away before the first
    // test.
    QTemporaryDir m_iconDir;
};

// Qt Test runs this slot once before all others and skips the tests when it fails, so no test runs
// without the icon theme.
void tst_ZRichTextWidget::initTestCase()
{
    QVERIFY(m_iconDir.isValid());
    QVERIFY(installIconTheme(m_iconDir.path()));
}

void tst_ZRichTextWidget::richTextSupportIsRegisteredFlagProperty()
{
    const QMetaObject &meta = ZRichTextWidget::staticMetaObject;
    // The enumerator is found by name only if the class registered the flags with the meta-object
    // system; otherwise the index is -1.
    const int enumIndex = meta.indexOfEnumerator("RichTextSupport");
    QVERIFY(enumIndex >= 0);
    const QMetaEnum flags = meta.enumerator(enumIndex);
    QVERIFY(flags.isFlag());
    // The numbers are checked as literals because they are visible outside the class, for instance
    // when a property is stored or set as an integer. 0xf00 covers four bits, and 0x800 among them
    // stands for no action, as a row of supportChoosesTheActions_data() shows.
    QCOMPARE(flags.keyToValue("SupportHeading"), 0x10000000);
    QCOMPARE(flags.keyToValue("FullListSupport"), 0xf00);
    // With all 32 bits set the value is -1 as an int, so it is compared as unsigned.
    QCOMPARE(uint(flags.keyToValue("FullSupport")), 0xffffffffu);

    const QMetaProperty property = meta.property(meta.indexOfProperty("richTextSupport"));
    QVERIFY(property.isValid());
    QVERIFY(property.isFlagType());
    QVERIFY(property.isDesignable());
    QVERIFY(property.isScriptable());
    // There is no signal for a change of the flags, which fits the rule that they take effect at
    // the next createActions() call.
    QVERIFY(!property.hasNotifySignal());

    ZRichTextWidget edit;
    QCOMPARE(edit.richTextSupport(), ZRichTextWidget::RichTextSupport(ZRichTextWidget::FullSupport));
    // Sets the flags as a plain integer through the property system, without the C++ type. The
    // checks after it show that the value arrives in the getter and also decides what
    // createActions() makes.
    QVERIFY(edit.setProperty("richTextSupport",
                             int(ZRichTextWidget::SupportBold | ZRichTextWidget::SupportItalic)));
    QCOMPARE(edit.richTextSupport(), ZRichTextWidget::SupportBold | ZRichTextWidget::SupportItalic);
    QCOMPARE(namesOf(edit.createActions()),
             QStringList({QStringLiteral("format_text_bold"), QStringLiteral("format_text_italic")}));
}

void tst_ZRichTextWidget::defaultSupportCreatesAllActionsInOrder()
{
    ZRichTextWidget edit;
    const QList<QAction *> actions = edit.createActions();
    // The number is written out as well as the names, so an accidental change of allObjectNames is
    // noticed too.
    QCOMPARE(actions.size(), 24);
    QCOMPARE(namesOf(actions), allObjectNames);
    for (QAction *action : actions)
        QCOMPARE(action->parent(), &edit);
}

// One row for each action of the full set. An empty icon column means that the action names no
// theme icon, and a missing shortcut means that the action must have none.
void tst_ZRichTextWidget::actionDescriptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("iconText");
    QTest::addColumn<QKeySequence>("shortcut");

    // The object name serves as the row's name too, so a failure message names the action at once.
    auto row = [](const char *name, const char *className, const char *text, const char *icon,
                  const char *iconText, const QKeySequence &shortcut = QKeySequence()) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(className)
                            << QString::fromUtf8(text) << QString::fromLatin1(icon)
                            << QString::fromUtf8(iconText) << shortcut;
    };
    // An action without an icon text of its own shows its text without "&" and "...".
    row("format_text_foreground_color", "QAction", "Text &Color...", "format-stroke-color", "Color");
    row("format_text_background_color", "QAction", "Text &Highlight...", "format-fill-color",
        "Text Highlight");
    row("format_font_family", "ZFontAction", "&Font", "", "Font");
    row("format_font_size", "ZFontSizeAction", "Font &Size", "", "Font Size");
    row("format_text_bold", "ZToggleAction", "&Bold", "format-text-bold", "Bold",
        QKeySequence(Qt::CTRL | Qt::Key_B));
    row("format_text_italic", "ZToggleAction", "&Italic", "format-text-italic", "Italic",
        QKeySequence(Qt::CTRL | Qt::Key_I));
    row("format_text_underline", "ZToggleAction", "&Underline", "format-text-underline", "Underline",
        QKeySequence(Qt::CTRL | Qt::Key_U));
    row("format_text_strikeout", "ZToggleAction", "&Strike Out", "format-text-strikethrough", "Strike Out",
        QKeySequence(Qt::CTRL | Qt::Key_L));
    row("format_align_left", "ZToggleAction", "Align &Left", "format-justify-left", "Left");
    row("format_align_center", "ZToggleAction", "Align &Center", "format-justify-center", "Center");
    row("format_align_right", "ZToggleAction", "Align &Right", "format-justify-right", "Right");
    row("format_align_justify", "ZToggleAction", "&Justify", "format-justify-fill", "Justify");
    row("direction_ltr", "ZToggleAction", "Left-to-Right", "format-text-direction-ltr", "Left-to-Right");
    row("direction_rtl", "ZToggleAction", "Right-to-Left", "format-text-direction-rtl", "Right-to-Left");
    row("format_list_style", "ZSelectAction", "List Style", "format-list-unordered", "List Style");
    row("format_list_indent_more", "QAction", "Increase Indent", "format-indent-more", "Increase Indent");
    row("format_list_indent_less", "QAction", "Decrease Indent", "format-indent-less", "Decrease Indent");
    row("insert_horizontal_rule", "QAction", "Insert Rule Line", "insert-horizontal-rule",
        "Insert Rule Line");
    row("manage_link", "QAction", "Link", "insert-link", "Link");
    row("format_painter", "ZToggleAction", "Format Painter", "draw-brush", "Format Painter");
    row("action_to_plain_text", "ZToggleAction", "To Plain Text", "", "To Plain Text");
    row("format_text_subscript", "ZToggleAction", "Subscript", "format-text-subscript", "Subscript");
    row("format_text_superscript", "ZToggleAction", "Superscript", "format-text-superscript", "Superscript");
    row("format_heading_level", "ZSelectAction", "Heading Level", "", "Heading Level");
}

void tst_ZRichTextWidget::actionDescriptions()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QString, icon);
    QFETCH(QString, iconText);
    QFETCH(QKeySequence, shortcut);
    ZRichTextWidget edit;
    // The returned list is a temporary, but the actions live on, because the widget owns them.
    QAction *action = byName(edit.createActions(), name);
    QVERIFY(action);
    // The class name is compared as text and exactly, so an action of a derived class or of plain
    // QAction does not pass for the expected one.
    QCOMPARE(QString::fromLatin1(action->metaObject()->className()), className);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->iconText(), iconText);
    // The whole list of shortcuts is compared, so a second, alternative shortcut would fail as
    // well. An empty sequence in the row stands for an empty list.
    QCOMPARE(action->shortcuts(), shortcut.isEmpty() ? QList<QKeySequence>() : QList<QKeySequence>{shortcut});
    if (icon.isEmpty()) {
        // No theme name: the library's own icon.
        QVERIFY(!action->icon().isNull());
        // QIcon::name() gives the name under which an icon was taken from a theme and is empty for
        // any other icon, which makes it the way to tell the two sources apart.
        QVERIFY(action->icon().name().isEmpty());
    } else {
        QVERIFY(!action->icon().isNull());
        // Works on any machine because the test theme has a picture for each name in these rows.
        QCOMPARE(action->icon().name(), icon);
    }
    // Being checkable has to go together with being a ZToggleAction. Select actions, font actions
    // and plain ones are expected not to be checkable.
    const bool toggles = qobject_cast<ZToggleAction *>(action) != nullptr;
    QCOMPARE(action->isCheckable(), toggles);
}

namespace
{
// The icon as a 22 pixel tool button shows it.
QImage toolBarImage(const QIcon &icon)
{
    // Brings all icons to one size and one pixel format, so that two results can be compared with
    // == and their pixels read in the same way.
    return icon.pixmap(QSize(22, 22)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts the pixels that are more than half opaque. Faint edge pixels from smooth drawing do not
// count, so an almost empty picture cannot pass as an icon.
int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    }
    return count;
}

// Sets the icon theme for one test and puts the program's test theme back after it.
class IconThemeScope
{
public:
    // The old settings are saved in the initializer list, before the body changes them. The object
    // should be created before the widget under test: locals are destroyed in reverse order, so
    // the widget is gone before the theme changes back.
    IconThemeScope(const QStringList &searchPaths, const QString &themeName)
        : m_searchPaths(QIcon::themeSearchPaths())
        , m_themeName(QIcon::themeName())
    {
        QIcon::setThemeSearchPaths(searchPaths);
        QIcon::setThemeName(themeName);
    }
    // Restoring in the destructor also covers a failed check, because QVERIFY and QCOMPARE leave
    // the test function with a return.
    ~IconThemeScope()
    {
        QIcon::setThemeSearchPaths(m_searchPaths);
        QIcon::setThemeName(m_themeName);
    }

private:
    // Copies of the settings found at construction, so scopes nested in one another would unwind
    // correctly.
    const QStringList m_searchPaths;
    const QString m_themeName;
};
}

// A desktop without an icon theme: every action still has an icon to show
// in a tool bar (which would otherwise show the texts), drawn by the library,
// and no two look alike.
void tst_ZRichTextWidget::actionsWithoutAThemeHaveTheLibrarysIcons()
{
    const IconThemeScope noTheme({}, QStringLiteral("quelora-no-such-theme"));
    // Makes sure that the premise holds. If a theme still supplied this icon, the checks below
    // would not be about the library's own drawings.
    QVERIFY(!QIcon::hasThemeIcon(QStringLiteral("format-text-bold")));
    ZRichTextWidget edit;
    const QList<QAction *> actions = edit.createActions();
    QCOMPARE(actions.size(), allObjectNames.size());
    QList<QImage> images;
    for (QAction *action : actions) {
        const QByteArray name = action->objectName().toLatin1();
        QVERIFY2(!action->icon().isNull(), name.constData());
        // An empty name proves that the picture did not come from a theme.
        QVERIFY2(action->icon().name().isEmpty(), name.constData());
        const QImage image = toolBarImage(action->icon());
        QCOMPARE(image.size(), QSize(22, 22));
        // A 22 by 22 image has 484 pixels, so 12 is a low bar. It catches blank or nearly blank
        // drawings and leaves the shape open.
        QVERIFY2(opaquePixels(image) >= 12, name.constData());
        // Compares with all icons before this one, which over the loop covers each pair once: 24
        // icons make 276 comparisons.
        for (int i = 0; i < images.size(); ++i)
            QVERIFY2(image != images.at(i), qPrintable(action->objectName() + QLatin1String(" looks like ")
                                                       + actions.at(i)->objectName()));
        // Added after the comparison, so an icon is not compared with itself. The images are in
        // the order of the actions, which is why index i also finds the action to name in the
        // message.
        images << image;
        // A disabled action is drawn in the palette's disabled colour.
        QVERIFY2(action->icon().pixmap(QSize(22, 22), QIcon::Disabled).toImage().convertToFormat(
                     QImage::Format_ARGB32) != image,
                 name.constData());
    }
}

// Where the theme has the name, its icon is used; only the names it lacks
// get the library's.
void tst_ZRichTextWidget::themeIconsWinOverTheLibrarys()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString actionsDir = root.path() + QStringLiteral("/quelora-partial/22x22/actions");
    QVERIFY(QDir().mkpath(actionsDir));
    // The theme made here has a single icon, the bold one. That gives one action with a theme icon
    // and leaves the others to the library.
    QFile index(root.path() + QStringLiteral("/quelora-partial/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=quelora-partial\nDirectories=22x22/actions\n\n"
                "[22x22/actions]\nSize=22\nType=Fixed\n");
    // The index has to be on disk before the theme is chosen below.
    index.close();
    // 22 pixels is the size toolBarImage() asks for, so the picture is not scaled and can be
    // compared pixel by pixel. PNG keeps the colours without loss.
    QImage themed(22, 22, QImage::Format_ARGB32);
    themed.fill(QColor(0x12, 0xab, 0x34));
    QVERIFY(themed.save(actionsDir + QStringLiteral("/format-text-bold.png")));

    // Replaces the test theme until the end of the function. Had its search path stayed in use,
    // the italic icon could have been found there.
    const IconThemeScope partialTheme({root.path()}, QStringLiteral("quelora-partial"));
    ZRichTextWidget edit;
    const QList<QAction *> actions = edit.createActions();
    QAction *bold = byName(actions, QStringLiteral("format_text_bold"));
    QVERIFY(bold);
    QCOMPARE(bold->icon().name(), QStringLiteral("format-text-bold"));
    // The name alone would not show which picture is drawn; this confirms that it is the file
    // saved above.
    QCOMPARE(toolBarImage(bold->icon()), themed);
    QAction *italic = byName(actions, QStringLiteral("format_text_italic"));
    QVERIFY(italic);
    // The theme lacks this name, so the action must fall back to the library's icon, which has no
    // theme name.
    QVERIFY(italic->icon().name().isEmpty());
    const QImage drawn = toolBarImage(italic->icon());
    QVERIFY(opaquePixels(drawn) > 0);
    QVERIFY(drawn != themed);
}

// Each of these actions shows its own text in the style it applies. The negative checks matter as
// much as the positive ones: bold must not be italic nor strike-out underlined, which would happen
// if one font object were changed from action to action.
void tst_ZRichTextWidget::characterActionsShowTheirStyle()
{
    ZRichTextWidget edit;
    const QList<QAction *> actions = edit.createActions();
    QCOMPARE(byName(actions, QStringLiteral("format_text_bold"))->font().weight(), int(QFont::Bold));
    QVERIFY(!byName(actions, QStringLiteral("format_text_bold"))->font().italic());
    QVERIFY(byName(actions, QStringLiteral("format_text_italic"))->font().italic());
    QCOMPARE(byName(actions, QStringLiteral("format_text_italic"))->font().weight(), int(QFont::Normal));
    QVERIFY(byName(actions, QStringLiteral("format_text_underline"))->font().underline());
    QVERIFY(byName(actions, QStringLiteral("format_text_strikeout"))->font().strikeOut());
    QVERIFY(!byName(actions, QStringLiteral("format_text_strikeout"))->font().underline());
}

void tst_ZRichTextWidget::groupsAndItems()
{
    ZRichTextWidget edit;
    const QList<QAction *> actions = edit.createActions();
    // The group is reached through one of its members, and the list of its actions then shows that
    // it holds the four alignment actions and nothing else.
    QActionGroup *alignment = byName(actions, QStringLiteral("format_align_left"))->actionGroup();
    QVERIFY(alignment);
    QCOMPARE(alignment->parent(), &edit);
    QVERIFY(alignment->isExclusive());
    QCOMPARE(namesOf(alignment->actions()),
             QStringList({QStringLiteral("format_align_left"), QStringLiteral("format_align_center"),
                          QStringLiteral("format_align_right"), QStringLiteral("format_align_justify")}));
    QActionGroup *direction = byName(actions, QStringLiteral("direction_ltr"))->actionGroup();
    // The two groups have to be separate. In a shared exclusive group, choosing a direction would
    // uncheck the alignment.
    QVERIFY(direction && direction != alignment);
    QCOMPARE(direction->parent(), &edit);
    QVERIFY(direction->isExclusive());
    QCOMPARE(namesOf(direction->actions()),
             QStringList({QStringLiteral("direction_ltr"), QStringLiteral("direction_rtl")}));
    // Character styles can be combined, so bold belongs to no group.
    QVERIFY(!byName(actions, QStringLiteral("format_text_bold"))->actionGroup());

    auto *listStyle = qobject_cast<ZSelectAction *>(byName(actions, QStringLiteral("format_list_style")));
    // The position in this list carries the meaning: other tests choose item 4 for "123" and item
    // 3 for "Square". A new entry in the middle would shift those numbers.
    QCOMPARE(listStyle->items(),
             QStringList({QStringLiteral("None"), QStringLiteral("Disc"), QStringLiteral("Circle"),
                          QStringLiteral("Square"), QStringLiteral("123"), QStringLiteral("abc"),
                          QStringLiteral("ABC"), QStringLiteral("i ii iii"), QStringLiteral("I II III")}));
    QCOMPARE(listStyle->currentItem(), 0);
    auto *heading = qobject_cast<ZSelectAction *>(byName(actions, QStringLiteral("format_heading_level")));
    // The index equals the heading level of the paragraph, with 0 for ordinary text: "Subtitle" is
    // item 2 and gives level 2.
    QCOMPARE(heading->items(),
             QStringList({QStringLiteral("Basic text"), QStringLiteral("Title"), QStringLiteral("Subtitle"),
                          QStringLiteral("Section"), QStringLiteral("Subsection"),
                          QStringLiteral("Paragraph"), QStringLiteral("Subparagraph")}));
    QCOMPARE(heading->currentItem(), 0);
}

void tst_ZRichTextWidget::supportChoosesTheActions_data()
{
    using W = ZRichTextWidget;
    // The flags travel as int, a type that Qt Test's columns handle without further registration,
    // and are turned back into flags in the test.
    QTest::addColumn<int>("support");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("bold and italic") << int(W::SupportBold | W::SupportItalic)
                                     << QStringList({QStringLiteral("format_text_bold"),
                                                     QStringLiteral("format_text_italic")});
    QTest::newRow("nothing") << int(W::DisableRichText) << QStringList();
    QTest::newRow("the mask bit that names no feature") << 0x800 << QStringList();
    // The parts of allObjectNames are taken by position: mid(0, 8) runs from the text colour to
    // strike-out. If an action is inserted into that list, the numbers in these rows have to move
    // with it.
    QTest::newRow("full text formatting")
        << int(W::FullTextFormattingSupport) << QStringList(allObjectNames.mid(0, 8));
    // Entries 14 to 16: list style, more indent and less indent.
    QTest::newRow("full list support") << int(W::FullListSupport) << QStringList(allObjectNames.mid(14, 3));
    QTest::newRow("alignment") << int(W::SupportAlignment) << QStringList(allObjectNames.mid(8, 4));
    // Entries 21 to 23: subscript, superscript and heading level. One flag brings both script
    // actions.
    QTest::newRow("scripts and heading") << int(W::SupportSuperScriptAndSubScript | W::SupportHeading)
                                         << QStringList(allObjectNames.mid(21, 3));
    // Entries 17 to 19. The result comes in the order of the default set, rule line first,
    // whatever the order of the flags in the expression.
    QTest::newRow("link, painter and rule") << int(W::SupportHyperlinks | W::SupportFormatPainting
                                                   | W::SupportRuleLine)
                                            << QStringList(allObjectNames.mid(17, 3));
}

// Actions of features not chosen are never made, and the state updates
// (which skip them) still run on every cursor move.
void tst_ZRichTextWidget::supportChoosesTheActions()
{
    QFETCH(int, support);
    QFETCH(QStringList, names);
    Editor editor{ZRichTextWidget::RichTextSupport(support)};
    QCOMPARE(namesOf(editor.actions), names);
    // The returned list could leave something out, so the widget's own children are checked too.
    // Only direct children are searched, which keeps out the actions that belong to inner objects.
    QCOMPARE(namesOf(editor.edit->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)), names);
    QVERIFY(editor.show());
    // Typing and moving the cursor sets off the state updates while some or all actions are
    // missing; the explicit call does so once more. Getting through this without a crash is the
    // point, and the text check confirms that the editor still works.
    QTest::keyClicks(editor.edit, QStringLiteral("ab"));
    QTest::keyClick(editor.edit, Qt::Key_Left);
    editor.edit->updateActionStates();
    QCOMPARE(editor.edit->toPlainText(), QStringLiteral("ab"));
    // The state updates are connected also without any action.
    ProbedWidget fresh;
    // The untouched widget gives the number of connections that exist without createActions(). One
    // more is expected on each signal, also for an empty set.
    QCOMPARE(editor.edit->cursorReceivers(), fresh.cursorReceivers() + 1);
    QCOMPARE(editor.edit->charFormatReceivers(), fresh.charFormatReceivers() + 1);
}

void tst_ZRichTextWidget::setRichTextSupportAloneCreatesNothing()
{
    ZRichTextWidget edit;
    edit.setRichTextSupport(ZRichTextWidget::SupportBold);
    // Setting the flags makes no action; that happens in createActions().
    QVERIFY(edit.findChildren<QAction *>(QStringLiteral("format_text_bold")).isEmpty());
    const QList<QAction *> first = edit.createActions();
    QCOMPARE(first.size(), 1);
    // Changing the flags later leaves existing actions as they are.
    edit.setRichTextSupport(ZRichTextWidget::DisableRichText);
    QCOMPARE(first.first()->parent(), &edit);
    QCOMPARE(first.first()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
}

// Counts the connections of both signals before the first call, after it and after the second. The
// first call adds one to each; the second must add none, or each cursor move would run the update
// several times.
void tst_ZRichTextWidget::repeatedCreateActionsDoesNotStackUpdates()
{
    ProbedWidget edit;
    const int charFormatBefore = edit.charFormatReceivers();
    const int cursorBefore = edit.cursorReceivers();
    const QList<QAction *> first = edit.createActions();
    const int charFormatOnce = edit.charFormatReceivers();
    const int cursorOnce = edit.cursorReceivers();
    QCOMPARE(charFormatOnce, charFormatBefore + 1);
    QCOMPARE(cursorOnce, cursorBefore + 1);
    const QList<QAction *> second = edit.createActions();
    QCOMPARE(edit.charFormatReceivers(), charFormatOnce);
    QCOMPARE(edit.cursorReceivers(), cursorOnce);
    QCOMPARE(second.size(), 24);
    // The second call makes new objects and does not hand out the first set again, so an
    // application can show two sets side by side.
    for (QAction *action : second)
        QVERIFY(!first.contains(action));
}

// A subclass's (or anyone's) connections of the two signals with the widget
// as receiver survive createActions().
void tst_ZRichTextWidget::createActionsLeavesOtherConnectionsAlone()
{
    ProbedWidget edit;
    int charFormatChanges = 0;
    int cursorMoves = 0;
    // The widget itself is the context object of both connections. That is what makes them
    // vulnerable: disconnecting everything between the signal and this receiver would remove them
    // along with the widget's own.
    connect(&edit, &QTextEdit::currentCharFormatChanged, &edit, [&] { ++charFormatChanges; });
    connect(&edit, &QTextEdit::cursorPositionChanged, &edit, [&] { ++cursorMoves; });
    // Called twice, because the second call is the one that has earlier connections to deal with.
    edit.createActions();
    edit.createActions();
    edit.insertPlainText(QStringLiteral("word"));
    QTextCursor cursor = edit.textCursor();
    // A real move within the text, which the editor has to report through cursorPositionChanged.
    cursor.setPosition(1);
    edit.setTextCursor(cursor);
    QVERIFY(cursorMoves > 0);
    // The cursor stands inside "word", so the change of weight alters the current format and the
    // signal has to arrive at the lambda.
    edit.setTextBold(true);
    QVERIFY(charFormatChanges > 0);
}

// Ctrl+B stays unambiguous with two sets plugged in: the newer set has it,
// and the earlier one still works from its menu and follows the text.
void tst_ZRichTextWidget::earlierSetGivesUpItsShortcutsAndFollowsTheText()
{
    Editor editor;
    const QList<QAction *> first = editor.actions;
    // The constructor put the first set into the "&Format" menu. The second set goes into a menu
    // of its own, because a shortcut works only while its action is attached to a widget of the
    // window.
    const QList<QAction *> second = editor.edit->createActions();
    QMenu *secondMenu = editor.win.window.menuBar()->addMenu(QStringLiteral("&Second"));
    secondMenu->addActions(second);
    QVERIFY(editor.show());
    QTest::keyClicks(editor.edit, QStringLiteral("one two"));
    QTest::keyClick(editor.edit, Qt::Key_Home, Qt::ShiftModifier);
    // Qt does not emit triggered() when two active actions share a shortcut; it reports an
    // ambiguity. A count of exactly one therefore shows that the second set alone has Ctrl+B.
    QSignalSpy triggered(byName(second, QStringLiteral("format_text_bold")), &QAction::triggered);
    QTest::keyClick(editor.edit, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(formatAt(editor.edit->document(), 2).fontWeight(), int(QFont::Bold));
    // The key reached the action of the second set, and yet the first set's check mark has to show
    // the new state as well.
    QVERIFY(byName(first, QStringLiteral("format_text_bold"))->isChecked());
    QVERIFY(byName(second, QStringLiteral("format_text_bold"))->isChecked());
    for (QAction *action : first)
        QVERIFY2(action->shortcuts().isEmpty(), qPrintable(action->objectName()));
    QCOMPARE(byName(second, QStringLiteral("format_text_bold"))->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key_B));

    // The earlier set still works from its menu, and both follow the cursor.
    QTest::keyClick(editor.edit, Qt::Key_End);
    // End dropped the selection, so the line is selected again before the italic action is used.
    QTest::keyClick(editor.edit, Qt::Key_Home, Qt::ShiftModifier);
    QVERIFY(editor.win.openMenu());
    // This time the first set is used and the second must follow, the reverse of the check with
    // Ctrl+B.
    QVERIFY(editor.win.clickMenuEntry(byName(first, QStringLiteral("format_text_italic"))));
    QVERIFY(formatAt(editor.edit->document(), 2).fontItalic());
    QVERIFY(byName(second, QStringLiteral("format_text_italic"))->isChecked());
    editor.edit->setTextCursor(QTextCursor(editor.edit->document()));
    editor.edit->selectAll();
    // The formats are now changed through the widget's methods, with no action involved, and both
    // sets have to clear their marks.
    editor.edit->setTextBold(false);
    editor.edit->setTextItalic(false);
    QVERIFY(!byName(first, QStringLiteral("format_text_bold"))->isChecked());
    QVERIFY(!byName(first, QStringLiteral("format_text_italic"))->isChecked());
    QVERIFY(!byName(second, QStringLiteral("format_text_italic"))->isChecked());

    // Disabling all actions reaches the earlier set too.
    editor.edit->setActionsEnabled(false);
    for (QAction *action : first + second)
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
}

void tst_ZRichTextWidget::twentyCreateActionsCallsLeakNothing()
{
    // A QPointer turns null when its object is destroyed, so this list can be asked after the
    // widget is gone.
    QList<QPointer<QAction>> made;
    auto *edit = new ZRichTextWidget;
    QList<QAction *> last;
    for (int i = 0; i < 20; ++i) {
        last = edit->createActions();
        for (QAction *action : last)
            made.append(action);
    }
    QCOMPARE(made.size(), 20 * 24);
    // The 480 actions are all direct children of the widget: earlier sets are kept and not
    // deleted, and the widget is the one that will free them.
    QCOMPARE(edit->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly).size(), 20 * 24);
    // Only the newest set has shortcuts.
    int withShortcut = 0;
    for (QAction *action : edit->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
        withShortcut += action->shortcuts().isEmpty() ? 0 : 1;
    // Bold, italic, underline and strike-out of the last set. With the earlier sets still holding
    // theirs there would be 80.
    QCOMPARE(withShortcut, 4);
    edit->insertPlainText(QStringLiteral("text"));
    edit->selectAll();
    byName(last, QStringLiteral("format_text_bold"))->trigger();
    QCOMPARE(formatAt(edit->document(), 2).fontWeight(), int(QFont::Bold));
    // The bold action of the first set follows the text as well.
    QAction *firstBold = made.at(allObjectNames.indexOf(QStringLiteral("format_text_bold")));
    // The first set fills the first 24 entries, so the position of a name in allObjectNames, here
    // 4, also finds it in this list.
    QCOMPARE(firstBold->objectName(), QStringLiteral("format_text_bold"));
    QVERIFY(firstBold->isChecked());
    delete edit;
    // Deleting the widget has to take all twenty sets with it; a pointer that is not null would be
    // a leaked action.
    for (const QPointer<QAction> &action : made)
        QVERIFY(action.isNull());
}

// An application may delete actions it does not show, of the newest set
// too, even the armed format painter: the widget passes over them from then
// on, when it updates, enables, ends painting or retires the set.
void tst_ZRichTextWidget::actionsTheApplicationDeletedArePassedOver()
{
    Editor editor;
    QVERIFY(editor.show());
    QTest::keyClicks(editor.edit, QStringLiteral("one two"));
    // Selects "one" with three Shift+Right presses and makes it bold. The selection is then
    // dropped, so that the later drag starts a new one, and the painter picks up the bold format.
    QTest::keyClick(editor.edit, Qt::Key_Home);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(editor.edit, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(editor.edit, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(editor.edit, Qt::Key_Right);
    QAction *painter = editor.action(QStringLiteral("format_painter"));
    // The painter is armed first and its action deleted afterwards, which is the hardest case: the
    // mouse release has no action left to uncheck.
    QTest::mouseClick(editor.win.buttonFor(painter), Qt::LeftButton);
    QVERIFY(painter->isChecked());
    const QStringList deletedNames = {QStringLiteral("format_painter"), QStringLiteral("format_text_bold"),
                                      QStringLiteral("format_list_indent_more"),
                                      QStringLiteral("format_heading_level")};
    for (const QString &name : deletedNames) {
        QAction *action = editor.action(name);
        // Taken off the list before the deletion, because action() and the loops below would
        // otherwise read a destroyed object.
        editor.actions.removeOne(action);
        delete action;
    }

    // Painting ends with the mouse release although its action is gone.
    editor.dragSelect(4, 7);
    // "two" takes positions 4 to 7, so position 5 lies inside it. The format picked up before the
    // deletion was still applied.
    QCOMPARE(formatAt(editor.edit->document(), 5).fontWeight(), int(QFont::Bold));
    // The ordinary text cursor is back, so painting has ended although there was no action to show
    // it.
    QCOMPARE(editor.edit->viewport()->cursor().shape(), Qt::IBeamCursor);
    // "two" is still selected from the drag, so the shortcut formats it and sets off an update
    // over a set with gaps.
    QTest::keyClick(editor.edit, Qt::Key_I, Qt::ControlModifier);
    QVERIFY(formatAt(editor.edit->document(), 5).fontItalic());
    QVERIFY(editor.action(QStringLiteral("format_text_italic"))->isChecked());
    editor.edit->setActionsEnabled(false);
    for (QAction *action : qAsConst(editor.actions))
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    editor.edit->setActionsEnabled(true);

    // A new set takes over; the earlier one, holes and all, still follows.
    const QList<QAction *> second = editor.edit->createActions();
    // A new set is complete again; what was deleted from the earlier one does not matter to it.
    QCOMPARE(second.size(), 24);
    // Plugged into a menu so that its shortcuts work; those of the earlier set are gone from now
    // on.
    editor.win.window.menuBar()->addMenu(QStringLiteral("&Second"))->addActions(second);
    QTest::keyClick(editor.edit, Qt::Key_End);
    QTest::keyClick(editor.edit, Qt::Key_Home, Qt::ShiftModifier);
    // The selected line begins with the bold "one", so the shortcut takes the weight away and does
    // not add it.
    QTest::keyClick(editor.edit, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(formatAt(editor.edit->document(), 2).fontWeight(), int(QFont::Normal));
    QVERIFY(!byName(second, QStringLiteral("format_text_bold"))->isChecked());
    QVERIFY(!editor.action(QStringLiteral("format_text_underline"))->isChecked());
    // The key belongs to the second set, and the check is on the first one, which still follows
    // the text.
    QTest::keyClick(editor.edit, Qt::Key_U, Qt::ControlModifier);
    QVERIFY(editor.action(QStringLiteral("format_text_underline"))->isChecked());
}

void tst_ZRichTextWidget::menuClicksFormatTheText()
{
    Editor editor;
    QVERIFY(editor.show());
    QTest::keyClicks(editor.edit, QStringLiteral("some words"));
    // The selection stays through the menu clicks below, so each of them formats the same words
    // and position 3 can be read each time.
    QTest::keyClick(editor.edit, Qt::Key_Home, Qt::ShiftModifier);
    QVERIFY(editor.clickMenuEntry(QStringLiteral("format_text_bold")));
    QCOMPARE(formatAt(editor.edit->document(), 3).fontWeight(), int(QFont::Bold));
    QVERIFY(editor.action(QStringLiteral("format_text_bold"))->isChecked());
    // Applying a character style switches the editor from plain to rich text.
    QCOMPARE(editor.edit->textMode(), ZRichTextEdit::Rich);
    QVERIFY(editor.clickMenuEntry(QStringLiteral("format_text_strikeout")));
    QVERIFY(formatAt(editor.edit->document(), 3).fontStrikeOut());
    QVERIFY(editor.clickMenuEntry(QStringLiteral("format_text_superscript")));
    QCOMPARE(formatAt(editor.edit->document(), 3).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    QVERIFY(editor.action(QStringLiteral("format_text_superscript"))->isChecked());
    // Superscript and subscript share one property of the format, so choosing one has to clear the
    // check mark of the other.
    QVERIFY(editor.clickMenuEntry(QStringLiteral("format_text_subscript")));
    QCOMPARE(formatAt(editor.edit->document(), 3).verticalAlignment(), QTextCharFormat::AlignSubScript);
    QVERIFY(!editor.action(QStringLiteral("format_text_superscript"))->isChecked());
    QVERIFY(editor.action(QStringLiteral("format_text_subscript"))->isChecked());
    QVERIFY(editor.clickMenuEntry(QStringLiteral("format_align_right")));
    // The mask leaves out the vertical and other bits that an alignment value may carry.
    QCOMPARE(editor.edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QVERIFY(editor.action(QStringLiteral("format_align_right"))->isChecked());
    QVERIFY(editor.clickMenuEntry(QStringLiteral("direction_rtl")));
    QCOMPARE(editor.edit->textCursor().blockFormat().layoutDirection(), Qt::RightToLeft);
    QVERIFY(editor.action(QStringLiteral("direction_rtl"))->isChecked());
    QVERIFY(!editor.action(QStringLiteral("direction_ltr"))->isChecked());
    // A tool bar click does the same.
    QTest::mouseClick(editor.win.buttonFor(editor.action(QStringLiteral("direction_ltr"))), Qt::LeftButton);
    QCOMPARE(editor.edit->textCursor().blockFormat().layoutDirection(), Qt::LeftToRight);
    // End drops the selection, so the rule is inserted behind the words and not in their place.
    QTest::keyClick(editor.edit, Qt::Key_End);
    const int blocks = editor.edit->document()->blockCount();
    QVERIFY(editor.clickMenuEntry(QStringLiteral("insert_horizontal_rule")));
    // A rule needs a paragraph of its own, so the number of blocks must grow; the HTML then
    // confirms that the new block is really a rule.
    QVERIFY(editor.edit->document()->blockCount() > blocks);
    QVERIFY(editor.edit->toHtml().contains(QLatin1String("<hr")));
}

void tst_ZRichTextWidget::shortcutsToggleCharacterStyles_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << QStringLiteral("format_text_bold");
    QTest::newRow("Ctrl+I") << int(Qt::Key_I) << QStringLiteral("format_text_italic");
    QTest::newRow("Ctrl+U") << int(Qt::Key_U) << QStringLiteral("format_text_underline");
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << QStringLiteral("format_text_strikeout");
}

void tst_ZRichTextWidget::shortcutsToggleCharacterStyles()
{
    QFETCH(int, key);
    QFETCH(QString, name);
    // Reads the one property that belongs to the action's name. Strike-out needs no comparison,
    // because it is the only name left at the end.
    auto styled = [name](const QTextCharFormat &format) {
        if (name == QLatin1String("format_text_bold"))
            return format.fontWeight() == QFont::Bold;
        if (name == QLatin1String("format_text_italic"))
            return format.fontItalic();
        if (name == QLatin1String("format_text_underline"))
            return format.fontUnderline();
        return format.fontStrikeOut();
    };
    Editor editor;
    QVERIFY(editor.show());
    QTest::keyClicks(editor.edit, QStringLiteral("plain "));
    // Nothing is selected and the cursor stands behind a blank, so the shortcut affects what is
    // typed next and not the word before it.
    QTest::keyClick(editor.edit, Qt::Key(key), Qt::ControlModifier);
    QVERIFY(editor.action(name)->isChecked());
    QTest::keyClicks(editor.edit, QStringLiteral("styled"));
    // "plain " takes the first six characters and "styled" the next six, so position 3 is in the
    // first word and position 9 in the second.
    QVERIFY(!styled(formatAt(editor.edit->document(), 3)));
    QVERIFY(styled(formatAt(editor.edit->document(), 9)));
    // Moving back into the plain text clears the check mark, and into the
    // styled text sets it again.
    editor.moveTo(3);
    QVERIFY(!editor.action(name)->isChecked());
    editor.moveTo(9);
    QVERIFY(editor.action(name)->isChecked());
    // The shortcut again takes the style off the word at the cursor.
    QTest::keyClick(editor.edit, Qt::Key(key), Qt::ControlModifier);
    QVERIFY(!styled(formatAt(editor.edit->document(), 9)));
    QVERIFY(!editor.action(name)->isChecked());
}

void tst_ZRichTextWidget::alignmentMenuKeys_data()
{
    // Four rows, one for each alignment: the marked letter in the menu, the expected value and the
    // action that must end up checked.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("name");
    QTest::newRow("C centres") << int(Qt::Key_C) << int(Qt::AlignHCenter)
                               << QStringLiteral("format_align_center");
    QTest::newRow("R aligns right") << int(Qt::Key_R) << int(Qt::AlignRight)
                                    << QStringLiteral("format_align_right");
    QTest::newRow("J justifies") << int(Qt::Key_J) << int(Qt::AlignJustify)
                                 << QStringLiteral("format_align_justify");
    QTest::newRow("L aligns left") << int(Qt::Key_L) << int(Qt::AlignLeft)
                                   << QStringLiteral("format_align_left");
}

// The alignment actions have no shortcuts; the keyboard reaches them
// through the menu: Alt+A opens it, the action's marked letter triggers it.
void tst_ZRichTextWidget::alignmentMenuKeys()
{
    QFETCH(int, key);
    QFETCH(int, alignment);
    QFETCH(QString, name);
    Editor editor;
    QVERIFY(editor.show());
    QTest::keyClicks(editor.edit, QStringLiteral("a paragraph"));
    // Text starts out aligned to the left, so that row would pass without any effect of the key.
    // Starting from the right makes it a real change.
    if (alignment == Qt::AlignLeft)
        editor.edit->alignRight();
    QTest::keyClick(editor.edit, Qt::Key_A, Qt::AltModifier);
    // The next key has to go to the open menu, so the test waits until it is visible and exposed.
    QVERIFY(QTest::qWaitFor([&] { return editor.alignMenu->isVisible(); }));
    QVERIFY(QTest::qWaitForWindowExposed(editor.alignMenu));
    QTest::keyClick(editor.alignMenu, Qt::Key(key));
    // The menu closes once the letter has triggered an entry. If the letter were not unique in
    // this menu, Qt would only move the highlight and the menu would stay open.
    QVERIFY(QTest::qWaitFor([&] { return !editor.alignMenu->isVisible(); }));
    QCOMPARE(int(editor.edit->alignment() & Qt::AlignHorizontal_Mask), alignment);
    QVERIFY(editor.action(name)->isChecked());
    int checked = 0;
    for (QAction *action : editor.alignMenu->actions())
        checked += action->isChecked() ? 1 : 0;
    // The actions form an exclusive group, so the check mark has to have moved: exactly one of the
    // four is set.
    QCOMPARE(checked, 1);
}

void tst_ZRichTextWidget::listStyleChosenInMenuAndCombo()
{
    Editor editor;
    QVERIFY(editor.show());
    QTest::keyClicks(editor.edit, QStringLiteral("item"));
    // Item 4 is "123". The paragraph was in no list before, so choosing a style also creates the
    // list.
    QVERIFY(editor.chooseInMenu(QStringLiteral("format_list_style"), 4));
    QTextList *list = editor.edit->textCursor().currentList();
    QVERIFY(list);
    QCOMPARE(list->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(editor.select(QStringLiteral("format_list_style"))->currentItem(), 4);
    // The tool bar's combo box shows the same action, so a choice in the menu has to appear there
    // too.
    QCOMPARE(editor.win.comboFor(editor.action(QStringLiteral("format_list_style")))->currentIndex(), 4);

    // The tool bar's combo box: "Square", then "None".
    QComboBox *combo = editor.win.comboFor(editor.action(QStringLiteral("format_list_style")));
    QVERIFY(ActionWindow::pickInCombo(combo, 3));
    QVERIFY(editor.edit->textCursor().currentList());
    QCOMPARE(editor.edit->textCursor().currentList()->format().style(), QTextListFormat::ListSquare);
    // "None" takes the paragraph out of the list, which is more than a change of style:
    // currentList() is null afterwards.
    QVERIFY(ActionWindow::pickInCombo(combo, 0));
    QVERIFY(!editor.edit->textCursor().currentList());
    QCOMPARE(editor.select(QStringLiteral("format_list_style"))->currentItem(), 0);
}

// Steps as Editor::play() takes them; "<list N>" picks item N of the list
// style combo box (1 disc, 3 square, 4 decimal). Paragraphs are read back
// as listsOf() writes them (style -1 disc, -3 square, -4 decimal).
void tst_ZRichTextWidget::listStyleChangesOnlyTheListAtTheCursor_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("paragraphs");
    // The text the combo box must show at the end, for the paragraph where the steps leave the
    // cursor.
    QTest::addColumn<QString>("shown");

    // Return first makes an empty paragraph, and "x" below it begins the bulleted list. Back at
    // the top, "123" must start a list of its own: "n" is in list 0 and decimal, while "x" and "y"
    // share list 1 and stay discs.
    QTest::newRow("empty paragraph above a bulleted list")
        << QStringList{"<Return>", "x", "<list 1>", "<Return>", "y", "<Ctrl+Home>", "<list 4>", "n"}
        << QStringList{"n 1/-4/0", "x 1/-1/1", "y 1/-1/1"} << QStringLiteral("123");
    // The second Return on the empty third item ends the list. The style chosen then must not
    // reach back: "a" and "b" stay discs in list 0 and "c" starts the decimal list 1.
    QTest::newRow("bulleted list ended with Return Return")
        << QStringList{"a", "<list 1>", "<Return>", "b", "<Return>", "<Return>", "<list 4>", "c"}
        << QStringList{"a 1/-1/0", "b 1/-1/0", "c 1/-4/1"} << QStringLiteral("123");
    // The same with the styles exchanged, so that the result does not depend on which of the two
    // comes first.
    QTest::newRow("numbered list ended with Return Return")
        << QStringList{"1", "<list 4>", "<Return>", "2", "<Return>", "<Return>", "<list 1>", "d"}
        << QStringList{"1 1/-4/0", "2 1/-4/0", "d 1/-1/1"} << QStringLiteral("Disc");
    // Up moves from "x" to "p", which is in no list but has one on each side. It must join neither
    // of them, so three list numbers are expected.
    QTest::newRow("paragraph between a numbered and a bulleted list")
        << QStringList{"1", "<list 4>", "<Return>", "<Return>", "p", "<Return>", "x", "<list 1>",
                       "<Up>", "<list 3>"}
        << QStringList{"1 1/-4/0", "p 1/-3/1", "x 1/-1/2"} << QStringLiteral("Square");
    // Return Return in the middle of a list leaves "a" and "b" in one list
    // with "c": restyling "c" leaves "a" and "b" as they were.
    QTest::newRow("items after a list ended in its middle")
        << QStringList{"a", "<list 1>", "<Return>", "b", "<Return>", "c", "<Up>", "<End>", "<Return>",
                       "<Return>", "q", "<Down>", "<list 4>"}
        << QStringList{"a 1/-1/0", "b 1/-1/0", "q -", "c 1/-4/1"} << QStringLiteral("123");
    // "n" numbered right above the bulleted "e" with "s" under it; Return
    // Return after "s" makes a new item of "e"'s level, in "e"'s list.
    QTest::newRow("item moved up next to a list of another style")
        << QStringList{"<Return>", "e", "<list 1>", "<Return>", "<Tab>", "s", "<Ctrl+Home>", "<list 4>",
                       "n", "<Ctrl+End>", "<Return>", "<Return>", "x"}
        << QStringList{"n 1/-4/0", "e 1/-1/1", "s 2/-1/2", "x 1/-1/1"} << QStringLiteral("Disc");
    // The cursor ends on "a". The whole list at its level changes, so "c" becomes decimal with it
    // although "b" stands between them, while the nested list of "b" keeps its discs.
    QTest::newRow("restyled list keeps its nested list")
        << QStringList{"a", "<list 1>", "<Return>", "<Tab>", "b", "<Return>", "<Backtab>", "c", "<Up>",
                       "<Up>", "<list 4>"}
        << QStringList{"a 1/-4/0", "b 2/-1/1", "c 1/-4/0"} << QStringLiteral("123");
}

void tst_ZRichTextWidget::listStyleChangesOnlyTheListAtTheCursor()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, paragraphs);
    QFETCH(QString, shown);

    Editor editor;
    QVERIFY(editor.show());
    QVERIFY(editor.play(steps));
    // Compares all paragraphs and not just the current one, because the rows are about what must
    // stay unchanged elsewhere.
    QCOMPARE(listsOf(editor.edit->document()), paragraphs);
    QComboBox *combo = editor.win.comboFor(editor.action(QStringLiteral("format_list_style")));
    QCOMPARE(combo->currentText(), shown);
    // The text in the combo box and the action's own index have to agree, otherwise the menu and
    // the tool bar would show different styles.
    QCOMPARE(editor.select(QStringLiteral("format_list_style"))->currentItem(), combo->currentIndex());
}

// "a", "b" and "c" typed as a disc list at levels 1, 2 and 3 (Tab at the
// start of each new item), then the steps; then Shift+Tab, the paragraphs
// read back, and a letter typed wherever the focus is then.
void tst_ZRichTextWidget::backtabMovesAListItemUp_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("paragraphs");
    // True when the editor used the key itself. False when Shift+Tab did its usual job and moved
    // the focus to another widget.
    QTest::addColumn<bool>("focusStays");

    const QStringList levels{"a", "<list 1>", "<Return>", "<Tab>", "b", "<Return>", "<Tab>", "c"};
    // "c" goes from level 3 to level 2 and joins the list of "b", so both show list number 1.
    QTest::newRow("start of a level-3 item")
        << QStringList(levels + QStringList{"<Home>"})
        << QStringList{"a 1/-1/0", "b 2/-1/1", "c 2/-1/1"} << true;
    QTest::newRow("selection in an item")
        << QStringList(levels + QStringList{"<Home>", "<Shift+End>"})
        << QStringList{"a 1/-1/0", "b 2/-1/1", "c 2/-1/1"} << true;
    // Both selected items go up by one level: "b" joins "a" in list 0, and "c" takes level 2,
    // where "b" was before.
    QTest::newRow("selection over two items")
        << QStringList(levels + QStringList{"<Up>", "<Home>", "<Shift+Down>", "<Shift+End>"})
        << QStringList{"a 1/-1/0", "b 1/-1/0", "c 2/-1/1"} << true;
    // There is no level above the first, so the item leaves the list and becomes an ordinary
    // paragraph.
    QTest::newRow("start of a level-1 item leaves the list")
        << QStringList{"a", "<list 1>", "<Return>", "b", "<Home>"}
        << QStringList{"a 1/-1/0", "b -"} << true;
    // After typing "c" the cursor stands behind the letter. Without a selection the key counts
    // only at the start of an item, so the list is left alone.
    QTest::newRow("inside an item's text")
        << levels << QStringList{"a 1/-1/0", "b 2/-1/1", "c 3/-1/2"} << false;
    // The cursor is at the start of "b", but "c" below it is one level deeper. The item is not
    // moved, and the key goes on to change the focus.
    QTest::newRow("start of an item before a deeper one")
        << QStringList(levels + QStringList{"<Up>", "<Home>"})
        << QStringList{"a 1/-1/0", "b 2/-1/1", "c 3/-1/2"} << false;
    QTest::newRow("outside a list")
        << QStringList{"plain", "<Home>"} << QStringList{"plain -"} << false;
}

void tst_ZRichTextWidget::backtabMovesAListItemUp()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, paragraphs);
    QFETCH(bool, focusStays);

    Editor editor;
    QVERIFY(editor.show());
    QVERIFY(editor.play(steps));
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the event is built like
    // that.
    QTest::keyClick(editor.edit, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(listsOf(editor.edit->document()), paragraphs);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus == editor.edit, focusStays);
    // None of the texts has a "z". The letter therefore turns up in the editor exactly when the
    // focus stayed there, which confirms the comparison above by its effect.
    QTest::keyClicks(focus, QStringLiteral("z"));
    QCOMPARE(editor.edit->toPlainText().contains(QLatin1Char('z')), focusStays);
}

void tst_ZRichTextWidget::headingChosenInMenuAndCombo()
{
    Editor editor;
    QVERIFY(editor.show());
    QTest::keyClicks(editor.edit, QStringLiteral("Heading"));
    // Item index and heading level are the same number, so 2 chooses "Subtitle" and sets level 2.
    QVERIFY(editor.chooseInMenu(QStringLiteral("format_heading_level"), 2));
    QCOMPARE(editor.edit->textCursor().blockFormat().headingLevel(), 2);
    QCOMPARE(editor.select(QStringLiteral("format_heading_level"))->currentItem(), 2);
    QComboBox *combo = editor.win.comboFor(editor.action(QStringLiteral("format_heading_level")));
    QCOMPARE(combo->currentText(), QStringLiteral("Subtitle"));
    QVERIFY(ActionWindow::pickInCombo(combo, 6));
    QCOMPARE(editor.edit->textCursor().blockFormat().headingLevel(), 6);
    // "Basic text" sets the level back to 0, and the check below makes sure that the weight of a
    // heading does not stay behind.
    QVERIFY(ActionWindow::pickInCombo(combo, 0));
    QCOMPARE(editor.edit->textCursor().blockFormat().headingLevel(), 0);
    QCOMPARE(editor.edit->currentCharFormat().fontWeight(), int(QFont::Normal));
}

void tst_ZRichTextWidget::fontAndSizeChosenInCombos()
{
    Editor editor;
    QVERIFY(editor.show());
    QTest::keyClicks(editor.edit, QStringLiteral("word"));
    // The words are selected first, so that a choice in a combo box formats them and not just the
    // text typed next.
    QTest::keyClick(editor.edit, Qt::Key_Home, Qt::ShiftModifier);
    QComboBox *sizes = editor.win.comboFor(editor.action(QStringLiteral("format_font_size")));
    // The row is looked up by its text, since the list of sizes can differ between systems.
    const int row = sizes->findText(QStringLiteral("24"));
    QVERIFY(row >= 0);
    QVERIFY(ActionWindow::pickInCombo(sizes, row));
    QCOMPARE(formatAt(editor.edit->document(), 2).fontPointSize(), 24.0);

    QComboBox *families = editor.win.comboFor(editor.action(QStringLiteral("format_font_family")));
    const QStringList installed = QueloraTest::installedFontFamilies();
    // The test chooses the second family and so needs at least two on the machine.
    QVERIFY(installed.size() >= 2);
    const QString family = installed.at(1);
    QVERIFY(ActionWindow::pickInCombo(families, families->findText(family)));
    QCOMPARE(QueloraTest::fontFamilyOf(formatAt(editor.edit->document(), 2)), family);
    // A typed size is taken too.
    QLineEdit *sizeField = sizes->lineEdit();
    sizeField->setFocus();
    sizeField->selectAll();
    // The editor's selection is renewed while the size field is in use. The Return key below then
    // hands over the typed number, which formats the whole text.
    editor.edit->selectAll();
    QTest::keyClicks(sizeField, QStringLiteral("31"));
    QTest::keyClick(sizeField, Qt::Key_Return);
    QCOMPARE(formatAt(editor.edit->document(), 2).fontPointSize(), 31.0);
}

void tst_ZRichTextWidget::unusableTypedFontSizeChangesNothing_data()
{
    QTest::addColumn<QString>("typed");
    // Tells the two outcomes apart: true means that the document must stay exactly as it was,
    // false that some other, usable size may arrive.
    QTest::addColumn<bool>("unchanged");
    // The size field refuses the keys that would make an unusable size, so
    // of "-12" or "10000" only a usable size can reach the text.
    QTest::newRow("text") << QStringLiteral("big") << true;
    QTest::newRow("zero") << QStringLiteral("0") << true;
    QTest::newRow("negative") << QStringLiteral("-12") << false;
    QTest::newRow("ten thousand") << QStringLiteral("10000") << false;
}

void tst_ZRichTextWidget::unusableTypedFontSizeChangesNothing()
{
    QFETCH(QString, typed);
    QFETCH(bool, unchanged);
    Editor editor;
    QVERIFY(editor.show());
    QTest::keyClicks(editor.edit, QStringLiteral("word"));
    editor.edit->selectAll();
    editor.edit->setFontSize(14);
    const QString htmlBefore = editor.edit->toHtml();
    // Together with the HTML this shows that nothing happened at all. A size that was set to the
    // same value again could leave the HTML equal and still add an undo step.
    const int undoSteps = editor.edit->document()->availableUndoSteps();
    QComboBox *sizes = editor.win.comboFor(editor.action(QStringLiteral("format_font_size")));
    // Confirms the starting point: the field shows the 14 points of the text before anything is
    // typed.
    QCOMPARE(sizes->currentText(), QStringLiteral("14"));
    QLineEdit *sizeField = sizes->lineEdit();
    sizeField->setFocus();
    sizeField->selectAll();
    QTest::keyClicks(sizeField, typed);
    QTest::keyClick(sizeField, Qt::Key_Return);
    const qreal size = formatAt(editor.edit->document(), 2).fontPointSize();
    if (unchanged) {
        QCOMPARE(size, 14.0);
        QCOMPARE(editor.edit->toHtml(), htmlBefore);
        QCOMPARE(editor.edit->document()->availableUndoSteps(), undoSteps);
    } else {
        // The exact size depends on which keys the field let through, so only the range and the
        // difference from the typed number are checked.
        QVERIFY2(size >= 1 && size <= ZFontSizeAction::maximumFontSize(), qPrintable(QString::number(size)));
        QVERIFY(size != typed.toInt());
    }
}

void tst_ZRichTextWidget::toPlainTextFromTheMenu()
{
    Editor editor;
    QVERIFY(editor.show());
    QTest::keyClicks(editor.edit, QStringLiteral("bold"));
    editor.edit->selectAll();
    editor.edit->setTextBold(true);
    // Bold text has put the editor in rich mode; without that the switch back to plain would show
    // nothing.
    QCOMPARE(editor.edit->textMode(), ZRichTextEdit::Rich);
    QVERIFY(editor.clickMenuEntry(QStringLiteral("action_to_plain_text")));
    QCOMPARE(editor.edit->textMode(), ZRichTextEdit::Plain);
    // The switch removes the formats and keeps the characters, so the word is still there in
    // normal weight.
    QCOMPARE(formatAt(editor.edit->document(), 2).fontWeight(), int(QFont::Normal));
    QCOMPARE(editor.edit->toPlainText(), QStringLiteral("bold"));
}

// One paragraph of differently formatted runs of five characters each:
// "plain", "bold ", "ital ", "undl ", "strk ", "sup  ", "sub  ".
void tst_ZRichTextWidget::checkMarksFollowTheCursor_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("checked");
    QTest::newRow("plain") << 3 << QStringList();
    // The runs begin at 0, 5, 10 and so on, and a position reports the character before it.
    // Position 7 therefore lies in the bold run, and each further row is five positions on.
    QTest::newRow("bold") << 7 << QStringList{QStringLiteral("format_text_bold")};
    QTest::newRow("italic") << 12 << QStringList{QStringLiteral("format_text_italic")};
    QTest::newRow("underline") << 17 << QStringList{QStringLiteral("format_text_underline")};
    QTest::newRow("strike-out") << 22 << QStringList{QStringLiteral("format_text_strikeout")};
    QTest::newRow("superscript") << 27 << QStringList{QStringLiteral("format_text_superscript")};
    QTest::newRow("subscript") << 32 << QStringList{QStringLiteral("format_text_subscript")};
    // A second plain position, at the other side of the run from the first one.
    QTest::newRow("back to plain") << 1 << QStringList();
}

void tst_ZRichTextWidget::checkMarksFollowTheCursor()
{
    QFETCH(int, position);
    QFETCH(QStringList, checked);
    Editor editor;
    QTextDocument *document = editor.edit->document();
    QTextCharFormat italic;
    italic.setFontItalic(true);
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QTextCharFormat strike;
    strike.setFontStrikeOut(true);
    QTextCharFormat sup;
    sup.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    QTextCharFormat sub;
    sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    appendRun(document, QStringLiteral("plain"), QTextCharFormat());
    appendRun(document, QStringLiteral("bold "), weightFormat(QFont::Bold));
    appendRun(document, QStringLiteral("ital "), italic);
    appendRun(document, QStringLiteral("undl "), underline);
    appendRun(document, QStringLiteral("strk "), strike);
    appendRun(document, QStringLiteral("sup  "), sup);
    appendRun(document, QStringLiteral("sub  "), sub);
    QVERIFY(editor.show());
    // Start from the other end, so that every row is a real move.
    QTest::keyClick(editor.edit, Qt::Key_End, Qt::ControlModifier);
    // Goes through the text with the keyboard, so the widget's own signals update the check marks;
    // the test does not call updateActionStates().
    editor.moveTo(position);
    const QStringList styles
        = {QStringLiteral("format_text_bold"),        QStringLiteral("format_text_italic"),
           QStringLiteral("format_text_underline"),   QStringLiteral("format_text_strikeout"),
           QStringLiteral("format_text_superscript"), QStringLiteral("format_text_subscript")};
    // Checks all six names and not just the expected one, so a mark left over from another run is
    // noticed too.
    for (const QString &name : styles)
        QVERIFY2(editor.action(name)->isChecked() == checked.contains(name), qPrintable(name));
    // The tool bar buttons show the same.
    for (const QString &name : styles)
        QCOMPARE(editor.win.buttonFor(editor.action(name))->isChecked(), checked.contains(name));
}

void tst_ZRichTextWidget::boldThreshold_data()
{
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("checked");
    // Qt's own weights: 50, 57, 63, 75 on Qt 5; 400, 500, 600, 700 on Qt 6.
    QTest::newRow("normal") << int(QFont::Normal) << false;
    QTest::newRow("medium") << int(QFont::Medium) << false;
    QTest::newRow("demibold") << int(QFont::DemiBold) << true;
    QTest::newRow("bold") << int(QFont::Bold) << true;
}

void tst_ZRichTextWidget::boldThreshold()
{
    QFETCH(int, weight);
    QFETCH(bool, checked);
    Editor editor;
    appendRun(editor.edit->document(), QStringLiteral("abc"), weightFormat(weight));
    // The neighbouring run gets the opposite state. For "medium" it is black, so the mark is set
    // at position 5 and has to be cleared at position 2; a mark that does not move at all cannot
    // pass.
    appendRun(editor.edit->document(), QStringLiteral("def"),
              weightFormat(checked ? QFont::Normal : QFont::Black));
    QVERIFY(editor.show());
    editor.moveTo(5);
    QCOMPARE(editor.action(QStringLiteral("format_text_bold"))->isChecked(), !checked);
    editor.moveTo(2);
    QCOMPARE(editor.action(QStringLiteral("format_text_bold"))->isChecked(), checked);
}

void tst_ZRichTextWidget::fontFamilyAndSizeFollowTheCursor()
{
    const QStringList installed = QueloraTest::installedFontFamilies();
    QVERIFY(installed.size() >= 2);
    Editor editor;
    QTextCharFormat first;
    QueloraTest::setFontFamily(first, installed.at(0));
    first.setFontPointSize(9);
    QTextCharFormat second;
    QueloraTest::setFontFamily(second, installed.at(1));
    second.setFontPointSize(26);
    appendRun(editor.edit->document(), QStringLiteral("first "), first);
    appendRun(editor.edit->document(), QStringLiteral("second"), second);
    QVERIFY(editor.show());
    auto *family = qobject_cast<ZFontAction *>(editor.action(QStringLiteral("format_font_family")));
    auto *size = qobject_cast<ZFontSizeAction *>(editor.action(QStringLiteral("format_font_size")));
    // "first " has six characters, so 9 lies in the second run and 3 in the first. Visiting both
    // shows that the combo boxes change and do not just keep their first value.
    editor.moveTo(9);
    QCOMPARE(family->font(), installed.at(1));
    QCOMPARE(size->fontSize(), 26);
    QCOMPARE(editor.win.comboFor(family)->currentText(), installed.at(1));
    QCOMPARE(editor.win.comboFor(size)->currentText(), QStringLiteral("26"));
    editor.moveTo(3);
    QCOMPARE(family->font(), installed.at(0));
    QCOMPARE(size->fontSize(), 9);
    QCOMPARE(editor.win.comboFor(size)->currentText(), QStringLiteral("9"));
}

void tst_ZRichTextWidget::sizeInPixelsLeavesTheSizeAction()
{
    Editor editor;
    QTextCharFormat points;
    points.setFontPointSize(18);
    QTextCharFormat pixels;
    QFont pixelFont;
    pixelFont.setPixelSize(30);
    // Taken from a font with a pixel size, so this run has no size in points that the action could
    // show.
    pixels.setFont(pixelFont);
    appendRun(editor.edit->document(), QStringLiteral("points "), points);
    appendRun(editor.edit->document(), QStringLiteral("pixels"), pixels);
    QVERIFY(editor.show());
    auto *size = qobject_cast<ZFontSizeAction *>(editor.action(QStringLiteral("format_font_size")));
    editor.moveTo(3);
    QCOMPARE(size->fontSize(), 18);
    // Confirms the premise: QFont gives no positive point size for a font that was set in pixels.
    QVERIFY(formatAt(editor.edit->document(), 10).font().pointSize() <= 0);
    editor.moveTo(10);
    // With no point size to show, the action keeps the 18 of the last text and does not jump to a
    // meaningless value.
    QCOMPARE(size->fontSize(), 18);
}

// Paragraphs: a plain one, a square list item, a level-2 heading, a centred
// right-to-left one.
void tst_ZRichTextWidget::paragraphStateFollowsTheCursor()
{
    Editor editor;
    // The document is built with one cursor from top to bottom. "plain" is at 0 to 5, "item" at 6
    // to 10, "head" at 11 to 15 and "rtl" at 16 to 19, counting one position between paragraphs.
    QTextCursor cursor(editor.edit->document());
    cursor.insertText(QStringLiteral("plain"));
    QTextListFormat square;
    square.setStyle(QTextListFormat::ListSquare);
    cursor.insertList(square);
    cursor.insertText(QStringLiteral("item"));
    QTextBlockFormat heading;
    heading.setHeadingLevel(2);
    // The new paragraph gets the heading's format in place of the list item's, so it does not
    // belong to the list.
    cursor.insertBlock(heading);
    cursor.insertText(QStringLiteral("head"));
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLayoutDirection(Qt::RightToLeft);
    cursor.insertBlock(centred);
    cursor.insertText(QStringLiteral("rtl"));
    QVERIFY(editor.show());
    ZSelectAction *list = editor.select(QStringLiteral("format_list_style"));
    ZSelectAction *level = editor.select(QStringLiteral("format_heading_level"));
    QAction *ltr = editor.action(QStringLiteral("direction_ltr"));
    QAction *rtl = editor.action(QStringLiteral("direction_rtl"));

    editor.moveTo(8);  // the list item
    // Item 3 is "Square", the style of the list that was inserted.
    QCOMPARE(list->currentItem(), 3);
    QCOMPARE(editor.win.comboFor(list)->currentText(), QStringLiteral("Square"));
    QCOMPARE(level->currentItem(), 0);
    QVERIFY(editor.action(QStringLiteral("format_align_left"))->isChecked());
    QVERIFY(ltr->isChecked() && !rtl->isChecked());
    editor.moveTo(13);  // the heading
    // Leaving the list has to put the style back to "None", and the heading level is shown in the
    // same update.
    QCOMPARE(list->currentItem(), 0);
    QCOMPARE(level->currentItem(), 2);
    QCOMPARE(editor.win.comboFor(level)->currentText(), QStringLiteral("Subtitle"));
    // The centred right-to-left paragraph, where Right moves backwards.
    QTest::keyClick(editor.edit, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(editor.action(QStringLiteral("format_align_center"))->isChecked());
    QVERIFY(!editor.action(QStringLiteral("format_align_left"))->isChecked());
    QVERIFY(rtl->isChecked() && !ltr->isChecked());
    QCOMPARE(level->currentItem(), 0);
    editor.moveTo(2);  // plain
    QCOMPARE(list->currentItem(), 0);
    // Back in the first paragraph all states have to return to their defaults.
    QVERIFY(editor.action(QStringLiteral("format_align_left"))->isChecked());
    QVERIFY(ltr->isChecked() && !rtl->isChecked());
}

// A list of two items, then a plain paragraph.
void tst_ZRichTextWidget::listIndentActionsWaitForSetActionsEnabled()
{
    Editor editor;
    QTextCursor cursor(editor.edit->document());
    cursor.insertList(QTextListFormat::ListDisc);
    cursor.insertText(QStringLiteral("one"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("two"));
    // A new paragraph would continue the list, so it gets an empty block format and is removed
    // from the list in case it still belongs to one.
    cursor.insertBlock(QTextBlockFormat());
    cursor.setBlockFormat(QTextBlockFormat());
    if (QTextList *list = cursor.currentList())
        list->remove(cursor.block());
    cursor.insertText(QStringLiteral("after"));
    QVERIFY(editor.show());
    QAction *indent = editor.action(QStringLiteral("format_list_indent_more"));
    QAction *dedent = editor.action(QStringLiteral("format_list_indent_less"));
    // "one" takes 0 to 3 and "two" 4 to 7, so this is the end of the second item.
    editor.moveTo(7);  // end of the last item
    // Dedenting is possible here and its action is still disabled: until setActionsEnabled(true)
    // has been called, the updates leave both indent actions off.
    QVERIFY(editor.edit->canDedentList());
    QVERIFY(!indent->isEnabled());
    QVERIFY(!dedent->isEnabled());

    editor.edit->setActionsEnabled(true);
    // A step away and back moves the cursor for real, so the update runs and gives both actions
    // the state that fits the position.
    editor.moveTo(6);
    editor.moveTo(7);
    QVERIFY(dedent->isEnabled());
    QCOMPARE(indent->isEnabled(), editor.edit->canIndentList());
    QVERIFY(indent->isEnabled());
    // "after" begins at 8, so position 10 is in the plain paragraph, where there is nothing to
    // dedent.
    editor.moveTo(10);  // the plain paragraph
    QVERIFY(!editor.edit->textCursor().currentList());
    QVERIFY(!dedent->isEnabled());
    QCOMPARE(indent->isEnabled(), editor.edit->canIndentList());
    // From the menu: indent the second item, which the next update shows.
    editor.moveTo(7);
    QVERIFY(editor.clickMenuEntry(QStringLiteral("format_list_indent_more")));
    // The item is now at level 2, and both actions have to match the new situation straight after
    // the click.
    QCOMPARE(editor.edit->textCursor().currentList()->format().indent(), 2);
    QCOMPARE(indent->isEnabled(), editor.edit->canIndentList());
    QVERIFY(dedent->isEnabled());
    QVERIFY(editor.clickMenuEntry(QStringLiteral("format_list_indent_less")));
    QCOMPARE(editor.edit->textCursor().currentList()->format().indent(), 1);
}

void tst_ZRichTextWidget::setActionsEnabledSwitchesEveryAction()
{
    Editor editor;
    QVERIFY(editor.show());
    editor.edit->setActionsEnabled(false);
    for (QAction *action : qAsConst(editor.actions))
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    // The tool bar button belongs to the same action and must be disabled with it.
    QVERIFY(!editor.win.buttonFor(editor.action(QStringLiteral("format_text_bold")))->isEnabled());
    // A disabled action's shortcut does nothing.
    QTest::keyClicks(editor.edit, QStringLiteral("word"));
    editor.edit->selectAll();
    // The whole word is selected, so a shortcut that still worked would make it bold.
    QTest::keyClick(editor.edit, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(formatAt(editor.edit->document(), 2).fontWeight(), int(QFont::Normal));

    editor.edit->setActionsEnabled(true);
    // The call enables all actions without asking where the cursor is, the indent actions
    // included.
    for (QAction *action : qAsConst(editor.actions))
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    // Until the next update, which disables indenting outside a list.
    editor.moveTo(1);
    QVERIFY(!editor.action(QStringLiteral("format_list_indent_less"))->isEnabled());
    QVERIFY(editor.action(QStringLiteral("format_text_bold"))->isEnabled());
}

void tst_ZRichTextWidget::updateActionStatesReadsChangesTheSignalsMiss()
{
    Editor editor;
    appendRun(editor.edit->document(), QStringLiteral("abc"), QTextCharFormat());
    QVERIFY(editor.show());
    // Puts the actions in line with the text first, so the difference below comes from the change
    // alone.
    editor.moveTo(2);
    ZSelectAction *level = editor.select(QStringLiteral("format_heading_level"));
    QCOMPARE(level->currentItem(), 0);
    // A change made through another cursor is not reported by the editor.
    QTextCursor other(editor.edit->document());
    QTextBlockFormat heading;
    heading.setHeadingLevel(4);
    // The cursor stands at the start of the only paragraph, which is also the one the editor's
    // cursor is in, so the heading applies to the text the actions describe.
    other.mergeBlockFormat(heading);
    // Still the old level, which shows that no update ran by itself and that the explicit call
    // below makes the difference.
    QCOMPARE(level->currentItem(), 0);
    editor.edit->updateActionStates();
    QCOMPARE(level->currentItem(), 4);
}

void tst_ZRichTextWidget::colorChosenInTheDialog_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("text colour") << QStringLiteral("format_text_foreground_color");
    QTest::newRow("highlight") << QStringLiteral("format_text_background_color");
}

void tst_ZRichTextWidget::colorChosenInTheDialog()
{
    QFETCH(QString, name);
    const bool foreground = name == QLatin1String("format_text_foreground_color");
    Editor editor;
    QVERIFY(editor.show());
    QTest::keyClicks(editor.edit, QStringLiteral("colour"));
    editor.edit->selectAll();
    ModalAnswerer answerer;
    // Registered before the click, because the colour dialog blocks: the click returns only after
    // the dialog has been answered.
    answerer.interact(typeColor(QStringLiteral("#cc2211")));
    QVERIFY(editor.clickMenuEntry(name));
    // Exactly one dialog was shown and none that the test did not expect.
    QCOMPARE(answerer.answered().size(), 1);
    QVERIFY(answerer.unexpected().isEmpty());
    QCOMPARE(answerer.last().className, QStringLiteral("QColorDialog"));
    const QTextCharFormat format = formatAt(editor.edit->document(), 3);
    const QBrush brush = foreground ? format.foreground() : format.background();
    QCOMPARE(brush.color(), QColor(QStringLiteral("#cc2211")));
    // A brush that was never set has a colour as well, but no pattern, so the colour alone would
    // not prove that it is painted.
    QCOMPARE(brush.style(), Qt::SolidPattern);
}

void tst_ZRichTextWidget::cancelledColorDialogChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("answer");
    QTest::newRow("text colour, Cancel")
        << QStringLiteral("format_text_foreground_color") << QStringLiteral("Cancel");
    // A row that names no button: the dialog is closed with the Escape key.
    QTest::newRow("text colour, Escape") << QStringLiteral("format_text_foreground_color") << QString();
    QTest::newRow("highlight, Cancel")
        << QStringLiteral("format_text_background_color") << QStringLiteral("Cancel");
}

// Black text: the dialog starts at black and, cancelled, changes nothing.
void tst_ZRichTextWidget::cancelledColorDialogChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, answer);
    Editor editor;
    QTextCharFormat black;
    black.setForeground(QColor(Qt::black));
    appendRun(editor.edit->document(), QStringLiteral("black text"), black);
    QVERIFY(editor.show());
    editor.moveTo(3);
    const QString htmlBefore = editor.edit->toHtml();
    const int undoSteps = editor.edit->document()->availableUndoSteps();
    // Building the document has marked it as modified. With the mark cleared, the last check
    // speaks about the dialog alone.
    editor.edit->document()->setModified(false);
    // Declared before the answerer, whose function writes to it through a reference while the
    // dialog is open. It stays an invalid colour if the dialog is no QColorDialog, and the
    // comparison with black then fails.
    QColor initial;
    ModalAnswerer answerer;
    answerer.interact([&initial, answer](QWidget *dialog) {
        if (auto *colorDialog = qobject_cast<QColorDialog *>(dialog))
            initial = colorDialog->currentColor();
        if (answer.isEmpty())
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(ModalAnswerer::findButton(dialog, answer), Qt::LeftButton);
    });
    editor.action(name)->trigger();
    QCOMPARE(answerer.answered().size(), 1);
    // The rows for the highlight expect black too, although the text was given a foreground and no
    // background.
    QCOMPARE(initial, QColor(Qt::black));
    QCOMPARE(editor.edit->toHtml(), htmlBefore);
    QCOMPARE(editor.edit->document()->availableUndoSteps(), undoSteps);
    QVERIFY(!editor.edit->document()->isModified());
}

void tst_ZRichTextWidget::widgetDeletedWhileColorDialogIsOpen()
{
    Editor editor;
    QVERIFY(editor.show());
    // After the deletion editor.edit is stale, so the checks use QPointers, which turn null with
    // their objects.
    QPointer<ProbedWidget> edit = editor.edit;
    QPointer<QAction> action = editor.action(QStringLiteral("format_text_foreground_color"));
    ModalAnswerer answerer;
    QPointer<QWidget> shown;
    answerer.interact([&](QWidget *dialog) {
        shown = dialog;
        // The widget goes away while its own action's handler is still waiting for the dialog. The
        // trigger below has to return from that without touching the widget again.
        delete edit.data();
    });
    action->trigger();
    QCOMPARE(answerer.answered().size(), 1);
    QVERIFY(edit.isNull());
    QVERIFY(action.isNull());
    // The dialog is gone as well and does not stay on the screen without its widget.
    QVERIFY(shown.isNull());
}

// "Test" selected and made a link through the dialog; the dialog shows the
// word and the (empty) address first.
void tst_ZRichTextWidget::linkDialogAcceptedMakesALink()
{
    Editor editor;
    QVERIFY(editor.show());
    QTest::keyClicks(editor.edit, QStringLiteral("a Test b"));
    // "Test" takes 2 to 6, so the cursor is inside the word with nothing selected. The link action
    // is expected to select the word itself, which the selection check below confirms.
    editor.moveTo(4);
    QVERIFY(editor.clickMenuEntry(QStringLiteral("manage_link")));
    QDialog *dialog = openLinkDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Manage Link"));
    // The dialog deletes itself when it closes, so the test needs a guarded pointer to see that it
    // is gone. Its parent is the editor, which ties its life to the widget.
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(dialog->parentWidget(), editor.edit);
    QCOMPARE(linkField(dialog, 0)->text(), QStringLiteral("Test"));
    QCOMPARE(linkField(dialog, 1)->text(), QString());
    // The address field should have the focus, because the text is already filled in. The focus
    // arrives with the event loop, so the check is repeated for a while.
    QTRY_COMPARE(QApplication::focusWidget(), linkField(dialog, 1));
    QCOMPARE(editor.edit->textCursor().selectedText(), QStringLiteral("Test"));
    QTest::keyClicks(linkField(dialog, 1), QStringLiteral("https://example.org/"));
    QPointer<QDialog> guard = dialog;
    QVERIFY(QueloraTest::settleClearButtons(dialog));
    QTest::mouseClick(ModalAnswerer::findButton(dialog, QStringLiteral("OK")), Qt::LeftButton);
    // The deletion is deferred to the event loop. Waiting for it also makes sure that the link has
    // been applied before the document is read.
    QVERIFY(QTest::qWaitFor([&] { return guard.isNull(); }));
    QCOMPARE(editor.edit->toPlainText(), QStringLiteral("a Test b"));
    const QTextCharFormat format = formatAt(editor.edit->document(), 4);
    QVERIFY(format.isAnchor());
    QCOMPARE(format.anchorHref(), QStringLiteral("https://example.org/"));
    // A link takes its colour from the colour scheme of views, so the expected value is worked out
    // from the scheme and not written down.
    QCOMPARE(format.foreground().color(),
             ZColorScheme(QPalette::Active, ZColorScheme::View).foreground(ZColorScheme::LinkText).color());
    // The dialog opened on the link shows it.
    editor.moveTo(4);
    QCOMPARE(editor.edit->currentLinkUrl(), QStringLiteral("https://example.org/"));
    QVERIFY(editor.clickMenuEntry(QStringLiteral("manage_link")));
    dialog = openLinkDialog();
    QVERIFY(dialog);
    QCOMPARE(linkField(dialog, 0)->text(), QStringLiteral("Test"));
    QCOMPARE(linkField(dialog, 1)->text(), QStringLiteral("https://example.org/"));
    QVERIFY(QueloraTest::settleClearButtons(dialog));
    // Closes the second dialog, so that no modal window is left for the following tests.
    QTest::keyClick(dialog, Qt::Key_Escape);
}

void tst_ZRichTextWidget::linkDialogAcceptedWithoutAddressRemovesTheLink()
{
    Editor editor;
    editor.edit->setHtml(QStringLiteral("<p>a <a href=\"https://example.org/\"><b>Test</b></a> b</p>"));
    QVERIFY(editor.show());
    editor.moveTo(4);
    QVERIFY(editor.clickMenuEntry(QStringLiteral("manage_link")));
    QDialog *dialog = openLinkDialog();
    QVERIFY(dialog);
    QCOMPARE(linkField(dialog, 1)->text(), QStringLiteral("https://example.org/"));
    // Empties the address field as a user would, by selecting its content and pressing Delete.
    linkField(dialog, 1)->setFocus();
    linkField(dialog, 1)->selectAll();
    QTest::keyClick(linkField(dialog, 1), Qt::Key_Delete);
    QPointer<QDialog> guard = dialog;
    QVERIFY(QueloraTest::settleClearButtons(dialog));
    QTest::keyClick(linkField(dialog, 1), Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([&] { return guard.isNull(); }));
    const QTextCharFormat format = formatAt(editor.edit->document(), 4);
    QVERIFY(!format.isAnchor());
    QVERIFY(format.anchorHref().isEmpty());
    // The link's word was bold. Only the link is removed; the other formatting and the text stay.
    QCOMPARE(format.fontWeight(), int(QFont::Bold));
    QCOMPARE(editor.edit->toPlainText(), QStringLiteral("a Test b"));
}

void tst_ZRichTextWidget::linkDialogCancelledChangesNothing()
{
    Editor editor;
    editor.edit->setHtml(QStringLiteral("<p>a <a href=\"https://example.org/\">Test</a> b</p>"));
    QVERIFY(editor.show());
    editor.moveTo(4);
    // Taken after the cursor was placed and before the dialog opens, so a difference can only come
    // from the dialog.
    const QString htmlBefore = editor.edit->toHtml();
    QVERIFY(editor.clickMenuEntry(QStringLiteral("manage_link")));
    QDialog *dialog = openLinkDialog();
    QVERIFY(dialog);
    // Both fields are changed, so that an accidental acceptance would show in the HTML.
    QTest::keyClicks(linkField(dialog, 1), QStringLiteral("changed"));
    QTest::keyClicks(linkField(dialog, 0), QStringLiteral("changed"));
    QPointer<QDialog> guard = dialog;
    QVERIFY(QueloraTest::settleClearButtons(dialog));
    QTest::mouseClick(ModalAnswerer::findButton(dialog, QStringLiteral("Cancel")), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return guard.isNull(); }));
    QCOMPARE(editor.edit->toHtml(), htmlBefore);
    QVERIFY(formatAt(editor.edit->document(), 4).isAnchor());
}

// A 100 KB address full of markup, quotes and blanks, pasted into the
// dialog, comes out as the link target unchanged, and survives the clean
// HTML as one link with no markup of its own.
void tst_ZRichTextWidget::longLinkAddressWithMarkup()
{
    QString url = QStringLiteral("https://example.org/?q=");
    // Repeats a piece that contains quotes, tags, an entity and blanks until the address has at
    // least 102,400 characters.
    while (url.size() < 100 * 1024)
        url += QStringLiteral("\"><script>x</script> <b>y</b> &amp; ");
    Editor editor;
    QVERIFY(editor.show());
    QTest::keyClicks(editor.edit, QStringLiteral("see here"));
    // Position 6 is inside "here", the last word of the paragraph.
    editor.moveTo(6);
    QVERIFY(editor.clickMenuEntry(QStringLiteral("manage_link")));
    QDialog *dialog = openLinkDialog();
    QVERIFY(dialog);
    // Pasted through the clipboard, because typing so many characters would send a key event for
    // each.
    QApplication::clipboard()->setText(url);
    QTest::keyClick(linkField(dialog, 1), Qt::Key_V, Qt::ControlModifier);
    QPointer<QDialog> guard = dialog;
    QVERIFY(QueloraTest::settleClearButtons(dialog));
    QTest::mouseClick(ModalAnswerer::findButton(dialog, QStringLiteral("OK")), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return guard.isNull(); }));
    QCOMPARE(formatAt(editor.edit->document(), 6).anchorHref(), url);
    // One blank more than was typed is expected, behind the link that ends the text. In
    // linkDialogAcceptedMakesALink(), where text follows the link, nothing is added.
    QCOMPARE(editor.edit->toPlainText(), QStringLiteral("see here "));

    // Reads the HTML back with Qt's own document class. If a quote or a tag of the address were
    // not escaped, the link would end early and the rest would appear in the text.
    QTextDocument reloaded;
    reloaded.setHtml(editor.edit->toCleanHtml());
    QCOMPARE(reloaded.toPlainText(), QStringLiteral("see here "));
    QTextCursor cursor(&reloaded);
    cursor.setPosition(6);
    QCOMPARE(cursor.charFormat().anchorHref(), url);
}

void tst_ZRichTextWidget::widgetDeletedWhileLinkDialogIsOpen()
{
    Editor editor;
    QVERIFY(editor.show());
    QTest::keyClicks(editor.edit, QStringLiteral("word"));
    QVERIFY(editor.clickMenuEntry(QStringLiteral("manage_link")));
    // The dialog does not block, so the test itself can delete the widget below while the dialog
    // is open.
    QPointer<QDialog> dialog = openLinkDialog();
    QVERIFY(dialog);
    QVERIFY(QueloraTest::settleClearButtons(dialog));
    delete editor.edit;
    QVERIFY(dialog.isNull());
    // A modal window left behind would block input to the windows of the tests that follow.
    QVERIFY(!QApplication::activeModalWidget());
}

// "bold red" (bold, red) and then "plain": the painter takes the format at
// the cursor and puts exactly it on the text selected with the mouse.
void tst_ZRichTextWidget::formatPainterPaintsTheMouseSelection()
{
    Editor editor;
    QTextCharFormat boldRed;
    boldRed.setFontWeight(QFont::Bold);
    boldRed.setForeground(QColor(Qt::red));
    QTextCharFormat plain;
    // Sets the property explicitly to false. That makes the run's format different from an empty
    // one and lets the test see whether painting replaces the format or just adds to it.
    plain.setFontItalic(false);
    appendRun(editor.edit->document(), QStringLiteral("boldred "), boldRed);
    appendRun(editor.edit->document(), QStringLiteral("plain"), plain);
    editor.edit->enableRichTextMode();
    QVERIFY(editor.show());
    editor.moveTo(3);
    QAction *painter = editor.action(QStringLiteral("format_painter"));
    QTest::mouseClick(editor.win.buttonFor(painter), Qt::LeftButton);
    QVERIFY(painter->isChecked());
    const QCursor armed = editor.edit->viewport()->cursor();
    QCOMPARE(armed.shape(), Qt::BitmapCursor);
    // The hot spot is the lower left corner of the 32 pixel icon that initTestCase() installed, so
    // the brush's tip marks the text.
    QCOMPARE(armed.hotSpot(), QPoint(0, 32));
    QCOMPARE(armed.pixmap().size(), QSize(32, 32));

    // "boldred " has eight characters, so this drags exactly over "plain".
    editor.dragSelect(8, 13);
    QCOMPARE(editor.edit->textCursor().selectedText(), QStringLiteral("plain"));
    const QTextCharFormat painted = formatAt(editor.edit->document(), 11);
    QCOMPARE(painted.fontWeight(), int(QFont::Bold));
    QCOMPARE(painted.foreground().color(), QColor(Qt::red));
    // Exactly the picked-up format: the run's own italic property is gone.
    QVERIFY(!painted.hasProperty(QTextFormat::FontItalic));
    // The complete formats are equal, not just weight and colour.
    QCOMPARE(painted, formatAt(editor.edit->document(), 3));
    QVERIFY(!painter->isChecked());
    // One selection uses the painter up: the action is unchecked and the text cursor is back.
    QCOMPARE(editor.edit->viewport()->cursor().shape(), Qt::IBeamCursor);
    // The next selection paints nothing.
    QTest::keyClick(editor.edit, Qt::Key_End);
    QTest::keyClicks(editor.edit, QStringLiteral(" tail"));
    QTextCursor tail(editor.edit->document());
    tail.setPosition(14);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    tail.setPosition(18, QTextCursor::KeepAnchor);
    // The typed text would continue the painted bold red. Replacing its format with plain italic
    // makes a second painting visible, as it would bring the weight back and drop the italic.
    tail.setCharFormat(italic);
    editor.dragSelect(14, 18);
    QVERIFY(formatAt(editor.edit->document(), 16).fontItalic());
    QCOMPARE(formatAt(editor.edit->document(), 16).fontWeight(), int(QFont::Normal));
}

void tst_ZRichTextWidget::formatPainterReleaseWithoutSelectionOnlyEnds()
{
    Editor editor;
    appendRun(editor.edit->document(), QStringLiteral("bold "), weightFormat(QFont::Bold));
    appendRun(editor.edit->document(), QStringLiteral("plain"), QTextCharFormat());
    QVERIFY(editor.show());
    editor.moveTo(2);
    // Taken before the painter is armed, so that arming, clicking and ending must all leave the
    // document as it is.
    const QString htmlBefore = editor.edit->toHtml();
    QAction *painter = editor.action(QStringLiteral("format_painter"));
    QVERIFY(editor.clickMenuEntry(QStringLiteral("format_painter")));
    QVERIFY(painter->isChecked());
    QVERIFY(editor.edit->viewport()->cursor().shape() != Qt::IBeamCursor);
    // A click inside "plain" without a drag: there is nothing to paint, the cursor moves to 8 and
    // the painter is used up all the same.
    editor.clickAt(8);
    QVERIFY(!editor.edit->textCursor().hasSelection());
    QCOMPARE(editor.edit->textCursor().position(), 8);
    QVERIFY(!painter->isChecked());
    QCOMPARE(editor.edit->viewport()->cursor().shape(), Qt::IBeamCursor);
    QCOMPARE(editor.edit->toHtml(), htmlBefore);
    // Unchecking the action ends painting too.
    painter->trigger();
    // The first trigger arms the painter and the second one disarms it. The drag after that goes
    // over plain text with bold picked up, so any painting would change the HTML.
    QVERIFY(editor.edit->viewport()->cursor().shape() != Qt::IBeamCursor);
    painter->trigger();
    QCOMPARE(editor.edit->viewport()->cursor().shape(), Qt::IBeamCursor);
    editor.dragSelect(6, 10);
    QCOMPARE(editor.edit->toHtml(), htmlBefore);
}

void tst_ZRichTextWidget::formatPainterNeverCopiesALink()
{
    Editor editor;
    editor.edit->setTextOrHtml(
        QStringLiteral("<p><a href=\"https://example.org/\"><i>link</i></a> plain</p>"));
    QVERIFY(editor.show());
    editor.moveTo(2);
    // Confirms that the format to be picked up really is a link, so the checks on the painted text
    // mean something.
    QVERIFY(editor.edit->textCursor().charFormat().isAnchor());
    QAction *painter = editor.action(QStringLiteral("format_painter"));
    painter->trigger();
    // "link" is at 0 to 4 and a blank follows, so this selects "plain".
    editor.dragSelect(5, 10);
    const QTextCharFormat painted = formatAt(editor.edit->document(), 8);
    // The italic of the link's text is carried over, while all that makes it a link is left out.
    // The check on the property makes sure that not even an empty address stays behind.
    QVERIFY(painted.fontItalic());
    QVERIFY(!painted.isAnchor());
    QVERIFY(painted.anchorHref().isEmpty());
    QVERIFY(!painted.hasProperty(QTextFormat::AnchorHref));
    QVERIFY(!editor.edit->toCleanHtml().contains(QLatin1String("plain</a>")));
    QVERIFY(!painter->isChecked());
}

void tst_ZRichTextWidget::formatPainterLeavesReadOnlyTextAlone()
{
    Editor editor;
    appendRun(editor.edit->document(), QStringLiteral("bold "), weightFormat(QFont::Bold));
    appendRun(editor.edit->document(), QStringLiteral("plain"), QTextCharFormat());
    QVERIFY(editor.show());
    editor.moveTo(2);
    QAction *painter = editor.action(QStringLiteral("format_painter"));
    painter->trigger();
    // Made read-only after the painter was armed, so the mouse release itself has to notice it.
    // The text can still be selected, but the format must not be applied.
    editor.edit->setReadOnly(true);
    const QString htmlBefore = editor.edit->toHtml();
    const int undoSteps = editor.edit->document()->availableUndoSteps();
    editor.dragSelect(5, 10);
    QCOMPARE(editor.edit->toHtml(), htmlBefore);
    QCOMPARE(editor.edit->document()->availableUndoSteps(), undoSteps);
    // Painting ends although nothing was painted, so the painter does not stay armed for a later
    // selection.
    QVERIFY(!painter->isChecked());
}

void tst_ZRichTextWidget::formatPainterArmedFromAnEarlierSet_data()
{
    QTest::addColumn<bool>("laterSetHasPainter");
    QTest::newRow("later set without painter") << false;
    QTest::newRow("later set with an unchecked painter") << true;
}

// Armed from the first set; a second createActions() call then makes a set
// whose painter is missing or unchecked. The release still ends painting.
void tst_ZRichTextWidget::formatPainterArmedFromAnEarlierSet()
{
    QFETCH(bool, laterSetHasPainter);
    Editor editor;
    appendRun(editor.edit->document(), QStringLiteral("bold "), weightFormat(QFont::Bold));
    appendRun(editor.edit->document(), QStringLiteral("plain"), QTextCharFormat());
    QVERIFY(editor.show());
    editor.moveTo(2);
    QAction *firstPainter = editor.action(QStringLiteral("format_painter"));
    // The format and the armed state come from the first set, before a later set exists.
    QTest::mouseClick(editor.win.buttonFor(firstPainter), Qt::LeftButton);
    QVERIFY(firstPainter->isChecked());
    if (!laterSetHasPainter)
        editor.edit->setRichTextSupport(
            ZRichTextWidget::RichTextSupport(ZRichTextWidget::FullSupport)
            & ~ZRichTextWidget::RichTextSupport(ZRichTextWidget::SupportFormatPainting));
    const QList<QAction *> later = editor.edit->createActions();
    // Confirms that the row has the situation it names.
    QCOMPARE(byName(later, QStringLiteral("format_painter")) != nullptr, laterSetHasPainter);
    editor.dragSelect(5, 10);
    QCOMPARE(formatAt(editor.edit->document(), 8).fontWeight(), int(QFont::Bold));
    // The action that was pressed belongs to the earlier set, and it is the one whose check mark
    // has to go.
    QVERIFY(!firstPainter->isChecked());
    QCOMPARE(editor.edit->viewport()->cursor().shape(), Qt::IBeamCursor);
    // Painting really ended: another selection changes nothing.
    QTest::keyClick(editor.edit, Qt::Key_End);
    QTest::keyClicks(editor.edit, QStringLiteral(" more"));
    QTextCursor more(editor.edit->document());
    more.setPosition(11);
    more.setPosition(15, QTextCursor::KeepAnchor);
    // Typed behind painted text, " more" would be bold already. Setting "more" back to normal
    // weight makes a second painting noticeable.
    more.setCharFormat(weightFormat(QFont::Normal));
    editor.dragSelect(11, 15);
    QCOMPARE(formatAt(editor.edit->document(), 13).fontWeight(), int(QFont::Normal));
}

void tst_ZRichTextWidget::widgetDeletedWithThePainterArmed()
{
    Editor editor;
    QVERIFY(editor.show());
    QPointer<QAction> painter = editor.action(QStringLiteral("format_painter"));
    // Arming the painter leaves a changed cursor and a checked action behind, and both have to go
    // with the widget without a crash.
    painter->trigger();
    QVERIFY(painter->isChecked());
    delete editor.edit;
    QVERIFY(painter.isNull());
    // A destroyed action removes itself from the widgets it was added to, so the tool bar has to
    // be empty.
    QVERIFY(editor.win.toolBar->actions().isEmpty());
}

// Supplies main() with a QApplication and runs the slots of the class. The class with Q_OBJECT is
// defined in a source file, so the generated moc file has to be included after it.
QTEST_MAIN(tst_ZRichTextWidget)
#include "tst_zrichtextwidget.moc"
