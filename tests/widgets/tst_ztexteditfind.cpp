// Find and replace in ZTextEdit, driven as a user does: the find and
// replace keys, the dialogs filled in by typing and confirmed by clicking,
// the replace prompt and the closing messages answered by clicks. Results
// are checked against the replace engine run step by step on a string.

#include "zsearchreplace_p.h"

#include "dialogtestsupport.h"

#include <zfind.h>
#include <zfinddialog.h>
#include <zreplace.h>
#include <zreplacedialog.h>
#include <ztextedit.h>

#include <menutext.h>
#include <modalanswerer.h>
#include <popupmenuchooser.h>
#include <windowfocus.h>

#include <algorithm>

#include <qtcompat.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopedPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace DialogTest;
using QueloraTest::ModalAnswerer;

namespace
{
// What the engine does on its own with a string: the oracle of every
// replacement the widget makes.
struct EngineResult {
    // Holds the whole text after the latest replacement, or the untouched input when nothing
    // matched.
    QString text;
    int replacements = 0;
    // Start of the latest replacement, counted in the text as already changed by the earlier ones;
    // stays -1 when there was none.
    int lastPosition = -1;
};

// Runs ZReplace without any prompt and collects what it signals. The PromptOnReplace bit is masked
// out, so replace() goes through to the end in one call and the result is complete on return.
// start matters to rows that search from a cursor and is handed to setData() together with the
// text.
EngineResult replaceStepByStep(const QString &text, const QString &pattern, const QString &replacement,
                               long options, int start = 0)
{
    EngineResult result;
    // Declared before the engine, so it is destroyed after it and the engine has a valid parent
    // widget for its whole life.
    QWidget parent;
    ZReplace engine(pattern, replacement, options & ~long(ZReplaceDialog::PromptOnReplace), &parent);
    result.text = text;
    // qOverload picks the four-argument signal, since replace() without arguments, called below,
    // has the same name. Each emission brings the full text, so overwriting result.text leaves the
    // final text after the last one. The connection is direct within one thread, which makes
    // capturing the local result by reference sound.
    QObject::connect(&engine, qOverload<const QString &, int, int, int>(&ZReplace::replace), &engine,
                     [&result](const QString &newText, int position, int, int) {
                         result.text = newText;
                         result.lastPosition = position;
                         ++result.replacements;
                     });
    engine.setData(text, start);
    engine.replace();
    return result;
}

// The closing message has three wordings: 0 gives "No text was replaced.", 1 the singular, and 4
// gives "4 replacements done.".
QString replacementCountText(int replacements)
{
    if (replacements == 0)
        return QStringLiteral("No text was replaced.");
    return replacements == 1 ? QStringLiteral("1 replacement done.")
                             : QStringLiteral("%1 replacements done.").arg(replacements);
}

// Option boxes by their labels in the dialogs.
struct OptionBox {
    long flag;
    const char *label;
};
// The ampersands mark the mnemonics and are part of the text handed to checkBox(), so a relabelled
// box in a dialog needs the same change here.
const OptionBox optionBoxes[] = {
    {ZFind::CaseSensitive, "C&ase sensitive"},
    {ZFind::WholeWordsOnly, "&Whole words only"},
    {ZFind::FromCursor, "From c&ursor"},
    {ZFind::FindBackwards, "Find &backwards"},
    {ZFind::RegularExpression, "Regular e&xpression"},
    {ZReplaceDialog::BackReference, "Use p&laceholders"},
    {ZReplaceDialog::PromptOnReplace, "&Prompt on replace"},
};

// Sets the dialog's option boxes to options by clicking those that differ.
bool setOptionsByClicking(QWidget *dialog, long options)
{
    for (const OptionBox &box : optionBoxes) {
        QCheckBox *check = checkBox(dialog, QString::fromLatin1(box.label));
        if (!check) {
            // A missing box is an error only if its option is asked for. This lets one table serve
            // both the find and the replace dialog.
            if (options & box.flag)
                return false;
            continue;
        }
        // The bool conversion is needed: a flag such as 4 would never compare equal to the true of
        // isChecked().
        if (check->isChecked() != bool(options & box.flag))
            click(check);
        // Checked again after the click, because a box that did not react, for example a disabled
        // one, would leave the dialog searching with other options than the test believes.
        if (check->isChecked() != bool(options & box.flag))
            return false;
    }
    return true;
}

// Looks the dialog up once, so it must already exist when the key press returns; only its exposure
// on screen is waited for. Returns null in either failure, which the callers turn into a failed
// step.
template<typename Dialog>
Dialog *visibleDialog(QWidget *edit)
{
    Dialog *dialog = edit->findChild<Dialog *>();
    return dialog && QTest::qWaitForWindowExposed(dialog) ? dialog : nullptr;
}

// Recognises the prompt by the object name of one of its buttons, independent of window title or
// parent. Returns null when no such window is showing.
QWidget *replacePrompt()
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        // Visibility is part of the test, so a prompt that was closed but not yet deleted does not
        // count as open.
        if (widget->isVisible() && widget->findChild<QPushButton *>(QStringLiteral("replaceButton")))
            return widget;
    }
    return nullptr;
}

// Looks the prompt up afresh on each call and returns null while there is none, so tests can poll
// it with qWaitFor() before clicking.
QPushButton *promptButton(const char *name)
{
    QWidget *prompt = replacePrompt();
    return prompt ? prompt->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
}

// Typing as a user does; characters outside ASCII arrive as the text of a
// key event, as an input method delivers them.
void typeText(QWidget *widget, const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() >= 32 && c.unicode() < 128) {
            QTest::keyClick(widget, char(c.unicode()));
            continue;
        }
        // A surrogate pair has to arrive in one key event, or the field would receive two broken
        // halves. For U+1F600 the length is 2, the event carries both units, and i moves on by one
        // more than the loop's own step.
        const int length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

// A line break cannot be typed into a line edit, only pasted.
bool needsPasting(const QString &text)
{
    // True for any control character below the space, so a tab is pasted as well as a line break.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 32; });
}

void typeIntoField(QLineEdit *edit, const QString &text)
{
    // The dialogs are reused within a test, so the earlier content is emptied first; otherwise a
    // second pattern would be added to the first.
    typeInto(edit, QString());
    typeText(edit, text);
}

void press(QWidget *widget, const QKeySequence &key)
{
    QTest::keyClick(widget, QueloraTest::keyOf(key), QueloraTest::modifiersOf(key));
}

const QKeySequence findKey(Qt::CTRL | Qt::Key_F);
const QKeySequence findNextKey(Qt::Key_F3);
const QKeySequence findPrevKey(Qt::SHIFT | Qt::Key_F3);
const QKeySequence replaceKey(Qt::CTRL | Qt::Key_R);
const QKeySequence undoKey(Qt::CTRL | Qt::Key_Z);

