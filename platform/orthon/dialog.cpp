#include "dialog.h"
#include "dialog_p.h"

#include "backgroundchecker.h"
#include "speller.h"

#include <VantroI18n/zlocalizedstring.h>
#include <VantroWidgetsAddons/zmessagebox.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace Orthon
{

// Characters of context shown on each side of the misspelled word.
static const int ContextReach = 40;

DialogPrivate::DialogPrivate(Dialog *qq)
    : q_ptr(qq)
{
}

static QPushButton *makeButton(const QString &text, const char *objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setAutoDefault(false);
    return button;
}

void DialogPrivate::buildUi()
{
    Q_Q(Dialog);
    q->setWindowTitle(zi18nc("@title:window", "Spell Check").toString());

    unknownWordLabel = new QLabel(q);
    unknownWordLabel->setObjectName(QStringLiteral("unknownWordLabel"));
    unknownWordLabel->setTextFormat(Qt::PlainText);
    contextLabel = new QLabel(q);
    contextLabel->setObjectName(QStringLiteral("contextLabel"));
    contextLabel->setTextFormat(Qt::RichText);
    contextLabel->setWordWrap(true);
    replacementEdit = new QLineEdit(q);
    replacementEdit->setObjectName(QStringLiteral("replacementEdit"));
    suggestionList = new QListWidget(q);
    suggestionList->setObjectName(QStringLiteral("suggestionList"));
    languageCombo = new QComboBox(q);
    languageCombo->setObjectName(QStringLiteral("languageCombo"));
    statusLabel = new QLabel(q);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setWordWrap(true);

    replaceButton = makeButton(zi18n("&Replace").toString(), "replaceButton", q);
    replaceButton->setDefault(true);
    replaceAllButton = makeButton(zi18n("Replace &All").toString(), "replaceAllButton", q);
    ignoreButton = makeButton(zi18n("&Ignore").toString(), "ignoreButton", q);
    ignoreAllButton = makeButton(zi18n("I&gnore All").toString(), "ignoreAllButton", q);
    addToDictionaryButton = makeButton(zi18n("Add to &Dictionary").toString(), "addToDictionaryButton", q);
    autoCorrectButton = makeButton(zi18n("A&utocorrect").toString(), "autoCorrectButton", q);
    autoCorrectButton->setVisible(false);
    finishedButton = makeButton(zi18n("&Finished").toString(), "finishedButton", q);
    cancelButton = makeButton(zi18n("&Cancel").toString(), "cancelButton", q);

    auto *word = new QHBoxLayout;
    auto *unknownWordCaption = new QLabel(zi18n("Unknown word:").toString(), q);
    word->addWidget(unknownWordCaption);
    word->addWidget(unknownWordLabel, 1);

    auto *form = new QGridLayout;
    auto *replaceCaption = new QLabel(zi18n("Replace &with:").toString(), q);
    replaceCaption->setBuddy(replacementEdit);
    auto *suggestionsCaption = new QLabel(zi18n("&Suggestions:").toString(), q);
    suggestionsCaption->setBuddy(suggestionList);
    auto *languageCaption = new QLabel(zi18n("&Language:").toString(), q);
    languageCaption->setBuddy(languageCombo);
    form->addWidget(replaceCaption, 0, 0);
    form->addWidget(replacementEdit, 0, 1);
    form->addWidget(suggestionsCaption, 1, 0, Qt::AlignTop);
    form->addWidget(suggestionList, 1, 1);
    form->addWidget(languageCaption, 2, 0);
    form->addWidget(languageCombo, 2, 1);

    auto *actions = new QVBoxLayout;
    for (QPushButton *button : {replaceButton, replaceAllButton, ignoreButton, ignoreAllButton,
                                addToDictionaryButton, autoCorrectButton})
        actions->addWidget(button);
    actions->addStretch();

    auto *middle = new QHBoxLayout;
    middle->addLayout(form, 1);
    middle->addLayout(actions);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(statusLabel, 1);
    bottom->addWidget(finishedButton);
    bottom->addWidget(cancelButton);

    auto *layout = new QVBoxLayout(q);
    layout->addLayout(word);
    layout->addWidget(contextLabel);
    layout->addLayout(middle);
    layout->addLayout(bottom);

    QObject::connect(suggestionList, &QListWidget::currentTextChanged, replacementEdit, &QLineEdit::setText);
    QObject::connect(suggestionList, &QListWidget::itemActivated, q, [this] { slotReplace(); });
    QObject::connect(replaceButton, &QPushButton::clicked, q, [this] { slotReplace(); });
    QObject::connect(replaceAllButton, &QPushButton::clicked, q, [this] { slotReplaceAll(); });
    QObject::connect(ignoreButton, &QPushButton::clicked, q, [this] { slotIgnore(); });
    QObject::connect(ignoreAllButton, &QPushButton::clicked, q, [this] { slotIgnoreAll(); });
    QObject::connect(addToDictionaryButton, &QPushButton::clicked, q, [this] { slotAddToDictionary(); });
    QObject::connect(autoCorrectButton, &QPushButton::clicked, q, [this] { slotAutoCorrect(); });
    QObject::connect(finishedButton, &QPushButton::clicked, q, [this] { slotFinished(); });
    QObject::connect(cancelButton, &QPushButton::clicked, q, &Dialog::reject);
    QObject::connect(languageCombo, QOverload<int>::of(&QComboBox::activated), q,
                     [this](int index) { slotLanguageChosen(index); });
    setWordButtonsEnabled(false);
}

void DialogPrivate::fillLanguages()
{
    languageCombo->clear();
    const QMap<QString, QString> dictionaries = checker->speller().availableDictionaries();
    for (auto it = dictionaries.cbegin(); it != dictionaries.cend(); ++it)
        languageCombo->addItem(it.key(), it.value());
    languageCombo->setCurrentIndex(languageCombo->findData(checker->language()));
    languageCombo->setEnabled(languageCombo->count() > 0);
}

void DialogPrivate::setWordButtonsEnabled(bool enabled)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{replaceButton, replaceAllButton, ignoreButton,
                                                          ignoreAllButton, addToDictionaryButton,
                                                          autoCorrectButton, replacementEdit, suggestionList})
        widget->setEnabled(enabled);
}

