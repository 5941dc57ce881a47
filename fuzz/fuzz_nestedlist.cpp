// The nested list helper on generated documents (paragraphs at any level,
// any style, lists shared or not, whatever the grouping rule says) and
// generated sequences of selections, indent and dedent, bullet styles and
// the list keys Tab, Backspace and Return (and keys it leaves alone).
//
// Invariants:
// - canIndent() and canDedent() follow the rule written out here from the
//   levels of the blocks at the top and bottom of the selection;
// - a list key is consumed exactly when the rule for that key holds (the
//   cursor in a list; Backspace at a block start, Return on an empty item,
//   each without a selection and where dedenting is allowed; Tab at a block
//   start or with a selection where indenting is allowed, Backtab there
//   where dedenting is);
// - after every operation the document has the same text and the same
//   structure (each paragraph's level, style and which paragraphs share a
//   list) as a second document the direct regrouping of the tests
//   (NestedListTest::LiteralRegrouping) works on;
// - a document that kept the grouping rule before an indent or dedent of
//   list items only still keeps it afterwards;
// - a style change leaves the level and style of every paragraph outside
//   the selection and outside the list at the cursor as they were.

#include "fuzzsupport.h"

#include "nestedlisttestsupport.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace
{
using namespace NestedListTest;

struct Paragraph {
    QString text;
    int level = 0;
    int style = -1;
    bool joinsPrevious = false;  // shares the previous paragraph's list
};

QVector<Paragraph> paragraphs(FuzzedDataProvider &in)
{
    static const char *const texts[] = {"", "a", "bc", "def", " ", "x y"};
    QVector<Paragraph> result;
    const int count = in.ConsumeIntegralInRange<int>(1, 8);
    for (int i = 0; i < count; ++i) {
        Paragraph p;
        p.text = QString::fromLatin1(texts[in.ConsumeIntegralInRange<int>(0, 5)]);
        p.level = in.ConsumeIntegralInRange<int>(0, 4);
        p.style = -in.ConsumeIntegralInRange<int>(1, 8);
        p.joinsPrevious = in.ConsumeBool();
        result.append(p);
    }
    return result;
}

void build(QTextDocument *document, const QVector<Paragraph> &plan)
{
    QTextCursor cursor(document);
    QTextList *previousList = nullptr;
    for (int i = 0; i < plan.size(); ++i) {
        const Paragraph &p = plan.at(i);
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        cursor.insertText(p.text);
        if (p.level <= 0) {
            previousList = nullptr;
            continue;
        }
        if (p.joinsPrevious && previousList && previousList->format().indent() == p.level) {
            previousList->add(cursor.block());
        } else {
            QTextListFormat format;
            format.setIndent(p.level);
            format.setStyle(QTextListFormat::Style(p.style));
            previousList = cursor.createList(format);
        }
    }
}

QTextCursor topOf(const QTextCursor &cursor)
{
    QTextCursor top(cursor);
    top.setPosition(std::min(cursor.anchor(), cursor.position()));
    return top;
}

QTextCursor bottomOf(const QTextCursor &cursor)
{
    QTextCursor bottom(cursor);
    bottom.setPosition(std::max(cursor.anchor(), cursor.position()));
    return bottom;
}

bool canIndentRule(const QTextCursor &cursor)
{
    const QTextBlock block = topOf(cursor).block();
    if (!block.isValid())
        return false;
    if (!block.textList())
        return true;
    const QTextBlock previous = block.previous();
    if (!previous.textList())
        return false;
    return levelOf(previous) >= levelOf(block);
}

bool canDedentRule(const QTextCursor &cursor)
{
    const QTextBlock block = bottomOf(cursor).block();
    if (!block.isValid() || !block.textList() || levelOf(block) <= 0)
        return false;
    const QTextBlock next = block.next();
    if (!next.isValid() || !next.textList())
        return true;
    return levelOf(next) <= levelOf(block);
}

// Whether the helper should take this key, and the indent change it makes.
int expectedKeyChange(const QTextCursor &cursor, int key)
{
    if (!cursor.currentList())
        return 0;
    const bool atStart = cursor.atBlockStart();
    const bool selection = cursor.hasSelection();
    switch (key) {
    case Qt::Key_Backspace:
        return !selection && atStart && canDedentRule(cursor) ? -1 : 0;
    case Qt::Key_Return:
        return !selection && cursor.block().text().isEmpty() && canDedentRule(cursor) ? -1 : 0;
    case Qt::Key_Tab:
        return (atStart || selection) && canIndentRule(cursor) ? 1 : 0;
    case Qt::Key_Backtab:
        return (atStart || selection) && canDedentRule(cursor) ? -1 : 0;
    default:
        return 0;
    }
}

// Each paragraph's level and list style, "-" outside any list.
QStringList levelsAndStyles(const QTextDocument *document)
{
    QStringList result;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextList *list = block.textList();
        result.append(list ? QStringLiteral("%1/%2").arg(levelOf(block)).arg(list->format().style())
                           : QStringLiteral("-"));
    }
    return result;
}