// Where pattern occurs in text, as QString finds it.
QList<int> occurrences(const QString &text, const QString &pattern)
{
    QList<int> starts;
    for (int at = text.indexOf(pattern); at >= 0; at = text.indexOf(pattern, at + 1))
        starts.append(at);
    return starts;
}

// What the platform sends the edit for a right click in the middle; a
// PopupMenuChooser the caller keeps alive answers the menu.
void rightClick(QTextEdit *edit)
{
    const QPoint position = edit->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, edit->viewport()->mapToGlobal(position));
    QCoreApplication::sendEvent(edit->viewport(), &event);
}

// Whether the find-next and find-previous entries of the menu a right
// click opens are enabled; the menu is closed again.
QPair<bool, bool> findNextEntriesEnabled(QTextEdit *edit)
{
    QPair<bool, bool> enabled(false, false);
    bool shown = false;
    QueloraTest::PopupMenuChooser chooser{QString()};
    chooser.onShown([&](QMenu *menu) {
        const auto actions = menu->actions();
        for (const QAction *action : actions) {
            if (action->objectName() == QLatin1String("edit_find_next"))
                enabled.first = action->isEnabled();
            else if (action->objectName() == QLatin1String("edit_find_prev"))
                enabled.second = action->isEnabled();
        }
        shown = true;
    });
    rightClick(edit);
    if (!QTest::qWaitFor([&shown] { return shown; }))
        qWarning("no context menu");
    return enabled;
}

const QString noMatchesText = QStringLiteral("<qt>No matches found for '<b>step</b>'.</qt>");

// The question at the end of a search that began at the cursor.
QString continueQuestion(bool backwards)
{
    return backwards ? QStringLiteral("<qt>Beginning of document reached.<br><br>Continue from the end?</qt>")
                     : QStringLiteral("<qt>End of document reached.<br><br>Continue from the beginning?</qt>");
}
const QStringList continueButtons{QStringLiteral("Continue"), QStringLiteral("Stop")};
}

class tst_ZTextEditFind : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void findFromTheDialog_data();
    void findFromTheDialog();
    void findPreviousFlipsForOneStep();
    void secondFindDiscardsTheFirstSession();
    void emptyDocumentShowsNothing();
    void emptyPatternDiscardsTheSession();
    void userEditKeepsTheFindSession();
    void findNextAfterTheSearchEnded_data();
    void findNextAfterTheSearchEnded();
    void findNextEntriesFollowTheSearch();
    void resumedSearchContinuesFromTheOtherEnd_data();
    void resumedSearchContinuesFromTheOtherEnd();
    void patternWithoutMatchesIsReported();

    void replacementKeepsTheFindSession();
    void replaceAllFromTheDialog_data();
    void replaceAllFromTheDialog();
    void replacementKeepsDocumentAndSessionInStep();
    void replacementIsPlainText_data();
    void replacementIsPlainText();
    void promptAnsweredByClicks();
    void userEditBetweenPromptsEndsTheSession();
    void sessionStartedDuringTheClosingMessage();
    void promptedReplacementsUndoThroughSeenStates_data();
    void promptedReplacementsUndoThroughSeenStates();

    void onePassMatchesStepByStep_data();
    void onePassMatchesStepByStep();

private:
    bool showEdit(const QString &text);
    bool findByTyping(const QString &pattern, long options);
    bool replaceByTyping(const QString &pattern, const QString &replacement, long options, bool paste = false);

    // Owns the edit. The tests look up dialogs and sessions as its children, so those go when it
    // is reset.
    QScopedPointer<ZTextEdit> m_edit;
};

void tst_ZTextEditFind::init()
{
    m_edit.reset(new ZTextEdit);
}

void tst_ZTextEditFind::cleanup()
{
    // Also runs when a QVERIFY has left the test function early, so a failed row does not leave
    // its windows to the next one.
    m_edit.reset();
}

bool tst_ZTextEditFind::showEdit(const QString &text)
{
    m_edit->setPlainText(text);
    m_edit->resize(500, 300);
    return QueloraTest::showAndFocus(m_edit.data());
}

// The find key, the pattern typed, the options clicked, OK clicked.
bool tst_ZTextEditFind::findByTyping(const QString &pattern, long options)
{
    press(m_edit.data(), findKey);
    auto *dialog = visibleDialog<ZFindDialog>(m_edit.data());
    if (!dialog || !findField(dialog))
        return false;
    typeIntoField(findField(dialog), pattern);
    if (!setOptionsByClicking(dialog, options))
        return false;
    // The first search step runs inside this click, so callers can read the selection as soon as
    // the function returns.
    click(okButton(dialog));
    return true;
}

// Same course as findByTyping(), with a second field. Without PromptOnReplace the OK click runs
// the whole replacement and its closing message, so a caller must queue the answer on its
// ModalAnswerer before calling.
bool tst_ZTextEditFind::replaceByTyping(const QString &pattern, const QString &replacement, long options,
                                        bool paste)
{
    press(m_edit.data(), replaceKey);
    auto *dialog = visibleDialog<ZReplaceDialog>(m_edit.data());
    if (!dialog || !findField(dialog) || !replacementField(dialog))
        return false;
    typeIntoField(findField(dialog), pattern);
    // paste forces the clipboard way for text that could be typed but is too long for one key
    // event per character, such as the 1 MB row of replacementIsPlainText_data().
    if (paste || needsPasting(replacement))
        pasteInto(replacementField(dialog), replacement);
    else
        typeIntoField(replacementField(dialog), replacement);
    if (!setOptionsByClicking(dialog, options))
        return false;
    click(okButton(dialog));
    return true;
}

void tst_ZTextEditFind::findFromTheDialog_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<long>("options");
    QTest::addColumn<QList<int>>("starts"); // selection starts, first find then each find-next
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("skipped"); // text before the start (after it, backwards) was left out

    const QString cats = QStringLiteral("cat cat cat");
    QTest::newRow("from the start whatever the cursor") << cats << 8 << 4 << "cat" << 0L << QList<int>{0, 4, 8} << 3
                                                        << false;
    QTest::newRow("from cursor starts at the anchor") << cats << 8 << 4 << "cat" << long(ZFind::FromCursor)
                                                       << QList<int>{8} << 3 << true;
    QTest::newRow("backwards starts at the anchor") << cats << 6 << 11 << "cat" << long(ZFind::FindBackwards)
                                                     << QList<int>{4, 0} << 3 << true;
    QTest::newRow("from cursor at the start") << cats << 0 << 0 << "cat" << long(ZFind::FromCursor)
                                              << QList<int>{0, 4, 8} << 3 << false;
    QTest::newRow("surrogate pair selects two units") << QStringLiteral("\U0001F600y\U0001F600y") << 0 << 0
                                                       << QStringLiteral("\U0001F600") << 0L << QList<int>{0, 3}
                                                       << 2 << false;
    QTest::newRow("letter before a combining accent")
        << QStringLiteral("e\u0301te\u0301") << 0 << 0 << "e" << 0L << QList<int>{0, 3} << 1 << false;
    QTest::newRow("expression") << QStringLiteral("a1 b22 333 4444") << 0 << 0 << "\\b\\d{3}\\b"
                                << long(ZFind::RegularExpression) << QList<int>{7} << 3 << false;
}

