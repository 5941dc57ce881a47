/*
 * Turns a file's bytes into text plus the encoding they were in, and turns text back into bytes
 * for a given encoding. Decoding goes from the most specific evidence to the least: a UTF-16 mark,
 * a UTF-8 mark, valid UTF-8, and finally Latin-1, which accepts any bytes and so has to come last.
 */
#include "textencoding.h"

#include <VantroI18n/zlocalizedstring.h>

namespace
{
const char utf8Bom[] = "\xef\xbb\xbf";
// Given separately because sizeof utf8Bom would also count the terminating null.
constexpr int utf8BomSize = 3;

QString fromUtf16(const QByteArray &bytes, int from, bool bigEndian)
{
    QString text;
    text.reserve((bytes.size() - from) / 2);
    for (int i = from; i + 1 < bytes.size(); i += 2) {
        // Through uchar, as a signed char of 0x80 or more would extend its sign into the other
        // byte.
        const auto first = static_cast<uchar>(bytes.at(i));
        const auto second = static_cast<uchar>(bytes.at(i + 1));
        // The bytes 41 00 give 0x0041 in little endian and 0x4100 in big endian.
        text.append(QChar(bigEndian ? ushort(first << 8 | second) : ushort(second << 8 | first)));
    }
    return text;
}

QByteArray toUtf16(const QString &text, bool bigEndian)
{
    QByteArray bytes;
    bytes.reserve(2 + text.size() * 2);
    const auto append = [&bytes, bigEndian](ushort unit) {
        const char high = char(unit >> 8);
        const char low = char(unit & 0xff);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    };
    // The mark goes through the same byte swap as the text, so it comes out as FF FE or FE FF, the
    // two starts decode() looks for.
    append(0xfeff);
    for (const QChar c : text)
        append(c.unicode());
    return bytes;
}

// QString::fromUtf8 puts U+FFFD for what is not UTF-8: valid bytes are the
// ones that come back from it unchanged.
bool isUtf8(const char *data, int size, QString *text)
{
    *text = QString::fromUtf8(data, size);
    return text->toUtf8() == QByteArray::fromRawData(data, size);
}
}

namespace TextEncoding
{
Decoded decode(const QByteArray &bytes)
{
    Decoded decoded;
    const auto startsWith = [&bytes](const char *start, int size) {
        return bytes.size() >= size && bytes.startsWith(QByteArray::fromRawData(start, size));
    };
    if (startsWith("\xff\xfe", 2) || startsWith("\xfe\xff", 2)) {
        const bool bigEndian = bytes.at(0) == '\xfe';
        decoded.encoding = bigEndian ? Encoding::Utf16BigEndian : Encoding::Utf16LittleEndian;
        decoded.text = fromUtf16(bytes, 2, bigEndian);
        return decoded;
    }
    // When the rest is not valid UTF-8 the mark proves nothing, and the whole input goes on to the
    // tests below, which overwrite the text left here.
    if (startsWith(utf8Bom, utf8BomSize)
        && isUtf8(bytes.constData() + utf8BomSize, bytes.size() - utf8BomSize, &decoded.text)) {
        decoded.encoding = Encoding::Utf8WithBom;
        return decoded;
    }
    // Keeps the default encoding, Utf8; empty input ends here too.
    if (isUtf8(bytes.constData(), bytes.size(), &decoded.text))
        return decoded;
    decoded.encoding = Encoding::Latin1;
    decoded.text = QString::fromLatin1(bytes.constData(), bytes.size());
    return decoded;
}

bool encode(const QString &text, Encoding encoding, QByteArray *bytes)
{
    switch (encoding) {
    case Encoding::Utf8:
        *bytes = text.toUtf8();
        return true;
    case Encoding::Utf8WithBom:
        *bytes = QByteArray(utf8Bom, utf8BomSize) + text.toUtf8();
        return true;
    case Encoding::Utf16LittleEndian:
    case Encoding::Utf16BigEndian:
        *bytes = toUtf16(text, encoding == Encoding::Utf16BigEndian);
        return true;
    case Encoding::Latin1:
        // Checked before converting, because toLatin1() would silently replace what it cannot
        // hold. A euro sign, U+20AC, returns false and leaves bytes untouched.
        for (const QChar c : text) {
            if (c.unicode() > 0xff)
                return false;
        }
        *bytes = text.toLatin1();
        return true;
    }
    // Reached only by a value outside the enumeration, as each case returns.
    return false;
}

QString displayName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return zi18nc("@item text encoding", "UTF-8").toString();
    case Encoding::Utf8WithBom:
        return zi18nc("@item text encoding", "UTF-8 with byte order mark").toString();
    case Encoding::Utf16LittleEndian:
        return zi18nc("@item text encoding", "UTF-16 little endian").toString();
    case Encoding::Utf16BigEndian:
        return zi18nc("@item text encoding", "UTF-16 big endian").toString();
    case Encoding::Latin1:
        return zi18nc("@item text encoding", "Latin-1 (ISO 8859-1)").toString();
    }
    return QString();
}
}
