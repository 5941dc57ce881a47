#ifndef ORTHON_HIGHLIGHTER_H
#define ORTHON_HIGHLIGHTER_H

#include <Orthon/orthon_export.h>

#include <QColor>
#include <QStringList>
#include <QSyntaxHighlighter>

#include <memory>

class QTextEdit;

namespace Orthon
{

class HighlighterPrivate;

class ORTHON_EXPORT Highlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit Highlighter(QTextEdit *edit, const QColor &color = QColor());
    // Must be defined where HighlighterPrivate is complete, because the unique_ptr deletes it
    // there.
    ~Highlighter() override;

    QTextEdit *textEdit() const;
    QString currentLanguage() const;
    void setCurrentLanguage(const QString &language);
    bool isActive() const;
    QColor misspelledColor() const;
    bool isChecking() const;

    bool isWordMisspelled(const QString &word) const;
    QStringList suggestionsForWord(const QString &word) const;
    bool addWordToDictionary(const QString &word);
    void ignoreWord(const QString &word);

public Q_SLOTS:
    // Hides QSyntaxHighlighter::rehighlight(), which is not virtual: a call through a base class
    // pointer runs Qt's version instead.
    void rehighlight();

Q_SIGNALS:
    // Every paragraph has been checked with the current dictionary.
    void checkingDone();
    // addWordToDictionary() could not store word; it is accepted for the
    // session. reason is the system's ("No space left on device").
    void wordNotSaved(const QString &word, const QString &reason);

protected:
    void highlightBlock(const QString &text) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // edit is the one dd was made for.
    Highlighter(HighlighterPrivate &dd, QTextEdit *edit);

    const std::unique_ptr<HighlighterPrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, Highlighter)
};

} // namespace Orthon

#endif
