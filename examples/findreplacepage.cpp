#include "findreplacepage.h"

#include <zfind.h>
#include <zfinddialog.h>
#include <VantroI18n/zlocalizedstring.h>
#include <zreplace.h>
#include <zreplacedialog.h>

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace
{
const char *const sampleText =
    "This file is part of the Quelora demo.\n"
    "Type a pattern in the find dialog and press Find: each match is selected,\n"
    "and the Find Next prompt asks whether to go on.\n"
    "Regular expressions such as \\b\\w+ing\\b find words ending in ing;\n"
    "with back-references, a replacement like (\\0) wraps every match.\n"
    "Find, find again, find everything: finding things is what this page is for.\n";

// The engines ask validateMatch() about every candidate; the page refuses the
// ones a search that went round the end of the text has already visited.
class PageFind : public ZFind
{
public:
    using ZFind::ZFind;
    bool validateMatch(const QString &text, int index, int matchedLength) override;
};

class PageReplace : public ZReplace
{
public:
    using ZReplace::ZReplace;
    bool validateMatch(const QString &text, int index, int matchedLength) override;
};
}

class FindReplacePagePrivate
{
public:
    // One find or replace run over the editor, from the dialog's OK to the final report.
    struct Session {
        QPointer<ZFind> engine; // a ZReplace in the replace session
        // With "Selected text" the engine is given only this part of the document.
        bool inSelection = false;
        QTextCursor regionStart;
        QTextCursor regionEnd;
        // A search from the cursor splits the text at the cursor: before going
        // round the end it visits one side, afterwards only the other.
        bool fromCursor = false;
        bool wentRound = false;
        QTextCursor boundary;
        // The last match, kept up to date by the document through edits.
        QTextCursor lastMatch;
        int lastMatchLength = 0;
        // The document changed since the engine was given its text.
        bool textChanged = false;
    };

    explicit FindReplacePagePrivate(FindReplacePage *q);
    virtual ~FindReplacePagePrivate() = default;

    static bool acceptsCandidate(const ZFind *engine, int index);

    void startFind(bool again);
    void findStep();
    void endFind();
    void startReplace();
    void replaceStep();
    void endReplace();

    void beginSession(Session &session, ZFind *engine, bool keepRegion);
    void goRound(Session &session);
    bool resumeAfterEdit(Session &session);
    void noteEdit();
    QString sessionText(const Session &session) const;
    static int offset(const Session &session);
    static bool isBackwards(const Session &session);
    void selectMatch(Session &session, int index, int length);
    void applyReplacement(const QString &text, int index, int replacedLength, int matchedLength);

    FindReplacePage *const q_ptr;
    QTextEdit *editor = nullptr;
    ZFindDialog *findDialog = nullptr;
    ZReplaceDialog *replaceDialog = nullptr;
    Session find;
    Session replace;
    // Set while the page applies the replace engine's own change.
    bool applyingReplacement = false;

private:
    Q_DECLARE_PUBLIC(FindReplacePage)
};

bool PageFind::validateMatch(const QString &text, int index, int matchedLength)
{
    return ZFind::validateMatch(text, index, matchedLength)
        && FindReplacePagePrivate::acceptsCandidate(this, index);
}

bool PageReplace::validateMatch(const QString &text, int index, int matchedLength)
{
    return ZReplace::validateMatch(text, index, matchedLength)
        && FindReplacePagePrivate::acceptsCandidate(this, index);
}

FindReplacePagePrivate::FindReplacePagePrivate(FindReplacePage *q)
    : q_ptr(q)
    , editor(new QTextEdit(q))
{
}

bool FindReplacePagePrivate::acceptsCandidate(const ZFind *engine, int index)
{
    const auto *page = qobject_cast<const FindReplacePage *>(engine->parent());
    if (!page)
        return true;
    const FindReplacePagePrivate *d = page->d.get();
    const Session &session = engine == d->replace.engine ? d->replace : d->find;
    if (session.engine != engine || !session.fromCursor)
        return true;
    const int position = index + offset(session);
    const int boundary = session.boundary.position();
    const bool beforeGoingRound = isBackwards(session) ? position < boundary : position >= boundary;
    return beforeGoingRound != session.wentRound;
}

QString FindReplacePagePrivate::sessionText(const Session &session) const
{
    const QString text = editor->document()->toPlainText();
    if (!session.inSelection)
        return text;
    return text.mid(session.regionStart.position(),
                    session.regionEnd.position() - session.regionStart.position());
}

