// The inline find bar driven as a user drives it: typing into its field,
// Enter, F3 and Escape, the toggles clicked and switched by their keys, the
// replace row, and the user's edits in the text while the bar is open; on a
// ZTextEdit (through its own find keys) and on a QPlainTextEdit. Counts and
// replacements are checked against Qt's own string functions, GNU grep and
// the replace engine run on a string.

#include "gnutools.h"

#include <accessibilitybus.h>
#include <modalanswerer.h>
#include <windowfocus.h>

#include <zfindbar.h>
#include <zfinddialog.h>
#include <zreplace.h>
#include <zreplaceoptions.h>
#include <zsearchcontext.h>
#include <ztextedit.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScopedPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace
{
// An edit with the bar under it, as an application lays them out.
class Window : public QWidget
{
public:
    // Exactly one of textEdit and plainEdit is set and the other stays null; the accessors below
    // choose by testing textEdit. "edit" points to the same widget as a plain QWidget, for focus
    // and key events.
    Window(bool plain, const QString &text)
    {
        auto *layout = new QVBoxLayout(this);
        if (plain) {
            plainEdit = new QPlainTextEdit(this);
            plainEdit->setPlainText(text);
            edit = plainEdit;
        } else {
            textEdit = new ZTextEdit(this);
            textEdit->setPlainText(text);
            edit = textEdit;
        }
        bar = new ZFindBar(this);
        layout->addWidget(edit);
        layout->addWidget(bar);
        // The two kinds are wired in opposite directions. A ZTextEdit is told about the bar, so
        // that its own find keys can open it; a QPlainTextEdit has no such keys, so the bar is
        // told about the edit.
        if (textEdit)
            textEdit->setFindBar(bar);
        else
            bar->setTextEdit(plainEdit);
        resize(700, 400);
    }

    bool showAndFocus() { return QueloraTest::showAndFocus(this, edit); }

    QTextCursor cursor() const { return textEdit ? textEdit->textCursor() : plainEdit->textCursor(); }
    // Equal arguments place a bare cursor, and an anchor behind the position makes a backwards
    // selection. textCursor() returns a copy, so the changed cursor has to be set on the edit
    // again.
    void setCursor(int anchor, int position)
    {
        QTextCursor c = cursor();
        c.setPosition(anchor);
        c.setPosition(position, QTextCursor::KeepAnchor);
        if (textEdit)
            textEdit->setTextCursor(c);
        else
            plainEdit->setTextCursor(c);
    }
    QString text() const { return textEdit ? textEdit->toPlainText() : plainEdit->toPlainText(); }
    QList<QTextEdit::ExtraSelection> extraSelections() const
    {
        return textEdit ? textEdit->extraSelections() : plainEdit->extraSelections();
    }
    void setReadOnly(bool readOnly)
    {
        if (textEdit)
            textEdit->setReadOnly(readOnly);
        else
            plainEdit->setReadOnly(readOnly);
    }

    // What the user presses for find and replace: the edit's own keys on a
    // ZTextEdit, the bar's slots (an application's actions) otherwise.
    void openFind()
    {
        if (textEdit)
            QTest::keyClick(edit, Qt::Key_F, Qt::ControlModifier);
        else
            bar->showFind();
    }
    // Shown, focused, and the bar opened as the user opens it.
    bool showAndOpen(bool withReplace = false)
    {
        // Returns false if the window cannot get the focus or the bar does not open in time, so
        // callers wrap it in QVERIFY. The wait covers both the bar's visibility and the focus,
        // since keys typed earlier could miss the field.
        if (!showAndFocus())
            return false;
        if (withReplace)
            openReplace();
        else
            openFind();
        return QTest::qWaitFor([this] { return bar->isVisible() && findField()->hasFocus(); });
    }
    void openReplace()
    {
        if (textEdit)
            QTest::keyClick(edit, Qt::Key_R, Qt::ControlModifier);
        else
            bar->showReplace();
    }

    // Finds a control by type and object name, which makes the names used in these tests part of
    // what the bar must keep. A wrong name or type gives a null pointer, and label() uses the
    // result without a test.
    template<typename T>
    T *child(const char *name) const
    {
        return bar->findChild<T *>(QString::fromLatin1(name));
    }
    QLineEdit *findField() const { return child<QLineEdit>("findField"); }
    QLineEdit *replaceField() const { return child<QLineEdit>("replaceField"); }
    QString label() const { return child<QLabel>("matchCount")->text(); }
    QToolButton *button(const char *name) const { return child<QToolButton>(name); }

    ZTextEdit *textEdit = nullptr;
    QPlainTextEdit *plainEdit = nullptr;
    QWidget *edit = nullptr;
    ZFindBar *bar = nullptr;
};

// Occurrences as ZFind steps through them: at every position, overlapping
// ones included.
int plainCount(const QString &text, const QString &pattern, Qt::CaseSensitivity sensitivity)
{
    // The search goes on one character after the last hit and not after its end, so "aa" is
    // counted twice in "aaa".
    int count = 0;
    for (int index = text.indexOf(pattern, 0, sensitivity); index >= 0; index = text.indexOf(pattern, index + 1, sensitivity))
        ++count;
    return count;
}

// Builds the text of the count label while a match is current. When none is, the tests expect "N
// results" or "No results" instead.
QString countText(int current, int total)
{
    return QStringLiteral("%1 of %2").arg(current).arg(total);
}

// The replace engine on a string, without prompting from the start: what
// Replace All must leave in the document.
QString engineReplaceAll(const QString &text, const QString &pattern, const QString &replacement, long options)
{
    // The engine reports a replacement through a signal that carries the new text, and the last
    // one received is the result. If nothing matches, no signal arrives and the text comes back
    // unchanged. qOverload is needed because replace() without arguments is a member too.
    QWidget parent;
    ZReplace engine(pattern, replacement, options, &parent);
    QString result = text;
    QObject::connect(&engine, qOverload<const QString &, int, int, int>(&ZReplace::replace), &engine,
                     [&result](const QString &newText, int, int, int) { result = newText; });
    engine.setData(text, 0);
    engine.replace();
    return result;
}

// Call this before adding other columns: the row helpers stream the kind first, and Qt Test
// matches values to columns by order.
void addKinds()
{
    QTest::addColumn<bool>("plain");
}

// Indexed by the "plain" flag: 0 is the ZTextEdit and 1 the QPlainTextEdit.
const char *const kindNames[] = {"text edit", "plain text edit"};

// A row for each kind of edit, for tests without further columns.
void addKindRows(const char *name)
{
    for (int plain = 0; plain < 2; ++plain)
        QTest::addRow("%s, %s", kindNames[plain], name) << bool(plain);
}
}

class FindBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void typingSelectsFirstMatchFromOrigin_data();
    void typingSelectsFirstMatchFromOrigin();
    void stepsWrapAround_data();
    void stepsWrapAround();
    void togglesSearchAtOnce_data();
    void togglesSearchAtOnce();
    void invalidExpression_data();
    void invalidExpression();
    void selectionOpensTheBar_data();
    void selectionOpensTheBar();
    void escapeClosesAndKeepsMatch_data();
    void escapeClosesAndKeepsMatch();
    void visibleMatchesHighlighted_data();
    void visibleMatchesHighlighted();
    void replaceOneByOne_data();
    void replaceOneByOne();
    void replaceAllIsOneUndoStep_data();
    void replaceAllIsOneUndoStep();
    void replaceAllCancelled_data();
    void replaceAllCancelled();
    void editsWhileOpen_data();
    void editsWhileOpen();
    void readOnlyHasNoReplaceRow_data();
    void readOnlyHasNoReplaceRow();
    void historyWalksEarlierPatterns_data();
    void historyWalksEarlierPatterns();
    void fieldTakesAnyLength();
    void keyboardOnlyAndAccessible_data();
    void keyboardOnlyAndAccessible();
    void countAnnouncedToAssistiveTechnology_data();
    void countAnnouncedToAssistiveTechnology();
    void editDeletedWhileOpen_data();
    void editDeletedWhileOpen();
    void textEditWithoutBarKeepsDialogs();
};

