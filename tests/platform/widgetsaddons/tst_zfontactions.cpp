/*
 * Checks the font family action and the font size action by setting values from code and by acting
 * as a user would, in a menu or in the combo box of a plugged action. Tests that need widgets
 * build an ActionWindow, put the action into it and show it before any input is sent. Signal spies
 * then tell user choices from values set in code. After each change the tests compare what the
 * action reports with its checked entry, the combo box text or the signal count, so that these
 * views can't drift apart unnoticed.
 */
#include <VantroWidgetsAddons/zfontaction.h>
#include <VantroWidgetsAddons/zfontsizeaction.h>

#include "actionwindow.h"

#include <qtcompat.h>

#include <QFontDatabase>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

// The action's items are strings, so the sizes are converted here to compare with them. The length
// of this list is also the base count when a test checks whether a size was added.
QStringList standardSizeTexts()
{
    QStringList texts;
    for (const int size : QFontDatabase::standardSizes())
        texts.append(QString::number(size));
    return texts;
}

// The combo box must be editable, since lineEdit() is null otherwise. QTest delivers the keys
// before it returns, so callers can check signal counts right away without waiting.
void typeInto(QComboBox *combo, const QString &text)
{
    QLineEdit *edit = combo->lineEdit();
    edit->setFocus();
    // With everything selected the first key replaces the old text. Without this, typing 15 over
    // 12 could give 1215.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class tst_ZFontActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fontActionListsTheInstalledFamilies();
    void setFontMarksTheFamily_data();
    void setFontMarksTheFamily();
    void familyWithoutFoundryFindsTheFoundrysEntry();
    void fontMenuClickReportsTheFamily();
    void fontComboBoxTakesATypedFamily();
    void sizeActionOffersTheUsualSizes();
    void setFontSizeMarksTheSize_data();
    void setFontSizeMarksTheSize();
    void sizeMenuClickReportsTheSize();
    void sizeComboBoxPickReportsTheSize();
    void sizeComboBoxTakesATypedSize();
    void sizeComboBoxRefusesUnusableText_data();
    void sizeComboBoxRefusesUnusableText();
};

void tst_ZFontActions::fontActionListsTheInstalledFamilies()
{
    QObject parent;
    ZFontAction action(QStringLiteral("&Font"), &parent);
    QCOMPARE(action.text(), QStringLiteral("&Font"));
    QCOMPARE(action.parent(), &parent);
    const QStringList families = QueloraTest::installedFontFamilies();
    QVERIFY(!families.isEmpty());
    QCOMPARE(action.items(), families);
    // There is one entry per family in the same order, which lets the other tests use an index
    // into items() as an index into actions().
    QCOMPARE(action.actions().size(), families.size());
    QVERIFY(action.isEditable());
}

void tst_ZFontActions::setFontMarksTheFamily_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("known");
    // value(0) gives an empty string for an empty list, where at(0) would assert. The known rows
    // use the first family because the test expects index 0 for them.
    const QString first = QueloraTest::installedFontFamilies().value(0);
    QTest::newRow("exact name") << first << true;
    QTest::newRow("other case") << first.toUpper() << true;
    QTest::newRow("not installed") << "No Such Family Installed 42" << false;
    // Entries may carry a foundry in brackets after the family. Text that matches only that part
    // must not select the entry.
    QTest::newRow("a foundry's name is no family") << "urw" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_ZFontActions::setFontMarksTheFamily()
{
    QFETCH(QString, family);
    QFETCH(bool, known);

    ActionWindow window;
    // The window is the action's parent and deletes it, so the test keeps a plain pointer.
    auto *action = new ZFontAction(QStringLiteral("&Font"), &window.window);
    window.plug(action);
    QVERIFY(window.show());
    QComboBox *combo = window.comboFor(action);
    QVERIFY(combo);
    // Start from another family, so that a stale mark shows.
    const QStringList families = action->items();
    action->setFont(families.last());
    QCOMPARE(action->font(), families.last());

    action->setFont(family);
    if (known) {
        QCOMPARE(action->currentItem(), 0);
        QCOMPARE(action->font(), families.first());
        QVERIFY(action->actions().first()->isChecked());
        QCOMPARE(combo->currentIndex(), 0);
    } else {
        // An unknown family clears the choice instead of keeping the previous one: the index is -1
        // and font() is empty.
        QCOMPARE(action->currentItem(), -1);
        QVERIFY(action->font().isEmpty());
        // The last entry was checked by the first setFont() call, so it is the one that would
        // still be marked if the old choice were not cleared.
        QVERIFY(!action->actions().last()->isChecked());
        // The tool bar still says which family the text has.
        QCOMPARE(combo->currentText(), family);
    }
}

