/*
 * Builds a scheme for the active group without naming a file and prints 1 if its background colour
 * is valid.
 */
#include <VantroColorScheme/zcolorscheme.h>

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const ZColorScheme scheme(QPalette::Active);
    QTextStream(stdout) << "VantroColorScheme " << scheme.background().color().isValid() << '\n';
    return 0;
}
