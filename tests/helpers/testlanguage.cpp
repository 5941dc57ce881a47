#include "testlanguage.h"

#include <VantroI18n/zlocalizedstring.h>

#include <QByteArray>
#include <QString>

#include <clocale>

namespace QueloraTest
{

void useBuildTreeCatalogues()
{
    ZLocalizedString::setCatalogueDirectory(QUELORA_CATALOGUE, QStringLiteral(QUELORA_BUILD_LOCALEDIR));
}

void switchLanguage(const char *language)
{
    qputenv("LANGUAGE", language);
    // gettext drops its cached translations only when the locale really changes.
    std::setlocale(LC_ALL, "C");
    std::setlocale(LC_ALL, "C.UTF-8");
}

} // namespace QueloraTest
