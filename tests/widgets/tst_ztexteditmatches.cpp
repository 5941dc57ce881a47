// The find session's overview in ZTextEdit, used as a user does: every
// match of the visible text highlighted while scrolling with the wheel, the
// "Match N of M" count on the find prompt, find and replace in the selection
// and the case-aware replacement options of the replace dialog. Counts are
// checked against the find engine stepping through the text, highlights
// against the pixels the widget painted, case conversion against GNU sed.

#include "dialogtestsupport.h"

#include <zfind.h>
#include <zfinddialog.h>
#include <zreplace.h>
#include <zreplacedialog.h>
#include <zreplaceoptions.h>
#include <zsearchcontext.h>
#include <ztextedit.h>

#include <modalanswerer.h>
#include <windowfocus.h>

#include <algorithm>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QScopedPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>

using namespace DialogTest;
using QueloraTest::ModalAnswerer;

namespace
{
// The engine's own find-all: a session stepping through the text.
QVector<int> engineStarts(const QString &text, const QString &pattern, long options)
{
    // Declared ahead of the engine that takes its address, so it is destroyed after it.
    QWidget parent;
    ZFind engine(pattern, options, &parent);
    QVector<int> starts;
    // Sender and receiver live in the same thread, so the slot runs inside find() and the list has
    // grown before the loop tests its size again. Only the start is kept; the matched text and the
    // length are ignored.
    QObject::connect(&engine, &ZFind::textFound, &engine,
                     [&starts](const QString &, int index, int) { starts.append(index); });
    engine.setData(text);
    engine.closeFindNextDialog();
    // Each pass asks for one more match and stops at the first result that is not a match. The
    // bound of a million ends the loop even if an engine reports matches without end, for instance
    // empty ones that do not advance.
    while (starts.size() < 1000000 && engine.find() == ZFind::Match) {
    }
    engine.closeFindNextDialog();
    return starts;
}

QString sampleText()
{
    // One text serves all the patterns: three spellings of cat, the word inside catalogue and
    // concatenate, an empty line, overlapping runs of a, an accented letter both as one character
    // and as letter plus combining accent, and an emoji that takes two QChars, so offsets after it
    // go wrong if characters are counted instead of QChars. It ends with a newline, so repeated
    // copies start on a line of their own.
    return QStringLiteral("The cat sat. the Cat's CAT\ncatalogue cat\n\nA aaa aaaa \u00e9 e\u0301 \U0001F600cat\n"
                          "concatenate; cat-cat (cat)\n");
}

void press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(widget, key, modifiers);
}

// Finds the count label by its object name in whichever top-level window is visible, and returns
// null when none has it. Hidden windows are skipped, so the label of a closed prompt is not
// mistaken for a shown one.
QLabel *matchCountLabel()
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (!widget->isVisible())
            continue;
        if (auto *label = widget->findChild<QLabel *>(QStringLiteral("matchCount")))
            return label;
    }
    return nullptr;
}

// Sends a wheel turn to the middle of the viewport. Qt measures the angle in eighths of a degree,
// 120 for one notch, and a negative value scrolls down: 30 steps give -3600.
void wheel(QWidget *viewport, int steps)
{
    const QPoint at(viewport->width() / 2, viewport->height() / 2);
    QWheelEvent event(QPointF(at), QPointF(viewport->mapToGlobal(at)), QPoint(), QPoint(0, -120 * steps),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

// The share of the pixels of rect that have colour.
double shareOf(const QImage &image, const QRect &rect, QRgb colour)
{
    int hits = 0;
    int all = 0;
    // QImage::pixel() needs coordinates inside the image, so the rectangle is clipped first. If
    // nothing remains, the loops do not run and the share is 0 rather than a division by zero.
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++all;
            // The comparison is exact and includes alpha, so callers convert to RGB32, where alpha
            // is opaque as in qRgb(). Smoothed edges of letters do not count as hits, which is why
            // callers compare with a threshold and not with 1.
            if (image.pixel(x, y) == colour)
                ++hits;
        }
    }
    return all ? double(hits) / all : 0;
}

// The colour expected behind the matches other than the current one: two fifths highlight and
// three fifths base, per channel. With 48 over 255 that is (96 + 765) / 5 = 172, rounded down.
// Because shareOf() compares exactly, the weights and the rounding must agree with what the widget
// paints.
QRgb allMatchesColour(const QPalette &palette)
{
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor base = palette.color(QPalette::Base);
    const auto mix = [](int a, int b) { return (2 * a + 3 * b) / 5; };
    return qRgb(mix(highlight.red(), base.red()), mix(highlight.green(), base.green()),
                mix(highlight.blue(), base.blue()));
}

// Runs the script through the sed on the path and returns its output. If sed cannot be started the
// result is empty, which the caller has to check for.
QString sed(const QString &input, const QString &script)
{
    QProcess process;
    process.start(QStringLiteral("sed"), {QStringLiteral("-E"), script});
    process.write(input.toUtf8());
    // sed reads until its input ends; without closing the channel it would go on waiting and
    // waitForFinished() would run into its timeout.
    process.closeWriteChannel();
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}
}

