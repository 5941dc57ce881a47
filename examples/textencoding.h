#ifndef TEXTENCODING_H
#define TEXTENCODING_H

#include <QByteArray>
#include <QString>

// The encodings the editor reads a text file in and writes it back with,
// byte for byte: UTF-8 with or without a byte order mark, UTF-16 with one,
// and Latin-1 for bytes that are no valid UTF-8 (every byte is a Latin-1
// character, so such a file comes back unchanged too).
namespace TextEncoding
{
enum class Encoding { Utf8, Utf8WithBom, Utf16LittleEndian, Utf16BigEndian, Latin1 };

struct Decoded {
    QString text;
    Encoding encoding = Encoding::Utf8;
};

Decoded decode(const QByteArray &bytes);
// False when text holds a character the encoding cannot store.
bool encode(const QString &text, Encoding encoding, QByteArray *bytes);
QString displayName(Encoding encoding);
}

#endif
