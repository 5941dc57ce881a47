/*
 * Drives a rich text editor window through its shortcuts, menus and dialogs as a user would, and
 * checks the outcome in the files on disk, the window's state and the wording of the boxes shown.
 * A typical test writes a file into a temporary directory, opens it with Ctrl+O, types, saves with
 * Ctrl+S and compares the file. Answers to modal dialogs are queued before the key or action that
 * brings the dialog up, and the list of answered boxes is counted afterwards. Window and settings
 * are new for each test and data row, but the directory is shared, so tests write their files
 * afresh.
 */
#include <demoicons.h>
#include <demowindow.h>
#include <editorwindow.h>

#include <speechsupport.h>

#include <Quelora/zfindbar.h>
#include <Quelora/zfinddialog.h>
#include <Quelora/zpluralhandlingspinbox.h>
#include <Quelora/zreplacedialog.h>
#include <Quelora/zrichtextwidget.h>

#include <menutext.h>
#include <modalanswerer.h>
#include <popupmenuchooser.h>
#include <testlanguage.h>

#include <QActionGroup>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QStatusBar>
#include <QStorageInfo>
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QStringEncoder>
#else
#include <QTextCodec>
#endif
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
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
// The marker for an unreadable file keeps a missing file from passing as an empty one in a
// comparison. Decoding as UTF-8 is lossy for invalid bytes, so tests about exact bytes use
// readBytes instead.
QString readAll(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    return QString::fromUtf8(file.readAll());
}

QByteArray readBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// WriteOnly empties an existing file first, and without the Text flag line ends go out as given,
// so CR LF rows reach the disk unchanged. A short write counts as failure.
bool writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writeFile(const QString &fileName, const QString &text)
{
    return writeBytes(fileName, text.toUtf8());
}

// Another program replaces the file as editors and tools do: a new file
// renamed over the old one.
bool replaceByAnotherProgram(const QString &fileName, const QString &text)
{
    // File name and text travel as arguments $1 and $2 (the second "sh" fills $0), so quotes or
    // spaces in them are not parsed by the shell. Because of the mv, the path afterwards names a
    // different file from the one the editor opened, which is harder on a file watcher than a
    // rewrite in place.
    return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"),
                                                    QStringLiteral("printf '%s' \"$2\" > \"$1.new\" && mv \"$1.new\" \"$1\""),
                                                    QStringLiteral("sh"), fileName, text})
        == 0;
}

// Qt's own encoder is the oracle for the UTF-16 rows.
QByteArray utf16(const QString &text, bool bigEndian)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // The encoder writes no byte order mark unless told to, so rows that want one prepend it
    // themselves and the row without one can use the result as it is.
    QStringEncoder encoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
    return encoder.encode(text);
#else
    // Without IgnoreHeader the codec writes a byte order mark of its own.
    const std::unique_ptr<QTextEncoder> encoder(
        QTextCodec::codecForName(bigEndian ? "UTF-16BE" : "UTF-16LE")->makeEncoder(QTextCodec::IgnoreHeader));
    return encoder->fromUnicode(text);
#endif
}

// Types a file name into a file dialog and presses Enter, as a user would.
void typeFileName(QWidget *window, const QString &fileName)
{
    // A failed check in this helper returns from the helper only: the test is marked as failed,
    // but its caller runs on. The line edit looked up below belongs to Qt's own file dialog; a
    // native platform dialog has no such child.
    auto *dialog = qobject_cast<QFileDialog *>(window);
    QVERIFY2(dialog, qPrintable(window->metaObject()->className()));
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setFocus();
    // A save dialog may already propose a name. Selecting it makes the typed name replace it
    // instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, fileName);
    QTest::keyClick(edit, Qt::Key_Return);
}

// An icon counts as painted if one pixel of its 22 by 22 image is not fully transparent. A null
// icon gives an image of height 0, so the loops do not run and the result is false.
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

// The fixture. Qt Test runs initTestCase once, then init and cleanup around each test function,
// and around each row of a function that has a _data partner. The helpers work on m_window, so a
// test that makes a second window has to address that one directly.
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
    void findNextEntriesAgreeAfterTheSearch();
    void findBarUnderTheText();
    void unsavedChangesAreAskedAbout_data();
    void unsavedChangesAreAskedAbout();
    void closingWithChangesCanBeCancelled();
    void statusBarShowsLineAndColumn();
    void settingsSetTheAutoSaveInterval();
    void autoSaveKeepsARecoveryCopyOnly();
    void saveOntoAFullDiskKeepsTheOriginal_data();
    void saveOntoAFullDiskKeepsTheOriginal();
    void fileChangedByAnotherProgramIsNotOverwritten_data();
    void fileChangedByAnotherProgramIsNotOverwritten();
    void unchangedDocumentIsOfferedTheNewFile();
    void textFilesComeBackByteForByte_data();
    void textFilesComeBackByteForByte();
    void typedLinesTakeTheFilesLineEnds();
    void formattingIsNotLostWithoutAsking_data();
    void formattingIsNotLostWithoutAsking();
    void dialogsAndBoxesHaveTitlesOfTheirOwn();
    void everyToolButtonHasAnIcon_data();
    void everyToolButtonHasAnIcon();
    void formatActionsAreInTheMenuAndToolBars();
    void languageMenuSetsTheSpellingLanguage();
    void pagesMenuOpensTheOtherPages();
    void speakTextSpeaksWithTheEditorsEngine();

private:
    // Only builds the name inside the temporary directory; the file need not exist.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    bool activate(QWidget *window);
    // Looks in the current m_window, and gives null if no action there has this object name. The
    // pointer must not be kept across a reset of m_window, which owns the action.
    QAction *action(const QString &objectName) const;
    // thenClick answers a box that opening shows.
    void openThroughTheMenu(const QString &fileName, ModalAnswerer &answerer, const QString &thenClick = QString());
    void typeAtTheEnd(const QString &text);
    void findByTyping(const QString &pattern);

    // Lives for the whole run and is removed with the fixture, so files of earlier tests and rows
    // are still there when a later one starts.
    QTemporaryDir m_dir;
    // Null after a test has reset it itself, which cleanup allows for.
    std::unique_ptr<EditorWindow> m_window;
    // Mount point of the small file system of the full disk test, empty while none is mounted. It
    // lets cleanup unmount what the test could not.
    QString m_mounted;
};

void tst_Editor::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QStandardPaths::setTestModeEnabled(true);
    // A default-constructed QSettings finds its store through these two names. They must be set
    // before init first clears the settings, so that the test clears a store of its own.
    QCoreApplication::setOrganizationName(QStringLiteral("QueloraTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_editor"));
    // Keeps the Enchant spelling library away from the user's own configuration and word lists. It
    // is set before the first window is made, so the library cannot have read the old value yet.
    qputenv("ENCHANT_CONFIG_DIR", m_dir.filePath(QStringLiteral("enchant")).toLocal8Bit());
    QueloraTest::useBuildTreeCatalogues();
}

