#include "ztextedit.h"
#include "ztextedit_p.h"

#include <VantroI18n/zlocalizedstring.h>
#include <VantroWidgetsAddons/zmessagebox.h>

#include <Orthon/backgroundchecker.h>
#include <Orthon/configdialog.h>
#include <Orthon/dialog.h>
#include <Orthon/highlighter.h>

#include <QCoreApplication>
#include <QIcon>
#include <QPointer>
#include <QTextDocument>

#include <memory>

// Checks with highlighter, without making one of its own first.
ZTextDecorator::ZTextDecorator(ZTextEdit *textEdit, Orthon::Highlighter *highlighter)
    : Orthon::SpellCheckDecorator(textEdit, highlighter)
    , m_textEdit(textEdit)
{
}

ZTextDecorator::~ZTextDecorator() = default;

bool ZTextDecorator::isSpellCheckingEnabledForBlock(const QString &textBlock) const
{
    return m_textEdit->shouldBlockBeSpellChecked(textBlock);
}

ZDialogSpellCheck::ZDialogSpellCheck(QTextDocument *document)
    : m_document(document)
    , m_mark(document)
{
}

/*
    The document's cursor on word at bufferPosition of the dialog's text, or
    a null cursor when the word no longer stands there. Positions between
    the mark and the word are assumed unchanged; the comparison catches
    edits the user made there.
*/
QTextCursor ZDialogSpellCheck::locate(int bufferPosition, const QString &word) const
{
    const int start = m_mark.position() + bufferPosition - m_markBufferPosition;
    if (!ZTextEditText::isInDocument(m_document, start, word.size()))
        return QTextCursor();
    QTextCursor cursor = ZTextEditText::selection(m_document, start, word.size());
    return ZTextEditText::plainTextOf(cursor) == word ? cursor : QTextCursor();
}

void ZDialogSpellCheck::moveMark(const QTextCursor &cursor, int bufferPosition)
{
    m_mark = QTextCursor(m_document);
    m_mark.setPosition(cursor.position());
    m_markBufferPosition = bufferPosition;
}

QTextCursor ZDialogSpellCheck::wordAt(int bufferPosition, int length) const
{
    return m_reportedBufferPosition == bufferPosition
            && m_reported.selectionEnd() - m_reported.selectionStart() == length
        ? m_reported
        : QTextCursor();
}

void ZDialogSpellCheck::noteMisspelling(int bufferPosition, const QString &word)
{
    if (!m_document)
        return;
    m_reported = locate(bufferPosition, word);
    m_reportedBufferPosition = m_reported.isNull() ? -1 : bufferPosition;
    if (!m_reported.isNull()) {
        QTextCursor start = m_reported;
        start.setPosition(m_reported.selectionStart());
        moveMark(start, bufferPosition);
    }
}

/*
    Puts newWord where the dialog's oldWord stands. The dialog counts
    positions in its text with the corrections made so far, which the
    document carries too; the user's own edits are followed by the cursors.
    Returns false, changing nothing, when oldWord is no longer there.
*/
bool ZDialogSpellCheck::correct(int bufferPosition, const QString &oldWord, const QString &newWord)
{
    if (!m_document)
        return false;
    const bool reported = m_reportedBufferPosition == bufferPosition;
    QTextCursor cursor =
        reported && ZTextEditText::plainTextOf(m_reported) == oldWord ? m_reported : locate(bufferPosition, oldWord);
    if (cursor.isNull()) {
        // The user changed the word meanwhile: leave it, and go on after
        // what stands in its place, where the dialog's text goes on after
        // the new word.
        QTextCursor after(m_document);
        after.setPosition(reported
                              ? m_reported.selectionEnd()
                              : qBound(0, m_mark.position() + bufferPosition - m_markBufferPosition + oldWord.size(),
                                       m_document->characterCount() - 1));
        moveMark(after, bufferPosition + newWord.size());
        m_reported = QTextCursor();
        m_reportedBufferPosition = -1;
        return false;
    }
    m_reported = QTextCursor();
    m_reportedBufferPosition = -1;
    const int start = cursor.selectionStart();
    Correction correction;
    correction.oldText = cursor.selection();
    correction.newWord = newWord;
    cursor.beginEditBlock();
    cursor.insertText(newWord);
    cursor.endEditBlock();
    correction.newText = ZTextEditText::selection(m_document, start, newWord.size());
    m_corrections.append(correction);
    moveMark(correction.newText, bufferPosition + newWord.size());
    return true;
}

