#include "ztextedit.h"
#include "ztextedit_p.h"

#include "zfind.h"
#include "zfindbar.h"
#include "zfinddialog.h"
#include "zreplace.h"
#include "zreplace_p.h"
#include "zreplacedialog.h"
#include "zreplaceoptions.h"
#include "zsearchcontext_p.h"
#include "zsearchreplace_p.h"
#include "ztexteditfindsession_p.h"

#include <VantroI18n/zlocalizedstring.h>
#include <VantroWidgetsAddons/zmessagebox.h>
#include <VantroWidgetsAddons/zstandardguiitem.h>

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <utility>

// Find and replace. A session is fed the plain text and reports positions
// in it. A find session follows the user's edits (ZTextEditFindSession):
// its engine is given the new text when it searches next. A replace
// session's positions count in the text it was given, which the widget keeps
// the document's (see textForDocument()); an edit it did not make ends it.
// Sessions are held by guards in the steps: a modal box or an application's
// slot may start or end a session, or delete the widget, while one runs.

namespace
{
// The text as the document will hold it: a document stores every kind of
// line break as one paragraph separator, which toPlainText() gives as '\n'.
QString textForDocument(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar &c : text) {
        if (c == QLatin1Char('\r') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == QChar(0xFDD0)
            || c == QChar(0xFDD1))
            c = QLatin1Char('\n');
    }
    return text;
}

long startRuleOptions()
{
    return ZFind::FromCursor | ZFind::FindBackwards;
}

bool spansLines(const QTextCursor &selection)
{
    if (selection.isNull() || !selection.hasSelection())
        return false;
    const QTextDocument *document = selection.document();
    return document->findBlock(selection.selectionStart()) != document->findBlock(selection.selectionEnd());
}

// "Selected text" is offered with a selection, and checked for one over
// several lines: a search in a few words is rarely meant to stay in them.
template<typename Dialog>
void offerSelection(Dialog *dialog, const QTextCursor &selection)
{
    const bool hasSelection = !selection.isNull() && selection.hasSelection();
    dialog->setHasSelection(hasSelection);
    const long options = dialog->options();
    dialog->setOptions(spansLines(selection) ? options | ZFind::SelectedText : options & ~long(ZFind::SelectedText));
}

// Around the visible text, so that matches running into it are found whole;
// a long paragraph is read only near the visible part.
constexpr int visibleContext = 1024;
constexpr int longParagraph = 4096;

// The block at height y of the document's layout, found by bisection (the
// layout is as tall as its blocks, in order): the cost does not grow with
// the document.
QTextBlock blockAtHeight(QTextDocument *document, int y)
{
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    int low = 0;
    int high = document->blockCount() - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (layout->blockBoundingRect(document->findBlockByNumber(middle)).top() <= y)
            low = middle;
        else
            high = middle - 1;
    }
    return document->findBlockByNumber(low);
}

QColor allMatchesColor(const QPalette &palette)
{
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor base = palette.color(QPalette::Base);
    const auto mix = [](int a, int b) { return (2 * a + 3 * b) / 5; };
    return QColor(mix(highlight.red(), base.red()), mix(highlight.green(), base.green()),
                  mix(highlight.blue(), base.blue()));
}
}

void ZTextEditPrivate::noteSelectionScope()
{
    Q_Q(ZTextEdit);
    const QTextCursor cursor = q->textCursor();
    selectionScope = cursor.hasSelection() ? cursor : QTextCursor();
}

ZTextEditPrivate::Scope ZTextEditPrivate::scopeFor(long options) const
{
    Q_Q(const ZTextEdit);
    Scope scope;
    if (!(options & ZFind::SelectedText) || selectionScope.isNull() || !selectionScope.hasSelection()
        || selectionScope.document() != q->document())
        return scope;
    scope.start = selectionScope.selectionStart();
    scope.end = selectionScope.selectionEnd();
    return scope;
}

QString ZTextEditPrivate::scopeText(const Scope &scope) const
{
    Q_Q(const ZTextEdit);
    if (scope.end < 0)
        return q->toPlainText();
    return ZTextEditText::plainTextOf(ZTextEditText::selection(q->document(), scope.start, scope.end - scope.start));
}

// The session searches the document it began on; the application may have
// given the edit another one since.
bool ZTextEditPrivate::hasFindSession() const
{
    Q_Q(const ZTextEdit);
    return find && findSession && findSession->document() == q->document();
}