int FindReplacePagePrivate::offset(const Session &session)
{
    return session.inSelection ? session.regionStart.position() : 0;
}

bool FindReplacePagePrivate::isBackwards(const Session &session)
{
    return session.engine && (session.engine->options() & ZFind::FindBackwards);
}

void FindReplacePagePrivate::beginSession(Session &session, ZFind *engine, bool keepRegion)
{
    session.engine = engine;
    const QTextCursor cursor = editor->textCursor();
    const long options = engine->options();
    // Searching again keeps the region: the selection is now the last match.
    const bool sameRegion = keepRegion && session.inSelection && (options & ZFind::SelectedText);
    if (!sameRegion) {
        session.inSelection = (options & ZFind::SelectedText) && cursor.hasSelection();
        session.regionStart = QTextCursor(editor->document());
        session.regionStart.setPosition(cursor.selectionStart());
        // A replacement at the start of the region belongs to the region.
        session.regionStart.setKeepPositionOnInsert(true);
        session.regionEnd = QTextCursor(editor->document());
        session.regionEnd.setPosition(cursor.selectionEnd());
    }
    session.fromCursor = options & ZFind::FromCursor;
    session.wentRound = false;
    session.textChanged = false;
    session.boundary = QTextCursor(editor->document());
    session.boundary.setKeepPositionOnInsert(true);

    const QString text = sessionText(session);
    int start = -1;
    if (session.fromCursor) {
        // Forwards the search starts after the selection, backwards before it.
        const int position = isBackwards(session) ? cursor.selectionStart() : cursor.selectionEnd();
        session.boundary.setPosition(position);
        start = qBound(0, position - offset(session) - (isBackwards(session) ? 1 : 0), text.size());
    }
    engine->setData(text, start);
}

// After "Continue from the beginning" (or the end) the caller starts over itself.
void FindReplacePagePrivate::goRound(Session &session)
{
    session.wentRound = true;
    session.textChanged = false;
    session.engine->setData(sessionText(session));
}

// Hands the engine the edited text; the search goes on after the last match.
// Returns false when nothing is left to search in this direction.
bool FindReplacePagePrivate::resumeAfterEdit(Session &session)
{
    session.textChanged = false;
    const QString text = sessionText(session);
    int start = 0;
    if (isBackwards(session)) {
        start = session.lastMatch.selectionStart() - offset(session) - 1;
        if (start < 0)
            return false;
    } else {
        start = session.lastMatch.selectionEnd() - offset(session);
        if (session.lastMatchLength == 0)
            ++start;
        if (start > text.size())
            return false;
    }
    session.engine->setData(text, qBound(0, start, text.size()));
    return true;
}

void FindReplacePagePrivate::noteEdit()
{
    if (find.engine)
        find.textChanged = true;
    // The replace prompt's buttons act on the engine's copy at once, so an
    // edit of the user's own ends a prompted replace instead.
    if (replace.engine && !applyingReplacement)
        endReplace();
}

void FindReplacePagePrivate::selectMatch(Session &session, int index, int length)
{
    const int position = index + offset(session);
    QTextCursor cursor(editor->document());
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    session.lastMatch = cursor;
    session.lastMatchLength = length;
    editor->setTextCursor(cursor);
    editor->ensureCursorVisible();
}

void FindReplacePagePrivate::startFind(bool again)
{
    Q_Q(FindReplacePage);
    delete find.engine;
    auto *engine = new PageFind(findDialog->pattern(), findDialog->options(), q, findDialog);
    QObject::connect(engine, &ZFind::textFound, q,
                     [this](const QString &, int index, int length) { selectMatch(find, index, length); });
    QObject::connect(engine, &ZFind::findNext, q, [this] { findStep(); });
    findDialog->hide();
    beginSession(find, engine, again);
    findStep();
}

void FindReplacePagePrivate::findStep()
{
    ZFind *engine = find.engine;
    const bool textLeft = !find.textChanged || resumeAfterEdit(find);
    if (textLeft && engine->find() == ZFind::Match)
        return;
    if (!find.wentRound && engine->shouldRestart(false, true)) {
        goRound(find);
        findStep();
        return;
    }
    if (find.wentRound)
        engine->displayFinalDialog();
    endFind();
}

void FindReplacePagePrivate::endFind()
{
    if (!find.engine)
        return;
    find.engine->closeFindNextDialog();
    find.engine->deleteLater();
    find.engine = nullptr;
}

