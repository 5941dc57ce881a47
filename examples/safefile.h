#ifndef SAFEFILE_H
#define SAFEFILE_H

#include <QByteArray>
#include <QString>

// Files written whole or not at all, and their contents' fingerprints.
namespace SafeFile
{
// Writes bytes to a temporary file renamed over name only when every byte
// reached the disk; otherwise name is left as it was and error holds the
// system's reason.
bool write(const QString &name, const QByteArray &bytes, QString *error);
QByteArray hashOf(const QByteArray &bytes);
// Empty when the file cannot be read.
QByteArray hashOfFile(const QString &name);
}

#endif
