#include "zsearchcontext.h"
#include "zsearchcontext_p.h"

#include "zreplace_p.h"
#include "zsearchreplace_p.h"
#include "zsearchreplaceedits_p.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpressionMatch>

#include <algorithm>
#include <limits>
#include <utility>

namespace
{
// A unit as QTextDocument::toPlainText() gives it: paragraph and line
// separators and frame boundaries become line feeds, no-break spaces spaces.
inline ushort plainUnit(ushort unit)
{
    const bool lineEnd = unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator || unit == 0xfdd0
        || unit == 0xfdd1;
    return lineEnd ? ushort('\n') : (unit == QChar::Nbsp ? ushort(' ') : unit);
}

// Without branches and in blocks of fixed length, so that the compiler
// vectorises it: a line ends every few dozen units. Notes on the way
// whether the text holds a surrogate at all, which spares checking most
// texts for lone ones.
bool toPlainUnits(QString &text)
{
    constexpr int block = 256;
    const int size = text.size();
    ushort *units = reinterpret_cast<ushort *>(text.data());
    unsigned surrogates = 0;
    int i = 0;
    for (; i + block <= size; i += block) {
        ushort *blockUnits = units + i;
        for (int j = 0; j < block; ++j) {
            surrogates |= unsigned(ushort(blockUnits[j] - 0xD800) < 0x800);
            blockUnits[j] = plainUnit(blockUnits[j]);
        }
    }
    for (; i < size; ++i) {
        surrogates |= unsigned(ushort(units[i] - 0xD800) < 0x800);
        units[i] = plainUnit(units[i]);
    }
    return surrogates != 0;
}

// Up to this many units are read one by one.
constexpr int typedLength = 16;

// The plain text of [from, from + length) of the document, as
// QTextDocument::toPlainText() gives it: positions stay document positions.
QString plainText(QTextDocument *document, int from, int length, bool *hasSurrogates = nullptr)
{
    if (hasSurrogates)
        *hasSurrogates = false;
    if (length <= 0)
        return QString();
    QString text;
    const int documentLength = document->characterCount() - 1;
    if (from == 0 && length == documentLength) {
        text = document->toRawText();
    } else if (length <= typedLength) {
        // What typing inserts, without a cursor (which the document would
        // have to keep up to date until it goes).
        text.resize(length);
        for (int i = 0; i < length; ++i)
            text[i] = document->characterAt(from + i);
    } else if (length > documentLength / 2) {
        // A selection's text costs an allocation per fragment, and a
        // replace-all or its undo leaves two fragments per match.
        text = document->toRawText().mid(from, length);
    } else {
        QTextCursor cursor(document);
        cursor.setPosition(from);
        cursor.setPosition(from + length, QTextCursor::KeepAnchor);
        text = cursor.selectedText();
    }
    const bool surrogates = toPlainUnits(text);
    if (hasSurrogates)
        *hasSurrogates = surrogates;
    return text;
}

// How often a long replace-all reports its progress while it searches.
constexpr qint64 progressIntervalMs = 50;
// How many replacements a long replace-all makes between two looks at the
// clock, and, once it processes events, between two reports.
constexpr int editsPerStretch = 4096;
}

ZSearchContextPrivate::ZSearchContextPrivate(ZSearchContext *q)
    : q_ptr(q)
{
}

ZSearchContextPrivate::~ZSearchContextPrivate() = default;

int ZSearchContextPrivate::subjectStart() const
{
    return hasScope ? scope.selectionStart() : 0;
}

int ZSearchContextPrivate::subjectEnd() const
{
    if (!document)
        return 0;
    return hasScope ? scope.selectionEnd() : document->characterCount() - 1;
}

