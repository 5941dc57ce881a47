//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the search context. It may change from version to version without
// notice, or even be removed.
//

#ifndef ZSEARCHCONTEXT_P_H
#define ZSEARCHCONTEXT_P_H

#include "zsearchcontext.h"
#include "zsearchmatches_p.h"

#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

/*
    The context keeps the text it searches (the document's plain text, or
    the scope's) in ZSearchMatches and hands it every change of the
    document: contentsChange() says where the document changed, the scope's
    old and new ends say how much of that falls into the searched text, and
    only that stretch is read from the document. The text is kept only
    while there is a pattern, so that a context without one costs an edit
    nothing; a new search over the same range uses the text kept through
    the edits instead of reading the document again. The count runs in
    timer-driven slices, so the event loop keeps running however long the
    text.
*/
class ZSearchContextPrivate
{
    Q_DECLARE_PUBLIC(ZSearchContext)

public:
    explicit ZSearchContextPrivate(ZSearchContext *q);
    virtual ~ZSearchContextPrivate();

    void restart();
    void documentChanged(int from, int removed, int added);
    void runSlice();
    void announceCount();
    int subjectStart() const;
    int subjectEnd() const;
    // Scans until a match starts at or after subject position, or the end.
    void scanPast(int position);
    ZSearchContext::Match matchAt(int index) const;

    ZSearchContext *q_ptr;
    QPointer<QTextDocument> document;
    ZSearchSettings settings;
    ZSearchMatches matches;
    // The scope's ends follow edits as a selection does.
    QTextCursor scope;
    bool hasScope = false;
    // The searched range as the matches know it, before the latest change.
    int knownStart = 0;
    int knownEnd = 0;
    // Whether the matches keep the searched text (only while there is a
    // pattern to search for).
    bool holdsText = false;
    int documentLength = 0;
    QTimer sliceTimer;
    // The count last announced, -1 when none is.
    int announcedCount = -1;
    int progressDelay = 500;
    bool replacing = false;
    // The searched text as the replace-all that edits the document makes
    // it, so that the change need not be read back.
    QString replacedText;
    bool cancelRequested = false;
    bool changedWhileReplacing = false;
    // While the replace-all's own edits (or their undo) are reported.
    bool editing = false;
    // The next replace-all joins the latest undo step (ZTextEdit's prompt
    // replaced its first match).
    bool joinPreviousEditBlock = false;

    static ZSearchContextPrivate *get(ZSearchContext *context) { return context->d_func(); }

    // The work of one slice of the count, in nanoseconds: far below a frame.
    static constexpr qint64 sliceBudgetNs = 6000000;
};

#endif