// Qt Test runs the private slots as tests, with init() and cleanup() around every data row, and
// uses a slot ending in _data to fill the table of the test it is named after. The helpers stand
// in the plain private section so that they are not run as tests. Dialogs and the find session are
// looked up as children of the edit, so each row starts without those of the row before.
class tst_ZTextEditMatches : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void countMatchesTheEngine_data();
    void countMatchesTheEngine();
    void promptShowsMatchOfTotal_data();
    void promptShowsMatchOfTotal();
    void matchInsideACountedOneHasItsOrdinal_data();
    void matchInsideACountedOneHasItsOrdinal();
    void editWhileCountingKeepsTheCount();
    void sessionEndedWhileCounting();
    void visibleMatchesHighlightedWhileScrolling();
    void highlightingIsOffByDefault();
    void selectionOfSeveralLinesIsSearched();
    void selectionOfOneLineIsOfferedUnchecked();
    void replaceAllInTheSelection();
    void preserveCase();
    void caseConversionMatchesSed_data();
    void caseConversionMatchesSed();
    void staticApiKeepsEscapesWithoutTheOption();
    void promptCountTexts_data();
    void promptCountTexts();
    void wholeDocumentSelection();

private:
    bool matchesArePainted(const QString &text);
    bool showEdit(const QString &text);
    bool findByTyping(const QString &pattern, long options);
    // Returns the dialog still open with its fields filled, or null if a part of it is missing;
    // the caller sets further options and clicks OK itself.
    ZReplaceDialog *openReplaceDialog(const QString &pattern, const QString &replacement);

    QScopedPointer<ZTextEdit> m_edit;
};

void tst_ZTextEditMatches::init()
{
    m_edit.reset(new ZTextEdit);
}

// Runs after a failed check too, so an early return from a test does not leave its window open for
// the next one.
void tst_ZTextEditMatches::cleanup()
{
    m_edit.reset();
}

// The fixed size decides how many lines are visible, which the highlight tests depend on. The
// result is false if the window does not get the focus, and tests stop there because they go on to
// send keys.
bool tst_ZTextEditMatches::showEdit(const QString &text)
{
    m_edit->setPlainText(text);
    m_edit->resize(500, 300);
    return QueloraTest::showAndFocus(m_edit.data());
}

// Opens the find dialog with its shortcut, fills it in and clicks OK. A true result says only that
// the dialog was complete and accepted, not that anything was found. The total may still be
// unknown on return, so callers wait for the signal.
bool tst_ZTextEditMatches::findByTyping(const QString &pattern, long options)
{
    press(m_edit.data(), Qt::Key_F, Qt::ControlModifier);
    auto *dialog = m_edit->findChild<ZFindDialog *>();
    if (!dialog || !QTest::qWaitForWindowExposed(dialog) || !findField(dialog))
        return false;
    // What a keyboard cannot type is pasted.
    const bool typeable = std::all_of(pattern.cbegin(), pattern.cend(),
                                      [](QChar c) { return c.unicode() >= 32 && c.unicode() < 127; });
    // Typeable means codes 32 to 126. The emoji pattern consists of two surrogates, both far above
    // that, and so takes the clipboard.
    if (typeable)
        typeInto(findField(dialog), pattern);
    else
        pasteInto(findField(dialog), pattern);
    QCheckBox *caseBox = checkBox(dialog, QStringLiteral("C&ase sensitive"));
    QCheckBox *wordsBox = checkBox(dialog, QStringLiteral("&Whole words only"));
    QCheckBox *regExpBox = checkBox(dialog, QStringLiteral("Regular e&xpression"));
    QCheckBox *cursorBox = checkBox(dialog, QStringLiteral("From c&ursor"));
    if (!caseBox || !wordsBox || !regExpBox || !cursorBox)
        return false;
    // A click toggles, so a box is clicked only when its state differs from the wanted one. This
    // makes the result independent of the dialog's defaults and of an earlier search in the same
    // test. With options of 0 the last box is cleared as well, and the search starts at the
    // beginning of the text.
    if (caseBox->isChecked() != bool(options & ZFind::CaseSensitive))
        click(caseBox);
    if (wordsBox->isChecked() != bool(options & ZFind::WholeWordsOnly))
        click(wordsBox);
    if (regExpBox->isChecked() != bool(options & ZFind::RegularExpression))
        click(regExpBox);
    if (cursorBox->isChecked() != bool(options & ZFind::FromCursor))
        click(cursorBox);
    click(okButton(dialog));
    return true;
}

ZReplaceDialog *tst_ZTextEditMatches::openReplaceDialog(const QString &pattern, const QString &replacement)
{
    press(m_edit.data(), Qt::Key_R, Qt::ControlModifier);
    auto *dialog = m_edit->findChild<ZReplaceDialog *>();
    if (!dialog || !QTest::qWaitForWindowExposed(dialog) || !findField(dialog) || !replacementField(dialog))
        return nullptr;
    // The pattern is typed and the replacement pasted, after which focus and field contents are
    // settled before the boxes are touched.
    typeInto(findField(dialog), pattern);
    pasteInto(replacementField(dialog), replacement);
    // Every occurrence at once, without the prompt.
    QCheckBox *prompt = checkBox(dialog, QStringLiteral("&Prompt on replace"));
    if (!prompt)
        return nullptr;
    if (prompt->isChecked())
        click(prompt);
    return dialog;
}

