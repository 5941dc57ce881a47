//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the search context. It may change from version to version without
// notice, or even be removed.
//

#ifndef ZSEARCHREPLACEEDITS_P_H
#define ZSEARCHREPLACEEDITS_P_H

#include <quelora_export.h>

#include <QString>
#include <QTextCharFormat>
#include <QVector>

class QTextCursor;
class QTextDocument;

/*
    The replacements of one replace-all, as ZSearchReplacePass reports them,
    made in a QTextDocument afterwards, a stretch at a time, in edit blocks
    the caller joins into one undo step. A pass cancelled while they are
    gathered has changed nothing.

    Each replacement is made as a cursor makes it (select the match, insert
    the text), so other cursors, block formats and the formatting of every
    untouched character stay as they are, and the inserted text takes the
    format QTextCursor::insertText() gives it. For that the cursor looks up
    the format of a character next to the match, searching the document's
    fragments from the top for every insertion; in a document with one
    character format (plain text) the answer is known, and the insertions
    are made with it.

    Consecutive equal insertions share one string, so a replacement without
    back-references costs no memory per match.
*/
class QUELORA_AUTOTEST_EXPORT ZSearchReplaceEdits
{
public:
    // As ZSearchReplacePass::Apply has them.
    void append(int position, int removedLength, const QString &insertion);
    int size() const { return int(m_edits.size()); }
    bool isEmpty() const { return m_edits.isEmpty(); }
    // Where the last replacement starts in the replaced text.
    int lastPosition() const { return m_edits.constLast().position; }

    // How far apply() got, and what it keeps from one call to the next.
    class Progress
    {
    public:
        int made() const { return m_made; }

    private:
        friend class ZSearchReplaceEdits;
        int m_made = 0;
        // The document makes "\r\n" in an insertion one paragraph's end:
        // what follows moves by less than the pass counted.
        int m_drift = 0;
        bool m_uniform = false;
        QTextCharFormat m_onlyFormat;
    };

    // Where the replacements in document start, before the first is made.
    Progress start(QTextDocument *document) const;
    // Makes up to count more replacements with cursor, in the document whose
    // text from offset on is the text the pass ran on. The caller opens the
    // edit block: made in a few of them, joined, they are one undo step.
    void apply(QTextCursor &cursor, int offset, int count, Progress &progress) const;

    // The text the pass ran on with the replacements made; null when an
    // insertion holds a carriage return, which a document turns into a
    // paragraph's end of another length.
    QString replacedText(const QString &original) const;

private:
    struct Edit {
        int position; // in the text as replaced up to here
        int removedLength;
        int insertion; // in m_insertions
    };

    QVector<Edit> m_edits;
    QVector<QString> m_insertions;
    qint64 m_growth = 0;
};

#endif
