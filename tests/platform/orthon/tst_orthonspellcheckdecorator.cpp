/*
 * Drives a spell-check decorator on text edits and checks the marks, the context menu entries and
 * who deletes what. A typical test lets makeEdit show and focus an edit, attaches a decorator or
 * highlighter, sets a language and calls openMenuAt, which sends a click or key press through the
 * X server and returns the menu as a list of strings. The marks are read as the layout formats of
 * the document's blocks. The small edit classes stand for applications that build their menus in
 * different ways. The edit is shared through m_edit, which cleanup deletes after each test, so a
 * test that deletes its edit itself relies on that pointer being null by then.
 */
#include "menucounter.h"
#include "menutext.h"
#include "orthontestsupport.h"
#include "popupmenuchooser.h"

#include <Orthon/highlighter.h>
#include <Orthon/spellcheckdecorator.h>

#include <QContextMenuEvent>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <xserver.h>

using Orthon::Highlighter;
using Orthon::SpellCheckDecorator;

// The enum is used as a test data column, and QTest can only store and fetch column types known to
// the meta-type system.
Q_DECLARE_METATYPE(QContextMenuEvent::Reason)

namespace
{
// A text edit with a context menu of its own making, as applications have.
class CustomMenuEdit : public QTextEdit
{
protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        // exec() runs a nested event loop and returns once the menu has closed, so the menu can be
        // deleted directly after it.
        QMenu *menu = createStandardContextMenu();
        menu->addAction(QStringLiteral("Custom Entry"));
        menu->exec(event->globalPos());
        delete menu;
    }
};

// An application's menu whose entries delete the decorator or the edit.
class ClosingMenuEdit : public QTextEdit
{
public:
    // Set by the test once the edit is shown. It turns null when the decorator dies, so deleting
    // through it a second time does nothing.
    QPointer<SpellCheckDecorator> decorator;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        // The edit may be deleted while exec() runs. After exec() only the local menu pointer may
        // be used, no member of this object.
        const QPointer<QMenu> menu = createStandardContextMenu();
        QObject::connect(menu->addAction(QStringLiteral("Stop Checking")), &QAction::triggered, this,
                         [this] { delete decorator.data(); });
        // This runs while contextMenuEvent is still on the stack below the menu's event loop, so
        // the edit is destroyed in the middle of its own event handler.
        QObject::connect(menu->addAction(QStringLiteral("Close")), &QAction::triggered, this, [this] { delete this; });
        // Without a parent the menu outlives an edit deleted by one of its entries. The window
        // flags are passed again because setParent with a parent alone resets them, and the menu
        // would no longer be a popup.
        menu->setParent(nullptr, menu->windowFlags());
        menu->exec(event->globalPos());
        delete menu.data();
    }
};

// An edit that builds the one menu itself and asks the decorator for the
// word's entries while it does.
class AskingEdit : public QTextEdit
{
public:
    // Must be set before a menu is opened, because the event handler uses it without a check.
    QPointer<SpellCheckDecorator> decorator;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        QMenu *menu = createStandardContextMenu();
        // The decorator is asked in viewport coordinates. A mouse event carries a global position
        // that has to be mapped, while cursorRect() is in viewport coordinates already; for the
        // Menu key the word at the text cursor counts, not the place of the mouse.
        const QPoint position = event->reason() == QContextMenuEvent::Mouse
            ? viewport()->mapFromGlobal(event->globalPos())
            : cursorRect().center();
        // The spelling entries go in front of the first standard entry. For an empty menu value(0)
        // gives null, and insertActions then appends.
        QAction *first = menu->actions().value(0);
        menu->insertActions(first, decorator->createSpellingActions(position, menu));
        menu->exec(event->globalPos());
        delete menu;
    }
};

// A child of the edit that, as it is destroyed with the edit, asks the spell
// objects for the edit they work on.
class TeardownProbe : public QObject
{
public:
    using QObject::QObject;
    // Both are guarded pointers, so the destructor can tell an object that is already gone from
    // one that still answers. Either may stay null when a test row does without it.
    QPointer<SpellCheckDecorator> decorator;
    QPointer<Highlighter> highlighter;
    // The three results are written to variables of the test, because the probe itself no longer
    // exists when they are compared. They must be set before the probe is destroyed, as the
    // destructor writes through them unchecked.
    bool *asked = nullptr;
    QTextEdit **decoratorsEdit = nullptr;
    QTextEdit **highlightersEdit = nullptr;

