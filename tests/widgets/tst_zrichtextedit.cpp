/*
 * Drives a rich text editor with key presses and calls to its slots, then checks the resulting
 * document, its undo history, and the HTML and Markdown it saves. Tests of typing and focus use
 * one of two small window classes, whose ready() must succeed before keys are sent; the others
 * work on an editor that is not shown or is shown directly. Helpers in the unnamed namespace place
 * the cursor and turn list grouping or character formats into strings that compare easily. The
 * saving tests share their sample documents, because some _data functions call others and add
 * rows. Document positions count one for each character and one for each paragraph end, which
 * explains most of the numbers passed to the cursor.
 */
#include "htmltestsupport.h"

#include <zrichtextedit.h>

#include <VantroColorScheme/zcolorscheme.h>

#include <qtcompat.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>

#include <functional>

namespace {

// Looks at the paragraph the cursor is in, so a test moves the cursor first when it wants the
// level of another one.
int headingLevel(const ZRichTextEdit &edit)
{
    return edit.textCursor().blockFormat().headingLevel();
}

// Asks the editor and not the document, so a format that is set for the next typed character
// counts as well.
int weightAtCursor(const ZRichTextEdit &edit)
{
    return edit.fontWeight();
}

void moveTo(ZRichTextEdit &edit, int position)
{
    // textCursor() hands out a copy. Moving it changes nothing in the editor until setTextCursor()
    // gives it back.
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(position);
    edit.setTextCursor(cursor);
}

// The first setPosition() moves the anchor along, the second leaves it behind. select(edit, 2, 9)
// thus covers the characters 2 to 8 and leaves the cursor at 9; an anchor behind the position
// would select backwards.
void select(ZRichTextEdit &edit, int anchor, int position)
{
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

// Each paragraph as "<list level>:<list number>" ("-" outside lists), list
// numbers counted in order of first appearance: equal when two documents
// group their paragraphs into lists alike.
QStringList listStructure(const QTextDocument *document)
{
    // Lists are told apart by their object, not by style, so two neighbouring lists of the same
    // kind get different numbers. For bullets "a" and "e" around a nested list "b", "c" that holds
    // a numbered "d", followed by a paragraph, the result is 1:0, 2:1, 2:1, 3:2, 1:0, "-".
    QHash<const QTextList *, int> numbers;
    QStringList result;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextList *list = block.textList();
        if (!list) {
            result.append(QStringLiteral("-"));
            continue;
        }
        if (!numbers.contains(list))
            numbers.insert(list, numbers.size());
        result.append(QStringLiteral("%1:%2").arg(list->format().indent()).arg(numbers.value(list)));
    }
    return result;
}

class Window
{
public:
    Window()
    {
        edit.resize(500, 300);
        edit.show();
        edit.activateWindow();
    }
    // Returns the result instead of checking it in the constructor: a failed QVERIFY leaves just
    // the function it stands in, so a test must check this itself to stop.
    bool ready() { return QTest::qWaitForWindowActive(&edit); }
    ZRichTextEdit edit;
};

// The editor beside a line edit, shown, so that a test sees a slot take the
// keyboard focus back to the editor.
class WindowWithAnotherField
{
public:
    WindowWithAnotherField()
        : edit(new ZRichTextEdit)
        , field(new QLineEdit)
    {
        // The layout belongs to the window, so addWidget() makes the window the parent of both
        // widgets. They are deleted with it, and the raw pointers need no cleanup.
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(field);
        window.resize(600, 300);
        window.show();
        window.activateWindow();
    }
    bool ready()
    {
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        // The active window may have given the focus to either child, so the editor asks for it
        // and the wait lasts until it has it.
        edit->setFocus();
        return QTest::qWaitFor([this] { return edit->hasFocus(); });
    }
    // Puts the focus into the line edit with a click, as a user does.
    bool leaveTheEditor()
    {
        // The result must be checked before a slot is applied. If the focus had stayed in the
        // editor, a later hasFocus() would prove nothing about the slot.
        QTest::mouseClick(field, Qt::LeftButton);
        return QTest::qWaitFor([this] { return field->hasFocus(); });
    }

    QWidget window;
    ZRichTextEdit *edit;
    QLineEdit *field;
};

// One character formatting slot: the call, and whether a character's format
// has the one property it writes.
struct CharacterSlot {
    // A pair of functions lets one test body run over all slots: it applies the first and looks
    // for the effect with the second.
    std::function<void(ZRichTextEdit &)> apply;
    std::function<bool(const QTextCharFormat &)> shows;
};

// The characters from first up to last (exclusive) of which format shows
// the slot's property, as a string of '+' and '-'.
QString propertyMarks(const QTextDocument *document, const CharacterSlot &slot, int length)
{
    // With "two" in bold in "one two three" the result is "----+++------". The length must not
    // exceed the text, since each position up to length has to exist.
    QString marks;
    for (int i = 0; i < length; ++i) {
        // QTextCursor accepts only a non-const document; the cursor is used here for reading
        // alone.
        QTextCursor cursor(const_cast<QTextDocument *>(document));
        cursor.setPosition(i + 1); // the format of the character before
        marks.append(slot.shows(cursor.charFormat()) ? QLatin1Char('+') : QLatin1Char('-'));
    }
    return marks;
}

} // namespace

// Needed for a test table column of this type, whose values QtTest stores by their meta type. The
// macro specialises a Qt template and therefore has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(CharacterSlot)

class tst_ZRichTextEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headingsWhileTyping();
    void headingJoinAndSplit();
    void headingSelectionAndBounds();
    void returnInAHeadingWithModifiers_data();
    void returnInAHeadingWithModifiers();
    void returnOnAnEmptyListItemKeepsItsHeading();
    void headingJoinKeepsTheUsersBold();
    void backspaceAtAListItemInAHeadingActsOnce();
    void formattingTheWordUnderTheCursor();
    void characterSlotsFormatTheSelectionOrTheWord_data();
    void characterSlotsFormatTheSelectionOrTheWord();
    void modeChanges();
    void listSlots();
    void horizontalRuleKeepsTheView();
    void readOnlyEditorDoesNotChange();
    void otherKeysReachTheTextEdit();
    void linksEditedAndRemoved();
    void linkWithoutTextShowsTheAddress();
    void linkSelectionStaysInItsParagraph();
    void relinkingKeepsImagesAndFormatting();
    void linkAddressIsEscapedInTheHtml();
    void cleanHtmlKeepsEmptyLines();
    void cleanHtmlListsHaveMargins();
    void cleanHtmlRoundTrip_data();
    void cleanHtmlRoundTrip();
    void cleanHtmlIsStable_data();
    void cleanHtmlIsStable();
    void cleanHtmlPassesAnOutsideParser_data();
    void cleanHtmlPassesAnOutsideParser();
    void typedHeadingsKeepTheirSize_data();
    void typedHeadingsKeepTheirSize();
    void cleanHtmlOfTypedTextHoldsOnlyWhatWasSet();
    void markdownRoundTrip_data();
    void markdownRoundTrip();
    void markdownWritesUnderlinePlain_data();
    void markdownWritesUnderlinePlain();
    void typedUnderlineReopensPlainFromMarkdown();
    void textOrHtml_data();
    void textOrHtml();
    void markupLoadsNothingFromOutside();
    void switchToPlainTextIsUndoable();
};

