/*
 * Works toggle and select actions as a user does, through menu entries, tool bar buttons and combo
 * boxes, and checks that every route leads to the same state. A select action has one current
 * item, -1 for none, which the check marks in its submenu and its combo boxes on tool bars mirror.
 * A choice by the user emits indexTriggered and textTriggered, while setCurrentItem() stays
 * silent. The interactive tests share one order: fill the action, plug it into an ActionWindow,
 * show the window, and only then look up widgets and send input.
 */
#include <VantroWidgetsAddons/zselectaction.h>
#include <VantroWidgetsAddons/ztoggleaction.h>

#include "actionwindow.h"

#include <QLineEdit>
#include <QSignalSpy>

namespace {

// Four items, so valid indices run from 0 to 3 and 4 is the first past the end; the data rows
// below count on this.
const QStringList letters = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma"),
                             QStringLiteral("Delta")};

// The one checked entry of the action's submenu, -1 for none.
int checkedEntry(const ZSelectAction &action)
{
    const QList<QAction *> entries = action.actions();
    int checked = -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i)->isChecked()) {
            // A second checked entry gives -2, which no test expects, so lost exclusivity fails
            // the comparison instead of passing as the first entry found.
            if (checked >= 0)
                return -2;
            checked = i;
        }
    }
    return checked;
}

} // namespace

class tst_ZSelectAction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toggleActionIsCheckable();
    void toggleActionInMenuAndToolBar();
    void itemsMakeCheckableEntries();
    void setCurrentItemMarksOneItem_data();
    void setCurrentItemMarksOneItem();
    void setItemsKeepsAStillValidCurrentItem();
    void menuClickChoosesAnItem_data();
    void menuClickChoosesAnItem();
    void toolBarShowsAComboBoxThatFollows();
    void comboBoxPickChoosesAnItem();
    void comboBoxKeyChoosesAnItem();
    void editableComboBoxTakesATypedItem();
    void disablingReachesTheComboBox();
    void strayTextGivesWayToTheCurrentItem();
    void comboBoxesGoneWithTheirToolBar();
};

void tst_ZSelectAction::toggleActionIsCheckable()
{
    // Declared before the actions so that it is destroyed after them. Destroyed first, it would
    // delete its children, which live on the stack here.
    QObject parent;
    ZToggleAction plain(&parent);
    ZToggleAction text(QStringLiteral("&Bold"), &parent);
    ZToggleAction icon(QIcon::fromTheme(QStringLiteral("format-text-bold")), QStringLiteral("&Bold"), &parent);
    QVERIFY(plain.isCheckable());
    QVERIFY(text.isCheckable());
    QVERIFY(icon.isCheckable());
    QCOMPARE(text.text(), QStringLiteral("&Bold"));
    QCOMPARE(text.parent(), &parent);
    QVERIFY(!text.isChecked());

    QSignalSpy triggered(&text, &QAction::triggered);
    QSignalSpy toggled(&text, &QAction::toggled);
    // Acts like a click: the state flips from false to true before triggered is emitted, so the
    // signal carries the new state. The second call carries false.
    text.trigger();
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(triggered.at(0).at(0).toBool(), true);
    QCOMPARE(toggled.at(0).at(0).toBool(), true);
    text.trigger();
    QCOMPARE(triggered.at(1).at(0).toBool(), false);
    QVERIFY(!text.isChecked());
}

// The user checks the action in the menu and unchecks it on the tool bar.
void tst_ZSelectAction::toggleActionInMenuAndToolBar()
{
    ActionWindow window;
    auto *bold = new ZToggleAction(QStringLiteral("Bold"), &window.window);
    window.plug(bold);
    QVERIFY(window.show());
    QSignalSpy triggered(bold, &QAction::triggered);

    QVERIFY(window.openMenu());
    window.clickMenuEntry(bold);
    // The menu click may take effect only once events are processed, so this waits. The later
    // click on the tool button is delivered directly and needs no waiting.
    QTRY_COMPARE(triggered.count(), 1);
    QCOMPARE(triggered.at(0).at(0).toBool(), true);
    QVERIFY(bold->isChecked());
    QVERIFY(!window.menu->isVisible());

    QToolButton *button = window.buttonFor(bold);
    QVERIFY(button);
    // The button shows the same action, so the click in the menu has already checked it, and a
    // single click here unchecks both.
    QVERIFY(button->isChecked());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(triggered.count(), 2);
    QCOMPARE(triggered.at(1).at(0).toBool(), false);
    QVERIFY(!bold->isChecked());
    QVERIFY(!button->isChecked());
}