    ~TeardownProbe() override
    {
        *asked = true;
        *decoratorsEdit = decorator ? decorator->textEdit() : nullptr;
        *highlightersEdit = highlighter ? highlighter->textEdit() : nullptr;
    }
};

// Turns a menu into strings, with "|" for a separator, so that tests can compare order and
// grouping as well as the entries: one suggestion and the two word entries read "spelling", "|",
// "Add to Dictionary", "Ignore", "|", and so on.
QStringList entryTexts(QMenu *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions)
        texts.append(action->isSeparator() ? QStringLiteral("|") : QueloraTest::readableEntryText(action));
    return texts;
}
}

class tst_OrthonSpellCheckDecorator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void ownsAHighlighter();
    void replacingTheHighlighter();
    void madeWithAGivenHighlighter();
    void menuOnMisspelledWord_data();
    void menuOnMisspelledWord();
    void menuOnCorrectWordIsUntouched();
    void keyboardMenuOffersTheWordAtTheCursor();
    void suggestionReplacesTheWord();
    void addToDictionaryAndIgnore_data();
    void addToDictionaryAndIgnore();
    void editTeardownEndsTheUse_data();
    void editTeardownEndsTheUse();
    void entryDeletingTheDecoratorOrTheEdit_data();
    void entryDeletingTheDecoratorOrTheEdit();
    void editAskingForTheEntriesShowsOneMenu_data();
    void editAskingForTheEntriesShowsOneMenu();

private:
    // Returns null on failure instead of using QVERIFY, which cannot be used in a function that
    // returns a value. Callers check the result with QVERIFY.
    QTextEdit *makeEdit(QTextEdit *edit, const QString &text);
    QStringList openMenuAt(int position, const QString &choice = QString(),
                           QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse);
    OrthonTest::SpellEnvironment m_env;
    XServer m_server;
    // The edit of the running test. As a guarded pointer it turns null if the edit is deleted
    // during the test, which makes the delete in cleanup harmless.
    QPointer<QTextEdit> m_edit;
    // Result of the latest openMenuAt call, which resets it at its start.
    int m_menusShown = 0;
};

void tst_OrthonSpellCheckDecorator::initTestCase()
{
    // When a check fails here, QTest runs none of the test functions, so they can count on the
    // environment and the X server.
    QVERIFY(m_env.setUp());
    QVERIFY2(m_server.isValid(), "the X server offers no XTest");
}

void tst_OrthonSpellCheckDecorator::init()
{
    // Runs before each data row too, so a word stored by one row is not accepted in the next.
    m_env.clearPersonalDictionary();
}

void tst_OrthonSpellCheckDecorator::cleanup()
{
    // Runs after a failed test as well. Objects parented to the edit go with it, which is why most
    // tests never delete their decorator.
    delete m_edit.data();
}

QTextEdit *tst_OrthonSpellCheckDecorator::makeEdit(QTextEdit *edit, const QString &text)
{
    // Stored before anything can fail, so cleanup deletes the edit even when this function returns
    // null.
    m_edit = edit;
    m_edit->setPlainText(text);
    // A fixed size leaves room for the short test lines, so the characters that get clicked lie
    // inside the viewport.
    m_edit->resize(500, 300);
    m_edit->show();
    if (!QTest::qWaitForWindowExposed(m_edit))
        return nullptr;
    // The Menu key goes to the focused edit.
    m_edit->activateWindow();
    m_edit->setFocus();
    // An active window does not yet mean that the edit has the focus, so both are awaited; a key
    // press sent earlier could go elsewhere.
    if (!QTest::qWaitForWindowActive(m_edit) || !QTest::qWaitFor([this] { return m_edit->hasFocus(); }))
        return nullptr;
    return m_edit;
}