void tst_Editor::init()
{
    // Must come before the window is made: a new window reads the stored auto-save interval and
    // looks for a recovery copy, so settings left by the previous test would change how it starts.
    QSettings().clear();
    m_window = std::make_unique<EditorWindow>();
    m_window->show();
    // Showing a window is asynchronous. The tests send shortcuts, and Qt matches those against the
    // active window, so init waits until the window is both exposed and active.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(activate(m_window.get()));
}

void tst_Editor::cleanup()
{
    // Closing a modified document brings up a question, and no answerer is left at this point.
    // Dropping the modified flag keeps a test that stopped halfway from blocking the run.
    if (m_window)
        m_window->editor()->document()->setModified(false);
    // The window goes before the unmount, since a window still using a file on the small file
    // system could keep it busy. If the plain unmount fails nevertheless, the lazy one (-l)
    // detaches it.
    m_window.reset();
    // A small file system a failed test left mounted goes away here.
    if (!m_mounted.isEmpty() && QProcess::execute(QStringLiteral("umount"), {m_mounted}) != 0)
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_mounted});
    // Forgotten even if both attempts failed, so that later cleanups do not try the same mount
    // again.
    m_mounted.clear();
}

bool tst_Editor::activate(QWidget *window)
{
    // Activation is a request to the window system, so the result is that of waiting for it. Tests
    // call this again after a dialog, which takes the active state away.
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QAction *tst_Editor::action(const QString &objectName) const
{
    return m_window->findChild<QAction *>(objectName);
}

void tst_Editor::openThroughTheMenu(const QString &fileName, ModalAnswerer &answerer, const QString &thenClick)
{
    // Queued before the key press, because a modal dialog can hold up keyClick until it has been
    // answered. The file dialog counts as the first answered box, so a test that opens a file this
    // way starts counting at 1, or at 2 when thenClick was needed.
    answerer.interact([fileName](QWidget *window) { typeFileName(window, fileName); });
    if (!thenClick.isEmpty())
        answerer.clickButton(thenClick);
    QTest::keyClick(m_window->editor(), Qt::Key_O, Qt::ControlModifier);
    // Waits for the name and not for the text. A failure here ends this helper only, not the test
    // that called it.
    QTRY_COMPARE(m_window->fileName(), fileName);
}

void tst_Editor::typeAtTheEnd(const QString &text)
{
    // Ctrl+End first, so the text is appended wherever the cursor was.
    QTest::keyClick(m_window->editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(m_window->editor(), text);
}

// Ctrl+F in the editor, the pattern typed into the find dialog, Return.
void tst_Editor::findByTyping(const QString &text)
{
    QTest::keyClick(m_window->editor(), Qt::Key_F, Qt::ControlModifier);
    ZFindDialog *find = nullptr;
    const auto findDialogs = m_window->findChildren<ZFindDialog *>();
    for (ZFindDialog *dialog : findDialogs) {
        // Hidden dialogs and replace dialogs are passed over, so a dialog left from an earlier
        // step is not typed into by mistake.
        if (dialog->isVisible() && !qobject_cast<ZReplaceDialog *>(dialog))
            find = dialog;
    }
    // Ends only this helper when it fails. Callers therefore look at QTest::currentTestFailed()
    // afterwards and return, instead of going on without a search.
    QVERIFY2(find, "Ctrl+F opened no find dialog");
    QVERIFY(QTest::qWaitForWindowActive(find));
    QComboBox *pattern = nullptr;
    const auto labels = find->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        // The field is reached through the buddy of its label. The text must match exactly,
        // mnemonic ampersand included, so rewording the label in the dialog breaks this lookup.
        if (label->text() == QLatin1String("&Text to find:"))
            pattern = qobject_cast<QComboBox *>(label->buddy());
    }
    QVERIFY(pattern && pattern->lineEdit());
    // An editable combo box may hold an earlier pattern; selecting it makes the typed one replace
    // it.
    pattern->lineEdit()->selectAll();
    QTest::keyClicks(pattern->lineEdit(), text);
    QTest::keyClick(pattern->lineEdit(), Qt::Key_Return);
}

void tst_Editor::typedTextIsSavedAndReopened_data()
{
    // The suffix is what differs between the rows: it decides which export the saved file is
    // compared with.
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
    // The blank line separates two paragraphs in Markdown but is mere white space in HTML. The
    // checks after opening therefore ask only for the last words and not for the whole text.
    QVERIFY(writeFile(file, QStringLiteral("First line\n\nSecond paragraph")));

    ModalAnswerer answerer;
    openThroughTheMenu(file, answerer);
    ZRichTextWidget *editor = m_window->editor();
    QVERIFY(editor->toPlainText().contains(QLatin1String("Second paragraph")));
    QVERIFY(!m_window->isWindowModified());
    // windowTitle() returns the raw title, in which "[*]" is Qt's placeholder for the modified
    // mark, so it is there for an unmodified document too.
    QVERIFY(m_window->windowTitle().startsWith(fileName + QLatin1String("[*]")));

    QVERIFY(activate(m_window.get()));
    typeAtTheEnd(QStringLiteral(" and more"));
    QVERIFY(m_window->isWindowModified());
    // Taken before saving and compared again with the reopened window, so a loss in either writing
    // or reading shows up.
    const QString typed = editor->toPlainText();
    QVERIFY(typed.endsWith(QLatin1String("Second paragraph and more")));

    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!m_window->isWindowModified());
    const QString saved = readAll(file);
    // The expected content comes from the widget's own export for the suffix. This shows that the
    // right format was chosen; the later reopening shows that it can be read back.
    if (fileName.endsWith(QLatin1String(".txt")))
        QCOMPARE(saved, typed);
    else if (fileName.endsWith(QLatin1String(".md")))
        QCOMPARE(saved, editor->toMarkdown());
    else
        QCOMPARE(saved, editor->toCleanHtml());
    QVERIFY(saved.contains(QLatin1String("Second paragraph and more")));

    // A separate window shares no document with the first one, so its text can only come from the
    // file. openFile is called directly and needs no queued dialog answer.
    EditorWindow reopened;
    QVERIFY(reopened.openFile(file));
    QCOMPARE(reopened.editor()->toPlainText(), typed);
    QVERIFY(answerer.unexpected().isEmpty());
}

