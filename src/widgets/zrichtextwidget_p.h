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

// The actions of an earlier createActions() call. They keep working and
// keep following the text, but without shortcuts, so that they never make a
// key ambiguous beside the newer set. Guarded: the application may delete
// actions it no longer shows.
struct ZRichTextRetiredActions {
    QList<QPointer<QAction>> actions;
    QPointer<ZToggleAction> action_text_bold;
    QPointer<ZToggleAction> action_text_italic;
    QPointer<ZToggleAction> action_text_underline;
    QPointer<ZToggleAction> action_text_strikeout;
    QPointer<ZFontAction> action_font_family;
    QPointer<ZFontSizeAction> action_font_size;
    QPointer<ZSelectAction> action_list_style;
    QPointer<QAction> action_list_indent;
    QPointer<QAction> action_list_dedent;
    QPointer<QAction> action_format_painter;
    QPointer<ZToggleAction> action_align_left;
    QPointer<ZToggleAction> action_align_right;
    QPointer<ZToggleAction> action_align_center;
    QPointer<ZToggleAction> action_align_justify;
    QPointer<ZToggleAction> action_direction_ltr;
    QPointer<ZToggleAction> action_direction_rtl;
    QPointer<ZToggleAction> action_text_superscript;
    QPointer<ZToggleAction> action_text_subscript;
    QPointer<ZSelectAction> action_heading_level;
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

    QList<QAction *> richTextActionList;
    QTextCharFormat painterFormat;
    ZRichTextWidget::RichTextSupport richTextSupport;
    bool painterActive = false;
    bool richTextEnabled = false;
    QAction *action_text_foreground_color = nullptr;
    QAction *action_text_background_color = nullptr;
    ZToggleAction *action_text_bold = nullptr;
    ZToggleAction *action_text_italic = nullptr;
    ZToggleAction *action_text_underline = nullptr;
    ZToggleAction *action_text_strikeout = nullptr;
    ZFontAction *action_font_family = nullptr;
    ZFontSizeAction *action_font_size = nullptr;
    ZSelectAction *action_list_style = nullptr;
    QAction *action_list_indent = nullptr;
    QAction *action_list_dedent = nullptr;
    QAction *action_manage_link = nullptr;
    QAction *action_insert_horizontal_rule = nullptr;
    QAction *action_format_painter = nullptr;
    QAction *action_to_plain_text = nullptr;
    ZToggleAction *action_align_left = nullptr;
    ZToggleAction *action_align_right = nullptr;
    ZToggleAction *action_align_center = nullptr;
    ZToggleAction *action_align_justify = nullptr;
    ZToggleAction *action_direction_ltr = nullptr;
    ZToggleAction *action_direction_rtl = nullptr;
    ZToggleAction *action_text_superscript = nullptr;
    ZToggleAction *action_text_subscript = nullptr;
    ZSelectAction *action_heading_level = nullptr;

    QVector<ZRichTextRetiredActions> retiredActions;
    // Our own two state-update connections; other connections of the two
    // signals, a subclass's too, are left alone.
    QMetaObject::Connection charFormatConnection;
    QMetaObject::Connection cursorConnection;

private:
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
