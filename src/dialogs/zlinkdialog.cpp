#include "zlinkdialog_p.h"

#include <VantroI18n/zlocalizedstring.h>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

// QLineEdit cuts text at 32767 characters by default; a long address (a
// data URL, a query) must come back as it was given.
void acceptAnyLength(QLineEdit *lineEdit)
{
    lineEdit->setMaxLength(std::numeric_limits<int>::max());
}

} // namespace

ZLinkDialog::ZLinkDialog(QWidget *parent)
    : QDialog(parent)
    , d(new ZLinkDialogPrivate)
{
    setWindowTitle(zi18n("Manage Link").toString());
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;

    d->textLabel = new QLabel(zi18n("Link Text:").toString(), this);
    d->textLabel->setTextFormat(Qt::PlainText);
    d->textLineEdit = new QLineEdit(this);
    d->textLineEdit->setClearButtonEnabled(true);
    acceptAnyLength(d->textLineEdit);
    d->linkUrlLabel = new QLabel(zi18n("Link URL:").toString(), this);
    d->linkUrlLabel->setTextFormat(Qt::PlainText);
    d->linkUrlLineEdit = new QLineEdit(this);
    d->linkUrlLineEdit->setClearButtonEnabled(true);
    acceptAnyLength(d->linkUrlLineEdit);

    grid->addWidget(d->textLabel, 0, 0);
    grid->addWidget(d->textLineEdit, 0, 1);
    grid->addWidget(d->linkUrlLabel, 1, 0);
    grid->addWidget(d->linkUrlLineEdit, 1, 1);
    layout->addLayout(grid);

    d->buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(d->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(d->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(d->buttonBox);

    d->textLineEdit->setFocus();
    d->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);

    connect(d->textLineEdit, &QLineEdit::textChanged, this, &ZLinkDialog::slotTextChanged);
}

ZLinkDialog::~ZLinkDialog() = default;

void ZLinkDialog::slotTextChanged(const QString &text)
{
    Q_D(ZLinkDialog);
    d->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!text.trimmed().isEmpty());
}

/*!
    Fills in the link text; with a text given, the focus moves on to the
    address field.
*/
void ZLinkDialog::setLinkText(const QString &linkText)
{
    Q_D(ZLinkDialog);
    d->textLineEdit->setText(linkText);
    if (!linkText.trimmed().isEmpty())
        d->linkUrlLineEdit->setFocus();
}

/*!
    Returns the link text without surrounding white space.
*/
QString ZLinkDialog::linkText() const
{
    Q_D(const ZLinkDialog);
    return d->textLineEdit->text().trimmed();
}

void ZLinkDialog::setLinkUrl(const QString &linkUrl)
{
    Q_D(ZLinkDialog);
    d->linkUrlLineEdit->setText(linkUrl);
}

/*!
    Returns the address exactly as typed.
*/
QString ZLinkDialog::linkUrl() const
{
    Q_D(const ZLinkDialog);
    return d->linkUrlLineEdit->text();
}
