#ifndef ZSEARCHCONTEXT_H
#define ZSEARCHCONTEXT_H

#include <quelora_export.h>

#include "zsearchsettings.h"

#include <QObject>
#include <QVector>

#include <memory>

class QTextDocument;
class ZSearchContextPrivate;

// The matches of one search in one QTextDocument, counted in slices and
// kept up to date through edits by searching again only what an edit can
// reach. Every edit is a full rescan for expressions with \G, \K,
// (*COMMIT), (*SKIP), (*NOTEMPTY_ATSTART) or (*LIMIT_...), for an
// expression whose look-behind cannot be bounded, for any expression while
// the text holds a lone surrogate, and for a case-insensitive plain pattern
// that begins or ends with a surrogate.
class QUELORA_EXPORT ZSearchContext : public QObject
{
    Q_OBJECT

public:
    struct Match {
        int start = -1;
        int length = 0;
        bool isValid() const { return start >= 0; }
        bool operator==(const Match &other) const { return start == other.start && length == other.length; }
    };

    explicit ZSearchContext(QTextDocument *document, QObject *parent = nullptr);
    ~ZSearchContext() override;

    QTextDocument *document() const;

    ZSearchSettings settings() const;
    void setSettings(const ZSearchSettings &settings);

    void setScope(int start, int end);
    void clearScope();
    bool hasScope() const;
    int scopeStart() const;
    int scopeEnd() const;
    QString text() const;

    bool isCountComplete() const;
    int matchCount() const;
    void completeCount();
    int ordinalOf(int position) const;

    QVector<Match> matchesIn(int from, int to) const;
    Match nextMatch(int position) const;
    Match previousMatch(int position) const;

    bool replace(const Match &match, const QString &replacement);
    int replaceAll(const QString &replacement);
    int replaceAll(const QString &replacement, int from, int *lastReplacement = nullptr);
    void setProgressDelay(int milliseconds);
    int progressDelay() const;

public Q_SLOTS:
    void cancelReplaceAll();

Q_SIGNALS:
    void matchCountChanged(int count);
    void matchesChanged(int from, int to);
    // total is eight times the searched text's length, the same through a
    // pass: the search counts its first eighth, the edits the rest, so done
    // only grows. Events are processed after each report.
    void replaceAllProgress(int done, int total);

private:
    const std::unique_ptr<ZSearchContextPrivate> d;
    Q_DECLARE_PRIVATE_D(d, ZSearchContext)
};

#endif
