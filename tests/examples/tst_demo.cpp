#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class tst_Demo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screenshotShowsTheWindow();
    void unwritableScreenshotFails();
};

void tst_Demo::screenshotShowsTheWindow()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("demo.png"));
    QProcess demo;
    demo.start(QStringLiteral(QUELORA_DEMO_PATH), {QStringLiteral("--screenshot"), file});
    QVERIFY2(demo.waitForFinished(30000), "the demo did not exit after its screenshot");
    QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(demo.exitCode(), 0);

    const QImage image(file);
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
