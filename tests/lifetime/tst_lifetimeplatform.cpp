// The platform components deleted in the states a user can bring them to,
// and from inside their own signals. The sanitizers report any use after
// free or leak.

#include "lifetimesupport.h"
#include "orthontestsupport.h"

#include <VantroWidgetsAddons/zcursor.h>
#include <VantroWidgetsAddons/zfontaction.h>
#include <VantroWidgetsAddons/zfontsizeaction.h>
#include <VantroCompletion/zhistorycombobox.h>
#include <VantroWidgetsAddons/zmessagebox.h>
#include <VantroWidgetsAddons/zselectaction.h>
#include <VantroWidgetsAddons/zstandardguiitem.h>

#include <Orthon/backgroundchecker.h>
#include <Orthon/configdialog.h>
#include <Orthon/dialog.h>
#include <Orthon/highlighter.h>
#include <Orthon/spellcheckdecorator.h>

#include <modalanswerer.h>
#include <testlanguage.h>
#include <windowfocus.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>
#include <QTest>
#include <QVBoxLayout>

using LifetimeTest::Deleter;
using QueloraTest::ModalAnswerer;

namespace
{
// The spelling tests pass this language explicitly, so they do not depend on the default of the
// machine they run on.
const QString Esperanto = QStringLiteral("eo");

// Stored as a column of test data, which is why it is declared as a metatype below.
enum class SelectKind { Select, Font, FontSize };

// The action belongs to parent, so it is freed even if a test stops early. Each kind is given a
// current value first, so that the tests start from a defined selection.
ZSelectAction *makeSelectAction(SelectKind kind, QObject *parent)
{
    switch (kind) {
    case SelectKind::Select: {
        auto *action = new ZSelectAction(QStringLiteral("Choice"), parent);
        // Three entries are enough for the tests, which require more than two and then pick the
        // one at index 1. As index 0 is current, that pick is a real change from A to B.
        action->setItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        action->setCurrentItem(0);
        return action;
    }
    case SelectKind::Font: {
        auto *action = new ZFontAction(QStringLiteral("Font"), parent);
        action->setCurrentItem(0);
        return action;
    }
    case SelectKind::FontSize: {
        auto *action = new ZFontSizeAction(QStringLiteral("Size"), parent);
        action->setFontSize(10);
        return action;
    }
    }
    // Reached only for a value outside the enumeration; the function needs a return on that path
    // too.
    return nullptr;
}

// At a size that fits every window the tests build.
bool showAndActivate(QWidget *widget)
{
    widget->resize(500, 300);
    // The qualified name is needed: without it this function would call itself without end.
    return QueloraTest::showAndActivate(widget);
}

// The spell check dialog, once it asks about a word.
bool waitForWord(Orthon::Dialog *dialog)
{
    // Runs the event loop until the condition holds or the default timeout passes. The button is
    // looked up in each round, so one that is missing or still disabled just means more waiting,
    // and false at the end.
    return QTest::qWaitFor([dialog] {
        auto *replace = dialog->findChild<QPushButton *>(QStringLiteral("replaceButton"));
        return replace && replace->isEnabled();
    });
}
}

// Lets QTest::addColumn() and QFETCH handle the enumeration. It has to stand outside any namespace
// and before the first use of the type in a column.
Q_DECLARE_METATYPE(SelectKind)

class tst_LifetimePlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void selectActionDeletedInSignal_data();
    void selectActionDeletedInSignal();
    void messageBoxParentDeletedWhileOpen_data();
    void messageBoxParentDeletedWhileOpen();
    void historyComboDeletedInSignal_data();
    void historyComboDeletedInSignal();
    void autoHiddenCursorWidgetDeleted();
    void backgroundCheckerDeletedInSignal_data();
    void backgroundCheckerDeletedInSignal();
    void highlightedEditDeletedWhileChecking_data();
    void highlightedEditDeletedWhileChecking();
    void spellDialogDeletedInSignal_data();
    void spellDialogDeletedInSignal();
    void configDialogDeletedInSignal();

private:
    // Kept for the whole run, as the spelling tests create their checkers and dialogs long after
    // initTestCase() has returned.
    OrthonTest::SpellEnvironment m_env;
};

