#ifndef DOCUMENTFORMAT_H
#define DOCUMENTFORMAT_H

#include <QStringList>

class QTextDocument;

// The file formats of the editor, chosen by the file name's suffix, and what
// each can hold of a document's formatting.
enum class FileFormat { PlainText, Html, Markdown };

// Markdown for .md and .markdown, HTML for .html and .htm, plain text otherwise.
FileFormat formatOf(const QString &fileName);
QString formatName(FileFormat format);
// What a file in format would lose of document's formatting, as short
// phrases for the question before saving; empty when it keeps everything.
QStringList formattingLostIn(const QTextDocument *document, FileFormat format);

#endif
