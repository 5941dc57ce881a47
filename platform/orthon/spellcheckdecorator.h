/*
 * Ties a Highlighter to a QTextEdit and, through an event filter, adds spelling entries to the
 * edit's context menu. The menu side asks isSpellCheckingEnabledForBlock() first, so an excluded
 * paragraph offers no entries.
 */
#ifndef ORTHON_SPELLCHECKDECORATOR_H
#define ORTHON_SPELLCHECKDECORATOR_H

#include <Orthon/orthon_export.h>

#include <QList>
#include <QObject>

#include <memory>

class QAction;
class QPoint;
class QTextEdit;

namespace Orthon
{

class Highlighter;
class SpellCheckDecoratorPrivate;

class ORTHON_EXPORT SpellCheckDecorator : public QObject
{
    Q_OBJECT
public:
    explicit SpellCheckDecorator(QTextEdit *textEdit);
    SpellCheckDecorator(QTextEdit *textEdit, Highlighter *highlighter);
    ~SpellCheckDecorator() override;

    QTextEdit *textEdit() const;
    Highlighter *highlighter() const;
    // Leaves the new highlighter's parent unchanged, unlike the two-argument constructor; null
    // only detaches the current one.
    void setHighlighter(Highlighter *highlighter);

    QList<QAction *> createSpellingActions(const QPoint &viewportPosition, QObject *parent);
    bool handlesContextMenu() const;
    void setHandlesContextMenu(bool handles);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    virtual bool isSpellCheckingEnabledForBlock(const QString &textBlock) const;

    // Installs no highlighter: the derived class calls setHighlighter().
    SpellCheckDecorator(SpellCheckDecoratorPrivate &dd, QTextEdit *textEdit);

    // Its type is incomplete here, so the destructor must be defined in the source file.
    const std::unique_ptr<SpellCheckDecoratorPrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, SpellCheckDecorator)
};

} // namespace Orthon

#endif