void tst_LifetimePlatform::initTestCase()
{
    QVERIFY(m_env.setUp());
    QueloraTest::useBuildTreeCatalogues();
}

// The order matters. Windows already marked with deleteLater() go first, so they are not reported
// as left open; the last call then runs what the deletion of the remaining windows has posted.
void tst_LifetimePlatform::cleanup()
{
    LifetimeTest::processDeferredDeletes();
    LifetimeTest::deleteWindowsLeftOpen();
    LifetimeTest::processDeferredDeletes();
}

// The user picks an entry in the action's menu or in its tool bar combo box.
void tst_LifetimePlatform::selectActionDeletedInSignal_data()
{
    QTest::addColumn<SelectKind>("kind");
    // The signals are kept as SIGNAL() strings, so one test function can connect to whichever
    // signal the row names. A misspelt name shows only at run time, where the connect() call is
    // verified.
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<bool>("fromComboBox");
    const QByteArray index = SIGNAL(indexTriggered(int));
    const QByteArray text = SIGNAL(textTriggered(QString));
    const QByteArray size = SIGNAL(fontSizeChanged(int));
    // Six rows for the menu and the same six for the combo box make twelve. The place is part of
    // the row name to keep the names distinct.
    for (bool combo : {false, true}) {
        const char *where = combo ? "combo box" : "menu";
        QTest::addRow("select action, indexTriggered, %s", where) << SelectKind::Select << index << combo;
        QTest::addRow("select action, textTriggered, %s", where) << SelectKind::Select << text << combo;
        QTest::addRow("font action, indexTriggered, %s", where) << SelectKind::Font << index << combo;
        QTest::addRow("font size action, indexTriggered, %s", where) << SelectKind::FontSize << index << combo;
        QTest::addRow("font size action, textTriggered, %s", where) << SelectKind::FontSize << text << combo;
        QTest::addRow("font size action, fontSizeChanged, %s", where) << SelectKind::FontSize << size << combo;
    }
}

void tst_LifetimePlatform::selectActionDeletedInSignal()
{
    QFETCH(SelectKind, kind);
    QFETCH(QByteArray, signal);
    QFETCH(bool, fromComboBox);

    QMainWindow window;
    QToolBar *toolBar = window.addToolBar(QStringLiteral("tools"));
    // The QPointer turns null when the action is destroyed, so the test can ask at the end whether
    // it is gone without touching freed memory.
    QPointer<ZSelectAction> action = makeSelectAction(kind, &window);
    toolBar->addAction(action);
    QVERIFY(showAndActivate(&window));
    Deleter deleter(action);
    // The combo box goes with the action, and Qt's combo box goes on with
    // itself after activated(): from there the action can only be deleted
    // later.
    int deferredCalls = 0;
    if (fromComboBox) {
        QVERIFY(connect(action, signal.constData(), action, SLOT(deleteLater())));
        // Counts destructions, not signals: however often the signal arrives, deleteLater() leads
        // to a single deletion, so 1 is expected below.
        connect(action, &QObject::destroyed, this, [&deferredCalls] { ++deferredCalls; });
    } else {
        QVERIFY(connect(action, signal.constData(), &deleter, SLOT(deleteTarget())));
    }

    if (fromComboBox) {
        auto *combo = qobject_cast<QComboBox *>(toolBar->widgetForAction(action));
        QVERIFY(combo);
        QVERIFY(combo->count() > 2);
        combo->setFocus();
        // A window gets its focus asynchronously, so this waits for it instead of testing once.
        QTRY_VERIFY(combo->hasFocus());
        // The edit line of an editable box takes the typed entry on Return.
        if (combo->isEditable()) {
            combo->lineEdit()->selectAll();
            QTest::keyClicks(combo, combo->itemText(1));
            QTest::keyClick(combo, Qt::Key_Return);
        } else {
            // From index 0 the Down key moves to index 1 without opening the list, and Qt treats
            // this as a choice by the user, so activated() is sent.
            QTest::keyClick(combo, Qt::Key_Down);
        }
    } else {
        const QList<QAction *> entries = action->actions();
        QVERIFY(entries.size() > 2);
        // The action is deleted while this call is still running, and its entries may go with it.
        // The list then holds stale pointers and must not be used after this line.
        entries.at(1)->trigger();
    }
    if (fromComboBox) {
        // The action has to survive the key event, since its deletion has only been posted. It
        // goes when the deferred deletes are run on the next line.
        QVERIFY(action);
        LifetimeTest::processDeferredDeletes();
        QCOMPARE(deferredCalls, 1);
    } else {
        QCOMPARE(deleter.calls(), 1);
    }
    QVERIFY(!action);
}