void DialogPrivate::reportStatus(const QString &status)
{
    Q_Q(Dialog);
    statusLabel->setText(status);
    Q_EMIT q->spellCheckStatus(status);
}

void DialogPrivate::startChecking(int from)
{
    currentWord.clear();
    currentStart = -1;
    unknownWordLabel->clear();
    contextLabel->clear();
    replacementEdit->clear();
    suggestionList->clear();
    setWordButtonsEnabled(false);
    if (!checker->isValid()) {
        // Nothing could be judged: say so and wait for another language or
        // the user's decision instead of reporting a text free of mistakes.
        reportStatus(zi18n("No dictionary is available for the selected language.").toString());
        return;
    }
    reportStatus(zi18n("Spell checking in progress...").toString());
    checker->setText(buffer);
    checker->checkFrom(from);
}

QString DialogPrivate::contextMarkup(int start, int length) const
{
    const int lineStart = start > 0 ? buffer.lastIndexOf(QLatin1Char('\n'), start - 1) + 1 : 0;
    int lineEnd = buffer.indexOf(QLatin1Char('\n'), start + length);
    if (lineEnd < 0)
        lineEnd = buffer.size();
    const int from = qMax(lineStart, start - ContextReach);
    const int to = qMin(lineEnd, start + length + ContextReach);
    const QString ellipsis = QStringLiteral("\u2026");
    return (from > lineStart ? ellipsis : QString()) + buffer.mid(from, start - from).toHtmlEscaped()
        + QLatin1String("<b>") + buffer.mid(start, length).toHtmlEscaped() + QLatin1String("</b>")
        + buffer.mid(start + length, to - start - length).toHtmlEscaped() + (to < lineEnd ? ellipsis : QString());
}

