#include "zlocalizedstring.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QVector>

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

void bindDomainLocked(DomainRegistry &reg, const QByteArray &domain)
{
    const QString directory = reg.directories.value(domain, QStringLiteral(VANTRO_I18N_LOCALEDIR));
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
            result.append(pattern.midRef(i, end - i));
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

ZLocalizedString::ZLocalizedString()
    : d(new ZLocalizedStringPrivate)
{
}

ZLocalizedString::ZLocalizedString(const ZLocalizedString &other) = default;
ZLocalizedString::ZLocalizedString(ZLocalizedString &&other) noexcept = default;
ZLocalizedString &ZLocalizedString::operator=(const ZLocalizedString &other) = default;
ZLocalizedString &ZLocalizedString::operator=(ZLocalizedString &&other) noexcept = default;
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

bool ZLocalizedString::isEmpty() const
{
    return d->text.isEmpty();
}

QString ZLocalizedString::untranslatedText() const
{
    return QString::fromUtf8(d->text);
}

bool ZLocalizedString::isMarkupAware() const
{
    return d->markupAware;
}

/*!
    Makes \a domain's catalogues come from \a directory (which holds
    <language>/LC_MESSAGES/<domain>.mo) instead of the installed locale
    directory. Meant for applications run from a build tree and for tests.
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

QString ZLocalizedString::catalogueDirectory(const char *domain)
{
    DomainRegistry &reg = registry();
    QMutexLocker locker(&reg.mutex);
    return reg.directories.value(QByteArray(domain), QStringLiteral(VANTRO_I18N_LOCALEDIR));
}

ZLocalizedString ZLazyLocalizedString::toLocalizedString() const
{
    return ZLocalizedString::message(m_domain, m_context, m_text, m_plural, m_markupAware);
}