bool ZTextEditPrivate::showsAllMatches() const
{
    return highlightAll && hasFindSession();
}

// Nothing is announced before the count is complete: a partial count would
// be a wrong one. Edits announce only what they changed.
void ZTextEditPrivate::announceMatchCount()
{
    Q_Q(ZTextEdit);
    if (!hasFindSession() || findSession->matchCount() < 0)
        return;
    const int current = findSession->shownOrdinal();
    const int total = findSession->matchCount();
    if (current == announcedCurrent && total == announcedTotal)
        return;
    announcedCurrent = current;
    announcedTotal = total;
    find->setMatchCount(current, total);
    Q_EMIT q->findMatchCountChanged(current, total);
}

void ZTextEditPrivate::stopMatchOverview()
{
    Q_Q(ZTextEdit);
    const bool announced = announcedTotal >= 0;
    announcedCurrent = -1;
    announcedTotal = -1;
    if (highlightAll)
        q->viewport()->update();
    if (announced)
        Q_EMIT q->findMatchCountChanged(0, 0);
}

/*
    The stretch of the document in and around the viewport: the work of
    painting its matches is bounded by what is visible, whatever the
    document's size.
*/
QPair<int, int> ZTextEditPrivate::visibleRange() const
{
    Q_Q(const ZTextEdit);
    QTextDocument *document = q->document();
    const QWidget *viewport = q->viewport();
    const QTextBlock first = blockAtHeight(document, q->verticalScrollBar()->value());
    const QTextBlock last = blockAtHeight(document, q->verticalScrollBar()->value() + viewport->height());
    // Inside a long paragraph only the hit test tells where the view is.
    const int top = first.length() > longParagraph ? q->cursorForPosition(QPoint(0, 0)).position() : first.position();
    const int bottom = last.length() > longParagraph
        ? q->cursorForPosition(QPoint(viewport->width(), viewport->height())).position()
        : last.position() + last.length() - 1;
    int from = first.position();
    if (top - from > longParagraph)
        from = top - visibleContext;
    int to = last.position() + last.length() - 1;
    if (to - bottom > longParagraph)
        to = bottom + visibleContext;
    from = std::max(from, findSession->scopeStart());
    to = std::min(to, findSession->scopeEnd());
    return qMakePair(from, to);
}

// Behind the text: the selection of the current match is painted over it.
void ZTextEditPrivate::paintVisibleMatches(QPainter *painter)
{
    Q_Q(ZTextEdit);
    const QPair<int, int> range = visibleRange();
    const QVector<ZSearchContext::Match> visibleMatches = range.second > range.first
        ? findSession->context()->matchesIn(range.first, range.second)
        : QVector<ZSearchContext::Match>();
    findSession->notePainted(range.first, range.second, visibleMatches);
    if (visibleMatches.isEmpty())
        return;
    const QTextDocument *document = q->document();
    const QColor color = allMatchesColor(q->palette());
    const QPointF offset(-q->horizontalScrollBar()->value(), -q->verticalScrollBar()->value());
    for (const auto &match : qAsConst(visibleMatches)) {
        const int end = match.start + match.length;
        int position = match.start;
        for (QTextBlock block = document->findBlock(position); block.isValid() && position < end;
             block = block.next()) {
            const int blockEnd = block.position() + block.length() - 1;
            const QTextLayout *layout = block.layout();
            const int a = position - block.position();
            const int b = std::min(end, blockEnd) - block.position();
            position = blockEnd + 1;
            if (!layout || a >= b || layout->lineCount() == 0)
                continue;
            const int firstLine = std::max(0, layout->lineForTextPosition(a).lineNumber());
            int lastLine = layout->lineForTextPosition(b).lineNumber();
            if (lastLine < 0)
                lastLine = layout->lineCount() - 1;
            for (int i = firstLine; i <= lastLine; ++i) {
                const QTextLine line = layout->lineAt(i);
                const int lineStart = std::max(a, line.textStart());
                const int lineEnd = std::min(b, line.textStart() + line.textLength());
                if (lineStart >= lineEnd)
                    continue;
                const qreal x1 = line.cursorToX(lineStart);
                const qreal x2 = line.cursorToX(lineEnd);
                QRectF rect(std::min(x1, x2), line.y(), std::abs(x2 - x1), line.height());
                painter->fillRect(rect.translated(layout->position() + offset), color);
            }
        }
    }
}

