#include "personaldictionary_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>

namespace Orthon
{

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
    QSet<QString> merged = readFile(m_path) | m_words;
    merged.insert(word);
    if (!save(merged))
        return false;
    m_words = merged;
    return true;
}

// Applied to the file as it is now, so that words another process added
// meanwhile survive an edit of the list.
bool PersonalDictionary::change(const QStringList &added, const QStringList &removed)
{
    QSet<QString> merged = readFile(m_path) | m_words;
    for (const QString &word : removed)
        merged.remove(word.trimmed());
    for (const QString &word : added) {
        const QString trimmed = word.trimmed();
        if (!trimmed.isEmpty())
            merged.insert(trimmed);
    }
    if (!save(merged))
        return false;
    m_words = merged;
    return true;
}

bool PersonalDictionary::save(const QSet<QString> &words)
{
    if (m_path.isEmpty())
        return false;
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // Two writers at once would each rename their own file into place and
    // one of them would drop the other's word.
    QLockFile lock(m_path + QLatin1String(".lock"));
    if (!lock.tryLock(2000))
        return false;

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
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace Orthon
