/*
 * Prints an item's plain text, showing whether the ampersand in "&Go" is dropped.
 */
#include <VantroWidgetsAddons/zguiitem.h>

#include <QTextStream>

int main()
{
    QTextStream(stdout) << "VantroWidgetsAddons " << ZGuiItem(QStringLiteral("&Go")).plainText() << '\n';
    return 0;
}
