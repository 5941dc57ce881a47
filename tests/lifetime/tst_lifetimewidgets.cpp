// The text edit, the rich text editor, the rich text widget, the spin box
// and the link dialog deleted in every state a user can bring them to, and
// from inside each of their signals. The sanitizers report any use after
// free or leak.

#include "lifetimesupport.h"
#include "orthontestsupport.h"

#include <zlinkdialog_p.h>
#include <zpluralhandlingspinbox.h>
#include <zrichtextedit.h>
#include <zrichtextwidget.h>
#include <ztextedit.h>

#include <Orthon/configdialog.h>
#include <Orthon/dialog.h>

#include <clearbuttons.h>
#include <menutext.h>
#include <modalanswerer.h>
#include <popupmenuchooser.h>
#include <testlanguage.h>
#include <windowfocus.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using LifetimeTest::Deleter;
using QueloraTest::ModalAnswerer;

namespace
{
const QString Esperanto = QStringLiteral("eo");

// Names the widget class a data row is about. A row stores this value instead of a widget, so that
// each run builds a fresh one with makeEdit() and can destroy it.
enum class Kind { TextEdit, RichTextEdit, RichTextWidget };

// Returns a widget without a parent, which the caller must delete. The tests keep it in a
// QPointer, which turns null when the widget goes, however it was deleted.
ZTextEdit *makeEdit(Kind kind, const QString &text)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators points here
    // when a Kind is added.
    switch (kind) {
    case Kind::TextEdit:
        return new ZTextEdit(text);
    case Kind::RichTextEdit:
        return new ZRichTextEdit(text);
    case Kind::RichTextWidget: {
        auto *widget = new ZRichTextWidget(text);
        // Creates the actions up front, so that they too are alive when the widget is destroyed in
        // the middle of something.
        widget->createActions();
        return widget;
    }
    }
    return nullptr;
}

const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::TextEdit:
        return "text edit";
    case Kind::RichTextEdit:
        return "rich text edit";
    case Kind::RichTextWidget:
        return "rich text widget";
    }
    return "";
}

// At the size the tests' texts are laid out for.
bool showAndFocus(QWidget *widget)
{
    widget->resize(500, 300);
    return QueloraTest::showAndFocus(widget);
}

// sendEvent() delivers at once and returns when the handler is done. Whatever is to happen while
// the menu is open must therefore be arranged before this call, and the edit may be gone when it
// returns.
void openContextMenu(ZTextEdit *edit)
{
    const QPoint pos(20, 20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, edit->mapToGlobal(pos));
    // QTextEdit takes mouse context menus through its viewport.
    QApplication::sendEvent(edit->viewport(), &event);
}

// The spell check dialog opened last, once it is on screen.
Orthon::Dialog *openSpellDialog()
{
    Orthon::Dialog *found = nullptr;
    // Polls while events are processed, so the dialog can be created and mapped in the meantime.
    // The window handle is tested first because a widget has none until its native window exists.
    // After the time limit of qWaitFor() the function returns null.
    const bool opened = QTest::qWaitFor([&] {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (auto *dialog = qobject_cast<Orthon::Dialog *>(window)) {
                if (dialog->isVisible() && dialog->windowHandle() && dialog->windowHandle()->isExposed())
                    found = dialog;
            }
        }
        return found != nullptr;
    });
    return opened ? found : nullptr;
}

// Searches the dialog's whole object tree by object name. The result is null when no push button
// has that name, so callers test it before clicking.
QPushButton *spellButton(Orthon::Dialog *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

// Takes an enabled replace button as the sign that the check has stopped at a word. Clicking
// earlier would achieve nothing, since a disabled button ignores the mouse.
bool waitForAnyWord(Orthon::Dialog *dialog)
{
    return QTest::qWaitFor([dialog] {
        QPushButton *replace = spellButton(dialog, "replaceButton");
        return replace && replace->isEnabled();
    });
}
}

// Lets Kind be a column type for addColumn() and QFETCH. The macro has to stand at global scope,
// hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(Kind)

