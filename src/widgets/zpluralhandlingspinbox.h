/*
 * A spin box that keeps a localized suffix without its argument, so one text serves every value.
 */
#ifndef ZPLURALHANDLINGSPINBOX_H
#define ZPLURALHANDLINGSPINBOX_H

#include <quelora_export.h>

#include <VantroI18n/zlocalizedstring.h>

#include <QSpinBox>

#include <memory>

class ZPluralHandlingSpinBoxPrivate;

class QUELORA_EXPORT ZPluralHandlingSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit ZPluralHandlingSpinBox(QWidget *parent = nullptr);
    /* Defined out of line, since unique_ptr can't delete the incomplete private class here. */
    ~ZPluralHandlingSpinBox() override;

    /* Hides the non-virtual QSpinBox::setSuffix(); calls through a QSpinBox pointer bypass both
       overloads. */
    void setSuffix(const ZLocalizedString &suffix);
    void setSuffix(const QString &suffix);

protected:
    ZPluralHandlingSpinBox(ZPluralHandlingSpinBoxPrivate &dd, QWidget *parent);
    const std::unique_ptr<ZPluralHandlingSpinBoxPrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, ZPluralHandlingSpinBox)
};

#endif