void tst_ZTextEditFind::findFromTheDialog()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QString, pattern);
    QFETCH(long, options);
    QFETCH(QList<int>, starts);
    QFETCH(int, length);
    QFETCH(bool, skipped);
    const bool backwards = options & ZFind::FindBackwards;

    QVERIFY(showEdit(text));
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);

    ModalAnswerer answerer;
    QVERIFY(findByTyping(pattern, options));
    for (int i = 0; i < starts.size(); ++i) {
        if (i > 0)
            press(m_edit.data(), findNextKey);
        const QTextCursor selection = m_edit->textCursor();
        QCOMPARE(selection.selectionStart(), starts.at(i));
        QCOMPARE(selection.selectionEnd(), starts.at(i) + length);
        // The cursor end of the selection is after the match.
        QCOMPARE(selection.position(), starts.at(i) + length);
    }
    QVERIFY(answerer.answered().isEmpty());

    // One more find-next runs out of matches. A search from the start ends
    // with the closing report; one that left text out asks whether to go
    // on there. Either box, answered by a click, ends the session.
    const QTextCursor last = m_edit->textCursor();
    answerer.clickButton(skipped ? QStringLiteral("Stop") : QStringLiteral("OK"));
    press(m_edit.data(), findNextKey);
    QCOMPARE(answerer.answered().size(), 1);
    if (skipped) {
        QCOMPARE(answerer.last().text, continueQuestion(backwards));
        QCOMPARE(answerer.last().buttons, continueButtons);
    } else {
        QCOMPARE(answerer.last().text, starts.size() == 1 ? QStringLiteral("1 match found.")
                                                          : QStringLiteral("%1 matches found.").arg(starts.size()));
    }
    QCOMPARE(m_edit->textCursor(), last);
    // A new search from the last match finds nothing beyond it and asks;
    // Stop leaves the selection.
    answerer.clickButton(QStringLiteral("Stop"));
    press(m_edit.data(), findNextKey);
    QCOMPARE(answerer.answered().size(), 2);
    QCOMPARE(answerer.last().text, continueQuestion(backwards));
    QCOMPARE(m_edit->textCursor(), last);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_edit->findChild<ZFind *>());
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_ZTextEditFind::findPreviousFlipsForOneStep()
{
    QVERIFY(showEdit(QStringLiteral("a a a a")));
    ModalAnswerer answerer;
    // Without a session the key does nothing.
    press(m_edit.data(), findPrevKey);
    QVERIFY(!m_edit->textCursor().hasSelection());

    QVERIFY(findByTyping(QStringLiteral("a"), 0));
    QCOMPARE(m_edit->textCursor().selectionStart(), 0);
    press(m_edit.data(), findNextKey);
    press(m_edit.data(), findNextKey);
    QCOMPARE(m_edit->textCursor().selectionStart(), 4);
    // The occurrences are at 0, 2, 4 and 6. From 4 the backward step selects 2, and the next
    // find-next selects 4 again rather than 0: the reversed direction does not stick to the
    // session.
    press(m_edit.data(), findPrevKey);
    QCOMPARE(m_edit->textCursor().selectionStart(), 2);
    press(m_edit.data(), findNextKey);
    QCOMPARE(m_edit->textCursor().selectionStart(), 4);
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_ZTextEditFind::secondFindDiscardsTheFirstSession()
{
    QVERIFY(showEdit(QStringLiteral("one two one two")));
    ModalAnswerer answerer;
    QVERIFY(findByTyping(QStringLiteral("one"), 0));
    press(m_edit.data(), findNextKey);
    QCOMPARE(m_edit->textCursor().selectionStart(), 8);
    QVERIFY(findByTyping(QStringLiteral("two"), 0));
    // The second search starts at the top, not at the selection at 8, so it selects the two at 4
    // and not the one at 12.
    QCOMPARE(m_edit->textCursor().selectionStart(), 4);
    // ZReplace children are taken off so that only find sessions count. There are still two,
    // because the replaced session is deleted later and not on the spot, which keeps it valid for
    // code still running in it.
    QCOMPARE(m_edit->findChildren<ZFind *>().size() - m_edit->findChildren<ZReplace *>().size(), 2);
    // Carries out the pending deleteLater() calls at once, without waiting for a turn of the event
    // loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The first session is gone, the second goes on.
    QCOMPARE(m_edit->findChildren<ZFind *>().size(), 1);
    press(m_edit.data(), findNextKey);
    QCOMPARE(m_edit->textCursor().selectionStart(), 12);
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_ZTextEditFind::emptyDocumentShowsNothing()
{
    QVERIFY(showEdit(QString()));
    ModalAnswerer answerer;
    press(m_edit.data(), findKey);
    press(m_edit.data(), replaceKey);
    press(m_edit.data(), findNextKey);
    QVERIFY(!m_edit->findChild<ZFindDialog *>());
    QVERIFY(answerer.answered().isEmpty());

    // A session whose document was emptied ends without a message.
    m_edit->setPlainText(QStringLiteral("word word"));
    QVERIFY(findByTyping(QStringLiteral("word"), 0));
    // Empties the document behind the session's back: it still holds a position after the first
    // word when the key asks it to go on.
    m_edit->clear();
    press(m_edit.data(), findNextKey);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_edit->findChild<ZFind *>());
    QVERIFY(answerer.answered().isEmpty());
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_ZTextEditFind::emptyPatternDiscardsTheSession()
{
    QVERIFY(showEdit(QStringLiteral("abc abc")));
    ModalAnswerer answerer;
    QVERIFY(findByTyping(QStringLiteral("abc"), 0));
    QVERIFY(m_edit->findChild<ZFind *>());
    // The dialog offers no OK for an empty pattern; an application that
    // confirms it anyway discards the session, and nothing is searched.
    press(m_edit.data(), findKey);
    auto *dialog = visibleDialog<ZFindDialog>(m_edit.data());
    QVERIFY(dialog);
    typeInto(findField(dialog), QString());
    const QTextCursor before = m_edit->textCursor();
    // Calls the slot by name through the meta-object, which works whatever its access. The result
    // is verified because a renamed slot would otherwise go unnoticed and the checks below would
    // prove nothing.
    QVERIFY(QMetaObject::invokeMethod(m_edit.data(), "slotDoFind"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_edit->findChild<ZFind *>());
    // Cursors compare by document and position. The position is 3, after the first match; a search
    // that went on would have moved it to 7.
    QCOMPARE(m_edit->textCursor(), before);
    press(m_edit.data(), findNextKey);
    QCOMPARE(m_edit->textCursor(), before);
    QVERIFY(answerer.answered().isEmpty());
    QVERIFY(answerer.unexpected().isEmpty());
}

// Typing between two find steps: the session's positions would select the
// wrong characters, so the session ends and find-next does nothing.
// The session follows what the user types: the match shown moves with its
// text, and find next goes on after it.
void tst_ZTextEditFind::userEditKeepsTheFindSession()
{
    QVERIFY(showEdit(QStringLiteral("cat dog cat")));
    ModalAnswerer answerer;
    QVERIFY(findByTyping(QStringLiteral("cat"), 0));
    QCOMPARE(m_edit->textCursor().selectedText(), QStringLiteral("cat"));
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(0);
    m_edit->setTextCursor(cursor);
    QTest::keyClicks(m_edit.data(), QStringLiteral("XX"));
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("XXcat dog cat"));
    QTRY_COMPARE(m_edit->findMatchCount(), 2);
    QCOMPARE(m_edit->currentFindMatch(), 1);
    press(m_edit.data(), findNextKey);
    QCOMPARE(m_edit->textCursor().selectionStart(), 10);
    QCOMPARE(m_edit->textCursor().selectedText(), QStringLiteral("cat"));
    QCOMPARE(m_edit->currentFindMatch(), 2);
    QVERIFY(answerer.answered().isEmpty());
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_ZTextEditFind::findNextAfterTheSearchEnded_data()
{
    QTest::addColumn<long>("options");
    QTest::addColumn<QKeySequence>("move"); // pressed once the search has ended
    QTest::addColumn<QList<QKeySequence>>("keys");
    // After each key: the match selected, or -1 for none beyond the cursor,
    // where the question to go on from the other end is answered with Stop.
    QTest::addColumn<QList<int>>("matches");

    const QKeySequence none;
    const QKeySequence home(Qt::CTRL | Qt::Key_Home);
    const QKeySequence end(Qt::CTRL | Qt::Key_End);
    const long backwards = ZFind::FindBackwards;
    QTest::newRow("find next from the start") << 0L << home << QList<QKeySequence>{findNextKey, findNextKey}
                                              << QList<int>{0, 1};
    QTest::newRow("find previous from the last match")
        << 0L << none << QList<QKeySequence>{findPrevKey, findPrevKey, findNextKey} << QList<int>{3, 2, 3};
    QTest::newRow("find next after the last match") << 0L << none << QList<QKeySequence>{findNextKey}
                                                    << QList<int>{-1};
    QTest::newRow("backwards, find next from the end") << backwards << end
                                                       << QList<QKeySequence>{findNextKey, findNextKey}
                                                       << QList<int>{4, 3};
    QTest::newRow("backwards, find next before the first match")
        << backwards << none << QList<QKeySequence>{findNextKey} << QList<int>{-1};
    QTest::newRow("backwards, find previous after the first match")
        << backwards << none << QList<QKeySequence>{findPrevKey, findPrevKey} << QList<int>{1, 2};
}

// Once a search has ended with its report, the find keys search again with
// its pattern and options, from the cursor.
void tst_ZTextEditFind::findNextAfterTheSearchEnded()
{
    QFETCH(long, options);
    QFETCH(QKeySequence, move);
    QFETCH(QList<QKeySequence>, keys);
    QFETCH(QList<int>, matches);

    const QString text = QStringLiteral("step one, step two, step three, step four, step five");
    const QList<int> starts = occurrences(text, QStringLiteral("step"));
    QCOMPARE(starts.size(), 5);
    QVERIFY(showEdit(text));
    if (options & ZFind::FindBackwards)
        press(m_edit.data(), QKeySequence(Qt::CTRL | Qt::Key_End));

    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("OK"));
    QVERIFY(findByTyping(QStringLiteral("step"), options));
    for (int i = 0; i < starts.size() && answerer.answered().isEmpty(); ++i)
        press(m_edit.data(), findNextKey);
    QCOMPARE(answerer.answered().size(), 1);
    QCOMPARE(answerer.last().text, QStringLiteral("5 matches found."));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_edit->findChild<ZFind *>());
    QVERIFY(m_edit->canFindNext());

    if (!move.isEmpty())
        press(m_edit.data(), move);
    for (int i = 0; i < keys.size(); ++i) {
        const QTextCursor before = m_edit->textCursor();
        const int reports = answerer.answered().size();
        if (matches.at(i) < 0)
            answerer.clickButton(QStringLiteral("Stop"));
        press(m_edit.data(), keys.at(i));
        const QTextCursor selection = m_edit->textCursor();
        if (matches.at(i) < 0) {
            // Nothing beyond the cursor: the question, and after Stop the
            // selection stays.
            const bool backwards = bool(options & ZFind::FindBackwards) != (keys.at(i) == findPrevKey);
            QCOMPARE(answerer.answered().size(), reports + 1);
            QCOMPARE(answerer.last().text, continueQuestion(backwards));
            QCOMPARE(selection.anchor(), before.anchor());
            QCOMPARE(selection.position(), before.position());
            continue;
        }
        QCOMPARE(answerer.answered().size(), reports);
        QCOMPARE(selection.selectionStart(), starts.at(matches.at(i)));
        QCOMPARE(selection.selectedText(), QStringLiteral("step"));
    }
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_ZTextEditFind::resumedSearchContinuesFromTheOtherEnd_data()
{
    QTest::addColumn<long>("options");
    QTest::addColumn<QKeySequence>("move"); // pressed once the search has ended
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<bool>("backwards"); // the direction key searches in

    const QKeySequence none;
    const QKeySequence home(Qt::CTRL | Qt::Key_Home);
    const QKeySequence end(Qt::CTRL | Qt::Key_End);
    const long backwards = ZFind::FindBackwards;
    QTest::newRow("find next after the last match") << 0L << none << findNextKey << false;
    QTest::newRow("find previous from the start") << 0L << home << findPrevKey << true;
    QTest::newRow("backwards, find next before the first match") << backwards << none << findNextKey << true;
    QTest::newRow("backwards, find previous from the end") << backwards << end << findPrevKey << false;
}

// A search begun at the cursor that finds nothing on its side of it asks
// whether to go on from the other end; Continue selects the first match from
// there, and the search then runs through the whole text to its report.
void tst_ZTextEditFind::resumedSearchContinuesFromTheOtherEnd()
{
    QFETCH(long, options);
    QFETCH(QKeySequence, move);
    QFETCH(QKeySequence, key);
    QFETCH(bool, backwards);

    const QString text = QStringLiteral("step one, step two, step three, step four, step five");
    const QList<int> starts = occurrences(text, QStringLiteral("step"));
    QCOMPARE(starts.size(), 5);
    QVERIFY(showEdit(text));
    if (options & ZFind::FindBackwards)
        press(m_edit.data(), QKeySequence(Qt::CTRL | Qt::Key_End));

    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("OK"));
    QVERIFY(findByTyping(QStringLiteral("step"), options));
    for (int i = 0; i < starts.size() && answerer.answered().isEmpty(); ++i)
        press(m_edit.data(), findNextKey);
    QCOMPARE(answerer.answered().size(), 1);
    QCOMPARE(answerer.last().text, QStringLiteral("5 matches found."));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (!move.isEmpty())
        press(m_edit.data(), move);
    answerer.clickButton(QStringLiteral("Continue"));
    press(m_edit.data(), key);
    QCOMPARE(answerer.answered().size(), 2);
    QCOMPARE(answerer.last().text, continueQuestion(backwards));
    QCOMPARE(answerer.last().buttons, continueButtons);

    // Every match in order from the other end, then the report of this
    // search alone.
    const int step = backwards ? -1 : 1;
    for (int i = backwards ? starts.size() - 1 : 0; i >= 0 && i < starts.size(); i += step) {
        if (i != (backwards ? starts.size() - 1 : 0))
            press(m_edit.data(), key);
        const QTextCursor selection = m_edit->textCursor();
        QCOMPARE(selection.selectionStart(), starts.at(i));
        QCOMPARE(selection.selectedText(), QStringLiteral("step"));
    }
    QCOMPARE(answerer.answered().size(), 2);
    answerer.clickButton(QStringLiteral("OK"));
    press(m_edit.data(), key);
    QCOMPARE(answerer.answered().size(), 3);
    QCOMPARE(answerer.last().text, QStringLiteral("5 matches found."));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_edit->findChild<ZFind *>());
    QVERIFY(answerer.unexpected().isEmpty());
}

