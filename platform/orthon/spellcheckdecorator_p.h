/*
    This file is not part of the Orthon API. It exists for the implementation
    of the library's classes and may change from version to version without
    notice, or even be removed.
*/

#ifndef ORTHON_SPELLCHECKDECORATOR_P_H
#define ORTHON_SPELLCHECKDECORATOR_P_H

#include "spellcheckdecorator.h"
#include "watchededit_p.h"

#include <QPointer>
#include <QTextCursor>

class QAction;
class QContextMenuEvent;
class QMenu;

namespace Orthon
{

class SpellCheckDecoratorPrivate
{
    Q_DECLARE_PUBLIC(SpellCheckDecorator)

public:
    SpellCheckDecoratorPrivate(SpellCheckDecorator *qq, QTextEdit *edit);
    virtual ~SpellCheckDecoratorPrivate() = default;

    void install(Highlighter *highlighter);
    void attach(Highlighter *highlighter);
    QTextCursor misspelledWordAt(const QPoint &viewportPosition) const;
    bool handleContextMenu(QObject *receiver, QContextMenuEvent *event);
    QList<QAction *> spellingActions(const QTextCursor &wordCursor, QObject *parent);
    void addSpellingEntries(QMenu *menu);
    void replaceWord(QTextCursor cursor, const QString &replacement);

    // The highlighter's side of the pair: whether decorator wants text checked.
    static bool isEnabledForBlock(const SpellCheckDecorator *decorator, const QString &text);

    SpellCheckDecorator *const q_ptr;
    WatchedEdit edit;
    QPointer<Highlighter> highlighter;
    QTextCursor pendingWord; // the misspelled word the open context menu is about
    bool forwarding = false;
    bool menuExtended = false;
    // Off for an edit that asks createSpellingActions() itself.
    bool handlesContextMenu = true;
};

} // namespace Orthon

#endif
