#ifndef ZQTCOMPAT_P_H
#define ZQTCOMPAT_P_H

// Small helpers where Qt 5.15 and Qt 6 differ, so that the code using them
// reads the same on both.

#include <QString>
#include <QStringView>
#include <QTextCharFormat>

// A piece of a QString, without a copy, that QRegularExpression::match and
// QStringBuilder take: a QStringRef on Qt 5, a QStringView on Qt 6.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
using ZStringPiece = QStringView;
inline ZStringPiece zStringPiece(const QString &text, int position, int length = -1)
{
    return QStringView(text).mid(position, length);
}
#else
using ZStringPiece = QStringRef;
inline ZStringPiece zStringPiece(const QString &text, int position, int length = -1)
{
    return text.midRef(position, length);
}
#endif

// Sets the one font family of a character format: Qt 6 keeps it in the list
// of families (and deprecates the single family), Qt 5 in the family.
inline void zSetFontFamily(QTextCharFormat &format, const QString &family)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    format.setFontFamilies(QStringList{family});
#else
    format.setFontFamily(family);
#endif
}

#endif
