#include "zrichtextwidget.h"
#include "zrichtextwidget_p.h"

#include "zlinkdialog_p.h"
#include "zrichtextactionicons_p.h"

#include <VantroColorScheme/zcolorscheme.h>
#include <VantroWidgetsAddons/zfontaction.h>
#include <VantroWidgetsAddons/zfontsizeaction.h>
#include <VantroI18n/zlocalizedstring.h>
#include <VantroWidgetsAddons/zselectaction.h>
#include <VantroWidgetsAddons/ztoggleaction.h>

#include <QActionGroup>
#include <QColorDialog>
#include <QIcon>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextList>

#include <utility>

namespace {

using Support = ZRichTextWidget::RichTextSupport;

QColor normalTextColor()
{
    return ZColorScheme(QPalette::Active, ZColorScheme::View).foreground(ZColorScheme::NormalText).color();
}

QFont actionFont(void (QFont::*setter)(bool))
{
    QFont font;
    (font.*setter)(true);
    return font;
}

// What the character format at the cursor shows in the actions.
struct CharFormatState {
    explicit CharFormatState(const QTextCharFormat &format)
        : font(format.font())
        , verticalAlignment(format.verticalAlignment())
    {
    }

    const QFont font;
    const QTextCharFormat::VerticalAlignment verticalAlignment;
};

// What the paragraph at the cursor shows in the actions; each part is read
// only when an action shows it.
struct ParagraphState {
    Qt::Alignment alignment;
    int listStyleItem = 0;
    bool indentEnabled = false;
    bool dedentEnabled = false;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    int headingLevel = 0;
};

// QTextFormat reads a missing direction as "automatic"; a paragraph
// without one is shown as left-to-right.
Qt::LayoutDirection directionOf(const QTextBlockFormat &format)
{
    return format.hasProperty(QTextFormat::LayoutDirection) ? format.layoutDirection() : Qt::LeftToRight;
}

void setCheckedIf(QAction *action, bool checked)
{
    if (action)
        action->setChecked(checked);
}

void showCharFormat(const ZRichTextActions &set, Support support, const CharFormatState &state)
{
    const QFont &f = state.font;
    if ((support & ZRichTextWidget::SupportFontFamily) && set.fontFamily)
        set.fontFamily->setFont(f.family());
    if ((support & ZRichTextWidget::SupportFontSize) && set.fontSize && f.pointSize() > 0)
        set.fontSize->setFontSize(f.pointSize());
    if (support & ZRichTextWidget::SupportBold)
        setCheckedIf(set.textBold, f.weight() > QFont::Medium);
    if (support & ZRichTextWidget::SupportItalic)
        setCheckedIf(set.textItalic, f.style() != QFont::StyleNormal);
    if (support & ZRichTextWidget::SupportUnderline)
        setCheckedIf(set.textUnderline, f.underline());
    if (support & ZRichTextWidget::SupportStrikeOut)
        setCheckedIf(set.textStrikeOut, f.strikeOut());
    if (support & ZRichTextWidget::SupportSuperScriptAndSubScript) {
        setCheckedIf(set.textSuperScript, state.verticalAlignment == QTextCharFormat::AlignSuperScript);
        setCheckedIf(set.textSubScript, state.verticalAlignment == QTextCharFormat::AlignSubScript);
    }
}

void showParagraph(const ZRichTextActions &set, Support support, const ParagraphState &state)
{
    if (support & ZRichTextWidget::SupportAlignment) {
        if (state.alignment & Qt::AlignLeft)
            setCheckedIf(set.alignLeft, true);
        else if (state.alignment & Qt::AlignHCenter)
            setCheckedIf(set.alignCenter, true);
        else if (state.alignment & Qt::AlignRight)
            setCheckedIf(set.alignRight, true);
        else if (state.alignment & Qt::AlignJustify)
            setCheckedIf(set.alignJustify, true);
    }
    if ((support & ZRichTextWidget::SupportChangeListStyle) && set.listStyle)
        set.listStyle->setCurrentItem(state.listStyleItem);
    if ((support & ZRichTextWidget::SupportIndentLists) && set.listIndent)
        set.listIndent->setEnabled(state.indentEnabled);
    if ((support & ZRichTextWidget::SupportDedentLists) && set.listDedent)
        set.listDedent->setEnabled(state.dedentEnabled);
    if (support & ZRichTextWidget::SupportDirection) {
        setCheckedIf(set.directionLtr, state.direction == Qt::LeftToRight);
        setCheckedIf(set.directionRtl, state.direction == Qt::RightToLeft);
    }
    if ((support & ZRichTextWidget::SupportHeading) && set.headingLevel)
        set.headingLevel->setCurrentItem(state.headingLevel);
}

} // namespace

