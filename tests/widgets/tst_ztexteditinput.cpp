// The editing keys of ZTextEdit (pressed as a user presses them, the keys
// taken from the standard shortcut table), its context menu (opened and
// answered by clicks) and speech.

#include "orthontestsupport.h"

#include <zfinddialog.h>
#include <zreplacedialog.h>
#include <VantroConfigWidgets/zstandardaction.h>
#include <VantroConfigWidgets/zstandardshortcut.h>
#include <ztextedit.h>

#include <menutext.h>
#include <modalanswerer.h>
#include <popupmenuchooser.h>
#include <windowfocus.h>

#include <qtcompat.h>

#include <speechsupport.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextToSpeech>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

using QueloraTest::clickEntry;
using QueloraTest::ModalAnswerer;

namespace
{
using Shortcut = ZStandardShortcut::StandardShortcut;

// Splits the sequence into key and modifiers, because QTest::keyClick takes the two separately.
// The click also goes through Qt's shortcut handling, so an action of the window can take the key
// before the widget sees it.
void press(QWidget *widget, const QKeySequence &key)
{
    QTest::keyClick(widget, QueloraTest::keyOf(key), QueloraTest::modifiersOf(key));
}

// Makes a selection that runs from anchor to position, with the caret at position. Equal values
// give a bare caret without a selection, as the rows that start with 11 and 11 do.
void select(QTextEdit *edit, int anchor, int position)
{
    // textCursor() hands out a copy, so moving it changes nothing in the editor until
    // setTextCursor() puts it back.
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(anchor);
    // KeepAnchor leaves the anchor where the line above put it; without it the second move would
    // drop the selection.
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

// Takes the expected label from a throwaway action of the same library, so the comparisons hold
// whatever wording that library gives the entry.
QString standardText(ZStandardAction::StandardAction id)
{
    // The action has no parent, so the scoped pointer is what deletes it.
    QScopedPointer<QAction> action(ZStandardAction::create(id, nullptr));
    return QueloraTest::readableEntryText(action.data());
}

// Flattens a menu into a list of labels in menu order with "-" for a separator, so that a single
// comparison covers the entries, their order and their grouping.
QStringList entryTexts(const QMenu *menu)
{
    QStringList texts;
    const auto actions = menu->actions();
    for (const QAction *action : actions)
        texts << (action->isSeparator() ? QStringLiteral("-") : QueloraTest::readableEntryText(action));
    return texts;
}

// The menu a right click opens (at the middle of the view, or at the given
// document position), answered by action.
void rightClick(ZTextEdit *edit, std::function<void(QMenu *)> action, int documentPosition = -1)
{
    // The chooser is local and has to be in place before the event is sent: callers check the
    // outcome as soon as this function returns.
    QueloraTest::PopupMenuChooser chooser{QString()};
    chooser.handOver(std::move(action));
    QPoint position = edit->viewport()->rect().center();
    // 0 is a valid document position, which is why the default for "no position given" is -1.
    if (documentPosition >= 0) {
        QTextCursor cursor(edit->document());
        cursor.setPosition(documentPosition);
        // cursorRect() answers in viewport coordinates, which is what the event below needs, as it
        // is sent to the viewport and not to the editor.
        position = edit->cursorRect(cursor).center();
    }
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, edit->viewport()->mapToGlobal(position));
    QCoreApplication::sendEvent(edit->viewport(), &event);
}

// Opens the context menu and clicks the entry with this label. Where the entry is missing or
// disabled the menu is closed with nothing chosen, so the test goes on and fails at its next check
// instead of waiting on an open menu.
void chooseEntry(ZTextEdit *edit, const QString &text, int documentPosition = -1)
{
    // The label is captured by value, so the handler does not depend on the caller's string.
    rightClick(
        edit,
        [text](QMenu *menu) {
            QAction *entry = QueloraTest::entryNamed(menu, text);
            if (entry && entry->isEnabled())
                clickEntry(menu, entry);
            else
                menu->close();
        },
        documentPosition);
}
}

// Each test works on a new editor in its own window: init() builds both, the test fills and shows
// them through showEdit() where it needs focus, and cleanup() deletes them and puts the default
// shortcuts back. The home folder and the spelling environment are set up once and shared by the
// tests, so a test that changes files there has to restore them.
class tst_ZTextEditInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void editingKeys_data();
    void editingKeys();
    void undoAndRedoKeys();
    void pasteOfAnEmptyClipboard();
    void pageKeys();
    void selectionClipboardUnderX();
    void applicationShortcutDoesNotStealTheKeys_data();
    void applicationShortcutDoesNotStealTheKeys();
    void keysWithoutANameAreNeverClaimed();
    void shortcutChangedWhileRunning();
    void badShortcutFileGivesTheDefaults_data();
    void badShortcutFileGivesTheDefaults();

    void menuOfAnEditableWidget();
    void menuOfAReadOnlyWidget();
    void menuOfAnEmptyDocument();
    void menuEntriesTriggered();
    void languageEntries();
    void staleEntriesNeverMatch();
    void entryDeletingTheWidget();
    void speakText();
    void wordThatCannotBeSavedIsReported_data();
    void wordThatCannotBeSavedIsReported();
    void deletedWhileSpeaking();

private:
    bool showEdit(const QString &text);

    // Stands in for the user's home. As the first member it is destroyed last, so the folder still
    // exists while the members below go.
    QTemporaryDir m_home;
    OrthonTest::SpellEnvironment m_spell;
    // Owns the editor as its child widget; resetting it deletes both.
    QScopedPointer<QWidget> m_window;
    // Not owned here. It has to be set to null wherever the editor is deleted, be it with the
    // window or directly by a test.
    ZTextEdit *m_edit = nullptr;
};

