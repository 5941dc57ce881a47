// The find session of ZTextEdit while the user edits the text, used as a
// user does: a search started in the find dialog, then typing, pasting,
// deleting, undoing and replacing with the keys. After every edit the
// count, the ordinal of the match shown and the matches the widget painted
// in the visible range are compared with a full search of the edited text
// by Qt's own QString::indexOf and QRegularExpression; find next goes on
// after the match shown, as the edits moved it. And a long replace-all
// cancelled in its progress box leaves the text and the undo stack alone.

#include "ztexteditfindsession_p.h"

#include "dialogtestsupport.h"

#include <zfind.h>
#include <zfinddialog.h>
#include <zreplacedialog.h>
#include <zsearchcontext.h>
#include <ztextedit.h>

#include <modalanswerer.h>

#include <QApplication>

#include <QClipboard>
#include <QImage>
#include <QProgressDialog>
#include <QAbstractButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopedPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>

using namespace DialogTest;
using QueloraTest::ModalAnswerer;

namespace
{
struct Found {
    int start;
    int length;
    bool operator==(const Found &other) const { return start == other.start && length == other.length; }
};

bool isWordCharacter(QChar c)
{
    return c.isLetter() || c.isDigit() || c == QLatin1Char('_');
}

/*
    Every match of a forward search through text, found afresh: a plain
    pattern at every position, an expression on from the end of each match
    (one character on after an empty one), with the matching rules of the
    find engine written out here.
*/
QVector<Found> allMatches(const QString &text, const QString &pattern, long options)
{
    QVector<Found> found;
    if (!(options & ZFind::RegularExpression)) {
        const Qt::CaseSensitivity cs = (options & ZFind::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
        for (int at = text.indexOf(pattern, 0, cs); at >= 0; at = text.indexOf(pattern, at + 1, cs)) {
            const int end = at + pattern.size();
            const bool whole = (at == 0 || !isWordCharacter(text.at(at - 1)))
                && (end == text.size() || !isWordCharacter(text.at(end)));
            if (!(options & ZFind::WholeWordsOnly) || whole)
                found.append(Found{at, int(pattern.size())});
        }
        return found;
    }
    QRegularExpression::PatternOptions patternOptions = QRegularExpression::UseUnicodePropertiesOption;
    QString expression = pattern;
    if (pattern.startsWith(QLatin1Char('^')) || pattern.endsWith(QLatin1Char('$')))
        patternOptions |= QRegularExpression::MultilineOption;
    else if (options & ZFind::WholeWordsOnly)
        expression = QStringLiteral("\\b") + pattern + QStringLiteral("\\b");
    if (!(options & ZFind::CaseSensitive))
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    const QRegularExpression regex(expression, patternOptions);
    int from = 0;
    while (from <= text.size()) {
        const QRegularExpressionMatch match = regex.match(text, from);
        if (!match.hasMatch())
            break;
        found.append(Found{int(match.capturedStart()), int(match.capturedLength())});
        from = match.capturedEnd() + (match.capturedLength() == 0 ? 1 : 0);
    }
    return found;
}

// The matches a view of [from, to) shows: those overlapping it, and the
// empty ones in it.
QVector<Found> overlapping(const QVector<Found> &matches, int from, int to)
{
    QVector<Found> result;
    for (const Found &match : matches) {
        if (match.start < std::max(to, from + 1) && match.start + std::max(1, match.length) > from)
            result.append(match);
    }
    return result;
}

// The ordinal of the match at start, or of the one start lies inside: a
// search from there finds a part of that match.
int ordinalOf(const QVector<Found> &matches, int start)
{
    for (int i = 0; i < matches.size(); ++i) {
        if (matches.at(i).start == start)
            return i + 1;
    }
    for (int i = 0; i < matches.size(); ++i) {
        if (matches.at(i).start < start && start < matches.at(i).start + matches.at(i).length)
            return i + 1;
    }
    return 0;
}

// The first match at or after position, past it when strictly is set.
Found nextMatch(const QVector<Found> &matches, int position, bool strictly)
{
    for (const Found &match : matches) {
        if (strictly ? match.start > position : match.start >= position)
            return match;
    }
    return Found{-1, 0};
}

QRgb allMatchesColour(const QPalette &palette)
{
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor base = palette.color(QPalette::Base);
    const auto mix = [](int a, int b) { return (2 * a + 3 * b) / 5; };
    return qRgb(mix(highlight.red(), base.red()), mix(highlight.green(), base.green()),
                mix(highlight.blue(), base.blue()));
}

// Lines with matches for every pattern of the table, and dogs to replace.
QString fixtureText()
{
    QString text;
    for (int i = 0; i < 40; ++i) {
        text += QStringLiteral("cat catalog scat dog\n");
        text += QStringLiteral("the Cat sat; cat\n");
        text += QStringLiteral("concatenate cat's dog cat\n");
    }
    return text;
}
}

class tst_ZTextEditFindEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void countAndHighlightsFollowEdits_data();
    void countAndHighlightsFollowEdits();
    void randomEditsKeepTheCountExact_data();
    void randomEditsKeepTheCountExact();
    void cancelledReplaceAllChangesNothing();
    void progressBoxCancelsTheEdits();
    void anotherDocumentEndsTheSession();

private:
    bool showEdit(const QString &text);
    bool findByTyping(const QString &pattern, long options);
    bool replaceAllByTyping(const QString &pattern, const QString &replacement);
    void checkAgainstRescan(const QString &pattern, long options, const QTextCursor &shown, bool shownIntact);

