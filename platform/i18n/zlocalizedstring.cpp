#include "zlocalizedstring.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QVector>

#include <dlfcn.h>
#include <libintl.h>
#include <locale.h>

namespace {

struct Argument {
    QString text;
    bool isNumber = false;
    qlonglong number = 0;
};

// Domains whose catalogue directory has been handed to gettext. Binding is
// process-wide in gettext itself, so this only remembers what was asked for.
struct DomainRegistry {
    QMutex mutex;
    QHash<QByteArray, QString> directories;
    QHash<QByteArray, bool> bound;
};

DomainRegistry &registry()
{
    static DomainRegistry instance;
    return instance;
}

// Any object of this library: its address tells dladdr which file we were loaded from.
const char libraryAnchor = 0;

// The installed catalogues sit at a fixed place relative to the installed
// library, wherever the whole install was put; the configured directory is
// only used when that place cannot be told.
QString computeInstalledCatalogueDirectory()
{
    const QString fromLibraryDirectory = QStringLiteral(VANTRO_I18N_LOCALEDIR_FROM_LIBDIR);
    Dl_info info;
    if (fromLibraryDirectory.isEmpty() || dladdr(&libraryAnchor, &info) == 0
        || info.dli_fname == nullptr || info.dli_fname[0] == '\0')
        return QStringLiteral(VANTRO_I18N_LOCALEDIR);
    const QString libraryDirectory = QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
    return QDir::cleanPath(libraryDirectory + QLatin1Char('/') + fromLibraryDirectory);
}

QString installedCatalogueDirectory()
{
    static const QString directory = computeInstalledCatalogueDirectory();
    return directory;
}

void bindDomainLocked(DomainRegistry &reg, const QByteArray &domain)
{
    const QString directory = reg.directories.value(domain, installedCatalogueDirectory());
    bindtextdomain(domain.constData(), QFile::encodeName(directory).constData());
    bind_textdomain_codeset(domain.constData(), "UTF-8");
    reg.bound.insert(domain, true);
}

void ensureDomainBound(const QByteArray &domain)
{
    if (domain.isEmpty())
        return;
    DomainRegistry &reg = registry();
    QMutexLocker locker(&reg.mutex);
    if (!reg.bound.value(domain))
        bindDomainLocked(reg, domain);
}

// gettext translates nothing while the messages locale is C: it takes that as
// a program that asked for none. A Qt program asks for the user's locale at
// start-up, and when that locale is not generated on the machine the C library
// leaves it at C, so LANGUAGE=de with LANG=de_DE.UTF-8 would still give
// English. We never change the application's locale; for our own look-ups
// only, the calling thread uses C.UTF-8 messages, which gettext accepts, and
// is put back at once. A locale the environment itself sets to C stays C.
bool requestedLocaleIsMissing()
{
    if (uselocale(static_cast<locale_t>(nullptr)) != LC_GLOBAL_LOCALE)
        return false; // the thread chose a locale of its own
    const char *current = setlocale(LC_MESSAGES, nullptr);
    if (!current || (qstrcmp(current, "C") != 0 && qstrcmp(current, "POSIX") != 0))
        return false;
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return value != "C" && value != "POSIX";
    }
    return false;
}

class MessagesLocaleFallback
{
public:
    MessagesLocaleFallback()
    {
        if (!requestedLocaleIsMissing())
            return;
        static const locale_t utf8Messages = newlocale(LC_MESSAGES_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (utf8Messages)
            m_previous = uselocale(utf8Messages);
    }
    ~MessagesLocaleFallback()
    {
        if (m_previous)
            uselocale(m_previous);
    }
    Q_DISABLE_COPY(MessagesLocaleFallback)

private:
    locale_t m_previous = nullptr;
};

// Replaces %1..%99 in one pass so that a bound text containing "%2" is never
// substituted again; placeholders without an argument stay as written.
QString substitute(const QString &pattern, const QVector<QString> &values)
{
    QString result;
    result.reserve(pattern.size());
    const int length = pattern.size();
    for (int i = 0; i < length; ++i) {
        const QChar c = pattern.at(i);
        const bool startsPlaceholder = c == QLatin1Char('%') && i + 1 < length
            && pattern.at(i + 1).unicode() >= '1' && pattern.at(i + 1).unicode() <= '9';
        if (!startsPlaceholder) {
            result.append(c);
            continue;
        }
        int end = i + 1;
        int number = 0;
        while (end < length && end < i + 3 && pattern.at(end).unicode() >= '0'
               && pattern.at(end).unicode() <= '9') {
            number = number * 10 + (pattern.at(end).unicode() - '0');
            ++end;
        }
        if (number >= 1 && number <= values.size()) {
            result.append(values.at(number - 1));
        } else {
            result.append(QStringView(pattern).mid(i, end - i));
        }
        i = end - 1;
    }
    return result;
}

} // namespace

class ZLocalizedStringPrivate : public QSharedData
{
public:
    QByteArray domain;
    QByteArray context;
    QByteArray text;
    QByteArray plural;
    bool markupAware = false;
    bool hasPlural = false;
    QVector<Argument> arguments;