void tst_ZTextEditInput::initTestCase()
{
    // The shortcut file this test writes stays its own: test mode puts
    // configuration under the home folder.
    qRegisterMetaType<QMenu *>();
    // If the temporary folder could not be made, its path must not become HOME.
    QVERIFY(m_home.isValid());
    // HOME has to be changed before the shortcuts are reloaded and their path is asked for, or
    // both could still refer to the real home.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QVERIFY(m_spell.setUp());
    ZStandardShortcut::reload();
    // This check protects the user: cleanup() deletes the file at this path after each test, so a
    // path outside the temporary folder would mean deleting the user's own shortcuts.
    QVERIFY(ZStandardShortcut::configFilePath().startsWith(m_home.path()));
}

// QTest calls this before each test function and again before each data row.
// deletedWhileSpeaking() also calls it by hand to get a new editor.
void tst_ZTextEditInput::init()
{
    m_window.reset(new QWidget);
    auto *layout = new QVBoxLayout(m_window.data());
    m_edit = new ZTextEdit(m_window.data());
    layout->addWidget(m_edit);
}

// Runs after each data row as well, also when the row failed or was skipped. The file is removed
// before the reload, as a reload in front of it would read the test's bindings again and carry
// them into the next test.
void tst_ZTextEditInput::cleanup()
{
    m_window.reset();
    m_edit = nullptr;
    QFile::remove(ZStandardShortcut::configFilePath());
    ZStandardShortcut::reload();
}

// Returns whether the window was shown and the editor got the focus, so callers wrap it in
// QVERIFY. setPlainText() also puts the caret at 0 and empties the undo history, and the set
// window size keeps the viewport small enough for pageKeys() to scroll.
bool tst_ZTextEditInput::showEdit(const QString &text)
{
    m_edit->setPlainText(text);
    m_window->resize(400, 300);
    return QueloraTest::showAndFocus(m_window.data(), m_edit);
}

void tst_ZTextEditInput::editingKeys_data()
{
    // The shortcut is stored as an int, a type QTest can hold without a metatype declaration;
    // editingKeys() casts it back.
    QTest::addColumn<int>("shortcut");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedPosition");
    QTest::addColumn<QString>("expectedClipboard");

    // 11 characters, with "world" at 6 to 11; the rows below count on these positions.
    const QString hello = QStringLiteral("Hello world");
    // "first line" takes 0 to 10 with the line break at 10, so the second line starts at 11 and
    // the text ends at 22.
    const QString lines = QStringLiteral("first line\nsecond line");
    using S = ZStandardShortcut::StandardShortcut;
    QTest::newRow("copy") << int(S::Copy) << false << hello << 6 << 11 << "" << hello << 11 << "world";
    QTest::newRow("copy, read-only") << int(S::Copy) << true << hello << 6 << 11 << "" << hello << 11 << "world";
    // The whole text is selected, so the paste replaces it, and the caret ends behind the six
    // letters of "pasted".
    QTest::newRow("paste over everything") << int(S::Paste) << false << hello << 0 << 11 << "pasted" << "pasted" << 6
                                           << "pasted";
    QTest::newRow("paste, read-only") << int(S::Paste) << true << hello << 0 << 11 << "pasted" << hello << 11
                                      << "pasted";
    QTest::newRow("cut") << int(S::Cut) << false << hello << 6 << 11 << "" << "Hello " << 6 << "world";
    // The "x" shows that a refused cut also leaves the clipboard alone; with an empty clipboard at
    // the start, a cut that wrongly emptied it would go unnoticed.
    QTest::newRow("cut, read-only") << int(S::Cut) << true << hello << 6 << 11 << "x" << hello << 11 << "x";
    QTest::newRow("delete word back") << int(S::DeleteWordBack) << false << hello << 11 << 11 << "" << "Hello " << 6
                                      << "";
    QTest::newRow("delete word back, read-only") << int(S::DeleteWordBack) << true << hello << 11 << 11 << "" << hello
                                                 << 11 << "";
    // The space behind the word goes with it: "Hello " is removed and "world" is left with the
    // caret still at 0.
    QTest::newRow("delete word forward") << int(S::DeleteWordForward) << false << hello << 0 << 0 << "" << "world" << 0
                                         << "";
    QTest::newRow("delete word forward, read-only") << int(S::DeleteWordForward) << true << hello << 0 << 0 << ""
                                                    << hello << 0 << "";
    // From the caret at 11 one word back is 6, the start of "world". A result of 3 would mean that
    // the caret had gone to the edge of the selection instead of moving by a word.
    QTest::newRow("word left drops the selection") << int(S::BackwardWord) << false << hello << 3 << 11 << "" << hello
                                                   << 6 << "";
    QTest::newRow("word right, read-only") << int(S::ForwardWord) << true << hello << 0 << 0 << "" << hello << 6 << "";
    QTest::newRow("begin") << int(S::Begin) << false << lines << 15 << 15 << "" << lines << 0 << "";
    QTest::newRow("end, read-only") << int(S::End) << true << lines << 2 << 2 << "" << lines << 22 << "";
    // 15 lies inside the second line, so its beginning is 11 and not 0, which is what tells this
    // key from the one that goes to the beginning of the text.
    QTest::newRow("beginning of line") << int(S::BeginningOfLine) << false << lines << 15 << 15 << "" << lines << 11
                                       << "";
    // 10 is the place just before the line break; 11 would already be on the next line.
    QTest::newRow("end of line") << int(S::EndOfLine) << false << lines << 2 << 2 << "" << lines << 10 << "";
}

// Every key of the command's list, each on a fresh state.
void tst_ZTextEditInput::editingKeys()
{
    QFETCH(int, shortcut);
    QFETCH(bool, readOnly);
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QString, clipboard);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedPosition);
    QFETCH(QString, expectedClipboard);

    QVERIFY(showEdit(text));
    const QList<QKeySequence> keys = ZStandardShortcut::shortcut(Shortcut(shortcut));
    // With an empty list the loop below would press nothing and the row would pass without testing
    // a key.
    QVERIFY(!keys.isEmpty());
    for (const QKeySequence &key : keys) {
        // The previous key may have changed text, selection and clipboard, so all three are set
        // again before the next one. Read-only mode comes back only after the text is in place.
        m_edit->setReadOnly(false);
        m_edit->setPlainText(text);
        m_edit->setReadOnly(readOnly);
        select(m_edit, anchor, position);
        // Set after the selection is made and right before the key, so what is read back below
        // comes from this key press.
        QApplication::clipboard()->setText(clipboard);
        press(m_edit, key);
        QCOMPARE(m_edit->toPlainText(), expectedText);
        QCOMPARE(m_edit->textCursor().position(), expectedPosition);
        QCOMPARE(QApplication::clipboard()->text(), expectedClipboard);
    }
}