void ZTextEditPrivate::addCaseOptions(ZReplaceDialog *dialog)
{
    QWidget *extension = dialog->findExtension();
    auto *layout = new QHBoxLayout(extension);
    layout->setContentsMargins(0, 0, 0, 0);
    preserveCase = new QCheckBox(zi18n("Preserve case").toString(), extension);
    preserveCase->setObjectName(QStringLiteral("preserveCase"));
    caseConversion = new QCheckBox(zi18n("Case conversion in placeholders").toString(), extension);
    caseConversion->setObjectName(QStringLiteral("caseConversion"));
    caseConversion->setToolTip(zi18n("\\U and \\L change the case of what follows up to \\E, "
                                     "\\u and \\l that of the next character")
                                   .toString());
    layout->addWidget(preserveCase);
    layout->addWidget(caseConversion);
    layout->addStretch();
}

long ZTextEditPrivate::caseOptions() const
{
    long options = 0;
    if (preserveCase && preserveCase->isChecked())
        options |= ZReplaceOption::PreserveCase;
    if (caseConversion && caseConversion->isChecked())
        options |= ZReplaceOption::CaseConversion;
    return options;
}

/*!
    \fn void ZTextEdit::findMatchCountChanged(int current, int total)

    Emitted when the find session's count is complete or the match shown
    changes: \a current is the 1-based ordinal of the match shown (0 when
    none is shown yet), \a total the number of matches in the document.
    Both are 0 when the session ends.
*/

/*!
    Sets whether every match of the active find session in the visible part
    of the document is highlighted, behind the selection of the current one.
    Off by default.
*/
void ZTextEdit::setHighlightAllMatches(bool highlight)
{
    Q_D(ZTextEdit);
    if (d->highlightAll == highlight)
        return;
    d->highlightAll = highlight;
    viewport()->update();
}

/*!
    Returns whether every visible match of the active find session is
    highlighted.
    \sa setHighlightAllMatches()
*/
bool ZTextEdit::highlightAllMatches() const
{
    Q_D(const ZTextEdit);
    return d->highlightAll;
}

/*!
    The number of matches of the active find session, or -1 while it is
    being counted or without a session. It follows the user's edits.
*/
int ZTextEdit::findMatchCount() const
{
    Q_D(const ZTextEdit);
    return d->hasFindSession() ? d->findSession->matchCount() : -1;
}

/*!
    The 1-based ordinal of the match the find session shows, 0 when it is
    not known (no match shown yet, the count is not complete, or an edit
    changed the match shown). A regular expression searched from the cursor
    may find a match that begins inside one of the counted matches, which
    go on from the start of the text: it has the ordinal of that one.
*/
int ZTextEdit::currentFindMatch() const
{
    Q_D(const ZTextEdit);
    return d->hasFindSession() ? d->findSession->shownOrdinal() : 0;
}

/*!
    Returns whether slotFindNext() and slotFindPrevious() would search: while
    a search runs, and after one has ended as long as there is text; with a
    find bar (setFindBar()) whenever there is text. Menus enable their
    find-next and find-previous entries with it.
    \sa findNextAvailable()
*/
bool ZTextEdit::canFindNext() const
{
    Q_D(const ZTextEdit);
    return d->canFindNext();
}

/*!
    Gives the edit an inline find bar: from now on its find, find-next,
    find-previous and replace keys and context menu entries show \a bar
    (which is made to search this edit) instead of the dialogs. nullptr
    brings the dialogs back. The edit does not own the bar.
    \sa ZFindBar
*/
void ZTextEdit::setFindBar(ZFindBar *bar)
{
    Q_D(ZTextEdit);
    d->findBar = bar;
    if (bar && bar->textEdit() != this)
        bar->setTextEdit(this);
    d->announceFindNextAvailable();
}

/*!
    The find bar set with setFindBar(), or nullptr.
*/
ZFindBar *ZTextEdit::findBar() const
{
    Q_D(const ZTextEdit);
    return d->findBar;
}

/*!
    \fn void ZTextEdit::findNextAvailable(bool available)

    Emitted when canFindNext() changes, with its new value.
*/

