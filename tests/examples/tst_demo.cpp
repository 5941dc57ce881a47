/*
 * Tests the demo both as a separate process, judged by its screenshot, exit code, output and
 * window title, and as a DemoWindow inside the test, driven by simulated keys and clicks. init()
 * builds a fresh window before each test and each data row, and cleanup() destroys it; m_dir holds
 * screenshots and configuration for the whole run. The search tests work out the expected
 * positions from the editor's own text with occurrences(), then step through the prompts and
 * compare the positions visited. Where message boxes are expected, a ModalAnswerer is told which
 * buttons to click before the search starts.
 */
#include <demowindow.h>
#include <findreplacepage.h>

#include <zfinddialog.h>
#include <zreplacedialog.h>

#include <modalanswerer.h>
#include <testlanguage.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

using QueloraTest::ModalAnswerer;

namespace
{
// Every start of an occurrence of pattern, ignoring case, as QString finds them.
QList<int> occurrences(const QString &text, const QString &pattern, int from = 0, int to = -1)
{
    // A negative end stands for the end of the text.
    if (to < 0)
        to = text.size();
    QList<int> found;
    // The end bounds only where a match starts, so one that begins before it and runs past it
    // still counts. Stepping on by one character also finds overlapping matches: "aa" in "aaa"
    // gives 0 and 1.
    for (int i = text.indexOf(pattern, from, Qt::CaseInsensitive); i >= 0 && i < to;
         i = text.indexOf(pattern, i + 1, Qt::CaseInsensitive))
        found.append(i);
    return found;
}

// The wording the message boxes are compared with: 1 gives "1 match found.", while 0 or 3 take the
// plural form.
QString matchesFound(int count)
{
    return count == 1 ? QStringLiteral("1 match found.") : QStringLiteral("%1 matches found.").arg(count);
}

template<typename Dialog>
QList<Dialog *> visibleDialogs(const QWidget *window)
{
    QList<Dialog *> dialogs;
    const auto candidates = window->findChildren<Dialog *>();
    for (Dialog *dialog : candidates) {
        // findChildren() looks through the whole tree below the window and returns hidden dialogs
        // too, so those not on screen are dropped here.
        if (dialog->isVisible())
            dialogs.append(dialog);
    }
    return dialogs;
}

// The find dialog proper: the replace dialog is a find dialog too.
QList<ZFindDialog *> visibleFindDialogs(const QWidget *window)
{
    QList<ZFindDialog *> dialogs = visibleDialogs<ZFindDialog>(window);
    // The cast gives null for a plain find dialog, so remove_if() takes out just the replace
    // dialogs and erase() cuts off the tail.
    dialogs.erase(std::remove_if(dialogs.begin(), dialogs.end(),
                                 [](ZFindDialog *dialog) { return qobject_cast<ZReplaceDialog *>(dialog); }),
                  dialogs.end());
    return dialogs;
}

QAbstractButton *buttonLabelled(const QWidget *window, const QString &plainText)
{
    // The const is cast away only to fit the parameter of findButton().
    return ModalAnswerer::findButton(const_cast<QWidget *>(window), plainText);
}
}

// Helpers that return a pointer or a bool report failure as null or false, and the calling test
// has to check it. The void helpers use the Qt Test macros themselves: a failed check marks the
// test as failed but returns only from the helper, not from the test that called it.
class tst_Demo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void screenshotShowsTheWindow_data();
    void screenshotShowsTheWindow();
    void spellCheckingPageMarksMisspellings();
    void unwritableScreenshotFails();
    void unknownPageFails();
    void helpNeedsNoDisplay();
    void windowManagerShowsTheWindowsOwnTitle();

    void sampleTextNamesTheFindButton();
    void findNextAfterTheEndSearchesAgain();
    void selectedTextLimitsTheSearch_data();
    void selectedTextLimitsTheSearch();
    void findKeysActOnTheFindPageOnly_data();
    void findKeysActOnTheFindPageOnly();
    void editingWhilePromptedFindsTheRightText_data();
    void editingWhilePromptedFindsTheRightText();
    void goingRoundStopsWhereTheSearchBegan_data();
    void goingRoundStopsWhereTheSearchBegan();
    void replaceGoingRoundStopsWhereItBegan();
    void editingWhilePromptedEndsTheReplace();
    void replaceKeyOpensTheTitledReplaceDialog();
    void altFOpensTheFileMenu();