// The paragraphs whose level or style a style change altered although they
// are neither selected nor in the list at the cursor, by number.
QString restyledElsewhere(const QTextEdit &edit, const QStringList &before, const QTextCursor &cursor)
{
    const QTextDocument *document = edit.document();
    const int top = topOf(cursor).blockNumber();
    const int bottom = bottomOf(cursor).blockNumber();
    const QTextList *cursorList = edit.textCursor().currentList();
    const QStringList after = levelsAndStyles(document);
    QString changed;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const int number = block.blockNumber();
        if ((number >= top && number <= bottom) || (cursorList && block.textList() == cursorList))
            continue;
        if (after.value(number) != before.value(number))
            changed += QStringLiteral(" %1").arg(number);
    }
    return changed;
}

bool onlyListItems(const QTextCursor &cursor)
{
    QTextBlock block = topOf(cursor).block();
    const QTextBlock last = bottomOf(cursor).block();
    for (;; block = block.next()) {
        if (!block.textList())
            return false;
        if (block == last)
            return true;
    }
}

void sendKey(QTextEdit *edit, int key)
{
    const QString text = key == Qt::Key_Return ? QStringLiteral("\r")
        : key == Qt::Key_Tab                 ? QStringLiteral("\t")
        : key == Qt::Key_X                   ? QStringLiteral("x")
                                             : QString();
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(edit, &press);
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QVector<Paragraph> plan = paragraphs(in);
    ListEdit edit;
    QTextEdit literalEdit;
    build(edit.document(), plan);
    build(literalEdit.document(), plan);
    LiteralRegrouping literal(&literalEdit);
    QString log = QStringLiteral("start ") + structure(edit.document()).join(QLatin1Char(' '));

    const int steps = in.ConsumeIntegralInRange<int>(1, 12);
    for (int step = 0; step < steps && in.remaining_bytes() > 0; ++step) {
        const int length = edit.document()->characterCount() - 1;
        const int anchor = in.ConsumeIntegralInRange<int>(0, length);
        const int position = in.ConsumeBool() ? anchor : in.ConsumeIntegralInRange<int>(0, length);
        select(edit, anchor, position);
        select(literalEdit, anchor, position);
        const QTextCursor cursor = edit.textCursor();
        const bool wasGrouped = groupingFault(edit.document()).isEmpty();
        const int operation = in.ConsumeIntegralInRange<int>(0, 9);
        bool checkGrouping = false;
        log += QStringLiteral("; select %1-%2 op %3").arg(anchor).arg(position).arg(operation);

        FUZZ_CHECK(edit.helper.canIndent() == canIndentRule(cursor), log + QStringLiteral(" canIndent"));
        FUZZ_CHECK(edit.helper.canDedent() == canDedentRule(cursor), log + QStringLiteral(" canDedent"));
        if (operation <= 5) {
            const int delta = operation <= 2 ? 1 : -1;
            const bool itemsOnly = onlyListItems(cursor);
            edit.helper.changeIndent(delta);
            literal.changeIndent(delta);
            checkGrouping = wasGrouped && itemsOnly;
        } else if (operation <= 7) {
            const int style = operation == 6 ? -in.ConsumeIntegralInRange<int>(1, 8) : 0;
            log += QStringLiteral(" style %1").arg(style);
            const QStringList before = levelsAndStyles(edit.document());
            edit.helper.handleOnBulletType(style);
            literal.bulletType(style);
            const QString elsewhere = restyledElsewhere(edit, before, cursor);
            FUZZ_CHECK(elsewhere.isEmpty(), log + QStringLiteral(" restyled paragraphs") + elsewhere);
        } else if (operation == 8) {
            static const int keys[] = {Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_Return,
                                       Qt::Key_Backtab, Qt::Key_X};
            const int key = keys[in.ConsumeIntegralInRange<int>(0, 4)];
            log += QStringLiteral(" key %1").arg(key, 0, 16);
            const int change = expectedKeyChange(cursor, key);
            // Return on an empty item that cannot dedent adds an item after
            // it, as Qt 5's text edit does (Qt 6's would take it out of its list).
            const bool newItem = key == Qt::Key_Return && change == 0 && cursor.currentList()
                && !cursor.hasSelection() && cursor.block().text().isEmpty();
            const int consumedBefore = edit.consumedKeys;
            sendKey(&edit, key);
            FUZZ_CHECK(edit.consumedKeys - consumedBefore == (change != 0 || newItem ? 1 : 0),
                       log + QStringLiteral(" key consumption"));
            if (change != 0) {
                literal.changeIndent(change);
            } else if (newItem) {
                QTextCursor literalCursor = literalEdit.textCursor();
                literalCursor.insertBlock();
                literalEdit.setTextCursor(literalCursor);
            } else {
                sendKey(&literalEdit, key);
            }
        }
        FUZZ_CHECK(edit.toPlainText() == literalEdit.toPlainText(),
                   log + QStringLiteral(" text %1 literal %2")
                             .arg(Fuzz::show(edit.toPlainText()), Fuzz::show(literalEdit.toPlainText())));
        FUZZ_CHECK(structure(edit.document()) == structure(literalEdit.document()),
                   log + QStringLiteral("\nhelper  ") + structure(edit.document()).join(QLatin1Char(' '))
                       + QStringLiteral("\nliteral ") + structure(literalEdit.document()).join(QLatin1Char(' ')));
        log += QStringLiteral(" -> ") + structure(edit.document()).join(QLatin1Char(' '));
        if (checkGrouping)
            FUZZ_CHECK(groupingFault(edit.document()).isEmpty(),
                       log + QStringLiteral(" grouping broken: ") + groupingFault(edit.document()));
    }
    return 0;
}
