/*
    This file is not part of the Orthon API. It exists for the implementation
    of the library's classes and may change from version to version without
    notice, or even be removed.
*/

#ifndef ORTHON_PERSONALDICTIONARY_P_H
#define ORTHON_PERSONALDICTIONARY_P_H

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace Orthon
{

// The user's own words, one per line in a UTF-8 file. Every save writes a
// complete new file next to the old one and renames it into place, so a
// crash or a full disk while saving leaves the previous file as it was.
class PersonalDictionary
{
public:
    explicit PersonalDictionary(const QString &path = QString());

    QString path() const { return m_path; }
    bool contains(const QString &word) const { return m_words.contains(word); }
    QStringList words() const;

    void load();
    bool add(const QString &word);
    bool change(const QStringList &added, const QStringList &removed);

private:
    static QSet<QString> readFile(const QString &path);
    bool update(const std::function<void(QSet<QString> &)> &edit);
    bool save(const QSet<QString> &words) const;

    QString m_path;
    QSet<QString> m_words;
};

} // namespace Orthon

#endif