    QScopedPointer<ZTextEdit> m_edit;
};

void tst_ZTextEditFindEdits::init()
{
    m_edit.reset(new ZTextEdit);
}

void tst_ZTextEditFindEdits::cleanup()
{
    m_edit.reset();
}

bool tst_ZTextEditFindEdits::showEdit(const QString &text)
{
    m_edit->setPlainText(text);
    m_edit->resize(500, 300);
    m_edit->show();
    m_edit->activateWindow();
    m_edit->setFocus();
    return QTest::qWaitForWindowActive(m_edit.data());
}

bool tst_ZTextEditFindEdits::findByTyping(const QString &pattern, long options)
{
    QTest::keyClick(m_edit.data(), Qt::Key_F, Qt::ControlModifier);
    auto *dialog = m_edit->findChild<ZFindDialog *>();
    if (!dialog || !QTest::qWaitForWindowExposed(dialog) || !findField(dialog))
        return false;
    pasteInto(findField(dialog), pattern);
    QCheckBox *caseBox = checkBox(dialog, QStringLiteral("C&ase sensitive"));
    QCheckBox *wordsBox = checkBox(dialog, QStringLiteral("&Whole words only"));
    QCheckBox *regExpBox = checkBox(dialog, QStringLiteral("Regular e&xpression"));
    if (!caseBox || !wordsBox || !regExpBox)
        return false;
    if (caseBox->isChecked() != bool(options & ZFind::CaseSensitive))
        click(caseBox);
    if (wordsBox->isChecked() != bool(options & ZFind::WholeWordsOnly))
        click(wordsBox);
    if (regExpBox->isChecked() != bool(options & ZFind::RegularExpression))
        click(regExpBox);
    click(okButton(dialog));
    return true;
}

