/*
 * Prints 1 if the en_US speller flags "speling", otherwise 0.
 */
#include <Orthon/speller.h>

#include <QTextStream>

int main()
{
    const Orthon::Speller speller(QStringLiteral("en_US"));
    QTextStream(stdout) << "Orthon " << speller.isMisspelled(QStringLiteral("speling")) << '\n';
    return 0;
}
