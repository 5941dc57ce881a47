//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the search context. It may change from version to version without
// notice, or even be removed.
//

#ifndef ZSEARCHREPLACE_P_H
#define ZSEARCHREPLACE_P_H

#include <quelora_export.h>

#include <QString>

#include <functional>

/*
    Replace-all in one pass, with the results of the replace engine's
    step-by-step loop without prompting (same occurrences, same text, same
    count), in time linear in the text.

    The engine edits its whole text at every occurrence and searches on from
    the end of the replacement. What follows that point is always the rest of
    the original text; what precedes it is seen by the matching only through
    look-behind, which is bounded. So the pass keeps the original text in a
    buffer, writes the last few units of the replaced text just before the
    rest of it, and searches that stretch in place. A plain pattern that is
    not tested for whole words sees nothing before its start, so its pass
    searches the original text itself.
*/
class QUELORA_AUTOTEST_EXPORT ZSearchReplacePass
{
public:
    // position and removedLength count in the text as it is after the
    // replacements reported before; false stops the pass.
    using Apply = std::function<bool(int position, int removedLength, const QString &insertion, int originalEnd)>;

    ZSearchReplacePass(const QString &pattern, const QString &replacement, long options);

    // Whether a pass can give the engine's results: an expression whose
    // look-behind is known.
    bool isSupported() const { return m_contextLength >= 0; }

    // Replaces from start in text, reporting each replacement to apply in
    // order; returns the number of replacements reported.
    int run(const QString &text, int start, const Apply &apply) const;

private:
    int runInPlace(const QString &text, int start, const Apply &apply) const;
    int runWithContext(const QString &text, int start, const Apply &apply) const;

    QString m_pattern;
    QString m_replacement;
    long m_options;
    // Units of replaced text the matching may look at before its start;
    // none: the original text is searched in place.
    int m_contextLength = -1;
};

#endif
