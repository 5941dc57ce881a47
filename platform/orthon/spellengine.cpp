#include "spellengine_p.h"

#include <enchant.h>

#include <QDir>
#include <QLocale>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QWeakPointer>

namespace Orthon
{

// Longer "words" are data (hashes, encoded blobs), and the back-end's
// suggestion search grows steeply with length.
static const int MaximumWordLength = 100;
// A bound on the result cache, so that checking an endless stream of
// distinct tokens cannot grow memory without limit.
static const int MaximumCachedResults = 200000;
// Hunspell dictionaries first, whatever the distribution's ordering says.
static const char ProviderOrdering[] = "hunspell,nuspell,aspell,hspell,voikko,zemberek";

struct LoadedDictionary {
    QString language;
    QString provider;
    EnchantDict *dict = nullptr;
    int users = 0;
    QHash<QString, bool> misspelled; // word -> result of the back-end
};

namespace
{
void collectProvider(const char *const name, const char *const, const char *const, void *userData)
{
    static_cast<QStringList *>(userData)->append(QString::fromUtf8(name));
}

void collectLanguage(const char *const tag, const char *const, const char *const, const char *const,
                     void *userData)
{
    static_cast<QStringList *>(userData)->append(QString::fromUtf8(tag));
}

void describeDictionary(const char *const tag, const char *const provider, const char *const,
                        const char *const, void *userData)
{
    auto *answer = static_cast<QPair<QString, QString> *>(userData);
    answer->first = QString::fromUtf8(tag);
    answer->second = QString::fromUtf8(provider);
}

// The back-end falls back from a missing "en_GB" to "en": only an exact
// match counts as that language being installed.
bool describesLanguage(EnchantDict *dict, const QString &language, QString *provider)
{
    QPair<QString, QString> description;
    enchant_dict_describe(dict, describeDictionary, &description);
    *provider = description.second;
    return SpellEngine::normalizedLanguage(description.first) == language;
}

// The word as the back-end is asked about it: a typographic apostrophe
// goes as the ASCII one.
QByteArray backendWord(const QString &word)
{
    QString normalized = word;
    return normalized.replace(QChar(0x2019), QLatin1Char('\'')).toUtf8();
}
}

QSharedPointer<SpellEngine> SpellEngine::instance()
{
    static QMutex guard;
    static QWeakPointer<SpellEngine> current;
    QMutexLocker locker(&guard);
    QSharedPointer<SpellEngine> engine = current.toStrongRef();
    if (!engine) {
        engine.reset(new SpellEngine);
        current = engine;
    }
    return engine;
}

SpellEngine::SpellEngine()
    : m_personal(configurationDirectory() + QLatin1String("/orthon/personal.dic"))
{
    m_broker = enchant_broker_init();
    // Runs on the dictionary's loading thread; results cached before the
    // words were in may be wrong.
    m_personal.setLoadedHandler([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                {
                    QMutexLocker locker(&m_mutex);
                    forgetCachedResults();
                }
                Q_EMIT wordListsChanged();
            },
            Qt::QueuedConnection);
    });
    // A large dictionary takes seconds to read: the first speller does not
    // wait for it, and the highlighter checks once it is in.
    m_personal.loadInBackground();
    if (!m_broker)
        return;
    // The distribution's default ordering prefers other providers for some
    // languages; we ask for the Hunspell dictionaries first, everywhere (see
    // acquire() for the languages its ordering file names).
    enchant_broker_set_ordering(m_broker, "*", ProviderOrdering);
    enchant_broker_describe(m_broker, collectProvider, &m_providers);
    QStringList listed;
    enchant_broker_list_dicts(m_broker, collectLanguage, &listed);
    for (const QString &tag : qAsConst(listed)) {
        const QString language = normalizedLanguage(tag);
        if (!language.isEmpty() && !m_languages.contains(language)
            && enchant_broker_dict_exists(m_broker, language.toUtf8().constData()))
            m_languages.append(language);
    }
    m_languages.sort();
}

SpellEngine::~SpellEngine()
{
    // Its loaded handler posts to this object.
    m_personal.stopBackgroundWork();
    for (LoadedDictionary *dictionary : qAsConst(m_dictionaries)) {
        enchant_broker_free_dict(m_broker, dictionary->dict);
        delete dictionary;
    }
    if (m_broker)
        enchant_broker_free(m_broker);
}

