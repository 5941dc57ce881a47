#include <VantroConfigWidgets/zstandardaction.h>
#include <VantroConfigWidgets/zstandardshortcut.h>

#include <testlanguage.h>

#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(ZStandardAction::StandardAction)

class tst_ZStandardAction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void createsADescribedAction_data();
    void createsADescribedAction();
    void noneMakesNoAction();
    void receiverOverloadConnects();
    void shortcutTriggersInAWindow();
    void shortcutsFollowTheConfiguration();
    void textsAreTranslated();

private:
    QTemporaryDir configHome;
};

void tst_ZStandardAction::initTestCase()
{
    QVERIFY(configHome.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    QueloraTest::useBuildTreeCatalogues();
}

void tst_ZStandardAction::createsADescribedAction_data()
{
    QTest::addColumn<ZStandardAction::StandardAction>("id");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcuts");

    QTest::newRow("clear") << ZStandardAction::Clear << "edit_clear" << "C&lear" << "";
    QTest::newRow("find") << ZStandardAction::Find << "edit_find" << "&Find..." << "Ctrl+F";
    QTest::newRow("find next") << ZStandardAction::FindNext << "edit_find_next" << "Find &Next" << "F3";
    QTest::newRow("find previous") << ZStandardAction::FindPrev << "edit_find_prev" << "Find Pre&vious"
                                   << "Shift+F3";
    QTest::newRow("replace") << ZStandardAction::Replace << "edit_replace" << "&Replace..." << "Ctrl+R";
}

void tst_ZStandardAction::createsADescribedAction()
{
    QFETCH(ZStandardAction::StandardAction, id);
    QFETCH(QString, objectName);
    QFETCH(QString, text);
    QFETCH(QString, shortcuts);

    QMenu menu;
    QAction *action = ZStandardAction::create(id, &menu);
    QVERIFY(action);
    QCOMPARE(action->parent(), &menu);
    QCOMPARE(action->objectName(), objectName);
    QCOMPARE(ZStandardAction::name(id), objectName);
    QCOMPARE(action->text(), text);
    QVERIFY(!action->toolTip().isEmpty());
    QVERIFY(action->toolTip() != action->text());
    // A desktop without the icon theme still gets an icon from the style.
    QVERIFY(!action->icon().isNull());
    const QList<QKeySequence> expectedKeys = shortcuts.isEmpty()
        ? QList<QKeySequence>()
        : QKeySequence::listFromString(shortcuts, QKeySequence::PortableText);
    QCOMPARE(action->shortcuts(), expectedKeys);
    QVERIFY(action->isEnabled());
}

void tst_ZStandardAction::noneMakesNoAction()
{
    QObject parent;
    QVERIFY(!ZStandardAction::create(ZStandardAction::ActionNone, &parent));
    QVERIFY(!ZStandardAction::create(static_cast<ZStandardAction::StandardAction>(42), &parent));
    QVERIFY(parent.children().isEmpty());
    QVERIFY(ZStandardAction::name(ZStandardAction::ActionNone).isEmpty());
}

void tst_ZStandardAction::receiverOverloadConnects()
{
    QObject parent;
    int calls = 0;
    QAction *action = ZStandardAction::create(ZStandardAction::FindNext, &parent, [&calls] { ++calls; }, &parent);
    QVERIFY(action);
    action->trigger();
    QCOMPARE(calls, 1);
    QAction *clear = ZStandardAction::clear(&parent);
    QCOMPARE(clear->objectName(), QStringLiteral("edit_clear"));
    QCOMPARE(ZStandardAction::find(&parent)->objectName(), QStringLiteral("edit_find"));
    QCOMPARE(ZStandardAction::findNext(&parent)->objectName(), QStringLiteral("edit_find_next"));
    QCOMPARE(ZStandardAction::findPrev(&parent)->objectName(), QStringLiteral("edit_find_prev"));
    QCOMPARE(ZStandardAction::replace(&parent)->objectName(), QStringLiteral("edit_replace"));
}

// A window's menu holds the standard actions; their keys trigger them.
void tst_ZStandardAction::shortcutTriggersInAWindow()
{
    QMainWindow window;
    QMenu *edit = window.menuBar()->addMenu(QStringLiteral("Edit"));
    QAction *find = ZStandardAction::find(edit);
    QAction *findPrev = ZStandardAction::findPrev(edit);
    edit->addAction(find);
    edit->addAction(findPrev);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QSignalSpy findSpy(find, &QAction::triggered);
    QSignalSpy prevSpy(findPrev, &QAction::triggered);
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(findSpy.count(), 1);
    QCOMPARE(prevSpy.count(), 0);
    QTest::keyClick(&window, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(prevSpy.count(), 1);
    QCOMPARE(findSpy.count(), 1);
}

void tst_ZStandardAction::shortcutsFollowTheConfiguration()
{
    QMainWindow window;
    QMenu *edit = window.menuBar()->addMenu(QStringLiteral("Edit"));
    QAction *replace = ZStandardAction::replace(edit);
    edit->addAction(replace);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy triggered(replace, &QAction::triggered);

    {
        QFile file(ZStandardShortcut::configFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Shortcuts]\nReplace=Ctrl+H\n");
    }
    QTRY_COMPARE(replace->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 0);
    QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 1);

    QVERIFY(QFile::remove(ZStandardShortcut::configFilePath()));
    QTRY_COMPARE(replace->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
}

// The catalogue holds the next-occurrence tool tip; it arrives in German.
void tst_ZStandardAction::textsAreTranslated()
{
    QueloraTest::switchLanguage("de");
    QObject parent;
    const QString german = ZStandardAction::findNext(&parent)->toolTip();
    QueloraTest::switchLanguage("");
    const QString english = ZStandardAction::findNext(&parent)->toolTip();
    QCOMPARE(german, QString::fromUtf8("Das nächste Vorkommen suchen"));
    QCOMPARE(english, QStringLiteral("Find the next occurrence"));
}

QTEST_MAIN(tst_ZStandardAction)
#include "tst_zstandardaction.moc"
