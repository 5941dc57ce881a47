/*
 * Drives a ZHistoryComboBox through its list methods and through simulated keys and mouse clicks,
 * then compares its history entries, its completion entries and the text, selection and cursor of
 * its line edit. The list tests use a box that is not shown; the keyboard tests use HistoryFixture
 * or a dialog and wait for focus before sending keys. Entries run newest first, so index 0 is the
 * most recent and overflow is cut from the end. Methods ending in _data supply rows to the method
 * they are named after, and a new box is built for each row, so rows share no history.
 */
#include <VantroCompletion/zhistorycombobox.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

// A shown, active history combo box that receives keys as a user types them.
class HistoryFixture
{
public:
    // The maximum is set before the entries, because setHistoryItems cuts the list to the maximum
    // then in force. Passing true gives the completion list the same entries, so typing can
    // complete from the start. Focus is merely requested here; it arrives later, through the event
    // loop.
    explicit HistoryFixture(const QStringList &history = QStringList(), int maxCount = 10)
    {
        combo.setMaxCount(maxCount);
        combo.setHistoryItems(history, true);
        combo.show();
        combo.activateWindow();
        combo.setFocus();
    }

    // Waits in two stages, for the window and then for the focus; if activation times out, the &&
    // ends the wait there. Call it before type or press, which send keys to whatever widget has
    // the focus at that moment.
    bool ready()
    {
        return QTest::qWaitForWindowActive(&combo)
            && QTest::qWaitFor([this] { return QApplication::focusWidget() == &combo; });
    }
    QLineEdit *edit() const { return combo.lineEdit(); }
    // Keys go to the focus widget, as the keyboard's do: the combo box,
    // which hands them on to its line edit.
    void type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    // Uses the same path through the focus widget as type does. A modifier belongs to this one key
    // click and is not held down for the next call.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // Has no parent, so it is a window of its own and can be activated. Tests reach it directly to
    // change the history between key presses.
    ZHistoryComboBox combo;
};

// Qt Test finds these slots through the meta-object and runs them in the order declared; a slot
// with a matching _data slot runs once per row. The class has no fields, so no state passes from
// one test to the next through it.
class tst_ZHistoryComboBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void isAnEditableHistoryField();
    void setHistoryItemsCleansTheList_data();
    void setHistoryItemsCleansTheList();
    void completionListFollowsOnlyWhenAsked();
    void addToHistoryOrdersEntries_data();
    void addToHistoryOrdersEntries();
    void historyUpkeepKeepsTheTypedText_data();
    void historyUpkeepKeepsTheTypedText();
    void upAndDownWalkTheHistory();
    void editingAfterAWalkStartsAFreshWalk();
    void typingCompletesFromTheCompletionList_data();
    void typingCompletesFromTheCompletionList();
    void returnAddsNothingByItself();
    void returnTakesTheShownTextAndReachesTheDefaultButton_data();
    void returnTakesTheShownTextAndReachesTheDefaultButton();
    void choosingFromTheListFillsTheField();
};

void tst_ZHistoryComboBox::initTestCase()
{
    // Must come before a combo box is made, so that paths looked up through QStandardPaths point
    // to test folders and not to the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_ZHistoryComboBox::isAnEditableHistoryField()
{
    ZHistoryComboBox combo;
    QVERIFY(combo.isEditable());
    QVERIFY(combo.lineEdit());
    QVERIFY(combo.historyItems().isEmpty());
    // The text must start empty as well as the list: historyUpkeepKeepsTheTypedText types into a
    // box without history and expects to find just its own letters.
    QVERIFY(combo.currentText().isEmpty());
}

void tst_ZHistoryComboBox::setHistoryItemsCleansTheList_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<QStringList>("expected");

    const QStringList abc{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QTest::newRow("kept in the given order") << abc << 10 << abc;
    // Of a, b, a, c, b the second a and the second b go, and the places of the first ones decide
    // the order: a, b, c.
    QTest::newRow("repeated entries keep their first place")
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"),
                       QStringLiteral("c"), QStringLiteral("b")}
        << 10 << abc;
    QTest::newRow("empty entries are dropped")
        << QStringList{QString(), QStringLiteral("a"), QString(), QStringLiteral("b"),
                       QStringLiteral("c")}
        << 10 << abc;
    // Four entries meet a maximum of 3. The list is newest first, so the cut falls on the last
    // one, d.
    QTest::newRow("only the newest entries fit")
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                       QStringLiteral("d")}
        << 3 << abc;
    // Fixes the order of the two steps: a, a, b, c loses its repeat first and then fits a maximum
    // of 3 exactly. Cutting first would leave a, a, b, and so just a, b.
    QTest::newRow("dropped repeats do not count against the maximum")
        << QStringList{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b"),
                       QStringLiteral("c")}
        << 3 << abc;
    QTest::newRow("case makes entries differ")
        << QStringList{QStringLiteral("a"), QStringLiteral("A")} << 10
        << QStringList{QStringLiteral("a"), QStringLiteral("A")};
    // An empty list is a real value and not a call to ignore: the "old" entry set beforehand has
    // to go.
    QTest::newRow("empty list clears") << QStringList() << 10 << QStringList();
}

