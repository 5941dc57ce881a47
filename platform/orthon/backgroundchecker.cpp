#include "backgroundchecker.h"
#include "backgroundchecker_p.h"

#include <QElapsedTimer>

namespace Orthon
{

static const int SliceBudgetMs = 6;

BackgroundCheckerPrivate::BackgroundCheckerPrivate(BackgroundChecker *qq)
    : q(qq)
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

// Words are judged a line at a time, so that segmentation always sees whole
// compounds and addresses and a long buffer is still searched in slices.
void BackgroundCheckerPrivate::runSlice()
{
    QElapsedTimer clock;
    clock.start();
    while (position < text.size()) {
        const int start = lineStart(position);
        const int end = lineEnd(position);
        if (start != cachedLineStart) {
            cachedLineStart = start;
            cachedLine = text.mid(start, end - start);
            cachedWords = wordsToCheck(cachedLine);
        }
        const QString &line = cachedLine;
        if (speller.isValid()) {
            const QVector<WordRange> &words = cachedWords;
            for (const WordRange &word : words) {
                if (start + word.start < position)
                    continue;
                const QString candidate = line.mid(word.start, word.length);
                if (speller.isMisspelled(candidate)) {
                    current = {start + word.start, word.length};
                    position = current.end();
                    Q_EMIT q->misspelling(candidate, current.start);
                    return;
                }
            }
        }
        position = end + 1;
        if (clock.elapsed() >= SliceBudgetMs && position < text.size()) {
            sliceTimer.start();
            return;
        }
    }
    position = text.size();
    current = {-1, 0};
    Q_EMIT q->done();
}

/*!
    \class Orthon::BackgroundChecker
    Searches a text for misspelled words from the event loop, one at a time:
    start() reports the first through misspelling() and waits;
    continueChecking() goes on after it; done() ends the search. Without a
    dictionary every word passes and done() comes at once.
*/
BackgroundChecker::BackgroundChecker(QObject *parent)
    : QObject(parent)
    , d(new BackgroundCheckerPrivate(this))
{
    connect(&d->sliceTimer, &QTimer::timeout, this, [this] { d->runSlice(); });
}

BackgroundChecker::~BackgroundChecker() = default;

void BackgroundChecker::setText(const QString &text)
{
    d->sliceTimer.stop();
    d->text = text;
    d->cachedLineStart = -1;
    d->position = 0;
    d->current = {-1, 0};
}

QString BackgroundChecker::text() const
{
    return d->text;
}

/*!
    The line of text around the misspelling reported last.
*/
QString BackgroundChecker::currentContext() const
{
    if (d->current.start < 0)
        return QString();
    const int start = d->lineStart(d->current.start);
    return d->text.mid(start, d->lineEnd(d->current.start) - start);
}

void BackgroundChecker::changeLanguage(const QString &language)
{
    d->speller.setLanguage(language);
}

QString BackgroundChecker::language() const
{
    return d->speller.language();
}

bool BackgroundChecker::isValid() const
{
    return d->speller.isValid();
}

Speller &BackgroundChecker::speller()
{
    return d->speller;
}

const Speller &BackgroundChecker::speller() const
{
    return d->speller;
}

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
    d->position = qBound(0, position, d->text.size());
    d->current = {-1, 0};
    d->sliceTimer.start();
}

void BackgroundChecker::continueChecking()
{
    d->sliceTimer.start();
}

void BackgroundChecker::stop()
{
    d->sliceTimer.stop();
}

/*!
    Replaces \a oldText at \a start by \a newText in the checked text; the
    search goes on after the new text. Nothing changes when \a oldText is not
    found at \a start.
*/
void BackgroundChecker::replace(int start, const QString &oldText, const QString &newText)
{
    if (start < 0 || start + oldText.size() > d->text.size()
        || d->text.midRef(start, oldText.size()) != oldText)
        return;
    d->text.replace(start, oldText.size(), newText);
    d->cachedLineStart = -1;
    const int delta = newText.size() - oldText.size();
    if (d->position >= start + oldText.size())
        d->position += delta;
    else if (d->position > start)
        d->position = start + newText.size();
    d->current = {-1, 0};
}

bool BackgroundChecker::checkWord(const QString &word) const
{
    return d->speller.isCorrect(word);
}

QStringList BackgroundChecker::suggest(const QString &word) const
{
    return d->speller.suggest(word);
}

bool BackgroundChecker::addWordToPersonal(const QString &word)
{
    return d->speller.addToPersonal(word);
}

bool BackgroundChecker::ignoreWord(const QString &word)
{
    return d->speller.addToSession(word);
}

} // namespace Orthon
