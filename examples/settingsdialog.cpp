#include "settingsdialog.h"

#include <VantroI18n/zlocalizedstring.h>

namespace
{
// uic calls this for the form's texts (AUTOUIC_OPTIONS -tr), so that they
// come from the demo's catalogue like every other text of the demo.
QString tr2zi18n(const char *text, const char *context = nullptr)
{
    return context && *context ? zi18nc(context, text).toString() : zi18n(text).toString();
}
}

#include "ui_settingsdialog.h"

class SettingsDialogPrivate
{
public:
    explicit SettingsDialogPrivate(SettingsDialog *q);
    virtual ~SettingsDialogPrivate() = default;

    SettingsDialog *const q_ptr;
    Ui::SettingsDialog ui;

private:
    Q_DECLARE_PUBLIC(SettingsDialog)
};

SettingsDialogPrivate::SettingsDialogPrivate(SettingsDialog *q)
    : q_ptr(q)
{
}

SettingsDialog::SettingsDialog(QWidget *parent)
    : QDialog(parent)
    , d(new SettingsDialogPrivate(this))
{
    d->ui.setupUi(this);
    // A form can give the spin box only a fixed suffix; this one agrees with the number.
    d->ui.autoSaveSpinBox->setSuffix(zi18np(" minute", " minutes"));
    d->ui.autoSaveSpinBox->setSpecialValueText(zi18nc("@item:valuesuffix auto-save interval", "Never").toString());
}

SettingsDialog::~SettingsDialog() = default;

int SettingsDialog::autoSaveMinutes() const
{
    return d->ui.autoSaveSpinBox->value();
}

void SettingsDialog::setAutoSaveMinutes(int minutes)
{
    d->ui.autoSaveSpinBox->setValue(minutes);
}

bool SettingsDialog::checkSpellingWhileTyping() const
{
    return d->ui.spellCheckingCheckBox->isChecked();
}

void SettingsDialog::setCheckSpellingWhileTyping(bool check)
{
    d->ui.spellCheckingCheckBox->setChecked(check);
}
