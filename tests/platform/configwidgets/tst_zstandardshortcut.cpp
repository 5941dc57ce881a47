/*
 * Checks how the keys for standard commands are found: built-in defaults, replaced command by
 * command by what a configuration file says. The tests share one private folder and the state
 * loaded from it, and cleanup empties both after each test or data row. The file is re-read in two
 * ways, by a direct reload, which takes effect at once, and by the watcher, which needs the event
 * loop and is therefore waited for. The order of the first tests matters, because the folder must
 * still be absent when folderMadeLaterIsNoticed runs.
 */
#include <VantroConfigWidgets/zstandardshortcut.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using ZStandardShortcut::StandardShortcut;
using ShortcutFunction = QList<QKeySequence> (*)();

// Lets a table row carry a plain function pointer, so that each command's own function can be
// called from the data.
Q_DECLARE_METATYPE(ShortcutFunction)
Q_DECLARE_METATYPE(ZStandardShortcut::StandardShortcut)

namespace {

// Truncates first, so nothing of a longer earlier file remains, and closes the file on return, so
// a reload right afterwards sees the full contents. A failed check here marks the test as failed
// but returns just from this helper.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(contents), qint64(contents.size()));
}

// Qt reads "" as one empty sequence; a command without keys has none.
QList<QKeySequence> keyList(const QString &portableText)
{
    if (portableText.isEmpty())
        return QList<QKeySequence>();
    return QKeySequence::listFromString(portableText, QKeySequence::PortableText);
}

// For literals in the tests; it keeps the rule of keyList that an empty text means no keys.
QList<QKeySequence> keys(const char *portableText)
{
    return keyList(QString::fromLatin1(portableText));
}

} // namespace

// Every test reads the shortcut file of a private configuration folder, so
// nothing here sees or touches the user's own settings.
class tst_ZStandardShortcut : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    // Has to stay the first test: cleanup runs after it and creates the folder whose absence it
    // needs.
    void folderMadeLaterIsNoticed();
    void defaultsFollowDesktopConventions_data();
    void defaultsFollowDesktopConventions();
    void namesRoundTrip();
    void invalidIdsHaveNoKeys();
    void fileOverridesOneCommand_data();
    void fileOverridesOneCommand();
    void unusableFilesGiveTheDefaults_data();
    void unusableFilesGiveTheDefaults();
    void changesWhileRunningTakeEffect();

private:
    QTemporaryDir configHome;
    // Two levels below configHome, neither of which is created at the start.
    QString configFolder;
};

// The configuration folder does not exist when the application starts.
void tst_ZStandardShortcut::initTestCase()
{
    QVERIFY(configHome.isValid());
    configFolder = configHome.filePath(QStringLiteral("not-yet/config"));
    // Must precede every lookup, since the first one settles which file is watched.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder));
    QCOMPARE(ZStandardShortcut::configFilePath(), configFolder + QStringLiteral("/vantroshortcutsrc"));
    // The first lookup starts watching the file.
    QCOMPARE(ZStandardShortcut::copy(), keys("Ctrl+C; Ctrl+Ins"));
    QVERIFY(ZStandardShortcutWatcher::instance());
}

// Runs after every test and every data row. The path may hold a file or, after the "folder" row, a
// directory; one of the two removals deals with it and the other does nothing. The reload then
// drops overrides at once, without waiting for the watcher, so the next row starts from the
// defaults.
void tst_ZStandardShortcut::cleanup()
{
    const QString path = ZStandardShortcut::configFilePath();
    QFile::remove(path);
    QDir(path).removeRecursively();
    QDir().mkpath(configFolder);
    ZStandardShortcut::reload();
}

void tst_ZStandardShortcut::folderMadeLaterIsNoticed()
{
    QVERIFY(!QFileInfo::exists(configFolder));
    // Creates both missing levels in one go. The watcher has to notice this and then the file
    // inside, as there is no reload call here.
    QVERIFY(QDir().mkpath(configFolder));
    writeFile(ZStandardShortcut::configFilePath(), "[Shortcuts]\nUndo=Alt+Backspace\n");
    QTRY_COMPARE(ZStandardShortcut::undo(), keys("Alt+Backspace"));
}

