/*
 * Checks that colour schemes take their colours from the application palette unless a scheme file
 * overrides them. The setup gives the application a palette with distinguishable slots and points
 * the configuration directory at a temporary folder, and the tests rely on both. Expected colours
 * are read back from the application palette or spelled out next to the file contents that a test
 * writes. The per-user default file is shared state between tests, so it is deleted after each
 * one.
 */
#include <VantroColorScheme/zcolorscheme.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// QTest::addColumn and QFETCH pass values through the meta-type system, so the enums used as
// column types have to be declared to it.
Q_DECLARE_METATYPE(ZColorScheme::ColorSet)
Q_DECLARE_METATYPE(ZColorScheme::ForegroundRole)
Q_DECLARE_METATYPE(ZColorScheme::BackgroundRole)
Q_DECLARE_METATYPE(QPalette::ColorGroup)
Q_DECLARE_METATYPE(QPalette::ColorRole)

namespace {

// A palette whose every slot has its own colour, so that a mix-up shows.
QPalette distinctPalette()
{
    QPalette palette;
    const QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
    for (int g = 0; g < 3; ++g) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            // The role sets red and blue and the group sets green, at 20, 90 or 160. Text is role
            // 6, so it becomes (64, 20, 158) when active and (64, 160, 158) when disabled. The
            // formula stays within 0 to 255 up to role 27, where red reaches 253.
            palette.setColor(groups[g], static_cast<QPalette::ColorRole>(role),
                             QColor(10 + role * 9, 20 + g * 70, 200 - role * 7));
        }
    }
    return palette;
}

// Replaces the whole file. The return type has to be void because a failing QVERIFY leaves the
// function with a plain return.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The data reaches the disk when the QFile is destroyed at the end of this function, so a
    // scheme built after the call reads the full contents.
    file.write(contents);
}

} // namespace

class tst_ZColorScheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void foregroundFollowsThePalette_data();
    void foregroundFollowsThePalette();
    void backgroundFollowsThePalette_data();
    void backgroundFollowsThePalette();
    void normalGroupIsTheActiveOne();
    void schemeFileOverrides_data();
    void schemeFileOverrides();
    void groupSectionOverridesTheSetSection();
    void userFileIsTheDefault();
    void missingFileGivesThePalette();

private:
    // Holds the scheme files and doubles as the configuration directory. It is deleted together
    // with the test object.
    QTemporaryDir folder;
};

void tst_ZColorScheme::initTestCase()
{
    QVERIFY(folder.isValid());
    // This has to precede the first lookup of the default scheme file, or the tests could read,
    // and cleanup() could delete, the real file of the user running them.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    QApplication::setPalette(distinctPalette());
}

// Runs after every test function and every data row. Without it the file written by
// userFileIsTheDefault() would still override the link colour in later tests that give no path.
// Removing a file that does not exist merely returns false.
void tst_ZColorScheme::cleanup()
{
    QFile::remove(ZColorScheme::defaultSchemeFile());
}

void tst_ZColorScheme::foregroundFollowsThePalette_data()
{
    QTest::addColumn<QPalette::ColorGroup>("group");
    QTest::addColumn<ZColorScheme::ColorSet>("set");
    QTest::addColumn<ZColorScheme::ForegroundRole>("role");
    QTest::addColumn<QPalette::ColorRole>("paletteRole");

    const QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
    const char *groupNames[] = {"active", "inactive", "disabled"};
    // Eight rows for each of the three groups, 24 in total. The group name in the row title shows
    // which one failed.
    for (int g = 0; g < 3; ++g) {
        const QPalette::ColorGroup group = groups[g];
        QTest::addRow("%s view normal text", groupNames[g])
            << group << ZColorScheme::View << ZColorScheme::NormalText << QPalette::Text;
        QTest::addRow("%s view link text", groupNames[g])
            << group << ZColorScheme::View << ZColorScheme::LinkText << QPalette::Link;
        QTest::addRow("%s view visited text", groupNames[g])
            << group << ZColorScheme::View << ZColorScheme::VisitedText << QPalette::LinkVisited;
        QTest::addRow("%s window normal text", groupNames[g])
            << group << ZColorScheme::Window << ZColorScheme::NormalText << QPalette::WindowText;
        QTest::addRow("%s button normal text", groupNames[g])
            << group << ZColorScheme::Button << ZColorScheme::NormalText << QPalette::ButtonText;
        QTest::addRow("%s selection normal text", groupNames[g])
            << group << ZColorScheme::Selection << ZColorScheme::NormalText << QPalette::HighlightedText;
        QTest::addRow("%s tooltip normal text", groupNames[g])
            << group << ZColorScheme::Tooltip << ZColorScheme::NormalText << QPalette::ToolTipText;
        // Links in the window set are expected to use the same palette role as links in the view
        // set.
        QTest::addRow("%s window link text", groupNames[g])
            << group << ZColorScheme::Window << ZColorScheme::LinkText << QPalette::Link;
    }
}