ZRichTextWidgetPrivate::ZRichTextWidgetPrivate(ZRichTextWidget *qq)
    : ZRichTextEditPrivate(qq)
{
}

ZRichTextWidgetPrivate::~ZRichTextWidgetPrivate() = default;

void ZRichTextWidgetPrivate::init()
{
    Q_Q(ZRichTextWidget);
    q->setRichTextSupport(ZRichTextWidget::FullSupport);
}

bool ZRichTextWidgetPrivate::supports(ZRichTextWidget::RichTextSupportValues feature) const
{
    return richTextSupport & feature;
}

template<typename Action>
Action *ZRichTextWidgetPrivate::addAction(Action *action, const char *objectName)
{
    action->setObjectName(QLatin1String(objectName));
    // The theme's icon where it has one, otherwise the library's own, so that
    // a tool bar shows icons on a desktop without an icon theme too.
    if (!ZRichTextActionIcons::isUsable(action->icon()))
        action->setIcon(ZRichTextActionIcons::drawn(action->objectName()));
    actions.all.append(action);
    return action;
}

template<typename Function>
void ZRichTextWidgetPrivate::forEachActionSet(Function function) const
{
    function(actions);
    for (const ZRichTextActions &retired : retiredActions)
        function(retired);
}

// The set made so far is kept up to date but loses its shortcuts, which the
// new set takes over.
void ZRichTextWidgetPrivate::retireActions()
{
    for (QAction *action : qAsConst(actions.all)) {
        if (action)
            action->setShortcuts({});
    }
    if (!actions.all.isEmpty())
        retiredActions.append(std::exchange(actions, ZRichTextActions()));
}

void ZRichTextWidgetPrivate::createCharacterColorActions()
{
    Q_Q(ZRichTextWidget);
    if (supports(ZRichTextWidget::SupportTextForegroundColor)) {
        actions.textForegroundColor = addAction(new QAction(QIcon::fromTheme(QStringLiteral("format-stroke-color")),
                                                            zi18nc("@action", "Text &Color...").toString(), q),
                                                "format_text_foreground_color");
        actions.textForegroundColor->setIconText(zi18nc("@label stroke color", "Color").toString());
        QObject::connect(actions.textForegroundColor, &QAction::triggered, q, [this] { _z_setTextForegroundColor(); });
    }
    if (supports(ZRichTextWidget::SupportTextBackgroundColor)) {
        actions.textBackgroundColor = addAction(new QAction(QIcon::fromTheme(QStringLiteral("format-fill-color")),
                                                            zi18nc("@action", "Text &Highlight...").toString(), q),
                                                "format_text_background_color");
        QObject::connect(actions.textBackgroundColor, &QAction::triggered, q, [this] { _z_setTextBackgroundColor(); });
    }
}

void ZRichTextWidgetPrivate::createFontActions()
{
    Q_Q(ZRichTextWidget);
    if (supports(ZRichTextWidget::SupportFontFamily)) {
        actions.fontFamily = addAction(new ZFontAction(zi18nc("@action", "&Font").toString(), q), "format_font_family");
        QObject::connect(actions.fontFamily, &ZSelectAction::textTriggered, q, &ZRichTextEdit::setFontFamily);
    }
    if (supports(ZRichTextWidget::SupportFontSize)) {
        actions.fontSize =
            addAction(new ZFontSizeAction(zi18nc("@action", "Font &Size").toString(), q), "format_font_size");
        QObject::connect(actions.fontSize, &ZFontSizeAction::fontSizeChanged, q, &ZRichTextEdit::setFontSize);
    }
}