// Nothing copied yet: the clipboard offers no format at all, and the paste
// keys leave the text as it is (Qt 6.4's own paste crashed there).
void tst_ZTextEditInput::pasteOfAnEmptyClipboard()
{
    QVERIFY(showEdit(QStringLiteral("Hello world")));
    QApplication::clipboard()->clear();
    // Clearing may take effect only after events have been processed, so the test waits for it.
    // mimeData() may then be null or an object without formats, and either counts as empty.
    QTRY_VERIFY(!QApplication::clipboard()->mimeData() || QApplication::clipboard()->mimeData()->formats().isEmpty());
    for (const QKeySequence &key : ZStandardShortcut::paste()) {
        // The selection makes a wrong paste visible: putting in an empty text would replace
        // "Hello" and leave " world".
        select(m_edit, 0, 5);
        press(m_edit, key);
        QCOMPARE(m_edit->toPlainText(), QStringLiteral("Hello world"));
    }
}

void tst_ZTextEditInput::undoAndRedoKeys()
{
    // Starts from an empty document, so that undoing the typing gives an empty text again.
    QVERIFY(showEdit(QString()));
    const QKeySequence undo = ZStandardShortcut::undo().first();
    const QKeySequence redo = ZStandardShortcut::redo().first();
    // Qt merges letters typed one after the other into one undo step, so a single undo below takes
    // back the whole word.
    QTest::keyClicks(m_edit, QStringLiteral("typed"));
    press(m_edit, undo);
    QCOMPARE(m_edit->toPlainText(), QString());
    press(m_edit, redo);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("typed"));

    // Read-only: both keys are swallowed, the text stays.
    m_edit->setReadOnly(true);
    // There is a step to undo at this point, so unchanged text shows that the key was refused and
    // not that it had nothing to do.
    press(m_edit, undo);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("typed"));
    // Editable again for one undo, which leaves a step to redo; without it the read-only redo
    // below would have nothing it could wrongly bring back.
    m_edit->setReadOnly(false);
    press(m_edit, undo);
    QCOMPARE(m_edit->toPlainText(), QString());
    m_edit->setReadOnly(true);
    press(m_edit, redo);
    QCOMPARE(m_edit->toPlainText(), QString());
}

void tst_ZTextEditInput::pageKeys()
{
    QStringList lines;
    // 200 lines are far more than a window 300 pixels high can show, so there is room for a full
    // page of scrolling.
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1").arg(i);
    QVERIFY(showEdit(lines.join(QLatin1Char('\n'))));
    const QKeySequence next = ZStandardShortcut::next().first();
    const QKeySequence prior = ZStandardShortcut::prior().first();
    QScrollBar *bar = m_edit->verticalScrollBar();
    // The page step is compared with the absolute scroll value below, which works only when
    // scrolling starts from 0.
    QCOMPARE(bar->value(), 0);

    press(m_edit, next);
    const int lineHeight = m_edit->cursorRect().height();
    // Whole lines only: a viewport of 250 pixels with lines of 17 would give 14. The comparison
    // below allows a difference of one line for this rounding and for the document's margin.
    const int linesPerPage = m_edit->viewport()->height() / lineHeight;
    const int block = m_edit->textCursor().blockNumber();
    // About one viewport down, and one page scrolled.
    QVERIFY2(qAbs(block - linesPerPage) <= 1, qPrintable(QStringLiteral("%1 %2").arg(block).arg(linesPerPage)));
    QCOMPARE(bar->value(), bar->pageStep());
    // One page up from one page down has to end on the first line again, with the caret inside the
    // visible part.
    press(m_edit, prior);
    QCOMPARE(m_edit->textCursor().blockNumber(), 0);
    QVERIFY(m_edit->viewport()->rect().contains(m_edit->cursorRect()));

    // On the last line nothing moves or scrolls.
    QTextCursor last = m_edit->textCursor();
    // This moves a copy of the cursor; the editor follows with setTextCursor(), which also scrolls
    // the caret into view.
    last.movePosition(QTextCursor::End);
    m_edit->setTextCursor(last);
    // Read only now, because setting the cursor at the end has just scrolled the view.
    const int value = bar->value();
    press(m_edit, next);
    QCOMPARE(m_edit->textCursor().position(), last.position());
    QCOMPARE(bar->value(), value);

    // A document shorter than the viewport: to the last line, no scrolling.
    m_edit->setPlainText(QStringLiteral("a\nb\nc"));
    press(m_edit, next);
    QCOMPARE(m_edit->textCursor().blockNumber(), 2);
    QCOMPARE(bar->value(), 0);
}

void tst_ZTextEditInput::selectionClipboardUnderX()
{
    QClipboard *clipboard = QApplication::clipboard();
    // The selection clipboard is a platform feature, known above all from X11; elsewhere there is
    // nothing to test.
    if (!clipboard->supportsSelection())
        QSKIP("No selection clipboard on this platform");
    QVERIFY(showEdit(QStringLiteral("Hello")));
    const QKeySequence key = ZStandardShortcut::pasteSelection().first();
    clipboard->setText(QStringLiteral("selected "), QClipboard::Selection);
    // The selection may go through the window system, so the test waits until it can be read back
    // before pressing the key.
    QVERIFY(QTest::qWaitFor([clipboard] { return clipboard->text(QClipboard::Selection) == QLatin1String("selected "); }));
    // With the caret at 0 the pasted text has to land in front of "Hello".
    select(m_edit, 0, 0);
    press(m_edit, key);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("selected Hello"));

    // No key may edit a read-only widget.
    m_edit->setReadOnly(true);
    // The selection still holds "selected ", so a key that got through would put it in a second
    // time.
    press(m_edit, key);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("selected Hello"));

    // An empty selection clipboard: nothing, and the key is still swallowed.
    m_edit->setReadOnly(false);
    clipboard->setText(QString(), QClipboard::Selection);
    // Wait for the empty selection too, or the key press could still paste the old text.
    QVERIFY(QTest::qWaitFor([clipboard] { return clipboard->text(QClipboard::Selection).isEmpty(); }));
    press(m_edit, key);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("selected Hello"));
}

