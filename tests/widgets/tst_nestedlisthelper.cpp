/*
 * Drives a list-indenting helper on small QTextEdit documents and checks the level, style and
 * sharing of the QTextLists that result. A test builds its document by typing, by plain text plus
 * repeated changeIndent calls, or with QTextCursor::createList, then sets a selection and applies
 * the operation under test. Results are read back as level/style/list number, with "-" for a plain
 * paragraph, and an empty groupingFault means the grouping holds. One random run compares the
 * helper with LiteralRegrouping on a second edit. The edits are local to their test functions, so
 * no document state passes between tests.
 */
#include "nestedlisttestsupport.h"

#include <nestedlisthelper_p.h>

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

#include <functional>
#include <memory>

using namespace NestedListTest;

// Qt Test pairs slots by name: a slot ending in _data fills the table for the slot without that
// ending, which then runs once per row. Renaming one of a pair without the other leaves the test
// without its rows.
class tst_NestedListHelper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typingAListSequence();
    void listKeys_data();
    void listKeys();
    void canIndentAndDedent_data();
    void canIndentAndDedent();
    void removingFromTheList();
    void groupsLikeTheLiteralRebuild();
    void oneUndoPerChange();
    void readOnlyEditIsLeftAlone();
    void deepNestingDedentedAtOnce();
    void everyTouchedRunIsRegrouped_data();
    void everyTouchedRunIsRegrouped();
    void listSplitByAPlainParagraph();
    void neighbouringListsAfterAChangeOfLevel_data();
    void neighbouringListsAfterAChangeOfLevel();
    void dropUnderADeeperItem();
};

