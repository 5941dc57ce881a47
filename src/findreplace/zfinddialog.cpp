#include "zfinddialog.h"
#include "zfinddialog_p.h"

#include <VantroWidgetsAddons/zguiitem.h>
#include <VantroCompletion/zhistorycombobox.h>
#include <VantroI18n/zlocalizedstring.h>
#include <VantroWidgetsAddons/zmessagebox.h>
#include <VantroWidgetsAddons/zstandardguiitem.h>

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <limits>

namespace
{

// One entry of the pattern menu: a regular-expression building block.
struct Term {
    ZLazyLocalizedString description;
    const char *regExp;
    int cursorAdjustment;
};

const Term items[] = {
    {zli18n("Any Character"), ".", 0},
    {zli18n("Start of Line"), "^", 0},
    {zli18n("End of Line"), "$", 0},
    {zli18n("Set of Characters"), "[]", -1},
    {zli18n("Repeats, Zero or More Times"), "*", 0},
    {zli18n("Repeats, One or More Times"), "+", 0},
    {zli18n("Optional"), "?", 0},
    {zli18n("Escape"), "\\", 0},
    {zli18n("TAB"), "\\t", 0},
    {zli18n("Newline"), "\\n", 0},
    {zli18n("Carriage Return"), "\\r", 0},
    {zli18n("White Space"), "\\s", 0},
    {zli18n("Digit"), "\\d", 0},
};

class RegExpAction : public QAction
{
public:
    RegExpAction(QObject *parent, const QString &text, const QString &regExp, int cursor)
        : QAction(text, parent)
        , m_regExp(regExp)
        , m_cursor(cursor)
    {
    }

    QString regExp() const { return m_regExp; }
    int cursor() const { return m_cursor; }

private:
    QString m_regExp;
    int m_cursor;
};

class PlaceHolderAction : public QAction
{
public:
    PlaceHolderAction(QObject *parent, const QString &text, int id)
        : QAction(text, parent)
        , m_id(id)
    {
    }

    int id() const { return m_id; }

private:
    int m_id;
};

// Menus open below their button, flush with its left edge.
QPoint belowButton(const QPushButton *button)
{
    return button->mapToGlobal(QPoint(0, button->height() - 1));
}

// Patterns and replacements a history field offers again: a short list,
// quick to scan.
constexpr int HistorySize = 10;

// A history field that takes a pattern or replacement of any length: the
// default limit of a line edit (32767 characters) cuts pasted text without
// a word, and the engine would search for something the user never gave.
ZHistoryComboBox *newHistoryField(QWidget *parent)
{
    auto *field = new ZHistoryComboBox(parent);
    field->setMaxCount(HistorySize);
    field->setDuplicatesEnabled(false);
    field->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    return field;
}

// The library's own reason is shown as it gives it, with the place in the
// pattern where it gave up, so that the user can find what to correct.
QString invalidPatternMessage(const QRegularExpression &expression)
{
    const QString reason =
        zi18nc("@info %1: the regular-expression library's reason (untranslated), %2: the "
               "offset in the pattern",
               "%1 at offset %2.")
            .subs(expression.errorString())
            .subs(expression.patternErrorOffset())
            .toString();
    return zi18n("Invalid PCRE pattern syntax.").toString() + QLatin1Char('\n') + reason;
}

} // namespace

ZFindDialogPrivate::~ZFindDialogPrivate() = default;

void ZFindDialogPrivate::init(bool forReplace, const QStringList &initialFindStrings,
                              bool hasSelection)
{
    Q_Q(ZFindDialog);

    auto *topLayout = new QVBoxLayout(q);
    buildFindGroup(topLayout);
    buildReplaceGroup(topLayout);
    buildOptionsGroup(topLayout, hasSelection);
    buildButtonBox(topLayout, forReplace);
    connectControls();
    setTabOrder();
    addWhatsThisTexts();

    if (!forReplace) {
        promptOnReplace->hide();
        replaceGrp->hide();
    }

    findStrings = initialFindStrings;
    find->setFocus();
}