// Replaces every occurrence of a plain pattern, without the prompt.
bool tst_ZTextEditFindEdits::replaceAllByTyping(const QString &pattern, const QString &replacement)
{
    QTest::keyClick(m_edit.data(), Qt::Key_R, Qt::ControlModifier);
    auto *dialog = m_edit->findChild<ZReplaceDialog *>();
    if (!dialog || !QTest::qWaitForWindowExposed(dialog) || !findField(dialog) || !replacementField(dialog))
        return false;
    pasteInto(findField(dialog), pattern);
    pasteInto(replacementField(dialog), replacement);
    const QStringList boxes{QStringLiteral("&Prompt on replace"), QStringLiteral("Regular e&xpression"),
                            QStringLiteral("&Whole words only"), QStringLiteral("C&ase sensitive"),
                            QStringLiteral("From c&ursor")};
    for (const QString &text : boxes) {
        QCheckBox *box = checkBox(dialog, text);
        if (box && box->isChecked())
            click(box);
    }
    click(okButton(dialog));
    return true;
}

/*
    The count, the ordinal of the match shown (at shown's position, unless
    an edit broke it) and the painted matches, against a fresh search of the
    widget's text.
*/
void tst_ZTextEditFindEdits::checkAgainstRescan(const QString &pattern, long options, const QTextCursor &shown,
                                                bool shownIntact)
{
    const QVector<Found> expected = allMatches(m_edit->toPlainText(), pattern, options);
    QCOMPARE(m_edit->findMatchCount(), expected.size());
    QCOMPARE(m_edit->currentFindMatch(), shownIntact ? ordinalOf(expected, shown.position()) : 0);

    // The layout of an edit is finished from the event loop.
    QApplication::processEvents();
    m_edit->viewport()->repaint();
    auto *session = m_edit->findChild<ZTextEditFindSession *>();
    QVERIFY(session);
    const int from = session->paintedFrom();
    const int to = session->paintedTo();
    // The painted range covers what the viewport shows.
    const QRect view = m_edit->viewport()->rect();
    int top = m_edit->cursorForPosition(view.topLeft()).position();
    // The hit test gives the end of a line above the view for a point in
    // the gap before the first line shown.
    const QTextBlock topBlock = m_edit->document()->findBlock(top);
    if (top == topBlock.position() + topBlock.length() - 1)
        ++top;
    const int bottom = m_edit->cursorForPosition(view.bottomRight()).position();
    QVERIFY2(from <= top && to >= bottom,
             qPrintable(QStringLiteral("painted %1-%2, shown %3-%4").arg(from).arg(to).arg(top).arg(bottom)));
    QVector<Found> painted;
    const auto paintedMatches = session->paintedMatches();
    for (const ZSearchContext::Match &match : paintedMatches)
        painted.append(Found{match.start, match.length});
    QCOMPARE(painted, overlapping(expected, from, to));

    // And they are on screen: a visible match in one line, away from the
    // text cursor, shows the highlight colour.
    const QImage image = m_edit->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb colour = allMatchesColour(m_edit->palette());
    int seen = 0;
    for (const Found &match : qAsConst(painted)) {
        QTextCursor start(m_edit->document());
        start.setPosition(match.start);
        QTextCursor end(m_edit->document());
        end.setPosition(match.start + match.length);
        const QRect a = m_edit->cursorRect(start);
        const QRect b = m_edit->cursorRect(end);
        const QRect inside(QPoint(a.left() + 2, a.top() + 2), QPoint(b.left() - 2, a.bottom() - 2));
        const QTextCursor cursor = m_edit->textCursor();
        const bool nearCursor = cursor.selectionEnd() >= match.start
            && cursor.selectionStart() <= match.start + match.length;
        if (match.length < 2 || a.top() != b.top() || !view.contains(inside) || nearCursor || inside.width() < 3)
            continue;
        // Behind the letters.
        int hits = 0;
        for (int x = inside.left(); x <= inside.right(); ++x) {
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                hits += image.pixel(x, y) == colour ? 1 : 0;
        }
        QVERIFY2(hits > inside.width() * inside.height() / 3, qPrintable(QString::number(match.start)));
        ++seen;
    }
    const bool anyLong =
        std::any_of(painted.cbegin(), painted.cend(), [](const Found &match) { return match.length >= 2; });
    QVERIFY(seen > 0 || !anyLong);
}