void tst_LifetimePlatform::messageBoxParentDeletedWhileOpen_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("information") << QStringLiteral("information");
    QTest::newRow("error") << QStringLiteral("error");
    QTest::newRow("question") << QStringLiteral("question");
}

void tst_LifetimePlatform::messageBoxParentDeletedWhileOpen()
{
    QFETCH(QString, box);
    QPointer<QWidget> parent = new QWidget;
    QVERIFY(showAndActivate(parent));
    ModalAnswerer answerer;
    QPointer<QWidget> shown;
    // Runs while the box is open inside the call below. Deleting the parent there must take the
    // box along, and the two QPointers record that both are gone by the time the call returns.
    answerer.interact([&](QWidget *window) {
        shown = window;
        delete parent.data();
    });
    // Starts as Ok, so the Cancel expected for the question can only have come from the call
    // itself: a question whose parent vanishes counts as cancelled.
    ZMessageBox::ButtonCode answer = ZMessageBox::Ok;
    if (box == QLatin1String("information"))
        ZMessageBox::information(parent, QStringLiteral("text"));
    else if (box == QLatin1String("error"))
        ZMessageBox::error(parent, QStringLiteral("text"));
    else
        answer = ZMessageBox::questionTwoActions(parent, QStringLiteral("text"), QString(),
                                                 ZStandardGuiItem::cont(), ZStandardGuiItem::stop());
    QCOMPARE(answerer.answered().size(), 1);
    QVERIFY(!parent);
    QVERIFY(!shown);
    if (box == QLatin1String("question"))
        QCOMPARE(answer, ZMessageBox::Cancel);
}

// The user types an entry of the history and takes it with Return. (A
// receiver of editTextChanged() or currentIndexChanged() cannot delete the
// box: Qt's line edit and combo box go on with themselves after those.)
void tst_LifetimePlatform::historyComboDeletedInSignal_data()
{
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("activated") << QByteArray(SIGNAL(activated(int)));
    QTest::newRow("textActivated") << QByteArray(SIGNAL(textActivated(QString)));
}

void tst_LifetimePlatform::historyComboDeletedInSignal()
{
    QFETCH(QByteArray, signal);
    QWidget window;
    // The window owns the combo box until the deleter takes it. A child removes itself from its
    // parent when it is destroyed, so the window does not delete it a second time.
    QPointer<ZHistoryComboBox> combo = new ZHistoryComboBox(&window);
    combo->setHistoryItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}, true);
    QVERIFY(showAndActivate(&window));
    combo->setFocus();
    QTRY_VERIFY(combo->hasFocus());
    Deleter deleter(combo);
    QVERIFY(connect(combo, signal.constData(), &deleter, SLOT(deleteTarget())));
    QTest::keyClicks(combo, QStringLiteral("two"));
    // After the three letters the box must still be there, which shows that typing alone does not
    // send the signal. Return then sends it once, and the box is deleted inside its own key
    // handling.
    QVERIFY(combo);
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(deleter.calls(), 1);
    QVERIFY(!combo);
}

// Typing hides the pointer over a widget; the widget goes while it is
// hidden, and the pointer then moves over another one.
void tst_LifetimePlatform::autoHiddenCursorWidgetDeleted()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QPointer<QTextEdit> edit = new QTextEdit;
    auto *other = new QTextEdit;
    // The layout hands both editors to the window. Only the first is held in a QPointer, as it is
    // the one deleted by hand; the other lives until the window goes.
    layout->addWidget(edit);
    layout->addWidget(other);
    ZCursor::setAutoHideCursor(edit, true);
    ZCursor::setAutoHideCursor(other, true);
    QVERIFY(showAndActivate(&window));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::mouseMove(edit->viewport(), QPoint(10, 10));
    QTest::keyClicks(edit, QStringLiteral("abc"));
    // Deleted straight after the typing, with no event loop run in between, so the editor goes
    // while it has the focus and the pointer was last moved over it.
    delete edit.data();
    QTest::mouseMove(other->viewport(), QPoint(10, 10));
    other->setFocus();
    QTest::keyClicks(other, QStringLiteral("abc"));
    // All three letters must have arrived, which shows that the other editor still takes its keys
    // normally after its neighbour was deleted.
    QCOMPARE(other->toPlainText(), QStringLiteral("abc"));
    // Once more after the event loop ran the auto-hide timers.
    QCoreApplication::processEvents();
    ZCursor::setAutoHideCursor(other, false);
}

