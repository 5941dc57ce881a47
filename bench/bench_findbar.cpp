// The find bar on a 5 MB document with 55,000 matches, typed into with key
// events as a user types, against baselines in the same run:
// - a keystroke in the field: the longest time the event loop is kept
//   from running, from the key press until the count is announced, against
//   a frame's 16 ms ("stall_to_frame");
// - opening the bar and typing the pattern until its count is announced,
//   against the same search through a ZSearchContext alone: given the
//   whole pattern at once ("ratio_to_context"), and given each prefix as it
//   is typed, with the event loop's pass between two keys
//   ("ratio_to_context_typed").

#include "benchneedles.h"

#include <zfindbar.h>
#include <zsearchcontext.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <memory>

namespace
{
constexpr qint64 frameNs = 16 * 1000 * 1000;
const QString pattern = QStringLiteral("needle");

using BenchNeedles::documentText;

struct Editor {
    Editor()
    {
        edit.setPlainText(documentText());
        edit.resize(800, 600);
        bar.setTextEdit(&edit);
        edit.show();
        QCoreApplication::processEvents();
        field = bar.findChild<QLineEdit *>(QStringLiteral("findField"));
    }
    QPlainTextEdit edit;
    ZFindBar bar;
    QLineEdit *field = nullptr;
};

// Made on first use and destroyed in main(), while the application still exists.
std::unique_ptr<Editor> sharedEditor;

Editor &editor()
{
    if (!sharedEditor)
        sharedEditor = std::make_unique<Editor>();
    return *sharedEditor;
}

void press(QWidget *widget, QChar character)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (character.toLower().unicode() - 'a'), Qt::NoModifier,
                    QString(character));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(character));
    QApplication::sendEvent(widget, &release);
}

// Runs the event loop until the bar announces a complete count; returns the
// longest single pass through it.
qint64 runUntilCounted(const bool &counted)
{
    qint64 longest = 0;
    while (!counted) {
        QElapsedTimer pass;
        pass.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, pass.nsecsElapsed());
    }
    return longest;
}

// The same search through the context alone, from setting it to the
// announced total; the fastest of a few. With typed, the context is given
// every prefix of the pattern as the bar is (each followed by one pass of
// the event loop when the keys come one per pass); without, the whole
// pattern at once.
qint64 contextAloneNs(QTextDocument *document, bool typed, bool passPerKey, int *matches)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3; ++run) {
        ZSearchContext context(document);
        bool counted = false;
        QObject::connect(&context, &ZSearchContext::matchCountChanged, &context, [&](int count) {
            if (count >= 0 && context.settings().pattern() == pattern) {
                *matches = count;
                counted = true;
            }
        });
        QElapsedTimer clock;
        clock.start();
        for (int length = typed ? 1 : pattern.size(); length <= pattern.size(); ++length) {
            context.setSettings(ZSearchSettings(pattern.left(length)));
            if (length < pattern.size() && passPerKey)
                QCoreApplication::processEvents();
        }
        runUntilCounted(counted);
        best = std::min(best, clock.nsecsElapsed());
    }
    return best;
}