// Builds a list by typing and the helper's operations, step by step:
// el1 .. el6 end up at levels 1 2 2 1 2 2, then selections re-indent them.
void tst_NestedListHelper::typingAListSequence()
{
    ListEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTextDocument *document = edit.document();
    // Three characters and a separator make up a paragraph, so el1 to el6 start at positions 0, 4,
    // 8, 12, 16 and 20. findBlock accepts a position inside the paragraph as well, which is why 13
    // below still means el4.
    auto block = [document](int position) { return document->findBlock(position); };

    QTest::keyClicks(&edit, QStringLiteral("el1"));
    edit.helper.handleOnBulletType(QTextListFormat::ListSquare);
    QCOMPARE(levelOf(block(0)), 1);
    QCOMPARE(block(0).textList()->format().style(), QTextListFormat::ListSquare);
    // The first item has nothing above it to nest under, so it cannot be indented. It can be
    // dedented, which would take it out of the list.
    QVERIFY(!edit.helper.canIndent());
    QVERIFY(edit.helper.canDedent());

    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("el2"));
    // Return continues the list, so el2 starts out in el1's list. The indent that follows has to
    // move it into a list of its own before the circle style is set.
    QCOMPARE(block(4).textList(), block(0).textList());
    edit.helper.changeIndent(1);
    edit.helper.handleOnBulletType(QTextListFormat::ListCircle);
    QCOMPARE(levelOf(block(4)), 2);
    QCOMPARE(block(4).textList()->format().style(), QTextListFormat::ListCircle);

    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("el3"));
    edit.helper.handleOnBulletType(QTextListFormat::ListDecimal);
    // The style belongs to the list and not to the item: setting decimal while the cursor is in
    // el3 also changes el2, because both are in one list.
    QCOMPARE(block(8).textList(), block(4).textList());
    QCOMPARE(block(4).textList()->format().style(), QTextListFormat::ListDecimal);

    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("el4"));
    edit.helper.changeIndent(-1);
    // Back on level 1, el4 must rejoin el1's existing list across the nested items, not open a
    // second one. The disc style set from el4 therefore shows on el1 too.
    QCOMPARE(levelOf(block(12)), 1);
    QCOMPARE(block(12).textList(), block(0).textList());
    edit.helper.handleOnBulletType(QTextListFormat::ListDisc);
    QCOMPARE(block(0).textList()->format().style(), QTextListFormat::ListDisc);

    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("el5"));
    edit.helper.changeIndent(1);
    edit.helper.handleOnBulletType(QTextListFormat::ListCircle);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("el6"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("el1\nel2\nel3\nel4\nel5\nel6"));
    // The third field numbers the lists in order of appearance. el2 and el3 are in list 1 while
    // el5 and el6 are in list 2, although all four are at level 2, because el4 at level 1 stands
    // between the pairs.
    QCOMPARE(structure(document), QStringList({QStringLiteral("1/-1/0"), QStringLiteral("2/-4/1"),
                                               QStringLiteral("2/-4/1"), QStringLiteral("1/-1/0"),
                                               QStringLiteral("2/-2/2"), QStringLiteral("2/-2/2")}));

    // Positions 9 to 17 reach from inside el3 to inside el5, so three items move down one level: 1
    // 2 2 1 2 2 becomes 1 2 3 2 3 2. With el4 now on level 2, nothing shallower separates el2 from
    // el6, and the two former lists merge into one that keeps el2's decimal style.
    select(edit, 9, 17);
    edit.helper.changeIndent(1);
    QCOMPARE(levelOf(block(8)), 3);
    QCOMPARE(levelOf(block(12)), 2);
    QCOMPARE(levelOf(block(16)), 3);
    QCOMPARE(levelOf(block(20)), 2);
    QCOMPARE(block(20).textList()->count(), 3);
    QCOMPARE(block(20).textList()->item(0).text(), QStringLiteral("el2"));
    QCOMPARE(block(20).textList()->item(1).text(), QStringLiteral("el4"));
    QCOMPARE(block(20).textList()->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(groupingFault(document), QString());

    // Positions 6 to 18 cover el2 to el5, which gives the levels 1 1 2 1 2 2. el6 was not selected
    // but changes its list all the same: it now follows el5 on level 2, and the pair has el5's
    // circle style.
    select(edit, 6, 18);
    edit.helper.changeIndent(-1);
    QCOMPARE(levelOf(block(4)), 1);
    QCOMPARE(levelOf(block(8)), 2);
    QCOMPARE(levelOf(block(12)), 1);
    QCOMPARE(levelOf(block(16)), 2);
    QCOMPARE(block(20).textList()->count(), 2);
    QCOMPARE(block(20).textList()->format().style(), QTextListFormat::ListCircle);
    QCOMPARE(block(13).textList()->count(), 3);
    QCOMPARE(block(13).textList()->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(groupingFault(document), QString());

    // This covers el4 and el5. el4 was on level 1 and leaves the list; el5 goes from 2 to 1 but
    // may not join el1 and el2, since the plain el4 now lies between them, so its list has a count
    // of 1.
    select(edit, 13, 17);
    edit.helper.changeIndent(-1);
    QVERIFY(!block(13).textList());
    QCOMPARE(levelOf(block(16)), 1);
    QCOMPARE(block(16).textList()->count(), 1);
    QCOMPARE(block(16).textList()->format().style(), QTextListFormat::ListCircle);
    // The selection still ends in el5 on level 1, and el6 below it is on level 2. Dedenting el5
    // would leave a deeper item under a plain paragraph, so it is refused.
    QVERIFY(!edit.helper.canDedent());
}

// Documents as one line per paragraph: "<level> text", level 0 for a plain
// paragraph. The cursor goes to `position`; `consumed` says whether the
// helper took the key, `after` lists the levels afterwards.
void tst_NestedListHelper::listKeys_data()
{
    // Positions refer to the text after the two-character level prefix has been cut off. For {"1
    // a", "1 "} the document is "a", a separator and an empty paragraph, so position 2 is in the
    // empty item.
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<QList<int>>("after");

    const int none = Qt::NoModifier;
    QTest::newRow("return on an empty top item ends the list")
        << QStringList{"1 a", "1 "} << 2 << int(Qt::Key_Return) << none << true << QList<int>{1, 0};
    // The deeper "b" below keeps the empty item from leaving the list, since "b" would lose the
    // item it hangs under. Return adds another item on the same level, and 1 1 2 becomes 1 1 1 2.
    QTest::newRow("return on an empty item before a deeper one adds an item")
        << QStringList{"1 a", "1 ", "2 b"} << 2 << int(Qt::Key_Return) << none << true
        << QList<int>{1, 1, 1, 2};
    QTest::newRow("return on an empty nested item moves it up")
        << QStringList{"1 a", "2 "} << 2 << int(Qt::Key_Return) << none << true << QList<int>{1, 1};
    QTest::newRow("keypad enter on an empty item acts as return")
        << QStringList{"1 a", "1 "} << 2 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true
        << QList<int>{1, 0};
    QTest::newRow("shift+return on an empty item is a line break")
        << QStringList{"1 a", "1 "} << 2 << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false
        << QList<int>{1, 1};
    QTest::newRow("backspace at an item start dedents")
        << QStringList{"1 a", "2 b"} << 2 << int(Qt::Key_Backspace) << none << true << QList<int>{1, 1};
    // When the helper leaves Backspace to the edit, the paragraph is joined to the one above and
    // the number of paragraphs drops. The expected list therefore names just the first level.
    QTest::newRow("backspace at a start before a deeper item is not taken")
        << QStringList{"1 a", "2 b", "3 c"} << 2 << int(Qt::Key_Backspace) << none << false
        << QList<int>{1};
    QTest::newRow("backspace inside the text is not taken")
        << QStringList{"1 ab"} << 1 << int(Qt::Key_Backspace) << none << false << QList<int>{1};
    // The modifier decides here: the same position with a bare Backspace is the dedent row above.
    QTest::newRow("ctrl+backspace at an item start deletes, it does not dedent")
        << QStringList{"1 a", "2 b"} << 2 << int(Qt::Key_Backspace) << int(Qt::ControlModifier) << false
        << QList<int>{1};
    QTest::newRow("tab at an item start indents")
        << QStringList{"1 a", "1 b"} << 2 << int(Qt::Key_Tab) << none << true << QList<int>{1, 2};
    QTest::newRow("tab inside the text is not taken")
        << QStringList{"1 a", "1 bc"} << 3 << int(Qt::Key_Tab) << none << false << QList<int>{1, 1};
    // The item follows a plain paragraph, so it counts as the first of its list even though it is
    // not the first paragraph of the document.
    QTest::newRow("tab on the first item is not taken")
        << QStringList{"0 x", "1 a"} << 2 << int(Qt::Key_Tab) << none << false << QList<int>{0, 1};
    QTest::newRow("tab outside a list is not taken")
        << QStringList{"0 x"} << 0 << int(Qt::Key_Tab) << none << false << QList<int>{0};
    const int shift = Qt::ShiftModifier;
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier still set, so the rows send that
    // pair and not Key_Tab with Shift.
    QTest::newRow("shift+tab at an item start dedents")
        << QStringList{"1 a", "2 b", "3 c"} << 4 << int(Qt::Key_Backtab) << shift << true
        << QList<int>{1, 2, 2};
    QTest::newRow("shift+tab at a top item start ends the list")
        << QStringList{"1 a", "1 b"} << 2 << int(Qt::Key_Backtab) << shift << true << QList<int>{1, 0};
    QTest::newRow("shift+tab inside the text is not taken")
        << QStringList{"1 a", "2 bc"} << 3 << int(Qt::Key_Backtab) << shift << false << QList<int>{1, 2};
    QTest::newRow("shift+tab at a start before a deeper item is not taken")
        << QStringList{"1 a", "2 b", "3 c"} << 2 << int(Qt::Key_Backtab) << shift << false
        << QList<int>{1, 2, 3};
    QTest::newRow("ctrl+shift+tab at an item start is not taken")
        << QStringList{"1 a", "2 b"} << 2 << int(Qt::Key_Backtab) << int(Qt::ShiftModifier | Qt::ControlModifier) << false
        << QList<int>{1, 2};
}

// Rebuilds the row's document with the helper itself, sends one key through the edit and compares
// both the answer to the key and the levels that result.
void tst_NestedListHelper::listKeys()
{
    QFETCH(QStringList, levels);
    QFETCH(int, position);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, consumed);
    QFETCH(QList<int>, after);

    ListEdit edit;
    QStringList lines;
    for (const QString &line : levels)
        lines.append(line.mid(2));
    edit.setPlainText(lines.join(QLatin1Char('\n')));
    // Each paragraph indented to its level, one at a time from the top.
    for (int i = 0; i < levels.size(); ++i) {
        const int level = levels.at(i).left(1).toInt();
        moveTo(edit, edit.document()->findBlockByNumber(i).position());
        // One call moves one level, so a "2" paragraph takes two calls and a "0" paragraph none.
        // Working from the top means the item above already has its final level when the next one
        // is nested under it.
        for (int step = 0; step < level; ++step)
            edit.helper.changeIndent(1);
    }
    QCOMPARE(groupingFault(edit.document()), QString());
    moveTo(edit, position);

    QTest::keyClick(&edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The set-up calls the helper directly and sends no keys, so the counter stands for the single
    // key press above: 1 if the helper took it, 0 if it went on to the edit.
    QCOMPARE(edit.consumedKeys, consumed ? 1 : 0);
    QList<int> levelsAfter;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next())
        levelsAfter.append(levelOf(block));
    // Only as many levels as the row names are compared. A document with fewer paragraphs than
    // that still fails, because the shortened list is then shorter than the expected one.
    QCOMPARE(levelsAfter.mid(0, after.size()), after);
    QCOMPARE(groupingFault(edit.document()), QString());
}