void tst_ZTextEditMatches::countMatchesTheEngine_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<long>("options");
    // Copies of the sample text. Rows with more than one copy compare only the counter with the
    // engine and leave the widget out.
    QTest::addColumn<int>("repeats");

    const long re = ZFind::RegularExpression;
    QTest::newRow("plain") << "cat" << 0L << 1;
    QTest::newRow("plain, case") << "Cat" << long(ZFind::CaseSensitive) << 1;
    QTest::newRow("plain, whole words") << "cat" << long(ZFind::WholeWordsOnly) << 1;
    QTest::newRow("plain, overlapping") << "aa" << 0L << 1;
    QTest::newRow("plain, surrogate pair") << QStringLiteral("\U0001F600") << 0L << 1;
    QTest::newRow("expression") << "c[a-z]t" << re << 1;
    QTest::newRow("expression, whole words, case") << "c.t" << (re | ZFind::WholeWordsOnly | ZFind::CaseSensitive) << 1;
    QTest::newRow("empty matches") << "a*" << re << 1;
    QTest::newRow("every character") << "." << re << 1;
    QTest::newRow("line starts") << "^" << re << 1;
    QTest::newRow("line ends") << "cat$" << re << 1;
    // Here the match depends on a character outside it, so a scan that resumes in the middle of
    // the text must still see what stands before its position.
    QTest::newRow("look-behind") << "(?<=c)at" << re << 1;
    QTest::newRow("whole text") << "[\\s\\S]*" << re << 1;
    // The parenthesis is never closed, so the pattern does not compile; counter and engine have to
    // agree on that case as well.
    QTest::newRow("invalid expression") << "(cat" << re << 1;
    QTest::newRow("catastrophic expression") << "(\\w+\\s?)+$" << re << 1;
    // A run of a can be split into one and two letter pieces in many ways, and when $ fails after
    // the run a backtracking matcher may try them all. The engine and the counter must come to the
    // same result regardless.
    QTest::newRow("long: catastrophic expression") << "(a|aa)+$" << re << 200;
    // Long enough for several stretches of the scan.
    QTest::newRow("long: plain") << "cat" << 0L << 4000;
    QTest::newRow("long: whole words") << "cat" << long(ZFind::WholeWordsOnly) << 4000;
    QTest::newRow("long: expression") << "c\\w+" << re << 4000;
    QTest::newRow("long: empty matches") << "a*" << re << 1500;
    QTest::newRow("long: line ends") << "\\w+$" << re << 4000;
    QTest::newRow("long: greedy run") << "[^;]+" << re << 4000;
    // This expression runs across the line break into the first letter of the next copy, so a
    // match spans two copies and the last copy, with nothing after it, cannot match.
    QTest::newRow("long: sparse") << "concatenate; cat-cat \\(cat\\)\\n\\w" << re << 4000;
}

void tst_ZTextEditMatches::countMatchesTheEngine()
{
    QFETCH(QString, pattern);
    QFETCH(long, options);
    QFETCH(int, repeats);

    const QString text = sampleText().repeated(repeats);
    const QVector<int> expected = engineStarts(text, pattern, options);
    // The widget's counter, a search context, counts what the engine finds.
    QTextDocument document;
    document.setPlainText(text);
    ZSearchContext counter(&document);
    counter.setSettings(ZSearchSettings(pattern, ZSearchSettings::fromEngineOptions(options)));
    // Finishes the count at once instead of leaving it to the event loop, so the results can be
    // read directly below.
    counter.completeCount();
    QVERIFY(counter.isCountComplete());
    QVector<int> starts;
    // An empty match, as a* gives, can start at text.size(), so the range reaches one position
    // further.
    const auto matches = counter.matchesIn(0, text.size() + 1);
    for (const ZSearchContext::Match &match : matches)
        starts.append(match.start);
    // Comparing the positions and not just the number catches a counter that finds as many matches
    // in other places.
    QCOMPARE(starts, expected);
    QCOMPARE(counter.matchCount(), expected.size());

    // The widget, driven from its find dialog, announces the same count.
    if (repeats > 1 || expected.isEmpty())
        return;
    QVERIFY(showEdit(text));
    // The spy has to exist before the search starts, because a short text may be counted while OK
    // is being clicked.
    QSignalSpy counts(m_edit.data(), &ZTextEdit::findMatchCountChanged);
    QVERIFY(findByTyping(pattern, options));
    // wait() only notices signals that arrive after it is called. Without the test of count()
    // first, a total announced already would make it time out.
    QVERIFY(counts.count() > 0 || counts.wait());
    QCOMPARE(counts.last().at(1).toInt(), expected.size());
    QCOMPARE(m_edit->findMatchCount(), expected.size());
    // The first argument is the ordinal of the current match. None of these rows starts from the
    // cursor, so the search stops at the first match counted.
    QCOMPARE(counts.last().at(0).toInt(), 1);
}

