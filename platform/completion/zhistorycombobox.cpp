#include "zhistorycombobox.h"
#include "zhistorycombobox_p.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>
#include <QStringListModel>

ZHistoryComboBoxPrivate::ZHistoryComboBoxPrivate(ZHistoryComboBox *qq)
    : q_ptr(qq)
{
}

ZHistoryComboBoxPrivate::~ZHistoryComboBoxPrivate() = default;

// The history never holds empty entries (there is nothing to recall) nor
// duplicates, and never more than the combo box may show. The scan stops as
// soon as the list is full, so a huge list costs no more than a short one.
QStringList ZHistoryComboBoxPrivate::usableEntries(const QStringList &items) const
{
    Q_Q(const ZHistoryComboBox);
    QStringList entries;
    QSet<QString> seen;
    const int limit = q->maxCount();
    for (const QString &item : items) {
        if (entries.size() >= limit)
            break;
        if (item.isEmpty() || seen.contains(item))
            continue;
        seen.insert(item);
        entries.append(item);
    }
    return entries;
}

// QComboBox replaces the edit text when the current item moves or the first
// item arrives; history upkeep must never touch what the user is typing.
void ZHistoryComboBoxPrivate::changeEntriesKeepingEditText(const std::function<void()> &change)
{
    Q_Q(ZHistoryComboBox);
    QLineEdit *edit = q->lineEdit();
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selectionLength = edit->selectedText().size();
    {
        const QSignalBlocker comboBlocker(q);
        const QSignalBlocker editBlocker(edit);
        change();
        q->setCurrentIndex(q->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
        if (edit->text() != text)
            edit->setText(text);
        if (selectionStart >= 0 && selectionLength > 0) {
            // Selecting from the far end leaves the cursor where it was.
            if (cursor == selectionStart)
                edit->setSelection(selectionStart + selectionLength, -selectionLength);
            else
                edit->setSelection(selectionStart, selectionLength);
        } else {
            edit->setCursorPosition(cursor);
        }
    }
    walkIndex = -1;
}

// step +1 goes to an older entry, -1 to a newer one; stepping below the
// newest entry brings back the text the user had typed.
bool ZHistoryComboBoxPrivate::walkHistory(int step)
{
    Q_Q(ZHistoryComboBox);
    const int target = walkIndex + step;
    if (target < -1 || target >= q->count())
        return false;
    QLineEdit *edit = q->lineEdit();
    if (walkIndex == -1)
        typedText = edit->text();
    walkIndex = target;
    if (target >= 0) {
        q->setCurrentIndex(target);
        if (edit->text() != q->itemText(target))
            edit->setText(q->itemText(target));
    } else {
        edit->setText(typedText);
    }
    edit->end(false);
    return true;
}

// QLineEdit reads a Return that meets a selection reaching the end of the
// text as the acceptance of an inline completion: it puts the completer's
// current completion in place of the text (stale once the history has
// changed since the user typed) and swallows the key, so that a dialog's
// default button is not pressed. The text as shown is what Return takes, so
// the selection goes first and the key passes on.
void ZHistoryComboBoxPrivate::takeShownTextOnReturn()
{
    Q_Q(ZHistoryComboBox);
    QLineEdit *edit = q->lineEdit();
    if (edit->hasSelectedText())
        edit->deselect();
}

/*!
    \class ZHistoryComboBox
    \brief An editable combo box that remembers what was entered in it.

    The entries of the drop-down list are the history, newest first. Typing
    completes inline from the completion list, Up shows the next older entry
    and Down the next newer one, down to the text the user had typed. Return
    takes the text as shown, an offered completion included, and goes on to
    the window (a dialog's default button). Nothing typed enters the history
    by itself: the owner calls addToHistory() when an entry has been used.
*/

/*!
    Creates an editable history combo box with an empty history, a child of
    \a parent.
*/
ZHistoryComboBox::ZHistoryComboBox(QWidget *parent)
    : QComboBox(parent)
    , d(new ZHistoryComboBoxPrivate(this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(false);

    d->completionModel = new QStringListModel(this);
    d->completer = new QCompleter(d->completionModel, this);
    d->completer->setCaseSensitivity(Qt::CaseSensitive);
    d->completer->setCompletionMode(QCompleter::InlineCompletion);
    setCompleter(d->completer);

    // Keys from the keyboard arrive at the combo box (the focus widget),
    // which hands them to the line edit past any filter; keys sent to the
    // line edit itself arrive there.
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        d->walkIndex = -1;
        d->typedText = text;
    });
    // An entry chosen from the list is where Up and Down go on from.
    connect(this, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { d->walkIndex = index; });
}