/*
    Takes back this check's corrections, latest first, as one undoable
    edit; a corrected word the user has edited since is left as it is.
*/
bool ZDialogSpellCheck::revert()
{
    if (!m_document)
        return false;
    bool reverted = false;
    QTextCursor block(m_document);
    block.beginEditBlock();
    for (int i = m_corrections.size() - 1; i >= 0; --i) {
        Correction &correction = m_corrections[i];
        if (ZTextEditText::plainTextOf(correction.newText) != correction.newWord)
            continue;
        correction.newText.insertFragment(correction.oldText);
        reverted = true;
    }
    block.endEditBlock();
    m_corrections.clear();
    return reverted;
}

// Creates the background checker with the widget's language, so that it
// never checks a single paragraph in the default language first.
void ZTextEditPrivate::createHighlighterWithLanguage()
{
    Q_Q(ZTextEdit);
    q->createHighlighter();
    if (!spellCheckingLanguage.isEmpty())
        q->setSpellCheckingLanguage(spellCheckingLanguage);
}

// The widget is going: nothing an open dialog check sends may reach it, and
// the dialogs parented to it go first, while this data still exists.
void ZTextEditPrivate::closeSpellChecks()
{
    Q_Q(ZTextEdit);
    const QList<QPointer<Orthon::Dialog>> dialogs = spellDialogs;
    spellDialogs.clear();
    for (const QPointer<Orthon::Dialog> &dialog : dialogs) {
        if (!dialog)
            continue;
        QObject::disconnect(dialog, nullptr, q, nullptr);
        if (dialog->parent() == q)
            delete dialog.data();
    }
}

// The user asked for the word to be kept: a box, once per word asked for,
// says that it is not, and why.
void ZTextEditPrivate::showWordNotSaved(const QString &word, const QString &reason)
{
    Q_Q(ZTextEdit);
    ZMessageBox::error(q,
                       zi18n("The word \"%1\" could not be saved in the personal dictionary (%2). "
                             "It is accepted for this session only.")
                           .subs(word)
                           .subs(reason)
                           .toString());
}

void ZTextEditPrivate::checkSpelling(bool force)
{
    Q_Q(ZTextEdit);
    if (q->document()->isEmpty()) {
        // The box runs an event loop, in which the widget may be deleted.
        const QPointer<ZTextEdit> alive(q);
        ZMessageBox::information(q, zi18n("Nothing to spell check.").toString(), QString(), QString(),
                                 ZMessageBox::Notify);
        if (force && alive)
            Q_EMIT q->spellCheckingFinished();
        return;
    }
    auto *backgroundSpellCheck = new Orthon::BackgroundChecker;
    if (!spellCheckingLanguage.isEmpty())
        backgroundSpellCheck->changeLanguage(spellCheckingLanguage);
    auto *spellDialog = new Orthon::Dialog(backgroundSpellCheck, force ? q : nullptr);
    backgroundSpellCheck->setParent(spellDialog);
    spellDialog->setAttribute(Qt::WA_DeleteOnClose, true);
    if (!force) {
        // A dialog of its own window serves the widget's windows: it keeps
        // no application running once they are closed. A quitting
        // application deletes no window; it goes with the quit's deferred
        // deletions.
        spellDialog->setAttribute(Qt::WA_QuitOnClose, false);
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, spellDialog,
                         &QObject::deleteLater);
    }
    spellDialog->activeAutoCorrect(showAutoCorrectionButton);

    // Each check keeps its own record; the connections own it and it goes
    // with the dialog.
    const auto check = std::make_shared<ZDialogSpellCheck>(q->document());
    QObject::connect(spellDialog, &Orthon::Dialog::replace, q,
                     [this, check](const QString &oldWord, int pos, const QString &newWord) {
                         spellCheckerCorrected(check.get(), oldWord, pos, newWord);
                     });
    QObject::connect(spellDialog, &Orthon::Dialog::misspelling, q,
                     [this, check](const QString &word, int pos) { spellCheckerMisspelling(check.get(), word, pos); });
    QObject::connect(spellDialog, &Orthon::Dialog::autoCorrect, q,
                     [this](const QString &currentWord, const QString &autoCorrectWord) {
                         spellCheckerAutoCorrect(currentWord, autoCorrectWord);
                     });
    QObject::connect(spellDialog, &Orthon::Dialog::spellCheckDone, q, [this] { spellCheckerFinished(); });
    QObject::connect(spellDialog, &Orthon::Dialog::cancel, q, [this, check] { spellCheckerCanceled(check.get()); });
    QObject::connect(spellDialog, &Orthon::Dialog::spellCheckStatus, q, &ZTextEdit::spellCheckStatus);
    QObject::connect(spellDialog, &Orthon::Dialog::languageChanged, q, &ZTextEdit::languageChanged);
    if (force) {
        QObject::connect(spellDialog, &Orthon::Dialog::spellCheckDone, q, &ZTextEdit::spellCheckingFinished);
        QObject::connect(spellDialog, &Orthon::Dialog::cancel, q, &ZTextEdit::spellCheckingCanceled);
    }
    spellDialogs.removeAll(QPointer<Orthon::Dialog>());
    spellDialogs.append(spellDialog);

    spellDialog->setBuffer(q->toPlainText());
    spellDialog->show();
}

