#include "zfind.h"
#include "zfind_p.h"

#include "zfindmatching_p.h"
#include "zfindnextdialog_p.h"

#include <VantroI18n/zlocalizedstring.h>
#include <VantroWidgetsAddons/zmessagebox.h>
#include <VantroWidgetsAddons/zstandardguiitem.h>

#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionMatch>


// ZFindPrivate

ZFindPrivate::~ZFindPrivate()
{
    if (dialog)
        dialog->deleteLater();
}

void ZFindPrivate::init(const QString &newPattern)
{
    Q_Q(ZFind);
    matches = 0;
    pattern = newPattern;
    dialog = nullptr;
    dialogClosed = false;
    lastResult = ZFind::NoMatch;
    index = -1;
    q->setOptions(options);
}

void ZFindPrivate::setText(const QString &newText)
{
    text = newText;
    searchBeforeIndex = false;
    matcher.forgetText();
}

void ZFindPrivate::startNewIncrementalSearch()
{
    // A record made before any block was given (the text came while the
    // engine was not incremental) points at no block: it is no record.
    if (emptyMatch && isKnownBlock(emptyMatch->dataId)) {
        setText(data.at(emptyMatch->dataId).text);
        index = emptyMatch->index;
        currentId = emptyMatch->dataId;
    } else {
        // Start in the first block itself: a match there must not be missed.
        setText(data.isEmpty() ? QString() : data.at(0).text);
        index = (options & ZFind::FindBackwards) ? text.length() : 0;
        currentId = 0;
    }
    matchedLength = 0;
    incrementalPath.clear();
    emptyMatch.reset();
    typedPattern = pattern;
    pattern = QLatin1String("");
}

void ZFindPrivate::adoptPrompt(QDialog *prompt)
{
    Q_Q(ZFind);
    QObject::connect(prompt, &QDialog::finished, q, [this] { slotDialogClosed(); });
    // The parent widget may delete the prompt before the engine.
    QObject::connect(prompt, &QObject::destroyed, q, [this, prompt] {
        if (dialog == prompt)
            dialog = nullptr;
    });
    dialog = prompt;
}

void ZFindPrivate::slotDialogClosed()
{
    Q_Q(ZFind);
    // Set first: a receiver may search again (the prompt must stay away) or
    // delete the engine.
    dialogClosed = true;
    Q_EMIT q->dialogClosed();
}

bool ZFindPrivate::emitMatch()
{
    Q_Q(ZFind);
    // A receiver may delete the engine, or its parent, from any of these.
    const QPointer<ZFind> alive(q);
    if (customIds) {
        Q_EMIT q->highlight(currentId, index, matchedLength);
        if (!alive)
            return false;
        Q_EMIT q->textFoundAtId(currentId, index, matchedLength);
    } else {
        Q_EMIT q->highlight(text, index, matchedLength);
        if (!alive)
            return false;
        Q_EMIT q->textFound(text, index, matchedLength);
    }
    return !alive.isNull();
}

bool ZFindPrivate::isKnownBlock(int id) const
{
    return id >= 0 && id < data.size();
}

ZFindPrivate::Match ZFindPrivate::recordOf(const QString &prefix) const
{
    if (prefix.isEmpty())
        return emptyMatch ? *emptyMatch : Match();
    return incrementalPath.value(prefix);
}

ZFindPrivate::IncrementalStep ZFindPrivate::goBackToShorterPattern()
{
    Match match = recordOf(pattern);
    QString previousPattern = matchedPattern;
    if (match.isNull() || !isKnownBlock(match.dataId)) {
        startNewIncrementalSearch();
        return IncrementalStep::Search;
    }

    // A record in a block that changed since it was searched cannot be
    // trusted: fall back to the longest prefix recorded in a clean block.
    bool clean = true;
    while (data.at(match.dataId).dirty && !pattern.isEmpty()) {
        pattern.chop(1);
        match = incrementalPath.value(pattern);
        clean = false;
        if (match.isNull() || !isKnownBlock(match.dataId)) {
            pattern = typedPattern;
            startNewIncrementalSearch();
            return IncrementalStep::Search;
        }
    }

    while (pattern.length() < previousPattern.length()) {
        incrementalPath.remove(previousPattern);
        previousPattern.chop(1);
    }

    setText(data.at(match.dataId).text);
    index = match.index;
    matchedLength = match.matchedLength;
    currentId = match.dataId;

    if (!clean)
        return IncrementalStep::Search;
    if (!emitMatch())
        return IncrementalStep::Found;
    lastResult = ZFind::Match;
    matchedPattern = pattern;
    return IncrementalStep::Found;
}