// Where the pattern occurs nowhere the user hears so, whether the search
// began at the start or at the cursor.
void tst_ZTextEditFind::patternWithoutMatchesIsReported()
{
    QVERIFY(showEdit(QStringLiteral("step one, step two")));
    ModalAnswerer answerer;
    // From the start nothing was left out: the report alone.
    answerer.clickButton(QStringLiteral("OK"));
    QVERIFY(findByTyping(QStringLiteral("leap"), 0));
    QCOMPARE(answerer.answered().size(), 1);
    QCOMPARE(answerer.last().text, QStringLiteral("<qt>No matches found for '<b>leap</b>'.</qt>"));
    QVERIFY(!m_edit->textCursor().hasSelection());

    // A search for "step" has ended; the user types a text without it and
    // searches again from the cursor, at the end: the question, then the
    // report for the whole text.
    answerer.clickButton(QStringLiteral("OK"));
    QVERIFY(findByTyping(QStringLiteral("step"), 0));
    press(m_edit.data(), findNextKey);
    press(m_edit.data(), findNextKey);
    QCOMPARE(answerer.answered().size(), 2);
    QCOMPARE(answerer.last().text, QStringLiteral("2 matches found."));
    press(m_edit.data(), QKeySequence(Qt::CTRL | Qt::Key_A));
    QTest::keyClicks(m_edit.data(), QStringLiteral("one leap, two leaps"));
    answerer.clickButton(QStringLiteral("Continue"));
    answerer.clickButton(QStringLiteral("OK"));
    press(m_edit.data(), findNextKey);
    QCOMPARE(answerer.answered().size(), 4);
    QCOMPARE(answerer.answered().at(2).text, continueQuestion(false));
    QCOMPARE(answerer.last().text, noMatchesText);
    QVERIFY(!m_edit->textCursor().hasSelection());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_edit->findChild<ZFind *>());
    QVERIFY(answerer.unexpected().isEmpty());
}

