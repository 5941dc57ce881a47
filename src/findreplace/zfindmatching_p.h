//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the find and replace engines. It may change from version to version
// without notice, or even be removed.
//

#ifndef ZFINDMATCHING_P_H
#define ZFINDMATCHING_P_H

#include <QString>

class QRegularExpression;
class QRegularExpressionMatch;

// The stateless matching rules shared by the static ZFind::find() overloads,
// the caching matcher and the legacy QRegExp path, so that all of them find
// the same thing.
namespace ZFindMatching
{
// An expression that starts with "^" or ends with "$" is anchored to
// lines: it matches at line starts and ends, not only at the text's.
bool isAnchored(const QString &pattern);

// The whole-words test, when the options ask for it.
bool matchOk(const QString &text, int index, int matchedLength, long options);

// Where a search may begin, by one rule for every flavour: forwards a match
// begins at index or later, backwards at index or earlier, and always inside
// the text. (Qt's own functions would count a negative index from the end.)
// -1 when no position qualifies.
int searchStart(int index, int textLength, long options);

// An expression matches whole characters, so a forward start between the two
// halves of a surrogate pair means the character after it; Qt's matching
// would find nothing from there at all.
int expressionStart(const QString &text, int index, long options);

int findPlain(const QString &text, const QString &pattern, int index, long options,
              int *matchedLength);

// The forward plain search with indexOf(from) standing for
// text.indexOf(pattern, from, case sensitivity), for a caller that has a
// faster way to give the same.
template<typename IndexOf>
int findPlainForwardsWith(const QString &text, int patternLength, int index, long options, IndexOf &&indexOf)
{
    while (index <= text.length()) {
        const int found = indexOf(index);
        if (found == -1)
            return -1;
        if (matchOk(text, found, patternLength, options))
            return found;
        index = found + 1;
    }
    return -1;
}

QRegularExpression expressionFor(const QString &pattern, long options);

// Qt's own, checked matching: exact on any text, including invalid UTF-16.
int findCheckedRegularExpression(const QString &text, const QRegularExpression &expression,
                                 int index, long options, QRegularExpressionMatch &match);
}

#endif
