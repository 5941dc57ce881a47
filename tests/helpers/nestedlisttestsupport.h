#ifndef QUELORA_TEST_NESTEDLISTTESTSUPPORT_H
#define QUELORA_TEST_NESTEDLISTTESTSUPPORT_H

// What the nested list tests and the nested list fuzz target share: an edit
// that hands list keys to the helper as the rich text editor does, a
// printable list structure, the grouping rule, and the regrouping written
// the direct way as an oracle.

#include <nestedlisthelper_p.h>

#include <QHash>
#include <QKeyEvent>
#include <QSet>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QVector>

namespace NestedListTest {

// A text edit that offers key presses inside a list to the helper first, as
// the rich text editor does.
class ListEdit : public QTextEdit
{
public:
    ListEdit() { resize(400, 300); }
    NestedListHelper helper{this};
    int consumedKeys = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (textCursor().currentList() && helper.handleKeyPressEvent(event)) {
            ++consumedKeys;
            return;
        }
        QTextEdit::keyPressEvent(event);
    }
};

inline int levelOf(const QTextBlock &block)
{
    return block.textList() ? block.textList()->format().indent() : 0;
}

// Each paragraph as "level/style/list", where list numbers the list objects
// in order of first appearance: two documents print the same only when
// their paragraphs are grouped into lists in the same way.
inline QStringList structure(const QTextDocument *document)
{
    QHash<const QTextList *, int> listNumbers;
    QStringList result;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextList *list = block.textList();
        if (!list) {
            result.append(QStringLiteral("-"));
            continue;
        }
        if (!listNumbers.contains(list))
            listNumbers.insert(list, listNumbers.size());
        result.append(QStringLiteral("%1/%2/%3")
                          .arg(levelOf(block))
                          .arg(list->format().style())
                          .arg(listNumbers.value(list)));
    }
    return result;
}

// Checks the grouping rule within each run of consecutive list paragraphs:
// items of one level with only deeper items between them share one list,
// and each separate run of items has a list of its own.
inline QString groupingFault(const QTextDocument *document)
{
    struct Open { int level; const QTextList *list; };
    QVector<Open> open;
    QSet<const QTextList *> used;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextList *list = block.textList();
        if (!list) {
            open.clear();
            used.clear();
            continue;
        }
        const int level = levelOf(block);
        while (!open.isEmpty() && open.last().level > level)
            open.removeLast();
        if (!open.isEmpty() && open.last().level == level) {
            if (open.last().list != list)
                return QStringLiteral("paragraph %1 left its run's list").arg(block.blockNumber());
            continue;
        }
        if (used.contains(list))
            return QStringLiteral("paragraph %1 shares a list with another run").arg(block.blockNumber());
        used.insert(list);
        open.append({level, list});
    }
    return QString();
}