void tst_ZTextEditMatches::promptShowsMatchOfTotal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("three") << "cat dog cat dog cat" << "cat"
                           << QStringList{"Match 1 of 3", "Match 2 of 3", "Match 3 of 3"};
    QTest::newRow("one") << "one cat" << "cat" << QStringList{"Match 1 of 1"};
}

void tst_ZTextEditMatches::promptShowsMatchOfTotal()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QStringList, labels);

    QVERIFY(showEdit(text));
    QSignalSpy counts(m_edit.data(), &ZTextEdit::findMatchCountChanged);
    QVERIFY(findByTyping(pattern, 0));
    QVERIFY(counts.count() > 0 || counts.wait());
    // The widget keeps the engine's prompt closed; an application that
    // shows it gets the count the widget hands the engine.
    auto *session = m_edit->findChild<ZFind *>();
    QVERIFY(session);
    session->findNextDialog(true)->show();
    // The prompt is a window of its own, so the edit is made active again before F3 is sent to it.
    m_edit->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_edit.data()));
    for (int i = 0; i < labels.size(); ++i) {
        // The search itself has already selected the first match; F3 is needed only from the
        // second label on.
        if (i > 0)
            press(m_edit.data(), Qt::Key_F3);
        QLabel *label = matchCountLabel();
        QVERIFY(label);
        QCOMPARE(label->text(), labels.at(i));
        // The label, the getter and the last signal are three ways to the same ordinal and must
        // not drift apart.
        QCOMPARE(m_edit->currentFindMatch(), i + 1);
        QCOMPARE(counts.last().at(0).toInt(), i + 1);
    }
}

// An edit made while the count runs keeps the session: the count that
// comes is the one of the edited text.
void tst_ZTextEditMatches::matchInsideACountedOneHasItsOrdinal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<long>("options");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("matchStart");
    QTest::addColumn<int>("matchLength");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("nextLabel");

    // In "aaaa aa" the count takes 0 to 4 and 5 to 7. From cursor 2 the search finds 2 to 4, which
    // lies inside the first, so it is shown as 1 of 2, and the next match as 2 of 2.
    const long re = ZFind::RegularExpression | ZFind::FromCursor;
    // The count goes from the start, the search from the cursor: an
    // expression finds a part of a match the count took whole.
    QTest::newRow("run of letters") << "aaaa aa"
                                    << "a+" << re << 2 << 2 << 2 << "Match 1 of 2"
                                    << "Match 2 of 2";
    // The cursor stands inside "two", which covers 4 to 7. The search finds "wo" at 5, and its
    // ordinal is that of the whole word.
    QTest::newRow("word") << "one two three"
                          << "\\w+" << re << 5 << 5 << 2 << "Match 2 of 3"
                          << "Match 3 of 3";
    // At 2 the letter before is an a, not the x, so only the second alternative matches, giving 2
    // to 4. The count took 1 to 4 through the first alternative.
    QTest::newRow("look-behind") << "xaaa xa"
                                 << "(?<=x)a+|a+" << re << 2 << 2 << 2 << "Match 1 of 2"
                                 << "Match 2 of 2";
    // Plain patterns count every occurrence, overlapping ones too.
    QTest::newRow("plain, overlapping") << "aaaa aa"
                                        << "aa" << long(ZFind::FromCursor) << 1 << 1 << 2 << "Match 2 of 4"
                                        << "Match 3 of 4";
}

// The count on the find prompt, as the application's label shows it.
void tst_ZTextEditMatches::matchInsideACountedOneHasItsOrdinal()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(long, options);
    QFETCH(int, cursor);
    QFETCH(int, matchStart);
    QFETCH(int, matchLength);
    QFETCH(QString, label);
    QFETCH(QString, nextLabel);

    QVERIFY(showEdit(text));
    // The cursor is placed with keys from the start of the text. The rows use plain ASCII, so each
    // press of Right advances exactly one text position.
    press(m_edit.data(), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < cursor; ++i)
        press(m_edit.data(), Qt::Key_Right);
    QString shown;
    // Keeps the latest announcement in the wording of the prompt. A current value of 0 means that
    // the total is known but the selection has no ordinal.
    connect(m_edit.data(), &ZTextEdit::findMatchCountChanged, this, [&shown](int current, int total) {
        shown = current > 0 ? QStringLiteral("Match %1 of %2").arg(current).arg(total)
                            : QStringLiteral("%1 matches").arg(total);
    });
    QVERIFY(findByTyping(pattern, options));
    QCOMPARE(m_edit->textCursor().selectionStart(), matchStart);
    QCOMPARE(m_edit->textCursor().selectedText().size(), matchLength);
    // The total may arrive some time after the first match is selected, so this comparison is
    // retried; the one after F3 is not, since by then the count is complete and the new ordinal
    // has to be announced during the key press.
    QTRY_COMPARE(shown, label);
    QCOMPARE(QStringLiteral("Match %1 of %2").arg(m_edit->currentFindMatch()).arg(m_edit->findMatchCount()), label);
    press(m_edit.data(), Qt::Key_F3);
    QCOMPARE(shown, nextLabel);
}

