/*
 * Checks the standard edit actions that ZStandardAction makes: what they are called, which keys
 * trigger them, how they are translated and which icon they show. The configuration directory is
 * moved to a temporary one before the first action is made, so the shortcut file can be written
 * and removed without touching the user's settings. Language, style, icon theme and layout
 * direction belong to the whole process, so the functions that change them put them back for the
 * tests that follow.
 */
#include <VantroConfigWidgets/zstandardaction.h>
#include <VantroConfigWidgets/zstandardshortcut.h>

#include <testlanguage.h>
#include <windowfocus.h>

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Both enums are column types in the data functions below, which requires them to be known as
// metatypes.
Q_DECLARE_METATYPE(ZStandardAction::StandardAction)
Q_DECLARE_METATYPE(QStyle::StandardPixmap)

namespace
{
// Draws every standard icon as one flat colour, unlike any built-in style.
class FlatIconStyle : public QProxyStyle
{
public:
    // Builds on Fusion, which comes with Qt itself, so that everything except the icons is drawn
    // as usual.
    FlatIconStyle()
        : QProxyStyle(QStringLiteral("Fusion"))
    {
    }

    // Ignores which icon is asked for. Any icon taken from this style is therefore a magenta
    // square, which tells it apart from one made before the style was set.
    QIcon standardIcon(StandardPixmap, const QStyleOption * = nullptr, const QWidget * = nullptr) const override
    {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::magenta);
        return QIcon(pixmap);
    }
};

// QIcon cannot be compared, so icons are rendered at one fixed size and in one fixed pixel format.
// Two results are then equal exactly when their pixels are.
QImage imageOf(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}
}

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
    void fallbackIconFollowsTheStyle_data();
    void fallbackIconFollowsTheStyle();

private:
    // Stands in for the user's configuration directory during the run and is removed with its
    // contents when the test object is destroyed.
    QTemporaryDir configHome;
};

void tst_ZStandardAction::initTestCase()
{
    QVERIFY(configHome.isValid());
    // Has to happen before any action or shortcut is asked for, as the location might be looked up
    // only once.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    QueloraTest::useBuildTreeCatalogues();
}

void tst_ZStandardAction::createsADescribedAction_data()
{
    QTest::addColumn<ZStandardAction::StandardAction>("id");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("text");
    // Shortcuts are given in Qt's portable text form; an empty string stands for an action without
    // any.
    QTest::addColumn<QString>("shortcuts");

    QTest::newRow("clear") << ZStandardAction::Clear << "edit_clear" << "C&lear" << "";
    QTest::newRow("find") << ZStandardAction::Find << "edit_find" << "&Find..." << "Ctrl+F";
    QTest::newRow("find next") << ZStandardAction::FindNext << "edit_find_next" << "Find &Next" << "F3";
    QTest::newRow("find previous") << ZStandardAction::FindPrev << "edit_find_prev" << "Find Pre&vious"
                                   << "Shift+F3";
    QTest::newRow("replace") << ZStandardAction::Replace << "edit_replace" << "R&eplace..." << "Ctrl+R";
}

void tst_ZStandardAction::createsADescribedAction()
{
    QFETCH(ZStandardAction::StandardAction, id);
    QFETCH(QString, objectName);
    QFETCH(QString, text);
    QFETCH(QString, shortcuts);

    QMenu menu;
    // The menu becomes the action's parent and destroys it at the end of the function.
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
    // An empty column must mean no shortcuts at all, not a list holding one empty key sequence, so
    // it is not passed to the parser. "F3", for example, becomes a list of one.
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
    // 42 is no enumerator, so an unknown id must be refused just as ActionNone is. The empty list
    // of children below shows that no action was made and left behind.
    QVERIFY(!ZStandardAction::create(static_cast<ZStandardAction::StandardAction>(42), &parent));
    QVERIFY(parent.children().isEmpty());
    QVERIFY(ZStandardAction::name(ZStandardAction::ActionNone).isEmpty());
}

void tst_ZStandardAction::receiverOverloadConnects()
{
    QObject parent;
    int calls = 0;
    // The first &parent is the context object that the connection to the lambda depends on, the
    // second one is the new action's parent.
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
    // Being the action's parent does not put it in the menu. Only after addAction() does its
    // shortcut work in the window.
    edit->addAction(find);
    edit->addAction(findPrev);
    // Qt delivers shortcuts to the active window only, so the key clicks below would trigger
    // nothing without this.
    QVERIFY(QueloraTest::showAndActivate(&window));

    QSignalSpy findSpy(find, &QAction::triggered);
    QSignalSpy prevSpy(findPrev, &QAction::triggered);
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(findSpy.count(), 1);
    QCOMPARE(prevSpy.count(), 0);
    // F3 is find next and Shift+F3 find previous; the modifier must lead to the second and leave
    // the find count at 1.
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
    QVERIFY(QueloraTest::showAndActivate(&window));
    QSignalSpy triggered(replace, &QAction::triggered);

    {
        // The inner block destroys the QFile, which writes out and closes it, before the test
        // starts waiting for the change.
        QFile file(ZStandardShortcut::configFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Shortcuts]\nReplace=Ctrl+H\n");
    }
    // The action already exists and must pick up the new key by itself. That takes the event loop,
    // so the test waits.
    QTRY_COMPARE(replace->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    // The configured key replaces the default instead of joining it: Ctrl+R must no longer trigger
    // the action.
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 0);
    QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 1);

    // Without the file the default Ctrl+R has to come back, again in the existing action.
    QVERIFY(QFile::remove(ZStandardShortcut::configFilePath()));
    QTRY_COMPARE(replace->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
}