void FindBarTest::initTestCase()
{
    // Test mode makes QStandardPaths return separate locations, so files placed through it do not
    // mix with the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

// Adds the same row for both kinds of edit. The macro supplies the first "<<" after the kind, so
// the arguments start with a bare value, and it ends its own statement, so its uses have no
// semicolon. The variadic part lets values contain commas.
#define KIND_ROWS(name, ...)                                                                                           \
    for (int plain = 0; plain < 2; ++plain)                                                                            \
        QTest::addRow("%s, %s", kindNames[plain], name) << bool(plain) << __VA_ARGS__;

void FindBarTest::typingSelectsFirstMatchFromOrigin_data()
{
    addKinds();
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expectedStart");

    // "cat" starts at 0, 9, 17, 32 and 43 when case is ignored. From position 5 the next one is 9;
    // from 45, inside the last "CAT", none starts further on and the search wraps to 0; "catal"
    // fits only at 32. An expected start of -1 stands for no match.
    const QString text = QStringLiteral("Cats and cats.\nA cat sat on the catalogue.\nCAT!");
    KIND_ROWS("from the start", text << 0 << QStringLiteral("cat") << 0)
    KIND_ROWS("from the cursor on", text << 5 << QStringLiteral("cat") << 9)
    KIND_ROWS("at the cursor itself", text << 9 << QStringLiteral("cat") << 9)
    KIND_ROWS("past the last wraps to the first", text << 45 << QStringLiteral("cat") << 0)
    KIND_ROWS("longer pattern narrows", text << 0 << QStringLiteral("catal") << 32)
    KIND_ROWS("no match", text << 0 << QStringLiteral("dog") << -1)
    // Long enough that the count runs in slices and reaches the cursor last.
    QString longText;
    // One row in seven has a match, written "Cat", so the long row also depends on case being
    // ignored.
    for (int i = 0; i < 30000; ++i)
        longText +=
            QStringLiteral("row %1 %2\n").arg(i).arg(i % 7 == 0 ? QStringLiteral("Cat") : QStringLiteral("dog"));
    // Starts in the last tenth of the text, so that the greater part of the matches lies before
    // the cursor.
    const int deep = longText.size() * 9 / 10;
    KIND_ROWS("long text, from deep in it",
              longText << deep << QStringLiteral("cat")
                       << int(longText.indexOf(QLatin1String("cat"), deep, Qt::CaseInsensitive)))
}

// Sets the cursor before the bar opens, since that position is the origin of the search, then
// checks the selection and the count label against Qt's own string search.
void FindBarTest::typingSelectsFirstMatchFromOrigin()
{
    QFETCH(bool, plain);
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(int, expectedStart);

    Window window(plain, text);
    QVERIFY(window.showAndFocus());
    window.setCursor(cursor, cursor);
    window.openFind();
    QTRY_VERIFY(window.bar->isVisible());
    QTRY_VERIFY(window.findField()->hasFocus());
    QTest::keyClicks(window.findField(), typed);

    const int total = plainCount(text, typed, Qt::CaseInsensitive);
    // A pattern without a match must also leave nothing selected, although its first letters may
    // have matched while it was being typed.
    if (expectedStart < 0) {
        QTRY_COMPARE(window.label(), QStringLiteral("No results"));
        QVERIFY(!window.cursor().hasSelection());
        return;
    }
    QTRY_VERIFY(window.cursor().hasSelection());
    QCOMPARE(window.cursor().selectionStart(), expectedStart);
    QCOMPARE(window.cursor().selectedText(), text.mid(expectedStart, typed.size()));
    // The cursor stands at the match's end, as after a dialog search.
    QCOMPARE(window.cursor().position(), expectedStart + typed.size());
    // Counting up to the end of the expected match gives its number. For the match at 9 the first
    // 12 characters hold the ones at 0 and 9, so the label reads "2 of 5".
    const int ordinal = plainCount(text.left(expectedStart + typed.size()), typed, Qt::CaseInsensitive);
    QTRY_COMPARE(window.label(), countText(ordinal, total));
    // The focus stays in the field while the user types.
    QVERIFY(window.findField()->hasFocus());
}

void FindBarTest::stepsWrapAround_data()
{
    addKinds();
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("backwards");
    KIND_ROWS("Enter", int(Qt::Key_Return) << false)
    KIND_ROWS("keypad Enter", int(Qt::Key_Enter) << false)
    KIND_ROWS("F3", int(Qt::Key_F3) << false)
    KIND_ROWS("Shift+Enter", int(Qt::Key_Return) << true)
    KIND_ROWS("Shift+F3", int(Qt::Key_F3) << true)
}

// Walks once round the matches with one key and checks after each step the selection, the signal
// and the label. Both directions end on the first match, where they began.
void FindBarTest::stepsWrapAround()
{
    QFETCH(bool, plain);
    QFETCH(int, key);
    QFETCH(bool, backwards);
    const QString text = QStringLiteral("one two one\nthree one four\none");
    // The four matches start at 0, 8, 18 and 27. They are found here with Qt's search, so the text
    // can change without the positions being edited.
    QVector<int> starts;
    for (int i = text.indexOf(QLatin1String("one")); i >= 0; i = text.indexOf(QLatin1String("one"), i + 1))
        starts.append(i);

    Window window(plain, text);
    QVERIFY(window.showAndOpen());
    QTest::keyClicks(window.findField(), QStringLiteral("one"));
    QTRY_COMPARE(window.label(), countText(1, starts.size()));
    // Created after the typing has settled, so the last signal recorded belongs to a step and not
    // to the first count.
    QSignalSpy counts(window.bar, &ZFindBar::matchCountChanged);
    const int fieldWidth = window.findField()->width();

    const Qt::KeyboardModifiers modifiers = backwards ? Qt::ShiftModifier : Qt::NoModifier;
    int index = 0;
    for (int step = 0; step < starts.size(); ++step) {
        // The Enter key of a keypad arrives with the keypad modifier set, so the bar must not
        // insist on a press without modifiers.
        QTest::keyClick(window.findField(), Qt::Key(key), modifiers | (key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier));
        const bool wraps = backwards ? index == 0 : index == starts.size() - 1;
        // Adding size - 1 modulo size goes one back without a negative number: from 0 with four
        // matches, (0 + 3) % 4 is 3. Forwards the wrap comes on the fourth step, backwards on the
        // first.
        index = (index + (backwards ? starts.size() - 1 : 1)) % starts.size();
        QCOMPARE(window.cursor().selectionStart(), starts.at(index));
        QCOMPARE(window.cursor().selectionEnd(), starts.at(index) + 3);
        // The signal carries the match number counted from 1, while index counts from 0.
        QCOMPARE(counts.constLast().at(0).toInt(), index + 1);
        QCOMPARE(counts.constLast().at(1).toInt(), starts.size());
        if (wraps) {
            // Said in the label, without a box, and only for a moment.
            QCOMPARE(window.label(), backwards ? QStringLiteral("Continued from the bottom")
                                               : QStringLiteral("Continued from the top"));
            QVERIFY(QApplication::activeModalWidget() == nullptr);
            // The bar keeps its layout: the field does not jump aside for the word.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // The posted layout requests have just been delivered, so the width compared is the
            // one after the longer text went into the label, not a width still waiting to change.
            QCOMPARE(window.findField()->width(), fieldWidth);
            QTRY_COMPARE_WITH_TIMEOUT(window.label(), countText(index + 1, starts.size()), 5000);
        } else {
            QCOMPARE(window.label(), countText(index + 1, starts.size()));
        }
    }
    // The bar keeps the focus while the user walks the matches.
    QVERIFY(window.findField()->hasFocus());
}

void FindBarTest::togglesSearchAtOnce_data()
{
    // A key of 0 means that the button is clicked; otherwise the key is pressed together with Alt.
    // The pattern is what the user types, and grepPattern is the same search written for grep with
    // the toggle on.
    addKinds();
    QTest::addColumn<QString>("toggle");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("grepPattern");

    // grep's -P with the flag the toggle stands for is the oracle of the
    // count once the toggle is on.
    KIND_ROWS("case by click", QStringLiteral("caseSensitive") << 0 << QStringLiteral("Word") << QStringLiteral("Word"))
    KIND_ROWS("case by Alt+C", QStringLiteral("caseSensitive") << int(Qt::Key_C) << QStringLiteral("Word")
                                                               << QStringLiteral("Word"))
    KIND_ROWS("whole words by click", QStringLiteral("wholeWords") << 0 << QStringLiteral("word")
                                                                   << QStringLiteral("(?i)\\bword\\b"))
    KIND_ROWS("whole words by Alt+W", QStringLiteral("wholeWords") << int(Qt::Key_W) << QStringLiteral("word")
                                                                   << QStringLiteral("(?i)\\bword\\b"))
    KIND_ROWS("expression by click", QStringLiteral("regularExpression") << 0 << QStringLiteral("w.rd")
                                                                         << QStringLiteral("(?i)w.rd"))
    KIND_ROWS("expression by Alt+R", QStringLiteral("regularExpression") << int(Qt::Key_R) << QStringLiteral("w.rd")
                                                                         << QStringLiteral("(?i)w.rd"))
}

void FindBarTest::togglesSearchAtOnce()
{
    if (!QueloraTest::hasGnuTools())
        QSKIP("GNU grep is needed as the oracle of the counts");
    QFETCH(bool, plain);
    QFETCH(QString, toggle);
    QFETCH(int, key);
    QFETCH(QString, pattern);
    QFETCH(QString, grepPattern);
    // Ignoring case, "word" occurs seven times. With case on, "Word" occurs once; as a whole word
    // it occurs four times, since "words", "sword" and "word_" drop out. "w.rd" occurs once as
    // plain text and nine times as an expression.
    const QString text = QStringLiteral("Word words wOrd sword ward w.rd word_ WORD word");

    Window window(plain, text);
    QVERIFY(window.showAndOpen());
    QTest::keyClicks(window.findField(), pattern);
    const int before = plainCount(text, pattern, Qt::CaseInsensitive);
    QTRY_COMPARE(window.label(), countText(1, before));

    QToolButton *button = window.button(toggle.toLatin1().constData());
    QVERIFY(button);
    QVERIFY(!button->isChecked());
    QVector<QueloraTest::Occurrence> occurrences;
    QVERIFY(QueloraTest::grepOccurrences(text, grepPattern, &occurrences));
    // If the two counts were equal, the label could not show whether the toggle had any effect.
    QVERIFY(occurrences.size() != before);
    // The search goes on from the match shown, wrapping around: the user
    // stays where they are.
    const auto checkGoesOnFrom = [&](int shown) {
        // Takes the first occurrence at or after the match shown, so one that still fits stays
        // current. If none is left there, as for "Word" with case on from position 11, the
        // expected one is the first in the text.
        auto next = std::find_if(occurrences.cbegin(), occurrences.cend(),
                                 [shown](const QueloraTest::Occurrence &o) { return o.index >= shown; });
        if (next == occurrences.cend())
            next = occurrences.cbegin();
        QTRY_COMPARE(window.cursor().selectionStart(), next->index);
        QCOMPARE(window.cursor().selectedText(), next->text);
        QTRY_COMPARE(window.label(), countText(int(next - occurrences.cbegin()) + 1, occurrences.size()));
    };

    int shown = window.cursor().selectionStart();
    if (key)
        QTest::keyClick(window.findField(), Qt::Key(key), Qt::AltModifier);
    else
        QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->isChecked());
    checkGoesOnFrom(shown);
    // A failed QCOMPARE inside the lambda returns from the lambda alone, so the test function has
    // to stop by itself.
    if (QTest::currentTestFailed())
        return;

    // And off again.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!button->isChecked());
    // Takes the last word of the label, which is the total. The number of the current match is
    // left open here.
    QTRY_COMPARE(window.label().section(QLatin1Char(' '), -1), QString::number(before));

    // Switched on further on in the text.
    QTest::keyClick(window.findField(), Qt::Key_Return);
    // Two steps on, "word" stands at 11. "w.rd" has a single plain match and wraps back to it at
    // 27, so in both cases the position is past the start of the text.
    QTest::keyClick(window.findField(), Qt::Key_Return);
    shown = window.cursor().selectionStart();
    QVERIFY(shown > 0);
    QTest::mouseClick(button, Qt::LeftButton);
    checkGoesOnFrom(shown);
}

