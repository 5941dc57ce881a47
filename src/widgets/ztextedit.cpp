#include "ztextedit.h"
#include "ztextedit_p.h"

#include "zfind.h"
#include "zfindbar.h"
#include "zfinddialog.h"
#include "zreplace.h"
#include "zreplacedialog.h"
#include "zreplace_p.h"
#include "zmatchscan_p.h"
#include "zreplaceoptions.h"
#include "zsearchreplace_p.h"

#include <VantroConfigWidgets/zstandardaction.h>
#include <VantroConfigWidgets/zstandardshortcut.h>
#include <VantroI18n/zlocalizedstring.h>
#include <VantroWidgetsAddons/zcursor.h>
#include <VantroWidgetsAddons/zmessagebox.h>

#include <Orthon/backgroundchecker.h>
#include <Orthon/configdialog.h>
#include <Orthon/dialog.h>
#include <Orthon/highlighter.h>
#include <Orthon/speller.h>

#include <QAbstractTextDocumentLayout>
#include <QActionGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPaintEvent>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextToSpeech>

#include <algorithm>
#include <iterator>
#include <memory>

// The one settings value the widget reads; it is shared with the spell
// checker's own configuration.
static QString settingsOrganization()
{
    return QStringLiteral("Vantro");
}

static QString settingsApplication()
{
    return QStringLiteral("Orthon");
}

static QString checkerEnabledByDefaultKey()
{
    return QStringLiteral("checkerEnabledByDefault");
}

// A store that cannot be read yields the default: checking off.
static bool readCheckerEnabledByDefault()
{
    const QSettings settings(settingsOrganization(), settingsApplication());
    if (settings.status() != QSettings::NoError)
        return false;
    return settings.value(checkerEnabledByDefaultKey(), false).toBool();
}

// The selected text as toPlainText() writes it, which is the text the
// spell-check dialog works on.
static QString plainTextOf(const QTextCursor &cursor)
{
    QString text = cursor.selectedText();
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
        else if (c == QChar::Nbsp)
            c = QLatin1Char(' ');
    }
    return text;
}

static QTextCursor selection(QTextDocument *document, int start, int length)
{
    QTextCursor cursor(document);
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    return cursor;
}

static bool isInDocument(const QTextDocument *document, int start, int length)
{
    // The last position of a document is the end of its last paragraph.
    return document && start >= 0 && length >= 0 && start + length <= document->characterCount() - 1;
}

ZTextDecorator::ZTextDecorator(ZTextEdit *textEdit)
    : Orthon::SpellCheckDecorator(textEdit)
    , m_textEdit(textEdit)
{
}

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
    if (!isInDocument(m_document, start, word.size()))
        return QTextCursor();
    QTextCursor cursor = selection(m_document, start, word.size());
    return plainTextOf(cursor) == word ? cursor : QTextCursor();
}

void ZDialogSpellCheck::moveMark(const QTextCursor &cursor, int bufferPosition)
{
    m_mark = QTextCursor(m_document);
    m_mark.setPosition(cursor.position());
    m_markBufferPosition = bufferPosition;
}

QTextCursor ZDialogSpellCheck::wordAt(int bufferPosition, int length) const
{
    return m_reportedBufferPosition == bufferPosition && m_reported.selectionEnd() - m_reported.selectionStart() == length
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
    QTextCursor cursor = reported && plainTextOf(m_reported) == oldWord ? m_reported : locate(bufferPosition, oldWord);
    if (cursor.isNull()) {
        // The user changed the word meanwhile: leave it, and go on after
        // what stands in its place, where the dialog's text goes on after
        // the new word.
        QTextCursor after(m_document);
        after.setPosition(reported ? m_reported.selectionEnd()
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
    correction.newText = selection(m_document, start, newWord.size());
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
        if (plainTextOf(correction.newText) != correction.newWord)
            continue;
        correction.newText.insertFragment(correction.oldText);
        reverted = true;
    }
    block.endEditBlock();
    m_corrections.clear();
    return reverted;
}

ZTextEditPrivate::ZTextEditPrivate(ZTextEdit *qq)
    : q_ptr(qq)
    , customPalette(false)
    , spellCheckingEnabled(false)
    , findReplaceEnabled(true)
    , showTabAction(true)
    , showAutoCorrectionButton(false)
    , readOnlyLook(false)
{
    spellCheckingEnabled = readCheckerEnabledByDefault();
}

namespace
{
// A text edit's speech engine goes with it, and stops first. Qt 6.4's
// back-end synthesizes in a thread of its own, into an audio output that an
// engine deleted or stopped in the middle of a sentence takes along while
// the thread still uses it, which crashes: there the engine is muted and
// kept until the application ends instead (in a list that is never freed,
// so that leak checkers see it as kept, not lost). An engine that never
// loaded has no such thread and goes at once.
void releaseSpeechEngine(QTextToSpeech *engine)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    if (engine->state() == QTextToSpeech::Error
        && engine->errorReason() == QTextToSpeech::ErrorReason::Initialization) {
        delete engine;
        return;
    }
    static auto *const released = new QVector<QTextToSpeech *>;
    engine->setVolume(0);
    engine->setParent(nullptr);
    released->append(engine);
#else
    engine->stop();
    delete engine;
#endif
}
}

ZTextEditPrivate::~ZTextEditPrivate()
{
    // QTextEdit outlives this object and may still report changes.
    QObject::disconnect(textWatch);
    delete decorator;
    delete findDlg;
    delete find;
    delete replace;
    delete repDlg;
    delete speller;
    if (textToSpeech)
        releaseSpeechEngine(textToSpeech);
}