void DialogPrivate::showMisspelling(const QString &word, int start)
{
    Q_Q(Dialog);
    if (ended)
        return;
    currentWord = word;
    currentStart = start;
    const auto replacement = replaceAllWords.constFind(word);
    if (replacement != replaceAllWords.constEnd()) {
        replaceCurrent(replacement.value());
        return;
    }
    unknownWordLabel->setText(word);
    contextLabel->setText(contextMarkup(start, word.size()));
    suggestionList->clear();
    const QStringList suggestions = checker->suggest(word);
    suggestionList->addItems(suggestions);
    replacementEdit->setText(suggestions.value(0, word));
    setWordButtonsEnabled(true);
    replacementEdit->setFocus();
    replacementEdit->selectAll();
    Q_EMIT q->misspelling(word, start);
}

// The buffer, the checker and the receivers of replace() all see the same
// text, so every reported position counts in the text as corrected so far.
void DialogPrivate::replaceCurrent(const QString &newWord)
{
    Q_Q(Dialog);
    if (currentStart < 0)
        return;
    if (newWord == currentWord) {
        continueAfterCurrent();
        return;
    }
    const QString oldWord = currentWord;
    const int start = currentStart;
    buffer.replace(start, oldWord.size(), newWord);
    checker->replace(start, oldWord, newWord);
    // A receiver may delete the dialog.
    const QPointer<Dialog> alive(q);
    Q_EMIT q->replace(oldWord, start, newWord);
    if (alive)
        continueAfterCurrent();
}

void DialogPrivate::continueAfterCurrent()
{
    currentWord.clear();
    currentStart = -1;
    setWordButtonsEnabled(false);
    checker->continueChecking();
}

void DialogPrivate::slotReplace()
{
    replaceCurrent(replacementEdit->text());
}

void DialogPrivate::slotReplaceAll()
{
    replaceAllWords.insert(currentWord, replacementEdit->text());
    replaceCurrent(replacementEdit->text());
}

void DialogPrivate::slotIgnore()
{
    continueAfterCurrent();
}

void DialogPrivate::slotIgnoreAll()
{
    checker->ignoreWord(currentWord);
    continueAfterCurrent();
}

void DialogPrivate::slotAddToDictionary()
{
    Q_Q(Dialog);
    if (!checker->addWordToPersonal(currentWord)) {
        // The box runs an event loop, in which the dialog may be deleted.
        const QPointer<Dialog> alive(q);
        ZMessageBox::error(q, zi18n("The word \"%1\" could not be saved in the personal dictionary (%2). "
                                    "It is accepted for this session only.")
                                  .subs(currentWord)
                                  .subs(checker->speller().personalDictionaryError())
                                  .toString());
        if (!alive)
            return;
    }
    continueAfterCurrent();
}

void DialogPrivate::slotAutoCorrect()
{
    Q_Q(Dialog);
    const QString replacement = replacementEdit->text();
    const QPointer<Dialog> alive(q);
    if (replacement != currentWord)
        Q_EMIT q->autoCorrect(currentWord, replacement);
    if (alive)
        replaceCurrent(replacement);
}

void DialogPrivate::slotLanguageChosen(int index)
{
    Q_Q(Dialog);
    const QString language = languageCombo->itemData(index).toString();
    if (language.isEmpty() || language == checker->language())
        return;
    checker->changeLanguage(language);
    const QPointer<Dialog> alive(q);
    Q_EMIT q->languageChanged(language);
    if (!alive)
        return;
    // The current word may be right in the new language: search again from it.
    startChecking(currentStart >= 0 ? currentStart : 0);
}

// Ends the check with the corrections made so far.
void DialogPrivate::finish(const QString &status)
{
    Q_Q(Dialog);
    ended = true;
    // A receiver may delete the dialog.
    const QPointer<Dialog> alive(q);
    reportStatus(status);
    if (alive)
        Q_EMIT q->spellCheckDone(buffer);
    if (alive)
        q->accept();
}

void DialogPrivate::slotFinished()
{
    if (ended)
        return;
    checker->stop();
    finish(zi18n("Spell check stopped.").toString());
}