void ZSearchContextPrivate::restart()
{
    Q_Q(ZSearchContext);
    sliceTimer.stop();
    // Whoever shows the old matches must let go of them.
    const bool hadMatches = matches.count() > 0;
    announcedCount = -1;
    matches.setPattern(settings.pattern(), settings.engineOptions());
    if (!document) {
        matches.setText(QString());
        holdsText = false;
        return;
    }
    documentLength = document->characterCount() - 1;
    const int start = subjectStart();
    const int end = subjectEnd();
    if (!matches.isValid()) {
        // Nothing to search: the text is not kept, so edits cost nothing.
        matches.setText(QString());
        holdsText = false;
    } else if (!holdsText || start != knownStart || end != knownEnd) {
        bool hasSurrogates = true;
        const QString text = plainText(document, start, end - start, &hasSurrogates);
        matches.setText(text, hasSurrogates);
        holdsText = true;
    }
    // Otherwise the text kept through the edits is the document's.
    knownStart = start;
    knownEnd = end;
    if (matches.isComplete())
        announceCount();
    else
        sliceTimer.start();
    if (hadMatches)
        Q_EMIT q->matchesChanged(0, documentLength);
}

/*
    The document changed [from, from + removed) into [from, from + added).
    Qt sometimes counts the last paragraph's end in: the lengths are checked
    against the document's own.
*/
void ZSearchContextPrivate::documentChanged(int from, int removed, int added)
{
    Q_Q(ZSearchContext);
    if (replacing && !editing)
        changedWhileReplacing = true;
    const int oldLength = documentLength;
    const int newLength = document->characterCount() - 1;
    documentLength = newLength;
    removed = std::min(removed, oldLength - from);
    added = newLength - oldLength + removed;
    if (from < 0 || removed < 0 || added < 0 || from + added > newLength) {
        from = 0;
        removed = oldLength;
        added = newLength;
    }
    const int delta = added - removed;

    // What of the searched text stayed the same at either end.
    const int s0 = knownStart;
    const int e0 = knownEnd;
    const int s1 = subjectStart();
    const int e1 = subjectEnd();
    const int length0 = e0 - s0;
    const int length1 = e1 - s1;
    int prefix = 0;
    if (s0 < from && s1 == s0)
        prefix = std::min(from, e0) - s0;
    else if (s0 >= from + removed && s1 == s0 + delta)
        prefix = length0;
    int suffix = 0;
    if (e0 > from + removed && e1 == e0 + delta)
        suffix = e0 - std::max(s0, from + removed);
    else if (e0 <= from && e1 == e0)
        suffix = length0;
    const int common = std::min(length0, length1);
    prefix = std::min(prefix, common);
    suffix = std::min(suffix, common - prefix);
    knownStart = s1;
    knownEnd = e1;
    const int removedLength = length0 - prefix - suffix;
    const int insertedLength = length1 - prefix - suffix;
    if (!holdsText || (removedLength == 0 && insertedLength == 0))
        return;

    const QString inserted = replacedText.size() == length1 ? replacedText.mid(prefix, insertedLength)
                                                            : plainText(document, s1 + prefix, insertedLength);
    replacedText.clear();
    const ZSearchMatches::Change change = matches.textChanged(prefix, removedLength, inserted);
    if (change.to > change.from)
        Q_EMIT q->matchesChanged(s1 + change.from, s1 + change.to);
    if (matches.isComplete()) {
        sliceTimer.stop();
        announceCount();
    } else {
        if (announcedCount >= 0) {
            announcedCount = -1;
            Q_EMIT q->matchCountChanged(-1);
        }
        sliceTimer.start();
    }
}

void ZSearchContextPrivate::runSlice()
{
    Q_Q(ZSearchContext);
    const int before = matches.count();
    const int from = before > 0 ? matches.start(before - 1) : 0;
    const bool complete = matches.scan(sliceBudgetNs);
    if (matches.count() > before) {
        const int last = matches.count() - 1;
        Q_EMIT q->matchesChanged(knownStart + from, knownStart + matches.start(last) + std::max(1, matches.length(last)));
    }
    if (complete) {
        sliceTimer.stop();
        announceCount();
    }
}

void ZSearchContextPrivate::announceCount()
{
    Q_Q(ZSearchContext);
    if (!matches.isComplete() || announcedCount == matches.count())
        return;
    announcedCount = matches.count();
    Q_EMIT q->matchCountChanged(announcedCount);
}

void ZSearchContextPrivate::scanPast(int position)
{
    while (!matches.isComplete() && matches.firstStartingAt(position) == matches.count())
        matches.scanTo(std::max(position, matches.knownBelow()) + 1);
}

