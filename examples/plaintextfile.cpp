/*
 * Splits a text into lines, hands them to the document joined by LF, and stores each line's own
 * end as a custom property of its block's format. Reading walks the blocks in order and puts the
 * stored ends back between them, so that property is the one link between the two directions.
 */
#include "plaintextfile.h"

#include <QHash>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace
{
constexpr int lineEndProperty = QTextFormat::UserProperty + 0x4c45;
const QChar paragraphSeparator(0x2029);

QString lineEndOf(const QTextBlock &block)
{
    const QString lineEnd = block.blockFormat().stringProperty(lineEndProperty);
    return lineEnd.isEmpty() ? QStringLiteral("\n") : lineEnd;
}
}

namespace PlainTextFile
{
void setText(QTextDocument *document, const QString &text)
{
    QStringList lines;
    QStringList lineEnds;
    QHash<QString, int> counts;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        QString lineEnd;
        if (c == QLatin1Char('\r'))
            lineEnd = i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n') ? QStringLiteral("\r\n")
                                                                               : QStringLiteral("\r");
        else if (c == QLatin1Char('\n') || c == paragraphSeparator)
            lineEnd = c;
        if (lineEnd.isEmpty())
            continue;
        lines.append(text.mid(start, i - start));
        lineEnds.append(lineEnd);
        ++counts[lineEnd];
        // Steps over the second character of a CR LF pair: in "a\r\nb" i goes from 1 to 2 and
        // start becomes 3, so the LF isn't counted as another line end.
        i += lineEnd.size() - 1;
        start = i + 1;
    }
    lines.append(text.mid(start));
    // The last line has none; a line added after it takes the file's usual one.
    QString usual = QStringLiteral("\n");
    // Only a strictly higher count displaces LF: two CR LF against one LF gives CR LF, one of each
    // stays LF.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(usual))
            usual = it.key();
    }
    lineEnds.append(usual);

    // Switching undo off keeps the loading and the format changes out of the undo history.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->setPlainText(lines.join(QLatin1Char('\n')));
    QTextCursor cursor(document);
    int line = 0;
    for (QTextBlock block = document->begin(); block.isValid() && line < lineEnds.size();
         block = block.next(), ++line) {
        QTextBlockFormat format;
        format.setProperty(lineEndProperty, lineEnds.at(line));
        cursor.setPosition(block.position());
        cursor.mergeBlockFormat(format);
    }
    document->setUndoRedoEnabled(undo);
}

QString text(const QTextDocument *document)
{
    QString text;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        text += block.text();
        // The last block's stored end is left out. "a\n" loads as "a" and an empty block, and so
        // comes back as "a\n".
        if (block.next().isValid())
            text += lineEndOf(block);
    }
    return text;
}
}
