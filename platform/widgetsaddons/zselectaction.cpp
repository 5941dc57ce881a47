#include "zselectaction.h"
#include "zselectaction_p.h"

#include <QActionGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>
#include <QToolBar>

ZSelectActionPrivate::ZSelectActionPrivate(ZSelectAction *qq)
    : q_ptr(qq)
{
}

ZSelectActionPrivate::~ZSelectActionPrivate()
{
    delete menu;
}

void ZSelectActionPrivate::init()
{
    Q_Q(ZSelectAction);
    menu = new QMenu;
    entries = new QActionGroup(q);
    entries->setExclusive(true);
    q->setMenu(menu);
    QObject::connect(entries, &QActionGroup::triggered, q,
                     [this](QAction *entry) { entryTriggered(entry); });
}

void ZSelectActionPrivate::rebuildEntries()
{
    Q_Q(ZSelectAction);
    qDeleteAll(entries->actions());
    for (const QString &item : qAsConst(items)) {
        auto *entry = new QAction(item, entries);
        entry->setCheckable(true);
        menu->addAction(entry);
    }
    for (QComboBox *comboBox : liveComboBoxes())
        fillComboBox(comboBox);
    q->setCurrentItem(currentItem < items.size() ? currentItem : -1);
}

void ZSelectActionPrivate::fillComboBox(QComboBox *comboBox) const
{
    const QSignalBlocker blocker(comboBox);
    comboBox->clear();
    comboBox->addItems(items);
    comboBox->setCurrentIndex(currentItem);
}

// Runs on every cursor move of an editor whose state the action shows, so
// it touches only what differs.
void ZSelectActionPrivate::showCurrentItem()
{
    QAction *const current = currentItem >= 0 ? entries->actions().at(currentItem) : nullptr;
    QAction *const checked = entries->checkedAction();
    if (current && !current->isChecked())
        current->setChecked(true);
    else if (!current && checked)
        checked->setChecked(false);
    const QString text = currentItem >= 0 ? items.at(currentItem) : uncommittedText;
    for (QComboBox *comboBox : liveComboBoxes()) {
        const bool showsText = !comboBox->isEditable() || comboBox->currentText() == text;
        if (comboBox->currentIndex() == currentItem && showsText)
            continue;
        const QSignalBlocker blocker(comboBox);
        comboBox->setCurrentIndex(currentItem);
        if (comboBox->isEditable())
            comboBox->setEditText(text);
    }
}

QList<QComboBox *> ZSelectActionPrivate::liveComboBoxes()
{
    QList<QComboBox *> live;
    bool anyGone = false;
    for (const QPointer<QComboBox> &comboBox : qAsConst(comboBoxes)) {
        if (comboBox)
            live.append(comboBox);
        else
            anyGone = true;
    }
    if (anyGone)
        comboBoxes.removeAll(QPointer<QComboBox>());
    return live;
}

void ZSelectActionPrivate::entryTriggered(QAction *entry)
{
    Q_Q(ZSelectAction);
    const int index = entries->actions().indexOf(entry);
    if (index < 0)
        return;
    q->setCurrentItem(index);
    q->itemChosen(index);
}

void ZSelectActionPrivate::comboBoxActivated(QComboBox *comboBox, int index)
{
    Q_Q(ZSelectAction);
    Q_UNUSED(comboBox)
    if (index < 0 || index >= items.size())
        return;
    q->setCurrentItem(index);
    q->itemChosen(index);
}

// Text matching an item was already chosen by the combo box itself.
void ZSelectActionPrivate::comboBoxReturnPressed(QComboBox *comboBox)
{
    Q_Q(ZSelectAction);
    const QString text = comboBox->currentText();
    if (comboBox->findText(text, Qt::MatchFixedString) >= 0)
        return;
    q->textEntered(text);
}

void ZSelectActionPrivate::prepareComboBox(QComboBox *comboBox)
{
    Q_UNUSED(comboBox)
}

/*!
    \class ZSelectAction
    \brief An action offering a list of items: a submenu of checkable entries in
    a menu, a combo box in a tool bar. One item, or none, is current.

    The user's choice arrives through indexTriggered() and textTriggered();
    setCurrentItem() changes the current item without them.
*/

/*!
    \property ZSelectAction::items
    \brief the texts of the items, in order.
*/

/*!
    \property ZSelectAction::currentItem
    \brief the index of the current item, -1 for none.
*/

/*!
    \property ZSelectAction::currentText
    \brief the text of the current item; empty when none is current.
*/

/*!
    \property ZSelectAction::editable
    \brief whether the tool bar's combo box lets the user type an item.
*/

/*!
    \fn void ZSelectAction::indexTriggered(int index)
    Emitted when the user chooses the item at \a index, never for
    setCurrentItem().
*/

/*!
    \fn void ZSelectAction::textTriggered(const QString &text)
    Emitted right after indexTriggered() with the chosen item's \a text.
*/

/*!
    Creates an action without text or items, a child of \a parent.
*/
ZSelectAction::ZSelectAction(QObject *parent)
    : ZSelectAction(*new ZSelectActionPrivate(this), parent)
{
}