/*
    The incremental state machine. Between two find() calls, pattern is what
    the user typed (what pattern() returns) and matchedPattern the longest
    prefix of it that was found, with incrementalPath recording where each
    found prefix matched. A find() compares the two:

    - typed shorter than matched (a deletion): go back to the record of the
      shorter prefix, announced at once when its block is unchanged (Found);
    - typed extends matched: search on from the last match, one more typed
      character at a time;
    - anything else: start again from the first block with the empty prefix.

    For the search, find() keeps the typed pattern in typedPattern and lets
    pattern hold the prefix being searched, since every search function
    reads pattern. runSearchLoop() appends the next typed character after
    each match until the whole typed pattern matched, and on leaving sets
    matchedPattern to the longest prefix found and pattern back to the typed
    one.
*/
ZFindPrivate::IncrementalStep ZFindPrivate::adjustIncrementalPattern()
{
    typedPattern = pattern;
    if (pattern.length() < matchedPattern.length())
        return goBackToShorterPattern();

    if (pattern.length() > matchedPattern.length()) {
        if (pattern.startsWith(matchedPattern, Qt::CaseSensitive)) {
            if (index == -1)
                return IncrementalStep::Failed;
            pattern = typedPattern.left(matchedPattern.length() + 1);
        } else {
            startNewIncrementalSearch();
        }
    } else if (pattern != matchedPattern) {
        startNewIncrementalSearch();
    }
    return IncrementalStep::Search;
}

void ZFindPrivate::recordIncrementalMatch()
{
    const Match match{currentId, index, matchedLength};
    if (pattern.isEmpty())
        emptyMatch = std::make_unique<Match>(match);
    else
        incrementalPath.insert(pattern, match);
}

// One position on, in the direction of the search.
void ZFindPrivate::stepOnePosition()
{
    if (options & ZFind::FindBackwards) {
        --index;
    } else {
        ++index;
        stepOutOfSurrogatePair();
    }
}

/*
    On from the match (or refused candidate) at index. A plain pattern steps
    one position, so that overlapping occurrences are all found. An
    expression goes on as global matching does: forwards from the match's
    end (one whole character on after an empty match), backwards to the
    match before it among the successive matches from the text's start.
*/
void ZFindPrivate::stepPastMatch()
{
    if (!(options & ZFind::RegularExpression)) {
        stepOnePosition();
    } else if (options & ZFind::FindBackwards) {
        // Nothing can end at or before the start and begin before it.
        if (index <= 0)
            index = -1;
        else
            searchBeforeIndex = true;
    } else if (matchedLength > 0) {
        index += matchedLength;
    } else {
        stepOnePosition();
    }
}

int ZFindPrivate::findFromIndex(QRegularExpressionMatch *match)
{
    if (searchBeforeIndex) {
        searchBeforeIndex = false;
        return matcher.findPrevious(text, pattern, index, options, &matchedLength, match);
    }
    return matcher.find(text, pattern, index, options, &matchedLength, match);
}

// An expression started between the two halves of a surrogate pair finds
// nothing at all, which would end a forward search early with matches still
// ahead, so it starts after the whole character instead.
void ZFindPrivate::stepOutOfSurrogatePair()
{
    if ((options & ZFind::RegularExpression) && index > 0 && index < text.size()
        && text.at(index).isLowSurrogate() && text.at(index - 1).isHighSurrogate())
        ++index;
}