/*!
    Paints the highlights of the visible matches behind the text, then the
    text itself.
*/
void ZTextEdit::paintEvent(QPaintEvent *event)
{
    Q_D(ZTextEdit);
    if (d->showsAllMatches()) {
        QPainter painter(viewport());
        painter.setClipRegion(event->region());
        d->paintVisibleMatches(&painter);
    }
    QTextEdit::paintEvent(event);
}

void ZTextEditPrivate::selectRange(int start, int length)
{
    Q_Q(ZTextEdit);
    QTextCursor cursor = q->textCursor();
    const int last = q->document()->characterCount() - 1;
    cursor.setPosition(qBound(0, start, last));
    cursor.setPosition(qBound(0, start + length, last), QTextCursor::KeepAnchor);
    q->setTextCursor(cursor);
    q->ensureCursorVisible();
}

void ZTextEditPrivate::slotFindHighlight(const QString &text, int matchingIndex, int matchingLength)
{
    Q_UNUSED(text)
    selectRange(matchingIndex, matchingLength);
}

void ZTextEditPrivate::slotReplaceText(const QString &text, int replacementIndex, int replacedLength, int matchedLength)
{
    Q_Q(ZTextEdit);
    const int position = replacementIndex + repScope.start;
    if (!ZTextEditText::isInDocument(q->document(), position, matchedLength)) {
        // Out of step with the document: better no replacement than one in
        // the wrong place.
        endSessionsOfOutdatedText();
        return;
    }
    applyReplacement(position, matchedLength, text.mid(replacementIndex, replacedLength));
}

