/*
 * Checks how translated messages are built and looked up: argument substitution, plural forms,
 * catalogue lookup and the fall back to the English source text. A test creates a message, binds
 * arguments by chaining subs(), and compares what toString() returns. The current language and the
 * catalogue directory outlive a single test, so cleanup() resets both, and a test that wants a
 * translation has to call switchLanguage() itself before it asks for the text.
 */
#include <VantroI18n/zlocalizedstring.h>

#include <QDir>
#include <QTest>

#include <testlanguage.h>



using QueloraTest::switchLanguage;

class tst_ZLocalizedString : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void substitution_data();
    void substitution();
    void boundTextIsNotSubstitutedAgain();
    void numberFormatting();
    void emptyAndDefault();
    void englishPluralWithoutCatalogue();
    void translatedText();
    void translatedPluralForms_data();
    void translatedPluralForms();
    void unknownLanguageFallsBackToEnglish();
    void missingCatalogueFallsBackToEnglish();
    void lazyStringTranslatesWhenUsed();
    void defaultCatalogueDirectoryFollowsTheLibrary();
};

void tst_ZLocalizedString::initTestCase()
{
    // cleanup() runs only after a test, so the first test needs the directory set here.
    QueloraTest::useBuildTreeCatalogues();
}

void tst_ZLocalizedString::cleanup()
{
    // The empty name stands for untranslated English. Tests such as
    // englishPluralWithoutCatalogue() count on it without choosing a language themselves.
    switchLanguage("");
    // missingCatalogueFallsBackToEnglish() points the domain at a directory that does not exist.
    // Without this reset the lazy string test that follows it would get "Question" where it
    // expects "Frage".
    QueloraTest::useBuildTreeCatalogues();
}

void tst_ZLocalizedString::substitution_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    QTest::newRow("in order") << "%1 of %2" << QStringList{"a", "b"} << "a of b";
    QTest::newRow("placeholders reordered") << "%2 before %1" << QStringList{"a", "b"} << "b before a";
    QTest::newRow("placeholder repeated") << "%1-%1" << QStringList{"x"} << "x-x";
    // A placeholder with no argument behind it is kept as text, so a short argument list neither
    // fails nor leaves a gap.
    QTest::newRow("missing argument stays as written") << "%1 and %2" << QStringList{"a"} << "a and %2";
    QTest::newRow("no arguments at all") << "<b>%1</b>" << QStringList{} << "<b>%1</b>";
    QTest::newRow("extra arguments ignored") << "only %1" << QStringList{"a", "b", "c"} << "only a";
    QTest::newRow("percent without digit") << "100% of %1" << QStringList{"it"} << "100% of it";
    // Numbering starts at 1: "%0" is ordinary text, and the first argument goes to "%1".
    QTest::newRow("percent zero is literal") << "%0 %1" << QStringList{"a"} << "%0 a";
    QTest::newRow("trailing percent") << "%1%" << QStringList{"5"} << "5%";
    // Both digits belong to the number. Reading only one would take the first argument and leave
    // the zero, giving "10" instead of "ten".
    QTest::newRow("two-digit placeholder") << "%10" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"} << "ten";
}

void tst_ZLocalizedString::substitution()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);

    // Kept in a named variable so that the bytes behind constData() stay valid until toString()
    // has run; those of a temporary would be gone after the next statement.
    const QByteArray utf8 = pattern.toUtf8();
    ZLocalizedString message = ZLocalizedString::message(QUELORA_CATALOGUE, nullptr, utf8.constData());
    // subs() returns the extended message, so the result has to be assigned back. The first pass
    // supplies %1, the second %2, and so on.
    for (const QString &argument : arguments)
        message = message.subs(argument);
    QCOMPARE(message.toString(), expected);
}

void tst_ZLocalizedString::boundTextIsNotSubstitutedAgain()
{
    // The first argument itself looks like a placeholder. Replacing in two passes over the text
    // would give "'%2' then '%2'" and then "'b' then 'b'".
    const QString result = zi18n("'%1' then '%2'").subs(QStringLiteral("%2")).subs(QStringLiteral("b")).toString();
    QCOMPARE(result, QStringLiteral("'%2' then 'b'"));
}

