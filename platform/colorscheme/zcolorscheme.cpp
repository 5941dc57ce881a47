#include "zcolorscheme.h"
#include "zcolorscheme_p.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace {

struct SetRoles {
    QPalette::ColorRole text;
    QPalette::ColorRole background;
    QPalette::ColorRole alternateBackground;
};

SetRoles rolesOf(ZColorScheme::ColorSet set)
{
    switch (set) {
    case ZColorScheme::View:
        return {QPalette::Text, QPalette::Base, QPalette::AlternateBase};
    case ZColorScheme::Window:
        return {QPalette::WindowText, QPalette::Window, QPalette::Window};
    case ZColorScheme::Button:
        return {QPalette::ButtonText, QPalette::Button, QPalette::Button};
    case ZColorScheme::Selection:
        return {QPalette::HighlightedText, QPalette::Highlight, QPalette::Highlight};
    case ZColorScheme::Tooltip:
        return {QPalette::ToolTipText, QPalette::ToolTipBase, QPalette::ToolTipBase};
    }
    return {QPalette::Text, QPalette::Base, QPalette::AlternateBase};
}

const char *setName(ZColorScheme::ColorSet set)
{
    switch (set) {
    case ZColorScheme::View:
        return "View";
    case ZColorScheme::Window:
        return "Window";
    case ZColorScheme::Button:
        return "Button";
    case ZColorScheme::Selection:
        return "Selection";
    case ZColorScheme::Tooltip:
        return "Tooltip";
    }
    return "View";
}

const char *groupName(QPalette::ColorGroup group)
{
    switch (group) {
    case QPalette::Disabled:
        return "Disabled";
    case QPalette::Inactive:
        return "Inactive";
    default:
        return "Active";
    }
}

constexpr const char *foregroundKeys[] = {
    "ForegroundNormal", "ForegroundInactive", "ForegroundActive", "ForegroundLink",
    "ForegroundVisited", "ForegroundNegative", "ForegroundNeutral", "ForegroundPositive",
};
constexpr const char *backgroundKeys[] = {"BackgroundNormal", "BackgroundAlternate"};

QColor mix(const QColor &a, const QColor &b, qreal bias)
{
    const auto channel = [bias](qreal x, qreal y) { return x + (y - x) * bias; };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()), channel(a.alphaF(), b.alphaF()));
}

// Accepts "r,g,b", "r,g,b,a" (QSettings hands these over as a list) and any
// colour name QColor knows ("#3366cc", "red"); anything else is no colour.
QColor colorFromValue(const QVariant &value)
{
    const QStringList parts = value.toStringList();
    if (parts.size() == 3 || parts.size() == 4) {
        int channels[4] = {0, 0, 0, 255};
        for (int i = 0; i < parts.size(); ++i) {
            bool ok = false;
            channels[i] = parts.at(i).trimmed().toInt(&ok);
            if (!ok || channels[i] < 0 || channels[i] > 255)
                return QColor();
        }
        return QColor(channels[0], channels[1], channels[2], channels[3]);
    }
    if (parts.size() == 1)
        return QColor(parts.first().trimmed());
    return QColor();
}

} // namespace

ZColorSchemePrivate::ZColorSchemePrivate(ZColorScheme *qq, QPalette::ColorGroup group,
                                         ZColorScheme::ColorSet set)
    : q_ptr(qq)
    , colorGroup(group == QPalette::Normal ? QPalette::Active : group)
    , colorSet(set)
{
}

ZColorSchemePrivate::~ZColorSchemePrivate() = default;

void ZColorSchemePrivate::deriveFromPalette(const QPalette &palette)
{
    const SetRoles roles = rolesOf(colorSet);
    const QColor text = palette.color(colorGroup, roles.text);
    const QColor base = palette.color(colorGroup, roles.background);
    backgrounds[ZColorScheme::NormalBackground] = base;
    backgrounds[ZColorScheme::AlternateBackground] = palette.color(colorGroup, roles.alternateBackground);
    foregrounds[ZColorScheme::NormalText] = text;
    foregrounds[ZColorScheme::InactiveText] = mix(text, base, 0.4);
    foregrounds[ZColorScheme::ActiveText] = palette.color(colorGroup, QPalette::Highlight);
    foregrounds[ZColorScheme::LinkText] = palette.color(colorGroup, QPalette::Link);
    foregrounds[ZColorScheme::VisitedText] = palette.color(colorGroup, QPalette::LinkVisited);
    // The palette has no slots for these; tint the text so they stay readable on its background.
    foregrounds[ZColorScheme::NegativeText] = mix(text, QColor(191, 3, 3), 0.8);
    foregrounds[ZColorScheme::NeutralText] = mix(text, QColor(176, 128, 0), 0.8);
    foregrounds[ZColorScheme::PositiveText] = mix(text, QColor(0, 110, 40), 0.8);
}

