#include "zstandardshortcut.h"
#include "zstandardshortcut_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

#include <array>

using ZStandardShortcut::StandardShortcut;

namespace {

// A shortcut file is a handful of lines; anything this large is not one.
constexpr qint64 maximumConfigFileSize = 64 * 1024;

const char *const shortcutGroup = "[Shortcuts]";

// A key with its modifiers as the one int QKeySequence takes: Qt 6 combines
// them into a QKeyCombination.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
constexpr int combined(QKeyCombination keys)
{
    return keys.toCombined();
}
int keyAt(const QKeySequence &sequence, int i)
{
    return int(sequence[i].key());
}
#else
constexpr int combined(int keys)
{
    return keys;
}
int keyAt(const QKeySequence &sequence, int i)
{
    return sequence[i] & ~Qt::KeyboardModifierMask;
}
#endif

struct ShortcutEntry {
    const char *name;
    int keys[2];
};

// Desktop conventions; indexed by StandardShortcut.
constexpr ShortcutEntry shortcutEntries[ZStandardShortcut::StandardShortcutCount] = {
    {nullptr, {0, 0}},
    {"Copy", {combined(Qt::CTRL | Qt::Key_C), combined(Qt::CTRL | Qt::Key_Insert)}},
    {"Paste", {combined(Qt::CTRL | Qt::Key_V), combined(Qt::SHIFT | Qt::Key_Insert)}},
    {"Cut", {combined(Qt::CTRL | Qt::Key_X), combined(Qt::SHIFT | Qt::Key_Delete)}},
    {"Undo", {combined(Qt::CTRL | Qt::Key_Z), 0}},
    {"Redo", {combined(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), 0}},
    {"DeleteWordBack", {combined(Qt::CTRL | Qt::Key_Backspace), 0}},
    {"DeleteWordForward", {combined(Qt::CTRL | Qt::Key_Delete), 0}},
    {"BackwardWord", {combined(Qt::CTRL | Qt::Key_Left), 0}},
    {"ForwardWord", {combined(Qt::CTRL | Qt::Key_Right), 0}},
    {"Next", {Qt::Key_PageDown, 0}},
    {"Prior", {Qt::Key_PageUp, 0}},
    {"Begin", {combined(Qt::CTRL | Qt::Key_Home), 0}},
    {"End", {combined(Qt::CTRL | Qt::Key_End), 0}},
    {"BeginningOfLine", {Qt::Key_Home, 0}},
    {"EndOfLine", {Qt::Key_End, 0}},
    {"PasteSelection", {combined(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert), 0}},
    {"Find", {combined(Qt::CTRL | Qt::Key_F), 0}},
    {"FindNext", {Qt::Key_F3, 0}},
    {"FindPrev", {combined(Qt::SHIFT | Qt::Key_F3), 0}},
    {"Replace", {combined(Qt::CTRL | Qt::Key_R), 0}},
};

bool isValidId(StandardShortcut id)
{
    return id > ZStandardShortcut::AccelNone && id < ZStandardShortcut::StandardShortcutCount;
}

QList<QKeySequence> defaultsOf(StandardShortcut id)
{
    QList<QKeySequence> keys;
    if (!isValidId(id))
        return keys;
    for (const int key : shortcutEntries[id].keys) {
        if (key != 0)
            keys.append(QKeySequence(key));
    }
    return keys;
}

bool isUsableSequence(const QKeySequence &sequence)
{
    if (sequence.isEmpty())
        return false;
    for (int i = 0; i < sequence.count(); ++i) {
        const int key = keyAt(sequence, i);
        if (key == 0 || key == Qt::Key_unknown)
            return false;
    }
    return true;
}

// Parses "Ctrl+C; Ctrl+Insert". A value with any entry that names no real
// key is rejected as a whole, so that a typo never silently drops keys.
bool parseSequences(const QString &value, QList<QKeySequence> *result)
{
    result->clear();
    if (value.isEmpty() || value.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return true;
    const QList<QKeySequence> sequences = QKeySequence::listFromString(value, QKeySequence::PortableText);
    if (sequences.isEmpty())
        return false;
    for (const QKeySequence &sequence : sequences) {
        if (!isUsableSequence(sequence))
            return false;
        if (!result->contains(sequence))
            result->append(sequence);
    }
    return true;
}

using Table = std::array<QList<QKeySequence>, ZStandardShortcut::StandardShortcutCount>;

Table defaultTable()
{
    Table table;
    for (int id = ZStandardShortcut::AccelNone + 1; id < ZStandardShortcut::StandardShortcutCount; ++id)
        table[id] = defaultsOf(static_cast<StandardShortcut>(id));
    return table;
}

void applyOverrides(const QString &path, Table *table)
{
    QFile file(path);
    if (file.size() > maximumConfigFileSize || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QString contents = QString::fromUtf8(file.read(maximumConfigFileSize));
    bool inShortcutGroup = false;
    const QStringList lines = contents.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inShortcutGroup = line == QLatin1String(shortcutGroup);
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (!inShortcutGroup || equals < 0)
            continue;
        const StandardShortcut id = ZStandardShortcut::findByName(line.left(equals).trimmed());
        QList<QKeySequence> keys;
        if (isValidId(id) && parseSequences(line.mid(equals + 1).trimmed(), &keys))
            (*table)[id] = keys;
    }
}

// The current shortcuts. Lookups run on every key press, so they only read
// the parsed table; parsing happens at the first lookup and on file changes.
class ShortcutTable
{
public:
    static ShortcutTable &instance()
    {
        static ShortcutTable table;
        return table;
    }

    const QList<QKeySequence> &lookup(StandardShortcut id)
    {
        if (Q_UNLIKELY(!loaded))
            load();
        if (Q_UNLIKELY(!watcher))
            startWatching();
        return shortcuts[id];
    }

    // Returns whether any shortcut changed.
    bool load()
    {
        Table fresh = defaultTable();
        applyOverrides(ZStandardShortcut::configFilePath(), &fresh);
        loaded = true;
        const bool changed = fresh != shortcuts;
        shortcuts = fresh;
        return changed;
    }

    void startWatching()
    {
        const QCoreApplication *app = QCoreApplication::instance();
        if (app && app->thread() == QThread::currentThread())
            watcher = ZStandardShortcutWatcher::instance();
    }

    Table shortcuts;
    bool loaded = false;
    // Cleared by itself when the application object goes.
    QPointer<ZStandardShortcutWatcher> watcher;
};

const QList<QKeySequence> &lookup(StandardShortcut id)
{
    static const QList<QKeySequence> none;
    return isValidId(id) ? ShortcutTable::instance().lookup(id) : none;
}

} // namespace

ZStandardShortcutWatcherPrivate::ZStandardShortcutWatcherPrivate(ZStandardShortcutWatcher *qq)
    : q_ptr(qq)
{
}

ZStandardShortcutWatcherPrivate::~ZStandardShortcutWatcherPrivate() = default;

// Watches the file's folder, or while that does not exist the nearest
// folder above it that does, so that a folder made later is noticed too.
void ZStandardShortcutWatcherPrivate::watchConfigFile()
{
    const QFileInfo info(ZStandardShortcut::configFilePath());
    QString folder = info.absolutePath();
    while (!QFileInfo::exists(folder)) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    QStringList staleFolders = fileWatcher->directories();
    staleFolders.removeAll(folder);
    if (!staleFolders.isEmpty())
        fileWatcher->removePaths(staleFolders);
    if (QFileInfo::exists(folder) && !fileWatcher->directories().contains(folder))
        fileWatcher->addPath(folder);
    // A replaced file is dropped from the watch list; put the new one back.
    if (info.isFile() && !fileWatcher->files().contains(info.absoluteFilePath()))
        fileWatcher->addPath(info.absoluteFilePath());
}

void ZStandardShortcutWatcherPrivate::configFileMayHaveChanged()
{
    Q_Q(ZStandardShortcutWatcher);
    watchConfigFile();
    if (ShortcutTable::instance().load())
        Q_EMIT q->shortcutsChanged();
}

/*!
    \class ZStandardShortcutWatcher
    \brief Announces changes of the standard shortcuts.

    There is one watcher, a child of the application object, reached through
    instance(); it exists once a QCoreApplication does.
*/

/*!
    \fn void ZStandardShortcutWatcher::shortcutsChanged()
    Emitted after the configuration file changed in a way that changed at
    least one shortcut.
*/

/*!
    Creates the watcher as a child of \a parent and starts watching the
    configuration file; use instance().
*/
ZStandardShortcutWatcher::ZStandardShortcutWatcher(QObject *parent)
    : QObject(parent)
    , d(new ZStandardShortcutWatcherPrivate(this))
{
    d->fileWatcher = new QFileSystemWatcher(this);
    connect(d->fileWatcher, &QFileSystemWatcher::fileChanged, this,
            [this] { d->configFileMayHaveChanged(); });
    connect(d->fileWatcher, &QFileSystemWatcher::directoryChanged, this,
            [this] { d->configFileMayHaveChanged(); });
    d->watchConfigFile();
}

/*!
    Destroys the watcher.
*/
ZStandardShortcutWatcher::~ZStandardShortcutWatcher() = default;

/*!
    Returns the watcher, creating it as a child of the application object on
    first use; null while there is no application object.
*/
ZStandardShortcutWatcher *ZStandardShortcutWatcher::instance()
{
    static QPointer<ZStandardShortcutWatcher> watcher;
    QCoreApplication *app = QCoreApplication::instance();
    if (!watcher && app) {
        watcher = new ZStandardShortcutWatcher(app);
        // Changes made before watching began would otherwise go unnoticed.
        ShortcutTable::instance().load();
    }
    return watcher;
}

/*!
    \namespace ZStandardShortcut
    \brief The desktop's table of standard shortcuts.

    Each command has a default list of key sequences that a user may
    override in the file configFilePath() names; the file is read once and
    again whenever it changes, so looking a shortcut up costs no more than
    copying a list.
*/

/*!
    \enum ZStandardShortcut::StandardShortcut
    The commands with standard shortcuts (their defaults in brackets).
    \value AccelNone no command.
    \value Copy copy the selection (Ctrl+C, Ctrl+Insert).
    \value Paste paste the clipboard (Ctrl+V, Shift+Insert).
    \value Cut cut the selection (Ctrl+X, Shift+Delete).
    \value Undo undo (Ctrl+Z).
    \value Redo redo (Ctrl+Shift+Z).
    \value DeleteWordBack delete the word before the cursor (Ctrl+Backspace).
    \value DeleteWordForward delete the word after the cursor (Ctrl+Delete).
    \value BackwardWord move one word back (Ctrl+Left).
    \value ForwardWord move one word forward (Ctrl+Right).
    \value Next the next page (Page Down).
    \value Prior the previous page (Page Up).
    \value Begin the start of the document (Ctrl+Home).
    \value End the end of the document (Ctrl+End).
    \value BeginningOfLine the start of the line (Home).
    \value EndOfLine the end of the line (End).
    \value PasteSelection paste the selection clipboard (Ctrl+Shift+Insert).
    \value Find find (Ctrl+F).
    \value FindNext find the next match (F3).
    \value FindPrev find the previous match (Shift+F3).
    \value Replace find and replace (Ctrl+R).
    \value StandardShortcutCount the number of ids; no command.
*/

namespace ZStandardShortcut
{

/*!
    Returns the key sequences bound to the command \a id: the user's
    override from configFilePath(), else the default. Empty for AccelNone,
    an unknown id or a command the user left unbound.
*/
QList<QKeySequence> shortcut(StandardShortcut id)
{
    return lookup(id);
}

/*!
    Returns the built-in key sequences of the command \a id, whatever the
    user's file says.
*/
QList<QKeySequence> hardcodedDefaultShortcut(StandardShortcut id)
{
    return defaultsOf(id);
}

/*!
    Returns the key of the command \a id in the configuration file ("Copy",
    "FindNext", ...); empty for AccelNone or an unknown id.
*/
QString name(StandardShortcut id)
{
    return isValidId(id) ? QString::fromLatin1(shortcutEntries[id].name) : QString();
}

/*!
    Returns the command whose configuration key is \a name, or AccelNone.
*/
StandardShortcut findByName(const QString &name)
{
    for (int id = AccelNone + 1; id < StandardShortcutCount; ++id) {
        if (name == QLatin1String(shortcutEntries[id].name))
            return static_cast<StandardShortcut>(id);
    }
    return AccelNone;
}

/*!
    Returns the path of the per-user file of overrides, \c vantroshortcutsrc
    in the configuration folder: lines such as "Find=Ctrl+G; Alt+F" in the
    group "[Shortcuts]"; "none" or an empty value leaves a command unbound.
*/
QString configFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1String("/vantroshortcutsrc");
}

/*!
    Reads the configuration file now and emits
    ZStandardShortcutWatcher::shortcutsChanged() when a shortcut changed. The
    file is normally watched and re-read by itself.
*/
void reload()
{
    ZStandardShortcutWatcher *watcher = ShortcutTable::instance().watcher;
    const bool changed = ShortcutTable::instance().load();
    if (changed && watcher)
        Q_EMIT watcher->shortcutsChanged();
}

/*!
    Returns the key sequences of the Copy command, as shortcut(Copy) does.
*/
QList<QKeySequence> copy() { return lookup(Copy); }

/*!
    Returns the key sequences of the Paste command, as shortcut(Paste) does.
*/
QList<QKeySequence> paste() { return lookup(Paste); }

/*!
    Returns the key sequences of the Cut command, as shortcut(Cut) does.
*/
QList<QKeySequence> cut() { return lookup(Cut); }

/*!
    Returns the key sequences of the Undo command, as shortcut(Undo) does.
*/
QList<QKeySequence> undo() { return lookup(Undo); }

/*!
    Returns the key sequences of the Redo command, as shortcut(Redo) does.
*/
QList<QKeySequence> redo() { return lookup(Redo); }

/*!
    Returns the key sequences of the DeleteWordBack command, as shortcut(DeleteWordBack) does.
*/
QList<QKeySequence> deleteWordBack() { return lookup(DeleteWordBack); }

/*!
    Returns the key sequences of the DeleteWordForward command, as shortcut(DeleteWordForward) does.
*/
QList<QKeySequence> deleteWordForward() { return lookup(DeleteWordForward); }

/*!
    Returns the key sequences of the BackwardWord command, as shortcut(BackwardWord) does.
*/
QList<QKeySequence> backwardWord() { return lookup(BackwardWord); }

/*!
    Returns the key sequences of the ForwardWord command, as shortcut(ForwardWord) does.
*/
QList<QKeySequence> forwardWord() { return lookup(ForwardWord); }

/*!
    Returns the key sequences of the Next command, as shortcut(Next) does.
*/
QList<QKeySequence> next() { return lookup(Next); }

/*!
    Returns the key sequences of the Prior command, as shortcut(Prior) does.
*/
QList<QKeySequence> prior() { return lookup(Prior); }

/*!
    Returns the key sequences of the Begin command, as shortcut(Begin) does.
*/
QList<QKeySequence> begin() { return lookup(Begin); }

/*!
    Returns the key sequences of the End command, as shortcut(End) does.
*/
QList<QKeySequence> end() { return lookup(End); }

/*!
    Returns the key sequences of the BeginningOfLine command, as shortcut(BeginningOfLine) does.
*/
QList<QKeySequence> beginningOfLine() { return lookup(BeginningOfLine); }

/*!
    Returns the key sequences of the EndOfLine command, as shortcut(EndOfLine) does.
*/
QList<QKeySequence> endOfLine() { return lookup(EndOfLine); }

/*!
    Returns the key sequences of the PasteSelection command, as shortcut(PasteSelection) does.
*/
QList<QKeySequence> pasteSelection() { return lookup(PasteSelection); }

/*!
    Returns the key sequences of the Find command, as shortcut(Find) does.
*/
QList<QKeySequence> find() { return lookup(Find); }

/*!
    Returns the key sequences of the FindNext command, as shortcut(FindNext) does.
*/
QList<QKeySequence> findNext() { return lookup(FindNext); }

/*!
    Returns the key sequences of the FindPrev command, as shortcut(FindPrev) does.
*/
QList<QKeySequence> findPrev() { return lookup(FindPrev); }

/*!
    Returns the key sequences of the Replace command, as shortcut(Replace) does.
*/
QList<QKeySequence> replace() { return lookup(Replace); }


} // namespace ZStandardShortcut