// The database names a family offered by two foundries with the foundry;
// a text format names the family alone and gets the first of them.
void tst_ZFontActions::familyWithoutFoundryFindsTheFoundrysEntry()
{
    QObject parent;
    ZFontAction action(QStringLiteral("&Font"), &parent);
    const QStringList families = action.items();
    QString bare;
    int expected = -1;
    // Stops at the first entry that fits. For "Foo [Bar]" the bracket is found at 3, so the bare
    // name is "Foo". The entry is passed over if "Foo" is also listed by itself, because the bare
    // name would then match that one exactly.
    for (int i = 0; i < families.size() && expected < 0; ++i) {
        const int bracket = families.at(i).indexOf(QLatin1String(" ["));
        if (bracket > 0 && families.at(i).endsWith(QLatin1Char(']'))
            && !families.contains(families.at(i).left(bracket))) {
            bare = families.at(i).left(bracket);
            expected = i;
        }
    }
    // Depends on the fonts of the machine, so having no such entry skips the test and does not
    // fail it.
    if (expected < 0)
        QSKIP("no font family here is installed from two foundries");
    action.setFont(bare);
    QCOMPARE(action.currentItem(), expected);
    action.setFont(bare.toLower());
    QCOMPARE(action.currentItem(), expected);
}

void tst_ZFontActions::fontMenuClickReportsTheFamily()
{
    ActionWindow window;
    auto *action = new ZFontAction(QStringLiteral("&Font"), &window.window);
    window.menu->addAction(action);
    QVERIFY(window.show());
    QSignalSpy textSpy(action, &ZSelectAction::textTriggered);
    QVERIFY(window.openMenu());
    // Picks the second entry, so at least two families must be installed.
    QVERIFY(window.clickInSubmenu(action, action->actions().at(1)));
    QTRY_COMPARE(textSpy.count(), 1);
    QCOMPARE(textSpy.at(0).at(0).toString(), QueloraTest::installedFontFamilies().at(1));
    QCOMPARE(action->font(), QueloraTest::installedFontFamilies().at(1));
}

void tst_ZFontActions::fontComboBoxTakesATypedFamily()
{
    ActionWindow window;
    auto *action = new ZFontAction(QStringLiteral("&Font"), &window.window);
    window.plug(action);
    QVERIFY(window.show());
    const QStringList families = action->items();
    action->setFont(families.first());
    QSignalSpy textSpy(action, &ZSelectAction::textTriggered);
    QComboBox *combo = window.comboFor(action);

    typeInto(combo, families.last());
    QCOMPARE(textSpy.count(), 1);
    QCOMPARE(textSpy.at(0).at(0).toString(), families.last());
    QCOMPARE(action->font(), families.last());

    typeInto(combo, QStringLiteral("Surely Not A Font"));
    // The count stays at 1: refused text sends no signal, and both the action and the combo box go
    // back to the last accepted family.
    QCOMPARE(textSpy.count(), 1);
    QCOMPARE(action->font(), families.last());
    QCOMPARE(combo->currentText(), families.last());
}

