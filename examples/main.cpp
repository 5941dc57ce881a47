#include "demowindow.h"

#include <zlocalizedstring.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quelora-demo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quelora Demo"));

    // Qt's own texts (standard buttons, the edits' context menus) come from
    // Qt's catalogue, which every application loads for itself.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    // Run from the build tree, the catalogues have not been installed yet.
    if (QDir(QStringLiteral(QUELORA_BUILD_LOCALEDIR)).exists())
        ZLocalizedString::setCatalogueDirectory("quelora5", QStringLiteral(QUELORA_BUILD_LOCALEDIR));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows the Quelora text components."));
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Render the window to <file> (PNG) and exit."),
                                        QStringLiteral("file"));
    parser.addOption(screenshot);
    const QCommandLineOption page(QStringLiteral("page"),
                                  QStringLiteral("Open the page whose title starts with <title>."),
                                  QStringLiteral("title"));
    parser.addOption(page);
    parser.process(app);

    DemoWindow window;
    if (parser.isSet(page))
        window.showPage(parser.value(page));
    window.show();

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // Wait until the window is really on screen so that the picture shows what a user sees.
        QTimer::singleShot(0, &window, [&window, file] {
            auto save = [&window, file] {
                const bool saved = window.grab().save(file, "PNG");
                if (!saved)
                    std::fprintf(stderr, "quelora-demo: cannot write %s\n", qPrintable(file));
                QCoreApplication::exit(saved ? 0 : 1);
            };
            if (window.windowHandle() && window.windowHandle()->isExposed())
                QTimer::singleShot(200, &window, save);
            else
                QTimer::singleShot(500, &window, save);
        });
    }
    return app.exec();
}
