// The find and replace engines, their prompts and the find and replace
// dialogs deleted in every state a user can bring them to, and from inside
// each of their signals. The sanitizers report any use after free or leak.

#include "lifetimesupport.h"

#include <dialogtestsupport.h>

#include <zfind.h>
#include <zfinddialog.h>
#include <zreplace.h>
#include <zreplacedialog.h>

#include <modalanswerer.h>
#include <testlanguage.h>

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using LifetimeTest::Deleter;
using QueloraTest::ModalAnswerer;

namespace
{
// Holds "one" three times, so a search for it still has matches ahead after the first, and a click
// in the prompt has something to go on to.
const QString text = QStringLiteral("one two one two one");

// What a test does to the engine after wiring the deleter.
enum class Drive {
    Find,              // find() on the text
    Replace,           // replace() on the text
    ClickPromptButton, // find() or replace() shows the prompt, then a button of it is clicked
};

// Engine is deleted directly. Parent deletes the widget that owns the engine, so the engine goes
// as a child in the course of that widget's destruction.
enum class Victim { Engine, Parent };

// Tries the object name first, then the standard Close button for "close", and last the lookup by
// ModalAnswerer, which serves "Find". The data rows can thus name a button of either prompt in one
// column. A missing prompt gives nullptr, which the caller's QVERIFY reports.
QAbstractButton *promptButton(QDialog *prompt, const QString &name)
{
    if (!prompt)
        return nullptr;
    if (QAbstractButton *button = LifetimeTest::buttonNamed(prompt, name))
        return button;
    // The find prompt's buttons carry no names: "Find" and the Close button.
    if (name == QLatin1String("close")) {
        auto *box = prompt->findChild<QDialogButtonBox *>();
        return box ? box->button(QDialogButtonBox::Close) : nullptr;
    }
    return ModalAnswerer::findButton(prompt, name);
}

QPushButton *dialogButton(QDialog *dialog, QDialogButtonBox::StandardButton which)
{
    auto *box = dialog->findChild<QDialogButtonBox *>();
    return box ? box->button(which) : nullptr;
}

// Compares the whole label including its '&', so callers pass the text just as the dialog sets it.
QCheckBox *checkBoxLabelled(QWidget *dialog, const QString &label)
{
    const auto boxes = dialog->findChildren<QCheckBox *>();
    for (QCheckBox *box : boxes) {
        if (box->text() == label)
            return box;
    }
    return nullptr;
}

QLineEdit *patternField(ZFindDialog *dialog)
{
    return DialogTest::findField(dialog);
}
}

// Lets the enums be stored in a QVariant, which addColumn() and QFETCH need. The macro must stand
// at global scope and before the first use of the types in a column.
Q_DECLARE_METATYPE(Drive)
Q_DECLARE_METATYPE(Victim)

class tst_LifetimeEngines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    // Qt Test matches each slot with its _data slot by name and runs the test once per row,
    // calling cleanup() after each row.
    void findDeletedInSignal_data();
    void findDeletedInSignal();
    void replaceDeletedInSignal_data();
    void replaceDeletedInSignal();
    void engineDeletedWithPromptOpen_data();
    void engineDeletedWithPromptOpen();
    void engineDeletedDuringEndOfTextBox_data();
    void engineDeletedDuringEndOfTextBox();

    void dialogDeletedInSignal_data();
    void dialogDeletedInSignal();
    void dialogDeletedDuringErrorBox_data();
    void dialogDeletedDuringErrorBox();
    void dialogDeletedWithMenuOpen_data();
    void dialogDeletedWithMenuOpen();
    void dialogsDestroyedInEveryState_data();
    void dialogsDestroyedInEveryState();
};

void tst_LifetimeEngines::initTestCase()
{
    // Redirects the standard locations to test folders, so that a run does not touch the settings
    // of the user who starts it.
    QStandardPaths::setTestModeEnabled(true);
    QueloraTest::useBuildTreeCatalogues();
}

