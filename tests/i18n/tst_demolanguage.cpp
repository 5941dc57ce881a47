/*
 * Runs the demo program as a child process under a chosen locale environment and checks the
 * language of what it prints. One test reads the help on standard output and compares it with
 * texts looked up in Qt's own catalogue; the other provokes an error and compares standard error
 * with fixed sentences. Each data row starts a fresh process with its own temporary configuration
 * directory, so rows share no state. The demo's path and the language list are macros set at build
 * time.
 */
#include <qtcompat.h>

#include <QFile>
#include <QLibraryInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <clocale>

// The demo loads Qt's own catalogue as applications should: Qt's texts it
// shows (here the help of its command line) are in the user's language.
class tst_DemoLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void qtOwnTextsFollowTheLanguage_data();
    void qtOwnTextsFollowTheLanguage();
    void missingLocaleStillTranslates_data();
    void missingLocaleStillTranslates();
};

void tst_DemoLanguage::qtOwnTextsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    // Empty parts are dropped, so "de,,fr" gives two rows and none without a language.
    const QStringList languages =
        QStringLiteral(QUELORA_SHIPPED_LANGUAGES).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &language : languages)
        QTest::newRow(qPrintable(language)) << language;
}

void tst_DemoLanguage::qtOwnTextsFollowTheLanguage()
{
    QFETCH(QString, language);
    QTranslator qtCatalogue;
    // The catalogue is loaded but not installed: it only supplies the expected texts.
    QVERIFY2(qtCatalogue.load(QStringLiteral("qtbase_") + language,
                              QueloraTest::qtTranslationsPath()),
             "Qt's own catalogue is not installed");
    // Texts of the help output, as far as Qt's catalogue translates them.
    QMap<QString, QString> translations;
    for (const char *english : {"Options:", "Displays help on commandline options."}) {
        const QString translated = qtCatalogue.translate("QCommandLineParser", english);
        // A text the catalogue leaves in English must stay out, since the loop at the end demands
        // the translation and forbids the English.
        if (!translated.isEmpty() && translated != QLatin1String(english))
            translations.insert(QLatin1String(english), translated);
    }
    QVERIFY2(!translations.isEmpty(), "Qt's catalogue translates none of the help texts");

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess demo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANGUAGE"), language);
    // LC_ALL outranks an inherited LANG or LC_MESSAGES, which leaves LANGUAGE to name the
    // language.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    demo.setProcessEnvironment(environment);
    demo.start(QStringLiteral(QUELORA_DEMO_PATH), {QStringLiteral("--help")});
    QVERIFY(demo.waitForFinished(30000));
    QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(demo.exitCode(), 0);
    const QString help = QString::fromUtf8(demo.readAllStandardOutput());
    for (auto it = translations.cbegin(); it != translations.cend(); ++it) {
        QVERIFY2(help.contains(it.value()), qPrintable(help));
        // The English must be gone too, or a help text printed in both languages would pass.
        QVERIFY2(!help.contains(it.key()), qPrintable(help));
    }
}

void tst_DemoLanguage::missingLocaleStillTranslates_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    const QString german = QString::fromUtf8("Es gibt keine Seite, deren Titel mit „nosuchpage“ beginnt");
    QTest::newRow("LANG alone") << "de_DE.UTF-8" << "" << german;
    QTest::newRow("LANG with a region variant") << "de_CH.UTF-8@euro" << "" << german;
    QTest::newRow("LANGUAGE picks another language")
        << "de_DE.UTF-8" << "fr" << "Aucun titre de page ne commence par";
    QTest::newRow("the C locale stays English")
        << "C" << "de" << "There is no page whose title starts with \"nosuchpage\"";
}

// A locale that is not generated on the machine (the C library falls back to
// C): the demo's messages, and the library's, are still in the user's language.
void tst_DemoLanguage::missingLocaleStillTranslates()
{
    QFETCH(QString, lang);
    QFETCH(QString, language);
    QFETCH(QString, expected);
    if (lang != QLatin1String("C")) {
        // newlocale() returns null for a locale the machine lacks, without changing this process's
        // own locale. "C" exists everywhere, so its row bypasses this check; otherwise it would
        // always be skipped.
        const locale_t generated = newlocale(LC_ALL_MASK, QFile::encodeName(lang).constData(), locale_t(nullptr));
        if (generated) {
            freelocale(generated);
            QSKIP("this locale is generated here; the test needs one that is not (see locale -a)");
        }
    }
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess demo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL and LC_MESSAGES outrank LANG, and LANGUAGE can redirect the messages, so a value
    // inherited from the caller would hide the row's own.
    for (const char *variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        environment.remove(QLatin1String(variable));
    environment.insert(QStringLiteral("LANG"), lang);
    // An empty column leaves LANGUAGE unset, so LANG alone decides.
    if (!language.isEmpty())
        environment.insert(QStringLiteral("LANGUAGE"), language);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    // The offscreen platform lets the demo start without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    demo.setProcessEnvironment(environment);
    demo.start(QStringLiteral(QUELORA_DEMO_PATH), {QStringLiteral("--page"), QStringLiteral("nosuchpage")});
    QVERIFY(demo.waitForFinished(30000));
    QCOMPARE(demo.exitCode(), 1);
    const QString error = QString::fromUtf8(demo.readAllStandardError());
    QVERIFY2(error.contains(expected), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_DemoLanguage)
#include "tst_demolanguage.moc"
