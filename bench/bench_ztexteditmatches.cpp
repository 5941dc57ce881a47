// The find session's overview in ZTextEdit on a 5 MB document with 55,800
// matches, against the same widget without a session, in the same run:
// scrolling by a page (scroll, layout and paint of the viewport) and one
// keystroke, painted, with the visible matches highlighted. The session
// follows the keystroke; "announce_ms" is the work from the key press to
// the announced new count, for a keystroke that breaks a match; and find
// next after a keystroke, which hands the engine the new text. The count
// itself is measured against Qt's global matching in bench_searchcontext.
// Run it on an X server (tests/run-on-xvfb).

#include "benchneedles.h"

#include <zfind.h>
#include <zfinddialog.h>
#include <ztextedit.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace
{
using BenchNeedles::documentText;

class BenchEdit : public ZTextEdit
{
public:
    void findNext() { slotFindNext(); }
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

// A session that survives edits, started once.
void startSession(BenchEdit *edit)
{
    if (edit->findMatchCount() >= 0)
        return;
    edit->startFind(QStringLiteral("needle"), 0);
    while (edit->findMatchCount() < 0)
        QApplication::processEvents();
}

// The session ends with the report of its last find step; without one
// there is nothing to end.
void endSession(BenchEdit *edit)
{
    edit->setHighlightAllMatches(false);
    edit->startFind(QString(), 0);
    edit->setHighlightAllMatches(true);
}

void scrollPages(benchmark::State &state, bool session)
{
    BenchEdit *edit = sharedEdit();
    if (session)
        startSession(edit);
    else
        endSession(edit);
    QScrollBar *bar = edit->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        bar->setValue(bar->value() + ((step++ / 20) % 2 == 0 ? bar->pageStep() : -bar->pageStep()));
        edit->viewport()->repaint();
    }
    state.counters["matches"] = edit->findMatchCount();
}

void BM_ScrollNoSession(benchmark::State &state)
{
    scrollPages(state, false);
}

void BM_ScrollAllMatchesShown(benchmark::State &state)
{
    scrollPages(state, true);
}

// One keystroke in the middle of the document, painted.
void typeKey(benchmark::State &state, bool session)
{
    BenchEdit *edit = sharedEdit();
    if (session)
        startSession(edit);
    else
        endSession(edit);
    QScrollBar *bar = edit->verticalScrollBar();
    for (auto _ : state) {
        state.PauseTiming();
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(documentText().size() / 2);
        edit->setTextCursor(cursor);
        bar->setValue(bar->maximum() / 2);
        edit->viewport()->repaint();
        state.ResumeTiming();
        QTest::keyClick(edit, Qt::Key_X);
        edit->viewport()->repaint();
    }
    state.counters["matches"] = edit->findMatchCount();
}

void BM_TypeNoSession(benchmark::State &state)
{
    typeKey(state, false);
}

void BM_TypeAllMatchesShown(benchmark::State &state)
{
    typeKey(state, true);
}

// The first keystroke after find next: the engine shares the searched text
// then, and the edit gives the context a copy of its own.
void BM_TypeAfterFindNext(benchmark::State &state)
{
    BenchEdit *edit = sharedEdit();
    startSession(edit);
    QScrollBar *bar = edit->verticalScrollBar();
    for (auto _ : state) {
        state.PauseTiming();
        edit->findNext();
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(documentText().size() / 2);
        edit->setTextCursor(cursor);
        bar->setValue(bar->maximum() / 2);
        edit->viewport()->repaint();
        state.ResumeTiming();
        QTest::keyClick(edit, Qt::Key_X);
        edit->viewport()->repaint();
    }
    state.counters["matches"] = edit->findMatchCount();
}

// Find next on a session whose engine has the document's text, and on one
// whose text an edit outdated: the engine is given the new text then.
void findNext(benchmark::State &state, bool afterKeystroke)
{
    BenchEdit *edit = sharedEdit();
    startSession(edit);
    for (auto _ : state) {
        state.PauseTiming();
        if (afterKeystroke) {
            QTextCursor cursor = edit->textCursor();
            cursor.setPosition(documentText().size() / 4);
            edit->setTextCursor(cursor);
            QTest::keyClick(edit, Qt::Key_X);
        }
        state.ResumeTiming();
        edit->findNext();
    }
    state.counters["matches"] = edit->findMatchCount();
}

void BM_FindNextUnedited(benchmark::State &state)
{
    findNext(state, false);
}

void BM_FindNextAfterKeystroke(benchmark::State &state)
{
    findNext(state, true);
}

// A keystroke into a match, from the key press to the announced count.
void BM_TypeUntilCountAnnounced(benchmark::State &state)
{
    BenchEdit *edit = sharedEdit();
    startSession(edit);
    QElapsedTimer clock;
    qint64 announced = -1;
    const QMetaObject::Connection watch =
        QObject::connect(edit, &ZTextEdit::findMatchCountChanged, edit, [&] { announced = clock.nsecsElapsed(); });
    qint64 total = 0;
    qint64 longest = 0;
    int keystrokes = 0;
    int from = documentText().size() / 3;
    for (auto _ : state) {
        state.PauseTiming();
        const QString text = edit->toPlainText();
        from = text.indexOf(QLatin1String("needle"), from + 1);
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(from + 3);
        edit->setTextCursor(cursor);
        announced = -1;
        state.ResumeTiming();
        clock.start();
        QTest::keyClick(edit, Qt::Key_X);
        state.PauseTiming();
        if (announced < 0)
            state.SkipWithError("no count was announced");
        total += announced;
        longest = std::max(longest, announced);
        ++keystrokes;
        state.ResumeTiming();
    }
    QObject::disconnect(watch);
    state.counters["announce_ms"] = keystrokes ? double(total) / keystrokes / 1e6 : 0;
    state.counters["max_announce_ms"] = double(longest) / 1e6;
    state.counters["matches"] = edit->findMatchCount();
}
}

BENCHMARK(BM_ScrollNoSession)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollAllMatchesShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeNoSession)->Unit(benchmark::kMicrosecond)->Iterations(30);
BENCHMARK(BM_TypeAllMatchesShown)->Unit(benchmark::kMicrosecond)->Iterations(30);
BENCHMARK(BM_TypeAfterFindNext)->Unit(benchmark::kMicrosecond)->Iterations(30);
BENCHMARK(BM_TypeUntilCountAnnounced)->Unit(benchmark::kMicrosecond)->Iterations(30);
BENCHMARK(BM_FindNextUnedited)->Unit(benchmark::kMicrosecond)->Iterations(30);
BENCHMARK(BM_FindNextAfterKeystroke)->Unit(benchmark::kMicrosecond)->Iterations(30);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    theEdit.reset();
    return 0;
}
