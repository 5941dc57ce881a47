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

ZFontSizeAction::ZFontSizeAction(QObject *parent)
    : ZSelectAction(*new ZFontSizeActionPrivate(this), parent)
{
    setEditable(true);
    setItems(sizeItems(QFontDatabase::standardSizes()));
}

ZFontSizeAction::ZFontSizeAction(const QString &text, QObject *parent)
    : ZFontSizeAction(parent)
{
    setText(text);
}

ZFontSizeAction::ZFontSizeAction(const QIcon &icon, const QString &text, QObject *parent)
    : ZFontSizeAction(parent)
{
    setIcon(icon);
    setText(text);
}

ZFontSizeAction::~ZFontSizeAction() = default;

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

int ZFontSizeAction::fontSize() const
{
    return currentText().toInt();
}

int ZFontSizeAction::maximumFontSize()
{
    return largestFontSize;
}

void ZFontSizeAction::itemChosen(int index)
{
    // A receiver may delete the action.
    const QPointer<ZFontSizeAction> alive(this);
    ZSelectAction::itemChosen(index);
    if (alive)
        Q_EMIT fontSizeChanged(fontSize());
}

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
