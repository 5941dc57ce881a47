#ifndef PLAINTEXTFILE_H
#define PLAINTEXTFILE_H

#include <QString>

class QTextDocument;

// A plain text file's lines as the blocks of a document, and back. Each block
// remembers the line end that followed it in the file (LF, CR LF, CR or
// U+2029), so the file is written as it was; a block split by the user takes
// the line end of the block it came from. The text is the blocks' own, with
// no-break spaces and U+2028 kept (QTextDocument::toPlainText() replaces them).
namespace PlainTextFile
{
void setText(QTextDocument *document, const QString &text);
QString text(const QTextDocument *document);
}

#endif