void tst_ZTextEditInput::applicationShortcutDoesNotStealTheKeys_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<bool>("findReplaceEnabled");
    // True where the editor has to take the key itself, false where the application's action has
    // to be triggered.
    QTest::addColumn<bool>("widgetKeeps");
    QTest::newRow("find") << ZStandardShortcut::find().first() << true << true;
    // With find and replace switched off the editor has no use for the key, so it must leave it to
    // the application.
    QTest::newRow("find, find and replace off") << ZStandardShortcut::find().first() << false << false;
    QTest::newRow("replace") << ZStandardShortcut::replace().first() << true << true;
    QTest::newRow("copy") << ZStandardShortcut::copy().first() << true << true;
    // Copying does not depend on the find and replace switch, so the editor keeps this key.
    QTest::newRow("copy, find and replace off") << ZStandardShortcut::copy().first() << false << true;
    // Taken from Qt's own standard keys, to cover a key that is not looked up in
    // ZStandardShortcut.
    QTest::newRow("select all") << QKeySequence(QKeySequence::SelectAll) << true << true;
    // The editor has no use for Ctrl+J under the default bindings, so the application's action
    // gets it.
    QTest::newRow("unrelated key") << QKeySequence(Qt::CTRL | Qt::Key_J) << true << false;
}

void tst_ZTextEditInput::applicationShortcutDoesNotStealTheKeys()
{
    QFETCH(QKeySequence, key);
    QFETCH(bool, findReplaceEnabled);
    QFETCH(bool, widgetKeeps);

    auto *action = new QAction(QStringLiteral("Application's own"), m_window.data());
    action->setShortcut(key);
    // An action's shortcut works only once the action is added to a widget; being a child of the
    // window is not enough.
    m_window->addAction(action);
    QSignalSpy triggered(action, &QAction::triggered);
    m_edit->enableFindReplace(findReplaceEnabled);
    QVERIFY(showEdit(QStringLiteral("some text")));
    // Part of the text is selected, so copy has something to work on and select-all has to change
    // the selection.
    select(m_edit, 0, 4);

    press(m_edit, key);
    // One key press must reach exactly one of the two: if the editor accepts the shortcut override
    // the action stays silent, otherwise it is triggered once.
    QCOMPARE(triggered.count(), widgetKeeps ? 0 : 1);
    // A silent action alone would not show that the editor did its part, so the dialog is looked
    // for as well. With the feature switched off there must be none.
    if (key == ZStandardShortcut::find().first())
        QCOMPARE(m_edit->findChild<ZFindDialog *>() != nullptr, findReplaceEnabled);
    if (key == ZStandardShortcut::replace().first())
        QVERIFY(m_edit->findChild<ZReplaceDialog *>());
    if (key == QKeySequence(QKeySequence::SelectAll))
        QCOMPARE(m_edit->textCursor().selectedText(), QStringLiteral("some text"));
}

// A key Qt cannot name gives an empty sequence, like an unbound entry: the
// widget leaves such keys to QTextEdit, in both phases.
void tst_ZTextEditInput::keysWithoutANameAreNeverClaimed()
{
    QVERIFY(showEdit(QStringLiteral("text")));
    // A plain QTextEdit serves as the reference, so the test expects what the Qt in use does and
    // no fixed answer.
    QTextEdit plain;
    for (const int key : {0, int(Qt::Key_unknown)}) {
        for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
            QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
            // Qt creates events as accepted. Ignoring them first means that an accepted event
            // afterwards was accepted by the widget.
            override.ignore();
            QCoreApplication::sendEvent(m_edit, &override);
            QKeyEvent plainOverride(QEvent::ShortcutOverride, key, modifiers);
            plainOverride.ignore();
            QCoreApplication::sendEvent(&plain, &plainOverride);
            QCOMPARE(override.isAccepted(), plainOverride.isAccepted());
        }
    }
    // Such a key still types its text.
    QTest::sendKeyEvent(QTest::Click, m_edit, Qt::Key_unknown, QStringLiteral("\u00e9"), Qt::NoModifier);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("\u00e9text"));
}

// The user binds find to another key while the application runs; the next
// key press uses it, and the old key is no longer claimed.
void tst_ZTextEditInput::shortcutChangedWhileRunning()
{
    QVERIFY(showEdit(QStringLiteral("some text")));
    const QString path = ZStandardShortcut::configFilePath();
    // In the new home folder the configuration folder may not exist yet, and opening the file
    // would not create it.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Shortcuts]\nFind=Ctrl+J\n");
    // Closing writes the buffered contents out; the wait below depends on them being in the file.
    file.close();
    // reload() is left out on purpose of the test: the new binding has to be noticed while
    // running, so the test waits until find() returns Ctrl+J.
    QVERIFY(QTest::qWaitFor([] { return ZStandardShortcut::find() == QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_J)}; }));

    // The old key has to be pressed first. After Ctrl+J the dialog exists, and its absence could
    // no longer show that Ctrl+F is unused.
    press(m_edit, QKeySequence(Qt::CTRL | Qt::Key_F));
    QVERIFY(!m_edit->findChild<ZFindDialog *>());
    press(m_edit, QKeySequence(Qt::CTRL | Qt::Key_J));
    QVERIFY(m_edit->findChild<ZFindDialog *>());
}

