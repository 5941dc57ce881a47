/*
 * Keeps a drop-down history and a separate completion list behind an editable combo box, both
 * changed through the calls below rather than by typing.
 */
#ifndef ZHISTORYCOMBOBOX_H
#define ZHISTORYCOMBOBOX_H

#include <VantroCompletion/vantrocompletion_export.h>

#include <QComboBox>
#include <QStringList>

#include <memory>

class ZHistoryComboBoxPrivate;

class VANTROCOMPLETION_EXPORT ZHistoryComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ZHistoryComboBox(QWidget *parent = nullptr);
    /* Defined out of line because d's unique_ptr can only delete ZHistoryComboBoxPrivate where
       that type is complete. */
    ~ZHistoryComboBox() override;

    void setHistoryItems(const QStringList &items, bool setCompletionList = false);
    QStringList historyItems() const;
    QStringList completionItems() const;

    void addToHistory(const QString &item);
    void clearHistory();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    const std::unique_ptr<ZHistoryComboBoxPrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, ZHistoryComboBox)
};

#endif