void ZTextEditPrivate::init()
{
    Q_Q(ZTextEdit);
    ZCursor::setAutoHideCursor(q, true, false);
    QObject::connect(q, &ZTextEdit::languageChanged, q, &ZTextEdit::setSpellCheckingLanguage);
    // Find-next needs text to search.
    textWatch = QObject::connect(q, &QTextEdit::textChanged, q, [this] { announceFindNextAvailable(); });
}

namespace
{
using StandardShortcut = QList<QKeySequence> (*)();

// The key of a press as a one-key sequence. A key Qt could not name gives an
// empty sequence, which equals an unbound entry of a list: it must match
// nothing, so it is reported as "no key".
bool keyOf(const QKeyEvent *event, QKeySequence *key)
{
    const int code = event->key();
    if (code == 0 || code == Qt::Key_unknown)
        return false;
    *key = QKeySequence(code | int(event->modifiers()));
    return true;
}

bool isBoundTo(StandardShortcut shortcut, const QKeySequence &key)
{
    return shortcut().contains(key);
}

// The editing keys the widget claims, in the order they are compared.
const StandardShortcut editingShortcuts[] = {
    ZStandardShortcut::copy,           ZStandardShortcut::paste,
    ZStandardShortcut::cut,            ZStandardShortcut::undo,
    ZStandardShortcut::redo,           ZStandardShortcut::deleteWordBack,
    ZStandardShortcut::deleteWordForward, ZStandardShortcut::backwardWord,
    ZStandardShortcut::forwardWord,    ZStandardShortcut::next,
    ZStandardShortcut::prior,          ZStandardShortcut::begin,
    ZStandardShortcut::end,            ZStandardShortcut::beginningOfLine,
    ZStandardShortcut::endOfLine,      ZStandardShortcut::pasteSelection,
};

const StandardShortcut findShortcuts[] = {
    ZStandardShortcut::find,
    ZStandardShortcut::findNext,
    ZStandardShortcut::findPrev,
    ZStandardShortcut::replace,
};

template<std::size_t N>
bool isBoundToAny(const StandardShortcut (&shortcuts)[N], const QKeySequence &key)
{
    return std::any_of(std::begin(shortcuts), std::end(shortcuts),
                       [&key](StandardShortcut shortcut) { return isBoundTo(shortcut, key); });
}
}

bool ZTextEditPrivate::overrideShortcut(const QKeyEvent *event)
{
    QKeySequence key;
    if (keyOf(event, &key)) {
        if (isBoundToAny(editingShortcuts, key))
            return true;
        if (findReplaceEnabled && isBoundToAny(findShortcuts, key))
            return true;
    }
    // Claimed so that an application's own select-all key does not take it;
    // QTextEdit performs it.
    return event->matches(QKeySequence::SelectAll);
}

void ZTextEditPrivate::moveCursor(QTextCursor::MoveOperation operation)
{
    Q_Q(ZTextEdit);
    QTextCursor cursor = q->textCursor();
    cursor.movePosition(operation, QTextCursor::MoveAnchor);
    q->setTextCursor(cursor);
}

/*
    Moves the cursor line by line until it has travelled one viewport
    height, then one line back, and scrolls one page. On the last (or
    first) line it stops without scrolling.
*/
void ZTextEditPrivate::movePage(QTextCursor::MoveOperation lineStep, QTextCursor::MoveOperation stepBack,
                                QAbstractSlider::SliderAction scroll)
{
    Q_Q(ZTextEdit);
    QTextCursor cursor = q->textCursor();
    qreal lastY = q->cursorRect(cursor).bottom();
    qreal distance = 0;
    for (;;) {
        const qreal y = q->cursorRect(cursor).bottom();
        distance += qAbs(y - lastY);
        lastY = y;
        if (!cursor.movePosition(lineStep, QTextCursor::MoveAnchor))
            break;
        if (distance >= q->viewport()->height()) {
            cursor.movePosition(stepBack, QTextCursor::MoveAnchor);
            q->verticalScrollBar()->triggerAction(scroll);
            break;
        }
    }
    q->setTextCursor(cursor);
}

void ZTextEditPrivate::pasteSelectionClipboard()
{
    Q_Q(ZTextEdit);
    const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
    if (!text.isEmpty())
        q->insertPlainText(text);
}

