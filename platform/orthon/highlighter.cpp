#include "highlighter.h"
#include "highlighter_p.h"

#include "slicebudget_p.h"
#include "spellcheckdecorator_p.h"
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
// Characters of a long paragraph segmented at a time: far less than a
// budget's worth of work.
static const int CheckChunkLength = 2048;
// QSyntaxHighlighter::setFormat() writes a format for every character; for
// a paragraph with more marks than this, setting the layout's formats in
// one go costs less.
static const int MarksThroughSetFormat = 64;
// Below this size laying out every paragraph is cheap, so marks are shown
// everywhere at once rather than as paragraphs scroll into view.
static const int SmallDocumentBlocks = 1000;
static const int VisibleMargin = 3;
static const int MaximumVisibleBlocks = 300;
// How often marks waiting for Qt's layout of a long document look again.
static const int LayoutPollMs = 100;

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
    : q_ptr(qq)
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

bool HighlighterPrivate::isEnabledFor(const QString &text) const
{
    return speller.isValid()
        && (!decorator || SpellCheckDecoratorPrivate::isEnabledForBlock(decorator, text));
}

void HighlighterPrivate::restartCheck(SpellBlockData *data, const QString &text)
{
    data->generation = generation;
    data->misspellings.clear();
    data->found.clear();
    data->scanFrom = 0;
    data->scanTo = text.size();
}

static void dropWithin(QVector<WordRange> &ranges, int from, int to)
{
    ranges.erase(std::remove_if(ranges.begin(), ranges.end(),
                                [from, to](const WordRange &r) { return r.start < to && from < r.end(); }),
                 ranges.end());
}

// Moves what is known of a paragraph over the change being reported, when
// the change lies inside it: results away from the change stay, and the
// stretch between the cuts around it is checked again. Returns false when
// the paragraph must be checked whole.
bool HighlighterPrivate::followEdit(const QTextBlock &block, SpellBlockData *data, const QString &text)
{
    const int offset = change.from - block.position();
    const int delta = change.added - change.removed;
    if (!inContentsChange || data->generation != generation || offset < 0
        || offset + change.removed > data->textLength || offset + change.added > text.size()
        || data->textLength + delta != text.size())
        return false;
    // Cuts on unchanged characters on either side, so that they were cuts
    // before the change too.
    const int from = offset > 0 ? cutBefore(text, offset - 1) : 0;
    const int to = cutAfter(text, qMin(text.size(), offset + change.added + 1));
    const int oldTo = to - delta;
    auto follow = [from, oldTo, delta](QVector<WordRange> &ranges) {
        QVector<WordRange> kept;
        kept.reserve(ranges.size());
        for (const WordRange &r : qAsConst(ranges)) {
            if (r.end() <= from)
                kept.append(r);
            else if (r.start >= oldTo)
                kept.append({r.start + delta, r.length});
        }
        ranges.swap(kept);
    };
    follow(data->misspellings);
    follow(data->shown);
    if (data->isComplete()) {
        data->scanFrom = from;
        data->scanTo = to;
    } else {
        data->scanFrom = qMin(data->scanFrom <= offset ? data->scanFrom : offset, from);
        data->scanTo = qMax(data->scanTo >= offset + change.removed ? data->scanTo + delta : to, to);
        dropWithin(data->misspellings, data->scanFrom, data->scanTo);
        data->found.erase(std::remove_if(data->found.begin(), data->found.end(),
                                         [data](const WordRange &r) { return r.end() > data->scanFrom; }),
                          data->found.end());
    }
    return true;
}