void ZRichTextWidgetPrivate::createCharacterStyleActions()
{
    Q_Q(ZRichTextWidget);
    struct Style {
        ZRichTextWidget::RichTextSupportValues feature;
        QPointer<ZToggleAction> ZRichTextActions::*action;
        const char *objectName;
        const char *iconName;
        ZLazyLocalizedString text;
        void (QFont::*fontSetter)(bool);
        Qt::Key key;
        void (ZRichTextEdit::*slot)(bool);
    };
    static const Style styles[] = {
        {ZRichTextWidget::SupportBold, &ZRichTextActions::textBold, "format_text_bold", "format-text-bold",
         zli18nc("@action boldify selected text", "&Bold"), &QFont::setBold, Qt::Key_B, &ZRichTextEdit::setTextBold},
        {ZRichTextWidget::SupportItalic, &ZRichTextActions::textItalic, "format_text_italic", "format-text-italic",
         zli18nc("@action italicize selected text", "&Italic"), &QFont::setItalic, Qt::Key_I,
         &ZRichTextEdit::setTextItalic},
        {ZRichTextWidget::SupportUnderline, &ZRichTextActions::textUnderline, "format_text_underline",
         "format-text-underline", zli18nc("@action underline selected text", "&Underline"), &QFont::setUnderline,
         Qt::Key_U, &ZRichTextEdit::setTextUnderline},
        {ZRichTextWidget::SupportStrikeOut, &ZRichTextActions::textStrikeOut, "format_text_strikeout",
         "format-text-strikethrough", zli18nc("@action", "&Strike Out"), &QFont::setStrikeOut, Qt::Key_L,
         &ZRichTextEdit::setTextStrikeOut},
    };
    for (const Style &style : styles) {
        if (!supports(style.feature))
            continue;
        auto *action =
            addAction(new ZToggleAction(QIcon::fromTheme(QLatin1String(style.iconName)), style.text.toString(), q),
                      style.objectName);
        actions.*style.action = action;
        action->setFont(actionFont(style.fontSetter));
        action->setShortcut(QKeySequence(Qt::CTRL | style.key));
        QObject::connect(action, &QAction::triggered, q, style.slot);
    }
}

void ZRichTextWidgetPrivate::createAlignmentActions()
{
    Q_Q(ZRichTextWidget);
    struct Alignment {
        QPointer<ZToggleAction> ZRichTextActions::*action;
        const char *objectName;
        const char *iconName;
        ZLazyLocalizedString text;
        ZLazyLocalizedString iconText;
        void (ZRichTextEdit::*slot)();
    };
    static const Alignment alignments[] = {
        {&ZRichTextActions::alignLeft, "format_align_left", "format-justify-left", zli18nc("@action", "Align &Left"),
         zli18nc("@label left justify", "Left"), &ZRichTextEdit::alignLeft},
        {&ZRichTextActions::alignCenter, "format_align_center", "format-justify-center",
         zli18nc("@action", "Align &Center"), zli18nc("@label center justify", "Center"), &ZRichTextEdit::alignCenter},
        {&ZRichTextActions::alignRight, "format_align_right", "format-justify-right",
         zli18nc("@action", "Align &Right"), zli18nc("@label right justify", "Right"), &ZRichTextEdit::alignRight},
        {&ZRichTextActions::alignJustify, "format_align_justify", "format-justify-fill", zli18nc("@action", "&Justify"),
         zli18nc("@label justify fill", "Justify"), &ZRichTextEdit::alignJustify},
    };
    if (!supports(ZRichTextWidget::SupportAlignment))
        return;
    auto *group = new QActionGroup(q);
    for (const Alignment &alignment : alignments) {
        auto *action = addAction(
            new ZToggleAction(QIcon::fromTheme(QLatin1String(alignment.iconName)), alignment.text.toString(), q),
            alignment.objectName);
        actions.*alignment.action = action;
        action->setIconText(alignment.iconText.toString());
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, q, alignment.slot);
    }
}