// Range 0: a fast typist, one key per pass of the event loop. Range 1: the
// keys of the pattern arrive in one pass (the application was busy).
void BM_OpenAndTypePattern(benchmark::State &state)
{
    Editor &shared = editor();
    const bool passPerKey = state.range(0) == 0;
    int contextMatches = 0;
    const qint64 baseline = contextAloneNs(shared.edit.document(), false, passPerKey, &contextMatches);
    const qint64 typedBaseline = contextAloneNs(shared.edit.document(), true, passPerKey, &contextMatches);
    qint64 best = std::numeric_limits<qint64>::max();
    qint64 longestStall = 0;
    int total = -1;
    for (auto _ : state) {
        state.PauseTiming();
        shared.bar.hide();
        {
            const QSignalBlocker blocker(shared.field);
            shared.field->clear();
        }
        QTextCursor start = shared.edit.textCursor();
        start.setPosition(0);
        shared.edit.setTextCursor(start);
        QCoreApplication::processEvents();
        bool counted = false;
        const auto connection = QObject::connect(&shared.bar, &ZFindBar::matchCountChanged, &shared.bar,
                                                 [&](int, int count) {
                                                     if (count > 0 && shared.field->text() == pattern) {
                                                         total = count;
                                                         counted = true;
                                                     }
                                                 });
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        QElapsedTimer open;
        open.start();
        shared.bar.showFind();
        qint64 stall = open.nsecsElapsed();
        // Each key and the pass of the event loop that follows it are one
        // stall, as for a key that the event loop delivers.
        QElapsedTimer keys;
        keys.start();
        for (const QChar character : pattern) {
            press(shared.field, character);
            if (passPerKey) {
                QCoreApplication::processEvents();
                stall = std::max(stall, keys.nsecsElapsed());
                keys.start();
            }
        }
        if (!passPerKey) {
            QCoreApplication::processEvents();
            stall = std::max(stall, keys.nsecsElapsed());
        }
        stall = std::max(stall, runUntilCounted(counted));
        best = std::min(best, clock.nsecsElapsed());
        longestStall = std::max(longestStall, stall);
        QObject::disconnect(connection);
    }
    state.counters["matches"] = total;
    state.counters["context_matches"] = contextMatches;
    state.counters["context_alone_ms"] = double(baseline) / 1e6;
    state.counters["context_typed_ms"] = double(typedBaseline) / 1e6;
    state.counters["bar_ms"] = double(best) / 1e6;
    state.counters["ratio_to_context"] = double(best) / double(baseline);
    state.counters["ratio_to_context_typed"] = double(best) / double(typedBaseline);
    state.counters["longest_stall_ms"] = double(longestStall) / 1e6;
    state.counters["stall_to_frame"] = double(longestStall) / double(frameNs);
}

// One more character typed into a field that already searches: the
// longest pass of the event loop until the new count is announced. The bar
// is opened at the start of the text, or (range 1) with the cursor and the
// view nine tenths of the way down it, which the count reaches last.
void BM_KeystrokeStall(benchmark::State &state)
{
    Editor &shared = editor();
    shared.bar.hide();
    QTextCursor origin = shared.edit.textCursor();
    origin.setPosition(state.range(0) ? shared.edit.document()->characterCount() * 9 / 10 : 0);
    shared.edit.setTextCursor(origin);
    shared.edit.ensureCursorVisible();
    QCoreApplication::processEvents();
    shared.bar.showFind();
    qint64 longestStall = 0;
    int total = -1;
    for (auto _ : state) {
        state.PauseTiming();
        shared.field->setText(pattern.left(pattern.size() - 1));
        bool settled = false;
        auto connection = QObject::connect(&shared.bar, &ZFindBar::matchCountChanged, &shared.bar,
                                           [&](int, int count) { settled = count >= 0; });
        runUntilCounted(settled);
        QObject::disconnect(connection);
        bool counted = false;
        connection = QObject::connect(&shared.bar, &ZFindBar::matchCountChanged, &shared.bar, [&](int, int count) {
            if (count >= 0 && shared.field->text() == pattern) {
                total = count;
                counted = true;
            }
        });
        state.ResumeTiming();
        QElapsedTimer key;
        key.start();
        press(shared.field, pattern.back());
        QCoreApplication::processEvents();
        qint64 stall = key.nsecsElapsed();
        stall = std::max(stall, runUntilCounted(counted));
        longestStall = std::max(longestStall, stall);
        QObject::disconnect(connection);
    }
    state.counters["matches"] = total;
    state.counters["longest_stall_ms"] = double(longestStall) / 1e6;
    state.counters["stall_to_frame"] = double(longestStall) / double(frameNs);
}
}

BENCHMARK(BM_OpenAndTypePattern)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(0)->Arg(1);
BENCHMARK(BM_KeystrokeStall)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(0)->Arg(1);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    sharedEditor.reset();
    return 0;
}
