//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the find bar. It may change from version to version without notice,
// or even be removed.
//

#ifndef ZFINDBAR_P_H
#define ZFINDBAR_P_H

#include "zfindbar.h"

#include <zsearchcontext.h>

#include <QKeySequence>
#include <QPointer>
#include <QStringList>
#include <QTextCursor>
#include <QTimer>

#include <memory>

class QAbstractScrollArea;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QTextDocument;
class QTextEdit;
class QToolButton;

/*
    The bar asks a ZSearchContext on the edit's document for everything it
    shows: the first match from where it was opened, the next and previous
    ones, the count, and the matches of the visible stretch, which it paints
    as extra selections of the edit (so QTextEdit and QPlainTextEdit look
    alike). The current match is the one the edit's selection is on, whoever
    selected it, so the count says "3 of 17" only while the user looks at
    the third match.

    On a long document the first match after a keystroke is not searched for
    at once: the context counts in slices from the event loop and says where
    it found matches, and the bar selects the first one past the origin as
    soon as the count has got there. Enter, or a document short enough to
    search within a frame, asks the context directly. Until the count is
    complete the bar asks about nothing past where the count has got (the
    highlights, the match shown), since asking there would search the whole
    stretch at once; and keys that arrive in one turn of the event loop are
    one search.
*/
class ZFindBarPrivate
{
    Q_DECLARE_PUBLIC(ZFindBar)

public:
    explicit ZFindBarPrivate(ZFindBar *q);
    virtual ~ZFindBarPrivate();

    void init();
    void buildFindRow();
    void buildReplaceRow();
    void showReplaceRow(bool show);
    QToolButton *newToggle(const QString &name, const QString &text, const QString &accessibleName,
                           const QKeySequence &key);
    QToolButton *newButton(const QString &name, const QString &text, const QString &accessibleName);
    void describe(QWidget *control, const QString &accessibleName, const QString &keys);

    // The edit, whichever kind it is.
    void bind(QWidget *edit, QTextEdit *richEdit, QPlainTextEdit *plainEdit);
    QWidget *edit() const;
    QAbstractScrollArea *scrollArea() const;
    QTextDocument *document() const;
    QTextCursor textCursor() const;
    void setTextCursor(const QTextCursor &cursor);
    bool isReadOnly() const;
    void ensureContext();
    void dropContext();

    void open(bool withReplace);
    void takeSelection();
    ZSearchSettings settingsFromControls() const;
    bool patternIsValid(QString *reason) const;
    void search();
    void scheduleSearch();
    void flushSearch();
    bool isCounted(int position) const;
    void selectFirstFromOrigin();
    void step(bool backwards);
    void stepShowing(bool backwards);
    void select(const ZSearchContext::Match &match);
    ZSearchContext::Match currentMatch() const;
    void clearCurrent();
    void updateCount();
    void showNote(const QString &text);
    void scheduleHighlights();
    void refreshHighlights();
    void applyHighlights(bool show);
    void clearHighlights();
    void replaceCurrent();
    void replaceAll();
    void showReplaceProgress(bool show);
    void rememberPattern();
    void walkHistory(int direction);
    void updateScope();
    void setFieldTint(bool invalid);
    bool handleKey(QObject *watched, const QKeyEvent *event, bool perform);

    ZFindBar *q_ptr;

    QPointer<QTextEdit> richEdit;
    QPointer<QPlainTextEdit> plainEdit;
    std::unique_ptr<ZSearchContext> context;
    QMetaObject::Connection editGone;
    QMetaObject::Connection scrolled;
    QMetaObject::Connection scrolledSideways;
    QMetaObject::Connection scrolledByLines;
    QMetaObject::Connection laidOut;

    // The controls beside each field.
    QWidget *findRow = nullptr;
    QWidget *replaceRow = nullptr;
    QLineEdit *findField = nullptr;
    QLineEdit *replaceField = nullptr;
    QLabel *matchCount = nullptr;
    QToolButton *caseSensitive = nullptr;
    QToolButton *wholeWords = nullptr;
    QToolButton *regularExpression = nullptr;
    QToolButton *inSelection = nullptr;
    QToolButton *preserveCase = nullptr;
    QToolButton *previousButton = nullptr;
    QToolButton *nextButton = nullptr;
    QToolButton *replaceButton = nullptr;
    QToolButton *replaceAllButton = nullptr;
    QToolButton *closeButton = nullptr;
    QProgressBar *replaceProgress = nullptr;
    QToolButton *cancelButton = nullptr;

    // Selects the match the bar showed last, to tell it from a selection
    // of the user's own; follows edits.
    QTextCursor current;
    // Where the search starts after a keystroke: where the bar was opened.
    int origin = 0;
    // The user's selection when find in the selection was asked for.
    QTextCursor scope;
    // Waiting for the count to reach the first match past the origin.
    bool firstPending = false;
    bool invalidPattern = false;
    QString invalidReason;
    bool replacing = false;
    // The patterns of this session, the newest last; historyIndex is the
    // one shown while walking them, -1 when the user's own text is.
    QStringList history;
    int historyIndex = -1;
    QString typedPattern;
    bool walkingHistory = false;
    // What matchCountChanged() said last, so it is said once per change.
    int announcedCurrent = -2;
    int announcedTotal = -2;
    QString note;
    QTimer noteTimer;
    QTimer highlightTimer;
    // A search waits for the keys that came with the last one.
    bool searchPending = false;
    // Below this position the count has found every match (as far as the
    // context has said); the bar asks for nothing beyond it while counting.
    int countedTo = 0;
    // Our extra selections among the edit's own ones.
    static constexpr int highlightProperty = 0x100000 + 0x5a46;
    // Up to this length a document is searched for the first match at once.
    static constexpr int immediateSearchLength = 1 << 17;
    // How long "continued from the top" and the like stay in the label.
    static constexpr int noteDurationMs = 2000;
};

#endif
