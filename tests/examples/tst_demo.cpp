#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class tst_Demo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void screenshotShowsTheWindow_data();
    void screenshotShowsTheWindow();
    void spellCheckingPageMarksMisspellings();
    void unwritableScreenshotFails();

private:
    QImage screenshot(const QStringList &extraArguments);
    static int reddishPixels(const QImage &image);

    QTemporaryDir m_dir;
};

void tst_Demo::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Runs the demo with its own configuration directories so it never sees the
// user's settings or personal dictionary.
QImage tst_Demo::screenshot(const QStringList &extraArguments)
{
    const QString file = m_dir.filePath(QStringLiteral("demo.png"));
    QFile::remove(file);
    QProcess demo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ENCHANT_CONFIG_DIR"), m_dir.filePath(QStringLiteral("enchant")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    demo.setProcessEnvironment(environment);
    demo.start(QStringLiteral(QUELORA_DEMO_PATH),
               QStringList{QStringLiteral("--screenshot"), file} + extraArguments);
    if (!demo.waitForFinished(30000) || demo.exitStatus() != QProcess::NormalExit || demo.exitCode() != 0) {
        qWarning("demo failed: %s", demo.readAllStandardError().constData());
        return QImage();
    }
    return QImage(file);
}

// Anti-aliased wavy underlines: count pixels clearly redder than they are green or blue.
int tst_Demo::reddishPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.red() - qMax(colour.green(), colour.blue()) > 60)
                ++count;
        }
    }
    return count;
}

void tst_Demo::screenshotShowsTheWindow_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("first page") << QString();
    QTest::newRow("find and replace") << "find";
    QTest::newRow("message boxes") << "message";
    QTest::newRow("rich text") << "rich";
}

void tst_Demo::screenshotShowsTheWindow()
{
    QFETCH(QString, page);
    const QImage image = screenshot(page.isEmpty() ? QStringList() : QStringList{QStringLiteral("--page"), page});
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 400 && image.height() >= 300);
    // A rendered window has text and frames: more than a handful of colours.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    }
    QVERIFY2(colours.size() > 3, "the screenshot is blank");
}

// The spell-checking page's sample text holds misspellings, which the
// highlighter underlines in red with the system's English dictionary.
void tst_Demo::spellCheckingPageMarksMisspellings()
{
    const QImage image = screenshot({QStringLiteral("--page"), QStringLiteral("spell")});
    QVERIFY(!image.isNull());
    const int redPixels = reddishPixels(image);
    QVERIFY2(redPixels > 10, "no misspelling is underlined");

    const QImage other = screenshot({QStringLiteral("--page"), QStringLiteral("message")});
    QVERIFY(!other.isNull());
    QCOMPARE(reddishPixels(other), 0);
}

void tst_Demo::unwritableScreenshotFails()
{
    QProcess demo;
    demo.start(QStringLiteral(QUELORA_DEMO_PATH),
               {QStringLiteral("--screenshot"), QStringLiteral("/nonexistent-dir/demo.png")});
    QVERIFY(demo.waitForFinished(30000));
    QCOMPARE(demo.exitCode(), 1);
}

QTEST_GUILESS_MAIN(tst_Demo)
#include "tst_demo.moc"
