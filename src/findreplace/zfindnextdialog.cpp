/*
 * Builds the prompt that asks whether to find a pattern's next occurrence, with an optional match
 * count under its buttons. The constructor creates all widgets once; setMatchCount() then only
 * changes the count label's text and visibility, which matchCountText() reads back. Close rejects
 * the dialog, while a press of Find is left to whoever connects to findButton().
 */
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
    // ActionRole makes the box emit neither accepted nor rejected, so the prompt stays open after
    // a click.
    buttonBox->addButton(m_findButton, QDialogButtonBox::ActionRole);
    ZGuiItem::assign(buttonBox->addButton(QDialogButtonBox::Close), ZStandardGuiItem::close());
    m_findButton->setDefault(true);
    layout->addWidget(buttonBox);
    m_matchCount = new QLabel(this);
    m_matchCount->setObjectName(QStringLiteral("matchCount"));
    m_matchCount->hide();
    layout->addWidget(m_matchCount);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QPushButton *ZFindNextDialog::findButton() const
{
    return m_findButton;
}

void ZFindNextDialog::setMatchCount(int current, int total)
{
    if (total < 0) {
        m_matchCount->clear();
        m_matchCount->hide();
        return;
    }
    // The total fills %1 and the current match %2: 3 and 12 give "Match 3 of 12".
    if (current > 0)
        m_matchCount->setText(zi18np("Match %2 of %1", "Match %2 of %1").subs(total).subs(current).toString());
    else
        m_matchCount->setText(zi18np("1 match", "%1 matches").subs(total).toString());
    m_matchCount->show();
}

QString ZFindNextDialog::matchCountText() const
{
    // isHidden() looks at the label's own state; isVisible() would also be false while the dialog
    // itself is not shown.
    return m_matchCount->isHidden() ? QString() : m_matchCount->text();
}