// Right-clicks the character at position (or puts the cursor there and
// presses the Menu key), records the menu and picks the entry choice (or
// closes the menu with Escape). Returns once the edit has handled the whole
// event; m_menusShown counts the menus that came up meanwhile.
QStringList tst_OrthonSpellCheckDecorator::openMenuAt(int position, const QString &choice,
                                                      QContextMenuEvent::Reason reason)
{
    QStringList shown;
    bool answered = false;
    m_menusShown = 0;
    // The chooser has to be in place before the event is sent: while the menu is open its own
    // event loop runs, and this function only continues after the menu has closed.
    QueloraTest::PopupMenuChooser chooser(choice);
    // Records the entries while the menu is open, since the edit deletes its menu right after
    // exec(). The captured locals stay valid because the chooser lives no longer than this
    // function.
    chooser.onShown([&](QMenu *menu) {
        shown = entryTexts(menu);
        answered = true;
    });
    // Created before the click so that the first menu is counted too.
    const QueloraTest::MenuCounter counter;
    QTextCursor cursor(m_edit->document());
    cursor.setPosition(position);
    const QRect rect = m_edit->cursorRect(cursor);
    // cursorRect is the thin bar in front of the character at position; two pixels to its right is
    // on that character. In "a speling error" position 4 is the "e" of "speling", and 12 is the
    // second "r" of "error".
    const QPoint point(rect.right() + 2, rect.center().y());
    if (reason == QContextMenuEvent::Mouse) {
        // The server works in screen coordinates, while cursorRect is relative to the viewport.
        m_server.click(m_edit->viewport()->mapToGlobal(point), XServer::RightButton);
    } else {
        // The Menu key offers the word at the text cursor.
        m_edit->setTextCursor(cursor);
        m_server.tap(XServer::Menu);
    }
    // Checked only when the outermost event loop runs again.
    if (!QTest::qWaitFor([&] { return answered && !QApplication::activePopupWidget(); }, 5000))
        shown.append(QStringLiteral("<no menu>"));
    // Read only after the wait, so that a second menu following the first is included.
    m_menusShown = counter.count();
    return shown;
}

void tst_OrthonSpellCheckDecorator::ownsAHighlighter()
{
    QTextEdit *edit = makeEdit(new QTextEdit, QStringLiteral("A speling error"));
    QVERIFY(edit);
    QPointer<SpellCheckDecorator> decorator = new SpellCheckDecorator(edit);
    QCOMPARE(decorator->textEdit(), edit);
    QPointer<Highlighter> highlighter = decorator->highlighter();
    QVERIFY(highlighter);
    QCOMPARE(highlighter->document(), edit->document());
    highlighter->setCurrentLanguage(QStringLiteral("en_US"));
    // Checking does not finish at once, so the test retries until the mark appears.
    QTRY_VERIFY(!edit->document()->firstBlock().layout()->formats().isEmpty());
    delete decorator.data();
    QVERIFY(!highlighter);
    // Checked without a retry: the marks must be gone as soon as the decorator is deleted.
    QVERIFY(edit->document()->firstBlock().layout()->formats().isEmpty());
}

void tst_OrthonSpellCheckDecorator::replacingTheHighlighter()
{
    QTextEdit *edit = makeEdit(new QTextEdit, QStringLiteral("saluton house"));
    QVERIFY(edit);
    auto *decorator = new SpellCheckDecorator(edit);
    QPointer<Highlighter> own = decorator->highlighter();
    auto *given = new Highlighter(edit, QColor(Qt::blue));
    // In Esperanto "saluton" is correct and "house" is not, so exactly one mark is expected below.
    given->setCurrentLanguage(QStringLiteral("eo"));
    decorator->setHighlighter(given);
    QVERIFY(!own); // the one it made for itself is gone
    QCOMPARE(decorator->highlighter(), given);
    // setHighlighter leaves the ownership with the caller, unlike the constructor that takes a
    // highlighter, which makes itself the parent.
    QVERIFY(given->parent() != decorator);
    QTRY_COMPARE(edit->document()->firstBlock().layout()->formats().size(), 1);
    // The blue underline shows that the mark comes from the given highlighter and is not left over
    // from the decorator's own.
    QCOMPARE(edit->document()->firstBlock().layout()->formats().first().format.underlineColor(), QColor(Qt::blue));
    delete decorator;
    QVERIFY(given); // not the decorator's to delete
    QCOMPARE(given->document(), edit->document());
}

