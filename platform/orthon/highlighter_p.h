/*
    This file is not part of the Orthon API. It exists for the implementation
    of the library's classes and may change from version to version without
    notice, or even be removed.
*/

#ifndef ORTHON_HIGHLIGHTER_P_H
#define ORTHON_HIGHLIGHTER_P_H

#include "highlighter.h"
#include "speller.h"
#include "spellengine_p.h"
#include "watchededit_p.h"
#include "wordtokenizer_p.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>

class QTextEdit;

namespace Orthon
{

class SpellCheckDecorator;

// What the highlighter knows about one paragraph. Checking and showing are
// separate: a paragraph off screen may be checked long before its marks are
// laid out, because laying out a paragraph of a long QTextEdit document
// costs a pass over every paragraph.
class SpellBlockData : public QTextBlockUserData
{
public:
    bool isComplete() const { return scanFrom >= scanTo; }

    quint64 owner = 0;      // the highlighter instance that wrote this
    quint64 generation = 0; // dictionary state the results belong to; 0: none
    int revision = -1;      // QTextBlock::revision() of the text checked
    int textLength = -1;
    bool enabled = true;    // what the decorator said of the paragraph
    // Results outside [scanFrom, scanTo), the stretch still to check; what
    // the stretch checked so far holds waits in found.
    QVector<WordRange> misspellings;
    QVector<WordRange> found;
    int scanFrom = 0;
    int scanTo = 0;
    QVector<WordRange> shown; // what the paragraph's layout carries now
};

// One change of the document, as contentsChange() reports it.
struct DocumentChange {
    int from = -1;
    int removed = 0;
    int added = 0;
};

// A cursor selecting word, which counts from the start of block.
QTextCursor selectWord(const QTextBlock &block, const WordRange &word);

class HighlighterPrivate
{
    Q_DECLARE_PUBLIC(Highlighter)

public:
    explicit HighlighterPrivate(Highlighter *qq, QTextEdit *textEdit, const QColor &colour);
    virtual ~HighlighterPrivate() = default;

    SpellBlockData *dataFor(const QTextBlock &block) const;
    SpellBlockData *ensureData(const QTextBlock &block);
    bool isEnabledFor(const QString &text) const;
    QVector<WordRange> wantedMarks(const QTextBlock &block, const SpellBlockData *data) const;
    void restartCheck(SpellBlockData *data, const QString &text);
    bool followEdit(const QTextBlock &block, SpellBlockData *data, const QString &text);
    bool continueCheck(SpellBlockData *data, const QTextBlock &block, const QString &text,
                       const QElapsedTimer &clock, qint64 budgetNs);
    bool isStale(const QTextBlock &block) const;
    bool withinEditBudget() const;
    void checkInEdit(SpellBlockData *data, const QTextBlock &block, const QString &text);
    void withholdWordAtCursor(const QTextBlock &block, const QString &text);
    void cursorMoved();

    void invalidateAll();
    void scheduleCheck();
    void scheduleShow();
    void runSlice();
    QPair<int, int> visibleBlockNumbers() const;
    void show(const QVector<QTextBlock> &blocks);
    void showMarkedHeavily();
    void showOnceLaidOut();

    // The decorator's side of the pair: it tells the highlighter whose
    // isSpellCheckingEnabledForBlock() to ask (null: none).
    static void setDecorator(Highlighter *highlighter, SpellCheckDecorator *decorator);

    Highlighter *const q_ptr;
    WatchedEdit edit;
    QPointer<SpellCheckDecorator> decorator;
    Speller speller;
    // The speller's engine: while it reads the personal dictionary, nothing
    // is checked, so that nothing waits for it and no personal word is marked.
    const QSharedPointer<SpellEngine> engine = SpellEngine::instance();
    QColor color;
    QTextCharFormat misspelledFormat;
    const quint64 instance;
    quint64 generation;
    QTimer sliceTimer;
    int scanBlock = 0;
    int cleanRun = 0; // paragraphs in a row found up to date by the scan
    bool checking = false;
    bool inContentsChange = false;
    DocumentChange change; // the one being reported, while inContentsChange
    QVector<QTextBlock> markedHeavily; // their marks are set once Qt is done with them
    bool waitingForLayout = false;
    bool editTurnOpen = false;
    qint64 editTurnSpentNs = 0;
    // The word being typed (document positions), marked once the cursor
    // leaves it. Positions, not a QTextCursor: a cursor made or dropped while
    // the document clears itself (highlightBlock runs inside clear()) is left
    // dangling in the document's own cursor list.
    int withheldStart = -1;
    int withheldEnd = -1;
    bool hasWithheld() const { return withheldStart >= 0; }
    bool withholds(const QTextBlock &block) const;
    void dropWithheld() { withheldStart = withheldEnd = -1; }
};

} // namespace Orthon

#endif
