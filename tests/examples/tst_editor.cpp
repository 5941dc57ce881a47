#include <demoicons.h>
#include <demowindow.h>
#include <editorwindow.h>

#include <speechsupport.h>

#include <Quelora/zfinddialog.h>
#include <Quelora/zpluralhandlingspinbox.h>
#include <Quelora/zreplacedialog.h>
#include <Quelora/zrichtextwidget.h>

#include <modalanswerer.h>
#include <testlanguage.h>

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTextToSpeech>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using QueloraTest::ModalAnswerer;

namespace
{
QString readAll(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    return QString::fromUtf8(file.readAll());
}

bool writeFile(const QString &fileName, const QString &text)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// Types a file name into a file dialog and presses Enter, as a user would.
void typeFileName(QWidget *window, const QString &fileName)
{
    auto *dialog = qobject_cast<QFileDialog *>(window);
    QVERIFY2(dialog, qPrintable(window->metaObject()->className()));
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, fileName);
    QTest::keyClick(edit, Qt::Key_Return);
}

bool hasPaintedPixels(const QIcon &icon)
{
    const QImage image = icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}
}

class tst_Editor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void typedTextIsSavedAndReopened_data();
    void typedTextIsSavedAndReopened();
    void findAndReplaceThenSave();
    void unsavedChangesAreAskedAbout_data();
    void unsavedChangesAreAskedAbout();
    void closingWithChangesCanBeCancelled();
    void statusBarShowsLineAndColumn();
    void settingsSetTheAutoSaveInterval();
    void everyToolButtonHasAnIcon_data();
    void everyToolButtonHasAnIcon();
    void formatActionsAreInTheMenuAndToolBars();
    void languageMenuSetsTheSpellingLanguage();
    void pagesMenuOpensTheOtherPages();
    void speakTextSpeaksWithTheEditorsEngine();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    bool activate(QWidget *window);
    QAction *action(const QString &objectName) const;
    void openThroughTheMenu(const QString &fileName, ModalAnswerer &answerer);
    void typeAtTheEnd(const QString &text);

    QTemporaryDir m_dir;
    std::unique_ptr<EditorWindow> m_window;
};

void tst_Editor::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QueloraTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_editor"));
    qputenv("ENCHANT_CONFIG_DIR", m_dir.filePath(QStringLiteral("enchant")).toLocal8Bit());
    QueloraTest::useBuildTreeCatalogues();
}

void tst_Editor::init()
{
    QSettings().clear();
    m_window = std::make_unique<EditorWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(activate(m_window.get()));
}

void tst_Editor::cleanup()
{
    if (m_window)
        m_window->editor()->document()->setModified(false);
    m_window.reset();
}

bool tst_Editor::activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QAction *tst_Editor::action(const QString &objectName) const
{
    return m_window->findChild<QAction *>(objectName);
}

void tst_Editor::openThroughTheMenu(const QString &fileName, ModalAnswerer &answerer)
{
    answerer.interact([fileName](QWidget *window) { typeFileName(window, fileName); });
    QTest::keyClick(m_window->editor(), Qt::Key_O, Qt::ControlModifier);
    QTRY_COMPARE(m_window->fileName(), fileName);
}

void tst_Editor::typeAtTheEnd(const QString &text)
{
    QTest::keyClick(m_window->editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(m_window->editor(), text);
}

void tst_Editor::typedTextIsSavedAndReopened_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain text") << "notes.txt";
    QTest::newRow("markdown") << "notes.md";
    QTest::newRow("html") << "notes.html";
}