void FindBarTest::invalidExpression_data()
{
    addKinds();
    QTest::addColumn<QString>("pattern");
    KIND_ROWS("open group", QStringLiteral("(ab"))
    KIND_ROWS("nothing to repeat", QStringLiteral("*a"))
    KIND_ROWS("open class", QStringLiteral("[a"))
}

void FindBarTest::invalidExpression()
{
    QFETCH(bool, plain);
    QFETCH(QString, pattern);
    // The text contains "(ab", "*a" and "[a" literally. A search that treated the broken pattern
    // as plain text would find it, and the checks below would notice.
    Window window(plain, QStringLiteral("ab (ab *a [a ab"));
    QVERIFY(window.showAndOpen());
    QTest::keyClick(window.findField(), Qt::Key_R, Qt::AltModifier);
    QVERIFY(window.button("regularExpression")->isChecked());
    const QPalette normal = window.findField()->palette();
    // A valid expression comes first so that something is selected. The later check for no
    // selection then proves that the broken pattern cleared it.
    QTest::keyClicks(window.findField(), QStringLiteral("ab"));
    QTRY_VERIFY(window.cursor().hasSelection());
    window.findField()->clear();
    QTest::keyClicks(window.findField(), pattern);

    // The reason as the expression library gives it, the field tinted,
    // nothing selected, nothing highlighted.
    const QRegularExpression expression(pattern);
    // Qt's own verdict on the pattern is the reference: it must be invalid, and the label must
    // carry the same error text.
    QVERIFY(!expression.isValid());
    QTRY_COMPARE(window.label(), expression.errorString());
    QVERIFY(window.findField()->palette().color(QPalette::Base) != normal.color(QPalette::Base));
    QVERIFY(!window.cursor().hasSelection());
    QTRY_COMPARE(window.extraSelections().size(), 0);
    QSignalSpy counts(window.bar, &ZFindBar::matchCountChanged);
    // Enter on an invalid expression must not step to a match left over from the earlier search.
    QTest::keyClick(window.findField(), Qt::Key_Return);
    QVERIFY(!window.cursor().hasSelection());

    // Corrected, it searches again and the tint goes.
    window.findField()->clear();
    QTest::keyClicks(window.findField(), QStringLiteral("\\(ab"));
    QTRY_COMPARE(window.label(), countText(1, 1));
    // With the bracket escaped, the pattern means the literal "(ab", which stands at position 3.
    QCOMPARE(window.cursor().selectionStart(), 3);
    QCOMPARE(window.findField()->palette().color(QPalette::Base), normal.color(QPalette::Base));
}