ZFind::Result ZFindPrivate::runSearchLoop()
{
    Q_Q(ZFind);
    const bool incremental = options & ZFind::FindIncremental;
    const bool backwards = options & ZFind::FindBackwards;
    for (;;) {
        index = findFromIndex();
        if (incremental && isKnownBlock(currentId))
            data[currentId].dirty = false;

        if (index == -1 && currentId + 1 < data.size()) {
            ++currentId;
            setText(data.at(currentId).text);
            index = backwards ? text.length() : 0;
            continue;
        }

        if (index == -1) {
            if (incremental) {
                matchedPattern = pattern.left(pattern.length() - 1);
                pattern = typedPattern;
            }
            lastResult = ZFind::NoMatch;
            return ZFind::NoMatch;
        }

        if (!q->validateMatch(text, index, matchedLength)) {
            stepPastMatch();
            if (index == -1) {
                // Left as it was: the prefix in pattern, the typed one beside it.
                if (incremental)
                    matchedPattern = typedPattern;
                lastResult = ZFind::NoMatch;
                return ZFind::NoMatch;
            }
            continue;
        }

        if (incremental) {
            recordIncrementalMatch();
            if (pattern.length() < typedPattern.length()) {
                pattern.append(typedPattern.at(pattern.length()));
                continue;
            }
            matchedPattern = pattern;
        }

        ++matches;
        if (!emitMatch())
            return ZFind::Match;
        if (!dialogClosed)
            q->findNextDialog(true)->show();
        lastResult = ZFind::Match;
        return ZFind::Match;
    }
}

// ZFind

/*!
    \class ZFind
    \brief The find engine: searches text that the application hands over,
    block by block, and announces every match by a signal.

    The engine never reads or changes the application's document. Create one
    per search with a pattern and ZFind::Options flags, give it text with
    setData() while needData() is true and call find() until it returns
    NoMatch; highlight the match that textFound() (or textFoundAtId())
    reports. Between matches a modeless "Find Next" prompt lets the user ask
    for the next one (findNext()); at the end of the text shouldRestart() or
    displayFinalDialog() tell the user. With FindIncremental the same object
    searches as the user types, going back without searching again when
    characters are deleted.

    ZReplace derives from it. The static find() functions match without any
    state.

    \sa ZFindDialog, ZReplace

    \enum ZFind::Options
    The option flags, combined in one \c long. Applications may use the bits
    from MinimumUserOption upwards for options of their own.
    \value WholeWordsOnly a match counts only when it is a whole word: letters, digits and "_" make words.
    \value FromCursor the caller started at its cursor rather than at an end of its text; the end-of-text question asks whether to go on from the other end, then clears the flag.
    \value SelectedText the caller searches only its selection (the caller decides what text it hands over).
    \value CaseSensitive letters must match in case.
    \value FindBackwards searches towards the start of the text.
    \value RegularExpression the pattern is a Perl-compatible regular expression.
    \value FindIncremental find-as-you-type mode of the engine.
    \value MinimumUserOption the lowest bit left to applications; no engine operation tests it or any higher one.

    \enum ZFind::Result
    The result of a find() step.
    \value NoMatch the rest of the text holds no match; hand over more text or ask shouldRestart().
    \value Match a match was found and announced.

    \fn void ZFind::highlight(const QString &text, int matchingIndex, int matchedLength)
    Emitted for a match in a block without a caller-chosen id: \a matchedLength
    characters of \a text at \a matchingIndex. Always followed by textFound().

    \fn void ZFind::textFound(const QString &text, int matchingIndex, int matchedLength)
    Emitted for a match, right after highlight(), with the same arguments.

    \fn void ZFind::highlight(int id, int matchingIndex, int matchedLength)
    Emitted for a match in the block the caller gave the id \a id; the match
    is \a matchedLength characters at \a matchingIndex. Always followed by
    textFoundAtId().

    \fn void ZFind::textFoundAtId(int id, int matchingIndex, int matchedLength)
    Emitted for a match in the block \a id, right after the id form of
    highlight(), with the same arguments.

    \fn void ZFind::findNext()
    Emitted when the user presses Find in the "Find Next" prompt; answer it by
    calling find() again.

    \fn void ZFind::optionsChanged()
    Emitted when the engine changed the options itself (the replace engine,
    when the user chooses to replace all without asking).

    \fn void ZFind::dialogClosed()
    Emitted when the user closed a prompt; no prompt is shown again.
*/