// Each row names a command three times over: by id, by its own function and by the keys expected.
// Where two keys are listed, their order is part of the expectation.
void tst_ZStandardShortcut::defaultsFollowDesktopConventions_data()
{
    QTest::addColumn<StandardShortcut>("id");
    QTest::addColumn<ShortcutFunction>("function");
    QTest::addColumn<QString>("expected");

    QTest::newRow("copy") << ZStandardShortcut::Copy << &ZStandardShortcut::copy << "Ctrl+C; Ctrl+Ins";
    QTest::newRow("paste") << ZStandardShortcut::Paste << &ZStandardShortcut::paste << "Ctrl+V; Shift+Ins";
    QTest::newRow("cut") << ZStandardShortcut::Cut << &ZStandardShortcut::cut << "Ctrl+X; Shift+Del";
    QTest::newRow("undo") << ZStandardShortcut::Undo << &ZStandardShortcut::undo << "Ctrl+Z";
    QTest::newRow("redo") << ZStandardShortcut::Redo << &ZStandardShortcut::redo << "Ctrl+Shift+Z";
    QTest::newRow("delete word back") << ZStandardShortcut::DeleteWordBack
                                      << &ZStandardShortcut::deleteWordBack << "Ctrl+Backspace";
    QTest::newRow("delete word forward") << ZStandardShortcut::DeleteWordForward
                                         << &ZStandardShortcut::deleteWordForward << "Ctrl+Del";
    QTest::newRow("backward word") << ZStandardShortcut::BackwardWord << &ZStandardShortcut::backwardWord
                                   << "Ctrl+Left";
    QTest::newRow("forward word") << ZStandardShortcut::ForwardWord << &ZStandardShortcut::forwardWord
                                  << "Ctrl+Right";
    QTest::newRow("next page") << ZStandardShortcut::Next << &ZStandardShortcut::next << "PgDown";
    QTest::newRow("prior page") << ZStandardShortcut::Prior << &ZStandardShortcut::prior << "PgUp";
    QTest::newRow("begin") << ZStandardShortcut::Begin << &ZStandardShortcut::begin << "Ctrl+Home";
    QTest::newRow("end") << ZStandardShortcut::End << &ZStandardShortcut::end << "Ctrl+End";
    QTest::newRow("beginning of line") << ZStandardShortcut::BeginningOfLine
                                       << &ZStandardShortcut::beginningOfLine << "Home";
    QTest::newRow("end of line") << ZStandardShortcut::EndOfLine << &ZStandardShortcut::endOfLine << "End";
    QTest::newRow("paste selection") << ZStandardShortcut::PasteSelection
                                     << &ZStandardShortcut::pasteSelection << "Ctrl+Shift+Ins";
    QTest::newRow("find") << ZStandardShortcut::Find << &ZStandardShortcut::find << "Ctrl+F";
    QTest::newRow("find next") << ZStandardShortcut::FindNext << &ZStandardShortcut::findNext << "F3";
    QTest::newRow("find previous") << ZStandardShortcut::FindPrev << &ZStandardShortcut::findPrev
                                   << "Shift+F3";
    QTest::newRow("replace") << ZStandardShortcut::Replace << &ZStandardShortcut::replace << "Ctrl+R";
}

void tst_ZStandardShortcut::defaultsFollowDesktopConventions()
{
    QFETCH(StandardShortcut, id);
    QFETCH(ShortcutFunction, function);
    QFETCH(QString, expected);

    const QList<QKeySequence> expectedKeys = keyList(expected);
    // Three ways to the same keys: the command's function, the lookup by id and the built-in
    // default. They agree because no file exists during this test.
    QCOMPARE(function(), expectedKeys);
    QCOMPARE(ZStandardShortcut::shortcut(id), expectedKeys);
    QCOMPARE(ZStandardShortcut::hardcodedDefaultShortcut(id), expectedKeys);
    // What a text widget compares a key press with: exactly one key, no empty entry.
    for (const QKeySequence &sequence : function())
        QCOMPARE(sequence.count(), 1);
}

void tst_ZStandardShortcut::namesRoundTrip()
{
    QStringList seen;
    // Goes through the ids by number, so they must follow one another without gaps between
    // AccelNone and StandardShortcutCount.
    for (int i = ZStandardShortcut::AccelNone + 1; i < ZStandardShortcut::StandardShortcutCount; ++i) {
        const auto id = static_cast<StandardShortcut>(i);
        const QString name = ZStandardShortcut::name(id);
        QVERIFY2(!name.isEmpty(), qPrintable(QString::number(i)));
        // A name used twice could not lead back to both ids, so names have to be unique.
        QVERIFY2(!seen.contains(name), qPrintable(name));
        seen.append(name);
        QCOMPARE(ZStandardShortcut::findByName(name), id);
    }
    // Adding a command means raising this number, and the table of defaults above needs a row for
    // it too.
    QCOMPARE(seen.size(), 20);
    // Names are matched with case: "Copy" is known, "copy" is not and gives AccelNone.
    QCOMPARE(ZStandardShortcut::findByName(QStringLiteral("copy")), ZStandardShortcut::AccelNone);
}

