#include "zfindbar.h"
#include "zfindbar_p.h"

#include "zfindmatching_p.h"
#include "zreplace_p.h"

#include <VantroColorScheme/zcolorscheme.h>
#include <VantroI18n/zlocalizedstring.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <limits>

namespace
{
QColor mixed(const QColor &a, const QColor &b, int partsOfA, int parts)
{
    const auto mix = [&](int x, int y) { return (partsOfA * x + (parts - partsOfA) * y) / parts; };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// The colour of every visible match, as ZTextEdit paints its own.
QColor allMatchesColor(const QPalette &palette)
{
    return mixed(palette.color(QPalette::Highlight), palette.color(QPalette::Base), 2, 5);
}

QString keyName(const QKeySequence &key)
{
    return key.toString(QKeySequence::NativeText);
}

QString withKeys(const QString &text, const QString &keys)
{
    return zi18nc("@info:tooltip %1: what the control does, %2: its keys", "%1 (%2)").subs(text).subs(keys).toString();
}

// What the count label says, besides an expression's error.
QString noResultsText()
{
    return zi18nc("@info:status", "No results").toString();
}

QString shownOfTotalText(int shown, int total)
{
    return zi18ncp("@info:status %2: the match shown, %1: the number of matches", "%2 of %1", "%2 of %1")
        .subs(total)
        .subs(shown)
        .toString();
}

QString wrappedText(bool backwards)
{
    return backwards ? zi18nc("@info:status", "Continued from the bottom").toString()
                     : zi18nc("@info:status", "Continued from the top").toString();
}

QString replacingText(int percent)
{
    return zi18nc("@info:status %1: percent done", "Replacing… %1%").subs(percent).toString();
}

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

Qt::KeyboardModifiers modifiersOf(const QKeyEvent *event)
{
    // The keypad's Enter is Enter.
    return event->modifiers() & ~Qt::KeypadModifier;
}
}

ZFindBarPrivate::ZFindBarPrivate(ZFindBar *q)
    : q_ptr(q)
{
}

ZFindBarPrivate::~ZFindBarPrivate() = default;

void ZFindBarPrivate::init()
{
    Q_Q(ZFindBar);
    // The fields share a column, so that they line up whatever the
    // controls beside them.
    auto *rows = new QGridLayout(q);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(2);
    buildFindRow();
    buildReplaceRow();
    rows->addWidget(findField, 0, 0);
    rows->addWidget(findRow, 0, 1);
    rows->addWidget(replaceField, 1, 0);
    rows->addWidget(replaceRow, 1, 1);
    rows->setColumnStretch(0, 1);
    showReplaceRow(false);

    noteTimer.setSingleShot(true);
    noteTimer.setInterval(noteDurationMs);
    QObject::connect(&noteTimer, &QTimer::timeout, q, [this] {
        note.clear();
        updateCount();
    });
    highlightTimer.setSingleShot(true);
    highlightTimer.setInterval(0);
    QObject::connect(&highlightTimer, &QTimer::timeout, q, [this] { refreshHighlights(); });

    // The bar's keys work wherever the focus is in the bar, before the
    // application's shortcuts and the controls' own bindings.
    const auto controls = q->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (control->focusPolicy() != Qt::NoFocus)
            control->installEventFilter(q);
    }
    q->setFocusProxy(findField);
    q->hide();
}

void ZFindBarPrivate::describe(QWidget *control, const QString &accessibleName, const QString &keys)
{
    control->setAccessibleName(accessibleName);
    control->setToolTip(keys.isEmpty() ? accessibleName : withKeys(accessibleName, keys));
}

QToolButton *ZFindBarPrivate::newToggle(const QString &name, const QString &text, const QString &accessibleName,
                                        const QKeySequence &key)
{
    auto *button = newButton(name, text, accessibleName);
    button->setCheckable(true);
    describe(button, accessibleName, keyName(key));
    return button;
}

QToolButton *ZFindBarPrivate::newButton(const QString &name, const QString &text, const QString &accessibleName)
{
    Q_Q(ZFindBar);
    auto *button = new QToolButton(q);
    button->setObjectName(name);
    button->setText(text);
    button->setAutoRaise(true);
    // Reachable by Tab: a keyboard-only user must get at every control.
    button->setFocusPolicy(Qt::StrongFocus);
    describe(button, accessibleName, QString());
    return button;
}