void tst_ZHistoryComboBox::setHistoryItemsCleansTheList()
{
    QFETCH(QStringList, items);
    QFETCH(int, maxCount);
    QFETCH(QStringList, expected);

    ZHistoryComboBox combo;
    combo.setMaxCount(maxCount);
    // Gives the box something to lose. If the next call appended or merged, "old" would turn up in
    // the comparison.
    combo.setHistoryItems({QStringLiteral("old")}, true);
    combo.setHistoryItems(items, true);
    QCOMPARE(combo.historyItems(), expected);
    // The box's own item count has to agree with the history; an empty or repeated row left in the
    // popup would show here.
    QCOMPARE(combo.count(), expected.size());
    QCOMPARE(combo.completionItems(), expected);
}

void tst_ZHistoryComboBox::completionListFollowsOnlyWhenAsked()
{
    HistoryFixture f({QStringLiteral("alpha")});
    QVERIFY(f.ready());
    // With false, the history and the completion list part ways: beta replaces alpha in the first
    // and leaves the second alone.
    f.combo.setHistoryItems({QStringLiteral("beta")}, false);
    QCOMPARE(f.combo.historyItems(), QStringList{QStringLiteral("beta")});
    QCOMPARE(f.combo.completionItems(), QStringList{QStringLiteral("alpha")});

    // Shows which of the two lists typing consults. The history holds just beta by now, yet "al"
    // still completes to alpha.
    f.type(QStringLiteral("al"));
    QCOMPARE(f.edit()->text(), QStringLiteral("alpha"));

    // clearHistory takes no flag; it empties the completion list even while that list differs from
    // the history.
    f.combo.clearHistory();
    QVERIFY(f.combo.completionItems().isEmpty());
}

void tst_ZHistoryComboBox::addToHistoryOrdersEntries_data()
{
    QTest::addColumn<QStringList>("initial");
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("new entry goes to the front")
        << QStringList{QStringLiteral("b"), QStringLiteral("c")} << 10
        << QStringList{QStringLiteral("a")}
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QTest::newRow("used entry moves to the front")
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")} << 10
        << QStringList{QStringLiteral("c")}
        << QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("front entry used again stays alone at the front")
        << QStringList{QStringLiteral("a"), QStringLiteral("b")} << 10
        << QStringList{QStringLiteral("a"), QStringLiteral("a")}
        << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    // With a maximum of 3, adding d to a, b, c gives four entries for a moment, and c, the oldest,
    // is the one to go.
    QTest::newRow("oldest entry drops out when full")
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")} << 3
        << QStringList{QStringLiteral("d")}
        << QStringList{QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("b")};
    // The entry is already in the list, so a full list of 3 stays at 3 and neither a nor b may be
    // pushed out.
    QTest::newRow("moving an entry in a full list drops nothing")
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")} << 3
        << QStringList{QStringLiteral("c")}
        << QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("empty entry is ignored")
        << QStringList{QStringLiteral("a")} << 10 << QStringList{QString()}
        << QStringList{QStringLiteral("a")};
    QTest::newRow("entries differing in case are both kept")
        << QStringList{QStringLiteral("abc")} << 10 << QStringList{QStringLiteral("ABC")}
        << QStringList{QStringLiteral("ABC"), QStringLiteral("abc")};
    // Traced with a maximum of 3: a; then b, a; then a, b as a is used again; then c, a, b; then
    // d, c, a. The second use of a is what saves it, leaving b as the oldest when d arrives.
    QTest::newRow("series of uses")
        << QStringList() << 3
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"),
                       QStringLiteral("c"), QStringLiteral("d")}
        << QStringList{QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("a")};
}