void ZTextEditPrivate::spellCheckerMisspelling(ZDialogSpellCheck *check, const QString &text, int pos)
{
    Q_Q(ZTextEdit);
    check->noteMisspelling(pos, text);
    const QTextCursor word = check->wordAt(pos, text.size());
    if (!word.isNull())
        q->highlightWord(word.selectionEnd() - word.selectionStart(), word.selectionStart());
}

void ZTextEditPrivate::spellCheckerCorrected(ZDialogSpellCheck *check, const QString &oldWord, int pos,
                                             const QString &newWord)
{
    if (oldWord == newWord)
        return;
    check->correct(pos, oldWord, newWord);
}

void ZTextEditPrivate::spellCheckerAutoCorrect(const QString &currentWord, const QString &autoCorrectWord)
{
    Q_Q(ZTextEdit);
    Q_EMIT q->spellCheckerAutoCorrect(currentWord, autoCorrectWord);
}

void ZTextEditPrivate::spellCheckerCanceled(ZDialogSpellCheck *check)
{
    check->revert();
    spellCheckerFinished();
}

void ZTextEditPrivate::spellCheckerFinished()
{
    Q_Q(ZTextEdit);
    q->setTextCursor(QTextCursor(q->document()));
    // Words the dialog accepted change the marks; Orthon's rehighlight()
    // re-checks in slices, never in one pass over a long document.
    if (Orthon::Highlighter *highlighter = q->highlighter())
        highlighter->rehighlight();
}

/*!
    Switches automatic spell checking on or off as \a check says and emits
    checkSpellingChanged(). The checker is made when the edit has the focus;
    switching off removes the marks.
*/
void ZTextEdit::setCheckSpellingEnabled(bool check)
{
    Q_D(ZTextEdit);
    // A receiver may delete the widget.
    const QPointer<ZTextEdit> alive(this);
    Q_EMIT checkSpellingChanged(check);
    if (!alive || check == d->spellCheckingEnabled)
        return;
    d->spellCheckingEnabled = check;
    if (!check) {
        clearDecorator();
        return;
    }
    if (hasFocus())
        d->createHighlighterWithLanguage();
}

/*!
    Returns true when automatic spell checking is on.
*/
bool ZTextEdit::checkSpellingEnabled() const
{
    Q_D(const ZTextEdit);
    return d->spellCheckingEnabled;
}

/*!
    Whether automatic checking looks at the paragraph \a block. Returns true;
    reimplement it to keep paragraphs (quotes, signatures) unmarked.
*/
bool ZTextEdit::shouldBlockBeSpellChecked(const QString &block) const
{
    Q_UNUSED(block)
    return true;
}

/*!
    Makes the background checker, an Orthon::Highlighter with its default
    red marks. Reimplement it to check with a highlighter of your own (pass
    it to setHighlighter()).
*/
void ZTextEdit::createHighlighter()
{
    setHighlighter(new Orthon::Highlighter(this, QColor()));
}