void tst_ZTextEditMatches::editWhileCountingKeepsTheCount()
{
    // 300000 lines of 14 characters make 4.2 million, enough that the count is still running when
    // the dialog has closed. The test needs that, as the check for -1 shows.
    const QString text = QStringLiteral("word cat word\n").repeated(300000);
    QVERIFY(showEdit(text));
    QSignalSpy counts(m_edit.data(), &ZTextEdit::findMatchCountChanged);
    QVERIFY(findByTyping(QStringLiteral("cat"), 0));
    // -1 stands for a total that is not known yet, as opposed to 0 matches.
    QCOMPARE(m_edit->findMatchCount(), -1);
    // The first match is selected: typing replaces it.
    QTest::keyClick(m_edit.data(), Qt::Key_X);
    // The first match covers 5 to 8, so the typed letter turns "word cat " into "word x ".
    QCOMPARE(m_edit->toPlainText().left(7), QStringLiteral("word x "));
    QVERIFY(m_edit->findChild<ZFind *>());
    QVERIFY(counts.wait(60000));
    const int expected = m_edit->toPlainText().count(QLatin1String("cat"));
    // One of the 300000 occurrences was typed over.
    QCOMPARE(expected, 299999);
    QCOMPARE(counts.last().at(1).toInt(), expected);
    QCOMPARE(m_edit->findMatchCount(), expected);
    // The match shown is gone: no ordinal.
    QCOMPARE(m_edit->currentFindMatch(), 0);
    // No announcement may carry 300000, the total of the text before the edit.
    for (const QList<QVariant> &count : qAsConst(counts))
        QCOMPARE(count.at(1).toInt(), expected);
}

void tst_ZTextEditMatches::sessionEndedWhileCounting()
{
    // The two patterns have different totals here, 600000 for "a" and 200000 for "and", so an
    // announcement left over from the first session would be recognised.
    QVERIFY(showEdit(QStringLiteral("cat and cat\n").repeated(200000)));
    QSignalSpy counts(m_edit.data(), &ZTextEdit::findMatchCountChanged);
    QVERIFY(findByTyping(QStringLiteral("a"), 0));
    QCOMPARE(m_edit->findMatchCount(), -1);
    // While the total is unknown there is no ordinal either, although a match is already selected.
    QCOMPARE(m_edit->currentFindMatch(), 0);
    // A new session ends the one being counted.
    QVERIFY(findByTyping(QStringLiteral("and"), 0));
    QVERIFY(counts.wait(60000));
    QCOMPARE(counts.last().at(1).toInt(), 200000);
    // Only the new session's count was announced.
    for (const QList<QVariant> &count : qAsConst(counts))
        QCOMPARE(count.at(1).toInt(), 200000);
}

void tst_ZTextEditMatches::visibleMatchesHighlightedWhileScrolling()
{
    QString text;
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("line %1 foo bar foo\n").arg(i);
    QVERIFY(showEdit(text));
    m_edit->setHighlightAllMatches(true);
    QVERIFY(m_edit->highlightAllMatches());
    QVERIFY(findByTyping(QStringLiteral("foo"), 0));
    QTextCursor away = m_edit->textCursor();
    away.clearSelection();
    wheel(m_edit->viewport(), 30);
    QTRY_VERIFY(m_edit->verticalScrollBar()->value() > 0);
    // Lets pending updates run before the widget is grabbed.
    QApplication::processEvents();

    QVERIFY(matchesArePainted(text));
    // Taller, the widget shows more lines, and their matches.
    m_edit->resize(500, 700);
    QTRY_COMPARE(m_edit->height(), 700);
    QApplication::processEvents();
    QVERIFY(matchesArePainted(text));
    const QRgb colour = allMatchesColour(m_edit->palette());

    // An edit keeps the session and its highlights, on the edited text.
    press(m_edit.data(), Qt::Key_End);
    // The letter shifts every later match by one position, so the check that follows has to use
    // the edited text to find them.
    QTest::keyClicks(m_edit.data(), QStringLiteral("x"));
    QVERIFY(m_edit->findChild<ZFind *>());
    QApplication::processEvents();
    QVERIFY(matchesArePainted(m_edit->toPlainText()));
    // Once the search ends with its report, none is left.
    ModalAnswerer answerer;
    // The report is modal and blocks the key press that brings it up, so the answer must be
    // arranged beforehand.
    answerer.clickButton(QStringLiteral("OK"));
    // 400 lines hold 800 matches, so 1000 presses are enough to reach the end, and the loop still
    // stops if no report comes.
    for (int i = 0; i < 1000 && answerer.answered().isEmpty(); ++i)
        press(m_edit.data(), Qt::Key_F3);
    QCOMPARE(answerer.answered().size(), 1);
    QApplication::processEvents();
    const QImage after = m_edit->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shareOf(after, after.rect(), colour), 0.0);
}

