/*
 * Word checks and word lists go through the private data to one engine that live spellers share,
 * so a word added through one is accepted by the others.
 */
#ifndef ORTHON_SPELLER_H
#define ORTHON_SPELLER_H

#include <Orthon/orthon_export.h>

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace Orthon
{

class SpellerPrivate;

class ORTHON_EXPORT Speller
{
public:
    explicit Speller(const QString &language = QString());
    ~Speller();

    bool isValid() const;
    QString language() const;
    // The new dictionary is acquired before the old one is released, so choosing the same language
    // again does not unload it in between.
    void setLanguage(const QString &language);
    QString backend() const;

    bool isCorrect(const QString &word) const;
    bool isMisspelled(const QString &word) const;
    QStringList suggest(const QString &word) const;

    bool addToPersonal(const QString &word);
    QString personalDictionaryError() const;
    bool addToSession(const QString &word);
    QStringList personalWords() const;

    QStringList availableBackends() const;
    QStringList availableLanguages() const;
    QMap<QString, QString> availableDictionaries() const;
    QString defaultLanguage() const;
    bool setDefaultLanguage(const QString &language);

    static QString displayNameForLanguage(const QString &language);

protected:
    Speller(SpellerPrivate &dd, const QString &language);

    // SpellerPrivate is incomplete here, so ~Speller() must be defined where the full type is
    // visible.
    const std::unique_ptr<SpellerPrivate> d;

private:
    Q_DISABLE_COPY(Speller)
    Q_DECLARE_PRIVATE_D(d, Speller)
};

} // namespace Orthon

#endif
