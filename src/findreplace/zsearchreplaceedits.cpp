#include "zsearchreplaceedits_p.h"

#include <QTextCursor>
#include <QTextDocument>

void ZSearchReplaceEdits::append(int position, int removedLength, const QString &insertion)
{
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

void ZSearchReplaceEdits::apply(QTextDocument *document, int offset) const
{
    if (m_edits.isEmpty())
        return;
    // With one character format in the document, every insertion takes it,
    // as QTextCursor::insertText() makes it of the character it looks at.
    int charFormats = 0;
    QTextCharFormat onlyFormat;
    const QVector<QTextFormat> formats = document->allFormats();
    for (const QTextFormat &format : formats) {
        if (format.isCharFormat()) {
            ++charFormats;
            onlyFormat = format.toCharFormat();
        }
    }
    onlyFormat.clearProperty(QTextFormat::ObjectIndex);
    onlyFormat.clearProperty(QTextFormat::ObjectType);
    const bool uniform = charFormats == 1;

    QTextCursor cursor(document);
    cursor.beginEditBlock();
    // The document makes "\r\n" in an insertion one paragraph's end: what
    // follows moves by less than the pass counted.
    int drift = 0;
    for (const Edit &edit : m_edits) {
        const QString &insertion = m_insertions.at(edit.insertion);
        const int position = offset + edit.position + drift;
        cursor.setPosition(position);
        cursor.setPosition(position + edit.removedLength, QTextCursor::KeepAnchor);
        if (insertion.isEmpty())
            cursor.removeSelectedText();
        else if (uniform)
            cursor.insertText(insertion, onlyFormat);
        else
            cursor.insertText(insertion);
        drift += cursor.position() - (position + int(insertion.size()));
    }
    cursor.endEditBlock();
}