// "a", Return, "b": the cursor is in the second paragraph.
void tst_ZRichTextEdit::headingsWhileTyping()
{
    Window window;
    QVERIFY(window.ready());
    ZRichTextEdit &edit = window.edit;
    QTest::keyClicks(&edit, QStringLiteral("a"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("b"));

    edit.setHeadingLevel(1);
    QCOMPARE(headingLevel(edit), 1);
    QCOMPARE(weightAtCursor(edit), int(QFont::Bold));
    // The heading level and the bold that comes with it have to form one undo step: after a single
    // undo both are gone.
    edit.undo();
    QCOMPARE(headingLevel(edit), 0);
    QCOMPARE(weightAtCursor(edit), int(QFont::Normal));

    edit.setHeadingLevel(2);
    QTest::keyClicks(&edit, QStringLiteral("cd"));
    QCOMPARE(edit.textCursor().block().text(), QStringLiteral("bcd"));
    QCOMPARE(headingLevel(edit), 2);
    QCOMPARE(weightAtCursor(edit), int(QFont::Bold));

    // Return at the end of the heading starts a normal paragraph. The new paragraph and the loss
    // of the heading look are again one step for the undo below.
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(headingLevel(edit), 0);
    QCOMPARE(weightAtCursor(edit), int(QFont::Normal));
    edit.undo();
    QCOMPARE(edit.document()->blockCount(), 2);
    // "a" and its paragraph end take the positions 0 and 1, so "bcd" starts at 2 and the cursor is
    // back at its end, 2 + 3 = 5.
    QCOMPARE(edit.textCursor().position(), 5);
    QCOMPARE(headingLevel(edit), 2);
    QCOMPARE(weightAtCursor(edit), int(QFont::Bold));
}

void tst_ZRichTextEdit::headingJoinAndSplit()
{
    Window window;
    QVERIFY(window.ready());
    ZRichTextEdit &edit = window.edit;
    QTest::keyClicks(&edit, QStringLiteral("a"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("b"));
    edit.setHeadingLevel(2);
    // This Return ends the heading, so "ef" is typed into a normal paragraph. The three paragraphs
    // are now "a", the heading "b" and "ef".
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("ef"));
    QTest::keyClick(&edit, Qt::Key_Home);
    // Joining upwards, the text takes over the format of the paragraph it joins: "ef" becomes part
    // of the heading and turns bold. One undo brings back the paragraph and its normal look.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.textCursor().block().text(), QStringLiteral("bef"));
    QCOMPARE(headingLevel(edit), 2);
    QCOMPARE(weightAtCursor(edit), int(QFont::Bold));
    edit.undo();
    QCOMPARE(edit.document()->blockCount(), 3);
    QCOMPARE(headingLevel(edit), 0);
    QCOMPARE(weightAtCursor(edit), int(QFont::Normal));

    QTest::keyClick(&edit, Qt::Key_Backspace);
    // After the repeated join the cursor stands between "b" and "ef". Return in the middle of a
    // heading splits it into two headings, unlike Return at its end.
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.document()->blockCount(), 3);
    QCOMPARE(edit.textCursor().block().text(), QStringLiteral("ef"));
    QCOMPARE(headingLevel(edit), 2);
    QCOMPARE(weightAtCursor(edit), int(QFont::Bold));
    edit.setHeadingLevel(0);
    QCOMPARE(headingLevel(edit), 0);
    QCOMPARE(weightAtCursor(edit), int(QFont::Normal));

    // Delete at the end of the heading before a normal paragraph.
    moveTo(edit, 3);
    // Position 3 is the end of "b": "a" is at 0, its paragraph end at 1 and "b" at 2.
    QCOMPARE(edit.textCursor().block().text(), QStringLiteral("b"));
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.textCursor().block().text(), QStringLiteral("bef"));
    QCOMPARE(headingLevel(edit), 2);
    QCOMPARE(weightAtCursor(edit), int(QFont::Bold));
}

void tst_ZRichTextEdit::headingSelectionAndBounds()
{
    ZRichTextEdit edit;
    edit.setPlainText(QStringLiteral("first\nsecond\nthird"));
    // The selection runs from inside "first" to inside "second". A heading applies to whole
    // paragraphs, so both are changed completely and "third" is not.
    select(edit, 2, 9);
    edit.setHeadingLevel(5);
    // 0 is the start of "first" and 12 the end of "second", both outside the former selection but
    // in the paragraphs it touched.
    for (const int position : {0, 12}) {
        moveTo(edit, position);
        QCOMPARE(headingLevel(edit), 5);
        QCOMPARE(weightAtCursor(edit), int(QFont::Bold));
    }
    QCOMPARE(edit.document()->lastBlock().blockFormat().headingLevel(), 0);

    moveTo(edit, 0);
    // Levels are clamped to 0 to 6: 9 becomes 6 and -3 becomes 0, which is normal text. The size
    // adjustment stored for level 6 is one step below the normal size.
    edit.setHeadingLevel(9);
    QCOMPARE(headingLevel(edit), 6);
    QCOMPARE(edit.textCursor().charFormat().property(QTextFormat::FontSizeAdjustment).toInt(), -1);
    edit.setHeadingLevel(-3);
    QCOMPARE(headingLevel(edit), 0);
    QCOMPARE(weightAtCursor(edit), int(QFont::Normal));
}

// Only a Return that makes a new paragraph ends a heading; a line break
// stays inside it, and a key that changes nothing joins no undo step.
void tst_ZRichTextEdit::returnInAHeadingWithModifiers_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<int>("firstLevel");
    QTest::newRow("plain return") << int(Qt::NoModifier) << 2 << 2;
    QTest::newRow("shift+return is a line break") << int(Qt::ShiftModifier) << 1 << 2;
    // -1 means that the number of paragraphs is not checked. Whether this key changes the text is
    // left open, and the test judges the undo history by what happened.
    QTest::newRow("ctrl+return") << int(Qt::ControlModifier) << -1 << 2;
}

void tst_ZRichTextEdit::returnInAHeadingWithModifiers()
{
    QFETCH(int, modifiers);
    QFETCH(int, blocks);
    QFETCH(int, firstLevel);
    Window window;
    QVERIFY(window.ready());
    ZRichTextEdit &edit = window.edit;
    QTest::keyClicks(&edit, QStringLiteral("title"));
    edit.setHeadingLevel(2);
    // Counted after the heading was set, so the heading is the latest change. A key that does
    // nothing must leave the number as it is.
    const int undoSteps = edit.document()->availableUndoSteps();
    const QString before = edit.toPlainText();
    QTest::keyClick(&edit, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    if (blocks > 0)
        QCOMPARE(edit.document()->blockCount(), blocks);
    QCOMPARE(edit.document()->firstBlock().blockFormat().headingLevel(), firstLevel);
    QCOMPARE(edit.document()->firstBlock().charFormat().fontWeight(), int(QFont::Bold));
    // toPlainText() writes a line break and a paragraph end both as a newline, so Return and
    // Shift+Return both differ from "title" and take the second branch. There one undo must remove
    // what the key inserted and leave the heading in place.
    if (edit.toPlainText() == before) {
        // Nothing typed: the heading itself must survive one undo untouched.
        QCOMPARE(edit.document()->availableUndoSteps(), undoSteps);
        edit.undo();
        QCOMPARE(edit.document()->firstBlock().blockFormat().headingLevel(), 0);
    } else {
        edit.undo();
        QCOMPARE(edit.toPlainText(), before);
        QCOMPARE(edit.document()->firstBlock().blockFormat().headingLevel(), 2);
    }
}

// Return on an empty nested item only moves the item up a level; no
// paragraph is made, so the heading stays.
void tst_ZRichTextEdit::returnOnAnEmptyListItemKeepsItsHeading()
{
    Window window;
    QVERIFY(window.ready());
    ZRichTextEdit &edit = window.edit;
    QTest::keyClicks(&edit, QStringLiteral("item"));
    edit.setListStyle(1);
    QTest::keyClick(&edit, Qt::Key_Return);
    // Moves the new empty item from level 1 to level 2, so that Return has a level to take back.
    edit.indentListMore();
    edit.setHeadingLevel(2);
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.document()->blockCount(), 2);
    QCOMPARE(edit.textCursor().currentList()->format().indent(), 1);
    QCOMPARE(headingLevel(edit), 2);
}

