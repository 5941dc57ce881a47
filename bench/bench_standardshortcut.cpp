// Standard shortcut lookups, which a text widget makes for twenty commands on
// every key press.
//
// Each benchmark times, in every iteration, a batch of lookups and a batch
// of the baseline, and reports the lookups' time as a ratio to the baseline,
// so that the noise of a shared machine cancels out:
// - one_lookup: one command's list against constructing one one-key
//   QKeySequence ("vs_keysequence");
// - twenty_lookups: the lists of all twenty commands against constructing
//   twenty one-key sequences ("vs_twenty_keysequences") and against
//   constructing one ("vs_one_keysequence");
// - key_match: what the widget does per key (one sequence built from the
//   key, compared with all twenty lists) against building the sequence only
//   ("vs_keysequence").

#include <VantroConfigWidgets/zstandardshortcut.h>

#include <QCoreApplication>
#include <QKeySequence>

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using Clock = std::chrono::steady_clock;
using Lookup = QList<QKeySequence> (*)();

constexpr int batch = 1000;

const Lookup allLookups[] = {
    ZStandardShortcut::copy, ZStandardShortcut::paste, ZStandardShortcut::cut,
    ZStandardShortcut::undo, ZStandardShortcut::redo, ZStandardShortcut::deleteWordBack,
    ZStandardShortcut::deleteWordForward, ZStandardShortcut::backwardWord,
    ZStandardShortcut::forwardWord, ZStandardShortcut::next, ZStandardShortcut::prior,
    ZStandardShortcut::begin, ZStandardShortcut::end, ZStandardShortcut::beginningOfLine,
    ZStandardShortcut::endOfLine, ZStandardShortcut::pasteSelection, ZStandardShortcut::find,
    ZStandardShortcut::findNext, ZStandardShortcut::findPrev, ZStandardShortcut::replace,
};

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Varies the key so that the construction cannot be hoisted out of the loop.
int keyFor(int i)
{
    return Qt::CTRL | (Qt::Key_A + i % 26);
}

void constructSequences(int count)
{
    for (int i = 0; i < count; ++i) {
        QKeySequence sequence(keyFor(i));
        benchmark::DoNotOptimize(sequence);
    }
}

void oneLookup(benchmark::State &state)
{
    double lookupSeconds = 0;
    double baselineSeconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < batch; ++i) {
            QList<QKeySequence> keys = ZStandardShortcut::copy();
            benchmark::DoNotOptimize(keys);
        }
        const double seconds = secondsSince(start);
        lookupSeconds += seconds;
        state.SetIterationTime(seconds);

        start = Clock::now();
        constructSequences(batch);
        baselineSeconds += secondsSince(start);
    }
    state.counters["vs_keysequence"] = lookupSeconds / baselineSeconds;
}

void twentyLookups(benchmark::State &state)
{
    double lookupSeconds = 0;
    double twentySeconds = 0;
    double oneSeconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < batch; ++i) {
            for (const Lookup lookup : allLookups) {
                QList<QKeySequence> keys = lookup();
                benchmark::DoNotOptimize(keys);
            }
        }
        const double seconds = secondsSince(start);
        lookupSeconds += seconds;
        state.SetIterationTime(seconds);

        start = Clock::now();
        constructSequences(batch * 20);
        twentySeconds += secondsSince(start);

        start = Clock::now();
        constructSequences(batch);
        oneSeconds += secondsSince(start);
    }
    state.counters["vs_twenty_keysequences"] = lookupSeconds / twentySeconds;
    state.counters["vs_one_keysequence"] = lookupSeconds / oneSeconds;
}

void keyMatch(benchmark::State &state)
{
    double matchSeconds = 0;
    double baselineSeconds = 0;
    int matches = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < batch; ++i) {
            const QKeySequence key(keyFor(i));
            for (const Lookup lookup : allLookups) {
                if (lookup().contains(key)) {
                    ++matches;
                    break;
                }
            }
        }
        const double seconds = secondsSince(start);
        matchSeconds += seconds;
        state.SetIterationTime(seconds);

        start = Clock::now();
        constructSequences(batch);
        baselineSeconds += secondsSince(start);
    }
    benchmark::DoNotOptimize(matches);
    state.counters["vs_keysequence"] = matchSeconds / baselineSeconds;
}

void registerAll()
{
    benchmark::RegisterBenchmark("one_lookup", oneLookup)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("twenty_lookups", twentyLookups)
        ->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("key_match", keyMatch)->UseManualTime()->Unit(benchmark::kMicrosecond);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The first lookup parses the configuration and starts watching it.
    benchmark::DoNotOptimize(ZStandardShortcut::copy());
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