void ZRichTextWidgetPrivate::createDirectionActions()
{
    Q_Q(ZRichTextWidget);
    if (!supports(ZRichTextWidget::SupportDirection))
        return;
    auto *group = new QActionGroup(q);
    actions.directionLtr = addDirectionAction(group, "format-text-direction-ltr", zi18nc("@action", "Left-to-Right"),
                                              zi18nc("@label left-to-right", "Left-to-Right"), "direction_ltr",
                                              &ZRichTextEdit::makeLeftToRight);
    actions.directionRtl = addDirectionAction(group, "format-text-direction-rtl", zi18nc("@action", "Right-to-Left"),
                                              zi18nc("@label right-to-left", "Right-to-Left"), "direction_rtl",
                                              &ZRichTextEdit::makeRightToLeft);
}

ZToggleAction *ZRichTextWidgetPrivate::addDirectionAction(QActionGroup *group, const char *iconName,
                                                          const ZLocalizedString &text,
                                                          const ZLocalizedString &iconText, const char *objectName,
                                                          void (ZRichTextEdit::*slot)())
{
    Q_Q(ZRichTextWidget);
    auto *action = addAction(new ZToggleAction(QIcon::fromTheme(QLatin1String(iconName)), text.toString(), q),
                             objectName);
    action->setIconText(iconText.toString());
    group->addAction(action);
    QObject::connect(action, &QAction::triggered, q, slot);
    return action;
}

void ZRichTextWidgetPrivate::createListActions()
{
    Q_Q(ZRichTextWidget);
    if (supports(ZRichTextWidget::SupportChangeListStyle)) {
        actions.listStyle = addAction(new ZSelectAction(QIcon::fromTheme(QStringLiteral("format-list-unordered")),
                                                        zi18nc("@title:menu", "List Style").toString(), q),
                                      "format_list_style");
        actions.listStyle->setItems({
            zi18nc("@item:inmenu no list style", "None").toString(),
            zi18nc("@item:inmenu disc list style", "Disc").toString(),
            zi18nc("@item:inmenu circle list style", "Circle").toString(),
            zi18nc("@item:inmenu square list style", "Square").toString(),
            zi18nc("@item:inmenu numbered lists", "123").toString(),
            zi18nc("@item:inmenu lowercase abc lists", "abc").toString(),
            zi18nc("@item:inmenu uppercase abc lists", "ABC").toString(),
            zi18nc("@item:inmenu lower case roman numerals", "i ii iii").toString(),
            zi18nc("@item:inmenu upper case roman numerals", "I II III").toString(),
        });
        actions.listStyle->setCurrentItem(0);
        QObject::connect(actions.listStyle, &ZSelectAction::indexTriggered, q,
                         [this](int index) { _z_setListStyle(index); });
        QObject::connect(actions.listStyle, &QAction::triggered, q, [this] { updateMiscActions(); });
    }
    if (supports(ZRichTextWidget::SupportIndentLists)) {
        actions.listIndent = addListIndentAction("format-indent-more", zi18nc("@action", "Increase Indent"),
                                                 "format_list_indent_more", &ZRichTextEdit::indentListMore);
    }
    if (supports(ZRichTextWidget::SupportDedentLists)) {
        actions.listDedent = addListIndentAction("format-indent-less", zi18nc("@action", "Decrease Indent"),
                                                 "format_list_indent_less", &ZRichTextEdit::indentListLess);
    }
}

// The list actions change the list under the cursor, so the list style entry
// follows at once.
QAction *ZRichTextWidgetPrivate::addListIndentAction(const char *iconName, const ZLocalizedString &text,
                                                     const char *objectName, void (ZRichTextEdit::*slot)())
{
    Q_Q(ZRichTextWidget);
    auto *action = addAction(new QAction(QIcon::fromTheme(QLatin1String(iconName)), text.toString(), q), objectName);
    QObject::connect(action, &QAction::triggered, q, slot);
    QObject::connect(action, &QAction::triggered, q, [this] { updateMiscActions(); });
    return action;
}

