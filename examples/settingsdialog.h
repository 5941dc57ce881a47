#ifndef SETTINGSDIALOG_H
#define SETTINGSDIALOG_H

#include <QDialog>

#include <memory>

class SettingsDialogPrivate;

// The editor's settings, laid out by a Qt Designer form (settingsdialog.ui)
// that holds a ZPluralHandlingSpinBox for the auto-save interval.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SettingsDialog(QWidget *parent = nullptr);
    ~SettingsDialog() override;

    // Minutes between recovery copies of unsaved changes; 0 keeps none.
    int autoSaveMinutes() const;
    void setAutoSaveMinutes(int minutes);

    bool checkSpellingWhileTyping() const;
    void setCheckSpellingWhileTyping(bool check);

protected:
    const std::unique_ptr<SettingsDialogPrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, SettingsDialog)
};

#endif
