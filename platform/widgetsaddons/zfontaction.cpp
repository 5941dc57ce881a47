#include "zfontaction.h"
#include "zfontactions_p.h"

#include <QFontDatabase>

ZFontActionPrivate::ZFontActionPrivate(ZFontAction *qq)
    : ZSelectActionPrivate(qq)
{
}

// Documents carry other spellings of a family than the font database
// ("dejavu sans"), and the database names a family installed from several
// foundries with the foundry ("Nimbus Sans [urw]") while formats do not.
int ZFontActionPrivate::indexOfFamily(const QString &family) const
{
    if (family.isEmpty())
        return -1;
    const int index = items.indexOf(family);
    if (index >= 0)
        return index;
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).compare(family, Qt::CaseInsensitive) == 0)
            return i;
    }
    const QString withFoundry = family + QLatin1String(" [");
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).startsWith(withFoundry, Qt::CaseInsensitive) && items.at(i).endsWith(QLatin1Char(']')))
            return i;
    }
    return -1;
}

ZFontAction::ZFontAction(QObject *parent)
    : ZSelectAction(*new ZFontActionPrivate(this), parent)
{
    setEditable(true);
    setItems(QFontDatabase().families());
}

ZFontAction::ZFontAction(const QString &text, QObject *parent)
    : ZFontAction(parent)
{
    setText(text);
}

ZFontAction::ZFontAction(const QIcon &icon, const QString &text, QObject *parent)
    : ZFontAction(parent)
{
    setIcon(icon);
    setText(text);
}

ZFontAction::~ZFontAction() = default;

void ZFontAction::setFont(const QString &family)
{
    Q_D(ZFontAction);
    const int index = d->indexOfFamily(family);
    d->uncommittedText = index < 0 ? family : QString();
    setCurrentItem(index);
}

QString ZFontAction::font() const
{
    return currentText();
}

void ZFontAction::textEntered(const QString &text)
{
    Q_D(ZFontAction);
    const int index = d->indexOfFamily(text.trimmed());
    if (index < 0) {
        d->showCurrentItem();
        return;
    }
    setCurrentItem(index);
    itemChosen(index);
}