void ZFindDialogPrivate::buildFindGroup(QVBoxLayout *topLayout)
{
    Q_Q(ZFindDialog);
    findGrp = new QGroupBox(zi18nc("@title:group", "Find").toString(), q);
    findLayout = new QGridLayout(findGrp);
    auto *findLabel = new QLabel(zi18n("&Text to find:").toString(), findGrp);
    find = newHistoryField(findGrp);
    regExp = new QCheckBox(zi18n("Regular e&xpression").toString(), findGrp);
    regExpItem = new QPushButton(zi18n("&Edit...").toString(), findGrp);
    regExpItem->setEnabled(false);
    // A click leaves the focus, and with it the selection, in the field the
    // menu inserts into, so that a chosen item replaces the selected text.
    regExpItem->setFocusPolicy(Qt::TabFocus);
    findLayout->addWidget(findLabel, 0, 0);
    findLayout->addWidget(find, 1, 0, 1, 2);
    findLayout->addWidget(regExp, 2, 0);
    findLayout->addWidget(regExpItem, 2, 1);
    findLabel->setBuddy(find);
    topLayout->addWidget(findGrp);
}

void ZFindDialogPrivate::buildReplaceGroup(QVBoxLayout *topLayout)
{
    Q_Q(ZFindDialog);
    replaceGrp = new QGroupBox(zi18n("Replace With").toString(), q);
    replaceLayout = new QGridLayout(replaceGrp);
    auto *replaceLabel = new QLabel(zi18n("Replace&ment text:").toString(), replaceGrp);
    replace = newHistoryField(replaceGrp);
    backRef = new QCheckBox(zi18n("Use p&laceholders").toString(), replaceGrp);
    backRefItem = new QPushButton(zi18n("Insert Place&holder").toString(), replaceGrp);
    backRefItem->setEnabled(false);
    backRefItem->setFocusPolicy(Qt::TabFocus);
    replaceLayout->addWidget(replaceLabel, 0, 0);
    replaceLayout->addWidget(replace, 1, 0, 1, 2);
    replaceLayout->addWidget(backRef, 2, 0);
    replaceLayout->addWidget(backRefItem, 2, 1);
    replaceLabel->setBuddy(replace);
    topLayout->addWidget(replaceGrp);
}

void ZFindDialogPrivate::buildOptionsGroup(QVBoxLayout *topLayout, bool hasSelection)
{
    Q_Q(ZFindDialog);
    auto *optionGrp = new QGroupBox(zi18n("Options").toString(), q);
    auto *optionsLayout = new QGridLayout(optionGrp);
    caseSensitive = new QCheckBox(zi18n("C&ase sensitive").toString(), optionGrp);
    wholeWordsOnly = new QCheckBox(zi18n("&Whole words only").toString(), optionGrp);
    fromCursor = new QCheckBox(zi18n("From c&ursor").toString(), optionGrp);
    findBackwards = new QCheckBox(zi18n("Find &backwards").toString(), optionGrp);
    selectedText = new QCheckBox(zi18n("&Selected text").toString(), optionGrp);
    q->setHasSelection(hasSelection);
    // Searching the selection starts at the selection, not at the cursor.
    selectedText->setChecked(hasSelection);
    slotSelectedTextToggled(hasSelection);
    promptOnReplace = new QCheckBox(zi18n("&Prompt on replace").toString(), optionGrp);
    promptOnReplace->setChecked(true);
    optionsLayout->addWidget(caseSensitive, 0, 0);
    optionsLayout->addWidget(wholeWordsOnly, 1, 0);
    optionsLayout->addWidget(fromCursor, 2, 0);
    optionsLayout->addWidget(findBackwards, 0, 1);
    optionsLayout->addWidget(selectedText, 1, 1);
    optionsLayout->addWidget(promptOnReplace, 2, 1);
    topLayout->addWidget(optionGrp);
}

// OK says Find or Replace, and is enabled once there is a pattern.
void ZFindDialogPrivate::buildButtonBox(QVBoxLayout *topLayout, bool forReplace)
{
    Q_Q(ZFindDialog);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Close, q);
    ZGuiItem::assign(buttonBox->button(QDialogButtonBox::Close), ZStandardGuiItem::close());
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, q, [this] { slotOk(); });
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, q, [this] { slotReject(); });
    topLayout->addWidget(buttonBox);

    QPushButton *okButton = buttonBox->button(QDialogButtonBox::Ok);
    okButton->setEnabled(!q->pattern().isEmpty());
    if (forReplace) {
        ZGuiItem::assign(okButton,
                         ZGuiItem(zi18n("&Replace").toString(), QString(),
                                  zi18n("Start replace").toString(),
                                  zi18n("<qt>If you press the <b>Replace</b> button, the text you "
                                        "entered above is searched for within the document and "
                                        "any occurrence is replaced with the replacement "
                                        "text.</qt>")
                                      .toString()));
    } else {
        ZGuiItem::assign(okButton,
                         ZGuiItem(zi18n("&Find").toString(), QStringLiteral("edit-find"),
                                  zi18n("Start searching").toString(),
                                  zi18n("<qt>If you press the <b>Find</b> button, the text you "
                                        "entered above is searched for within the document.</qt>")
                                      .toString()));
    }
}

