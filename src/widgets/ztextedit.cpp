#include "ztextedit.h"
#include "ztextedit_p.h"

#include "zfinddialog.h"
#include "zreplacedialog.h"
#include "zsearchcontext.h"
#include "ztexteditfindsession_p.h"

#include <VantroWidgetsAddons/zcursor.h>

#include <Orthon/speller.h>

#include <QKeyEvent>
#include <QSettings>
#include <QTextDocument>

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

ZTextEditPrivate::ZTextEditPrivate(ZTextEdit *q)
    : q_ptr(q)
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
    // QTextEdit outlives this object and may still report changes.
    QObject::disconnect(textWatch);
    delete decorator;
    delete findDlg;
    delete findSession;
    delete find;
    delete replaceContext;
    delete replace;
    delete repDlg;
    delete speller;
    if (textToSpeech)
        releaseTextToSpeech();
}

void ZTextEditPrivate::init()
{
    Q_Q(ZTextEdit);
    ZCursor::setAutoHideCursor(q, true, false);
    QObject::connect(q, &ZTextEdit::languageChanged, q, &ZTextEdit::setSpellCheckingLanguage);
    // Find-next needs text to search.
    textWatch = QObject::connect(q, &QTextEdit::textChanged, q, [this] { announceFindNextAvailable(); });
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

QString ZTextEditText::plainTextOf(const QTextCursor &cursor)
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

QTextCursor ZTextEditText::selection(QTextDocument *document, int start, int length)
{
    QTextCursor cursor(document);
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    return cursor;
}

bool ZTextEditText::isInDocument(const QTextDocument *document, int start, int length)
{
    return document && start >= 0 && length >= 0 && start + length <= document->characterCount() - 1;
}