class tst_LifetimeWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void editDeletedInSignal_data();
    void editDeletedInSignal();
    void editDeletedWithContextMenuOpen_data();
    void editDeletedWithContextMenuOpen();
    void contextMenuEntryDeletesTheEdit_data();
    void contextMenuEntryDeletesTheEdit();
    void editDeletedDuringNothingToCheckBox_data();
    void editDeletedDuringNothingToCheckBox();
    void editDeletedWhileDialogCheckRuns_data();
    void editDeletedWhileDialogCheckRuns();
    void editDeletedFromDialogCheckSignal_data();
    void editDeletedFromDialogCheckSignal();
    void editDeletedWhileSpellConfigDialogRuns_data();
    void editDeletedWhileSpellConfigDialogRuns();
    void editsDestroyedInEveryState_data();
    void editsDestroyedInEveryState();
    void richTextWidgetDeletedWithDialogOpen_data();
    void richTextWidgetDeletedWithDialogOpen();

    void spinBoxDeletedInSignal();
    void linkDialogDestroyedInEveryState_data();
    void linkDialogDestroyedInEveryState();

private:
    // Set up once for the whole run; init() clears its settings again before each row.
    OrthonTest::SpellEnvironment m_env;
};

// Runs once before everything else. If a check fails here, Qt Test runs none of the test
// functions.
void tst_LifetimeWidgets::initTestCase()
{
    QVERIFY(m_env.setUp());
    QueloraTest::useBuildTreeCatalogues();
}

// Runs before each data row, so that a setting changed by one row, such as the toggled spell
// checking, does not decide how the next one starts.
void tst_LifetimeWidgets::init()
{
    m_env.clearSettings();
}

// Runs after each row, also after one that failed halfway with windows still open. Deferred
// deletes are handled first, so that objects already on their way out are gone before the leftover
// windows are dealt with, and once more for what that step may have scheduled.
void tst_LifetimeWidgets::cleanup()
{
    LifetimeTest::processDeferredDeletes();
    LifetimeTest::deleteWindowsLeftOpen();
    LifetimeTest::processDeferredDeletes();
}

/*
    Each row deletes the widget from the named signal, raised the way a
    user raises it.
*/
void tst_LifetimeWidgets::editDeletedInSignal_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("signal");
    for (Kind kind : {Kind::TextEdit, Kind::RichTextEdit, Kind::RichTextWidget}) {
        const char *name = kindName(kind);
        // SIGNAL() yields the signature as text, which lets one test function connect to signals
        // with different arguments. A signature that does not match the class shows up only at run
        // time, in the QVERIFY around connect().
        QTest::addRow("%s: checkSpellingChanged", name) << kind << QByteArray(SIGNAL(checkSpellingChanged(bool)));
        QTest::addRow("%s: languageChanged", name) << kind << QByteArray(SIGNAL(languageChanged(QString)));
        QTest::addRow("%s: aboutToShowContextMenu", name) << kind << QByteArray(SIGNAL(aboutToShowContextMenu(QMenu *)));
        // The signal belongs to the rich text classes, so the plain edit gets no such row: three
        // rows for it, four for each of the others.
        if (kind != Kind::TextEdit)
            QTest::addRow("%s: textModeChanged", name) << kind << QByteArray(SIGNAL(textModeChanged(ZRichTextEdit::Mode)));
    }
}

void tst_LifetimeWidgets::editDeletedInSignal()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, signal);

    QPointer<ZTextEdit> edit = makeEdit(kind, QStringLiteral("saluton mondo"));
    QVERIFY(showAndFocus(edit));
    Deleter deleter(edit);
    // The slot takes no arguments; connect() accepts that and drops the ones the signal carries.
    QVERIFY(connect(edit, signal.constData(), &deleter, SLOT(deleteTarget())));

    if (signal.contains("checkSpellingChanged")) {
        // Toggles instead of setting a fixed value, so that the state changes whatever the default
        // is. Setting the value it already has might raise no signal.
        edit->setCheckSpellingEnabled(!edit->checkSpellingEnabled());
    } else if (signal.contains("languageChanged")) {
        edit->setSpellCheckingLanguage(Esperanto);
    } else if (signal.contains("aboutToShowContextMenu")) {
        openContextMenu(edit);
    } else {
        auto *rich = qobject_cast<ZRichTextEdit *>(edit);
        QVERIFY(rich);
        rich->enableRichTextMode();
    }
    // No event loop runs here between raising the signal and these checks in the direct setter
    // cases, so the deletion must have happened inside the setter, which then had to return
    // without touching its own object.
    QCOMPARE(deleter.calls(), 1);
    QVERIFY(!edit);
}