void ZFindBarPrivate::buildFindRow()
{
    Q_Q(ZFindBar);
    findRow = new QWidget(q);
    auto *layout = new QHBoxLayout(findRow);
    layout->setContentsMargins(0, 0, 0, 0);

    findField = new QLineEdit(q);
    findField->setObjectName(QStringLiteral("findField"));
    findField->setMaxLength(std::numeric_limits<int>::max());
    findField->setPlaceholderText(zi18nc("@info:placeholder", "Find").toString());
    describe(findField, zi18nc("@label:textbox", "Find").toString(),
             zi18nc("@info:tooltip the keys of the find field", "Enter, Shift+Enter; Up and Down for earlier searches")
                 .toString());

    matchCount = new QLabel(findRow);
    matchCount->setObjectName(QStringLiteral("matchCount"));
    // As wide as what it says most, so that the field does not jump when a
    // note comes and goes.
    int labelWidth = 0;
    for (const QString &text : {shownOfTotalText(8888, 8888), noResultsText(), wrappedText(false), wrappedText(true),
                                replacingText(100), ZReplaceRules::replacementCountText(8888)})
        labelWidth = std::max(labelWidth, matchCount->fontMetrics().horizontalAdvance(text));
    matchCount->setMinimumWidth(labelWidth);

    const QString previousKeys = keyName(QKeySequence(Qt::SHIFT | Qt::Key_Return)) + QLatin1String(", ") + keyName(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    const QString nextKeys = keyName(Qt::Key_Return) + QLatin1String(", ") + keyName(Qt::Key_F3);
    previousButton = newButton(QStringLiteral("previousButton"), QString(), zi18nc("@action:button", "Previous match").toString());
    previousButton->setIcon(QIcon::fromTheme(QStringLiteral("go-up"), q->style()->standardIcon(QStyle::SP_ArrowUp)));
    describe(previousButton, previousButton->accessibleName(), previousKeys);
    nextButton = newButton(QStringLiteral("nextButton"), QString(), zi18nc("@action:button", "Next match").toString());
    nextButton->setIcon(QIcon::fromTheme(QStringLiteral("go-down"), q->style()->standardIcon(QStyle::SP_ArrowDown)));
    describe(nextButton, nextButton->accessibleName(), nextKeys);

    caseSensitive = newToggle(QStringLiteral("caseSensitive"), QStringLiteral("Aa"),
                              zi18nc("@option:check", "Match case").toString(), QKeySequence(Qt::ALT | Qt::Key_C));
    wholeWords = newToggle(QStringLiteral("wholeWords"), QStringLiteral("\"ab\""),
                           zi18nc("@option:check", "Whole words only").toString(), QKeySequence(Qt::ALT | Qt::Key_W));
    regularExpression = newToggle(QStringLiteral("regularExpression"), QStringLiteral(".*"),
                                  zi18nc("@option:check", "Regular expression").toString(), QKeySequence(Qt::ALT | Qt::Key_R));
    const QString inSelectionText = zi18nc("@option:check", "In selection").toString();
    inSelection = newToggle(QStringLiteral("inSelection"), inSelectionText, inSelectionText, QKeySequence(Qt::ALT | Qt::Key_L));

    closeButton = newButton(QStringLiteral("closeButton"), QString(), zi18nc("@action:button", "Close the find bar").toString());
    closeButton->setIcon(QIcon::fromTheme(QStringLiteral("window-close"), q->style()->standardIcon(QStyle::SP_TitleBarCloseButton)));
    describe(closeButton, closeButton->accessibleName(), keyName(Qt::Key_Escape));

    layout->addWidget(matchCount);
    layout->addWidget(previousButton);
    layout->addWidget(nextButton);
    layout->addWidget(caseSensitive);
    layout->addWidget(wholeWords);
    layout->addWidget(regularExpression);
    layout->addWidget(inSelection);
    layout->addWidget(closeButton);

    QObject::connect(findField, &QLineEdit::textChanged, q, [this] {
        if (!walkingHistory)
            historyIndex = -1;
        scheduleSearch();
    });
    QObject::connect(previousButton, &QToolButton::clicked, q, &ZFindBar::findPrevious);
    QObject::connect(nextButton, &QToolButton::clicked, q, &ZFindBar::findNext);
    for (QToolButton *toggle : {caseSensitive, wholeWords, regularExpression}) {
        QObject::connect(toggle, &QToolButton::toggled, q, [this] {
            // The user stays where they are: the search goes on from the match shown.
            const ZSearchContext::Match shown = currentMatch();
            if (shown.isValid())
                origin = shown.start;
            search();
        });
    }
    QObject::connect(inSelection, &QToolButton::toggled, q, [this](bool on) {
        if (on && (scope.isNull() || !scope.hasSelection())) {
            const QTextCursor selection = textCursor();
            if (!selection.hasSelection() || selection == current) {
                // Nothing to search in.
                inSelection->setChecked(false);
                return;
            }
            scope = selection;
        }
        if (on)
            origin = scope.selectionStart();
        search();
    });
    QObject::connect(closeButton, &QToolButton::clicked, q, &QWidget::hide);
}

void ZFindBarPrivate::buildReplaceRow()
{
    Q_Q(ZFindBar);
    replaceRow = new QWidget(q);
    auto *layout = new QHBoxLayout(replaceRow);
    layout->setContentsMargins(0, 0, 0, 0);

    replaceField = new QLineEdit(q);
    replaceField->setObjectName(QStringLiteral("replaceField"));
    replaceField->setMaxLength(std::numeric_limits<int>::max());
    replaceField->setPlaceholderText(zi18nc("@info:placeholder", "Replace with").toString());
    describe(replaceField, zi18nc("@label:textbox", "Replace with").toString(), keyName(Qt::Key_Return));

    replaceButton = newButton(QStringLiteral("replaceButton"), zi18nc("@action:button", "Replace").toString(),
                              zi18nc("@action:button", "Replace").toString());
    describe(replaceButton, replaceButton->accessibleName(), keyName(Qt::Key_Return));
    replaceAllButton = newButton(QStringLiteral("replaceAllButton"), zi18nc("@action:button", "Replace All").toString(),
                                 zi18nc("@action:button", "Replace All").toString());
    describe(replaceAllButton, replaceAllButton->accessibleName(), keyName(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return)));
    preserveCase = newToggle(QStringLiteral("preserveCase"), zi18nc("@option:check", "Preserve case").toString(),
                             zi18nc("@option:check", "Preserve case").toString(), QKeySequence(Qt::ALT | Qt::Key_P));

    // In the buttons' place while a long Replace All runs.
    replaceProgress = new QProgressBar(replaceRow);
    replaceProgress->setObjectName(QStringLiteral("replaceProgress"));
    replaceProgress->setRange(0, 100);
    replaceProgress->setAccessibleName(zi18nc("@info:progress", "Progress of Replace All").toString());
    replaceProgress->hide();
    cancelButton = newButton(QStringLiteral("cancelButton"), zi18nc("@action:button", "Cancel").toString(),
                             zi18nc("@action:button", "Cancel Replace All").toString());
    describe(cancelButton, cancelButton->accessibleName(), keyName(Qt::Key_Escape));
    cancelButton->hide();

    layout->addWidget(replaceButton);
    layout->addWidget(replaceAllButton);
    layout->addWidget(replaceProgress);
    layout->addWidget(cancelButton);
    layout->addWidget(preserveCase);
    layout->addStretch(1);

    QObject::connect(replaceButton, &QToolButton::clicked, q, [this] { replaceCurrent(); });
    QObject::connect(replaceAllButton, &QToolButton::clicked, q, [this] { replaceAll(); });
    QObject::connect(cancelButton, &QToolButton::clicked, q, [this] {
        if (replacing && context)
            context->cancelReplaceAll();
    });
}