void ZRichTextWidgetPrivate::createInsertActions()
{
    Q_Q(ZRichTextWidget);
    if (supports(ZRichTextWidget::SupportRuleLine)) {
        actions.insertHorizontalRule = addAction(new QAction(QIcon::fromTheme(QStringLiteral("insert-horizontal-rule")),
                                                             zi18nc("@action", "Insert Rule Line").toString(), q),
                                                 "insert_horizontal_rule");
        QObject::connect(actions.insertHorizontalRule, &QAction::triggered, q, &ZRichTextEdit::insertHorizontalRule);
    }
    if (supports(ZRichTextWidget::SupportHyperlinks)) {
        actions.manageLink = addAction(
            new QAction(QIcon::fromTheme(QStringLiteral("insert-link")), zi18nc("@action", "Link").toString(), q),
            "manage_link");
        QObject::connect(actions.manageLink, &QAction::triggered, q, [this] { _z_manageLink(); });
    }
}

void ZRichTextWidgetPrivate::createModeActions()
{
    Q_Q(ZRichTextWidget);
    if (supports(ZRichTextWidget::SupportFormatPainting)) {
        actions.formatPainter = addAction(new ZToggleAction(QIcon::fromTheme(QStringLiteral("draw-brush")),
                                                            zi18nc("@action", "Format Painter").toString(), q),
                                          "format_painter");
        QObject::connect(actions.formatPainter, &QAction::toggled, q,
                         [this](bool active) { _z_formatPainter(active); });
    }
    if (supports(ZRichTextWidget::SupportToPlainText)) {
        actions.toPlainText =
            addAction(new ZToggleAction(zi18nc("@action", "To Plain Text").toString(), q), "action_to_plain_text");
        QObject::connect(actions.toPlainText, &QAction::triggered, q, &ZRichTextEdit::switchToPlainText);
    }
}

void ZRichTextWidgetPrivate::createScriptActions()
{
    Q_Q(ZRichTextWidget);
    if (!supports(ZRichTextWidget::SupportSuperScriptAndSubScript))
        return;
    actions.textSubScript = addAction(new ZToggleAction(QIcon::fromTheme(QStringLiteral("format-text-subscript")),
                                                        zi18nc("@action", "Subscript").toString(), q),
                                      "format_text_subscript");
    QObject::connect(actions.textSubScript, &QAction::triggered, q, &ZRichTextEdit::setTextSubScript);
    actions.textSuperScript = addAction(new ZToggleAction(QIcon::fromTheme(QStringLiteral("format-text-superscript")),
                                                          zi18nc("@action", "Superscript").toString(), q),
                                        "format_text_superscript");
    QObject::connect(actions.textSuperScript, &QAction::triggered, q, &ZRichTextEdit::setTextSuperScript);
}

void ZRichTextWidgetPrivate::createHeadingActions()
{
    Q_Q(ZRichTextWidget);
    if (!supports(ZRichTextWidget::SupportHeading))
        return;
    actions.headingLevel =
        addAction(new ZSelectAction(zi18nc("@title:menu", "Heading Level").toString(), q), "format_heading_level");
    actions.headingLevel->setItems({
        zi18nc("@item:inmenu no heading", "Basic text").toString(),
        zi18nc("@item:inmenu heading level 1 (largest)", "Title").toString(),
        zi18nc("@item:inmenu heading level 2", "Subtitle").toString(),
        zi18nc("@item:inmenu heading level 3", "Section").toString(),
        zi18nc("@item:inmenu heading level 4", "Subsection").toString(),
        zi18nc("@item:inmenu heading level 5", "Paragraph").toString(),
        zi18nc("@item:inmenu heading level 6 (smallest)", "Subparagraph").toString(),
    });
    actions.headingLevel->setCurrentItem(0);
    QObject::connect(actions.headingLevel, &ZSelectAction::indexTriggered, q,
                     [this](int level) { _z_setHeadingLevel(level); });
}

void ZRichTextWidgetPrivate::connectStateUpdates()
{
    Q_Q(ZRichTextWidget);
    QObject::disconnect(charFormatConnection);
    QObject::disconnect(cursorConnection);
    charFormatConnection
        = QObject::connect(q, &QTextEdit::currentCharFormatChanged, q,
                           [this](const QTextCharFormat& format) { updateCharFormatActions(format); });
    cursorConnection
        = QObject::connect(q, &QTextEdit::cursorPositionChanged, q, [this] { updateMiscActions(); });
}

