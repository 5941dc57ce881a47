#include <Orthon/dialog.h>
#include <Quelora/quelora_version.h>
#include <VantroI18n/zlocalizedstring.h>
#include <VantroWidgetsAddons/zguiitem.h>
#include <VantroWidgetsAddons/zstandardguiitem.h>

#include <QCoreApplication>
#include <QTextStream>

// Prints the library version, a message bound through the installed
// translation library, a standard item translated from the installed
// catalogue and a class of the spelling library, so that the caller can check
// that all of them arrived. The headers are included as the installed
// packages lay them out: <Package/header.h>.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const ZGuiItem item(QStringLiteral("&Go"));
    out << queloraVersionString() << ' '
        << ZLocalizedString::message(QUELORA_TRANSLATION_DOMAIN, nullptr, "%1 of %2").subs(1).subs(2).toString() << ' '
        << item.plainText() << ' ' << ZStandardGuiItem::cont().plainText() << ' '
        << Orthon::Dialog::staticMetaObject.className() << '\n';
    return 0;
}