inline void select(QTextEdit &edit, int anchor, int position)
{
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

inline void moveTo(QTextEdit &edit, int position)
{
    select(edit, position, position);
}

// The regrouping written the direct way: every rebuild creates a fresh list
// and adds every item of the run to it, recursing into deeper runs. Two
// unchanged items of one level in different lists that were neighbours in
// one run before the change (nothing between them stood at their level or
// above) keep their lists; so after a style change, which moves no item,
// every list keeps its items. The helper must group exactly as this does.
class LiteralRegrouping
{
public:
    explicit LiteralRegrouping(QTextEdit *edit) : m_edit(edit) {}

    void changeIndent(int delta)
    {
        QTextCursor cursor = m_edit->textCursor();
        cursor.beginEditBlock();
        rememberLevels();
        const int top = qMin(cursor.anchor(), cursor.position());
        const int bottom = qMax(cursor.anchor(), cursor.position());
        cursor.setPosition(top);
        m_firstChanged = cursor.blockNumber();
        // Each run of list items left behind is regrouped from its
        // shallowest changed item.
        QVector<int> regroupPositions;
        int minIndent = -1;
        int minIndentPosition = -1;
        const auto endRun = [&] {
            if (minIndent != -1)
                regroupPositions.append(minIndentPosition);
            minIndent = -1;
        };
        for (;;) {
            const QTextBlock block = cursor.block();
            m_lastChanged = block.blockNumber();
            QTextListFormat format;
            if (QTextList *list = block.textList()) {
                const int level = list->format().indent() + delta;
                if (level > 0) {
                    format = list->format();
                    format.setIndent(level);
                } else {
                    format.setIndent(0);
                }
            } else if (delta > 0) {
                format.setStyle(QTextListFormat::ListDisc);
                format.setIndent(delta);
            } else {
                format.setIndent(0);
            }
            if (format.indent() > 0) {
                cursor.createList(format);
                if (minIndent == -1 || minIndent > format.indent()) {
                    minIndent = format.indent();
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
            if (block == m_edit->document()->lastBlock())
                break;
            cursor.movePosition(QTextCursor::NextBlock);
            if (cursor.position() >= bottom)
                break;
        }
        endRun();
        for (const int position : qAsConst(regroupPositions)) {
            cursor.setPosition(position);
            if (cursor.block().textList())
                reformat(cursor.block());
        }
        cursor.setPosition(top);
        if (cursor.block().textList())
            reformat(cursor.block());
        cursor.endEditBlock();
    }

    // The run at the cursor gets a list of its own before it is restyled.
    void bulletType(int style)
    {
        QTextCursor cursor = m_edit->textCursor();
        cursor.beginEditBlock();
        rememberLevels();
        m_firstChanged = 0;
        m_lastChanged = -1;
        if (style != 0) {
            if (cursor.currentList()) {
                reformat(cursor.block());
                QTextList *list = cursor.currentList();
                QTextListFormat format = list->format();
                format.setStyle(static_cast<QTextListFormat::Style>(style));
                list->setFormat(format);
            } else {
                QTextListFormat format;
                format.setStyle(static_cast<QTextListFormat::Style>(style));
                cursor.createList(format);
                rememberLevels();
            }
        } else {
            QTextBlockFormat noList;
            noList.setObjectIndex(-1);
            cursor.setBlockFormat(noList);
        }
        if (m_edit->textCursor().block().textList())
            reformat(m_edit->textCursor().block());
        cursor.endEditBlock();
    }

private:
    void rememberLevels()
    {
        m_levelBefore.clear();
        for (QTextBlock b = m_edit->document()->begin(); b.isValid(); b = b.next())
            m_levelBefore.append(levelOf(b));
    }

    bool changed(const QTextBlock &block) const
    {
        return block.blockNumber() >= m_firstChanged && block.blockNumber() <= m_lastChanged;
    }

    // Whether the unchanged items from and to, of one level and in
    // different lists at the start of this regrouping, stay apart.
    bool keptApart(const QTextBlock &from, const QTextBlock &to) const
    {
        if (listBefore(from) == listBefore(to))
            return false;
        for (QTextBlock b = from.next(); b != to; b = b.next()) {
            if (m_levelBefore.value(b.blockNumber()) <= levelOf(from))
                return false;
        }
        return true;
    }

    void reformat(QTextBlock block)
    {
        m_listBefore.clear();
        for (QTextBlock b = m_edit->document()->begin(); b.isValid(); b = b.next())
            m_listBefore.append(b.textList());
        const int level = levelOf(block);
        QTextBlock laterUnchanged = changed(block) ? QTextBlock() : block;
        for (QTextBlock previous = block.previous(); previous.textList() && levelOf(previous) >= level;
             previous = previous.previous()) {
            if (levelOf(previous) == level && !changed(previous)) {
                if (laterUnchanged.isValid() && keptApart(previous, laterUnchanged))
                    break;
                laterUnchanged = previous;
            }
            block = previous;
        }
        // A run that opens with deeper items: those are rebuilt as a deeper
        // run is, then the items of the block's level from the first of them.
        int subListLevel = 0;
        for (; levelOf(block) != level; block = block.next()) {
            if (subListLevel == 0 || levelOf(block) < subListLevel) {
                subListLevel = levelOf(block);
                rebuild(block);
            }
        }
        rebuild(block);
    }

    // Rebuilds the run that begins at first (not at its list's first item:
    // a list split by an item that left it holds an earlier run too).
    void rebuild(const QTextBlock &first)
    {
        const QTextList *list = first.textList();
        const int level = list->format().indent();
        QTextCursor cursor(first);
        QTextList *fresh = cursor.createList(list->format());
        QTextBlock lastUnchanged = changed(first) ? QTextBlock() : first;
        // The level of the deeper run rebuilt last, 0 for none: a deeper run
        // that opens with items deeper still is rebuilt again from its
        // first shallower item.
        int subListLevel = 0;
        for (QTextBlock next = first.next(); next.isValid() && next.textList(); next = next.next()) {
            const int nextLevel = levelOf(next);
            if (nextLevel < level)
                break;
            if (nextLevel > level) {
                if (subListLevel == 0 || nextLevel < subListLevel) {
                    subListLevel = nextLevel;
                    rebuild(next);
                }
                continue;
            }
            if (!changed(next)) {
                if (lastUnchanged.isValid() && keptApart(lastUnchanged, next))
                    break;
                lastUnchanged = next;
            }
            fresh->add(next);
            subListLevel = 0;
        }
    }

    const QTextList *listBefore(const QTextBlock &block) const
    {
        return m_listBefore.value(block.blockNumber());
    }

    QTextEdit *m_edit;
    // Each paragraph's level before the change, and the range of the
    // paragraphs it changed, by number.
    QVector<int> m_levelBefore;
    int m_firstChanged = 0;
    int m_lastChanged = -1;
    // Each paragraph's list when the regrouping began.
    QVector<const QTextList *> m_listBefore;
};

} // namespace NestedListTest

#endif