private:
    QProcessEnvironment demoEnvironment() const;
    QImage screenshot(const QStringList &extraArguments);
    static int reddishPixels(const QImage &image);

    QTextEdit *editor() const;
    bool activateMainWindow();
    void placeCursorAtLine(int line, bool selectIt = false);
    ZFindDialog *openFindDialog();
    ZReplaceDialog *openReplaceDialog();
    static void typePattern(ZFindDialog *dialog, const QString &pattern);
    static void typeInto(ZFindDialog *dialog, const QString &label, const QString &text);
    static void tick(ZFindDialog *dialog, const QString &label, bool checked = true);
    static void pressFind(ZFindDialog *dialog);
    QDialog *findPrompt() const;
    bool clickPromptFind();

    // Lives as long as the test object, so files written by one test are still there for the next;
    // file names have to differ or be removed first.
    QTemporaryDir m_dir;
    // Null outside the span from init() to cleanup(), so the helpers that use it work only inside
    // a test.
    std::unique_ptr<DemoWindow> m_window;
};

void tst_Demo::initTestCase()
{
    // A failure here keeps Qt Test from running any of the tests, which would otherwise write to a
    // directory that does not exist.
    QVERIFY(m_dir.isValid());
    // Sends the standard paths of this process to test locations, away from the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    // This serves the windows built inside the test process, so it has to come before the first
    // init(). Demo processes get the same path from demoEnvironment().
    qputenv("ENCHANT_CONFIG_DIR", m_dir.filePath(QStringLiteral("enchant")).toLocal8Bit());
    QueloraTest::useBuildTreeCatalogues();
}

void tst_Demo::init()
{
    m_window = std::make_unique<DemoWindow>();
    m_window->show();
    // Exposure comes first and activation second, as a window that is not on screen yet cannot
    // take the keys a test sends.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(activateMainWindow());
}

void tst_Demo::cleanup()
{
    // Destroys the dialogs parented to the window as well, so a prompt left open by a failed test
    // does not reach the next one.
    m_window.reset();
}

// Runs the demo with its own configuration directories so it never sees the
// user's settings or personal dictionary.
QProcessEnvironment tst_Demo::demoEnvironment() const
{
    // Starting from the system's environment keeps the display settings the demo needs; insert()
    // then replaces the two directories if they were set.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ENCHANT_CONFIG_DIR"), m_dir.filePath(QStringLiteral("enchant")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    return environment;
}

QImage tst_Demo::screenshot(const QStringList &extraArguments)
{
    const QString file = m_dir.filePath(QStringLiteral("demo.png"));
    // Without this, a run that ended with 0 but wrote nothing would hand back the picture of an
    // earlier run.
    QFile::remove(file);
    // In a sanitized build LeakSanitizer's exit-time tracer has been seen to
    // crash on its own (it says so, and reports no leak): that run is
    // repeated once. A leak report fails at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QProcess demo;
        demo.setProcessEnvironment(demoEnvironment());
        demo.start(QStringLiteral(QUELORA_DEMO_PATH),
                   QStringList{QStringLiteral("--screenshot"), file} + extraArguments);
        // The exit code means something only after a normal exit, so the exit status is tested
        // before it. A run that takes longer than 30 seconds counts as failed.
        if (demo.waitForFinished(30000) && demo.exitStatus() == QProcess::NormalExit && demo.exitCode() == 0)
            return QImage(file);
        const QByteArray errors = demo.readAllStandardError();
        qWarning("demo failed: %s", errors.constData());
        // Only this message earns the second attempt; any other failure leaves the loop and gives
        // a null image, which the callers check for.
        if (!errors.contains("LeakSanitizer has encountered a fatal error"))
            break;
    }
    return QImage();
}

// Anti-aliased wavy underlines: count pixels clearly redder than they are green or blue.
int tst_Demo::reddishPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Greys and white score 0 because their channels are equal. A pixel of (200, 100, 100)
            // scores 100 and counts; an orange one of (220, 180, 60) scores only 40 and does not.
            if (colour.red() - qMax(colour.green(), colour.blue()) > 60)
                ++count;
        }
    }
    return count;
}

void tst_Demo::screenshotShowsTheWindow_data()
{
    QTest::addColumn<QString>("page");
    // An empty page leaves out --page altogether, so this row covers the page the demo picks by
    // itself.
    QTest::newRow("first page") << QString();
    QTest::newRow("editor") << "editor";
    QTest::newRow("find and replace") << "find";
    QTest::newRow("message boxes") << "message";
    QTest::newRow("rich text") << "rich";
}

