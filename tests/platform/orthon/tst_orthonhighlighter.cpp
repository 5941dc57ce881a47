#include "orthontestsupport.h"

#include <Orthon/highlighter.h>
#include <Orthon/spellcheckdecorator.h>
#include <Orthon/speller.h>

#include <QAbstractTextDocumentLayout>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

using Orthon::Highlighter;

namespace
{
// The marked words of a paragraph, as "word word".
QString marksIn(const QTextBlock &block)
{
    QStringList words;
    const QVector<QTextLayout::FormatRange> ranges = block.layout()->formats();
    for (const QTextLayout::FormatRange &range : ranges) {
        if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline)
            words.append(block.text().mid(range.start, range.length));
    }
    return words.join(QLatin1Char(' '));
}

QString marksIn(QTextEdit &edit)
{
    QStringList all;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        const QString marks = marksIn(block);
        if (!marks.isEmpty())
            all.append(marks);
    }
    return all.join(QLatin1Char(' '));
}

// Where the marks of a paragraph are, as "start+length start+length".
QString markRanges(const QTextBlock &block)
{
    QStringList ranges;
    const QVector<QTextLayout::FormatRange> formats = block.layout()->formats();
    for (const QTextLayout::FormatRange &range : formats) {
        if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline)
            ranges.append(QStringLiteral("%1+%2").arg(range.start).arg(range.length));
    }
    return ranges.join(QLatin1Char(' '));
}

// Where two mark lists part, with the text there, for a failure message.
QString firstDifference(const QString &actual, const QString &expected, const QString &text, int round)
{
    const QStringList a = actual.split(QLatin1Char(' '));
    const QStringList e = expected.split(QLatin1Char(' '));
    int i = 0;
    while (i < a.size() && i < e.size() && a.at(i) == e.at(i))
        ++i;
    const QString mark = i < e.size() ? e.at(i) : a.value(i);
    const int at = mark.section(QLatin1Char('+'), 0, 0).toInt();
    return QStringLiteral("round %1: marks %2 where %3 expected, text \"%4\"")
        .arg(round)
        .arg(a.mid(i, 3).join(QLatin1Char(' ')), e.mid(i, 3).join(QLatin1Char(' ')), text.mid(qMax(0, at - 30), 80));
}

bool waitUntilChecked(Highlighter &highlighter)
{
    return QTest::qWaitFor([&highlighter] { return !highlighter.isChecking(); }, 10000);
}

// Keeps paragraphs that start with ">" (quoted text) out of checking.
class QuoteSkippingDecorator : public Orthon::SpellCheckDecorator
{
public:
    using SpellCheckDecorator::SpellCheckDecorator;

protected:
    bool isSpellCheckingEnabledForBlock(const QString &textBlock) const override
    {
        return !textBlock.startsWith(QLatin1Char('>'));
    }
};
}

class tst_OrthonHighlighter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void marksMisspelledWords_data();
    void marksMisspelledWords();
    void markColour_data();
    void markColour();
    void wordBeingTypedWaitsForTheCursor();
    void clearingWhileAWordIsWithheld();
    void editingRechecksTheParagraph();
    void languageSwitch();
    void unknownLanguageMarksNothing();
    void dictionaryAndIgnoreUnmarkEverywhere();
    void decoratorFilterSkipsParagraphs();
    void longDocumentShowsVisibleMarksFirst();
    void longDocumentLayoutFinishesWhileChecking();
    void recheckLeavesUnchangedParagraphsAlone();
    void editsInALongParagraphGiveTheFullCheckMarks();

private:
    QTextEdit *makeEdit();
    OrthonTest::SpellEnvironment m_env;
    QTextEdit *m_edit = nullptr;
};

void tst_OrthonHighlighter::initTestCase()
{
    QVERIFY(m_env.setUp());
}

void tst_OrthonHighlighter::init()
{
    m_env.clearPersonalDictionary();
}

void tst_OrthonHighlighter::cleanup()
{
    delete m_edit;
    m_edit = nullptr;
}

QTextEdit *tst_OrthonHighlighter::makeEdit()
{
    m_edit = new QTextEdit;
    m_edit->resize(500, 300);
    m_edit->show();
    if (!QTest::qWaitForWindowExposed(m_edit))
        return nullptr;
    m_edit->activateWindow();
    m_edit->setFocus();
    return m_edit;
}

