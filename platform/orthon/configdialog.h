/*
 * Edits stay in the widgets until accept() compares the listed words with those loaded at
 * construction and saves just the differences, then the language.
 */
#ifndef ORTHON_CONFIGDIALOG_H
#define ORTHON_CONFIGDIALOG_H

#include <Orthon/orthon_export.h>

#include <QDialog>

#include <memory>

namespace Orthon
{

class ConfigDialogPrivate;

class ORTHON_EXPORT ConfigDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ConfigDialog(QWidget *parent = nullptr);
    ~ConfigDialog() override;

    void setLanguage(const QString &language);
    QString language() const;

public Q_SLOTS:
    // When saving the words fails, the default language is left unchanged too.
    void accept() override;

Q_SIGNALS:
    // The configuration was saved.
    void configChanged();

protected:
    ConfigDialog(ConfigDialogPrivate &dd, QWidget *parent);

    const std::unique_ptr<ConfigDialogPrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, ConfigDialog)
};

} // namespace Orthon

#endif
