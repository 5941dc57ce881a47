#include "editorwindow.h"

#include "demoicons.h"
#include "demowindow.h"
#include "settingsdialog.h"

#include <Quelora/quelora_version.h>
#include <Orthon/speller.h>
#include <VantroI18n/zlocalizedstring.h>
#include <VantroWidgetsAddons/zmessagebox.h>
#include <Quelora/zrichtextwidget.h>
#include <VantroConfigWidgets/zstandardaction.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSaveFile>
#include <QSettings>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>

namespace
{
const char *const welcomeHtml =
    "<h1>Welcome to the Quelora editor</h1>"
    "<p>Type here. The tool bars and the <b>Format</b> menu hold every action of the rich text "
    "widget; their check marks follow the cursor.</p>"
    "<ul><li><b>Edit</b> finds and replaces (Ctrl+F, F3, Shift+F3, Ctrl+R),</li>"
    "<li><b>Tools</b> checks the speling as you type and speaks the text,</li>"
    "<li><b>Settings</b> sets how often your file is saved automatically.</li></ul>"
    "<p>Files are read and written as plain text, HTML or Markdown, as their name says.</p>";

const char *const settingsAutoSave = "AutoSaveMinutes";
const char *const settingsSpellChecking = "CheckSpellingWhileTyping";
constexpr int defaultAutoSaveMinutes = 5;
constexpr int millisecondsPerMinute = 60 * 1000;

enum class FileFormat { PlainText, Html, Markdown };

FileFormat formatOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("md") || suffix == QLatin1String("markdown"))
        return FileFormat::Markdown;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return FileFormat::Html;
    return FileFormat::PlainText;
}

// Formatting of characters goes on the first tool bar, of paragraphs on the second.
bool formatsCharacters(const QAction *action)
{
    const QString name = action->objectName();
    return name.startsWith(QLatin1String("format_text_")) || name.startsWith(QLatin1String("format_font_"))
        || name == QLatin1String("format_painter");
}
}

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

    void newFile();
    void open();
    bool save();
    bool saveAs();
    bool maybeSave();
    QString askForFileName(QFileDialog::AcceptMode mode);
    bool readFile(const QString &name);
    bool writeFile(const QString &name);
    void setCurrentFile(const QString &name);
    void autoSave();

    void showCursorPosition();
    void selectLanguageItem(const QString &language);
    void configure();
    void loadSettings();
    void applySettings();
    void storeSettings() const;
    DemoWindow *pages();

    EditorWindow *const q_ptr;
    ZRichTextWidget *editor = nullptr;
    QLabel *cursorPosition = nullptr;
    QAction *autoSpellCheck = nullptr;
    QActionGroup *languages = nullptr;
    QTimer *autoSaveTimer = nullptr;
    QString fileName;
    int autoSaveMinutes = defaultAutoSaveMinutes;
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
    editor->document()->setModified(false);
    q->setCentralWidget(editor);
    editor->setFocus();
    QObject::connect(editor->document(), &QTextDocument::modificationChanged, q, &QWidget::setWindowModified);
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
    QMetaObject::invokeMethod(editor, slot);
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
    QObject::connect(action, &QAction::triggered, q, [this] { saveAs(); });

    menu->addSeparator();
    action = addAction(menu, QStringLiteral("application-exit"), QStringLiteral("\u00d7"),
                       zi18nc("@action", "&Quit").toString(), QKeySequence::Quit);
    action->setObjectName(QStringLiteral("file_quit"));
    QObject::connect(action, &QAction::triggered, q, &QWidget::close);
}