void tst_ZHistoryComboBox::addToHistoryOrdersEntries()
{
    QFETCH(QStringList, initial);
    QFETCH(int, maxCount);
    QFETCH(QStringList, added);
    QFETCH(QStringList, expected);

    ZHistoryComboBox combo;
    combo.setMaxCount(maxCount);
    combo.setHistoryItems(initial, true);
    // Entries are added one by one in the given order, so the last one added ends up at the front.
    // qAsConst keeps the range loop from detaching the shared list.
    for (const QString &item : qAsConst(added))
        combo.addToHistory(item);
    QCOMPARE(combo.historyItems(), expected);
    // addToHistory has no flag for it, but the completion list follows.
    QCOMPARE(combo.completionItems(), expected);
}

using HistoryChange = std::function<void(ZHistoryComboBox &)>;
// Lets a std::function be a test data column, so that each row can carry the operation it wants
// run on the combo box.
Q_DECLARE_METATYPE(HistoryChange)

void tst_ZHistoryComboBox::historyUpkeepKeepsTheTypedText_data()
{
    QTest::addColumn<HistoryChange>("change");

    QTest::newRow("setHistoryItems") << HistoryChange([](ZHistoryComboBox &c) {
        c.setHistoryItems({QStringLiteral("one"), QStringLiteral("two")}, true);
    });
    QTest::newRow("addToHistory of another entry")
        << HistoryChange([](ZHistoryComboBox &c) { c.addToHistory(QStringLiteral("three")); });
    // Adds an entry equal to the text in the field. A match between the two must not make the box
    // select that entry and lose the cursor and selection.
    QTest::newRow("addToHistory of the typed text")
        << HistoryChange([](ZHistoryComboBox &c) { c.addToHistory(QStringLiteral("typed")); });
    QTest::newRow("clearHistory") << HistoryChange([](ZHistoryComboBox &c) { c.clearHistory(); });
}