// Checks on where the last call stopped, until the paragraph is done or the
// budget is spent; the clock is read after every word.
bool HighlighterPrivate::continueCheck(SpellBlockData *data, const QTextBlock &block, const QString &text,
                                       const QElapsedTimer &clock, qint64 budgetNs)
{
    const bool enabled = isEnabledFor(text);
    if (data->generation != generation || enabled != data->enabled || data->textLength != text.size()
        || data->revision != block.revision())
        restartCheck(data, text);
    data->enabled = enabled;
    data->revision = block.revision();
    data->textLength = text.size();
    if (!enabled) {
        data->misspellings.clear();
        data->found.clear();
        data->scanFrom = data->scanTo = 0;
        return true;
    }
    while (!data->isComplete()) {
        const int chunkEnd = cutAfter(text, qMin(data->scanTo, data->scanFrom + CheckChunkLength));
        const QVector<WordRange> words = wordsToCheck(text, data->scanFrom, chunkEnd);
        int resumeAt = chunkEnd;
        for (int i = 0; i < words.size(); ++i) {
            const WordRange &word = words.at(i);
            if (speller.isMisspelled(text.mid(word.start, word.length)))
                data->found.append(word);
            if (i + 1 < words.size() && clock.nsecsElapsed() >= budgetNs) {
                const int cut = cutBefore(text, words.at(i + 1).start);
                if (cut >= word.end()) {
                    resumeAt = cut;
                    break;
                }
            }
        }
        data->scanFrom = resumeAt;
        if (!data->isComplete() && clock.nsecsElapsed() >= budgetNs)
            return false;
    }
    // Merge: the stretch's results go between those before and after it.
    const int after = int(std::lower_bound(data->misspellings.cbegin(), data->misspellings.cend(), data->scanTo,
                                           [](const WordRange &r, int at) { return r.start < at; })
                          - data->misspellings.cbegin());
    if (!data->found.isEmpty()) {
        QVector<WordRange> merged;
        merged.reserve(data->misspellings.size() + data->found.size());
        merged.append(data->misspellings.mid(0, after));
        merged.append(data->found);
        merged.append(data->misspellings.mid(after));
        data->misspellings.swap(merged);
        data->found.clear();
    }
    data->scanFrom = data->scanTo = 0;
    return true;
}

bool HighlighterPrivate::isStale(const QTextBlock &block) const
{
    const SpellBlockData *data = dataFor(block);
    return !data || data->generation != generation || !data->isComplete();
}