/*!
    Creates an engine that searches for \a pattern with the ZFind::Options flags
    \a options. The engine is a child of \a parent, which is also the parent of
    its prompts.
*/
ZFind::ZFind(const QString &pattern, long options, QWidget *parent)
    : ZFind(*new ZFindPrivate, pattern, options, parent)
{
}

/*!
    Creates an engine as the constructor above does and remembers
    \a findDialog, the dialog the search was started from, as the parent of
    its message boxes (while it exists).
*/
ZFind::ZFind(const QString &pattern, long options, QWidget *parent, QWidget *findDialog)
    : ZFind(*new ZFindPrivate, pattern, options, parent, findDialog)
{
}

/*!
    For derived engines: creates the engine with \a dd, the private data of
    the derived class, which it takes ownership of.
*/
ZFind::ZFind(ZFindPrivate &dd, const QString &pattern, long options, QWidget *parent)
    : ZFind(dd, pattern, options, parent, nullptr)
{
}

/*!
    For derived engines: creates the engine with \a dd, the private data of
    the derived class, which it takes ownership of, and remembers
    \a findDialog as the parent of its message boxes.
*/
ZFind::ZFind(ZFindPrivate &dd, const QString &pattern, long options, QWidget *parent,
             QWidget *findDialog)
    : QObject(parent), d(&dd)
{
    Q_D(ZFind);
    d->q_ptr = this;
    d->findDialog = findDialog;
    d->options = options;
    d->init(pattern);
}

/*!
    Destroys the engine; its prompt is deleted later.
*/
ZFind::~ZFind() = default;

/*!
    Returns true when the engine has used up its text and wants the next
    block through setData(). A new engine needs data.
*/
bool ZFind::needData() const
{
    Q_D(const ZFind);
    if (d->options & FindBackwards)
        return d->index < 0 && d->lastResult == NoMatch;
    return d->index == -1;
}

/*!
    Gives the engine the text \a data to search, from \a startPos; -1 starts at
    the start of the text, or at its end with FindBackwards. The same as
    setData(-1, data, startPos).
*/
void ZFind::setData(const QString &data, int startPos)
{
    setData(-1, data, startPos);
}

/*!
    Gives the engine the block \a data with the id \a id (-1: the next one)
    to search from \a startPos (-1: the start of the block, or its end with
    FindBackwards). Matches in blocks with ids of the caller's choice are
    announced by the id form of highlight() and by textFoundAtId(). With
    FindIncremental the engine keeps every block, indexed by id, to search
    them again while the pattern grows; an id beyond the next free one is
    ignored.
*/
void ZFind::setData(int id, const QString &data, int startPos)
{
    Q_D(ZFind);
    if (d->options & FindIncremental) {
        if (id == -1)
            id = d->data.isEmpty() ? 0 : d->currentId + 1;
        else
            d->customIds = true;
        // Block ids are indexes into the list: a gap cannot be stored.
        if (id < 0 || id > d->data.size())
            return;
        const ZFindPrivate::Data block{data, id, true};
        if (id == d->data.size())
            d->data.append(block);
        else
            d->data.replace(id, block);
        if (!needData())
            return;
    }

    d->setText(data);
    if (startPos != -1)
        d->index = startPos;
    else
        d->index = (d->options & FindBackwards) ? d->text.length() : 0;
    d->lastResult = NoMatch;
    d->currentId = id;
}

/*!
    Searches for the next match from where the last one ended and returns
    Match (after emitting highlight() and textFound()) or NoMatch when the
    current text holds no more. Matches refused by validateMatch() are
    skipped. After a match the "Find Next" prompt is shown unless the user
    closed it.
*/
ZFind::Result ZFind::find()
{
    Q_D(ZFind);
    if (d->lastResult == Match && !d->patternChanged) {
        // Only a backward step can leave the text: a match is never at -1.
        d->stepPastMatch();
        if (d->index == -1) {
            d->lastResult = NoMatch;
            return NoMatch;
        }
    }
    d->patternChanged = false;

    if (d->options & FindIncremental) {
        switch (d->adjustIncrementalPattern()) {
        case ZFindPrivate::IncrementalStep::Found:
            return Match;
        case ZFindPrivate::IncrementalStep::Failed:
            return NoMatch;
        case ZFindPrivate::IncrementalStep::Search:
            break;
        }
    }
    return d->runSearchLoop();
}

