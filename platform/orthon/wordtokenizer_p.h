/*
    This file is not part of the Orthon API. It exists for the implementation
    of the library's classes and may change from version to version without
    notice, or even be removed.
*/

#ifndef ORTHON_WORDTOKENIZER_P_H
#define ORTHON_WORDTOKENIZER_P_H

#include <Orthon/orthon_export.h>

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

// The words of text[from, to), counted from the start of text; from and to
// must be cuts (see below). Gives exactly the words of wordsToCheck(text)
// that lie in the range.
QVector<WordRange> wordsToCheck(const QString &text, int from, int to);

// Cuts are positions that no word, compound or address spans and that the
// segmentation of either side does not look across: 0, the end, and every
// start of a non-blank character after a blank. The nearest cut at or
// before position, and at or after it.
int cutBefore(const QString &text, int position);
int cutAfter(const QString &text, int position);

// The checkable word that contains position, or touches it from the left.
// Looks at the text between the cuts around position only.
ORTHON_AUTOTEST_EXPORT WordRange wordAt(const QString &text, int position);

} // namespace Orthon

Q_DECLARE_TYPEINFO(Orthon::WordRange, Q_PRIMITIVE_TYPE);

#endif
