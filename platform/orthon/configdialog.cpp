#include "configdialog.h"
#include "configdialog_p.h"

#include <VantroWidgetsAddons/zguiitem.h>
#include <VantroI18n/zlocalizedstring.h>
#include <VantroWidgetsAddons/zmessagebox.h>
#include <VantroWidgetsAddons/zstandardguiitem.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace Orthon
{

ConfigDialogPrivate::ConfigDialogPrivate(ConfigDialog *qq)
    : q_ptr(qq)
{
}

void ConfigDialogPrivate::buildUi()
{
    Q_Q(ConfigDialog);
    q->setWindowTitle(zi18nc("@title:window", "Spell Checking Configuration").toString());

    languageCombo = new QComboBox(q);
    languageCombo->setObjectName(QStringLiteral("languageCombo"));
    const QMap<QString, QString> dictionaries = speller.availableDictionaries();
    for (auto it = dictionaries.cbegin(); it != dictionaries.cend(); ++it)
        languageCombo->addItem(it.key(), it.value());
    if (languageCombo->count() == 0) {
        languageCombo->addItem(zi18n("No dictionaries installed").toString());
        languageCombo->setEnabled(false);
    } else {
        languageCombo->setCurrentIndex(qMax(0, languageCombo->findData(speller.defaultLanguage())));
    }

    wordList = new QListWidget(q);
    wordList->setObjectName(QStringLiteral("personalWordList"));
    wordList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    wordList->setSortingEnabled(true);
    initialWords = speller.personalWords();
    wordList->addItems(initialWords);
    newWordEdit = new QLineEdit(q);
    newWordEdit->setObjectName(QStringLiteral("newWordEdit"));
    newWordEdit->setPlaceholderText(zi18n("New word").toString());
    addButton = new QPushButton(zi18n("&Add").toString(), q);
    addButton->setObjectName(QStringLiteral("addWordButton"));
    addButton->setAutoDefault(false);
    removeButton = new QPushButton(zi18n("&Remove").toString(), q);
    removeButton->setObjectName(QStringLiteral("removeWordButton"));
    removeButton->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(zi18n("Default &language:").toString(), languageCombo);

    auto *words = new QGroupBox(zi18n("Personal Dictionary").toString(), q);
    auto *wordsLayout = new QGridLayout(words);
    wordsLayout->addWidget(newWordEdit, 0, 0);
    wordsLayout->addWidget(addButton, 0, 1);
    wordsLayout->addWidget(wordList, 1, 0);
    wordsLayout->addWidget(removeButton, 1, 1, Qt::AlignTop);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, q);
    ZGuiItem::assign(buttons->button(QDialogButtonBox::Ok), ZStandardGuiItem::ok());
    ZGuiItem::assign(buttons->button(QDialogButtonBox::Cancel), ZStandardGuiItem::cancel());
    auto *layout = new QVBoxLayout(q);
    layout->addLayout(form);
    layout->addWidget(words);
    layout->addWidget(buttons);

    QObject::connect(buttons, &QDialogButtonBox::accepted, q, &ConfigDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, q, &ConfigDialog::reject);
    QObject::connect(addButton, &QPushButton::clicked, q, [this] { addWord(); });
    QObject::connect(newWordEdit, &QLineEdit::returnPressed, q, [this] { addWord(); });
    QObject::connect(removeButton, &QPushButton::clicked, q, [this] { removeSelectedWords(); });
    QObject::connect(newWordEdit, &QLineEdit::textChanged, q, [this] { updateButtons(); });
    QObject::connect(wordList, &QListWidget::itemSelectionChanged, q, [this] { updateButtons(); });
    updateButtons();
}

QStringList ConfigDialogPrivate::listedWords() const
{
    QStringList words;
    for (int row = 0; row < wordList->count(); ++row)
        words.append(wordList->item(row)->text());
    return words;
}

void ConfigDialogPrivate::addWord()
{
    const QString word = newWordEdit->text().trimmed();
    // Such a word is never looked up: storing it would only fill the file.
    if (!SpellEngine::isCheckable(word))
        return;
    if (!listedWords().contains(word))
        wordList->addItem(word);
    newWordEdit->clear();
}

void ConfigDialogPrivate::removeSelectedWords()
{
    qDeleteAll(wordList->selectedItems());
    updateButtons();
}

void ConfigDialogPrivate::updateButtons()
{
    addButton->setEnabled(SpellEngine::isCheckable(newWordEdit->text().trimmed()));
    removeButton->setEnabled(!wordList->selectedItems().isEmpty());
}

/*!
    \class Orthon::ConfigDialog
    \brief The spell checking settings dialog.

    Lets the user choose the default spell-checking language among the
    installed dictionaries and edit the personal dictionary. Nothing is
    saved until the dialog is accepted.
*/

/*!
    \fn void Orthon::ConfigDialog::configChanged()
    Emitted when the accepted dialog has saved the settings.
*/

/*!
    Creates the dialog, a child of \a parent, showing the current default
    language and the personal dictionary.
*/
ConfigDialog::ConfigDialog(QWidget *parent)
    : ConfigDialog(*new ConfigDialogPrivate(this), parent)
{
}

/*!
    For derived dialogs: creates the dialog with \a dd, the private data of
    the derived class, which it takes ownership of.
*/
ConfigDialog::ConfigDialog(ConfigDialogPrivate &dd, QWidget *parent)
    : QDialog(parent)
    , d(&dd)
{
    d->buildUi();
}

/*!
    Destroys the dialog.
*/
ConfigDialog::~ConfigDialog() = default;

/*!
    Selects \a language when a dictionary for it is installed.
*/
void ConfigDialog::setLanguage(const QString &language)
{
    Q_D(ConfigDialog);
    const int index = d->languageCombo->findData(SpellEngine::normalizedLanguage(language));
    if (index >= 0)
        d->languageCombo->setCurrentIndex(index);
}

/*!
    Returns the language chosen in the dialog.
*/
QString ConfigDialog::language() const
{
    Q_D(const ConfigDialog);
    return d->languageCombo->currentData().toString();
}

/*!
    Saves the default language and the personal dictionary, then closes. A
    personal dictionary that cannot be written is reported and the dialog
    stays open; the file on disk keeps its previous words.
*/
void ConfigDialog::accept()
{
    Q_D(ConfigDialog);
    const QStringList listed = d->listedWords();
    QStringList added;
    QStringList removed;
    for (const QString &word : listed) {
        if (!d->initialWords.contains(word))
            added.append(word);
    }
    for (const QString &word : qAsConst(d->initialWords)) {
        if (!listed.contains(word))
            removed.append(word);
    }
    if ((!added.isEmpty() || !removed.isEmpty())
        && !SpellEngine::instance()->changePersonalWords(added, removed)) {
        ZMessageBox::error(this, zi18n("The personal dictionary could not be saved.").toString());
        return;
    }
    if (!language().isEmpty())
        d->speller.setDefaultLanguage(language());
    // A receiver may delete the dialog.
    const QPointer<ConfigDialog> alive(this);
    Q_EMIT configChanged();
    if (alive)
        QDialog::accept();
}

} // namespace Orthon
