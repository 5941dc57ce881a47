#ifndef ZSTANDARDSHORTCUT_H
#define ZSTANDARDSHORTCUT_H

#include <VantroConfigWidgets/vantroconfigwidgets_export.h>

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class ZStandardShortcutWatcherPrivate;

// The desktop's table of standard shortcuts. Each command has a default list
// of key sequences that a user may override in the file configFilePath()
// names; the file is parsed once and again whenever it changes, so looking a
// shortcut up costs no more than copying a list.
namespace ZStandardShortcut
{
enum StandardShortcut {
    AccelNone = 0,
    Copy,
    Paste,
    Cut,
    Undo,
    Redo,
    DeleteWordBack,
    DeleteWordForward,
    BackwardWord,
    ForwardWord,
    Next,
    Prior,
    Begin,
    End,
    BeginningOfLine,
    EndOfLine,
    PasteSelection,
    Find,
    FindNext,
    FindPrev,
    Replace,
    StandardShortcutCount
};

VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> shortcut(StandardShortcut id);
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> hardcodedDefaultShortcut(StandardShortcut id);
// The key of the command in the configuration file ("Copy", "FindNext", ...).
VANTROCONFIGWIDGETS_EXPORT QString name(StandardShortcut id);
VANTROCONFIGWIDGETS_EXPORT StandardShortcut findByName(const QString &name);

// The per-user file of overrides: lines "Name=Ctrl+C; Ctrl+Insert" in the
// group "[Shortcuts]"; "none" or an empty value leaves a command unbound.
VANTROCONFIGWIDGETS_EXPORT QString configFilePath();
// Reads the file now; normally the file is watched and re-read by itself.
VANTROCONFIGWIDGETS_EXPORT void reload();

VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> copy();
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> paste();
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> cut();
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> undo();
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> redo();
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> deleteWordBack();
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> deleteWordForward();
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> backwardWord();
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> forwardWord();
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> next();
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> prior();
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> begin();
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> end();
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> beginningOfLine();
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> endOfLine();
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> pasteSelection();
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> find();
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> findNext();
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> findPrev();
VANTROCONFIGWIDGETS_EXPORT QList<QKeySequence> replace();
}

// Announces changes of the standard shortcuts. There is one watcher, a child
// of the application object; it exists once a QCoreApplication does.
class VANTROCONFIGWIDGETS_EXPORT ZStandardShortcutWatcher : public QObject
{
    Q_OBJECT

public:
    static ZStandardShortcutWatcher *instance();
    ~ZStandardShortcutWatcher() override;

Q_SIGNALS:
    // Emitted after the configuration file changed in a way that changed
    // at least one shortcut.
    void shortcutsChanged();

protected:
    explicit ZStandardShortcutWatcher(QObject *parent);
    const std::unique_ptr<ZStandardShortcutWatcherPrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, ZStandardShortcutWatcher)
};

#endif