// The rows give the levels of the paragraphs and the block numbers of the two selection ends. An
// item may go at most one level below the one above it, and may not be dedented while a deeper
// item follows it.
void tst_NestedListHelper::canIndentAndDedent_data()
{
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<int>("anchorBlock");
    QTest::addColumn<int>("positionBlock");
    QTest::addColumn<bool>("canIndent");
    QTest::addColumn<bool>("canDedent");

    QTest::newRow("plain paragraph") << QList<int>{0} << 0 << 0 << true << false;
    QTest::newRow("first item") << QList<int>{1} << 0 << 0 << false << true;
    QTest::newRow("item after a plain paragraph") << QList<int>{0, 1} << 1 << 1 << false << true;
    QTest::newRow("item after a same-level item") << QList<int>{1, 1} << 1 << 1 << true << true;
    QTest::newRow("item already one deeper") << QList<int>{1, 2} << 1 << 1 << false << true;
    QTest::newRow("item before a deeper item") << QList<int>{1, 2} << 0 << 0 << false << false;
    // Of the levels 1 1 2 3, blocks 1 and 2 are selected. The top one is level with the item above
    // it, so indenting is allowed; the bottom one has a level 3 item below it, so dedenting is
    // not.
    QTest::newRow("selection: top decides indent, bottom dedent")
        << QList<int>{1, 1, 2, 3} << 1 << 2 << true << false;
    QTest::newRow("backwards selection reads the same") << QList<int>{1, 1, 2, 3} << 2 << 1 << true << false;
}

