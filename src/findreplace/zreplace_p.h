//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the replace engine and the text edit widget. It may change from version
// to version without notice, or even be removed.
//

#ifndef ZREPLACE_P_H
#define ZREPLACE_P_H

#include <QString>

class QRegularExpressionMatch;

// The replace engine's rules, for code that replaces without an engine
// object but must give the same results.
namespace ZReplaceRules
{
// The text put in place of the occurrence of length characters at index in
// text, back-references expanded as the options say; match holds the groups
// of a regular expression.
QString expandedReplacement(const QString &text, const QString &replacement, int index, int length,
                            long options, const QRegularExpressionMatch *match);
// The closing report of a replace session with that many replacements.
QString replacementCountText(int replacements);
}

#endif