void ZFindBarPrivate::showReplaceRow(bool show)
{
    replaceField->setVisible(show);
    replaceRow->setVisible(show);
}

// While a long Replace All runs, its progress and Cancel stand where Replace
// and Replace All were; the focus goes along, so that a keyboard user can
// cancel as well.
void ZFindBarPrivate::showReplaceProgress(bool show)
{
    if (show == replaceProgress->isVisible())
        return;
    const bool hadFocus = replaceButton->hasFocus() || replaceAllButton->hasFocus() || cancelButton->hasFocus();
    replaceButton->setVisible(!show);
    replaceAllButton->setVisible(!show);
    replaceProgress->setVisible(show);
    cancelButton->setVisible(show);
    if (hadFocus)
        (show ? cancelButton : replaceAllButton)->setFocus(Qt::OtherFocusReason);
}

void ZFindBarPrivate::bind(QWidget *edit, QTextEdit *newRichEdit, QPlainTextEdit *newPlainEdit)
{
    Q_Q(ZFindBar);
    if (edit && edit == this->edit())
        return;
    clearHighlights();
    if (QAbstractScrollArea *old = scrollArea()) {
        old->viewport()->removeEventFilter(q);
        QObject::disconnect(editGone);
        QObject::disconnect(scrolled);
        QObject::disconnect(scrolledSideways);
        QObject::disconnect(scrolledByLines);
    }
    richEdit = newRichEdit;
    plainEdit = newPlainEdit;
    dropContext();
    if (!edit) {
        updateCount();
        return;
    }
    // Without its edit the bar does nothing: the context goes with it.
    editGone = QObject::connect(edit, &QObject::destroyed, q, [this] {
        dropContext();
        updateCount();
    });
    QAbstractScrollArea *area = scrollArea();
    area->viewport()->installEventFilter(q);
    scrolled = QObject::connect(area->verticalScrollBar(), &QScrollBar::valueChanged, q, [this] { scheduleHighlights(); });
    scrolledSideways =
        QObject::connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, q, [this] { scheduleHighlights(); });
    // A QPlainTextEdit that scrolls to show its cursor moves its scroll bar
    // without a word: it says so only to whoever paints beside its lines.
    if (plainEdit) {
        scrolledByLines = QObject::connect(plainEdit, &QPlainTextEdit::updateRequest, q, [this](const QRect &, int dy) {
            if (dy != 0)
                scheduleHighlights();
        });
    }
    if (q->isVisible())
        search();
}

QWidget *ZFindBarPrivate::edit() const
{
    if (richEdit)
        return richEdit;
    return plainEdit;
}

QAbstractScrollArea *ZFindBarPrivate::scrollArea() const
{
    if (richEdit)
        return richEdit;
    return plainEdit;
}

QTextDocument *ZFindBarPrivate::document() const
{
    if (richEdit)
        return richEdit->document();
    if (plainEdit)
        return plainEdit->document();
    return nullptr;
}

QTextCursor ZFindBarPrivate::textCursor() const
{
    if (richEdit)
        return richEdit->textCursor();
    if (plainEdit)
        return plainEdit->textCursor();
    return QTextCursor();
}