void tst_OrthonHighlighter::marksMisspelledWords_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marked");
    QTest::newRow("correct") << "en_US" << "Nothing wrong here." << "";
    QTest::newRow("one word") << "en_US" << "A speling error." << "speling";
    QTest::newRow("several paragraphs") << "en_US" << "Frist line\nfine line\nlast wrod" << "Frist wrod";
    QTest::newRow("urls and addresses") << "en_US" << "Go to https://exmaple.org or mail a@exmaple.org" << "";
    QTest::newRow("numbers") << "en_US" << "Room 42b, 3rd floor, 1999" << "";
    QTest::newRow("apostrophes") << "en_US" << "It isn't and it isn\u2019t, it isnn't" << "isnn't";
    QTest::newRow("test dictionary") << "eo" << "Saluton la mondp" << "mondp";
    QTest::newRow("test dictionary compound") << "eo" << "kuk-ruk kuk" << "kuk";
}

void tst_OrthonHighlighter::marksMisspelledWords()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QString, marked);
    QTextEdit *edit = makeEdit();
    QVERIFY(edit);
    edit->setPlainText(text);
    auto *highlighter = new Highlighter(edit);
    highlighter->setCurrentLanguage(language);
    QVERIFY(highlighter->isActive());
    QCOMPARE(highlighter->currentLanguage(), language);
    QVERIFY(waitUntilChecked(*highlighter));
    QCOMPARE(marksIn(*edit), marked);
}

void tst_OrthonHighlighter::markColour_data()
{
    QTest::addColumn<QColor>("given");
    QTest::addColumn<QColor>("shown");
    QTest::newRow("default is red") << QColor() << QColor(Qt::red);
    QTest::newRow("given colour") << QColor(Qt::blue) << QColor(Qt::blue);
}

void tst_OrthonHighlighter::markColour()
{
    QFETCH(QColor, given);
    QFETCH(QColor, shown);
    QTextEdit *edit = makeEdit();
    QVERIFY(edit);
    edit->setPlainText(QStringLiteral("A speling error"));
    auto *highlighter = new Highlighter(edit, given);
    highlighter->setCurrentLanguage(QStringLiteral("en_US"));
    QCOMPARE(highlighter->misspelledColor(), shown);
    QVERIFY(waitUntilChecked(*highlighter));
    const QVector<QTextLayout::FormatRange> ranges = edit->document()->firstBlock().layout()->formats();
    QCOMPARE(ranges.size(), 1);
    QCOMPARE(ranges.first().format.underlineColor(), shown);
    QCOMPARE(ranges.first().format.underlineStyle(), QTextCharFormat::WaveUnderline);
}

void tst_OrthonHighlighter::wordBeingTypedWaitsForTheCursor()
{
    QTextEdit *edit = makeEdit();
    QVERIFY(edit);
    auto *highlighter = new Highlighter(edit);
    highlighter->setCurrentLanguage(QStringLiteral("en_US"));
    QTest::keyClicks(edit, QStringLiteral("The helo"));
    QVERIFY(waitUntilChecked(*highlighter));
    QTest::qWait(50);
    QCOMPARE(marksIn(*edit), QString());
    QTest::keyClick(edit, Qt::Key_Space);
    QTRY_COMPARE(marksIn(*edit), QStringLiteral("helo"));

    // Going back into a word and typing withholds it again; leaving it with
    // the arrow keys shows the mark.
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClicks(edit, QStringLiteral("x"));
    QCOMPARE(edit->toPlainText(), QStringLiteral("The helxo "));
    QTest::qWait(50);
    QCOMPARE(marksIn(*edit), QString());
    QTest::keyClick(edit, Qt::Key_Home);
    QTRY_COMPARE(marksIn(*edit), QStringLiteral("helxo"));
}

