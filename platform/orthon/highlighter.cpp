#include "highlighter.h"
#include "highlighter_p.h"

#include "spellcheckdecorator.h"
#include "spellengine_p.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <atomic>

namespace Orthon
{

// Work done for one edit inside the edit itself, where the document lays
// out once anyway; the rest is checked in slices.
static const int EditBudgetMs = 4;
static const int SliceBudgetMs = 6;
// Below this size laying out every paragraph is cheap, so marks are shown
// everywhere at once rather than as paragraphs scroll into view.
static const int SmallDocumentBlocks = 1000;
static const int VisibleMargin = 3;
static const int MaximumVisibleBlocks = 300;

static quint64 nextStamp()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

QTextCursor selectWord(const QTextBlock &block, const WordRange &word)
{
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + word.start);
    cursor.setPosition(block.position() + word.end(), QTextCursor::KeepAnchor);
    return cursor;
}

HighlighterPrivate::HighlighterPrivate(Highlighter *qq, QTextEdit *textEdit, const QColor &colour)
    : q(qq)
    , edit(textEdit)
    , color(colour.isValid() ? colour : QColor(Qt::red))
    , instance(nextStamp())
    , generation(nextStamp())
{
    misspelledFormat.setFontUnderline(true);
    misspelledFormat.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    misspelledFormat.setUnderlineColor(color);
    sliceTimer.setSingleShot(true);
    sliceTimer.setInterval(0);
}

SpellBlockData *HighlighterPrivate::dataFor(const QTextBlock &block) const
{
    auto *data = dynamic_cast<SpellBlockData *>(block.userData());
    return data && data->owner == instance ? data : nullptr;
}

SpellBlockData *HighlighterPrivate::ensureData(const QTextBlock &block)
{
    SpellBlockData *data = dataFor(block);
    if (!data) {
        data = new SpellBlockData;
        data->owner = instance;
        // The block owns its user data; this replaces any left by a
        // highlighter that was on the document before.
        QTextBlock(block).setUserData(data);
    }
    return data;
}

QVector<WordRange> HighlighterPrivate::findMisspellings(const QString &text) const
{
    QVector<WordRange> found;
    if (!speller.isValid())
        return found;
    if (decorator && !decorator->isSpellCheckingEnabledForBlock(text))
        return found;
    const QVector<WordRange> words = wordsToCheck(text);
    for (const WordRange &word : words) {
        if (speller.isMisspelled(text.mid(word.start, word.length)))
            found.append(word);
    }
    return found;
}

void HighlighterPrivate::check(SpellBlockData *data, const QString &text)
{
    data->misspellings = findMisspellings(text);
    data->generation = generation;
    data->textHash = qHash(text);
    data->textLength = text.size();
}

bool HighlighterPrivate::isStale(const QTextBlock &block) const
{
    const SpellBlockData *data = dataFor(block);
    return !data || data->generation != generation;
}

QVector<WordRange> HighlighterPrivate::wantedMarks(const QTextBlock &block, const SpellBlockData *data) const
{
    if (!data)
        return {};
    QVector<WordRange> marks = data->generation ? data->misspellings : data->shown;
    if (withholds(block)) {
        const int start = withheldStart - block.position();
        const int end = withheldEnd - block.position();
        marks.erase(std::remove_if(marks.begin(), marks.end(),
                                   [start, end](const WordRange &r) { return r.start < end && start < r.end(); }),
                    marks.end());
    }
    return marks;
}

// One budget of checking time per turn of the event loop: a keystroke
// re-checks its paragraph at once, a paste of a whole book does not freeze
// the editor.
bool HighlighterPrivate::withinEditBudget() const
{
    return !editTurnOpen || editTurnSpentNs < EditBudgetMs * 1000000LL;
}

void HighlighterPrivate::checkInEdit(SpellBlockData *data, const QString &text)
{
    if (!editTurnOpen) {
        editTurnOpen = true;
        editTurnSpentNs = 0;
        QTimer::singleShot(0, q, [this] { editTurnOpen = false; });
    }
    QElapsedTimer clock;
    clock.start();
    check(data, text);
    editTurnSpentNs += clock.nsecsElapsed();
}

void HighlighterPrivate::withholdWordAtCursor(const QTextBlock &block, const QString &text)
{
    if (!edit)
        return;
    const QTextCursor cursor = edit->textCursor();
    if (cursor.hasSelection() || cursor.block() != block) {
        if (withholds(block))
            dropWithheld();
        return;
    }
    const WordRange word = wordAt(text, cursor.positionInBlock());
    if (word.start < 0) {
        dropWithheld();
        return;
    }
    withheldStart = block.position() + word.start;
    withheldEnd = block.position() + word.end();
}

