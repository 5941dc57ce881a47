#include "zguiitem.h"

#include <QPushButton>

class ZGuiItemPrivate : public QSharedData
{
public:
    QString text;
    QString iconName;
    QString toolTip;
    QString whatsThis;
};

/*!
    \class ZGuiItem
    \brief The description of a button: its text with accelerator, icon name,
    tool tip and what's-this help.

    Message boxes and dialogs take their buttons as items; ZStandardGuiItem
    has the usual ones, translated. The item is implicitly shared and cheap to
    copy.
*/

/*!
    Creates an item with no text and no icon.
*/
ZGuiItem::ZGuiItem()
    : d(new ZGuiItemPrivate)
{
}

/*!
    Describes a button: \a text may hold an ampersand before the accelerator
    letter; \a iconName is looked up in the desktop icon theme.
*/
ZGuiItem::ZGuiItem(const QString &text, const QString &iconName, const QString &toolTip,
                   const QString &whatsThis)
    : d(new ZGuiItemPrivate)
{
    d->text = text;
    d->iconName = iconName;
    d->toolTip = toolTip;
    d->whatsThis = whatsThis;
}

/*!
    Creates a copy of \a other.
*/
ZGuiItem::ZGuiItem(const ZGuiItem &other) = default;
/*!
    Makes this item a copy of \a other and returns it.
*/
ZGuiItem &ZGuiItem::operator=(const ZGuiItem &other) = default;
/*!
    Destroys the item.
*/
ZGuiItem::~ZGuiItem() = default;

/*!
    Returns the text, with the ampersand before the accelerator letter.
*/
QString ZGuiItem::text() const { return d->text; }

/*!
    Sets the text to \a text; an ampersand marks the accelerator letter.
*/
void ZGuiItem::setText(const QString &text) { d->text = text; }

/*!
    Returns the name of the icon in the icon theme; empty for none.
*/
QString ZGuiItem::iconName() const { return d->iconName; }

/*!
    Sets the name of the icon, looked up in the icon theme, to \a iconName.
*/
void ZGuiItem::setIconName(const QString &iconName) { d->iconName = iconName; }

/*!
    Returns the tool tip.
*/
QString ZGuiItem::toolTip() const { return d->toolTip; }

/*!
    Sets the tool tip to \a toolTip.
*/
void ZGuiItem::setToolTip(const QString &toolTip) { d->toolTip = toolTip; }

/*!
    Returns the what's-this help.
*/
QString ZGuiItem::whatsThis() const { return d->whatsThis; }

/*!
    Sets the what's-this help to \a whatsThis.
*/
void ZGuiItem::setWhatsThis(const QString &whatsThis) { d->whatsThis = whatsThis; }

/*!
    The text without accelerator markers: "&&" stays as one ampersand.
*/
QString ZGuiItem::plainText() const
{
    QString result;
    result.reserve(d->text.size());
    for (int i = 0; i < d->text.size(); ++i) {
        if (d->text.at(i) == QLatin1Char('&')) {
            if (i + 1 < d->text.size() && d->text.at(i + 1) == QLatin1Char('&'))
                ++i;
            else
                continue;
        }
        result.append(d->text.at(i));
    }
    return result;
}

/*!
    Returns the icon from the current icon theme; a null icon when the item has
    no icon name.
*/
QIcon ZGuiItem::icon() const
{
    return d->iconName.isEmpty() ? QIcon() : QIcon::fromTheme(d->iconName);
}

/*!
    Returns true when the item names an icon.
*/
bool ZGuiItem::hasIcon() const
{
    return !d->iconName.isEmpty();
}

/*!
    Gives \a button the item's text, icon, tool tip and what's-this help.
*/
void ZGuiItem::assign(QPushButton *button, const ZGuiItem &item)
{
    if (!button)
        return;
    button->setText(item.text());
    button->setIcon(item.icon());
    button->setToolTip(item.toolTip());
    button->setWhatsThis(item.whatsThis());
}