void tst_ZSelectAction::itemsMakeCheckableEntries()
{
    QObject parent;
    ZSelectAction action(QIcon::fromTheme(QStringLiteral("format-list-unordered")), QStringLiteral("List Style"),
                         &parent);
    QCOMPARE(action.text(), QStringLiteral("List Style"));
    QVERIFY(action.menu());
    QCOMPARE(action.currentItem(), -1);
    QVERIFY(action.items().isEmpty());

    action.setItems(letters);
    QCOMPARE(action.items(), letters);
    const QList<QAction *> entries = action.actions();
    QCOMPARE(entries.size(), letters.size());
    // Compares pointers: the menu must hold the very entries that actions() returns, in the same
    // order.
    QCOMPARE(action.menu()->actions(), entries);
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries.at(i)->text(), letters.at(i));
        QVERIFY(entries.at(i)->isCheckable());
    }
    QCOMPARE(checkedEntry(action), -1);
}

void tst_ZSelectAction::setCurrentItemMarksOneItem_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("expected");

    QTest::newRow("moves to another item") << 1 << 3 << true << 3;
    QTest::newRow("none clears the mark") << 2 << -1 << true << -1;
    // Index 4 is one past the end of the four items, so the call returns false and item 2 stays
    // current.
    QTest::newRow("past the end refused") << 2 << 4 << false << 2;
    // -1 is the lowest value accepted, so -2 is refused and does not count as none.
    QTest::newRow("below none refused") << 0 << -2 << false << 0;
    QTest::newRow("same item again") << 1 << 1 << true << 1;
}

void tst_ZSelectAction::setCurrentItemMarksOneItem()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, accepted);
    QFETCH(int, expected);

    QObject parent;
    ZSelectAction action(QStringLiteral("Choice"), &parent);
    action.setItems(letters);
    // Attached before the first setCurrentItem(), so the zero counts at the end cover both calls.
    QSignalSpy indexSpy(&action, &ZSelectAction::indexTriggered);
    QSignalSpy textSpy(&action, &ZSelectAction::textTriggered);
    QVERIFY(action.setCurrentItem(first));
    QCOMPARE(action.setCurrentItem(second), accepted);
    QCOMPARE(action.currentItem(), expected);
    QCOMPARE(checkedEntry(action), expected);
    // The condition keeps -1 away from at(), which requires a valid index.
    QCOMPARE(action.currentText(), expected >= 0 ? letters.at(expected) : QString());
    // Only the user's choice is announced.
    QCOMPARE(indexSpy.count(), 0);
    QCOMPARE(textSpy.count(), 0);
}

void tst_ZSelectAction::setItemsKeepsAStillValidCurrentItem()
{
    QObject parent;
    ZSelectAction action(QStringLiteral("Choice"), &parent);
    action.setItems(letters);
    action.setCurrentItem(1);
    // The index is kept, not the text: 1 is still valid among three items, so the current item
    // turns from Beta into Two.
    action.setItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    QCOMPARE(action.currentItem(), 1);
    QCOMPARE(action.currentText(), QStringLiteral("Two"));
    QCOMPARE(checkedEntry(action), 1);
    action.setCurrentItem(2);
    // Index 2 does not exist in a list of one, so the action falls back to none rather than to the
    // nearest item.
    action.setItems({QStringLiteral("Only")});
    QCOMPARE(action.currentItem(), -1);
    QCOMPARE(checkedEntry(action), -1);
    QCOMPARE(action.actions().size(), 1);
}

void tst_ZSelectAction::menuClickChoosesAnItem_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("row");
    QTest::newRow("another item") << 0 << 2;
    // Choosing the item that is already current is still a choice and must be announced once.
    QTest::newRow("the current item again") << 1 << 1;
    QTest::newRow("from none") << -1 << 3;
}