void tst_ZTextEditInput::badShortcutFileGivesTheDefaults_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("readable");
    // A damaged group header, a key name Qt does not know and stray separators, to cover contents
    // that can be read but make no sense.
    QTest::newRow("nonsense") << QByteArray("\x01\xff[[[Shortcuts\nFind=Ctrl+Frobnicate+\nCopy=;;;\n") << true;
    QTest::newRow("binary") << QByteArray(4096, '\0') << true;
    // The contents are valid and would bind find to Ctrl+J, so Ctrl+F opening the dialog shows
    // that the file was not used.
    QTest::newRow("unreadable") << QByteArray("[Shortcuts]\nFind=Ctrl+J\n") << false;
}

void tst_ZTextEditInput::badShortcutFileGivesTheDefaults()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, readable);
    const QString path = ZStandardShortcut::configFilePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    // Read permission is taken away only after writing, and before the reload that has to fail on
    // it.
    if (!readable)
        QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
    ZStandardShortcut::reload();
    // A process with root rights can open the file in spite of its permissions, and then this row
    // has nothing to show.
    if (!readable && QFile(path).open(QIODevice::ReadOnly))
        QSKIP("Running with rights that read any file");

    QVERIFY(showEdit(QStringLiteral("some text")));
    select(m_edit, 0, 4);
    // The default keys are spelled out here. Asking ZStandardShortcut for them would use the same
    // table that is under test, and a wrong binding would pass.
    press(m_edit, QKeySequence(Qt::CTRL | Qt::Key_C));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("some"));
    press(m_edit, QKeySequence(Qt::CTRL | Qt::Key_F));
    QVERIFY(m_edit->findChild<ZFindDialog *>());
}

void tst_ZTextEditInput::menuOfAnEditableWidget()
{
    m_edit->setPlainText(QStringLiteral("text"));
    m_edit->setCheckSpellingEnabled(true);
    // mousePopupMenu() builds the menu without showing it and leaves its deletion to the caller,
    // so no visible window is needed here.
    QScopedPointer<QMenu> menu(m_edit->mousePopupMenu());
    QVERIFY(menu);
    QStringList texts = entryTexts(menu.data());
    // Qt's entries come first; the clear entry stands before the separator
    // in front of select-all.
    const int selectAll = texts.indexOf(QStringLiteral("Select All"));
    // More than 2 makes sure that both entries looked at below exist and that at least one entry
    // stands before the clear entry.
    QVERIFY(selectAll > 2);
    QCOMPARE(texts.at(selectAll - 1), QStringLiteral("-"));
    QCOMPARE(texts.at(selectAll - 2), standardText(ZStandardAction::Clear));
    // Comparing the whole rest of the list also catches extra entries, wrong order and doubled
    // separators.
    texts = texts.mid(selectAll + 1);
    QCOMPARE(texts, (QStringList{QStringLiteral("-"), QStringLiteral("Check Spelling..."),
                                 QStringLiteral("Spell Checking Language"), QStringLiteral("Auto Spell Check"),
                                 QStringLiteral("-"), QStringLiteral("Allow Tabulations"), QStringLiteral("-"),
                                 standardText(ZStandardAction::Find), standardText(ZStandardAction::FindNext),
                                 standardText(ZStandardAction::FindPrev), standardText(ZStandardAction::Replace),
                                 QStringLiteral("-"), QStringLiteral("Speak Text")}));
    QVERIFY(QueloraTest::entryNamed(menu.data(), QStringLiteral("Auto Spell Check"))->isChecked());
    // Checked by default. The mark means that the Tab key types a tabulation, so it is the
    // opposite of tabChangesFocus(), as menuEntriesTriggered() shows.
    QVERIFY(QueloraTest::entryNamed(menu.data(), QStringLiteral("Allow Tabulations"))->isChecked());
    QVERIFY(QueloraTest::entryNamed(menu.data(), standardText(ZStandardAction::Find))->isEnabled());
    // No find session yet.
    QVERIFY(!QueloraTest::entryNamed(menu.data(), standardText(ZStandardAction::FindNext))->isEnabled());
    QVERIFY(!QueloraTest::entryNamed(menu.data(), standardText(ZStandardAction::FindPrev))->isEnabled());

    // Switched off: entries go from menus built afterwards.
    m_edit->setCheckSpellingEnabled(false);
    m_edit->showTabAction(false);
    m_edit->enableFindReplace(false);
    // A menu keeps the entries it was built with, so the changed settings can be seen only in a
    // new one.
    menu.reset(m_edit->mousePopupMenu());
    texts = entryTexts(menu.data());
    QVERIFY(!texts.contains(QStringLiteral("Spell Checking Language")));
    // Switching automatic checking off removes the language submenu, while the manual check stays
    // and the automatic one stays as an unchecked entry, so it can be switched on again.
    QVERIFY(texts.contains(QStringLiteral("Check Spelling...")));
    QVERIFY(!QueloraTest::entryNamed(menu.data(), QStringLiteral("Auto Spell Check"))->isChecked());
    QVERIFY(!texts.contains(QStringLiteral("Allow Tabulations")));
    QVERIFY(!texts.contains(standardText(ZStandardAction::Find)));
    QVERIFY(!texts.contains(standardText(ZStandardAction::Replace)));
}

void tst_ZTextEditInput::menuOfAReadOnlyWidget()
{
    m_edit->setPlainText(QStringLiteral("text"));
    m_edit->setReadOnly(true);
    QScopedPointer<QMenu> menu(m_edit->mousePopupMenu());
    QStringList texts = entryTexts(menu.data());
    const int selectAll = texts.indexOf(QStringLiteral("Select All"));
    QVERIFY(selectAll >= 0);
    QVERIFY(!texts.contains(standardText(ZStandardAction::Clear)));
    // The full list also shows what has to be absent: the spelling, tabulation and replace
    // entries, which belong to editing.
    QCOMPARE(texts.mid(selectAll + 1),
             (QStringList{QStringLiteral("-"), standardText(ZStandardAction::Find),
                          standardText(ZStandardAction::FindNext), standardText(ZStandardAction::FindPrev),
                          QStringLiteral("-"), QStringLiteral("Speak Text")}));
}