void tst_Demo::screenshotShowsTheWindow()
{
    QFETCH(QString, page);
    const QImage image = screenshot(page.isEmpty() ? QStringList() : QStringList{QStringLiteral("--page"), page});
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 400 && image.height() >= 300);
    // A rendered window has text and frames: more than a handful of colours.
    QSet<QRgb> colours;
    // Every fourth pixel in both directions is enough to tell a blank picture and reads a
    // sixteenth of it: 30000 pixels of an 800 by 600 image.
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    }
    // At least four different colours have to turn up.
    QVERIFY2(colours.size() > 3, "the screenshot is blank");
}

// The spell-checking page's sample text holds misspellings, which the
// highlighter underlines in red with the system's English dictionary.
void tst_Demo::spellCheckingPageMarksMisspellings()
{
    const QImage image = screenshot({QStringLiteral("--page"), QStringLiteral("spell")});
    QVERIFY(!image.isNull());
    const int redPixels = reddishPixels(image);
    QVERIFY2(redPixels > 10, "no misspelling is underlined");

    // The counter-check: a page with no red pixels at all shows that the red on the spelling page
    // does not come from the window's frame or style.
    const QImage other = screenshot({QStringLiteral("--page"), QStringLiteral("message")});
    QVERIFY(!other.isNull());
    QCOMPARE(reddishPixels(other), 0);
}

void tst_Demo::unwritableScreenshotFails()
{
    QProcess demo;
    demo.setProcessEnvironment(demoEnvironment());
    // The target directory does not exist, so the picture cannot be saved, and the demo has to say
    // so through its exit code.
    demo.start(QStringLiteral(QUELORA_DEMO_PATH),
               {QStringLiteral("--screenshot"), QStringLiteral("/nonexistent-dir/demo.png")});
    QVERIFY(demo.waitForFinished(30000));
    QCOMPARE(demo.exitCode(), 1);
}

void tst_Demo::unknownPageFails()
{
    // A name of its own, so that the closing check for a missing file does not depend on the
    // demo.png other tests write.
    const QString file = m_dir.filePath(QStringLiteral("nosuch.png"));
    QProcess demo;
    demo.setProcessEnvironment(demoEnvironment());
    demo.start(QStringLiteral(QUELORA_DEMO_PATH),
               {QStringLiteral("--page"), QStringLiteral("nosuch"), QStringLiteral("--screenshot"), file});
    QVERIFY(demo.waitForFinished(30000));
    // A crash would also give a failure of sorts; requiring a normal exit makes sure the demo
    // refused the page itself.
    QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
    QVERIFY(demo.exitCode() != 0);
    const QString errors = QString::fromLocal8Bit(demo.readAllStandardError());
    QVERIFY2(errors.contains(QLatin1String("\"nosuch\"")), qPrintable(errors));
    // The message names the pages there are.
    QVERIFY2(errors.contains(QLatin1String("Spell checking")), qPrintable(errors));
    QVERIFY(!QFile::exists(file));
}

void tst_Demo::helpNeedsNoDisplay()
{
    QProcessEnvironment environment = demoEnvironment();
    // With no display and no platform plugin named, the demo cannot count on opening a window, so
    // a normal exit shows that the help does not depend on one.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess demo;
    demo.setProcessEnvironment(environment);
    demo.start(QStringLiteral(QUELORA_DEMO_PATH), {QStringLiteral("--help")});
    QVERIFY(demo.waitForFinished(30000));
    QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(demo.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(demo.readAllStandardOutput());
    QVERIFY2(help.contains(QLatin1String("--page <title>")), qPrintable(help));
    QVERIFY2(help.contains(QLatin1String("--screenshot <file>")), qPrintable(help));
}

// The title bar shows the window's own title, not one lengthened by the
// application's name (which cut short the titles of narrow dialogs).
void tst_Demo::windowManagerShowsTheWindowsOwnTitle()
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        QSKIP("xdotool, which reads the title the X server holds, is not installed");
    QProcess demo;
    demo.setProcessEnvironment(demoEnvironment());
    // Started without --screenshot, so the window stays open until it is killed.
    demo.start(QStringLiteral(QUELORA_DEMO_PATH), QStringList());
    QVERIFY(demo.waitForStarted());
    // Runs on every way out of the test, failed checks included. Being declared after the process,
    // it acts before the process object is destroyed.
    const auto stop = qScopeGuard([&demo] {
        demo.kill();
        demo.waitForFinished();
    });
    // Waits for the tool to end and returns its output without the final line break, which would
    // spoil the comparison of the title.
    const auto run = [&xdotool](const QStringList &arguments) {
        QProcess process;
        process.start(xdotool, arguments);
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    };
    QString window;
    // The window takes a while to appear, so the search is repeated for up to 20 seconds. The tool
    // prints one window id per line and the first is kept; empty output means trying again.
    QVERIFY(QTest::qWaitFor([&] {
        window = run({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("Quelora Editor")})
                     .section(QLatin1Char('\n'), 0, 0);
        return !window.isEmpty();
    }, 20000));
    // The search needs only part of the title, so the whole of it is compared separately here.
    QCOMPARE(run({QStringLiteral("getwindowname"), window}), QStringLiteral("Untitled \u2014 Quelora Editor"));
}

