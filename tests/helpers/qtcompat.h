#ifndef QUELORA_TEST_QTCOMPAT_H
#define QUELORA_TEST_QTCOMPAT_H

// What the tests ask of Qt where Qt 5.15 and Qt 6 spell it differently.

#include <QFontDatabase>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>

namespace QueloraTest
{

// The key and the modifiers of the i-th combination of a sequence.
inline Qt::Key keyOf(const QKeySequence &sequence, int i = 0)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return sequence[i].key();
#else
    return Qt::Key(sequence[i] & ~Qt::KeyboardModifierMask);
#endif
}

inline Qt::KeyboardModifiers modifiersOf(const QKeySequence &sequence, int i = 0)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return sequence[i].keyboardModifiers();
#else
    return Qt::KeyboardModifiers(sequence[i] & Qt::KeyboardModifierMask);
#endif
}

// Where Qt's own catalogues (qtbase_de.qm, ...) are installed.
inline QString qtTranslationsPath()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

// The font families installed.
inline QStringList installedFontFamilies()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QFontDatabase::families();
#else
    return QFontDatabase().families();
#endif
}

// How Qt's HTML writer marks bold text.
inline QLatin1String boldInHtml()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLatin1String("font-weight:700");
#else
    return QLatin1String("font-weight:600");
#endif
}

// The one font family of a character format, set and read as the library
// does it (Qt 6 keeps it in the list of families).
inline void setFontFamily(QTextCharFormat &format, const QString &family)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    format.setFontFamilies(QStringList{family});
#else
    format.setFontFamily(family);
#endif
}

inline QString fontFamilyOf(const QTextCharFormat &format)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
#else
    return format.fontFamily();
#endif
}

}

#endif