void ZFindBarPrivate::setTextCursor(const QTextCursor &cursor)
{
    if (richEdit) {
        richEdit->setTextCursor(cursor);
        richEdit->ensureCursorVisible();
    } else if (plainEdit) {
        plainEdit->setTextCursor(cursor);
        plainEdit->ensureCursorVisible();
    }
}

bool ZFindBarPrivate::isReadOnly() const
{
    if (richEdit)
        return richEdit->isReadOnly();
    return plainEdit && plainEdit->isReadOnly();
}

void ZFindBarPrivate::dropContext()
{
    QObject::disconnect(laidOut);
    context.reset();
    current = QTextCursor();
    scope = QTextCursor();
}

// The edit may have been given another document since the last search.
void ZFindBarPrivate::ensureContext()
{
    Q_Q(ZFindBar);
    QTextDocument *document = this->document();
    if (context && context->document() == document)
        return;
    dropContext();
    if (!document)
        return;
    context.reset(new ZSearchContext(document));
    // A child by name, for applications that tune it (how soon a long
    // Replace All shows its progress); the bar owns it all the same.
    context->setObjectName(QStringLiteral("searchContext"));
    context->setParent(q);
    // What the view shows changes with the layout too: a QTextEdit lays a
    // long text out in steps after it is set, and a new font or width wraps
    // the lines anew, without the view scrolling.
    laidOut = QObject::connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, q,
                               [this] { scheduleHighlights(); });
    QObject::connect(context.get(), &ZSearchContext::matchCountChanged, q, [this] {
        if (firstPending && context->isCountComplete())
            selectFirstFromOrigin();
        updateCount();
    });
    QObject::connect(context.get(), &ZSearchContext::matchesChanged, q, [this](int, int to) {
        countedTo = std::max(countedTo, to);
        if (firstPending && to > origin)
            selectFirstFromOrigin();
        scheduleHighlights();
        updateCount();
    });
    QObject::connect(context.get(), &ZSearchContext::replaceAllProgress, q, [this](int done, int total) {
        const int percent = total > 0 ? int(qint64(done) * 100 / total) : 0;
        showReplaceProgress(true);
        replaceProgress->setValue(percent);
        matchCount->setText(replacingText(percent));
    });
}

void ZFindBarPrivate::open(bool withReplace)
{
    Q_Q(ZFindBar);
    showReplaceRow(withReplace && !isReadOnly());
    takeSelection();
    q->show();
    findField->setFocus(Qt::ShortcutFocusReason);
    findField->selectAll();
    search();
}

/*
    A selection within one line is what the user wants to find; one over
    several lines is where: it becomes the scope and the pattern stays.
*/
void ZFindBarPrivate::takeSelection()
{
    const QTextCursor selection = textCursor();
    origin = selection.selectionStart();
    if (!selection.hasSelection() || selection == current)
        return;
    const QTextDocument *document = selection.document();
    const bool oneLine = document->findBlock(selection.selectionStart()) == document->findBlock(selection.selectionEnd());
    if (oneLine) {
        const QSignalBlocker blocker(findField);
        findField->setText(selection.selectedText());
        if (inSelection->isChecked()) {
            const QSignalBlocker toggleBlocker(inSelection);
            inSelection->setChecked(false);
        }
        return;
    }
    scope = selection;
    const QSignalBlocker blocker(inSelection);
    inSelection->setChecked(true);
}

ZSearchSettings ZFindBarPrivate::settingsFromControls() const
{
    ZSearchSettings::Options options;
    if (caseSensitive->isChecked())
        options |= ZSearchSettings::CaseSensitive;
    if (wholeWords->isChecked())
        options |= ZSearchSettings::WholeWordsOnly;
    if (regularExpression->isChecked())
        // The bar has no switch for them: an expression's replacement may
        // always refer to its groups and convert their case.
        options |= ZSearchSettings::RegularExpression | ZSearchSettings::BackReference | ZSearchSettings::CaseConversion;
    if (preserveCase->isChecked())
        options |= ZSearchSettings::PreserveCase;
    return ZSearchSettings(findField->text(), options);
}

bool ZFindBarPrivate::patternIsValid(QString *reason) const
{
    if (!regularExpression->isChecked() || findField->text().isEmpty())
        return true;
    const QRegularExpression expression =
        ZFindMatching::expressionFor(findField->text(), settingsFromControls().engineOptions());
    if (expression.isValid())
        return true;
    *reason = expression.errorString();
    return false;
}

void ZFindBarPrivate::updateScope()
{
    if (!context)
        return;
    if (inSelection->isChecked() && !scope.isNull() && scope.hasSelection())
        context->setScope(scope.selectionStart(), scope.selectionEnd());
    else
        context->clearScope();
}

