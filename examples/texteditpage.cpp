/*
 * Puts the text edit above two check boxes that switch its read-only mode and match highlighting,
 * and a label that reports the find results. The controls talk to the editor through signals
 * alone, so the page keeps no state beyond the editor pointer.
 */
#include "texteditpage.h"

#include <ztextedit.h>

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace
{
QString sampleText()
{
    // The last line mixes lengths in UTF-16 units: the fox emoji takes two, the first "café" five
    // because its accent is a separate character, the second four.
    return QStringLiteral(
        "The quick brown fox jumps over the lazy dog. The dog sleeps; the fox runs on.\n"
        "Press Ctrl+F to find, F3 and Shift+F3 to go on, Ctrl+R to replace.\n"
        "Select several lines first to find or replace in the selection only.\n"
        "Right-click for the context menu: clear, spell checking, tabulations and Speak Text.\n"
        "Emoji and accents count right: \U0001F98A fox, cafe\u0301 and caf\u00e9.\n");
}
}

TextEditPage::TextEditPage(QWidget *parent)
    : QWidget(parent)
    , m_editor(new ZTextEdit(this))
{
    m_editor->setObjectName(QStringLiteral("textEditPageEditor"));
    m_editor->setPlainText(sampleText());
    m_editor->setHighlightAllMatches(true);
    auto *readOnly = new QCheckBox(QStringLiteral("Read-only"), this);
    connect(readOnly, &QCheckBox::toggled, m_editor, &ZTextEdit::setReadOnly);
    auto *highlightAll = new QCheckBox(QStringLiteral("Highlight all matches"), this);
    // Checked before connecting, so this does not reach the editor; the value must agree with the
    // one set on the editor above.
    highlightAll->setChecked(true);
    connect(highlightAll, &QCheckBox::toggled, m_editor, &ZTextEdit::setHighlightAllMatches);
    auto *matchCount = new QLabel(this);
    matchCount->setObjectName(QStringLiteral("textEditPageMatchCount"));
    // The label is the connection's context, so the lambda is dropped with it. A current of 0
    // means no match is singled out: (2, 5) gives "Match 2 of 5", (0, 5) gives "5 matches", and a
    // total of 0 empties the label.
    connect(m_editor, &ZTextEdit::findMatchCountChanged, matchCount, [matchCount](int current, int total) {
        if (total <= 0)
            matchCount->clear();
        else if (current > 0)
            matchCount->setText(QStringLiteral("Match %1 of %2").arg(current).arg(total));
        else
            matchCount->setText(QStringLiteral("%1 matches").arg(total));
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("ZTextEdit with its own keys, dialogs and context menu:"), this));
    layout->addWidget(m_editor);
    layout->addWidget(readOnly);
    layout->addWidget(highlightAll);
    layout->addWidget(matchCount);
}
