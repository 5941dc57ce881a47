#include "zreplacedialog.h"
#include "zreplacedialog_p.h"

#include <VantroCompletion/zhistorycombobox.h>
#include <VantroI18n/zlocalizedstring.h>
#include <VantroWidgetsAddons/zmessagebox.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QShowEvent>

ZReplaceDialogPrivate::~ZReplaceDialogPrivate() = default;

namespace
{
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

/*
    Whether the replacement refers to a group greater than captures. A reference is a run of
    backslashes of odd length followed by decimal digits: an even run only
    escapes backslashes. The replacement is scanned by hand, in one pass,
    rather than with an expression: an expression matches nothing at all in
    a text with a lone surrogate, which would let any reference through.
*/
bool refersBeyond(const QString &replacement, int captures)
{
    const int size = replacement.size();
    for (int i = 0; i < size;) {
        if (replacement.at(i) != QLatin1Char('\\')) {
            ++i;
            continue;
        }
        int run = 0;
        for (; i < size && replacement.at(i) == QLatin1Char('\\'); ++i)
            ++run;
        const int digitsStart = i;
        for (; i < size && isAsciiDigit(replacement.at(i)); ++i) {
        }
        if (run % 2 == 0 || i == digitsStart)
            continue;
        bool fits = false;
        // Too many digits for an int is certainly more than the pattern has.
        const int number = replacement.mid(digitsStart, i - digitsStart).toInt(&fits);
        if (!fits || number > captures)
            return true;
    }
    return false;
}
}

// Every back-reference in the replacement must name a capture of the
// pattern; tells the user when one does not.
bool ZReplaceDialogPrivate::placeholdersExistInPattern()
{
    Q_Q(ZReplaceDialog);

    const int caps = patternExpression().captureCount();
    if (refersBeyond(q->replacement(), caps)) {
        const QString beyond =
            zi18n("Your replacement string is referencing a capture greater than '\\%1', ")
                .subs(caps)
                .toString();
        const QString defined = caps != 0
            ? zi18np("but your pattern only defines 1 capture.",
                     "but your pattern only defines %1 captures.")
                  .subs(caps)
                  .toString()
            : zi18n("but your pattern defines no captures.").toString();
        ZMessageBox::information(q, beyond + defined + zi18n("\nPlease correct.").toString(),
                                 QString(), QString(), ZMessageBox::Notify);
        return false;
    }
    return true;
}

bool ZReplaceDialogPrivate::slotOk()
{
    Q_Q(ZReplaceDialog);

    // A pattern that does not compile is left to the find dialog's check, so
    // that the user hears about the syntax error rather than about captures.
    if (regExp->isChecked() && backRef->isChecked() && patternExpression().isValid()
        && !placeholdersExistInPattern())
        return false;
    QPointer<ZReplaceDialog> guard(q);
    const bool accepted = ZFindDialogPrivate::slotOk();
    // An owner may delete the dialog while it reacts to okClicked().
    if (!guard)
        return accepted;
    // Remembered even when the pattern was refused: the user typed it to use
    // it, and finds it again once the pattern is corrected.
    replace->addToHistory(q->replacement());
    return accepted;
}

/*!
    \class ZReplaceDialog
    \brief The dialog in which the user types a pattern, a replacement and
    chooses find and replace options.

    Like the find dialog it only collects input. Before reporting OK it
    checks that every placeholder of the replacement names a capture of the
    pattern.
*/

/*!
    \enum ZReplaceDialog::Options
    The replace-only option flags. They share one \c long with ZFind::Options.
    \value PromptOnReplace asks the user before each replacement.
    \value BackReference the replacement may hold back-references to the pattern's captured groups.
*/

/*!
    Builds a replace dialog. Only the find flags of \a options are applied;
    "Prompt on replace" starts checked and "Use placeholders" unchecked until
    setOptions() is called. \a replaceStrings is installed at the first show.
*/
ZReplaceDialog::ZReplaceDialog(QWidget *parent, long options, const QStringList &findStrings,
                               const QStringList &replaceStrings, bool hasSelection)
    : ZFindDialog(*new ZReplaceDialogPrivate, parent, options, findStrings, hasSelection, true)
{
    Q_D(ZReplaceDialog);
    d->replaceStrings = replaceStrings;
    // A dialog titled only with the application's name does not say what it
    // is for; the find dialog says "Find Text".
    setWindowTitle(zi18n("Replace Text").toString());
}

/*!
    Destroys the dialog.
*/
ZReplaceDialog::~ZReplaceDialog() = default;

/*!
    Returns the find options of the dialog together with PromptOnReplace and
    BackReference as the user chose them.
*/
long ZReplaceDialog::options() const
{
    Q_D(const ZReplaceDialog);
    long options = ZFindDialog::options();
    if (d->promptOnReplace->isChecked())
        options |= PromptOnReplace;
    if (d->backRef->isChecked())
        options |= BackReference;
    return options;
}

/*!
    Sets the find options and the replace options PromptOnReplace and
    BackReference from \a options.
*/
void ZReplaceDialog::setOptions(long options)
{
    Q_D(ZReplaceDialog);
    ZFindDialog::setOptions(options);
    d->promptOnReplace->setChecked(options & PromptOnReplace);
    d->backRef->setChecked(options & BackReference);
}

/*!
    Returns the replacement text as the user typed it.
*/
QString ZReplaceDialog::replacement() const
{
    Q_D(const ZReplaceDialog);
    return d->replace->currentText();
}

/*!
    Replaces the replacement history by \a strings, newest first; an empty
    list clears it.
*/
void ZReplaceDialog::setReplacementHistory(const QStringList &strings)
{
    Q_D(ZReplaceDialog);
    if (strings.isEmpty())
        d->replace->clearHistory();
    else
        d->replace->setHistoryItems(strings, true);
}

/*!
    Returns the replacement history. While the replacement field is empty the
    list starts with an empty string, so that replacing with nothing is kept
    with the history.
*/
QStringList ZReplaceDialog::replacementHistory() const
{
    Q_D(const ZReplaceDialog);
    QStringList history = d->replace->historyItems();
    if (d->replace->lineEdit()->text().isEmpty())
        history.prepend(QString());
    return history;
}

/*!
    Returns an empty widget inside the replace group for the caller's own
    controls, created on the first call. The dialog owns it.
*/
QWidget *ZReplaceDialog::replaceExtension() const
{
    Q_D(const ZReplaceDialog);
    if (!d->replaceExtension) {
        auto *extension = new QWidget(d->replaceGrp);
        d->replaceLayout->addWidget(extension, 3, 0, 1, 2);
        const_cast<ZReplaceDialogPrivate *>(d)->replaceExtension = extension;
    }
    return d->replaceExtension;
}

/*!
    Installs the replacement history given at construction at the first show
    and hands \a e on to the find dialog.
*/
void ZReplaceDialog::showEvent(QShowEvent *e)
{
    Q_D(ZReplaceDialog);
    if (!d->initialShowDone) {
        d->initialShowDone = true;
        if (!d->replaceStrings.isEmpty()) {
            setReplacementHistory(d->replaceStrings);
            d->replace->lineEdit()->setText(d->replaceStrings.first());
        }
    }
    ZFindDialog::showEvent(e);
}