QTextEdit *tst_Demo::editor() const
{
    // Looked up on each call rather than stored, because init() replaces the window and its
    // editor.
    return m_window->findChild<QTextEdit *>(QStringLiteral("findReplaceEditor"));
}

// As a user clicking the main window: the window shortcuts work only there.
bool tst_Demo::activateMainWindow()
{
    m_window->activateWindow();
    return QTest::qWaitForWindowActive(m_window.get());
}

void tst_Demo::placeCursorAtLine(int line, bool selectIt)
{
    QTest::keyClick(editor(), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < line; ++i)
        QTest::keyClick(editor(), Qt::Key_Down);
    QTest::keyClick(editor(), Qt::Key_Home);
    if (selectIt)
        QTest::keyClick(editor(), Qt::Key_End, Qt::ShiftModifier);
}

ZFindDialog *tst_Demo::openFindDialog()
{
    if (!activateMainWindow())
        return nullptr;
    QTest::keyClick(editor(), Qt::Key_F, Qt::ControlModifier);
    const QList<ZFindDialog *> dialogs = visibleFindDialogs(m_window.get());
    // Exactly one dialog has to be open: none means the key was not acted on, several that an old
    // one stayed open.
    if (dialogs.size() != 1 || !QTest::qWaitForWindowExposed(dialogs.first()))
        return nullptr;
    return dialogs.first();
}

ZReplaceDialog *tst_Demo::openReplaceDialog()
{
    if (!activateMainWindow())
        return nullptr;
    QTest::keyClick(editor(), Qt::Key_R, Qt::ControlModifier);
    // No filter is needed as for the find dialog, since a plain find dialog is not a
    // ZReplaceDialog and is not found.
    const QList<ZReplaceDialog *> dialogs = visibleDialogs<ZReplaceDialog>(m_window.get());
    if (dialogs.size() != 1 || !QTest::qWaitForWindowExposed(dialogs.first()))
        return nullptr;
    return dialogs.first();
}

void tst_Demo::typePattern(ZFindDialog *dialog, const QString &pattern)
{
    typeInto(dialog, QStringLiteral("&Text to find:"), pattern);
    // Asks the dialog itself, not just the field, so a pattern that was typed but not taken up is
    // noticed here.
    QCOMPARE(dialog->pattern(), pattern);
}

