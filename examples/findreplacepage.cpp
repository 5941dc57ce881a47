#include "findreplacepage.h"

#include <zfind.h>
#include <zfinddialog.h>
#include <zreplace.h>
#include <zreplacedialog.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace
{
const char *const sampleText =
    "This file is part of the Quelora demo.\n"
    "Type a pattern in the find dialog and press OK: each match is selected,\n"
    "and the Find Next prompt asks whether to go on.\n"
    "Regular expressions such as \\b\\w+ing\\b find words ending in ing;\n"
    "with back-references, a replacement like (\\0) wraps every match.\n"
    "Find, find again, find everything: finding things is what this page is for.\n";
}

FindReplacePage::FindReplacePage(QWidget *parent)
    : QWidget(parent)
    , m_editor(new QTextEdit(this))
{
    m_editor->setObjectName(QStringLiteral("findReplaceEditor"));
    m_editor->setPlainText(QString::fromUtf8(sampleText));

    auto *findButton = new QPushButton(QStringLiteral("&Find..."), this);
    auto *findNextButton = new QPushButton(QStringLiteral("Find &Next"), this);
    auto *replaceButton = new QPushButton(QStringLiteral("&Replace..."), this);
    connect(findButton, &QPushButton::clicked, this, &FindReplacePage::showFindDialog);
    connect(findNextButton, &QPushButton::clicked, this, &FindReplacePage::findNext);
    connect(replaceButton, &QPushButton::clicked, this, &FindReplacePage::showReplaceDialog);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(findButton);
    buttons->addWidget(findNextButton);
    buttons->addWidget(replaceButton);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_editor);
}

void FindReplacePage::showFindDialog()
{
    if (!m_findDialog) {
        m_findDialog = new ZFindDialog(this);
        connect(m_findDialog, &ZFindDialog::okClicked, this, &FindReplacePage::startFind);
    }
    m_findDialog->setHasSelection(m_editor->textCursor().hasSelection());
    m_findDialog->show();
}

void FindReplacePage::showReplaceDialog()
{
    if (!m_replaceDialog) {
        m_replaceDialog = new ZReplaceDialog(this);
        connect(m_replaceDialog, &ZFindDialog::okClicked, this, &FindReplacePage::startReplace);
    }
    m_replaceDialog->setHasSelection(m_editor->textCursor().hasSelection());
    m_replaceDialog->show();
}

int FindReplacePage::startPosition(long options) const
{
    const QTextCursor cursor = m_editor->textCursor();
    if (options & ZFind::FromCursor)
        return options & ZFind::FindBackwards ? cursor.selectionStart() : cursor.selectionEnd();
    return -1;
}

void FindReplacePage::selectMatch(int index, int length)
{
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(index);
    cursor.setPosition(index + length, QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
    m_editor->ensureCursorVisible();
}

void FindReplacePage::startFind()
{
    delete m_find;
    const long options = m_findDialog->options();
    m_find = new ZFind(m_findDialog->pattern(), options, this, m_findDialog);
    connect(m_find, &ZFind::textFound, this,
            [this](const QString &, int index, int length) { selectMatch(index, length); });
    connect(m_find, &ZFind::findNext, this, &FindReplacePage::findNext);
    m_findDialog->hide();
    m_find->setData(m_editor->toPlainText(), startPosition(options));
    findNext();
}

void FindReplacePage::findNext()
{
    if (!m_find) {
        showFindDialog();
        return;
    }
    if (m_find->needData())
        m_find->setData(m_editor->toPlainText());
    if (m_find->find() == ZFind::Match)
        return;
    if (m_find->shouldRestart(false, true)) {
        m_find->setData(m_editor->toPlainText());
        findNext();
        return;
    }
    m_find->closeFindNextDialog();
    m_find->deleteLater();
}

void FindReplacePage::startReplace()
{
    delete m_replace;
    const long options = m_replaceDialog->options();
    m_replace = new ZReplace(m_replaceDialog->pattern(), m_replaceDialog->replacement(), options,
                             this, m_replaceDialog);
    connect(m_replace, &ZFind::textFound, this,
            [this](const QString &, int index, int length) { selectMatch(index, length); });
    connect(m_replace, &ZReplace::textReplaced, this, &FindReplacePage::applyReplacement);
    connect(m_replace, &ZFind::findNext, this, &FindReplacePage::replaceNext);
    m_replaceDialog->hide();
    m_replace->setData(m_editor->toPlainText(), startPosition(options));
    replaceNext();
}

void FindReplacePage::applyReplacement(const QString &text, int index, int replacedLength,
                                       int matchedLength)
{
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(index);
    cursor.setPosition(index + matchedLength, QTextCursor::KeepAnchor);
    cursor.insertText(text.mid(index, replacedLength));
    m_editor->setTextCursor(cursor);
}

void FindReplacePage::replaceNext()
{
    if (!m_replace)
        return;
    if (m_replace->replace() == ZFind::Match)
        return;
    if (m_replace->shouldRestart(false, true)) {
        m_replace->setData(m_editor->toPlainText());
        replaceNext();
        return;
    }
    m_replace->closeReplaceNextDialog();
    m_replace->deleteLater();
}
