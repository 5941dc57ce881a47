/*
 * Declares a rich text editor whose formatting commands are handed out as a list of QAction
 * objects, with a bit mask naming the supported features. The mask is also a Qt property, so it
 * can be read and set by name. The actions and the mask itself are kept in the private class.
 */
#ifndef ZRICHTEXTWIDGET_H
#define ZRICHTEXTWIDGET_H

#include "zrichtextedit.h"

#include <QList>

class QAction;
class QMouseEvent;
class ZRichTextWidgetPrivate;

class QUELORA_EXPORT ZRichTextWidget : public ZRichTextEdit
{
    Q_OBJECT
    Q_PROPERTY(RichTextSupport richTextSupport READ richTextSupport WRITE setRichTextSupport
                   DESIGNABLE true SCRIPTABLE true)

public:
    /* The unsigned base type lets FullSupport, with all 32 bits set, fit without narrowing. */
    enum RichTextSupportValues : unsigned int {
        DisableRichText = 0x0,
        SupportBold = 0x1,
        SupportItalic = 0x2,
        SupportUnderline = 0x4,
        SupportStrikeOut = 0x8,
        SupportFontFamily = 0x10,
        SupportFontSize = 0x20,
        SupportTextForegroundColor = 0x40,
        SupportTextBackgroundColor = 0x80,
        FullTextFormattingSupport = 0xff,
        SupportChangeListStyle = 0x100,
        SupportIndentLists = 0x200,
        SupportDedentLists = 0x400,
        /* Wider than the three list flags above, which combine to 0x700: this mask also holds
           0x800. */
        FullListSupport = 0xf00,
        SupportAlignment = 0x100000,
        SupportRuleLine = 0x400000,
        SupportHyperlinks = 0x800000,
        SupportFormatPainting = 0x1000000,
        SupportToPlainText = 0x2000000,
        SupportSuperScriptAndSubScript = 0x4000000,
        SupportDirection = 0x8000000,
        SupportHeading = 0x10000000,
        FullSupport = 0xffffffff,
    };
    Q_DECLARE_FLAGS(RichTextSupport, RichTextSupportValues)
    Q_FLAG(RichTextSupport)

    explicit ZRichTextWidget(QWidget *parent = nullptr);
    explicit ZRichTextWidget(const QString &text, QWidget *parent = nullptr);
    ~ZRichTextWidget() override;

    virtual QList<QAction *> createActions();

    void setRichTextSupport(const RichTextSupport &support);
    RichTextSupport richTextSupport() const;

    void updateActionStates();

public Q_SLOTS:
    void setActionsEnabled(bool enabled);

protected:
    ZRichTextWidget(ZRichTextWidgetPrivate &dd, const QString &text, QWidget *parent);
    ZRichTextWidget(ZRichTextWidgetPrivate &dd, QWidget *parent);

    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    /* Casts the inherited d pointer, so the object behind it must be a ZRichTextWidgetPrivate or
       derive from it. */
    Q_DECLARE_PRIVATE_D(d, ZRichTextWidget)
};

/* Makes SupportBold | SupportItalic a RichTextSupport of 0x3 instead of a plain integer. */
Q_DECLARE_OPERATORS_FOR_FLAGS(ZRichTextWidget::RichTextSupport)

#endif