// Covers both ends of the range: AccelNone, the count, which is one past the last command, and a
// negative number. They give empty results, so callers need not check an id first.
void tst_ZStandardShortcut::invalidIdsHaveNoKeys()
{
    QVERIFY(ZStandardShortcut::shortcut(ZStandardShortcut::AccelNone).isEmpty());
    QVERIFY(ZStandardShortcut::shortcut(ZStandardShortcut::StandardShortcutCount).isEmpty());
    QVERIFY(ZStandardShortcut::shortcut(static_cast<StandardShortcut>(-3)).isEmpty());
    QVERIFY(ZStandardShortcut::name(ZStandardShortcut::StandardShortcutCount).isEmpty());
}

void tst_ZStandardShortcut::fileOverridesOneCommand_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<StandardShortcut>("id");
    QTest::addColumn<QString>("expected");

    QTest::newRow("override replaces the defaults")
        << QByteArray("[Shortcuts]\nCopy=Ctrl+Shift+C\n") << ZStandardShortcut::Copy << "Ctrl+Shift+C";
    // Spaces around the name, the equals sign and the keys are dropped, and the semicolon
    // separates two alternatives.
    QTest::newRow("two keys, spaces around the name")
        << QByteArray("[Shortcuts]\n  Find = Ctrl+G; Alt+F \n") << ZStandardShortcut::Find << "Ctrl+G; Alt+F";
    // Two entries that mean the same key become one.
    QTest::newRow("duplicates collapse")
        << QByteArray("[Shortcuts]\nUndo=Ctrl+Y; Ctrl+Y\n") << ZStandardShortcut::Undo << "Ctrl+Y";
    // "none" is a value of its own and leaves the command without keys; it is not treated as an
    // unknown key, which would keep the default.
    QTest::newRow("none unbinds")
        << QByteArray("[Shortcuts]\nReplace=none\n") << ZStandardShortcut::Replace << "";
    QTest::newRow("empty value unbinds")
        << QByteArray("[Shortcuts]\nFindNext=\n") << ZStandardShortcut::FindNext << "";
    // A comma joins two strokes into one sequence, where a semicolon would give two separate
    // shortcuts.
    QTest::newRow("multi-key sequence kept")
        << QByteArray("[Shortcuts]\nRedo=Ctrl+K, Ctrl+R\n") << ZStandardShortcut::Redo << "Ctrl+K, Ctrl+R";
    QTest::newRow("unknown key name keeps the default")
        << QByteArray("[Shortcuts]\nCopy=Ctrl+Frobnicate\n") << ZStandardShortcut::Copy << "Ctrl+C; Ctrl+Ins";
    // Ctrl+J is valid, but Blah is not, so the whole line is dropped. Cut keeps both default keys
    // and does not get a half-read list.
    QTest::newRow("one bad entry rejects the line")
        << QByteArray("[Shortcuts]\nCut=Ctrl+J; Blah\n") << ZStandardShortcut::Cut << "Ctrl+X; Shift+Del";
    QTest::newRow("other group ignored")
        << QByteArray("[Other]\nCopy=Ctrl+J\n[Shortcuts]\n") << ZStandardShortcut::Copy << "Ctrl+C; Ctrl+Ins";
    QTest::newRow("line before any group ignored")
        << QByteArray("Paste=Ctrl+J\n") << ZStandardShortcut::Paste << "Ctrl+V; Shift+Ins";
    QTest::newRow("comments ignored")
        << QByteArray("[Shortcuts]\n# Find=Ctrl+J\n; Find=Ctrl+K\n") << ZStandardShortcut::Find << "Ctrl+F";
    QTest::newRow("unknown command ignored, known one read")
        << QByteArray("[Shortcuts]\nFrobnicate=Ctrl+J\nBegin=Alt+Home\n") << ZStandardShortcut::Begin
        << "Alt+Home";
    QTest::newRow("names are case-sensitive")
        << QByteArray("[Shortcuts]\nfind=Ctrl+J\n") << ZStandardShortcut::Find << "Ctrl+F";
    // The carriage return must not end up as part of the group name or the key.
    QTest::newRow("windows line ends")
        << QByteArray("[Shortcuts]\r\nEnd=Alt+End\r\n") << ZStandardShortcut::End << "Alt+End";
    // The later line replaces the earlier one; the two are not joined into a list.
    QTest::newRow("last line wins")
        << QByteArray("[Shortcuts]\nPrior=Alt+PgUp\nPrior=Meta+PgUp\n") << ZStandardShortcut::Prior
        << "Meta+PgUp";
}

