/*
 * Offers a spell-checking dialog that keeps its state behind a private pointer, so fields can be
 * added there without changing the size of the public class, and declares signals for telling the
 * application about outcomes.
 */
#ifndef ORTHON_DIALOG_H
#define ORTHON_DIALOG_H

#include <Orthon/orthon_export.h>

#include <QDialog>

#include <memory>

namespace Orthon
{

class BackgroundChecker;
class DialogPrivate;

class ORTHON_EXPORT Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog(BackgroundChecker *checker, QWidget *parent = nullptr);
    // Needs its body where DialogPrivate is a complete type, because destroying d deletes that
    // object.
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

protected:
    Dialog(DialogPrivate &dd, BackgroundChecker *checker, QWidget *parent);

    // Being const, it can only be set in a constructor's initialiser list.
    const std::unique_ptr<DialogPrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, Dialog)
};

} // namespace Orthon

#endif