// The document re-highlights its new empty paragraph from inside clear(),
// while the word being typed is withheld; the document and the highlighter
// must come out of it sound, and go on withholding and marking.
void tst_OrthonHighlighter::clearingWhileAWordIsWithheld()
{
    QTextEdit *edit = makeEdit();
    QVERIFY(edit);
    auto *highlighter = new Highlighter(edit);
    highlighter->setCurrentLanguage(QStringLiteral("en_US"));
    for (int round = 0; round < 3; ++round) {
        QTest::keyClicks(edit, QStringLiteral("The helo"));
        QVERIFY(waitUntilChecked(*highlighter));
        edit->clear();
        QVERIFY(edit->toPlainText().isEmpty());
    }
    QTest::keyClicks(edit, QStringLiteral("A wrod"));
    QVERIFY(waitUntilChecked(*highlighter));
    QCOMPARE(marksIn(*edit), QString());
    QTest::keyClick(edit, Qt::Key_Space);
    QTRY_COMPARE(marksIn(*edit), QStringLiteral("wrod"));
    // Destroying the highlighter, then the document, touches every cursor
    // the document still knows.
    delete highlighter;
    delete m_edit;
    m_edit = nullptr;
}

void tst_OrthonHighlighter::editingRechecksTheParagraph()
{
    QTextEdit *edit = makeEdit();
    QVERIFY(edit);
    edit->setPlainText(QStringLiteral("first wrng\nsecond"));
    auto *highlighter = new Highlighter(edit);
    highlighter->setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(*highlighter));
    QCOMPARE(marksIn(*edit), QStringLiteral("wrng"));
    // Correct the word by hand: select it and type over it.
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(6);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    QTest::keyClicks(edit, QStringLiteral("wrong"));
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClicks(edit, QStringLiteral(" secnd"));
    QTest::keyClick(edit, Qt::Key_Up);
    QTRY_COMPARE(marksIn(*edit), QStringLiteral("secnd"));
}

void tst_OrthonHighlighter::languageSwitch()
{
    QTextEdit *edit = makeEdit();
    QVERIFY(edit);
    edit->setPlainText(QStringLiteral("saluton house"));
    auto *highlighter = new Highlighter(edit);
    highlighter->setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(*highlighter));
    QCOMPARE(marksIn(*edit), QStringLiteral("saluton"));
    highlighter->setCurrentLanguage(QStringLiteral("eo"));
    QCOMPARE(highlighter->currentLanguage(), QStringLiteral("eo"));
    QVERIFY(waitUntilChecked(*highlighter));
    QCOMPARE(marksIn(*edit), QStringLiteral("house"));
}

void tst_OrthonHighlighter::unknownLanguageMarksNothing()
{
    QTextEdit *edit = makeEdit();
    QVERIFY(edit);
    edit->setPlainText(QStringLiteral("A speling error"));
    auto *highlighter = new Highlighter(edit);
    highlighter->setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(*highlighter));
    QCOMPARE(marksIn(*edit), QStringLiteral("speling"));
    highlighter->setCurrentLanguage(QStringLiteral("xx_YY"));
    QVERIFY(!highlighter->isActive());
    QVERIFY(highlighter->currentLanguage().isEmpty());
    QVERIFY(waitUntilChecked(*highlighter));
    QCOMPARE(marksIn(*edit), QString());
    QVERIFY(highlighter->suggestionsForWord(QStringLiteral("speling")).isEmpty());
}

void tst_OrthonHighlighter::dictionaryAndIgnoreUnmarkEverywhere()
{
    QTextEdit *edit = makeEdit();
    QVERIFY(edit);
    auto *other = new QTextEdit(edit);
    edit->setPlainText(QStringLiteral("zorbly here\nand zorbly there\nand Quux"));
    other->setPlainText(QStringLiteral("QUUX quux zorbly"));
    auto *highlighter = new Highlighter(edit);
    auto *otherHighlighter = new Highlighter(other);
    highlighter->setCurrentLanguage(QStringLiteral("en_US"));
    otherHighlighter->setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(*highlighter));
    QVERIFY(waitUntilChecked(*otherHighlighter));
    QCOMPARE(marksIn(*edit), QStringLiteral("zorbly zorbly Quux"));
    QCOMPARE(marksIn(*other), QStringLiteral("QUUX quux zorbly"));

    QVERIFY(highlighter->addWordToDictionary(QStringLiteral("zorbly")));
    QTRY_COMPARE(marksIn(*edit), QStringLiteral("Quux"));
    QTRY_COMPARE(marksIn(*other), QStringLiteral("QUUX quux"));
    QCOMPARE(m_env.personalFileWords(), QStringList{QStringLiteral("zorbly")});

    highlighter->ignoreWord(QStringLiteral("quux"));
    QTRY_COMPARE(marksIn(*edit), QString());
    QTRY_COMPARE(marksIn(*other), QString());
    QCOMPARE(m_env.personalFileWords(), QStringList{QStringLiteral("zorbly")});
}

