#include "ztextedit.h"
#include "ztextedit_p.h"

#include <VantroConfigWidgets/zstandardaction.h>
#include <VantroI18n/zlocalizedstring.h>

#include <Orthon/speller.h>

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QIcon>
#include <QMenu>
#include <QPointer>

void ZTextEditPrivate::undoableClear()
{
    Q_Q(ZTextEdit);
    QTextCursor cursor = q->textCursor();
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
}

namespace
{
// The index of the select-all entry in QTextEdit's standard menu: undo,
// redo, cut, copy, paste, delete come before it.
constexpr int selectAllEntry = 6;
}

void ZTextEditPrivate::forgetMenuEntries()
{
    spellCheckAction = nullptr;
    autoSpellCheckAction = nullptr;
    allowTab = nullptr;
    languagesMenu = nullptr;
}

void ZTextEditPrivate::addClearEntry(QMenu *popup, bool emptyDocument)
{
    Q_Q(ZTextEdit);
    const QList<QAction *> actionList = popup->actions();
    if (actionList.size() < selectAllEntry + 1)
        return;
    const int idx = actionList.indexOf(actionList.at(selectAllEntry)) + 1;
    if (idx >= actionList.size())
        return;
    QAction *separatorAction = actionList.at(idx);
    QAction *clearAllAction = ZStandardAction::clear(popup);
    QObject::connect(clearAllAction, &QAction::triggered, q, [this] { undoableClear(); });
    if (emptyDocument)
        clearAllAction->setEnabled(false);
    popup->insertAction(separatorAction, clearAllAction);
}

void ZTextEditPrivate::addSpellEntries(QMenu *popup, bool emptyDocument)
{
    Q_Q(ZTextEdit);
    popup->addSeparator();
    if (!speller)
        speller = new Orthon::Speller(QString());
    if (!speller->availableBackends().isEmpty()) {
        spellCheckAction = popup->addAction(QIcon::fromTheme(QStringLiteral("tools-check-spelling")),
                                            zi18n("Check Spelling...").toString());
        if (emptyDocument)
            spellCheckAction->setEnabled(false);
        if (q->checkSpellingEnabled())
            popup->addMenu(createLanguagesMenu(popup));
        autoSpellCheckAction = popup->addAction(zi18n("Auto Spell Check").toString());
        autoSpellCheckAction->setCheckable(true);
        autoSpellCheckAction->setChecked(q->checkSpellingEnabled());
        popup->addSeparator();
    }
    if (showTabAction) {
        allowTab = popup->addAction(zi18n("Allow Tabulations").toString());
        allowTab->setCheckable(true);
        allowTab->setChecked(!q->tabChangesFocus());
    }
}

QMenu *ZTextEditPrivate::createLanguagesMenu(QMenu *popup)
{
    Q_Q(ZTextEdit);
    languagesMenu = new QMenu(zi18n("Spell Checking Language").toString(), popup);
    auto *languagesGroup = new QActionGroup(languagesMenu);
    languagesGroup->setExclusive(true);
    const QString language = q->spellCheckingLanguage();
    const QString defaultLanguage = language.isEmpty() ? speller->defaultLanguage() : QString();
    const QMap<QString, QString> dictionaries = speller->availableDictionaries();
    for (auto it = dictionaries.cbegin(); it != dictionaries.cend(); ++it) {
        QAction *languageAction = languagesMenu->addAction(it.key());
        languageAction->setCheckable(true);
        languageAction->setChecked(language.isEmpty() ? defaultLanguage == it.value() : language == it.value());
        languageAction->setData(it.value());
        languageAction->setActionGroup(languagesGroup);
        QObject::connect(
            languageAction, &QAction::triggered, languageAction,
            [q, languageAction] { q->setSpellCheckingLanguage(languageAction->data().toString()); },
            Qt::DirectConnection);
    }
    return languagesMenu;
}

void ZTextEditPrivate::addFindEntries(QMenu *popup, bool emptyDocument)
{
    Q_Q(ZTextEdit);
    QAction *findAction = ZStandardAction::find(popup);
    QAction *findNextAction = ZStandardAction::findNext(popup);
    QAction *findPrevAction = ZStandardAction::findPrev(popup);
    QObject::connect(findAction, &QAction::triggered, q, &ZTextEdit::slotFind);
    QObject::connect(findNextAction, &QAction::triggered, q, &ZTextEdit::slotFindNext);
    QObject::connect(findPrevAction, &QAction::triggered, q, &ZTextEdit::slotFindPrevious);
    if (emptyDocument) {
        findAction->setEnabled(false);
        findNextAction->setEnabled(false);
        findPrevAction->setEnabled(false);
    } else {
        findNextAction->setEnabled(canFindNext());
        findPrevAction->setEnabled(canFindNext());
    }
    popup->addSeparator();
    popup->addAction(findAction);
    popup->addAction(findNextAction);
    popup->addAction(findPrevAction);
    if (q->isReadOnly())
        return;
    QAction *replaceAction = ZStandardAction::replace(popup);
    QObject::connect(replaceAction, &QAction::triggered, q, &ZTextEdit::slotReplace);
    if (emptyDocument)
        replaceAction->setEnabled(false);
    popup->addAction(replaceAction);
}

