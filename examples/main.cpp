#include "demoicons.h"
#include "editorwindow.h"

#include <Quelora/zfindbar.h>
#include <Quelora/zrichtextwidget.h>
#include <VantroI18n/zlocalizedstring.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <cstdio>

namespace
{
void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("A text editor built on the Quelora text components, and pages that show each of them."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("screenshot"),
                      QStringLiteral("Render the window of the page to <file> (PNG) and exit."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("page"),
                      QStringLiteral("Open the page whose title starts with <title> (\"Editor\" by default)."),
                      QStringLiteral("title")});
    parser.addOption({QStringLiteral("find"),
                      QStringLiteral("Open the editor's find bar searching for <text>."),
                      QStringLiteral("text")});
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A file to open in the editor."),
                                 QStringLiteral("[file]"));
}

// The help is answered before the GUI starts, so that it needs no display.
bool asksForHelp(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    addOptions(parser);
    parser.parse(arguments);
    // --help-all stays with the GUI application, which adds Qt's GUI options to it.
    return parser.isSet(QStringLiteral("help"));
}

// Qt's own texts (standard buttons, the edits' context menus, the command
// line help) come from Qt's catalogue, which every application loads itself.
void installQtTranslations(QTranslator &translator)
{
    if (translator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}
}

int main(int argc, char *argv[])
{
    if (asksForHelp(argc, argv)) {
        QCoreApplication app(argc, argv);
        QTranslator qtTranslator;
        installQtTranslations(qtTranslator);
        QCommandLineParser parser;
        addOptions(parser);
        parser.process(app); // prints the help and exits
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quelora-demo"));
    QApplication::setOrganizationName(QStringLiteral("Quelora"));
    DemoIcons::useInstalledIconTheme();

    QTranslator qtTranslator;
    installQtTranslations(qtTranslator);

    // Run from the build tree, the catalogues have not been installed yet.
    if (QDir(QStringLiteral(QUELORA_BUILD_LOCALEDIR)).exists()) {
        ZLocalizedString::setCatalogueDirectory("quelora5", QStringLiteral(QUELORA_BUILD_LOCALEDIR));
        ZLocalizedString::setCatalogueDirectory(TRANSLATION_DOMAIN, QStringLiteral(QUELORA_BUILD_LOCALEDIR));
    }

    QCommandLineParser parser;
    addOptions(parser);
    parser.process(app);
    const QString screenshot = QStringLiteral("screenshot");
    const QString page = QStringLiteral("page");

    EditorWindow editor;
    if (!parser.positionalArguments().isEmpty())
        editor.openFile(parser.positionalArguments().constFirst());
    QMainWindow *window = &editor;
    if (parser.isSet(page)) {
        window = editor.pageWindow(parser.value(page));
        if (!window) {
            std::fprintf(stderr, "quelora-demo: %s\n",
                         qPrintable(zi18n("There is no page whose title starts with \"%1\"; the pages are: %2.")
                                        .subs(parser.value(page))
                                        .subs(editor.pageTitles().join(QStringLiteral(", ")))
                                        .toString()));
            return 1;
        }
    }
    // A screenshot shows the page's window alone.
    if (window == &editor || !parser.isSet(screenshot))
        editor.show();
    window->show();
    // Give the page the keyboard focus at once, as a window manager would
    // (a bare X server has none): the editor checks spelling once focused.
    window->activateWindow();
    if (parser.isSet(QStringLiteral("find"))) {
        ZFindBar *bar = editor.editor()->findBar();
        bar->showFind();
        bar->findChild<QLineEdit *>(QStringLiteral("findField"))->setText(parser.value(QStringLiteral("find")));
    }

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // Wait until the window is really on screen so that the picture shows what a user sees.
        QTimer::singleShot(0, window, [window, file] {
            auto save = [window, file] {
                const bool saved = window->grab().save(file, "PNG");
                if (!saved)
                    std::fprintf(stderr, "quelora-demo: cannot write %s\n", qPrintable(file));
                QCoreApplication::exit(saved ? 0 : 1);
            };
            if (window->windowHandle() && window->windowHandle()->isExposed())
                QTimer::singleShot(200, window, save);
            else
                QTimer::singleShot(500, window, save);
        });
    }
    return app.exec();
}
