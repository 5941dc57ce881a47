#include "personaldictionary_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>

namespace Orthon
{

// How long a writer waits for another program's writer to finish: a write
// takes milliseconds, so a lock held this long belongs to a stuck program,
// and the word is refused rather than the GUI frozen.
constexpr int LockTimeoutMs = 2000;

PersonalDictionary::PersonalDictionary(const QString &path)
    : m_path(path)
{
}

QStringList PersonalDictionary::words() const
{
    QStringList list(m_words.cbegin(), m_words.cend());
    std::sort(list.begin(), list.end());
    return list;
}

void PersonalDictionary::load()
{
    m_words = readFile(m_path);
}

QSet<QString> PersonalDictionary::readFile(const QString &path)
{
    QSet<QString> words;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return words;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QString word = QString::fromUtf8(line).trimmed();
        if (!word.isEmpty())
            words.insert(word);
    }
    return words;
}

// Another process may have added words since we read the file: merge them in
// rather than overwrite them.
bool PersonalDictionary::add(const QString &word)
{
    return update([&word](QSet<QString> &words) { words.insert(word); });
}

// Applied to the file as it is now, so that words another process added
// meanwhile survive an edit of the list.
bool PersonalDictionary::change(const QStringList &added, const QStringList &removed)
{
    return update([&added, &removed](QSet<QString> &words) {
        for (const QString &word : removed)
            words.remove(word.trimmed());
        for (const QString &word : added) {
            const QString trimmed = word.trimmed();
            if (!trimmed.isEmpty())
                words.insert(trimmed);
        }
    });
}

// The lock is held from reading the file to renaming the new one into
// place: two writers that both read the old file would each drop the
// other's word.
bool PersonalDictionary::update(const std::function<void(QSet<QString> &)> &edit)
{
    if (m_path.isEmpty())
        return false;
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QLockFile lock(m_path + QLatin1String(".lock"));
    if (!lock.tryLock(LockTimeoutMs))
        return false;
    QSet<QString> merged = readFile(m_path) | m_words;
    edit(merged);
    if (!save(merged))
        return false;
    m_words = merged;
    return true;
}

bool PersonalDictionary::save(const QSet<QString> &words) const
{
    QStringList sorted(words.cbegin(), words.cend());
    std::sort(sorted.begin(), sorted.end());
    QByteArray content;
    for (const QString &word : qAsConst(sorted)) {
        content += word.toUtf8();
        content += '\n';
    }

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The content is buffered: a full disk shows when it is flushed, and
    // commit() would not notice that and rename the short file into place.
    if (file.write(content) != content.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace Orthon