void FindBarTest::selectionOpensTheBar_data()
{
    addKinds();
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("scoped");
    // "red green red\nred blue\nblue red\ngreen red"
    KIND_ROWS("word becomes the pattern", 4 << 9 << false)
    KIND_ROWS("backwards selection too", 9 << 4 << false)
    KIND_ROWS("several lines become the scope", 14 << 31 << true)
}

void FindBarTest::selectionOpensTheBar()
{
    QFETCH(bool, plain);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(bool, scoped);
    const QString text = QStringLiteral("red green red\nred blue\nblue red\ngreen red");
    Window window(plain, text);
    QVERIFY(window.showAndOpen());
    // Leaves "red" as the pattern of an earlier search. A selection of several lines must keep it,
    // while a selected word replaces it.
    QTest::keyClicks(window.findField(), QStringLiteral("red"));
    QTest::keyClick(window.findField(), Qt::Key_Escape);
    QTRY_VERIFY(window.edit->hasFocus());

    window.setCursor(anchor, position);
    window.openFind();
    QTRY_VERIFY(window.findField()->hasFocus());
    QToolButton *inSelection = window.button("inSelection");
    if (!scoped) {
        // min and abs make the word come out the same whichever end of the selection is the
        // anchor.
        const QString word = text.mid(std::min(anchor, position), std::abs(position - anchor));
        QCOMPARE(window.findField()->text(), word);
        // Selected, so that typing replaces it.
        QCOMPARE(window.findField()->selectedText(), word);
        QVERIFY(!inSelection->isChecked());
        QTRY_COMPARE(window.label(), countText(1, plainCount(text, word, Qt::CaseInsensitive)));
        return;
    }
    QCOMPARE(window.findField()->text(), QStringLiteral("red"));
    QVERIFY(inSelection->isChecked());
    const QString scope = text.mid(anchor, position - anchor);
    // "red blue" and "blue red" give two matches in the scope, so the label counts to 2 and not to
    // 5.
    const int inScope = plainCount(scope, QStringLiteral("red"), Qt::CaseInsensitive);
    QTRY_COMPARE(window.label(), countText(1, inScope));
    QCOMPARE(window.cursor().selectionStart(), anchor + scope.indexOf(QLatin1String("red")));
    // Enter stays inside the scope and wraps within it.
    for (int i = 0; i < inScope; ++i)
        QTest::keyClick(window.findField(), Qt::Key_Return);
    QCOMPARE(window.cursor().selectionStart(), anchor + scope.indexOf(QLatin1String("red")));
    // Alt+L leaves the scope: the whole text is searched again.
    QTest::keyClick(window.findField(), Qt::Key_L, Qt::AltModifier);
    QVERIFY(!inSelection->isChecked());
    // The total is five again once the scope is off.
    QTRY_COMPARE(window.label().section(QLatin1Char(' '), -1), QString::number(plainCount(text, QStringLiteral("red"), Qt::CaseInsensitive)));
}

void FindBarTest::escapeClosesAndKeepsMatch_data()
{
    addKinds();
    QTest::addColumn<QString>("focus");
    KIND_ROWS("from the field", QStringLiteral("findField"))
    KIND_ROWS("from a toggle", QStringLiteral("wholeWords"))
    KIND_ROWS("from the next button", QStringLiteral("nextButton"))
}

void FindBarTest::escapeClosesAndKeepsMatch()
{
    QFETCH(bool, plain);
    QFETCH(QString, focus);
    Window window(plain, QStringLiteral("alpha beta gamma beta"));
    QVERIFY(window.showAndOpen());
    QTest::keyClicks(window.findField(), QStringLiteral("beta"));
    // Moves on to the second "beta", at 17. A close that put the cursor back where the search
    // began, or on the first match at 6, would be noticed.
    QTest::keyClick(window.findField(), Qt::Key_Return);
    QTRY_COMPARE(window.cursor().selectionStart(), 17);
    // Highlights have to be there before the bar closes, or their absence afterwards would prove
    // nothing.
    QTRY_VERIFY(!window.extraSelections().isEmpty());
    QWidget *control = window.bar->findChild<QWidget *>(focus);
    control->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(control->hasFocus());

    // The key goes to the control that has the focus, so Escape has to work from the toggles and
    // buttons as well as from the field.
    QTest::keyClick(control, Qt::Key_Escape);
    QVERIFY(!window.bar->isVisible());
    QTRY_VERIFY(window.edit->hasFocus());
    QCOMPARE(window.cursor().selectionStart(), 17);
    QCOMPARE(window.cursor().selectedText(), QStringLiteral("beta"));
    QCOMPARE(window.extraSelections().size(), 0);
    QVERIFY(window.bar->isHidden());
}

namespace
{
// Lines numbered from 0, a needle on every third: far more than the view shows.
QString needleLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(i % 3 == 0 ? QStringLiteral("line %1 needle").arg(i) : QStringLiteral("line %1").arg(i));
    return lines.join(QLatin1Char('\n'));
}

int needlesIn(int lines)
{
    return (lines + 2) / 3;
}

// What changes the view while the bar is open, without scrolling it.
enum class ViewChange { None, TextLoaded, SmallerFont, LinesDeleted };
}

void FindBarTest::visibleMatchesHighlighted_data()
{
    addKinds();
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("change");
    KIND_ROWS("short document", 400 << int(ViewChange::None))
    // Long enough that a QTextEdit lays it out in several steps after it
    // is set, as an application does when it opens a file.
    KIND_ROWS("text loaded while open", 6000 << int(ViewChange::TextLoaded))
    KIND_ROWS("smaller font shows more lines", 400 << int(ViewChange::SmallerFont))
    KIND_ROWS("lines deleted above pull more into view", 400 << int(ViewChange::LinesDeleted))
}