// A change of the pattern or of an option: the search starts again from the origin.
void ZFindBarPrivate::search()
{
    Q_Q(ZFindBar);
    searchPending = false;
    if (!q->isVisible())
        return;
    ensureContext();
    invalidReason.clear();
    invalidPattern = !patternIsValid(&invalidReason);
    setFieldTint(invalidPattern);
    note.clear();
    noteTimer.stop();
    if (!context) {
        updateCount();
        return;
    }
    // Whatever the old pattern's first match was, it is not wanted now.
    firstPending = false;
    ZSearchSettings settings = settingsFromControls();
    if (invalidPattern)
        settings.setPattern(QString());
    {
        // What the context says while it starts again is about the old
        // search; the new one is looked at below.
        const QSignalBlocker blocker(context.get());
        updateScope();
        context->setSettings(settings);
    }
    countedTo = context->scopeStart();
    if (settings.pattern().isEmpty()) {
        firstPending = false;
        clearCurrent();
        scheduleHighlights();
        updateCount();
        return;
    }
    firstPending = true;
    if (document()->characterCount() <= immediateSearchLength)
        selectFirstFromOrigin();
    scheduleHighlights();
    updateCount();
}

void ZFindBarPrivate::selectFirstFromOrigin()
{
    firstPending = false;
    if (!context)
        return;
    const int from = std::max(origin, context->scopeStart());
    ZSearchContext::Match match = context->nextMatch(from);
    if (!match.isValid() || match.start > context->scopeEnd())
        match = context->nextMatch(context->scopeStart());
    if (match.isValid())
        select(match);
    else
        clearCurrent();
}

/*
    Keys that arrive in one turn of the event loop (a busy moment, keys
    sent together) search once, for what the field says after them: the
    search is posted, so the context starts again (and copies the text)
    once, and never counts for a pattern already typed over.
*/
void ZFindBarPrivate::scheduleSearch()
{
    Q_Q(ZFindBar);
    if (searchPending)
        return;
    searchPending = true;
    QMetaObject::invokeMethod(
        q,
        [this] {
            if (searchPending)
                search();
        },
        Qt::QueuedConnection);
}

// What the user does next is about what the field says now.
void ZFindBarPrivate::flushSearch()
{
    if (searchPending)
        search();
}

// Whether the context knows the matches at position without searching
// there first: on a long text the count gets there in slices.
bool ZFindBarPrivate::isCounted(int position) const
{
    return context
        && (context->isCountComplete() || position < countedTo
            || document()->characterCount() <= immediateSearchLength);
}

void ZFindBarPrivate::step(bool backwards)
{
    flushSearch();
    if (!context || invalidPattern || context->settings().pattern().isEmpty())
        return;
    rememberPattern();
    firstPending = false;
    const ZSearchContext::Match shown = currentMatch();
    ZSearchContext::Match match;
    if (backwards) {
        match = context->previousMatch(shown.isValid() ? shown.start : textCursor().selectionStart());
        if (!match.isValid()) {
            match = context->previousMatch(context->scopeEnd() + 1);
            if (match.isValid())
                showNote(wrappedText(true));
        }
    } else {
        match = context->nextMatch(shown.isValid() ? shown.start + 1 : textCursor().selectionStart());
        if (!match.isValid()) {
            match = context->nextMatch(context->scopeStart());
            if (match.isValid())
                showNote(wrappedText(false));
        }
    }
    if (match.isValid())
        select(match);
    updateCount();
}

// Find-next and find-previous from the edit's keys: they need not have the
// bar open.
void ZFindBarPrivate::stepShowing(bool backwards)
{
    Q_Q(ZFindBar);
    if (!q->isVisible() && findField->text().isEmpty()) {
        open(false);
        return;
    }
    if (!q->isVisible()) {
        // On from the match the user left selected, not from where the bar
        // was opened before.
        origin = textCursor().selectionStart();
        q->show();
        search();
    }
    step(backwards);
}

void ZFindBarPrivate::select(const ZSearchContext::Match &match)
{
    QTextCursor cursor = textCursor();
    if (cursor.isNull())
        return;
    cursor.setPosition(match.start);
    cursor.setPosition(match.start + match.length, QTextCursor::KeepAnchor);
    current = cursor;
    setTextCursor(cursor);
    scheduleHighlights();
    updateCount();
}

// The match the edit's selection is on: once the user has moved the cursor
// away, no match is the current one.
ZSearchContext::Match ZFindBarPrivate::currentMatch() const
{
    const QTextCursor cursor = textCursor();
    if (!context || cursor.isNull() || cursor.document() != context->document())
        return ZSearchContext::Match();
    const int start = cursor.selectionStart();
    if (!isCounted(start))
        return ZSearchContext::Match();
    const ZSearchContext::Match match = context->nextMatch(start);
    if (match.start != start || match.length != cursor.selectionEnd() - start)
        return ZSearchContext::Match();
    return match;
}

// Leaves the user's cursor where the bar put it, without the selection of a
// match that is no longer searched for.
void ZFindBarPrivate::clearCurrent()
{
    const QTextCursor cursor = textCursor();
    if (!current.isNull() && cursor.hasSelection() && cursor == current) {
        QTextCursor collapsed = cursor;
        collapsed.setPosition(origin);
        setTextCursor(collapsed);
    }
    current = QTextCursor();
    updateCount();
}