/*!
    Selects \a length characters from \a pos and scrolls them into view;
    a range outside the document is cut to it.
*/
void ZTextEdit::highlightWord(int length, int pos)
{
    const int end = document()->characterCount() - 1;
    const int start = qBound(0, pos, end);
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(qBound(start, start + qMax(0, length), end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

/*!
    Returns the background checker, or null while automatic checking is off or
    the edit has not had the focus yet. The edit owns it.
*/
Orthon::Highlighter *ZTextEdit::highlighter() const
{
    Q_D(const ZTextEdit);
    return d->decorator ? d->decorator->highlighter() : nullptr;
}

/*!
    Checks with \a _highLighter from now on, in a new decorator that owns it;
    the decorator before is deleted.
*/
void ZTextEdit::setHighlighter(Orthon::Highlighter *_highLighter)
{
    // The decorator takes the highlighter as its child, so deleting the
    // decorator deletes it.
    addTextDecorator(new ZTextDecorator(this, _highLighter));
}

/*!
    Returns the language words are checked in; empty for the spell checker's
    default.
*/
const QString &ZTextEdit::spellCheckingLanguage() const
{
    Q_D(const ZTextEdit);
    return d->spellCheckingLanguage;
}

/*!
    Checks the whole text in a dialog that belongs to this widget and ends
    with spellCheckingFinished() or spellCheckingCanceled(), emitted once the
    document is corrected or put back.
*/
void ZTextEdit::forceSpellChecking()
{
    Q_D(ZTextEdit);
    d->checkSpelling(true);
}

/*!
    Checks in \a language from now on; an empty one means the spell
    checker's default. The document is re-checked, in slices, only when the
    language really changes.
*/
void ZTextEdit::setSpellCheckingLanguage(const QString &language)
{
    Q_D(ZTextEdit);
    if (Orthon::Highlighter *highlighter = this->highlighter())
        highlighter->setCurrentLanguage(language);
    if (language != d->spellCheckingLanguage) {
        d->spellCheckingLanguage = language;
        Q_EMIT languageChanged(language);
    }
}

/*!
    Checks the whole text in a dialog of its own. Corrections are made where
    the dialog's words still stand; cancelling takes back this check's own
    corrections as one undoable edit and keeps whatever the user typed
    meanwhile.
*/
void ZTextEdit::checkSpelling()
{
    Q_D(ZTextEdit);
    d->checkSpelling(false);
}

/*!
    Opens the spell checking settings as a modal dialog, with the icon named
    \a windowIcon from the icon theme when it is given. An accepted dialog's
    language becomes the spell checking language.
*/
void ZTextEdit::showSpellConfigDialog(const QString &windowIcon)
{
    Q_D(ZTextEdit);
    // Held by a guard: the widget, and the dialog with it, may be deleted
    // while the dialog runs its own event loop.
    QPointer<Orthon::ConfigDialog> dialog = new Orthon::ConfigDialog(this);
    if (!d->spellCheckingLanguage.isEmpty())
        dialog->setLanguage(d->spellCheckingLanguage);
    if (!windowIcon.isEmpty())
        dialog->setWindowIcon(QIcon::fromTheme(windowIcon, dialog->windowIcon()));
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return;
    if (accepted)
        setSpellCheckingLanguage(dialog->language());
    delete dialog.data();
}

/*!
    Makes \a decorator the background checker; the widget owns it and
    deletes the one it had before. The widget's context menu offers the
    decorator's spelling entries for a misspelled word.
*/
void ZTextEdit::addTextDecorator(Orthon::SpellCheckDecorator *decorator)
{
    Q_D(ZTextEdit);
    if (decorator == d->decorator)
        return;
    Orthon::SpellCheckDecorator *old = d->decorator;
    d->decorator = decorator;
    // contextMenuEvent() asks it for the entries: one menu, built here.
    if (decorator)
        decorator->setHandlesContextMenu(false);
    delete old;
    if (Orthon::Highlighter *highlighter = decorator ? decorator->highlighter() : nullptr) {
        // Queued: the word is added from a context menu entry, and the box
        // comes once the menu is closed.
        connect(
            highlighter, &Orthon::Highlighter::wordNotSaved, this,
            [d](const QString &word, const QString &reason) { d->showWordNotSaved(word, reason); },
            Qt::QueuedConnection);
    }
}

/*!
    Removes the background checker and its marks; it is made again when
    automatic checking is on and the edit gets the focus.
*/
void ZTextEdit::clearDecorator()
{
    Q_D(ZTextEdit);
    Orthon::SpellCheckDecorator *old = d->decorator;
    d->decorator = nullptr;
    delete old;
}