void tst_ZTextEditInput::menuOfAnEmptyDocument()
{
    // No text is set, as the editor from init() is empty already. Checking is switched on so that
    // the language entry exists.
    m_edit->setCheckSpellingEnabled(true);
    QScopedPointer<QMenu> menu(m_edit->mousePopupMenu());
    // These entries work on text and have none here. The label is the failure message, as the loop
    // would otherwise not tell which entry failed.
    for (const QString &text : {standardText(ZStandardAction::Clear), QStringLiteral("Check Spelling..."),
                                standardText(ZStandardAction::Find), standardText(ZStandardAction::FindNext),
                                standardText(ZStandardAction::FindPrev), standardText(ZStandardAction::Replace),
                                QStringLiteral("Speak Text")})
        QVERIFY2(!QueloraTest::entryNamed(menu.data(), text)->isEnabled(), qPrintable(text));
    // These entries are settings that do not depend on the text, so they stay enabled.
    for (const QString &text :
         {QStringLiteral("Auto Spell Check"), QStringLiteral("Allow Tabulations"), QStringLiteral("Spell Checking Language")})
        QVERIFY2(QueloraTest::entryNamed(menu.data(), text)->isEnabled(), qPrintable(text));
}

void tst_ZTextEditInput::menuEntriesTriggered()
{
    QVERIFY(showEdit(QStringLiteral("first paragraph\nsecond paragraph")));
    // The signal carries a QMenu pointer, a type the spy can record because initTestCase()
    // registered it.
    QSignalSpy announced(m_edit, &ZTextEdit::aboutToShowContextMenu);

    chooseEntry(m_edit, QStringLiteral("Auto Spell Check"));
    QCOMPARE(announced.count(), 1);
    QVERIFY(m_edit->checkSpellingEnabled());
    chooseEntry(m_edit, QStringLiteral("Auto Spell Check"));
    QVERIFY(!m_edit->checkSpellingEnabled());

    // The entry starts out checked, so the first choice unchecks it and makes Tab move the focus;
    // the second one turns that round.
    chooseEntry(m_edit, QStringLiteral("Allow Tabulations"));
    QVERIFY(m_edit->tabChangesFocus());
    chooseEntry(m_edit, QStringLiteral("Allow Tabulations"));
    QVERIFY(!m_edit->tabChangesFocus());

    // Clear, then one undo brings the whole text back.
    chooseEntry(m_edit, standardText(ZStandardAction::Clear));
    QCOMPARE(m_edit->toPlainText(), QString());
    m_edit->undo();
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("first paragraph\nsecond paragraph"));

    // The find entry opens the dialog; its session enables find next.
    chooseEntry(m_edit, standardText(ZStandardAction::Find));
    auto *dialog = m_edit->findChild<ZFindDialog *>();
    // The dialog is a window of its own, so the test waits until it is on the screen before typing
    // into it.
    QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));
    QLineEdit *field = dialog->findChild<QLineEdit *>();
    QVERIFY(field);
    QTest::keyClicks(field, QStringLiteral("paragraph"));
    QTest::keyClick(field, Qt::Key_Return);
    // "first " is six characters long, so the first match starts at 6.
    QCOMPARE(m_edit->textCursor().selectionStart(), 6);
    QScopedPointer<QMenu> menu(m_edit->mousePopupMenu());
    QVERIFY(QueloraTest::entryNamed(menu.data(), standardText(ZStandardAction::FindNext))->isEnabled());
    QVERIFY(QueloraTest::entryNamed(menu.data(), standardText(ZStandardAction::FindPrev))->isEnabled());
    // The menu was built only to look at its entries; it goes before the next right click opens
    // another one.
    menu.reset();
    // The find dialog may have taken the activation. activateWindow() acts on the window around
    // the editor, which is why the wait is for m_window.
    m_edit->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.data()));
    chooseEntry(m_edit, standardText(ZStandardAction::FindNext));
    // The first line takes 0 to 15 with its line break at 15, the second starts at 16, and "second
    // " adds 7: 16 + 7 = 23.
    QCOMPARE(m_edit->textCursor().selectionStart(), 23);
    chooseEntry(m_edit, standardText(ZStandardAction::FindPrev));
    QCOMPARE(m_edit->textCursor().selectionStart(), 6);

    chooseEntry(m_edit, standardText(ZStandardAction::Replace));
    QVERIFY(m_edit->findChild<ZReplaceDialog *>());
}

void tst_ZTextEditInput::languageEntries()
{
    QVERIFY(showEdit(QStringLiteral("text")));
    m_edit->setCheckSpellingEnabled(true);
    QSignalSpy changed(m_edit, &ZTextEdit::languageChanged);
    // Filled in by the handler once the entry is found. It stays empty if the submenu or the
    // language is missing, and the check after the click reports that.
    QString chosen;
    rightClick(m_edit, [&chosen](QMenu *menu) {
        QAction *entry = QueloraTest::entryNamed(menu, QStringLiteral("Spell Checking Language"));
        QMenu *languages = entry ? entry->menu() : nullptr;
        if (!languages) {
            menu->close();
            return;
        }
        // With no language chosen the speller's default is checked.
        clickEntry(menu, entry);
        // The submenu opens in response to the click, so looking into it is put off to the event
        // loop. With the submenu as context object the call is dropped if the submenu is deleted
        // first.
        QTimer::singleShot(0, languages, [menu, languages, &chosen] {
            if (!QTest::qWaitFor([languages] { return languages->isVisible(); })) {
                // Close the menu on this path too, or it would stay open with nobody to answer it.
                menu->close();
                return;
            }
            const auto entries = languages->actions();
            for (QAction *language : entries) {
                // Entries are matched by the code they carry as data, since their labels are
                // display names.
                if (language->data().toString() == QLatin1String("eo")) {
                    chosen = language->text();
                    clickEntry(languages, language);
                    return;
                }
            }
            // Reached when no entry has the code "eo"; chosen then stays empty.
            menu->close();
        });
    });
    QVERIFY(!chosen.isEmpty());
    // The language is the entry's code, not its display name.
    QCOMPARE(m_edit->spellCheckingLanguage(), QStringLiteral("eo"));
    QCOMPARE(changed.count(), 1);

    QScopedPointer<QMenu> menu(m_edit->mousePopupMenu());
    QMenu *languages = QueloraTest::entryNamed(menu.data(), QStringLiteral("Spell Checking Language"))->menu();
    // Counting the marks catches both a second checked entry and none at all, which the comparison
    // inside the loop alone would miss.
    int checked = 0;
    for (const QAction *language : languages->actions()) {
        if (language->isChecked()) {
            ++checked;
            QCOMPARE(language->data().toString(), QStringLiteral("eo"));
        }
    }
    QCOMPARE(checked, 1);
    // A language with no dictionary: no entry checked.
    m_edit->setSpellCheckingLanguage(QStringLiteral("xx_none"));
    menu.reset(m_edit->mousePopupMenu());
    languages = QueloraTest::entryNamed(menu.data(), QStringLiteral("Spell Checking Language"))->menu();
    for (const QAction *language : languages->actions())
        QVERIFY(!language->isChecked());
}

