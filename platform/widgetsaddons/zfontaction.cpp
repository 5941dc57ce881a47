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

/*!
    \class ZFontAction
    \brief A select action listing the installed font families; the chosen
    family arrives through textTriggered().
*/

/*!
    \property ZFontAction::font
    \brief the current font family; empty when none is current.
*/

/*!
    Creates a font action without text, a child of \a parent.
*/
ZFontAction::ZFontAction(QObject *parent)
    : ZSelectAction(*new ZFontActionPrivate(this), parent)
{
    setEditable(true);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    setItems(QFontDatabase::families());
#else
    setItems(QFontDatabase().families());
#endif
}

/*!
    Creates a font action with the text \a text, a child of \a parent.
*/
ZFontAction::ZFontAction(const QString &text, QObject *parent)
    : ZFontAction(parent)
{
    setText(text);
}

/*!
    Creates a font action with the icon \a icon and the text \a text, a child
    of \a parent.
*/
ZFontAction::ZFontAction(const QIcon &icon, const QString &text, QObject *parent)
    : ZFontAction(parent)
{
    setIcon(icon);
    setText(text);
}

/*!
    Destroys the action.
*/
ZFontAction::~ZFontAction() = default;

/*!
    Makes \a family the current item; a family that is not installed makes none
    current. No signal is emitted.
*/
void ZFontAction::setFont(const QString &family)
{
    Q_D(ZFontAction);
    const int index = d->indexOfFamily(family);
    d->uncommittedText = index < 0 ? family : QString();
    setCurrentItem(index);
}

/*!
    Returns the current font family, or an empty string.
*/
QString ZFontAction::font() const
{
    return currentText();
}

/*!
    Chooses the installed family \a text typed into the combo box, matched
    without regard to case.
*/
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