/*!
    Returns the option flags.
    \sa ZFind::Options
*/
long ZFind::options() const
{
    Q_D(const ZFind);
    return d->options;
}

/*!
    Sets the option flags to \a options; the next find() uses them. Nothing
    else is reset.
*/
void ZFind::setOptions(long options)
{
    Q_D(ZFind);
    d->options = options;
}

/*!
    Returns the pattern searched for.
*/
QString ZFind::pattern() const
{
    Q_D(const ZFind);
    return d->pattern;
}

/*!
    Changes the pattern to \a pattern. A different pattern restarts the match
    count, and the next find() searches from the current match on, so that
    find-as-you-type can extend a match.
*/
void ZFind::setPattern(const QString &pattern)
{
    Q_D(ZFind);
    if (pattern != d->pattern) {
        d->patternChanged = true;
        d->matches = 0;
    }
    d->pattern = pattern;
    setOptions(d->options);
}

/*!
    Returns the number of matches found since the engine was created, the
    pattern changed or resetCounts() was called.
*/
int ZFind::numMatches() const
{
    Q_D(const ZFind);
    return int(d->matches);
}

/*!
    Sets the match count to 0.
*/
void ZFind::resetCounts()
{
    Q_D(ZFind);
    d->matches = 0;
}

/*!
    Called for every candidate match of \a matchedLength characters at
    \a index in \a text; returns true to accept it. The default accepts every
    match; a subclass may refuse some (for example the part of a document
    already searched), and the search then goes on one position further.
*/
bool ZFind::validateMatch(const QString &text, int index, int matchedLength)
{
    Q_UNUSED(text)
    Q_UNUSED(index)
    Q_UNUSED(matchedLength)
    return true;
}

/*!
    Returns the position of the current match, or where the next search
    starts; -1 when the text is used up.
*/
int ZFind::index() const
{
    Q_D(const ZFind);
    return d->index;
}

/*!
    Returns the widget the engine was created with, the parent of its prompts.
*/
QWidget *ZFind::parentWidget() const
{
    return qobject_cast<QWidget *>(parent());
}

/*!
    Returns the parent for message boxes: the find dialog named at
    construction while it exists, else the prompt when it is open, else
    parentWidget().
*/
QWidget *ZFind::dialogsParent() const
{
    Q_D(const ZFind);
    if (d->findDialog)
        return d->findDialog;
    if (d->dialog)
        return d->dialog;
    return parentWidget();
}

/*!
    Returns the modeless "Find Next" prompt, creating it when \a create is true
    and there is none; otherwise returns null when there is none. The engine
    owns the prompt; its Find button emits findNext().
*/
QDialog *ZFind::findNextDialog(bool create)
{
    Q_D(ZFind);
    if (d->dialog || !create)
        return d->dialog;

    auto *prompt = new ZFindNextDialog(d->pattern, parentWidget());
    prompt->setMatchCount(d->matchCountCurrent, d->matchCountTotal);
    connect(prompt->findButton(), &QPushButton::clicked, this, &ZFind::findNext);
    d->adoptPrompt(prompt);
    return prompt;
}

/*!
    Has the find-next prompt show "Match \a current of \a total" under its
    buttons, or "\a total matches" while \a current is 0; a negative
    \a total shows nothing (the default). The engine does not count: its
    owner does, for instance in slices over a document too large to count
    at once.
*/
void ZFind::setMatchCount(int current, int total)
{
    Q_D(ZFind);
    d->matchCountCurrent = current;
    d->matchCountTotal = total;
    if (auto *prompt = qobject_cast<ZFindNextDialog *>(d->dialog))
        prompt->setMatchCount(current, total);
}

/*!
    Closes the "Find Next" prompt (it is deleted later); no prompt is shown
    again during this search.
*/
void ZFind::closeFindNextDialog()
{
    Q_D(ZFind);
    if (d->dialog) {
        d->dialog->deleteLater();
        d->dialog = nullptr;
    }
    d->dialogClosed = true;
}