void tst_LifetimeWidgets::editDeletedWithContextMenuOpen_data()
{
    QTest::addColumn<Kind>("kind");
    for (Kind kind : {Kind::TextEdit, Kind::RichTextEdit, Kind::RichTextWidget})
        QTest::newRow(kindName(kind)) << kind;
}

void tst_LifetimeWidgets::editDeletedWithContextMenuOpen()
{
    QFETCH(Kind, kind);
    QPointer<ZTextEdit> edit = makeEdit(kind, QStringLiteral("saluton mondo"));
    QVERIFY(showAndFocus(edit));
    bool menuSeen = false;
    // Must be registered before openContextMenu(), which does not come back until the menu has
    // been dealt with. menuSeen proves that the callback ran at all; without it a menu that never
    // opened could go unnoticed.
    LifetimeTest::whenMenuOpen([&](QMenu *menu) {
        menuSeen = true;
        const QPointer<QMenu> menuGuard(menu);
        delete edit.data();
        // The menu may outlive the widget; the user then closes it.
        if (menuGuard)
            QTest::keyClick(menuGuard, Qt::Key_Escape);
    });
    openContextMenu(edit);
    QVERIFY(menuSeen);
    QVERIFY(!edit);
    // A popup left open would keep grabbing mouse and keyboard, and so disturb the rows that
    // follow.
    QVERIFY(!QApplication::activePopupWidget());
}

// The application adds an entry that closes the editor, and the user picks it.
void tst_LifetimeWidgets::contextMenuEntryDeletesTheEdit_data()
{
    QTest::addColumn<Kind>("kind");
    // Chooses between delete, which destroys the edit while the menu's click is still being
    // handled, and deleteLater(), which waits for the event loop.
    QTest::addColumn<bool>("deferred");
    for (Kind kind : {Kind::TextEdit, Kind::RichTextEdit, Kind::RichTextWidget}) {
        QTest::addRow("%s, delete", kindName(kind)) << kind << false;
        QTest::addRow("%s, deleteLater", kindName(kind)) << kind << true;
    }
}

void tst_LifetimeWidgets::contextMenuEntryDeletesTheEdit()
{
    QFETCH(Kind, kind);
    QFETCH(bool, deferred);
    QPointer<ZTextEdit> edit = makeEdit(kind, QStringLiteral("saluton mondo"));
    QVERIFY(showAndFocus(edit));
    // The signal hands over the menu before it is shown, so the added entry is there when the
    // callback below looks for it. The lambdas refer to the local QPointer, which works because
    // the menu is finished before this function returns.
    connect(edit, &ZTextEdit::aboutToShowContextMenu, this, [&, deferred](QMenu *menu) {
        QAction *close = menu->addAction(QStringLiteral("Close Editor"));
        connect(close, &QAction::triggered, this, [&, deferred] {
            if (deferred)
                edit->deleteLater();
            else
                delete edit.data();
        });
    });
    bool picked = false;
    LifetimeTest::whenMenuOpen([&](QMenu *menu) {
        QAction *close = QueloraTest::entryNamed(menu, QStringLiteral("Close Editor"));
        // A failing QVERIFY leaves only this lambda, not the test function. picked then stays
        // false, and the check after openContextMenu() reports it.
        QVERIFY(close);
        // Set before the click, since the click destroys the edit and possibly the menu with it.
        picked = true;
        QueloraTest::clickEntry(menu, close);
    });
    openContextMenu(edit);
    QVERIFY(picked);
    // In the deferred rows the edit is destroyed here at the latest; in the others this finds it
    // already gone.
    LifetimeTest::processDeferredDeletes();
    QVERIFY(!edit);
}

