/*
 * Declares a text editor that adds character, paragraph, list, heading and link formatting to
 * ZTextEdit. Menu and tool bar actions drive it through the slots, and queries such as
 * canIndentList() decide which of them are enabled. State such as the current Mode sits in
 * ZRichTextEditPrivate, which extends the base editor's private class, so one private object
 * serves the whole class chain.
 */
#ifndef ZRICHTEXTEDIT_H
#define ZRICHTEXTEDIT_H

#include "ztextedit.h"

class QColor;
class QFont;
class QTextCursor;
class ZRichTextEditPrivate;

class QUELORA_EXPORT ZRichTextEdit : public ZTextEdit
{
    Q_OBJECT

public:
    enum Mode {
        Plain,
        Rich,
    };
    Q_ENUM(Mode)

    explicit ZRichTextEdit(const QString &text, QWidget *parent = nullptr);
    explicit ZRichTextEdit(QWidget *parent = nullptr);
    ~ZRichTextEdit() override;

    void enableRichTextMode();
    Mode textMode() const;
    bool canIndentList() const;
    bool canDedentList() const;

    QString textOrHtml() const;
    void setTextOrHtml(const QString &text);
    /* ZRichTextWidget calls selectLinkText() first, fills its link dialog from this and
       currentLinkUrl(), and calls updateLink() once the dialog is accepted. */
    QString currentLinkText() const;
    QString currentLinkUrl() const;
    void selectLinkText(QTextCursor *cursor) const;
    void selectLinkText() const;
    void updateLink(const QString &linkUrl, const QString &linkText);

public Q_SLOTS:
    void alignLeft();
    void alignCenter();
    void alignRight();
    void alignJustify();
    void makeRightToLeft();
    void makeLeftToRight();
    /* The index follows the list style menu: 0 means no list, others are a negated
       QTextListFormat::Style, so 4 ("123") stands for ListDecimal, -4. */
    void setListStyle(int _styleIndex);
    void indentListMore();
    void indentListLess();
    void setFontFamily(const QString &fontFamily);
    void setFontSize(int size);
    void setFont(const QFont &font);
    void setTextBold(bool bold);
    void setTextItalic(bool italic);
    void setTextUnderline(bool underline);
    void setTextStrikeOut(bool strikeOut);
    void setTextForegroundColor(const QColor &color);
    void setTextBackgroundColor(const QColor &color);
    void insertHorizontalRule();
    void switchToPlainText();
    QString toCleanHtml() const;
    void setTextSuperScript(bool superscript);
    void setTextSubScript(bool subscript);
    /* Runs from 0, basic text, to 6, the smallest heading, matching
       QTextBlockFormat::headingLevel(). */
    void setHeadingLevel(int level);
    void insertPlainTextImplementation();

Q_SIGNALS:
    /* The enum is written with its class because string-based connections compare parameter types
       as text. */
    void textModeChanged(ZRichTextEdit::Mode mode);
    void selectionFinished();

protected:
    /* Derived widgets pass their own private object here, which the editor then owns. */
    ZRichTextEdit(ZRichTextEditPrivate &dd, const QString &text, QWidget *parent);
    ZRichTextEdit(ZRichTextEditPrivate &dd, QWidget *parent);

    void keyPressEvent(QKeyEvent *event) override;
    QVariant loadResource(int type, const QUrl &name) override;

private:
    Q_DECLARE_PRIVATE_D(d, ZRichTextEdit)
};

#endif
