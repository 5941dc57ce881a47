#ifndef ORTHON_CONFIGDIALOG_H
#define ORTHON_CONFIGDIALOG_H

#include <orthon_export.h>

#include <QDialog>
#include <QScopedPointer>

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
    void accept() override;

Q_SIGNALS:
    // The configuration was saved.
    void configChanged();

private:
    QScopedPointer<ConfigDialogPrivate> const d;
};

} // namespace Orthon

#endif
