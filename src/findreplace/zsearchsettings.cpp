#include "zsearchsettings.h"

class ZSearchSettingsPrivate : public QSharedData
{
public:
    QString pattern;
    ZSearchSettings::Options options;
};

/*!
    \class ZSearchSettings
    \brief What a search looks for: a pattern and the option bits.

    A value, apart from any document, so that a find dialog, a find bar and a
    ZSearchContext can hand it on. The values of ZSearchSettings::Option are
    the bits of ZFind::Options and of the replace options, so
    engineOptions() gives what ZFind, ZReplace and the dialogs take, and
    fromEngineOptions() turns their \c long back into the flags type. Bits
    of applications (from ZFind::MinimumUserOption upward) are kept as they
    are.

    \enum ZSearchSettings::Option
    The option bits, with the values of ZFind::Options and of the replace
    options.
    \value WholeWordsOnly a match counts only when it is a whole word.
    \value FromCursor the search starts at the caller's cursor.
    \value SelectedText the search covers only the caller's selection.
    \value CaseSensitive letters must match in case.
    \value FindBackwards the search goes towards the start of the text.
    \value RegularExpression the pattern is a Perl-compatible regular expression.
    \value FindIncremental find as you type.
    \value PromptOnReplace ask before each replacement.
    \value BackReference the replacement may refer to captures.
    \value PreserveCase a replacement takes the case of what it replaces.
    \value CaseConversion \\U, \\L, \\u and \\l change the case of the replacement.

    \typedef ZSearchSettings::Options
    A combination of Option values.
*/

ZSearchSettings::ZSearchSettings()
    : d(new ZSearchSettingsPrivate)
{
}

/*!
    Settings that look for \a pattern with \a options.
*/
ZSearchSettings::ZSearchSettings(const QString &pattern, Options options)
    : d(new ZSearchSettingsPrivate)
{
    d->pattern = pattern;
    d->options = options;
}

/*!
    Creates a copy of \a other.
*/
ZSearchSettings::ZSearchSettings(const ZSearchSettings &other) = default;
/*!
    Makes these settings a copy of \a other and returns them.
*/
ZSearchSettings &ZSearchSettings::operator=(const ZSearchSettings &other) = default;
ZSearchSettings::~ZSearchSettings() = default;

/*!
    The pattern searched for: literal text, or an expression with
    RegularExpression.
*/
QString ZSearchSettings::pattern() const
{
    return d->pattern;
}

/*!
    Searches for \a pattern.
*/
void ZSearchSettings::setPattern(const QString &pattern)
{
    d->pattern = pattern;
}

/*!
    The option bits.
*/
ZSearchSettings::Options ZSearchSettings::options() const
{
    return d->options;
}

/*!
    Sets the option bits to \a options.
*/
void ZSearchSettings::setOptions(Options options)
{
    d->options = options;
}

/*!
    Whether \a option is set.
*/
bool ZSearchSettings::testOption(Option option) const
{
    return d->options.testFlag(option);
}

/*!
    The options as one \c long, as ZFind and ZReplace take them.
*/
long ZSearchSettings::engineOptions() const
{
    return long(int(d->options));
}

/*!
    The flags type for the engines' \a options.
*/
ZSearchSettings::Options ZSearchSettings::fromEngineOptions(long options)
{
    return Options(QFlag(int(options)));
}

/*!
    Whether these settings search for what \a other does.
*/
bool ZSearchSettings::operator==(const ZSearchSettings &other) const
{
    return d->pattern == other.d->pattern && d->options == other.d->options;
}

/*!
    \fn bool ZSearchSettings::operator!=(const ZSearchSettings &other) const
    Whether these settings search for something else than \a other.
*/