// Entries of a deleted menu must never be taken for entries of a new one,
// which often get their addresses: Copy in a read-only widget's menu must
// only copy.
void tst_ZTextEditInput::staleEntriesNeverMatch()
{
    QVERIFY(showEdit(QStringLiteral("some text")));
    // Watches for message boxes during the rounds; the checks at the end require that none came
    // up.
    ModalAnswerer answerer;
    for (int round = 0; round < 10; ++round) {
        m_edit->setReadOnly(false);
        // An editable menu is built and deleted unseen, so that its memory is free for the
        // read-only menu that follows.
        delete m_edit->mousePopupMenu();
        m_edit->setReadOnly(true);
        select(m_edit, 0, 4);
        chooseEntry(m_edit, QStringLiteral("Copy"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("some"));
        // Spelling and tabulation settings belong to the editable menu. A change here would mean
        // that Copy had been taken for one of its old entries.
        QVERIFY(!m_edit->checkSpellingEnabled());
        QVERIFY(m_edit->tabChangesFocus() == false);
    }
    // Every entry of many fresh read-only menus, each built right after an
    // editable one was deleted, reported as chosen.
    for (int round = 0; round < 50; ++round) {
        m_edit->setReadOnly(false);
        delete m_edit->mousePopupMenu();
        m_edit->setReadOnly(true);
        QScopedPointer<QMenu> menu(m_edit->mousePopupMenu());
        const auto entries = menu->actions();
        for (QAction *entry : entries) {
            // Left out are separators, entries that open a submenu, and the speech entry, which
            // would start the speech engine.
            if (entry->isSeparator() || QueloraTest::readableEntryText(entry) == QLatin1String("Speak Text") || entry->menu())
                continue;
            // Emitting the signal directly reports an entry as chosen without a click, so disabled
            // entries are covered as well.
            Q_EMIT menu->triggered(entry);
        }
        QVERIFY(!m_edit->checkSpellingEnabled());
        QVERIFY(!m_edit->tabChangesFocus());
    }
    QVERIFY(answerer.answered().isEmpty());
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_ZTextEditInput::entryDeletingTheWidget()
{
    QVERIFY(showEdit(QStringLiteral("text")));
    // Becomes null by itself when the editor is deleted, which is what the last check relies on.
    QPointer<ZTextEdit> edit = m_edit;
    // The signal comes before the menu is shown, so the entry added here can be clicked like the
    // editor's own.
    connect(m_edit, &ZTextEdit::aboutToShowContextMenu, this, [this](QMenu *menu) {
        QAction *close = menu->addAction(QStringLiteral("Close the editor"));
        connect(close, &QAction::triggered, this, [this] {
            // The editor is deleted while its own context menu is still being handled, so its code
            // must not touch the object after the entry was triggered. The window forgets the
            // deleted child, so cleanup() does not delete it again.
            delete m_edit;
            m_edit = nullptr;
        });
    });
    chooseEntry(m_edit, QStringLiteral("Close the editor"));
    QVERIFY(!edit);
}

void tst_ZTextEditInput::speakText()
{
    if (!QueloraTest::noAudioReason().isEmpty())
        QSKIP(qPrintable(QStringLiteral("No audio sink to speak into: ") + QueloraTest::noAudioReason()));
    // Created before the first request, so it can see the audio stream that request opens.
    QueloraTest::AudioWatch audio;
    QVERIFY(showEdit(QStringLiteral("Hello there. Goodbye now.")));
    QSignalSpy errors(m_edit, &ZTextEdit::speechErrorOccurred);
    select(m_edit, 0, 5);
    chooseEntry(m_edit, QStringLiteral("Speak Text"));
    // The engine is found as a child of the editor, which is also why it goes away together with
    // it.
    auto *speech = m_edit->findChild<QTextToSpeech *>();
    QVERIFY(speech);
    QVERIFY(speech->state() != QueloraTest::speechFailed);
    // Heard: the audio server plays the speech, then the engine is ready again.
    QVERIFY(QueloraTest::waitUntilSpoken(audio, 0, speech));
    // A second request reuses the engine and goes from speaking to ready.
    QSignalSpy states(speech, &QTextToSpeech::stateChanged);
    chooseEntry(m_edit, QStringLiteral("Speak Text"));
    // Still one engine after two requests: a new one for each request would show up as a second
    // child.
    QCOMPARE(m_edit->findChildren<QTextToSpeech *>().size(), 1);
    QVERIFY(QueloraTest::waitUntilSpoken(audio, 1, speech));
    QVERIFY(QueloraTest::spySawSpeaking(states));
    // An engine that spoke reports no failure.
    QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).value(0).toString()));
}