void ZFindBarPrivate::updateCount()
{
    Q_Q(ZFindBar);
    int total = -1;
    int ordinal = 0;
    QString text;
    const bool searching = context && !invalidPattern && !context->settings().pattern().isEmpty();
    if (invalidPattern) {
        text = invalidReason;
    } else if (searching) {
        total = context->matchCount();
        const ZSearchContext::Match shown = currentMatch();
        if (total >= 0 && shown.isValid())
            ordinal = context->ordinalOf(shown.start);
        if (total == 0)
            text = noResultsText();
        else if (total > 0 && ordinal > 0)
            text = shownOfTotalText(ordinal, total);
        else if (total > 0)
            text = zi18ncp("@info:status", "1 result", "%1 results").subs(total).toString();
    } else {
        total = 0;
    }
    if (!note.isEmpty() && !invalidPattern)
        text = note;
    // The label's text is its accessible name: QLabel tells assistive
    // technology of every change, and a screen reader reads the count out.
    if (!replacing && matchCount->text() != text)
        matchCount->setText(text);
    if (ordinal != announcedCurrent || total != announcedTotal) {
        announcedCurrent = ordinal;
        announcedTotal = total;
        Q_EMIT q->matchCountChanged(ordinal, total);
    }
}

void ZFindBarPrivate::showNote(const QString &text)
{
    note = text;
    noteTimer.start();
    updateCount();
}

void ZFindBarPrivate::setFieldTint(bool invalid)
{
    QPalette palette = findField->parentWidget()->palette();
    if (invalid) {
        const QColor negative = ZColorScheme(QPalette::Active, ZColorScheme::View).foreground(ZColorScheme::NegativeText).color();
        palette.setColor(QPalette::Base, mixed(negative, palette.color(QPalette::Base), 1, 4));
    }
    findField->setPalette(palette);
}

void ZFindBarPrivate::scheduleHighlights()
{
    highlightTimer.start();
}

void ZFindBarPrivate::refreshHighlights()
{
    Q_Q(ZFindBar);
    applyHighlights(q->isVisible());
}

void ZFindBarPrivate::applyHighlights(bool show)
{
    QAbstractScrollArea *area = scrollArea();
    if (!area)
        return;
    QList<QTextEdit::ExtraSelection> selections =
        richEdit ? richEdit->extraSelections() : plainEdit->extraSelections();
    selections.erase(std::remove_if(selections.begin(), selections.end(),
                                    [](const QTextEdit::ExtraSelection &selection) {
                                        return selection.format.hasProperty(highlightProperty);
                                    }),
                     selections.end());
    if (show && context && !invalidPattern && !context->settings().pattern().isEmpty()) {
        const QRect rect = area->viewport()->rect();
        const QTextCursor first = richEdit ? richEdit->cursorForPosition(rect.topLeft())
                                           : plainEdit->cursorForPosition(rect.topLeft());
        const QTextCursor last = richEdit ? richEdit->cursorForPosition(rect.bottomRight())
                                          : plainEdit->cursorForPosition(rect.bottomRight());
        const QTextDocument *document = this->document();
        // At the top the view starts with the text. The layout is not asked
        // there: while a QTextEdit still lays a long text out, the blocks it
        // has not reached yet all claim the top left corner.
        const QScrollBar *vertical = area->verticalScrollBar();
        const int from = vertical->value() == vertical->minimum() ? 0 : first.block().position();
        const QTextBlock lastBlock = document->findBlock(last.position());
        int to = lastBlock.position() + lastBlock.length();
        // Only what the count has reached: the rest lights up as it gets there.
        if (!isCounted(to))
            to = std::min(to, countedTo);
        QTextCharFormat format;
        format.setBackground(allMatchesColor(area->palette()));
        format.setProperty(highlightProperty, true);
        const ZSearchContext::Match shown = currentMatch();
        QTextCharFormat shownFormat;
        shownFormat.setBackground(area->palette().color(QPalette::Active, QPalette::Highlight));
        shownFormat.setForeground(area->palette().color(QPalette::Active, QPalette::HighlightedText));
        shownFormat.setProperty(highlightProperty, true);
        const auto matches = to > from ? context->matchesIn(from, to) : QVector<ZSearchContext::Match>();
        for (const ZSearchContext::Match &match : matches) {
            if (match.length == 0)
                continue;
            QTextEdit::ExtraSelection selection;
            selection.cursor = QTextCursor(this->document());
            selection.cursor.setPosition(match.start);
            selection.cursor.setPosition(match.start + match.length, QTextCursor::KeepAnchor);
            selection.format = match == shown ? shownFormat : format;
            selections.append(selection);
        }
    }
    if (richEdit)
        richEdit->setExtraSelections(selections);
    else
        plainEdit->setExtraSelections(selections);
}

void ZFindBarPrivate::clearHighlights()
{
    highlightTimer.stop();
    applyHighlights(false);
}

