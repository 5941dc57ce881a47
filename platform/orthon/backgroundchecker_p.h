/*
    This file is not part of the Orthon API. It exists for the implementation
    of the library's classes and may change from version to version without
    notice, or even be removed.
*/

#ifndef ORTHON_BACKGROUNDCHECKER_P_H
#define ORTHON_BACKGROUNDCHECKER_P_H

#include "backgroundchecker.h"
#include "speller.h"
#include "wordtokenizer_p.h"

#include <QTimer>

namespace Orthon
{

class BackgroundCheckerPrivate
{
public:
    explicit BackgroundCheckerPrivate(BackgroundChecker *qq);

    void runSlice();
    int lineStart(int position) const;
    int lineEnd(int position) const;

    BackgroundChecker *const q;
    Speller speller;
    QString text;
    int position = 0;       // where the search continues
    WordRange current{-1, 0}; // the misspelling reported last
    QTimer sliceTimer;
    // The words of the line being searched, so that a long line is segmented
    // once rather than once per misspelling.
    int cachedLineStart = -1;
    QString cachedLine;
    QVector<WordRange> cachedWords;
};

} // namespace Orthon

#endif