void tst_ZTextEditMatches::highlightingIsOffByDefault()
{
    QVERIFY(showEdit(QStringLiteral("foo foo foo\n").repeated(20)));
    QVERIFY(!m_edit->highlightAllMatches());
    QVERIFY(findByTyping(QStringLiteral("foo"), 0));
    QApplication::processEvents();
    const QImage image = m_edit->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shareOf(image, image.rect(), allMatchesColour(m_edit->palette())), 0.0);
    // Switched on, the same session shows them.
    m_edit->setHighlightAllMatches(true);
    QApplication::processEvents();
    const QImage shown = m_edit->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // One per cent only shows that some highlight is there; matchesArePainted() does the word by
    // word check.
    QVERIFY(shareOf(shown, shown.rect(), allMatchesColour(m_edit->palette())) > 0.01);
}

void tst_ZTextEditMatches::selectionOfSeveralLinesIsSearched()
{
    const QString text = QStringLiteral("cat one\ncat two cat\ncat three\ncat four\n");
    QVERIFY(showEdit(text));
    // Select the second and third lines with the keyboard.
    press(m_edit.data(), Qt::Key_Down);
    press(m_edit.data(), Qt::Key_Down, Qt::ShiftModifier);
    press(m_edit.data(), Qt::Key_Down, Qt::ShiftModifier);
    // Lines start at 0, 8, 20 and 30, so the selection runs from 8 to 30.
    const int selectionStart = m_edit->textCursor().selectionStart();
    const int selectionEnd = m_edit->textCursor().selectionEnd();
    // The text is cut from the original string because QTextCursor::selectedText() returns
    // paragraph separators in place of newlines.
    QCOMPARE(text.mid(selectionStart, selectionEnd - selectionStart), QStringLiteral("cat two cat\ncat three\n"));

    press(m_edit.data(), Qt::Key_F, Qt::ControlModifier);
    auto *dialog = m_edit->findChild<ZFindDialog *>();
    QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));
    QCheckBox *selected = checkBox(dialog, QStringLiteral("&Selected text"));
    // A selection over several lines is taken as the range to search, so the box is already
    // checked when the dialog opens.
    QVERIFY(selected && selected->isEnabled() && selected->isChecked());
    QSignalSpy counts(m_edit.data(), &ZTextEdit::findMatchCountChanged);
    typeInto(findField(dialog), QStringLiteral("cat"));
    click(okButton(dialog));
    QVERIFY(counts.count() > 0 || counts.wait());
    QCOMPARE(counts.last().at(1).toInt(), 3);

    // OK selects the first match and two presses of F3 the others.
    QList<int> found{m_edit->textCursor().selectionStart()};
    for (int i = 0; i < 2; ++i) {
        press(m_edit.data(), Qt::Key_F3);
        found.append(m_edit->textCursor().selectionStart());
    }
    // The occurrences at 0 and 30 lie just outside the selection and must not be found.
    QCOMPARE(found, (QList<int>{8, 16, 20}));
    QCOMPARE(m_edit->currentFindMatch(), 3);
}

void tst_ZTextEditMatches::selectionOfOneLineIsOfferedUnchecked()
{
    QVERIFY(showEdit(QStringLiteral("cat one cat\n")));
    // Selects "ca", part of a single line, which is more likely a term than a range; the box is
    // therefore enabled but left off.
    press(m_edit.data(), Qt::Key_Right, Qt::ShiftModifier);
    press(m_edit.data(), Qt::Key_Right, Qt::ShiftModifier);
    press(m_edit.data(), Qt::Key_F, Qt::ControlModifier);
    auto *dialog = m_edit->findChild<ZFindDialog *>();
    QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));
    QCheckBox *selected = checkBox(dialog, QStringLiteral("&Selected text"));
    QVERIFY(selected && selected->isEnabled());
    QVERIFY(!selected->isChecked());
    click(closeButton(dialog));
    // Without a selection it is not offered.
    press(m_edit.data(), Qt::Key_End);
    press(m_edit.data(), Qt::Key_F, Qt::ControlModifier);
    // The dialog and box found at the first opening are used again, so this relies on the widget
    // showing the same dialog object a second time.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(!selected->isEnabled());
}

void tst_ZTextEditMatches::replaceAllInTheSelection()
{
    const QString text = QStringLiteral("cat one\ncat two cat\ncat three\ncat four\n");
    QVERIFY(showEdit(text));
    press(m_edit.data(), Qt::Key_Down);
    press(m_edit.data(), Qt::Key_Down, Qt::ShiftModifier);
    press(m_edit.data(), Qt::Key_Down, Qt::ShiftModifier);
    ZReplaceDialog *dialog = openReplaceDialog(QStringLiteral("cat"), QStringLiteral("dog"));
    QVERIFY(dialog);
    QCheckBox *selected = checkBox(dialog, QStringLiteral("&Selected text"));
    QVERIFY(selected && selected->isChecked());
    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("OK"));
    click(okButton(dialog));
    QTRY_COMPARE(answerer.answered().size(), 1);
    QCOMPARE(answerer.answered().constFirst().text, QStringLiteral("3 replacements done."));
    // The first and last lines lie outside the selection and keep their cat.
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("cat one\ndog two dog\ndog three\ncat four\n"));
    // One undo step takes it all back.
    press(m_edit.data(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_edit->toPlainText(), text);
}