void ZRichTextWidgetPrivate::updateCharFormatActions(const QTextCharFormat &format)
{
    const CharFormatState state(format);
    forEachActionSet([&](const ZRichTextActions &set) { showCharFormat(set, richTextSupport, state); });
}

void ZRichTextWidgetPrivate::updateMiscActions()
{
    Q_Q(ZRichTextWidget);
    ParagraphState state;
    if (supports(ZRichTextWidget::SupportAlignment))
        state.alignment = q->alignment();
    const QTextCursor cursor = q->textCursor();
    if (supports(ZRichTextWidget::SupportChangeListStyle)) {
        if (const QTextList *list = cursor.currentList())
            state.listStyleItem = -list->format().style();
    }
    if (supports(ZRichTextWidget::SupportIndentLists))
        state.indentEnabled = richTextEnabled && q->canIndentList();
    if (supports(ZRichTextWidget::SupportDedentLists))
        state.dedentEnabled = richTextEnabled && q->canDedentList();
    if (supports(ZRichTextWidget::SupportDirection))
        state.direction = directionOf(cursor.blockFormat());
    if (supports(ZRichTextWidget::SupportHeading))
        state.headingLevel = cursor.blockFormat().headingLevel();

    forEachActionSet([&](const ZRichTextActions &set) { showParagraph(set, richTextSupport, state); });
}

// A modal colour dialog on the heap: the widget, and the dialog with it, may
// be deleted while the dialog runs its own event loop.
QColor ZRichTextWidgetPrivate::askForColor(const QColor &currentColor, bool *widgetGone)
{
    Q_Q(ZRichTextWidget);
    const QPointer<ZRichTextWidget> widget(q);
    const QPointer<QColorDialog> dialog = new QColorDialog(q);
    dialog->setCurrentColor(currentColor);
    dialog->exec();
    *widgetGone = widget.isNull();
    if (!dialog)
        return QColor();
    const QColor chosen = dialog->selectedColor();
    delete dialog.data();
    return chosen;
}

void ZRichTextWidgetPrivate::_z_setTextForegroundColor()
{
    Q_Q(ZRichTextWidget);
    const QColor currentColor = q->textColor();
    const QColor defaultColor = normalTextColor();
    bool widgetGone = false;
    const QColor chosen = askForColor(currentColor.isValid() ? currentColor : defaultColor, &widgetGone);
    if (widgetGone)
        return;
    if (chosen.isValid())
        q->setTextForegroundColor(chosen);
    else if (!currentColor.isValid())
        q->setTextForegroundColor(defaultColor);
}

void ZRichTextWidgetPrivate::_z_setTextBackgroundColor()
{
    Q_Q(ZRichTextWidget);
    const QColor currentColor = q->textCursor().charFormat().background().color();
    const QColor defaultColor = normalTextColor();
    bool widgetGone = false;
    const QColor chosen = askForColor(currentColor.isValid() ? currentColor : defaultColor, &widgetGone);
    if (widgetGone)
        return;
    if (chosen.isValid())
        q->setTextBackgroundColor(chosen);
    else if (!currentColor.isValid())
        q->setTextBackgroundColor(defaultColor);
}

void ZRichTextWidgetPrivate::_z_manageLink()
{
    Q_Q(ZRichTextWidget);
    q->selectLinkText();
    auto *dialog = new ZLinkDialog(q);
    dialog->setLinkText(q->currentLinkText());
    dialog->setLinkUrl(q->currentLinkUrl());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [q, dialog] { q->updateLink(dialog->linkUrl(), dialog->linkText()); });
    dialog->show();
}

void ZRichTextWidgetPrivate::setCursorShapeForPainter()
{
    Q_Q(ZRichTextWidget);
    const QPixmap brush
        = QIcon::fromTheme(QStringLiteral("draw-brush")).pixmap(32, 32, QIcon::Normal, QIcon::Off);
    // Without the themed brush a cross still tells that a click paints.
    if (brush.isNull())
        q->viewport()->setCursor(Qt::CrossCursor);
    else
        q->viewport()->setCursor(QCursor(brush, 0, 32));
}