// Types into the field a label names, replacing what it held.
void tst_Demo::typeInto(ZFindDialog *dialog, const QString &labelText, const QString &text)
{
    const auto labels = dialog->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        // text() returns the label with its mnemonic mark, so callers pass the ampersand too, as
        // in "&Text to find:".
        if (label->text() == labelText) {
            // The buddy leads from the label to its field, so the test finds the field the way its
            // mnemonic does.
            auto *combo = qobject_cast<QComboBox *>(label->buddy());
            QVERIFY(combo && combo->lineEdit());
            // With everything selected, the first key replaces the old content. An empty text
            // types nothing, so old content would stay and the comparison below would fail.
            combo->lineEdit()->selectAll();
            QTest::keyClicks(combo->lineEdit(), text);
            QCOMPARE(combo->currentText(), text);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no field %1").arg(labelText)));
}

void tst_Demo::tick(ZFindDialog *dialog, const QString &label, bool checked)
{
    const auto boxes = dialog->findChildren<QCheckBox *>();
    for (QCheckBox *box : boxes) {
        if (box->text() == label) {
            QVERIFY2(box->isEnabled(), qPrintable(label));
            // A click toggles, so it is made only when the state differs. It aims near the left
            // edge, at the box itself, because the middle of a wide check box can lie beyond its
            // label, where clicks have no effect.
            if (box->isChecked() != checked)
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            QCOMPARE(box->isChecked(), checked);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no check box %1").arg(label)));
}

void tst_Demo::pressFind(ZFindDialog *dialog)
{
    const auto *box = dialog->findChild<QDialogButtonBox *>();
    // Found by its role in the button box and not by its label, so this works for the find and the
    // replace dialog alike.
    QVERIFY(box && box->button(QDialogButtonBox::Ok));
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

QDialog *tst_Demo::findPrompt() const
{
    const auto dialogs = visibleDialogs<QDialog>(m_window.get());
    for (QDialog *dialog : dialogs) {
        // The title tells the prompt from the other dialogs that may be open. Null means that no
        // prompt is showing, which some tests check for.
        if (dialog->windowTitle() == QLatin1String("Find Next"))
            return dialog;
    }
    return nullptr;
}

bool tst_Demo::clickPromptFind()
{
    QDialog *prompt = findPrompt();
    if (!prompt || !QTest::qWaitForWindowExposed(prompt))
        return false;
    QAbstractButton *find = buttonLabelled(prompt, QStringLiteral("Find"));
    if (!find)
        return false;
    // The click moves to the next match or ends the search, so callers look up the prompt again
    // for the next step instead of keeping it.
    QTest::mouseClick(find, Qt::LeftButton);
    return true;
}

// The sample text tells the user which button of the find dialog to press.
void tst_Demo::sampleTextNamesTheFindButton()
{
    ZFindDialog *dialog = openFindDialog();
    QVERIFY(dialog);
    const auto *box = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(box);
    // The name is read from the real button, so renaming the button without changing the sample
    // text fails here.
    const QString button = ModalAnswerer::plainButtonText(box->button(QDialogButtonBox::Ok));
    const QString text = editor()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("press %1:").arg(button)), qPrintable(button));
}

// F3 once a search has ended runs it again instead of asking for a pattern.
void tst_Demo::findNextAfterTheEndSearchesAgain()
{
    const QList<int> expected = occurrences(editor()->toPlainText(), QStringLiteral("find"));
    // With more than two matches, F3 has to step several times before the search ends.
    QVERIFY(expected.size() > 2);

    ModalAnswerer answerer;
    // Set up before the search, as the closing message appears while the last F3 is still being
    // handled.
    answerer.clickButton(QStringLiteral("OK"));
    ZFindDialog *dialog = openFindDialog();
    QVERIFY(dialog);
    typePattern(dialog, QStringLiteral("find"));
    pressFind(dialog);
    // Pressing the dialog's button already selects the first match, so it is entered before F3 is
    // used.
    QList<int> visited{editor()->textCursor().selectionStart()};
    // With 3 matches, two presses of F3 visit the second and third, and the third press brings the
    // closing message and ends the loop. The limit of 5 steps turns a search that never ends into
    // a failed comparison.
    for (int step = 0; step < expected.size() + 2 && answerer.answered().isEmpty(); ++step) {
        QVERIFY(activateMainWindow());
        QTest::keyClick(editor(), Qt::Key_F3);
        // The press that brings the message finds nothing new, so its position is left out.
        if (answerer.answered().isEmpty())
            visited.append(editor()->textCursor().selectionStart());
    }
    QCOMPARE(visited, expected);
    QCOMPARE(answerer.answered().size(), 1);
    QCOMPARE(answerer.last().text, matchesFound(expected.size()));

    QVERIFY(activateMainWindow());
    QTest::keyClick(editor(), Qt::Key_F3);
    // No find dialog has opened: the old pattern was used again from the first match.
    QVERIFY(visibleFindDialogs(m_window.get()).isEmpty());
    QCOMPARE(editor()->textCursor().selectionStart(), expected.first());
    // The 4 is the length of "find"; taking the text from the editor keeps its own upper and lower
    // case.
    QCOMPARE(editor()->textCursor().selectedText(), editor()->toPlainText().mid(expected.first(), 4));
    QVERIFY(findPrompt());
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_Demo::selectedTextLimitsTheSearch_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("pattern");

    // Lines count from 0, so 2 is the third line. The last row has no match inside the selection,
    // which leads to a different closing message.
    QTest::newRow("one match in the third line") << 2 << "find";
    QTest::newRow("several in the first line") << 0 << "e";
    QTest::newRow("none in the first line") << 0 << "find";
}

void tst_Demo::selectedTextLimitsTheSearch()
{
    QFETCH(int, line);
    QFETCH(QString, pattern);

    QVERIFY(activateMainWindow());
    placeCursorAtLine(line, true);
    // The copy is taken now because the search moves the editor's selection to each match it
    // finds.
    const QTextCursor selection = editor()->textCursor();
    QVERIFY(selection.hasSelection());
    const QList<int> expected = occurrences(editor()->toPlainText(), pattern, selection.selectionStart(),
                                            selection.selectionEnd());
    // The pattern occurs outside the selection, so a search of the whole text shows.
    QVERIFY(occurrences(editor()->toPlainText(), pattern).size() > expected.size());

    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("OK"));
    ZFindDialog *dialog = openFindDialog();
    QVERIFY(dialog);
    typePattern(dialog, pattern);
    tick(dialog, QStringLiteral("&Selected text"));
    pressFind(dialog);
    QList<int> visited;
    // The position is read before each click, because the first match is already selected. With no
    // match the message has been answered by now, so the loop is skipped and the list stays empty.
    for (int step = 0; step < expected.size() + 2 && answerer.answered().isEmpty(); ++step) {
        visited.append(editor()->textCursor().selectionStart());
        QVERIFY(clickPromptFind());
    }
    QCOMPARE(visited, expected);
    QCOMPARE(answerer.answered().size(), 1);
    if (expected.isEmpty())
        QVERIFY2(answerer.last().text.contains(QLatin1String("No matches found")), qPrintable(answerer.last().text));
    else
        QCOMPARE(answerer.last().text, matchesFound(expected.size()));
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_Demo::findKeysActOnTheFindPageOnly_data()
{
    QTest::addColumn<int>("page");
    // These are tab positions; the find page itself is at 0.
    QTest::newRow("spell checking") << 1;
    QTest::newRow("message boxes") << 2;
}

void tst_Demo::findKeysActOnTheFindPageOnly()
{
    QFETCH(int, page);

    auto *tabs = m_window->findChild<QTabWidget *>();
    QVERIFY(tabs);
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    QCOMPARE(tabs->currentIndex(), page);
    // The editor is hidden with its page, which is the state in which the keys must not reach it.
    QVERIFY(!editor()->isVisible());
    const QTextCursor before = editor()->textCursor();

    // The new page may leave the focus nowhere, in which case the keys go to the window.
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get();
    QTest::keyClick(focus, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_F3);
    QTest::keyClick(focus, Qt::Key_R, Qt::ControlModifier);
    // One check after all three keys, covering any kind of dialog they might have opened.
    QVERIFY(visibleDialogs<QDialog>(m_window.get()).isEmpty());
    // Position and anchor together would show both a moved cursor and a changed selection.
    QCOMPARE(editor()->textCursor().position(), before.position());
    QCOMPARE(editor()->textCursor().anchor(), before.anchor());

    // Back on the find page the same key opens the find dialog.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QCOMPARE(tabs->currentIndex(), 0);
    // The same key works again here, so its silence before was due to the page and not to a lost
    // key press.
    QVERIFY(openFindDialog());
}

void tst_Demo::editingWhilePromptedFindsTheRightText_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("backwards");
    QTest::newRow("typed at the start") << "type at start" << false;
    QTest::newRow("typed over the match") << "type over match" << false;
    QTest::newRow("deleted at the start") << "delete at start" << false;
    QTest::newRow("typed at the start, backwards") << "type at start" << true;
    QTest::newRow("typed over the match, backwards") << "type over match" << true;
}

// The search goes on from the last match, wherever the edit moved it.
void tst_Demo::editingWhilePromptedFindsTheRightText()
{
    QFETCH(QString, edit);
    QFETCH(bool, backwards);

    ZFindDialog *dialog = openFindDialog();
    QVERIFY(dialog);
    typePattern(dialog, QStringLiteral("find"));
    if (backwards)
        tick(dialog, QStringLiteral("Find &backwards"));
    pressFind(dialog);
    const QTextCursor match = editor()->textCursor();
    QCOMPARE(match.selectedText().toLower(), QStringLiteral("find"));
    QVERIFY(findPrompt());

    QVERIFY(activateMainWindow());
    // Where the last match now ends (forwards) or begins (backwards).
    int resumeAfter = match.selectionEnd();
    // Both are read before the edit, because a QTextCursor moves along with changes to its
    // document.
    int resumeBefore = match.selectionStart();
    if (edit == QLatin1String("type at start")) {
        QTest::keyClick(editor(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(editor(), QStringLiteral("Hello, "));
        // "Hello, " has 7 characters, so a match from 20 to 24 now lies from 27 to 31.
        resumeAfter += 7;
        resumeBefore += 7;
    } else if (edit == QLatin1String("type over match")) {
        QTest::keyClicks(editor(), QStringLiteral("X"));
        resumeAfter = resumeBefore = match.selectionStart() + 1;
    } else {
        QTest::keyClick(editor(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(editor(), Qt::Key_Delete);
        // Ten presses of Delete remove ten characters ahead of the match, so it moves back by 10.
        // This holds because the match begins after them.
        resumeAfter -= 10;
        resumeBefore -= 10;
    }
    const QString text = editor()->toPlainText();
    const QList<int> candidates = backwards ? occurrences(text, QStringLiteral("find"), 0, resumeBefore)
                                            : occurrences(text, QStringLiteral("find"), resumeAfter);
    QVERIFY(!candidates.isEmpty());

    QVERIFY(clickPromptFind());
    const QTextCursor found = editor()->textCursor();
    QCOMPARE(found.selectedText().toLower(), QStringLiteral("find"));
    // The nearest match is wanted: forwards the first one after the old match, backwards the last
    // one before it.
    QCOMPARE(found.selectionStart(), backwards ? candidates.last() : candidates.first());
}

void tst_Demo::goingRoundStopsWhereTheSearchBegan_data()
{
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("line");

    QTest::newRow("forwards from the fourth line") << false << 3;
    QTest::newRow("backwards from the fourth line") << true << 3;
    QTest::newRow("forwards from the last line") << false << 5;
}

// A search from the cursor that continues from the other end visits every
// match once and stops where it began.
void tst_Demo::goingRoundStopsWhereTheSearchBegan()
{
    QFETCH(bool, backwards);
    QFETCH(int, line);

    QVERIFY(activateMainWindow());
    placeCursorAtLine(line);
    const int start = editor()->textCursor().position();
    const QString text = editor()->toPlainText();
    QList<int> before = occurrences(text, QStringLiteral("find"), 0, start);
    QList<int> after = occurrences(text, QStringLiteral("find"), start);
    QVERIFY(!before.isEmpty() && !after.isEmpty());
    // With matches at 5, 20, 40 and 60 and a start at 30, forwards gives 40, 60, 5, 20. Backwards,
    // both lists are reversed and swapped, which gives 20, 5, 60, 40.
    if (backwards) {
        std::reverse(before.begin(), before.end());
        std::reverse(after.begin(), after.end());
        std::swap(before, after);
    }
    // Kept apart because the first message counts only the matches up to the end of the text, the
    // last one those of both passes.
    const QList<int> firstPass = after;
    const QList<int> expected = after + before;

    ModalAnswerer answerer;
    // The first box, at the end of the text, is answered with Continue; the second, back at the
    // start of the search, with OK.
    answerer.clickButton(QStringLiteral("Continue"));
    answerer.clickButton(QStringLiteral("OK"));
    ZFindDialog *dialog = openFindDialog();
    QVERIFY(dialog);
    typePattern(dialog, QStringLiteral("find"));
    tick(dialog, QStringLiteral("From c&ursor"));
    if (backwards)
        tick(dialog, QStringLiteral("Find &backwards"));
    pressFind(dialog);
    QList<int> visited{editor()->textCursor().selectionStart()};
    // The limit leaves room for going round twice, so a search that passes its starting point
    // shows up as extra visits instead of running on.
    for (int step = 0; step < 2 * expected.size() + 2 && answerer.answered().size() < 2; ++step) {
        QVERIFY(clickPromptFind());
        // Continue finds the next match within the same click, so that position is recorded
        // although one message has been answered.
        if (answerer.answered().size() < 2)
            visited.append(editor()->textCursor().selectionStart());
    }
    QCOMPARE(visited, expected);
    QCOMPARE(answerer.answered().size(), 2);
    // This message is rich text, so its opening tag comes before the count.
    QVERIFY2(answerer.answered().first().text.startsWith(QStringLiteral("<qt>") + matchesFound(firstPass.size())),
             qPrintable(answerer.answered().first().text));
    QCOMPARE(answerer.last().text, matchesFound(expected.size()));
    QVERIFY(answerer.unexpected().isEmpty());
}

// A replacement that holds the pattern shows text replaced twice.
void tst_Demo::replaceGoingRoundStopsWhereItBegan()
{
    QVERIFY(activateMainWindow());
    placeCursorAtLine(3);
    QString expected = editor()->toPlainText();
    // Counted before the expected text is changed.
    const int count = occurrences(expected, QStringLiteral("find")).size();
    // Each match is replaced once. A second pass over the same place would turn "find it" into
    // "find it it", and the final comparison would show it.
    expected.replace(QStringLiteral("find"), QStringLiteral("find it"), Qt::CaseInsensitive);

    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("Restart"));
    answerer.clickButton(QStringLiteral("OK"));
    ZReplaceDialog *dialog = openReplaceDialog();
    QVERIFY(dialog);
    typePattern(dialog, QStringLiteral("find"));
    typeInto(dialog, QStringLiteral("Replace&ment text:"), QStringLiteral("find it"));
    // Without prompts, one press of the button runs through all the replacements, stopping only
    // for the two message boxes.
    tick(dialog, QStringLiteral("&Prompt on replace"), false);
    tick(dialog, QStringLiteral("From c&ursor"));
    pressFind(dialog);
    QTRY_COMPARE(answerer.answered().size(), 2);
    QVERIFY2(answerer.answered().first().text.contains(QLatin1String("restart search at the beginning")),
             qPrintable(answerer.answered().first().text));
    QCOMPARE(answerer.last().text, QStringLiteral("%1 replacements done.").arg(count));
    QCOMPARE(editor()->toPlainText(), expected);
    QVERIFY(answerer.unexpected().isEmpty());
}

// The replace prompt's buttons change the engine's copy of the text, so a
// change of the user's own while it asks ends the replace.
void tst_Demo::editingWhilePromptedEndsTheReplace()
{
    ZReplaceDialog *dialog = openReplaceDialog();
    QVERIFY(dialog);
    typePattern(dialog, QStringLiteral("find"));
    typeInto(dialog, QStringLiteral("Replace&ment text:"), QStringLiteral("seek"));
    tick(dialog, QStringLiteral("&Prompt on replace"));
    pressFind(dialog);
    // Becomes null by itself when the dialog is destroyed, which is what the wait below looks for;
    // a dialog merely hidden would not satisfy it.
    QPointer<QDialog> prompt;
    const auto dialogs = visibleDialogs<QDialog>(m_window.get());
    for (QDialog *candidate : dialogs) {
        // The replace dialog has the title "Replace Text", so the exact title picks out the
        // prompt.
        if (candidate->windowTitle() == QLatin1String("Replace"))
            prompt = candidate;
    }
    QVERIFY(prompt);
    QVERIFY(buttonLabelled(prompt, QStringLiteral("Replace")));

    QVERIFY(activateMainWindow());
    QTest::keyClick(editor(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(editor(), QStringLiteral("Hello, "));
    // Taken after typing, so the later comparison shows that ending the replace did not write an
    // older text over the user's.
    const QString edited = editor()->toPlainText();
    QTRY_VERIFY(!prompt);
    QCOMPARE(editor()->toPlainText(), edited);
    // The sample text still begins with the same words after the insertion, so nothing there was
    // replaced.
    QVERIFY(edited.startsWith(QLatin1String("Hello, This file")));
}

void tst_Demo::replaceKeyOpensTheTitledReplaceDialog()
{
    // Sent straight to the editor, relying on init() to have made the window active.
    QTest::keyClick(editor(), Qt::Key_R, Qt::ControlModifier);
    const QList<ZReplaceDialog *> dialogs = visibleDialogs<ZReplaceDialog>(m_window.get());
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.first()->windowTitle(), QStringLiteral("Replace Text"));
    // The open replace dialog is itself a ZFindDialog, so the filtered list is needed to show that
    // no plain one opened.
    QVERIFY(visibleFindDialogs(m_window.get()).isEmpty());
}

// The find page's own buttons must not take the File menu's Alt+F.
void tst_Demo::altFOpensTheFileMenu()
{
    QMenu *fileMenu = nullptr;
    const auto actions = m_window->menuBar()->actions();
    for (QAction *action : actions) {
        // The text of an action includes the mnemonic mark, which is also what gives the menu its
        // Alt+F.
        if (action->text() == QLatin1String("&File"))
            fileMenu = action->menu();
    }
    QVERIFY(fileMenu);
    // If a visible button claimed the same mnemonic, Qt would treat the key as ambiguous and the
    // menu would stay closed.
    QTest::keyClick(editor(), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(fileMenu->isVisible());
    // Closes the menu again so that no popup is open when cleanup() destroys the window.
    QTest::keyClick(fileMenu, Qt::Key_Escape);
    QTRY_VERIFY(!fileMenu->isVisible());
}

QTEST_MAIN(tst_Demo)
#include "tst_demo.moc"