void tst_ZTextEditMatches::preserveCase()
{
    QVERIFY(showEdit(QStringLiteral("foo Foo FOO fOo F f")));
    ZReplaceDialog *dialog = openReplaceDialog(QStringLiteral("f(oo)?"), QStringLiteral("bar"));
    QVERIFY(dialog);
    QCheckBox *preserve = checkBox(dialog, QStringLiteral("Preserve case"));
    QVERIFY(preserve && !preserve->isChecked());
    click(preserve);
    // The expression is needed so that the optional group also matches a single letter.
    click(checkBox(dialog, QStringLiteral("Regular e&xpression")));
    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("OK"));
    click(okButton(dialog));
    QTRY_COMPARE(answerer.answered().size(), 1);
    // An all-capital match capitalises the whole replacement and a leading capital only its first
    // letter. The lone F counts as a leading capital and gives Bar, not BAR, while the mixed fOo
    // leaves the replacement as typed.
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("bar Bar BAR bar Bar bar"));
}

void tst_ZTextEditMatches::caseConversionMatchesSed_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");

    QTest::newRow("upper run") << "(\\w+) (\\w+)" << "\\U\\1\\E \\2";
    QTest::newRow("lower run to the end") << "(\\w+) (\\w+)" << "\\L\\2-\\1";
    QTest::newRow("next character") << "(\\w+) (\\w+)" << "\\u\\1 \\l\\2";
    // The single-character escape wins over the run around it: "MIXED case" becomes "Mixed cASE".
    QTest::newRow("next character within a run") << "(\\w+) (\\w+)" << "\\L\\u\\1\\E \\U\\l\\2";
    QTest::newRow("literal text") << "(\\w+) (\\w+)" << "\\Ux\\Ey\\1";
}

void tst_ZTextEditMatches::caseConversionMatchesSed()
{
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);

    // sed works line by line and the widget on the whole text. The results can be compared because
    // the pattern holds a space, which does not match a line break.
    const QString text = QStringLiteral("hello World\nMIXED case\nabc DEF\n");
    QString sedReplacement = replacement;
    // The slash delimits the sed command, so patterns and replacements in the table must not
    // contain one. Both are inserted by a single arg() call, which does not look for place markers
    // in the inserted text.
    const QString expected = sed(text, QStringLiteral("s/%1/%2/g").arg(pattern, sedReplacement));
    // Catches a sed that is missing or rejected the script, before the comparison could be made
    // with an empty text.
    QVERIFY(!expected.isEmpty());

    QVERIFY(showEdit(text));
    ZReplaceDialog *dialog = openReplaceDialog(pattern, replacement);
    QVERIFY(dialog);
    QCheckBox *conversion = checkBox(dialog, QStringLiteral("Case conversion in placeholders"));
    QVERIFY(conversion && !conversion->isChecked());
    click(conversion);
    // This click and the next toggle without looking, so they rely on both boxes being off in a
    // new dialog. Without placeholders the \1 and \2 would not stand for the captured words.
    click(checkBox(dialog, QStringLiteral("Regular e&xpression")));
    click(checkBox(dialog, QStringLiteral("Use p&laceholders")));
    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("OK"));
    click(okButton(dialog));
    QTRY_COMPARE(answerer.answered().size(), 1);
    QCOMPARE(m_edit->toPlainText(), expected);
}

void tst_ZTextEditMatches::staticApiKeepsEscapesWithoutTheOption()
{
    const long options = ZFind::RegularExpression | ZReplaceDialog::BackReference;
    QString text = QStringLiteral("foo bar");
    // The call replaces one match from index 0, so "bar" stays. The group is filled in, but \U
    // remains as literal text because the option is absent.
    ZReplace::replace(text, QStringLiteral("(\\w+)"), QStringLiteral("\\U\\1"), 0, options, nullptr);
    QCOMPARE(text, QStringLiteral("\\Ufoo bar"));
    text = QStringLiteral("foo bar");
    ZReplace::replace(text, QStringLiteral("(\\w+)"), QStringLiteral("\\U\\1"), 0,
                      options | ZReplaceOption::CaseConversion, nullptr);
    QCOMPARE(text, QStringLiteral("FOO bar"));
    text = QStringLiteral("Foo bar");
    // Without the case-sensitive option "foo" matches "Foo", and the replacement goes in as
    // written; the same call with PreserveCase below gives "Baz".
    ZReplace::replace(text, QStringLiteral("foo"), QStringLiteral("baz"), 0, 0, nullptr);
    QCOMPARE(text, QStringLiteral("baz bar"));
    text = QStringLiteral("Foo bar");
    ZReplace::replace(text, QStringLiteral("foo"), QStringLiteral("baz"), 0, ZReplaceOption::PreserveCase, nullptr);
    QCOMPARE(text, QStringLiteral("Baz bar"));
}


