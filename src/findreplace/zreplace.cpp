#include "zreplace.h"

#include "zfind_p.h"
#include "zfindmatching_p.h"
#include "zreplace_p.h"
#include "zreplaceoptions.h"
#include "zreplacenextdialog_p.h"

#include <VantroWidgetsAddons/zguiitem.h>
#include <VantroI18n/zlocalizedstring.h>
#include <VantroWidgetsAddons/zmessagebox.h>

#include <QPushButton>
#include <QRegExp>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QStringView>

#include <algorithm>

namespace
{
using ZReplaceOption::BackReference;
using ZReplaceOption::PromptOnReplace;

using ZReplaceOption::CaseConversion;
using ZReplaceOption::PreserveCase;

bool mayHoldBackReferences(const QString &replacement, long options)
{
    return (options & (BackReference | CaseConversion)) && replacement.contains(QLatin1Char('\\'));
}

// The case conversion in force while a replacement is expanded.
class CaseWriter
{
public:
    explicit CaseWriter(QString &out)
        : m_out(out)
    {
    }

    // \U, \L, \E, \u or \l; false for any other character.
    bool takeEscape(QChar c)
    {
        switch (c.unicode()) {
        case 'U': m_run = Run::Upper; return true;
        case 'L': m_run = Run::Lower; return true;
        case 'E': m_run = Run::None; m_next = Run::None; return true;
        case 'u': m_next = Run::Upper; return true;
        case 'l': m_next = Run::Lower; return true;
        default: return false;
        }
    }

