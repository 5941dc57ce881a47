#include "zfontsizeaction.h"
#include "zfontactions_p.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QIntValidator>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

namespace {

// Larger sizes lay a line out wider than any screen and make every repaint
// of the text slow; typed sizes beyond this are refused.
constexpr int largestFontSize = 999;

QStringList sizeItems(const QList<int> &sizes)
{
    QStringList items;
    items.reserve(sizes.size());
    for (const int size : sizes)
        items.append(QString::number(size));
    return items;
}

} // namespace

ZFontSizeActionPrivate::ZFontSizeActionPrivate(ZFontSizeAction *qq)
    : ZSelectActionPrivate(qq)
{
}

void ZFontSizeActionPrivate::prepareComboBox(QComboBox *comboBox)
{
    if (comboBox->lineEdit())
        comboBox->lineEdit()->setValidator(new QIntValidator(1, largestFontSize, comboBox));
}

bool ZFontSizeActionPrivate::isUsableSize(int size)
{
    return size >= 1 && size <= largestFontSize;
}

/*!
    \class ZFontSizeAction
    \brief A select action offering the usual point sizes; the tool bar's combo
    box also takes a typed size.
*/

/*!
    \property ZFontSizeAction::fontSize
    \brief the current size in points; 0 while none is current.
*/

/*!
    \fn void ZFontSizeAction::fontSizeChanged(int size)
    Emitted when the user chose or typed the point size \a size, never for
    setFontSize().
*/

/*!
    Creates a font size action without text, a child of \a parent.
*/
ZFontSizeAction::ZFontSizeAction(QObject *parent)
    : ZSelectAction(*new ZFontSizeActionPrivate(this), parent)
{
    setEditable(true);
    setItems(sizeItems(QFontDatabase::standardSizes()));
}

/*!
    Creates a font size action with the text \a text, a child of \a parent.
*/
ZFontSizeAction::ZFontSizeAction(const QString &text, QObject *parent)
    : ZFontSizeAction(parent)
{
    setText(text);
}

/*!
    Creates a font size action with the icon \a icon and the text \a text, a
    child of \a parent.
*/
ZFontSizeAction::ZFontSizeAction(const QIcon &icon, const QString &text, QObject *parent)
    : ZFontSizeAction(parent)
{
    setIcon(icon);
    setText(text);
}

/*!
    Destroys the action.
*/
ZFontSizeAction::~ZFontSizeAction() = default;

/*!
    Makes \a size, in points, the current size; a size that is not among the
    items is added to them in order. Sizes outside 1 to maximumFontSize() are
    ignored. No signal is emitted.
*/
void ZFontSizeAction::setFontSize(int size)
{
    Q_D(ZFontSizeAction);
    if (!ZFontSizeActionPrivate::isUsableSize(size))
        return;
    const QString text = QString::number(size);
    int index = d->items.indexOf(text);
    if (index < 0) {
        QList<int> sizes;
        for (const QString &item : qAsConst(d->items))
            sizes.append(item.toInt());
        const auto position = std::lower_bound(sizes.begin(), sizes.end(), size);
        index = int(position - sizes.begin());
        QStringList items = d->items;
        items.insert(index, text);
        setItems(items);
    }
    setCurrentItem(index);
}

/*!
    Returns the current size in points, or 0 while none is current.
*/
int ZFontSizeAction::fontSize() const
{
    return currentText().toInt();
}

/*!
    Returns the largest size, in points, the action accepts.
*/
int ZFontSizeAction::maximumFontSize()
{
    return largestFontSize;
}

/*!
    Chooses the size at \a index, emitting the select action's signals and then
    fontSizeChanged().
*/
void ZFontSizeAction::itemChosen(int index)
{
    // A receiver may delete the action.
    const QPointer<ZFontSizeAction> alive(this);
    ZSelectAction::itemChosen(index);
    if (alive)
        Q_EMIT fontSizeChanged(fontSize());
}

/*!
    Chooses the size typed as \a text; anything else than a size from 1 to
    maximumFontSize() shows the current size again.
*/
void ZFontSizeAction::textEntered(const QString &text)
{
    Q_D(ZFontSizeAction);
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    if (!ok || !ZFontSizeActionPrivate::isUsableSize(size)) {
        d->showCurrentItem();
        return;
    }
    setFontSize(size);
    itemChosen(currentItem());
}