/*!
    Creates an action with the text \a text and no items, a child of \a parent.
*/
ZSelectAction::ZSelectAction(const QString &text, QObject *parent)
    : ZSelectAction(*new ZSelectActionPrivate(this), parent)
{
    setText(text);
}

/*!
    Creates an action with the icon \a icon, the text \a text and no items, a
    child of \a parent.
*/
ZSelectAction::ZSelectAction(const QIcon &icon, const QString &text, QObject *parent)
    : ZSelectAction(*new ZSelectActionPrivate(this), parent)
{
    setIcon(icon);
    setText(text);
}

/*!
    For derived actions: creates the action with \a dd, the private data of the
    derived class, which it takes ownership of.
*/
ZSelectAction::ZSelectAction(ZSelectActionPrivate &dd, QObject *parent)
    : QWidgetAction(parent)
    , d(&dd)
{
    d->init();
}

/*!
    Destroys the action and its submenu entries.
*/
ZSelectAction::~ZSelectAction() = default;

/*!
    Replaces the items. The current item stays if its index still exists.
*/
void ZSelectAction::setItems(const QStringList &items)
{
    Q_D(ZSelectAction);
    d->items = items;
    d->rebuildEntries();
}

/*!
    Returns the texts of the items.
*/
QStringList ZSelectAction::items() const
{
    Q_D(const ZSelectAction);
    return d->items;
}

/*!
    Makes the item at \a index current, or none for -1, in the submenu and in
    every combo box. Returns false, changing nothing, when \a index names no
    item. No signal is emitted.
*/
bool ZSelectAction::setCurrentItem(int index)
{
    Q_D(ZSelectAction);
    if (index < -1 || index >= d->items.size())
        return false;
    d->currentItem = index;
    if (index >= 0)
        d->uncommittedText.clear();
    d->showCurrentItem();
    return true;
}

/*!
    Returns the index of the current item, or -1 when none is current.
*/
int ZSelectAction::currentItem() const
{
    Q_D(const ZSelectAction);
    return d->currentItem;
}

/*!
    Returns the text of the current item, or an empty string.
*/
QString ZSelectAction::currentText() const
{
    Q_D(const ZSelectAction);
    return d->currentItem >= 0 ? d->items.at(d->currentItem) : QString();
}

/*!
    Returns the submenu's entry of each item, in item order. The action owns
    them.
*/
QList<QAction *> ZSelectAction::actions() const
{
    Q_D(const ZSelectAction);
    return d->entries->actions();
}

/*!
    Lets the user type an item into the tool bar's combo box when \a editable
    is true.
*/
void ZSelectAction::setEditable(bool editable)
{
    Q_D(ZSelectAction);
    d->editable = editable;
    for (QComboBox *comboBox : d->liveComboBoxes())
        comboBox->setEditable(editable);
}

/*!
    Returns true when the combo box takes typed items.
*/
bool ZSelectAction::isEditable() const
{
    Q_D(const ZSelectAction);
    return d->editable;
}

// Tool bars get a combo box; menus get nothing, so they show the submenu.
/*!
    Returns a combo box of the items for a tool bar \a parent, which owns it;
    null for any other parent, where the action shows as a submenu.
*/
QWidget *ZSelectAction::createWidget(QWidget *parent)
{
    Q_D(ZSelectAction);
    if (!qobject_cast<QToolBar *>(parent))
        return nullptr;
    auto *comboBox = new QComboBox(parent);
    comboBox->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    comboBox->setToolTip(toolTip());
    comboBox->setEnabled(isEnabled());
    if (d->editable) {
        comboBox->setEditable(true);
        comboBox->setInsertPolicy(QComboBox::NoInsert);
        // Runs after the combo box's own handling of the key.
        connect(comboBox->lineEdit(), &QLineEdit::returnPressed, this,
                [d, comboBox] { d->comboBoxReturnPressed(comboBox); });
    }
    d->prepareComboBox(comboBox);
    d->fillComboBox(comboBox);
    if (d->currentItem < 0 && d->editable)
        comboBox->setEditText(d->uncommittedText);
    connect(comboBox, QOverload<int>::of(&QComboBox::activated), this,
            [d, comboBox](int index) { d->comboBoxActivated(comboBox, index); });
    d->comboBoxes.append(comboBox);
    return comboBox;
}

/*!
    Called when the user chose the item at \a index; emits indexTriggered() and
    textTriggered(). Reimplement it to act on the choice first.
*/
void ZSelectAction::itemChosen(int index)
{
    Q_D(ZSelectAction);
    // A receiver may delete the action.
    const QPointer<ZSelectAction> alive(this);
    Q_EMIT indexTriggered(index);
    if (alive)
        Q_EMIT textTriggered(d->items.at(index));
}

/*!
    Called when the user typed \a text into an editable combo box and pressed
    Return; chooses the item of that text, or shows the current item again
    when there is none.
*/
void ZSelectAction::textEntered(const QString &text)
{
    Q_D(ZSelectAction);
    const int index = d->items.indexOf(text);
    if (index >= 0) {
        setCurrentItem(index);
        itemChosen(index);
        return;
    }
    // Not an item: show the current one again rather than the stray text.
    d->showCurrentItem();
}