void DialogPrivate::slotCheckerDone()
{
    if (ended)
        return;
    finish(zi18n("Spell check complete.").toString());
}

/*!
    \class Orthon::Dialog
    \brief The spell checking dialog: walks the user through the misspelled
    words of a buffer.

    Give it the text with setBuffer() and show it; apply each replace() to
    the document. Positions in its signals count in the buffer as it is after
    the replacements reported before them.
*/

/*!
    \fn void Orthon::Dialog::misspelling(const QString &word, int start)
    Emitted when the dialog shows the misspelled \a word at \a start, for the
    owner to select it in the document.
*/

/*!
    \fn void Orthon::Dialog::replace(const QString &oldWord, int start, const QString &newWord)
    Emitted when the user replaced \a oldWord at \a start by \a newWord.
*/

/*!
    \fn void Orthon::Dialog::autoCorrect(const QString &currentWord, const QString &replaceWord)
    Emitted when the user asked to replace \a currentWord by \a replaceWord
    automatically from now on (the auto-correction button).
*/

/*!
    \fn void Orthon::Dialog::spellCheckDone(const QString &newBuffer)
    Emitted at the end of the check with \a newBuffer, the buffer with every
    replacement made.
*/

/*!
    \fn void Orthon::Dialog::cancel()
    Emitted when the user cancelled the check; the owner drops the
    replacements reported so far.
*/

/*!
    \fn void Orthon::Dialog::spellCheckStatus(const QString &status)
    Emitted with a \a status message for a status bar ("Spell check
    complete.", ...).
*/

/*!
    \fn void Orthon::Dialog::languageChanged(const QString &language)
    Emitted when the user chose the language \a language in the dialog.
*/

/*!
    Creates the dialog, a child of \a parent, checking with \a checker, which
    it does not own; with a null \a checker it makes one of its own.
*/
Dialog::Dialog(BackgroundChecker *checker, QWidget *parent)
    : Dialog(*new DialogPrivate(this), checker, parent)
{
}

/*!
    For derived dialogs: creates the dialog with \a dd, the private data of
    the derived class, which it takes ownership of, and \a checker.
*/
Dialog::Dialog(DialogPrivate &dd, BackgroundChecker *checker, QWidget *parent)
    : QDialog(parent)
    , d(&dd)
{
    d->checker = checker ? checker : new BackgroundChecker(this);
    d->buildUi();
    d->fillLanguages();
    connect(d->checker.data(), &BackgroundChecker::misspelling, this,
            [this](const QString &word, int start) { d->showMisspelling(word, start); });
    connect(d->checker.data(), &BackgroundChecker::done, this, [this] { d->slotCheckerDone(); });
}

/*!
    Destroys the dialog.
*/
Dialog::~Dialog() = default;

/*!
    Shows the auto-correction button when \a active is true; hidden by
    default.
*/
void Dialog::activeAutoCorrect(bool active)
{
    Q_D(Dialog);
    d->autoCorrectButton->setVisible(active);
}

/*!
    Starts checking \a buffer from its beginning.
*/
void Dialog::setBuffer(const QString &buffer)
{
    Q_D(Dialog);
    d->buffer = buffer;
    d->replaceAllWords.clear();
    d->ended = false;
    d->fillLanguages();
    d->startChecking(0);
}

/*!
    Returns the buffer with the replacements made so far.
*/
QString Dialog::buffer() const
{
    Q_D(const Dialog);
    return d->buffer;
}

/*!
    Cancels the check: cancel() tells the owner to drop every replacement
    reported so far. Escape and closing the window land here too.
*/
void Dialog::reject()
{
    Q_D(Dialog);
    if (!d->ended) {
        d->ended = true;
        if (d->checker)
            d->checker->stop();
        // A receiver may delete the dialog.
        const QPointer<Dialog> alive(this);
        d->reportStatus(zi18n("Spell check canceled.").toString());
        if (alive)
            Q_EMIT cancel();
        if (!alive)
            return;
    }
    QDialog::reject();
}

} // namespace Orthon
