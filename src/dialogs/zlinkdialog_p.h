//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the rich text widget. It may change from version to version without
// notice, or even be removed.
//

#ifndef ZLINKDIALOG_P_H
#define ZLINKDIALOG_P_H

#include <quelora_export.h>

#include <QDialog>

#include <memory>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// The widgets of the dialog; all of them are children of the dialog.
struct ZLinkDialogPrivate {
    QLabel *textLabel = nullptr;
    QLineEdit *textLineEdit = nullptr;
    QLabel *linkUrlLabel = nullptr;
    QLineEdit *linkUrlLineEdit = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};

// Asks for the text and the address of a hyperlink. OK needs a link text;
// the address may be empty (which removes a link).
class QUELORA_AUTOTEST_EXPORT ZLinkDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ZLinkDialog(QWidget *parent);
    ~ZLinkDialog() override;

    void setLinkText(const QString &linkText);
    QString linkText() const;

    void setLinkUrl(const QString &linkUrl);
    QString linkUrl() const;

private Q_SLOTS:
    void slotTextChanged(const QString &text);

protected:
    const std::unique_ptr<ZLinkDialogPrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, ZLinkDialog)
};

#endif
