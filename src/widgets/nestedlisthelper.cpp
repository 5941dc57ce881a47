#include "nestedlisthelper_p.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QVector>

namespace {

// The nesting level of a paragraph: its list's indent, 0 outside any list.
int listLevel(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    return list ? list->format().indent() : 0;
}

bool isListItem(const QTextBlock &block)
{
    return block.isValid() && block.textList();
}

// Levels read along a walk over many items: reading a list's format is a
// lookup in the document's format collection, and neighbours mostly share
// their list, so the last list's level is remembered.
class LevelReader
{
public:
    int operator()(const QTextBlock &block) { return (*this)(block.textList()); }

    int operator()(const QTextList *list)
    {
        if (list != m_list) {
            m_list = list;
            m_level = list ? list->format().indent() : 0;
        }
        return m_level;
    }

private:
    const QTextList *m_list = nullptr;
    int m_level = 0;
};

// List keys act only when pressed alone: Shift+Return (a line break) or
// Ctrl+Backspace (delete a word) keep their own meaning inside a list.
// Backtab is Shift+Tab, so Shift belongs to that key.
bool isPlainKey(const QKeyEvent *event)
{
    Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Backtab)
        modifiers &= ~Qt::ShiftModifier;
    return modifiers == Qt::NoModifier;
}

// One run of items of one level being gathered into one list, with the
// walk's position: the state of one level of the rebuild.
struct ListRun
{
    QTextList *list;
    QTextBlock first;
    QTextBlock current;
    // The run's latest item of its own level that the change left alone,
    // if any, and the list it was in before the run took it.
    QTextBlock lastUnchanged;
    int lastUnchangedListIndex;
    int level;
    // Level of the deeper run being rebuilt between two items of this one,
    // 0 when there is none. A deeper run can open with items deeper still:
    // its rebuild stops at the first item shallower than those, and the
    // items from there on need a rebuild of their own.
    int subListLevel;
};

// A run begins at the item that starts it, not at its list's first item:
// a list can hold items of an earlier run too (one that an item leaving the
// list split in two), and that run is none of this rebuild's business.
ListRun startRun(const QTextBlock &first, bool changed)
{
    return ListRun{first.textList(), first, first, changed ? QTextBlock() : first,
                   first.textList()->objectIndex(), listLevel(first), 0};
}

// The run reused its first item's list. If that list also holds items
// before or after the run (a list that spanned two runs), the run moves to a
// list of its own and the other items stay where they are.
void separateRun(const ListRun &run)
{
    const QTextBlock firstItem = run.list->item(0);
    const QTextBlock lastItem = run.list->item(run.list->count() - 1);
    if (firstItem.position() >= run.first.position()
        && lastItem.position() <= run.current.position())
        return;
    QTextCursor cursor(run.first);
    QTextList *own = cursor.createList(run.list->format());
    for (QTextBlock block = run.first.next();
         block.isValid() && block.position() <= run.current.position(); block = block.next()) {
        if (block.textList() == run.list)
            own->add(block);
    }
}

} // namespace

NestedListHelper::NestedListHelper(QTextEdit *te)
    : textEdit(te)
{
}

NestedListHelper::~NestedListHelper() = default;