void EditorWindowPrivate::createEditActions()
{
    Q_Q(EditorWindow);
    QMenu *menu = q->menuBar()->addMenu(zi18nc("@title:menu", "&Edit").toString());
    QToolBar *toolBar = q->addToolBar(zi18nc("@title:window", "Edit").toString());
    toolBar->setObjectName(QStringLiteral("editToolBar"));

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
        if (command.key != QKeySequence::SelectAll)
            toolBar->addAction(action);
    }
    menu->addSeparator();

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
        const char *slot = command.slot;
        QObject::connect(action, &QAction::triggered, q, [this, slot] { invokeEditorSlot(slot); });
        if (command.id == ZStandardAction::FindNext || command.id == ZStandardAction::FindPrev) {
            // Offered when the editor would search, as its context menu does.
            action->setEnabled(editor->canFindNext());
            QObject::connect(editor, &ZTextEdit::findNextAvailable, action, &QAction::setEnabled);
        }
        menu->addAction(action);
        if (command.id == ZStandardAction::Find || command.id == ZStandardAction::Replace)
            toolBar->addAction(action);
    }
    DemoIcons::fillMissingIcons(menu->actions());
}

void EditorWindowPrivate::createFormatActions()
{
    Q_Q(EditorWindow);
    const QList<QAction *> actions = editor->createActions();

    QMenu *menu = q->menuBar()->addMenu(zi18nc("@title:menu", "F&ormat").toString());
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
    QToolBar *toolBar = q->findChild<QToolBar *>(QStringLiteral("editToolBar"));

    autoSpellCheck = menu->addAction(zi18nc("@action", "&Automatic Spell Checking").toString());
    autoSpellCheck->setObjectName(QStringLiteral("tools_auto_spell_check"));
    autoSpellCheck->setCheckable(true);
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
    const QMap<QString, QString> dictionaries = speller.availableDictionaries();
    for (auto it = dictionaries.cbegin(); it != dictionaries.cend(); ++it) {
        QAction *action = menu->addAction(it.key());
        action->setCheckable(true);
        action->setData(it.value());
        languages->addAction(action);
        const QString language = it.value();
        QObject::connect(action, &QAction::triggered, q,
                         [this, language] { editor->setSpellCheckingLanguage(language); });
    }
    menu->setEnabled(!dictionaries.isEmpty());
    const QString current = editor->spellCheckingLanguage();
    selectLanguageItem(current.isEmpty() ? speller.defaultLanguage() : current);
}

void EditorWindowPrivate::selectLanguageItem(const QString &language)
{
    const auto actions = languages->actions();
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
    const QStringList titles = pages()->pageTitles();
    for (const QString &title : titles) {
        QAction *action = menu->addAction(title);
        QObject::connect(action, &QAction::triggered, q, [this, title] {
            pages()->showPage(title);
            pages()->show();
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
                                        .toString());
    });
}

void EditorWindowPrivate::createStatusBar()
{
    Q_Q(EditorWindow);
    cursorPosition = new QLabel(q);
    cursorPosition->setObjectName(QStringLiteral("cursorPosition"));
    q->statusBar()->addPermanentWidget(cursorPosition);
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
    editor->clear();
    editor->document()->setModified(false);
    setCurrentFile(QString());
}

void EditorWindowPrivate::open()
{
    if (!maybeSave())
        return;
    const QString name = askForFileName(QFileDialog::AcceptOpen);
    if (!name.isEmpty())
        readFile(name);
}

bool EditorWindowPrivate::save()
{
    return fileName.isEmpty() ? saveAs() : writeFile(fileName);
}

bool EditorWindowPrivate::saveAs()
{
    const QString name = askForFileName(QFileDialog::AcceptSave);
    return !name.isEmpty() && writeFile(name);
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
    const QStringList filters{zi18n("Plain text (*.txt)").toString(), zi18n("HTML (*.html *.htm)").toString(),
                              zi18n("Markdown (*.md)").toString(), zi18n("All files (*)").toString()};
    QFileDialog dialog(q, mode == QFileDialog::AcceptOpen ? zi18nc("@title:window", "Open File").toString()
                                                          : zi18nc("@title:window", "Save File As").toString());
    dialog.setObjectName(QStringLiteral("fileDialog"));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (mode == QFileDialog::AcceptSave) {
        // A name typed without a suffix takes the one of the chosen format.
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString &filter) {
            const int index = filters.indexOf(filter);
            static const char *const suffixes[] = {"txt", "html", "md", "txt"};
            if (index >= 0)
                dialog.setDefaultSuffix(QLatin1String(suffixes[index]));
        });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