// A forced check of an empty text says so in a box; the widget goes while
// the box is open.
void tst_LifetimeWidgets::editDeletedDuringNothingToCheckBox_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("force");
    for (Kind kind : {Kind::TextEdit, Kind::RichTextEdit, Kind::RichTextWidget}) {
        QTest::addRow("%s, forced", kindName(kind)) << kind << true;
        QTest::addRow("%s, not forced", kindName(kind)) << kind << false;
    }
}

void tst_LifetimeWidgets::editDeletedDuringNothingToCheckBox()
{
    QFETCH(Kind, kind);
    QFETCH(bool, force);
    QPointer<ZTextEdit> edit = makeEdit(kind, QString());
    QVERIFY(showAndFocus(edit));
    QSignalSpy finished(edit.data(), &ZTextEdit::spellCheckingFinished);
    ModalAnswerer answerer;
    // The interaction is set before the check starts, because the box blocks the call that opens
    // it. The guard is needed as the box may be destroyed together with the edit; if it survives,
    // it has to be closed or the call would not return.
    answerer.interact([&](QWidget *box) {
        const QPointer<QWidget> boxGuard(box);
        delete edit.data();
        if (boxGuard)
            boxGuard->close();
    });
    if (force)
        edit->forceSpellChecking();
    else
        edit->checkSpelling();
    // Forced or not, exactly one box with this text is expected. The box must have been answered
    // by the time the check function returned.
    QCOMPARE(answerer.answered().size(), 1);
    QCOMPARE(answerer.answered().first().text, QStringLiteral("Nothing to spell check."));
    QVERIFY(!edit);
    // A widget that is gone reports nothing.
    QCOMPARE(finished.count(), 0);
}

// A dialog check is on screen (a forced one belongs to the widget, the
// other is a window of its own); the widget goes, then the user answers the
// dialog if it is still there.
void tst_LifetimeWidgets::editDeletedWhileDialogCheckRuns_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QByteArray>("answer");
    // Three kinds, two ways to start and three answers make 18 rows. In the forced rows the answer
    // goes unused, as the dialog is gone before it could be clicked.
    for (Kind kind : {Kind::TextEdit, Kind::RichTextEdit, Kind::RichTextWidget}) {
        for (bool force : {true, false}) {
            const char *how = force ? "forced" : "not forced";
            QTest::addRow("%s, %s, replace", kindName(kind), how) << kind << force << QByteArray("replaceButton");
            QTest::addRow("%s, %s, ignore", kindName(kind), how) << kind << force << QByteArray("ignoreButton");
            QTest::addRow("%s, %s, cancel", kindName(kind), how) << kind << force << QByteArray("cancelButton");
        }
    }
}

void tst_LifetimeWidgets::editDeletedWhileDialogCheckRuns()
{
    QFETCH(Kind, kind);
    QFETCH(bool, force);
    QFETCH(QByteArray, answer);

    // Two words are meant to be questioned, so after one answer the dialog can still be open with
    // the next.
    QPointer<ZTextEdit> edit = makeEdit(kind, QStringLiteral("saluton kaatoo mondo hundoo"));
    edit->setSpellCheckingLanguage(Esperanto);
    QVERIFY(showAndFocus(edit));
    if (force)
        edit->forceSpellChecking();
    else
        edit->checkSpelling();
    // Held in a QPointer because the dialog can vanish at two points: together with the edit, or
    // after a click.
    QPointer<Orthon::Dialog> dialog = openSpellDialog();
    QVERIFY(dialog);
    QVERIFY(waitForAnyWord(dialog));

    delete edit.data();
    // A forced check's dialog must go with the edit, so there is nothing left to click and the row
    // ends here.
    if (force) {
        QVERIFY(!dialog);
        return;
    }
    QVERIFY(dialog);
    // The user goes on in the dialog: nothing may reach the widget.
    QPushButton *button = spellButton(dialog, answer.constData());
    QVERIFY2(button, answer.constData());
    QTest::mouseClick(button, Qt::LeftButton);
    // Replace and ignore answer a single word, so the dialog may still be waiting at another one
    // and is then cancelled. After the cancel row it may already be gone or hidden, hence both
    // tests before the click.
    if (dialog) {
        QPushButton *close = spellButton(dialog, "cancelButton");
        if (close && close->isVisible())
            QTest::mouseClick(close, Qt::LeftButton);
    }
    // Waits instead of checking once, since the dialog may be destroyed only when the event loop
    // runs again.
    QTRY_VERIFY(!dialog);
}

