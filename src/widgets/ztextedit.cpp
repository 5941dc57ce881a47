#include "ztextedit.h"
#include "ztextedit_p.h"

#include "zfind.h"
#include "zfinddialog.h"
#include "zreplace.h"
#include "zreplacedialog.h"

#include <zcursor.h>
#include <zlocalizedstring.h>
#include <zmessagebox.h>

#include <backgroundchecker.h>
#include <configdialog.h>
#include <dialog.h>
#include <highlighter.h>
#include <speller.h>

#include <QContextMenuEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QSettings>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextToSpeech>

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

ZTextEditPrivate::~ZTextEditPrivate()
{
    delete decorator;
    delete findDlg;
    delete find;
    delete replace;
    delete repDlg;
    delete speller;
    delete textToSpeech;
}

void ZTextEditPrivate::init()
{
    Q_Q(ZTextEdit);
    ZCursor::setAutoHideCursor(q, true, false);
    QObject::connect(q, &ZTextEdit::languageChanged, q, &ZTextEdit::setSpellCheckingLanguage);
}

// Editing shortcuts come with the standard shortcut table; until then every
// key takes QTextEdit's own path.
bool ZTextEditPrivate::overrideShortcut(const QKeyEvent *event)
{
    Q_UNUSED(event)
    return false;
}

bool ZTextEditPrivate::handleShortcut(const QKeyEvent *event)
{
    Q_UNUSED(event)
    return false;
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
ZTextEdit::ZTextEdit(const QString &text, QWidget *parent)
    : QTextEdit(text, parent)
    , d(new ZTextEditPrivate(this))
{
    d->init();
}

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

ZTextEdit::ZTextEdit(ZTextEditPrivate &dd, QWidget *parent)
    : QTextEdit(parent)
    , d(&dd)
{
    d->init();
}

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

void ZTextEdit::createHighlighter()
{
    setHighlighter(new Orthon::Highlighter(this, QColor()));
}

/*!
    The context menu; the caller owns it.
*/
QMenu *ZTextEdit::mousePopupMenu()
{
    return createStandardContextMenu();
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

void ZTextEdit::enableFindReplace(bool enabled)
{
    Q_D(ZTextEdit);
    d->findReplaceEnabled = enabled;
}

void ZTextEdit::showTabAction(bool show)
{
    Q_D(ZTextEdit);
    d->showTabAction = show;
}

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
    deletes the one it had before.
*/
void ZTextEdit::addTextDecorator(Orthon::SpellCheckDecorator *decorator)
{
    Q_D(ZTextEdit);
    if (decorator == d->decorator)
        return;
    Orthon::SpellCheckDecorator *old = d->decorator;
    d->decorator = decorator;
    delete old;
}

void ZTextEdit::clearDecorator()
{
    Q_D(ZTextEdit);
    Orthon::SpellCheckDecorator *old = d->decorator;
    d->decorator = nullptr;
    delete old;
}

// Find and replace are wired to the find and replace dialogs by the
// editor's find support; speech by its context menu.
void ZTextEdit::replace()
{
}

void ZTextEdit::slotDoReplace()
{
}

void ZTextEdit::slotReplaceNext()
{
}

void ZTextEdit::slotDoFind()
{
}

void ZTextEdit::slotFind()
{
}

void ZTextEdit::slotFindNext()
{
}

void ZTextEdit::slotFindPrevious()
{
}

void ZTextEdit::slotReplace()
{
    replace();
}

void ZTextEdit::slotSpeakText()
{
}

void ZTextEdit::deleteWordBack()
{
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    cursor.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void ZTextEdit::deleteWordForward()
{
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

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

void ZTextEdit::keyPressEvent(QKeyEvent *event)
{
    Q_D(ZTextEdit);
    if (d->handleShortcut(event)) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void ZTextEdit::focusInEvent(QFocusEvent *event)
{
    Q_D(ZTextEdit);
    if (d->spellCheckingEnabled && !isReadOnly() && !d->decorator)
        d->createHighlighterWithLanguage();
    QTextEdit::focusInEvent(event);
}

void ZTextEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // An entry, or a slot of aboutToShowContextMenu(), may delete the
    // widget. The menu is no child of it meanwhile: deleted with the widget,
    // it would be freed in the middle of its own mouse event.
    const QPointer<ZTextEdit> self(this);
    const QPointer<QMenu> popup = mousePopupMenu();
    if (!popup)
        return;
    if (popup->parent() == this)
        popup->setParent(nullptr, popup->windowFlags());
    Q_EMIT aboutToShowContextMenu(popup);
    if (self && popup)
        popup->exec(event->globalPos());
    delete popup.data();
}
