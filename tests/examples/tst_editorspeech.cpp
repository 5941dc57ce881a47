// The demo's Tools > Speak Text on a machine where no speech engine can
// load: the program's plug-in path is an empty folder, set before anything
// asks for an engine (Qt keeps the list of engines it found first). The
// status bar must say why nothing is heard. A program of its own, because the
// plug-in path and the engine list are the whole process's.

#include <editorwindow.h>

#include <Quelora/zrichtextwidget.h>

#include <popupmenuchooser.h>
#include <testlanguage.h>
#include <windowfocus.h>

#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextToSpeech>

class tst_EditorSpeech : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void speakTextWithoutAnEngineSaysWhyInTheStatusBar();

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_emptyPluginDir;
};

void tst_EditorSpeech::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QueloraTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_editorspeech"));
    qputenv("ENCHANT_CONFIG_DIR", m_dir.filePath(QStringLiteral("enchant")).toLocal8Bit());
    QVERIFY(m_emptyPluginDir.isValid());
    QCoreApplication::setLibraryPaths({m_emptyPluginDir.path()});
    QVERIFY(QTextToSpeech::availableEngines().isEmpty());
    QueloraTest::useBuildTreeCatalogues();
}

// Opened with a click on the menu bar and chosen with a click, as a user does.
void tst_EditorSpeech::speakTextWithoutAnEngineSaysWhyInTheStatusBar()
{
    QSettings().clear();
    EditorWindow window;
    QVERIFY(QueloraTest::showAndActivate(&window));
    window.editor()->setPlainText(QStringLiteral("Hello there."));
    const QString before = window.statusBar()->currentMessage();

    auto *speak = window.findChild<QAction *>(QStringLiteral("tools_speak_text"));
    QVERIFY(speak);
    QMenuBar *menuBar = window.menuBar();
    QAction *tools = nullptr;
    const auto menus = menuBar->actions();
    for (QAction *menu : menus) {
        if (menu->menu() && menu->menu()->actions().contains(speak))
            tools = menu;
    }
    QVERIFY(tools);
    QTest::mouseClick(menuBar, Qt::LeftButton, Qt::NoModifier, menuBar->actionGeometry(tools).center());
    QMenu *menu = tools->menu();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QueloraTest::clickEntry(menu, speak);

    QVERIFY(window.editor()->findChild<QTextToSpeech *>());
    const QString message = QStringLiteral("The text cannot be spoken: no speech engine is installed.");
    QVERIFY(before != message);
    QCOMPARE(window.statusBar()->currentMessage(), message);
    window.editor()->document()->setModified(false);
}

QTEST_MAIN(tst_EditorSpeech)
#include "tst_editorspeech.moc"