void tst_ZStandardShortcut::fileOverridesOneCommand()
{
    QFETCH(QByteArray, contents);
    QFETCH(StandardShortcut, id);
    QFETCH(QString, expected);

    writeFile(ZStandardShortcut::configFilePath(), contents);
    // Reads the file at once, so these rows test the parsing and do not depend on the watcher.
    ZStandardShortcut::reload();
    QCOMPARE(ZStandardShortcut::shortcut(id), keyList(expected));
    // Commands the file does not name keep their defaults.
    const StandardShortcut other = id == ZStandardShortcut::Paste ? ZStandardShortcut::Copy
                                                                  : ZStandardShortcut::Paste;
    // Paste is the command to compare with, or Copy when the row is about Paste itself. A row
    // whose text also names that command skips the comparison, since its keys may rightly differ.
    if (!contents.contains(ZStandardShortcut::name(other).toLatin1()))
        QCOMPARE(ZStandardShortcut::shortcut(other), ZStandardShortcut::hardcodedDefaultShortcut(other));
}

void tst_ZStandardShortcut::unusableFilesGiveTheDefaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a folder in its place") << "folder";
    QTest::newRow("binary garbage") << "garbage";
    QTest::newRow("far too large") << "large";
}

void tst_ZStandardShortcut::unusableFilesGiveTheDefaults()
{
    QFETCH(QString, kind);
    const QString path = ZStandardShortcut::configFilePath();
    // Start from a file that changes things, so that falling back shows.
    writeFile(path, "[Shortcuts]\nCopy=Alt+C\nFind=Alt+F\n");
    ZStandardShortcut::reload();
    // Proves that the overrides are in effect before the file is spoiled. Without this, defaults
    // afterwards would say nothing.
    QCOMPARE(ZStandardShortcut::copy(), keys("Alt+C"));

    // For the "missing" row this is the whole preparation; the others put something else in the
    // file's place.
    QFile::remove(path);
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("garbage")) {
        QByteArray garbage;
        // Gives the same bytes on every run: 7, 138, 13 and so on. As 131 is odd, each stretch of
        // 256 holds every byte value once, including zero bytes and line ends.
        for (int i = 0; i < 4096; ++i)
            garbage.append(char((i * 131 + 7) % 256));
        writeFile(path, garbage);
    } else if (kind == QLatin1String("large")) {
        QByteArray large("[Shortcuts]\nCopy=Alt+C\n");
        // The file starts with a valid override and goes on with a mebibyte of comment characters.
        // Copy must still have its default, so the file is refused as a whole and not read up to
        // some limit.
        large.append(QByteArray(1024 * 1024, '#'));
        writeFile(path, large);
    }
    ZStandardShortcut::reload();
    // Looks at every command, so an override surviving anywhere, or one made up from the garbage,
    // is found.
    for (int i = ZStandardShortcut::AccelNone + 1; i < ZStandardShortcut::StandardShortcutCount; ++i) {
        const auto id = static_cast<StandardShortcut>(i);
        QCOMPARE(ZStandardShortcut::shortcut(id), ZStandardShortcut::hardcodedDefaultShortcut(id));
    }
}

// A user edits the file while the application runs: the watcher re-reads it
// by itself, also when an editor replaces the file or deletes it.
void tst_ZStandardShortcut::changesWhileRunningTakeEffect()
{
    ZStandardShortcutWatcher *watcher = ZStandardShortcutWatcher::instance();
    QVERIFY(watcher);
    QSignalSpy changed(watcher, &ZStandardShortcutWatcher::shortcutsChanged);
    const QString path = ZStandardShortcut::configFilePath();

    writeFile(path, "[Shortcuts]\nFindNext=Ctrl+G\n");
    QTRY_COMPARE(ZStandardShortcut::findNext(), keys("Ctrl+G"));
    // At least one and not exactly one, as a single save may be noticed more than once.
    QVERIFY(changed.count() >= 1);

    // Written beside and renamed over, as editors save.
    const QString temporary = path + QStringLiteral(".new");
    writeFile(temporary, "[Shortcuts]\nFindNext=Ctrl+H\n");
    // QFile::rename does not overwrite an existing file, so the old one is removed first. For a
    // moment there is no file, and the watcher has to get through that gap as well.
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::rename(temporary, path));
    QTRY_COMPARE(ZStandardShortcut::findNext(), keys("Ctrl+H"));

    // The replaced file is watched too.
    changed.clear();
    writeFile(path, "[Shortcuts]\nFindNext=Ctrl+J\n");
    QVERIFY(changed.wait());
    // Compared without waiting: when the signal arrives, the new keys are already in effect, and a
    // receiver may look them up right away.
    QCOMPARE(ZStandardShortcut::findNext(), keys("Ctrl+J"));

    QVERIFY(QFile::remove(path));
    // With the file gone, the command returns to its default and does not keep the last keys read.
    QTRY_COMPARE(ZStandardShortcut::findNext(), keys("F3"));
}

// Key sequences need no window system, so a core application is enough, and it provides the event
// loop the watcher depends on.
QTEST_GUILESS_MAIN(tst_ZStandardShortcut)
#include "tst_zstandardshortcut.moc"