// Every match that the viewport shows whole, but the current one, is painted
// in the highlight colour; the word after it is not.
bool tst_ZTextEditMatches::matchesArePainted(const QString &text)
{
    const QImage image = m_edit->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb colour = allMatchesColour(m_edit->palette());
    const QRect visible = m_edit->viewport()->rect();
    const QTextCursor current = m_edit->textCursor();
    // Counts the words actually examined. Without a minimum at the end, a viewport that showed no
    // match at all would pass.
    int checked = 0;
    for (int i = text.indexOf(QLatin1String("foo")); i >= 0; i = text.indexOf(QLatin1String("foo"), i + 1)) {
        QTextCursor start(m_edit->document());
        start.setPosition(i);
        QTextCursor end(m_edit->document());
        end.setPosition(i + 3);
        // Cursor rectangles are in viewport coordinates, the same as those of the grabbed image,
        // so they can be used on it directly.
        const QRect a = m_edit->cursorRect(start);
        const QRect b = m_edit->cursorRect(end);
        // Spans from the cursor before the word to the one after it, drawn in by a pixel so that
        // neighbouring pixels do not count.
        const QRect word(QPoint(a.left() + 1, a.top() + 1), QPoint(b.left() - 1, a.bottom() - 1));
        // Words that are cut off or scrolled away cannot be judged from the image, and the current
        // match is shown as the selection instead.
        if (!visible.contains(word) || i == current.selectionStart())
            continue;
        // The strokes of the letters cover part of the background, so 30 per cent in the exact
        // colour is enough.
        if (shareOf(image, word, colour) <= 0.3) {
            qWarning("match at %d not highlighted", i);
            return false;
        }
        QTextCursor barEnd(m_edit->document());
        // 3 for "foo", 1 for the space and 3 for "bar" make 7, the position after the following
        // word.
        barEnd.setPosition(i + 7);
        const QRect bar(QPoint(b.right() + 8, a.top() + 1), QPoint(m_edit->cursorRect(barEnd).left() - 1, a.bottom() - 1));
        // The second foo of a line is followed by a line break, and its rectangle would then reach
        // into another line. The text is compared first, so that rectangle is not looked at.
        if (text.mid(i + 4, 3) == QLatin1String("bar") && shareOf(image, bar, colour) >= 0.01) {
            qWarning("no match at %d, but highlighted", i + 4);
            return false;
        }
        ++checked;
    }
    // A viewport's worth of lines, each with two matches.
    return checked > 2 * (visible.height() / m_edit->fontMetrics().height()) - 6;
}

void tst_ZTextEditMatches::promptCountTexts_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ordinal") << 3 << 17 << "Match 3 of 17";
    QTest::newRow("total only") << 0 << 17 << "17 matches";
    QTest::newRow("one") << 0 << 1 << "1 match";
    // A total of -1 means not counted yet, and the empty text stands for a hidden label.
    QTest::newRow("nothing") << 0 << -1 << "";
}

// The engine's prompt shows what its owner counted, also when the count
// came before the prompt.
void tst_ZTextEditMatches::promptCountTexts()
{
    QFETCH(int, current);
    QFETCH(int, total);
    QFETCH(QString, expected);

    QWidget parent;
    ZFind engine(QStringLiteral("cat"), 0, &parent);
    engine.setMatchCount(current, total);
    engine.setData(QStringLiteral("a cat"));
    QCOMPARE(engine.find(), ZFind::Match);
    QDialog *prompt = engine.findNextDialog();
    QVERIFY(prompt);
    auto *label = prompt->findChild<QLabel *>(QStringLiteral("matchCount"));
    QVERIFY(label);
    // isHidden() tells whether the label itself was hidden; isVisible() would also be false if
    // merely the prompt around it were not on screen.
    QCOMPARE(label->isHidden(), expected.isEmpty());
    if (!expected.isEmpty())
        QCOMPARE(label->text(), expected);
    // A later count must reach a prompt that already exists and bring back a label that was
    // hidden.
    engine.setMatchCount(1, 2);
    QCOMPARE(label->text(), QStringLiteral("Match 1 of 2"));
    QVERIFY(!label->isHidden());
}

void tst_ZTextEditMatches::wholeDocumentSelection()
{
    // Each copy holds two occurrences, so 20000 copies give 40000. The selection covers all of
    // them and must lose none at either end.
    const QString text = QStringLiteral("cat dog\nbird cat\n").repeated(20000);
    QVERIFY(showEdit(text));
    press(m_edit.data(), Qt::Key_A, Qt::ControlModifier);
    press(m_edit.data(), Qt::Key_F, Qt::ControlModifier);
    auto *dialog = m_edit->findChild<ZFindDialog *>();
    QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));
    QCheckBox *selected = checkBox(dialog, QStringLiteral("&Selected text"));
    QVERIFY(selected && selected->isChecked());
    QSignalSpy counts(m_edit.data(), &ZTextEdit::findMatchCountChanged);
    typeInto(findField(dialog), QStringLiteral("cat"));
    click(okButton(dialog));
    QVERIFY(counts.count() > 0 || counts.wait(60000));
    QCOMPARE(counts.last().at(1).toInt(), 40000);
    QCOMPARE(counts.last().at(0).toInt(), 1);
}

// Creates the QApplication that the widgets need and runs the slots. The class with Q_OBJECT is
// defined in a .cpp, so its moc output is included here, after the definition.
QTEST_MAIN(tst_ZTextEditMatches)
#include "tst_ztexteditmatches.moc"