bool HighlighterPrivate::withholds(const QTextBlock &block) const
{
    return hasWithheld() && withheldStart >= block.position()
        && withheldEnd <= block.position() + block.length();
}

void HighlighterPrivate::cursorMoved()
{
    if (!hasWithheld() || !edit)
        return;
    const QTextCursor cursor = edit->textCursor();
    const int position = cursor.position();
    if (position >= withheldStart && position <= withheldEnd && withholds(cursor.block()))
        return;
    const QTextBlock block = edit->document()->findBlock(withheldStart);
    dropWithheld();
    if (!block.isValid())
        return;
    SpellBlockData *data = ensureData(block);
    if (data->generation != generation)
        check(data, block.text());
    show({block});
}

void HighlighterPrivate::invalidateAll()
{
    generation = nextStamp();
    scheduleCheck();
}

void HighlighterPrivate::scheduleCheck()
{
    checking = true;
    cleanRun = 0;
    scheduleShow();
}

void HighlighterPrivate::scheduleShow()
{
    if (!sliceTimer.isActive())
        sliceTimer.start();
}

QPair<int, int> HighlighterPrivate::visibleBlockNumbers() const
{
    if (!edit || !edit->isVisible())
        return {0, -1};
    // Walk down from the top paragraph: hit-testing through the widget, or
    // at the bottom corner, costs milliseconds on a long document.
    QTextDocument *document = q->document();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    const int top = edit->verticalScrollBar()->value();
    const QTextBlock first = top <= 0
        ? document->begin()
        : document->findBlock(qMax(0, layout->hitTest(QPointF(0, top), Qt::FuzzyHit)));
    const qreal bottom = top + edit->viewport()->height();
    QTextBlock last = first;
    for (int i = 0; last.next().isValid() && i < MaximumVisibleBlocks; ++i) {
        if (layout->blockBoundingRect(last).bottom() >= bottom)
            break;
        last = last.next();
    }
    return {qMax(0, first.blockNumber() - VisibleMargin), last.blockNumber() + VisibleMargin};
}

// Sets the marks of several paragraphs and lays them out in one go. Going
// through QSyntaxHighlighter would lay out the document once per paragraph.
void HighlighterPrivate::show(const QVector<QTextBlock> &blocks)
{
    QTextDocument *document = q->document();
    if (!document)
        return;
    int from = -1;
    int to = -1;
    for (const QTextBlock &block : blocks) {
        SpellBlockData *data = dataFor(block);
        if (!data || !block.layout() || !block.layout()->preeditAreaText().isEmpty())
            continue;
        const QVector<WordRange> marks = wantedMarks(block, data);
        if (marks == data->shown)
            continue;
        QVector<QTextLayout::FormatRange> ranges;
        ranges.reserve(marks.size());
        for (const WordRange &mark : marks) {
            QTextLayout::FormatRange range;
            range.start = mark.start;
            range.length = mark.length;
            range.format = misspelledFormat;
            ranges.append(range);
        }
        block.layout()->setFormats(ranges);
        data->shown = marks;
        from = from < 0 ? block.position() : qMin(from, block.position());
        to = qMax(to, block.position() + block.length());
    }
    if (from >= 0)
        document->markContentsDirty(from, to - from);
}

void HighlighterPrivate::runSlice()
{
    QTextDocument *document = q->document();
    if (!document)
        return;
    QElapsedTimer clock;
    clock.start();

    const QPair<int, int> visible = visibleBlockNumbers();
    for (QTextBlock block = document->findBlockByNumber(visible.first);
         block.isValid() && block.blockNumber() <= visible.second && clock.elapsed() < SliceBudgetMs;
         block = block.next()) {
        if (isStale(block))
            check(ensureData(block), block.text());
    }

    const int blockCount = document->blockCount();
    QTextBlock block = document->findBlockByNumber(scanBlock);
    while (cleanRun < blockCount && clock.elapsed() < SliceBudgetMs) {
        for (int i = 0; i < 64 && cleanRun < blockCount; ++i) {
            if (!block.isValid())
                block = document->begin();
            if (isStale(block)) {
                check(ensureData(block), block.text());
                cleanRun = 0;
            } else {
                ++cleanRun;
            }
            block = block.next();
        }
    }
    scanBlock = block.isValid() ? block.blockNumber() : 0;

    const bool showEverywhere = blockCount <= SmallDocumentBlocks;
    const int firstShown = showEverywhere ? 0 : visible.first;
    const int lastShown = showEverywhere ? blockCount - 1 : visible.second;
    QVector<QTextBlock> toShow;
    for (QTextBlock shown = document->findBlockByNumber(firstShown);
         shown.isValid() && shown.blockNumber() <= lastShown; shown = shown.next())
        toShow.append(shown);
    show(toShow);

    if (cleanRun < blockCount) {
        sliceTimer.start();
    } else if (checking) {
        checking = false;
        Q_EMIT q->checkingDone();
    }
}

