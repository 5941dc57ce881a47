//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the rich text editor and the widgets derived from it. It may change
// from version to version without notice, or even be removed.
//

#ifndef ZRICHTEXTEDIT_P_H
#define ZRICHTEXTEDIT_P_H

#include "zrichtextedit.h"
#include "ztextedit_p.h"

#include <QTextCursor>

class NestedListHelper;
class QTextCharFormat;

class ZRichTextEditPrivate : public ZTextEditPrivate
{
    Q_DECLARE_PUBLIC(ZRichTextEdit)

public:
    explicit ZRichTextEditPrivate(ZRichTextEdit *qq);
    ~ZRichTextEditPrivate() override;

    void init();
    void activateRichText();
    void mergeFormatOnWordOrSelection(const QTextCharFormat &format);
    void formatWordOrSelection(const QTextCharFormat &format);
    void setTextCursor(QTextCursor &cursor);

    // Formatting through the user's actions changes nothing in a read-only
    // editor.
    bool formattingRefused() const;
    void finishFormatting(bool focus);
    void joinHeadings(bool backspace);
    void adjustHeadingAfterReturn(int prevHeadingLevel);

    ZRichTextEdit::Mode mode = ZRichTextEdit::Plain;
    NestedListHelper *nestedListHelper;
};

#endif