namespace
{
QString matchCountText(unsigned int matches)
{
    return zi18np("1 match found.", "%1 matches found.").subs(int(matches)).toString();
}
}

/*!
    Tells the user how many matches were found, or that there were none, in
    a message box.
*/
void ZFind::displayFinalDialog() const
{
    Q_D(const ZFind);
    const QString message = d->matches
        ? matchCountText(d->matches)
        : zi18n("<qt>No matches found for '<b>%1</b>'.</qt>")
              .subs(d->pattern.toHtmlEscaped())
              .toString();
    ZMessageBox::information(dialogsParent(), message, QString(), QString(), ZMessageBox::Notify);
}

/*!
    Asks the user at the end of the text whether to go on from the other end
    and returns true when the answer is yes; the caller then hands the whole
    text over again. Without FromCursor and without \a forceAsking it only
    shows displayFinalDialog() and returns false. With \a showNumMatches the
    question says how many matches were found, otherwise that the end (or the
    start) of the document was reached. A yes clears FromCursor.
*/
bool ZFind::shouldRestart(bool forceAsking, bool showNumMatches) const
{
    Q_D(const ZFind);
    if (!forceAsking && !(d->options & FromCursor)) {
        displayFinalDialog();
        return false;
    }

    const bool backwards = d->options & FindBackwards;
    QString message;
    if (!showNumMatches)
        message = backwards ? zi18n("Beginning of document reached.").toString()
                            : zi18n("End of document reached.").toString();
    else if (d->matches)
        message = matchCountText(d->matches);
    else
        message = zi18n("No matches found for '<b>%1</b>'.")
                      .subs(d->pattern.toHtmlEscaped())
                      .toString();
    message += QLatin1String("<br><br>")
        + (backwards ? zi18n("Continue from the end?").toString()
                     : zi18n("Continue from the beginning?").toString());

    // The box runs an event loop, in which the application may delete the engine.
    const QPointer<const ZFind> alive(this);
    const ZMessageBox::ButtonCode answer = ZMessageBox::questionTwoActions(
        dialogsParent(), QLatin1String("<qt>") + message + QLatin1String("</qt>"), QString(),
        ZStandardGuiItem::cont(), ZStandardGuiItem::stop(), QString(), ZMessageBox::Notify);
    if (!alive || answer != ZMessageBox::PrimaryAction)
        return false;
    // Asking again would be pointless: the caller now searches the whole text.
    const_cast<ZFind *>(this)->setOptions(d->options & ~FromCursor);
    return true;
}

/*!
    Returns the position of the next occurrence of \a pattern in \a text
    from \a index (the previous one with FindBackwards), or -1; its length
    goes to \a matchedLength. When \a rmatch is given and the pattern is a
    regular expression, the whole match is copied into it, matched or not.

    Forwards an occurrence begins at \a index or later, backwards at \a index
    or earlier; an index outside the text is taken as the nearer end of the
    text, so a forward search from a negative index starts at 0 and a
    backward search from beyond the end starts at the end, while a forward
    search from beyond the end or a backward one from a negative index finds
    nothing. All three overloads follow this rule.
*/
int ZFind::find(const QString &text, const QString &pattern, int index, long options,
                int *matchedLength, QRegularExpressionMatch *rmatch)
{
    int ignoredLength = 0;
    if (!matchedLength)
        matchedLength = &ignoredLength;
    using namespace ZFindMatching;
    if (!(options & RegularExpression))
        return findPlain(text, pattern, index, options, matchedLength);

    QRegularExpressionMatch match;
    index = expressionStart(text, searchStart(index, text.size(), options), options);
    int found = -1;
    if (index >= 0)
        found = findCheckedRegularExpression(text, expressionFor(pattern, options), index, options,
                                             match);
    *matchedLength = found < 0 ? 0 : match.capturedLength();
    if (rmatch)
        *rmatch = match;
    return found;
}

/*!
    \overload
    Returns the position of the next occurrence of \a pattern in \a text from
    \a index, or -1; the length of the match goes to \a matchedLength.
*/
int ZFind::find(const QString &text, const QString &pattern, int index, long options,
                int *matchedLength)
{
    return find(text, pattern, index, options, matchedLength, nullptr);
}