void ZRichTextWidgetPrivate::_z_formatPainter(bool active)
{
    Q_Q(ZRichTextWidget);
    if (active) {
        painterFormat = q->currentCharFormat();
        // Painting copies the look, never the link target.
        painterFormat.clearProperty(QTextFormat::IsAnchor);
        painterFormat.clearProperty(QTextFormat::AnchorHref);
        painterFormat.clearProperty(QTextFormat::AnchorName);
        painterActive = true;
        setCursorShapeForPainter();
    } else {
        painterFormat = QTextCharFormat();
        painterActive = false;
        q->viewport()->setCursor(Qt::IBeamCursor);
    }
}

void ZRichTextWidgetPrivate::applyPainterFormat()
{
    Q_Q(ZRichTextWidget);
    QTextCursor cursor = q->textCursor();
    if (!cursor.hasSelection() || q->isReadOnly())
        return;
    cursor.setCharFormat(painterFormat);
    q->setTextCursor(cursor);
}

// Ends painting whichever painter action armed it, an earlier set's too, and
// also when no action is left to report the change.
void ZRichTextWidgetPrivate::endPainting()
{
    painterActive = false;
    forEachActionSet([](const ZRichTextActions &set) {
        if (set.formatPainter)
            set.formatPainter->setChecked(false);
    });
    _z_formatPainter(false);
}

void ZRichTextWidgetPrivate::_z_setListStyle(int index)
{
    Q_Q(ZRichTextWidget);
    q->setListStyle(index);
    updateMiscActions();
}

void ZRichTextWidgetPrivate::_z_setHeadingLevel(int level)
{
    Q_Q(ZRichTextWidget);
    q->setHeadingLevel(level);
    updateMiscActions();
}

/*!
    \class ZRichTextWidget
    \brief A ZRichTextEdit with a ready-made set of formatting actions for menus
    and tool bars, and a format painter.

    Choose the features with setRichTextSupport(), call createActions() and
    put the actions where the user finds them. The widget owns the actions;
    they follow the format at the cursor, and setActionsEnabled() switches
    them all on or off.

    \code
    auto *editor = new ZRichTextWidget(window);
    editor->setRichTextSupport(ZRichTextWidget::FullTextFormattingSupport
                               | ZRichTextWidget::SupportAlignment);
    toolBar->addActions(editor->createActions());
    \endcode
*/

/*!
    \enum ZRichTextWidget::RichTextSupportValues
    The features createActions() makes actions for; combined in
    ZRichTextWidget::RichTextSupport.
    \value DisableRichText no actions.
    \value SupportBold bold.
    \value SupportItalic italic.
    \value SupportUnderline underline.
    \value SupportStrikeOut strike-out.
    \value SupportFontFamily the font family.
    \value SupportFontSize the font size.
    \value SupportTextForegroundColor the text colour.
    \value SupportTextBackgroundColor the text highlight (background) colour.
    \value FullTextFormattingSupport the eight character formats above.
    \value SupportChangeListStyle the list style.
    \value SupportIndentLists indenting list items.
    \value SupportDedentLists dedenting list items.
    \value FullListSupport the three list features.
    \value SupportAlignment paragraph alignment.
    \value SupportRuleLine inserting a horizontal rule.
    \value SupportHyperlinks adding and editing links.
    \value SupportFormatPainting the format painter.
    \value SupportToPlainText switching to plain text.
    \value SupportSuperScriptAndSubScript superscript and subscript.
    \value SupportDirection text direction (left to right or right to left).
    \value SupportHeading the heading level.
    \value FullSupport every feature.
*/

/*!
    \typedef ZRichTextWidget::RichTextSupport
    A set of ZRichTextWidget::RichTextSupportValues flags.
*/

/*!
    \property ZRichTextWidget::richTextSupport
    \brief the features the next createActions() call makes actions for;
    FullSupport by default.
*/

/*!
    Creates a rich text widget supporting every feature; call createActions()
    for its actions.
*/
ZRichTextWidget::ZRichTextWidget(QWidget *parent)
    : ZRichTextEdit(*new ZRichTextWidgetPrivate(this), parent)
{
    Q_D(ZRichTextWidget);
    d->init();
}

