/*
 * Searches "abc" for "b" and prints the library version, then 1 if the first find() call reports a
 * match.
 */
#include <Quelora/quelora_version.h>
#include <Quelora/zfind.h>

#include <QApplication>
#include <QTextStream>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget parent;
    ZFind find(QStringLiteral("b"), 0, &parent);
    find.setData(QStringLiteral("abc"));
    QTextStream(stdout) << "Quelora " << queloraVersionString() << ' ' << (find.find() == ZFind::Match) << '\n';
    return 0;
}