// The editor goes while it speaks, a few times over: its speech stops
// before the engine and its audio output go with it.
void tst_ZTextEditInput::deletedWhileSpeaking()
{
    if (!QueloraTest::noAudioReason().isEmpty())
        QSKIP(qPrintable(QStringLiteral("No audio sink to speak into: ") + QueloraTest::noAudioReason()));
    QueloraTest::AudioWatch audio;
    for (int round = 0; round < 4; ++round) {
        // The first round uses the editor QTest had init() build; the later ones need a new one,
        // because the round before deleted its window.
        if (round > 0)
            init();
        QVERIFY(showEdit(QStringLiteral("A sentence long enough to be heard still when its editor is closed.")));
        chooseEntry(m_edit, QStringLiteral("Speak Text"));
        // The count runs on over the rounds: round 0 waits for the first stream and round 3 for
        // the fourth. This way the editor is deleted when its audio output is really open.
        QVERIFY(QTest::qWaitFor([&audio, round] { return audio.streamsOpened() > round; }, 20000));
        QPointer<ZTextEdit> edit = m_edit;
        // Deletes the editor with the window in the middle of the speech.
        m_window.reset();
        m_edit = nullptr;
        QVERIFY(!edit);
        // Whatever the audio back-end still had queued for it arrives now.
        QTest::qWait(100);
    }
}

void tst_ZTextEditInput::wordThatCannotBeSavedIsReported_data()
{
    QTest::addColumn<bool>("folderIsAFile");
    QTest::addColumn<int>("error");
    // Opening a folder for writing fails with EISDIR; a path that leads through a regular file
    // fails with ENOTDIR.
    QTest::newRow("the dictionary is a folder") << false << EISDIR;
    QTest::newRow("its folder is a file") << true << ENOTDIR;
}

// "Add to Dictionary" where the personal dictionary cannot be written: a box
// tells the user the word and the system's reason, once, after the menu has
// closed; the word is no longer marked all the same.
void tst_ZTextEditInput::wordThatCannotBeSavedIsReported()
{
    QFETCH(bool, folderIsAFile);
    QFETCH(int, error);
    const QString path = m_spell.personalDictionaryPath();
    const QString folder = QFileInfo(path).absolutePath();
    // Whatever earlier rows or tests left there goes first, since a file or folder has to be put
    // in its place.
    QVERIFY(QDir(folder).removeRecursively());
    if (folderIsAFile) {
        QFile file(folder);
        // Opening for writing creates an empty file under the folder's name; it is closed when the
        // block ends.
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        // Makes a folder at the path of the dictionary file itself, and the one inside keeps it
        // from being empty.
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    }
    // Each row has its own word. An added word is no longer marked even though saving failed, so
    // with the same word the second row could wait in vain for its mark.
    const QString word = folderIsAFile ? QStringLiteral("qwzxblorpa") : QStringLiteral("qwzxblorpb");
    QVERIFY(showEdit(QStringLiteral("a %1 here").arg(word)));
    m_edit->setCheckSpellingEnabled(true);
    QVERIFY(m_edit->highlighter());
    // A set language keeps the result apart from the system's locale: "a" and "here" are correct,
    // which leaves one marked word.
    m_edit->setSpellCheckingLanguage(QStringLiteral("en_US"));
    const QTextBlock block = m_edit->document()->firstBlock();
    // The highlighter's marks are stored as format ranges in the block's layout, so one range
    // means one marked word. Checking may run later than the text change, hence the wait.
    QTRY_COMPARE(block.layout()->formats().size(), 1);

    ModalAnswerer answerer;
    // The answer has to be arranged before the menu is used, as the box waits for a button once it
    // is open.
    answerer.clickButton(QStringLiteral("OK"));
    // Whichever menu the right click opens that offers the entry gets the
    // click; any other is closed.
    bool chosen = false;
    // A timer goes on firing inside the event loop of an open menu, where the code after
    // sendEvent() may not get its turn.
    QTimer menus;
    connect(&menus, &QTimer::timeout, this, [&chosen] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // A menu that is not yet exposed on the screen is left for the next tick, as a click on it
        // could get lost.
        if (!menu || !menu->isVisible() || !menu->windowHandle() || !menu->windowHandle()->isExposed())
            return;
        if (QAction *entry = QueloraTest::entryNamed(menu, QStringLiteral("Add to Dictionary"))) {
            chosen = true;
            clickEntry(menu, entry);
        } else {
            menu->close();
        }
    });
    menus.start(20);
    QTextCursor cursor(m_edit->document());
    // The word starts at 2, behind "a ", so 4 is two letters into it and the click hits the marked
    // word.
    cursor.setPosition(4);
    const QPoint position = m_edit->cursorRect(cursor).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, m_edit->viewport()->mapToGlobal(position));
    QCoreApplication::sendEvent(m_edit->viewport(), &event);
    QTRY_VERIFY(chosen);
    QTRY_COMPARE(answerer.answered().size(), 1);
    // Stopped as soon as the box was answered, so it cannot close menus that have nothing to do
    // with this test.
    menus.stop();
    const QString text = answerer.last().text;
    QVERIFY2(text.contains(word), qPrintable(text));
    // The expected reason is made from the same error number with strerror(), so it follows the
    // system's language.
    QVERIFY2(text.contains(QString::fromLocal8Bit(std::strerror(error))), qPrintable(text));
    QVERIFY(answerer.unexpected().isEmpty());
    QTRY_VERIFY(block.layout()->formats().isEmpty());
    // Accepted for now but not stored: the mark is gone while the personal dictionary file does
    // not have the word.
    QVERIFY(!m_spell.personalFileWords().contains(word));

    // The spelling environment is shared by the whole class, so the obstacle is removed and an
    // empty folder put back for the tests that follow.
    if (folderIsAFile)
        QVERIFY(QFile::remove(folder));
    else
        QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QDir().mkpath(folder));
}

// Widgets need a QApplication, which this macro creates before it runs the slots. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(tst_ZTextEditInput)
#include "tst_ztexteditinput.moc"
