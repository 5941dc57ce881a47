/*
 * Declares a find dialog extended with replacement strings, their history and the replace-only
 * option bits. It adds no data members of its own.
 */
#ifndef ZREPLACEDIALOG_H
#define ZREPLACEDIALOG_H

#include "zfinddialog.h"
#include "zreplaceoptions.h"

class ZReplaceDialogPrivate;

class QUELORA_EXPORT ZReplaceDialog : public ZFindDialog
{
    Q_OBJECT

public:
    // Replace-only flags; they share the bit space of ZFind::Options.
    enum Options {
        // Both values come from ZReplaceOption, so the dialog and the replace engine agree on each
        // bit; together they are 256 | 512 = 768.
        PromptOnReplace = ZReplaceOption::PromptOnReplace,
        BackReference = ZReplaceOption::BackReference,
    };

    explicit ZReplaceDialog(QWidget *parent = nullptr, long options = 0,
                            const QStringList &findStrings = QStringList(),
                            const QStringList &replaceStrings = QStringList(),
                            bool hasSelection = false);
    ~ZReplaceDialog() override;

    long options() const;
    void setOptions(long options);

    QString replacement() const;

    void setReplacementHistory(const QStringList &strings);
    QStringList replacementHistory() const;

    QWidget *replaceExtension() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    // The d pointer is inherited and only cast here, so it must point to a ZReplaceDialogPrivate.
    Q_DECLARE_PRIVATE_D(d, ZReplaceDialog)
};

#endif