void ZFindDialogPrivate::connectControls()
{
    Q_Q(ZFindDialog);
    QObject::connect(selectedText, &QCheckBox::toggled, q,
                     [this](bool checked) { slotSelectedTextToggled(checked); });
    QObject::connect(regExp, &QCheckBox::toggled, regExpItem, &QPushButton::setEnabled);
    QObject::connect(backRef, &QCheckBox::toggled, backRefItem, &QPushButton::setEnabled);
    QObject::connect(regExpItem, &QPushButton::clicked, q, [this] { showPatterns(); });
    QObject::connect(backRefItem, &QPushButton::clicked, q, [this] { showPlaceholders(); });
    QObject::connect(find, &ZHistoryComboBox::editTextChanged, q,
                     [this](const QString &text) { textSearchChanged(text); });
    for (QCheckBox *box : {regExp, backRef, caseSensitive, wholeWordsOnly, fromCursor,
                           findBackwards, selectedText, promptOnReplace})
        QObject::connect(box, &QCheckBox::toggled, q, [this, box] { emitOptionsChanged(box); });
}

void ZFindDialogPrivate::setTabOrder()
{
    QWidget::setTabOrder(find, regExp);
    QWidget::setTabOrder(regExp, regExpItem);
    QWidget::setTabOrder(regExpItem, replace);
    QWidget::setTabOrder(replace, backRef);
    QWidget::setTabOrder(backRef, backRefItem);
    QWidget::setTabOrder(backRefItem, caseSensitive);
    QWidget::setTabOrder(caseSensitive, wholeWordsOnly);
    QWidget::setTabOrder(wholeWordsOnly, fromCursor);
    QWidget::setTabOrder(fromCursor, findBackwards);
    QWidget::setTabOrder(findBackwards, selectedText);
    QWidget::setTabOrder(selectedText, promptOnReplace);
}

void ZFindDialogPrivate::addWhatsThisTexts()
{
    find->setWhatsThis(zi18n("Enter a pattern to search for, or select a previous pattern from "
                             "the list.")
                           .toString());
    regExp->setWhatsThis(zi18n("If enabled, search for a regular expression.").toString());
    regExpItem->setWhatsThis(
        zi18n("Click here to edit your regular expression using a graphical editor.").toString());
    replace->setWhatsThis(
        zi18n("Enter a replacement string, or select a previous one from the list.").toString());
    backRef->setWhatsThis(
        zi18n("<qt>If enabled, any occurrence of <code><b>\\N</b></code>, where "
              "<code><b>N</b></code> is an integer number, will be replaced with the "
              "corresponding capture (\"parenthesized substring\") from the pattern.<p>To "
              "include (a literal <code><b>\\N</b></code> in your replacement, put an extra "
              "backslash in front of it, like <code><b>\\\\N</b></code>.</p></qt>")
            .toString());
    backRefItem->setWhatsThis(zi18n("Click for a menu of available captures.").toString());
    wholeWordsOnly->setWhatsThis(
        zi18n("Require word boundaries in both ends of a match to succeed.").toString());
    fromCursor->setWhatsThis(
        zi18n("Start searching at the current cursor location rather than at the top.")
            .toString());
    selectedText->setWhatsThis(zi18n("Only search within the current selection.").toString());
    caseSensitive->setWhatsThis(
        zi18n("Perform a case sensitive search: entering the pattern 'Joe' will not match "
              "'joe' or 'JOE', only 'Joe'.")
            .toString());
    findBackwards->setWhatsThis(zi18n("Search backwards.").toString());
    promptOnReplace->setWhatsThis(zi18n("Ask before replacing each match found.").toString());
}

void ZFindDialogPrivate::enableFromCursorIfAllowed()
{
    fromCursor->setEnabled(enabled & ZFind::FromCursor);
}

