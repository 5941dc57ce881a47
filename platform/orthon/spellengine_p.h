/*
    This file is not part of the Orthon API. It exists for the implementation
    of the library's classes and may change from version to version without
    notice, or even be removed.
*/

#ifndef ORTHON_SPELLENGINE_P_H
#define ORTHON_SPELLENGINE_P_H

#include "personaldictionary_p.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QStringList>

struct str_enchant_broker;
struct str_enchant_dict;

namespace Orthon
{

struct LoadedDictionary;

// The one owner of the spell-checking back-end. The back-end is not
// thread-safe, so every call into it happens here, under one lock. The engine
// lives while any Speller holds it; the last one to go frees the back-end and
// every dictionary, and the next one starts afresh from the files on disk.
// Each language is loaded once, however many spellers use it.
class SpellEngine : public QObject
{
    Q_OBJECT
public:
    static QSharedPointer<SpellEngine> instance();
    ~SpellEngine() override;

    QStringList providers() const;
    QStringList languages() const;
    // Display name -> language, for every language in languages().
    QMap<QString, QString> dictionaries() const;
    static QString displayName(const QString &language);

    LoadedDictionary *acquire(const QString &language);
    void release(LoadedDictionary *dictionary);
    QString languageOf(const LoadedDictionary *dictionary) const;
    QString providerOf(const LoadedDictionary *dictionary) const;

    bool isMisspelled(LoadedDictionary *dictionary, const QString &word);
    QStringList suggest(LoadedDictionary *dictionary, const QString &word, int maximum);

    bool addToPersonal(const QString &word, QString *reason = nullptr);
    bool changePersonalWords(const QStringList &added, const QStringList &removed, QString *reason = nullptr);
    // False while the personal dictionary is being read; wordListsChanged()
    // follows when it is in.
    bool isPersonalDictionaryLoaded() const;
    QStringList personalWords() const;
    QString personalDictionaryPath() const;
    bool addToSession(const QString &word);

    static QString configurationDirectory();
    static QString normalizedLanguage(const QString &language);
    static bool isCheckable(const QString &word);

Q_SIGNALS:
    // Words were added or removed: results computed before may be wrong now.
    void wordListsChanged();

private:
    SpellEngine();
    bool isAccepted(const QString &word) const;
    void forgetCachedResults();
    void dropLanguage(const QString &language);

    mutable QMutex m_mutex;
    str_enchant_broker *m_broker = nullptr;
    QStringList m_providers;
    QStringList m_languages;
    // Follows m_languages; the engine rereads the installed languages only
    // when it is made again, and with it this map.
    mutable QMap<QString, QString> m_dictionaryNames;
    mutable bool m_dictionaryNamesValid = false;
    QHash<QString, LoadedDictionary *> m_dictionaries;
    PersonalDictionary m_personal;
    QSet<QString> m_sessionWords; // case-folded
    // Added by the user but not stored (the file could not be written):
    // accepted like personal words until the engine goes.
    QSet<QString> m_unsavedWords;
};

} // namespace Orthon

#endif
