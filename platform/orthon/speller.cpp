#include "speller.h"
#include "speller_p.h"

#include <QLocale>
#include <QSettings>

namespace Orthon
{

static const int MaximumSuggestions = 10;

// Where the spell checker's own settings live.
static QString settingsOrganization()
{
    return QStringLiteral("Vantro");
}

static QString settingsApplication()
{
    return QStringLiteral("Orthon");
}

static QString defaultLanguageKey()
{
    return QStringLiteral("defaultLanguage");
}

SpellerPrivate::~SpellerPrivate()
{
    engine->release(dictionary);
}

void SpellerPrivate::load(const QString &language)
{
    LoadedDictionary *previous = dictionary;
    dictionary = engine->acquire(language);
    engine->release(previous);
}

/*!
    \class Orthon::Speller
    \brief Checks words against one installed dictionary.

    Spellers are cheap: every speller of a language shares one loaded
    dictionary, and the personal dictionary is shared by all languages.
*/

/*!
    Creates a speller for \a language ("en_US", "de", ...). An empty
    \a language means defaultLanguage(). A language with no dictionary
    leaves the speller invalid: every word passes and there are no
    suggestions.
*/
Speller::Speller(const QString &language)
    : Speller(*new SpellerPrivate, language)
{
}

/*!
    For derived spellers: creates the speller for \a language with \a dd, the
    private data of the derived class, which it takes ownership of.
*/
Speller::Speller(SpellerPrivate &dd, const QString &language)
    : d(&dd)
{
    d->load(language.isEmpty() ? defaultLanguage() : language);
}

/*!
    Destroys the speller; the dictionary is unloaded with the last speller
    that uses it.
*/
Speller::~Speller() = default;

/*!
    Returns true when a dictionary is loaded.
*/
bool Speller::isValid() const
{
    Q_D(const Speller);
    return d->dictionary != nullptr;
}

/*!
    Returns the language of the loaded dictionary, or an empty string when
    the speller is invalid.
*/
QString Speller::language() const
{
    Q_D(const Speller);
    return d->engine->languageOf(d->dictionary);
}

/*!
    Loads the dictionary of \a language (empty: defaultLanguage()); without
    one the speller becomes invalid.
*/
void Speller::setLanguage(const QString &language)
{
    Q_D(Speller);
    d->load(language.isEmpty() ? defaultLanguage() : language);
}

/*!
    The provider that serves the current dictionary ("hunspell"...), or an
    empty string without one.
*/
QString Speller::backend() const
{
    Q_D(const Speller);
    return d->engine->providerOf(d->dictionary);
}

/*!
    Returns true when \a word is spelled correctly: in the dictionary, the
    personal dictionary or the session's accepted words. An invalid speller
    accepts every word, and so does every speller a word it cannot check
    (empty, overlong or holding control characters).
*/
bool Speller::isCorrect(const QString &word) const
{
    Q_D(const Speller);
    return !d->engine->isMisspelled(d->dictionary, word);
}

/*!
    Returns true when \a word is misspelled; the opposite of isCorrect().
*/
bool Speller::isMisspelled(const QString &word) const
{
    Q_D(const Speller);
    return d->engine->isMisspelled(d->dictionary, word);
}

/*!
    At most ten suggestions for \a word, best first. Computing them is slow
    (tens of milliseconds): call it when the user asks, never per word.
*/
QStringList Speller::suggest(const QString &word) const
{
    Q_D(const Speller);
    return d->engine->suggest(d->dictionary, word, MaximumSuggestions);
}

/*!
    Adds \a word to the personal dictionary, which every language shares,
    and saves it. Returns false when it could not be saved: the word is then
    accepted until the last speller of the process is gone, and
    personalDictionaryError() says why it was not saved. The words stored
    before are kept either way.
*/
bool Speller::addToPersonal(const QString &word)
{
    Q_D(Speller);
    d->saveError.clear();
    return d->engine->addToPersonal(word, &d->saveError);
}

/*!
    Why the last addToPersonal() of this speller could not save its word, in
    the words of the system where it gave some ("Read-only file system");
    empty after a word was saved.
*/
QString Speller::personalDictionaryError() const
{
    Q_D(const Speller);
    return d->saveError;
}

/*!
    Accepts \a word, in any letter case, until the last speller of the
    process is gone.
*/
bool Speller::addToSession(const QString &word)
{
    Q_D(Speller);
    return d->engine->addToSession(word);
}

/*!
    Returns the words of the personal dictionary.
*/
QStringList Speller::personalWords() const
{
    Q_D(const Speller);
    return d->engine->personalWords();
}

/*!
    Returns the names of the installed dictionary providers ("hunspell"...).
*/
QStringList Speller::availableBackends() const
{
    Q_D(const Speller);
    return d->engine->providers();
}

/*!
    Returns the codes of the installed languages ("en_US", ...).
*/
QStringList Speller::availableLanguages() const
{
    Q_D(const Speller);
    return d->engine->languages();
}

/*!
    Returns a name people read for \a language: "English (United States)".
    A code the locale database does not know is returned as it is.
*/
QString Speller::displayNameForLanguage(const QString &language)
{
    return SpellEngine::displayName(language);
}

/*!
    Display name -> language code for every dictionary that loads, ordered
    by display name.
*/
QMap<QString, QString> Speller::availableDictionaries() const
{
    Q_D(const Speller);
    return d->engine->dictionaries();
}

/*!
    The language chosen in the configuration dialog when it is installed;
    otherwise the user's locale, then its language alone, then "en_US", then
    the first installed language; empty when there is none.
*/
QString Speller::defaultLanguage() const
{
    const QStringList languages = availableLanguages();
    const QSettings settings(settingsOrganization(), settingsApplication());
    const QString chosen = SpellEngine::normalizedLanguage(settings.value(defaultLanguageKey()).toString());
    if (languages.contains(chosen))
        return chosen;
    const QString locale = QLocale().name();
    if (languages.contains(locale))
        return locale;
    const QString languageAlone = locale.section(QLatin1Char('_'), 0, 0);
    if (languages.contains(languageAlone))
        return languageAlone;
    if (languages.contains(QLatin1String("en_US")))
        return QStringLiteral("en_US");
    return languages.value(0);
}

/*!
    Makes \a language the default for new spellers and stores it in the
    spell checking settings; an empty \a language removes the choice. Returns
    false for a language that is not installed or when the settings could not
    be written.
*/
bool Speller::setDefaultLanguage(const QString &language)
{
    const QString tag = SpellEngine::normalizedLanguage(language);
    if (!tag.isEmpty() && !availableLanguages().contains(tag))
        return false;
    QSettings settings(settingsOrganization(), settingsApplication());
    if (tag.isEmpty())
        settings.remove(defaultLanguageKey());
    else
        settings.setValue(defaultLanguageKey(), tag);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace Orthon
