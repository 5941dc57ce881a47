#include "backgroundchecker.h"
#include "backgroundchecker_p.h"
#include "slicebudget_p.h"

#include <QElapsedTimer>

namespace Orthon
{

// Characters of a long line segmented at a time: a few thousand words cost
// well under a slice.
static const int SegmentLength = 16384;

BackgroundCheckerPrivate::BackgroundCheckerPrivate(BackgroundChecker *qq)
    : q_ptr(qq)
{
    sliceTimer.setSingleShot(true);
    sliceTimer.setInterval(0);
}

int BackgroundCheckerPrivate::lineStart(int at) const
{
    return at <= 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
}

int BackgroundCheckerPrivate::lineEnd(int at) const
{
    const int end = text.indexOf(QLatin1Char('\n'), at);
    return end < 0 ? text.size() : end;
}

void BackgroundCheckerPrivate::forgetLine()
{
    currentLineStart = -1;
    currentLineEnd = -1;
    segmentedFrom = -1;
    segmentedTo = -1;
    words.clear();
    nextWord = 0;
}

void BackgroundCheckerPrivate::enterLineAt(int at)
{
    if (at < currentLineStart || at > currentLineEnd) {
        currentLineStart = lineStart(at);
        currentLineEnd = lineEnd(at);
        segmentedFrom = -1;
    }
    const bool covered = segmentedFrom >= 0 && at >= segmentedFrom
        && (at < segmentedTo || segmentedTo == currentLineEnd);
    if (!covered)
        segmentFrom(at);
}

// Segments the stretch of the current line from the cut at or before
// position, within the line, to a cut some way after it.
void BackgroundCheckerPrivate::segmentFrom(int at)
{
    const QString line = text.mid(currentLineStart, currentLineEnd - currentLineStart);
    const int from = cutBefore(line, at - currentLineStart);
    const int to = cutAfter(line, qMax(from, at - currentLineStart) + SegmentLength);
    words = wordsToCheck(line, from, to);
    for (WordRange &word : words)
        word.start += currentLineStart;
    segmentedFrom = currentLineStart + from;
    segmentedTo = currentLineStart + to;
    nextWord = 0;
}

// Words are judged a line at a time, so that segmentation always sees whole
// compounds and addresses; the clock is read after every word.
void BackgroundCheckerPrivate::runSlice()
{
    Q_Q(BackgroundChecker);
    QElapsedTimer clock;
    clock.start();
    while (position < text.size()) {
        if (clock.elapsed() >= SliceBudgetMs) {
            sliceTimer.start();
            return;
        }
        enterLineAt(position);
        while (nextWord < words.size() && words.at(nextWord).start < position)
            ++nextWord;
        if (speller.isValid()) {
            while (nextWord < words.size()) {
                const WordRange word = words.at(nextWord++);
                const QString candidate = text.mid(word.start, word.length);
                if (speller.isMisspelled(candidate)) {
                    current = word;
                    position = current.end();
                    Q_EMIT q->misspelling(candidate, current.start);
                    return;
                }
                position = word.end();
                if (clock.elapsed() >= SliceBudgetMs)
                    break;
            }
            if (nextWord < words.size())
                continue;
        }
        position = segmentedTo < currentLineEnd ? segmentedTo : currentLineEnd + 1;
    }
    position = text.size();
    current = {-1, 0};
    Q_EMIT q->done();
}

/*!
    \class Orthon::BackgroundChecker
    \brief Searches a text for misspelled words from the event loop.

    Searches a text for misspelled words from the event loop, one at a time:
    start() reports the first through misspelling() and waits;
    continueChecking() goes on after it; done() ends the search. Without a
    dictionary every word passes and done() comes at once.
*/

/*!
    \fn void Orthon::BackgroundChecker::misspelling(const QString &word, int start)
    Emitted for the misspelled \a word at \a start in the text; the search
    waits for continueChecking().
*/

/*!
    \fn void Orthon::BackgroundChecker::done()
    Emitted when the search reached the end of the text.
*/

/*!
    Creates a checker in the default language with no text, a child of
    \a parent.
*/
BackgroundChecker::BackgroundChecker(QObject *parent)
    : BackgroundChecker(*new BackgroundCheckerPrivate(this), parent)
{
}

/*!
    For derived checkers: creates the checker with \a dd, the private data of
    the derived class, which it takes ownership of.
*/
BackgroundChecker::BackgroundChecker(BackgroundCheckerPrivate &dd, QObject *parent)
    : QObject(parent)
    , d(&dd)
{
    connect(&d->sliceTimer, &QTimer::timeout, this, [this] { d->runSlice(); });
}

/*!
    Destroys the checker; a running search stops.
*/
BackgroundChecker::~BackgroundChecker() = default;

/*!
    Makes \a text the text to check and stops a running search; start()
    begins at its start.
*/
void BackgroundChecker::setText(const QString &text)
{
    Q_D(BackgroundChecker);
    d->sliceTimer.stop();
    d->text = text;
    d->forgetLine();
    d->position = 0;
    d->current = {-1, 0};
}

/*!
    Returns the text being checked, with the replacements made by replace().
*/
QString BackgroundChecker::text() const
{
    Q_D(const BackgroundChecker);
    return d->text;
}

/*!
    The line of text around the misspelling reported last.
*/
QString BackgroundChecker::currentContext() const
{
    // Not Q_D(const ...): finding the line fills the line cache.
    if (d->current.start < 0)
        return QString();
    d->enterLineAt(d->current.start);
    return d->text.mid(d->currentLineStart, d->currentLineEnd - d->currentLineStart);
}

/*!
    Checks in \a language from now on (empty: the default language).
*/
void BackgroundChecker::changeLanguage(const QString &language)
{
    Q_D(BackgroundChecker);
    d->speller.setLanguage(language);
}

/*!
    Returns the language words are checked in; empty without a dictionary.
*/
QString BackgroundChecker::language() const
{
    Q_D(const BackgroundChecker);
    return d->speller.language();
}

/*!
    Returns true when a dictionary is loaded.
*/
bool BackgroundChecker::isValid() const
{
    Q_D(const BackgroundChecker);
    return d->speller.isValid();
}

/*!
    Returns the checker's speller, which the checker owns.
*/
Speller &BackgroundChecker::speller()
{
    Q_D(BackgroundChecker);
    return d->speller;
}

/*!
    \overload
*/
const Speller &BackgroundChecker::speller() const
{
    Q_D(const BackgroundChecker);
    return d->speller;
}

/*!
    Starts the search at the start of the text.
*/
void BackgroundChecker::start()
{
    checkFrom(0);
}

/*!
    Restarts the search at \a position, for instance after the language
    changed.
*/
void BackgroundChecker::checkFrom(int position)
{
    Q_D(BackgroundChecker);
    d->position = qBound(0, position, d->text.size());
    d->current = {-1, 0};
    d->sliceTimer.start();
}

/*!
    Goes on with the search after the misspelling reported last.
*/
void BackgroundChecker::continueChecking()
{
    Q_D(BackgroundChecker);
    d->sliceTimer.start();
}

/*!
    Stops the search; continueChecking() resumes it.
*/
void BackgroundChecker::stop()
{
    Q_D(BackgroundChecker);
    d->sliceTimer.stop();
}

/*!
    Replaces \a oldText at \a start by \a newText in the checked text; the
    search goes on after the new text. Nothing changes when \a oldText is not
    found at \a start.
*/
void BackgroundChecker::replace(int start, const QString &oldText, const QString &newText)
{
    Q_D(BackgroundChecker);
    if (start < 0 || start + oldText.size() > d->text.size()
        || QStringView(d->text).mid(start, oldText.size()).compare(oldText) != 0)
        return;
    d->text.replace(start, oldText.size(), newText);
    const int delta = newText.size() - oldText.size();
    // A replacement inside the current line keeps its bounds known: a long
    // line is not searched for its ends again.
    const QLatin1Char lineBreak('\n');
    if (start >= d->currentLineStart && start + oldText.size() <= d->currentLineEnd
        && !oldText.contains(lineBreak) && !newText.contains(lineBreak)) {
        d->currentLineEnd += delta;
        d->segmentedFrom = -1;
    } else {
        d->forgetLine();
    }
    if (d->position >= start + oldText.size())
        d->position += delta;
    else if (d->position > start)
        d->position = start + newText.size();
    d->current = {-1, 0};
}

/*!
    Returns true when \a word is spelled correctly.
*/
bool BackgroundChecker::checkWord(const QString &word) const
{
    Q_D(const BackgroundChecker);
    return d->speller.isCorrect(word);
}

/*!
    Returns the suggestions for \a word, best first.
*/
QStringList BackgroundChecker::suggest(const QString &word) const
{
    Q_D(const BackgroundChecker);
    return d->speller.suggest(word);
}

/*!
    Adds \a word to the personal dictionary; returns false when it could not
    be saved.
*/
bool BackgroundChecker::addWordToPersonal(const QString &word)
{
    Q_D(BackgroundChecker);
    return d->speller.addToPersonal(word);
}

/*!
    Accepts \a word for the rest of the session; returns true when it was
    accepted.
*/
bool BackgroundChecker::ignoreWord(const QString &word)
{
    Q_D(BackgroundChecker);
    return d->speller.addToSession(word);
}

} // namespace Orthon
