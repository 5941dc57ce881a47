/*
 * Holds a search pattern and its option flags as a value whose copies share their data until one
 * is changed. The flags reuse the engines' bits, so converting to and from their long takes only
 * casts.
 */
#ifndef ZSEARCHSETTINGS_H
#define ZSEARCHSETTINGS_H

#include <quelora_export.h>

#include "zfind.h"
#include "zreplaceoptions.h"

#include <QFlags>
#include <QSharedDataPointer>
#include <QString>

class ZSearchSettingsPrivate;

class QUELORA_EXPORT ZSearchSettings
{
public:
    // The engines' option bits, one type for all of them.
    enum Option {
        // Each value comes from the engine's own constant; a different number here would make
        // engineOptions() pass on the wrong bit.
        WholeWordsOnly = ZFind::WholeWordsOnly,
        FromCursor = ZFind::FromCursor,
        SelectedText = ZFind::SelectedText,
        CaseSensitive = ZFind::CaseSensitive,
        FindBackwards = ZFind::FindBackwards,
        RegularExpression = ZFind::RegularExpression,
        FindIncremental = ZFind::FindIncremental,
        PromptOnReplace = int(ZReplaceOption::PromptOnReplace),
        BackReference = int(ZReplaceOption::BackReference),
        PreserveCase = int(ZReplaceOption::PreserveCase),
        CaseConversion = int(ZReplaceOption::CaseConversion),
    };
    Q_DECLARE_FLAGS(Options, Option)

    ZSearchSettings();
    explicit ZSearchSettings(const QString &pattern, Options options = Options());
    ZSearchSettings(const ZSearchSettings &other);
    ZSearchSettings &operator=(const ZSearchSettings &other);
    ~ZSearchSettings();

    QString pattern() const;
    void setPattern(const QString &pattern);
    Options options() const;
    void setOptions(Options options);
    bool testOption(Option option) const;

    // The options as the engines and dialogs pass them, and back.
    long engineOptions() const;
    static Options fromEngineOptions(long options);

    // Compares all option bits: settings that differ only in FromCursor are unequal.
    bool operator==(const ZSearchSettings &other) const;
    bool operator!=(const ZSearchSettings &other) const { return !(*this == other); }

private:
    // The private class is only declared here, so the copy operations and destructor, which need
    // its definition, are defined in the source file.
    QSharedDataPointer<ZSearchSettingsPrivate> d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ZSearchSettings::Options)

#endif
