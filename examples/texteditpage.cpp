#include "texteditpage.h"

#include <ztextedit.h>

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace
{
QString sampleText()
{
    return QStringLiteral(
        "The quick brown fox jumps over the lazy dog. The dog sleeps; the fox runs on.\n"
        "Press Ctrl+F to find, F3 and Shift+F3 to go on, Ctrl+R to replace.\n"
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
    auto *readOnly = new QCheckBox(QStringLiteral("Read-only"), this);
    connect(readOnly, &QCheckBox::toggled, m_editor, &ZTextEdit::setReadOnly);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("ZTextEdit with its own keys, dialogs and context menu:"), this));
    layout->addWidget(m_editor);
    layout->addWidget(readOnly);
}