// The context menu offers find next and find previous exactly when they
// would search, and the widget says so to the application's menus.
void tst_ZTextEditFind::findNextEntriesFollowTheSearch()
{
    QVERIFY(showEdit(QStringLiteral("step, step")));
    QSignalSpy available(m_edit.data(), &ZTextEdit::findNextAvailable);
    const QPair<bool, bool> disabled(false, false);
    const QPair<bool, bool> enabled(true, true);

    // Nothing searched yet.
    QVERIFY(!m_edit->canFindNext());
    QCOMPARE(findNextEntriesEnabled(m_edit.data()), disabled);

    ModalAnswerer answerer;
    QVERIFY(findByTyping(QStringLiteral("step"), 0));
    QVERIFY(m_edit->canFindNext());
    QCOMPARE(findNextEntriesEnabled(m_edit.data()), enabled);
    QCOMPARE(available.size(), 1);
    QCOMPARE(available.last().at(0).toBool(), true);

    // The search ends with its report; find next can search again.
    m_edit->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_edit.data()));
    answerer.clickButton(QStringLiteral("OK"));
    press(m_edit.data(), findNextKey);
    press(m_edit.data(), findNextKey);
    QCOMPARE(answerer.answered().size(), 1);
    QVERIFY(m_edit->canFindNext());
    QCOMPARE(findNextEntriesEnabled(m_edit.data()), enabled);

    // No text, nothing to search; text typed again brings it back.
    press(m_edit.data(), QKeySequence(Qt::CTRL | Qt::Key_A));
    QTest::keyClick(m_edit.data(), Qt::Key_Delete);
    QVERIFY(m_edit->toPlainText().isEmpty());
    QVERIFY(!m_edit->canFindNext());
    QCOMPARE(findNextEntriesEnabled(m_edit.data()), disabled);
    QCOMPARE(available.size(), 2);
    QCOMPARE(available.last().at(0).toBool(), false);
    QTest::keyClicks(m_edit.data(), QStringLiteral("a step"));
    QVERIFY(m_edit->canFindNext());
    QCOMPARE(findNextEntriesEnabled(m_edit.data()), enabled);
    QCOMPARE(available.size(), 3);
    QCOMPARE(available.last().at(0).toBool(), true);
    press(m_edit.data(), QKeySequence(Qt::CTRL | Qt::Key_Home));
    press(m_edit.data(), findNextKey);
    QCOMPARE(m_edit->textCursor().selectionStart(), 2);

    // Once that search has ended too, the menu's entry searches again as
    // the key does.
    answerer.clickButton(QStringLiteral("OK"));
    press(m_edit.data(), findNextKey);
    QCOMPARE(answerer.answered().size(), 2);
    press(m_edit.data(), QKeySequence(Qt::CTRL | Qt::Key_Home));
    QueloraTest::PopupMenuChooser chooser{QString()};
    chooser.handOver([](QMenu *menu) {
        const auto actions = menu->actions();
        for (QAction *action : actions) {
            if (action->objectName() == QLatin1String("edit_find_next"))
                return QueloraTest::clickEntry(menu, action);
        }
        menu->close();
    });
    rightClick(m_edit.data());
    QCOMPARE(m_edit->textCursor().selectionStart(), 2);

    // The application gives the edit documents of its own.
    m_edit->setDocument(new QTextDocument(m_edit.data()));
    QVERIFY(!m_edit->canFindNext());
    QCOMPARE(available.size(), 4);
    QCOMPARE(available.last().at(0).toBool(), false);
    m_edit->setDocument(new QTextDocument(QStringLiteral("one step"), m_edit.data()));
    QVERIFY(m_edit->canFindNext());
    QCOMPARE(available.size(), 5);
    QCOMPARE(available.last().at(0).toBool(), true);
    QVERIFY(answerer.unexpected().isEmpty());
}