bool NestedListHelper::handleKeyPressEvent(QKeyEvent *event)
{
    const QTextCursor cursor = textEdit->textCursor();
    if (!cursor.currentList() || textEdit->isReadOnly() || !isPlainKey(event))
        return false;

    switch (event->key()) {
    case Qt::Key_Backspace:
        if (!cursor.hasSelection() && cursor.atBlockStart() && canDedent()) {
            changeIndent(-1);
            return true;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!cursor.hasSelection() && cursor.block().text().isEmpty()) {
            if (canDedent()) {
                changeIndent(-1);
                return true;
            }
            // Qt 6's text edit would take the empty item out of its list,
            // between the items around it; it gets a new item after it, as
            // on Qt 5.
            QTextCursor edit = textEdit->textCursor();
            edit.insertBlock();
            textEdit->setTextCursor(edit);
            textEdit->ensureCursorVisible();
            return true;
        }
        break;
    case Qt::Key_Tab:
        if ((cursor.atBlockStart() || cursor.hasSelection()) && canIndent()) {
            changeIndent(1);
            return true;
        }
        break;
    case Qt::Key_Backtab:
        if ((cursor.atBlockStart() || cursor.hasSelection()) && canDedent()) {
            changeIndent(-1);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

bool NestedListHelper::handleAfterDropEvent(QDropEvent *dropEvent)
{
    Q_UNUSED(dropEvent)
    if (textEdit->isReadOnly())
        return true;
    QTextCursor top = topOfSelection();
    const QTextBlock topBlock = top.block();
    const QTextBlock previous = topBlock.previous();
    if (!isListItem(topBlock) || !isListItem(previous))
        return true;

    const int previousLevel = listLevel(previous);
    if (previousLevel > listLevel(topBlock)) {
        QTextListFormat format = topBlock.textList()->format();
        format.setIndent(previousLevel);
        QTextList *list = top.createList(format);
        const int bottom = bottomOfSelection().position();
        for (QTextBlock block = topBlock.next(); block.isValid() && block.position() < bottom;
             block = block.next()) {
            list->add(block);
        }
    }
    return true;
}

void NestedListHelper::changeIndent(int delta)
{
    if (textEdit->isReadOnly())
        return;
    QTextCursor cursor = textEdit->textCursor();
    cursor.beginEditBlock();
    const int top = qMin(cursor.anchor(), cursor.position());
    const int bottom = qMax(cursor.anchor(), cursor.position());
    cursor.setPosition(top);

    // Where each run of list items the change leaves behind is regrouped
    // from: its shallowest changed item (the first of equal ones). A
    // paragraph that leaves the list splits the selection into runs, and
    // every run needs its own regrouping.
    QVector<int> regroupPositions;
    int minIndent = -1;
    int minIndentPosition = -1;
    const auto endRun = [&] {
        if (minIndent != -1)
            regroupPositions.append(minIndentPosition);
        minIndent = -1;
    };
    const QTextBlock lastBlock = cursor.document()->lastBlock();
    ChangedBlocks changed;
    changed.first = cursor.block().position();
    changed.delta = delta;
    for (;;) {
        const QTextBlock block = cursor.block();
        changed.last = block.position();
        QTextListFormat listFormat;
        if (QTextList *list = block.textList()) {
            const int newLevel = listLevel(block) + delta;
            if (newLevel > 0) {
                listFormat = list->format();
                listFormat.setIndent(newLevel);
            } else {
                listFormat.setIndent(0);
            }
        } else if (delta > 0) {
            listFormat.setStyle(QTextListFormat::ListDisc);
            listFormat.setIndent(delta);
        } else {
            listFormat.setIndent(0);
        }

        if (listFormat.indent() > 0) {
            cursor.createList(listFormat);
            if (minIndent == -1 || minIndent > listFormat.indent()) {
                minIndent = listFormat.indent();
                minIndentPosition = block.position();
            }
        } else {
            if (QTextList *list = block.textList())
                list->remove(block);
            QTextBlockFormat noIndent;
            noIndent.setIndent(0);
            cursor.mergeBlockFormat(noIndent);
            endRun();
        }

        if (block == lastBlock)
            break;
        cursor.movePosition(QTextCursor::NextBlock);
        if (cursor.position() >= bottom)
            break;
    }

    endRun();
    for (const int position : qAsConst(regroupPositions)) {
        cursor.setPosition(position);
        if (isListItem(cursor.block()))
            reformatList(cursor.block(), changed);
    }
    cursor.setPosition(top);
    if (isListItem(cursor.block()))
        reformatList(cursor.block(), changed);
    cursor.endEditBlock();
}

void NestedListHelper::handleOnBulletType(int styleIndex)
{
    if (textEdit->isReadOnly())
        return;
    QTextCursor cursor = textEdit->textCursor();
    // One undo step for the style change and the regrouping after it.
    cursor.beginEditBlock();
    if (styleIndex != 0) {
        const auto style = static_cast<QTextListFormat::Style>(styleIndex);
        if (cursor.currentList()) {
            // A list that a paragraph leaving it split in two also holds the
            // other run: the run at the cursor gets a list of its own first.
            reformatList();
            QTextList *list = cursor.currentList();
            QTextListFormat format = list->format();
            format.setStyle(style);
            list->setFormat(format);
        } else {
            QTextListFormat format;
            format.setStyle(style);
            cursor.createList(format);
        }
    } else {
        QTextBlockFormat noList;
        noList.setObjectIndex(-1);
        cursor.setBlockFormat(noList);
    }
    reformatList();
    cursor.endEditBlock();
}

bool NestedListHelper::canIndent() const
{
    const QTextBlock block = topOfSelection().block();
    if (!block.isValid())
        return false;
    if (!block.textList())
        return true;
    const QTextBlock previous = block.previous();
    if (!isListItem(previous))
        return false;
    return listLevel(previous) >= listLevel(block);
}

bool NestedListHelper::canDedent() const
{
    const QTextBlock block = bottomOfSelection().block();
    if (!isListItem(block) || listLevel(block) <= 0)
        return false;
    const QTextBlock next = block.next();
    if (!isListItem(next))
        return true;
    return listLevel(next) <= listLevel(block);
}

QTextCursor NestedListHelper::topOfSelection() const
{
    QTextCursor cursor = textEdit->textCursor();
    if (cursor.hasSelection())
        cursor.setPosition(qMin(cursor.anchor(), cursor.position()));
    return cursor;
}

QTextCursor NestedListHelper::bottomOfSelection() const
{
    QTextCursor cursor = textEdit->textCursor();
    if (cursor.hasSelection())
        cursor.setPosition(qMax(cursor.anchor(), cursor.position()));
    return cursor;
}

// Gathers each run of same-level items, from first on, into one list, and
// every run of deeper items between them into a list of its own. Each run
// keeps the list its first item is in, so only items in the wrong list are
// moved: adding an item to a QTextList marks all of its items for layout,
// which makes rebuilding whole lists quadratic. Nested runs are kept on an
// explicit stack, so deep nesting cannot exhaust the call stack. A run
// ends at an unchanged item of its level from another list that already was
// the neighbour of the run's latest unchanged item.
void NestedListHelper::processList(const QTextBlock &first, const ChangedBlocks &changed)
{
    LevelReader levelOf;
    QVector<ListRun> runs{startRun(first, changed.contains(first))};
    while (!runs.isEmpty()) {
        ListRun &run = runs.last();
        const QTextBlock next = run.current.next();
        QTextList *nextList = next.isValid() ? next.textList() : nullptr;
        const int nextLevel = levelOf(nextList);
        const bool nextChanged = changed.contains(next);
        if (!nextList || nextLevel < run.level
            || (nextLevel == run.level && !nextChanged && run.lastUnchanged.isValid()
                && nextList->objectIndex() != run.lastUnchangedListIndex
                && changed.wereNeighbours(run.lastUnchanged, next, run.level))) {
            separateRun(run);
            runs.removeLast();
            continue;
        }
        run.current = next;
        if (nextLevel > run.level) {
            if (run.subListLevel == 0 || nextLevel < run.subListLevel) {
                run.subListLevel = nextLevel;
                runs.append(startRun(next, nextChanged));
            }
            continue;
        }
        if (!nextChanged) {
            run.lastUnchanged = next;
            run.lastUnchangedListIndex = nextList->objectIndex();
        }
        if (nextList != run.list)
            run.list->add(next);
        run.subListLevel = 0;
    }
}

void NestedListHelper::reformatList(QTextBlock block, const ChangedBlocks &changed)
{
    LevelReader levelOf;
    const int level = levelOf(block);
    QTextBlock first = block;
    // The earliest unchanged item of the block's level reached: the walk
    // stops where the run would take an item of another list that was its
    // neighbour already.
    QTextBlock laterUnchanged;
    const QTextList *laterUnchangedList = nullptr;
    if (!changed.contains(block)) {
        laterUnchanged = block;
        laterUnchangedList = block.textList();
    }
    for (QTextBlock previous = block.previous(); previous.isValid(); previous = previous.previous()) {
        const QTextList *list = previous.textList();
        const int previousLevel = levelOf(list);
        if (!list || previousLevel < level)
            break;
        if (previousLevel == level && !changed.contains(previous)) {
            if (laterUnchangedList && list != laterUnchangedList
                && changed.wereNeighbours(previous, laterUnchanged, level))
                break;
            laterUnchanged = previous;
            laterUnchangedList = list;
        }
        first = previous;
    }
    // The run can open with items deeper than this level. They are rebuilt
    // as a deeper run between two items is (again wherever a shallower one
    // starts), and the items of this level from the first of them on: else
    // two items of one level could keep separate lists and both count 1.
    int subListLevel = 0;
    for (; listLevel(first) != level; first = first.next()) {
        const int firstLevel = listLevel(first);
        if (subListLevel == 0 || firstLevel < subListLevel) {
            subListLevel = firstLevel;
            processList(first, changed);
        }
    }
    processList(first, changed);
}

bool NestedListHelper::ChangedBlocks::contains(const QTextBlock &block) const
{
    return block.isValid() && block.position() >= first && block.position() <= last;
}

bool NestedListHelper::ChangedBlocks::wereNeighbours(const QTextBlock &from, const QTextBlock &to,
                                                     int level) const
{
    if (last < first || first > to.position() || last < from.position())
        return true;
    for (QTextBlock block = from.next(); block.isValid() && block != to; block = block.next()) {
        if (!contains(block))
            continue;
        // A paragraph that a positive change made an item was none before.
        const int now = listLevel(block);
        const int before = delta > 0 && now == delta ? 0 : now - delta;
        if (before <= level)
            return false;
    }
    return true;
}

void NestedListHelper::reformatList()
{
    const QTextBlock block = textEdit->textCursor().block();
    if (isListItem(block))
        reformatList(block, ChangedBlocks());
}
