/*
 * Runs the main window of a text editor around one document: it builds menus and tool bars, reads
 * and writes files, watches the file on disk and keeps a recovery copy. EditorWindow is the outer
 * face, and EditorWindowPrivate holds the state and does the work. A save from the menu passes
 * through saveTo(), which asks its questions before writeFile() encodes and writes. readFile() and
 * writeFile() both record the disk state that later checks compare with. The document's modified
 * flag decides whether closing asks, whether a recovery copy is kept and how a change on disk is
 * reported.
 */
#include "editorwindow.h"

#include "demoicons.h"
#include "demowindow.h"
#include "documentformat.h"
#include "plaintextfile.h"
#include "safefile.h"
#include "settingsdialog.h"
#include "textencoding.h"

#include <Quelora/quelora_version.h>
#include <Orthon/speller.h>
#include <VantroI18n/zlocalizedstring.h>
#include <VantroWidgetsAddons/zmessagebox.h>
#include <Quelora/zfindbar.h>
#include <Quelora/zrichtextwidget.h>
#include <VantroConfigWidgets/zstandardaction.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSaveFile>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{
const char *const welcomeHtml =
    "<h1>Welcome to the Quelora editor</h1>"
    "<p>Type here. The tool bars and the <b>Format</b> menu hold every action of the rich text "
    "widget; their check marks follow the cursor.</p>"
    "<ul><li><b>Edit</b> finds and replaces in a bar under the text (Ctrl+F, F3, Shift+F3, Ctrl+R) "
    "or in the dialogs,</li>"
    "<li><b>Tools</b> checks the speling as you type and speaks the text,</li>"
    "<li><b>Settings</b> sets how often a recovery copy of your changes is kept.</li></ul>"
    "<p>Files are read and written as plain text, HTML or Markdown, as their name says.</p>";

const char *const settingsAutoSave = "AutoSaveMinutes";
const char *const settingsSpellChecking = "CheckSpellingWhileTyping";
// The three recovery keys share the group named below, which clearRecovery() removes in one call.
// A further recovery key needs the same prefix, or it would outlive the copy it describes.
const char *const settingsRecoveryCopy = "Recovery/Copy";
const char *const settingsRecoveryFile = "Recovery/File";
const char *const settingsRecoveryRich = "Recovery/Rich";
const char *const settingsRecoveryGroup = "Recovery";
// Serves both as the field's first value and as the fallback when the settings hold no entry.
constexpr int defaultAutoSaveMinutes = 5;
// QTimer counts in milliseconds: 5 minutes become 300000, and the 120 that loadSettings() allows
// at most become 7200000, well within an int.
constexpr int millisecondsPerMinute = 60 * 1000;

// Formatting of characters goes on the first tool bar, of paragraphs on the second.
bool formatsCharacters(const QAction *action)
{
    // Sorts by object name, so an action with another name, or with none, goes to the paragraph
    // tool bar.
    const QString name = action->objectName();
    return name.startsWith(QLatin1String("format_text_")) || name.startsWith(QLatin1String("format_font_"))
        || name == QLatin1String("format_painter");
}
}

// Holds the window's state and does its work. The widgets, actions and timers kept as raw pointers
// are Qt children of the window or of its parts and are deleted with them; the pages window has no
// parent and is owned here through its unique_ptr.
class EditorWindowPrivate
{
public:
    explicit EditorWindowPrivate(EditorWindow *q);
    virtual ~EditorWindowPrivate() = default;

    void createEditor();
    void createFileActions();
    void createEditActions();
    void createFormatActions();
    void createToolsActions();
    void createLanguageMenu(QMenu *tools);
    void createSettingsActions();
    void createPagesMenu();
    void createHelpMenu();
    void createStatusBar();
    QAction *addAction(QMenu *menu, const QString &iconName, const QString &glyph, const QString &text,
                       const QKeySequence &shortcut = QKeySequence());
    void invokeEditorSlot(const char *slot);
    void openFindDialog(const char *slot);

    void newFile();
    void open();
    bool save();
    bool saveAs();
    bool saveTo(const QString &name);
    bool maybeSave();
    QString askForFileName(QFileDialog::AcceptMode mode);
    FileFormat proposedFormat() const;
    bool readFile(const QString &name);
    bool writeFile(const QString &name);
    bool encodeDocument(const QString &name, QByteArray *bytes);
    void setCurrentFile(const QString &name);
    int ask(QMessageBox::Icon icon, const QString &title, const QString &text, const QStringList &buttons);
    bool confirmFormat(QString *name);
    bool confirmOverwrite();
    bool confirmRewrite();
    void rememberDiskState(const QByteArray &bytes);
    bool changedOnDisk() const;
    void checkDisk();

    void autoSave();
    QString recoveryFileName() const;
    void clearRecovery();
    void offerRecovery();

    void showCursorPosition();
    void selectLanguageItem(const QString &language);
    void configure();
    void loadSettings();
    void applySettings();
    void storeSettings() const;
    DemoWindow *pages();

    EditorWindow *const q_ptr;
    ZRichTextWidget *editor = nullptr;
    // Under the text: Ctrl+F, F3 and Ctrl+R search and replace there.
    ZFindBar *findBar = nullptr;
    QLabel *cursorPosition = nullptr;
    QAction *autoSpellCheck = nullptr;
    QActionGroup *languages = nullptr;
    QTimer *autoSaveTimer = nullptr;
    QString fileName;
    // How the file was read, so that it is written back the same way.
    TextEncoding::Encoding encoding = TextEncoding::Encoding::Utf8;
    // Why the file could not be shown as it is; saving asks first while set.
    QString notShownAsItIs;
    // The files the user chose to save in a format that loses formatting.
    QStringList formatLossAccepted;
    // The file as it was last read or written here, to see another program's changes.
    struct DiskState {
        bool exists = false;
        qint64 size = -1;
        QDateTime modified;
        QDateTime changed;
        // Settles the matter when the size or a time differs, since a file can be touched or
        // rewritten with the same contents.
        QByteArray hash;
    } known;
    // Hash of the disk contents the user was last told about, so that one version is reported
    // once. rememberDiskState() clears it.
    QByteArray offeredReload;
    QFileSystemWatcher *watcher = nullptr;
    QTimer *diskCheck = nullptr;
    // A window can be shown more than once; this limits the recovery question to the first time.
    bool recoveryOffered = false;
    // Zero turns the recovery copy off.
    int autoSaveMinutes = defaultAutoSaveMinutes;
    // The choice made in the settings dialog. The check mark in the Tools menu switches the editor
    // but not this field, so a change made there is not stored and the next applySettings()
    // replaces it.
    bool checkSpellingWhileTyping = true;
    // The other demo pages, in a window of their own opened from the menu.
    std::unique_ptr<DemoWindow> pagesWindow;

private:
    Q_DECLARE_PUBLIC(EditorWindow)
};