// Positions count UTF-16 units, as the session's do; moving by characters
// would step over whole grapheme clusters.
void ZTextEditPrivate::applyReplacement(int position, int removedLength, const QString &insertion)
{
    Q_Q(ZTextEdit);
    const bool wasApplying = applyingReplacement;
    applyingReplacement = true;
    QTextCursor cursor = q->textCursor();
    // The removal and the insertion are one undo step: the text between
    // them was never on screen.
    cursor.beginEditBlock();
    cursor.setPosition(position);
    cursor.setPosition(position + removedLength, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.insertText(insertion);
    cursor.endEditBlock();
    applyingReplacement = wasApplying;
    if (replace && (replace->options() & ZReplaceDialog::PromptOnReplace)) {
        q->setTextCursor(cursor);
        q->ensureCursorVisible();
    }
    lastReplacedPosition = position;
}

// Edits the replace session did not make end it; formatting alone (the
// spell checker's marks) does not, as it neither adds an undo step nor
// changes the length.
void ZTextEditPrivate::watchForOutsideEdits(ZReplace *session)
{
    Q_Q(ZTextEdit);
    QTextDocument *document = q->document();
    QObject::connect(document, &QTextDocument::contentsChange, session, [this](int, int removed, int added) {
        if (removed != added && !applyingReplacement)
            endSessionsOfOutdatedText();
    });
    QObject::connect(document, &QTextDocument::undoCommandAdded, session, [this] {
        if (!applyingReplacement)
            endSessionsOfOutdatedText();
    });
}

void ZTextEditPrivate::endSessionsOfOutdatedText()
{
    if (replace) {
        replace->closeReplaceNextDialog();
        endReplaceSession(replace);
    }
}

// Deferred: the session may be the sender of the signal being handled, or
// have a step of its own on the stack.
void ZTextEditPrivate::retire(ZFind *session)
{
    Q_Q(ZTextEdit);
    QObject::disconnect(session, nullptr, q, nullptr);
    QObject::disconnect(q->document(), nullptr, session, nullptr);
    session->deleteLater();
}

void ZTextEditPrivate::endFindSession(ZFind *session)
{
    if (!session)
        return;
    retire(session);
    if (find == session) {
        find = nullptr;
        delete findSession;
        findSession = nullptr;
        stopMatchOverview();
        announceFindNextAvailable();
    }
}

void ZTextEditPrivate::endReplaceSession(ZReplace *session)
{
    if (!session)
        return;
    retire(session);
    if (replace == session) {
        replace = nullptr;
        joinReplaceAll = false;
    }
}

int ZTextEditPrivate::sessionStart(long options) const
{
    Q_Q(const ZTextEdit);
    return (options & startRuleOptions()) ? q->textCursor().anchor() : 0;
}

void ZTextEditPrivate::startFindSession()
{
    lastFindPattern = findDlg->pattern();
    lastFindOptions = findDlg->options();
    beginFindSession(FindStart::ByOptions);
    if (find)
        findDlg->close();
}

// A session with the last pattern and options, which starts where the
// options say or, going on after an ended search, at the cursor.
void ZTextEditPrivate::beginFindSession(FindStart start)
{
    Q_Q(ZTextEdit);
    if (find) {
        find->closeFindNextDialog();
        endFindSession(find);
    }
    if (lastFindPattern.isEmpty()) {
        announceFindNextAvailable();
        return;
    }
    find = new ZFind(lastFindPattern, lastFindOptions, q);
    const Scope findScope = scopeFor(find->options());
    if (start != FindStart::ByOptions) {
        findIndex = startAtCursor(findScope, start == FindStart::BeforeCursor);
    } else {
        findIndex = findScope.end >= 0 ? 0 : sessionStart(find->options());
        if (findScope.end >= 0 && (find->options() & ZFind::FindBackwards))
            findIndex = findScope.end - findScope.start;
    }
    findSession =
        new ZTextEditFindSession(q->document(), find->pattern(), find->options(), findScope.start, findScope.end, q);
    QObject::connect(findSession, &ZTextEditFindSession::countChanged, q, [this] { announceMatchCount(); });
    QObject::connect(findSession, &ZTextEditFindSession::matchesChanged, q, [this] {
        Q_Q(ZTextEdit);
        if (highlightAll)
            q->viewport()->update();
    });
    QObject::connect(find, &ZFind::textFound, q, [this](const QString &text, int index, int length) {
        const int matchStart = index + findSession->scopeStart();
        slotFindHighlight(text, matchStart, length);
        findSession->showMatch(matchStart, length);
    });
    QObject::connect(find, &ZFind::findNext, q, &ZTextEdit::slotFindNext);
    find->closeFindNextDialog();
    if (highlightAll)
        q->viewport()->update();
    announceFindNextAvailable();
}

// After a search has ended, find-next and find-previous search again from
// the cursor; reversed for a step against the search's direction.
bool ZTextEditPrivate::resumeFind(bool reversed)
{
    if (find)
        return true;
    if (!canFindNext())
        return false;
    const bool backwards = bool(lastFindOptions & ZFind::FindBackwards) != reversed;
    beginFindSession(backwards ? FindStart::BeforeCursor : FindStart::AfterCursor);
    return find != nullptr;
}

// Where a search from the cursor starts in the text of scope: after the
// selection forwards and before it backwards, so that the match shown is not
// found again; -1 when nothing lies before the cursor.
int ZTextEditPrivate::startAtCursor(const Scope &scope, bool backwards) const
{
    Q_Q(const ZTextEdit);
    const QTextCursor cursor = q->textCursor();
    const int end = scope.end >= 0 ? scope.end : q->document()->characterCount() - 1;
    const int length = qMax(0, end - scope.start);
    if (backwards) {
        const int before = cursor.selectionStart() - scope.start - 1;
        return before < 0 ? -1 : qMin(before, length);
    }
    return qBound(0, cursor.selectionEnd() - scope.start, length);
}

// Whether find-next would search: during a search, and after one while
// there is text.
bool ZTextEditPrivate::canFindNext() const
{
    Q_Q(const ZTextEdit);
    // A bar opens when it has nothing to search for yet.
    return !q->document()->isEmpty() && (find || findBar || !lastFindPattern.isEmpty());
}

void ZTextEditPrivate::announceFindNextAvailable()
{
    Q_Q(ZTextEdit);
    const bool available = canFindNext();
    if (available == findNextAnnounced)
        return;
    findNextAnnounced = available;
    Q_EMIT q->findNextAvailable(available);
}

void ZTextEditPrivate::startReplaceSession()
{
    Q_Q(ZTextEdit);
    const QString pattern = repDlg->pattern();
    if (replace) {
        replace->closeReplaceNextDialog();
        endReplaceSession(replace);
    }
    if (pattern.isEmpty()) {
        q->ensureCursorVisible();
        return;
    }
    joinReplaceAll = false;
    replace =
        new ZTextEditReplace(pattern, textForDocument(repDlg->replacement()), repDlg->options() | caseOptions(), q);
    repScope = scopeFor(replace->options());
    repIndex = repScope.end >= 0 ? 0 : sessionStart(replace->options());
    if (repScope.end >= 0 && (replace->options() & ZFind::FindBackwards))
        repIndex = repScope.end - repScope.start;
    QObject::connect(replace, &ZFind::textFound, q, [this](const QString &text, int index, int length) {
        slotFindHighlight(text, index + repScope.start, length);
    });
    QObject::connect(replace, &ZFind::findNext, q, &ZTextEdit::slotReplaceNext);
    // Only the prompt's All changes the session's options.
    QObject::connect(replace, &ZFind::optionsChanged, q, [this] { joinReplaceAll = true; });
    QObject::connect(replace, qOverload<const QString &, int, int, int>(&ZReplace::replace), q,
                     [this](const QString &text, int index, int replacedLength, int matchedLength) {
                         slotReplaceText(text, index, replacedLength, matchedLength);
                     });
    watchForOutsideEdits(replace);
    repDlg->close();
}

/*!
    Opens the find dialog (Ctrl+F); nothing happens in an empty document. The
    dialog belongs to the edit and is reused.
*/
void ZTextEdit::slotFind()
{
    Q_D(ZTextEdit);
    if (d->findBar) {
        d->findBar->showFind();
        return;
    }
    if (document()->isEmpty())
        return;
    if (d->findDlg) {
        d->findDlg->activateWindow();
    } else {
        d->findDlg = new ZFindDialog(this, 0, QStringList(), false, false);
        connect(d->findDlg, &ZFindDialog::okClicked, this, &ZTextEdit::slotDoFind);
    }
    d->noteSelectionScope();
    offerSelection(d->findDlg, d->selectionScope);
    d->findDlg->show();
}

/*!
    Starts a search with the find dialog's pattern and options and selects the
    first match.
*/
void ZTextEdit::slotDoFind()
{
    Q_D(ZTextEdit);
    if (!d->findDlg)
        return;
    d->startFindSession();
    if (d->find)
        slotFindNext();
}

/*!
    Selects the next match of the current search (F3); at the end tells the
    user how many matches were found and ends the search. The search follows
    the user's edits: it goes on after the match shown, wherever the edits
    moved it, or from its place when they changed it. After a search has
    ended it searches again, with the same pattern and options, from the
    cursor. canFindNext() tells whether it would search. A search that began
    at the cursor asks at the end of the document whether to continue from
    its other end.
*/
void ZTextEdit::slotFindNext()
{
    Q_D(ZTextEdit);
    // A search started from a dialog goes on in the dialog's way.
    if (d->findBar && !d->find) {
        d->findBar->findNext();
        return;
    }
    // The application gave the edit another document: the search goes on
    // in that one, from the cursor.
    if (d->find && !d->hasFindSession())
        d->endFindSession(d->find);
    if (!d->find && !d->resumeFind(false))
        return;
    const QPointer<ZFind> session = d->find;
    ZTextEditFindSession *findSession = d->findSession;
    if (document()->isEmpty()) {
        d->endFindSession(session);
        return;
    }
    const bool backwards = session->options() & ZFind::FindBackwards;
    // Going back from the very start there is nothing to search.
    bool nothingLeft = false;
    if (session->needData()) {
        const QString text = findSession->scopeText();
        session->setData(d->findIndex < 0 ? QString() : text, d->findIndex);
        findSession->engineTextGiven();
        d->findSkippedText = backwards ? d->findIndex < text.size() - 1 : d->findIndex > 0;
    } else if (findSession->isEngineTextOutdated()) {
        // The user edited the text: the engine searches the new one, on
        // from the match shown as the edits moved it.
        const int from = findSession->continuePosition(backwards);
        nothingLeft = from < 0;
        if (!nothingLeft)
            session->setData(findSession->scopeText(), from);
        findSession->engineTextGiven();
    }
    const QPointer<ZTextEdit> self(this);
    ZFind::Result result = nothingLeft ? ZFind::NoMatch : session->find();
    if (!self || !session)
        return;
    if (result == ZFind::NoMatch && d->findSkippedText) {
        // A search begun at the cursor has not seen the text on the other
        // side of it: the user may go on from the other end, once.
        d->findSkippedText = false;
        const bool restart = session->shouldRestart(true, false);
        if (!self || !session || d->find != session)
            return;
        if (!restart) {
            d->endFindSession(session);
            return;
        }
        // This pass runs through the whole text, so the closing report
        // counts its matches alone.
        session->resetCounts();
        session->setData(d->findSession->scopeText());
        d->findSession->engineTextGiven();
        result = session->find();
        if (!self || !session)
            return;
    }
    if (result == ZFind::Match) {
        // The prompt comes with the first match.
        d->announceMatchCount();
        return;
    }
    session->displayFinalDialog();
    if (!self || !session)
        return;
    d->endFindSession(session);
}

/*!
    Selects the previous match of the current search (Shift+F3); after a
    search has ended it searches again from the cursor, in the other
    direction.
*/
void ZTextEdit::slotFindPrevious()
{
    Q_D(ZTextEdit);
    if (d->findBar && !d->find) {
        d->findBar->findPrevious();
        return;
    }
    if (!d->find && !d->resumeFind(true))
        return;
    const QPointer<ZFind> session = d->find;
    const long options = session->options();
    session->setOptions(options ^ ZFind::FindBackwards);
    slotFindNext();
    if (session && d->find == session)
        session->setOptions(options);
}

/*!
    Opens the replace dialog (Ctrl+R); nothing happens in an empty document.
    The dialog belongs to the edit and is reused.
*/
void ZTextEdit::replace()
{
    Q_D(ZTextEdit);
    if (d->findBar) {
        d->findBar->showReplace();
        return;
    }
    if (document()->isEmpty())
        return;
    if (d->repDlg) {
        d->repDlg->activateWindow();
    } else {
        d->repDlg = new ZReplaceDialog(this, 0, QStringList(), QStringList(), false);
        d->addCaseOptions(d->repDlg);
        connect(d->repDlg, &ZFindDialog::okClicked, this, &ZTextEdit::slotDoReplace);
    }
    d->replaceAllContext();
    d->noteSelectionScope();
    offerSelection(d->repDlg, d->selectionScope);
    d->repDlg->show();
}

/*!
    The same as replace().
*/
void ZTextEdit::slotReplace()
{
    replace();
}

/*!
    Starts replacing with the replace dialog's pattern, replacement and options.
*/
void ZTextEdit::slotDoReplace()
{
    Q_D(ZTextEdit);
    if (!d->repDlg)
        return;
    d->startReplaceSession();
    if (d->replace)
        slotReplaceNext();
}

/*!
    Does the next step of the current replacement: with "Prompt on replace"
    it shows the next occurrence in the "Replace" prompt. Without prompting,
    one step replaces every occurrence: in one undo step, painted once,
    with the cursor put once at the start of the last replacement. A long
    one shows its progress in a box whose Cancel undoes it.
*/
void ZTextEdit::slotReplaceNext()
{
    Q_D(ZTextEdit);
    const QPointer<ZTextEditReplace> session = d->replace;
    if (!session)
        return;
    const QPointer<ZTextEdit> self(this);
    d->lastReplacedPosition = -1;
    const bool prompting = session->options() & ZReplaceDialog::PromptOnReplace;
    if (!prompting) {
        viewport()->setUpdatesEnabled(false);
        d->applyingReplacement = true;
    }
    // All in the prompt replaced one occurrence, and this step replaces the
    // rest: together they are one undo step.
    const bool join = std::exchange(d->joinReplaceAll, false) && !prompting;
    d->replaceAllCancelled = false;
    const ZFind::Result result = d->runReplaceStep(session, join);
    if (!self)
        return;
    if (!prompting) {
        d->applyingReplacement = false;
        if (d->lastReplacedPosition >= 0) {
            QTextCursor cursor = textCursor();
            cursor.setPosition(qMin(d->lastReplacedPosition, document()->characterCount() - 1));
            setTextCursor(cursor);
            ensureCursorVisible();
        }
        viewport()->setUpdatesEnabled(true);
        viewport()->update();
    }
    if (!session || d->replace != session || result == ZFind::Match)
        return;
    // The user cancelled it: there is nothing to report.
    if (d->replaceAllCancelled) {
        d->endReplaceSession(session);
        return;
    }
    session->displayFinalDialog();
    if (!self || !session)
        return;
    d->endReplaceSession(session);
    ensureCursorVisible();
}

ZTextEditReplace::ZTextEditReplace(const QString &pattern, const QString &replacement, long options, QWidget *parent)
    : ZReplace(pattern, replacement, options, parent)
    , m_replacement(replacement)
{
}

void ZTextEditReplace::displayFinalDialog() const
{
    ZMessageBox::information(parentWidget(),
                             ZReplaceRules::replacementCountText(numReplacements() + m_passReplacements), QString(),
                             QString(), ZMessageBox::Notify);
}

/*
    A step without prompting replaces everything that is left. The engine
    edits its whole text at every occurrence; where a one-pass replace-all
    gives the same results, it does the work in time linear in the text.
*/
ZFind::Result ZTextEditPrivate::runReplaceStep(ZTextEditReplace *session, bool join)
{
    Q_Q(ZTextEdit);
    // Backwards, incremental and prompted steps go occurrence by occurrence.
    const long stepByStepOnly = ZFind::FindBackwards | ZFind::FindIncremental | ZReplaceDialog::PromptOnReplace;
    const ZSearchReplacePass pass(session->pattern(), session->replacement(), session->options());
    if ((session->options() & stepByStepOnly) || !pass.isSupported()) {
        if (session->needData())
            session->setData(scopeText(repScope), repIndex);
        if (session->options() & ZReplaceDialog::PromptOnReplace)
            return session->replace();
        QTextCursor block = q->textCursor();
        if (join)
            block.joinPreviousEditBlock();
        else
            block.beginEditBlock();
        const ZFind::Result result = session->replace();
        block.endEditBlock();
        return result;
    }
    const int start = session->needData() ? repIndex : session->index();
    ZSearchContext *context = replaceAllContext();
    if (repScope.end >= 0)
        context->setScope(repScope.start, repScope.end);
    else
        context->clearScope();
    context->setSettings(ZSearchSettings(session->pattern(), ZSearchSettings::fromEngineOptions(session->options())));
    // It makes its edits in blocks of its own, joined into one undo step,
    // so that a cancel can undo them; none may be open around it.
    ZSearchContextPrivate::get(context)->joinPreviousEditBlock = join;
    int last = -1;
    const int count = context->replaceAll(session->replacement(), repScope.start + start, &last);
    // Idle, the context has nothing to follow.
    context->setSettings(ZSearchSettings());
    delete replaceProgress.data();
    if (count < 0) {
        replaceAllCancelled = true;
        return ZFind::NoMatch;
    }
    if (last >= 0)
        lastReplacedPosition = last;
    session->addPassReplacements(count);
    // The session's text is used up: a further step starts afresh.
    return ZFind::NoMatch;
}

// Kept from the first replace dialog on, so that its progress delay can be
// set (tests do) before a replace-all runs.
ZSearchContext *ZTextEditPrivate::replaceAllContext()
{
    Q_Q(ZTextEdit);
    if (replaceContext && replaceContext->document() == q->document())
        return replaceContext;
    delete replaceContext;
    replaceContext = new ZSearchContext(q->document(), q);
    replaceContext->setObjectName(QStringLiteral("replaceAllContext"));
    QObject::connect(replaceContext, &ZSearchContext::replaceAllProgress, q,
                     [this](int done, int total) { showReplaceProgress(done, total); });
    return replaceContext;
}

// A replace-all that runs long shows how far it got and can be cancelled,
// while it searches and while it edits; cancelled, it has changed nothing.
void ZTextEditPrivate::showReplaceProgress(int done, int total)
{
    Q_Q(ZTextEdit);
    if (!replaceProgress) {
        replaceProgress = new QProgressDialog(q);
        replaceProgress->setObjectName(QStringLiteral("replaceAllProgress"));
        replaceProgress->setWindowModality(Qt::WindowModal);
        replaceProgress->setMinimumDuration(0);
        replaceProgress->setAutoReset(false);
        replaceProgress->setAutoClose(false);
        replaceProgress->setRange(0, 100);
        replaceProgress->setCancelButtonText(ZStandardGuiItem::cancel().text());
        QPointer<ZSearchContext> context = replaceContext;
        QObject::connect(replaceProgress, &QProgressDialog::canceled, q, [context] {
            if (context)
                context->cancelReplaceAll();
        });
    }
    const int percent = total > 0 ? int(qint64(done) * 100 / total) : 0;
    // The context reports only once the pass has run long: show at once.
    if (!replaceProgress->isVisible())
        replaceProgress->show();
    replaceProgress->setLabelText(zi18nc("@info:status %1: percent done", "Replacing… %1%").subs(percent).toString());
    replaceProgress->setValue(percent);
}