void tst_ZLocalizedString::numberFormatting()
{
    QCOMPARE(zi18n("%1").subs(-42).toString(), QStringLiteral("-42"));
    // The arguments after the value are field width, base and fill character: 255 in base 16 is
    // "ff", filled up to four places with zeros.
    QCOMPARE(zi18n("%1").subs(255, 4, 16, QLatin1Char('0')).toString(), QStringLiteral("00ff"));
    QCOMPARE(zi18n("[%1]").subs(QStringLiteral("ab"), 4).toString(), QStringLiteral("[  ab]"));
}

void tst_ZLocalizedString::emptyAndDefault()
{
    QVERIFY(ZLocalizedString().isEmpty());
    // A null and an empty QString compare equal, so this checks only that there is no text.
    QCOMPARE(ZLocalizedString().toString(), QString());
    QVERIFY(!zi18n("text").isEmpty());
    // An empty message must never be looked up: gettext would answer with the catalogue header.
    switchLanguage("de");
    QCOMPARE(zi18n("").toString(), QString());
}

void tst_ZLocalizedString::englishPluralWithoutCatalogue()
{
    // subs() leaves its object unchanged, so one const message can serve all three counts. Only 1
    // takes the first form; 0 takes the plural in English.
    const ZLocalizedString message = zi18np("1 file", "%1 files");
    QCOMPARE(message.subs(1).toString(), QStringLiteral("1 file"));
    QCOMPARE(message.subs(2).toString(), QStringLiteral("2 files"));
    QCOMPARE(message.subs(0).toString(), QStringLiteral("0 files"));
    // The first number chooses the form, even after a text argument.
    QCOMPARE(zi18np("1 file in %2", "%1 files in %2").subs(3).subs(QStringLiteral("dir")).toString(),
             QStringLiteral("3 files in dir"));
}

void tst_ZLocalizedString::translatedText()
{
    switchLanguage("de");
    QCOMPARE(zi18nc("@title:window", "Question").toString(), QStringLiteral("Frage"));
    QCOMPARE(zi18nc("@action:button", "C&ontinue").toString(), QStringLiteral("&Weiter"));
    QCOMPARE(zi18nc("@info:tooltip", "Find the next occurrence").toString(),
             QStringLiteral("Das nächste Vorkommen suchen"));
    // The context is part of the message: the same text without it is another message.
    QCOMPARE(zi18n("C&ontinue").toString(), QStringLiteral("C&ontinue"));
    // "Question" has a German text under "@title:window" only, so with this other context the
    // source text comes back.
    QCOMPARE(zi18nc("@title:group", "Question").toString(), QStringLiteral("Question"));

    // The same button text was "&Weiter" a moment ago, so this also shows that a result found for
    // one language is not reused for the next.
    switchLanguage("pl");
    QCOMPARE(zi18nc("@action:button", "C&ontinue").toString(), QStringLiteral("&Kontynuuj"));
}

void tst_ZLocalizedString::translatedPluralForms_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");

    QTest::newRow("de one") << QByteArray("de") << 1 << "1 Treffer gefunden.";
    QTest::newRow("de many") << QByteArray("de") << 7 << "7 Treffer gefunden.";
    // Polish has three forms. Numbers ending in 2 to 4 take the "few" form, except 12 to 14: hence
    // 3 and 22 are few, while 5 and 12 are many.
    QTest::newRow("pl one") << QByteArray("pl") << 1 << "Znaleziono 1 dopasowanie.";
    QTest::newRow("pl few") << QByteArray("pl") << 3 << "Znaleziono 3 dopasowania.";
    QTest::newRow("pl many") << QByteArray("pl") << 5 << "Znaleziono 5 dopasowań.";
    QTest::newRow("pl teen is many") << QByteArray("pl") << 12 << "Znaleziono 12 dopasowań.";
    QTest::newRow("pl 22 is few") << QByteArray("pl") << 22 << "Znaleziono 22 dopasowania.";
    // French takes the singular for 0 as well, English the plural.
    QTest::newRow("fr zero is singular") << QByteArray("fr") << 0 << QString::fromUtf8("0 occurrence trouvée.");
    QTest::newRow("fr one") << QByteArray("fr") << 1 << QString::fromUtf8("1 occurrence trouvée.");
    QTest::newRow("fr two is plural") << QByteArray("fr") << 2 << QString::fromUtf8("2 occurrences trouvées.");
    QTest::newRow("english one") << QByteArray("") << 1 << "1 match found.";
    QTest::newRow("english many") << QByteArray("") << 22 << "22 matches found.";
}

