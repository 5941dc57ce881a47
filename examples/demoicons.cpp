/*
 * Gives the demo's actions an icon each, from the icon theme where it has one and painted
 * otherwise. The theme search changes the application-wide theme name, so it affects later lookups
 * everywhere. The painted icons take their colours and font from the application when they are
 * made and do not follow a later palette change.
 */
#include "demoicons.h"

#include <QAction>
#include <QApplication>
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

// The first letter of the action's text, for the standard actions the theme lacks.
QString glyphForAction(const QAction *action)
{
    // "&Quit" gives "Q". An empty text gives an empty glyph, and so a frame without a letter.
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
    // The half-pixel inset centres the one-pixel outline on the pixel grid and keeps it inside the
    // pixmap.
    frame.addRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), size / 5.0, size / 5.0);
    painter.fillPath(frame, palette.color(QPalette::Button));
    painter.setPen(palette.color(QPalette::Mid));
    painter.drawPath(frame);
    QFont font = QApplication::font();
    font.setBold(true);
    // Multiplying first keeps the integer result close: 16 gives 10, 48 gives 32. The floor of 8
    // matters only for sizes below 12.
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
    // Each trial below replaces the theme name, so the platform's own is kept to be put back when
    // no candidate has all the probed icons.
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
    // The fallback is an ordinary argument, so it is painted even when the theme has the name.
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