void tst_OrthonHighlighter::decoratorFilterSkipsParagraphs()
{
    QTextEdit *edit = makeEdit();
    QVERIFY(edit);
    edit->setPlainText(QStringLiteral("> quoted wrng\nown wrng"));
    auto *decorator = new QuoteSkippingDecorator(edit);
    Highlighter *highlighter = decorator->highlighter();
    QVERIFY(highlighter);
    highlighter->setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(*highlighter));
    QCOMPARE(marksIn(edit->document()->findBlockByNumber(0)), QString());
    QCOMPARE(marksIn(edit->document()->findBlockByNumber(1)), QStringLiteral("wrng"));
    // Removing the quote marker makes the paragraph checked.
    QTextCursor cursor(edit->document());
    cursor.deleteChar();
    QTRY_COMPARE(marksIn(edit->document()->findBlockByNumber(0)), QStringLiteral("wrng"));
}

// 3,000 paragraphs with a misspelling each: the ones on screen are marked
// first; one far below gets its marks when it is scrolled into view. The
// text is there before the highlighter: a paste into a highlighted edit is
// checked inside the edit as far as its budget goes, which on a fast
// machine may be the whole text, marks and all.
void tst_OrthonHighlighter::longDocumentShowsVisibleMarksFirst()
{
    QTextEdit *edit = makeEdit();
    QVERIFY(edit);
    QStringList paragraphs;
    for (int i = 0; i < 3000; ++i)
        paragraphs.append(QStringLiteral("Paragraph with a mistkae in it"));
    edit->setPlainText(paragraphs.join(QLatin1Char('\n')));
    auto *highlighter = new Highlighter(edit);
    QSignalSpy done(highlighter, &Highlighter::checkingDone);
    highlighter->setCurrentLanguage(QStringLiteral("en_US"));
    QTRY_COMPARE(marksIn(edit->document()->firstBlock()), QStringLiteral("mistkae"));
    // Every paragraph has been checked when this comes.
    QVERIFY(done.wait(10000) || !done.isEmpty());
    int lastMarked = -1;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        if (!marksIn(block).isEmpty())
            lastMarked = block.blockNumber();
    }
    QVERIFY(lastMarked < 100);
    // Qt lays a long document out in steps, so the end of the scroll bar
    // is not the end of the text: whatever paragraph comes to the top of
    // the view is far below the marked ones.
    edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    const QTextBlock shown = edit->cursorForPosition(QPoint(0, 0)).block();
    QVERIFY2(shown.blockNumber() > lastMarked + 50, qPrintable(QString::number(shown.blockNumber())));
    QTRY_COMPARE(marksIn(shown), QStringLiteral("mistkae"));
}

// Qt lays a long document out in timer steps. A highlighter put on it at
// once must not stall those steps (each keystroke would then lay out all
// that is left), and the marks still come, on screen and further down.
void tst_OrthonHighlighter::longDocumentLayoutFinishesWhileChecking()
{
    QTextEdit *edit = makeEdit();
    QVERIFY(edit);
    QStringList paragraphs;
    for (int i = 0; i < 20000; ++i)
        paragraphs.append(QStringLiteral("Paragraph %1 with a mistkae in it").arg(i));
    edit->setPlainText(paragraphs.join(QLatin1Char('\n')));
    const QTextBlock last = edit->document()->lastBlock();
    QVERIFY(last.layout()->lineCount() == 0);
    auto *highlighter = new Highlighter(edit);
    highlighter->setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(*highlighter));
    QTRY_VERIFY_WITH_TIMEOUT(last.layout()->lineCount() > 0, 30000);
    QTRY_COMPARE(marksIn(edit->document()->firstBlock()), QStringLiteral("mistkae"));
    QTextCursor cursor(last);
    cursor.movePosition(QTextCursor::EndOfBlock);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
    QTRY_COMPARE(marksIn(last), QStringLiteral("mistkae"));
    QTest::keyClicks(edit, QStringLiteral(" wrng more"));
    QTRY_COMPARE(marksIn(last), QStringLiteral("mistkae wrng"));
}