void tst_NestedListHelper::canIndentAndDedent()
{
    QFETCH(QList<int>, levels);
    QFETCH(int, anchorBlock);
    QFETCH(int, positionBlock);

    ListEdit edit;
    QStringList lines;
    for (int i = 0; i < levels.size(); ++i)
        lines.append(QStringLiteral("item%1").arg(i));
    edit.setPlainText(lines.join(QLatin1Char('\n')));
    for (int i = 0; i < levels.size(); ++i) {
        moveTo(edit, edit.document()->findBlockByNumber(i).position());
        for (int step = 0; step < levels.at(i); ++step)
            edit.helper.changeIndent(1);
    }
    QTextDocument *document = edit.document();
    // The offsets 1 and 2 put both ends inside "itemN" and leave one character selected when
    // anchor and position share a block. An end exactly at a paragraph's start would drop that
    // paragraph from the selection.
    select(edit, document->findBlockByNumber(anchorBlock).position() + 1,
           document->findBlockByNumber(positionBlock).position() + 2);
    QTEST(edit.helper.canIndent(), "canIndent");
    QTEST(edit.helper.canDedent(), "canDedent");
}

void tst_NestedListHelper::removingFromTheList()
{
    ListEdit edit;
    edit.setPlainText(QStringLiteral("plain\na\nb"));
    // characterCount() includes the separator that closes the last paragraph, so one less is the
    // last valid cursor position. The same expression selects the whole document in the other
    // tests.
    select(edit, 0, edit.document()->characterCount() - 1);
    edit.helper.changeIndent(1);
    QCOMPARE(structure(edit.document()),
             QStringList({QStringLiteral("1/-1/0"), QStringLiteral("1/-1/0"), QStringLiteral("1/-1/0")}));

    // Dedenting a selection that starts on a plain paragraph keeps it plain.
    moveTo(edit, 0);
    // Style 0 means no list: the paragraph under the cursor becomes plain while "a" and "b" stay
    // items.
    edit.helper.handleOnBulletType(0);
    QVERIFY(!edit.document()->firstBlock().textList());
    select(edit, 0, edit.document()->characterCount() - 1);
    edit.helper.changeIndent(-1);
    QCOMPARE(structure(edit.document()),
             QStringList({QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")}));
    // The paragraph was at indent 0 before the dedent, and must stop there and not go below zero.
    QCOMPARE(edit.document()->firstBlock().blockFormat().indent(), 0);

    // A selection that ends exactly at a paragraph's start leaves it alone.
    edit.setPlainText(QStringLiteral("a\nb"));
    // Position 2 is the start of "b". The selection holds "a" and the separator after it, so just
    // "a" becomes an item.
    select(edit, 0, 2);
    edit.helper.changeIndent(1);
    QCOMPARE(structure(edit.document()), QStringList({QStringLiteral("1/-1/0"), QStringLiteral("-")}));
}

// Random re-indenting and restyling of a 40-paragraph document, done once by
// the helper and once by the direct rebuild: the grouping must be the same
// after every step.
void tst_NestedListHelper::groupsLikeTheLiteralRebuild()
{
    QStringList lines;
    // Zero padding makes the texts p00 to p39 equally long, so a paragraph takes four positions
    // wherever it stands.
    for (int i = 0; i < 40; ++i)
        lines.append(QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')));
    ListEdit edit;
    QTextEdit literalEdit;
    edit.setPlainText(lines.join(QLatin1Char('\n')));
    literalEdit.setPlainText(lines.join(QLatin1Char('\n')));
    LiteralRegrouping literal(&literalEdit);

    // The fixed seed gives the same sequence in each run, so a step that fails can be reproduced.
    QRandomGenerator random(20261224);
    const int length = edit.document()->characterCount() - 1;
    for (int step = 0; step < 600; ++step) {
        int anchor = random.bounded(length + 1);
        // A third of the draws begin with position equal to anchor. If the anchor is then pulled
        // back to its paragraph's start, even those become a selection, unless they were at the
        // start already.
        int position = random.bounded(3) == 0 ? anchor : random.bounded(length + 1);
        if (random.bounded(2) == 0) // often start exactly at a paragraph
            anchor = edit.document()->findBlock(anchor).position();
        select(edit, anchor, position);
        select(literalEdit, anchor, position);
        // Values 0 to 3 indent, 4 to 7 dedent, 8 sets a style and 9 takes the paragraphs out of
        // the list.
        const int operation = random.bounded(10);
        if (operation < 4) {
            edit.helper.changeIndent(1);
            literal.changeIndent(1);
        } else if (operation < 8) {
            edit.helper.changeIndent(-1);
            literal.changeIndent(-1);
        } else {
            // -1 - bounded(8) lies between -1 and -8, which are the Qt styles from ListDisc to
            // ListUpperRoman. The value is drawn once and passed to both sides, as a second draw
            // would let them drift apart.
            const int style = operation == 8 ? -1 - random.bounded(8) : 0;
            edit.helper.handleOnBulletType(style);
            literal.bulletType(style);
        }
        const QStringList expected = structure(literalEdit.document());
        QCOMPARE(structure(edit.document()), expected);
        QCOMPARE(edit.toPlainText(), literalEdit.toPlainText());
    }
}

void tst_NestedListHelper::oneUndoPerChange()
{
    ListEdit edit;
    edit.setPlainText(QStringLiteral("a\nb\nc\nd"));
    select(edit, 0, edit.document()->characterCount() - 1);
    edit.helper.changeIndent(1);
    const QStringList flat = structure(edit.document());
    // The lambdas rely on the flat four-item list as their starting point. The undo in the loop
    // restores it, so the order of the entries does not matter.
    const QList<std::function<void()>> changes{
        [&] { select(edit, 3, 5); edit.helper.changeIndent(1); },
        [&] { moveTo(edit, 4); edit.helper.handleOnBulletType(QTextListFormat::ListUpperRoman); },
        [&] { moveTo(edit, 4); edit.helper.handleOnBulletType(0); },
        [&] { moveTo(edit, 2); QTest::keyClick(&edit, Qt::Key_Tab); },
    };
    for (const auto &change : changes) {
        change();
        // Without this check a change that did nothing would let undo take back the set-up indent
        // instead.
        QVERIFY(structure(edit.document()) != flat);
        edit.undo();
        QCOMPARE(structure(edit.document()), flat);
    }
}

void tst_NestedListHelper::readOnlyEditIsLeftAlone()
{
    ListEdit edit;
    edit.setPlainText(QStringLiteral("a\nb"));
    select(edit, 0, 3);
    edit.helper.changeIndent(1);
    const QStringList before = structure(edit.document());
    // The step count is taken before the edit becomes read-only. Comparing it afterwards also
    // catches a change that leaves the structure alone but still adds an undo step.
    const int undoSteps = edit.document()->availableUndoSteps();
    edit.setReadOnly(true);
    moveTo(edit, 2);
    edit.helper.changeIndent(1);
    edit.helper.changeIndent(-1);
    edit.helper.handleOnBulletType(0);
    edit.helper.handleOnBulletType(QTextListFormat::ListDecimal);
    // The event is handed straight to the helper, so the refusal has to come from the helper and
    // not from the edit's own read-only handling. At the start of "b" a Tab would otherwise
    // indent.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QVERIFY(!edit.helper.handleKeyPressEvent(&tab));
    QCOMPARE(structure(edit.document()), before);
    QCOMPARE(edit.document()->availableUndoSteps(), undoSteps);
}

// A 1,000-level staircase from markup, dedented in one step: every item goes
// up one level and the grouping holds, without exhausting the stack.
void tst_NestedListHelper::deepNestingDedentedAtOnce()
{
    const int depth = 1000;
    ListEdit edit;
    QTextCursor cursor(edit.document());
    for (int level = 1; level <= depth; ++level) {
        if (level > 1)
            cursor.insertBlock();
        QTextListFormat format;
        format.setIndent(level);
        // createList puts the new paragraph into a list of its own, so the staircase consists of
        // 1,000 separate lists, each one level deeper than the one before.
        cursor.createList(format);
        cursor.insertText(QString::number(level));
    }
    select(edit, 0, edit.document()->characterCount() - 1);
    edit.helper.changeIndent(-1);
    QTextBlock block = edit.document()->firstBlock();
    QVERIFY(!block.textList());
    // The first paragraph went from level 1 to plain. The paragraph at index n was on level n + 1
    // and is now on level n, up to 999 for the last.
    for (int level = 1; level < depth; ++level) {
        block = block.next();
        QCOMPARE(levelOf(block), level);
    }
    QCOMPARE(groupingFault(edit.document()), QString());
}

void tst_NestedListHelper::everyTouchedRunIsRegrouped_data()
{
    QTest::addColumn<QVector<int>>("levels");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QStringList>("expected");

    // Each paragraph starts in a decimal list of its own at the given level;
    // the whole document is selected. The items that end up on the level of
    // the shallowest one follow each other and must share one list.
    QTest::newRow("indent one deeper item and two after it")
        << QVector<int>{2, 1, 1} << 1
        << QStringList{QStringLiteral("3/-4/0"), QStringLiteral("2/-4/1"), QStringLiteral("2/-4/1")};
    QTest::newRow("dedent one deeper item and two after it")
        << QVector<int>{3, 2, 2} << -1
        << QStringList{QStringLiteral("2/-4/0"), QStringLiteral("1/-4/1"), QStringLiteral("1/-4/1")};
    // The same below an item: the deeper run under the first item opens
    // with an item deeper still.
    QTest::newRow("indent a deeper run that opens deeper still")
        << QVector<int>{1, 3, 2, 2} << 1
        << QStringList{QStringLiteral("2/-4/0"), QStringLiteral("4/-4/1"), QStringLiteral("3/-4/2"),
                       QStringLiteral("3/-4/2")};
    QTest::newRow("indent a run that opens with a deeper run")
        << QVector<int>{4, 3, 3, 1} << 1
        << QStringList{QStringLiteral("5/-4/0"), QStringLiteral("4/-4/1"), QStringLiteral("4/-4/1"),
                       QStringLiteral("2/-4/2")};
    // The level-1 item leaves the list and splits the selection in two: the
    // items after it are regrouped as well.
    QTest::newRow("dedent splitting the selection into two runs")
        << QVector<int>{2, 1, 2, 2} << -1
        << QStringList{QStringLiteral("1/-4/0"), QStringLiteral("-"), QStringLiteral("1/-4/1"),
                       QStringLiteral("1/-4/1")};
    QTest::newRow("indent two deeper items and three after them")
        << QVector<int>{3, 2, 1, 1, 1} << 1
        << QStringList{QStringLiteral("4/-4/0"), QStringLiteral("3/-4/1"), QStringLiteral("2/-4/2"),
                       QStringLiteral("2/-4/2"), QStringLiteral("2/-4/2")};
}

// Builds the row with one list per paragraph, so any sharing found afterwards was made by the
// regrouping in changeIndent.
void tst_NestedListHelper::everyTouchedRunIsRegrouped()
{
    QFETCH(QVector<int>, levels);
    QFETCH(int, delta);
    QFETCH(QStringList, expected);

    ListEdit edit;
    QTextCursor cursor(edit.document());
    for (int i = 0; i < levels.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        // insertBlock carries the previous paragraph's list over to the new one; createList then
        // moves the paragraph into a fresh list at the wanted level.
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListDecimal);
        format.setIndent(levels.at(i));
        cursor.createList(format);
        cursor.insertText(QString::number(i));
    }
    select(edit, 0, edit.document()->characterCount() - 1);
    edit.helper.changeIndent(delta);
    QCOMPARE(structure(edit.document()), expected);
    QCOMPARE(groupingFault(edit.document()), QString());
    // The last item is numbered on from the one before it.
    const QTextBlock last = edit.document()->lastBlock();
    // This also holds where the last two items are in different lists. In the row {4, 3, 3, 1} the
    // last item has number 0 in its own list, and itemNumber returns -1 for the block before it,
    // which is not in that list.
    QCOMPARE(last.textList()->itemNumber(last), last.textList()->itemNumber(last.previous()) + 1);
}

// One list holding items of two runs (what taking an item out of the middle
// of a list leaves): "a" and "e", separated by the plain paragraph "c". A
// change in the second run regroups that run alone: "e" and "g" share a list.
void tst_NestedListHelper::listSplitByAPlainParagraph()
{
    ListEdit edit;
    QTextCursor cursor(edit.document());
    // The paragraphs are "a" to "h" at these levels, and 0 makes "d" plain. "b" and "f", both on
    // level 1, are the two put into one shared list across "d".
    const QVector<int> levels{3, 1, 3, 0, 2, 1, 4, 2};
    QTextList *shared = nullptr;
    for (int i = 0; i < levels.size(); ++i) {
        // The default formats keep the new paragraph out of the previous one's list, which
        // insertBlock() without arguments would continue.
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        cursor.insertText(QString(QLatin1Char(char('a' + i))));
        if (levels.at(i) == 0)
            continue;
        if (i == 5) {
            // "f" joins the list made for "b" at index 1. The shared pointer is set by then,
            // because the loop reaches 1 before 5.
            shared->add(cursor.block());
            continue;
        }
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListDisc);
        format.setIndent(levels.at(i));
        QTextList *list = cursor.createList(format);
        if (i == 1)
            shared = list;
    }
    QCOMPARE(groupingFault(edit.document()), QString());
    // "g" and "h" up one level.
    select(edit, 12, 15);
    edit.helper.changeIndent(-1);
    // "g" goes from 4 to 3 and "h" from 2 to 1. "h" joins "f" in list 4, while "b" stays behind in
    // list 1: regrouping the run after "d" takes "f" out of the list it shared with "b".
    QCOMPARE(structure(edit.document()),
             QStringList({QStringLiteral("3/-1/0"), QStringLiteral("1/-1/1"), QStringLiteral("3/-1/2"),
                          QStringLiteral("-"), QStringLiteral("2/-1/3"), QStringLiteral("1/-1/4"),
                          QStringLiteral("3/-1/5"), QStringLiteral("1/-1/4")}));
    QCOMPARE(groupingFault(edit.document()), QString());
}

// Paragraphs as "level style list": items with the same list letter share
// a list; "0" is a plain paragraph. The change moves one paragraph.
void tst_NestedListHelper::neighbouringListsAfterAChangeOfLevel_data()
{
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("item moved up stays in its list, not the one above")
        << QStringList{"1 -4 A", "1 -1 B", "2 -1 C"} << 2 << -1
        << QStringList{"1/-4/0", "1/-1/1", "1/-1/1"};
    // The moved item could continue either neighbour. It joins the list above and takes that
    // list's decimal style, and B keeps its own disc list.
    QTest::newRow("item moved up between two lists joins the upper one only")
        << QStringList{"1 -4 A", "2 -1 S", "1 -1 B"} << 1 << -1
        << QStringList{"1/-4/0", "1/-4/0", "1/-1/1"};
    // Unlike the row before, B's item changes its list too: the new item closes the gap, and all
    // three end up in the upper, decimal list.
    QTest::newRow("paragraph indented between two lists joins them")
        << QStringList{"1 -4 A", "0", "1 -1 B"} << 1 << 1 << QStringList{"1/-4/0", "1/-4/0", "1/-4/0"};
    QTest::newRow("item indented under a list beside another")
        << QStringList{"1 -4 A", "1 -1 B", "1 -1 B"} << 2 << 1
        << QStringList{"1/-4/0", "1/-1/1", "2/-1/2"};
}

void tst_NestedListHelper::neighbouringListsAfterAChangeOfLevel()
{
    QFETCH(QStringList, paragraphs);
    QFETCH(int, changed);
    QFETCH(int, delta);
    QFETCH(QStringList, expected);

    ListEdit edit;
    QTextCursor cursor(edit.document());
    QHash<QString, QTextList *> lists;
    for (int i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        cursor.insertText(QStringLiteral("p%1").arg(i));
        const QStringList fields = paragraphs.at(i).split(QLatin1Char(' '));
        // "0" splits into a single field, so the paragraph gets no list and stays plain.
        if (fields.size() < 3)
            continue;
        // lists.value() gives a null pointer for a letter not seen before. The first paragraph
        // with a letter creates the list, and later ones are added to it whatever level and style
        // they name.
        if (QTextList *list = lists.value(fields.at(2))) {
            list->add(cursor.block());
            continue;
        }
        QTextListFormat format;
        format.setIndent(fields.at(0).toInt());
        format.setStyle(QTextListFormat::Style(fields.at(1).toInt()));
        lists.insert(fields.at(2), cursor.createList(format));
    }
    moveTo(edit, edit.document()->findBlockByNumber(changed).position());
    edit.helper.changeIndent(delta);
    QCOMPARE(structure(edit.document()), expected);
}

void tst_NestedListHelper::dropUnderADeeperItem()
{
    ListEdit edit;
    edit.setPlainText(QStringLiteral("a\nb\nc\nd"));
    select(edit, 0, edit.document()->characterCount() - 1);
    edit.helper.changeIndent(1);
    moveTo(edit, 2);
    edit.helper.changeIndent(1);
    // "c" and "d" were dropped under "b" (level 2): they join its level.
    select(edit, 4, 7);
    // With a null event, the target level has to come from the selection and the paragraphs around
    // it. "c" and "d" are still on level 1 here and follow "b" on level 2.
    QVERIFY(edit.helper.handleAfterDropEvent(nullptr));
    const QTextDocument *document = edit.document();
    QCOMPARE(levelOf(document->findBlockByNumber(2)), 2);
    QCOMPARE(levelOf(document->findBlockByNumber(3)), 2);
    QCOMPARE(document->findBlockByNumber(2).textList(), document->findBlockByNumber(3).textList());
}

// QTEST_MAIN creates the QApplication that the widgets need. The moc include has to follow the
// class because its Q_OBJECT type is defined in this source file.
QTEST_MAIN(tst_NestedListHelper)
#include "tst_nestedlisthelper.moc"