EditorWindowPrivate::EditorWindowPrivate(EditorWindow *q)
    : q_ptr(q)
{
}

void EditorWindowPrivate::createEditor()
{
    Q_Q(EditorWindow);
    editor = new ZRichTextWidget(q);
    editor->setObjectName(QStringLiteral("editor"));
    editor->setTextOrHtml(QString::fromUtf8(welcomeHtml));
    // Filling in the welcome text counts as a change. Without this reset, closing an untouched
    // window would ask about unsaved changes.
    editor->document()->setModified(false);
    auto *central = new QWidget(q);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(editor);
    findBar = new ZFindBar(central);
    findBar->setObjectName(QStringLiteral("findBar"));
    layout->addWidget(findBar);
    // From here on the editor's find slots work in the bar; openFindDialog() takes it away for the
    // length of one call.
    editor->setFindBar(findBar);
    q->setCentralWidget(central);
    editor->setFocus();
    QObject::connect(editor->document(), &QTextDocument::modificationChanged, q, &QWidget::setWindowModified);
    // This lambda and the next two use cursorPosition, autoSpellCheck and languages, which are
    // still null here. createToolsActions() and createStatusBar() set them, so these signals must
    // not fire before those two have run.
    QObject::connect(editor, &QTextEdit::cursorPositionChanged, q, [this] { showCursorPosition(); });
    // The signal comes before the state changes: its argument is the new state.
    QObject::connect(editor, &ZTextEdit::checkSpellingChanged, q,
                     [this](bool check) { autoSpellCheck->setChecked(check); });
    QObject::connect(editor, &ZTextEdit::languageChanged, q,
                     [this](const QString &language) { selectLanguageItem(language); });
    // Speaking happens out of sight: a failure stays in the status bar until the next message.
    QObject::connect(editor, &ZTextEdit::speechErrorOccurred, q->statusBar(),
                     [q](const QString &message) { q->statusBar()->showMessage(message); });
}

// Makes the action a child of the window and puts it in the menu. The caller gives it an object
// name, connects it and adds it to a tool bar where wanted. Without a shortcut argument the
// sequence is empty and the action has no key.
QAction *EditorWindowPrivate::addAction(QMenu *menu, const QString &iconName, const QString &glyph,
                                        const QString &text, const QKeySequence &shortcut)
{
    Q_Q(EditorWindow);
    auto *action = new QAction(DemoIcons::themed(iconName, glyph), text, q);
    action->setShortcut(shortcut);
    menu->addAction(action);
    return action;
}

// The text edit's find, replace and speech slots are its own; the menus
// call them as its shortcuts and context menu do.
void EditorWindowPrivate::invokeEditorSlot(const char *slot)
{
    // Looks the slot up by name at run time, which also reaches slots that are not public. The
    // compiler cannot check the string: a misspelt name, or a slot that needs arguments, is simply
    // not called.
    QMetaObject::invokeMethod(editor, slot);
}

// The editor's dialogs, for those who want the options the bar does not
// have: without a bar the editor opens them, and their searches run in it.
void EditorWindowPrivate::openFindDialog(const char *slot)
{
    // The bar is detached for the call and attached again right after it. That works because the
    // editor lives in the same thread, so the slot is called directly and has returned before the
    // last line runs.
    findBar->hide();
    editor->setFindBar(nullptr);
    invokeEditorSlot(slot);
    editor->setFindBar(findBar);
}

void EditorWindowPrivate::createFileActions()
{
    Q_Q(EditorWindow);
    QMenu *menu = q->menuBar()->addMenu(zi18nc("@title:menu", "&File").toString());
    QToolBar *toolBar = q->addToolBar(zi18nc("@title:window", "File").toString());
    toolBar->setObjectName(QStringLiteral("fileToolBar"));

    QAction *action = addAction(menu, QStringLiteral("document-new"), QStringLiteral("+"),
                                zi18nc("@action", "&New").toString(), QKeySequence::New);
    action->setObjectName(QStringLiteral("file_new"));
    QObject::connect(action, &QAction::triggered, q, [this] { newFile(); });
    toolBar->addAction(action);

    action = addAction(menu, QStringLiteral("document-open"), QStringLiteral("O"),
                       zi18nc("@action", "&Open...").toString(), QKeySequence::Open);
    action->setObjectName(QStringLiteral("file_open"));
    QObject::connect(action, &QAction::triggered, q, [this] { open(); });
    toolBar->addAction(action);

    action = addAction(menu, QStringLiteral("document-save"), QStringLiteral("S"),
                       zi18nc("@action", "&Save").toString(), QKeySequence::Save);
    action->setObjectName(QStringLiteral("file_save"));
    QObject::connect(action, &QAction::triggered, q, [this] { save(); });
    toolBar->addAction(action);

    action = addAction(menu, QStringLiteral("document-save-as"), QStringLiteral("S\u2026"),
                       zi18nc("@action", "Save &As...").toString(), QKeySequence::SaveAs);
    action->setObjectName(QStringLiteral("file_save_as"));
    // Not every platform theme binds Save As; Ctrl+Shift+S is its usual key.
    QList<QKeySequence> saveAsKeys = QKeySequence::keyBindings(QKeySequence::SaveAs);
    const QKeySequence saveAsKey(QStringLiteral("Ctrl+Shift+S"));
    // Platforms that already bind Ctrl+Shift+S keep their list as it is, so the key is not entered
    // twice.
    if (!saveAsKeys.contains(saveAsKey))
        saveAsKeys.append(saveAsKey);
    // Replaces the single shortcut that addAction() set from the same standard key.
    action->setShortcuts(saveAsKeys);
    QObject::connect(action, &QAction::triggered, q, [this] { saveAs(); });

    menu->addSeparator();
    action = addAction(menu, QStringLiteral("application-exit"), QStringLiteral("\u00d7"),
                       zi18nc("@action", "&Quit").toString(), QKeySequence::Quit);
    action->setObjectName(QStringLiteral("file_quit"));
    // Quitting closes the window instead of ending the application, so it passes through
    // closeEvent() and its question about unsaved changes.
    QObject::connect(action, &QAction::triggered, q, &QWidget::close);
}