void tst_ZFontActions::sizeActionOffersTheUsualSizes()
{
    QObject parent;
    ZFontSizeAction action(QStringLiteral("Font &Size"), &parent);
    QCOMPARE(action.text(), QStringLiteral("Font &Size"));
    QCOMPARE(action.items(), standardSizeTexts());
    QVERIFY(action.items().contains(QStringLiteral("12")));
    // 0 stands for no size chosen yet.
    QCOMPARE(action.fontSize(), 0);
    QVERIFY(action.isEditable());
}

// An expected value of 10 is the size the test sets first, so those rows say that the call changed
// nothing. The last column tells whether the item list grows by one entry.
void tst_ZFontActions::setFontSizeMarksTheSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("added");

    QTest::newRow("usual size") << 14 << 14 << false;
    QTest::newRow("unusual size is added") << 13 << 13 << true;
    QTest::newRow("beyond the list is added") << 200 << 200 << true;
    QTest::newRow("zero ignored") << 0 << 10 << false;
    QTest::newRow("negative ignored") << -12 << 10 << false;
    QTest::newRow("ten thousand ignored") << 10000 << 10 << false;
    QTest::newRow("largest accepted") << ZFontSizeAction::maximumFontSize()
                                      << ZFontSizeAction::maximumFontSize() << true;
}

void tst_ZFontActions::setFontSizeMarksTheSize()
{
    QFETCH(int, size);
    QFETCH(int, expected);
    QFETCH(bool, added);

    ActionWindow window;
    auto *action = new ZFontSizeAction(QStringLiteral("Font &Size"), &window.window);
    window.plug(action);
    QVERIFY(window.show());
    QSignalSpy sizeSpy(action, &ZFontSizeAction::fontSizeChanged);
    // The starting size has to be a standard one. Otherwise this call would add an item itself and
    // the count below would be off by one.
    action->setFontSize(10);
    action->setFontSize(size);
    QCOMPARE(action->fontSize(), expected);
    QCOMPARE(action->currentText(), QString::number(expected));
    QCOMPARE(action->actions().at(action->currentItem())->isChecked(), true);
    QCOMPARE(window.comboFor(action)->currentText(), QString::number(expected));
    // 14 is already listed and leaves the count alone, while 13 adds one item.
    QCOMPARE(action->items().size(), standardSizeTexts().size() + (added ? 1 : 0));
    // The items stay in numeric order.
    QList<int> sizes;
    for (const QString &item : action->items())
        sizes.append(item.toInt());
    // Compared as numbers, since sorting as text would put 200 before 72.
    QVERIFY(std::is_sorted(sizes.begin(), sizes.end()));
    // Sizes set from code are not reported. The signal is kept for choices the user makes, as the
    // menu and combo box tests show.
    QCOMPARE(sizeSpy.count(), 0);
}

void tst_ZFontActions::sizeMenuClickReportsTheSize()
{
    ActionWindow window;
    auto *action = new ZFontSizeAction(QStringLiteral("Font &Size"), &window.window);
    action->setFontSize(12);
    window.menu->addAction(action);
    QVERIFY(window.show());
    QSignalSpy sizeSpy(action, &ZFontSizeAction::fontSizeChanged);
    QSignalSpy indexSpy(action, &ZSelectAction::indexTriggered);
    const int row = action->items().indexOf(QStringLiteral("8"));
    // indexOf() gives -1 for a missing size, which must not reach at(row) below.
    QVERIFY(row >= 0);
    QVERIFY(window.openMenu());
    QVERIFY(window.clickInSubmenu(action, action->actions().at(row)));
    QTRY_COMPARE(sizeSpy.count(), 1);
    QCOMPARE(sizeSpy.at(0).at(0).toInt(), 8);
    QCOMPARE(indexSpy.at(0).at(0).toInt(), row);
    QCOMPARE(action->fontSize(), 8);
}