// Open a file, type, save with the key, and open the saved file in a new window.
void tst_Editor::typedTextIsSavedAndReopened()
{
    QFETCH(QString, fileName);
    const QString file = path(fileName);
    QVERIFY(writeFile(file, QStringLiteral("First line\n\nSecond paragraph")));

    ModalAnswerer answerer;
    openThroughTheMenu(file, answerer);
    ZRichTextWidget *editor = m_window->editor();
    QVERIFY(editor->toPlainText().contains(QLatin1String("Second paragraph")));
    QVERIFY(!m_window->isWindowModified());
    QVERIFY(m_window->windowTitle().startsWith(fileName + QLatin1String("[*]")));

    QVERIFY(activate(m_window.get()));
    typeAtTheEnd(QStringLiteral(" and more"));
    QVERIFY(m_window->isWindowModified());
    const QString typed = editor->toPlainText();
    QVERIFY(typed.endsWith(QLatin1String("Second paragraph and more")));

    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!m_window->isWindowModified());
    const QString saved = readAll(file);
    if (fileName.endsWith(QLatin1String(".txt")))
        QCOMPARE(saved, typed);
    else if (fileName.endsWith(QLatin1String(".md")))
        QCOMPARE(saved, editor->toMarkdown());
    else
        QCOMPARE(saved, editor->toCleanHtml());
    QVERIFY(saved.contains(QLatin1String("Second paragraph and more")));

    EditorWindow reopened;
    QVERIFY(reopened.openFile(file));
    QCOMPARE(reopened.editor()->toPlainText(), typed);
    QVERIFY(answerer.unexpected().isEmpty());
}

// The widget's own shortcuts find, find again, find backwards and replace;
// the saved file holds the result.
void tst_Editor::findAndReplaceThenSave()
{
    const QString file = path(QStringLiteral("fruit.txt"));
    const QString original = QStringLiteral("apple pear apple\nplum apple\n");
    QVERIFY(writeFile(file, original));
    ModalAnswerer answerer;
    openThroughTheMenu(file, answerer);
    ZRichTextWidget *editor = m_window->editor();
    QVERIFY(activate(m_window.get()));
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);

    QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
    ZFindDialog *find = nullptr;
    const auto findDialogs = m_window->findChildren<ZFindDialog *>();
    for (ZFindDialog *dialog : findDialogs) {
        if (dialog->isVisible() && !qobject_cast<ZReplaceDialog *>(dialog))
            find = dialog;
    }
    QVERIFY2(find, "Ctrl+F opened no find dialog");
    QVERIFY(QTest::qWaitForWindowActive(find));
    QComboBox *pattern = nullptr;
    const auto labels = find->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->text() == QLatin1String("&Text to find:"))
            pattern = qobject_cast<QComboBox *>(label->buddy());
    }
    QVERIFY(pattern && pattern->lineEdit());
    pattern->lineEdit()->selectAll();
    QTest::keyClicks(pattern->lineEdit(), QStringLiteral("apple"));
    QTest::keyClick(pattern->lineEdit(), Qt::Key_Return);
    QTRY_COMPARE(editor->textCursor().selectedText(), QStringLiteral("apple"));
    QCOMPARE(editor->textCursor().selectionStart(), original.indexOf(QLatin1String("apple")));

    QVERIFY(activate(m_window.get()));
    QTest::keyClick(editor, Qt::Key_F3);
    QCOMPARE(editor->textCursor().selectionStart(), original.indexOf(QLatin1String("apple"), 1));
    QTest::keyClick(editor, Qt::Key_F3);
    QCOMPARE(editor->textCursor().selectionStart(), original.lastIndexOf(QLatin1String("apple")));
    QTest::keyClick(editor, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(editor->textCursor().selectionStart(), original.indexOf(QLatin1String("apple"), 1));

    // Replace every apple without being asked for each.
    QVERIFY(activate(m_window.get()));
    answerer.clickButton(QStringLiteral("OK"));
    QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier);
    ZReplaceDialog *replace = m_window->findChild<ZReplaceDialog *>();
    QVERIFY2(replace && replace->isVisible(), "Ctrl+R opened no replace dialog");
    QVERIFY(QTest::qWaitForWindowActive(replace));
    const auto replaceLabels = replace->findChildren<QLabel *>();
    for (QLabel *label : replaceLabels) {
        auto *combo = qobject_cast<QComboBox *>(label->buddy());
        if (!combo || !combo->lineEdit())
            continue;
        combo->lineEdit()->selectAll();
        if (label->text() == QLatin1String("&Text to find:"))
            QTest::keyClicks(combo->lineEdit(), QStringLiteral("apple"));
        else if (label->text() == QLatin1String("Replace&ment text:"))
            QTest::keyClicks(combo->lineEdit(), QStringLiteral("cherry"));
    }
    const auto boxes = replace->findChildren<QCheckBox *>();
    for (QCheckBox *box : boxes) {
        if (box->text() == QLatin1String("&Prompt on replace") || box->text() == QLatin1String("From c&ursor")
            || box->text() == QLatin1String("&Selected text"))
            box->setChecked(false);
    }
    QTest::mouseClick(replace->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QString expected = original;
    expected.replace(QLatin1String("apple"), QLatin1String("cherry"));
    QTRY_COMPARE(editor->toPlainText(), expected);
    // The file dialog, then the final report.
    QTRY_COMPARE(answerer.answered().size(), 2);
    QCOMPARE(answerer.last().text, QStringLiteral("3 replacements done."));
    QVERIFY(answerer.unexpected().isEmpty());

    QVERIFY(activate(m_window.get()));
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readAll(file), expected);
}