void tst_ZHistoryComboBox::historyUpkeepKeepsTheTypedText()
{
    QFETCH(HistoryChange, change);

    // Starts empty, so that the first entry arriving would become the
    // current item of a plain QComboBox and replace the text.
    HistoryFixture f;
    QVERIFY(f.ready());
    f.type(QStringLiteral("typed"));
    // After typing, the cursor is at 5. Left moves it to 4, and Shift+Left then selects the "e"
    // and leaves the cursor at 3. A selection in the middle of the word reveals a text that was
    // replaced and put back, which would move the cursor.
    f.press(Qt::Key_Left);
    f.press(Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(f.edit()->selectedText(), QStringLiteral("e"));

    // Created after the typing, so it counts just what the history change sends out. Clearing the
    // text and restoring it would pass the text comparison but be counted here.
    QSignalSpy textSpy(&f.combo, &QComboBox::editTextChanged);
    change(f.combo);
    QCOMPARE(f.combo.currentText(), QStringLiteral("typed"));
    QCOMPARE(f.edit()->selectedText(), QStringLiteral("e"));
    QCOMPARE(f.edit()->cursorPosition(), 3);
    QCOMPARE(textSpy.count(), 0);

    change(f.combo);  // a second time, now with entries already there
    QCOMPARE(f.combo.currentText(), QStringLiteral("typed"));
}

void tst_ZHistoryComboBox::upAndDownWalkTheHistory()
{
    HistoryFixture f({QStringLiteral("newest"), QStringLiteral("middle"), QStringLiteral("oldest")});
    QVERIFY(f.ready());
    f.edit()->clear();
    // No entry starts with "d", so nothing is completed inline and the draft is exactly what was
    // typed.
    f.type(QStringLiteral("draft"));

    // The walk has four stops: the draft, then newest, middle and oldest. Up goes towards older
    // entries and stays put at the oldest; Down comes back and stays put at the draft. The last Up
    // shows that a walk can begin again after returning to the draft.
    const struct {
        Qt::Key key;
        const char *shown;
    } steps[] = {
        {Qt::Key_Up, "newest"},   {Qt::Key_Up, "middle"},  {Qt::Key_Up, "oldest"},
        {Qt::Key_Up, "oldest"},   {Qt::Key_Down, "middle"}, {Qt::Key_Down, "newest"},
        {Qt::Key_Down, "draft"},  {Qt::Key_Down, "draft"},  {Qt::Key_Up, "newest"},
    };
    for (const auto &step : steps) {
        f.press(step.key);
        QCOMPARE(f.combo.currentText(), QString::fromLatin1(step.shown));
        // Each step leaves the cursor at the end of the text, even when a repeated key changes
        // nothing, so that typing goes on from there.
        QCOMPARE(f.edit()->cursorPosition(), f.edit()->text().size());
    }
    // Walking past an entry is not a use of it, so the order stays as it was set.
    QCOMPARE(f.combo.historyItems(),
             (QStringList{QStringLiteral("newest"), QStringLiteral("middle"), QStringLiteral("oldest")}));
}

void tst_ZHistoryComboBox::editingAfterAWalkStartsAFreshWalk()
{
    HistoryFixture f({QStringLiteral("one"), QStringLiteral("two")});
    QVERIFY(f.ready());
    f.edit()->clear();
    f.press(Qt::Key_Up);
    f.press(Qt::Key_Up);
    QCOMPARE(f.combo.currentText(), QStringLiteral("two"));
    // The walk left the cursor at the end, so the character is appended. The result counts as a
    // new draft, no longer as the entry "two".
    f.type(QStringLiteral("!"));
    QCOMPARE(f.combo.currentText(), QStringLiteral("two!"));
    // Up begins at the newest entry again. Had the old position been kept, it would have stayed on
    // "two", the oldest. Down then brings back "two!", and not the empty text from before the
    // first walk.
    f.press(Qt::Key_Up);
    QCOMPARE(f.combo.currentText(), QStringLiteral("one"));
    f.press(Qt::Key_Down);
    QCOMPARE(f.combo.currentText(), QStringLiteral("two!"));
}

void tst_ZHistoryComboBox::typingCompletesFromTheCompletionList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");

    // Both foobar and food start with "fo"; foobar comes first in the list and wins. The part not
    // typed, "obar", is shown selected so that the next key replaces it.
    QTest::newRow("prefix completes to the newest match")
        << QStringLiteral("fo") << QStringLiteral("foobar") << QStringLiteral("obar");
    // foobar is ahead of Fox in the list but is passed over, as its "f" differs in case.
    QTest::newRow("completion respects case")
        << QStringLiteral("Fo") << QStringLiteral("Fox") << QStringLiteral("x");
    QTest::newRow("no entry starts with the text") << QStringLiteral("zz") << QStringLiteral("zz")
                                                   << QString();
    // After "foo" the field shows "foobar" with "bar" selected. Typing "b" replaces that
    // selection, and the completion is offered again with just "ar" left over.
    QTest::newRow("typing over the completion narrows it")
        << QStringLiteral("foob") << QStringLiteral("foobar") << QStringLiteral("ar");
    QTest::newRow("whole entry typed") << QStringLiteral("Fox") << QStringLiteral("Fox")
                                       << QString();
}

void tst_ZHistoryComboBox::typingCompletesFromTheCompletionList()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, selected);

    HistoryFixture f({QStringLiteral("foobar"), QStringLiteral("Fox"), QStringLiteral("food")});
    QVERIFY(f.ready());
    f.edit()->clear();
    f.type(typed);
    QCOMPARE(f.combo.currentText(), text);
    QCOMPARE(f.edit()->selectedText(), selected);

    // Backspace takes the offered completion away again.
    if (!selected.isEmpty()) {
        // Backspace deletes the selected rest and must not set off a new completion: "fo" stays
        // "fo". Otherwise the user could not keep a text that happens to start an entry.
        f.press(Qt::Key_Backspace);
        QCOMPARE(f.combo.currentText(), typed);
    }
}

void tst_ZHistoryComboBox::returnAddsNothingByItself()
{
    HistoryFixture f({QStringLiteral("kept")});
    QVERIFY(f.ready());
    f.edit()->clear();
    f.type(QStringLiteral("new text"));
    // Return leaves both the text and the history alone; a text enters the history when the owner
    // calls addToHistory.
    f.press(Qt::Key_Return);
    QCOMPARE(f.combo.historyItems(), QStringList{QStringLiteral("kept")});
    QCOMPARE(f.combo.currentText(), QStringLiteral("new text"));
}