// Re-checking after a change that concerns no word of the document must
// not lay out any paragraph again.
void tst_OrthonHighlighter::recheckLeavesUnchangedParagraphsAlone()
{
    QTextEdit *edit = makeEdit();
    QVERIFY(edit);
    QStringList paragraphs;
    for (int i = 0; i < 200; ++i)
        paragraphs.append(i % 2 ? QStringLiteral("a wrng word") : QStringLiteral("a right word"));
    edit->setPlainText(paragraphs.join(QLatin1Char('\n')));
    auto *highlighter = new Highlighter(edit);
    highlighter->setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(*highlighter));
    QCOMPARE(marksIn(edit->document()->findBlockByNumber(1)), QStringLiteral("wrng"));
    QTest::qWait(50);
    QSignalSpy relayout(edit->document()->documentLayout(), &QAbstractTextDocumentLayout::update);
    highlighter->addWordToDictionary(QStringLiteral("unrelatedword"));
    highlighter->rehighlight();
    QVERIFY(highlighter->isChecking());
    QVERIFY(waitUntilChecked(*highlighter));
    QTest::qWait(50);
    QCOMPARE(relayout.size(), 0);
    QCOMPARE(marksIn(edit->document()->findBlockByNumber(199)), QStringLiteral("wrng"));
}

// A paragraph of 60 KB, more than one budget of checking, is edited at
// random places, some edits coming before the checking of the last one
// has ended: each time it settles, its marks are exactly those a fresh
// highlighter gives the same text in a second editor.
void tst_OrthonHighlighter::editsInALongParagraphGiveTheFullCheckMarks()
{
    QTextEdit *edit = makeEdit();
    QVERIFY(edit);
    edit->setPlainText(QStringLiteral("The ") + OrthonTest::trickyText(8000));
    QVERIFY(edit->toPlainText().size() > 60000);
    auto *highlighter = new Highlighter(edit);
    highlighter->setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(*highlighter));
    const QStringList insertions{QStringLiteral("x"), QStringLiteral(" "), QStringLiteral("wrng "),
                                 QStringLiteral("-"), QStringLiteral("'"), QStringLiteral("@"),
                                 QStringLiteral("\u0301"), QStringLiteral("house"), QStringLiteral("://")};
    QRandomGenerator random(15);
    for (int round = 0; round < 40; ++round) {
        const int edits = 1 + random.bounded(3);
        for (int i = 0; i < edits; ++i) {
            QTextCursor cursor(edit->document());
            const int length = edit->document()->characterCount() - 1;
            cursor.setPosition(10 + random.bounded(length - 20));
            if (random.bounded(3) == 0)
                cursor.setPosition(qMin(length, cursor.position() + 1 + random.bounded(12)), QTextCursor::KeepAnchor);
            cursor.insertText(insertions.at(random.bounded(insertions.size())));
        }
        if (round % 2)
            continue;
        QVERIFY(waitUntilChecked(*highlighter));
        auto *reference = new QTextEdit(edit);
        reference->setPlainText(edit->toPlainText());
        auto *fresh = new Highlighter(reference);
        fresh->setCurrentLanguage(QStringLiteral("en_US"));
        QVERIFY(waitUntilChecked(*fresh));
        // The reference is not shown: every paragraph of it gets its marks.
        const QString expected = markRanges(reference->document()->firstBlock());
        QVERIFY(expected.count(QLatin1Char('+')) > 1000);
        const QString actual = markRanges(edit->document()->firstBlock());
        QVERIFY2(actual == expected, qPrintable(firstDifference(actual, expected, edit->toPlainText(), round)));
        delete reference;
    }
}

QTEST_MAIN(tst_OrthonHighlighter)
#include "tst_orthonhighlighter.moc"