    void write(QStringView piece)
    {
        if (piece.isEmpty())
            return;
        if (m_run == Run::None && m_next == Run::None) {
            m_out.append(piece);
            return;
        }
        QString text = piece.toString();
        if (m_run == Run::Upper)
            text = text.toUpper();
        else if (m_run == Run::Lower)
            text = text.toLower();
        if (m_next != Run::None) {
            const int first = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
            const QString head = text.left(first);
            text.replace(0, first, m_next == Run::Upper ? head.toUpper() : head.toLower());
            m_next = Run::None;
        }
        m_out.append(text);
    }

private:
    enum class Run { None, Upper, Lower };
    QString &m_out;
    Run m_run = Run::None;
    Run m_next = Run::None;
};

/*
    One pass over the replacement: a backslash followed by a digit N that
    names a group (N <= highestGroup) becomes the text of group N; anything
    else is copied as written, so a reference to a missing group stays, "\10"
    is group 1 and then "0" and a double backslash is no escape (its second
    backslash can start a reference). Inserted text is never looked at again:
    a captured "\2" stays "\2". With references off (highestGroup < 0) only
    the case escapes are read, and those only with caseEscapes.
*/
template<typename CapturedText>
QString expandReferences(const QString &replacement, int highestGroup,
                         CapturedText capturedText, bool caseEscapes = false)
{
    QString expanded;
    expanded.reserve(replacement.size());
    CaseWriter writer(expanded);
    const int size = replacement.size();
    int copiedUpTo = 0;
    for (int i = 0; i + 1 < size; ++i) {
        if (replacement.at(i) != QLatin1Char('\\'))
            continue;
        const QChar next = replacement.at(i + 1);
        const int group = next.unicode() - '0';
        const bool reference = group >= 0 && group <= 9 && group <= highestGroup;
        if (!reference && !(caseEscapes && QStringLiteral("ULEul").contains(next)))
            continue;
        writer.write(QStringView(replacement).mid(copiedUpTo, i - copiedUpTo));
        if (reference)
            writer.write(capturedText(group));
        else
            writer.takeEscape(next);
        copiedUpTo = i + 2;
        ++i;
    }
    writer.write(QStringView(replacement).mid(copiedUpTo));
    return expanded;
}

int highestReference(int groups, long options)
{
    return (options & BackReference) ? groups : -1;
}

/*
    The replacement in the case of the occurrence: all capitals (two letters
    or more) give all capitals, a capital first letter followed by small ones
    (or a lone capital) gives a capital first letter; small letters and mixed
    case leave the replacement as written.
*/
QString inCaseOf(QStringView occurrence, const QString &replacement)
{
    int upper = 0;
    int lower = 0;
    bool firstIsUpper = false;
    for (const QChar c : occurrence) {
        if (c.isUpper()) {
            firstIsUpper = firstIsUpper || (upper == 0 && lower == 0);
            ++upper;
        } else if (c.isLower()) {
            ++lower;
        }
    }
    if (upper >= 2 && lower == 0)
        return replacement.toUpper();
    if (upper == 1 && firstIsUpper) {
        QString result = replacement;
        for (int i = 0; i < result.size(); ++i) {
            if (!result.at(i).isLetter())
                continue;
            const int length = result.at(i).isHighSurrogate() && i + 1 < result.size() ? 2 : 1;
            result.replace(i, length, result.mid(i, length).toUpper());
            break;
        }
        return result;
    }
    return replacement;
}

QString withCaseOf(const QString &text, int index, int length, const QString &expanded, long options)
{
    if (!(options & PreserveCase))
        return expanded;
    return inCaseOf(QStringView(text).mid(index, length), expanded);
}

// Expands the back-references of replacement for the occurrence of length
// characters at index in text.
QString expandedReplacement(const QString &text, const QString &replacement, int index,
                            int length, long options, const QRegularExpressionMatch *match)
{
    if (!mayHoldBackReferences(replacement, options))
        return withCaseOf(text, index, length, replacement, options);
    const bool caseEscapes = options & CaseConversion;
    const auto matchedText = [&](int) { return text.mid(index, length); };
    QString expanded;
    if (!(options & ZFind::RegularExpression))
        expanded = expandReferences(replacement, highestReference(0, options), matchedText, caseEscapes);
    else if (!match)
        expanded = caseEscapes ? expandReferences(replacement, -1, matchedText, true) : replacement;
    else
        expanded = expandReferences(replacement,
                                    highestReference(match->regularExpression().captureCount(), options),
                                    [match](int group) { return match->captured(group); }, caseEscapes);
    return withCaseOf(text, index, length, expanded, options);
}

// The legacy flavour: "\0" is the matched text, "\N" the expression's
// captured text N.
QString expandedReplacement(const QString &text, const QString &replacement, int index,
                            int length, long options, const QRegExp &pattern)
{
    if (!mayHoldBackReferences(replacement, options))
        return withCaseOf(text, index, length, replacement, options);
    const QStringList captures = pattern.capturedTexts();
    const QString expanded = expandReferences(
        replacement, highestReference(std::max(0, int(captures.size()) - 1), options),
        [&](int group) { return group == 0 ? text.mid(index, length) : captures.at(group); },
        options & CaseConversion);
    return withCaseOf(text, index, length, expanded, options);
}

// Replaces the occurrence and returns the length of the text put in its place.
// Captures is what holds the groups: the match object, or the legacy expression.
template<typename Captures>
int replaceHelper(QString &text, const QString &replacement, int index, long options,
                  const Captures &captures, int length)
{
    const QString expanded =
        expandedReplacement(text, replacement, index, length, options, captures);
    text.replace(index, length, expanded);
    return expanded.size();
}

/*
    Leaves on \a pattern the captures of its match at \a found. The legacy
    search measures a candidate by running the expression on the rest of the
    string it searched: the whole text, or the candidate's line for an
    anchored expression. Running it the same way on the caller's expression
    gives the captures whatever the search did with its own copy.
*/
void captureLegacyMatch(const QString &text, const QRegExp &pattern, int found)
{
    const int lineEnd =
        ZFindMatching::isAnchored(pattern.pattern()) ? text.indexOf(QLatin1Char('\n'), found) : -1;
    pattern.indexIn(text.mid(found, lineEnd == -1 ? -1 : lineEnd - found));
}

int nextStart(int found, int replacedLength, long options)
{
    return (options & ZFind::FindBackwards) ? found - 1 : found + replacedLength;
}
}

class ZReplacePrivate : public ZFindPrivate
{
    Q_DECLARE_PUBLIC(ZReplace)

public:
    explicit ZReplacePrivate(const QString &replacementText)
        : replacement(replacementText)
    {
    }

    QRegularExpressionMatch *matchObject() { return (options & ZFind::RegularExpression) ? &match : nullptr; }

    int findOccurrence();
    // These two return false when a receiver deleted the engine.
    bool askAboutOccurrence();
    ZReplaceNextDialog *nextDialog();
    bool takePendingOccurrence();
    void continueAfterAnswer();
    bool doReplace();
    void slotSkip();
    void slotReplace();
    void slotReplaceAll();

    QString replacement;
    int replacements = 0;
    QRegularExpressionMatch match;
    // True from the moment the prompt asks about an occurrence until one of
    // its buttons answered or the search went on: a button pressed at any
    // other time (a stale prompt, a second click) has nothing to act on.
    bool occurrencePending = false;
};

