#include "personaldictionary_p.h"

#include <VantroI18n/zlocalizedstring.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutexLocker>
#include <QSaveFile>

#include <algorithm>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Orthon
{

// Reasons of our own, where the system gives none, read like the system's:
// a phrase without a full stop ("Read-only file system").

// How long a writer waits for another program's writer to finish: a write
// takes milliseconds, so a lock held this long belongs to a stuck program,
// and the word is refused rather than the GUI frozen.
constexpr int LockTimeoutMs = 2000;
// A file replaced by another program is read again at once up to this size
// (well under a millisecond); a larger one is read on the loading thread.
constexpr qint64 SynchronousReadLimit = 256 * 1024;
// Compaction rewrites the whole file: worth it only once the file holds this
// many surplus lines, and at least one for every four words.
constexpr qint64 CompactionMinimumSurplus = 1024;
constexpr qint64 CompactionSurplusDivisor = 4;

namespace
{
PersonalDictionary::FileState stateOf(const struct stat &info)
{
    PersonalDictionary::FileState state;
    state.exists = true;
    state.device = quint64(info.st_dev);
    state.inode = quint64(info.st_ino);
    state.size = qint64(info.st_size);
    return state;
}

PersonalDictionary::FileState stateOfOpenFile(const QFile &file)
{
    struct stat info;
    if (::fstat(file.handle(), &info) != 0)
        return {};
    return stateOf(info);
}

PersonalDictionary::FileState stateOfPath(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return stateOf(info);
}

// Adds the words of the lines in bytes; returns the number of lines, a last
// one without its line break included.
qint64 parseLines(const QByteArray &bytes, QSet<QString> &words, const std::atomic<bool> *stopping = nullptr)
{
    qint64 lines = 0;
    // Growing the set step by step costs a third of the time for a large file.
    words.reserve(words.size() + int(bytes.count('\n')) + 1);
    const char *const begin = bytes.constData();
    const char *const end = begin + bytes.size();
    for (const char *line = begin; line < end;) {
        const char *lineEnd = static_cast<const char *>(memchr(line, '\n', size_t(end - line)));
        if (!lineEnd)
            lineEnd = end;
        const QString word = QString::fromUtf8(line, int(lineEnd - line)).trimmed();
        if (!word.isEmpty())
            words.insert(word);
        ++lines;
        line = lineEnd + 1;
        if (stopping && (lines & 0xffff) == 0 && stopping->load())
            break;
    }
    return lines;
}

QByteArray sortedContent(const QSet<QString> &words)
{
    QStringList sorted(words.cbegin(), words.cend());
    std::sort(sorted.begin(), sorted.end());
    QByteArray content;
    for (const QString &word : qAsConst(sorted)) {
        content += word.toUtf8();
        content += '\n';
    }
    return content;
}

// Written data reaches the disk before the word counts as stored, as the
// rename of a complete file did.
bool syncData(const QFileDevice &file, QString *reason)
{
    if (::fdatasync(file.handle()) == 0)
        return true;
    *reason = qt_error_string(errno);
    return false;
}

bool fail(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return false;
}
}

PersonalDictionary::PersonalDictionary(const QString &path)
    : m_path(path)
{
    m_worker.setMaxThreadCount(1);
}

PersonalDictionary::~PersonalDictionary()
{
    stopBackgroundWork();
}

// A load or compaction under way ends early; the file stays as it was.
void PersonalDictionary::stopBackgroundWork()
{
    m_stopping = true;
    m_worker.waitForDone();
}

void PersonalDictionary::setLoadedHandler(const std::function<void()> &handler)
{
    QMutexLocker locker(&m_mutex);
    m_loadedHandler = handler;
}

/*
    Reads the file on the dictionary's own thread; contains() and words()
    wait until it is in. A file with many surplus lines is compacted there
    afterwards.
*/
void PersonalDictionary::loadInBackground()
{
    {
        QMutexLocker locker(&m_mutex);
        m_loading = true;
    }
    m_worker.start([this] { readWholeFile(true); });
}

void PersonalDictionary::load()
{
    {
        QMutexLocker locker(&m_mutex);
        m_loading = true;
    }
    readWholeFile(false);
}

// True when no reading of the file is under way.
bool PersonalDictionary::isLoaded() const
{
    QMutexLocker locker(&m_mutex);
    return !m_loading;
}

void PersonalDictionary::waitForBackgroundWork()
{
    m_worker.waitForDone();
}

void PersonalDictionary::readWholeFile(bool compactAfterwards)
{
    QSet<QString> words;
    FileState state;
    qint64 lines = 0;
    QFile file(m_path);
    if (!m_path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        state = stateOfOpenFile(file);
        const QByteArray bytes = file.readAll();
        state.size = bytes.size();
        lines = parseLines(bytes, words, &m_stopping);
    }
    std::function<void()> handler;
    {
        QMutexLocker locker(&m_mutex);
        const qint64 distinct = words.size();
        // Words added while the file was read are kept: they are in the file too.
        if (m_words.isEmpty())
            m_words.swap(words);
        else
            m_words.unite(words);
        m_known = state;
        m_redundantLines = lines - distinct;
        m_loading = false;
        m_loaded = true;
        handler = m_loadedHandler;
        m_loadedCondition.wakeAll();
    }
    if (m_stopping)
        return;
    if (handler)
        handler();
    if (compactAfterwards && needsCompaction())
        compact();
}

bool PersonalDictionary::needsCompaction() const
{
    QMutexLocker locker(&m_mutex);
    return m_redundantLines >= CompactionMinimumSurplus
        && m_redundantLines * CompactionSurplusDivisor >= qint64(m_words.size());
}

bool PersonalDictionary::contains(const QString &word) const
{
    QMutexLocker locker(&m_mutex);
    while (m_loading)
        m_loadedCondition.wait(&m_mutex);
    return m_words.contains(word);
}

QStringList PersonalDictionary::words() const
{
    QMutexLocker locker(&m_mutex);
    while (m_loading)
        m_loadedCondition.wait(&m_mutex);
    QStringList list(m_words.cbegin(), m_words.cend());
    std::sort(list.begin(), list.end());
    return list;
}

// The system's account of why path cannot be made, found by trying;
// fallback when it can.
QString PersonalDictionary::creationFailure(const QString &path, const QString &fallback)
{
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return probe.errorString();
    probe.remove();
    return fallback;
}

// Brings the words up to the file as it is now (now, opened as file): lines
// other programs appended are read; a file they replaced is read again, on
// the loading thread when it is large.
void PersonalDictionary::catchUpLocked(const FileState &now, QFile &file)
{
    if (!m_loaded || m_loading)
        return; // the load under way reads what is there
    if (!m_known.exists && now.size == 0) {
        m_known = now;
        return;
    }
    if (now.sameFileAs(m_known) && now.size >= m_known.size) {
        if (now.size > m_known.size && file.seek(m_known.size)) {
            const QByteArray tail = file.read(now.size - m_known.size);
            const qint64 wordsBefore = m_words.size();
            const qint64 lines = parseLines(tail, m_words);
            m_redundantLines += lines - (m_words.size() - wordsBefore);
            m_known.size += tail.size();
        }
        return;
    }
    if (now.size <= SynchronousReadLimit && file.seek(0)) {
        const QByteArray bytes = file.read(now.size);
        QSet<QString> words;
        const qint64 lines = parseLines(bytes, words);
        m_redundantLines = lines - words.size();
        m_words.unite(words);
        m_known = now;
        m_known.size = bytes.size();
        return;
    }
    m_loading = true;
    m_worker.start([this] { readWholeFile(false); });
}

/*
    Appends word to the file, under the lock. Returns false, with the reason,
    when it cannot be stored; the file is then as it was.
*/
bool PersonalDictionary::add(const QString &word, QString *reason)
{
    if (m_path.isEmpty())
        return fail(reason, zi18n("No place for a personal dictionary is known").toString());
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return fail(reason, creationFailure(m_path, zi18n("Its folder cannot be created").toString()));
    const QString lockPath = m_path + QLatin1String(".lock");
    QLockFile lock(lockPath);
    if (!lock.tryLock(LockTimeoutMs)) {
        if (lock.error() == QLockFile::LockFailedError)
            return fail(reason, zi18n("Another program keeps it locked").toString());
        return fail(reason, creationFailure(lockPath, zi18n("Its lock file cannot be created").toString()));
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return fail(reason, file.errorString());
    const FileState before = stateOfOpenFile(file);
    {
        QMutexLocker locker(&m_mutex);
        catchUpLocked(before, file);
    }
    QByteArray line;
    // A crash while appending leaves a last line without its end.
    char last = '\n';
    if (before.size > 0 && file.seek(before.size - 1) && file.read(&last, 1) == 1 && last != '\n')
        line += '\n';
    line += word.toUtf8();
    line += '\n';
    if (file.write(line) != line.size()) {
        const QString why = file.errorString();
        // Nothing half-written stays behind.
        file.resize(before.size);
        return fail(reason, why);
    }
    {
        QMutexLocker locker(&m_mutex);
        m_words.insert(word);
        if (m_loaded && !m_loading && before.sameFileAs(m_known) && before.size == m_known.size)
            m_known.size += line.size();
    }
    // The line is in the system's hands, safe from a crash of the program;
    // waiting for the disk as well can take longer than a frame, so that is
    // done on the dictionary's thread.
    m_worker.start([this] {
        QFile written(m_path);
        if (written.open(QIODevice::ReadOnly))
            ::fdatasync(written.handle());
    });
    return true;
}

// Applied to the file as it is now, so that words another process added
// meanwhile survive an edit of the list.
bool PersonalDictionary::change(const QStringList &added, const QStringList &removed, QString *reason)
{
    return rewrite(
        [&added, &removed](QSet<QString> &words) {
            for (const QString &word : removed)
                words.remove(word.trimmed());
            for (const QString &word : added) {
                const QString trimmed = word.trimmed();
                if (!trimmed.isEmpty())
                    words.insert(trimmed);
            }
        },
        reason);
}

// The lock is held from reading the file to renaming the new one into
// place: two writers that both read the old file would each drop the
// other's word.
bool PersonalDictionary::rewrite(const std::function<void(QSet<QString> &)> &edit, QString *reason)
{
    if (m_path.isEmpty())
        return fail(reason, zi18n("No place for a personal dictionary is known").toString());
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return fail(reason, creationFailure(m_path, zi18n("Its folder cannot be created").toString()));
    QLockFile lock(m_path + QLatin1String(".lock"));
    if (!lock.tryLock(LockTimeoutMs))
        return fail(reason, zi18n("Another program keeps it locked").toString());
    QSet<QString> merged;
    QFile current(m_path);
    if (current.open(QIODevice::ReadOnly))
        parseLines(current.readAll(), merged);
    current.close();
    {
        QMutexLocker locker(&m_mutex);
        while (m_loading)
            m_loadedCondition.wait(&m_mutex);
        merged.unite(m_words);
    }
    edit(merged);
    const QByteArray content = sortedContent(merged);
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(reason, file.errorString());
    // The content is buffered: a full disk shows when it is flushed, and
    // commit() would not notice that and rename the short file into place.
    if (file.write(content) != content.size() || !file.flush()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(reason, why);
    }
    if (!file.commit())
        return fail(reason, file.errorString());
    QMutexLocker locker(&m_mutex);
    m_words = merged;
    m_known = stateOfPath(m_path);
    m_redundantLines = 0;
    return true;
}

/*
    Rewrites the file with every word once, sorted. The new file is written
    and flushed to disk without the lock; under it only the lines appended
    meanwhile are added and the file renamed into place. A file replaced by
    another program meanwhile is left to that program.
*/
bool PersonalDictionary::compact(QString *reason)
{
    if (m_path.isEmpty())
        return fail(reason, zi18n("No place for a personal dictionary is known").toString());
    QFile source(m_path);
    if (!source.open(QIODevice::ReadOnly))
        return fail(reason, source.errorString());
    FileState start = stateOfOpenFile(source);
    const QByteArray bytes = source.readAll();
    start.size = bytes.size();
    QSet<QString> words;
    parseLines(bytes, words, &m_stopping);
    if (m_stopping)
        return fail(reason, QString());

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(reason, file.errorString());
    const QByteArray content = sortedContent(words);
    QString why;
    if (file.write(content) != content.size() || !file.flush()) {
        why = file.errorString();
        file.cancelWriting();
        return fail(reason, why);
    }
    if (!syncData(file, &why)) {
        file.cancelWriting();
        return fail(reason, why);
    }

    QLockFile lock(m_path + QLatin1String(".lock"));
    if (!lock.tryLock(LockTimeoutMs)) {
        file.cancelWriting();
        return fail(reason, zi18n("Another program keeps it locked").toString());
    }
    const FileState now = stateOfPath(m_path);
    if (!now.sameFileAs(start) || now.size < start.size) {
        file.cancelWriting();
        return fail(reason, zi18n("Another program replaced it meanwhile").toString());
    }
    QSet<QString> appended;
    if (now.size > start.size && source.seek(start.size)) {
        parseLines(source.read(now.size - start.size), appended);
        appended.subtract(words);
        const QByteArray tail = sortedContent(appended);
        if (file.write(tail) != tail.size() || !file.flush()) {
            why = file.errorString();
            file.cancelWriting();
            return fail(reason, why);
        }
    }
    if (!file.commit())
        return fail(reason, file.errorString());
    QMutexLocker locker(&m_mutex);
    m_words.unite(words);
    m_words.unite(appended);
    m_known = stateOfPath(m_path);
    m_redundantLines = 0;
    return true;
}

} // namespace Orthon