void FindBarTest::visibleMatchesHighlighted()
{
    QFETCH(bool, plain);
    QFETCH(int, lines);
    QFETCH(int, change);
    const QString text = needleLines(lines);
    // The row that loads a text starts with a short document of 30 lines, which the long one
    // replaces while the bar is open.
    Window window(plain, change == int(ViewChange::TextLoaded) ? needleLines(30) : text);
    QVERIFY(window.showAndOpen());
    QTest::keyClicks(window.findField(), QStringLiteral("needle"));
    // Both edits are scroll areas, and the common base gives access to the viewport and scroll bar
    // without asking for the kind again.
    QAbstractScrollArea *area = window.textEdit ? static_cast<QAbstractScrollArea *>(window.textEdit)
                                                : window.plainEdit;
    if (change == int(ViewChange::TextLoaded)) {
        QTRY_COMPARE(window.label(), countText(1, needlesIn(30)));
        if (window.textEdit)
            window.textEdit->setPlainText(text);
        else
            window.plainEdit->setPlainText(text);
        // Loading a text drops the selected match, so the label names the total alone: 2000 for
        // 6000 lines.
        QTRY_COMPARE(window.label(), QStringLiteral("%1 results").arg(needlesIn(lines)));
    } else {
        QTRY_COMPARE(window.label(), countText(1, needlesIn(lines)));
    }

    const auto blockAt = [&window](const QPoint &point) {
        return window.textEdit ? window.textEdit->cursorForPosition(point).block()
                               : window.plainEdit->cursorForPosition(point).block();
    };
    // The viewport's rows run from 0 to height - 1, so this is the block at the lowest visible
    // pixel row.
    const auto bottomBlock = [&] { return blockAt(QPoint(0, area->viewport()->height() - 1)); };
    // Every highlighted range is a match, and every match on screen is highlighted.
    const auto checkVisible = [&] {
        // Compares the highlights with the blocks between the top and the bottom of the view. A
        // line has at most one needle, so counting blocks that contain it counts the matches.
        const auto selections = window.extraSelections();
        const QTextBlock top = blockAt(QPoint(0, 0));
        const QTextBlock bottom = bottomBlock();
        int onScreen = 0;
        for (QTextBlock block = top; block.isValid() && block.blockNumber() <= bottom.blockNumber();
             block = block.next())
            onScreen += block.text().contains(QLatin1String("needle")) ? 1 : 0;
        int highlighted = 0;
        for (const auto &selection : selections) {
            if (selection.cursor.selectedText() != QLatin1String("needle"))
                return false;
            // A highlight outside the view is allowed but not counted, as the bar may mark a
            // little more than is on screen.
            if (selection.cursor.blockNumber() >= top.blockNumber() && selection.cursor.blockNumber() <= bottom.blockNumber())
                ++highlighted;
        }
        // The last condition makes sure that not the whole document is highlighted, and the first
        // that the view shows a match at all.
        return onScreen > 0 && highlighted == onScreen && selections.size() < needlesIn(lines);
    };
    QTRY_VERIFY(checkVisible());
    if (change == int(ViewChange::SmallerFont)) {
        // More lines come into view, and their needles light up.
        const int bottomBefore = bottomBlock().blockNumber();
        QFont font = window.edit->font();
        // pointSizeF() is -1 for a font whose size was set in pixels, and halving that would be
        // meaningless.
        QVERIFY(font.pointSizeF() > 0);
        font.setPointSizeF(font.pointSizeF() / 2);
        window.edit->setFont(font);
        // More than three new lines are certain to include a line with a needle, so the old
        // highlights cannot satisfy the check that follows.
        QVERIFY(bottomBlock().blockNumber() > bottomBefore + 3);
        QTRY_VERIFY(checkVisible());
    }
    if (change == int(ViewChange::LinesDeleted)) {
        // Lines without a needle deleted in the edit, as the user deletes
        // them: the lines below move up into view, and no match changed.
        window.edit->setFocus();
        QTRY_VERIFY(window.edit->hasFocus());
        for (int deletion = 0; deletion < 3; ++deletion) {
            const QTextDocument *document = window.cursor().document();
            // The two lines after the needle of line `deletion`.
            window.setCursor(document->findBlockByNumber(deletion + 1).position(),
                             document->findBlockByNumber(deletion + 3).position());
            QVERIFY(!window.cursor().selectedText().contains(QLatin1String("needle")));
            QTest::keyClick(window.edit, Qt::Key_Delete);
        }
        // The view must not have scrolled, or the scrolling and not the deletion could have
        // refreshed the highlights.
        QCOMPARE(area->verticalScrollBar()->value(), 0);
        QTRY_VERIFY(checkVisible());
    }
    // At the end of the text (Ctrl+End, which waits for no layout), the
    // highlights follow.
    QTest::keyClick(window.edit, Qt::Key_End, Qt::ControlModifier);
    QTRY_VERIFY(area->verticalScrollBar()->value() > 0);
    QTRY_VERIFY(checkVisible());
    const auto lastLineHighlighted = [&window] {
        const auto selections = window.extraSelections();
        // The number of line breaks before the last needle is its block number. It is worked out
        // from the present text, because lines may have been deleted and the last line need not
        // have a needle.
        const int lastNeedle =
            window.text().left(window.text().lastIndexOf(QLatin1String("needle"))).count(QLatin1Char('\n'));
        return std::any_of(selections.cbegin(), selections.cend(), [lastNeedle](const QTextEdit::ExtraSelection &s) {
            return s.cursor.blockNumber() == lastNeedle;
        });
    };
    QTRY_VERIFY(lastLineHighlighted());
}

void FindBarTest::replaceOneByOne_data()
{
    addKinds();
    QTest::addColumn<bool>("byButton");
    KIND_ROWS("Enter in the replace field", false)
    KIND_ROWS("Replace button", true)
}

// The matches stand at 0, 8 and 12, and the cursor starts at 4, between the first and the second.
// The replacing therefore begins at 8 and has to wrap to reach the first.
void FindBarTest::replaceOneByOne()
{
    QFETCH(bool, plain);
    QFETCH(bool, byButton);
    Window window(plain, QStringLiteral("cat dog cat\ncat"));
    QVERIFY(window.showAndFocus());
    window.setCursor(4, 4);
    window.openReplace();
    QTRY_VERIFY(window.findField()->hasFocus());
    QVERIFY(window.replaceField()->isVisible());
    // The two fields line up.
    const QRect findRect(window.findField()->mapTo(window.bar, QPoint()), window.findField()->size());
    const QRect replaceRect(window.replaceField()->mapTo(window.bar, QPoint()), window.replaceField()->size());
    // Left and right edges are compared in the bar's coordinates, since the fields may have
    // different parents.
    QCOMPARE(replaceRect.left(), findRect.left());
    QCOMPARE(replaceRect.right(), findRect.right());
    QTest::keyClicks(window.findField(), QStringLiteral("cat"));
    QTRY_COMPARE(window.cursor().selectionStart(), 8);
    QTest::keyClick(window.findField(), Qt::Key_Tab);
    QTest::mouseClick(window.replaceField(), Qt::LeftButton);
    QTRY_VERIFY(window.replaceField()->hasFocus());
    QTest::keyClicks(window.replaceField(), QStringLiteral("lion"));

    const auto replace = [&] {
        if (byButton)
            QTest::mouseClick(window.button("replaceButton"), Qt::LeftButton);
        else
            QTest::keyClick(window.replaceField(), Qt::Key_Return);
    };
    replace();
    QCOMPARE(window.text(), QStringLiteral("cat dog lion\ncat"));
    // On to the next match, which is then the current one.
    QCOMPARE(window.cursor().selectionStart(), 13);
    QTRY_COMPARE(window.label(), countText(2, 2));
    replace();
    QCOMPARE(window.text(), QStringLiteral("cat dog lion\nlion"));
    // No match is left after the second replacement, so the search wraps to the one at the start
    // of the text.
    QCOMPARE(window.cursor().selectionStart(), 0);
    replace();
    QCOMPARE(window.text(), QStringLiteral("lion dog lion\nlion"));
    QTRY_COMPARE(window.label(), QStringLiteral("No results"));
    // Each replacement is its own undo step.
    window.edit->setFocus();
    // One undo takes back the third replacement alone; the two before it stay.
    QTest::keyClick(window.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.text(), QStringLiteral("cat dog lion\nlion"));
}

void FindBarTest::replaceAllIsOneUndoStep_data()
{
    addKinds();
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QStringList>("toggles");
    QTest::addColumn<long>("engineOptions");
    QTest::addColumn<bool>("byKey");

    // The bar has a single toggle for expressions, while the engine has separate options for
    // groups and case conversion. The expected text is built with all three, so the toggle has to
    // switch on all of them.
    const long regex = ZFind::RegularExpression | ZReplaceOption::BackReference | ZReplaceOption::CaseConversion;
    // In the row that replaces "a" by "<a>", the replacement contains the pattern. A pass that
    // searched its own output again would find it without end.
    KIND_ROWS("plain by click", QStringLiteral("cat") << QStringLiteral("dog") << QStringList() << 0L << false)
    KIND_ROWS("plain by Ctrl+Alt+Enter", QStringLiteral("cat") << QStringLiteral("dog") << QStringList() << 0L << true)
    KIND_ROWS("longer replacement", QStringLiteral("a") << QStringLiteral("<a>") << QStringList() << 0L << false)
    KIND_ROWS("preserve case", QStringLiteral("cat") << QStringLiteral("dog") << QStringList{QStringLiteral("preserveCase")}
                                                     << long(ZReplaceOption::PreserveCase) << false)
    KIND_ROWS("groups and upper case", QStringLiteral("(c)(at)") << QStringLiteral("\\U\\2\\E-\\1")
                                                                 << QStringList{QStringLiteral("regularExpression")}
                                                                 << regex << false)
    KIND_ROWS("first letter upper", QStringLiteral("\\b(\\w)(\\w*)") << QStringLiteral("\\u\\1\\L\\2")
                                                                    << QStringList{QStringLiteral("regularExpression")}
                                                                    << regex << true)
}