// A replacement changes the text a find session searches: the session
// follows it, its count with it, and goes on from the match the
// replacement broke.
void tst_ZTextEditFind::replacementKeepsTheFindSession()
{
    QVERIFY(showEdit(QStringLiteral("fox fox fox")));
    ModalAnswerer answerer;
    QVERIFY(findByTyping(QStringLiteral("fox"), 0));
    QCOMPARE(m_edit->textCursor().selectionStart(), 0);
    QTRY_COMPARE(m_edit->findMatchCount(), 3);
    answerer.clickButton(QStringLiteral("OK"));
    QVERIFY(replaceByTyping(QStringLiteral("f"), QStringLiteral("sw"), 0));
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("swox swox swox"));
    QCOMPARE(m_edit->findMatchCount(), 0);
    QCOMPARE(m_edit->currentFindMatch(), 0);
    m_edit->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_edit.data()));
    // Find next searches the new text on from the broken match: nothing is
    // left, and the session reports the one match it showed.
    answerer.clickButton(QStringLiteral("OK"));
    press(m_edit.data(), findNextKey);
    QVERIFY(!m_edit->textCursor().hasSelection());
    QCOMPARE(answerer.answered().size(), 2);
    QCOMPARE(answerer.last().text, QStringLiteral("1 match found."));
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_ZTextEditFind::replaceAllFromTheDialog_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<long>("options");
    QTest::addColumn<int>("cursor");

    const long rx = ZFind::RegularExpression;
    QTest::newRow("plain") << "a cat, a cat" << "cat" << "dog" << 0L << 0;
    // Each replacement moves the rest by two: the matches at 0, 2, 4 and 6 of the original are
    // replaced at 0, 4, 8 and 12.
    QTest::newRow("longer replacement") << "x x x x" << "x" << "xyz" << 0L << 0;
    QTest::newRow("emoji match") << QStringLiteral("\U0001F600y\U0001F600y") << QStringLiteral("\U0001F600") << "ab"
                                 << 0L << 0;
    QTest::newRow("letter before combining accent") << QStringLiteral("e\u0301e\u0301 e") << "e" << "a" << 0L << 0;
    QTest::newRow("whole words") << "cat catalog cat" << "cat" << "dog" << long(ZFind::WholeWordsOnly) << 0;
    QTest::newRow("from cursor") << "ab ab ab" << "ab" << "X" << long(ZFind::FromCursor) << 3;
    // The search runs from the end over 6, 3 and 0, so the last replacement, and with it the final
    // cursor, is at 0.
    QTest::newRow("backwards") << "ab ab ab" << "ab" << "XYZ" << long(ZFind::FindBackwards) << 8;
    QTest::newRow("placeholders") << "k1=v1 k2=v2" << "(\\w+)=(\\w+)" << "\\2=\\1"
                                  << long(rx | ZReplaceDialog::BackReference) << 0;
    // Every b put in makes the next a match, giving four replacements. A search of the original
    // text alone would find one.
    QTest::newRow("look-behind sees replacements") << "baaaa" << "(?<=b)a" << "b" << rx << 0;
    QTest::newRow("line start after inserted break") << "aaa" << "^a" << "\n" << rx << 0;
    // The dash is no word character, so after the first replacement the second a stands at a word
    // boundary too: all four letters are replaced, not just the two word starts.
    QTest::newRow("word boundary after replacement") << "aa aa" << "\\ba" << "-" << rx << 0;
    // The pattern matches only empty strings here, so the search has to move forward by itself or
    // it would stay on one spot forever.
    QTest::newRow("empty matches") << "abc" << "x*" << "-" << rx << 0;
    QTest::newRow("multi-line text") << "one\ntwo\nthree" << "o$" << "0" << rx << 0;
}

void tst_ZTextEditFind::replaceAllFromTheDialog()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(long, options);
    QFETCH(int, cursor);

    const EngineResult expected = replaceStepByStep(text, pattern, replacement, options, cursor);
    // Guards against a row that matches nowhere, which would compare two unchanged texts and pass
    // without testing a replacement.
    QVERIFY(expected.replacements > 0);
    QVERIFY(showEdit(text));
    QTextCursor start = m_edit->textCursor();
    start.setPosition(cursor);
    m_edit->setTextCursor(start);

    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("OK"));
    QVERIFY(replaceByTyping(pattern, replacement, options));
    QCOMPARE(answerer.answered().size(), 1);
    QCOMPARE(answerer.last().text, replacementCountText(expected.replacements));
    QCOMPARE(m_edit->toPlainText(), expected.text);
    // The cursor stands at the start of the last replacement.
    QVERIFY(!m_edit->textCursor().hasSelection());
    QCOMPARE(m_edit->textCursor().position(), expected.lastPosition);

    // All of it is one undo step.
    m_edit->undo();
    QCOMPARE(m_edit->toPlainText(), text);
    // A second available step would mean that the replacements were recorded singly or in groups.
    QVERIFY(!m_edit->document()->isUndoAvailable());
    QVERIFY(answerer.unexpected().isEmpty());
}

// A line break pasted into the replacement: the document holds every break
// as one paragraph separator, and later replacements must still land on
// their occurrences.
void tst_ZTextEditFind::replacementKeepsDocumentAndSessionInStep()
{
    const QString text = QStringLiteral("x1 x2 x3 x4");
    QVERIFY(showEdit(text));
    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("OK"));
    // After the first replacement the document reads A, break, B1, so the next x is at 5. Counting
    // the pasted break as two characters would look for it at 6, and the error would grow by one
    // with each replacement.
    QVERIFY(replaceByTyping(QStringLiteral("x"), QStringLiteral("A\r\nB"), 0, true));
    QCOMPARE(answerer.last().text, replacementCountText(4));
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("A\nB1 A\nB2 A\nB3 A\nB4"));
}

void tst_ZTextEditFind::replacementIsPlainText_data()
{
    QTest::addColumn<QString>("replacement");
    QTest::newRow("markup") << QStringLiteral("<b>bold</b> &amp;");
    QString megabyte;
    // Adds 25 characters per round, so the text ends at or just above 1048576 characters.
    while (megabyte.size() < 1024 * 1024)
        megabyte += QStringLiteral("lorem ipsum <i>dolor</i> ");
    QTest::newRow("1 MB") << megabyte;
}

