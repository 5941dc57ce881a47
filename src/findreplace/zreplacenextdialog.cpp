#include "zreplacenextdialog_p.h"

#include <VantroWidgetsAddons/zguiitem.h>
#include <VantroI18n/zlocalizedstring.h>
#include <VantroWidgetsAddons/zstandardguiitem.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
QPushButton *addActionButton(QDialogButtonBox *buttonBox, const QString &text,
                             const QString &objectName)
{
    auto *button = new QPushButton(text, buttonBox);
    button->setObjectName(objectName);
    buttonBox->addButton(button, QDialogButtonBox::ActionRole);
    return button;
}
}

ZReplaceNextDialog::ZReplaceNextDialog(QWidget *parent)
    : QDialog(parent)
{
    setModal(false);
    setWindowTitle(zi18n("Replace").toString());

    auto *layout = new QVBoxLayout(this);

    m_mainLabel = new QLabel(this);
    // The label quotes the user's document; markup in it must show as written.
    m_mainLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_mainLabel);

    auto *buttonBox = new QDialogButtonBox(this);
    m_allButton = addActionButton(
        buttonBox, zi18nc("@action:button Replace all occurrences", "&All").toString(),
        QStringLiteral("allButton"));
    m_skipButton = addActionButton(buttonBox, zi18n("&Skip").toString(),
                                   QStringLiteral("skipButton"));
    m_replaceButton = addActionButton(buttonBox, zi18n("Replace").toString(),
                                      QStringLiteral("replaceButton"));
    m_replaceButton->setDefault(true);
    ZGuiItem::assign(buttonBox->addButton(QDialogButtonBox::Close), ZStandardGuiItem::close());
    layout->addWidget(buttonBox);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

/*!
    Shows the question for one occurrence: \a pattern is the matched text and
    \a replacement the text that would take its place. Both are shown exactly
    as given.
*/
void ZReplaceNextDialog::setLabel(const QString &pattern, const QString &replacement)
{
    m_mainLabel->setText(
        zi18n("Replace '%1' with '%2'?").subs(pattern).subs(replacement).toString());
}
