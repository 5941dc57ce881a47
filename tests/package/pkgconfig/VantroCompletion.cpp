/*
 * Sets two history items on a combo box and prints how many it gives back, 2 if both are kept.
 */
#include <VantroCompletion/zhistorycombobox.h>

#include <QApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ZHistoryComboBox box;
    box.setHistoryItems({QStringLiteral("one"), QStringLiteral("two")});
    QTextStream(stdout) << "VantroCompletion " << box.historyItems().size() << '\n';
    return 0;
}