void tst_LifetimePlatform::backgroundCheckerDeletedInSignal_data()
{
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QString>("text");
    // The first text contains a word meant to be reported, "kaatoo"; the second has none, so that
    // the check runs through to done() without a stop.
    QTest::newRow("misspelling") << QByteArray(SIGNAL(misspelling(QString, int))) << QStringLiteral("saluton kaatoo");
    QTest::newRow("done") << QByteArray(SIGNAL(done())) << QStringLiteral("saluton mondo");
}

void tst_LifetimePlatform::backgroundCheckerDeletedInSignal()
{
    QFETCH(QByteArray, signal);
    QFETCH(QString, text);
    // It has no parent, so the deleter's slot is what frees it here. The connection is made before
    // start(), so even an early signal is caught.
    QPointer<Orthon::BackgroundChecker> checker = new Orthon::BackgroundChecker;
    checker->changeLanguage(Esperanto);
    checker->setText(text);
    Deleter deleter(checker);
    QVERIFY(connect(checker, signal.constData(), &deleter, SLOT(deleteTarget())));
    checker->start();
    // The signal may come later from the event loop, so the test keeps processing events until the
    // checker is gone.
    QTRY_VERIFY(!checker);
    QCOMPARE(deleter.calls(), 1);
}

// A document long enough to be checked in slices from the event loop; the
// decorator or the highlighter goes in the middle, or when the check is done.
void tst_LifetimePlatform::highlightedEditDeletedWhileChecking_data()
{
    QTest::addColumn<QString>("victim");
    // The edit itself going first is left to the spell layer's own tests:
    // the events of its teardown reach the decorator's event filter.
    QTest::newRow("decorator") << QStringLiteral("decorator");
    QTest::newRow("highlighter") << QStringLiteral("highlighter");
    QTest::newRow("decorator from checkingDone") << QStringLiteral("done");
}

void tst_LifetimePlatform::highlightedEditDeletedWhileChecking()
{
    QFETCH(QString, victim);
    QPointer<QTextEdit> edit = new QTextEdit;
    // Four words repeated 3000 times make 12,000 words, enough work for the check to be still
    // running when the test interferes.
    edit->setPlainText(QStringLiteral("saluton kaatoo mondo hundoo\n").repeated(3000));
    QVERIFY(showAndActivate(edit));
    QPointer<Orthon::SpellCheckDecorator> decorator = new Orthon::SpellCheckDecorator(edit);
    // The highlighter comes from the decorator and has to disappear with it; the later checks on
    // this pointer depend on that.
    QPointer<Orthon::Highlighter> highlighter = decorator->highlighter();
    QVERIFY(highlighter);
    highlighter->setCurrentLanguage(Esperanto);
    // This case waits for the whole document to be checked, hence the limit of 60 seconds. The
    // deleter lives only in this block, which is why the block cleans up and returns by itself.
    if (victim == QLatin1String("done")) {
        Deleter deleter(decorator);
        QVERIFY(connect(highlighter, SIGNAL(checkingDone()), &deleter, SLOT(deleteTarget())));
        highlighter->rehighlight();
        QTRY_VERIFY_WITH_TIMEOUT(!decorator, 60000);
        QVERIFY(!highlighter);
        QTest::keyClicks(edit, QStringLiteral("kaatoo "));
        delete edit.data();
        return;
    }
    highlighter->rehighlight();
    // Let a few slices run, then edit and delete.
    QTest::qWait(1);
    // Changes the text in the middle of the check, so that the deletion below meets both
    // unfinished slices and a fresh edit.
    QTest::keyClicks(edit, QStringLiteral("kaatoo "));
    if (victim == QLatin1String("decorator"))
        delete decorator.data();
    else
        delete highlighter.data();
    LifetimeTest::processDeferredDeletes();
    QVERIFY(!highlighter);
    QVERIFY(edit);
    // Typing goes on after the deletion. In the highlighter row the decorator is still attached to
    // the editor and has to cope without its highlighter.
    QTest::keyClicks(edit, QStringLiteral("kaatoo "));
    // The decorator goes before the editor, because it watches the editor's events. In the
    // decorator row the pointer is already null, and deleting null does nothing.
    delete decorator.data();
    delete edit.data();
}