void tst_ZColorScheme::foregroundFollowsThePalette()
{
    QFETCH(QPalette::ColorGroup, group);
    QFETCH(ZColorScheme::ColorSet, set);
    QFETCH(ZColorScheme::ForegroundRole, role);
    QFETCH(QPalette::ColorRole, paletteRole);

    const QBrush brush = ZColorScheme(group, set).foreground(role);
    // A default-constructed QBrush has the style NoBrush but still reports a colour, so the colour
    // alone would not prove that the brush paints.
    QCOMPARE(brush.style(), Qt::SolidPattern);
    QCOMPARE(brush.color(), QApplication::palette().color(group, paletteRole));
}

void tst_ZColorScheme::backgroundFollowsThePalette_data()
{
    QTest::addColumn<ZColorScheme::ColorSet>("set");
    QTest::addColumn<ZColorScheme::BackgroundRole>("role");
    QTest::addColumn<QPalette::ColorRole>("paletteRole");

    // Only the set and the role vary here, as the test fixes the group to the active one. The view
    // set appears twice because its normal and alternate backgrounds come from different palette
    // roles.
    QTest::newRow("view") << ZColorScheme::View << ZColorScheme::NormalBackground << QPalette::Base;
    QTest::newRow("view alternate") << ZColorScheme::View << ZColorScheme::AlternateBackground
                                    << QPalette::AlternateBase;
    QTest::newRow("window") << ZColorScheme::Window << ZColorScheme::NormalBackground << QPalette::Window;
    QTest::newRow("selection") << ZColorScheme::Selection << ZColorScheme::NormalBackground
                               << QPalette::Highlight;
}

void tst_ZColorScheme::backgroundFollowsThePalette()
{
    QFETCH(ZColorScheme::ColorSet, set);
    QFETCH(ZColorScheme::BackgroundRole, role);
    QFETCH(QPalette::ColorRole, paletteRole);

    QCOMPARE(ZColorScheme(QPalette::Active, set).background(role).color(),
             QApplication::palette().color(QPalette::Active, paletteRole));
}

void tst_ZColorScheme::normalGroupIsTheActiveOne()
{
    // Without arguments the scheme is expected to give the active group's normal text of the view
    // set, so this pins down the constructor's defaults.
    QCOMPARE(ZColorScheme().foreground().color(), QApplication::palette().color(QPalette::Active, QPalette::Text));
    // QPalette::Normal is an alias with the same value as QPalette::Active.
    QCOMPARE(ZColorScheme(QPalette::Normal).foreground(ZColorScheme::LinkText).color(),
             QApplication::palette().color(QPalette::Active, QPalette::Link));
}

void tst_ZColorScheme::schemeFileOverrides_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<ZColorScheme::ForegroundRole>("role");
    QTest::addColumn<QColor>("expected");  // invalid: the palette's colour

    QTest::newRow("rgb triple") << QByteArray("[Colors:View]\nForegroundLink=12,34,56\n")
                                << ZColorScheme::LinkText << QColor(12, 34, 56);
    QTest::newRow("hex name") << QByteArray("[Colors:View]\nForegroundNormal=#102030\n")
                              << ZColorScheme::NormalText << QColor(0x10, 0x20, 0x30);
    // The fourth number is the alpha channel, and comparing QColor values includes it, so losing
    // the 128 would fail this row.
    QTest::newRow("rgba") << QByteArray("[Colors:View]\nForegroundLink=1,2,3,128\n")
                          << ZColorScheme::LinkText << QColor(1, 2, 3, 128);
    // A value above 255 makes the whole entry invalid. It is not clamped, so the expected result
    // is the palette's link colour and not pure red.
    QTest::newRow("channel out of range") << QByteArray("[Colors:View]\nForegroundLink=300,0,0\n")
                                          << ZColorScheme::LinkText << QColor();
    QTest::newRow("two channels") << QByteArray("[Colors:View]\nForegroundLink=1,2\n")
                                  << ZColorScheme::LinkText << QColor();
    QTest::newRow("no colour name") << QByteArray("[Colors:View]\nForegroundNormal=notacolour\n")
                                    << ZColorScheme::NormalText << QColor();
    // The entry is well formed but belongs to the window set, while the test reads the view set.
    QTest::newRow("other set untouched") << QByteArray("[Colors:Window]\nForegroundNormal=#ff0000\n")
                                         << ZColorScheme::NormalText << QColor();
    QTest::newRow("garbage file") << QByteArray("\x01\x02\xff[[[=\n==\n")
                                  << ZColorScheme::LinkText << QColor();
}