// The catalogue holds the next-occurrence tool tip; it arrives in German.
void tst_ZStandardAction::textsAreTranslated()
{
    QueloraTest::switchLanguage("de");
    QObject parent;
    const QString german = ZStandardAction::findNext(&parent)->toolTip();
    // Switched back before anything is compared, so that a failing comparison cannot leave later
    // tests running in German.
    QueloraTest::switchLanguage("");
    const QString english = ZStandardAction::findNext(&parent)->toolTip();
    QCOMPARE(german, QString::fromUtf8("Das nächste Vorkommen suchen"));
    QCOMPARE(english, QStringLiteral("Find the next occurrence"));
}

void tst_ZStandardAction::fallbackIconFollowsTheStyle_data()
{
    QTest::addColumn<ZStandardAction::StandardAction>("id");
    QTest::addColumn<QStyle::StandardPixmap>("pixmap");
    // Says what is changed between two actions: the style, the icon theme or the layout direction.
    // pixmap is the style icon that the action is expected to fall back on.
    QTest::addColumn<QString>("change");

    QTest::newRow("find, style replaced") << ZStandardAction::Find << QStyle::SP_FileDialogContentsView << "style";
    QTest::newRow("find next, style replaced") << ZStandardAction::FindNext << QStyle::SP_ArrowDown << "style";
    // The style takes the clear icon from the theme, by layout direction.
    QTest::newRow("clear, theme set") << ZStandardAction::Clear << QStyle::SP_LineEditClearButton << "theme";
    QTest::newRow("clear, right to left") << ZStandardAction::Clear << QStyle::SP_LineEditClearButton
                                          << "direction";
}

// The style's icon is made once and shared, but a new style, icon theme or
// layout direction gives new actions the icon the style makes then.
void tst_ZStandardAction::fallbackIconFollowsTheStyle()
{
    QFETCH(ZStandardAction::StandardAction, id);
    QFETCH(QStyle::StandardPixmap, pixmap);
    QFETCH(QString, change);
    // A theme with only the style's left-to-right clear icon.
    QTemporaryDir themes;
    QVERIFY(themes.isValid());
    const QString theme = themes.filePath(QStringLiteral("flat"));
    QVERIFY(QDir().mkpath(theme + QStringLiteral("/16x16/actions")));
    QFile index(theme + QStringLiteral("/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    // The smallest index that makes the directory a theme: one folder with icons of 16 pixels, the
    // size that imageOf() renders.
    index.write("[Icon Theme]\nName=Flat\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n");
    index.close();
    QPixmap green(16, 16);
    green.fill(Qt::green);
    QVERIFY(green.save(theme + QStringLiteral("/16x16/actions/edit-clear-locationbar-rtl.png")));
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    // Replaces the search paths instead of adding to them, so that themes installed on the machine
    // cannot supply the icon.
    const auto useTheme = [&] {
        QIcon::setThemeSearchPaths({themes.path()});
        QIcon::setThemeName(QStringLiteral("flat"));
    };
    // For the direction row the theme must be in place from the start; then only the direction
    // differs between before and after.
    if (change == QLatin1String("direction"))
        useTheme();

    QObject parent;
    const QString styleName = QApplication::style()->objectName();
    const QImage before = imageOf(ZStandardAction::create(id, &parent)->icon());
    // If the action's icon is not the one the style gives, it came from the installed theme and
    // there is no fallback to test.
    if (before != imageOf(QApplication::style()->standardIcon(pixmap)))
        QSKIP("the installed icon theme has the icon");
    // A second action made under unchanged conditions must get the same picture.
    QCOMPARE(imageOf(ZStandardAction::create(id, &parent)->icon()), before);

    if (change == QLatin1String("style"))
        QApplication::setStyle(new FlatIconStyle);
    else if (change == QLatin1String("theme"))
        useTheme();
    else
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    // Asks the style again after the change. The new action must match this picture, not the one
    // remembered from before.
    const QImage expected = imageOf(QApplication::style()->standardIcon(pixmap));
    const QImage after = imageOf(ZStandardAction::create(id, &parent)->icon());
    // Everything is restored before the comparisons, because a failing one leaves the function at
    // once and would hand the changed state to the next row.
    QApplication::setStyle(styleName);
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    QIcon::setThemeName(themeName);
    QIcon::setThemeSearchPaths(searchPaths);

    // Makes sure that the change altered the style's icon at all; otherwise the comparison after
    // it would also hold for an outdated icon.
    QVERIFY(expected != before);
    QCOMPARE(after, expected);
    // The direction row started with the flat theme, which was just taken away, so it is set again
    // to return to the conditions under which before was made.
    if (change == QLatin1String("direction"))
        useTheme();
    QCOMPARE(imageOf(ZStandardAction::create(id, &parent)->icon()), before);
    QIcon::setThemeName(themeName);
    QIcon::setThemeSearchPaths(searchPaths);
}

QTEST_MAIN(tst_ZStandardAction)
#include "tst_zstandardaction.moc"