void tst_OrthonSpellCheckDecorator::madeWithAGivenHighlighter()
{
    QTextEdit *edit = makeEdit(new QTextEdit, QStringLiteral("saluton house"));
    QVERIFY(edit);
    auto *given = new Highlighter(edit, QColor(Qt::blue));
    given->setCurrentLanguage(QStringLiteral("eo"));
    QPointer<SpellCheckDecorator> decorator = new SpellCheckDecorator(edit, given);
    QCOMPARE(decorator->highlighter(), given);
    // The highlighter was created for the edit, and the decorator's constructor took it over, so
    // it has to die with the decorator below.
    QCOMPARE(given->parent(), decorator.data());
    // No highlighter of its own was made beside it.
    QCOMPARE(edit->findChildren<Highlighter *>().size(), 1);
    QTRY_COMPARE(edit->document()->firstBlock().layout()->formats().size(), 1);
    QCOMPARE(edit->document()->firstBlock().layout()->formats().first().format.underlineColor(), QColor(Qt::blue));
    // The raw pointer cannot tell whether the object still lives; the guarded one turns null on
    // deletion.
    QPointer<Highlighter> guard(given);
    delete decorator.data();
    QVERIFY(guard.isNull());
    QVERIFY(edit->document()->firstBlock().layout()->formats().isEmpty());

    // Without a highlighter it marks nothing until it is given one.
    decorator = new SpellCheckDecorator(edit, nullptr);
    QVERIFY(!decorator->highlighter());
    // findChildren searches recursively, so it would also find a highlighter that is a child of
    // the decorator rather than of the edit.
    QCOMPARE(edit->findChildren<Highlighter *>().size(), 0);
    delete decorator.data();
}

void tst_OrthonSpellCheckDecorator::menuOnMisspelledWord_data()
{
    QTest::addColumn<bool>("customMenu");
    QTest::newRow("standard menu") << false;
    QTest::newRow("application's own menu") << true;
}

void tst_OrthonSpellCheckDecorator::menuOnMisspelledWord()
{
    QFETCH(bool, customMenu);
    // The two edits differ only in who builds the menu: QTextEdit itself, or an override that adds
    // an entry and runs the menu on its own.
    QTextEdit *edit = makeEdit(customMenu ? new CustomMenuEdit : new QTextEdit, QStringLiteral("a speling error"));
    QVERIFY(edit);
    auto *decorator = new SpellCheckDecorator(edit);
    decorator->highlighter()->setCurrentLanguage(QStringLiteral("en_US"));
    const QStringList menu = openMenuAt(4);
    // One menu only: the word's entries must join the edit's menu, not come up in a second one.
    QCOMPARE(m_menusShown, 1);
    // The least possible is five items: one suggestion, a separator, the two word entries and
    // another separator. Checking this first prints the whole menu on failure.
    QVERIFY2(menu.size() > 4, qPrintable(menu.join(QLatin1Char(','))));
    const int separator = menu.indexOf(QStringLiteral("|"));
    // The suggestions stand before the first separator, so its index is their number: at least
    // one, at most ten. A menu without a separator gives -1 and fails too.
    QVERIFY(separator > 0 && separator <= 10);
    QVERIFY(menu.mid(0, separator).contains(QStringLiteral("spelling")));
    QCOMPARE(menu.mid(separator + 1, 3),
             (QStringList{QStringLiteral("Add to Dictionary"), QStringLiteral("Ignore"), QStringLiteral("|")}));
    // The edit's own entries follow.
    QVERIFY(menu.contains(QStringLiteral("Select All")));
    // The added entry must be there in the custom row, which shows that the application's own menu
    // was extended and not replaced, and must be missing in the other row.
    QCOMPARE(menu.contains(QStringLiteral("Custom Entry")), customMenu);
}