void EditorWindowPrivate::createEditActions()
{
    Q_Q(EditorWindow);
    QMenu *menu = q->menuBar()->addMenu(zi18nc("@title:menu", "&Edit").toString());
    QToolBar *toolBar = q->addToolBar(zi18nc("@title:window", "Edit").toString());
    toolBar->setObjectName(QStringLiteral("editToolBar"));

    // One row for each command that maps straight to a QTextEdit slot. The text is held in lazy
    // form and translated when the loop calls toString(), and the glyph is passed along with the
    // icon name.
    struct Command {
        const char *iconName;
        const char *glyph;
        ZLazyLocalizedString text;
        QKeySequence::StandardKey key;
        void (QTextEdit::*slot)();
        const char *objectName;
    };
    const Command commands[] = {
        {"edit-undo", "\u21b6", zli18nc("@action", "&Undo"), QKeySequence::Undo, &QTextEdit::undo, "edit_undo"},
        {"edit-redo", "\u21b7", zli18nc("@action", "Re&do"), QKeySequence::Redo, &QTextEdit::redo, "edit_redo"},
        {"edit-cut", "\u2702", zli18nc("@action", "Cu&t"), QKeySequence::Cut, &QTextEdit::cut, "edit_cut"},
        {"edit-copy", "C", zli18nc("@action", "&Copy"), QKeySequence::Copy, &QTextEdit::copy, "edit_copy"},
        {"edit-paste", "P", zli18nc("@action", "&Paste"), QKeySequence::Paste, &QTextEdit::paste, "edit_paste"},
        {"edit-select-all", "A", zli18nc("@action", "Select &All"), QKeySequence::SelectAll, &QTextEdit::selectAll,
         "edit_select_all"},
    };
    for (const Command &command : commands) {
        QAction *action = addAction(menu, QLatin1String(command.iconName), QString::fromUtf8(command.glyph),
                                    command.text.toString(), command.key);
        action->setObjectName(QLatin1String(command.objectName));
        QObject::connect(action, &QAction::triggered, editor, command.slot);
        // Select All stays in the menu; the other commands also get a button.
        if (command.key != QKeySequence::SelectAll)
            toolBar->addAction(action);
    }
    menu->addSeparator();

    // These commands are called by slot name through invokeEditorSlot(), so the table holds
    // strings where the one above holds member pointers.
    struct EditorCommand {
        ZStandardAction::StandardAction id;
        const char *slot;
    };
    const EditorCommand editorCommands[] = {
        {ZStandardAction::Find, "slotFind"},
        {ZStandardAction::FindNext, "slotFindNext"},
        {ZStandardAction::FindPrev, "slotFindPrevious"},
        {ZStandardAction::Replace, "slotReplace"},
    };
    for (const EditorCommand &command : editorCommands) {
        QAction *action = ZStandardAction::create(command.id, q);
        // The lambda outlives this loop and its table, so it captures a copy of the pointer. The
        // string it points to is a literal and lasts as long as the program.
        const char *slot = command.slot;
        QObject::connect(action, &QAction::triggered, q, [this, slot] { invokeEditorSlot(slot); });
        if (command.id == ZStandardAction::FindNext || command.id == ZStandardAction::FindPrev) {
            // Offered when the editor would search, as its context menu does.
            action->setEnabled(editor->canFindNext());
            // The signal tells of later changes; the line above sets the state the action starts
            // with.
            QObject::connect(editor, &ZTextEdit::findNextAvailable, action, &QAction::setEnabled);
        }
        menu->addAction(action);
        if (command.id == ZStandardAction::Find || command.id == ZStandardAction::Replace)
            toolBar->addAction(action);
    }
    QAction *dialogs = menu->addAction(zi18nc("@action:inmenu", "Find and Replace D&ialog...").toString());
    dialogs->setObjectName(QStringLiteral("edit_find_replace_dialog"));
    QObject::connect(dialogs, &QAction::triggered, q, [this] { openFindDialog("replace"); });
    // Works on the menu's actions as they stand now, so it has to follow the last one added.
    DemoIcons::fillMissingIcons(menu->actions());
}

void EditorWindowPrivate::createFormatActions()
{
    Q_Q(EditorWindow);
    // The editor creates these actions itself; this method sorts them into the menu and two tool
    // bars. The menu gets them all, in the editor's order.
    const QList<QAction *> actions = editor->createActions();

    QMenu *menu = q->menuBar()->addMenu(zi18nc("@title:menu", "F&ormat").toString());
    // Each break starts a new row, which puts the character bar below the file and edit bars and
    // the paragraph bar below that.
    q->addToolBarBreak();
    QToolBar *characters = q->addToolBar(zi18nc("@title:window", "Character Formatting").toString());
    characters->setObjectName(QStringLiteral("characterToolBar"));
    q->addToolBarBreak();
    QToolBar *paragraphs = q->addToolBar(zi18nc("@title:window", "Paragraph Formatting").toString());
    paragraphs->setObjectName(QStringLiteral("paragraphToolBar"));
    for (QAction *action : actions) {
        menu->addAction(action);
        (formatsCharacters(action) ? characters : paragraphs)->addAction(action);
    }
    editor->setActionsEnabled(true);
    editor->updateActionStates();
}

void EditorWindowPrivate::createToolsActions()
{
    Q_Q(EditorWindow);
    QMenu *menu = q->menuBar()->addMenu(zi18nc("@title:menu", "&Tools").toString());
    // Found by the object name that createEditActions() gives it. That method has to run first and
    // keep the name, or the pointer is null and adding buttons below would crash.
    QToolBar *toolBar = q->findChild<QToolBar *>(QStringLiteral("editToolBar"));

    autoSpellCheck = menu->addAction(zi18nc("@action", "&Automatic Spell Checking").toString());
    autoSpellCheck->setObjectName(QStringLiteral("tools_auto_spell_check"));
    autoSpellCheck->setCheckable(true);
    // Action and editor report to each other: a click switches the editor, whose signal sets the
    // action's mark again. setChecked() with an unchanged value emits nothing, which ends the
    // round, and the test skips calls that would change nothing.
    QObject::connect(autoSpellCheck, &QAction::toggled, q, [this](bool check) {
        if (check != editor->checkSpellingEnabled())
            editor->setCheckSpellingEnabled(check);
    });

    QAction *action = addAction(menu, QStringLiteral("tools-check-spelling"), QStringLiteral("\u2713"),
                                zi18nc("@action", "&Check Spelling...").toString());
    action->setObjectName(QStringLiteral("tools_spelling"));
    QObject::connect(action, &QAction::triggered, editor, &ZTextEdit::checkSpelling);
    toolBar->addAction(action);

    createLanguageMenu(menu);
    menu->addSeparator();

    action = addAction(menu, QStringLiteral("preferences-desktop-text-to-speech"), QStringLiteral("\u266a"),
                       zi18nc("@action", "Speak Text").toString());
    action->setObjectName(QStringLiteral("tools_speak_text"));
    QObject::connect(action, &QAction::triggered, q, [this] { invokeEditorSlot("slotSpeakText"); });
    toolBar->addAction(action);
}