bool EditorWindowPrivate::readFile(const QString &name)
{
    Q_Q(EditorWindow);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        ZMessageBox::error(q, zi18n("Cannot read %1:\n%2.").subs(name).subs(file.errorString()).toString());
        return false;
    }
    const QString text = QString::fromUtf8(file.readAll());
    switch (formatOf(name)) {
    case FileFormat::Markdown:
        editor->setMarkdown(text);
        break;
    case FileFormat::Html:
        editor->setTextOrHtml(text);
        break;
    case FileFormat::PlainText:
        editor->switchToPlainText();
        editor->setPlainText(text);
        break;
    }
    editor->document()->setModified(false);
    setCurrentFile(name);
    q->statusBar()->showMessage(zi18nc("@info:status", "Opened %1").subs(name).toString(), 5000);
    return true;
}

// Written to a temporary file and renamed over the old one, so that a
// failed save never leaves half a file behind.
bool EditorWindowPrivate::writeFile(const QString &name)
{
    Q_Q(EditorWindow);
    QString text;
    switch (formatOf(name)) {
    case FileFormat::Markdown:
        text = editor->toMarkdown();
        break;
    case FileFormat::Html:
        text = editor->toCleanHtml();
        break;
    case FileFormat::PlainText:
        text = editor->toPlainText();
        break;
    }
    QSaveFile file(name);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ZMessageBox::error(q, zi18n("Cannot save %1:\n%2.").subs(name).subs(file.errorString()).toString());
        return false;
    }
    editor->document()->setModified(false);
    setCurrentFile(name);
    q->statusBar()->showMessage(zi18nc("@info:status", "Saved %1").subs(name).toString(), 5000);
    return true;
}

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
    q->setWindowModified(editor->document()->isModified());
}

void EditorWindowPrivate::autoSave()
{
    Q_Q(EditorWindow);
    if (fileName.isEmpty() || !editor->document()->isModified())
        return;
    if (writeFile(fileName))
        q->statusBar()->showMessage(zi18nc("@info:status", "Saved %1 automatically").subs(fileName).toString(), 5000);
}

void EditorWindowPrivate::configure()
{
    Q_Q(EditorWindow);
    SettingsDialog dialog(q);
    dialog.setAutoSaveMinutes(autoSaveMinutes);
    dialog.setCheckSpellingWhileTyping(checkSpellingWhileTyping);
    if (dialog.exec() != QDialog::Accepted)
        return;
    autoSaveMinutes = dialog.autoSaveMinutes();
    checkSpellingWhileTyping = dialog.checkSpellingWhileTyping();
    applySettings();
    storeSettings();
}

void EditorWindowPrivate::loadSettings()
{
    const QSettings settings;
    autoSaveMinutes = qBound(0, settings.value(QLatin1String(settingsAutoSave), defaultAutoSaveMinutes).toInt(), 120);
    checkSpellingWhileTyping = settings.value(QLatin1String(settingsSpellChecking), true).toBool();
}

void EditorWindowPrivate::applySettings()
{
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
    d->autoSaveTimer = new QTimer(this);
    d->autoSaveTimer->setObjectName(QStringLiteral("autoSaveTimer"));
    connect(d->autoSaveTimer, &QTimer::timeout, this, [this] { d->autoSave(); });

    d->createEditor();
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

bool EditorWindow::openFile(const QString &fileName)
{
    return d->readFile(fileName);
}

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

void EditorWindow::closeEvent(QCloseEvent *event)
{
    if (!d->maybeSave()) {
        event->ignore();
        return;
    }
    if (d->pagesWindow)
        d->pagesWindow->close();
    event->accept();
}
