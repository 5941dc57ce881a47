/*
 * Extends the ZFind search with replacing. An object carries one session, advanced by replace()
 * without arguments and observed through the signals, while the static overloads edit a caller's
 * string in place without a session. The options argument holds ZFind's flags and the
 * ZReplaceOption bits in one long.
 */
#ifndef ZREPLACE_H
#define ZREPLACE_H

#include "zfind.h"

class ZReplacePrivate;

class QUELORA_EXPORT ZReplace : public ZFind
{
    Q_OBJECT

public:
    ZReplace(const QString &pattern, const QString &replacement, long options, QWidget *parent);
    ZReplace(const QString &pattern, const QString &replacement, long options, QWidget *parent,
             QWidget *replaceDialog);
    ~ZReplace() override;

    int numReplacements() const;
    void resetCounts() override;

    Result replace();

    QDialog *replaceNextDialog(bool create = false);
    void closeReplaceNextDialog();

    /* Default arguments follow the static type: a call through a ZFind pointer takes ZFind's
       defaults, not these. */
    bool shouldRestart(bool forceAsking = false, bool showNumMatches = true) const override;
    void displayFinalDialog() const override;

    static int replace(QString &text, const QString &pattern, const QString &replacement,
                       int index, long options, int *replacedLength);
    QUELORA_QREGEXP_DEPRECATED static int replace(QString &text, const QRegExp &pattern, const QString &replacement,
                       int index, long options, int *replacedLength);

Q_SIGNALS:
    /* Shares its name with the methods above, so a pointer-to-member connect must select this
       overload explicitly. */
    void replace(const QString &text, int replacementIndex, int replacedLength, int matchedLength);
    void textReplaced(const QString &text, int replacementIndex, int replacedLength,
                      int matchedLength);

private:
    Q_DECLARE_PRIVATE_D(d, ZReplace)
};

#endif