void tst_LifetimeEngines::cleanup()
{
    // The order matters: windows already handed to deleteLater() go first, so that only those
    // really forgotten are reported as left open.
    LifetimeTest::processDeferredDeletes();
    LifetimeTest::deleteWindowsLeftOpen();
}

/*
    Each row deletes the engine, or the widget that owns it, from the named
    signal. The engine must stop touching itself at once, and its prompt
    must go with it.
*/
void tst_LifetimeEngines::findDeletedInSignal_data()
{
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<long>("options");
    QTest::addColumn<Drive>("drive");
    QTest::addColumn<QString>("button");
    QTest::addColumn<Victim>("victim");

    // The signals are kept as SIGNAL() strings so that a row can choose one at run time. The
    // parameter list is part of the string and tells the two highlight() signals apart.
    const QByteArray highlight = SIGNAL(highlight(QString, int, int));
    const QByteArray textFound = SIGNAL(textFound(QString, int, int));
    const QByteArray highlightId = SIGNAL(highlight(int, int, int));
    const QByteArray textFoundAtId = SIGNAL(textFoundAtId(int, int, int));
    const QByteArray findNext = SIGNAL(findNext());
    const QByteArray dialogClosed = SIGNAL(dialogClosed());
    const long none = 0;
    const long regExp = ZFind::RegularExpression;
    const long backwards = ZFind::FindBackwards | ZFind::RegularExpression;
    const long incremental = ZFind::FindIncremental;

    // The nine rows run once for each victim, 18 in all. The name carries the victim because a row
    // is picked and reported by its name.
    for (Victim victim : {Victim::Engine, Victim::Parent}) {
        const char *who = victim == Victim::Engine ? "engine" : "parent";
        QTest::addRow("%s in highlight", who) << highlight << none << Drive::Find << QString() << victim;
        QTest::addRow("%s in textFound", who) << textFound << none << Drive::Find << QString() << victim;
        QTest::addRow("%s in textFound, expression", who) << textFound << regExp << Drive::Find << QString() << victim;
        QTest::addRow("%s in textFound, backwards", who) << textFound << backwards << Drive::Find << QString() << victim;
        QTest::addRow("%s in textFound, incremental", who) << textFound << incremental << Drive::Find << QString() << victim;
        QTest::addRow("%s in highlight with ids", who) << highlightId << incremental << Drive::Find << QString() << victim;
        QTest::addRow("%s in textFoundAtId", who) << textFoundAtId << incremental << Drive::Find << QString() << victim;
        // These last two signals come from the prompt's buttons, so the row has to open the prompt
        // and click. The ones above are emitted while find() itself is running.
        QTest::addRow("%s in findNext", who) << findNext << none << Drive::ClickPromptButton << QStringLiteral("Find") << victim;
        QTest::addRow("%s in dialogClosed", who) << dialogClosed << none << Drive::ClickPromptButton << QStringLiteral("close") << victim;
    }
}