/*
    Performs the editing command bound to the key. A key bound to a command
    is consumed also when read-only mode forbids the command, so that
    QTextEdit does not perform its own binding of it either.
*/
bool ZTextEditPrivate::handleShortcut(const QKeyEvent *event)
{
    Q_Q(ZTextEdit);
    QKeySequence key;
    if (!keyOf(event, &key))
        return false;
    const bool editable = !q->isReadOnly();
    if (isBoundTo(ZStandardShortcut::copy, key)) {
        q->copy();
    } else if (isBoundTo(ZStandardShortcut::paste, key)) {
        // Qt 6.4 crashes pasting a clipboard that offers no format at all
        // (nothing copied yet); there is nothing to paste then anyway.
        if (q->canPaste())
            q->paste();
    } else if (isBoundTo(ZStandardShortcut::cut, key)) {
        q->cut();
    } else if (isBoundTo(ZStandardShortcut::undo, key)) {
        if (editable)
            q->undo();
    } else if (isBoundTo(ZStandardShortcut::redo, key)) {
        if (editable)
            q->redo();
    } else if (isBoundTo(ZStandardShortcut::deleteWordBack, key)) {
        if (editable)
            q->deleteWordBack();
    } else if (isBoundTo(ZStandardShortcut::deleteWordForward, key)) {
        if (editable)
            q->deleteWordForward();
    } else if (isBoundTo(ZStandardShortcut::backwardWord, key)) {
        moveCursor(QTextCursor::WordLeft);
    } else if (isBoundTo(ZStandardShortcut::forwardWord, key)) {
        moveCursor(QTextCursor::WordRight);
    } else if (isBoundTo(ZStandardShortcut::next, key)) {
        movePage(QTextCursor::Down, QTextCursor::Up, QAbstractSlider::SliderPageStepAdd);
    } else if (isBoundTo(ZStandardShortcut::prior, key)) {
        movePage(QTextCursor::Up, QTextCursor::Down, QAbstractSlider::SliderPageStepSub);
    } else if (isBoundTo(ZStandardShortcut::begin, key)) {
        moveCursor(QTextCursor::Start);
    } else if (isBoundTo(ZStandardShortcut::end, key)) {
        moveCursor(QTextCursor::End);
    } else if (isBoundTo(ZStandardShortcut::beginningOfLine, key)) {
        moveCursor(QTextCursor::StartOfLine);
    } else if (isBoundTo(ZStandardShortcut::endOfLine, key)) {
        moveCursor(QTextCursor::EndOfLine);
    } else if (findReplaceEnabled && isBoundTo(ZStandardShortcut::find, key)) {
        q->slotFind();
    } else if (findReplaceEnabled && isBoundTo(ZStandardShortcut::findNext, key)) {
        q->slotFindNext();
    } else if (findReplaceEnabled && isBoundTo(ZStandardShortcut::findPrev, key)) {
        q->slotFindPrevious();
    } else if (findReplaceEnabled && isBoundTo(ZStandardShortcut::replace, key)) {
        if (editable)
            q->slotReplace();
    } else if (isBoundTo(ZStandardShortcut::pasteSelection, key)) {
        // No key may edit a read-only widget.
        if (editable)
            pasteSelectionClipboard();
    } else {
        return false;
    }
    return true;
}

void ZTextEditPrivate::undoableClear()
{
    Q_Q(ZTextEdit);
    QTextCursor cursor = q->textCursor();
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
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

// Every way of switching QTextEdit's read-only state ends here: the
// virtual setReadOnly(), the readOnly property and QTextEdit::setReadOnly()
// called through a base pointer or by a form loader.
void ZTextEditPrivate::readOnlyChanged()
{
    Q_Q(ZTextEdit);
    if (q->isReadOnly() == readOnlyLook)
        return;
    if (q->isReadOnly()) {
        enterReadOnlyLook();
        return;
    }
    leaveReadOnlyLook();
    if (q->hasFocus() && spellCheckingEnabled && !decorator)
        createHighlighterWithLanguage();
}

void ZTextEditPrivate::enterReadOnlyLook()
{
    Q_Q(ZTextEdit);
    readOnlyLook = true;
    Orthon::SpellCheckDecorator *old = decorator;
    decorator = nullptr;
    delete old;
    customPalette = q->testAttribute(Qt::WA_SetPalette);
    if (customPalette)
        editablePalette = q->palette();
    QPalette palette = q->palette();
    const QColor background = palette.color(QPalette::Disabled, QPalette::Window);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Window, background);
    q->setPalette(palette);
    readOnlyPalette = q->palette();
}