void tst_ZTextEditFindEdits::countAndHighlightsFollowEdits_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<long>("options");

    const long rx = ZFind::RegularExpression;
    QTest::newRow("plain") << "cat" << 0L;
    QTest::newRow("plain, case sensitive") << "Cat" << long(ZFind::CaseSensitive);
    QTest::newRow("plain, whole words") << "cat" << long(ZFind::WholeWordsOnly);
    QTest::newRow("look-behind") << "(?<=s)cat" << rx;
    QTest::newRow("look-ahead") << "cat(?=alog| )" << rx;
    QTest::newRow("empty-width look-ahead") << "(?=cat)" << rx;
    QTest::newRow("line start") << "^cat" << rx;
    QTest::newRow("line end") << "cat$" << rx;
    QTest::newRow("expression, whole words") << "c\\w+" << (rx | ZFind::WholeWordsOnly);
}

// A check in a helper ends the test function it failed in.
#define CHECK_AGAINST_RESCAN(shown, intact)                                                                            \
    do {                                                                                                               \
        checkAgainstRescan(pattern, options, shown, intact);                                                           \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

void tst_ZTextEditFindEdits::countAndHighlightsFollowEdits()
{
    QFETCH(QString, pattern);
    QFETCH(long, options);

    QVERIFY(showEdit(fixtureText()));
    m_edit->setHighlightAllMatches(true);
    ModalAnswerer answerer;
    QSignalSpy counts(m_edit.data(), &ZTextEdit::findMatchCountChanged);
    QVERIFY(findByTyping(pattern, options));
    QVERIFY(counts.count() > 0 || counts.wait());
    // The third match is the one shown; the edits go around it.
    QTest::keyClick(m_edit.data(), Qt::Key_F3);
    QTest::keyClick(m_edit.data(), Qt::Key_F3);
    QTextCursor shown(m_edit->document());
    shown.setPosition(m_edit->textCursor().selectionStart());
    QVERIFY(shown.position() > 0);
    CHECK_AGAINST_RESCAN(shown, true);

    // Typed in front of it.
    QTest::keyClick(m_edit.data(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(m_edit.data(), QStringLiteral("cat "));
    CHECK_AGAINST_RESCAN(shown, true);
    // Pasted after it, with Ctrl+V.
    QApplication::clipboard()->setText(QStringLiteral("scat cat\ncatalog cat"));
    QTest::keyClick(m_edit.data(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(m_edit.data(), Qt::Key_V, Qt::ControlModifier);
    CHECK_AGAINST_RESCAN(shown, true);
    // Deleted in front of it: what was typed there.
    QTest::keyClick(m_edit.data(), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(m_edit.data(), Qt::Key_Delete);
    CHECK_AGAINST_RESCAN(shown, true);
    // Undone: the deletion comes back.
    QTest::keyClick(m_edit.data(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_edit->toPlainText().left(4), QStringLiteral("cat "));
    CHECK_AGAINST_RESCAN(shown, true);
    // Replaced: every dog becomes a cat, none of them in the match shown.
    answerer.clickButton(QStringLiteral("OK"));
    QVERIFY(replaceAllByTyping(QStringLiteral("dog"), QStringLiteral("cat")));
    QCOMPARE(answerer.answered().size(), 1);
    QVERIFY(!m_edit->toPlainText().contains(QLatin1String("dog")));
    m_edit->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_edit.data()));
    CHECK_AGAINST_RESCAN(shown, true);

    // Find next goes on after the match shown, in the edited text.
    QVector<Found> expected = allMatches(m_edit->toPlainText(), pattern, options);
    Found next = nextMatch(expected, shown.position(), true);
    QVERIFY(next.start >= 0);
    QTest::keyClick(m_edit.data(), Qt::Key_F3);
    QCOMPARE(m_edit->textCursor().selectionStart(), next.start);
    QCOMPARE(m_edit->textCursor().selectionEnd(), next.start + next.length);
    shown.setPosition(next.start);
    CHECK_AGAINST_RESCAN(shown, true);

    // Typed over the match shown: it is gone, and find next goes on from
    // where it stood.
    if (next.length > 0) {
        QTest::keyClick(m_edit.data(), Qt::Key_Z);
        CHECK_AGAINST_RESCAN(shown, false);
        expected = allMatches(m_edit->toPlainText(), pattern, options);
        next = nextMatch(expected, shown.position(), false);
        QVERIFY(next.start >= 0);
        QTest::keyClick(m_edit.data(), Qt::Key_F3);
        QCOMPARE(m_edit->textCursor().selectionStart(), next.start);
        shown.setPosition(next.start);
        CHECK_AGAINST_RESCAN(shown, true);
    }
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_ZTextEditFindEdits::randomEditsKeepTheCountExact_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<long>("options");
    QTest::addColumn<quint32>("seed");

    const long rx = ZFind::RegularExpression;
    QTest::newRow("plain, whole words") << "cat" << long(ZFind::WholeWordsOnly) << 1u;
    QTest::newRow("look-behind") << "(?<=s)ca" << rx << 2u;
    QTest::newRow("look-ahead") << "c(?=at )" << rx << 3u;
    QTest::newRow("line start and end") << "^c\\w*|\\w+t$" << rx << 4u;
    QTest::newRow("empty-width") << "\\b(?=c)" << rx << 5u;
    QTest::newRow("expression, whole words, case")
        << "C\\w*" << (rx | ZFind::WholeWordsOnly | ZFind::CaseSensitive) << 6u;
}

/*
    Seeded random edits where the user clicks: characters typed (over a
    selection now and then), deleted both ways, pasted, undone and redone.
    After each the count and the painted matches equal a fresh search; the
    ordinal, when the widget gives one, is that of the match at the place
    the shown match moved to; and find next, now and then, selects what the
    engine finds in the edited text after that place (or at it, when an edit
    changed the match).
*/
void tst_ZTextEditFindEdits::randomEditsKeepTheCountExact()
{
    QFETCH(QString, pattern);
    QFETCH(long, options);
    QFETCH(quint32, seed);

    QVERIFY(showEdit(fixtureText().left(900)));
    m_edit->setHighlightAllMatches(true);
    ModalAnswerer answerer;
    QSignalSpy counts(m_edit.data(), &ZTextEdit::findMatchCountChanged);
    QVERIFY(findByTyping(pattern, options));
    QVERIFY(counts.count() > 0 || counts.wait());
    QTextCursor shown(m_edit->document());
    shown.setPosition(m_edit->textCursor().selectionStart());

    QRandomGenerator random(seed);
    const QString typed = QStringLiteral("cCats \n_");
    const QStringList pasted{QStringLiteral("cat"), QStringLiteral(" scat\nCat "), QStringLiteral("\n"),
                             QStringLiteral("catcat cat_")};
    for (int step = 0; step < 150; ++step) {
        const QRect view = m_edit->viewport()->rect();
        QTest::mouseClick(m_edit->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(random.bounded(view.width()), random.bounded(view.height())));
        switch (random.bounded(7)) {
        case 0:
            QTest::keyClick(m_edit.data(), Qt::Key_Right, Qt::ShiftModifier);
            QTest::keyClick(m_edit.data(), Qt::Key_Right, Qt::ShiftModifier);
            Q_FALLTHROUGH();
        case 1: {
            const QChar c = typed.at(random.bounded(typed.size()));
            if (c == QLatin1Char('\n'))
                QTest::keyClick(m_edit.data(), Qt::Key_Return);
            else
                QTest::keyClicks(m_edit.data(), QString(c));
            break;
        }
        case 2:
            QTest::keyClick(m_edit.data(), Qt::Key_Backspace);
            break;
        case 3:
            QTest::keyClick(m_edit.data(), Qt::Key_Delete);
            break;
        case 4:
            QApplication::clipboard()->setText(pasted.at(random.bounded(pasted.size())));
            QTest::keyClick(m_edit.data(), Qt::Key_V, Qt::ControlModifier);
            break;
        case 5:
            QTest::keyClick(m_edit.data(), Qt::Key_Z, Qt::ControlModifier);
            break;
        default:
            QTest::keyClick(m_edit.data(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        }
        const QString text = m_edit->toPlainText();
        const QVector<Found> expected = allMatches(text, pattern, options);
        QVERIFY2(m_edit->findMatchCount() == expected.size(),
                 qPrintable(QStringLiteral("step %1: %2 counted, %3 found")
                                .arg(step)
                                .arg(m_edit->findMatchCount())
                                .arg(expected.size())));
        const int ordinal = m_edit->currentFindMatch();
        QVERIFY2(ordinal == 0 || ordinal == ordinalOf(expected, shown.position()), qPrintable(QString::number(step)));
        QApplication::processEvents();
        m_edit->viewport()->repaint();
        auto *session = m_edit->findChild<ZTextEditFindSession *>();
        QVERIFY(session);
        QVector<Found> painted;
        const auto paintedMatches = session->paintedMatches();
        for (const ZSearchContext::Match &match : paintedMatches)
            painted.append(Found{match.start, match.length});
        QVERIFY2(painted == overlapping(expected, session->paintedFrom(), session->paintedTo()),
                 qPrintable(QString::number(step)));

        if (step % 15 != 14)
            continue;
        const int reports = answerer.answered().size();
        answerer.clickButton(QStringLiteral("OK"));
        // The engine steps one position on from a match, so it also finds
        // matches that overlap the one before: what it finds from there.
        int length = 0;
        const int after = ZFind::find(text, pattern, shown.position() + 1, options, &length);
        const int at = ZFind::find(text, pattern, shown.position(), options, &length);
        QTest::keyClick(m_edit.data(), Qt::Key_F3);
        if (answerer.answered().size() > reports) {
            // Nothing was left: the session ended with its report. A new
            // one starts at the top.
            QCOMPARE(after, -1);
            m_edit->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_edit.data()));
            QTest::keyClick(m_edit.data(), Qt::Key_Home, Qt::ControlModifier);
            QVERIFY(findByTyping(pattern, options));
            QTRY_VERIFY(m_edit->findMatchCount() >= 0);
            if (expected.isEmpty())
                return;
        } else {
            const int selected = m_edit->textCursor().selectionStart();
            QVERIFY2(selected == after || selected == at,
                     qPrintable(QStringLiteral("step %1: %2 selected, %3 or %4 expected")
                                    .arg(step)
                                    .arg(selected)
                                    .arg(after)
                                    .arg(at)));
            QCOMPARE(m_edit->currentFindMatch(), ordinalOf(expected, selected));
        }
        shown.setPosition(m_edit->textCursor().selectionStart());
    }
    QVERIFY(answerer.unexpected().isEmpty());
}

// A replace-all long enough to show its progress, cancelled by a click on
// the box's Cancel button: nothing changed, not even the undo stack.
void tst_ZTextEditFindEdits::cancelledReplaceAllChangesNothing()
{
    const QString text = QStringLiteral("cat dog\n").repeated(20000);
    QVERIFY(showEdit(text));
    // Undo steps to keep.
    QTest::keyClicks(m_edit.data(), QStringLiteral("x"));
    QTest::keyClick(m_edit.data(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(m_edit.data(), QStringLiteral("y"));
    const QString before = m_edit->toPlainText();
    const int undoSteps = m_edit->document()->availableUndoSteps();
    const int redoSteps = m_edit->document()->availableRedoSteps();
    QVERIFY(undoSteps > 0);

    QTest::keyClick(m_edit.data(), Qt::Key_R, Qt::ControlModifier);
    auto *context = m_edit->findChild<ZSearchContext *>(QStringLiteral("replaceAllContext"));
    QVERIFY(context);
    QCOMPARE(context->progressDelay(), 500);
    context->setProgressDelay(0);
    int reports = 0;
    QString shownLabel;
    connect(context, &ZSearchContext::replaceAllProgress, this, [&] {
        if (++reports > 1)
            return;
        auto *progress = m_edit->findChild<QProgressDialog *>();
        QVERIFY(progress);
        QVERIFY(QTest::qWaitForWindowExposed(progress));
        QVERIFY(progress->isModal());
        shownLabel = progress->labelText();
        QAbstractButton *cancel = ModalAnswerer::findButton(progress, QStringLiteral("Cancel"));
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QVERIFY(replaceAllByTyping(QStringLiteral("dog"), QStringLiteral("wolf")));
    QCOMPARE(reports, 1);
    QVERIFY(shownLabel.startsWith(QLatin1String("Replacing")));
    QCOMPARE(m_edit->toPlainText(), before);
    QCOMPARE(m_edit->document()->availableUndoSteps(), undoSteps);
    QCOMPARE(m_edit->document()->availableRedoSteps(), redoSteps);
    QTRY_VERIFY(!m_edit->findChild<QProgressDialog *>());
    // Cancelled, it reports nothing: no box is left open.
    QVERIFY(!QApplication::activeModalWidget());

    // Not cancelled, the same replace-all replaces them all in one step.
    disconnect(context, &ZSearchContext::replaceAllProgress, this, nullptr);
    context->setProgressDelay(500);
    ModalAnswerer answerer;
    m_edit->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_edit.data()));
    answerer.clickButton(QStringLiteral("OK"));
    QVERIFY(replaceAllByTyping(QStringLiteral("dog"), QStringLiteral("wolf")));
    QTRY_COMPARE(answerer.answered().size(), 1);
    QCOMPARE(m_edit->toPlainText().count(QLatin1String("wolf")), 20000);
    QTRY_VERIFY(!m_edit->findChild<QProgressDialog *>());
    m_edit->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_edit.data()));
    QTest::keyClick(m_edit.data(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_edit->toPlainText(), before);
}

// The long replace-all can be cancelled from its box while it makes its
// edits too: a click on Cancel then undoes those made, and the text and the
// undo steps are as before.
void tst_ZTextEditFindEdits::progressBoxCancelsTheEdits()
{
    const QString text = QStringLiteral("cat dog\n").repeated(20000);
    QVERIFY(showEdit(text));
    QTest::keyClicks(m_edit.data(), QStringLiteral("x"));
    const QString before = m_edit->toPlainText();
    const int undoSteps = m_edit->document()->availableUndoSteps();
    QTest::keyClick(m_edit.data(), Qt::Key_R, Qt::ControlModifier);
    auto *context = m_edit->findChild<ZSearchContext *>(QStringLiteral("replaceAllContext"));
    QVERIFY(context);
    context->setProgressDelay(0);
    int changes = 0;
    connect(m_edit->document(), &QTextDocument::contentsChange, this, [&changes] { ++changes; });
    QStringList labels;
    bool clicked = false;
    // Answers a report, should one come once the box is gone.
    std::unique_ptr<ModalAnswerer> reportAnswerer;
    connect(context, &ZSearchContext::replaceAllProgress, this, [&] {
        auto *progress = m_edit->findChild<QProgressDialog *>();
        QVERIFY(progress);
        if (labels.isEmpty()) {
            connect(progress, &QObject::destroyed, this, [&reportAnswerer] {
                reportAnswerer = std::make_unique<ModalAnswerer>();
                reportAnswerer->clickButton(QStringLiteral("OK"));
            });
        }
        labels.append(progress->labelText());
        // Once the edits have begun.
        if (changes == 0 || clicked)
            return;
        QAbstractButton *cancel = ModalAnswerer::findButton(progress, QStringLiteral("Cancel"));
        QVERIFY(cancel);
        QVERIFY(cancel->isVisible() && cancel->isEnabled());
        QTest::mouseClick(cancel, Qt::LeftButton);
        clicked = true;
    });
    QVERIFY(replaceAllByTyping(QStringLiteral("dog"), QStringLiteral("wolf")));
    QVERIFY(clicked);
    // The stretch made before the click, and its undo.
    QCOMPARE(changes, 2);
    QVERIFY(labels.constLast().startsWith(QLatin1String("Replacing")));
    QCOMPARE(m_edit->toPlainText(), before);
    QCOMPARE(m_edit->document()->availableUndoSteps(), undoSteps);
    QTRY_VERIFY(!m_edit->findChild<QProgressDialog *>());
    // Cancelled, it reports nothing: no box is left open.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(reportAnswerer);
    QVERIFY(reportAnswerer->answered().isEmpty());
    reportAnswerer.reset();

    // Not cancelled, it reports while it edits and replaces everything in
    // one undo step.
    disconnect(context, &ZSearchContext::replaceAllProgress, this, nullptr);
    changes = 0;
    int editReports = 0;
    bool armed = false;
    // Made once the box is gone, which is modal too, for the report that
    // follows.
    std::unique_ptr<ModalAnswerer> answerer;
    connect(context, &ZSearchContext::replaceAllProgress, this, [&] {
        if (changes > 0)
            ++editReports;
        auto *progress = m_edit->findChild<QProgressDialog *>();
        QVERIFY(progress);
        if (!armed) {
            armed = true;
            connect(progress, &QObject::destroyed, this, [&answerer] {
                answerer = std::make_unique<ModalAnswerer>();
                answerer->clickButton(QStringLiteral("OK"));
            });
        }
    });
    m_edit->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_edit.data()));
    QVERIFY(replaceAllByTyping(QStringLiteral("dog"), QStringLiteral("wolf")));
    QVERIFY(answerer);
    QTRY_COMPARE(answerer->answered().size(), 1);
    QCOMPARE(answerer->last().text, QStringLiteral("20000 replacements done."));
    QVERIFY(answerer->unexpected().isEmpty());
    QVERIFY(editReports >= 1);
    QCOMPARE(m_edit->toPlainText().count(QLatin1String("wolf")), 20000);
    QTRY_VERIFY(!m_edit->findChild<QProgressDialog *>());
    m_edit->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_edit.data()));
    QTest::keyClick(m_edit.data(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_edit->toPlainText(), before);
    QCOMPARE(m_edit->document()->availableUndoSteps(), undoSteps);
}

// The application gives the edit a document of its own: the session of the
// old one counts nothing there, and find next searches the new one.
void tst_ZTextEditFindEdits::anotherDocumentEndsTheSession()
{
    QVERIFY(showEdit(QStringLiteral("cat cat")));
    m_edit->setHighlightAllMatches(true);
    QVERIFY(findByTyping(QStringLiteral("cat"), 0));
    QTRY_COMPARE(m_edit->findMatchCount(), 2);
    m_edit->setDocument(new QTextDocument(QStringLiteral("one cat two cat three cat"), m_edit.data()));
    QCOMPARE(m_edit->findMatchCount(), -1);
    QCOMPARE(m_edit->currentFindMatch(), 0);
    QTest::keyClick(m_edit.data(), Qt::Key_F3);
    QCOMPARE(m_edit->textCursor().selectionStart(), 4);
    QTRY_COMPARE(m_edit->findMatchCount(), 3);
    QCOMPARE(m_edit->currentFindMatch(), 1);
}

QTEST_MAIN(tst_ZTextEditFindEdits)
#include "tst_ztexteditfindedits.moc"