ZSearchContext::Match ZSearchContextPrivate::matchAt(int index) const
{
    if (index < 0 || index >= matches.count())
        return ZSearchContext::Match();
    return ZSearchContext::Match{knownStart + matches.start(index), matches.length(index)};
}

/*!
    \class ZSearchContext
    \brief The matches of one search in one QTextDocument, kept up to date
    while the document is edited.

    The context searches its document (or a scope in it) for what its
    ZSearchSettings say, with the matching rules of ZFind: the matches are
    exactly those that stepping forwards with ZFind::find() finds (a plain
    pattern at every position, overlapping occurrences included; an
    expression from the end of each match, one character on after an empty
    match). It counts them in slices from the event loop, announces the
    total with matchCountChanged(), and after every change of the document
    searches again only the stretch that the change can affect: the changed
    text and what the pattern can see around it. matchesChanged() says
    where the matches changed, so that a view repaints only what it must.

    An edit searches again what the pattern can see of it: the changed
    text, the look-behind the expression library reports before it (room
    for \\b, ^ after a line feed and the whole-words test included), and
    after it as far as the searches there read. An expression that looks
    far ahead (a lookahead to the end of the text) has each edit search
    again up to where it looks.

    Every edit is a full rescan where a search's result depends on where it
    begins, or where the text cannot be searched in stretches:
    - expressions with \\G, \\K, (*COMMIT), (*SKIP), (*NOTEMPTY_ATSTART)
      or a (*LIMIT_...) setting (the other verbs, such as (*PRUNE) and
      (*THEN), and the settings at a pattern's start do not);
    - expressions whose look-behind the expression library cannot bound;
    - any expression while the text holds a lone surrogate;
    - case-insensitive plain patterns that begin or end with a surrogate.

    replaceAll() replaces every match of the scope in one pass and one undo
    step, as ZReplace does without prompting; replace() replaces one match.
    The settings' FindBackwards, FromCursor, FindIncremental and
    PromptOnReplace bits do not change what the context finds.

    A QTextDocument reports where it changed only once it has a layout, so
    the context gives its document the default layout when it has none yet.
*/

/*!
    \fn void ZSearchContext::matchCountChanged(int count)

    Emitted when the count is complete, with the number of matches, and
    whenever an edit changes it; with -1 when an edit makes a new count
    run.
*/

/*!
    \fn void ZSearchContext::matchesChanged(int from, int to)

    Emitted when the matches in [\a from, \a to) (document positions) are
    other than before: found by the count, or changed by an edit.
*/

/*!
    \fn void ZSearchContext::replaceAllProgress(int done, int total)

    Emitted while a replaceAll() runs longer than progressDelay(), through
    its search and its edits: the events of the application are processed
    after it, so a progress dialog can call cancelReplaceAll(). \a total
    stays the same through one pass: eight times the length of the searched
    text. The search counts the first eighth (\a done is how far into the
    text it got), the edits the other seven (in proportion to the
    replacements made), so \a done only grows; the pass has ended when it
    returns, not when \a done reaches \a total.
*/

/*!
    A context for \a document, with no pattern yet.
*/
ZSearchContext::ZSearchContext(QTextDocument *document, QObject *parent)
    : QObject(parent)
    , d(new ZSearchContextPrivate(this))
{
    d->document = document;
    d->sliceTimer.setInterval(0);
    connect(&d->sliceTimer, &QTimer::timeout, this, [this] { d->runSlice(); });
    if (document) {
        // A document tells where it changed only once it has a layout.
        document->documentLayout();
        connect(document, &QTextDocument::contentsChange, this,
                [this](int from, int removed, int added) { d->documentChanged(from, removed, added); });
        connect(document, &QObject::destroyed, this, [this] { d->restart(); });
    }
    d->restart();
}

ZSearchContext::~ZSearchContext() = default;

/*!
    The document searched; null once it is deleted.
*/
QTextDocument *ZSearchContext::document() const
{
    return d->document;
}

/*!
    What the context searches for.
*/
ZSearchSettings ZSearchContext::settings() const
{
    return d->settings;
}

/*!
    Searches for what \a settings say from now on; the count starts again.
*/
void ZSearchContext::setSettings(const ZSearchSettings &settings)
{
    if (settings == d->settings)
        return;
    d->settings = settings;
    d->restart();
}