QVector<WordRange> HighlighterPrivate::wantedMarks(const QTextBlock &block, const SpellBlockData *data) const
{
    if (!data)
        return {};
    QVector<WordRange> marks = data->generation && data->isComplete() ? data->misspellings : data->shown;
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

void HighlighterPrivate::checkInEdit(SpellBlockData *data, const QTextBlock &block, const QString &text)
{
    Q_Q(Highlighter);
    if (!editTurnOpen) {
        editTurnOpen = true;
        editTurnSpentNs = 0;
        QTimer::singleShot(0, q, [this] { editTurnOpen = false; });
    }
    QElapsedTimer clock;
    clock.start();
    if (!continueCheck(data, block, text, clock, EditBudgetMs * 1000000LL - editTurnSpentNs))
        scheduleCheck();
    editTurnSpentNs += clock.nsecsElapsed();
}

void HighlighterPrivate::withholdWordAtCursor(const QTextBlock &block, const QString &text)
{
    const QTextEdit *textEdit = edit.get();
    if (!textEdit)
        return;
    const QTextCursor cursor = textEdit->textCursor();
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
    return hasWithheld() && withheldStart >= block.position() && withheldEnd <= block.position() + block.length();
}

void HighlighterPrivate::cursorMoved()
{
    const QTextEdit *textEdit = edit.get();
    if (!hasWithheld() || !textEdit)
        return;
    const QTextCursor cursor = textEdit->textCursor();
    const int position = cursor.position();
    if (position >= withheldStart && position <= withheldEnd && withholds(cursor.block()))
        return;
    const QTextBlock block = textEdit->document()->findBlock(withheldStart);
    dropWithheld();
    if (!block.isValid())
        return;
    SpellBlockData *data = ensureData(block);
    if (isStale(block)) {
        QElapsedTimer clock;
        clock.start();
        if (!continueCheck(data, block, block.text(), clock, EditBudgetMs * 1000000LL))
            scheduleCheck();
    }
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

// Qt lays out a long document lazily, from the top, in timer steps. A
// paragraph it has not reached yet lies below everything laid out, so it
// cannot be on screen; asking for its geometry, or marking it dirty, would
// lay it out (and everything before it) at once and restart Qt's steps from
// their smallest size.
static bool isLaidOut(const QTextBlock &block)
{
    return block.isValid() && block.layout() && block.layout()->lineCount() > 0;
}

QPair<int, int> HighlighterPrivate::visibleBlockNumbers() const
{
    Q_Q(const Highlighter);
    const QTextEdit *textEdit = edit.get();
    if (!textEdit || !textEdit->isVisible())
        return {0, -1};
    // Walk down from the top paragraph: hit-testing through the widget, or
    // at the bottom corner, costs milliseconds on a long document.
    QTextDocument *document = q->document();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    const int top = textEdit->verticalScrollBar()->value();
    const QTextBlock first = top <= 0
        ? document->begin()
        : document->findBlock(qMax(0, layout->hitTest(QPointF(0, top), Qt::FuzzyHit)));
    const qreal bottom = top + textEdit->viewport()->height();
    QTextBlock last = first;
    for (int i = 0; isLaidOut(last.next()) && i < MaximumVisibleBlocks; ++i) {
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
    Q_Q(Highlighter);
    QTextDocument *document = q->document();
    if (!document)
        return;
    // Laying a paragraph out again while Qt still works down a long
    // document stalls Qt's own steps: every later keystroke then lays out
    // what is left. Paragraphs Qt has laid out get their marks once it is
    // done (it reports the final size, which shows them again).
    const QTextBlock lastBlock = document->lastBlock();
    const bool layoutSettled = !lastBlock.isVisible() || isLaidOut(lastBlock);
    int from = -1;
    int to = -1;
    for (const QTextBlock &block : blocks) {
        SpellBlockData *data = dataFor(block);
        if (!data || !block.layout() || !block.layout()->preeditAreaText().isEmpty())
            continue;
        const bool laidOut = isLaidOut(block);
        if (laidOut && !layoutSettled) {
            showOnceLaidOut();
            continue;
        }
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
        // A paragraph not laid out yet takes its formats when Qt gets to
        // it; only those laid out need laying out again.
        block.layout()->setFormats(ranges);
        data->shown = marks;
        if (!laidOut)
            continue;
        from = from < 0 ? block.position() : qMin(from, block.position());
        to = qMax(to, block.position() + block.length());
    }
    if (from >= 0)
        document->markContentsDirty(from, to - from);
}

// Qt's final size report normally shows the waiting marks; this catches a
// layout that finishes without one.
void HighlighterPrivate::showOnceLaidOut()
{
    Q_Q(Highlighter);
    if (waitingForLayout)
        return;
    waitingForLayout = true;
    QTimer::singleShot(LayoutPollMs, q, [this] {
        waitingForLayout = false;
        scheduleShow();
    });
}

void HighlighterPrivate::showMarkedHeavily()
{
    if (markedHeavily.isEmpty())
        return;
    const QVector<QTextBlock> blocks = markedHeavily;
    markedHeavily.clear();
    show(blocks);
}

void HighlighterPrivate::runSlice()
{
    Q_Q(Highlighter);
    showMarkedHeavily();
    QTextDocument *document = q->document();
    if (!document)
        return;
    if (!engine->isPersonalDictionaryLoaded()) {
        sliceTimer.stop(); // wordListsChanged() starts it again
        return;
    }
    QElapsedTimer clock;
    clock.start();

    const QPair<int, int> visible = visibleBlockNumbers();
    const qint64 budgetNs = SliceBudgetMs * 1000000LL;
    bool withinBudget = true;
    for (QTextBlock block = document->findBlockByNumber(visible.first);
         withinBudget && block.isValid() && block.blockNumber() <= visible.second; block = block.next()) {
        if (isStale(block))
            withinBudget = continueCheck(ensureData(block), block, block.text(), clock, budgetNs)
                && clock.nsecsElapsed() < budgetNs;
    }

    const int blockCount = document->blockCount();
    QTextBlock block = document->findBlockByNumber(scanBlock);
    while (withinBudget && cleanRun < blockCount) {
        for (int i = 0; i < 64 && cleanRun < blockCount; ++i) {
            if (!block.isValid())
                block = document->begin();
            if (isStale(block)) {
                cleanRun = 0;
                if (!continueCheck(ensureData(block), block, block.text(), clock, budgetNs)) {
                    withinBudget = false;
                    break; // this paragraph goes on in the next slice
                }
            } else {
                ++cleanRun;
            }
            block = block.next();
        }
        withinBudget = withinBudget && clock.nsecsElapsed() < budgetNs;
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
    \brief Marks the misspelled words of a QTextEdit's document with a wavy
    underline.

    Paragraphs are checked in small slices from the event loop, the visible
    ones first, so that opening a long document does not freeze the editor.
    The word being typed is marked only once the cursor leaves it.
*/

/*!
    \fn void Orthon::Highlighter::checkingDone()
    Emitted when every paragraph has been checked with the current
    dictionary.
*/

/*!
    \fn void Orthon::Highlighter::wordNotSaved(const QString &word, const QString &reason)
    Emitted when addWordToDictionary() could not store \a word in the
    personal dictionary; \a reason is the system's account of why ("Read-only
    file system"). The word is accepted for the rest of the session.
*/
void HighlighterPrivate::setDecorator(Highlighter *highlighter, SpellCheckDecorator *newDecorator)
{
    highlighter->d_func()->decorator = newDecorator;
}

/*!
    Starts checking the document of \a edit in the default language, marking
    misspelled words in \a color (red when it is not valid). The highlighter
    becomes a child of \a edit.
*/
Highlighter::Highlighter(QTextEdit *edit, const QColor &color)
    : Highlighter(*new HighlighterPrivate(this, edit, color), edit)
{
}

/*!
    For derived highlighters: starts checking \a edit with \a dd, the private
    data of the derived class, made for that edit, which it takes ownership of.
*/
Highlighter::Highlighter(HighlighterPrivate &dd, QTextEdit *edit)
    : QSyntaxHighlighter(static_cast<QTextDocument *>(nullptr))
    , d(&dd)
{
    connect(&d->sliceTimer, &QTimer::timeout, this, [this] { d->runSlice(); });
    connect(d->engine.data(), &SpellEngine::wordListsChanged, this,
            [this] { d->invalidateAll(); });
    if (!edit)
        return;
    setParent(edit);
    d->edit.watch(this);
    QTextDocument *document = edit->document();
    // Edits reach highlightBlock() from inside the document's change
    // notification, where format changes cost no extra layout; these two
    // connections bracket QSyntaxHighlighter's own.
    connect(document, &QTextDocument::contentsChange, this, [this](int from, int removed, int added) {
        d->inContentsChange = true;
        d->change = {from, removed, added};
    });
    setDocument(document);
    connect(document, &QTextDocument::contentsChange, this, [this] {
        d->inContentsChange = false;
        d->showMarkedHeavily();
    });
    connect(edit, &QTextEdit::cursorPositionChanged, this, [this] { d->cursorMoved(); });
    connect(edit->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { d->scheduleShow(); });
    connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { d->scheduleShow(); });
    d->scheduleCheck();
}

/*!
    Stops checking and removes the marks from the document.
*/
Highlighter::~Highlighter()
{
    // Detach while the private data still exists: detaching clears the
    // marks, and the document reports that change to our connections.
    if (QTextDocument *document = this->document())
        document->disconnect(this);
    if (QObject *edit = d->edit.object())
        edit->disconnect(this);
    setDocument(nullptr);
}

/*!
    The edit given to the constructor; null once it is being destroyed.
*/
QTextEdit *Highlighter::textEdit() const
{
    Q_D(const Highlighter);
    return d->edit.get();
}

/*!
    Follows the edit's events (\a event for \a watched) to notice its
    destruction, then hands them on; returns what QSyntaxHighlighter returns.
*/
bool Highlighter::eventFilter(QObject *watched, QEvent *event)
{
    Q_D(Highlighter);
    d->edit.noteEvent(watched, event);
    return QSyntaxHighlighter::eventFilter(watched, event);
}

/*!
    Returns the language words are checked in; empty without a dictionary.
*/
QString Highlighter::currentLanguage() const
{
    Q_D(const Highlighter);
    return d->speller.language();
}

/*!
    Checks with the dictionary of \a language from now on; an empty one
    means the default language. Paragraphs keep their marks until they are
    re-checked, and only those whose marks change are laid out again.
*/
void Highlighter::setCurrentLanguage(const QString &language)
{
    Q_D(Highlighter);
    const QString before = d->speller.language();
    d->speller.setLanguage(language);
    if (d->speller.language() != before || !d->speller.isValid())
        d->invalidateAll();
}

/*!
    Returns true when a dictionary is loaded, so that words are checked.
*/
bool Highlighter::isActive() const
{
    Q_D(const Highlighter);
    return d->speller.isValid();
}

/*!
    Returns the colour of the marks; invalid means the default red.
*/
QColor Highlighter::misspelledColor() const
{
    Q_D(const Highlighter);
    return d->color;
}

/*!
    Returns true while paragraphs wait to be checked.
*/
bool Highlighter::isChecking() const
{
    Q_D(const Highlighter);
    return d->checking;
}

/*!
    Returns true when \a word is misspelled in the current language.
*/
bool Highlighter::isWordMisspelled(const QString &word) const
{
    Q_D(const Highlighter);
    return d->speller.isMisspelled(word);
}

/*!
    Returns the suggestions for \a word, best first (slow: call it when the
    user asks).
*/
QStringList Highlighter::suggestionsForWord(const QString &word) const
{
    Q_D(const Highlighter);
    return d->speller.suggest(word);
}

/*!
    Adds \a word to the personal dictionary; its marks go everywhere. Returns
    false when the dictionary could not be saved, after emitting
    wordNotSaved(); the word is accepted for the session all the same.
*/
bool Highlighter::addWordToDictionary(const QString &word)
{
    Q_D(Highlighter);
    if (d->speller.addToPersonal(word))
        return true;
    const QString reason = d->speller.personalDictionaryError();
    // A word that is no word (empty, overlong) leaves no reason: nothing failed to save.
    if (!reason.isEmpty())
        Q_EMIT wordNotSaved(word, reason);
    return false;
}

/*!
    Accepts \a word for the rest of the session, in every checked document.
*/
void Highlighter::ignoreWord(const QString &word)
{
    Q_D(Highlighter);
    d->speller.addToSession(word);
}

/*!
    Re-checks the whole document. Unlike QSyntaxHighlighter::rehighlight(),
    it works in slices and leaves alone every paragraph whose marks stay the
    same.
*/
void Highlighter::rehighlight()
{
    Q_D(Highlighter);
    d->invalidateAll();
}

/*!
    Shows the marks of the current paragraph, whose text is \a text, checking
    it at once only while the user edits it; other paragraphs are left to the
    slices.
*/
void Highlighter::highlightBlock(const QString &text)
{
    Q_D(Highlighter);
    const QTextBlock block = currentBlock();
    const bool checkNow = d->inContentsChange && d->withinEditBudget() && d->engine->isPersonalDictionaryLoaded();
    if (!checkNow && !d->dataFor(block)) {
        // Never checked and nothing to show: leave it to the slices, without
        // the cost of user data for every paragraph of a large paste.
        d->scheduleCheck();
        return;
    }
    SpellBlockData *data = d->ensureData(block);
    const bool textChanged = data->textLength != text.size() || data->revision != block.revision();
    if (textChanged && !d->followEdit(block, data, text)) {
        data->generation = 0;
        data->misspellings.clear();
        data->found.clear();
        data->shown.clear();
        data->scanFrom = data->scanTo = 0;
    }
    if (textChanged) {
        data->revision = block.revision();
        data->textLength = text.size();
    }
    if (d->isStale(block)) {
        if (checkNow)
            d->checkInEdit(data, block, text);
        else
            d->scheduleCheck();
    }
    if (textChanged && d->inContentsChange)
        d->withholdWordAtCursor(block, text);

    const QVector<WordRange> marks = d->wantedMarks(block, data);
    if (marks.size() > MarksThroughSetFormat) {
        // Qt clears the paragraph's formats after this; they are set again
        // in one go when it is done with the change.
        data->shown.clear();
        d->markedHeavily.append(block);
        if (!d->inContentsChange)
            d->scheduleShow();
        return;
    }
    for (const WordRange &mark : marks)
        setFormat(mark.start, mark.length, d->misspelledFormat);
    data->shown = marks;
}

} // namespace Orthon