/*!
    Creates a rich text widget holding \a text, supporting every feature, a
    child of \a parent; call createActions() for its actions.
*/
ZRichTextWidget::ZRichTextWidget(const QString &text, QWidget *parent)
    : ZRichTextEdit(*new ZRichTextWidgetPrivate(this), text, parent)
{
    Q_D(ZRichTextWidget);
    d->init();
}

/*!
    Takes ownership of \a dd, the private data of a derived widget.
*/
ZRichTextWidget::ZRichTextWidget(ZRichTextWidgetPrivate &dd, const QString &text, QWidget *parent)
    : ZRichTextEdit(dd, text, parent)
{
    Q_D(ZRichTextWidget);
    d->init();
}

/*!
    For derived widgets: creates an empty widget with \a dd, the private data of
    the derived class, which it takes ownership of.
*/
ZRichTextWidget::ZRichTextWidget(ZRichTextWidgetPrivate &dd, QWidget *parent)
    : ZRichTextEdit(dd, parent)
{
    Q_D(ZRichTextWidget);
    d->init();
}

// The private data goes before the editor's own signals stop: the state
// updates must not run on it while the base classes are torn down.
/*!
    Destroys the widget and the actions it made.
*/
ZRichTextWidget::~ZRichTextWidget()
{
    Q_D(ZRichTextWidget);
    QObject::disconnect(d->charFormatConnection);
    QObject::disconnect(d->cursorConnection);
}

/*!
    Creates the actions of the features selected by richTextSupport(), in a
    fixed order, connected to this widget and following the text at the
    cursor. Actions of an earlier call stay alive, working and following the
    text, but give their shortcuts to the new ones. The widget owns every
    action; each has an object name (such as "format_text_bold") by which it
    can be found again.
*/
QList<QAction *> ZRichTextWidget::createActions()
{
    Q_D(ZRichTextWidget);
    d->retireActions();
    d->createCharacterColorActions();
    d->createFontActions();
    d->createCharacterStyleActions();
    d->createAlignmentActions();
    d->createDirectionActions();
    d->createListActions();
    d->createInsertActions();
    d->createModeActions();
    d->createScriptActions();
    d->createHeadingActions();
    d->connectStateUpdates();
    d->updateMiscActions();
    d->updateCharFormatActions(currentCharFormat());
    QList<QAction *> made;
    for (QAction *action : qAsConst(d->actions.all))
        made.append(action);
    return made;
}

/*!
    Chooses the features the next createActions() call makes actions for.
*/
void ZRichTextWidget::setRichTextSupport(const RichTextSupport &support)
{
    Q_D(ZRichTextWidget);
    d->richTextSupport = support;
}

/*!
    Returns the features the next createActions() call makes actions for.
*/
ZRichTextWidget::RichTextSupport ZRichTextWidget::richTextSupport() const
{
    Q_D(const ZRichTextWidget);
    return d->richTextSupport;
}

/*!
    Brings every action's state up to date, for changes to the text that
    the editor does not report itself.
*/
void ZRichTextWidget::updateActionStates()
{
    Q_D(ZRichTextWidget);
    d->updateMiscActions();
    d->updateCharFormatActions(currentCharFormat());
}

/*!
    Enables or disables every action. The list indent actions follow the
    cursor again from the next update on.
*/
void ZRichTextWidget::setActionsEnabled(bool enabled)
{
    Q_D(ZRichTextWidget);
    d->forEachActionSet([enabled](const ZRichTextActions &set) {
        for (QAction *action : set.all) {
            if (action)
                action->setEnabled(enabled);
        }
    });
    d->richTextEnabled = enabled;
}

/*!
    With the format painter armed, gives the selected text the format picked
    up and ends painting.
*/
/*!
    Applies the format picked up by the format painter to the selection made
    with the mouse, then hands \a event on.
*/
void ZRichTextWidget::mouseReleaseEvent(QMouseEvent *event)
{
    Q_D(ZRichTextWidget);
    if (d->painterActive) {
        d->applyPainterFormat();
        d->endPainting();
    }
    ZRichTextEdit::mouseReleaseEvent(event);
}
