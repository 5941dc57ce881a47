/*
 * Formats one message through VantroI18n and prints it, "1 of 2" if untranslated.
 */
#include <VantroI18n/zlocalizedstring.h>

#include <QTextStream>

int main()
{
    QTextStream(stdout) << "VantroI18n "
                        << ZLocalizedString::message(QUELORA_CATALOGUE, nullptr, "%1 of %2").subs(1).subs(2).toString() << '\n';
    return 0;
}