/*!
    Destroys the combo box.
*/
ZHistoryComboBox::~ZHistoryComboBox() = default;

/*!
    Replaces the history by \a items (newest first). Empty entries and
    repeated entries are dropped, and only the first maxCount() entries are
    kept. With \a setCompletionList the completion list becomes the same
    list; otherwise it keeps its entries. The edit text does not change.
*/
void ZHistoryComboBox::setHistoryItems(const QStringList &items, bool setCompletionList)
{
    const QStringList entries = d->usableEntries(items);
    d->changeEntriesKeepingEditText([this, &entries] {
        clear();
        addItems(entries);
    });
    if (setCompletionList)
        d->completionModel->setStringList(entries);
}

/*!
    Returns the history, newest first.
*/
QStringList ZHistoryComboBox::historyItems() const
{
    QStringList items;
    items.reserve(count());
    for (int i = 0; i < count(); ++i)
        items.append(itemText(i));
    return items;
}

/*!
    Returns the entries typing completes from.
*/
QStringList ZHistoryComboBox::completionItems() const
{
    Q_D(const ZHistoryComboBox);
    return d->completionModel->stringList();
}

/*!
    Puts \a item at the front of the history and of the completion list. An
    entry that was already there moves to the front; the oldest entry drops
    out when the list is full. An empty \a item is ignored. The edit text does
    not change.
*/
void ZHistoryComboBox::addToHistory(const QString &item)
{
    if (item.isEmpty() || maxCount() <= 0)
        return;
    d->changeEntriesKeepingEditText([this, &item] {
        for (int i = findText(item, Qt::MatchFixedString | Qt::MatchCaseSensitive); i >= 0;
             i = findText(item, Qt::MatchFixedString | Qt::MatchCaseSensitive))
            removeItem(i);
        while (count() >= maxCount())
            removeItem(count() - 1);
        insertItem(0, item);
    });
    QStringList completion = d->completionModel->stringList();
    completion.removeAll(item);
    completion.prepend(item);
    while (completion.size() > maxCount())
        completion.removeLast();
    d->completionModel->setStringList(completion);
}

/*!
    Empties the history and the completion list. The edit text does not change.
*/
void ZHistoryComboBox::clearHistory()
{
    d->changeEntriesKeepingEditText([this] { clear(); });
    d->completionModel->setStringList(QStringList());
}

/*!
    Walks the history with Up and Down and takes the shown text on Return, for
    key events of the combo box or its line edit (\a watched); every \a event
    goes on to QComboBox, and the result is true when the event was consumed.
*/
bool ZHistoryComboBox::eventFilter(QObject *watched, QEvent *event)
{
    Q_D(ZHistoryComboBox);
    if ((watched == this || watched == lineEdit()) && event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<const QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = keyEvent->modifiers() & ~Qt::KeypadModifier;
        const bool walkKey = keyEvent->key() == Qt::Key_Up || keyEvent->key() == Qt::Key_Down;
        if (modifiers == Qt::NoModifier && walkKey) {
            // Consumed even at either end, so that QComboBox does not move
            // the current item behind the walk's back.
            d->walkHistory(keyEvent->key() == Qt::Key_Up ? +1 : -1);
            return true;
        }
        const bool returnKey =
            keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter;
        if (modifiers == Qt::NoModifier && returnKey)
            d->takeShownTextOnReturn();
    }
    return QComboBox::eventFilter(watched, event);
}
