/*
 * Scans text in short timer-driven slices, pausing at a misspelling until the owner resumes. The
 * timer and the scan position carry the state between calls, so stop() keeps the place. Call
 * setText() before checkFrom(), because it rewinds the position to 0.
 */
#ifndef ORTHON_BACKGROUNDCHECKER_H
#define ORTHON_BACKGROUNDCHECKER_H

#include <Orthon/orthon_export.h>

#include <QObject>
#include <QStringList>

#include <memory>

namespace Orthon
{

class BackgroundCheckerPrivate;
class Speller;

class ORTHON_EXPORT BackgroundChecker : public QObject
{
    Q_OBJECT
public:
    explicit BackgroundChecker(QObject *parent = nullptr);
    ~BackgroundChecker() override;

    void setText(const QString &text);
    QString text() const;
    QString currentContext() const;

    void changeLanguage(const QString &language);
    QString language() const;
    bool isValid() const;
    Speller &speller();
    const Speller &speller() const;

    void start();
    void checkFrom(int position);
    void continueChecking();
    void stop();
    // With the search at 8, after a word of 5 at 3, a replacement of 7 moves it to 10.
    void replace(int start, const QString &oldText, const QString &newText);

    bool checkWord(const QString &word) const;
    QStringList suggest(const QString &word) const;
    bool addWordToPersonal(const QString &word);
    bool ignoreWord(const QString &word);

Q_SIGNALS:
    void misspelling(const QString &word, int start);
    void done();

protected:
    BackgroundChecker(BackgroundCheckerPrivate &dd, QObject *parent);

    const std::unique_ptr<BackgroundCheckerPrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, BackgroundChecker)
};

} // namespace Orthon

#endif