// The widget's own shortcuts find, find again, find backwards and replace;
// the saved file holds the result.
void tst_Editor::findAndReplaceThenSave()
{
    // The dialogs, which the editor uses without its find bar.
    m_window->editor()->setFindBar(nullptr);
    const QString file = path(QStringLiteral("fruit.txt"));
    // The apples start at 0, 11 and 22. A line break counts as one position in the document as in
    // the string, so indexes into this string can be compared with cursor positions.
    const QString original = QStringLiteral("apple pear apple\nplum apple\n");
    QVERIFY(writeFile(file, original));
    ModalAnswerer answerer;
    openThroughTheMenu(file, answerer);
    ZRichTextWidget *editor = m_window->editor();
    QVERIFY(activate(m_window.get()));
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);

    findByTyping(QStringLiteral("apple"));
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(editor->textCursor().selectedText(), QStringLiteral("apple"));
    QCOMPARE(editor->textCursor().selectionStart(), original.indexOf(QLatin1String("apple")));

    QVERIFY(activate(m_window.get()));
    // The search stands at 0. F3 goes to 11, F3 again to 22, and Shift+F3 back to 11, which
    // indexOf finds by starting at 1 to skip the first apple.
    QTest::keyClick(editor, Qt::Key_F3);
    QCOMPARE(editor->textCursor().selectionStart(), original.indexOf(QLatin1String("apple"), 1));
    QTest::keyClick(editor, Qt::Key_F3);
    QCOMPARE(editor->textCursor().selectionStart(), original.lastIndexOf(QLatin1String("apple")));
    QTest::keyClick(editor, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(editor->textCursor().selectionStart(), original.indexOf(QLatin1String("apple"), 1));

    // Replace every apple without being asked for each.
    QVERIFY(activate(m_window.get()));
    // Answers the report at the end of the replacing. It is queued before the dialog opens, but
    // the replace dialog itself is not modal here and is operated directly below.
    answerer.clickButton(QStringLiteral("OK"));
    QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier);
    ZReplaceDialog *replace = m_window->findChild<ZReplaceDialog *>();
    QVERIFY2(replace && replace->isVisible(), "Ctrl+R opened no replace dialog");
    QVERIFY(QTest::qWaitForWindowActive(replace));
    const auto replaceLabels = replace->findChildren<QLabel *>();
    for (QLabel *label : replaceLabels) {
        auto *combo = qobject_cast<QComboBox *>(label->buddy());
        // Labels without a buddy, or whose buddy is not an editable combo box, are not fields to
        // type into.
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
        // The cursor stands on the apple at 11 with that word selected. Left ticked, "From cursor"
        // would leave out the apple at 0 and "Selected text" would keep to the one word; "Prompt
        // on replace" would bring a question for each match.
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

// Ctrl+F and Ctrl+R open the bar under the text; the Edit menu still has
// the dialog.
void tst_Editor::findBarUnderTheText()
{
    ZRichTextWidget *editor = m_window->editor();
    // The matches start at 4, 14 and 27. Typing the pattern finds the first ("1 of 3"), Return in
    // the field goes on to 14, and F3 in the text after the bar has closed goes to 27.
    editor->setPlainText(QStringLiteral("One pear, two pears, three pears."));
    auto *bar = m_window->findChild<ZFindBar *>(QStringLiteral("findBar"));
    QVERIFY(bar);
    QCOMPARE(editor->findBar(), bar);
    QVERIFY(!bar->isVisible());
    QVERIFY(activate(m_window.get()));
    editor->setFocus();
    // Focus arrives through the event loop. Waiting for it makes sure that the shortcut starts
    // from the editor, and that the later return of focus is a real change.
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(bar->isVisible());
    auto *field = bar->findChild<QLineEdit *>(QStringLiteral("findField"));
    QTRY_VERIFY(field->hasFocus());
    // Under the text, not over it.
    QVERIFY(bar->mapTo(m_window.get(), QPoint(0, 0)).y() >= editor->mapTo(m_window.get(), QPoint(0, editor->height())).y());
    QTest::keyClicks(field, QStringLiteral("pear"));
    auto *count = bar->findChild<QLabel *>(QStringLiteral("matchCount"));
    QTRY_COMPARE(count->text(), QStringLiteral("1 of 3"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(editor->textCursor().selectionStart(), 14);
    // Escape hides the bar, hands the focus back to the text and leaves the last match selected,
    // which the next lines check one by one.
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QTRY_VERIFY(editor->hasFocus());
    QCOMPARE(editor->textCursor().selectedText(), QStringLiteral("pear"));
    // F3 in the text walks on with the bar.
    QTest::keyClick(editor, Qt::Key_F3);
    QCOMPARE(editor->textCursor().selectionStart(), 27);

    QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier);
    auto *replaceField = bar->findChild<QLineEdit *>(QStringLiteral("replaceField"));
    QTRY_VERIFY(replaceField->isVisible());
    QTest::mouseClick(replaceField, Qt::LeftButton);
    QTest::keyClicks(replaceField, QStringLiteral("plum"));
    QTest::mouseClick(bar->findChild<QToolButton *>(QStringLiteral("replaceAllButton")), Qt::LeftButton);
    // Matches are parts of words: "pears" becomes "plums" because only its first four letters are
    // replaced.
    QCOMPARE(editor->toPlainText(), QStringLiteral("One plum, two plums, three plums."));
    // Ctrl+R must not even have created the dialog. This has to be checked before the menu entry
    // below, which does create it.
    QVERIFY(!m_window->findChild<ZReplaceDialog *>());

    // The dialog from the Edit menu; the bar makes room for it.
    QAction *dialogEntry = action(QStringLiteral("edit_find_replace_dialog"));
    QVERIFY(dialogEntry);
    QCOMPARE(dialogEntry->text(), QStringLiteral("Find and Replace D&ialog..."));
    dialogEntry->trigger();
    auto *dialog = m_window->findChild<ZReplaceDialog *>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QVERIFY(!bar->isVisible());
    // The bar is hidden but still set as the editor's find bar, so opening the dialog does not
    // switch the shortcuts over for good.
    QCOMPARE(editor->findBar(), bar);
    dialog->close();
}

// Once a search has ended, Edit ▸ Find Next searches again from the cursor;
// the Edit menu and the editor's context menu offer find next and find
// previous alike.
void tst_Editor::findNextEntriesAgreeAfterTheSearch()
{
    ZRichTextWidget *editor = m_window->editor();
    // The dialogs' search, which the editor runs without its find bar.
    editor->setFindBar(nullptr);
    editor->setPlainText(QStringLiteral("One step, two steps, three steps."));
    // Where "step" begins in the text above; "steps" matches too, as the search does not ask for
    // whole words.
    const QList<int> starts{4, 14, 27};
    QAction *findNext = action(QStringLiteral("edit_find_next"));
    QAction *findPrev = action(QStringLiteral("edit_find_prev"));
    QVERIFY(findNext && findPrev);
    // The enabled state of find next and find previous in the context menu
    // a right click opens, and in the Edit menu.
    const auto entriesEnabled = [&] {
        // Yields one string when both menus agree, such as "edit_find_next 1 edit_find_prev 1".
        // When they differ it joins both with " | ", which equals neither expected value, so the
        // comparison fails and its message shows both sides. The context menu has to list next
        // before previous.
        QStringList states;
        QueloraTest::PopupMenuChooser chooser{QString()};
        chooser.onShown([&states](QMenu *menu) {
            const auto entries = menu->actions();
            for (const QAction *entry : entries) {
                if (entry->objectName() == QLatin1String("edit_find_next")
                    || entry->objectName() == QLatin1String("edit_find_prev"))
                    states << QStringLiteral("%1 %2").arg(entry->objectName()).arg(entry->isEnabled());
            }
        });
        const QPoint position = editor->viewport()->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, position, editor->viewport()->mapToGlobal(position));
        // sendEvent delivers at once, so the context menu must have been shown, and states filled,
        // by the time it returns.
        QCoreApplication::sendEvent(editor->viewport(), &event);
        const QStringList editMenu{QStringLiteral("edit_find_next %1").arg(findNext->isEnabled()),
                                   QStringLiteral("edit_find_prev %1").arg(findPrev->isEnabled())};
        return states == editMenu ? states.join(QLatin1Char(' '))
                                  : states.join(QLatin1Char(' ')) + QLatin1String(" | ") + editMenu.join(QLatin1Char(' '));
    };
    const QString enabled = QStringLiteral("edit_find_next 1 edit_find_prev 1");
    const QString disabled = QStringLiteral("edit_find_next 0 edit_find_prev 0");
    // There is text but nothing has been searched for yet, so both entries are disabled.
    QCOMPARE(entriesEnabled(), disabled);

    QVERIFY(activate(m_window.get()));
    findByTyping(QStringLiteral("step"));
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(editor->textCursor().selectionStart(), starts.at(0));
    QCOMPARE(entriesEnabled(), enabled);

    QVERIFY(activate(m_window.get()));
    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("OK"));
    // The search stands at 4, so three key presses go to 14, to 27 and then past the last match.
    // Only the third brings up a box, hence the single answer counted below.
    for (int i = 0; i < starts.size(); ++i)
        QTest::keyClick(editor, Qt::Key_F3);
    QCOMPARE(answerer.answered().size(), 1);
    QCOMPARE(answerer.last().text, QStringLiteral("3 matches found."));
    // The pattern outlives the finished search, so the entries stay enabled and can start a new
    // one.
    QCOMPARE(entriesEnabled(), enabled);

    // Edit ▸ Find Next from the start of the text, through the menu bar.
    QVERIFY(activate(m_window.get()));
    // Without this the cursor would still be near the last match; from the top, the next hit has
    // to be the one at 4.
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    QMenu *editMenu = nullptr;
    const auto menus = m_window->menuBar()->actions();
    for (QAction *menu : menus) {
        // Menus are told apart by their title, ampersand included.
        if (menu->text() == QLatin1String("&Edit"))
            editMenu = menu->menu();
    }
    QVERIFY(editMenu);
    {
        // Has to exist before the click opens the menu, since it picks the entry from the popup.
        // The inner block ends it before the keys that follow.
        QueloraTest::PopupMenuChooser chooser(QueloraTest::readableEntryText(findNext));
        QTest::mouseClick(m_window->menuBar(), Qt::LeftButton, {},
                          m_window->menuBar()->actionGeometry(editMenu->menuAction()).center());
        QTRY_VERIFY(chooser.shown());
    }
    QTRY_COMPARE(editor->textCursor().selectionStart(), starts.at(0));
    QCOMPARE(editor->textCursor().selectedText(), QStringLiteral("step"));
    // Going on from 4 to 14 shows that the menu entry began a real search, which F3 continues.
    QTest::keyClick(editor, Qt::Key_F3);
    QCOMPARE(editor->textCursor().selectionStart(), starts.at(1));

    // Without text there is nothing to search.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    QVERIFY(editor->document()->isEmpty());
    QCOMPARE(entriesEnabled(), disabled);
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_Editor::unsavedChangesAreAskedAbout_data()
{
    // The values are the button texts of the question, and each also becomes part of the file
    // name.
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
    // The question is answered while trigger() runs, so the count can be compared right after it:
    // the file dialog and the question make 2.
    action(QStringLiteral("file_new"))->trigger();
    QCOMPARE(answerer.answered().size(), 2);
    QVERIFY2(answerer.last().text.contains(QLatin1String("\"draft-") + answer), qPrintable(answerer.last().text));
    QVERIFY(answerer.last().text.contains(QLatin1String("Do you want to save your changes?")));
    // Cancel must leave text, modified flag and file name as they were. Discard and Save both end
    // in an empty document without a name, and differ only in what is on disk.
    if (answer == QLatin1String("Cancel")) {
        QCOMPARE(m_window->editor()->toPlainText(), typed);
        QVERIFY(m_window->isWindowModified());
        QCOMPARE(m_window->fileName(), file);
    } else {
        QVERIFY(m_window->editor()->toPlainText().isEmpty());
        QVERIFY(m_window->fileName().isEmpty());
        QVERIFY(!m_window->isWindowModified());
    }
    // For "Save" the file holds "draft two"; for the other two answers it still holds "draft".
    QCOMPARE(readAll(file), answer == QLatin1String("Save") ? typed : QStringLiteral("draft"));
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_Editor::closingWithChangesCanBeCancelled()
{
    typeAtTheEnd(QStringLiteral("unsaved"));
    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("Cancel"));
    // QWidget::close() returns false when the window refuses the close event, which is what Cancel
    // has to lead to.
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
    // Starts from an empty document so that the line and column numbers below can be counted by
    // hand.
    editor->clear();
    QTest::keyClicks(editor, QStringLiteral("one"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("second"));
    // "second" has six letters and columns count from 1, so the cursor after the last letter is in
    // column 7.
    QCOMPARE(label->text(), QStringLiteral("Line 2, Column 7"));
    QTest::keyClick(editor, Qt::Key_Up);
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClick(editor, Qt::Key_Right);
    const QTextCursor cursor = editor->textCursor();
    // The cursor counts blocks and positions from 0, the label from 1. This line ties the label to
    // the cursor, and the next one pins both to the position the keys should have reached.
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
    // Runs while the dialog is open, inside the trigger() call below, so capturing the local list
    // by reference is fine. A failed check in it leaves only the lambda.
    answerer.interact([&shown](QWidget *window) {
        auto *spinBox = window->findChild<ZPluralHandlingSpinBox *>();
        QVERIFY(spinBox);
        spinBox->setFocus();
        // Covers the singular, the plural and the special text for 0, then the singular again to
        // see that the unit returns after "Never". The Up key takes the last 1 to 2, the value
        // that OK stores.
        for (int minutes : {1, 2, 0, 1}) {
            // QAbstractSpinBox::selectAll() leaves the suffix out of the selection, so the digits
            // replace the number and the unit remains.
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
    // Two minutes are 120,000 ms. Running timer and stored value are checked separately, since the
    // first serves this window and the second the next one.
    QCOMPARE(timer->interval(), 2 * 60 * 1000);
    QCOMPARE(QSettings().value(QStringLiteral("AutoSaveMinutes")).toInt(), 2);

    typeAtTheEnd(QStringLiteral(" automatically"));
    QVERIFY(m_window->isWindowModified());
    // The interval has passed: the timer goes off as it would after two minutes.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Recovery copy of your changes kept"));
    // A recovery copy is not a save: the document still counts as modified.
    QVERIFY(m_window->isWindowModified());

    // A new window starts with the stored interval.
    EditorWindow second;
    // The interval can only have come from the settings, as no dialog was opened for this window.
    auto *secondTimer = second.findChild<QTimer *>(QStringLiteral("autoSaveTimer"));
    QVERIFY(secondTimer && secondTimer->isActive());
    QCOMPARE(secondTimer->interval(), 2 * 60 * 1000);
}

// Auto-save keeps a recovery copy beside the settings and never touches the
// document's file; after a crash the next start offers the changes back, and
// a deliberate save removes the copy. The settings dialog says so.
void tst_Editor::autoSaveKeepsARecoveryCopyOnly()
{
    const QString file = path(QStringLiteral("recover.txt"));
    // The CR LF makes it visible below that the recovery copy keeps the line ends of the file.
    QVERIFY(writeBytes(file, "last saved\r\n"));
    ModalAnswerer answerer;
    QString note;
    // Collects the text of all labels in the settings dialog, so the note may move to another
    // label without breaking the test.
    answerer.interact([&note](QWidget *window) {
        const auto labels = window->findChildren<QLabel *>();
        for (QLabel *label : labels)
            note += label->text() + QLatin1Char('\n');
        QTest::mouseClick(window->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    action(QStringLiteral("options_configure"))->trigger();
    QVERIFY2(note.contains(QLatin1String("recovery copy")) && note.contains(QLatin1String("never into your document")),
             qPrintable(note));
    QVERIFY(activate(m_window.get()));
    openThroughTheMenu(file, answerer);
    QVERIFY(activate(m_window.get()));
    typeAtTheEnd(QStringLiteral("half-finished"));
    const QString typed = m_window->editor()->toPlainText();
    auto *timer = m_window->findChild<QTimer *>(QStringLiteral("autoSaveTimer"));
    // Active although this test typed no interval: init cleared the settings, so the recovery copy
    // does not depend on the user choosing a value first.
    QVERIFY(timer && timer->isActive());
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QCOMPARE(readBytes(file), QByteArray("last saved\r\n"));
    QVERIFY(m_window->isWindowModified());
    // The path of the copy is itself kept in the settings. This is how a later window can know of
    // it, and why it must be read before the save at the end empties the entry.
    const QString copy = QSettings().value(QStringLiteral("Recovery/Copy")).toString();
    QVERIFY(QFileInfo::exists(copy));
    // Beside the settings file, not beside the document, so nothing extra appears in the user's
    // own directory.
    QCOMPARE(QFileInfo(copy).absolutePath(), QFileInfo(QSettings().fileName()).absolutePath());
    QCOMPARE(readBytes(copy), QByteArray("last saved\r\nhalf-finished"));

    // The editor ends without asking, as in a crash; the next one offers the changes.
    m_window->editor()->document()->setModified(false);
    m_window.reset();
    // Queued before the new window exists, because the offer may come as soon as it starts.
    answerer.clickButton(QStringLiteral("Recover"));
    m_window = std::make_unique<EditorWindow>();
    m_window->show();
    // The three boxes are the settings dialog, the file dialog and the recovery question.
    QTRY_COMPARE(answerer.answered().size(), 3);
    QCOMPARE(answerer.last().title, QStringLiteral("Recover Changes"));
    QVERIFY2(answerer.last().text.contains(QLatin1String("\"recover.txt\"")), qPrintable(answerer.last().text));
    // The recovered text is tied to the original file and marked as modified, so a plain Ctrl+S
    // writes it there without asking for a name.
    QCOMPARE(m_window->fileName(), file);
    QCOMPARE(m_window->editor()->toPlainText(), typed);
    QVERIFY(m_window->isWindowModified());

    QVERIFY(activate(m_window.get()));
    QTest::keyClick(m_window->editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytes(file), QByteArray("last saved\r\nhalf-finished"));
    // File and settings entry both have to go; with either left behind, a later start could not
    // tell that the changes were saved.
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(QSettings().value(QStringLiteral("Recovery/Copy")).toString().isEmpty());
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_Editor::saveOntoAFullDiskKeepsTheOriginal_data()
{
    // Number of 4 KiB pages left free once the original and the filler are in place.
    QTest::addColumn<int>("freePages");
    QTest::newRow("4 KiB free") << 1;
    QTest::newRow("nothing free") << 0;
}

// A file system of four pages: the original takes one, a filler the rest but
// freePages. 9,000 pasted characters do not fit.
void tst_Editor::saveOntoAFullDiskKeepsTheOriginal()
{
    QFETCH(int, freePages);
    // A mount point for each row, so one row's mount cannot hide or block the other's.
    const QString mountPoint = path(QStringLiteral("small-%1").arg(freePages));
    QVERIFY(QDir().mkpath(mountPoint));
    QProcess mount;
    mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("size=16k"), QStringLiteral("tmpfs"), mountPoint});
    // Covers a mount program that cannot be started, one that crashes and one that is refused. The
    // test is then skipped with the reason and not reported as failed.
    if (!mount.waitForFinished() || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs to fill (needs root): %1")
                             .arg(QString::fromLocal8Bit(mount.readAllStandardError()).trimmed())));
    // Noted before anything else can fail, so cleanup knows of the mount from here on.
    m_mounted = mountPoint;
    // Runs on every way out of the test. After an early failure the window may still be using the
    // file system; if the unmount fails for that reason, m_mounted keeps its value and cleanup
    // tries again once the window is gone.
    const auto unmount = qScopeGuard([this] {
        if (QProcess::execute(QStringLiteral("umount"), {m_mounted}) == 0)
            m_mounted.clear();
    });
    const QString file = mountPoint + QLatin1String("/notes.txt");
    const QByteArray original("First line\n\nSecond paragraph");
    QVERIFY(writeBytes(file, original));
    const qint64 page = 4096;
    // The original of 28 bytes takes a whole page. For one free page the filler is 2 pages (8,192
    // bytes), for none it is 3 (12,288 bytes); together with the original that leaves 1 or 0 of
    // the four.
    QVERIFY(writeBytes(mountPoint + QLatin1String("/filler"), QByteArray(int((3 - freePages) * page), 'f')));
    // Confirms the page count before the real test, so that a system which allots space
    // differently fails here and not with a puzzling save result.
    QCOMPARE(QStorageInfo(mountPoint).bytesAvailable(), freePages * page);

    ModalAnswerer answerer;
    openThroughTheMenu(file, answerer);
    QVERIFY(activate(m_window.get()));
    // Pasted, as typing 9,000 keys would be slow. The text then has 9,028 bytes and needs three
    // pages, more than either row leaves free.
    QGuiApplication::clipboard()->setText(QString(9000, QLatin1Char('x')));
    QTest::keyClick(m_window->editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(m_window->editor(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_window->editor()->toPlainText().size(), original.size() + 9000);

    answerer.clickButton(QStringLiteral("OK"));
    QTest::keyClick(m_window->editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(answerer.answered().size(), 2);
    QCOMPARE(answerer.last().title, QStringLiteral("Cannot Save File"));
    QVERIFY2(answerer.last().text.contains(QLatin1String("No space left on device")), qPrintable(answerer.last().text));
    // The main point: a save that fails for lack of space leaves the old content complete, neither
    // emptied nor cut short.
    QCOMPARE(readBytes(file), original);
    QVERIFY(m_window->isWindowModified());
    QVERIFY(!m_window->statusBar()->currentMessage().startsWith(QLatin1String("Saved")));
    // No temporary file stays behind.
    QCOMPARE(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("filler"), QStringLiteral("notes.txt")}));
    QVERIFY(answerer.unexpected().isEmpty());
    // The window is destroyed here and not in cleanup, so that it no longer uses the file system
    // when the scope guard unmounts it on return.
    m_window->editor()->document()->setModified(false);
    m_window.reset();
}

void tst_Editor::fileChangedByAnotherProgramIsNotOverwritten_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("cancel keeps the other program's text") << "Cancel";
    QTest::newRow("overwrite writes this document") << "Overwrite";
}

void tst_Editor::fileChangedByAnotherProgramIsNotOverwritten()
{
    QFETCH(QString, answer);
    const QString file = path(QStringLiteral("shared-%1.txt").arg(answer));
    QVERIFY(writeFile(file, QStringLiteral("mine")));
    ModalAnswerer answerer;
    openThroughTheMenu(file, answerer);
    QVERIFY(activate(m_window.get()));
    typeAtTheEnd(QStringLiteral(" and more"));
    // Changed while the document has unsaved text, so a reload would lose it. The question is
    // expected at the save below.
    QVERIFY(replaceByAnotherProgram(file, QStringLiteral("theirs")));

    answerer.clickButton(answer);
    QTest::keyClick(m_window->editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(answerer.answered().size(), 2);
    QCOMPARE(answerer.last().title, QStringLiteral("File Changed on Disk"));
    QVERIFY2(answerer.last().text.contains(QLatin1String("Another program changed \"shared-")),
             qPrintable(answerer.last().text));
    const bool overwrite = answer == QLatin1String("Overwrite");
    // Cancel leaves the other program's text on disk and this document modified; Overwrite writes
    // "mine and more" and clears the flag.
    QCOMPARE(readAll(file), overwrite ? QStringLiteral("mine and more") : QStringLiteral("theirs"));
    QCOMPARE(m_window->isWindowModified(), !overwrite);

    // Once written here, the file is this document's again: no question.
    if (overwrite) {
        QVERIFY(activate(m_window.get()));
        typeAtTheEnd(QStringLiteral("!"));
        QTest::keyClick(m_window->editor(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(readAll(file), QStringLiteral("mine and more!"));
        // Still 2, the file dialog and the first question: the second save of "mine and more!"
        // asked nothing.
        QCOMPARE(answerer.answered().size(), 2);
    }
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_Editor::unchangedDocumentIsOfferedTheNewFile()
{
    const QString file = path(QStringLiteral("watched.txt"));
    QVERIFY(writeFile(file, QStringLiteral("first version")));
    ModalAnswerer answerer;
    openThroughTheMenu(file, answerer);
    // Queued first, because the question comes up on its own when the change is noticed, without a
    // key press. The waiting comparison below lets the event loop run until then.
    answerer.clickButton(QStringLiteral("Reload"));
    QVERIFY(replaceByAnotherProgram(file, QStringLiteral("second version")));
    QTRY_COMPARE(answerer.answered().size(), 2);
    QCOMPARE(answerer.last().title, QStringLiteral("File Changed on Disk"));
    QVERIFY2(answerer.last().text.contains(QLatin1String("\"watched.txt\"")), qPrintable(answerer.last().text));
    QTRY_COMPARE(m_window->editor()->toPlainText(), QStringLiteral("second version"));
    QVERIFY(!m_window->isWindowModified());
    // Still watched after the rename: a third version is offered too.
    answerer.clickButton(QStringLiteral("Cancel"));
    QVERIFY(replaceByAnotherProgram(file, QStringLiteral("third version")));
    QTRY_COMPARE(answerer.answered().size(), 3);
    // Cancel keeps the second version in the window although the file already holds the third.
    QCOMPARE(m_window->editor()->toPlainText(), QStringLiteral("second version"));
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_Editor::textFilesComeBackByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Said when opening: the file is not shown exactly as it is.
    QTest::addColumn<bool>("warned");
    // Saving asks first, because it would change the file.
    QTest::addColumn<bool>("asks");
    // Has accented letters, an emoji that needs two UTF-16 units, and CR LF line ends, so swapped
    // bytes or a split pair would show.
    const QString utf16Text = QStringLiteral("Gr\u00fc\u00dfe \U0001F600\r\nzwei\r\n");
    QTest::newRow("ASCII, LF") << QByteArray("one\ntwo\n") << false << false;
    QTest::newRow("no final line end") << QByteArray("one\ntwo") << false << false;
    QTest::newRow("empty") << QByteArray() << false << false;
    QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << false << false;
    QTest::newRow("lone CR") << QByteArray("one\rtwo\r") << false << false;
    QTest::newRow("mixed line ends") << QByteArray("a\r\nb\nc\rd\n") << false << false;
    QTest::newRow("UTF-8 accents, CJK, emoji")
        << QStringLiteral("Gr\u00fc\u00dfe, \u65e5\u672c\u8a9e, \U0001F600\n").toUtf8() << false << false;
    // The literal is in two pieces because a hexadecimal escape takes in all hex digits after it:
    // "\xbfB" would read the B of BOM as part of the number.
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbf" "BOM text\n") << false << false;
    QTest::newRow("UTF-16 LE with BOM") << utf16(utf16Text, false).prepend("\xff\xfe") << false << false;
    QTest::newRow("UTF-16 BE with BOM") << utf16(utf16Text, true).prepend("\xfe\xff") << false << false;
    // QTextDocument's toPlainText() turns U+00A0 into a plain space, and U+2028 and U+2029 into
    // line feeds. A save that relied on it alone would change the files of this row and the next
    // two.
    QTest::newRow("no-break spaces") << QStringLiteral("10\u00a0km\u00a0away\n").toUtf8() << false << false;
    QTest::newRow("U+2028 line separator") << QStringLiteral("one\u2028two\n").toUtf8() << false << false;
    QTest::newRow("U+2029 paragraph separator") << QStringLiteral("one\u2029two\n").toUtf8() << false << false;
    QTest::newRow("tabs, trailing spaces, blank lines") << QByteArray("\tin  \n  \n\n\nend \t") << false << false;
    QTest::newRow("control characters") << QByteArray("page\fnext\x1b[1m bold\x07\n") << false << false;
    // As UTF-8, 0xE9 starts a sequence that the following space does not continue, so the bytes
    // are not valid. The file is announced as shown differently but still has to be saved
    // unchanged without a question.
    QTest::newRow("Latin-1") << QByteArray("caf\xe9 na\xefve\n") << true << false;
    // 0xC3 needs a continuation byte, which 0x28 is not, and 0xFF never occurs in UTF-8. Here too
    // the original bytes must survive.
    QTest::newRow("invalid UTF-8") << QByteArray("ok \xc3\x28 broken \xff\n") << true << false;
    // The length is given because the constructor would otherwise stop at the NUL: 6 letters, the
    // NUL, 5 letters and the line feed make 13.
    QTest::newRow("NUL bytes") << QByteArray("before\0after\n", 13) << true << true;
    // Without the mark, the plain letters show up as pairs with a zero byte, so this row behaves
    // like the one with NUL bytes.
    QTest::newRow("UTF-16 without BOM") << utf16(utf16Text, false) << true << true;
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20) << true << true;
}

// Opened, edited and edited back, saved with the key: the same bytes. A file
// the editor cannot show as it is is said to be so, and saving asks first.
void tst_Editor::textFilesComeBackByteForByte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, warned);
    QFETCH(bool, asks);
    // Named after the row, so each row has a file of its own; "CR LF" becomes CR-LF.txt.
    const QString file = path(QStringLiteral("%1.txt").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
    QVERIFY(writeBytes(file, bytes));
    ModalAnswerer answerer;
    openThroughTheMenu(file, answerer, warned ? QStringLiteral("OK") : QString());
    QTRY_COMPARE(answerer.answered().size(), warned ? 2 : 1);
    if (warned) {
        QCOMPARE(answerer.last().title, QStringLiteral("File Shown Changed"));
        QVERIFY2(answerer.last().text.contains(QLatin1String("is not shown exactly as it is")),
                 qPrintable(answerer.last().text));
    }
    QVERIFY(activate(m_window.get()));
    ZRichTextWidget *editor = m_window->editor();
    // Typing and deleting one letter leaves the text as it was but the document modified, so the
    // save has to write it out anew from the editor.
    typeAtTheEnd(QStringLiteral("x"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QVERIFY(m_window->isWindowModified());

    if (asks)
        answerer.clickButton(QStringLiteral("Cancel"));
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    // The file dialog, the notice if warned and the question if asks: 1 for the ASCII row, 2 for
    // Latin-1, 3 for NUL bytes.
    QCOMPARE(answerer.answered().size(), (warned ? 2 : 1) + (asks ? 1 : 0));
    if (asks) {
        QCOMPARE(answerer.last().title, QStringLiteral("File Would Change"));
        QVERIFY(m_window->isWindowModified());
    } else {
        QVERIFY(!m_window->isWindowModified());
    }
    // Holds for both outcomes: after a save the bytes were reproduced, after Cancel the file was
    // not written.
    QCOMPARE(readBytes(file), bytes);
    QVERIFY(answerer.unexpected().isEmpty());
}

// Enter and Shift+Enter typed into a file with CR LF line ends both end a
// line with CR LF, as the file's other lines.
void tst_Editor::typedLinesTakeTheFilesLineEnds()
{
    const QString file = path(QStringLiteral("crlf.txt"));
    QVERIFY(writeBytes(file, "one\r\ntwo"));
    ModalAnswerer answerer;
    openThroughTheMenu(file, answerer);
    QVERIFY(activate(m_window.get()));
    ZRichTextWidget *editor = m_window->editor();
    typeAtTheEnd(QStringLiteral("!"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("three"));
    // In a QTextEdit, Return starts a new block while Shift+Return puts a line separator (U+2028)
    // into the same block. The two are stored differently, so both need to be turned into the
    // file's line end.
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor, QStringLiteral("four"));
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytes(file), QByteArray("one\r\ntwo!\r\nthree\r\nfour"));
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_Editor::formattingIsNotLostWithoutAsking_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("lost");
    // Words the question must mention. Markdown can express lists, so they are left out of its
    // set, and the test also checks that the box does not name them there.
    const QStringList inText{QStringLiteral("lists"), QStringLiteral("underline"), QStringLiteral("colours")};
    const QStringList inMarkdown{QStringLiteral("underline"), QStringLiteral("colours")};
    QTest::newRow("plain text, cancel") << "formatted.txt" << "Cancel" << inText;
    QTest::newRow("plain text, save anyway") << "formatted.txt" << "Save Anyway" << inText;
    QTest::newRow("plain text, save as HTML") << "formatted.txt" << "Save as HTML..." << inText;
    QTest::newRow("markdown, cancel") << "formatted.md" << "Cancel" << inMarkdown;
    QTest::newRow("markdown, save as HTML") << "formatted.md" << "Save as HTML..." << inMarkdown;
}

// Save As by its key proposes HTML for a formatted document; a name in a
// format that drops formatting is asked about first.
void tst_Editor::formattingIsNotLostWithoutAsking()
{
    QFETCH(QString, fileName);
    QFETCH(QString, answer);
    QFETCH(QStringList, lost);
    ZRichTextWidget *editor = m_window->editor();
    editor->setTextOrHtml(QStringLiteral("<ul><li>one<ul><li>nested</li></ul></li></ul>"
                                         "<p><u>underlined</u> and <span style=\"color:#c00000\">red</span></p>"));
    const QString file = path(fileName);
    const QString html = path(QStringLiteral("formatted.html"));
    // Rows share these names. A file left by an earlier row would make the save dialog ask about
    // overwriting and would spoil the checks that nothing was written.
    QFile::remove(file);
    QFile::remove(html);

    QString proposedFilter;
    ModalAnswerer answerer;
    // Reads the proposed filter before typing the name, while the dialog still shows what the
    // editor chose.
    answerer.interact([&proposedFilter, file](QWidget *window) {
        if (auto *dialog = qobject_cast<QFileDialog *>(window))
            proposedFilter = dialog->selectedNameFilter();
        typeFileName(window, file);
    });
    const bool toHtml = answer == QLatin1String("Save as HTML...");
    // The answers are used in this order: the file dialog, the question, and for HTML a second
    // file dialog that takes the new name.
    answerer.clickButton(answer);
    if (toHtml)
        answerer.interact([html](QWidget *window) { typeFileName(window, html); });
    QVERIFY(activate(m_window.get()));
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(answerer.answered().size(), toHtml ? 3 : 2);
    QCOMPARE(proposedFilter, QStringLiteral("HTML (*.html *.htm)"));
    // Position 1 is the question in all rows; last() would be the second file dialog when saving
    // as HTML.
    const QueloraTest::ModalSnapshot question = answerer.answered().at(1);
    QCOMPARE(question.title, QStringLiteral("Formatting Would Be Lost"));
    for (const QString &what : qAsConst(lost))
        QVERIFY2(question.text.contains(what), qPrintable(question.text));
    if (fileName.endsWith(QLatin1String(".md")))
        QVERIFY2(!question.text.contains(QLatin1String("lists")), qPrintable(question.text));

    // After Cancel no file exists and the document is still unnamed, as if Save As had not been
    // used.
    if (answer == QLatin1String("Cancel")) {
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(m_window->fileName().isEmpty());
    } else if (toHtml) {
        // The name typed first was only a proposal: nothing may be written there once HTML is
        // chosen.
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(m_window->fileName(), html);
        const QString saved = readAll(html);
        QVERIFY2(saved.contains(QLatin1String("<ul")) && saved.contains(QLatin1String("underline"))
                     && saved.contains(QLatin1String("#c00000")),
                 qPrintable(saved));
    } else {
        QCOMPARE(m_window->fileName(), file);
        QCOMPARE(readAll(file), editor->toPlainText());
    }
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_Editor::dialogsAndBoxesHaveTitlesOfTheirOwn()
{
    QVERIFY(activate(m_window.get()));
    // Ctrl+R opens the find bar; the dialog is in the Edit menu.
    action(QStringLiteral("edit_find_replace_dialog"))->trigger();
    auto *replace = m_window->findChild<ZReplaceDialog *>();
    QVERIFY(replace && replace->isVisible());
    QCOMPARE(replace->windowTitle(), QStringLiteral("Replace Text"));
    replace->close();

    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("OK"));
    QAction *about = nullptr;
    const auto actions = m_window->findChildren<QAction *>();
    for (QAction *candidate : actions) {
        // This action is found by its menu text, as the test has no object name for it.
        if (candidate->text() == QLatin1String("&About Quelora"))
            about = candidate;
    }
    QVERIFY(about);
    about->trigger();
    QCOMPARE(answerer.answered().size(), 1);
    QCOMPARE(answerer.last().title, QStringLiteral("About Quelora"));
    QVERIFY(answerer.unexpected().isEmpty());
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
    // The icon theme is global to the application, so it is noted here and put back by the scope
    // guard below for the tests that follow.
    const QString before = QIcon::themeName();
    if (theme.isEmpty()) {
        DemoIcons::useInstalledIconTheme();
        QVERIFY2(QIcon::hasThemeIcon(QStringLiteral("format-text-bold")), qPrintable(QIcon::themeName()));
    } else {
        QIcon::setThemeName(theme);
        // Makes sure the theme really lacks the icon; otherwise the row would not show that
        // buttons have pictures without help from the theme.
        QVERIFY(!QIcon::hasThemeIcon(QStringLiteral("format-text-bold")));
    }
    // Themed icons look their image up when painted: the theme stays until then.
    const auto restoreTheme = qScopeGuard([&before] { QIcon::setThemeName(before); });
    // The window from init was made under the previous theme, so a new one is needed. Being
    // declared after the guard, it is destroyed before the theme is put back.
    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto toolBars = window.findChildren<QToolBar *>();
    QVERIFY(toolBars.size() >= 3);
    int buttons = 0;
    for (QToolBar *toolBar : toolBars) {
        const auto toolButtons = toolBar->findChildren<QToolButton *>();
        for (QToolButton *button : toolButtons) {
            // Passes over hidden buttons and those without an action of their own, such as the
            // arrow a tool bar shows when it is too narrow.
            if (!button->isVisible() || !button->defaultAction())
                continue;
            ++buttons;
            QVERIFY2(hasPaintedPixels(button->icon()), qPrintable(button->defaultAction()->objectName()));
        }
    }
    // Keeps the test from passing because the loop skipped nearly everything.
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
    // The actions of all tool bars in one list, since it does not matter which bar an action is
    // on.
    QList<QAction *> onToolBars;
    const auto toolBars = window.findChildren<QToolBar *>();
    for (QToolBar *toolBar : toolBars)
        onToolBars += toolBar->actions();
    for (const QAction *wanted : expected) {
        // Compared by object name, because the reference widget has action objects of its own and
        // pointers would never match. An action newly added to the widget is thereby required in
        // the menu and on a bar without a change here.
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
    // The menu is filled from the installed dictionaries, so the test needs at least one on the
    // machine.
    QVERIFY2(!languages.isEmpty(), "no dictionary installed");
    for (QAction *language : languages) {
        language->trigger();
        // Each entry carries its language code in data(); the visible text is not compared.
        QCOMPARE(m_window->editor()->spellCheckingLanguage(), language->data().toString());
        QVERIFY(language->isChecked());
    }

    QAction *automatic = action(QStringLiteral("tools_auto_spell_check"));
    QVERIFY(automatic);
    QCOMPARE(automatic->isChecked(), m_window->editor()->checkSpellingEnabled());
    const bool before = automatic->isChecked();
    // Triggered twice, so both directions are seen whatever the setting was at the start, and the
    // widget ends as it began.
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
    // The first title is the editor window itself, which has no entry in its own menu; the rest
    // must match the menu in number.
    QCOMPARE(m_window->pageTitles().mid(1).size(), menu->actions().size());
    for (QAction *page : menu->actions()) {
        page->trigger();
        QMainWindow *pages = m_window->pageWindow(page->text());
        QVERIFY(pages && pages != m_window.get());
        QVERIFY(pages->isVisible());
        auto *tabs = pages->findChild<QTabWidget *>();
        QVERIFY(tabs);
        // It is not enough that the other window opens: the tab with the entry's title has to be
        // the current one.
        QCOMPARE(tabs->tabText(tabs->currentIndex()), page->text());
    }
    // The name of the editor's own page leads back to this window, and an unknown name gives null.
    QCOMPARE(m_window->pageWindow(QStringLiteral("edit")), m_window.get());
    QVERIFY(!m_window->pageWindow(QStringLiteral("nosuch")));
}

// The Tools menu's "Speak Text" is the text edit's own: its speech engine
// goes from speaking to ready, once made and then reused.
void tst_Editor::speakTextSpeaksWithTheEditorsEngine()
{
    if (!QueloraTest::noAudioReason().isEmpty())
        QSKIP(qPrintable(QStringLiteral("No audio sink to speak into: ") + QueloraTest::noAudioReason()));
    // Made before anything is spoken, so that the first speech cannot be missed.
    QueloraTest::AudioWatch audio;
    QAction *speak = action(QStringLiteral("tools_speak_text"));
    QVERIFY(speak);
    QCOMPARE(speak->text(), QStringLiteral("Speak Text"));
    ZRichTextWidget *editor = m_window->editor();
    editor->setPlainText(QStringLiteral("Hello there."));
    // The engine is made on first use. Checking that there is none yet shows that the one found
    // after the trigger came from this action.
    QVERIFY(!editor->findChild<QTextToSpeech *>());
    speak->trigger();
    auto *speech = editor->findChild<QTextToSpeech *>();
    QVERIFY(speech);
    QVERIFY(speech->state() != QueloraTest::speechFailed);
    // Heard: the audio server plays the speech, then the engine is ready again.
    QVERIFY(QueloraTest::waitUntilSpoken(audio, 0, speech));
    // Set up after the first speech has ended, so it records the state changes of the second one
    // only.
    QSignalSpy states(speech, &QTextToSpeech::stateChanged);
    speak->trigger();
    // Still one engine: the second request reused the first instead of making another.
    QCOMPARE(editor->findChildren<QTextToSpeech *>().size(), 1);
    QVERIFY(QueloraTest::waitUntilSpoken(audio, 1, speech));
    QVERIFY(QueloraTest::spySawSpeaking(states));
}

// Supplies main() with a QApplication and runs the slots above. The moc output is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(tst_Editor)
#include "tst_editor.moc"