void tst_OrthonSpellCheckDecorator::menuOnCorrectWordIsUntouched()
{
    QTextEdit *edit = makeEdit(new QTextEdit, QStringLiteral("a speling error"));
    QVERIFY(edit);
    auto *decorator = new SpellCheckDecorator(edit);
    decorator->highlighter()->setCurrentLanguage(QStringLiteral("en_US"));
    const QStringList menu = openMenuAt(12);
    // Shows that a menu really came up; without one the two negative checks below would pass for
    // no reason.
    QVERIFY(menu.contains(QStringLiteral("Select All")));
    QVERIFY(!menu.contains(QStringLiteral("Add to Dictionary")));
    QVERIFY(!menu.contains(QStringLiteral("spelling")));
}

void tst_OrthonSpellCheckDecorator::keyboardMenuOffersTheWordAtTheCursor()
{
    QTextEdit *edit = makeEdit(new QTextEdit, QStringLiteral("a speling error"));
    QVERIFY(edit);
    auto *decorator = new SpellCheckDecorator(edit);
    decorator->highlighter()->setCurrentLanguage(QStringLiteral("en_US"));
    // With no choice given the menu is closed with Escape, so the text is unchanged for the second
    // round.
    const QStringList menu = openMenuAt(4, QString(), QContextMenuEvent::Keyboard);
    QVERIFY2(menu.contains(QStringLiteral("Add to Dictionary")), qPrintable(menu.join(QLatin1Char(','))));
    QVERIFY(menu.contains(QStringLiteral("spelling")));
    QVERIFY(menu.contains(QStringLiteral("Select All")));

    // Positions 4 and 5 both lie inside "speling", which spans 2 to 8. This time the suggestion is
    // picked, and it has to replace the whole word and not just the part after the cursor.
    openMenuAt(5, QStringLiteral("spelling"), QContextMenuEvent::Keyboard);
    QCOMPARE(edit->toPlainText(), QStringLiteral("a spelling error"));
}

void tst_OrthonSpellCheckDecorator::suggestionReplacesTheWord()
{
    QTextEdit *edit = makeEdit(new QTextEdit, QStringLiteral("a speling error\nnext line"));
    QVERIFY(edit);
    auto *decorator = new SpellCheckDecorator(edit);
    decorator->highlighter()->setCurrentLanguage(QStringLiteral("en_US"));
    openMenuAt(5, QStringLiteral("spelling"));
    // The second line must be untouched: only the word under the click is replaced.
    QCOMPARE(edit->toPlainText(), QStringLiteral("a spelling error\nnext line"));
    // The mark goes once the changed text has been checked again, hence the retry.
    QTRY_VERIFY(edit->document()->firstBlock().layout()->formats().isEmpty());
    // One undo brings the misspelling back.
    edit->undo();
    QCOMPARE(edit->toPlainText(), QStringLiteral("a speling error\nnext line"));
}

void tst_OrthonSpellCheckDecorator::addToDictionaryAndIgnore_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("stored");
    // The entry column is both the text to pick in the menu and the text searched for in the
    // recorded one.
    QTest::newRow("add to dictionary") << "Add to Dictionary" << true;
    QTest::newRow("ignore") << "Ignore" << false;
}

void tst_OrthonSpellCheckDecorator::addToDictionaryAndIgnore()
{
    QFETCH(QString, entry);
    QFETCH(bool, stored);
    // Each row uses a word of its own, "blorpisha" or "blorpishb", so that a word accepted in one
    // row cannot hide a failure in the other.
    const QString word = QStringLiteral("blorpish") + (stored ? QStringLiteral("a") : QStringLiteral("b"));
    // The word stands in two blocks, but only the first one is clicked; the other shows whether
    // the rest of the document is checked again.
    QTextEdit *edit = makeEdit(new QTextEdit, QStringLiteral("the %1 word\nand %1 again").arg(word));
    QVERIFY(edit);
    auto *decorator = new SpellCheckDecorator(edit);
    decorator->highlighter()->setCurrentLanguage(QStringLiteral("en_US"));
    // Waits for the mark to appear first. Otherwise the checks for empty formats below could pass
    // before the text was ever checked.
    QTRY_COMPARE(edit->document()->lastBlock().layout()->formats().size(), 1);
    const QStringList menu = openMenuAt(6, entry);
    QVERIFY2(menu.contains(entry), qPrintable(menu.join(QLatin1Char(','))));
    // Accepting a word must leave the text as it is.
    QCOMPARE(edit->toPlainText(), QStringLiteral("the %1 word\nand %1 again").arg(word));
    QTRY_VERIFY(edit->document()->firstBlock().layout()->formats().isEmpty());
    QTRY_VERIFY(edit->document()->lastBlock().layout()->formats().isEmpty());
    // Both entries clear the marks; only adding to the dictionary may write the word to the
    // personal file.
    QCOMPARE(m_env.personalFileWords().contains(word), stored);
}