// The matcher keeps the compiled expression and what it learnt about the
// text between calls, which a replace-all over many occurrences relies on.
int ZReplacePrivate::findOccurrence()
{
    return findFromIndex(matchObject());
}

bool ZReplacePrivate::askAboutOccurrence()
{
    Q_Q(ZReplace);
    const QString matchedText = text.mid(index, matchedLength);
    QString replacedText = matchedText;
    replaceHelper(replacedText, replacement, 0, options, matchObject(), matchedLength);

    ZReplaceNextDialog *prompt = nextDialog();
    prompt->setLabel(matchedText, replacedText);
    prompt->show();
    occurrencePending = true;

    const QPointer<ZReplace> alive(q);
    Q_EMIT q->highlight(text, index, matchedLength);
    if (!alive)
        return false;
    Q_EMIT q->textFound(text, index, matchedLength);
    return !alive.isNull();
}

ZReplaceNextDialog *ZReplacePrivate::nextDialog()
{
    Q_Q(ZReplace);
    if (auto *prompt = qobject_cast<ZReplaceNextDialog *>(dialog))
        return prompt;
    // A find prompt that the application asked for does not belong here.
    if (dialog)
        dialog->deleteLater();

    auto *prompt = new ZReplaceNextDialog(q->parentWidget());
    QObject::connect(prompt->replaceAllButton(), &QPushButton::clicked, q,
                     [this] { slotReplaceAll(); });
    QObject::connect(prompt->skipButton(), &QPushButton::clicked, q, [this] { slotSkip(); });
    QObject::connect(prompt->replaceButton(), &QPushButton::clicked, q,
                     [this] { slotReplace(); });
    adoptPrompt(prompt);
    return prompt;
}

bool ZReplacePrivate::takePendingOccurrence()
{
    const bool pending = occurrencePending;
    occurrencePending = false;
    return pending;
}

// After Replace or Skip: go on with the search, unless the user closed the
// prompt; it is then deleted instead, and the search waits for the
// application.
void ZReplacePrivate::continueAfterAnswer()
{
    Q_Q(ZReplace);
    if (dialogClosed) {
        if (dialog)
            dialog->deleteLater();
        dialog = nullptr;
        return;
    }
    Q_EMIT q->findNext();
}

bool ZReplacePrivate::doReplace()
{
    Q_Q(ZReplace);
    const QString expanded = expandedReplacement(text, replacement, index, matchedLength, options, matchObject());
    // The match shares the text; letting go of it (and telling the matcher,
    // which drops its own) lets the text change in place instead of being
    // copied for every occurrence.
    match = QRegularExpressionMatch();
    matcher.textChanged(index, matchedLength, expanded.size());
    text.replace(index, matchedLength, expanded);
    const int replacedLength = expanded.size();

    const QPointer<ZReplace> alive(q);
    Q_EMIT q->replace(text, index, replacedLength, matchedLength);
    if (!alive)
        return false;
    Q_EMIT q->textReplaced(text, index, replacedLength, matchedLength);
    if (!alive)
        return false;
    ++replacements;

    // An empty occurrence (an empty pattern, or an expression such as "x*"
    // that matched nothing) would be found again at the same place: step
    // over one character so that each position gets the replacement once.
    // Backwards, an expression goes on to the match before the replaced
    // occurrence (the matcher keeps what the edit cannot have changed).
    if ((options & ZFind::FindBackwards) && (options & ZFind::RegularExpression)) {
        stepPastMatch();
    } else if (options & ZFind::FindBackwards) {
        --index;
    } else {
        index += replacedLength + (matchedLength == 0 ? 1 : 0);
        stepOutOfSurrogatePair();
    }
    return true;
}

void ZReplacePrivate::slotSkip()
{
    if (!takePendingOccurrence()) {
        if (dialogClosed)
            continueAfterAnswer();
        return;
    }
    stepPastMatch();
    continueAfterAnswer();
}

void ZReplacePrivate::slotReplace()
{
    if (!takePendingOccurrence()) {
        if (dialogClosed)
            continueAfterAnswer();
        return;
    }
    if (doReplace())
        continueAfterAnswer();
}

void ZReplacePrivate::slotReplaceAll()
{
    Q_Q(ZReplace);
    if (!takePendingOccurrence() || !doReplace())
        return;
    q->setOptions(options & ~PromptOnReplace);
    const QPointer<ZReplace> alive(q);
    Q_EMIT q->optionsChanged();
    if (alive)
        Q_EMIT q->findNext();
}