void tst_ZHistoryComboBox::returnTakesTheShownTextAndReachesTheDefaultButton_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<HistoryChange>("change");
    QTest::addColumn<QString>("taken");

    // Stands in the change column for rows that go straight from typing to Return.
    const HistoryChange nothing = [](ZHistoryComboBox &) {};
    QTest::newRow("inline completion offered") << QStringLiteral("fo") << nothing
                                               << QStringLiteral("foobar");
    QTest::newRow("nothing offered") << QStringLiteral("zz") << nothing << QStringLiteral("zz");
    // The completer still holds "foobar" for what was typed; the owner's
    // text, shown selected, is what Return must take.
    QTest::newRow("owner's text selected after typing")
        << QStringLiteral("fo") << HistoryChange([](ZHistoryComboBox &c) {
               c.lineEdit()->setText(QStringLiteral("other"));
               c.lineEdit()->selectAll();
           })
        << QStringLiteral("other");
    QTest::newRow("used entry selected again") << QStringLiteral("fo")
                                               << HistoryChange([](ZHistoryComboBox &c) {
                                                      // At this point currentText is the completed
                                                      // "foobar", not the typed "fo". Adding it again and
                                                      // selecting the whole text still has to leave Return
                                                      // with "foobar".
                                                      c.addToHistory(c.currentText());
                                                      c.lineEdit()->selectAll();
                                                  })
                                               << QStringLiteral("foobar");
}

// In a dialog, Return in the field presses the default button at once,
// whatever completion or selection the field shows.
void tst_ZHistoryComboBox::returnTakesTheShownTextAndReachesTheDefaultButton()
{
    QFETCH(QString, typed);
    QFETCH(HistoryChange, change);
    QFETCH(QString, taken);

    // Owns the layout, combo box and button made below, which are deleted with it when the method
    // ends.
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *combo = new ZHistoryComboBox(&dialog);
    combo->setHistoryItems({QStringLiteral("foobar"), QStringLiteral("food")}, true);
    combo->lineEdit()->clear();
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(combo);
    layout->addWidget(ok);
    QString textAtOk;
    // Records the text during the click itself. Comparing it later, apart from the final text,
    // shows that the field had settled before the button acted and not merely afterwards.
    connect(ok, &QPushButton::clicked, this, [&] { textAtOk = combo->currentText(); });
    combo->setFocus();
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The focus must be on the combo box itself before keys are sent, so that typing and Return
    // pass through its own key handling.
    QTRY_COMPARE(QApplication::focusWidget(), combo);

    QTest::keyClicks(QApplication::focusWidget(), typed);
    change(*combo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Compared without waiting, as the one Return must close the dialog before keyClick returns. A
    // Return used up by accepting the completion would leave it open.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(textAtOk, taken);
    QCOMPARE(combo->currentText(), taken);
    // Taking the text also ends the selection, so a later key would not overwrite it.
    QVERIFY(!combo->lineEdit()->hasSelectedText());
}

void tst_ZHistoryComboBox::choosingFromTheListFillsTheField()
{
    HistoryFixture f({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")});
    QVERIFY(f.ready());
    f.edit()->clear();
    // Leaves a draft that matches no entry; the last step below must find it again.
    f.type(QStringLiteral("x"));
    // Alt+Down opens the list, whereas plain Down walks the history.
    f.press(Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView *view = f.combo.view();
    QTRY_VERIFY(view->isVisible());
    // Row 1 is "second", as rows count from 0. The rectangle is in viewport coordinates, which is
    // why the click goes to the viewport. It is read after the list is visible, when the rows have
    // their places.
    const QRect second = view->visualRect(f.combo.model()->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(f.combo.currentText(), QStringLiteral("second"));
    // Choosing an entry is not a use of it: the owner decides that.
    QCOMPARE(f.combo.historyItems(),
             (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));

    // Up and Down go on from the chosen entry, down to what was typed.
    const struct {
        Qt::Key key;
        const char *shown;
    } steps[] = {
        {Qt::Key_Up, "third"}, {Qt::Key_Down, "second"}, {Qt::Key_Down, "first"}, {Qt::Key_Down, "x"},
    };
    for (const auto &step : steps) {
        f.press(step.key);
        QCOMPARE(f.combo.currentText(), QString::fromLatin1(step.shown));
    }
}

// Creates the QApplication that widgets need. The moc file is included below because the class
// with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_ZHistoryComboBox)
#include "tst_zhistorycombobox.moc"