void EditorWindowPrivate::createLanguageMenu(QMenu *tools)
{
    Q_Q(EditorWindow);
    QMenu *menu = tools->addMenu(zi18nc("@title:menu", "Spell Checking &Language").toString());
    menu->setObjectName(QStringLiteral("languageMenu"));
    languages = new QActionGroup(q);
    languages->setExclusive(true);
    const Orthon::Speller speller;
    // Maps the name shown to the code of the dictionary: an entry "German" with the value "de_DE"
    // appears as "German" and keeps "de_DE" as its data. QMap iterates in key order, so the menu
    // is sorted by name.
    const QMap<QString, QString> dictionaries = speller.availableDictionaries();
    for (auto it = dictionaries.cbegin(); it != dictionaries.cend(); ++it) {
        QAction *action = menu->addAction(it.key());
        action->setCheckable(true);
        action->setData(it.value());
        languages->addAction(action);
        const QString language = it.value();
        // Connected to triggered(), which comes from the user's choice and not from setChecked().
        // selectLanguageItem() can therefore move the mark without setting the language on the
        // editor again.
        QObject::connect(action, &QAction::triggered, q,
                         [this, language] { editor->setSpellCheckingLanguage(language); });
    }
    // With no dictionary installed the menu stays visible but cannot be opened.
    menu->setEnabled(!dictionaries.isEmpty());
    const QString current = editor->spellCheckingLanguage();
    // An editor with no language of its own gets the mark on the speller's default.
    selectLanguageItem(current.isEmpty() ? speller.defaultLanguage() : current);
}

void EditorWindowPrivate::selectLanguageItem(const QString &language)
{
    const auto actions = languages->actions();
    // Matches the code stored with the action, not the name in the menu.
    for (QAction *action : actions)
        action->setChecked(action->data().toString() == language);
}

void EditorWindowPrivate::createSettingsActions()
{
    Q_Q(EditorWindow);
    QMenu *menu = q->menuBar()->addMenu(zi18nc("@title:menu", "&Settings").toString());
    QAction *action = addAction(menu, QStringLiteral("configure"), QStringLiteral("\u2699"),
                                zi18nc("@action", "&Configure Editor...").toString());
    action->setObjectName(QStringLiteral("options_configure"));
    QObject::connect(action, &QAction::triggered, q, [this] { configure(); });
}

void EditorWindowPrivate::createPagesMenu()
{
    Q_Q(EditorWindow);
    QMenu *menu = q->menuBar()->addMenu(zi18nc("@title:menu", "&Demo Pages").toString());
    menu->setObjectName(QStringLiteral("pagesMenu"));
    // Asking for the titles creates the pages window, although it stays hidden until a page is
    // chosen. EditorWindow::pageTitles() relies on this and uses the pointer without a check.
    const QStringList titles = pages()->pageTitles();
    for (const QString &title : titles) {
        QAction *action = menu->addAction(title);
        // The title is captured by value because the loop variable is gone by the time the action
        // is triggered.
        QObject::connect(action, &QAction::triggered, q, [this, title] {
            pages()->showPage(title);
            pages()->show();
            // A pages window that is already open may lie behind this one, and show() alone would
            // not bring it forward.
            pages()->raise();
            pages()->activateWindow();
        });
    }
}

void EditorWindowPrivate::createHelpMenu()
{
    Q_Q(EditorWindow);
    QMenu *menu = q->menuBar()->addMenu(zi18nc("@title:menu", "&Help").toString());
    QAction *action = addAction(menu, QStringLiteral("help-about"), QStringLiteral("?"),
                                zi18nc("@action", "&About Quelora").toString());
    QObject::connect(action, &QAction::triggered, q, [q] {
        ZMessageBox::information(q, zi18n("<qt>Quelora %1: text components for Qt applications.</qt>")
                                        .subs(QString::fromLatin1(queloraVersionString()))
                                        .toString(),
                                 zi18nc("@title:window", "About Quelora").toString());
    });
}

void EditorWindowPrivate::createStatusBar()
{
    Q_Q(EditorWindow);
    cursorPosition = new QLabel(q);
    cursorPosition->setObjectName(QStringLiteral("cursorPosition"));
    q->statusBar()->addPermanentWidget(cursorPosition);
    // The signal reports later moves of the cursor; this fills the label for the start.
    showCursorPosition();
}

void EditorWindowPrivate::showCursorPosition()
{
    const QTextCursor cursor = editor->textCursor();
    cursorPosition->setText(zi18nc("@info:status", "Line %1, Column %2")
                                .subs(cursor.blockNumber() + 1)
                                .subs(cursor.positionInBlock() + 1)
                                .toString());
}

void EditorWindowPrivate::newFile()
{
    if (!maybeSave())
        return;
    // Reached once the changes are saved or given up, so the recovery copy has nothing left to
    // protect.
    clearRecovery();
    editor->clear();
    editor->document()->setModified(false);
    // The last file's encoding must not carry over to a document that has no file yet.
    encoding = TextEncoding::Encoding::Utf8;
    notShownAsItIs.clear();
    // The recorded disk state and the watcher still belong to the old file. changedOnDisk() and
    // checkDisk() return at once while the name is empty, so neither is used.
    setCurrentFile(QString());
}

void EditorWindowPrivate::open()
{
    if (!maybeSave())
        return;
    const QString name = askForFileName(QFileDialog::AcceptOpen);
    // A cancelled dialog or a failed read leaves the present document in place, and its recovery
    // copy with it.
    if (!name.isEmpty() && readFile(name))
        clearRecovery();
}

// Returns false when the user cancels or the writing fails. maybeSave() passes that on, which
// keeps the window open and the document in place.
bool EditorWindowPrivate::save()
{
    return fileName.isEmpty() ? saveAs() : saveTo(fileName);
}

bool EditorWindowPrivate::saveAs()
{
    const QString name = askForFileName(QFileDialog::AcceptSave);
    return !name.isEmpty() && saveTo(name);
}

// A save the user asked for: the questions first, then the writing.
bool EditorWindowPrivate::saveTo(const QString &name)
{
    // A copy, because confirmFormat() can replace it with another name chosen by the user.
    QString target = name;
    if (!confirmFormat(&target))
        return false;
    // These two questions concern the file the document came from; for another existing file the
    // save dialog asks about replacing it. Comparing as QFileInfo recognises the same file under a
    // differently written path. Refusing the first question skips the second.
    if (QFileInfo(target) == QFileInfo(fileName) && (!confirmOverwrite() || !confirmRewrite()))
        return false;
    return writeFile(target);
}