/*!
    \namespace ZReplaceOption
    \brief The replace-only option bits, the values of ZReplaceDialog::Options,
    for code that uses the replace engine without the dialog.
*/

/*!
    \var ZReplaceOption::PromptOnReplace
    Asks the user before each replacement.
*/

/*!
    \var ZReplaceOption::BackReference
    The replacement may hold back-references to the pattern's captured groups.
*/

/*!
    \var ZReplaceOption::PreserveCase
    A replacement of a word written in capitals, or with a capital first
    letter, is written the same way; other words get the replacement as
    typed. Off unless set.
*/

/*!
    \var ZReplaceOption::CaseConversion
    With back-references, "\\U" and "\\L" up to "\\E" write the following
    text in upper or lower case, "\\u" and "\\l" the next character. Off
    unless set.
*/

/*!
    \class ZReplace
    \brief Replaces a pattern in text handed over by the application, with or
    without asking before each occurrence.

    The engine never touches the application's document: each replacement is
    announced by replace() and textReplaced(), which carry the whole text as
    it is after that replacement, the position, the length of the inserted
    text and the length of the replaced occurrence.
*/

/*!
    \fn void ZReplace::replace(const QString &text, int replacementIndex, int replacedLength, int matchedLength)
    Emitted for every replacement: \a matchedLength characters at
    \a replacementIndex were replaced by \a replacedLength characters, and
    \a text is the engine's text after the change. Always followed by
    textReplaced() with the same arguments.
*/

/*!
    \fn void ZReplace::textReplaced(const QString &text, int replacementIndex, int replacedLength, int matchedLength)
    Emitted right after the replace() signal, with the same arguments; apply
    the change to the document here: the inserted text is
    <tt>text.mid(replacementIndex, replacedLength)</tt>, where
    \a matchedLength characters were before.
*/

/*!
    Creates an engine that replaces \a pattern with \a replacement, with the
    ZFind::Options and ZReplaceDialog::Options flags \a options. The engine is a
    child of \a parent, which is also the parent of its prompts. The
    replacement may refer to the pattern's captured groups with
    back-references when \a options holds BackReference.
*/
ZReplace::ZReplace(const QString &pattern, const QString &replacement, long options,
                   QWidget *parent)
    : ZFind(*new ZReplacePrivate(replacement), pattern, options, parent)
{
}

/*!
    Creates an engine as the constructor above does and remembers
    \a replaceDialog, the dialog the replacement was started from, as the
    parent of its message boxes (while it exists).
*/
ZReplace::ZReplace(const QString &pattern, const QString &replacement, long options,
                   QWidget *parent, QWidget *replaceDialog)
    : ZFind(*new ZReplacePrivate(replacement), pattern, options, parent, replaceDialog)
{
}

/*!
    Destroys the engine; its prompt is deleted later.
*/
ZReplace::~ZReplace() = default;

/*!
    Returns the number of replacements done since construction or the last
    resetCounts().
*/
int ZReplace::numReplacements() const
{
    Q_D(const ZReplace);
    return d->replacements;
}

/*!
    Sets the match count and the replacement count to 0.
*/
void ZReplace::resetCounts()
{
    Q_D(ZReplace);
    ZFind::resetCounts();
    d->replacements = 0;
}

/*!
    Replaces in the current text. Without prompting, every remaining
    occurrence is replaced and NoMatch is returned. With prompting, the next
    occurrence is shown in the "Replace" prompt and Match is returned; the
    prompt's buttons then replace or skip it and emit findNext().
*/
ZFind::Result ZReplace::replace()
{
    Q_D(ZReplace);
    d->occurrencePending = false;
    // Covers a backward search whose last answered occurrence was at 0, and
    // keeps a call made while the engine waits for text from acting on
    // text it already used up.
    if (d->index < 0) {
        d->lastResult = NoMatch;
        return NoMatch;
    }

    for (;;) {
        d->index = d->findOccurrence();
        if (d->index == -1)
            break;
        if (!validateMatch(d->text, d->index, d->matchedLength)) {
            d->stepPastMatch();
            if (d->index == -1)
                break;
            continue;
        }
        if (d->options & PromptOnReplace) {
            d->lastResult = Match;
            d->askAboutOccurrence();
            return Match;
        }
        if (!d->doReplace())
            return NoMatch;
        if (d->index == -1)
            break;
    }
    d->lastResult = NoMatch;
    return NoMatch;
}

