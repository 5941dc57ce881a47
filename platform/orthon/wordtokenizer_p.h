/*
    This file is not part of the Orthon API. It exists for the implementation
    of the library's classes and may change from version to version without
    notice, or even be removed.
*/

#ifndef ORTHON_WORDTOKENIZER_P_H
#define ORTHON_WORDTOKENIZER_P_H

#include <orthon_export.h>

#include <QString>
#include <QVector>

namespace Orthon
{

struct WordRange {
    int start = 0;
    int length = 0;
    int end() const { return start + length; }
    bool operator==(const WordRange &other) const
    {
        return start == other.start && length == other.length;
    }
};

// The words of a text that a dictionary should judge, in order: Unicode word
// boundaries, with apostrophes inside words and letter-hyphen-letter
// compounds kept whole; URLs, e-mail addresses and tokens with digits left out.
ORTHON_AUTOTEST_EXPORT QVector<WordRange> wordsToCheck(const QString &text);

// The checkable word that contains position, or touches it from the left.
ORTHON_AUTOTEST_EXPORT WordRange wordAt(const QString &text, int position);

} // namespace Orthon

Q_DECLARE_TYPEINFO(Orthon::WordRange, Q_PRIMITIVE_TYPE);

#endif
