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
#include "zfindmatcher_p.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QVector>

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
        int id = -1;  // the block's index in data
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
    // Makes prompt (a find or a replace prompt) the engine's prompt.
    void adoptPrompt(QDialog *prompt);

    // Makes \a newText the current block's text and tells the matcher.
    void setText(const QString &newText);

    // What find() does after the incremental adjustment of the pattern.
    enum class IncrementalStep { Search, Found, Failed };
    IncrementalStep adjustIncrementalPattern();
    IncrementalStep goBackToShorterPattern();
    Match recordOf(const QString &prefix) const;
    void recordIncrementalMatch();
    bool isKnownBlock(int id) const;
    void stepOnePosition();
    void stepOutOfSurrogatePair();
    void stepPastMatch();
    int findFromIndex(QRegularExpressionMatch *match = nullptr);
    ZFind::Result runSearchLoop();
    // False when a receiver deleted the engine: touch nothing then.
    bool emitMatch();

    ZFind *q_ptr = nullptr;
    QPointer<QWidget> findDialog;
    int currentId = 0;
    bool customIds : 1;
    bool patternChanged : 1;
    // See adjustIncrementalPattern(): the longest prefix of the typed
    // pattern found so far, and the typed pattern while pattern holds the
    // prefix being searched.
    QString matchedPattern = QLatin1String("");
    QString typedPattern;
    QHash<QString, Match> incrementalPath;
    std::unique_ptr<Match> emptyMatch;
    QList<Data> data;
    QString pattern;
    QDialog *dialog = nullptr;
    long options = 0;
    unsigned int matches = 0;
    // Change it through setText(), or call matcher.textChanged() /
    // matcher.forgetText() after changing it.
    QString text;
    int index = -1;
    int matchedLength = 0;
    bool dialogClosed : 1;
    bool lastResult : 1;

    // Runs the matching of every find() over text.
    ZFindMatcher matcher;
    // A backward expression search goes on from the match at index: the
    // next search looks for the match before it rather than one that starts
    // at or before index.
    bool searchBeforeIndex = false;
    // What the find-next prompt shows under its buttons; a negative total
    // shows nothing.
    int matchCountCurrent = 0;
    int matchCountTotal = -1;
};

#endif
