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

#include <spellcheckdecorator.h>

#include <QList>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QVector>

class QAction;
class QKeyEvent;
class QTextToSpeech;
class ZFind;
class ZFindDialog;
class ZReplace;
class ZReplaceDialog;

namespace Orthon
{
class Dialog;
class Speller;
}

// The background spell checker of a ZTextEdit: it asks the widget which
// paragraphs to check.
class ZTextDecorator : public Orthon::SpellCheckDecorator
{
public:
    explicit ZTextDecorator(ZTextEdit *textEdit);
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

    QTextDocument *const m_document;
    // A point of the document whose position in the dialog's text is known.
    QTextCursor m_mark;
    int m_markBufferPosition = 0;
    // The word the dialog reported last, tracked through the user's edits.
    QTextCursor m_reported;
    int m_reportedBufferPosition = -1;
    QVector<Correction> m_corrections;
};

class ZTextEditPrivate
{
    Q_DECLARE_PUBLIC(ZTextEdit)

public:
    explicit ZTextEditPrivate(ZTextEdit *qq);
    virtual ~ZTextEditPrivate();

    void init();

    bool overrideShortcut(const QKeyEvent *event);
    bool handleShortcut(const QKeyEvent *event);

    void menuActivated(QAction *action);
    void undoableClear();

    void slotFindHighlight(const QString &text, int matchingIndex, int matchingLength);
    void slotReplaceText(const QString &text, int replacementIndex, int replacedLength, int matchedLength);

    void checkSpelling(bool force);
    void spellCheckerMisspelling(ZDialogSpellCheck *check, const QString &text, int pos);
    void spellCheckerCorrected(ZDialogSpellCheck *check, const QString &oldWord, int pos, const QString &newWord);
    void spellCheckerAutoCorrect(const QString &currentWord, const QString &autoCorrectWord);
    void spellCheckerCanceled(ZDialogSpellCheck *check);
    void spellCheckerFinished();

    void createHighlighterIfWanted();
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
    QTextDocumentFragment originalDoc;
    QString spellCheckingLanguage;
    Orthon::SpellCheckDecorator *decorator = nullptr;
    Orthon::Speller *speller = nullptr;
    ZFindDialog *findDlg = nullptr;
    ZFind *find = nullptr;
    ZReplaceDialog *repDlg = nullptr;
    ZReplace *replace = nullptr;
    QTextToSpeech *textToSpeech = nullptr;
    int findIndex = 0;
    int repIndex = 0;
    int lastReplacedPosition = -1;
    // The widget's own palette when it last became read-only, put back when
    // it becomes editable again.
    QPalette editablePalette;
    // The palette the read-only look applied, to tell it from one the
    // application set meanwhile.
    QPalette readOnlyPalette;
    // The dialog checks still open; each dialog owns its check.
    QList<QPointer<Orthon::Dialog>> spellDialogs;
};

#endif
