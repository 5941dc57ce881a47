#ifndef ORTHON_DIALOG_H
#define ORTHON_DIALOG_H

#include <orthon_export.h>

#include <QDialog>
#include <QScopedPointer>

namespace Orthon
{

class BackgroundChecker;
class DialogPrivate;

class ORTHON_EXPORT Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog(BackgroundChecker *checker, QWidget *parent = nullptr);
    ~Dialog() override;

    void activeAutoCorrect(bool active);
    void setBuffer(const QString &buffer);
    QString buffer() const;

public Q_SLOTS:
    void reject() override;

Q_SIGNALS:
    void misspelling(const QString &word, int start);
    void replace(const QString &oldWord, int start, const QString &newWord);
    void autoCorrect(const QString &currentWord, const QString &replaceWord);
    void spellCheckDone(const QString &newBuffer);
    void cancel();
    void spellCheckStatus(const QString &status);
    void languageChanged(const QString &language);

private:
    friend class DialogPrivate;
    QScopedPointer<DialogPrivate> const d;
};

} // namespace Orthon

#endif