// Shows the given buttons and a Cancel, and returns the index of the one pressed. With "Save as
// HTML..." and "Save Anyway" the answers are 0 and 1. Cancel is not in the list, so it gives -1,
// as Escape does. The first button is the default, so the list must not be empty.
int EditorWindowPrivate::ask(QMessageBox::Icon icon, const QString &title, const QString &text,
                             const QStringList &buttons)
{
    Q_Q(EditorWindow);
    QMessageBox box(icon, title, text, QMessageBox::NoButton, q);
    QList<QAbstractButton *> added;
    // Platforms arrange buttons by role, so their order on screen may differ. The answer follows
    // the order of the list instead.
    for (const QString &button : buttons)
        added.append(box.addButton(button, added.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::DestructiveRole));
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(qobject_cast<QPushButton *>(added.constFirst()));
    box.exec();
    return added.indexOf(box.clickedButton());
}

// A format that cannot hold the document's formatting is saved only when the
// user says so; HTML, which keeps it, is offered instead.
bool EditorWindowPrivate::confirmFormat(QString *name)
{
    const FileFormat format = formatOf(*name);
    const QStringList lost = formattingLostIn(editor->document(), format);
    // A name accepted once is not asked about again while this window lives, even when other kinds
    // of formatting would be lost later.
    if (lost.isEmpty() || formatLossAccepted.contains(*name))
        return true;
    const int answer = ask(
        QMessageBox::Warning, zi18nc("@title:window", "Formatting Would Be Lost").toString(),
        zi18n("%1 cannot hold all the formatting of this document: %2 would be lost.\n"
              "Save it as HTML, which keeps everything?")
            .subs(formatName(format))
            .subs(lost.join(QStringLiteral(", ")))
            .toString(),
        {zi18nc("@action:button", "Save as HTML...").toString(), zi18nc("@action:button", "Save Anyway").toString()});
    if (answer == 1) {
        formatLossAccepted.append(*name);
        return true;
    }
    // Leaves for Cancel, which is -1; answer 0 goes on to choose a new name.
    if (answer != 0)
        return false;
    *name = askForFileName(QFileDialog::AcceptSave);
    // The new name may bring the same problem: with coloured text, going from "notes.txt" to
    // "notes.md" asks again. The recursion ends with a format that holds everything, with an
    // accepted loss or with a cancelled dialog, which gives an empty name.
    return !name->isEmpty() && confirmFormat(name);
}

bool EditorWindowPrivate::confirmOverwrite()
{
    if (!changedOnDisk())
        return true;
    return ask(QMessageBox::Warning, zi18nc("@title:window", "File Changed on Disk").toString(),
               zi18n("Another program changed \"%1\" since it was opened or saved here.\n"
                     "Overwrite it with this document? The other program's changes will be lost.")
                   .subs(QFileInfo(fileName).fileName())
                   .toString(),
               {zi18nc("@action:button", "Overwrite").toString()})
        == 0;
}

// Guards a file whose bytes did not survive loading, as readFile() found. A yes clears the note,
// so later saves of the same file do not ask again.
bool EditorWindowPrivate::confirmRewrite()
{
    if (notShownAsItIs.isEmpty())
        return true;
    if (ask(QMessageBox::Warning, zi18nc("@title:window", "File Would Change").toString(),
            zi18n("\"%1\" could not be shown as it is: %2\n"
                  "Saving writes what the editor shows, and the file changes. Save it anyway?")
                .subs(QFileInfo(fileName).fileName())
                .subs(notShownAsItIs)
                .toString(),
            {zi18nc("@action:button", "Save Anyway").toString()})
        != 0)
        return false;
    notShownAsItIs.clear();
    return true;
}

// Expects fileName to be set already and the bytes to be those just read or written. Hashing these
// bytes, not the file once more, means that a change slipped in by another program in between
// still shows up as a difference.
void EditorWindowPrivate::rememberDiskState(const QByteArray &bytes)
{
    const QFileInfo info(fileName);
    known.exists = info.exists();
    known.size = info.size();
    known.modified = info.lastModified();
    known.changed = info.metadataChangeTime();
    known.hash = SafeFile::hashOf(bytes);
    offeredReload.clear();
    // A file replaced by renaming is no longer watched under its name.
    if (!watcher->files().isEmpty())
        watcher->removePaths(watcher->files());
    if (known.exists)
        watcher->addPath(fileName);
}

// Size, times and (when they differ) the contents tell whether another
// program wrote the file; a file removed meanwhile is simply written again.
bool EditorWindowPrivate::changedOnDisk() const
{
    if (fileName.isEmpty() || !known.exists)
        return false;
    const QFileInfo info(fileName);
    if (!info.exists())
        return false;
    // The usual case, settled without reading the file. The metadata time also catches a program
    // that writes the file and then sets its modification time back.
    if (info.size() == known.size && info.lastModified() == known.modified
        && info.metadataChangeTime() == known.changed)
        return false;
    // A file that was merely touched has new times but the same hash, and so counts as unchanged.
    return SafeFile::hashOfFile(fileName) != known.hash;
}

// An unchanged document is offered the file's new contents, once for each
// version; a changed one is told about it, and saving asks before overwriting.
void EditorWindowPrivate::checkDisk()
{
    Q_Q(EditorWindow);
    if (fileName.isEmpty())
        return;
    // Takes up the watch again when a file that had been removed or replaced is back under its
    // name.
    if (!watcher->files().contains(fileName) && QFileInfo::exists(fileName))
        watcher->addPath(fileName);
    if (!changedOnDisk())
        return;
    const QByteArray now = SafeFile::hashOfFile(fileName);
    if (now == offeredReload)
        return;
    // Set before the question below, because an open message box still handles events. A further
    // change signal would run this method again, and it would offer the same version a second
    // time.
    offeredReload = now;
    const QString shown = QFileInfo(fileName).fileName();
    if (editor->document()->isModified()) {
        q->statusBar()->showMessage(
            zi18nc("@info:status", "Another program changed %1 on disk").subs(shown).toString());
        return;
    }
    // After a refusal the recorded disk state stays as it was, so confirmOverwrite() still asks
    // when the document is saved.
    if (ask(QMessageBox::Question, zi18nc("@title:window", "File Changed on Disk").toString(),
            zi18n("Another program changed \"%1\".\nReload it?").subs(shown).toString(),
            {zi18nc("@action:button", "Reload").toString()})
        == 0)
        readFile(fileName);
}