// The widget deleted from its own signal, raised by the forced dialog check
// that belongs to it.
void tst_LifetimeWidgets::editDeletedFromDialogCheckSignal_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QByteArray>("answer");
    // Each row pairs a signal with the button that raises it: cancel for the cancelled signal,
    // ignore for the other two.
    for (Kind kind : {Kind::TextEdit, Kind::RichTextWidget}) {
        const char *name = kindName(kind);
        QTest::addRow("%s: spellCheckingCanceled", name) << kind << QByteArray(SIGNAL(spellCheckingCanceled())) << QByteArray("cancelButton");
        QTest::addRow("%s: spellCheckingFinished", name) << kind << QByteArray(SIGNAL(spellCheckingFinished())) << QByteArray("ignoreButton");
        QTest::addRow("%s: spellCheckStatus", name) << kind << QByteArray(SIGNAL(spellCheckStatus(QString))) << QByteArray("ignoreButton");
    }
}

void tst_LifetimeWidgets::editDeletedFromDialogCheckSignal()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, signal);
    QFETCH(QByteArray, answer);

    // Only one word is meant to be questioned here, so a single ignore is enough to bring the
    // check to its end and raise spellCheckingFinished.
    QPointer<ZTextEdit> edit = makeEdit(kind, QStringLiteral("saluton kaatoo mondo"));
    edit->setSpellCheckingLanguage(Esperanto);
    QVERIFY(showAndFocus(edit));
    Deleter deleter(edit);
    edit->forceSpellChecking();
    QPointer<Orthon::Dialog> dialog = openSpellDialog();
    QVERIFY(dialog);
    QVERIFY(waitForAnyWord(dialog));
    // Connected only now that the dialog waits at a word. Connected earlier, a signal raised while
    // the check starts could delete the edit before the button is clicked.
    QVERIFY(connect(edit, signal.constData(), &deleter, SLOT(deleteTarget())));
    QPushButton *button = spellButton(dialog, answer.constData());
    QVERIFY2(button, answer.constData());
    QTest::mouseClick(button, Qt::LeftButton);
    // Both waits allow for work that is left to the event loop: the signal may come after the
    // click has returned, and the dialog may go later than the edit.
    QTRY_VERIFY(!edit);
    QCOMPARE(deleter.calls(), 1);
    QTRY_VERIFY(!dialog);
}

void tst_LifetimeWidgets::editDeletedWhileSpellConfigDialogRuns_data()
{
    QTest::addColumn<Kind>("kind");
    for (Kind kind : {Kind::TextEdit, Kind::RichTextEdit, Kind::RichTextWidget})
        QTest::newRow(kindName(kind)) << kind;
}

void tst_LifetimeWidgets::editDeletedWhileSpellConfigDialogRuns()
{
    QFETCH(Kind, kind);
    QPointer<ZTextEdit> edit = makeEdit(kind, QStringLiteral("saluton"));
    QVERIFY(showAndFocus(edit));
    ModalAnswerer answerer;
    QPointer<QWidget> shown;
    // Remembers the dialog before deleting the edit, so that its fate can be checked afterwards.
    // The dialog is expected to be destroyed with the edit, so the callback does not close it.
    answerer.interact([&](QWidget *dialog) {
        shown = dialog;
        delete edit.data();
    });
    // Comes back only after the dialog has been dealt with, by which time the edit it was called
    // on no longer exists.
    edit->showSpellConfigDialog(QStringLiteral("tools-check-spelling"));
    QCOMPARE(answerer.answered().size(), 1);
    QVERIFY(!edit);
    QVERIFY(!shown);
}

