/*
    This file is not part of the Orthon API. It exists for the implementation
    of the library's classes and may change from version to version without
    notice, or even be removed.
*/

#ifndef ORTHON_PERSONALDICTIONARY_P_H
#define ORTHON_PERSONALDICTIONARY_P_H

#include <Orthon/orthon_export.h>

#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QWaitCondition>

#include <atomic>
#include <functional>

class QFile;

namespace Orthon
{

// The user's own words, one per line in a UTF-8 file, shared by every
// program that uses the library.
//
// Adding a word appends one line under the lock file, so its cost does not
// grow with the dictionary; an append that fails (a full disk) is cut off
// again, and a line left unfinished by a crash is ended before the next one.
// The whole file is rewritten only by change() and by compact(), which write a
// complete new file next to the old one and rename it into place, so a crash
// or a full disk while writing leaves the previous file as it was.
//
// Reading a large file takes seconds: loadInBackground() reads it on a thread
// of its own, and contains() waits for it. After loading, a file that holds
// many lines more than words (duplicates from concurrent writers, blank
// lines) is compacted on that thread too; the lock is held only for the
// rename, with the lines other writers appended meanwhile carried over.
//
// Thread-safe: the in-memory words have their own lock, the file has the
// lock file.
class ORTHON_AUTOTEST_EXPORT PersonalDictionary
{
public:
    explicit PersonalDictionary(const QString &path = QString());
    ~PersonalDictionary();

    QString path() const { return m_path; }

    // Called on the loading thread each time the words have been (re)read.
    void setLoadedHandler(const std::function<void()> &handler);
    void loadInBackground();
    void load();
    bool isLoaded() const;
    void waitForBackgroundWork();
    void stopBackgroundWork();

    bool contains(const QString &word) const;
    QStringList words() const;

    // On failure, *reason says why, in the system's words where it has some.
    bool add(const QString &word, QString *reason = nullptr);
    bool change(const QStringList &added, const QStringList &removed, QString *reason = nullptr);
    bool compact(QString *reason = nullptr);
    bool needsCompaction() const;

    // Where the file stood when the words were read: a change of identity
    // means it was replaced, growth means lines were appended.
    struct FileState {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        bool sameFileAs(const FileState &other) const
        {
            return exists && other.exists && device == other.device && inode == other.inode;
        }
    };

private:
    void readWholeFile(bool compactAfterwards);
    bool rewrite(const std::function<void(QSet<QString> &)> &edit, QString *reason);
    void catchUpLocked(const FileState &now, QFile &file);
    static QString creationFailure(const QString &path, const QString &fallback);

    const QString m_path;
    mutable QMutex m_mutex;
    mutable QWaitCondition m_loadedCondition;
    QSet<QString> m_words;
    bool m_loading = false;
    bool m_loaded = false;
    FileState m_known;       // the file as far as m_words reflects it
    qint64 m_redundantLines = 0; // lines of the file beyond one per word
    std::function<void()> m_loadedHandler;
    std::atomic<bool> m_stopping{false};
    QThreadPool m_worker;
};

} // namespace Orthon

#endif