void FindReplacePagePrivate::startReplace()
{
    Q_Q(FindReplacePage);
    delete replace.engine;
    auto *engine = new PageReplace(replaceDialog->pattern(), replaceDialog->replacement(),
                                   replaceDialog->options(), q, replaceDialog);
    QObject::connect(engine, &ZFind::textFound, q,
                     [this](const QString &, int index, int length) { selectMatch(replace, index, length); });
    QObject::connect(engine, &ZReplace::textReplaced, q,
                     [this](const QString &text, int index, int replacedLength, int matchedLength) {
                         applyReplacement(text, index, replacedLength, matchedLength);
                     });
    QObject::connect(engine, &ZFind::findNext, q, [this] { replaceStep(); });
    replaceDialog->hide();
    beginSession(replace, engine, false);
    replaceStep();
}

void FindReplacePagePrivate::applyReplacement(const QString &text, int index, int replacedLength,
                                              int matchedLength)
{
    const int position = index + offset(replace);
    QTextCursor cursor(editor->document());
    cursor.setPosition(position);
    cursor.setPosition(position + matchedLength, QTextCursor::KeepAnchor);
    applyingReplacement = true;
    cursor.insertText(text.mid(index, replacedLength));
    applyingReplacement = false;
    editor->setTextCursor(cursor);
}

void FindReplacePagePrivate::replaceStep()
{
    auto *engine = static_cast<ZReplace *>(replace.engine.data());
    if (engine->replace() == ZFind::Match)
        return;
    if (!replace.wentRound && engine->shouldRestart(false, true)) {
        goRound(replace);
        replaceStep();
        return;
    }
    if (replace.wentRound)
        engine->displayFinalDialog();
    endReplace();
}

void FindReplacePagePrivate::endReplace()
{
    if (!replace.engine)
        return;
    static_cast<ZReplace *>(replace.engine.data())->closeReplaceNextDialog();
    replace.engine->deleteLater();
    replace.engine = nullptr;
}

FindReplacePage::FindReplacePage(QWidget *parent)
    : QWidget(parent)
    , d(new FindReplacePagePrivate(this))
{
    d->editor->setObjectName(QStringLiteral("findReplaceEditor"));
    d->editor->setPlainText(QString::fromUtf8(sampleText));
    connect(d->editor->document(), &QTextDocument::contentsChange, this,
            [this](int, int removed, int added) {
                if (removed || added)
                    d->noteEdit();
            });

    // "F&ind": Alt+F opens the File menu.
    auto *findButton = new QPushButton(QStringLiteral("F&ind..."), this);
    auto *findNextButton = new QPushButton(QStringLiteral("Find &Next"), this);
    auto *replaceButton = new QPushButton(QStringLiteral("&Replace..."), this);
    connect(findButton, &QPushButton::clicked, this, &FindReplacePage::showFindDialog);
    connect(findNextButton, &QPushButton::clicked, this, &FindReplacePage::findNext);
    connect(replaceButton, &QPushButton::clicked, this, &FindReplacePage::showReplaceDialog);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(findButton);
    buttons->addWidget(findNextButton);
    buttons->addWidget(replaceButton);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(d->editor);
}

FindReplacePage::~FindReplacePage() = default;

QTextEdit *FindReplacePage::editor() const
{
    return d->editor;
}

void FindReplacePage::showFindDialog()
{
    if (!d->findDialog) {
        d->findDialog = new ZFindDialog(this);
        connect(d->findDialog, &ZFindDialog::okClicked, this, [this] { d->startFind(false); });
    }
    d->findDialog->setHasSelection(d->editor->textCursor().hasSelection());
    d->findDialog->show();
}

void FindReplacePage::showReplaceDialog()
{
    if (!d->replaceDialog) {
        d->replaceDialog = new ZReplaceDialog(this);
        d->replaceDialog->setWindowTitle(zi18n("Replace Text").toString());
        connect(d->replaceDialog, &ZFindDialog::okClicked, this, [this] { d->startReplace(); });
    }
    d->replaceDialog->setHasSelection(d->editor->textCursor().hasSelection());
    d->replaceDialog->show();
}

/*!
    Finds the next match of the running search. Once a search has ended it
    searches again with the find dialog's pattern and options; before the
    first search it opens the find dialog.
*/
void FindReplacePage::findNext()
{
    if (d->find.engine)
        d->findStep();
    else if (d->findDialog && !d->findDialog->pattern().isEmpty())
        d->startFind(true);
    else
        showFindDialog();
}