/*!
    Searches only [\a start, \a end) of the document, as find in the
    selection does: the text there is searched as a text of its own. The
    range follows edits as a selection does: text typed at its start goes
    before it, text typed at its end into it.
*/
void ZSearchContext::setScope(int start, int end)
{
    if (!d->document)
        return;
    const int length = d->document->characterCount() - 1;
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    d->scope = QTextCursor(d->document);
    d->scope.setPosition(start);
    d->scope.setPosition(end, QTextCursor::KeepAnchor);
    d->hasScope = true;
    d->restart();
}

/*!
    Searches the whole document again.
*/
void ZSearchContext::clearScope()
{
    if (!d->hasScope)
        return;
    d->hasScope = false;
    d->scope = QTextCursor();
    d->restart();
}

/*!
    Whether only a scope of the document is searched.
*/
bool ZSearchContext::hasScope() const
{
    return d->hasScope;
}

/*!
    Where the searched text starts in the document: the scope's start, or 0.
*/
int ZSearchContext::scopeStart() const
{
    return d->subjectStart();
}

/*!
    Where the searched text ends in the document: the scope's end, or the document's.
*/
int ZSearchContext::scopeEnd() const
{
    return d->subjectEnd();
}

/*!
    The text searched: the plain text of the scope, or of the document, as
    QTextDocument::toPlainText() gives it, as it stands after the latest
    change. Its positions count from scopeStart(). The string is shared,
    not copied.
*/
QString ZSearchContext::text() const
{
    return d->matches.text();
}

/*!
    Whether every match is counted.
*/
bool ZSearchContext::isCountComplete() const
{
    return d->matches.isComplete();
}

/*!
    The number of matches, or -1 while they are being counted.
*/
int ZSearchContext::matchCount() const
{
    return d->matches.isComplete() ? d->matches.count() : -1;
}

/*!
    Counts at once what is left to count.
*/
void ZSearchContext::completeCount()
{
    d->matches.scan();
    d->sliceTimer.stop();
    d->announceCount();
}

/*!
    The 1-based ordinal of the match that starts at \a position, 0 when none
    does or the count is not complete.
*/
int ZSearchContext::ordinalOf(int position) const
{
    if (!d->matches.isComplete())
        return 0;
    const int relative = position - d->knownStart;
    const int index = d->matches.firstStartingAt(relative);
    return index < d->matches.count() && d->matches.start(index) == relative ? index + 1 : 0;
}

/*!
    The matches that overlap [\a from, \a to), and the empty ones in it, in
    document order. Counts up to \a to first where the count has not got
    there yet.
*/
QVector<ZSearchContext::Match> ZSearchContext::matchesIn(int from, int to) const
{
    QVector<Match> result;
    const int relativeFrom = std::max(0, from - d->knownStart);
    const int relativeTo = to - d->knownStart;
    if (relativeTo <= relativeFrom && !(relativeTo == relativeFrom && from == to))
        return result;
    d->matches.scanTo(relativeTo + 1);
    int index = d->matches.firstStartingAt(relativeFrom);
    while (index > 0 && d->matches.start(index - 1) + d->matches.length(index - 1) > relativeFrom)
        --index;
    for (; index < d->matches.count() && d->matches.start(index) < std::max(relativeTo, relativeFrom + 1); ++index) {
        if (d->matches.start(index) + std::max(1, d->matches.length(index)) > relativeFrom)
            result.append(d->matchAt(index));
    }
    return result;
}

/*!
    The first match that starts at or after \a position; an invalid match
    when there is none.
*/
ZSearchContext::Match ZSearchContext::nextMatch(int position) const
{
    const int relative = std::max(0, position - d->knownStart);
    d->scanPast(relative);
    return d->matchAt(d->matches.firstStartingAt(relative));
}

/*!
    The last match that starts before \a position; an invalid match when
    there is none.
*/
ZSearchContext::Match ZSearchContext::previousMatch(int position) const
{
    const int relative = position - d->knownStart;
    if (relative <= 0)
        return Match();
    d->matches.scanTo(relative);
    return d->matchAt(d->matches.firstStartingAt(relative) - 1);
}