void ZFindDialogPrivate::setOptionSupported(QCheckBox *box, long flag, bool supported)
{
    if (supported) {
        enabled |= flag;
        box->setEnabled(true);
    } else {
        enabled &= ~flag;
        box->setEnabled(false);
        box->setChecked(false);
    }
}

void ZFindDialogPrivate::showPatternSelected(const QString &text)
{
    find->lineEdit()->setText(text);
    find->lineEdit()->selectAll();
}

void ZFindDialogPrivate::slotSelectedTextToggled(bool selected)
{
    if (selected) {
        fromCursor->setEnabled(false);
        fromCursor->setChecked(false);
    } else {
        enableFromCursorIfAllowed();
    }
}

void ZFindDialogPrivate::textSearchChanged(const QString &text)
{
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!text.isEmpty());
}

QRegularExpression ZFindDialogPrivate::patternExpression() const
{
    Q_Q(const ZFindDialog);
    return QRegularExpression(q->pattern(), QRegularExpression::UseUnicodePropertiesOption);
}

bool ZFindDialogPrivate::slotOk()
{
    Q_Q(ZFindDialog);

    if (q->pattern().isEmpty()) {
        ZMessageBox::error(q, zi18n("You must enter some text to search for.").toString(),
                           QString(), ZMessageBox::Notify);
        return false;
    }
    if (regExp->isChecked()) {
        const QRegularExpression expression = patternExpression();
        if (!expression.isValid()) {
            ZMessageBox::error(q, invalidPatternMessage(expression), QString(),
                               ZMessageBox::Notify);
            return false;
        }
    }

    find->addToHistory(q->pattern());
    // A modeless dialog stays open: its owner decides whether to hide it.
    if (q->windowModality() != Qt::NonModal)
        q->accept();
    Q_EMIT q->okClicked();
    return true;
}

void ZFindDialogPrivate::slotReject()
{
    Q_Q(ZFindDialog);
    // An owner may delete the dialog while it reacts to cancelClicked().
    const QPointer<ZFindDialog> guard(q);
    Q_EMIT q->cancelClicked();
    if (guard)
        q->reject();
}

void ZFindDialogPrivate::emitOptionsChanged(QCheckBox *box)
{
    Q_Q(ZFindDialog);
    const QPointer<ZFindDialog> alive(q);
    togglingBoxes.append(box);
    Q_EMIT q->optionsChanged();
    if (alive)
        togglingBoxes.removeLast();
}

// A check box still reports its new state to accessibility after toggled()
// returns: when a receiver of optionsChanged() deletes the dialog, the boxes
// being toggled must outlive it a little.
void ZFindDialogPrivate::releaseTogglingBoxes()
{
    for (QCheckBox *box : qAsConst(togglingBoxes)) {
        box->hide();
        box->setParent(nullptr);
        box->deleteLater();
    }
    togglingBoxes.clear();
}

void ZFindDialogPrivate::showPatterns()
{
    Q_Q(ZFindDialog);

    if (!patterns) {
        patterns = new QMenu(q);
        for (const Term &term : items) {
            patterns->addAction(new RegExpAction(patterns, term.description.toString(),
                                                 QLatin1String(term.regExp),
                                                 term.cursorAdjustment));
        }
    }

    auto *chosen = static_cast<RegExpAction *>(patterns->exec(belowButton(regExpItem)));
    if (!chosen)
        return;
    QLineEdit *edit = find->lineEdit();
    edit->insert(chosen->regExp());
    edit->setCursorPosition(edit->cursorPosition() + chosen->cursor());
}

void ZFindDialogPrivate::showPlaceholders()
{
    Q_Q(ZFindDialog);

    if (!placeholders) {
        placeholders = new QMenu(q);
        QObject::connect(placeholders, &QMenu::aboutToShow, q,
                         [this] { slotPlaceholdersAboutToShow(); });
    }

    auto *chosen = static_cast<PlaceHolderAction *>(placeholders->exec(belowButton(backRefItem)));
    if (!chosen)
        return;
    replace->lineEdit()->insert(QLatin1Char('\\') + QString::number(chosen->id()));
}