void tst_ZColorScheme::schemeFileOverrides()
{
    QFETCH(QByteArray, contents);
    QFETCH(ZColorScheme::ForegroundRole, role);
    QFETCH(QColor, expected);

    // Each row gets its own file named after its tag, so "rgb triple" becomes "rgb-triple.colors"
    // and no row reads what another one wrote.
    const QString path = folder.filePath(QStringLiteral("%1.colors").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
    writeFile(path, contents);
    const ZColorScheme scheme(QPalette::Active, ZColorScheme::View, path);
    // Covers just the two roles used in the data. A row with a further role would be compared
    // against the normal text colour unless its palette role is added here.
    const QPalette::ColorRole paletteRole = role == ZColorScheme::LinkText ? QPalette::Link : QPalette::Text;
    const QColor palette = QApplication::palette().color(QPalette::Active, paletteRole);
    // For "12,34,56" the expected colour is valid and is compared directly. For "300,0,0" it is
    // invalid, so the palette's link colour is compared instead.
    QCOMPARE(scheme.foreground(role).color(), expected.isValid() ? expected : palette);
    // Roles the file does not name keep the palette's colours.
    QCOMPARE(scheme.background().color(), QApplication::palette().color(QPalette::Active, QPalette::Base));
}

void tst_ZColorScheme::groupSectionOverridesTheSetSection()
{
    const QString path = folder.filePath(QStringLiteral("groups.colors"));
    // Both sections set the same key, so the result shows which one wins. Only the disabled group
    // has a section of its own.
    writeFile(path, "[Colors:View]\nForegroundNormal=#010203\n"
                    "[Colors:View:Disabled]\nForegroundNormal=#a0b0c0\n");
    QCOMPARE(ZColorScheme(QPalette::Active, ZColorScheme::View, path).foreground().color(), QColor(1, 2, 3));
    // The inactive group has no section in the file, so it falls back to the one for the whole set
    // and gives (1, 2, 3), as the active group does.
    QCOMPARE(ZColorScheme(QPalette::Inactive, ZColorScheme::View, path).foreground().color(), QColor(1, 2, 3));
    QCOMPARE(ZColorScheme(QPalette::Disabled, ZColorScheme::View, path).foreground().color(),
             QColor(0xa0, 0xb0, 0xc0));
}

void tst_ZColorScheme::userFileIsTheDefault()
{
    // Holds only because initTestCase() redirected the configuration directory to the temporary
    // folder.
    QCOMPARE(ZColorScheme::defaultSchemeFile(), folder.filePath(QStringLiteral("vantrocolorschemerc")));
    writeFile(ZColorScheme::defaultSchemeFile(), "[Colors:View]\nForegroundLink=#00ff7f\n");
    // No path is passed, so the colour can only come from the default file just written.
    QCOMPARE(ZColorScheme(QPalette::Active, ZColorScheme::View).foreground(ZColorScheme::LinkText).color(),
             QColor(0, 0xff, 0x7f));
    QCOMPARE(ZColorScheme(QPalette::Active, ZColorScheme::View).foreground(ZColorScheme::NormalText).color(),
             QApplication::palette().color(QPalette::Active, QPalette::Text));
}

void tst_ZColorScheme::missingFileGivesThePalette()
{
    // No test creates a file called "none", so the scheme gets an explicit path with nothing
    // behind it.
    const ZColorScheme scheme(QPalette::Active, ZColorScheme::View, folder.filePath(QStringLiteral("none")));
    QCOMPARE(scheme.foreground(ZColorScheme::LinkText).color(),
             QApplication::palette().color(QPalette::Active, QPalette::Link));
    // The derived roles are real colours distinct from the text.
    QVERIFY(scheme.foreground(ZColorScheme::InactiveText).color().isValid());
    QVERIFY(scheme.foreground(ZColorScheme::InactiveText).color() != scheme.foreground().color());
    // No exact values are required for these two roles, only that negative and positive text can
    // be told apart.
    QVERIFY(scheme.foreground(ZColorScheme::NegativeText).color() != scheme.foreground(ZColorScheme::PositiveText).color());
}

// Supplies main() with the application object that the palette calls need, and runs the private
// slots in the order they are declared, after initTestCase().
QTEST_MAIN(tst_ZColorScheme)
#include "tst_zcolorscheme.moc"