    QString translatedPattern() const;
    qlonglong pluralNumber() const;
};

qlonglong ZLocalizedStringPrivate::pluralNumber() const
{
    for (const Argument &argument : arguments) {
        if (argument.isNumber)
            return argument.number;
    }
    return 1;
}

QString ZLocalizedStringPrivate::translatedPattern() const
{
    if (text.isEmpty())
        return QString();
    ensureDomainBound(domain);
    const MessagesLocaleFallback fallback;
    const char *domainName = domain.isEmpty() ? nullptr : domain.constData();
    // gettext keys a message with context as "context\004text".
    const QByteArray key = context.isEmpty() ? text : context + '\004' + text;
    if (hasPlural) {
        const qlonglong n = pluralNumber();
        const unsigned long count = n < 0 ? static_cast<unsigned long>(-n) : static_cast<unsigned long>(n);
        const char *found = dcngettext(domainName, key.constData(), plural.constData(), count, LC_MESSAGES);
        // A form the translator left blank comes back as "": show the
        // untranslated form for the number rather than an empty text.
        if (found == key.constData() || *found == '\0')
            return QString::fromUtf8(count == 1 ? text : plural);
        return QString::fromUtf8(found);
    }
    const char *found = dcgettext(domainName, key.constData(), LC_MESSAGES);
    if (found == key.constData())
        return QString::fromUtf8(text);
    return QString::fromUtf8(found);
}

/*!
    \file zlocalizedstring.h
    \brief Translatable messages: ZLocalizedString, ZLazyLocalizedString and the
    zi18n() family of macros that make them.

    The macros look messages up in the catalogue named by
    \c TRANSLATION_DOMAIN, defined when compiling the code that uses them (a
    library defines it for its own sources); without it the process' default
    text domain is used. Their names are keywords for xgettext:
    <tt>-kzi18n:1 -kzi18nc:1c,2 -kzi18np:1,2 -kzi18ncp:1c,2,3 -kzxi18nc:1c,2
    -kzli18n:1 -kzli18nc:1c,2 -kzli18np:1,2 -kzlxi18nc:1c,2</tt>.
*/

/*!
    \def VANTRO_I18N_DOMAIN
    The catalogue the macros below look messages up in: \c TRANSLATION_DOMAIN
    when it is defined, else null (the process' default text domain).
*/

/*!
    \def zi18n(text)
    Returns the message \a text as a ZLocalizedString.
*/

/*!
    \def zi18nc(context, text)
    Returns the message \a text, told apart from the same text elsewhere by
    \a context (such as "@action:button"), as a ZLocalizedString.
*/

/*!
    \def zi18np(singular, plural)
    Returns a message with the forms \a singular and \a plural as a
    ZLocalizedString; the first number bound with ZLocalizedString::subs()
    chooses the form by the plural rule of the user's language.
*/

/*!
    \def zi18ncp(context, singular, plural)
    As zi18np(), with the disambiguating \a context.
*/

/*!
    \def zxi18nc(context, text)
    As zi18nc(), for a message that holds markup.
*/

/*!
    \def zli18n(text)
    Returns the message \a text as a ZLazyLocalizedString, which can stand in a
    static table and is translated when used.
*/

/*!
    \def zli18nc(context, text)
    As zli18n(), with the disambiguating \a context.
*/

/*!
    \def zli18np(singular, plural)
    As zli18n(), for a message with the forms \a singular and \a plural.
*/

/*!
    \def zlxi18nc(context, text)
    As zli18nc(), for a message that holds markup.
*/

/*!
    \class ZLocalizedString
    \brief A translatable message with its arguments, translated when it is
    turned into a string.

    Make one with the zi18n() family of macros, bind the placeholders "%1",
    "%2", ... with subs() and call toString() to get the text in the user's
    language:

    \code
    const QString text = zi18np("1 file deleted.", "%1 files deleted.").subs(count).toString();
    \endcode

    The object is implicitly shared and cheap to copy; subs() returns a new
    message and leaves this one as it is.
*/

/*!
    \class ZLazyLocalizedString
    \brief An untranslated message that can be a compile-time constant, for
    static tables; toLocalizedString() or toString() translates it when used.

    Make one with the zli18n() family of macros.
*/

/*!
    \fn ZLazyLocalizedString::ZLazyLocalizedString()
    Creates an empty message.
*/

/*!
    \fn ZLazyLocalizedString::ZLazyLocalizedString(const char *domain, const char *context, const char *text, const char *plural, bool markupAware)
    Creates the message \a text, looked up in \a domain (null: the process'
    default domain), with the disambiguating \a context (may be null), the
    plural form \a plural (null when it has none) and, with \a markupAware,
    marked as holding markup. The strings are not copied: they must outlive
    the object (string literals do).
*/

/*!
    \fn QString ZLazyLocalizedString::toString() const
    Returns the message translated into the user's language, without
    arguments; the same as <tt>toLocalizedString().toString()</tt>.
*/

