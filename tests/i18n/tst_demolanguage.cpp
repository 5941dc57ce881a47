#include <qtcompat.h>

#include <QLibraryInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

// The demo loads Qt's own catalogue as applications should: Qt's texts it
// shows (here the help of its command line) are in the user's language.
class tst_DemoLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void qtOwnTextsFollowTheLanguage_data();
    void qtOwnTextsFollowTheLanguage();
};

void tst_DemoLanguage::qtOwnTextsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    const QStringList languages =
        QStringLiteral(QUELORA_SHIPPED_LANGUAGES).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &language : languages)
        QTest::newRow(qPrintable(language)) << language;
}

void tst_DemoLanguage::qtOwnTextsFollowTheLanguage()
{
    QFETCH(QString, language);
    QTranslator qtCatalogue;
    QVERIFY2(qtCatalogue.load(QStringLiteral("qtbase_") + language,
                              QueloraTest::qtTranslationsPath()),
             "Qt's own catalogue is not installed");
    // Texts of the help output, as far as Qt's catalogue translates them.
    QMap<QString, QString> translations;
    for (const char *english : {"Options:", "Displays help on commandline options."}) {
        const QString translated = qtCatalogue.translate("QCommandLineParser", english);
        if (!translated.isEmpty() && translated != QLatin1String(english))
            translations.insert(QLatin1String(english), translated);
    }
    QVERIFY2(!translations.isEmpty(), "Qt's catalogue translates none of the help texts");

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess demo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANGUAGE"), language);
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
        QVERIFY2(!help.contains(it.key()), qPrintable(help));
    }
}

QTEST_GUILESS_MAIN(tst_DemoLanguage)
#include "tst_demolanguage.moc"
