#include "zfontaction.h"
#include "zfontactions_p.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

ZFontActionPrivate::ZFontActionPrivate(ZFontAction *qq)
    : ZSelectActionPrivate(qq)
{
}

// Formats name families as the font database does ("DejaVu Sans"), but
// documents often carry other spellings or aliases ("dejavu sans", "Sans").
int ZFontActionPrivate::indexOfFamily(const QString &family) const
{
    if (family.isEmpty())
        return -1;
    int index = items.indexOf(family);
    if (index >= 0)
        return index;
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).compare(family, Qt::CaseInsensitive) == 0)
            return i;
    }
    // A family written with its foundry, "DejaVu Sans [Foundry]", or an
    // alias resolves to what the font system really uses.
    const QString resolved = QFontInfo(QFont(family)).family();
    if (resolved.compare(family, Qt::CaseInsensitive) == 0)
        return items.indexOf(resolved);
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
