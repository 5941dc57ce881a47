//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the text edit widgets. It may change from version to version without
// notice, or even be removed.
//

#ifndef ZTEXTEDIT_P_H
#define ZTEXTEDIT_P_H

#include "ztextedit.h"

#include "zreplace.h"

#include <Orthon/spellcheckdecorator.h>

#include <QAbstractSlider>
#include <QList>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVector>

class QAction;
class QCheckBox;
class QContextMenuEvent;
class QPainter;
class QProgressDialog;
class ZSearchContext;
class ZTextEditFindSession;
class QKeyEvent;
class QTextToSpeech;
class ZFindBar;
class ZFindDialog;
class ZReplaceDialog;

namespace Orthon
{
class Dialog;
class Speller;
}

// Text of the document as the widget's searches and spell checks see it.
namespace ZTextEditText
{
// The selected text as toPlainText() writes it, which is the text the
// spell-check dialog and the searches work on.
QString plainTextOf(const QTextCursor &cursor);
QTextCursor selection(QTextDocument *document, int start, int length);
// The last position of a document is the end of its last paragraph.
bool isInDocument(const QTextDocument *document, int start, int length);
}

// The background spell checker of a ZTextEdit: it asks the widget which
// paragraphs to check.
class ZTextDecorator : public Orthon::SpellCheckDecorator
{
public:
    ZTextDecorator(ZTextEdit *textEdit, Orthon::Highlighter *highlighter);
    ~ZTextDecorator() override;

protected:
    bool isSpellCheckingEnabledForBlock(const QString &textBlock) const override;

private:
    ZTextEdit *m_textEdit;
};

// One dialog spell check: where its words stand in the document and what it
// changed there. The dialog is modeless and the user may type meanwhile, so
// positions are carried by cursors, which follow every edit.
class ZDialogSpellCheck
{
public:
    struct Correction {
        QTextCursor newText;            // selects the word the correction put in
        QTextDocumentFragment oldText;  // the word it replaced, with its formatting
        QString newWord;
    };

    explicit ZDialogSpellCheck(QTextDocument *document);

    QTextCursor wordAt(int bufferPosition, int length) const;
    void noteMisspelling(int bufferPosition, const QString &word);
    bool correct(int bufferPosition, const QString &oldWord, const QString &newWord);
    bool revert();

private:
    QTextCursor locate(int bufferPosition, const QString &word) const;
    void moveMark(const QTextCursor &cursor, int bufferPosition);

    // Guarded: the application may give the widget another document.
    const QPointer<QTextDocument> m_document;
    // A point of the document whose position in the dialog's text is known.
    QTextCursor m_mark;
    int m_markBufferPosition = 0;
    // The word the dialog reported last, tracked through the user's edits.
    QTextCursor m_reported;
    int m_reportedBufferPosition = -1;
    QVector<Correction> m_corrections;
};

// The widget's replace session. A replace-all that the widget does in one
// pass counts its replacements here, for the closing report.
class ZTextEditReplace : public ZReplace
{
public:
    ZTextEditReplace(const QString &pattern, const QString &replacement, long options, QWidget *parent);

    QString replacement() const { return m_replacement; }
    void addPassReplacements(int count) { m_passReplacements += count; }
    void displayFinalDialog() const override;

private:
    const QString m_replacement;
    int m_passReplacements = 0;
};

class ZTextEditPrivate
{
    Q_DECLARE_PUBLIC(ZTextEdit)

public:
    explicit ZTextEditPrivate(ZTextEdit *q);
    virtual ~ZTextEditPrivate();

    void init();

    bool overrideShortcut(const QKeyEvent *event);
    bool handleShortcut(const QKeyEvent *event);

    void moveCursor(QTextCursor::MoveOperation operation);
    void movePage(QTextCursor::MoveOperation lineStep, QTextCursor::MoveOperation stepBack,
                  QAbstractSlider::SliderAction scroll);
    void pasteSelectionClipboard();

    void menuActivated(QAction *action);
    void undoableClear();
    void forgetMenuEntries();
    void addClearEntry(QMenu *popup, bool emptyDocument);
    void addSpellEntries(QMenu *popup, bool emptyDocument);
    QMenu *createLanguagesMenu(QMenu *popup);
    void addFindEntries(QMenu *popup, bool emptyDocument);
    void addSpeakEntry(QMenu *popup, bool emptyDocument);
    QPoint menuWordPosition(const QContextMenuEvent *event) const;
    void addSpellingSuggestions(QMenu *popup, const QPoint &viewportPosition);
    void createTextToSpeech();
    void releaseTextToSpeech();
    bool speechEngineUnusable() const;
    void reportSpeechError();

