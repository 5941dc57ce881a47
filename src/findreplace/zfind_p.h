//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the find and replace engines. It may change from version to version
// without notice, or even be removed.
//

#ifndef ZFIND_P_H
#define ZFIND_P_H

#include "zfind.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class ZFindPrivate
{
    Q_DECLARE_PUBLIC(ZFind)

public:
    ZFindPrivate()
        : customIds(false), patternChanged(false), dialogClosed(false), lastResult(ZFind::NoMatch)
    {
    }
    virtual ~ZFindPrivate();

    struct Data {
        QString text;
        int id = -1;
        bool dirty = false;
    };

    struct Match {
        int dataId = -1;
        int index = -1;
        int matchedLength = -1;
        bool isNull() const { return index == -1; }
    };

    void init(const QString &pattern);
    void startNewIncrementalSearch();
    void slotDialogClosed();

    ZFind *q_ptr = nullptr;
    QPointer<QWidget> findDialog;
    int currentId = 0;
    bool customIds : 1;
    bool patternChanged : 1;
    QString matchedPattern = QLatin1String("");
    QHash<QString, Match> incrementalPath;
    std::unique_ptr<Match> emptyMatch;
    QList<Data> data;
    QString pattern;
    QDialog *dialog = nullptr;
    long options = 0;
    unsigned int matches = 0;
    QString text;
    int index = -1;
    int matchedLength = 0;
    bool dialogClosed : 1;
    bool lastResult : 1;
};

#endif