void ZFindDialogPrivate::slotPlaceholdersAboutToShow()
{
    placeholders->clear();
    placeholders->addAction(
        new PlaceHolderAction(placeholders, zi18n("Complete Match").toString(), 0));
    // An expression that does not compile reports -1 captures: no entries.
    const int captures = patternExpression().captureCount();
    for (int i = 1; i <= captures; ++i) {
        placeholders->addAction(new PlaceHolderAction(
            placeholders, zi18n("Captured Text (%1)").subs(i).toString(), i));
    }
}

/*!
    \class ZFindDialog
    \brief The dialog in which the user types a search pattern and chooses
    find options.

    The dialog does not search. It checks the pattern, keeps a history of
    patterns and emits okClicked() when the user wants to search; the owner
    then reads pattern() and options(). Built in replace mode it also holds
    the widgets of the replace dialog.
*/

/*!
    \fn void ZFindDialog::optionsChanged()
    Emitted when the user ticks or clears an option box.
*/

/*!
    \fn void ZFindDialog::okClicked()
    Emitted when the user asks to search (Find, or Replace in a replace
    dialog) with a valid pattern, after it joined the history; read pattern()
    and options() then. A modal dialog has been accepted; a modeless one stays
    open, for its owner to hide.
*/

/*!
    \fn void ZFindDialog::cancelClicked()
    Emitted when the user closes the dialog with Close or Escape. The receiver
    may delete the dialog.
*/

/*!
    Builds a find dialog (in replace mode when \a replaceDialog is true) with
    the options \a options, the pattern history \a findStrings (installed at
    the first show) and, with \a hasSelection, the "Selected text" option
    available and checked.
*/
ZFindDialog::ZFindDialog(QWidget *parent, long options, const QStringList &findStrings,
                         bool hasSelection, bool replaceDialog)
    : ZFindDialog(*new ZFindDialogPrivate, parent, options, findStrings, hasSelection,
                  replaceDialog)
{
    setWindowTitle(zi18n("Find Text").toString());
}

/*!
    For derived dialogs: builds the dialog as the public constructor does, with
    \a dd, the private data of the derived class, which it takes ownership of.
*/
ZFindDialog::ZFindDialog(ZFindDialogPrivate &dd, QWidget *parent, long options,
                         const QStringList &findStrings, bool hasSelection, bool replaceDialog)
    : QDialog(parent)
    , d(&dd)
{
    d->q_ptr = this;
    d->init(replaceDialog, findStrings, hasSelection);
    setOptions(options);
}

/*!
    Destroys the dialog.
*/
ZFindDialog::~ZFindDialog()
{
    Q_D(ZFindDialog);
    d->releaseTogglingBoxes();
}

/*!
    Returns an empty widget inside the find group, below "Regular
    expression", for the caller's own controls. It is created on the first
    call; widgets placed in it before the first show join the tab order after
    the pattern menu button.
*/
QWidget *ZFindDialog::findExtension() const
{
    Q_D(const ZFindDialog);
    if (!d->findExtension) {
        auto *extension = new QWidget(d->findGrp);
        d->findLayout->addWidget(extension, 3, 0, 1, 2);
        const_cast<ZFindDialogPrivate *>(d)->findExtension = extension;
    }
    return d->findExtension;
}

/*!
    Returns the pattern history, newest first.
*/
QStringList ZFindDialog::findHistory() const
{
    Q_D(const ZFindDialog);
    return d->find->historyItems();
}

/*!
    Replaces the pattern history by \a strings and puts the newest entry,
    selected, into the find field. An empty list only clears the history.
*/
void ZFindDialog::setFindHistory(const QStringList &strings)
{
    Q_D(ZFindDialog);
    if (strings.isEmpty()) {
        d->find->clearHistory();
        return;
    }
    d->find->setHistoryItems(strings, true);
    d->showPatternSelected(strings.first());
}

/*!
    Tells the dialog whether the owner has a selection to search in. Without
    one, "Selected text" is disabled and unchecked.
*/
void ZFindDialog::setHasSelection(bool hasSelection)
{
    Q_D(ZFindDialog);
    d->setOptionSupported(d->selectedText, ZFind::SelectedText, hasSelection);
    if (!hasSelection)
        d->enableFromCursorIfAllowed();
}

/*!
    Tells the dialog whether the owner has a cursor to search from. The
    setSupports...() functions do the same for the other options: an
    unsupported option is disabled, unchecked and dropped by setOptions().
*/
void ZFindDialog::setHasCursor(bool hasCursor)
{
    Q_D(ZFindDialog);
    d->setOptionSupported(d->fromCursor, ZFind::FromCursor, hasCursor);
}