void ZFindBarPrivate::replaceCurrent()
{
    flushSearch();
    if (!context || isReadOnly() || invalidPattern || context->settings().pattern().isEmpty())
        return;
    rememberPattern();
    const ZSearchContext::Match match = currentMatch();
    if (!match.isValid()) {
        step(false);
        return;
    }
    QTextCursor after = current;
    if (!context->replace(match, replaceField->text()))
        return;
    // The cursor selecting the match now stands after the replacement; an
    // empty match is passed by, or it would be replaced again and again.
    const int next = after.position() + (match.length == 0 ? 1 : 0);
    ZSearchContext::Match found = context->nextMatch(next);
    if (!found.isValid()) {
        found = context->nextMatch(context->scopeStart());
        if (found.isValid())
            showNote(wrappedText(false));
    }
    if (found.isValid()) {
        select(found);
    } else {
        QTextCursor cursor = textCursor();
        cursor.setPosition(after.position());
        current = QTextCursor();
        setTextCursor(cursor);
        updateCount();
    }
}

void ZFindBarPrivate::replaceAll()
{
    flushSearch();
    if (!context || isReadOnly() || invalidPattern || context->settings().pattern().isEmpty() || replacing)
        return;
    rememberPattern();
    const QPointer<ZFindBar> self(q_ptr);
    replacing = true;
    const int replacements = context->replaceAll(replaceField->text());
    if (!self)
        return;
    replacing = false;
    showReplaceProgress(false);
    current = QTextCursor();
    if (replacements >= 0)
        showNote(ZReplaceRules::replacementCountText(replacements));
    else
        showNote(zi18nc("@info:status", "Replacing was cancelled").toString());
    scheduleHighlights();
}

void ZFindBarPrivate::rememberPattern()
{
    const QString pattern = findField->text();
    if (pattern.isEmpty())
        return;
    history.removeAll(pattern);
    history.append(pattern);
    historyIndex = -1;
}

void ZFindBarPrivate::walkHistory(int direction)
{
    if (history.isEmpty())
        return;
    if (historyIndex < 0) {
        if (direction > 0)
            return;
        typedPattern = findField->text();
        historyIndex = history.size();
        // The text shown is the newest pattern already: start one further back.
        if (history.constLast() == typedPattern)
            --historyIndex;
    }
    const int index = historyIndex + direction;
    if (index < 0)
        return;
    walkingHistory = true;
    if (index >= history.size()) {
        historyIndex = -1;
        findField->setText(typedPattern);
    } else {
        historyIndex = index;
        findField->setText(history.at(index));
    }
    walkingHistory = false;
    findField->selectAll();
}

/*
    The keys of the bar. With perform false only says whether the key is
    one (the shortcut-override phase, so that the application's shortcuts
    do not take it while the focus is in the bar).
*/
bool ZFindBarPrivate::handleKey(QObject *watched, const QKeyEvent *event, bool perform)
{
    Q_Q(ZFindBar);
    const Qt::KeyboardModifiers modifiers = modifiersOf(event);
    const int key = event->key();
    const auto run = [perform](const auto &action) {
        if (perform)
            action();
        return true;
    };
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        return run([&] {
            if (replacing && context)
                context->cancelReplaceAll();
            else
                q->hide();
        });
    }
    if (key == Qt::Key_F3 && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier))
        return run([&] { step(modifiers == Qt::ShiftModifier); });
    if (modifiers == Qt::AltModifier) {
        const struct {
            int key;
            QToolButton *toggle;
        } toggles[] = {{Qt::Key_C, caseSensitive}, {Qt::Key_W, wholeWords}, {Qt::Key_R, regularExpression},
                       {Qt::Key_L, inSelection},   {Qt::Key_P, preserveCase}};
        for (const auto &entry : toggles) {
            if (entry.key == key && entry.toggle->isVisibleTo(q) && entry.toggle->isEnabled())
                return run([&] { entry.toggle->toggle(); });
        }
        return false;
    }
    if (isEnter(event) && modifiers == (Qt::ControlModifier | Qt::AltModifier) && replaceRow->isVisible())
        return run([&] { replaceAll(); });
    if (watched == findField) {
        if (isEnter(event) && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier))
            return run([&] { step(modifiers == Qt::ShiftModifier); });
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && modifiers == Qt::NoModifier)
            return run([&] { walkHistory(key == Qt::Key_Up ? -1 : 1); });
    }
    if (watched == replaceField && isEnter(event) && modifiers == Qt::NoModifier)
        return run([&] { replaceCurrent(); });
    return false;
}