void tst_LifetimeEngines::findDeletedInSignal()
{
    QFETCH(QByteArray, signal);
    QFETCH(long, options);
    QFETCH(Drive, drive);
    QFETCH(QString, button);
    QFETCH(Victim, victim);

    auto *parent = new QWidget;
    // In the parent rows the widget dies inside the signal. The guard turns null then, and the
    // delete at the end does nothing instead of deleting it twice.
    QPointer<QWidget> parentGuard(parent);
    QPointer<ZFind> find = new ZFind(QStringLiteral("one"), options, parent);
    // Only the signals that report an id have "(int" in their signature, since the others start
    // with a QString. "highlight(int, int, int)" therefore takes the setData() with an id and
    // "highlight(QString, int, int)" the plain one.
    const bool ids = signal.contains("(int");
    if (ids)
        find->setData(0, text);
    else
        find->setData(text);

    // The cast gives both branches of the conditional a common type, as ZFind and QWidget pointers
    // do not convert to each other.
    Deleter deleter(victim == Victim::Engine ? static_cast<QObject *>(find.data()) : parent);
    // A connection by string is resolved only at run time. Without the check a misspelt signature
    // would leave the deleter unconnected.
    QVERIFY(connect(find, signal.constData(), &deleter, SLOT(deleteTarget())));

    QPointer<QDialog> prompt;
    if (drive == Drive::ClickPromptButton) {
        // This first find() must leave the engine alive: the deleter listens only to the row's
        // signal, and in these rows that one waits for the click.
        QCOMPARE(find->find(), ZFind::Match);
        prompt = find->findNextDialog(false);
        QVERIFY(prompt);
        QVERIFY(QTest::qWaitForWindowExposed(prompt));
        QAbstractButton *pressed = promptButton(prompt, button);
        QVERIFY(pressed);
        // The engine is deleted within this call, while the button's click is still being
        // delivered. Neither the engine nor the button may be used afterwards except through a
        // guard.
        QTest::mouseClick(pressed, Qt::LeftButton);
    } else {
        // The result is ignored, because the engine is already gone when the call returns and the
        // value says nothing of interest here.
        find->find();
    }

    // A count of 0 would mean that the signal never came and the row tested nothing.
    QCOMPARE(deleter.calls(), 1);
    QVERIFY(!find);
    // An engine deleted inside a click on its prompt may only schedule the prompt for deletion, so
    // the pending deletes have to run before the prompt is checked.
    LifetimeTest::processDeferredDeletes();
    QVERIFY2(!prompt, "the prompt outlived its engine");
    delete parentGuard.data();
}

void tst_LifetimeEngines::replaceDeletedInSignal_data()
{
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<long>("options");
    QTest::addColumn<Drive>("drive");
    QTest::addColumn<QString>("button");
    QTest::addColumn<Victim>("victim");

    const QByteArray replace = SIGNAL(replace(QString, int, int, int));
    const QByteArray textReplaced = SIGNAL(textReplaced(QString, int, int, int));
    const QByteArray highlight = SIGNAL(highlight(QString, int, int));
    const QByteArray textFound = SIGNAL(textFound(QString, int, int));
    const QByteArray findNext = SIGNAL(findNext());
    const QByteArray optionsChanged = SIGNAL(optionsChanged());
    const QByteArray dialogClosed = SIGNAL(dialogClosed());
    // Without the prompt option replace() works through the text by itself and emits its signals
    // on the way. With it, the engine stops at a match and waits for a button.
    const long all = 0;
    const long backwards = ZFind::FindBackwards | ZFind::RegularExpression;
    const long prompt = ZReplaceDialog::PromptOnReplace;

    // Eleven rows for each victim, 22 in all.
    for (Victim victim : {Victim::Engine, Victim::Parent}) {
        const char *who = victim == Victim::Engine ? "engine" : "parent";
        QTest::addRow("%s in replace", who) << replace << all << Drive::Replace << QString() << victim;
        QTest::addRow("%s in textReplaced", who) << textReplaced << all << Drive::Replace << QString() << victim;
        QTest::addRow("%s in textReplaced, backwards", who) << textReplaced << backwards << Drive::Replace << QString() << victim;
        QTest::addRow("%s in highlight, prompting", who) << highlight << prompt << Drive::Replace << QString() << victim;
        QTest::addRow("%s in textFound, prompting", who) << textFound << prompt << Drive::Replace << QString() << victim;
        // The same signal is tried from more than one button, as with textReplaced from Replace
        // and from All, because each button is its own way into the engine with its own steps left
        // to do after the signal.
        QTest::addRow("%s in textReplaced from Replace", who) << textReplaced << prompt << Drive::ClickPromptButton << QStringLiteral("replaceButton") << victim;
        QTest::addRow("%s in textReplaced from All", who) << textReplaced << prompt << Drive::ClickPromptButton << QStringLiteral("allButton") << victim;
        QTest::addRow("%s in optionsChanged from All", who) << optionsChanged << prompt << Drive::ClickPromptButton << QStringLiteral("allButton") << victim;
        QTest::addRow("%s in findNext from Replace", who) << findNext << prompt << Drive::ClickPromptButton << QStringLiteral("replaceButton") << victim;
        QTest::addRow("%s in findNext from Skip", who) << findNext << prompt << Drive::ClickPromptButton << QStringLiteral("skipButton") << victim;
        QTest::addRow("%s in dialogClosed", who) << dialogClosed << prompt << Drive::ClickPromptButton << QStringLiteral("close") << victim;
    }
}

