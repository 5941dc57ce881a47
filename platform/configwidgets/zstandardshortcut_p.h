//
//  W A R N I N G
//  -------------
//
// This file is not part of the Vantro config widgets API. It exists for the
// convenience of the standard shortcut table. It may change from version to
// version without notice, or even be removed.
//

#ifndef ZSTANDARDSHORTCUT_P_H
#define ZSTANDARDSHORTCUT_P_H

class QFileSystemWatcher;
class ZStandardShortcutWatcher;

class ZStandardShortcutWatcherPrivate
{
public:
    explicit ZStandardShortcutWatcherPrivate(ZStandardShortcutWatcher *qq);
    virtual ~ZStandardShortcutWatcherPrivate();

    void watchConfigFile();
    void configFileMayHaveChanged();

    ZStandardShortcutWatcher *const q_ptr;
    // Watches the folder too: editors replace files by renaming, and a file
    // that does not exist yet can only be noticed through its folder.
    QFileSystemWatcher *fileWatcher = nullptr;

private:
    Q_DECLARE_PUBLIC(ZStandardShortcutWatcher)
};

#endif