/*!
    \class ZFindBar
    \brief An inline find and replace bar for a QTextEdit or a
    QPlainTextEdit, to be put under it.

    The bar searches as the user types: the first match from where it was
    opened is selected, every visible match is highlighted, and the label
    beside the field says "3 of 17" or "No results". Enter and F3 go to the
    next match, Shift+Enter and Shift+F3 to the previous one, wrapping around
    at the ends with a word in the label instead of a box; Escape closes the
    bar and gives the focus back to the edit, leaving the match selected.
    Alt+C, Alt+W, Alt+R and Alt+L switch case sensitivity, whole words,
    regular expressions and find in the selection; Up and Down in the field
    bring back the patterns searched for before. showReplace() adds a row
    for the replacement: Enter there (or Replace) replaces the match and
    goes to the next, Replace All (Ctrl+Alt+Enter) replaces every match in
    one undo step, and Alt+P preserves the case of what is replaced. A long
    Replace All shows its progress in the row, with Cancel (or Escape)
    leaving the text and the undo stack as they were. In
    regular-expression mode the replacement may refer to groups and use
    \\U, \\L, \\u, \\l and \\E.

    The count and the highlights stay right while the user edits the text:
    the bar asks a ZSearchContext on the edit's document, which follows
    every change. Its controls have object names (findField, replaceField,
    matchCount, caseSensitive, wholeWords, regularExpression, inSelection,
    preserveCase, previousButton, nextButton, replaceButton,
    replaceAllButton, closeButton; while a long Replace All runs,
    replaceProgress and cancelButton) for applications and tests; its
    ZSearchContext is the child named searchContext, once the bar has
    searched.

    A ZTextEdit given the bar with ZTextEdit::setFindBar() uses it for its
    find, find-next, find-previous and replace keys and menu entries.
*/

/*!
    \fn void ZFindBar::matchCountChanged(int current, int total)

    Emitted when the label's count changes: \a current is the ordinal of the
    match shown, 0 when none is; \a total the number of matches, -1 while it
    is being counted.
*/

/*!
    Creates a hidden bar with no edit yet.
*/
ZFindBar::ZFindBar(QWidget *parent)
    : ZFindBar(*new ZFindBarPrivate(this), parent)
{
}

/*!
    For derived bars: creates the bar with \a dd, the private data of the
    derived class, which it takes ownership of.
*/
ZFindBar::ZFindBar(ZFindBarPrivate &dd, QWidget *parent)
    : QWidget(parent)
    , d(&dd)
{
    d->init();
}

ZFindBar::~ZFindBar()
{
    d->highlightTimer.stop();
    d->clearHighlights();
    if (QAbstractScrollArea *area = d->scrollArea())
        area->viewport()->removeEventFilter(this);
    QObject::disconnect(d->editGone);
    QObject::disconnect(d->laidOut);
}

/*!
    Searches \a edit from now on (nullptr: none). The bar follows the edit's
    lifetime: once the edit is deleted, the bar does nothing.
*/
void ZFindBar::setTextEdit(QTextEdit *edit)
{
    d->bind(edit, edit, nullptr);
}

/*!
    \overload
*/
void ZFindBar::setTextEdit(QPlainTextEdit *edit)
{
    d->bind(edit, nullptr, edit);
}

/*!
    The edit the bar searches, or nullptr.
*/
QWidget *ZFindBar::textEdit() const
{
    return d->edit();
}

/*!
    Shows the bar with its find row and puts the focus into the field. A
    selection within one line becomes the pattern; a selection over several
    lines becomes the stretch to search in (\c inSelection is switched on)
    and the pattern stays.
*/
void ZFindBar::showFind()
{
    d->open(false);
}

/*!
    Shows the bar with its find and replace rows, as showFind() does; a
    read-only edit gets the find row only.
*/
void ZFindBar::showReplace()
{
    d->open(true);
}

/*!
    Selects the next match, after the end wrapping around to the first.
    Shows the bar first when it is hidden; without a pattern it is
    showFind().
*/
void ZFindBar::findNext()
{
    d->stepShowing(false);
}

/*!
    Selects the previous match, before the first wrapping around to the
    last. Shows the bar first when it is hidden; without a pattern it is
    showFind().
*/
void ZFindBar::findPrevious()
{
    d->stepShowing(true);
}

/*!
    Takes the bar's keys (Escape, F3, the toggles' Alt keys, Enter and Up and
    Down in the fields) wherever the focus is in the bar, before the
    application's shortcuts; and notices when the edit's view changes size or font.
*/
bool ZFindBar::eventFilter(QObject *watched, QEvent *event)
{
    const auto *control = qobject_cast<QWidget *>(watched);
    const bool inBar = control && isAncestorOf(control);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        if (inBar && d->handleKey(watched, static_cast<QKeyEvent *>(event), event->type() == QEvent::KeyPress)) {
            event->accept();
            return true;
        }
        break;
    case QEvent::Resize:
    case QEvent::FontChange:
        if (d->edit() && watched == d->scrollArea()->viewport())
            d->scheduleHighlights();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

/*!
    Takes the highlights away, gives the focus back to the edit and keeps
    the match selected.
*/
void ZFindBar::hideEvent(QHideEvent *event)
{
    // A window that is minimised keeps its bar as it was.
    if (event->spontaneous()) {
        QWidget::hideEvent(event);
        return;
    }
    // Closed while replacing all: the user does not want it done.
    if (d->replacing && d->context)
        d->context->cancelReplaceAll();
    d->rememberPattern();
    d->firstPending = false;
    d->searchPending = false;
    d->note.clear();
    d->noteTimer.stop();
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    d->clearHighlights();
    // Nothing to count while nobody looks; the next show searches again.
    if (d->context)
        d->context->setSettings(ZSearchSettings());
    if (hadFocus) {
        if (QWidget *edit = d->edit())
            edit->setFocus(Qt::OtherFocusReason);
    }
    QWidget::hideEvent(event);
}
