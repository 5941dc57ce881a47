#include "zfindnextdialog_p.h"

#include <VantroWidgetsAddons/zguiitem.h>
#include <VantroI18n/zlocalizedstring.h>
#include <VantroWidgetsAddons/zstandardguiitem.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ZFindNextDialog::ZFindNextDialog(const QString &pattern, QWidget *parent)
    : QDialog(parent)
{
    setModal(false);
    setWindowTitle(zi18n("Find Next").toString());

    auto *layout = new QVBoxLayout(this);
    // The pattern is shown as typed: the prompt is the user's own echo.
    layout->addWidget(
        new QLabel(zi18n("<qt>Find next occurrence of '<b>%1</b>'?</qt>").subs(pattern).toString(),
                   this));

    auto *buttonBox = new QDialogButtonBox(this);
    m_findButton = new QPushButton(buttonBox);
    ZGuiItem::assign(m_findButton, ZStandardGuiItem::find());
    buttonBox->addButton(m_findButton, QDialogButtonBox::ActionRole);
    ZGuiItem::assign(buttonBox->addButton(QDialogButtonBox::Close), ZStandardGuiItem::close());
    m_findButton->setDefault(true);
    layout->addWidget(buttonBox);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QPushButton *ZFindNextDialog::findButton() const
{
    return m_findButton;
}
