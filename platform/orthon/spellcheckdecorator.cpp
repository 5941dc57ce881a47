#include "spellcheckdecorator.h"
#include "spellcheckdecorator_p.h"

#include "highlighter.h"
#include "highlighter_p.h"
#include "wordtokenizer_p.h"

#include <VantroI18n/zlocalizedstring.h>

#include <QAction>
#include <QCoreApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextEdit>

namespace Orthon
{

SpellCheckDecoratorPrivate::SpellCheckDecoratorPrivate(SpellCheckDecorator *qq, QTextEdit *textEdit)
    : q_ptr(qq)
    , edit(textEdit)
{
}

void SpellCheckDecoratorPrivate::install(Highlighter *newHighlighter)
{
    Q_Q(SpellCheckDecorator);
    if (!edit.get())
        return;
    edit.watch(q);
    if (newHighlighter)
        newHighlighter->setParent(q);
    attach(newHighlighter);
}

void SpellCheckDecoratorPrivate::attach(Highlighter *newHighlighter)
{
    Q_Q(SpellCheckDecorator);
    if (highlighter && highlighter != newHighlighter) {
        HighlighterPrivate::setDecorator(highlighter, nullptr);
        if (highlighter->parent() == q)
            delete highlighter.data();
    }
    highlighter = newHighlighter;
    if (highlighter) {
        HighlighterPrivate::setDecorator(highlighter, q);
        highlighter->rehighlight();
    }
}

QTextCursor SpellCheckDecoratorPrivate::misspelledWordAt(const QPoint &viewportPosition) const
{
    Q_Q(const SpellCheckDecorator);
    const QTextEdit *textEdit = edit.get();
    if (!textEdit || !highlighter || !highlighter->isActive())
        return QTextCursor();
    const QTextCursor hit = textEdit->cursorForPosition(viewportPosition);
    const QTextBlock block = hit.block();
    const QString text = block.text();
    if (!q->isSpellCheckingEnabledForBlock(text))
        return QTextCursor();
    const WordRange word = wordAt(text, hit.positionInBlock());
    if (word.start < 0 || !highlighter->isWordMisspelled(text.mid(word.start, word.length)))
        return QTextCursor();
    return selectWord(block, word);
}

// The edit builds its own context menu; we let it, and put the spelling
// entries at the top of that menu when it is polished (see eventFilter), or
// when the edit asks for them meanwhile (createSpellingActions()). When the
// edit shows no menu that we could extend, the spelling entries get a menu of
// their own.
bool SpellCheckDecoratorPrivate::handleContextMenu(QObject *receiver, QContextMenuEvent *event)
{
    Q_Q(SpellCheckDecorator);
    QTextEdit *textEdit = edit.get();
    if (forwarding || !handlesContextMenu || !textEdit)
        return false;
    const QPoint position = event->reason() == QContextMenuEvent::Mouse
        ? event->pos()
        : textEdit->cursorRect().center();
    pendingWord = misspelledWordAt(position);
    if (pendingWord.isNull())
        return false;
    // An entry of the edit's menu may delete us (checking switched off) or
    // the edit, and us with it.
    const QPointer<SpellCheckDecorator> alive(q);
    menuExtended = false;
    forwarding = true;
    QCoreApplication::sendEvent(receiver, event);
    if (!alive)
        return true;
    forwarding = false;
    textEdit = edit.get();
    if (!menuExtended && !pendingWord.isNull() && textEdit) {
        // Not a child of the edit: deleted with it, it would be freed in the
        // middle of its own mouse event.
        const QPointer<QMenu> menu = new QMenu;
        addSpellingEntries(menu);
        menu->exec(event->globalPos());
        delete menu.data();
        if (!alive)
            return true;
    }
    pendingWord = QTextCursor();
    return true;
}

static QString menuText(const QString &text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QList<QAction *> SpellCheckDecoratorPrivate::spellingActions(const QTextCursor &wordCursor, QObject *parent)
{
    Q_Q(SpellCheckDecorator);
    // QTextEdit's own menu is shown with popup() and acts after this event
    // returns: the entries keep their own cursor on the word.
    const QString word = wordCursor.selectedText();
    QList<QAction *> entries;
    const QStringList suggestions = highlighter->suggestionsForWord(word);
    for (const QString &suggestion : suggestions) {
        auto *action = new QAction(menuText(suggestion), parent);
        action->setData(suggestion);
        QObject::connect(action, &QAction::triggered, q,
                         [this, wordCursor, suggestion] { replaceWord(wordCursor, suggestion); });
        entries.append(action);
    }
    if (suggestions.isEmpty()) {
        auto *none = new QAction(zi18n("No suggestions").toString(), parent);
        none->setEnabled(false);
        entries.append(none);
    }
    auto *separator = new QAction(parent);
    separator->setSeparator(true);
    entries.append(separator);
    QPointer<Highlighter> target = highlighter;
    auto *add = new QAction(zi18n("Add to Dictionary").toString(), parent);
    QObject::connect(add, &QAction::triggered, q, [target, word] {
        if (target)
            target->addWordToDictionary(word);
    });
    entries.append(add);
    auto *ignore = new QAction(zi18n("Ignore").toString(), parent);
    QObject::connect(ignore, &QAction::triggered, q, [target, word] {
        if (target)
            target->ignoreWord(word);
    });
    entries.append(ignore);
    return entries;
}

void SpellCheckDecoratorPrivate::addSpellingEntries(QMenu *menu)
{
    menuExtended = true;
    QAction *before = menu->actions().value(0);
    menu->insertActions(before, spellingActions(pendingWord, menu));
    if (before)
        menu->insertSeparator(before);
}

void SpellCheckDecoratorPrivate::replaceWord(QTextCursor cursor, const QString &replacement)
{
    Q_Q(SpellCheckDecorator);
    if (!edit.get() || cursor.isNull() || !cursor.hasSelection())
        return;
    // A receiver of the document's signals may delete the edit, and us with it.
    const QPointer<SpellCheckDecorator> alive(q);
    cursor.insertText(replacement);
    if (!alive)
        return;
    if (QTextEdit *textEdit = edit.get())
        textEdit->setTextCursor(cursor);
}

/*!
    \class Orthon::SpellCheckDecorator
    \brief Gives a QTextEdit background spell checking with a Highlighter, and
    spelling suggestions in its context menu for a misspelled word under the
    mouse.

    The decorator is a child of the edit and owns its highlighter.
*/
bool SpellCheckDecoratorPrivate::isEnabledForBlock(const SpellCheckDecorator *decorator,
                                                   const QString &text)
{
    return decorator->isSpellCheckingEnabledForBlock(text);
}

/*!
    Starts spell checking \a textEdit with a new Highlighter; the decorator
    becomes a child of \a textEdit.
*/
SpellCheckDecorator::SpellCheckDecorator(QTextEdit *textEdit)
    : SpellCheckDecorator(*new SpellCheckDecoratorPrivate(this, textEdit), textEdit)
{
    d->install(textEdit ? new Highlighter(textEdit) : nullptr);
}

/*!
    Gives \a textEdit background spell checking with \a highlighter, which
    becomes the decorator's child, instead of one of its own: a highlighter
    made only to be replaced costs a pass over a long document when it goes.
*/
SpellCheckDecorator::SpellCheckDecorator(QTextEdit *textEdit, Highlighter *highlighter)
    : SpellCheckDecorator(*new SpellCheckDecoratorPrivate(this, textEdit), textEdit)
{
    d->install(highlighter);
}

/*!
    For derived decorators: watches \a textEdit with \a dd, the private data
    of the derived class, which it takes ownership of. No highlighter is
    installed; the derived class calls setHighlighter().
*/
SpellCheckDecorator::SpellCheckDecorator(SpellCheckDecoratorPrivate &dd, QTextEdit *textEdit)
    : QObject(textEdit)
    , d(&dd)
{
}

/*!
    Stops spell checking; the highlighter is deleted with the decorator.
*/
SpellCheckDecorator::~SpellCheckDecorator()
{
    // Qt drops the event filters itself: the edit's viewport may already be
    // gone when the edit is being destroyed.
    if (d->highlighter)
        HighlighterPrivate::setDecorator(d->highlighter, nullptr);
}

/*!
    The decorated edit; null once it is being destroyed.
*/
QTextEdit *SpellCheckDecorator::textEdit() const
{
    Q_D(const SpellCheckDecorator);
    return d->edit.get();
}

/*!
    Returns the highlighter, owned by the decorator; null when there is none.
*/
Highlighter *SpellCheckDecorator::highlighter() const
{
    Q_D(const SpellCheckDecorator);
    return d->highlighter;
}

/*!
    Uses \a highlighter from now on. The highlighter the decorator made for
    itself is deleted; one given before is not, unless the decorator is its
    parent.
*/
void SpellCheckDecorator::setHighlighter(Highlighter *highlighter)
{
    Q_D(SpellCheckDecorator);
    d->attach(highlighter);
}

/*!
    Makes the spelling entries for the misspelled word at \a viewportPosition
    (in the coordinates of the edit's viewport, as QTextEdit::cursorForPosition()
    takes them), as children of \a parent: the suggestions (or a disabled "No
    suggestions"), a separator, "Add to Dictionary" and "Ignore". Choosing a
    suggestion replaces the word. Returns an empty list when the word there
    is not marked as misspelled.

    An edit that builds its own context menu calls this while it builds it,
    and turns handlesContextMenu() off.
*/
QList<QAction *> SpellCheckDecorator::createSpellingActions(const QPoint &viewportPosition, QObject *parent)
{
    Q_D(SpellCheckDecorator);
    const QTextCursor word = d->misspelledWordAt(viewportPosition);
    if (word.isNull())
        return {};
    // Asked while the edit handles the event we forward: its menu has them.
    if (d->forwarding)
        d->menuExtended = true;
    return d->spellingActions(word, parent);
}

/*!
    Whether the decorator puts the spelling entries into the edit's context
    menu itself when it opens over a misspelled word: true by default. The
    entries go at the top of the menu the edit shows, or into a menu of their
    own when the edit shows none the decorator can extend.
*/
bool SpellCheckDecorator::handlesContextMenu() const
{
    Q_D(const SpellCheckDecorator);
    return d->handlesContextMenu;
}

/*!
    Sets whether the decorator extends the edit's context menu itself to
    \a handles. Turn it off for an edit that asks createSpellingActions()
    while it builds its menu; the decorator then leaves context menu events
    alone.
*/
void SpellCheckDecorator::setHandlesContextMenu(bool handles)
{
    Q_D(SpellCheckDecorator);
    d->handlesContextMenu = handles;
}

/*!
    Adds the spelling entries to the edit's context menu when \a event opens
    it over a misspelled word in \a watched (the edit or its viewport) and
    handlesContextMenu() is on; returns true when the event was handled here.
*/
bool SpellCheckDecorator::eventFilter(QObject *watched, QEvent *event)
{
    Q_D(SpellCheckDecorator);
    // Only QObject identities are compared here: this also sees the events
    // of the edit's teardown.
    d->edit.noteEvent(watched, event);
    if (!d->edit.get())
        return QObject::eventFilter(watched, event);
    // A right click reaches the viewport; the Menu key reaches the edit itself.
    if (event->type() == QEvent::ContextMenu) {
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        if (d->edit.isViewport(watched)
            || (d->edit.isEdit(watched) && menuEvent->reason() != QContextMenuEvent::Mouse))
            return d->handleContextMenu(watched, menuEvent);
    }
    // QTextEdit parents its standard menu to the viewport; subclasses that
    // build their own usually parent it to the edit.
    if ((d->edit.isEdit(watched) || d->edit.isViewport(watched))
        && event->type() == QEvent::ChildPolished && d->forwarding
        && !d->menuExtended && !d->pendingWord.isNull()) {
        if (auto *menu = qobject_cast<QMenu *>(static_cast<QChildEvent *>(event)->child()))
            d->addSpellingEntries(menu);
    }
    return QObject::eventFilter(watched, event);
}

/*!
    Whether the paragraph \a textBlock is checked at all. Returns true;
    reimplement it to keep some paragraphs (quotes, code) unchecked.
*/
bool SpellCheckDecorator::isSpellCheckingEnabledForBlock(const QString &textBlock) const
{
    Q_UNUSED(textBlock)
    return true;
}

} // namespace Orthon
