#include "quelora_version.h"

/*!
    \file quelora_version.h
    \brief The version of Quelora: the one an application was compiled
    against (the macros) and the one it runs with (queloraVersionString()).
*/

/*!
    \def QUELORA_TRANSLATION_DOMAIN
    The gettext catalogue of Quelora's texts, as a string: "quelora5" in a
    build for Qt 5, "quelora6" in one for Qt 6 (both made from the same
    translations), for example for
    ZLocalizedString::setCatalogueDirectory().
*/

/*!
    \def QUELORA_VERSION_STRING
    The version the application was compiled against, as "major.minor.patch".
*/

/*!
    \def QUELORA_VERSION_MAJOR
    The major version the application was compiled against; it changes when
    the library's binary interface does.
*/

/*!
    \def QUELORA_VERSION_MINOR
    The minor version the application was compiled against.
*/

/*!
    \def QUELORA_VERSION_PATCH
    The patch version the application was compiled against.
*/

/*!
    \def QUELORA_VERSION
    The version the application was compiled against as one number,
    <tt>(major << 16) | (minor << 8) | patch</tt>, for comparisons in
    <tt>\#if</tt>.
*/

/*!
    Returns the version of the library the application runs with, as
    "major.minor.patch". The string is static; do not free it.
*/
const char *queloraVersionString()
{
    return QUELORA_VERSION_STRING;
}