void FindBarTest::replaceAllIsOneUndoStep()
{
    QFETCH(bool, plain);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QStringList, toggles);
    QFETCH(long, engineOptions);
    QFETCH(bool, byKey);
    const QString text = QStringLiteral("Cat cat CAT\nconcatenate a cAT\nscAtter");
    const QString expected = engineReplaceAll(text, pattern, replacement, engineOptions);
    // If the engine changed nothing, a Replace All that did nothing would pass as well.
    QVERIFY(expected != text);

    Window window(plain, text);
    QVERIFY(window.showAndOpen(true));
    // The toggles are set before the pattern is typed, so the expression rows are searched as
    // expressions from the first character on.
    for (const QString &toggle : toggles)
        QTest::mouseClick(window.button(toggle.toLatin1().constData()), Qt::LeftButton);
    QTest::keyClicks(window.findField(), pattern);
    QTest::mouseClick(window.replaceField(), Qt::LeftButton);
    QTest::keyClicks(window.replaceField(), replacement);
    if (byKey)
        QTest::keyClick(window.replaceField(), Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier);
    else
        QTest::mouseClick(window.button("replaceAllButton"), Qt::LeftButton);
    QCOMPARE(window.text(), expected);
    QTRY_VERIFY(window.label().contains(QLatin1String("replacement")));

    window.edit->setFocus();
    QTRY_VERIFY(window.edit->hasFocus());
    // A single undo has to restore the whole text, however many replacements were made.
    QTest::keyClick(window.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.text(), text);
}

void FindBarTest::replaceAllCancelled_data()
{
    addKinds();
    // The name of the button to click; a row without a name presses Escape instead.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("whileEditing");
    KIND_ROWS("Cancel clicked", QStringLiteral("cancelButton") << false)
    KIND_ROWS("Escape pressed", QString() << false)
    KIND_ROWS("bar closed", QStringLiteral("closeButton") << false)
    KIND_ROWS("Cancel clicked while it edits", QStringLiteral("cancelButton") << true)
    KIND_ROWS("Escape pressed while it edits", QString() << true)
}

// A Replace All that shows its progress, cancelled while it runs as the user
// cancels it (while it searches, or once it edits): the text and the undo
// stack are as before.
void FindBarTest::replaceAllCancelled()
{
    QFETCH(bool, plain);
    QFETCH(QString, how);
    QFETCH(bool, whileEditing);
    QStringList lines;
    // The rows that cancel during the editing use 20000 lines, so that the pass is still running
    // after its first change. For the others, which cancel during the search, 300 will do.
    for (int i = 0; i < (whileEditing ? 20000 : 300); ++i)
        lines.append(QStringLiteral("the cat number %1 sat").arg(i));
    const QString text = lines.join(QLatin1Char('\n'));
    Window window(plain, text);
    QVERIFY(window.showAndOpen(true));
    // An edit of the user's own first, which must stay the one undone next.
    QTest::keyClicks(window.edit, QStringLiteral("x"));
    const QString before = window.text();
    QCOMPARE(before, QStringLiteral("x") + text);
    QTextDocument *document = window.cursor().document();
    // The counts are taken after the user's own edit. The cancelled pass must leave both as they
    // are, so it may not leave its undone edits behind as a redo step.
    const int undoSteps = document->availableUndoSteps();
    const int redoSteps = document->availableRedoSteps();

    window.findField()->setFocus();
    QTest::keyClicks(window.findField(), QStringLiteral("cat"));
    QTRY_COMPARE(window.label(), countText(1, lines.size()));
    // Its progress at once, rather than after half a second of a long text.
    auto *context = window.bar->findChild<ZSearchContext *>(QStringLiteral("searchContext"));
    QVERIFY(context);
    context->setProgressDelay(0);
    QTest::mouseClick(window.replaceField(), Qt::LeftButton);
    QTest::keyClicks(window.replaceField(), QStringLiteral("dog"));

    // The user sees the progress and cancels, while the pass runs.
    int changes = 0;
    // Counts the changes made to the document from here on. It tells the simulated user when the
    // editing has begun, and the test how much was changed.
    QObject::connect(document, &QTextDocument::contentsChange, [&changes] { ++changes; });
    QString labelWhileRunning;
    bool progressShown = false;
    QTimer user;
    // An interval of 0 fires whenever the event loop is idle. The simulated user can therefore act
    // only while the pass lets events through, which is what a real Cancel depends on too.
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        QToolButton *cancel = window.button("cancelButton");
        // Does nothing until Cancel is visible and, in the rows that need it, the first change has
        // been made. The timer then tries again.
        if (!cancel || !cancel->isVisible() || (whileEditing && changes == 0))
            return;
        // Stopped before acting, so the cancel happens once even if the click lets further events
        // through.
        user.stop();
        progressShown = window.child<QProgressBar>("replaceProgress")->isVisible()
            && !window.button("replaceAllButton")->isVisible();
        labelWhileRunning = window.label();
        if (how.isEmpty())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(window.button(how.toLatin1().constData()), Qt::LeftButton);
    });
    user.start();
    QTest::mouseClick(window.button("replaceAllButton"), Qt::LeftButton);
    // The click on Replace All has returned, so the pass is over. A timer still active means that
    // Cancel did not show up while it ran.
    QVERIFY2(!user.isActive(), "no progress was shown");
    user.stop();
    QVERIFY(progressShown);
    QVERIFY2(labelWhileRunning.startsWith(QLatin1String("Replacing")), qPrintable(labelWhileRunning));
    // Cancelled while it edits, the stretch made was undone.
    QCOMPARE(changes, whileEditing ? 2 : 0);

    QCOMPARE(window.text(), before);
    QCOMPARE(document->availableUndoSteps(), undoSteps);
    QCOMPARE(document->availableRedoSteps(), redoSteps);
    // Cancelling leaves the bar open with a message and its normal buttons back; closing it hides
    // the bar, so there is nothing more to check on it.
    if (how != QLatin1String("closeButton")) {
        QVERIFY(window.bar->isVisible());
        QCOMPARE(window.label(), QStringLiteral("Replacing was cancelled"));
        QVERIFY(window.button("replaceAllButton")->isVisible());
        QVERIFY(!window.button("cancelButton")->isVisible());
        QVERIFY(!window.child<QProgressBar>("replaceProgress")->isVisible());
    } else {
        QVERIFY(!window.bar->isVisible());
    }
    // The next undo is the user's own edit.
    window.edit->setFocus();
    QTRY_VERIFY(window.edit->hasFocus());
    QTest::keyClick(window.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.text(), text);
}

void FindBarTest::editsWhileOpen_data()
{
    addKinds();
    addKindRows("typing, deleting, undoing");
}