// Backspace joining a heading into a normal paragraph that has bold words:
// the words stay bold, the heading's text loses the heading look.
void tst_ZRichTextEdit::headingJoinKeepsTheUsersBold()
{
    Window window;
    QVERIFY(window.ready());
    ZRichTextEdit &edit = window.edit;
    QTest::keyClicks(&edit, QStringLiteral("plain "));
    edit.setTextBold(true);
    QTest::keyClicks(&edit, QStringLiteral("bold"));
    edit.setTextBold(false);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("head"));
    edit.setHeadingLevel(1);
    QTest::keyClick(&edit, Qt::Key_Home);
    // The joined text takes the look of the paragraph above, which is normal here. The editor has
    // to remove the bold that the heading brought without touching the bold the user set on
    // "bold".
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.document()->blockCount(), 1);
    QCOMPARE(edit.toPlainText(), QStringLiteral("plain boldhead"));
    QCOMPARE(headingLevel(edit), 0);
    // A cursor reports the format of the character before it, hence the + 1 to read the character
    // at the given index.
    auto weightAt = [&edit](int position) {
        QTextCursor cursor(edit.document());
        cursor.setPosition(position + 1);
        return cursor.charFormat().fontWeight();
    };
    // In "plain boldhead" index 1 lies in "plain", 7 in "bold", which covers 6 to 9, and 11 in
    // "head", which starts at 10.
    QCOMPARE(weightAt(1), int(QFont::Normal));
    QCOMPARE(weightAt(7), int(QFont::Bold));
    QCOMPARE(weightAt(11), int(QFont::Normal));
}

void tst_ZRichTextEdit::backspaceAtAListItemInAHeadingActsOnce()
{
    Window window;
    QVERIFY(window.ready());
    ZRichTextEdit &edit = window.edit;
    QTest::keyClicks(&edit, QStringLiteral("one"));
    edit.setListStyle(1);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("two"));
    edit.indentListMore();
    edit.setHeadingLevel(3);
    QTest::keyClick(&edit, Qt::Key_Home);
    // At the start of a nested list item that is also a heading, two rules could handle Backspace:
    // lifting the item and joining the paragraphs. Just one may act, so the item goes from level 2
    // to level 1 and nothing is joined.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // The list helper dedented the item; the paragraphs stay apart.
    QCOMPARE(edit.document()->blockCount(), 2);
    QCOMPARE(edit.textCursor().block().text(), QStringLiteral("two"));
    QCOMPARE(edit.textCursor().currentList()->format().indent(), 1);
}

void tst_ZRichTextEdit::formattingTheWordUnderTheCursor()
{
    ZRichTextEdit edit;
    edit.setPlainText(QStringLiteral("one two"));
    // "two" covers the indices 4 to 6, so position 5 is between its first and second letter,
    // inside the word.
    moveTo(edit, 5);
    edit.setTextBold(true);
    QTextCursor word(edit.document());
    word.setPosition(5);
    word.select(QTextCursor::WordUnderCursor);
    QCOMPARE(word.selectedText(), QStringLiteral("two"));
    // The positions 5 to 7 report the characters 4 to 6, which are all of "two".
    for (int position = 5; position <= 7; ++position) {
        QTextCursor at(edit.document());
        at.setPosition(position);
        QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
    }
    QTextCursor first(edit.document());
    first.setPosition(2);
    QCOMPARE(first.charFormat().fontWeight(), int(QFont::Normal));
    // The word was formatted without becoming selected, so the next key press does not replace it.
    QVERIFY(!edit.textCursor().hasSelection());

    // Right after a word only what is typed next changes.
    edit.setPlainText(QStringLiteral("one two"));
    moveTo(edit, 3);
    edit.setTextItalic(true);
    // Two things are asked here: a cursor of its own reads the document, where the last letter of
    // "one" must stay upright, while the editor reports the format for the text typed next.
    QTextCursor before(edit.document());
    before.setPosition(3);
    QVERIFY(!before.charFormat().fontItalic());
    QVERIFY(edit.fontItalic());
}

void tst_ZRichTextEdit::characterSlotsFormatTheSelectionOrTheWord_data()
{
    QTest::addColumn<CharacterSlot>("slot");
    // The lambdas take a copy of the name, since they are stored in the table and run after this
    // function has returned.
    const QString family = QStringLiteral("Quelora Test Family");
    QTest::newRow("bold") << CharacterSlot{
        [](ZRichTextEdit &edit) { edit.setTextBold(true); },
        [](const QTextCharFormat &format) { return format.fontWeight() == int(QFont::Bold); }};
    QTest::newRow("italic") << CharacterSlot{[](ZRichTextEdit &edit) { edit.setTextItalic(true); },
                                             [](const QTextCharFormat &format) { return format.fontItalic(); }};
    QTest::newRow("underline") << CharacterSlot{
        [](ZRichTextEdit &edit) { edit.setTextUnderline(true); },
        [](const QTextCharFormat &format) { return format.underlineStyle() == QTextCharFormat::SingleUnderline; }};
    QTest::newRow("strike-out") << CharacterSlot{[](ZRichTextEdit &edit) { edit.setTextStrikeOut(true); },
                                                 [](const QTextCharFormat &format) { return format.fontStrikeOut(); }};
    // Colours are compared as whole brushes, so the pattern counts as well as the colour.
    QTest::newRow("text colour") << CharacterSlot{
        [](ZRichTextEdit &edit) { edit.setTextForegroundColor(Qt::red); },
        [](const QTextCharFormat &format) { return format.foreground() == QBrush(Qt::red); }};
    QTest::newRow("highlight colour") << CharacterSlot{
        [](ZRichTextEdit &edit) { edit.setTextBackgroundColor(Qt::yellow); },
        [](const QTextCharFormat &format) { return format.background() == QBrush(Qt::yellow); }};
    QTest::newRow("font family") << CharacterSlot{
        [family](ZRichTextEdit &edit) { edit.setFontFamily(family); },
        [family](const QTextCharFormat &format) { return QueloraTest::fontFamilyOf(format) == family; }};
    // 29 here and 31 below have to differ from the default font size. Otherwise the test's first
    // check, that no character shows the property yet, would fail.
    QTest::newRow("font size") << CharacterSlot{
        [](ZRichTextEdit &edit) { edit.setFontSize(29); },
        [](const QTextCharFormat &format) { return format.fontPointSize() == 29; }};
    // A whole font writes several properties. Size and italic together stand for them, and both
    // must be present.
    QTest::newRow("font") << CharacterSlot{
        [family](ZRichTextEdit &edit) { edit.setFont(QFont(family, 31, QFont::Normal, true)); },
        [](const QTextCharFormat &format) { return format.fontPointSize() == 31 && format.fontItalic(); }};
    QTest::newRow("superscript") << CharacterSlot{
        [](ZRichTextEdit &edit) { edit.setTextSuperScript(true); },
        [](const QTextCharFormat &format) { return format.verticalAlignment() == QTextCharFormat::AlignSuperScript; }};
    QTest::newRow("subscript") << CharacterSlot{
        [](ZRichTextEdit &edit) { edit.setTextSubScript(true); },
        [](const QTextCharFormat &format) { return format.verticalAlignment() == QTextCharFormat::AlignSubScript; }};
}

