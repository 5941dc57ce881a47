#include <quelora_version.h>
#include <zlocalizedstring.h>
#include <zguiitem.h>
#include <zstandardguiitem.h>

#include <QCoreApplication>
#include <QTextStream>

// Prints the library version, a message bound through the installed
// translation library and a standard item translated from the installed
// catalogue, so that the caller can check all three arrived.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const ZGuiItem item(QStringLiteral("&Go"));
    out << queloraVersionString() << ' '
        << ZLocalizedString::message("quelora5", nullptr, "%1 of %2").subs(1).subs(2).toString() << ' '
        << item.plainText() << ' ' << ZStandardGuiItem::cont().plainText() << '\n';
    return 0;
}