void tst_ZSelectAction::menuClickChoosesAnItem()
{
    QFETCH(int, current);
    QFETCH(int, row);

    ActionWindow window;
    auto *action = new ZSelectAction(QStringLiteral("Choice"), &window.window);
    action->setItems(letters);
    action->setCurrentItem(current);
    window.menu->addAction(action);
    QVERIFY(window.show());
    QSignalSpy indexSpy(action, &ZSelectAction::indexTriggered);
    QSignalSpy textSpy(action, &ZSelectAction::textTriggered);

    QVERIFY(window.openMenu());
    // The entries sit in a submenu of the window's menu, so that menu has to be open first.
    QVERIFY(window.clickInSubmenu(action, action->actions().at(row)));
    QTRY_COMPARE(indexSpy.count(), 1);
    QCOMPARE(indexSpy.at(0).at(0).toInt(), row);
    QCOMPARE(textSpy.count(), 1);
    QCOMPARE(textSpy.at(0).at(0).toString(), letters.at(row));
    QCOMPARE(action->currentItem(), row);
    QCOMPARE(checkedEntry(*action), row);
    // The outer menu has to close too, possibly a little after the signal, hence the wait.
    QTRY_VERIFY(!window.menu->isVisible());
}

void tst_ZSelectAction::toolBarShowsAComboBoxThatFollows()
{
    ActionWindow window;
    auto *action = new ZSelectAction(QStringLiteral("Choice"), &window.window);
    action->setToolTip(QStringLiteral("Pick one"));
    action->setItems(letters);
    action->setCurrentItem(2);
    // Plugged in after the tool tip, items and current item were set, so the combo box must take
    // over existing state; the calls further down check that it also follows later changes.
    window.plug(action);
    QVERIFY(window.show());

    QComboBox *combo = window.comboFor(action);
    QVERIFY(combo);
    QVERIFY(!combo->isEditable());
    QCOMPARE(combo->count(), letters.size());
    for (int i = 0; i < letters.size(); ++i)
        QCOMPARE(combo->itemText(i), letters.at(i));
    QCOMPARE(combo->currentIndex(), 2);
    QCOMPARE(combo->toolTip(), QStringLiteral("Pick one"));

    action->setCurrentItem(0);
    QCOMPARE(combo->currentIndex(), 0);
    // Index 0 is valid in the new list as well, so the combo box is refilled but stays at 0.
    action->setItems({QStringLiteral("X"), QStringLiteral("Y")});
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->currentIndex(), 0);
    action->setCurrentItem(-1);
    QCOMPARE(combo->currentIndex(), -1);
}

void tst_ZSelectAction::comboBoxPickChoosesAnItem()
{
    ActionWindow window;
    auto *action = new ZSelectAction(QStringLiteral("Choice"), &window.window);
    action->setItems(letters);
    action->setCurrentItem(0);
    window.plug(action);
    QVERIFY(window.show());
    QSignalSpy indexSpy(action, &ZSelectAction::indexTriggered);
    QSignalSpy textSpy(action, &ZSelectAction::textTriggered);

    QComboBox *combo = window.comboFor(action);
    QVERIFY(combo);
    QVERIFY(ActionWindow::pickInCombo(combo, 3));
    QTRY_COMPARE(indexSpy.count(), 1);
    QCOMPARE(indexSpy.at(0).at(0).toInt(), 3);
    QCOMPARE(textSpy.at(0).at(0).toString(), QStringLiteral("Delta"));
    QCOMPARE(action->currentItem(), 3);
    // The pick must reach the check marks in the submenu too, not only the combo box itself.
    QCOMPARE(checkedEntry(*action), 3);
    QCOMPARE(combo->currentIndex(), 3);
}

void tst_ZSelectAction::comboBoxKeyChoosesAnItem()
{
    ActionWindow window;
    auto *action = new ZSelectAction(QStringLiteral("Choice"), &window.window);
    action->setItems(letters);
    action->setCurrentItem(1);
    window.plug(action);
    QVERIFY(window.show());
    QSignalSpy indexSpy(action, &ZSelectAction::indexTriggered);

    QComboBox *combo = window.comboFor(action);
    combo->setFocus();
    // Focus is granted by the window system, so it can arrive after setFocus() has returned.
    QTRY_VERIFY(combo->hasFocus());
    // Down moves the closed combo box from 1 to 2 without opening its list, and this counts as a
    // choice by the user.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(indexSpy.count(), 1);
    QCOMPARE(indexSpy.at(0).at(0).toInt(), 2);
    QCOMPARE(action->currentItem(), 2);
    QCOMPARE(checkedEntry(*action), 2);
}