QString SpellEngine::configurationDirectory()
{
    const QString configured = qEnvironmentVariable("ENCHANT_CONFIG_DIR");
    if (!configured.isEmpty())
        return QDir::cleanPath(configured);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1String("/enchant");
}

// "en-US", "en_US.UTF-8" and "en_US@euro" all name the dictionary "en_US".
QString SpellEngine::normalizedLanguage(const QString &language)
{
    QString tag = language.trimmed();
    const int cut = tag.indexOf(QLatin1Char('.'));
    if (cut >= 0)
        tag.truncate(cut);
    const int at = tag.indexOf(QLatin1Char('@'));
    if (at >= 0)
        tag.truncate(at);
    tag.replace(QLatin1Char('-'), QLatin1Char('_'));
    for (const QChar c : qAsConst(tag)) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return QString();
    }
    return tag;
}

// Empty words, words with an unpaired surrogate or a control character and
// overlong tokens are not words a dictionary can judge.
bool SpellEngine::isCheckable(const QString &word)
{
    if (word.isEmpty() || word.size() > MaximumWordLength)
        return false;
    for (int i = 0; i < word.size(); ++i) {
        const QChar c = word.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= word.size() || !word.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate() || c.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

QStringList SpellEngine::providers() const
{
    return m_providers;
}

QStringList SpellEngine::languages() const
{
    QMutexLocker locker(&m_mutex);
    return m_languages;
}

// Menus ask on every build, and each name takes a locale look-up: the map
// is made once for the current list of languages.
QMap<QString, QString> SpellEngine::dictionaries() const
{
    QMutexLocker locker(&m_mutex);
    if (!m_dictionaryNamesValid) {
        m_dictionaryNames.clear();
        for (const QString &language : m_languages) {
            QString name = displayName(language);
            if (m_dictionaryNames.contains(name))
                name += QLatin1String(" [") + language + QLatin1Char(']');
            m_dictionaryNames.insert(name, language);
        }
        m_dictionaryNamesValid = true;
    }
    return m_dictionaryNames;
}

QString SpellEngine::displayName(const QString &language)
{
    const QString tag = normalizedLanguage(language);
    const QLocale locale(tag);
    if (tag.isEmpty() || locale.language() == QLocale::C)
        return language;
    QString name = QLocale::languageToString(locale.language());
    const QString region = tag.section(QLatin1Char('_'), 1);
    if (!region.isEmpty()) {
        // An unknown region falls back to the language's main country, whose
        // name would then be wrong: show the code instead.
        const QString regionName = locale.name() == tag ? QLocale::countryToString(locale.country()) : region;
        name += QLatin1String(" (") + regionName + QLatin1Char(')');
    }
    return name;
}

void SpellEngine::dropLanguage(const QString &language)
{
    m_languages.removeAll(language);
    m_dictionaryNamesValid = false;
}

LoadedDictionary *SpellEngine::acquire(const QString &language)
{
    const QString tag = normalizedLanguage(language);
    QMutexLocker locker(&m_mutex);
    if (!m_broker || tag.isEmpty() || !m_languages.contains(tag))
        return nullptr;
    LoadedDictionary *dictionary = m_dictionaries.value(tag);
    if (!dictionary) {
        const QByteArray utf8Tag = tag.toUtf8();
        // An ordering file's entry for the language itself ("en_US:aspell,...")
        // wins over the default one.
        enchant_broker_set_ordering(m_broker, utf8Tag.constData(), ProviderOrdering);
        EnchantDict *dict = enchant_broker_request_dict(m_broker, utf8Tag.constData());
        if (!dict) {
            dropLanguage(tag); // listed, but does not load
            return nullptr;
        }
        QString provider;
        if (!describesLanguage(dict, tag, &provider)) {
            enchant_broker_free_dict(m_broker, dict);
            dropLanguage(tag);
            return nullptr;
        }
        dictionary = new LoadedDictionary;
        dictionary->language = tag;
        dictionary->provider = provider;
        dictionary->dict = dict;
        m_dictionaries.insert(tag, dictionary);
    }
    ++dictionary->users;
    return dictionary;
}

// A dictionary nobody uses any more is freed: one loaded per language in use.
void SpellEngine::release(LoadedDictionary *dictionary)
{
    if (!dictionary)
        return;
    QMutexLocker locker(&m_mutex);
    if (--dictionary->users > 0)
        return;
    m_dictionaries.remove(dictionary->language);
    enchant_broker_free_dict(m_broker, dictionary->dict);
    delete dictionary;
}

QString SpellEngine::languageOf(const LoadedDictionary *dictionary) const
{
    return dictionary ? dictionary->language : QString();
}

QString SpellEngine::providerOf(const LoadedDictionary *dictionary) const
{
    return dictionary ? dictionary->provider : QString();
}

bool SpellEngine::isAccepted(const QString &word) const
{
    if (m_personal.contains(word) || m_unsavedWords.contains(word))
        return true;
    // A lower-case personal word also covers its capitalised forms.
    const QString lower = word.toLower();
    if (lower != word && (m_personal.contains(lower) || m_unsavedWords.contains(lower)))
        return true;
    return !m_sessionWords.isEmpty() && m_sessionWords.contains(word.toCaseFolded());
}

bool SpellEngine::isMisspelled(LoadedDictionary *dictionary, const QString &word)
{
    if (!dictionary || !isCheckable(word))
        return false;
    QMutexLocker locker(&m_mutex);
    const auto cached = dictionary->misspelled.constFind(word);
    if (cached != dictionary->misspelled.constEnd())
        return cached.value();
    bool misspelled = false;
    if (!isAccepted(word)) {
        const QByteArray utf8 = backendWord(word);
        misspelled = enchant_dict_check(dictionary->dict, utf8.constData(), utf8.size()) > 0;
    }
    if (dictionary->misspelled.size() >= MaximumCachedResults)
        dictionary->misspelled.clear();
    dictionary->misspelled.insert(word, misspelled);
    return misspelled;
}

QStringList SpellEngine::suggest(LoadedDictionary *dictionary, const QString &word, int maximum)
{
    QStringList suggestions;
    if (!dictionary || !isCheckable(word) || maximum <= 0)
        return suggestions;
    const QByteArray utf8 = backendWord(word);
    QMutexLocker locker(&m_mutex);
    size_t count = 0;
    char **list = enchant_dict_suggest(dictionary->dict, utf8.constData(), utf8.size(), &count);
    if (!list)
        return suggestions;
    for (size_t i = 0; i < count && suggestions.size() < maximum; ++i) {
        const QString suggestion = QString::fromUtf8(list[i]);
        if (!suggestion.isEmpty() && !suggestions.contains(suggestion))
            suggestions.append(suggestion);
    }
    enchant_dict_free_string_list(dictionary->dict, list);
    return suggestions;
}

void SpellEngine::forgetCachedResults()
{
    for (LoadedDictionary *dictionary : qAsConst(m_dictionaries))
        dictionary->misspelled.clear();
}

bool SpellEngine::isPersonalDictionaryLoaded() const
{
    return m_personal.isLoaded();
}

// A word that cannot be stored is still accepted for the session, and the
// caller learns why it was not stored.
bool SpellEngine::addToPersonal(const QString &word, QString *reason)
{
    const QString trimmed = word.trimmed();
    if (!isCheckable(trimmed))
        return false;
    bool stored = false;
    {
        QMutexLocker locker(&m_mutex);
        // Asked only once the file is in: waiting for a large one to load
        // would hold up the GUI, and a line twice does no harm.
        if (m_personal.isLoaded() && m_personal.contains(trimmed))
            return true;
        stored = m_personal.add(trimmed, reason);
        if (stored)
            m_unsavedWords.remove(trimmed);
        else
            m_unsavedWords.insert(trimmed);
        forgetCachedResults();
    }
    Q_EMIT wordListsChanged();
    return stored;
}

bool SpellEngine::changePersonalWords(const QStringList &added, const QStringList &removed, QString *reason)
{
    {
        QMutexLocker locker(&m_mutex);
        if (!m_personal.change(added, removed, reason))
            return false;
        forgetCachedResults();
    }
    Q_EMIT wordListsChanged();
    return true;
}

QStringList SpellEngine::personalWords() const
{
    QMutexLocker locker(&m_mutex);
    return m_personal.words();
}

QString SpellEngine::personalDictionaryPath() const
{
    return m_personal.path();
}

bool SpellEngine::addToSession(const QString &word)
{
    if (!isCheckable(word))
        return false;
    {
        QMutexLocker locker(&m_mutex);
        m_sessionWords.insert(word.toCaseFolded());
        forgetCachedResults();
    }
    Q_EMIT wordListsChanged();
    return true;
}

} // namespace Orthon
