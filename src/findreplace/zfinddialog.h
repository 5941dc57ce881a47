/*
 * Collects a search pattern and find options for an owner that does the searching. The setters
 * decide which option boxes are usable and ticked. After okClicked() the owner reads pattern() and
 * options().
 */
#ifndef ZFINDDIALOG_H
#define ZFINDDIALOG_H

#include <quelora_export.h>

#include <QDialog>
#include <QStringList>

#include <memory>

class ZFindDialogPrivate;

class QUELORA_EXPORT ZFindDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ZFindDialog(QWidget *parent = nullptr, long options = 0,
                         const QStringList &findStrings = QStringList(),
                         bool hasSelection = false, bool replaceDialog = false);
    ~ZFindDialog() override;

    void setFindHistory(const QStringList &strings);
    QStringList findHistory() const;

    void setHasSelection(bool hasSelection);
    void setHasCursor(bool hasCursor);

    void setSupportsBackwardsFind(bool supports);
    void setSupportsCaseSensitiveFind(bool supports);
    void setSupportsWholeWordsFind(bool supports);
    void setSupportsRegularExpressionFind(bool supports);

    /* Call this after the setHas and setSupports functions: a flag dropped here as unsupported
       stays unticked when its option is enabled later. */
    void setOptions(long options);
    long options() const;

    QString pattern() const;
    void setPattern(const QString &pattern);

    QWidget *findExtension() const;

Q_SIGNALS:
    void optionsChanged();
    void okClicked();
    void cancelClicked();

protected:
    ZFindDialog(ZFindDialogPrivate &dd, QWidget *parent, long options,
                const QStringList &findStrings, bool hasSelection, bool replaceDialog);

    void showEvent(QShowEvent *e) override;

    /* The private class is only forward-declared here, so the destructor must be defined where
       that class is complete. */
    const std::unique_ptr<ZFindDialogPrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, ZFindDialog)
};

#endif
