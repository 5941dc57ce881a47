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
    // What a regrouping does with a following item of the run's level that
    // is in another list: a change of level gathers it into the run, a
    // change of style leaves every list its items, so that a list the user
    // did not touch keeps its style.
    enum class Regrouping { JoinLists, KeepLists };

    QTextCursor topOfSelection() const;
    QTextCursor bottomOfSelection() const;
    // Regroups the run of items that begins at first (and the deeper runs in it).
    void processList(const QTextBlock &first, Regrouping regrouping);
    void reformatList(QTextBlock block, Regrouping regrouping);
    void reformatList(Regrouping regrouping);

    QTextEdit *const textEdit;
};

#endif