void tst_ZTextEditFind::replacementIsPlainText()
{
    QFETCH(QString, replacement);
    QVERIFY(showEdit(QStringLiteral("[here] and [here]")));
    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("OK"));
    QVERIFY(replaceByTyping(QStringLiteral("here"), replacement, 0, true));
    QCOMPARE(answerer.last().text, replacementCountText(2));
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("[%1] and [%1]").arg(replacement));
    // Character formats do not show in toPlainText(), so the fragments of each block are inspected
    // as well.
    for (QTextBlock block = m_edit->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            QVERIFY(!it.fragment().charFormat().font().bold());
    }
}

void tst_ZTextEditFind::promptAnsweredByClicks()
{
    QVERIFY(showEdit(QStringLiteral("cat cat cat cat")));
    ModalAnswerer answerer;
    QVERIFY(replaceByTyping(QStringLiteral("cat"), QStringLiteral("lion"), ZReplaceDialog::PromptOnReplace));
    // The prompt is modeless: the OK click returns while the session waits, so the test has to
    // wait for the window itself.
    QVERIFY(QTest::qWaitFor([] { return promptButton("replaceButton") != nullptr; }));
    // Each occurrence is shown as a selection before the answer.
    QCOMPARE(m_edit->textCursor().selectionStart(), 0);
    QCOMPARE(m_edit->textCursor().selectedText(), QStringLiteral("cat"));

    click(promptButton("replaceButton"));
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("lion cat cat cat"));
    QCOMPARE(m_edit->textCursor().selectedText(), QStringLiteral("cat"));
    // lion is one letter longer than cat, so the second occurrence has moved from 4 to 5.
    QCOMPARE(m_edit->textCursor().selectionStart(), 5);
    click(promptButton("skipButton"));
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("lion cat cat cat"));
    QCOMPARE(m_edit->textCursor().selectionStart(), 9);

    // Queued only now, because All is the answer that runs the session to its end and brings up
    // the closing message.
    answerer.clickButton(QStringLiteral("OK"));
    click(promptButton("allButton"));
    // All goes on from the occurrence at 9 and does not return to the skipped one at 5. The report
    // counts three: one replaced singly and two by All.
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("lion cat lion lion"));
    QVERIFY(QTest::qWaitFor([&answerer] { return !answerer.answered().isEmpty(); }));
    QCOMPARE(answerer.last().text, replacementCountText(3));
    QVERIFY(QTest::qWaitFor([] { return replacePrompt() == nullptr; }));
    QVERIFY(answerer.unexpected().isEmpty());
}

// The prompt is modeless: text typed before the answer must not be
// overwritten by a replacement at a stale position.
void tst_ZTextEditFind::userEditBetweenPromptsEndsTheSession()
{
    QVERIFY(showEdit(QStringLiteral("cat dog cat")));
    ModalAnswerer answerer;
    QVERIFY(replaceByTyping(QStringLiteral("cat"), QStringLiteral("lion"), ZReplaceDialog::PromptOnReplace));
    QVERIFY(QTest::qWaitFor([] { return promptButton("replaceButton") != nullptr; }));
    // A guarded pointer, because the session may end and delete its prompt as soon as the user
    // types; it then turns null instead of dangling.
    QPointer<QPushButton> replaceButton = promptButton("replaceButton");
    click(replaceButton);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("lion dog cat"));

    // The user types at the start while the prompt waits on the second cat.
    m_edit->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_edit.data()));
    // Takes the cursor off the selected second cat, which typing would otherwise overwrite.
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(0);
    m_edit->setTextCursor(cursor);
    QTest::keyClicks(m_edit.data(), QStringLiteral("A big "));
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("A big lion dog cat"));
    // The prompt may be gone already or still be open. If it is open, its Replace is clicked, and
    // that must change nothing: the cat has moved from 9 to 15, and a replacement at 9 would
    // overwrite "n d".
    if (replaceButton && replaceButton->isVisible())
        click(replaceButton);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("A big lion dog cat"));
    QVERIFY(QTest::qWaitFor([] { return replacePrompt() == nullptr; }));
    QVERIFY(answerer.unexpected().isEmpty());
}

// While the closing message of one replace-all waits for its answer, the
// application starts another session, one that prompts: the first step must
// neither use nor delete the new session when it ends.
void tst_ZTextEditFind::sessionStartedDuringTheClosingMessage()
{
    QVERIFY(showEdit(QStringLiteral("a a a")));
    ModalAnswerer answerer;
    // Both timers fire inside the event loop of the open message box, in the order they were
    // queued: first the new session starts, then OK closes the box and control returns to the
    // first step.
    answerer.interact([this](QWidget *box) {
        QTimer::singleShot(0, m_edit.data(), [this] {
            // The dialog of the first replacement still exists and is filled again. By now the
            // text reads "b b b", so the new pattern has three occurrences.
            auto *dialog = m_edit->findChild<ZReplaceDialog *>();
            findField(dialog)->setText(QStringLiteral("b"));
            replacementField(dialog)->setText(QStringLiteral("c"));
            checkBox(dialog, QStringLiteral("&Prompt on replace"))->setChecked(true);
            QMetaObject::invokeMethod(m_edit.data(), "slotDoReplace");
        });
        QTimer::singleShot(0, box, [box] { click(ModalAnswerer::findButton(box, QStringLiteral("OK"))); });
    });
    QVERIFY(replaceByTyping(QStringLiteral("a"), QStringLiteral("b"), 0));
    QCOMPARE(answerer.answered().size(), 1);
    QCOMPARE(answerer.last().text, replacementCountText(3));
    // Lets the first session's pending deletion happen now, so that the checks below would notice
    // if it took the new session with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The new session still asks about its first occurrence.
    QVERIFY(QTest::qWaitFor([] { return promptButton("replaceButton") != nullptr; }));
    QCOMPARE(m_edit->findChildren<ZReplace *>().size(), 1);
    click(promptButton("replaceButton"));
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("c b b"));
    answerer.clickButton(QStringLiteral("OK"));
    click(promptButton("allButton"));
    // Waits for the second message by count, since its text is the same as that of the first.
    QVERIFY(QTest::qWaitFor([&answerer] { return answerer.answered().size() == 2; }));
    QCOMPARE(answerer.last().text, replacementCountText(3));
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("c c c"));
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_ZTextEditFind::promptedReplacementsUndoThroughSeenStates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<long>("options");
    QTest::addColumn<QStringList>("answers"); // the prompt's buttons, by object name, in turn

    const QString text = QStringLiteral("Sub step a, step b, step c, step d");
    const QString replace = QStringLiteral("replaceButton");
    const QString skip = QStringLiteral("skipButton");
    const QString all = QStringLiteral("allButton");
    QString longText;
    for (int i = 0; i < 2000; ++i)
        longText += QStringLiteral("Sub step a, step b.\n");

    QTest::newRow("replace each") << text << 0L << QStringList{replace, replace, replace, replace};
    QTest::newRow("skips between") << text << 0L << QStringList{skip, replace, skip, replace};
    QTest::newRow("all at the first") << text << 0L << QStringList{all};
    QTest::newRow("all after replacements") << text << 0L << QStringList{replace, skip, all};
    QTest::newRow("backwards, all after a replacement")
        << text << long(ZFind::FindBackwards) << QStringList{replace, skip, all};
    QTest::newRow("long text, all after replacements") << longText << 0L << QStringList{replace, replace, all};
}