// The highlighter and the decorator are destroyed from inside the edit's
// ~QWidget, where it is no longer a QTextEdit: they must not touch it (under
// the undefined-behaviour sanitizer reading a QPointer<QTextEdit> there
// aborts), and report it gone to whoever asks during the teardown.
void tst_OrthonSpellCheckDecorator::editTeardownEndsTheUse_data()
{
    QTest::addColumn<bool>("withDecorator");
    // True when the test creates the highlighter itself, false when the decorator's own is used.
    // Each row needs a decorator or a highlighter of the test's, because without the latter the
    // highlighter is taken from the decorator.
    QTest::addColumn<bool>("ownHighlighter");
    QTest::addColumn<bool>("shown");
    QTest::newRow("decorator, shown") << true << false << true;
    QTest::newRow("decorator, hidden") << true << false << false;
    QTest::newRow("decorator with a given highlighter") << true << true << true;
    QTest::newRow("highlighter alone") << false << true << true;
    QTest::newRow("highlighter alone, hidden") << false << true << false;
}

void tst_OrthonSpellCheckDecorator::editTeardownEndsTheUse()
{
    QFETCH(bool, withDecorator);
    QFETCH(bool, ownHighlighter);
    QFETCH(bool, shown);
    auto *edit = new QTextEdit;
    // Set here because the hidden rows skip makeEdit, so that cleanup still deletes the edit if a
    // check fails early.
    m_edit = edit;
    edit->setPlainText(QStringLiteral("a speling error"));
    if (shown)
        QVERIFY(makeEdit(edit, edit->toPlainText()));
    // Must be created before the decorator and the highlighter. Children are destroyed in the
    // order in which they were added, so the probe's destructor runs while the two still exist and
    // can be asked.
    auto *probe = new TeardownProbe(edit);
    QPointer<SpellCheckDecorator> decorator = withDecorator ? new SpellCheckDecorator(edit) : nullptr;
    QPointer<Highlighter> highlighter = ownHighlighter ? new Highlighter(edit) : decorator->highlighter();
    if (decorator && ownHighlighter)
        decorator->setHighlighter(highlighter);
    highlighter->setCurrentLanguage(QStringLiteral("en_US"));
    QCOMPARE(highlighter->textEdit(), edit);
    if (decorator)
        QCOMPARE(decorator->textEdit(), edit);
    // Lets the check finish, in the hidden rows too, so that the teardown starts with a mark in
    // place.
    QTRY_VERIFY(!highlighter->isChecking());
    QCOMPARE(edit->document()->firstBlock().layout()->formats().size(), 1);
    bool asked = false;
    // Both start as the live edit, so the null found at the end must have been written by the
    // probe.
    QTextEdit *decoratorsEdit = edit;
    QTextEdit *highlightersEdit = edit;
    probe->decorator = decorator;
    probe->highlighter = highlighter;
    probe->asked = &asked;
    probe->decoratorsEdit = &decoratorsEdit;
    probe->highlightersEdit = &highlightersEdit;

    // The test deletes the edit itself, so the fixture lets go of it first.
    m_edit = nullptr;
    delete edit;
    // Without this an unused probe could go unnoticed.
    QVERIFY(asked);
    QCOMPARE(decoratorsEdit, static_cast<QTextEdit *>(nullptr));
    QCOMPARE(highlightersEdit, static_cast<QTextEdit *>(nullptr));
    // Both must be gone with the edit, whichever way the highlighter was handed over; in rows
    // without a decorator this pointer was null from the start.
    QVERIFY(!decorator);
    QVERIFY(!highlighter);
}

