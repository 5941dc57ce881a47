/*
 * Shows two ways of spell checking on one plain text editor: marks made by a highlighter, and a
 * dialog that walks through the text. The language box feeds both, the highlighter when the choice
 * changes and the dialog's checker when the dialog opens. The dialog gets a copy of the text and
 * reports words by position, which selectWord() and replaceWord() apply to the editor.
 */
#include "spellcheckpage.h"

#include <Orthon/backgroundchecker.h>
#include <Orthon/dialog.h>
#include <Orthon/highlighter.h>
#include <Orthon/spellcheckdecorator.h>
#include <Orthon/speller.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace
{
const char *const sampleText =
    "Misspeled words are marked while you type; the word you are typing is left alone\n"
    "until you leave it. Right-click a marked word for sugestions, or add it to your\n"
    "dictionary. Addresses such as https://example.org/speling, mail@example.org and\n"
    "tokens with digits like v2beta are not checked.\n";
}

SpellCheckPage::SpellCheckPage(QWidget *parent)
    : QWidget(parent)
    , m_editor(new QTextEdit(this))
    , m_languages(new QComboBox(this))
{
    m_editor->setObjectName(QStringLiteral("spellCheckEditor"));
    m_editor->setAcceptRichText(false);
    m_editor->setPlainText(QString::fromUtf8(sampleText));

    // The decorator owns the highlighter and adds suggestions to the context menu.
    auto *decorator = new Orthon::SpellCheckDecorator(m_editor);
    m_highlighter = decorator->highlighter();

    auto *check = new QPushButton(QStringLiteral("&Check Spelling..."), this);
    connect(check, &QPushButton::clicked, this, &SpellCheckPage::checkSpelling);

    auto *controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("&Language:"), this));
    controls->addWidget(m_languages);
    controls->addWidget(check);
    controls->addStretch();
    // Relies on the label being the first item of the row; as its buddy, the box takes the focus
    // on Alt+L.
    static_cast<QLabel *>(controls->itemAt(0)->widget())->setBuddy(m_languages);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(m_editor);

    // Filled before the connection is made, because adding the first entry already changes the
    // current index and would call useLanguage().
    fillLanguages();
    connect(m_languages, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SpellCheckPage::useLanguage);
}

void SpellCheckPage::fillLanguages()
{
    const Orthon::Speller speller;
    const QMap<QString, QString> dictionaries = speller.availableDictionaries();
    for (auto it = dictionaries.cbegin(); it != dictionaries.cend(); ++it)
        m_languages->addItem(it.key(), it.value());
    // findData() gives -1 when the default language has no dictionary; the box then stays on its
    // first entry.
    const int current = m_languages->findData(speller.defaultLanguage());
    if (current >= 0)
        m_languages->setCurrentIndex(current);
    m_languages->setEnabled(!dictionaries.isEmpty());
}

void SpellCheckPage::useLanguage(int index)
{
    // The index is -1 when the box has no current entry.
    if (m_highlighter && index >= 0) {
        m_highlighter->setCurrentLanguage(m_languages->itemData(index).toString());
        m_highlighter->rehighlight();
    }
}

void SpellCheckPage::selectWord(const QString &word, int start)
{
    // Positions in the plain text match those in the document, as a line break counts as one
    // character in both. "Misspeled" at 0 selects 0 to 9.
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(start);
    cursor.setPosition(start + word.size(), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
    m_editor->ensureCursorVisible();
}

void SpellCheckPage::replaceWord(const QString &oldWord, int start, const QString &newWord)
{
    // A cursor of its own leaves the user's selection out of it; insertText() replaces what this
    // cursor has selected. The start must allow for earlier replacements: "Misspelled" for
    // "Misspeled" moves all later text by one.
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(start);
    cursor.setPosition(start + oldWord.size(), QTextCursor::KeepAnchor);
    cursor.insertText(newWord);
}

void SpellCheckPage::checkSpelling()
{
    auto *checker = new Orthon::BackgroundChecker;
    if (m_languages->currentIndex() >= 0)
        checker->changeLanguage(m_languages->currentData().toString());
    auto *dialog = new Orthon::Dialog(checker, this);
    // The dialog needs the checker to be constructed, so ownership passes to it afterwards;
    // closing the dialog then deletes both.
    checker->setParent(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &Orthon::Dialog::misspelling, this, &SpellCheckPage::selectWord);
    connect(dialog, &Orthon::Dialog::replace, this, &SpellCheckPage::replaceWord);
    dialog->setBuffer(m_editor->toPlainText());
    dialog->show();
}