// Background checking on and off, read-only, with and without focus,
// parented or not: each is created and destroyed.
void tst_LifetimeWidgets::editsDestroyedInEveryState_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("checking");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("withParent");
    // Three kinds and three switches make 24 rows, with names put together from the parts that are
    // on, such as "text edit, checking, parented".
    for (Kind kind : {Kind::TextEdit, Kind::RichTextEdit, Kind::RichTextWidget}) {
        for (bool checking : {false, true}) {
            for (bool readOnly : {false, true}) {
                for (bool parent : {false, true}) {
                    QTest::addRow("%s%s%s%s", kindName(kind), checking ? ", checking" : "",
                                  readOnly ? ", read-only" : "", parent ? ", parented" : "")
                        << kind << checking << readOnly << parent;
                }
            }
        }
    }
}

void tst_LifetimeWidgets::editsDestroyedInEveryState()
{
    QFETCH(Kind, kind);
    QFETCH(bool, checking);
    QFETCH(bool, readOnly);
    QFETCH(bool, withParent);

    QPointer<QWidget> parent = withParent ? new QWidget : nullptr;
    // Fifty lines of 21 characters, 1050 in all, give the background check enough to do that it
    // can still be busy when the edit is destroyed.
    QPointer<ZTextEdit> edit = makeEdit(kind, QStringLiteral("saluton kaatoo mondo\n").repeated(50));
    edit->setSpellCheckingLanguage(Esperanto);
    edit->setCheckSpellingEnabled(checking);
    // window is the widget that is shown and later deleted: the edit itself, or the parent that
    // owns it.
    QWidget *window = edit;
    if (parent) {
        edit->setParent(parent);
        window = parent;
    }
    QVERIFY(showAndFocus(window));
    // Needed in the parented rows, where showAndFocus() was given the parent and not the edit.
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // The highlighter must exist exactly when checking is on. This is compared before read-only is
    // set, so the result rests on the checking switch alone.
    QCOMPARE(edit->highlighter() != nullptr, checking);
    edit->setReadOnly(readOnly);
    // An edit while the background check works in slices.
    if (!readOnly)
        QTest::keyClicks(edit, QStringLiteral("kaatoo "));
    // Null for the plain edit, which skips this part. The rich kinds get a list, so that they are
    // destroyed with list formatting in the text.
    if (auto *rich = qobject_cast<ZRichTextEdit *>(edit.data())) {
        rich->enableRichTextMode();
        rich->setListStyle(2);
        rich->indentListMore();
    }
    // Deleting the parent must take the edit with it; without a parent, window is the edit.
    delete (parent ? parent.data() : window);
    QVERIFY(!edit);
    // Runs what the destroyed widgets left in the event queue now, so that an access to freed
    // memory is reported in this row and not in a later one.
    LifetimeTest::processDeferredDeletes();
}

// The rich text widget's modal dialogs (colour, link) and the armed painter.
void tst_LifetimeWidgets::richTextWidgetDeletedWithDialogOpen_data()
{
    // The rows name actions by object name, which is how the test finds them among those that
    // createActions() returns.
    QTest::addColumn<QString>("actionName");
    QTest::newRow("foreground colour dialog") << QStringLiteral("format_text_foreground_color");
    QTest::newRow("background colour dialog") << QStringLiteral("format_text_background_color");
    QTest::newRow("link dialog") << QStringLiteral("manage_link");
    QTest::newRow("format painter armed") << QStringLiteral("format_painter");
}