// Every answer in the prompt that changes the text is one undo step, and
// undoing goes back through exactly the states the user saw.
void tst_ZTextEditFind::promptedReplacementsUndoThroughSeenStates()
{
    QFETCH(QString, text);
    QFETCH(long, options);
    QFETCH(QStringList, answers);

    QVERIFY(showEdit(text));
    if (options & ZFind::FindBackwards)
        press(m_edit.data(), QKeySequence(Qt::CTRL | Qt::Key_End));
    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("OK"));
    QVERIFY(replaceByTyping(QStringLiteral("step"), QStringLiteral("stage"),
                            options | ZReplaceDialog::PromptOnReplace));
    QStringList seen{text};
    for (const QString &answer : qAsConst(answers)) {
        QVERIFY(QTest::qWaitFor([&answer] { return promptButton(qPrintable(answer)) != nullptr; }));
        click(promptButton(qPrintable(answer)));
        if (m_edit->toPlainText() != seen.last())
            seen.append(m_edit->toPlainText());
    }
    // The last answer finished the text: the report ends the session.
    QVERIFY(QTest::qWaitFor([&answerer] { return !answerer.answered().isEmpty(); }));
    QVERIFY(QTest::qWaitFor([] { return replacePrompt() == nullptr; }));

    m_edit->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_edit.data()));
    while (seen.size() > 1) {
        seen.removeLast();
        press(m_edit.data(), undoKey);
        QCOMPARE(m_edit->toPlainText(), seen.last());
    }
    QVERIFY(!m_edit->document()->isUndoAvailable());
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_ZTextEditFind::onePassMatchesStepByStep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<long>("options");
    QTest::addColumn<int>("start");

    const long rx = ZFind::RegularExpression;
    const long refs = ZReplaceDialog::BackReference;
    QString prose;
    // Each line is 43 characters long including its break, 17200 in all.
    for (int i = 0; i < 400; ++i)
        prose += QStringLiteral("The cat sat on the mat; the bat ate a rat.\n");
    QString emojiProse;
    for (int i = 0; i < 200; ++i)
        emojiProse += QStringLiteral("\U0001F600a\u0301 b\U0001F431 ");

    QTest::newRow("plain, shorter") << prose << "at" << "a" << 0L << 0;
    QTest::newRow("plain, longer, case-insensitive") << prose << "THE" << "the big" << 0L << 0;
    // The replacement matches the pattern again when case is ignored, so text put in must not be
    // searched a second time.
    QTest::newRow("plain, whole words") << prose << "the" << "THE" << long(ZFind::WholeWordsOnly) << 0;
    // Position 1000 is offset 11 in the line that starts at 989, just after its cat and sat. The
    // first cat replaced is therefore the one at 1036.
    QTest::newRow("plain, from a start") << prose << "cat" << "dog" << long(ZFind::FromCursor) << 1000;
    QTest::newRow("plain, replacement holds the pattern") << prose << "a" << "aa" << 0L << 0;
    QTest::newRow("expression, groups") << prose << "(\\w)at" << "\\1og" << (rx | refs) << 0;
    QTest::newRow("expression, whole words") << prose << "[a-z]at" << "X" << (rx | ZFind::WholeWordsOnly) << 0;
    QTest::newRow("look-behind on replaced text") << QStringLiteral("b") + QString(3000, QLatin1Char('a'))
                                                   << "(?<=b)a" << "b" << rx << 0;
    // The look-behind reaches 20 characters back, and from the 21st replacement on all of them are
    // inserted text. A pass that kept less context than that would stop matching.
    QTest::newRow("long look-behind on replaced text")
        << QString(20, QLatin1Char('b')) + QString(2000, QLatin1Char('a')) << "(?<=b{20})a" << "b" << rx << 0;
    // The opposite effect: each x put in shields the a after it, so every second letter is
    // replaced, 1500 of 3000, where the original text alone would give 3000.
    QTest::newRow("negative look-behind") << QString(3000, QLatin1Char('a')) << "(?<!x)a" << "x" << rx << 0;
    QTest::newRow("line start after inserted break") << QString(3000, QLatin1Char('a')) << "^a" << "\n" << rx << 0;
    QTest::newRow("line end") << prose << "\\.$" << "!" << rx << 0;
    // Only the last break is followed by the end of the text; after the others a new line begins.
    QTest::newRow("text end") << prose << "\\n$" << "END" << rx << 0;
    QTest::newRow("word boundary on replaced text") << prose << "\\bt" << "-" << rx << 0;
    QTest::newRow("empty matches") << prose.left(3000) << "z*" << "-" << rx << 0;
    QTest::newRow("deleting every character") << prose.left(3000) << "." << "" << rx << 0;
    // The pattern takes whole user-visible characters, so a surrogate pair and a letter with its
    // accent must each stay in one piece between the brackets.
    QTest::newRow("surrogates and accents") << emojiProse << "\\X" << "[\\0]" << (rx | refs) << 0;
    QTest::newRow("surrogate pattern") << emojiProse << QStringLiteral("\U0001F600") << "e" << 0L << 0;
    // An empty match must not fall between the two halves of a surrogate pair, or the insertion
    // would break the character.
    QTest::newRow("empty matches among surrogates") << emojiProse << "q*" << "." << rx << 0;
    QTest::newRow("greedy to the end") << prose << "sat.*" << "S" << rx << 0;
    // Each match begins in one line and ends at the cat of the next, and the following match
    // begins later in that same line. 400 lines give 399 matches.
    QTest::newRow("across lines") << prose << "mat;[^\\n]*\\n[^\\n]*cat" << "M" << rx << 0;
    // 77 is offset 34 in the second line, at the e of ate, so the first line must stay as it is.
    QTest::newRow("start inside the text") << prose << "(?<=t)h" << "H" << (rx | ZFind::FromCursor) << 77;
}

void tst_ZTextEditFind::onePassMatchesStepByStep()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(long, options);
    QFETCH(int, start);

    const EngineResult expected = replaceStepByStep(text, pattern, replacement, options, start);
    QVERIFY(expected.replacements > 0);

    const ZSearchReplacePass pass(pattern, replacement, options);
    QVERIFY(pass.isSupported());
    QString result = text;
    int lastPosition = -1;
    const int count = pass.run(text, start, [&](int position, int removedLength, const QString &insertion, int) {
        result.replace(position, removedLength, insertion);
        lastPosition = position;
        return true;
    });
    QCOMPARE(count, expected.replacements);
    QCOMPARE(result, expected.text);
    QCOMPARE(lastPosition, expected.lastPosition);
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_ZTextEditFind)
#include "tst_ztexteditfind.moc"