void ZTextEditPrivate::addSpeakEntry(QMenu *popup, bool emptyDocument)
{
    Q_Q(ZTextEdit);
    popup->addSeparator();
    QAction *speakAction = popup->addAction(QIcon::fromTheme(QStringLiteral("preferences-desktop-text-to-speech")),
                                            zi18n("Speak Text").toString());
    speakAction->setEnabled(!emptyDocument);
    QObject::connect(speakAction, &QAction::triggered, q, &ZTextEdit::slotSpeakText);
}

// The point of the viewport a context menu is about: the pointer's for a
// click, the text cursor's for the Menu key.
QPoint ZTextEditPrivate::menuWordPosition(const QContextMenuEvent *event) const
{
    Q_Q(const ZTextEdit);
    if (event->reason() == QContextMenuEvent::Mouse)
        return q->viewport()->mapFromGlobal(event->globalPos());
    return q->cursorRect().center();
}

// Over a misspelled word, its suggestions, "Add to Dictionary" and "Ignore"
// go at the top of the menu.
void ZTextEditPrivate::addSpellingSuggestions(QMenu *popup, const QPoint &viewportPosition)
{
    if (!decorator)
        return;
    const QList<QAction *> entries = decorator->createSpellingActions(viewportPosition, popup);
    if (entries.isEmpty())
        return;
    QAction *first = popup->actions().value(0);
    popup->insertActions(first, entries);
    if (first)
        popup->insertSeparator(first);
}

void ZTextEditPrivate::menuActivated(QAction *action)
{
    Q_Q(ZTextEdit);
    if (!action)
        return;
    if (action == spellCheckAction)
        q->checkSpelling();
    else if (action == autoSpellCheckAction)
        q->setCheckSpellingEnabled(!q->checkSpellingEnabled());
    else if (action == allowTab)
        q->setTabChangesFocus(!q->tabChangesFocus());
}

/*!
    Builds a new context menu: QTextEdit's entries, a clear entry, the
    spell-checking entries, "Allow Tabulations", find and replace, and
    "Speak Text". The caller owns the menu.
*/
QMenu *ZTextEdit::mousePopupMenu()
{
    Q_D(ZTextEdit);
    QMenu *popup = createStandardContextMenu();
    if (!popup)
        return nullptr;
    // The entries of an earlier menu are gone or belong to a menu that is
    // no longer the widget's; a new entry may even have the address of one.
    d->forgetMenuEntries();
    connect(popup, &QMenu::triggered, this, [d](QAction *action) { d->menuActivated(action); });
    const bool emptyDocument = document()->isEmpty();
    if (!isReadOnly()) {
        d->addClearEntry(popup, emptyDocument);
        d->addSpellEntries(popup, emptyDocument);
    }
    if (d->findReplaceEnabled)
        d->addFindEntries(popup, emptyDocument);
    d->addSpeakEntry(popup, emptyDocument);
    return popup;
}

/*!
    Shows the menu of mousePopupMenu() at the position of \a event, after
    aboutToShowContextMenu(), and deletes it afterwards. Over a word that
    automatic checking marks as misspelled, the menu starts with the word's
    suggestions, "Add to Dictionary" and "Ignore".
*/
void ZTextEdit::contextMenuEvent(QContextMenuEvent *event)
{
    Q_D(ZTextEdit);
    // An entry, or a slot of aboutToShowContextMenu(), may delete the
    // widget. The menu is no child of it meanwhile: deleted with the widget,
    // it would be freed in the middle of its own mouse event.
    const QPointer<ZTextEdit> self(this);
    const QPointer<QMenu> popup = mousePopupMenu();
    if (!popup)
        return;
    if (popup->parent() == this)
        popup->setParent(nullptr, popup->windowFlags());
    d->addSpellingSuggestions(popup, d->menuWordPosition(event));
    Q_EMIT aboutToShowContextMenu(popup);
    if (self && popup)
        popup->exec(event->globalPos());
    delete popup.data();
}
