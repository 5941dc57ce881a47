#include "demoicons.h"
#include "editorwindow.h"

#include <Quelora/quelora_version.h>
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

#include <clocale>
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

// Where the locale the environment names is not generated on this machine,
// the C library stays in the C locale, and gettext translates nothing. The
// library then still translates when LANGUAGE names a language; an
// application that wants LANG alone to be enough, as users expect, names the
// locale's language in LANGUAGE itself, before any message is shown.
void followLanguageOfMissingLocale()
{
    if (!qEnvironmentVariableIsEmpty("LANGUAGE"))
        return;
    const char *current = std::setlocale(LC_MESSAGES, nullptr);
    if (!current || (qstrcmp(current, "C") != 0 && qstrcmp(current, "POSIX") != 0))
        return;
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        QByteArray locale = qgetenv(variable);
        if (locale.isEmpty())
            continue;
        if (locale == "C" || locale == "POSIX" || locale.startsWith("C."))
            return;
        // "de_DE.UTF-8@euro" is the language "de_DE".
        for (const char separator : {'.', '@'}) {
            const int cut = locale.indexOf(separator);
            if (cut >= 0)
                locale.truncate(cut);
        }
        qputenv("LANGUAGE", locale);
        return;
    }
}

// Qt's own texts (standard buttons, the edits' context menus, the command
// line help) come from Qt's catalogue, which every application loads itself.
void installQtTranslations(QTranslator &translator)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    const QString directory = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
    if (translator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"), directory))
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
    // After QApplication, which has set the locale from the environment.
    followLanguageOfMissingLocale();
    QApplication::setApplicationName(QStringLiteral("quelora-demo"));
    QApplication::setOrganizationName(QStringLiteral("Quelora"));
    DemoIcons::useInstalledIconTheme();

    QTranslator qtTranslator;
    installQtTranslations(qtTranslator);

    // Run from the build tree, the catalogues have not been installed yet.
    if (QDir(QStringLiteral(QUELORA_BUILD_LOCALEDIR)).exists()) {
        ZLocalizedString::setCatalogueDirectory(QUELORA_TRANSLATION_DOMAIN, QStringLiteral(QUELORA_BUILD_LOCALEDIR));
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