    void slotFindHighlight(const QString &text, int matchingIndex, int matchingLength);
    void slotReplaceText(const QString &text, int replacementIndex, int replacedLength, int matchedLength);
    void selectRange(int start, int length);
    int sessionStart(long options) const;
    void startFindSession();
    enum class FindStart { ByOptions, AfterCursor, BeforeCursor };
    void beginFindSession(FindStart start);
    bool resumeFind(bool reversed);
    bool canFindNext() const;
    void announceFindNextAvailable();
    void startReplaceSession();
    // join: the step's edits join the latest undo step.
    ZFind::Result runReplaceStep(ZTextEditReplace *session, bool join);
    ZSearchContext *replaceAllContext();
    void showReplaceProgress(int done, int total);
    void applyReplacement(int position, int removedLength, const QString &insertion);
    void watchForOutsideEdits(ZReplace *session);
    void endSessionsOfOutdatedText();
    void retire(ZFind *session);
    void endFindSession(ZFind *session);
    void endReplaceSession(ZReplace *session);

    // The part of the document a session searches.
    struct Scope {
        int start = 0;
        int end = -1;  // -1: to the end of the document
    };
    void noteSelectionScope();
    Scope scopeFor(long options) const;
    QString scopeText(const Scope &scope) const;
    int startAtCursor(const Scope &scope, bool backwards) const;

    // All matches shown, and their count.
    void announceMatchCount();
    void stopMatchOverview();
    bool hasFindSession() const;
    bool showsAllMatches() const;
    QPair<int, int> visibleRange() const;
    void paintVisibleMatches(QPainter *painter);
    void addCaseOptions(ZReplaceDialog *dialog);
    long caseOptions() const;

    void checkSpelling(bool force);
    void showWordNotSaved(const QString &word, const QString &reason);
    void spellCheckerMisspelling(ZDialogSpellCheck *check, const QString &text, int pos);
    void spellCheckerCorrected(ZDialogSpellCheck *check, const QString &oldWord, int pos, const QString &newWord);
    void spellCheckerAutoCorrect(const QString &currentWord, const QString &autoCorrectWord);
    void spellCheckerCanceled(ZDialogSpellCheck *check);
    void spellCheckerFinished();

    void createHighlighterWithLanguage();
    void readOnlyChanged();
    void enterReadOnlyLook();
    void leaveReadOnlyLook();
    void closeSpellChecks();

    ZTextEdit *const q_ptr;
    QAction *autoSpellCheckAction = nullptr;
    QAction *allowTab = nullptr;
    QAction *spellCheckAction = nullptr;
    QMenu *languagesMenu = nullptr;
    bool customPalette : 1;
    bool spellCheckingEnabled : 1;
    bool findReplaceEnabled : 1;
    bool showTabAction : 1;
    bool showAutoCorrectionButton : 1;
    // Whether the read-only look is on; QEvent::ReadOnlyChange also comes
    // when nothing changed.
    bool readOnlyLook : 1;
    QString spellCheckingLanguage;
    Orthon::SpellCheckDecorator *decorator = nullptr;
    Orthon::Speller *speller = nullptr;
    ZFindDialog *findDlg = nullptr;
    ZFind *find = nullptr;
    ZReplaceDialog *repDlg = nullptr;
    ZTextEditReplace *replace = nullptr;
    QTextToSpeech *textToSpeech = nullptr;
    // Set once a request to speak has been reported as failed: an engine may
    // announce one failure several times, and the user hears of it once.
    bool speechErrorReported = false;
    bool speechHeard = false; // the current request reached the speaking state
    int findIndex = 0;
    // Whether the find session began past text it has not searched (before
    // the cursor, or after it backwards) and has not offered it yet.
    bool findSkippedText = false;
    int repIndex = 0;
    int lastReplacedPosition = -1;
    // The pattern and options of the last search: once it has ended,
    // find-next starts a new one with them from the cursor.
    QString lastFindPattern;
    long lastFindOptions = 0;
    // What findNextAvailable() announced last, and the watch on the text
    // that keeps it up to date.
    bool findNextAnnounced = false;
    QMetaObject::Connection textWatch;
    // Set by the prompt's All: the replacements of the next step join the
    // undo step of the occurrence All replaced.
    bool joinReplaceAll = false;
    // Set while the widget applies a session's replacements, which are the
    // only edits the session knows of.
    bool applyingReplacement = false;
    // The widget's own palette when it last became read-only, put back when
    // it becomes editable again.
    QPalette editablePalette;
    // The palette the read-only look applied, to tell it from one the
    // application set meanwhile.
    QPalette readOnlyPalette;
    // The find session's count, its visible matches (painted when
    // highlightAll is set) and the match it shows, followed through edits.
    ZTextEditFindSession *findSession = nullptr;
    bool highlightAll = false;
    // The count last announced, -1 when none is.
    int announcedCurrent = -1;
    int announcedTotal = -1;
    Scope repScope;
    // Replace-all runs through it; between runs it has no pattern, so an
    // edit costs it next to nothing.
    ZSearchContext *replaceContext = nullptr;
    QPointer<QProgressDialog> replaceProgress;
    bool replaceAllCancelled = false;
    // The selection when a dialog was last opened, followed through edits.
    QTextCursor selectionScope;
    QCheckBox *preserveCase = nullptr;
    QCheckBox *caseConversion = nullptr;
    // The dialog checks still open; each dialog owns its check.
    QList<QPointer<Orthon::Dialog>> spellDialogs;
    // With a bar the find and replace keys and entries open it instead of
    // the dialogs.
    QPointer<ZFindBar> findBar;
};

#endif
