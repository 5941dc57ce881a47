//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the rich text widget and the widgets derived from it. It may change
// from version to version without notice, or even be removed.
//

#ifndef ZRICHTEXTWIDGET_P_H
#define ZRICHTEXTWIDGET_P_H

#include "zrichtextedit_p.h"
#include "zrichtextwidget.h"

#include <QMetaObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QVector>

class QAction;
class QActionGroup;
class QColor;
class ZFontAction;
class ZFontSizeAction;
class ZLocalizedString;
class ZSelectAction;
class ZToggleAction;

// The actions of one createActions() call, null where the call's features
// left one out. Guarded: the application may delete actions it no longer
// shows. The set of the last call is the current one; earlier sets keep
// working and following the text, but without shortcuts, so that they
// never make a key ambiguous beside the newer set.
struct ZRichTextActions {
    QList<QPointer<QAction>> all; // in creation order
    QPointer<QAction> textForegroundColor;
    QPointer<QAction> textBackgroundColor;
    QPointer<ZToggleAction> textBold;
    QPointer<ZToggleAction> textItalic;
    QPointer<ZToggleAction> textUnderline;
    QPointer<ZToggleAction> textStrikeOut;
    QPointer<ZFontAction> fontFamily;
    QPointer<ZFontSizeAction> fontSize;
    QPointer<ZSelectAction> listStyle;
    QPointer<QAction> listIndent;
    QPointer<QAction> listDedent;
    QPointer<QAction> manageLink;
    QPointer<QAction> insertHorizontalRule;
    QPointer<QAction> formatPainter;
    QPointer<QAction> toPlainText;
    QPointer<ZToggleAction> alignLeft;
    QPointer<ZToggleAction> alignRight;
    QPointer<ZToggleAction> alignCenter;
    QPointer<ZToggleAction> alignJustify;
    QPointer<ZToggleAction> directionLtr;
    QPointer<ZToggleAction> directionRtl;
    QPointer<ZToggleAction> textSuperScript;
    QPointer<ZToggleAction> textSubScript;
    QPointer<ZSelectAction> headingLevel;
};

class ZRichTextWidgetPrivate : public ZRichTextEditPrivate
{
    Q_DECLARE_PUBLIC(ZRichTextWidget)

public:
    explicit ZRichTextWidgetPrivate(ZRichTextWidget *qq);
    ~ZRichTextWidgetPrivate() override;

    void init();

    void updateCharFormatActions(const QTextCharFormat &format);
    void updateMiscActions();
    void _z_setTextForegroundColor();
    void _z_setTextBackgroundColor();
    void _z_manageLink();
    void _z_formatPainter(bool active);
    void _z_setListStyle(int index);
    void _z_setHeadingLevel(int level);

    QTextCharFormat painterFormat;
    ZRichTextWidget::RichTextSupport richTextSupport;
    bool painterActive = false;
    bool richTextEnabled = false;
    ZRichTextActions actions;
    QVector<ZRichTextActions> retiredActions;
    // Our own two state-update connections; other connections of the two
    // signals, a subclass's too, are left alone.
    QMetaObject::Connection charFormatConnection;
    QMetaObject::Connection cursorConnection;

private:
    // The current set first, then the earlier ones.
    template<typename Function>
    void forEachActionSet(Function function) const;
    void retireActions();
    void createCharacterColorActions();
    void createFontActions();
    void createCharacterStyleActions();
    void createAlignmentActions();
    void createDirectionActions();
    void createListActions();
    void createInsertActions();
    void createModeActions();
    void createScriptActions();
    void createHeadingActions();
    void connectStateUpdates();
    template<typename Action>
    Action *addAction(Action *action, const char *objectName);
    ZToggleAction *addDirectionAction(QActionGroup *group, const char *iconName, const ZLocalizedString &text,
                                      const ZLocalizedString &iconText, const char *objectName,
                                      void (ZRichTextEdit::*slot)());
    QAction *addListIndentAction(const char *iconName, const ZLocalizedString &text, const char *objectName,
                                 void (ZRichTextEdit::*slot)());
    bool supports(ZRichTextWidget::RichTextSupportValues feature) const;
    QColor askForColor(const QColor &currentColor, bool *widgetGone);
    void setCursorShapeForPainter();
    void applyPainterFormat();
    void endPainting();
};

#endif