// The one question before changes are lost: save them, throw them away, or
// stay with them (cancel whatever would have lost them).
bool EditorWindowPrivate::maybeSave()
{
    Q_Q(EditorWindow);
    if (!editor->document()->isModified())
        return true;
    const QString name = fileName.isEmpty() ? zi18nc("@title document without a file", "Untitled").toString()
                                            : QFileInfo(fileName).fileName();
    const auto answer = QMessageBox::warning(
        q, zi18nc("@title:window", "Unsaved Changes").toString(),
        zi18n("The document \"%1\" has been modified.\nDo you want to save your changes?").subs(name).toString(),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return save();
    return answer == QMessageBox::Discard;
}

QString EditorWindowPrivate::askForFileName(QFileDialog::AcceptMode mode)
{
    Q_Q(EditorWindow);
    // The order has to match suffixes below, as the position of a filter picks its suffix. The
    // fourth entry, for all files, falls back to "txt".
    const QStringList filters{zi18n("Plain text (*.txt)").toString(), zi18n("HTML (*.html *.htm)").toString(),
                              zi18n("Markdown (*.md)").toString(), zi18n("All files (*)").toString()};
    QFileDialog dialog(q, mode == QFileDialog::AcceptOpen ? zi18nc("@title:window", "Open File").toString()
                                                          : zi18nc("@title:window", "Save File As").toString());
    dialog.setObjectName(QStringLiteral("fileDialog"));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    static const char *const suffixes[] = {"txt", "html", "md", "txt"};
    if (mode == QFileDialog::AcceptSave) {
        // The format proposed is one that keeps the document's formatting.
        const FileFormat format = proposedFormat();
        // Positions in the two lists: plain text 0, HTML 1, Markdown 2.
        const int index = format == FileFormat::Html ? 1 : format == FileFormat::Markdown ? 2 : 0;
        dialog.selectNameFilter(filters.at(index));
        if (!fileName.isEmpty()) {
            const QFileInfo info(fileName);
            dialog.setDirectory(info.absolutePath());
            // A name that fits the proposed format is kept. Otherwise its last suffix is
            // exchanged: "plan.v2.txt" becomes "plan.v2.html" when HTML is proposed.
            dialog.selectFile(formatOf(fileName) == format
                                  ? info.fileName()
                                  : info.completeBaseName() + QLatin1Char('.') + QLatin1String(suffixes[index]));
        }
        // A name typed without a suffix takes the one of the chosen format.
        dialog.setDefaultSuffix(QLatin1String(suffixes[index]));
        // Keeps the suffix in step when the user picks another format. The list is captured by
        // value, and a filter that is not found changes nothing.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString &filter) {
            const int chosen = filters.indexOf(filter);
            if (chosen >= 0)
                dialog.setDefaultSuffix(QLatin1String(suffixes[chosen]));
        });
    } else if (!fileName.isEmpty()) {
        dialog.selectFile(fileName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // An empty string tells the callers that the user cancelled.
    return dialog.selectedFiles().constFirst();
}

// A document without a file starts from plain text: with bold text in it HTML is proposed, without
// formatting it stays plain. A Markdown file with bold text stays Markdown, while underlined text
// moves the proposal to HTML.
FileFormat EditorWindowPrivate::proposedFormat() const
{
    const FileFormat current = fileName.isEmpty() ? FileFormat::PlainText : formatOf(fileName);
    return formattingLostIn(editor->document(), current).isEmpty() ? current : FileFormat::Html;
}

// Replaces the document without asking about unsaved changes; open() does that beforehand. A file
// that cannot be opened is reported before anything is touched, so the old document, its name and
// its encoding remain.
bool EditorWindowPrivate::readFile(const QString &name)
{
    Q_Q(EditorWindow);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        ZMessageBox::error(q, zi18n("Cannot read %1:\n%2.").subs(name).subs(file.errorString()).toString(),
                           zi18nc("@title:window", "Cannot Open File").toString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    const TextEncoding::Decoded decoded = TextEncoding::decode(bytes);
    const QString &text = decoded.text;
    // Remembered for encodeDocument(), which writes the file back in the same encoding.
    encoding = decoded.encoding;
    // Filled again in the plain text case alone, so confirmRewrite() has nothing to ask for
    // Markdown and HTML files.
    notShownAsItIs.clear();
    QStringList notes;
    switch (formatOf(name)) {
    case FileFormat::Markdown:
        editor->setMarkdown(text);
        break;
    case FileFormat::Html:
        editor->setTextOrHtml(text);
        break;
    case FileFormat::PlainText: {
        editor->switchToPlainText();
        PlainTextFile::setText(editor->document(), text);
        // The oracle of faithfulness: what saving would write now.
        QByteArray back;
        if (text.contains(QChar(0)))
            notes.append(zi18n("it holds NUL bytes, so it may not be a text file.").toString());
        // Encodes the loaded text as a save would and compares it with the bytes read. One
        // differing byte is enough for the note.
        if (!TextEncoding::encode(PlainTextFile::text(editor->document()), encoding, &back) || back != bytes)
            notes.append(zi18n("the editor cannot hold some of its bytes as they are.").toString());
        // Joined before the Latin-1 note is added below. Being read as Latin-1 is shown to the
        // user but does not make saving ask, because the encoding is remembered and used for
        // writing.
        notShownAsItIs = notes.join(QLatin1Char(' '));
        break;
    }
    }
    if (encoding == TextEncoding::Encoding::Latin1)
        notes.prepend(zi18n("it is not valid UTF-8, so it is shown as Latin-1 (ISO 8859-1).").toString());
    editor->moveCursor(QTextCursor::Start);
    // Loading marks the document as changed. The flag has to be cleared before setCurrentFile(),
    // which copies it to the window title.
    editor->document()->setModified(false);
    setCurrentFile(name);
    rememberDiskState(bytes);
    q->statusBar()->showMessage(zi18nc("@info:status", "Opened %1").subs(name).toString(), 5000);
    if (!notes.isEmpty()) {
        const QString message = zi18n("\"%1\" is not shown exactly as it is: %2")
                                 .subs(QFileInfo(name).fileName())
                                 .subs(notes.join(QLatin1Char(' ')))
                                 .toString();
        // Captures the message by value, since the call may happen after this method has returned.
        const auto tell = [q, message] {
            ZMessageBox::information(q, message, zi18nc("@title:window", "File Shown Changed").toString());
        };
        // A file named on the command line is read before the window shows: the box follows it.
        if (q->isVisible())
            tell();
        else
            QTimer::singleShot(0, q, tell);
    }
    return true;
}

// Written to a temporary file and renamed over the old one, so that a
// failed save never leaves half a file behind.
bool EditorWindowPrivate::writeFile(const QString &name)
{
    Q_Q(EditorWindow);
    QByteArray bytes;
    // Encoding comes first, because it may still ask a question. A refusal returns before the file
    // on disk is touched.
    if (!encodeDocument(name, &bytes))
        return false;
    QString error;
    // On failure the name, the modified flag and the recovery copy stay as they were, so nothing
    // claims that the document was saved.
    if (!SafeFile::write(name, bytes, &error)) {
        ZMessageBox::error(q, zi18n("Cannot save %1:\n%2.").subs(name).subs(error).toString(),
                           zi18nc("@title:window", "Cannot Save File").toString());
        return false;
    }
    editor->moveCursor(QTextCursor::Start);
    editor->document()->setModified(false);
    // The name changes after a successful write, so a failed Save As leaves the document with its
    // old file. rememberDiskState() reads the name and has to follow.
    setCurrentFile(name);
    rememberDiskState(bytes);
    // The file now holds what the editor shows.
    notShownAsItIs.clear();
    clearRecovery();
    q->statusBar()->showMessage(zi18nc("@info:status", "Saved %1").subs(name).toString(), 5000);
    return true;
}

// The document in the file's format and encoding; a character the encoding
// lacks is written as UTF-8 only when the user agrees.
bool EditorWindowPrivate::encodeDocument(const QString &name, QByteArray *bytes)
{
    QString text;
    switch (formatOf(name)) {
    case FileFormat::Markdown:
        text = editor->toMarkdown();
        break;
    case FileFormat::Html:
        text = editor->toCleanHtml();
        break;
    case FileFormat::PlainText:
        text = PlainTextFile::text(editor->document());
        break;
    }
    // Fails when the text has a character the encoding lacks: a euro sign typed into a file read
    // as Latin-1 leads to the question below.
    if (TextEncoding::encode(text, encoding, bytes))
        return true;
    if (ask(QMessageBox::Warning, zi18nc("@title:window", "Encoding Cannot Hold the Text").toString(),
            zi18n("The document has characters that %1 cannot hold.\nSave it as UTF-8?")
                .subs(TextEncoding::displayName(encoding))
                .toString(),
            {zi18nc("@action:button", "Save as UTF-8").toString()})
        != 0)
        return false;
    // The change lasts: later saves of this document use UTF-8 without asking.
    encoding = TextEncoding::Encoding::Utf8;
    return TextEncoding::encode(text, encoding, bytes);
}

// An empty name stands for a document without a file, which is shown as untitled. This sets the
// name and the title; the disk state is recorded separately by rememberDiskState().
void EditorWindowPrivate::setCurrentFile(const QString &name)
{
    Q_Q(EditorWindow);
    fileName = name;
    const QString shown = name.isEmpty() ? zi18nc("@title document without a file", "Untitled").toString()
                                         : QFileInfo(name).fileName();
    // [*] is where Qt shows the mark of unsaved changes.
    q->setWindowTitle(zi18nc("@title:window file name, then the marker of changes", "%1[*] \u2014 Quelora Editor")
                          .subs(shown)
                          .toString());
    // The document's signal reports changes of the flag; this covers a new name that comes without
    // such a change.
    q->setWindowModified(editor->document()->isModified());
}

// Unsaved changes go to a recovery copy beside the settings, never into the
// document's file: only a save the user asks for replaces that.
void EditorWindowPrivate::autoSave()
{
    Q_Q(EditorWindow);
    if (!editor->document()->isModified())
        return;
    // Follows the editor's mode and not the file's suffix. The flag is stored with the copy so
    // that offerRecovery() knows how to load it.
    const bool rich = editor->textMode() == ZRichTextEdit::Rich;
    const QByteArray bytes =
        (rich ? editor->document()->toHtml() : PlainTextFile::text(editor->document())).toUtf8();
    const QString copy = recoveryFileName();
    QString error;
    // The copy is written before the settings mention it, so they do not point to one that could
    // not be made.
    if (!QDir().mkpath(QFileInfo(copy).absolutePath()) || !SafeFile::write(copy, bytes, &error)) {
        q->statusBar()->showMessage(
            zi18nc("@info:status", "Cannot keep a recovery copy: %1").subs(error).toString(), 5000);
        return;
    }
    QSettings settings;
    settings.setValue(QLatin1String(settingsRecoveryCopy), copy);
    settings.setValue(QLatin1String(settingsRecoveryFile), fileName);
    settings.setValue(QLatin1String(settingsRecoveryRich), rich);
    q->statusBar()->showMessage(zi18nc("@info:status", "Recovery copy of your changes kept").toString(), 5000);
}

// Puts the copy in the folder of the settings file: with settings in
// "/home/me/.config/Demo/App.conf" and an application named "App" it is
// "/home/me/.config/Demo/App-recovery".
QString EditorWindowPrivate::recoveryFileName() const
{
    return QFileInfo(QSettings().fileName()).absolutePath() + QLatin1Char('/')
        + QCoreApplication::applicationName() + QLatin1String("-recovery");
}

void EditorWindowPrivate::clearRecovery()
{
    QSettings settings;
    // Takes the path recorded with the copy, not a newly built one, so the file removed is the one
    // that was written. With nothing recorded no file is removed.
    const QString copy = settings.value(QLatin1String(settingsRecoveryCopy)).toString();
    if (!copy.isEmpty())
        QFile::remove(copy);
    settings.remove(QLatin1String(settingsRecoveryGroup));
}

// Changes kept in a recovery copy and never saved (the editor ended without
// asking) are offered back when the editor starts.
void EditorWindowPrivate::offerRecovery()
{
    const QSettings settings;
    QFile copy(settings.value(QLatin1String(settingsRecoveryCopy)).toString());
    // With no copy recorded, or one that cannot be read, the editor starts without a question and
    // the settings stay as they are.
    if (copy.fileName().isEmpty() || !copy.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(copy.readAll());
    copy.close();
    const QString original = settings.value(QLatin1String(settingsRecoveryFile)).toString();
    const bool rich = settings.value(QLatin1String(settingsRecoveryRich)).toBool();
    const QString shown = original.isEmpty() ? zi18nc("@title document without a file", "Untitled").toString()
                                             : QFileInfo(original).fileName();
    if (ask(QMessageBox::Question, zi18nc("@title:window", "Recover Changes").toString(),
            zi18n("The editor ended without saving the changes to \"%1\"; a recovery copy holds them.\n"
                  "Recover them?")
                .subs(shown)
                .toString(),
            {zi18nc("@action:button", "Recover").toString()})
        != 0) {
        // Cancel and Escape lead here as well, so any answer but Recover deletes the copy for
        // good.
        clearRecovery();
        return;
    }
    // The original is read first for its encoding, its disk state and its name; its text is then
    // replaced by the copy's. If it cannot be read, the document still gets its name, so a save
    // goes to the expected place.
    if (original.isEmpty() || !readFile(original))
        setCurrentFile(original);
    if (rich) {
        editor->enableRichTextMode();
        editor->setHtml(text);
    } else {
        editor->switchToPlainText();
        PlainTextFile::setText(editor->document(), text);
    }
    // The recovered text is not in the document's file yet. Marked as changed, it is asked about
    // before it can be lost, and its copy stays until it is saved or given up.
    editor->document()->setModified(true);
}

void EditorWindowPrivate::configure()
{
    Q_Q(EditorWindow);
    SettingsDialog dialog(q);
    dialog.setAutoSaveMinutes(autoSaveMinutes);
    dialog.setCheckSpellingWhileTyping(checkSpellingWhileTyping);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Reached when the dialog was accepted; cancelling leaves the fields, the timer and the stored
    // settings alone.
    autoSaveMinutes = dialog.autoSaveMinutes();
    checkSpellingWhileTyping = dialog.checkSpellingWhileTyping();
    applySettings();
    storeSettings();
}

void EditorWindowPrivate::loadSettings()
{
    const QSettings settings;
    // Settings can be edited by hand, so the value is held between 0 and 120: 500 becomes 120 and
    // -3 becomes 0. Text that is not a number converts to 0, which turns the recovery copy off.
    autoSaveMinutes = qBound(0, settings.value(QLatin1String(settingsAutoSave), defaultAutoSaveMinutes).toInt(), 120);
    checkSpellingWhileTyping = settings.value(QLatin1String(settingsSpellChecking), true).toBool();
}

void EditorWindowPrivate::applySettings()
{
    // Starting a running timer restarts it, so a new interval counts from now.
    if (autoSaveMinutes > 0)
        autoSaveTimer->start(autoSaveMinutes * millisecondsPerMinute);
    else
        autoSaveTimer->stop();
    editor->setCheckSpellingEnabled(checkSpellingWhileTyping);
    autoSpellCheck->setChecked(checkSpellingWhileTyping);
}

void EditorWindowPrivate::storeSettings() const
{
    QSettings settings;
    settings.setValue(QLatin1String(settingsAutoSave), autoSaveMinutes);
    settings.setValue(QLatin1String(settingsSpellChecking), checkSpellingWhileTyping);
}

// Creates the window at the first call. It has no parent and is therefore a window of its own,
// deleted together with this object.
DemoWindow *EditorWindowPrivate::pages()
{
    if (!pagesWindow)
        pagesWindow = std::make_unique<DemoWindow>();
    return pagesWindow.get();
}

EditorWindow::EditorWindow(QWidget *parent)
    : QMainWindow(parent)
    , d(new EditorWindowPrivate(this))
{
    // The timers and the watcher come before the rest because applySettings() starts the recovery
    // timer and reading a file uses the watcher.
    d->autoSaveTimer = new QTimer(this);
    d->autoSaveTimer->setObjectName(QStringLiteral("autoSaveTimer"));
    connect(d->autoSaveTimer, &QTimer::timeout, this, [this] { d->autoSave(); });
    // A program that replaces a file writes it in steps: look once it is done.
    d->diskCheck = new QTimer(this);
    d->diskCheck->setSingleShot(true);
    // Each signal starts the wait anew, so five signals in quick succession lead to one check, 200
    // ms after the last.
    d->diskCheck->setInterval(200);
    connect(d->diskCheck, &QTimer::timeout, this, [this] { d->checkDisk(); });
    d->watcher = new QFileSystemWatcher(this);
    connect(d->watcher, &QFileSystemWatcher::fileChanged, d->diskCheck, qOverload<>(&QTimer::start));

    // The order of these calls matters: the later ones use the editor, the edit tool bar is made
    // before the Tools menu adds to it, and applySettings() needs the values read by
    // loadSettings() and the spell checking action.
    d->createEditor();
    // The text edit makes its replace dialog without a title of its own.
    d->editor->installEventFilter(this);
    d->createFileActions();
    d->createEditActions();
    d->createFormatActions();
    d->createToolsActions();
    d->createSettingsActions();
    d->createPagesMenu();
    d->createHelpMenu();
    d->createStatusBar();
    d->loadSettings();
    d->applySettings();
    d->setCurrentFile(QString());
    resize(1000, 700);
}

EditorWindow::~EditorWindow() = default;

// Loads the file at once, without asking about unsaved changes in the present document.
bool EditorWindow::openFile(const QString &fileName)
{
    return d->readFile(fileName);
}

// Skips the questions of saveTo() about lost formatting and changes on disk. The question about a
// character the encoding lacks can still appear, as encodeDocument() asks it.
bool EditorWindow::saveFile(const QString &fileName)
{
    return d->writeFile(fileName);
}

QString EditorWindow::fileName() const
{
    return d->fileName;
}

ZRichTextWidget *EditorWindow::editor() const
{
    return d->editor;
}

// Compares without regard to case, so "ed" finds the editor, which is this window. An empty string
// matches as well, and the editor comes before the other pages. Without a match the result is
// null.
QMainWindow *EditorWindow::pageWindow(const QString &titleStart)
{
    if (editorPageTitle().startsWith(titleStart, Qt::CaseInsensitive))
        return this;
    return d->pages()->showPage(titleStart) ? d->pages() : nullptr;
}

QStringList EditorWindow::pageTitles() const
{
    // The pages window exists from the start: its titles fill the menu.
    return QStringList{editorPageTitle()} + d->pagesWindow->pageTitles();
}

QString EditorWindow::editorPageTitle()
{
    return QStringLiteral("Editor");
}

// Turns Shift+Enter in plain text mode into a new paragraph. Other events, and the same keys in
// rich text or in a read-only editor, go on to the base class.
bool EditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A line break typed into plain text is a line end of the file, not the
    // U+2028 the text edit puts for Shift+Enter.
    if (event->type() == QEvent::KeyPress && d->editor->textMode() == ZRichTextEdit::Plain) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & Qt::ShiftModifier) && !d->editor->isReadOnly()) {
            QTextCursor cursor = d->editor->textCursor();
            cursor.insertBlock();
            // textCursor() returns a copy, so the editor's own cursor is moved to the new
            // paragraph here.
            d->editor->setTextCursor(cursor);
            // The event ends here; passed on, it would make the editor insert its own line
            // separator too.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void EditorWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (d->recoveryOffered)
        return;
    d->recoveryOffered = true;
    // Waits until the event loop runs again, because the question opens a box that blocks this
    // call and the window should be on screen first.
    QTimer::singleShot(0, this, [this] { d->offerRecovery(); });
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    if (!d->maybeSave()) {
        event->ignore();
        return;
    }
    // The changes are saved or given up by now, so the next start must not offer them again.
    d->clearRecovery();
    // As a window of its own it would otherwise stay open and keep the application running.
    if (d->pagesWindow)
        d->pagesWindow->close();
    event->accept();
}
