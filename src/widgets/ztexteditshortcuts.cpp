#include "ztextedit.h"
#include "ztextedit_p.h"

#include <VantroConfigWidgets/zstandardshortcut.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <iterator>

namespace
{
using StandardShortcut = QList<QKeySequence> (*)();

// The key of a press as a one-key sequence. A key Qt could not name gives an
// empty sequence, which equals an unbound entry of a list: it must match
// nothing, so it is reported as "no key".
bool keyOf(const QKeyEvent *event, QKeySequence *key)
{
    const int code = event->key();
    if (code == 0 || code == Qt::Key_unknown)
        return false;
    *key = QKeySequence(code | int(event->modifiers()));
    return true;
}

bool isBoundTo(StandardShortcut shortcut, const QKeySequence &key)
{
    return shortcut().contains(key);
}

// The editing keys the widget claims, in the order they are compared.
const StandardShortcut editingShortcuts[] = {
    ZStandardShortcut::copy,
    ZStandardShortcut::paste,
    ZStandardShortcut::cut,
    ZStandardShortcut::undo,
    ZStandardShortcut::redo,
    ZStandardShortcut::deleteWordBack,
    ZStandardShortcut::deleteWordForward,
    ZStandardShortcut::backwardWord,
    ZStandardShortcut::forwardWord,
    ZStandardShortcut::next,
    ZStandardShortcut::prior,
    ZStandardShortcut::begin,
    ZStandardShortcut::end,
    ZStandardShortcut::beginningOfLine,
    ZStandardShortcut::endOfLine,
    ZStandardShortcut::pasteSelection,
};

const StandardShortcut findShortcuts[] = {
    ZStandardShortcut::find,
    ZStandardShortcut::findNext,
    ZStandardShortcut::findPrev,
    ZStandardShortcut::replace,
};

template<std::size_t N>
bool isBoundToAny(const StandardShortcut (&shortcuts)[N], const QKeySequence &key)
{
    return std::any_of(std::begin(shortcuts), std::end(shortcuts),
                       [&key](StandardShortcut shortcut) { return isBoundTo(shortcut, key); });
}
}

bool ZTextEditPrivate::overrideShortcut(const QKeyEvent *event)
{
    QKeySequence key;
    if (keyOf(event, &key)) {
        if (isBoundToAny(editingShortcuts, key))
            return true;
        if (findReplaceEnabled && isBoundToAny(findShortcuts, key))
            return true;
    }
    // Claimed so that an application's own select-all key does not take it;
    // QTextEdit performs it.
    return event->matches(QKeySequence::SelectAll);
}

void ZTextEditPrivate::moveCursor(QTextCursor::MoveOperation operation)
{
    Q_Q(ZTextEdit);
    QTextCursor cursor = q->textCursor();
    cursor.movePosition(operation, QTextCursor::MoveAnchor);
    q->setTextCursor(cursor);
}

/*
    Moves the cursor line by line until it has travelled one viewport
    height, then one line back, and scrolls one page. On the last (or
    first) line it stops without scrolling.
*/
void ZTextEditPrivate::movePage(QTextCursor::MoveOperation lineStep, QTextCursor::MoveOperation stepBack,
                                QAbstractSlider::SliderAction scroll)
{
    Q_Q(ZTextEdit);
    QTextCursor cursor = q->textCursor();
    qreal lastY = q->cursorRect(cursor).bottom();
    qreal distance = 0;
    for (;;) {
        const qreal y = q->cursorRect(cursor).bottom();
        distance += qAbs(y - lastY);
        lastY = y;
        if (!cursor.movePosition(lineStep, QTextCursor::MoveAnchor))
            break;
        if (distance >= q->viewport()->height()) {
            cursor.movePosition(stepBack, QTextCursor::MoveAnchor);
            q->verticalScrollBar()->triggerAction(scroll);
            break;
        }
    }
    q->setTextCursor(cursor);
}

void ZTextEditPrivate::pasteSelectionClipboard()
{
    Q_Q(ZTextEdit);
    const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
    if (!text.isEmpty())
        q->insertPlainText(text);
}

/*
    Performs the editing command bound to the key. A key bound to a command
    is consumed also when read-only mode forbids the command, so that
    QTextEdit does not perform its own binding of it either.
*/
bool ZTextEditPrivate::handleShortcut(const QKeyEvent *event)
{
    Q_Q(ZTextEdit);
    QKeySequence key;
    if (!keyOf(event, &key))
        return false;
    const bool editable = !q->isReadOnly();
    if (isBoundTo(ZStandardShortcut::copy, key)) {
        q->copy();
    } else if (isBoundTo(ZStandardShortcut::paste, key)) {
        // Qt 6.4 crashes pasting a clipboard that offers no format at all
        // (nothing copied yet); there is nothing to paste then anyway.
        if (q->canPaste())
            q->paste();
    } else if (isBoundTo(ZStandardShortcut::cut, key)) {
        q->cut();
    } else if (isBoundTo(ZStandardShortcut::undo, key)) {
        if (editable)
            q->undo();
    } else if (isBoundTo(ZStandardShortcut::redo, key)) {
        if (editable)
            q->redo();
    } else if (isBoundTo(ZStandardShortcut::deleteWordBack, key)) {
        if (editable)
            q->deleteWordBack();
    } else if (isBoundTo(ZStandardShortcut::deleteWordForward, key)) {
        if (editable)
            q->deleteWordForward();
    } else if (isBoundTo(ZStandardShortcut::backwardWord, key)) {
        moveCursor(QTextCursor::WordLeft);
    } else if (isBoundTo(ZStandardShortcut::forwardWord, key)) {
        moveCursor(QTextCursor::WordRight);
    } else if (isBoundTo(ZStandardShortcut::next, key)) {
        movePage(QTextCursor::Down, QTextCursor::Up, QAbstractSlider::SliderPageStepAdd);
    } else if (isBoundTo(ZStandardShortcut::prior, key)) {
        movePage(QTextCursor::Up, QTextCursor::Down, QAbstractSlider::SliderPageStepSub);
    } else if (isBoundTo(ZStandardShortcut::begin, key)) {
        moveCursor(QTextCursor::Start);
    } else if (isBoundTo(ZStandardShortcut::end, key)) {
        moveCursor(QTextCursor::End);
    } else if (isBoundTo(ZStandardShortcut::beginningOfLine, key)) {
        moveCursor(QTextCursor::StartOfLine);
    } else if (isBoundTo(ZStandardShortcut::endOfLine, key)) {
        moveCursor(QTextCursor::EndOfLine);
    } else if (findReplaceEnabled && isBoundTo(ZStandardShortcut::find, key)) {
        q->slotFind();
    } else if (findReplaceEnabled && isBoundTo(ZStandardShortcut::findNext, key)) {
        q->slotFindNext();
    } else if (findReplaceEnabled && isBoundTo(ZStandardShortcut::findPrev, key)) {
        q->slotFindPrevious();
    } else if (findReplaceEnabled && isBoundTo(ZStandardShortcut::replace, key)) {
        if (editable)
            q->slotReplace();
    } else if (isBoundTo(ZStandardShortcut::pasteSelection, key)) {
        // No key may edit a read-only widget.
        if (editable)
            pasteSelectionClipboard();
    } else {
        return false;
    }
    return true;
}

/*!
    Deletes from the cursor to the start of the word before it (the standard
    "delete word back" shortcut).
*/
void ZTextEdit::deleteWordBack()
{
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    cursor.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

/*!
    Deletes from the cursor to the start of the next word (the standard
    "delete word forward" shortcut).
*/
void ZTextEdit::deleteWordForward()
{
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}