void tst_ZLocalizedString::translatedPluralForms()
{
    QFETCH(QByteArray, language);
    QFETCH(int, count);
    QFETCH(QString, expected);

    switchLanguage(language.constData());
    // The count does two jobs here: it selects the plural form and fills %1.
    QCOMPARE(zi18np("1 match found.", "%1 matches found.").subs(count).toString(), expected);
}

void tst_ZLocalizedString::unknownLanguageFallsBackToEnglish()
{
    switchLanguage("xx_YY");
    QCOMPARE(zi18nc("@action:button", "C&ontinue").toString(), QStringLiteral("C&ontinue"));
    QCOMPARE(zi18np("1 match found.", "%1 matches found.").subs(5).toString(),
             QStringLiteral("5 matches found."));
}

void tst_ZLocalizedString::missingCatalogueFallsBackToEnglish()
{
    // German has a catalogue in the build tree, as translatedText() shows, so an English answer
    // here comes from the changed directory and not from the language.
    ZLocalizedString::setCatalogueDirectory(QUELORA_CATALOGUE, QStringLiteral("/nonexistent/locale"));
    switchLanguage("de");
    QCOMPARE(zi18nc("@title:window", "Question").toString(), QStringLiteral("Question"));
    QCOMPARE(ZLocalizedString::message("no-such-domain", nullptr, "Question").toString(),
             QStringLiteral("Question"));
}

// A table of lazy strings is built before any language is chosen and
// translated each time it is used.
void tst_ZLocalizedString::lazyStringTranslatesWhenUsed()
{
    static const ZLazyLocalizedString table[] = {
        zli18nc("@title:window", "Question"),
        zli18np("1 match found.", "%1 matches found."),
    };
    // Asking once in English before the switch matters: an entry that kept its first result would
    // still say "Question" below.
    QCOMPARE(table[0].toString(), QStringLiteral("Question"));
    switchLanguage("de");
    QCOMPARE(table[0].toString(), QStringLiteral("Frage"));
    // A plural entry needs its number first, so it is turned into a ZLocalizedString that can take
    // subs().
    QCOMPARE(table[1].toLocalizedString().subs(2).toString(), QStringLiteral("2 Treffer gefunden."));
    QVERIFY(!table[0].isEmpty());
    QVERIFY(ZLazyLocalizedString().isEmpty());
}

// Without a directory of its own, a domain's catalogues are looked for
// beside the library as loaded, not where it was configured to go.
void tst_ZLocalizedString::defaultCatalogueDirectoryFollowsTheLibrary()
{
    // The two macros are joined as plain text, so cleanPath() is needed to resolve any ".." before
    // the strings are compared.
    const QString expected = QDir::cleanPath(QStringLiteral(VANTRO_I18N_LIBRARY_DIR "/" VANTRO_I18N_LOCALEDIR_FROM_LIBDIR));
    QCOMPARE(ZLocalizedString::catalogueDirectory("domain-without-a-directory"), expected);
    // If both paths were the same, the comparison above could not tell which of them the library
    // had used.
    QVERIFY(expected != QDir::cleanPath(QStringLiteral(VANTRO_I18N_CONFIGURED_LOCALEDIR)));
}

QTEST_GUILESS_MAIN(tst_ZLocalizedString)
#include "tst_zlocalizedstring.moc"