/*!
    Offers the "Find backwards" option when \a supports is true; otherwise
    disables and clears it.
*/
void ZFindDialog::setSupportsBackwardsFind(bool supports)
{
    Q_D(ZFindDialog);
    d->setOptionSupported(d->findBackwards, ZFind::FindBackwards, supports);
}

/*!
    Offers the "Case sensitive" option when \a supports is true; otherwise
    disables and clears it.
*/
void ZFindDialog::setSupportsCaseSensitiveFind(bool supports)
{
    Q_D(ZFindDialog);
    d->setOptionSupported(d->caseSensitive, ZFind::CaseSensitive, supports);
}

/*!
    Offers the "Whole words only" option when \a supports is true; otherwise
    disables and clears it.
*/
void ZFindDialog::setSupportsWholeWordsFind(bool supports)
{
    Q_D(ZFindDialog);
    d->setOptionSupported(d->wholeWordsOnly, ZFind::WholeWordsOnly, supports);
}

/*!
    Offers the "Regular expression" option and its edit button when
    \a supports is true; otherwise hides, disables and clears them.
*/
void ZFindDialog::setSupportsRegularExpressionFind(bool supports)
{
    Q_D(ZFindDialog);
    d->setOptionSupported(d->regExp, ZFind::RegularExpression, supports);
    d->regExpItem->setVisible(supports);
    d->regExp->setVisible(supports);
}

/*!
    Checks each find option's box exactly when its flag is in \a options and
    the owner supports it. Flags of unsupported options are dropped.
*/
void ZFindDialog::setOptions(long options)
{
    const auto apply = [this, options](QCheckBox *box, long flag) {
        box->setChecked((d->enabled & flag) && (options & flag));
    };
    apply(d->caseSensitive, ZFind::CaseSensitive);
    apply(d->wholeWordsOnly, ZFind::WholeWordsOnly);
    apply(d->fromCursor, ZFind::FromCursor);
    apply(d->findBackwards, ZFind::FindBackwards);
    apply(d->selectedText, ZFind::SelectedText);
    apply(d->regExp, ZFind::RegularExpression);
}

/*!
    Returns the checked find options as ZFind::Options flags.
*/
long ZFindDialog::options() const
{
    Q_D(const ZFindDialog);
    long options = 0;
    if (d->caseSensitive->isChecked())
        options |= ZFind::CaseSensitive;
    if (d->wholeWordsOnly->isChecked())
        options |= ZFind::WholeWordsOnly;
    if (d->fromCursor->isChecked())
        options |= ZFind::FromCursor;
    if (d->findBackwards->isChecked())
        options |= ZFind::FindBackwards;
    if (d->selectedText->isChecked())
        options |= ZFind::SelectedText;
    if (d->regExp->isChecked())
        options |= ZFind::RegularExpression;
    return options;
}

/*!
    Returns the text of the find field.
*/
QString ZFindDialog::pattern() const
{
    Q_D(const ZFindDialog);
    return d->find->currentText();
}

/*!
    Puts \a pattern, selected, into the find field. Set before the first
    show, it wins over the newest history entry.
*/
void ZFindDialog::setPattern(const QString &pattern)
{
    Q_D(ZFindDialog);
    d->showPatternSelected(pattern);
    d->pattern = pattern;
}

/*!
    Installs the history and the pattern on the first show and gives the find
    field the focus on every show.
*/
void ZFindDialog::showEvent(QShowEvent *e)
{
    Q_D(ZFindDialog);
    if (!d->initialShowDone) {
        d->initialShowDone = true;
        if (!d->findStrings.isEmpty())
            setFindHistory(d->findStrings);
        d->findStrings.clear();
        // A pattern set before the first show wins over the newest history entry.
        if (!d->pattern.isEmpty()) {
            d->showPatternSelected(d->pattern);
            d->pattern.clear();
        }
        if (d->findExtension) {
            QWidget *previous = d->regExpItem;
            const auto extensionWidgets = d->findExtension->findChildren<QWidget *>();
            for (QWidget *widget : extensionWidgets) {
                setTabOrder(previous, widget);
                previous = widget;
            }
            setTabOrder(previous, d->replace);
        }
    }
    d->find->setFocus();
    QDialog::showEvent(e);
}