/*!
    Returns the "Replace" prompt. When there is none, a new one is built if
    \a create is true; otherwise null is returned.
*/
QDialog *ZReplace::replaceNextDialog(bool create)
{
    Q_D(ZReplace);
    if (d->dialog || !create)
        return d->dialog;
    return d->nextDialog();
}

/*!
    Closes the "Replace" prompt (it is deleted later); no prompt is shown again
    during this search.
*/
void ZReplace::closeReplaceNextDialog()
{
    closeFindNextDialog();
}

namespace
{
QString replacementCountText(int replacements)
{
    if (replacements == 0)
        return zi18n("No text was replaced.").toString();
    return zi18np("1 replacement done.", "%1 replacements done.").subs(replacements).toString();
}
}

/*!
    Asks whether to restart at the other end of the document. Without
    \a forceAsking, and unless the search started at the cursor or asked
    before each replacement, only the final count is shown and false is
    returned.
*/
bool ZReplace::shouldRestart(bool forceAsking, bool showNumMatches) const
{
    Q_D(const ZReplace);
    if (!forceAsking && !(d->options & (FromCursor | PromptOnReplace))) {
        displayFinalDialog();
        return false;
    }

    const bool backwards = d->options & FindBackwards;
    QString message;
    if (showNumMatches)
        message = replacementCountText(d->replacements);
    else if (backwards)
        message = zi18n("Beginning of document reached.").toString();
    else
        message = zi18n("End of document reached.").toString();
    message += QLatin1Char('\n');
    if (backwards)
        message += zi18n("Do you want to restart search from the end?").toString();
    else
        message += zi18n("Do you want to restart search at the beginning?").toString();

    const ZGuiItem restart(zi18nc("@action:button Restart find & replace", "Restart").toString());
    const ZGuiItem stop(zi18nc("@action:button Stop find & replace", "Stop").toString());
    // The box runs an event loop, in which the application may delete the engine.
    const QPointer<const ZReplace> alive(this);
    const ZMessageBox::ButtonCode answer = ZMessageBox::questionTwoActions(
        parentWidget(), message, QString(), restart, stop, QString(), ZMessageBox::Notify);
    return alive && answer == ZMessageBox::PrimaryAction;
}

/*!
    Tells the user in a message box how many replacements were done, or that
    no text was replaced.
*/
void ZReplace::displayFinalDialog() const
{
    Q_D(const ZReplace);
    ZMessageBox::information(parentWidget(), replacementCountText(d->replacements), QString(), QString(),
                             ZMessageBox::Notify);
}

/*!
    Replaces the first occurrence of \a pattern in \a text found from \a index
    with \a replacement, expanding back-references when the options ask for
    them. The length of the inserted text goes to \a replacedLength. Returns
    the position at which the next search should start, or -1 when nothing
    was found; \a text is then unchanged.
*/
int ZReplace::replace(QString &text, const QString &pattern, const QString &replacement,
                      int index, long options, int *replacedLength)
{
    int matchedLength = 0;
    QRegularExpressionMatch match;
    const bool regularExpression = options & RegularExpression;
    const int found = ZFind::find(text, pattern, index, options, &matchedLength,
                                  regularExpression ? &match : nullptr);
    if (found == -1)
        return -1;
    const int inserted = replaceHelper(text, replacement, found, options,
                                       regularExpression ? &match : nullptr, matchedLength);
    if (replacedLength)
        *replacedLength = inserted;
    return nextStart(found, inserted, options);
}

/*!
    \overload
    Replaces the first match of the regular expression \a pattern in \a text
    from \a index with \a replacement, for code written against QRegExp.
    Returns where the next search should start, or -1 when nothing matched;
    the length of the inserted text goes to \a replacedLength.
*/
int ZReplace::replace(QString &text, const QRegExp &pattern, const QString &replacement,
                      int index, long options, int *replacedLength)
{
    int matchedLength = 0;
    const int found = ZFind::find(text, pattern, index, options, &matchedLength);
    if (found == -1)
        return -1;
    if (mayHoldBackReferences(replacement, options))
        captureLegacyMatch(text, pattern, found);
    const int inserted = replaceHelper(text, replacement, found, options, pattern, matchedLength);
    if (replacedLength)
        *replacedLength = inserted;
    return nextStart(found, inserted, options);
}

QString ZReplaceRules::expandedReplacement(const QString &text, const QString &replacement, int index,
                                           int length, long options, const QRegularExpressionMatch *match)
{
    return ::expandedReplacement(text, replacement, index, length, options, match);
}

QString ZReplaceRules::replacementCountText(int replacements)
{
    return ::replacementCountText(replacements);
}
