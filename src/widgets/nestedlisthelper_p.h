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
// own. Works on copies of the edit's cursor and never moves the edit's own.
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
    QTextCursor topOfSelection() const;
    QTextCursor bottomOfSelection() const;
    // Regroups the run of items that begins at first (and the deeper runs in it).
    void processList(const QTextBlock &first);
    void reformatList(QTextBlock block);
    void reformatList();

    QTextEdit *const textEdit;
};

#endif