void tst_LifetimeWidgets::richTextWidgetDeletedWithDialogOpen()
{
    QFETCH(QString, actionName);
    QPointer<ZRichTextWidget> edit = new ZRichTextWidget(QStringLiteral("word"));
    const QList<QAction *> actions = edit->createActions();
    QVERIFY(showAndFocus(edit));
    QPointer<QAction> action;
    for (QAction *candidate : actions) {
        if (candidate->objectName() == actionName)
            action = candidate;
    }
    QVERIFY(action);
    // The painter opens no dialog. Triggering it leaves it checked, that is armed, and in that
    // state the edit is deleted together with its action.
    if (actionName == QLatin1String("format_painter")) {
        action->trigger();
        QVERIFY(action->isChecked());
        delete edit.data();
        QVERIFY(!action);
        return;
    }
    ModalAnswerer answerer;
    QPointer<QWidget> shown;
    answerer.interact([&](QWidget *dialog) {
        shown = dialog;
        // Qt's own fade of a clear button would outlive a field deleted mid-fade.
        QVERIFY(QueloraTest::settleClearButtons(dialog));
        delete edit.data();
    });
    // The action belongs to the edit and can be destroyed during its own trigger(), so it is not
    // touched afterwards except through the QPointer.
    action->trigger();
    // The link dialog is opened modeless-modal with open(); wait for it.
    QTRY_COMPARE(answerer.answered().size(), 1);
    QVERIFY(!edit);
    QVERIFY(!action);
    QVERIFY(!shown);
}

// The spin box deleted from valueChanged, as a user stepping it raises it.
void tst_LifetimeWidgets::spinBoxDeletedInSignal()
{
    auto *spin = new ZPluralHandlingSpinBox;
    spin->setSuffix(zi18np(" day", " days"));
    // Done before connecting. The value stays at its initial 0, which lies within the range, so
    // setValue(1) below is a real change and raises valueChanged(int) once.
    spin->setRange(0, 10);
    QPointer<ZPluralHandlingSpinBox> guard(spin);
    QVERIFY(showAndFocus(spin));
    Deleter deleter(spin);
    QVERIFY(connect(spin, SIGNAL(valueChanged(int)), &deleter, SLOT(deleteTarget())));
    spin->setValue(1);
    QCOMPARE(deleter.calls(), 1);
    QVERIFY(!guard);
}

void tst_LifetimeWidgets::linkDialogDestroyedInEveryState_data()
{
    QTest::addColumn<bool>("show");
    QTest::addColumn<bool>("withParent");
    QTest::addColumn<bool>("typed");
    // Eight rows. Typing needs a visible dialog, so typed has an effect only in the shown ones.
    for (bool show : {false, true})
        for (bool parent : {false, true})
            for (bool typed : {false, true})
                QTest::addRow("%s%s%s", show ? "shown" : "hidden", parent ? ", parented" : "", typed ? ", typed" : "")
                    << show << parent << typed;
}

void tst_LifetimeWidgets::linkDialogDestroyedInEveryState()
{
    QFETCH(bool, show);
    QFETCH(bool, withParent);
    QFETCH(bool, typed);
    QPointer<QWidget> parent = withParent ? new QWidget : nullptr;
    QPointer<ZLinkDialog> dialog = new ZLinkDialog(parent);
    dialog->setLinkText(QStringLiteral("text"));
    dialog->setLinkUrl(QStringLiteral("https://example.org/"));
    if (show) {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        if (typed) {
            // Types into each line edit found in the dialog, so that it is destroyed with changed
            // text in its fields.
            const auto edits = dialog->findChildren<QLineEdit *>();
            for (QLineEdit *edit : edits)
                QTest::keyClicks(edit, QStringLiteral("x"));
        }
        // Qt's own fade of a clear button would outlive a field deleted mid-fade.
        QVERIFY(QueloraTest::settleClearButtons(dialog));
    }
    // With a parent, the dialog must be destroyed as its child; without one, it is deleted
    // directly.
    delete (parent ? parent.data() : static_cast<QWidget *>(dialog.data()));
    QVERIFY(!dialog);
}

// The moc output is included right after this because the Q_OBJECT class is declared in this
// source file and not in a header.
QTEST_MAIN(tst_LifetimeWidgets)
#include "tst_lifetimewidgets.moc"
