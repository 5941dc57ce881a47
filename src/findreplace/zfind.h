/*
 * Searches text supplied in blocks and reports matches through signals. A caller passes a block to
 * setData() while needData() is true, then calls find(), which steps past the previous match,
 * searches from the stored position and emits highlight() followed by textFound() or
 * textFoundAtId(). Position, pattern, options and last result persist between calls in the object
 * behind d; the static find() overloads use none of it.
 */
#ifndef ZFIND_H
#define ZFIND_H

#include <quelora_export.h>

#include <QObject>
#include <QString>

#include <memory>

// QRegExp is in Qt 6 only in Core5Compat: there the overloads that take one
// are deprecated in favour of the QString ones with ZFind::RegularExpression.
// Code that keeps calling them on purpose (their tests) defines
// QUELORA_NO_QREGEXP_DEPRECATION_WARNINGS.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0) && !defined(QUELORA_NO_QREGEXP_DEPRECATION_WARNINGS)
#  define QUELORA_QREGEXP_DEPRECATED \
      Q_DECL_DEPRECATED_X("QRegExp is in Core5Compat only: pass the pattern as a QString with ZFind::RegularExpression")
#else
#  define QUELORA_QREGEXP_DEPRECATED
#endif

class QDialog;
class QRegExp;
class QRegularExpressionMatch;
class QWidget;
class ZFindPrivate;

class QUELORA_EXPORT ZFind : public QObject
{
    Q_OBJECT

public:
    enum Options {
        WholeWordsOnly = 1,
        FromCursor = 2,
        SelectedText = 4,
        CaseSensitive = 8,
        FindBackwards = 16,
        RegularExpression = 32,
        FindIncremental = 64,
        MinimumUserOption = 65536,
    };

    enum Result {
        NoMatch,
        Match,
    };

    ZFind(const QString &pattern, long options, QWidget *parent);
    ZFind(const QString &pattern, long options, QWidget *parent, QWidget *findDialog);
    ~ZFind() override;

    Result find();
    // Backwards, a match at 0 still leaves this false; the next find() steps to -1 and records
    // NoMatch, which turns it true.
    bool needData() const;
    void setData(const QString &data, int startPos = -1);
    void setData(int id, const QString &data, int startPos = -1);

    long options() const;
    // Also runs during construction, when an override in a derived class is not yet reached.
    virtual void setOptions(long options);
    QString pattern() const;
    void setPattern(const QString &pattern);
    int numMatches() const;
    virtual void resetCounts();
    // After a refusal a plain "aa" in "aaa" moves from 0 to 1, while the same regular expression
    // resumes at 2, the end of the refused match.
    virtual bool validateMatch(const QString &text, int index, int matchedLength);
    // Const, yet a yes changes the options: 10 (FromCursor | CaseSensitive) becomes 8.
    virtual bool shouldRestart(bool forceAsking = false, bool showNumMatches = true) const;
    virtual void displayFinalDialog() const;
    int index() const;

    QDialog *findNextDialog(bool create = false);
    // The numbers are stored, so a prompt created later shows them too.
    void setMatchCount(int current, int total);
    void closeFindNextDialog();

    static int find(const QString &text, const QString &pattern, int index, long options,
                    int *matchedLength, QRegularExpressionMatch *rmatch);
    static int find(const QString &text, const QString &pattern, int index, long options,
                    int *matchedLength);
    QUELORA_QREGEXP_DEPRECATED static int find(const QString &text, const QRegExp &pattern, int index, long options,
                    int *matchedLength);

Q_SIGNALS:
    void highlight(const QString &text, int matchingIndex, int matchedLength);
    void textFound(const QString &text, int matchingIndex, int matchedLength);
    void highlight(int id, int matchingIndex, int matchedLength);
    void textFoundAtId(int id, int matchingIndex, int matchedLength);
    void findNext();
    void optionsChanged();
    void dialogClosed();

protected:
    ZFind(ZFindPrivate &dd, const QString &pattern, long options, QWidget *parent);
    ZFind(ZFindPrivate &dd, const QString &pattern, long options, QWidget *parent,
          QWidget *findDialog);

    QWidget *parentWidget() const;
    QWidget *dialogsParent() const;

    // ZFindPrivate is incomplete here, so the destructor has to be defined where the full type is
    // visible.
    const std::unique_ptr<ZFindPrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, ZFind)
};

#endif