void tst_ZFontActions::sizeComboBoxPickReportsTheSize()
{
    ActionWindow window;
    auto *action = new ZFontSizeAction(QStringLiteral("Font &Size"), &window.window);
    // Starts from a size other than the one picked, so that the pick is a real change.
    action->setFontSize(12);
    window.plug(action);
    QVERIFY(window.show());
    QSignalSpy sizeSpy(action, &ZFontSizeAction::fontSizeChanged);
    const int row = action->items().indexOf(QStringLiteral("18"));
    QVERIFY(ActionWindow::pickInCombo(window.comboFor(action), row));
    QTRY_COMPARE(sizeSpy.count(), 1);
    QCOMPARE(sizeSpy.at(0).at(0).toInt(), 18);
    QCOMPARE(action->fontSize(), 18);
}

void tst_ZFontActions::sizeComboBoxTakesATypedSize()
{
    ActionWindow window;
    auto *action = new ZFontSizeAction(QStringLiteral("Font &Size"), &window.window);
    action->setFontSize(12);
    window.plug(action);
    QVERIFY(window.show());
    QSignalSpy sizeSpy(action, &ZFontSizeAction::fontSizeChanged);
    QComboBox *combo = window.comboFor(action);

    // 15 is not among the standard sizes, so it has to be added to the items as well as chosen and
    // reported.
    typeInto(combo, QStringLiteral("15"));
    QCOMPARE(sizeSpy.count(), 1);
    QCOMPARE(sizeSpy.at(0).at(0).toInt(), 15);
    QCOMPARE(action->fontSize(), 15);
    QVERIFY(action->items().contains(QStringLiteral("15")));
    QVERIFY(action->actions().at(action->currentItem())->isChecked());

    // A listed size typed in goes the combo box's own way; it is reported once too.
    typeInto(combo, QStringLiteral("24"));
    QCOMPARE(sizeSpy.count(), 2);
    QCOMPARE(sizeSpy.at(1).at(0).toInt(), 24);
}

void tst_ZFontActions::sizeComboBoxRefusesUnusableText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("zero") << "0";
    QTest::newRow("letters") << "big";
    QTest::newRow("negative") << "-4";
    QTest::newRow("ten thousand") << "10000";
}

void tst_ZFontActions::sizeComboBoxRefusesUnusableText()
{
    QFETCH(QString, typed);
    ActionWindow window;
    auto *action = new ZFontSizeAction(QStringLiteral("Font &Size"), &window.window);
    action->setFontSize(12);
    window.plug(action);
    QVERIFY(window.show());
    QSignalSpy sizeSpy(action, &ZFontSizeAction::fontSizeChanged);
    QComboBox *combo = window.comboFor(action);
    const QStringList items = action->items();

    typeInto(combo, typed);
    // The field never holds a size beyond the largest one.
    const int shown = combo->currentText().toInt();
    // toInt() gives 0 for text that is no number, so this check limits only numeric text.
    QVERIFY2(shown <= ZFontSizeAction::maximumFontSize(), qPrintable(combo->currentText()));
    // Input such as -4 or 10000 may leave a usable number behind if some of its keys are not
    // taken. The test therefore accepts any number of signals, as long as each size is in range.
    for (const QList<QVariant> &arguments : qAsConst(sizeSpy)) {
        const int size = arguments.at(0).toInt();
        QVERIFY(size >= 1 && size <= ZFontSizeAction::maximumFontSize());
    }
    // Neither text holds a usable size, so here the outcome is exact: no signal, the size still 12
    // and no item added.
    if (typed == QLatin1String("0") || typed == QLatin1String("big")) {
        QCOMPARE(sizeSpy.count(), 0);
        QCOMPARE(action->fontSize(), 12);
        QCOMPARE(action->items(), items);
    }
}

// The tests create widgets, so they need the QApplication that this macro sets up.
QTEST_MAIN(tst_ZFontActions)
#include "tst_zfontactions.moc"
