#include "safefile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>

namespace SafeFile
{
QByteArray hashOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QByteArray hashOfFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? hashOf(file.readAll()) : QByteArray();
}

// Unbuffered, so that a short write (a full disk) shows in write()'s result
// instead of in a flush inside commit() that QSaveFile does not check.
bool write(const QString &name, const QByteArray &bytes, QString *error)
{
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    qint64 written = 0;
    while (written < bytes.size()) {
        // A short write is followed by one more, which fails with the reason.
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0) {
            *error = file.errorString();
            file.cancelWriting();
            return false;
        }
        written += count;
    }
    if (!file.flush() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
}