void tst_ZSelectAction::editableComboBoxTakesATypedItem()
{
    ActionWindow window;
    auto *action = new ZSelectAction(QStringLiteral("Choice"), &window.window);
    action->setEditable(true);
    action->setItems(letters);
    action->setCurrentItem(0);
    window.plug(action);
    QVERIFY(window.show());
    QSignalSpy textSpy(action, &ZSelectAction::textTriggered);

    QComboBox *combo = window.comboFor(action);
    QVERIFY(combo->isEditable());
    QLineEdit *edit = combo->lineEdit();
    edit->setFocus();
    edit->selectAll();
    // Typed in lower case on purpose: the match ignores case, and the signal carries the item's
    // own spelling, Gamma.
    QTest::keyClicks(edit, QStringLiteral("gamma"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(textSpy.count(), 1);
    QCOMPARE(textSpy.at(0).at(0).toString(), QStringLiteral("Gamma"));
    QCOMPARE(action->currentItem(), 2);

    // Text that names no item changes nothing and is taken back.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Omega"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Still the one signal from the Gamma entry; the rejected text adds none.
    QCOMPARE(textSpy.count(), 1);
    QCOMPARE(action->currentItem(), 2);
    QCOMPARE(combo->currentText(), QStringLiteral("Gamma"));
}

void tst_ZSelectAction::disablingReachesTheComboBox()
{
    ActionWindow window;
    auto *action = new ZSelectAction(QStringLiteral("Choice"), &window.window);
    action->setItems(letters);
    window.plug(action);
    QVERIFY(window.show());
    QComboBox *combo = window.comboFor(action);
    // Only the action is touched; the combo box has to follow by itself.
    action->setEnabled(false);
    QVERIFY(!combo->isEnabled());
    action->setEnabled(true);
    QVERIFY(combo->isEnabled());
}

// Text typed without Return is no choice: the next update of the current
// item, even to the same item, shows that item again.
void tst_ZSelectAction::strayTextGivesWayToTheCurrentItem()
{
    ActionWindow window;
    auto *action = new ZSelectAction(QStringLiteral("Choice"), &window.window);
    action->setEditable(true);
    action->setItems(letters);
    action->setCurrentItem(1);
    window.plug(action);
    QVERIFY(window.show());
    QComboBox *combo = window.comboFor(action);
    QLineEdit *edit = combo->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Omega"));
    // Makes sure the typed text really stands in the box, as the check for Beta would otherwise
    // prove nothing.
    QCOMPARE(combo->currentText(), QStringLiteral("Omega"));
    // The index is already 1, so an update that returned early for an unchanged index would leave
    // Omega standing.
    action->setCurrentItem(1);
    QCOMPARE(combo->currentText(), QStringLiteral("Beta"));
    QCOMPARE(combo->currentIndex(), 1);
}

void tst_ZSelectAction::comboBoxesGoneWithTheirToolBar()
{
    ActionWindow window;
    auto *action = new ZSelectAction(QStringLiteral("Choice"), &window.window);
    action->setItems(letters);
    window.plug(action);
    QVERIFY(window.show());
    auto *second = new QToolBar(&window.window);
    second->addAction(action);
    // A QPointer turns null when its object is deleted, so the test can see the combo box go
    // without touching freed memory.
    QPointer<QComboBox> first = window.comboFor(action);
    QVERIFY(first);
    delete window.toolBar;
    // The old pointer dangles after the delete. The window now refers to the second tool bar,
    // where comboFor() finds the remaining combo box.
    window.toolBar = second;
    QVERIFY(!first);
    // Each of these calls updates the action's combo boxes and would write to freed memory if the
    // deleted one were still known to it. Cutting the list to two items drops index 3 to none
    // before 1 is set.
    action->setCurrentItem(3);
    action->setItems(letters.mid(0, 2));
    action->setCurrentItem(1);
    QComboBox *remaining = window.comboFor(action);
    QVERIFY(remaining);
    QCOMPARE(remaining->count(), 2);
    QCOMPARE(remaining->currentIndex(), 1);
}

QTEST_MAIN(tst_ZSelectAction)
#include "tst_zselectaction.moc"