// Each slot formats the selection, or else the whole word at the cursor,
// takes the focus back to the editor, switches to rich mode, and is undone
// by one Ctrl+Z, which leaves the typing alone; read-only, it does nothing. (The document counts each
// format change of an edit block in availableUndoSteps(), so the key is
// what shows one step.)
void tst_ZRichTextEdit::characterSlotsFormatTheSelectionOrTheWord()
{
    QFETCH(CharacterSlot, slot);
    WindowWithAnotherField window;
    QVERIFY(window.ready());
    ZRichTextEdit *edit = window.edit;
    const QString text = QStringLiteral("one two three");
    QTest::keyClicks(edit, text);
    // Taken after typing and before any formatting. Each Ctrl+Z further down must lead back to
    // exactly this HTML, which also shows that the typed text was not undone.
    const QString html = edit->toHtml();
    QCOMPARE(propertyMarks(edit->document(), slot, text.size()), QStringLiteral("-------------"));

    // "two" selected with the keyboard.
    QTest::keyClick(edit, Qt::Key_Home);
    // Four steps from the start reach position 4, in front of "two"; three more with Shift select
    // it up to position 7.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(edit, Qt::Key_Right);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
    // The focus leaves the editor before each of the two formatting calls, so hasFocus()
    // afterwards can be true only if it came back.
    QVERIFY(window.leaveTheEditor());
    slot.apply(*edit);
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->textMode(), ZRichTextEdit::Rich);
    QCOMPARE(propertyMarks(edit->document(), slot, text.size()), QStringLiteral("----+++------"));
    QCOMPARE(edit->textCursor().selectedText(), QStringLiteral("two"));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->toHtml(), html);

    // The cursor inside "three", nothing selected: the whole word.
    QTest::keyClick(edit, Qt::Key_End);
    // Three steps back from the end at 13 give position 10, two letters into "three", which starts
    // at 8. The cursor must still be there after the slot has run.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(edit, Qt::Key_Left);
    QVERIFY(window.leaveTheEditor());
    slot.apply(*edit);
    QVERIFY(edit->hasFocus());
    QCOMPARE(propertyMarks(edit->document(), slot, text.size()), QStringLiteral("--------+++++"));
    QVERIFY(!edit->textCursor().hasSelection());
    QCOMPARE(edit->textCursor().position(), 10);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->toHtml(), html);
    QCOMPARE(edit->toPlainText(), text);

    // Read-only, the slot changes nothing, also with everything selected.
    edit->setReadOnly(true);
    // Selecting still works in a read-only editor, so the slot is called with text it could
    // change.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(edit->textCursor().hasSelection());
    slot.apply(*edit);
    QCOMPARE(edit->toHtml(), html);
}

void tst_ZRichTextEdit::modeChanges()
{
    ZRichTextEdit edit;
    QSignalSpy modes(&edit, &ZRichTextEdit::textModeChanged);
    QCOMPARE(edit.textMode(), ZRichTextEdit::Plain);
    QVERIFY(!edit.acceptRichText());
    // Dedenting without a list has nothing to do and must not turn the editor rich by itself.
    edit.indentListLess();
    QCOMPARE(edit.textMode(), ZRichTextEdit::Plain);
    QCOMPARE(modes.count(), 0);
    // Three formatting calls in a row yield one signal, because it reports a change of mode and
    // not each call.
    edit.setTextUnderline(true);
    edit.setTextStrikeOut(true);
    edit.alignCenter();
    QCOMPARE(edit.textMode(), ZRichTextEdit::Rich);
    QVERIFY(edit.acceptRichText());
    QCOMPARE(modes.count(), 1);
    QCOMPARE(modes.at(0).at(0).toInt(), int(ZRichTextEdit::Rich));

    edit.switchToPlainText();
    QCOMPARE(edit.textMode(), ZRichTextEdit::Plain);
    QVERIFY(!edit.acceptRichText());
    QCOMPARE(modes.count(), 2);
    QCOMPARE(modes.at(1).at(0).toInt(), int(ZRichTextEdit::Plain));
    // Switching to the mode the editor already has sends no signal.
    edit.switchToPlainText();
    QCOMPARE(modes.count(), 2);

    // A fresh editor starts in plain mode, so indentListMore() is the sole possible cause of the
    // switch.
    ZRichTextEdit listEdit;
    QSignalSpy listModes(&listEdit, &ZRichTextEdit::textModeChanged);
    listEdit.indentListMore();
    QCOMPARE(listEdit.textMode(), ZRichTextEdit::Rich);
    QCOMPARE(listModes.count(), 1);
}

void tst_ZRichTextEdit::listSlots()
{
    ZRichTextEdit edit;
    edit.setPlainText(QStringLiteral("item"));
    // The number selects the list style: 3 gives square bullets, and 0 below takes the paragraph
    // out of its list.
    edit.setListStyle(3);
    QVERIFY(edit.textCursor().currentList());
    QCOMPARE(edit.textCursor().currentList()->format().style(), QTextListFormat::ListSquare);
    // The single item of the document cannot be nested deeper, but it can be moved outwards.
    QVERIFY(!edit.canIndentList());
    QVERIFY(edit.canDedentList());
    edit.setListStyle(0);
    QVERIFY(!edit.textCursor().currentList());
}

void tst_ZRichTextEdit::horizontalRuleKeepsTheView()
{
    Window window;
    QVERIFY(window.ready());
    ZRichTextEdit &edit = window.edit;
    // A hundred lines do not fit into the 300 pixels of the window, so the view has to scroll to
    // follow the cursor.
    for (int i = 0; i < 100; ++i) {
        QTest::keyClicks(&edit, QStringLiteral("New line"));
        QTest::keyClick(&edit, Qt::Key_Return);
    }
    // The scroll bar may catch up only once events are handled, so the check is repeated until it
    // holds or times out.
    QTRY_VERIFY(edit.verticalScrollBar()->value() > 0);
    edit.insertHorizontalRule();
    // Lets work posted by the insertion run first. A jump to the top that happens in the event
    // loop would otherwise be missed.
    QCoreApplication::processEvents();
    QVERIFY(edit.verticalScrollBar()->value() > 0);
    QCOMPARE(edit.textMode(), ZRichTextEdit::Rich);
    QVERIFY(edit.toHtml().contains(QLatin1String("<hr")));
}

void tst_ZRichTextEdit::readOnlyEditorDoesNotChange()
{
    Window window;
    QVERIFY(window.ready());
    ZRichTextEdit &edit = window.edit;
    edit.setHtml(QStringLiteral("<h2>head</h2><p>para</p><ul><li>one</li><li>two</li></ul>"));
    edit.setReadOnly(true);
    // The HTML and the number of undo steps are the reference for everything below. Comparing both
    // also finds a change that leaves the HTML alike but adds a step.
    const QString html = edit.toHtml();
    const int undoSteps = edit.document()->availableUndoSteps();

    // "head" covers 0 to 3 and "para" 5 to 8, so position 6 puts the cursor inside the normal
    // paragraph.
    moveTo(edit, 6);
    edit.setTextBold(true);
    edit.setTextForegroundColor(Qt::red);
    edit.setFontSize(30);
    edit.alignRight();
    edit.makeRightToLeft();
    edit.setHeadingLevel(1);
    edit.insertHorizontalRule();
    edit.setListStyle(4);
    edit.indentListMore();
    edit.updateLink(QStringLiteral("https://example.org"), QStringLiteral("x"));
    moveTo(edit, 5); // start of "para", after the heading
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // Position 4 is the end of the heading, where Delete would pull "para" up into it and Return
    // would start a new paragraph.
    moveTo(edit, 4);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClick(&edit, Qt::Key_Return);
    // The start of the last list item is where Tab and Backspace would change its nesting in an
    // editable document.
    moveTo(edit, edit.document()->lastBlock().position());
    QTest::keyClick(&edit, Qt::Key_Tab);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.toHtml(), html);
    QCOMPARE(edit.document()->availableUndoSteps(), undoSteps);
}

void tst_ZRichTextEdit::otherKeysReachTheTextEdit()
{
    Window window;
    QVERIFY(window.ready());
    ZRichTextEdit &edit = window.edit;
    QSignalSpy moved(&edit, &QTextEdit::cursorPositionChanged);
    QTest::keyClicks(&edit, QStringLiteral("abc def"));
    QTest::keyClick(&edit, Qt::Key_Left);
    // After Left the cursor stands between "e" and "f", so Backspace removes the "e" and "abc df"
    // remains.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.toPlainText(), QStringLiteral("abc df"));
    // Seven typed characters, one step to the left and one deletion each move the cursor: 7 + 1 +
    // 1 = 9 signals at least.
    QVERIFY(moved.count() >= 9);
}