void tst_LifetimeEngines::replaceDeletedInSignal()
{
    QFETCH(QByteArray, signal);
    QFETCH(long, options);
    QFETCH(Drive, drive);
    QFETCH(QString, button);
    QFETCH(Victim, victim);

    auto *parent = new QWidget;
    QPointer<QWidget> parentGuard(parent);
    QPointer<ZReplace> replace = new ZReplace(QStringLiteral("one"), QStringLiteral("1"), options, parent);
    replace->setData(text);

    Deleter deleter(victim == Victim::Engine ? static_cast<QObject *>(replace.data()) : parent);
    // Connected after setData() and before the first replace(), so the deleter sees the very first
    // emission of the row's signal.
    QVERIFY(connect(replace, signal.constData(), &deleter, SLOT(deleteTarget())));

    QPointer<QDialog> prompt;
    if (drive == Drive::ClickPromptButton) {
        // The rows that click a button all set PromptOnReplace, so replace() stops with Match at
        // the first "one" and leaves the decision to the prompt.
        QCOMPARE(replace->replace(), ZFind::Match);
        prompt = replace->replaceNextDialog(false);
        QVERIFY(prompt);
        QVERIFY(QTest::qWaitForWindowExposed(prompt));
        QAbstractButton *pressed = promptButton(prompt, button);
        QVERIFY(pressed);
        // The deletion happens in the middle of the engine's reaction to the button, for instance
        // between a replacement and the search for the next match. What follows checks guards
        // only.
        QTest::mouseClick(pressed, Qt::LeftButton);
    } else {
        replace->replace();
    }

    QCOMPARE(deleter.calls(), 1);
    QVERIFY(!replace);
    // Gives a prompt that was left to deleteLater() its chance to go before the check, as in
    // findDeletedInSignal().
    LifetimeTest::processDeferredDeletes();
    QVERIFY2(!prompt, "the prompt outlived its engine");
    delete parentGuard.data();
}

// The engine goes while its prompt is on screen; a click on the prompt
// afterwards must find nothing left to act on.
void tst_LifetimeEngines::engineDeletedWithPromptOpen_data()
{
    QTest::addColumn<bool>("replacing");
    QTest::addColumn<bool>("deleteParent");
    QTest::newRow("find, engine deleted") << false << false;
    QTest::newRow("find, parent deleted") << false << true;
    QTest::newRow("replace, engine deleted") << true << false;
    QTest::newRow("replace, parent deleted") << true << true;
}

void tst_LifetimeEngines::engineDeletedWithPromptOpen()
{
    QFETCH(bool, replacing);
    QFETCH(bool, deleteParent);

    // A bare pointer is enough here: the parent is deleted either in the branch that returns at
    // once or at the very end, never from inside a signal.
    auto *parent = new QWidget;
    QPointer<ZFind> engine;
    QPointer<QDialog> prompt;
    // Both branches leave an engine at its first match with its prompt open, so the rest of the
    // test can treat a ZReplace through the ZFind guard.
    if (replacing) {
        auto *replace = new ZReplace(QStringLiteral("one"), QStringLiteral("1"),
                                     ZReplaceDialog::PromptOnReplace, parent);
        engine = replace;
        replace->setData(text);
        QCOMPARE(replace->replace(), ZFind::Match);
        prompt = replace->replaceNextDialog(false);
    } else {
        engine = new ZFind(QStringLiteral("one"), 0, parent);
        engine->setData(text);
        QCOMPARE(engine->find(), ZFind::Match);
        prompt = engine->findNextDialog(false);
    }
    QVERIFY(prompt);
    QVERIFY(QTest::qWaitForWindowExposed(prompt));

    // Destroying a widget destroys its children at once, so engine and prompt must be gone without
    // any deferred delete being run. The early return keeps the parent from being deleted a second
    // time below.
    if (deleteParent) {
        delete parent;
        QVERIFY(!engine);
        QVERIFY(!prompt);
        return;
    }
    delete engine.data();
    // Until the deferred delete runs, the prompt's buttons may still be clicked.
    if (prompt) {
        // This list holds bare pointers, and a click may take the prompt and its buttons with it.
        // The prompt's guard is therefore tested before each button is touched, and once more
        // after the click to leave the loop.
        const auto buttons = prompt->findChildren<QPushButton *>();
        for (QPushButton *button : buttons) {
            if (prompt && button->isVisible() && button->isEnabled())
                QTest::mouseClick(button, Qt::LeftButton);
            if (!prompt)
                break;
        }
    }
    // Now the prompt has no excuse left: whether it was deleted at once or only scheduled, it must
    // be gone after this.
    LifetimeTest::processDeferredDeletes();
    QVERIFY(!prompt);
    delete parent;
}