// An owner of its own (not the text edit) deletes the dialog from its signals.
void tst_LifetimePlatform::spellDialogDeletedInSignal_data()
{
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QByteArray>("button");
    // An empty button name means that the signal comes by itself during the check. The other rows
    // name the button whose click has to bring it about.
    QTest::newRow("misspelling") << QByteArray(SIGNAL(misspelling(QString, int))) << QByteArray();
    QTest::newRow("replace") << QByteArray(SIGNAL(replace(QString, int, QString))) << QByteArray("replaceButton");
    QTest::newRow("spellCheckDone") << QByteArray(SIGNAL(spellCheckDone(QString))) << QByteArray("finishedButton");
    QTest::newRow("cancel") << QByteArray(SIGNAL(cancel())) << QByteArray("cancelButton");
    QTest::newRow("spellCheckStatus") << QByteArray(SIGNAL(spellCheckStatus(QString))) << QByteArray("cancelButton");
}

void tst_LifetimePlatform::spellDialogDeletedInSignal()
{
    QFETCH(QByteArray, signal);
    QFETCH(QByteArray, button);
    auto *checker = new Orthon::BackgroundChecker;
    checker->changeLanguage(Esperanto);
    QPointer<Orthon::Dialog> dialog = new Orthon::Dialog(checker, nullptr);
    // Ties the checker to the dialog, so that deleting the dialog from its signal frees the
    // checker as well.
    checker->setParent(dialog);
    Deleter deleter(dialog);
    // Without a button to press, the connection must be in place before setBuffer() and show(), or
    // the first misspelling could pass unnoticed.
    if (button.isEmpty())
        QVERIFY(connect(dialog, signal.constData(), &deleter, SLOT(deleteTarget())));
    dialog->setBuffer(QStringLiteral("saluton kaatoo mondo hundoo"));
    dialog->show();
    if (!button.isEmpty()) {
        QVERIFY(waitForWord(dialog));
        // Connected only once the dialog waits at a word, so that a signal sent during the start
        // cannot delete the dialog before its button is pressed.
        QVERIFY(connect(dialog, signal.constData(), &deleter, SLOT(deleteTarget())));
        auto *pressed = dialog->findChild<QPushButton *>(QLatin1String(button));
        QVERIFY(pressed);
        if (button == "replaceButton") {
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("replacementEdit"));
            QVERIFY(edit);
            edit->setText(QStringLiteral("kato"));
        }
        QTest::mouseClick(pressed, Qt::LeftButton);
    }
    QTRY_VERIFY(!dialog);
    // At least one call, not exactly one: the first deletes the dialog, and the deleter merely
    // counts any that follow.
    QVERIFY(deleter.calls() >= 1);
}

void tst_LifetimePlatform::configDialogDeletedInSignal()
{
    QPointer<Orthon::ConfigDialog> dialog = new Orthon::ConfigDialog;
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    Deleter deleter(dialog);
    QVERIFY(connect(dialog, SIGNAL(configChanged()), &deleter, SLOT(deleteTarget())));
    auto *box = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(box);
    // Asked for by its standard role, so the test does not depend on the button's text or
    // language.
    QPushButton *ok = box->button(QDialogButtonBox::Ok);
    QVERIFY(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    // Checked without waiting, so configChanged() has to be sent within the click. The dialog is
    // thus deleted while its own button is still handling the mouse release.
    QCOMPARE(deleter.calls(), 1);
    QVERIFY(!dialog);
}

// The Q_OBJECT class above is declared in this source file, so its moc output has to be included
// here after it.
QTEST_MAIN(tst_LifetimePlatform)
#include "tst_lifetimeplatform.moc"