/*!
    \class Orthon::Highlighter
    Marks the misspelled words of a QTextEdit's document with a wavy
    underline, red unless \a color is valid. Paragraphs are checked in small
    slices from the event loop, the visible ones first, so that opening a
    long document does not freeze the editor.
*/
Highlighter::Highlighter(QTextEdit *edit, const QColor &color)
    : QSyntaxHighlighter(static_cast<QTextDocument *>(nullptr))
    , d(new HighlighterPrivate(this, edit, color))
{
    connect(&d->sliceTimer, &QTimer::timeout, this, [this] { d->runSlice(); });
    connect(SpellEngine::instance().data(), &SpellEngine::wordListsChanged, this,
            [this] { d->invalidateAll(); });
    if (!edit)
        return;
    setParent(edit);
    QTextDocument *document = edit->document();
    // Edits reach highlightBlock() from inside the document's change
    // notification, where format changes cost no extra layout; these two
    // connections bracket QSyntaxHighlighter's own.
    connect(document, &QTextDocument::contentsChange, this, [this] { d->inContentsChange = true; });
    setDocument(document);
    connect(document, &QTextDocument::contentsChange, this, [this] { d->inContentsChange = false; });
    connect(edit, &QTextEdit::cursorPositionChanged, this, [this] { d->cursorMoved(); });
    connect(edit->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { d->scheduleShow(); });
    connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { d->scheduleShow(); });
    d->scheduleCheck();
}

Highlighter::~Highlighter()
{
    // Detach while the private data still exists: detaching clears the
    // marks, and the document reports that change to our connections.
    if (QTextDocument *document = this->document())
        document->disconnect(this);
    if (d->edit)
        d->edit->disconnect(this);
    setDocument(nullptr);
}

QTextEdit *Highlighter::textEdit() const
{
    return d->edit;
}

QString Highlighter::currentLanguage() const
{
    return d->speller.language();
}

/*!
    Checks with the dictionary of \a language from now on; an empty one
    means the default language. Paragraphs keep their marks until they are
    re-checked, and only those whose marks change are laid out again.
*/
void Highlighter::setCurrentLanguage(const QString &language)
{
    const QString before = d->speller.language();
    d->speller.setLanguage(language);
    if (d->speller.language() != before || !d->speller.isValid())
        d->invalidateAll();
}

bool Highlighter::isActive() const
{
    return d->speller.isValid();
}

QColor Highlighter::misspelledColor() const
{
    return d->color;
}

bool Highlighter::isChecking() const
{
    return d->checking;
}

bool Highlighter::isWordMisspelled(const QString &word) const
{
    return d->speller.isMisspelled(word);
}

QStringList Highlighter::suggestionsForWord(const QString &word) const
{
    return d->speller.suggest(word);
}

bool Highlighter::addWordToDictionary(const QString &word)
{
    return d->speller.addToPersonal(word);
}

void Highlighter::ignoreWord(const QString &word)
{
    d->speller.addToSession(word);
}

/*!
    Re-checks the whole document. Unlike QSyntaxHighlighter::rehighlight(),
    it works in slices and leaves alone every paragraph whose marks stay the
    same.
*/
void Highlighter::rehighlight()
{
    d->invalidateAll();
}

void Highlighter::highlightBlock(const QString &text)
{
    const QTextBlock block = currentBlock();
    const bool checkNow = d->inContentsChange && d->withinEditBudget();
    if (!checkNow && !d->dataFor(block)) {
        // Never checked and nothing to show: leave it to the slices, without
        // the cost of user data for every paragraph of a large paste.
        d->scheduleCheck();
        return;
    }
    SpellBlockData *data = d->ensureData(block);
    const uint textHash = qHash(text);
    const bool textChanged = data->textLength != text.size() || data->textHash != textHash;
    if (textChanged || data->generation != d->generation) {
        if (checkNow) {
            d->checkInEdit(data, text);
        } else {
            if (textChanged) {
                data->misspellings.clear();
                data->shown.clear();
                data->textHash = textHash;
                data->textLength = text.size();
            }
            data->generation = 0;
            d->scheduleCheck();
        }
    }
    if (textChanged && d->inContentsChange)
        d->withholdWordAtCursor(block, text);

    const QVector<WordRange> marks = d->wantedMarks(block, data);
    for (const WordRange &mark : marks)
        setFormat(mark.start, mark.length, d->misspelledFormat);
    data->shown = marks;
}

} // namespace Orthon