/*!
    Replaces \a match, which must be one of the context's matches, with
    \a replacement (back-references expanded as the settings say), in one
    undo step. Returns false when \a match is not a match.
*/
bool ZSearchContext::replace(const Match &match, const QString &replacement)
{
    if (!d->document || !match.isValid())
        return false;
    const int relative = match.start - d->knownStart;
    d->matches.scanTo(relative + 1);
    const int index = d->matches.firstStartingAt(relative);
    if (index >= d->matches.count() || d->matches.start(index) != relative || d->matches.length(index) != match.length)
        return false;
    const long options = d->settings.engineOptions();
    const QRegularExpressionMatch object = d->matches.matchObject(index);
    const QString insertion = ZReplaceRules::expandedReplacement(d->matches.text(), replacement, relative, match.length,
                                                                 options, (options & ZFind::RegularExpression) ? &object : nullptr);
    QTextCursor cursor(d->document);
    cursor.setPosition(match.start);
    cursor.setPosition(match.start + match.length, QTextCursor::KeepAnchor);
    cursor.insertText(insertion);
    return true;
}

/*!
    Replaces every match of the searched text with \a replacement, in one
    pass and one undo step, with the results of ZReplace without prompting
    from the start of the scope. Returns the number of replacements, or -1
    when the pass was cancelled: then the text and the undo steps are as
    before. A pass that runs longer than progressDelay() reports its
    progress (replaceAllProgress()) and can be cancelled from it
    (cancelReplaceAll()), while it searches and while it edits. Cancelled
    while it searches, it has changed nothing, and the redo steps are kept
    too; cancelled while it edits, it undoes the edits made (they are one
    undo step), and the redo steps are gone, as after any edit. A change of
    the document by someone else while it searches cancels it; while it
    edits, it stops it, and the replacements made so far stay, one undo step
    under that change, their number returned. A document without undo
    steps (QTextDocument::isUndoRedoEnabled()) is edited in one go, without
    events, as then a cancel could not undo the edits.
*/
int ZSearchContext::replaceAll(const QString &replacement)
{
    return replaceAll(replacement, scopeStart());
}

