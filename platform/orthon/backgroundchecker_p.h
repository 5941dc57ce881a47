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
    Q_DECLARE_PUBLIC(BackgroundChecker)

public:
    explicit BackgroundCheckerPrivate(BackgroundChecker *qq);
    virtual ~BackgroundCheckerPrivate() = default;

    void runSlice();
    int lineStart(int at) const;
    int lineEnd(int at) const;
    void enterLineAt(int at);
    void segmentFrom(int at);
    void forgetLine();

    BackgroundChecker *const q_ptr;
    Speller speller;
    QString text;
    int position = 0;       // where the search continues
    WordRange current{-1, 0}; // the misspelling reported last
    QTimer sliceTimer;
    // Where the search stands, so that a slice goes on where the last one
    // stopped: the line being searched, and the words of a stretch of it
    // (counted from the start of text); a long line is segmented a stretch
    // at a time, once.
    int currentLineStart = -1;
    int currentLineEnd = -1;
    int segmentedFrom = -1;
    int segmentedTo = -1;
    QVector<WordRange> words;
    int nextWord = 0;
};

} // namespace Orthon

#endif