/*
    The end-of-text question is modal; while it is open the application
    deletes the engine (a timer, a closing document), or its parent. The
    user then answers the box, if it is still there.
*/
void tst_LifetimeEngines::engineDeletedDuringEndOfTextBox_data()
{
    // The answer column holds the caption of the button to press. The question offers "Restart"
    // for a replacement and "Continue" for a search, and the final report has only "OK".
    QTest::addColumn<bool>("replacing");
    QTest::addColumn<bool>("deleteParent");
    QTest::addColumn<bool>("withPrompt");
    QTest::addColumn<bool>("finalReport");
    QTest::addColumn<QString>("answer");
    // Seven rows for each kind of engine, 14 in all. The stop answer is tried only with the engine
    // deleted and no prompt open.
    for (bool replacing : {false, true}) {
        const char *engine = replacing ? "replace" : "find";
        const QString yes = replacing ? QStringLiteral("Restart") : QStringLiteral("Continue");
        const QString no = QStringLiteral("Stop");
        QTest::addRow("%s: engine deleted, restart", engine) << replacing << false << false << false << yes;
        QTest::addRow("%s: engine deleted, stop", engine) << replacing << false << false << false << no;
        QTest::addRow("%s: engine deleted with prompt, restart", engine) << replacing << false << true << false << yes;
        QTest::addRow("%s: parent deleted, restart", engine) << replacing << true << false << false << yes;
        QTest::addRow("%s: parent deleted with prompt", engine) << replacing << true << true << false << yes;
        QTest::addRow("%s: engine deleted in final report", engine) << replacing << false << false << true << QStringLiteral("OK");
        QTest::addRow("%s: parent deleted in final report", engine) << replacing << true << false << true << QStringLiteral("OK");
    }
}

void tst_LifetimeEngines::engineDeletedDuringEndOfTextBox()
{
    QFETCH(bool, replacing);
    QFETCH(bool, deleteParent);
    QFETCH(bool, withPrompt);
    QFETCH(bool, finalReport);
    QFETCH(QString, answer);

    QPointer<QWidget> parent = new QWidget;
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent));
    QPointer<ZFind> engine;
    if (replacing) {
        // With the option the engine is left waiting at its first match, and without it replace()
        // goes on without asking. The conversion to long gives both branches the type of the
        // options argument.
        auto *replace = new ZReplace(QStringLiteral("one"), QStringLiteral("1"),
                                     withPrompt ? long(ZReplaceDialog::PromptOnReplace) : 0L, parent);
        engine = replace;
        replace->setData(text);
        replace->replace();
    } else {
        engine = new ZFind(QStringLiteral("one"), 0, parent);
        engine->setData(text);
        QCOMPARE(engine->find(), ZFind::Match);
        // Rows without a prompt close it here, so that the box is the only window of the engine
        // when it is deleted.
        if (!withPrompt)
            engine->closeFindNextDialog();
    }

    ModalAnswerer answerer;
    // Set up before the box opens, since the handler has to run from inside the box's own event
    // loop. It captures the guards by reference, so it deletes whatever they point to at that
    // moment.
    answerer.interact([&, answer](QWidget *box) {
        // The box may go down together with the engine or the parent. Only if it is still there is
        // the user's answer given, and if the expected button is missing the box is closed, as
        // otherwise the modal call would never return.
        const QPointer<QWidget> boxGuard(box);
        if (deleteParent)
            delete parent.data();
        else
            delete engine.data();
        if (boxGuard) {
            QAbstractButton *button = ModalAnswerer::findButton(boxGuard, answer);
            if (button)
                QTest::mouseClick(button, Qt::LeftButton);
            else
                boxGuard->close();
        }
    });
    // The engine is deleted while this member function is still running on it. shouldRestart() has
    // to return without touching its object again, and its result is not looked at.
    QPointer<ZFind> caller = engine;
    if (finalReport)
        caller->displayFinalDialog();
    else
        caller->shouldRestart(true, true);

    // Exactly one box must have opened. None would mean that the deletion never took place, and a
    // second one that the engine went on asking after its end.
    QCOMPARE(answerer.answered().size(), 1);
    QVERIFY(answerer.unexpected().isEmpty());
    QVERIFY(!engine);
    LifetimeTest::processDeferredDeletes();
    delete parent.data();
}

