#include "demoicons.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace
{
// Names the editor's tool bars show; a theme that has them all serves the demo.
const char *const probeIconNames[] = {"document-open", "document-save", "edit-find", "format-text-bold",
                                      "format-justify-left", "insert-link"};

// Installed themes with the action icons of the freedesktop naming scheme,
// best first.
const char *const preferredThemes[] = {"breeze", "oxygen", "Tango", "gnome", "Adwaita"};

bool currentThemeHasEditorIcons()
{
    for (const char *name : probeIconNames) {
        if (!QIcon::hasThemeIcon(QLatin1String(name)))
            return false;
    }
    return true;
}

// Glyphs for the formatting actions whose icon some themes lack.
QString glyphForAction(const QAction *action)
{
    static const QHash<QString, QString> glyphs{
        {QStringLiteral("format_text_bold"), QStringLiteral("B")},
        {QStringLiteral("format_text_italic"), QStringLiteral("I")},
        {QStringLiteral("format_text_underline"), QStringLiteral("U")},
        {QStringLiteral("format_text_strikeout"), QStringLiteral("S")},
        {QStringLiteral("format_text_subscript"), QStringLiteral("x\u2082")},
        {QStringLiteral("format_text_superscript"), QStringLiteral("x\u00b2")},
        {QStringLiteral("format_text_foreground_color"), QStringLiteral("A")},
        {QStringLiteral("format_text_background_color"), QStringLiteral("\u2588")},
        {QStringLiteral("format_list_style"), QStringLiteral("\u2022")},
        {QStringLiteral("format_list_indent_more"), QStringLiteral("\u21e5")},
        {QStringLiteral("format_list_indent_less"), QStringLiteral("\u21e4")},
        {QStringLiteral("format_heading_level"), QStringLiteral("H")},
        {QStringLiteral("insert_horizontal_rule"), QStringLiteral("\u2014")},
        {QStringLiteral("manage_link"), QStringLiteral("\u221e")},
        {QStringLiteral("format_painter"), QStringLiteral("\u270e")},
        {QStringLiteral("action_to_plain_text"), QStringLiteral("\u00b6")},
        {QStringLiteral("direction_ltr"), QStringLiteral("\u2192")},
        {QStringLiteral("direction_rtl"), QStringLiteral("\u2190")},
        {QStringLiteral("format_align_left"), QStringLiteral("\u2261")},
        {QStringLiteral("format_align_center"), QStringLiteral("\u2261")},
        {QStringLiteral("format_align_right"), QStringLiteral("\u2261")},
        {QStringLiteral("format_align_justify"), QStringLiteral("\u2261")},
    };
    const QString glyph = glyphs.value(action->objectName());
    if (!glyph.isEmpty())
        return glyph;
    QString text = action->iconText();
    text.remove(QLatin1Char('&'));
    return text.trimmed().left(1).toUpper();
}

QPixmap drawGlyph(const QString &glyph, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = QApplication::palette();
    QPainterPath frame;
    frame.addRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), size / 5.0, size / 5.0);
    painter.fillPath(frame, palette.color(QPalette::Button));
    painter.setPen(palette.color(QPalette::Mid));
    painter.drawPath(frame);
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(qMax(8, size * 2 / 3));
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::ButtonText));
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    return pixmap;
}
}

void DemoIcons::useInstalledIconTheme()
{
    if (currentThemeHasEditorIcons())
        return;
    const QString platformTheme = QIcon::themeName();
    for (const char *theme : preferredThemes) {
        QIcon::setThemeName(QLatin1String(theme));
        if (currentThemeHasEditorIcons())
            return;
    }
    QIcon::setThemeName(platformTheme);
}

QIcon DemoIcons::themed(const QString &name, const QString &glyph)
{
    return QIcon::fromTheme(name, drawn(glyph));
}

QIcon DemoIcons::drawn(const QString &glyph)
{
    QIcon icon;
    for (int size : {16, 22, 32, 48})
        icon.addPixmap(drawGlyph(glyph, size));
    return icon;
}

void DemoIcons::fillMissingIcons(const QList<QAction *> &actions)
{
    for (QAction *action : actions) {
        if (action->icon().isNull() && !action->isSeparator())
            action->setIcon(drawn(glyphForAction(action)));
    }
}
