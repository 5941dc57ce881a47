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

ZSearchSettings::ZSearchSettings(const ZSearchSettings &other) = default;
ZSearchSettings &ZSearchSettings::operator=(const ZSearchSettings &other) = default;
ZSearchSettings::~ZSearchSettings() = default;

QString ZSearchSettings::pattern() const
{
    return d->pattern;
}

void ZSearchSettings::setPattern(const QString &pattern)
{
    d->pattern = pattern;
}

ZSearchSettings::Options ZSearchSettings::options() const
{
    return d->options;
}

void ZSearchSettings::setOptions(Options options)
{
    d->options = options;
}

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

bool ZSearchSettings::operator==(const ZSearchSettings &other) const
{
    return d->pattern == other.d->pattern && d->options == other.d->options;
}