/*
    The dialogs, deleted from inside each of their signals, or their parent
    deleted there.
*/
void tst_LifetimeEngines::dialogDeletedInSignal_data()
{
    // Three signals, two dialogs and two victims make twelve rows.
    QTest::addColumn<bool>("replaceDialog");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<bool>("deleteParent");
    const QByteArray ok = SIGNAL(okClicked());
    const QByteArray cancel = SIGNAL(cancelClicked());
    const QByteArray options = SIGNAL(optionsChanged());
    for (bool replace : {false, true}) {
        for (bool parent : {false, true}) {
            const char *dialog = replace ? "replace dialog" : "find dialog";
            const char *who = parent ? "parent" : "dialog";
            QTest::addRow("%s: %s in okClicked", dialog, who) << replace << ok << parent;
            QTest::addRow("%s: %s in cancelClicked", dialog, who) << replace << cancel << parent;
            QTest::addRow("%s: %s in optionsChanged", dialog, who) << replace << options << parent;
        }
    }
}

void tst_LifetimeEngines::dialogDeletedInSignal()
{
    QFETCH(bool, replaceDialog);
    QFETCH(QByteArray, signal);
    QFETCH(bool, deleteParent);

    QPointer<QWidget> parent = new QWidget;
    QPointer<ZFindDialog> dialog = replaceDialog ? new ZReplaceDialog(parent) : new ZFindDialog(parent);
    // Only the okClicked row contains "ok", so the dialog is modal in those rows and modeless in
    // the others.
    dialog->setModal(signal.contains("ok"));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QLineEdit *field = patternField(dialog);
    QVERIFY(field);
    // The OK button is disabled while the pattern is empty, so something is typed before it can be
    // clicked.
    QTest::keyClicks(field, QStringLiteral("one"));

    Deleter deleter(deleteParent ? static_cast<QObject *>(parent.data()) : dialog.data());
    QVERIFY(connect(dialog, signal.constData(), &deleter, SLOT(deleteTarget())));

    // Picks the control that leads to the row's signal. The dialog has a Close button where
    // cancelClicked() might suggest Cancel, and optionsChanged() is brought about by toggling a
    // check box.
    if (signal.contains("ok")) {
        QTest::mouseClick(dialogButton(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    } else if (signal.contains("cancel")) {
        QTest::mouseClick(dialogButton(dialog, QDialogButtonBox::Close), Qt::LeftButton);
    } else {
        QCheckBox *box = checkBoxLabelled(dialog, QStringLiteral("C&ase sensitive"));
        QVERIFY(box);
        QTest::mouseClick(box, Qt::LeftButton);
    }
    // The deletion ran inside the click, so the guard must be null without any pending deletes
    // being processed. The final delete then acts only on a parent that survived.
    QCOMPARE(deleter.calls(), 1);
    QVERIFY(!dialog);
    delete parent.data();
}

// An invalid entry opens an error box on the dialog; the dialog (or its
// parent) goes while the box is open.
void tst_LifetimeEngines::dialogDeletedDuringErrorBox_data()
{
    // Each row makes the entry invalid in its own way: nothing typed, a parenthesis left open, or
    // "\3" against the pattern "a", which defines no capture at all.
    QTest::addColumn<bool>("replaceDialog");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("deleteParent");
    for (bool parent : {false, true}) {
        const char *who = parent ? "parent" : "dialog";
        QTest::addRow("find dialog, empty pattern, %s", who) << false << QString() << QString() << parent;
        QTest::addRow("find dialog, invalid expression, %s", who) << false << QStringLiteral("(") << QString() << parent;
        QTest::addRow("replace dialog, invalid expression, %s", who) << true << QStringLiteral("a(") << QString() << parent;
        QTest::addRow("replace dialog, missing capture, %s", who) << true << QStringLiteral("a") << QStringLiteral("\\3") << parent;
    }
}

void tst_LifetimeEngines::dialogDeletedDuringErrorBox()
{
    QFETCH(bool, replaceDialog);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(bool, deleteParent);

    QPointer<QWidget> parent = new QWidget;
    // As an expression, "(" is an error and not just a character to look for. BackReference does
    // the same for the replacement, since "\3" counts as a missing capture only when placeholders
    // are in use.
    long options = ZFind::RegularExpression;
    if (replaceDialog)
        options |= ZReplaceDialog::BackReference;
    QPointer<ZFindDialog> dialog;
    if (replaceDialog) {
        auto *replace = new ZReplaceDialog(parent);
        replace->setOptions(options);
        dialog = replace;
    } else {
        dialog = new ZFindDialog(parent, options);
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    if (!pattern.isEmpty())
        QTest::keyClicks(DialogTest::findField(dialog), pattern);
    if (!replacement.isEmpty())
        QTest::keyClicks(DialogTest::replacementField(dialog), replacement);
    // An empty pattern disables OK; Return still reaches slotOk() through the default button.
    QSignalSpy ok(dialog.data(), &ZFindDialog::okClicked);

    ModalAnswerer answerer;
    // Runs while the click handler of the dialog is waiting for the box. The box may vanish with
    // the dialog, so it is closed only if its guard still holds it.
    answerer.interact([&](QWidget *box) {
        const QPointer<QWidget> boxGuard(box);
        delete (deleteParent ? static_cast<QWidget *>(parent.data()) : dialog.data());
        if (boxGuard)
            boxGuard->close();
    });
    QPushButton *okButton = dialogButton(dialog, QDialogButtonBox::Ok);
    QVERIFY(okButton);
    // Needed for the row with the empty pattern, where the button is disabled and would ignore the
    // click. In the other rows it changes nothing.
    okButton->setEnabled(true);
    QTest::mouseClick(okButton, Qt::LeftButton);
    QTRY_COMPARE(answerer.answered().size(), 1);
    QVERIFY(!dialog);
    // The spy is a separate object and keeps its record after the dialog is gone. A dialog deleted
    // during the refusal must not go on to report the entry as accepted.
    QCOMPARE(ok.count(), 0);
    delete parent.data();
}

// The pattern and placeholder menus run their own event loop.
void tst_LifetimeEngines::dialogDeletedWithMenuOpen_data()
{
    // Both buttons belong to the replace dialog, so that one dialog serves all four rows. The
    // captions include the '&', as the lookup compares them exactly.
    QTest::addColumn<QString>("menuButton");
    QTest::addColumn<bool>("deleteParent");
    QTest::newRow("pattern menu, dialog") << QStringLiteral("&Edit...") << false;
    QTest::newRow("pattern menu, parent") << QStringLiteral("&Edit...") << true;
    QTest::newRow("placeholder menu, dialog") << QStringLiteral("Insert Place&holder") << false;
    QTest::newRow("placeholder menu, parent") << QStringLiteral("Insert Place&holder") << true;
}

void tst_LifetimeEngines::dialogDeletedWithMenuOpen()
{
    QFETCH(QString, menuButton);
    QFETCH(bool, deleteParent);

    QPointer<QWidget> parent = new QWidget;
    auto *replaceDialog = new ZReplaceDialog(parent);
    // The options are set so that the buttons of both menus can be used, and the isEnabled() check
    // below confirms it for the row's button.
    replaceDialog->setOptions(ZFind::RegularExpression | ZReplaceDialog::BackReference);
    QPointer<ZFindDialog> dialog = replaceDialog;
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QPushButton *button = nullptr;
    const auto buttons = dialog->findChildren<QPushButton *>();
    for (QPushButton *candidate : buttons) {
        if (candidate->text() == menuButton)
            button = candidate;
    }
    QVERIFY(button);
    QVERIFY(button->isEnabled());

    bool menuSeen = false;
    // Arranged before the click, which may not return until the menu has closed. The helper polls
    // every 20 ms and gives up after more than 500 tries, about ten seconds, in which case
    // menuSeen stays false and the test fails.
    LifetimeTest::whenMenuOpen([&](QMenu *) {
        menuSeen = true;
        delete (deleteParent ? static_cast<QWidget *>(parent.data()) : dialog.data());
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(menuSeen);
    // The dialog goes while its menu's event loop is still running below the click, and no pop-up
    // may be left on screen, where it would hold on to mouse and keyboard input.
    QVERIFY(!dialog);
    QVERIFY(!QApplication::activePopupWidget());
    delete parent.data();
}

// Shown, hidden, with histories and menus built, parented or not.
void tst_LifetimeEngines::dialogsDestroyedInEveryState_data()
{
    // Every combination of the three flags, eight rows in all.
    QTest::addColumn<bool>("replaceDialog");
    QTest::addColumn<bool>("show");
    QTest::addColumn<bool>("withParent");
    for (bool replace : {false, true}) {
        for (bool show : {false, true}) {
            for (bool parent : {false, true}) {
                QTest::addRow("%s, %s, %s", replace ? "replace" : "find", show ? "shown" : "hidden",
                              parent ? "parented" : "top-level")
                    << replace << show << parent;
            }
        }
    }
}

void tst_LifetimeEngines::dialogsDestroyedInEveryState()
{
    QFETCH(bool, replaceDialog);
    QFETCH(bool, show);
    QFETCH(bool, withParent);

    // Without a parent the dialog becomes a top-level window that the test must delete itself.
    QPointer<QWidget> parent = withParent ? new QWidget : nullptr;
    const QStringList history{QStringLiteral("a"), QStringLiteral("b")};
    QPointer<ZFindDialog> dialog;
    if (replaceDialog) {
        // The histories go in through the constructor and are set again afterwards, so the dialog
        // is destroyed after its lists have been refilled and not only in its fresh state.
        auto *replace = new ZReplaceDialog(parent, ZFind::RegularExpression, history, history, true);
        replace->setReplacementHistory(history);
        dialog = replace;
    } else {
        dialog = new ZFindDialog(parent, ZFind::RegularExpression, history, true);
    }
    dialog->setFindHistory(history);
    if (show) {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Builds the pattern menu, and closes it at once.
        LifetimeTest::whenMenuOpen([](QMenu *menu) { menu->close(); });
        // The callback above has to be waiting before the click, as it is what closes the menu.
        // The dialog survives this, so the remaining buttons of the list stay valid.
        const auto buttons = dialog->findChildren<QPushButton *>();
        for (QPushButton *button : buttons) {
            if (button->text() == QLatin1String("&Edit..."))
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    // With a parent only the parent is deleted, and the dialog has to follow as its child. Either
    // way the guard must be null straight after, with no deferred delete run.
    if (withParent)
        delete parent.data();
    else
        delete dialog.data();
    QVERIFY(!dialog);
}

QTEST_MAIN(tst_LifetimeEngines)
#include "tst_lifetimeengines.moc"
