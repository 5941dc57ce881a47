//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the text edit widget. It may change from version to version without
// notice, or even be removed.
//

#ifndef ZTEXTEDITFINDSESSION_P_H
#define ZTEXTEDITFINDSESSION_P_H

#include <quelora_export.h>

#include "zsearchcontext.h"

#include <QObject>
#include <QPointer>
#include <QTextCursor>
#include <QVector>

class QTextDocument;

/*
    What a find session of ZTextEdit knows beside its engine: the search
    context on the document, which counts the matches and lists the visible
    ones, and the match the session showed last, followed through the
    user's edits.

    The engine works on a copy of the text. An edit makes that copy
    outdated; the session only notes it, and the widget hands the engine
    the new text with the position to go on from (continuePosition()) when
    it searches next, so that a keystroke costs no copy of the document.
    The match shown counts as broken once an edit touched its text: the
    search then goes on from where it stood, not past it.
*/
class QUELORA_AUTOTEST_EXPORT ZTextEditFindSession : public QObject
{
    Q_OBJECT

public:
    // scopeEnd -1: the whole document.
    ZTextEditFindSession(QTextDocument *document, const QString &pattern, long options, int scopeStart, int scopeEnd,
                         QObject *parent = nullptr);
    ~ZTextEditFindSession() override;

    QTextDocument *document() const;
    ZSearchContext *context() { return &m_context; }

    // The searched range, as it stands after the edits so far.
    int scopeStart() const;
    int scopeEnd() const;
    // The text the engine searches: the plain text of the scope.
    QString scopeText() const;

    void showMatch(int start, int length);
    // Whether a match was shown and no edit has touched it since.
    bool showsMatch() const { return m_shown && !m_broken; }
    int shownStart() const;

    int matchCount() const;
    // The 1-based ordinal of the match shown (of the counted match it lies
    // in, when it is not one of them), 0 when none is or the count is not
    // complete.
    int shownOrdinal() const;

    bool isEngineTextOutdated() const { return m_engineTextOutdated; }
    void engineTextGiven() { m_engineTextOutdated = false; }
    // Where in scopeText() the next search starts: one past the match
    // shown (one before it backwards), at its place when an edit broke it;
    // -1 when a backward search has nothing left.
    int continuePosition(bool backwards) const;

    // What the widget painted last: the range and the matches in it.
    void notePainted(int from, int to, const QVector<ZSearchContext::Match> &matches);
    int paintedFrom() const { return m_paintedFrom; }
    int paintedTo() const { return m_paintedTo; }
    QVector<ZSearchContext::Match> paintedMatches() const { return m_painted; }

Q_SIGNALS:
    // The count or the ordinal of the match shown may have changed.
    void countChanged();
    void matchesChanged(int from, int to);

private:
    void documentChanged(int from, int removed, int added);

    ZSearchContext m_context;
    // The match shown: its start moves with text typed in front of it, its
    // end stays before text typed after it.
    QTextCursor m_shownStartCursor;
    QTextCursor m_shownEndCursor;
    int m_shownStart = -1;
    int m_shownLength = 0;
    bool m_shown = false;
    bool m_broken = false;
    bool m_engineTextOutdated = false;
    int m_paintedFrom = -1;
    int m_paintedTo = -1;
    QVector<ZSearchContext::Match> m_painted;
};

#endif
