/*
 * Prints 1 when the standard shortcut list for find has at least one entry.
 */
#include <VantroConfigWidgets/zstandardshortcut.h>

#include <QApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream(stdout) << "VantroConfigWidgets " << !ZStandardShortcut::find().isEmpty() << '\n';
    return 0;
}