void FindBarTest::editsWhileOpen()
{
    QFETCH(bool, plain);
    // "tea" occurs at 0, 13, 20 and 30. The text is short enough to be on screen as a whole, so
    // the highlights equal the count.
    const QString text = QStringLiteral("tea and more tea\nno tea here? tea.");
    Window window(plain, text);
    QVERIFY(window.showAndOpen());
    QTest::keyClicks(window.findField(), QStringLiteral("tea"));
    QTRY_COMPARE(window.label(), countText(1, 4));
    QTRY_COMPARE(window.extraSelections().size(), 4);

    // The user clicks into the text and types: the count follows at once.
    window.edit->setFocus();
    QTRY_VERIFY(window.edit->hasFocus());
    window.setCursor(0, 0);
    QTest::keyClicks(window.edit, QStringLiteral("tea "));
    // The cursor stands after the typed text and no match is selected, so the label gives the
    // total without a current number.
    QTRY_COMPARE(window.label(), QStringLiteral("5 results"));
    QTRY_COMPARE(window.extraSelections().size(), 5);
    QVERIFY(window.bar->isVisible());
    // Typing into a match breaks it.
    window.setCursor(6, 6);
    QTest::keyClick(window.edit, Qt::Key_X);
    QTRY_COMPARE(window.label(), QStringLiteral("4 results"));
    QTRY_COMPARE(window.extraSelections().size(), 4);
    for (const auto &selection : window.extraSelections())
        QCOMPARE(selection.cursor.selectedText(), QStringLiteral("tea"));
    // Undo brings it back.
    QTest::keyClick(window.edit, Qt::Key_Z, Qt::ControlModifier);
    // Five results show that the undo took back just the "x". Had the "tea " typed before gone
    // with it, the count would be 4.
    QTRY_COMPARE(window.label(), QStringLiteral("5 results"));
    // Enter in the field then walks the matches of the edited text.
    window.findField()->setFocus();
    QTRY_VERIFY(window.findField()->hasFocus());
    window.setCursor(0, 0);
    QTest::keyClick(window.findField(), Qt::Key_Return);
    // A match that starts exactly at the cursor is the next one; the step must not skip it.
    QCOMPARE(window.cursor().selectionStart(), 0);
    QTRY_COMPARE(window.label(), countText(1, 5));
}

void FindBarTest::readOnlyHasNoReplaceRow_data()
{
    addKinds();
    addKindRows("read-only");
}

void FindBarTest::readOnlyHasNoReplaceRow()
{
    QFETCH(bool, plain);
    Window window(plain, QStringLiteral("read only text"));
    window.setReadOnly(true);
    QVERIFY(window.showAndFocus());
    // Calls the slot directly for both kinds, so the replace row stays hidden because of the bar
    // itself and not because a key was ignored by the edit.
    window.bar->showReplace();
    QTRY_VERIFY(window.findField()->hasFocus());
    QVERIFY(!window.replaceField()->isVisible());
    QVERIFY(!window.button("replaceAllButton")->isVisible());
    QTest::keyClicks(window.findField(), QStringLiteral("only"));
    QTRY_COMPARE(window.label(), countText(1, 1));
    // Neither can a key replace anything.
    QTest::keyClick(window.findField(), Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(window.text(), QStringLiteral("read only text"));
}

void FindBarTest::historyWalksEarlierPatterns_data()
{
    addKinds();
    addKindRows("Up and Down");
}

void FindBarTest::historyWalksEarlierPatterns()
{
    QFETCH(bool, plain);
    Window window(plain, QStringLiteral("one two three"));
    QVERIFY(window.showAndOpen());
    QLineEdit *field = window.findField();
    // Enter is what puts a pattern into the history. The partial texts typed on the way, such as
    // "on", must not show up when Up is pressed below.
    for (const char *pattern : {"one", "two", "three"}) {
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(pattern));
        QTest::keyClick(field, Qt::Key_Return);
    }
    field->selectAll();
    // "thr" is typed but not confirmed, so it is not an entry of the history; the bar has to keep
    // it aside while the user walks back.
    QTest::keyClicks(field, QStringLiteral("thr"));
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->text(), QStringLiteral("three"));
    // The pattern brought back is searched for.
    QTRY_COMPARE(window.cursor().selectedText(), QStringLiteral("three"));
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->text(), QStringLiteral("two"));
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->text(), QStringLiteral("one"));
    // Up on the oldest entry stays there and does not wrap round to the newest.
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->text(), QStringLiteral("one"));
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(field->text(), QStringLiteral("two"));
    // Two more steps: from "two" to "three", then past the newest entry.
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Down);
    // Past the newest, the user's own text comes back.
    QCOMPARE(field->text(), QStringLiteral("thr"));
}