// A paragraph "Test", made bold and italic, linked with a new text, then
// unlinked: the bold and italic stay, the link look comes and goes.
void tst_ZRichTextEdit::linksEditedAndRemoved()
{
    ZRichTextEdit edit;
    edit.enableRichTextMode();
    edit.setPlainText(QStringLiteral("Test"));
    select(edit, 0, 4);
    edit.setTextBold(true);
    edit.setTextItalic(true);

    // The new text replaces the selected "Test" and takes over its bold and italic. A space
    // follows the link, so the paragraph reads "KDE ".
    edit.updateLink(QStringLiteral("https://example.org/"), QStringLiteral("KDE"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("KDE "));
    QTextCursor at(edit.document());
    at.setPosition(2);
    QTextCharFormat format = at.charFormat();
    // The expected colour is taken from the colour scheme and not written down, so the test does
    // not depend on the scheme in use.
    const QColor link = ZColorScheme(QPalette::Active, ZColorScheme::View).foreground(ZColorScheme::LinkText).color();
    QVERIFY(format.fontItalic());
    QCOMPARE(format.fontWeight(), int(QFont::Bold));
    QCOMPARE(format.underlineStyle(), QTextCharFormat::SingleUnderline);
    QCOMPARE(format.foreground().color(), link);
    QCOMPARE(format.underlineColor(), link);
    QCOMPARE(format.anchorHref(), QStringLiteral("https://example.org/"));
    moveTo(edit, 1);
    QCOMPARE(edit.currentLinkUrl(), QStringLiteral("https://example.org/"));
    QCOMPARE(edit.currentLinkText(), QStringLiteral("KDE"));

    // Selects the three letters of the link without the space behind it. An empty address then
    // removes the link but keeps the text, and no second space is added.
    select(edit, 0, 3);
    edit.updateLink(QString(), QStringLiteral("KDE"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("KDE "));
    at.setPosition(2);
    format = at.charFormat();
    // The start format of an empty document serves as the reference for "no link look". It is
    // returned by value, so it outlives the temporary document.
    const QTextCharFormat fresh = QTextDocument().begin().charFormat();
    QVERIFY(format.fontItalic());
    QCOMPARE(format.fontWeight(), int(QFont::Bold));
    QVERIFY(!format.isAnchor());
    QCOMPARE(format.underlineStyle(), QTextCharFormat::NoUnderline);
    // Compares names because an invalid colour and black both give #000000: an unset colour and an
    // explicit black count as equal.
    QCOMPARE(format.foreground().color().name(), fresh.foreground().color().name());
    QCOMPARE(format.underlineColor().name(), fresh.underlineColor().name());
    moveTo(edit, 1);
    QCOMPARE(edit.currentLinkUrl(), QString());
}

void tst_ZRichTextEdit::linkWithoutTextShowsTheAddress()
{
    ZRichTextEdit edit;
    QSignalSpy modes(&edit, &ZRichTextEdit::textModeChanged);
    edit.setPlainText(QStringLiteral("see here"));
    // Position 6 lies inside "here", which starts at 4. With nothing selected the word there is
    // replaced by the link, and since the given text is empty the address is shown.
    moveTo(edit, 6);
    edit.updateLink(QStringLiteral("https://example.org"), QString());
    QCOMPARE(edit.toPlainText(), QStringLiteral("see https://example.org "));
    QCOMPARE(modes.count(), 1);
    // One undo takes the whole link back.
    edit.undo();
    QCOMPARE(edit.toPlainText(), QStringLiteral("see here"));
}

// Two paragraphs, the first ending and the second starting with a link to
// the same address: a link never reaches over a paragraph end.
void tst_ZRichTextEdit::linkSelectionStaysInItsParagraph()
{
    ZRichTextEdit edit;
    edit.setHtml(QStringLiteral("<p>a <a href=\"u\">one</a></p><p><a href=\"u\">two</a> b</p>"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("a one\ntwo b"));
    // "one" covers the indices 2 to 4 and "two" 6 to 8. Position 5 is the end of the first link,
    // directly before the paragraph end, and must still yield "one" alone although the next
    // paragraph continues with the same address.
    for (const int position : {3, 4, 5}) {
        moveTo(edit, position);
        QCOMPARE(edit.currentLinkText(), QStringLiteral("one"));
    }
    for (const int position : {7, 8}) {
        moveTo(edit, position);
        QCOMPARE(edit.currentLinkText(), QStringLiteral("two"));
    }
    moveTo(edit, 7);
    edit.selectLinkText();
    QCOMPARE(edit.textCursor().selectedText(), QStringLiteral("two"));
    moveTo(edit, 4);
    edit.updateLink(QStringLiteral("v"), QStringLiteral("uno"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("a uno \ntwo b"));
    // The change added a space after "uno", so the second paragraph now starts at 7 and position 8
    // is inside "two". That link must have kept its old address.
    moveTo(edit, 8);
    QCOMPARE(edit.currentLinkUrl(), QStringLiteral("u"));
}

void tst_ZRichTextEdit::relinkingKeepsImagesAndFormatting()
{
    ZRichTextEdit edit;
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    // Registered under the name used in the src attribute below, so the document finds the image
    // without reading a file.
    edit.document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("dot")), image);
    edit.setHtml(QStringLiteral("<p>x <a href=\"old\">an <b>im</b><img src=\"dot\">age</a> y</p>"));
    moveTo(edit, 4);
    const QString text = edit.currentLinkText();
    // An image counts as one character in the text, the object replacement character, so the link
    // text holds it between "im" and "age".
    QCOMPARE(text, QStringLiteral("an im") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("age"));
    // The text is passed back unchanged and just the address is new. The content must then stay as
    // it is: inserting the text afresh would lose the image and flatten the bold part.
    edit.updateLink(QStringLiteral("new"), text);
    QVERIFY(edit.toHtml().contains(QLatin1String("<img src=\"dot\"")));
    QTextCursor bold(edit.document());
    // The link text starts at 2, so position 6 reads the "i" of the bold "im" at index 5, and
    // position 3 below reads the "a" at index 2.
    bold.setPosition(6);
    QCOMPARE(bold.charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(bold.charFormat().anchorHref(), QStringLiteral("new"));
    QTextCursor plain(edit.document());
    plain.setPosition(3);
    QCOMPARE(plain.charFormat().fontWeight(), int(QFont::Normal));
}

void tst_ZRichTextEdit::linkAddressIsEscapedInTheHtml()
{
    ZRichTextEdit edit;
    edit.setPlainText(QStringLiteral("word"));
    moveTo(edit, 2);
    // Contains a double quote, which would end the href attribute if written as it is, so that the
    // rest would be read as tags. It has to be escaped in the HTML and come back unchanged on
    // loading.
    const QString hostile = QStringLiteral("javascript:alert(1)\"><script>alert('x')</script><a b=\"");
    edit.updateLink(hostile, QStringLiteral("word"));
    const QString html = edit.toCleanHtml();
    QVERIFY(!html.contains(QLatin1String("<script>")));
    QVERIFY(!html.contains(QLatin1String("\"><script")));
    // The address survives a reload as it was given.
    ZRichTextEdit reloaded;
    reloaded.setHtml(html);
    QTextCursor at(reloaded.document());
    at.setPosition(2);
    QCOMPARE(at.charFormat().anchorHref(), hostile);
}

void tst_ZRichTextEdit::cleanHtmlKeepsEmptyLines()
{
    Window window;
    QVERIFY(window.ready());
    ZRichTextEdit &edit = window.edit;
    QTest::keyClicks(&edit, QStringLiteral("a"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Return);
    edit.setTextUnderline(true);
    QTest::keyClicks(&edit, QStringLiteral("b"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("c"));
    // One empty line after "a" and two after "b": single and repeated empty paragraphs both have
    // to survive.
    QCOMPARE(edit.toPlainText(), QStringLiteral("a\n\nb\n\n\nc"));
    const QString html = edit.toCleanHtml();
    // Emptied before loading, so the text compared afterwards can come only from the saved HTML.
    edit.clear();
    edit.setHtml(html);
    QCOMPARE(edit.toPlainText(), QStringLiteral("a\n\nb\n\n\nc"));

    ZRichTextEdit second;
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QTest::keyClicks(&second, QStringLiteral("a"));
    QTest::keyClick(&second, Qt::Key_Return);
    second.setTextUnderline(true);
    QTest::keyClick(&second, Qt::Key_Return);
    QTest::keyClicks(&second, QStringLiteral("b"));
    const QStringList lines = second.toCleanHtml().split(QLatin1Char('\n'));
    // After Qt's header (longer on Qt 6), one line per paragraph.
    const int body = lines.indexOf(QRegularExpression(QStringLiteral(".*<body[ >].*")));
    QVERIFY(body >= 0);
    // The three lines after the body tag are "a", the empty paragraph and "b"; the closing tags
    // share the last line. The empty paragraph is therefore the second line from the end.
    QCOMPARE(lines.size() - body - 1, 3);
    const QString empty = lines.at(lines.size() - 2);
    // An empty paragraph is written with a non-breaking space as its content. The marker in its
    // style tells Qt's reader that the paragraph is really empty, which is why the reload above
    // gives an empty line and not a space.
    QVERIFY2(empty.startsWith(QLatin1String("<p style=\"-qt-paragraph-type:empty;")), qPrintable(empty));
    QVERIFY2(empty.endsWith(QLatin1String(">&nbsp;</p>")), qPrintable(empty));
}

void tst_ZRichTextEdit::cleanHtmlListsHaveMargins()
{
    // Style 4 is expected to be written as a numbered list and style 1 as a bulleted one.
    for (const int style : {4, 1}) {
        Window window;
        QVERIFY(window.ready());
        ZRichTextEdit &edit = window.edit;
        edit.setTextUnderline(true);
        edit.setListStyle(style);
        for (const char *item : {"a", "b", "c"}) {
            QTest::keyClicks(&edit, QString::fromLatin1(item));
            QTest::keyClick(&edit, Qt::Key_Return);
        }
        const QString tag = style == 4 ? QStringLiteral("ol") : QStringLiteral("ul");
        QString listLine;
        const QStringList lines = edit.toCleanHtml().split(QLatin1Char('\n'));
        // Takes the last line that holds the opening list tag; the check after the loop fails if
        // there was none, so the patterns below cannot pass on an empty string.
        for (const QString &line : lines) {
            if (line.contains(QLatin1Char('<') + tag))
                listLine = line;
        }
        QVERIFY(!listLine.isEmpty());
        const QRegularExpression lazy(QLatin1Char('<') + tag + QStringLiteral(".*?margin-left: 0px.*?><li"));
        const QRegularExpression greedy(QLatin1Char('<') + tag + QStringLiteral(".*margin-left: 0px.*><li"));
        // Both patterns look for a zero left margin between the list tag and the first item behind
        // it, and neither may match in the cleaned HTML.
        QVERIFY2(!lazy.match(listLine).hasMatch(), qPrintable(listLine));
        QVERIFY2(!greedy.match(listLine).hasMatch(), qPrintable(listLine));
        // The HTML before cleaning does contain the zero margin, which shows that the checks above
        // look for something that was there to be removed.
        QVERIFY(edit.toHtml().contains(QLatin1String("margin-left: 0px;")));
    }
}

// Cleaned HTML, loaded again, gives the same text and the same lists.
void tst_ZRichTextEdit::cleanHtmlRoundTrip_data()
{
    QTest::addColumn<QString>("html");
    QTest::newRow("headings and runs")
        << "<h1>Title</h1><p>some <b>bold</b> and <i>italic</i> <u>text</u></p><h3>Sub</h3>";
    // Goes three levels down and back to the first: "e" must rejoin the list of "a" and not start
    // a new one. listStructure() shows the difference as 1:0 against a new number.
    QTest::newRow("nested lists")
        << "<ul><li>a<ul><li>b</li><li>c<ol><li>d</li></ol></li></ul></li><li>e</li></ul><p>after</p>";
    QTest::newRow("empty paragraphs between lists")
        << "<ol><li>one</li></ol><p></p><p></p><ul><li>two</li></ul>";
    QTest::newRow("links and entities")
        << "<p><a href=\"https://example.org/?a=1&amp;b=2\">x &amp; y</a> &lt;tag&gt;</p>";
    QTest::newRow("right to left and centred")
        << "<p dir=\"rtl\">שלום</p><p align=\"center\">mid</p>";
    // The four-byte sequence becomes two QChars that must stay together, and the accent must stay
    // a character of its own after the "e". No hex digit follows the last escape of each sequence,
    // since it would be taken as part of it.
    QTest::newRow("surrogates and combining marks") << QString::fromUtf8("<p>\xF0\x9F\x98\x80 e\xCC\x81</p>");
}

void tst_ZRichTextEdit::cleanHtmlRoundTrip()
{
    QFETCH(QString, html);
    ZRichTextEdit edit;
    edit.setTextOrHtml(html);
    QCOMPARE(edit.textMode(), ZRichTextEdit::Rich);
    const QString cleaned = edit.toCleanHtml();
    // In rich mode textOrHtml() has to return the same as toCleanHtml().
    QCOMPARE(edit.textOrHtml(), cleaned);
    // Reloads into a plain QTextDocument, so the saved HTML has to be right for Qt's own reader
    // and not just for the editor.
    QTextDocument reloaded;
    reloaded.setHtml(cleaned);
    QCOMPARE(reloaded.toPlainText(), edit.toPlainText());
    QCOMPARE(listStructure(&reloaded), listStructure(edit.document()));
}

// Saving what was loaded gives the same file: load, save, load, save gives
// two equal saves, with one style attribute per element, on the documents
// the round trips are checked on and on list items with character formats,
// which Qt writes with two style attributes. (Qt writes no fixed pitch
// font, so code and preformatted text are not among them.)
void tst_ZRichTextEdit::cleanHtmlIsStable_data()
{
    // Also creates the "html" column, so it has to run before the rows below are added.
    cleanHtmlRoundTrip_data();
    QTest::newRow("bullets in numbers in bullets")
        << "<ul><li>a<ol><li>one<ul><li>b<ol><li>c</li><li>d</li></ol></li></ul></li><li>two</li></ol></li>"
           "<li>z</li></ul>";
    QTest::newRow("list items with character formats")
        << "<ul><li><i>italic item</i></li><li><b>bold</b> item</li></ul><ol><li><u>under</u></li></ol>";
    QTest::newRow("list item right to left and centred")
        << "<ul><li dir=\"rtl\" align=\"center\"><i>it</i></li></ul>";
    QTest::newRow("every heading level") << "<h1>1</h1><h2>2</h2><h3>3</h3><h4>4</h4><h5>5</h5><h6>6</h6>";
    QTest::newRow("headings in list items") << "<ul><li><h2>head item</h2></li><li>plain</li></ul>";
}

void tst_ZRichTextEdit::cleanHtmlIsStable()
{
    QFETCH(QString, html);
    // The first save is compared with the second and not with the sample, because the sample is
    // handwritten and the editor writes its own style of HTML.
    const QString first = HtmlTestSupport::savedAfterLoading(html);
    const QString second = HtmlTestSupport::savedAfterLoading(first);
    QCOMPARE(second, first);
    // The helper returns the tag with the repeated attribute and an empty string if there is none,
    // so a failure prints the tag.
    QVERIFY2(HtmlTestSupport::tagWithRepeatedAttribute(first).isEmpty(),
             qPrintable(HtmlTestSupport::tagWithRepeatedAttribute(first)));
}

// Python's HTML parser, which nobody here wrote, finds no start tag with a
// repeated attribute in what the editor saves, loaded once or twice.
void tst_ZRichTextEdit::cleanHtmlPassesAnOutsideParser_data()
{
    cleanHtmlIsStable_data();
}

void tst_ZRichTextEdit::cleanHtmlPassesAnOutsideParser()
{
    QFETCH(QString, html);
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed: its HTML parser is the outside check here");
    // The script prints a tag whose list of attribute names is longer than the set of them: two
    // style attributes give 2 names but 1 distinct one. No output means that none was found.
    const QString script = QStringLiteral(
        "import sys\n"
        "from html.parser import HTMLParser\n"
        "class Check(HTMLParser):\n"
        "    def handle_starttag(self, tag, attrs):\n"
        "        names = [name for name, value in attrs]\n"
        "        if len(names) != len(set(names)):\n"
        "            print(tag, names)\n"
        "Check().feed(sys.stdin.read())\n");
    const QString once = HtmlTestSupport::savedAfterLoading(html);
    for (const QString &saved : {once, HtmlTestSupport::savedAfterLoading(once)}) {
        QProcess parser;
        parser.start(python, {QStringLiteral("-c"), script});
        QVERIFY(parser.waitForStarted());
        parser.write(saved.toUtf8());
        // The script reads its input to the end before it parses. Without closing the channel it
        // would wait for more, and waitForFinished() would time out.
        parser.closeWriteChannel();
        QVERIFY(parser.waitForFinished());
        // A script that broke off would leave the standard output empty too, so the exit code has
        // to be checked before the output counts.
        QCOMPARE(parser.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(parser.readAllStandardOutput()), QString());
    }
}

// A heading typed in the editor looks the same, and saves the same, when
// its clean HTML is opened again.
void tst_ZRichTextEdit::typedHeadingsKeepTheirSize_data()
{
    QTest::addColumn<int>("level");
    for (int level = 1; level <= 6; ++level)
        QTest::addRow("level %d", level) << level;
}

void tst_ZRichTextEdit::typedHeadingsKeepTheirSize()
{
    QFETCH(int, level);
    Window window;
    QVERIFY(window.ready());
    ZRichTextEdit &edit = window.edit;
    QTest::keyClicks(&edit, QStringLiteral("Head"));
    edit.setHeadingLevel(level);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("text"));
    const QString saved = edit.toCleanHtml();
    ZRichTextEdit reopened;
    reopened.setTextOrHtml(saved);
    // "Head" covers 0 to 3 and "text" 5 to 8, so position 2 looks at the heading and 7 at the
    // normal text after it. The typed document is the reference for both, which keeps font sizes
    // out of the test.
    for (const int position : {2, 7}) {
        QTextCursor typed(edit.document());
        typed.setPosition(position);
        QTextCursor loaded(reopened.document());
        loaded.setPosition(position);
        QCOMPARE(loaded.block().blockFormat().headingLevel(), typed.block().blockFormat().headingLevel());
        QCOMPARE(loaded.charFormat().font().pointSizeF(), typed.charFormat().font().pointSizeF());
        QCOMPARE(loaded.charFormat().font().weight(), typed.charFormat().font().weight());
    }
    QCOMPARE(reopened.toCleanHtml(), saved);
}

// Text typed after a heading, and a heading taken back, carry no font size
// in the HTML: nobody set one.
void tst_ZRichTextEdit::cleanHtmlOfTypedTextHoldsOnlyWhatWasSet()
{
    Window window;
    QVERIFY(window.ready());
    ZRichTextEdit &edit = window.edit;
    QTest::keyClicks(&edit, QStringLiteral("Title"));
    edit.setHeadingLevel(2);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("plain "));
    edit.setTextUnderline(true);
    QTest::keyClicks(&edit, QStringLiteral("under"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("undone"));
    // Sets a heading on the third paragraph and takes it back at once; the saved line must look as
    // if this had not happened.
    edit.setHeadingLevel(3);
    edit.setHeadingLevel(0);
    const QString html = edit.toCleanHtml();
    const QStringList lines = html.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.contains(QLatin1String("plain ")) || line.contains(QLatin1String("undone")))
            QVERIFY2(!line.contains(QLatin1String("font-size")), qPrintable(line));
    }
    QVERIFY2(!html.contains(QLatin1String("font-size:medium")), qPrintable(html));
    QCOMPARE(HtmlTestSupport::savedAfterLoading(html), html);

    // All of it made normal text again: no heading size is left anywhere.
    edit.selectAll();
    edit.setHeadingLevel(0);
    // Cuts off everything up to the end of the body tag, first at "<body" and then at the next
    // ">", so a font size in the tag's own style does not count.
    const QString body = edit.toCleanHtml().section(QStringLiteral("<body"), 1).section(QLatin1Char('>'), 1);
    QVERIFY2(!body.contains(QLatin1String("font-size")), qPrintable(body));
    // Finds an opening heading tag of any level. The closing html tag does not match, as it
    // contains "</h" and not "<h".
    QVERIFY(!body.contains(QLatin1String("<h")));
}

// Markdown written and read again gives the same text and the same lists
// for the documents the clean HTML is checked on, where Markdown can say it
// (it has no empty paragraphs, colours or alignment).
void tst_ZRichTextEdit::markdownRoundTrip_data()
{
    cleanHtmlRoundTrip_data();
    QTest::newRow("bullets in numbers in bullets")
        << "<ul><li>a<ol><li>one<ul><li>b<ol><li>c</li><li>d</li></ol></li></ul></li><li>two</li></ol></li>"
           "<li>z</li></ul>";
    // The texts are 59 and 167 characters long. If the Markdown writer breaks them over several
    // lines, the continued lines must still be read as part of their own list item.
    QTest::newRow("long wrapped items")
        << "<ol><li>" + QStringList(QVector<QString>(30, QStringLiteral("w")).toList()).join(QLatin1Char(' ')) + "<ul><li>"
               + QStringList(QVector<QString>(8, QStringLiteral("long words wrap here")).toList()).join(QLatin1Char(' '))
               + "</li></ul></li></ol>";
    QTest::newRow("emphasis and code") << "<p><i>it</i> <b>bold</b> <code>x = 1</code></p><pre>block\ncode</pre>";
}

void tst_ZRichTextEdit::markdownRoundTrip()
{
    QFETCH(QString, html);
    ZRichTextEdit edit;
    edit.setTextOrHtml(html);
    const QString markdown = edit.toMarkdown();
    ZRichTextEdit reloaded;
    QSignalSpy modes(&reloaded, &ZRichTextEdit::textModeChanged);
    reloaded.setMarkdown(markdown);
    QCOMPARE(reloaded.textMode(), ZRichTextEdit::Rich);
    QCOMPARE(modes.count(), 1);
    QCOMPARE(reloaded.toPlainText(), edit.toPlainText());
    // Holds one entry per paragraph, so equality here also means that both documents have the same
    // number of paragraphs.
    QCOMPARE(listStructure(reloaded.document()), listStructure(edit.document()));
    // Walks both documents in step and tests just one of them for its end. That is enough because
    // the check above would have ended the test if the counts differed.
    for (QTextBlock block = edit.document()->begin(), again = reloaded.document()->begin(); block.isValid();
         block = block.next(), again = again.next()) {
        QCOMPARE(again.blockFormat().headingLevel(), block.blockFormat().headingLevel());
    }
}

// Markdown has no underline: underlined text is written plain, reopens
// neither underlined nor as emphasis, and the next save writes the same.
void tst_ZRichTextEdit::markdownWritesUnderlinePlain_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("word"); // underlined in the document
    QTest::addColumn<bool>("italic");  // the word's emphasis after reopening
    QTest::newRow("underlined word") << "<p>yes <u>no</u> maybe</p>" << "no" << false;
    // The italic part of the word can be said in Markdown and must come back; just the underline
    // is lost. The other rows expect neither.
    QTest::newRow("underlined emphasis") << "<p>yes <i><u>both</u></i> maybe</p>" << "both" << true;
    QTest::newRow("underlined list item") << "<ul><li><u>item</u></li><li>next</li></ul>" << "item" << false;
    QTest::newRow("underlined in numbers in bullets")
        << "<ul><li>a<ol><li><u>one</u></li><li>two</li></ol></li></ul>" << "one" << false;
    QTest::newRow("underlined beside a link") << "<p><a href=\"https://example.org\">link</a> <u>under</u></p>"
                                              << "under" << false;
}

void tst_ZRichTextEdit::markdownWritesUnderlinePlain()
{
    QFETCH(QString, html);
    QFETCH(QString, word);
    QFETCH(bool, italic);
    ZRichTextEdit edit;
    edit.setTextOrHtml(html);
    const QString markdown = edit.toMarkdown();
    // An underscore would be read back as emphasis. None of the sample texts contains one, so any
    // found here was written as markup.
    QVERIFY2(!markdown.contains(QLatin1Char('_')), qPrintable(markdown));
    ZRichTextEdit reloaded;
    reloaded.setMarkdown(markdown);
    QCOMPARE(reloaded.toPlainText(), edit.toPlainText());
    QCOMPARE(listStructure(reloaded.document()), listStructure(edit.document()));
    QTextCursor at(reloaded.document());
    // One position behind the start of the word reads its first letter: in "yes no maybe" the word
    // starts at 4, and position 5 reports the "n".
    at.setPosition(reloaded.toPlainText().indexOf(word) + 1);
    QCOMPARE(at.charFormat().fontItalic(), italic);
    QVERIFY(!at.charFormat().fontUnderline());
    QCOMPARE(reloaded.toMarkdown(), markdown);
    // A link is shown underlined as well, so dropping underlines must not cost it its address.
    // Position 1 reads the first letter of the link text.
    if (html.contains(QLatin1String("href"))) {
        at.setPosition(1);
        QCOMPARE(at.charFormat().anchorHref(), QStringLiteral("https://example.org"));
    }
}

// The word underlined while typing is not read back as emphasis.
void tst_ZRichTextEdit::typedUnderlineReopensPlainFromMarkdown()
{
    Window window;
    QVERIFY(window.ready());
    ZRichTextEdit &edit = window.edit;
    QTest::keyClicks(&edit, QStringLiteral("yes "));
    edit.setTextUnderline(true);
    QTest::keyClicks(&edit, QStringLiteral("no"));
    // Makes sure that the underline was really on while typing, or the missing emphasis further
    // down would mean nothing.
    QVERIFY(edit.currentCharFormat().fontUnderline());
    const QString markdown = edit.toMarkdown();
    QCOMPARE(markdown.trimmed(), QStringLiteral("yes no"));
    ZRichTextEdit reloaded;
    reloaded.setMarkdown(markdown);
    QTextCursor at(reloaded.document());
    // Position 6 is behind the last letter of "yes no" and reports the "o" of the word that was
    // underlined.
    at.setPosition(6);
    QVERIFY(!at.charFormat().fontItalic());
    QCOMPARE(reloaded.toMarkdown(), markdown);
}

void tst_ZRichTextEdit::textOrHtml_data()
{
    // Each row has a text, whether it should be taken as markup, and what the editor then shows.
    // Notes that merely mention or contain tags stay plain, even if they begin with one.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rich");
    QTest::addColumn<QString>("plainText");
    QTest::newRow("plain words") << "just words" << false << "just words";
    QTest::newRow("angle brackets in a note") << "a <b and c> d" << false << "a <b and c> d";
    QTest::newRow("a tag named in a note") << "<html> tag explained" << false << "<html> tag explained";
    QTest::newRow("spaces and lines kept") << "a  <b>\n  c" << false << "a  <b>\n  c";
    QTest::newRow("a note quoting markup") << "a note with <b>bold</b> in it" << false
                                            << "a note with <b>bold</b> in it";
    QTest::newRow("markup") << "<p>one <b>two</b></p>" << true << "one two";
    QTest::newRow("a document") << "<!DOCTYPE html><html><body>doc</body></html>" << true << "doc";
    // Unclosed and mismatched tags still count as markup, and the text between them is kept.
    QTest::newRow("broken markup") << "<p><b>unclosed <i>tags</p></div>" << true << "unclosed tags";
}

void tst_ZRichTextEdit::textOrHtml()
{
    QFETCH(QString, text);
    QFETCH(bool, rich);
    QFETCH(QString, plainText);
    ZRichTextEdit edit;
    QSignalSpy modes(&edit, &ZRichTextEdit::textModeChanged);
    // An empty editor has to give an empty string and not the frame of an empty HTML document.
    QCOMPARE(edit.textOrHtml(), QString());
    edit.setTextOrHtml(text);
    QCOMPARE(edit.textMode(), rich ? ZRichTextEdit::Rich : ZRichTextEdit::Plain);
    QCOMPARE(modes.count(), rich ? 1 : 0);
    QCOMPARE(edit.toPlainText(), plainText);
    // Plain text must come back character for character. Markup is left out, because the editor
    // writes HTML in its own form.
    if (!rich)
        QCOMPARE(edit.textOrHtml(), text);
}

// Markup from outside asks for a local file and a network image: neither is
// read. Images the application registered still show.
void tst_ZRichTextEdit::markupLoadsNothingFromOutside()
{
    // The directory and the image in it are removed when the test ends, also after a failed check.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("secret.png"));
    // The three sizes tell the images apart: 40 by 30 for the file, 7 by 5 for the registered one,
    // and an image without data has neither.
    QImage big(40, 30, QImage::Format_RGB32);
    big.fill(Qt::red);
    QVERIFY(big.save(path));
    const QUrl fileUrl = QUrl::fromLocalFile(path);

    ZRichTextEdit edit;
    QImage registered(7, 5, QImage::Format_RGB32);
    registered.fill(Qt::green);
    edit.document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mine")), registered);
    // Names the file once as a URL and once as a bare path, since both forms could lead to it.
    // Passing both values in one arg() call keeps a percent sign in the path from being taken for
    // a placeholder.
    edit.setTextOrHtml(QStringLiteral("<p><img src=\"%1\"><img src=\"%2\"><img src=\"http://example.invalid/x.png\">"
                                      "<img src=\"mine\"></p>")
                           .arg(fileUrl.toString(), path));
    edit.show();
    // The editor is shown so that the document is laid out and drawn, which is when it asks for
    // its images.
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTextDocument *document = edit.document();
    for (const QUrl &url : {fileUrl, QUrl(path), QUrl(QStringLiteral("http://example.invalid/x.png"))}) {
        const QImage loaded = document->resource(QTextDocument::ImageResource, url).value<QImage>();
        // Checks just that the file's image was not delivered. A null image or a placeholder of
        // another size is accepted.
        QVERIFY2(loaded.size() != big.size(), qPrintable(url.toString()));
    }
    QCOMPARE(document->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("mine"))).value<QImage>().size(),
             registered.size());
}

void tst_ZRichTextEdit::switchToPlainTextIsUndoable()
{
    ZRichTextEdit edit;
    edit.setTextOrHtml(QStringLiteral("<h1>T</h1><ul><li><a href=\"u\">link</a></li><li><b>b</b></li></ul>"));
    const QString html = edit.toHtml();
    const QString plain = edit.toPlainText();
    // Must strip headings, lists, links and bold while the text stays the same, as the checks
    // below go through one by one.
    edit.switchToPlainText();
    QCOMPARE(edit.toPlainText(), plain);
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        QVERIFY(!block.textList());
        QCOMPARE(block.blockFormat().headingLevel(), 0);
    }
    QVERIFY(!edit.toHtml().contains(QLatin1String("href")));
    QVERIFY(!edit.toHtml().contains(QueloraTest::boldInHtml()));
    // Shows that the searched string did occur before the switch; without it the check above could
    // pass because the string is wrong.
    QVERIFY(html.contains(QueloraTest::boldInHtml()));
    // A single undo has to bring back heading, list, link and bold together, so the whole switch
    // must be one step.
    edit.undo();
    QCOMPARE(edit.toHtml(), html);
}

QTEST_MAIN(tst_ZRichTextEdit)
#include "tst_zrichtextedit.moc"
