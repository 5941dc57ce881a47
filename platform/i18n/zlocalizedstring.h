/*
 * Carries a translatable message from the source line that names it to the text shown. The macros
 * build either a ZLocalizedString, which copies its strings into shared data, or a
 * ZLazyLocalizedString, which keeps bare pointers until toLocalizedString() turns it into the
 * former. Calls to subs() then collect arguments in placeholder order. The catalogue lookup waits
 * for toString(), so the language in force at that moment counts.
 */
#ifndef ZLOCALIZEDSTRING_H
#define ZLOCALIZEDSTRING_H

#include <VantroI18n/vantroi18n_export.h>

#include <QChar>
#include <QSharedDataPointer>
#include <QString>

class ZLocalizedStringPrivate;

class VANTROI18N_EXPORT ZLocalizedString
{
public:
    ZLocalizedString();
    ZLocalizedString(const ZLocalizedString &other);
    ZLocalizedString(ZLocalizedString &&other) noexcept;
    ZLocalizedString &operator=(const ZLocalizedString &other);
    ZLocalizedString &operator=(ZLocalizedString &&other) noexcept;
    // Defaulted in the .cpp, like the copy and move members, because QSharedDataPointer needs the
    // complete private class to copy or delete it.
    ~ZLocalizedString();

    // A non-null plural, even "", makes a plural message; a null and an empty context both mean a
    // lookup by text alone.
    static ZLocalizedString message(const char *domain, const char *context,
                                    const char *text, const char *plural = nullptr,
                                    bool markupAware = false);

    // Works on a copy, so the result must be used: subs(255, 6, 16) inserts "ff" after four
    // spaces, while 255 itself picks the plural form.
    ZLocalizedString subs(int number, int fieldWidth = 0, int base = 10,
                          QChar fillChar = QLatin1Char(' ')) const;
    // Text never selects a plural form, even "5"; a negative fieldWidth pads on the right.
    ZLocalizedString subs(const QString &text, int fieldWidth = 0,
                          QChar fillChar = QLatin1Char(' ')) const;

    QString toString() const;
    bool isEmpty() const;

    QString untranslatedText() const;
    bool isMarkupAware() const;

    // Rebinds at once, even after earlier lookups in the domain; a null or empty domain is
    // ignored.
    static void setCatalogueDirectory(const char *domain, const QString &directory);
    static QString catalogueDirectory(const char *domain);

private:
    QSharedDataPointer<ZLocalizedStringPrivate> d;
};

class VANTROI18N_EXPORT ZLazyLocalizedString
{
public:
    constexpr ZLazyLocalizedString() = default;
    constexpr ZLazyLocalizedString(const char *domain, const char *context, const char *text,
                                   const char *plural, bool markupAware)
        : m_domain(domain), m_context(context), m_text(text), m_plural(plural),
          m_markupAware(markupAware)
    {
    }

    ZLocalizedString toLocalizedString() const;
    QString toString() const { return toLocalizedString().toString(); }
    // The null test comes first because a default-constructed message has no text pointer.
    constexpr bool isEmpty() const { return m_text == nullptr || m_text[0] == '\0'; }
    constexpr const char *untranslatedText() const { return m_text; }

private:
    const char *m_domain = nullptr;
    const char *m_context = nullptr;
    const char *m_text = nullptr;
    const char *m_plural = nullptr;
    bool m_markupAware = false;
};

// Message constructors. A library defines TRANSLATION_DOMAIN for its own
// sources so that its messages are looked up in its catalogue; without it the
// process' default text domain is used. The names are xgettext keywords:
// zi18n:1 zi18nc:1c,2 zi18np:1,2 zi18ncp:1c,2,3 zxi18nc:1c,2 zli18n:1
// zli18nc:1c,2 zli18np:1,2 zlxi18nc:1c,2.
#ifdef TRANSLATION_DOMAIN
#define VANTRO_I18N_DOMAIN TRANSLATION_DOMAIN
#else
#define VANTRO_I18N_DOMAIN nullptr
#endif

// Macros rather than functions: each library expands them with its own
// domain, which inline functions could not do without breaking the
// one-definition rule.
#define zi18n(text) ZLocalizedString::message(VANTRO_I18N_DOMAIN, nullptr, text)
#define zi18nc(context, text) ZLocalizedString::message(VANTRO_I18N_DOMAIN, context, text)
// Untranslated, ("1 file", "%1 files") with subs(3) gives "3 files"; with no number bound the
// count is 1.
#define zi18np(singular, plural) \
    ZLocalizedString::message(VANTRO_I18N_DOMAIN, nullptr, singular, plural)
#define zi18ncp(context, singular, plural) \
    ZLocalizedString::message(VANTRO_I18N_DOMAIN, context, singular, plural)
#define zxi18nc(context, text) \
    ZLocalizedString::message(VANTRO_I18N_DOMAIN, context, text, nullptr, true)

#define zli18n(text) ZLazyLocalizedString(VANTRO_I18N_DOMAIN, nullptr, text, nullptr, false)
#define zli18nc(context, text) \
    ZLazyLocalizedString(VANTRO_I18N_DOMAIN, context, text, nullptr, false)
#define zli18np(singular, plural) \
    ZLazyLocalizedString(VANTRO_I18N_DOMAIN, nullptr, singular, plural, false)
#define zlxi18nc(context, text) \
    ZLazyLocalizedString(VANTRO_I18N_DOMAIN, context, text, nullptr, true)

#endif