void ZTextEditPrivate::leaveReadOnlyLook()
{
    Q_Q(ZTextEdit);
    readOnlyLook = false;
    if (!customPalette || !q->testAttribute(Qt::WA_SetPalette)) {
        q->setPalette(QPalette());
        return;
    }
    const bool stillOurLook = q->palette().color(QPalette::Active, QPalette::Base)
        == readOnlyPalette.color(QPalette::Active, QPalette::Base);
    if (stillOurLook) {
        q->setPalette(editablePalette);
        return;
    }
    // The application gave the widget a new palette while it was read-only.
    QPalette palette = q->palette();
    const QColor background = palette.color(QPalette::Active, QPalette::Base);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Window, background);
    q->setPalette(palette);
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
    ZMessageBox::error(q, zi18n("The word \"%1\" could not be saved in the personal dictionary (%2). "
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

    originalDoc = QTextDocumentFragment(q->document());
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
    \class ZTextEdit
    A QTextEdit with background and dialog spell checking, a read-only look
    and word deletion. Automatic checking starts switched on when the spell
    checker's settings say "checkerEnabledByDefault"; its checker is made at
    the first focus.
*/

/*!
    \property ZTextEdit::clickMessage
    \brief the text shown in grey while the edit is empty; the same as
    QTextEdit's placeholderText.
*/

/*!
    \property ZTextEdit::checkSpellingEnabled
    \brief whether misspelled words are marked as the user types.
*/

/*!
    \property ZTextEdit::spellCheckingLanguage
    \brief the language words are checked in; empty for the spell checker's
    default.
*/

/*!
    \fn void ZTextEdit::checkSpellingChanged(bool)
    Emitted by setCheckSpellingEnabled() with the new setting, also when it did
    not change.
*/

/*!
    \fn void ZTextEdit::spellCheckStatus(const QString &)
    Emitted with the spell checking dialog's status messages, for a status bar.
*/

/*!
    \fn void ZTextEdit::languageChanged(const QString &language)
    Emitted when the spell checking language becomes \a language, chosen in the
    context menu, in the spell checking dialog or by setSpellCheckingLanguage().
*/

/*!
    \fn void ZTextEdit::aboutToShowContextMenu(QMenu *menu)
    Emitted before the context menu \a menu is shown, so that the application
    can add entries of its own. The widget deletes the menu after it closed.
*/

/*!
    \fn void ZTextEdit::spellCheckerAutoCorrect(const QString &currentWord, const QString &autoCorrectWord)
    Emitted when the user asks the spell checking dialog to replace
    \a currentWord by \a autoCorrectWord from now on (the dialog's
    auto-correction button, see showAutoCorrectButton()).
*/

/*!
    \fn void ZTextEdit::spellCheckingFinished()
    Emitted when the spell checking dialog has gone through the whole text and
    its corrections are in the document.
*/

/*!
    \fn void ZTextEdit::spellCheckingCanceled()
    Emitted when the user cancelled the spell checking dialog and the check's
    own corrections have been taken back.
*/
/*!
    Creates a text edit holding \a text (rich text is recognised as such), a
    child of \a parent.
*/
ZTextEdit::ZTextEdit(const QString &text, QWidget *parent)
    : QTextEdit(text, parent)
    , d(new ZTextEditPrivate(this))
{
    d->init();
}

/*!
    Creates an empty text edit, a child of \a parent.
*/
ZTextEdit::ZTextEdit(QWidget *parent)
    : QTextEdit(parent)
    , d(new ZTextEditPrivate(this))
{
    d->init();
}

/*!
    Takes ownership of \a dd, the private data of a derived widget.
*/
ZTextEdit::ZTextEdit(ZTextEditPrivate &dd, const QString &text, QWidget *parent)
    : QTextEdit(text, parent)
    , d(&dd)
{
    d->init();
}

/*!
    For derived widgets: creates an empty edit with \a dd, the private data of
    the derived class, which it takes ownership of.
*/
ZTextEdit::ZTextEdit(ZTextEditPrivate &dd, QWidget *parent)
    : QTextEdit(parent)
    , d(&dd)
{
    d->init();
}

/*!
    Destroys the edit and closes its find, replace and spell checking dialogs.
*/
ZTextEdit::~ZTextEdit()
{
    // The private data goes before QTextEdit and its children.
    d->closeSpellChecks();
}

/*!
    Switches read-only mode. A read-only widget shows the disabled window
    colour as its background and has no background spell checking; an
    editable one gets its palette back.
*/
void ZTextEdit::setReadOnly(bool readOnly)
{
    Q_D(ZTextEdit);
    if (!readOnly && hasFocus() && d->spellCheckingEnabled && !d->decorator)
        d->createHighlighterWithLanguage();
    if (readOnly == isReadOnly())
        return;
    // The look follows in ReadOnlyChange, which every path sends.
    QTextEdit::setReadOnly(readOnly);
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
    Offers find and replace (the standard shortcuts and the context menu
    entries) when \a enabled is true, the default; hides them otherwise.
*/
void ZTextEdit::enableFindReplace(bool enabled)
{
    Q_D(ZTextEdit);
    d->findReplaceEnabled = enabled;
}

/*!
    Shows the "Allow Tabulations" entry of the context menu when \a show is
    true, the default. The entry decides whether Tab types a tab or moves the
    focus.
*/
void ZTextEdit::showTabAction(bool show)
{
    Q_D(ZTextEdit);
    d->showTabAction = show;
}

/*!
    Shows the auto-correction button in the spell checking dialog when \a show
    is true; off by default. See spellCheckerAutoCorrect().
*/
void ZTextEdit::showAutoCorrectButton(bool show)
{
    Q_D(ZTextEdit);
    d->showAutoCorrectionButton = show;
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
        connect(highlighter, &Orthon::Highlighter::wordNotSaved, this,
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

/*!
    Deletes from the cursor to the start of the word before it (the standard
    "delete word back" shortcut).
*/
void ZTextEdit::deleteWordBack()
{
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    cursor.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

/*!
    Deletes from the cursor to the start of the next word (the standard
    "delete word forward" shortcut).
*/
void ZTextEdit::deleteWordForward()
{
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

/*!
    Claims the standard shortcuts the edit handles itself before any action of
    the window can take them, and follows read-only changes in its look;
    hands \a ev on to QTextEdit and returns what it returns.
*/
bool ZTextEdit::event(QEvent *ev)
{
    Q_D(ZTextEdit);
    if (ev->type() == QEvent::ShortcutOverride) {
        if (d->overrideShortcut(static_cast<QKeyEvent *>(ev))) {
            ev->accept();
            return true;
        }
    } else if (ev->type() == QEvent::ReadOnlyChange) {
        d->readOnlyChanged();
    }
    return QTextEdit::event(ev);
}

/*!
    Handles the standard shortcuts in \a event, as the user configured them:
    clipboard, undo and redo, word deletion, word, page and line movement,
    find and replace, paste of the selection; other keys go to QTextEdit.
*/
void ZTextEdit::keyPressEvent(QKeyEvent *event)
{
    Q_D(ZTextEdit);
    if (d->handleShortcut(event)) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

/*!
    Makes the background checker at the first focus when automatic checking is
    on, then hands \a event on.
*/
void ZTextEdit::focusInEvent(QFocusEvent *event)
{
    Q_D(ZTextEdit);
    if (d->spellCheckingEnabled && !isReadOnly() && !d->decorator)
        d->createHighlighterWithLanguage();
    QTextEdit::focusInEvent(event);
}

// Find and replace. A session is fed the plain text once and reports
// positions in it; the widget keeps the document the same text (see
// textForDocument()) and ends a session when anything else edits the
// document, since its positions would then point at other characters.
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
        if (c == QLatin1Char('\r') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator
            || c == QChar(0xFDD0)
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
    return plainTextOf(selection(q->document(), scope.start, scope.end - scope.start));
}

bool ZTextEditPrivate::showsAllMatches() const
{
    return highlightAll && find;
}

void ZTextEditPrivate::startMatchCount(const QString &sessionText)
{
    Q_Q(ZTextEdit);
    if (!matchCounter) {
        matchCounter = new ZMatchCounter(q);
        QObject::connect(matchCounter, &ZMatchCounter::finished, q, [this] { announceMatchCount(); });
    }
    if (matchCounter->isRunning() || matchCounter->isComplete())
        return;
    matchCounter->start(sessionText, find->pattern(), find->options(), findScope.start);
    if (showsAllMatches()) {
        visibleMatchesStale = true;
        q->viewport()->update();
    }
}

void ZTextEditPrivate::noteCurrentMatch(int start)
{
    currentMatch = start;
    announceMatchCount();
}

// Nothing is announced before the count is complete: a partial count would
// be a wrong one.
void ZTextEditPrivate::announceMatchCount()
{
    Q_Q(ZTextEdit);
    if (!find || !matchCounter || !matchCounter->isComplete())
        return;
    const int current = matchCounter->ordinalOf(currentMatch);
    const int total = matchCounter->total();
    find->setMatchCount(current, total);
    Q_EMIT q->findMatchCountChanged(current, total);
}

void ZTextEditPrivate::stopMatchOverview()
{
    Q_Q(ZTextEdit);
    const bool announced = matchCounter && matchCounter->isComplete();
    if (matchCounter)
        matchCounter->stop();
    currentMatch = -1;
    visibleMatches.clear();
    visibleMatchesStale = true;
    if (highlightAll)
        q->viewport()->update();
    if (announced)
        Q_EMIT q->findMatchCountChanged(0, 0);
}

/*
    Finds the matches of the text in and around the viewport again when that
    text moved or changed: the work is bounded by what is visible, whatever
    the document's size.
*/
void ZTextEditPrivate::refreshVisibleMatches()
{
    Q_Q(ZTextEdit);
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
    from = std::max(from, findScope.start);
    if (findScope.end >= 0)
        to = std::min(to, findScope.end);
    to = std::min(to, document->characterCount() - 1);
    if (!visibleMatchesStale && from == visibleFrom && to == visibleTo)
        return;
    visibleMatchesStale = false;
    visibleFrom = from;
    visibleTo = to;
    visibleMatches.clear();
    if (to <= from)
        return;
    const QString text = plainTextOf(selection(document, from, to - from));
    ZMatchScan scan(find->pattern(), find->options());
    scan.start(text);
    while (scan.next())
        visibleMatches.append(qMakePair(from + scan.matchStart(), scan.matchLength()));
}

// Behind the text: the selection of the current match is painted over it.
void ZTextEditPrivate::paintVisibleMatches(QPainter *painter)
{
    Q_Q(ZTextEdit);
    refreshVisibleMatches();
    if (visibleMatches.isEmpty())
        return;
    const QTextDocument *document = q->document();
    const QColor color = allMatchesColor(q->palette());
    const QPointF offset(-q->horizontalScrollBar()->value(), -q->verticalScrollBar()->value());
    for (const auto &match : qAsConst(visibleMatches)) {
        const int end = match.first + match.second;
        int position = match.first;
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
                                     "\\u and \\l that of the next character").toString());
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
    d->visibleMatchesStale = true;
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
    being counted or without a session.
*/
int ZTextEdit::findMatchCount() const
{
    Q_D(const ZTextEdit);
    return d->find && d->matchCounter && d->matchCounter->isComplete() ? d->matchCounter->total() : -1;
}

/*!
    The 1-based ordinal of the match the find session shows, 0 when it is
    not known (no match shown yet, or the count is not complete).
*/
int ZTextEdit::currentFindMatch() const
{
    Q_D(const ZTextEdit);
    return d->find && d->matchCounter ? d->matchCounter->ordinalOf(d->currentMatch) : 0;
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

void ZTextEditPrivate::slotReplaceText(const QString &text, int replacementIndex, int replacedLength,
                                       int matchedLength)
{
    Q_Q(ZTextEdit);
    const int position = replacementIndex + repScope.start;
    if (!isInDocument(q->document(), position, matchedLength)) {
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
    // The find session's text no longer is the document's.
    if (find) {
        find->closeFindNextDialog();
        endFindSession(find);
    }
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

// Edits the sessions did not announce end them; formatting alone (the spell
// checker's marks) does not, as it neither adds an undo step nor changes the
// length.
void ZTextEditPrivate::watchForOutsideEdits(ZFind *session)
{
    Q_Q(ZTextEdit);
    QTextDocument *document = q->document();
    QObject::connect(document, &QTextDocument::contentsChange, session,
                     [this](int, int removed, int added) {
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
    if (find) {
        find->closeFindNextDialog();
        endFindSession(find);
    }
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
    findScope = scopeFor(find->options());
    if (start != FindStart::ByOptions) {
        findIndex = startAtCursor(findScope, start == FindStart::BeforeCursor);
    } else {
        findIndex = findScope.end >= 0 ? 0 : sessionStart(find->options());
        if (findScope.end >= 0 && (find->options() & ZFind::FindBackwards))
            findIndex = findScope.end - findScope.start;
    }
    QObject::connect(find, &ZFind::textFound, q, [this](const QString &text, int index, int length) {
        slotFindHighlight(text, index + findScope.start, length);
        noteCurrentMatch(index + findScope.start);
    });
    QObject::connect(find, &ZFind::findNext, q, &ZTextEdit::slotFindNext);
    watchForOutsideEdits(find);
    find->closeFindNextDialog();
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
    replace = new ZTextEditReplace(pattern, textForDocument(repDlg->replacement()),
                                   repDlg->options() | caseOptions(), q);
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
    user how many matches were found and ends the search. After a search has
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
    if (!d->find && !d->resumeFind(false))
        return;
    const QPointer<ZFind> session = d->find;
    if (document()->isEmpty()) {
        d->endFindSession(session);
        return;
    }
    if (session->needData()) {
        const QString text = d->scopeText(d->findScope);
        // Going back from the very start there is nothing to search.
        session->setData(d->findIndex < 0 ? QString() : text, d->findIndex);
        d->startMatchCount(text);
        const bool backwards = session->options() & ZFind::FindBackwards;
        d->findSkippedText = backwards ? d->findIndex < text.size() - 1 : d->findIndex > 0;
    }
    const QPointer<ZTextEdit> self(this);
    ZFind::Result result = session->find();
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
        session->setData(d->scopeText(d->findScope));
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
    one step replaces every occurrence: in one edit
    block (one undo step), painted once, with the cursor put once at the
    start of the last replacement.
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
    QTextCursor block = textCursor();
    if (!prompting) {
        // All in the prompt replaced one occurrence, and this step replaces
        // the rest: together they are one undo step.
        if (d->joinReplaceAll)
            block.joinPreviousEditBlock();
        else
            block.beginEditBlock();
        viewport()->setUpdatesEnabled(false);
        d->applyingReplacement = true;
    }
    d->joinReplaceAll = false;
    const ZFind::Result result = d->runReplaceStep(session);
    if (!self)
        return;
    if (!prompting) {
        block.endEditBlock();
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
    session->displayFinalDialog();
    if (!self || !session)
        return;
    d->endReplaceSession(session);
    ensureCursorVisible();
}

// Context menu and speech.

namespace
{
// Index of the select-all entry in QTextEdit's standard menu.
enum { UndoAct, RedoAct, CutAct, CopyAct, PasteAct, ClearAct, SelectAllAct, NCountActs };
}

void ZTextEditPrivate::forgetMenuEntries()
{
    spellCheckAction = nullptr;
    autoSpellCheckAction = nullptr;
    allowTab = nullptr;
    languagesMenu = nullptr;
}

void ZTextEditPrivate::addClearEntry(QMenu *popup, bool emptyDocument)
{
    Q_Q(ZTextEdit);
    const QList<QAction *> actionList = popup->actions();
    if (actionList.size() < SelectAllAct + 1)
        return;
    const int idx = actionList.indexOf(actionList.at(SelectAllAct)) + 1;
    if (idx >= actionList.size())
        return;
    QAction *separatorAction = actionList.at(idx);
    QAction *clearAllAction = ZStandardAction::clear(popup);
    QObject::connect(clearAllAction, &QAction::triggered, q, [this] { undoableClear(); });
    if (emptyDocument)
        clearAllAction->setEnabled(false);
    popup->insertAction(separatorAction, clearAllAction);
}

void ZTextEditPrivate::addSpellEntries(QMenu *popup, bool emptyDocument)
{
    Q_Q(ZTextEdit);
    popup->addSeparator();
    if (!speller)
        speller = new Orthon::Speller(QString());
    if (!speller->availableBackends().isEmpty()) {
        spellCheckAction = popup->addAction(QIcon::fromTheme(QStringLiteral("tools-check-spelling")),
                                            zi18n("Check Spelling...").toString());
        if (emptyDocument)
            spellCheckAction->setEnabled(false);
        if (q->checkSpellingEnabled())
            popup->addMenu(createLanguagesMenu(popup));
        autoSpellCheckAction = popup->addAction(zi18n("Auto Spell Check").toString());
        autoSpellCheckAction->setCheckable(true);
        autoSpellCheckAction->setChecked(q->checkSpellingEnabled());
        popup->addSeparator();
    }
    if (showTabAction) {
        allowTab = popup->addAction(zi18n("Allow Tabulations").toString());
        allowTab->setCheckable(true);
        allowTab->setChecked(!q->tabChangesFocus());
    }
}

QMenu *ZTextEditPrivate::createLanguagesMenu(QMenu *popup)
{
    Q_Q(ZTextEdit);
    languagesMenu = new QMenu(zi18n("Spell Checking Language").toString(), popup);
    auto *languagesGroup = new QActionGroup(languagesMenu);
    languagesGroup->setExclusive(true);
    const QString language = q->spellCheckingLanguage();
    const QString defaultLanguage = language.isEmpty() ? speller->defaultLanguage() : QString();
    const QMap<QString, QString> dictionaries = speller->availableDictionaries();
    for (auto it = dictionaries.cbegin(); it != dictionaries.cend(); ++it) {
        QAction *languageAction = languagesMenu->addAction(it.key());
        languageAction->setCheckable(true);
        languageAction->setChecked(language.isEmpty() ? defaultLanguage == it.value() : language == it.value());
        languageAction->setData(it.value());
        languageAction->setActionGroup(languagesGroup);
        QObject::connect(
            languageAction, &QAction::triggered, languageAction,
            [q, languageAction] { q->setSpellCheckingLanguage(languageAction->data().toString()); },
            Qt::DirectConnection);
    }
    return languagesMenu;
}

void ZTextEditPrivate::addFindEntries(QMenu *popup, bool emptyDocument)
{
    Q_Q(ZTextEdit);
    QAction *findAction = ZStandardAction::find(popup);
    QAction *findNextAction = ZStandardAction::findNext(popup);
    QAction *findPrevAction = ZStandardAction::findPrev(popup);
    QObject::connect(findAction, &QAction::triggered, q, &ZTextEdit::slotFind);
    QObject::connect(findNextAction, &QAction::triggered, q, &ZTextEdit::slotFindNext);
    QObject::connect(findPrevAction, &QAction::triggered, q, &ZTextEdit::slotFindPrevious);
    if (emptyDocument) {
        findAction->setEnabled(false);
        findNextAction->setEnabled(false);
        findPrevAction->setEnabled(false);
    } else {
        findNextAction->setEnabled(canFindNext());
        findPrevAction->setEnabled(canFindNext());
    }
    popup->addSeparator();
    popup->addAction(findAction);
    popup->addAction(findNextAction);
    popup->addAction(findPrevAction);
    if (q->isReadOnly())
        return;
    QAction *replaceAction = ZStandardAction::replace(popup);
    QObject::connect(replaceAction, &QAction::triggered, q, &ZTextEdit::slotReplace);
    if (emptyDocument)
        replaceAction->setEnabled(false);
    popup->addAction(replaceAction);
}

void ZTextEditPrivate::addSpeakEntry(QMenu *popup, bool emptyDocument)
{
    Q_Q(ZTextEdit);
    popup->addSeparator();
    QAction *speakAction = popup->addAction(QIcon::fromTheme(QStringLiteral("preferences-desktop-text-to-speech")),
                                            zi18n("Speak Text").toString());
    speakAction->setEnabled(!emptyDocument);
    QObject::connect(speakAction, &QAction::triggered, q, &ZTextEdit::slotSpeakText);
}

// The point of the viewport a context menu is about: the pointer's for a
// click, the text cursor's for the Menu key.
QPoint ZTextEditPrivate::menuWordPosition(const QContextMenuEvent *event) const
{
    Q_Q(const ZTextEdit);
    if (event->reason() == QContextMenuEvent::Mouse)
        return q->viewport()->mapFromGlobal(event->globalPos());
    return q->cursorRect().center();
}

// Over a misspelled word, its suggestions, "Add to Dictionary" and "Ignore"
// go at the top of the menu.
void ZTextEditPrivate::addSpellingSuggestions(QMenu *popup, const QPoint &viewportPosition)
{
    if (!decorator)
        return;
    const QList<QAction *> entries = decorator->createSpellingActions(viewportPosition, popup);
    if (entries.isEmpty())
        return;
    QAction *first = popup->actions().value(0);
    popup->insertActions(first, entries);
    if (first)
        popup->insertSeparator(first);
}

void ZTextEditPrivate::menuActivated(QAction *action)
{
    Q_Q(ZTextEdit);
    if (!action)
        return;
    if (action == spellCheckAction)
        q->checkSpelling();
    else if (action == autoSpellCheckAction)
        q->setCheckSpellingEnabled(!q->checkSpellingEnabled());
    else if (action == allowTab)
        q->setTabChangesFocus(!q->tabChangesFocus());
}

/*!
    Builds a new context menu: QTextEdit's entries, a clear entry, the
    spell-checking entries, "Allow Tabulations", find and replace, and
    "Speak Text". The caller owns the menu.
*/
QMenu *ZTextEdit::mousePopupMenu()
{
    Q_D(ZTextEdit);
    QMenu *popup = createStandardContextMenu();
    if (!popup)
        return nullptr;
    // The entries of an earlier menu are gone or belong to a menu that is
    // no longer the widget's; a new entry may even have the address of one.
    d->forgetMenuEntries();
    connect(popup, &QMenu::triggered, this, [d](QAction *action) { d->menuActivated(action); });
    const bool emptyDocument = document()->isEmpty();
    if (!isReadOnly()) {
        d->addClearEntry(popup, emptyDocument);
        d->addSpellEntries(popup, emptyDocument);
    }
    if (d->findReplaceEnabled)
        d->addFindEntries(popup, emptyDocument);
    d->addSpeakEntry(popup, emptyDocument);
    return popup;
}

/*!
    Shows the menu of mousePopupMenu() at the position of \a event, after
    aboutToShowContextMenu(), and deletes it afterwards. Over a word that
    automatic checking marks as misspelled, the menu starts with the word's
    suggestions, "Add to Dictionary" and "Ignore".
*/
void ZTextEdit::contextMenuEvent(QContextMenuEvent *event)
{
    Q_D(ZTextEdit);
    // An entry, or a slot of aboutToShowContextMenu(), may delete the
    // widget. The menu is no child of it meanwhile: deleted with the widget,
    // it would be freed in the middle of its own mouse event.
    const QPointer<ZTextEdit> self(this);
    const QPointer<QMenu> popup = mousePopupMenu();
    if (!popup)
        return;
    if (popup->parent() == this)
        popup->setParent(nullptr, popup->windowFlags());
    d->addSpellingSuggestions(popup, d->menuWordPosition(event));
    Q_EMIT aboutToShowContextMenu(popup);
    if (self && popup)
        popup->exec(event->globalPos());
    delete popup.data();
}

/*!
    Reads the selection aloud, or the whole text when nothing is selected.
*/
void ZTextEdit::slotSpeakText()
{
    Q_D(ZTextEdit);
    const QTextCursor cursor = textCursor();
    const QString text = cursor.hasSelection() ? cursor.selectedText() : toPlainText();
    if (!d->textToSpeech)
        d->createTextToSpeech();
    d->speechErrorReported = false;
    d->speechHeard = false;
    d->textToSpeech->say(text);
    // An engine that could not be loaded refuses every request without a
    // signal; tell the user each time they ask.
    if (d->speechEngineUnusable())
        d->reportSpeechError();
}

/*!
    \fn void ZTextEdit::speechErrorOccurred(const QString &message)

    Emitted when the speech engine cannot speak the text slotSpeakText()
    handed it: when no engine is installed or the engine could not be loaded,
    and when the engine reports a failure while it speaks (with Qt 6, for
    instance, when there is no audio device). \a message is a translated
    sentence for the user; it names the engine and gives the engine's own
    reason where the engine has one. One request is reported once.
*/

void ZTextEditPrivate::createTextToSpeech()
{
    Q_Q(ZTextEdit);
    textToSpeech = new QTextToSpeech(q);
#if QT_VERSION >= QT_VERSION_CHECK(6, 4, 0)
    // Qt 6.4's flite back-end ends a request it has played in full with a
    // playback error ("Audio streaming error") as its audio sink runs dry;
    // a playback error after the speech was heard is not the user's concern.
    QObject::connect(textToSpeech, &QTextToSpeech::stateChanged, q, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Speaking)
            speechHeard = true;
    });
    QObject::connect(textToSpeech, &QTextToSpeech::errorOccurred, q, [this](QTextToSpeech::ErrorReason reason) {
        if (reason == QTextToSpeech::ErrorReason::Playback && speechHeard)
            return;
        reportSpeechError();
    });
#else
    QObject::connect(textToSpeech, &QTextToSpeech::stateChanged, q, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::BackendError)
            reportSpeechError();
    });
#endif
}

// A failed playback leaves the engine in its error state until the next
// request, which may well succeed; only an engine that never loaded is
// known to refuse.
bool ZTextEditPrivate::speechEngineUnusable() const
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 4, 0)
    return textToSpeech->state() == QTextToSpeech::Error
        && textToSpeech->errorReason() == QTextToSpeech::ErrorReason::Initialization;
#else
    return textToSpeech->state() == QTextToSpeech::BackendError;
#endif
}

// Qt 5's engines give no reason; Qt 6's give one in their own words.
void ZTextEditPrivate::reportSpeechError()
{
    Q_Q(ZTextEdit);
    if (speechErrorReported)
        return;
    speechErrorReported = true;
    QString message;
    if (QTextToSpeech::availableEngines().isEmpty()) {
        message = zi18n("The text cannot be spoken: no speech engine is installed.").toString();
    } else {
#if QT_VERSION >= QT_VERSION_CHECK(6, 4, 0)
        const QString reason = textToSpeech->errorString();
        if (!reason.isEmpty())
            message = zi18nc("@info %1: the speech engine's name, %2: the engine's reason (untranslated)",
                             "The speech engine \"%1\" cannot speak the text: %2")
                          .subs(textToSpeech->engine())
                          .subs(reason)
                          .toString();
#endif
        if (message.isEmpty())
            message = zi18n("The speech engine cannot speak the text.").toString();
    }
    Q_EMIT q->speechErrorOccurred(message);
}

ZTextEditReplace::ZTextEditReplace(const QString &pattern, const QString &replacement, long options,
                                   QWidget *parent)
    : ZReplace(pattern, replacement, options, parent)
    , m_replacement(replacement)
{
}

void ZTextEditReplace::displayFinalDialog() const
{
    ZMessageBox::information(parentWidget(),
                             ZReplaceRules::replacementCountText(numReplacements() + m_passReplacements),
                             QString(), QString(), ZMessageBox::Notify);
}

/*
    A step without prompting replaces everything that is left. The engine
    edits its whole text at every occurrence; where a one-pass replace-all
    gives the same results, it does the work in time linear in the text.
*/
ZFind::Result ZTextEditPrivate::runReplaceStep(ZTextEditReplace *session)
{
    Q_Q(ZTextEdit);
    // Backwards, incremental and prompted steps go occurrence by occurrence.
    const long stepByStepOnly = ZFind::FindBackwards | ZFind::FindIncremental | ZReplaceDialog::PromptOnReplace;
    const ZSearchReplacePass pass(session->pattern(), session->replacement(), session->options());
    if ((session->options() & stepByStepOnly) || !pass.isSupported()) {
        if (session->needData())
            session->setData(scopeText(repScope), repIndex);
        return session->replace();
    }
    const int start = session->needData() ? repIndex : session->index();
    const int offset = repScope.start;
    const int count = pass.run(scopeText(repScope), start,
                               [this, offset](int position, int removedLength, const QString &insertion, int) {
                                   applyReplacement(position + offset, removedLength, insertion);
                                   return true;
                               });
    session->addPassReplacements(count);
    // The session's text is used up: a further step starts afresh.
    return ZFind::NoMatch;
}