void tst_OrthonSpellCheckDecorator::entryDeletingTheDecoratorOrTheEdit_data()
{
    QTest::addColumn<QString>("entry");
    // These texts must match the entries that ClosingMenuEdit creates.
    QTest::newRow("decorator deleted") << "Stop Checking";
    QTest::newRow("edit deleted") << "Close";
}

// The entry acts while the decorator still forwards the event that opened
// the menu.
void tst_OrthonSpellCheckDecorator::entryDeletingTheDecoratorOrTheEdit()
{
    QFETCH(QString, entry);
    auto *edit = new ClosingMenuEdit;
    QVERIFY(makeEdit(edit, QStringLiteral("a speling error")));
    edit->decorator = new SpellCheckDecorator(edit);
    edit->decorator->highlighter()->setCurrentLanguage(QStringLiteral("en_US"));
    QTRY_COMPARE(edit->document()->firstBlock().layout()->formats().size(), 1);
    // A copy outside the edit, because the edit's own member is gone once "Close" has deleted it.
    const QPointer<SpellCheckDecorator> decorator = edit->decorator;
    // The application's menu is no child of the edit: the word's entries
    // would come in a menu of their own after it, unless it is answered by
    // an entry that deletes the decorator.
    const QStringList menu = openMenuAt(4, entry);
    QVERIFY2(menu.contains(entry), qPrintable(menu.join(QLatin1Char(','))));
    QCOMPARE(m_menusShown, 1);
    QVERIFY(!decorator);
    // "Close" deletes the edit, "Stop Checking" must leave it alive; in that case the marks have
    // to be gone with the decorator.
    QCOMPARE(m_edit.isNull(), entry == QLatin1String("Close"));
    if (m_edit)
        QVERIFY(m_edit->document()->firstBlock().layout()->formats().isEmpty());
}

void tst_OrthonSpellCheckDecorator::editAskingForTheEntriesShowsOneMenu_data()
{
    QTest::addColumn<QContextMenuEvent::Reason>("reason");
    QTest::newRow("right click") << QContextMenuEvent::Mouse;
    QTest::newRow("Menu key") << QContextMenuEvent::Keyboard;
}

void tst_OrthonSpellCheckDecorator::editAskingForTheEntriesShowsOneMenu()
{
    QFETCH(QContextMenuEvent::Reason, reason);
    auto *edit = new AskingEdit;
    QVERIFY(makeEdit(edit, QStringLiteral("a speling error")));
    edit->decorator = new SpellCheckDecorator(edit);
    QVERIFY(edit->decorator->handlesContextMenu());
    // The edit shows the spelling entries itself. If the decorator went on handling the event,
    // they could be offered twice.
    edit->decorator->setHandlesContextMenu(false);
    QVERIFY(!edit->decorator->handlesContextMenu());
    edit->decorator->highlighter()->setCurrentLanguage(QStringLiteral("en_US"));
    QTRY_COMPARE(edit->document()->firstBlock().layout()->formats().size(), 1);

    const QStringList menu = openMenuAt(4, QString(), reason);
    QCOMPARE(m_menusShown, 1);
    const int add = menu.indexOf(QStringLiteral("Add to Dictionary"));
    // "Add to Dictionary" comes at index 2 at the earliest, after one suggestion and the
    // separator.
    QVERIFY2(add > 1, qPrintable(menu.join(QLatin1Char(','))));
    QVERIFY(menu.mid(0, add).contains(QStringLiteral("spelling")));
    QCOMPARE(menu.at(add + 1), QStringLiteral("Ignore"));
    QVERIFY(menu.mid(add).contains(QStringLiteral("Select All")));
    // Over a correct word there is nothing to add.
    QVERIFY(edit->decorator->createSpellingActions(edit->cursorRect(QTextCursor(edit->document())).center(), edit)
                .isEmpty());

    // The entries have to work when they are picked from the edit's own menu as well, with the
    // decorator's menu handling turned off.
    openMenuAt(4, QStringLiteral("spelling"), reason);
    QCOMPARE(m_menusShown, 1);
    QCOMPARE(edit->toPlainText(), QStringLiteral("a spelling error"));
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(tst_OrthonSpellCheckDecorator)
#include "tst_orthonspellcheckdecorator.moc"
