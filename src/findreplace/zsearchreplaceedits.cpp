/*
 * Records replacements in order, then builds the replaced string from them or replays them on a
 * document through a cursor. Each recorded position already includes the effect of earlier edits,
 * so both uses go front to back with a running correction. For a document, start() supplies the
 * Progress that successive apply() calls carry on.
 */
#include "zsearchreplaceedits_p.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

void ZSearchReplaceEdits::append(int position, int removedLength, const QString &insertion)
{
    // Only the latest string is compared, so insertions A, A, B, A store three strings for four
    // edits.
    if (m_insertions.isEmpty() || m_insertions.constLast() != insertion)
        m_insertions.append(insertion);
    m_edits.append(Edit{position, removedLength, int(m_insertions.size()) - 1});
    m_growth += insertion.size() - removedLength;
}

QString ZSearchReplaceEdits::replacedText(const QString &original) const
{
    for (const QString &insertion : m_insertions) {
        if (insertion.contains(QLatin1Char('\r')))
            return QString();
    }
    QString text;
    text.reserve(int(original.size() + m_growth));
    int from = 0;
    qint64 delta = 0;
    for (const Edit &edit : m_edits) {
        // Subtracting the growth so far gives the index in the original: after an edit at 0 that
        // turns 1 unit into 3, delta is 2, and a next position of 5 means index 3.
        const int start = int(edit.position - delta);
        const QString &insertion = m_insertions.at(edit.insertion);
        text.append(original.constData() + from, start - from);
        text += insertion;
        from = start + edit.removedLength;
        delta += insertion.size() - edit.removedLength;
    }
    text.append(original.constData() + from, int(original.size()) - from);
    return text;
}

ZSearchReplaceEdits::Progress ZSearchReplaceEdits::start(QTextDocument *document) const
{
    // With one character format in the document, every insertion takes it,
    // as QTextCursor::insertText() makes it of the character it looks at.
    Progress progress;
    int charFormats = 0;
    const QVector<QTextFormat> formats = document->allFormats();
    for (const QTextFormat &format : formats) {
        if (format.isCharFormat()) {
            ++charFormats;
            progress.m_onlyFormat = format.toCharFormat();
        }
    }
    progress.m_onlyFormat.clearProperty(QTextFormat::ObjectIndex);
    progress.m_onlyFormat.clearProperty(QTextFormat::ObjectType);
    progress.m_uniform = charFormats == 1;
    return progress;
}

void ZSearchReplaceEdits::apply(QTextCursor &cursor, int offset, int count, Progress &progress) const
{
    // Summed in 64 bits, so a very large count takes all remaining edits instead of overflowing.
    const int end = int(std::min<qint64>(m_edits.size(), qint64(progress.m_made) + count));
    for (; progress.m_made < end; ++progress.m_made) {
        const Edit &edit = m_edits.at(progress.m_made);
        const QString &insertion = m_insertions.at(edit.insertion);
        const int position = offset + edit.position + progress.m_drift;
        cursor.setPosition(position);
        cursor.setPosition(position + edit.removedLength, QTextCursor::KeepAnchor);
        if (insertion.isEmpty())
            cursor.removeSelectedText();
        else if (progress.m_uniform)
            cursor.insertText(insertion, progress.m_onlyFormat);
        else
            cursor.insertText(insertion);
        // An insertion of "a\r\nb" counts 4 units but moves the cursor by 3, so later positions
        // shift by -1.
        progress.m_drift += cursor.position() - (position + int(insertion.size()));
    }
}
