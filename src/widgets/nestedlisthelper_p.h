//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the rich text editor. It may change from version to version without
// notice, or even be removed.
//

#ifndef NESTEDLISTHELPER_P_H
#define NESTEDLISTHELPER_P_H

#include <quelora_export.h>

class QDropEvent;
class QKeyEvent;
class QTextBlock;
class QTextCursor;
class QTextEdit;
class QTextList;

// Keeps the nested lists of a rich text document consistent while list items
// are indented, dedented and restyled: items of one level that follow each
// other, with only deeper items between them, share one QTextList, and each
// run of deeper items between two items of the upper level has a list of its
// own. Two neighbouring lists of one level that a change does not reach stay
// apart, so that a list the user did not touch keeps its style. Works on
// copies of the edit's cursor and never moves the edit's own.
class QUELORA_AUTOTEST_EXPORT NestedListHelper
{
public:
    explicit NestedListHelper(QTextEdit *te);
    ~NestedListHelper();

    bool handleKeyPressEvent(QKeyEvent *event);
    bool handleAfterDropEvent(QDropEvent *dropEvent);
    void changeIndent(int delta);
    void handleOnBulletType(int styleIndex);
    bool canIndent() const;
    bool canDedent() const;

private:
    // The paragraphs a change of level has just moved by delta levels, from
    // the position of the first to that of the last; none after a change of
    // style. Regrouping gathers a changed item into the run it now stands
    // in, but two unchanged items of one level in different lists only when
    // the change has made them neighbours: a list the change did not reach
    // keeps its items and its style.
    struct ChangedBlocks
    {
        int first = 0;
        int last = -1;
        int delta = 0;
        bool contains(const QTextBlock &block) const;
        // Whether nothing between from and to stood at level or above before
        // the change, so that the two were neighbours in one run already.
        bool wereNeighbours(const QTextBlock &from, const QTextBlock &to, int level) const;
    };

    QTextCursor topOfSelection() const;
    QTextCursor bottomOfSelection() const;
    // Regroups the run of items that begins at first (and the deeper runs in it).
    void processList(const QTextBlock &first, const ChangedBlocks &changed);
    void reformatList(QTextBlock block, const ChangedBlocks &changed);
    void reformatList();

    QTextEdit *const textEdit;
};

#endif