void ZColorSchemePrivate::applyGroup(QSettings &settings, const QString &group)
{
    settings.beginGroup(group);
    for (size_t role = 0; role < foregrounds.size(); ++role) {
        const QColor color = colorFromValue(settings.value(QLatin1String(foregroundKeys[role])));
        if (color.isValid())
            foregrounds[role] = color;
    }
    for (size_t role = 0; role < backgrounds.size(); ++role) {
        const QColor color = colorFromValue(settings.value(QLatin1String(backgroundKeys[role])));
        if (color.isValid())
            backgrounds[role] = color;
    }
    settings.endGroup();
}

// "[Colors:View]" holds a set's colours; "[Colors:View:Disabled]" (or
// Active, Inactive) overrides them for one colour group.
void ZColorSchemePrivate::applySchemeFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return;
    const QString group = QLatin1String("Colors:") + QLatin1String(setName(colorSet));
    applyGroup(settings, group);
    applyGroup(settings, group + QLatin1Char(':') + QLatin1String(groupName(colorGroup)));
}

/*!
    \class ZColorScheme
    \brief The desktop's colours by meaning rather than by palette slot.

    Colours come from the application palette unless a colour-scheme file
    overrides them, in groups such as "[Colors:View]" and
    "[Colors:View:Disabled]" with keys such as "ForegroundLink=#2980b9".
*/

/*!
    \enum ZColorScheme::ColorSet
    The kind of surface the colours are for.
    \value View text fields and lists.
    \value Window windows and dialogs.
    \value Button buttons.
    \value Selection selected items and text.
    \value Tooltip tool tips.
*/

/*!
    \enum ZColorScheme::BackgroundRole
    \value NormalBackground the usual background.
    \value AlternateBackground the background of alternate rows.
*/

/*!
    \enum ZColorScheme::ForegroundRole
    \value NormalText the usual text.
    \value InactiveText text that matters less, such as comments.
    \value ActiveText text that is active or hovered.
    \value LinkText links not yet visited.
    \value VisitedText visited links.
    \value NegativeText errors and problems, such as misspelled words.
    \value NeutralText warnings.
    \value PositiveText success.
*/

/*!
    Reads the colours of \a set in the palette group \a group: derived from
    the application palette (a default palette without a GUI application),
    then overridden by \a schemeFile. An empty \a schemeFile means the
    user's file, defaultSchemeFile(), when it exists.
*/
ZColorScheme::ZColorScheme(QPalette::ColorGroup group, ColorSet set, const QString &schemeFile)
    : d(new ZColorSchemePrivate(this, group, set))
{
    d->deriveFromPalette(qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                             ? QGuiApplication::palette()
                             : QPalette());
    d->applySchemeFile(schemeFile.isEmpty() ? defaultSchemeFile() : schemeFile);
}

/*!
    Destroys the scheme.
*/
ZColorScheme::~ZColorScheme() = default;

/*!
    Returns the brush of the text colour \a role; an unknown role gives
    NormalText.
*/
QBrush ZColorScheme::foreground(ForegroundRole role) const
{
    Q_D(const ZColorScheme);
    if (role < NormalText || role > PositiveText)
        role = NormalText;
    return QBrush(d->foregrounds[role]);
}

/*!
    Returns the brush of the background colour \a role; an unknown role
    gives NormalBackground.
*/
QBrush ZColorScheme::background(BackgroundRole role) const
{
    Q_D(const ZColorScheme);
    if (role < NormalBackground || role > AlternateBackground)
        role = NormalBackground;
    return QBrush(d->backgrounds[role]);
}

/*!
    Returns the user's colour-scheme file, read by every scheme constructed
    without a file of its own.
*/
QString ZColorScheme::defaultSchemeFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1String("/vantrocolorschemerc");
}