void FindBarTest::fieldTakesAnyLength()
{
    // Longer than a line edit's default limit of 32767 characters.
    const QString needle = QString(40000, QLatin1Char('x')) + QLatin1Char('y');
    Window window(false, QStringLiteral("a ") + needle + QStringLiteral(" b"));
    QVERIFY(window.showAndOpen(true));
    // The text is pasted, because a length limit would silently cut it short and typing 40001 keys
    // would take long.
    QApplication::clipboard()->setText(needle);
    QTest::keyClick(window.findField(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(window.findField()->text().size(), needle.size());
    // A pattern cut short would lose its final "y" and match at many positions in the row of "x",
    // so "1 of 1" shows that it was used in full.
    QTRY_COMPARE(window.label(), countText(1, 1));
    QCOMPARE(window.cursor().selectionStart(), 2);
    QTest::mouseClick(window.replaceField(), Qt::LeftButton);
    QTest::keyClick(window.replaceField(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(window.replaceField()->text().size(), needle.size());
}

void FindBarTest::keyboardOnlyAndAccessible_data()
{
    addKinds();
    addKindRows("every control");
}

void FindBarTest::keyboardOnlyAndAccessible()
{
    QFETCH(bool, plain);
    Window window(plain, QStringLiteral("text"));
    QVERIFY(window.showAndOpen(true));

    // The order is part of the test: it is the order in which Tab has to visit the controls, the
    // find row first and then the replace row.
    const char *const controls[] = {"findField", "previousButton", "nextButton", "caseSensitive", "wholeWords",
                                    "regularExpression", "inSelection", "closeButton", "replaceField",
                                    "replaceButton", "replaceAllButton", "preserveCase"};
    // Tab reaches every one of them, in this order.
    QStringList reached;
    // Two more presses than there are controls leave room for a stop outside the bar. Names are
    // recorded once, so running round into the start again does no harm.
    for (int i = 0; i < int(std::size(controls)) + 2; ++i) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (window.bar->isAncestorOf(focus) && !reached.contains(focus->objectName()))
            reached.append(focus->objectName());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QStringList expected;
    for (const char *name : controls)
        expected.append(QString::fromLatin1(name));
    QCOMPARE(reached, expected);

    const struct {
        const char *name;
        const char *keys;
    } toggles[] = {{"caseSensitive", "Alt+C"},     {"wholeWords", "Alt+W"}, {"regularExpression", "Alt+R"},
                   {"inSelection", "Alt+L"},       {"preserveCase", "Alt+P"}, {"nextButton", "F3"},
                   {"previousButton", "Shift+F3"}, {"closeButton", "Esc"},  {"replaceAllButton", "Ctrl+Alt+Return"}};
    // A button's tooltip is where the user learns its key, so it has to contain the shortcut as
    // written here.
    for (const auto &toggle : toggles) {
        QWidget *control = window.bar->findChild<QWidget *>(QString::fromLatin1(toggle.name));
        QVERIFY2(control->toolTip().contains(QString::fromLatin1(toggle.keys)), toggle.name);
    }
    for (const char *name : controls) {
        QWidget *control = window.bar->findChild<QWidget *>(QString::fromLatin1(name));
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(control);
        QVERIFY2(interface, name);
        QVERIFY2(!interface->text(QAccessible::Name).isEmpty(), name);
    }
    // The toggles say they are toggles, and whether they are on.
    QAccessibleInterface *caseToggle = QAccessible::queryAccessibleInterface(window.button("caseSensitive"));
    QVERIFY(!caseToggle->state().checked);
    // Pressed in the replace field, so the shortcut has to work there as well as in the find
    // field.
    QTest::keyClick(window.replaceField(), Qt::Key_C, Qt::AltModifier);
    QVERIFY(caseToggle->state().checkable);
    // state() is asked again after the key press, since it returns the state at the time of the
    // call.
    QVERIFY(caseToggle->state().checked);
}

namespace
{
QueloraTest::AccessibilityBus *accessibilityBus = nullptr;
// What assistive technology was told of the count label: its name at each
// event about it.
QVector<QString> announcedNames;
QObject *announcedLabel = nullptr;

// Qt takes a plain function as its update handler, without a context argument, so the label to
// watch and the names heard are kept in variables outside the test.
void recordAnnouncement(QAccessibleEvent *event)
{
    if (event->object() == announcedLabel
        && (event->type() == QAccessible::NameChanged || event->type() == QAccessible::ValueChanged)) {
        // The name is read at the time of the event, as assistive technology would read it. An
        // event that comes before the text has changed would record the old name.
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(event->object());
        announcedNames.append(interface ? interface->text(QAccessible::Name) : QString());
    }
}
}

void FindBarTest::countAnnouncedToAssistiveTechnology_data()
{
    addKinds();
    addKindRows("typing and Enter");
}

void FindBarTest::countAnnouncedToAssistiveTechnology()
{
    QFETCH(bool, plain);
    // Without a working accessibility bus Qt does not become active for assistive technology, so
    // the test is skipped with the reason given by the bus.
    if (!accessibilityBus->failure().isEmpty())
        QSKIP(qPrintable(accessibilityBus->failure()));
    QTRY_VERIFY(QAccessible::isActive());
    Window window(plain, QStringLiteral("ab abc abd"));
    QVERIFY(window.showAndFocus());
    announcedNames.clear();
    // Set before the bar opens, so that the first count is recorded too. The names left from the
    // previous row were cleared just before.
    announcedLabel = window.child<QLabel>("matchCount");
    window.openFind();
    QTRY_VERIFY(window.findField()->hasFocus());
    QTest::keyClicks(window.findField(), QStringLiteral("ab"));
    // "ab" also begins "abc" and "abd", hence three matches. Other announcements may come in
    // between; the check asks only that this one was made.
    QTRY_VERIFY(announcedNames.contains(countText(1, 3)));
    QTest::keyClick(window.findField(), Qt::Key_Return);
    QTRY_VERIFY(announcedNames.contains(countText(2, 3)));
    QTest::keyClicks(window.findField(), QStringLiteral("x"));
    QTRY_VERIFY(announcedNames.contains(QStringLiteral("No results")));
    // The label is destroyed with the window, so the pointer must not outlive this function.
    announcedLabel = nullptr;
}

void FindBarTest::editDeletedWhileOpen_data()
{
    addKinds();
    addKindRows("deleted");
}

void FindBarTest::editDeletedWhileOpen()
{
    QFETCH(bool, plain);
    Window window(plain, QStringLiteral("some text with text"));
    QVERIFY(window.showAndOpen(true));
    QTest::keyClicks(window.findField(), QStringLiteral("text"));
    QTRY_COMPARE(window.label(), countText(1, 2));
    QSignalSpy counts(window.bar, &ZFindBar::matchCountChanged);
    // Deleting a child widget also removes it from its parent, so the window does not delete it a
    // second time. The window's cursor() and text() still hold the old pointer and must not be
    // called after this.
    delete window.edit;
    QVERIFY(!window.bar->textEdit());
    QVERIFY(counts.count() > 0);
    // Listeners have to hear that there is no match left, so a last signal with 0 is expected.
    QCOMPARE(counts.constLast().at(0).toInt(), 0);
    // A bar that does nothing: every key and button still answers.
    QTest::keyClicks(window.findField(), QStringLiteral("s"));
    QTest::keyClick(window.findField(), Qt::Key_Return);
    QTest::keyClick(window.findField(), Qt::Key_F3, Qt::ShiftModifier);
    QTest::keyClick(window.findField(), Qt::Key_C, Qt::AltModifier);
    QTest::mouseClick(window.button("replaceButton"), Qt::LeftButton);
    QTest::mouseClick(window.button("replaceAllButton"), Qt::LeftButton);
    window.bar->findNext();
    window.bar->showReplace();
    QCOMPARE(window.label(), QString());
    QTest::keyClick(window.findField(), Qt::Key_Escape);
    QVERIFY(!window.bar->isVisible());
}

void FindBarTest::textEditWithoutBarKeepsDialogs()
{
    Window window(false, QStringLiteral("find me, me"));
    // Undoes what the window's constructor set, so the edit has no bar although one is in the
    // layout.
    window.textEdit->setFindBar(nullptr);
    QVERIFY(!window.textEdit->findBar());
    QVERIFY(window.showAndFocus());
    QTest::keyClick(window.edit, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!window.bar->isVisible());
    auto *dialog = window.edit->findChild<ZFindDialog *>();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto *pattern = dialog->findChild<QLineEdit *>();
    QVERIFY(pattern);
    QTest::keyClicks(pattern, QStringLiteral("me"));
    QTest::keyClick(pattern, Qt::Key_Return);
    // "me" stands at 5 and 9. The dialog's search finds the first, and F3 below goes on to the
    // second.
    QTRY_COMPARE(window.cursor().selectionStart(), 5);

    // A bar set while the dialog's search runs leaves F3 to that search.
    window.textEdit->setFindBar(window.bar);
    window.activateWindow();
    window.edit->setFocus();
    QTRY_VERIFY(window.edit->hasFocus());
    QTest::keyClick(window.edit, Qt::Key_F3);
    QCOMPARE(window.cursor().selectionStart(), 9);
    QVERIFY(!window.bar->isVisible());
    // The dialog's search ends with its report, answered as the user does.
    QueloraTest::ModalAnswerer answerer;
    // Prepared before the key is pressed, so that it is ready when the report appears.
    answerer.clickButton(QStringLiteral("OK"));
    QTest::keyClick(window.edit, Qt::Key_F3);
    QTRY_COMPARE(answerer.answered().size(), 1);
    QCOMPARE(answerer.last().text, QStringLiteral("2 matches found."));
    QVERIFY(!window.bar->isVisible());

    // With the bar again once the search has ended, the same keys open the bar.
    window.textEdit->setFindBar(window.bar);
    QCOMPARE(window.textEdit->findBar(), window.bar);
    window.activateWindow();
    window.edit->setFocus();
    QTRY_VERIFY(window.edit->hasFocus());
    QTest::keyClick(window.edit, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(window.bar->isVisible());
    QTRY_VERIFY(window.findField()->hasFocus());
    QTest::keyClicks(window.findField(), QStringLiteral("me"));
    // F3 from the edit goes to the bar's next match.
    QTest::keyClick(window.findField(), Qt::Key_Escape);
    QTRY_VERIFY(window.edit->hasFocus());
    // The cursor goes back to the start, so that F3 has to make a selection of its own and the
    // last check cannot pass on an old one.
    window.setCursor(0, 0);
    QTest::keyClick(window.edit, Qt::Key_F3);
    QTRY_VERIFY(window.bar->isVisible());
    QCOMPARE(window.cursor().selectedText(), QStringLiteral("me"));
}

// Written out because QTEST_MAIN would create the application before anything else could run.
// Being declared first, the bus is also destroyed last, after the application that may still use
// it.
int main(int argc, char **argv)
{
    // Before the application: Qt looks for the bus when it starts.
    QueloraTest::AccessibilityBus bus;
    accessibilityBus = &bus;
    QApplication application(argc, argv);
    bus.announce();
    // Events reach this handler, not the bus, once accessibility is on.
    QAccessible::installUpdateHandler(recordAnnouncement);
    FindBarTest test;
    // QTEST_MAIN would do this itself; a main written by hand has to set the source path so that
    // Qt Test can locate test data beside the source.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zfindbar.moc"