void tst_Editor::unsavedChangesAreAskedAbout_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("cancel keeps the text") << "Cancel";
    QTest::newRow("discard throws it away") << "Discard";
    QTest::newRow("save writes it first") << "Save";
}

void tst_Editor::unsavedChangesAreAskedAbout()
{
    QFETCH(QString, answer);
    const QString file = path(QStringLiteral("draft-%1.txt").arg(answer));
    QVERIFY(writeFile(file, QStringLiteral("draft")));
    ModalAnswerer answerer;
    openThroughTheMenu(file, answerer);
    QVERIFY(activate(m_window.get()));
    typeAtTheEnd(QStringLiteral(" two"));
    const QString typed = m_window->editor()->toPlainText();

    answerer.clickButton(answer);
    action(QStringLiteral("file_new"))->trigger();
    QCOMPARE(answerer.answered().size(), 2);
    QVERIFY2(answerer.last().text.contains(QLatin1String("\"draft-") + answer), qPrintable(answerer.last().text));
    QVERIFY(answerer.last().text.contains(QLatin1String("Do you want to save your changes?")));
    if (answer == QLatin1String("Cancel")) {
        QCOMPARE(m_window->editor()->toPlainText(), typed);
        QVERIFY(m_window->isWindowModified());
        QCOMPARE(m_window->fileName(), file);
    } else {
        QVERIFY(m_window->editor()->toPlainText().isEmpty());
        QVERIFY(m_window->fileName().isEmpty());
        QVERIFY(!m_window->isWindowModified());
    }
    QCOMPARE(readAll(file), answer == QLatin1String("Save") ? typed : QStringLiteral("draft"));
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_Editor::closingWithChangesCanBeCancelled()
{
    typeAtTheEnd(QStringLiteral("unsaved"));
    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("Cancel"));
    QVERIFY(!m_window->close());
    QVERIFY(m_window->isVisible());
    QCOMPARE(answerer.answered().size(), 1);

    answerer.clickButton(QStringLiteral("Discard"));
    QVERIFY(m_window->close());
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_Editor::statusBarShowsLineAndColumn()
{
    auto *label = m_window->findChild<QLabel *>(QStringLiteral("cursorPosition"));
    QVERIFY(label);
    ZRichTextWidget *editor = m_window->editor();
    editor->clear();
    QTest::keyClicks(editor, QStringLiteral("one"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("second"));
    QCOMPARE(label->text(), QStringLiteral("Line 2, Column 7"));
    QTest::keyClick(editor, Qt::Key_Up);
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClick(editor, Qt::Key_Right);
    const QTextCursor cursor = editor->textCursor();
    QCOMPARE(label->text(), QStringLiteral("Line %1, Column %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
    QCOMPARE(label->text(), QStringLiteral("Line 1, Column 2"));
}

// The settings form's spin box names the unit in the right number, and the
// interval it sets drives the timer that saves the file.
void tst_Editor::settingsSetTheAutoSaveInterval()
{
    const QString file = path(QStringLiteral("autosave.txt"));
    QVERIFY(writeFile(file, QStringLiteral("saved")));
    QVERIFY(m_window->openFile(file));

    QStringList shown;
    ModalAnswerer answerer;
    answerer.interact([&shown](QWidget *window) {
        auto *spinBox = window->findChild<ZPluralHandlingSpinBox *>();
        QVERIFY(spinBox);
        spinBox->setFocus();
        for (int minutes : {1, 2, 0, 1}) {
            spinBox->selectAll();
            QTest::keyClicks(spinBox, QString::number(minutes));
            shown.append(spinBox->text());
        }
        QTest::keyClick(spinBox, Qt::Key_Up);
        shown.append(spinBox->text());
        QTest::mouseClick(window->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    action(QStringLiteral("options_configure"))->trigger();
    QCOMPARE(answerer.answered().size(), 1);
    QCOMPARE(shown, (QStringList{QStringLiteral("1 minute"), QStringLiteral("2 minutes"), QStringLiteral("Never"),
                                 QStringLiteral("1 minute"), QStringLiteral("2 minutes")}));

    auto *timer = m_window->findChild<QTimer *>(QStringLiteral("autoSaveTimer"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 2 * 60 * 1000);
    QCOMPARE(QSettings().value(QStringLiteral("AutoSaveMinutes")).toInt(), 2);

    typeAtTheEnd(QStringLiteral(" automatically"));
    QVERIFY(m_window->isWindowModified());
    // The interval has passed: the timer goes off as it would after two minutes.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QCOMPARE(readAll(file), QStringLiteral("saved automatically"));
    QVERIFY(!m_window->isWindowModified());

    // A new window starts with the stored interval.
    EditorWindow second;
    auto *secondTimer = second.findChild<QTimer *>(QStringLiteral("autoSaveTimer"));
    QVERIFY(secondTimer && secondTimer->isActive());
    QCOMPARE(secondTimer->interval(), 2 * 60 * 1000);
}

void tst_Editor::everyToolButtonHasAnIcon_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("the theme the set-up installs") << QString();
    QTest::newRow("a theme without action icons") << "hicolor";
}

void tst_Editor::everyToolButtonHasAnIcon()
{
    QFETCH(QString, theme);
    const QString before = QIcon::themeName();
    if (theme.isEmpty()) {
        DemoIcons::useInstalledIconTheme();
        QVERIFY2(QIcon::hasThemeIcon(QStringLiteral("format-text-bold")), qPrintable(QIcon::themeName()));
    } else {
        QIcon::setThemeName(theme);
        QVERIFY(!QIcon::hasThemeIcon(QStringLiteral("format-text-bold")));
    }
    // Themed icons look their image up when painted: the theme stays until then.
    const auto restoreTheme = qScopeGuard([&before] { QIcon::setThemeName(before); });
    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto toolBars = window.findChildren<QToolBar *>();
    QVERIFY(toolBars.size() >= 3);
    int buttons = 0;
    for (QToolBar *toolBar : toolBars) {
        const auto toolButtons = toolBar->findChildren<QToolButton *>();
        for (QToolButton *button : toolButtons) {
            if (!button->isVisible() || !button->defaultAction())
                continue;
            ++buttons;
            QVERIFY2(hasPaintedPixels(button->icon()), qPrintable(button->defaultAction()->objectName()));
        }
    }
    QVERIFY(buttons > 20);
}

void tst_Editor::formatActionsAreInTheMenuAndToolBars()
{
    EditorWindow window;
    QMenu *format = nullptr;
    const auto menus = window.menuBar()->actions();
    for (QAction *entry : menus) {
        if (entry->text() == QLatin1String("F&ormat"))
            format = entry->menu();
    }
    QVERIFY(format);
    // The oracle: the action set a fresh widget makes.
    ZRichTextWidget reference;
    const QList<QAction *> expected = reference.createActions();
    QVERIFY(expected.size() > 20);
    QList<QAction *> onToolBars;
    const auto toolBars = window.findChildren<QToolBar *>();
    for (QToolBar *toolBar : toolBars)
        onToolBars += toolBar->actions();
    for (const QAction *wanted : expected) {
        const QString name = wanted->objectName();
        const auto inMenu = std::find_if(format->actions().cbegin(), format->actions().cend(),
                                         [&name](const QAction *a) { return a->objectName() == name; });
        QVERIFY2(inMenu != format->actions().cend(), qPrintable(name));
        const auto onBar = std::find_if(onToolBars.cbegin(), onToolBars.cend(),
                                        [&name](const QAction *a) { return a->objectName() == name; });
        QVERIFY2(onBar != onToolBars.cend(), qPrintable(name));
    }
}

void tst_Editor::languageMenuSetsTheSpellingLanguage()
{
    auto *menu = m_window->findChild<QMenu *>(QStringLiteral("languageMenu"));
    QVERIFY(menu);
    const auto languages = menu->actions();
    QVERIFY2(!languages.isEmpty(), "no dictionary installed");
    for (QAction *language : languages) {
        language->trigger();
        QCOMPARE(m_window->editor()->spellCheckingLanguage(), language->data().toString());
        QVERIFY(language->isChecked());
    }

    QAction *automatic = action(QStringLiteral("tools_auto_spell_check"));
    QVERIFY(automatic);
    QCOMPARE(automatic->isChecked(), m_window->editor()->checkSpellingEnabled());
    const bool before = automatic->isChecked();
    automatic->trigger();
    QCOMPARE(m_window->editor()->checkSpellingEnabled(), !before);
    automatic->trigger();
    QCOMPARE(m_window->editor()->checkSpellingEnabled(), before);
    QVERIFY(action(QStringLiteral("tools_speak_text")));
}

void tst_Editor::pagesMenuOpensTheOtherPages()
{
    auto *menu = m_window->findChild<QMenu *>(QStringLiteral("pagesMenu"));
    QVERIFY(menu);
    QCOMPARE(m_window->pageTitles().mid(1).size(), menu->actions().size());
    for (QAction *page : menu->actions()) {
        page->trigger();
        QMainWindow *pages = m_window->pageWindow(page->text());
        QVERIFY(pages && pages != m_window.get());
        QVERIFY(pages->isVisible());
        auto *tabs = pages->findChild<QTabWidget *>();
        QVERIFY(tabs);
        QCOMPARE(tabs->tabText(tabs->currentIndex()), page->text());
    }
    QCOMPARE(m_window->pageWindow(QStringLiteral("edit")), m_window.get());
    QVERIFY(!m_window->pageWindow(QStringLiteral("nosuch")));
}

// The Tools menu's "Speak Text" is the text edit's own: its speech engine
// goes from speaking to ready, once made and then reused.
void tst_Editor::speakTextSpeaksWithTheEditorsEngine()
{
    if (!QueloraTest::noAudioReason().isEmpty())
        QSKIP(qPrintable(QStringLiteral("No audio sink to speak into: ") + QueloraTest::noAudioReason()));
    QueloraTest::AudioWatch audio;
    QAction *speak = action(QStringLiteral("tools_speak_text"));
    QVERIFY(speak);
    QCOMPARE(speak->text(), QStringLiteral("Speak Text"));
    ZRichTextWidget *editor = m_window->editor();
    editor->setPlainText(QStringLiteral("Hello there."));
    QVERIFY(!editor->findChild<QTextToSpeech *>());
    speak->trigger();
    auto *speech = editor->findChild<QTextToSpeech *>();
    QVERIFY(speech);
    QVERIFY(speech->state() != QueloraTest::speechFailed);
    // Heard: the audio server plays the speech, then the engine is ready again.
    QVERIFY(QueloraTest::waitUntilSpoken(audio, 0, speech));
    QSignalSpy states(speech, &QTextToSpeech::stateChanged);
    speak->trigger();
    QCOMPARE(editor->findChildren<QTextToSpeech *>().size(), 1);
    QVERIFY(QueloraTest::waitUntilSpoken(audio, 1, speech));
    QVERIFY(QueloraTest::spySawSpeaking(states));
}

QTEST_MAIN(tst_Editor)
#include "tst_editor.moc"
