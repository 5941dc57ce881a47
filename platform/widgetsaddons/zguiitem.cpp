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

ZGuiItem::ZGuiItem(const ZGuiItem &other) = default;
ZGuiItem &ZGuiItem::operator=(const ZGuiItem &other) = default;
ZGuiItem::~ZGuiItem() = default;

QString ZGuiItem::text() const { return d->text; }
void ZGuiItem::setText(const QString &text) { d->text = text; }
QString ZGuiItem::iconName() const { return d->iconName; }
void ZGuiItem::setIconName(const QString &iconName) { d->iconName = iconName; }
QString ZGuiItem::toolTip() const { return d->toolTip; }
void ZGuiItem::setToolTip(const QString &toolTip) { d->toolTip = toolTip; }
QString ZGuiItem::whatsThis() const { return d->whatsThis; }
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

QIcon ZGuiItem::icon() const
{
    return d->iconName.isEmpty() ? QIcon() : QIcon::fromTheme(d->iconName);
}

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