/*!
    \fn bool ZLazyLocalizedString::isEmpty() const
    Returns true when the message has no text.
*/

/*!
    \fn const char *ZLazyLocalizedString::untranslatedText() const
    Returns the message's text as written in the source, or null for an empty
    message.
*/

/*!
    Creates an empty message; toString() returns an empty string.
*/
ZLocalizedString::ZLocalizedString()
    : d(new ZLocalizedStringPrivate)
{
}

/*!
    Creates a copy of \a other; the two share their data until one changes.
*/
ZLocalizedString::ZLocalizedString(const ZLocalizedString &other) = default;
/*!
    Creates a message that takes the data of \a other.
*/
ZLocalizedString::ZLocalizedString(ZLocalizedString &&other) noexcept = default;
/*!
    Makes this message a copy of \a other and returns it.
*/
ZLocalizedString &ZLocalizedString::operator=(const ZLocalizedString &other) = default;
/*!
    Makes this message take the data of \a other and returns it.
*/
ZLocalizedString &ZLocalizedString::operator=(ZLocalizedString &&other) noexcept = default;
/*!
    Destroys the message.
*/
ZLocalizedString::~ZLocalizedString() = default;

/*!
    Makes a message looked up in \a domain (null: the process' default
    domain). \a context may be null; \a plural makes a singular/plural pair
    whose form is chosen by the first number bound with subs().
*/
ZLocalizedString ZLocalizedString::message(const char *domain, const char *context,
                                           const char *text, const char *plural,
                                           bool markupAware)
{
    ZLocalizedString result;
    result.d->domain = QByteArray(domain);
    result.d->context = QByteArray(context);
    result.d->text = QByteArray(text);
    result.d->hasPlural = plural != nullptr;
    result.d->plural = QByteArray(plural);
    result.d->markupAware = markupAware;
    return result;
}

/*!
    Binds the next placeholder to \a number, written in \a base and padded to
    \a fieldWidth with \a fillChar. The first number bound to a plural
    message selects its form.
*/
ZLocalizedString ZLocalizedString::subs(int number, int fieldWidth, int base, QChar fillChar) const
{
    ZLocalizedString result(*this);
    Argument argument;
    argument.isNumber = true;
    argument.number = number;
    argument.text = QStringLiteral("%1").arg(number, fieldWidth, base, fillChar);
    result.d->arguments.append(argument);
    return result;
}

/*!
    Binds the next placeholder to \a text, inserted unchanged and padded to
    \a fieldWidth with \a fillChar.
*/
ZLocalizedString ZLocalizedString::subs(const QString &text, int fieldWidth, QChar fillChar) const
{
    ZLocalizedString result(*this);
    Argument argument;
    argument.text = fieldWidth == 0 ? text : QStringLiteral("%1").arg(text, fieldWidth, fillChar);
    result.d->arguments.append(argument);
    return result;
}

/*!
    Returns the message in the current language (English without a
    translation) with its arguments bound.
*/
QString ZLocalizedString::toString() const
{
    QVector<QString> values;
    values.reserve(d->arguments.size());
    for (const Argument &argument : d->arguments)
        values.append(argument.text);
    return substitute(d->translatedPattern(), values);
}

/*!
    Returns true when the message has no text.
*/
bool ZLocalizedString::isEmpty() const
{
    return d->text.isEmpty();
}

/*!
    Returns the message's text as written in the source, untranslated and
    without arguments.
*/
QString ZLocalizedString::untranslatedText() const
{
    return QString::fromUtf8(d->text);
}

/*!
    Returns true when the message was marked as holding markup (zxi18nc()).
*/
bool ZLocalizedString::isMarkupAware() const
{
    return d->markupAware;
}

/*!
    Makes \a domain's catalogues come from \a directory (which holds
    \<language\>/LC_MESSAGES/\<domain\>.mo) instead of the installed locale
    directory, which is found relative to the installed library. Meant for
    applications run from a build tree and for tests.
*/
void ZLocalizedString::setCatalogueDirectory(const char *domain, const QString &directory)
{
    const QByteArray name(domain);
    if (name.isEmpty())
        return;
    DomainRegistry &reg = registry();
    QMutexLocker locker(&reg.mutex);
    reg.directories.insert(name, directory);
    bindDomainLocked(reg, name);
}

/*!
    Returns the folder \a domain's catalogues are read from: the one given to
    setCatalogueDirectory(), else the installed locale folder.
*/
QString ZLocalizedString::catalogueDirectory(const char *domain)
{
    DomainRegistry &reg = registry();
    QMutexLocker locker(&reg.mutex);
    return reg.directories.value(QByteArray(domain), installedCatalogueDirectory());
}

/*!
    Returns the message as a ZLocalizedString, ready for arguments and
    translation.
*/
ZLocalizedString ZLazyLocalizedString::toLocalizedString() const
{
    return ZLocalizedString::message(m_domain, m_context, m_text, m_plural, m_markupAware);
}