/*!
    Replaces the matches that start at or after the document position
    \a from, as ZReplace without prompting does when its search starts
    there: the text before \a from is searched only as far as the pattern
    looks back. Returns the number of replacements, or -1 when the pass was
    cancelled, as replaceAll() does. When \a lastReplacement is given, it
    receives where the last replacement starts in the document afterwards
    (-1 when nothing was replaced).
*/
int ZSearchContext::replaceAll(const QString &replacement, int from, int *lastReplacement)
{
    if (lastReplacement)
        *lastReplacement = -1;
    if (d->replacing)
        return 0;
    const bool join = std::exchange(d->joinPreviousEditBlock, false);
    if (!d->document || !d->matches.isValid())
        return 0;
    const ZSearchReplacePass pass(d->settings.pattern(), replacement, d->settings.engineOptions());
    if (!pass.isSupported())
        return 0;
    ZSearchReplaceEdits edits;
    const QString text = d->matches.text();
    const int length = text.size();
    // The search counts the searched text's length once, the edits seven
    // times (they take about that much longer); see replaceAllProgress().
    const qint64 span = qint64(length) * 8;
    const int total = int(std::min<qint64>(span, std::numeric_limits<int>::max()));
    const auto progressAt = [span, total](qint64 units) { return span > 0 ? int(units * total / span) : 0; };
    QPointer<ZSearchContext> guard(this);
    QElapsedTimer clock;
    clock.start();
    qint64 lastReport = -progressIntervalMs;
    d->replacing = true;
    d->cancelRequested = false;
    d->changedWhileReplacing = false;
    // The replacements are gathered first and made afterwards: a pass
    // cancelled while gathering has changed nothing.
    const int start = std::clamp(from - d->knownStart, 0, length);
    pass.run(text, start, [&](int position, int removedLength, const QString &insertion, int originalEnd) {
        edits.append(position, removedLength, insertion);
        const qint64 elapsed = clock.elapsed();
        if (elapsed < d->progressDelay || elapsed - lastReport < progressIntervalMs)
            return true;
        lastReport = elapsed;
        Q_EMIT replaceAllProgress(progressAt(originalEnd), total);
        if (!guard)
            return false;
        QCoreApplication::processEvents();
        return guard && !d->cancelRequested && !d->changedWhileReplacing;
    });
    if (!guard)
        return -1;
    if (d->cancelRequested || d->changedWhileReplacing || !d->document || edits.isEmpty()) {
        d->replacing = false;
        const bool cancelled = d->cancelRequested || d->changedWhileReplacing || !d->document;
        d->cancelRequested = false;
        return cancelled ? -1 : 0;
    }

    // The edits are made a stretch at a time, each stretch an edit block
    // joined to the first (one undo step, and the layout follows each
    // stretch); between stretches, once the pass has run longer than the
    // progress delay, the events are processed. A cancel then undoes the
    // joined step. Without an undo stack there is nothing to undo with: the
    // edits run in one go.
    const bool stoppable = d->document->isUndoRedoEnabled();
    const int offset = d->knownStart;
    QTextCursor cursor(d->document);
    ZSearchReplaceEdits::Progress made = edits.start(d->document);
    bool first = true;
    // What the last stretch cost after its edits: the layout, the report and
    // the events. A stretch's edits take at least as long, so that those
    // cost no more than the edits, however much a document's views and
    // other followers do with each change.
    qint64 overhead = 0;
    while (made.made() < edits.size()) {
        if (first && !join)
            cursor.beginEditBlock();
        else
            cursor.joinPreviousEditBlock();
        first = false;
        const int stretchStart = made.made();
        const qint64 stretchBegan = clock.elapsed();
        bool eventsDue = false;
        do {
            edits.apply(cursor, offset, editsPerStretch, made);
            const qint64 now = clock.elapsed();
            eventsDue = stoppable && now >= d->progressDelay && now - stretchBegan >= overhead;
        } while (made.made() < edits.size() && !eventsDue);
        const qint64 stretchEnded = clock.elapsed();
        // Made in one block, the change is the pass's result, which need
        // not be read back; a stretch is.
        if (stretchStart == 0 && made.made() == edits.size()) {
            d->replacedText = edits.replacedText(text);
            toPlainUnits(d->replacedText);
        }
        d->editing = true;
        cursor.endEditBlock();
        d->editing = false;
        d->replacedText.clear();
        if (made.made() == edits.size() || !eventsDue)
            continue;
        // Deleted meanwhile, the context still leaves the text as before.
        const QPointer<QTextDocument> document = d->document;
        const auto undoEdits = [&document] {
            document->undo();
            document->clearUndoRedoStacks(QTextDocument::RedoStack);
        };
        Q_EMIT replaceAllProgress(progressAt(length + qint64(length) * 7 * made.made() / edits.size()), total);
        if (guard)
            QCoreApplication::processEvents();
        if (!guard) {
            if (document)
                undoEdits();
            return -1;
        }
        if (!d->document) {
            d->replacing = false;
            d->cancelRequested = false;
            return -1;
        }
        if (d->changedWhileReplacing) {
            // Someone else edited the document: its edit is the latest undo
            // step, so what was made stays, as a step of its own.
            d->replacing = false;
            d->cancelRequested = false;
            return made.made();
        }
        overhead = clock.elapsed() - stretchEnded;
        if (d->cancelRequested) {
            d->editing = true;
            undoEdits();
            d->editing = false;
            d->replacing = false;
            d->cancelRequested = false;
            return -1;
        }
    }
    d->replacing = false;
    // Each edit counts in the text the edits before it left: the last one's
    // position is where it stands now.
    if (lastReplacement)
        *lastReplacement = offset + edits.lastPosition();
    return edits.size();
}

/*!
    Cancels the replaceAll() that runs, from a slot connected to
    replaceAllProgress().
*/
void ZSearchContext::cancelReplaceAll()
{
    if (d->replacing)
        d->cancelRequested = true;
}

/*!
    Sets how long a replaceAll() runs before it reports its progress (and
    processes events), in milliseconds; 500 by default.
*/
void ZSearchContext::setProgressDelay(int milliseconds)
{
    d->progressDelay = std::max(0, milliseconds);
}

/*!
    How long a replaceAll() runs before it reports its progress, in milliseconds.
*/
int ZSearchContext::progressDelay() const
{
    return d->progressDelay;
}
