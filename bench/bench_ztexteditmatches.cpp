// The find session's overview in ZTextEdit on a 5 MB document with 50,000
// matches, against the same widget without a session, in the same run:
// scrolling by a page (scroll, layout and paint of the viewport) and one
// keystroke (which also ends the session), with the visible matches
// highlighted; and the sliced count of all matches against one pass of
// Qt's global matching over the text, with the longest slice reported
// ("max_slice_ms"). Run it on an X server (tests/run-on-xvfb).

#include "benchneedles.h"

#include "zmatchscan_p.h"

#include <zfind.h>
#include <zfinddialog.h>
#include <ztextedit.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace
{
using BenchNeedles::documentText;

class BenchEdit : public ZTextEdit
{
public:
    void startFind(const QString &pattern, long options)
    {
        slotFind();
        auto *dialog = findChild<ZFindDialog *>();
        dialog->setPattern(pattern);
        dialog->setOptions(options);
        slotDoFind();
        QApplication::processEvents();
    }
};

std::unique_ptr<BenchEdit> theEdit;

BenchEdit *sharedEdit()
{
    if (!theEdit) {
        theEdit.reset(new BenchEdit);
        theEdit->setPlainText(documentText());
        theEdit->resize(800, 600);
        theEdit->show();
        if (!QTest::qWaitForWindowExposed(theEdit.get()))
            qWarning("The editor was not shown; the paint figures mean little.");
        theEdit->setHighlightAllMatches(true);
        QApplication::processEvents();
    }
    return theEdit.get();
}

void scrollPages(benchmark::State &state, bool session)
{
    BenchEdit *edit = sharedEdit();
    if (session) {
        edit->startFind(QStringLiteral("needle"), 0);
        while (edit->findMatchCount() < 0)
            QApplication::processEvents();
    }
    QScrollBar *bar = edit->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        bar->setValue(bar->value() + ((step++ / 20) % 2 == 0 ? bar->pageStep() : -bar->pageStep()));
        edit->viewport()->repaint();
    }
    state.counters["matches"] = edit->findMatchCount();
    // Ends the session for the next benchmark.
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Space);
    QApplication::processEvents();
}

void BM_ScrollNoSession(benchmark::State &state)
{
    scrollPages(state, false);
}

void BM_ScrollAllMatchesShown(benchmark::State &state)
{
    scrollPages(state, true);
}

// One keystroke in the middle of the document, painted; with a session the
// keystroke also ends it and removes its highlights.
void typeKey(benchmark::State &state, bool session)
{
    BenchEdit *edit = sharedEdit();
    QScrollBar *bar = edit->verticalScrollBar();
    for (auto _ : state) {
        state.PauseTiming();
        if (session)
            edit->startFind(QStringLiteral("needle"), 0);
        // The same place either way: moving the cursor keeps the session.
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(documentText().size() / 2);
        edit->setTextCursor(cursor);
        bar->setValue(bar->maximum() / 2);
        edit->viewport()->repaint();
        state.ResumeTiming();
        QTest::keyClick(edit, Qt::Key_X);
        edit->viewport()->repaint();
    }
}

void BM_TypeNoSession(benchmark::State &state)
{
    typeKey(state, false);
}

void BM_TypeAllMatchesShown(benchmark::State &state)
{
    typeKey(state, true);
}

void BM_GlobalMatchPass(benchmark::State &state)
{
    const QString &text = documentText();
    const QRegularExpression expression(QStringLiteral("needle"), QRegularExpression::CaseInsensitiveOption);
    for (auto _ : state) {
        int count = 0;
        QRegularExpressionMatchIterator it = expression.globalMatch(text);
        while (it.hasNext()) {
            it.next();
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
}

void countSliced(benchmark::State &state, const QString &pattern, long options)
{
    const QString &text = documentText();
    qint64 longest = 0;
    int total = 0;
    for (auto _ : state) {
        ZMatchCounter counter;
        counter.start(text, pattern, options);
        counter.runToEnd();
        longest = std::max(longest, counter.longestSliceNs());
        total = counter.total();
    }
    state.counters["matches"] = total;
    state.counters["max_slice_ms"] = double(longest) / 1e6;
}

void BM_CountPlain(benchmark::State &state)
{
    countSliced(state, QStringLiteral("needle"), 0);
}

void BM_CountExpression(benchmark::State &state)
{
    countSliced(state, QStringLiteral("needle"), ZFind::RegularExpression);
}

void BM_CountEveryCharacter(benchmark::State &state)
{
    countSliced(state, QStringLiteral("."), ZFind::RegularExpression);
}

void BM_CountEmptyMatches(benchmark::State &state)
{
    countSliced(state, QStringLiteral("x*"), ZFind::RegularExpression);
}

void BM_CountCatastrophic(benchmark::State &state)
{
    countSliced(state, QStringLiteral("(\\w+\\s?)+$"), ZFind::RegularExpression);
}
}

BENCHMARK(BM_ScrollNoSession)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollAllMatchesShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeNoSession)->Unit(benchmark::kMicrosecond)->Iterations(30);
BENCHMARK(BM_TypeAllMatchesShown)->Unit(benchmark::kMicrosecond)->Iterations(30);
BENCHMARK(BM_GlobalMatchPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountExpression)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountEveryCharacter)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CountEmptyMatches)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CountCatastrophic)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    theEdit.reset();
    return 0;
}
