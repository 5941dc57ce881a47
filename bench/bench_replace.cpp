// Replace-all without prompting, one replace() call over the whole text.
//
// Every benchmark runs, in each iteration and over the same text:
// - the engine, with a receiver that takes the inserted characters out of
//   each signalled text, as an editor applying the change does;
// - the baseline: one single-pass QString::replace over a copy of the text;
// - the floor: an in-place QString::replace per occurrence, which is what
//   handing out the whole current text with every signal costs at least.
// The counters give the engine's time as ratios to both ("vs_single_pass",
// "vs_in_place"), so that the noise of a shared machine cancels out.
// Length-changing rows at 10 MB take tens of seconds each; --benchmark_filter
// picks rows.

#include <zreplace.h>

#include <QRegularExpression>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr long BackReference = 512;

struct Case {
    const char *name;
    const char *pattern;
    const char *replacement;
    long options;
    // What each occurrence becomes once expanded, for the baseline and the floor.
    const char *expanded;
};

const Case cases[] = {
    {"plain/equal_length", "foo", "bar", 0, "bar"},
    {"plain/length_changing", "foo", "foobar", 0, "foobar"},
    {"regexp/equal_length", "f(o+)", "g\\1", ZFind::RegularExpression | BackReference, "goo"},
    {"regexp/length_changing", "f(o+)", "<\\1>", ZFind::RegularExpression | BackReference, "<oo>"},
    // Word boundaries read the characters around each match.
    {"regexp/word_boundaries", "\\bf(o+)\\b", "g\\1", ZFind::RegularExpression | BackReference,
     "goo"},
};

// One occurrence of "foo" every 77 characters, about 13,000 per million.
QString makeText(int size)
{
    const QString piece = QStringLiteral(
        "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor foo ");
    QString text;
    text.reserve(size + piece.size());
    while (text.size() < size)
        text += piece;
    text.truncate(size);
    return text;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct EngineRun {
    double seconds = 0;
    int replacements = 0;
    QString finalText;  // only filled when asked for, it costs a copy per signal
};

EngineRun runEngine(const QString &source, const Case &c, long direction, bool keepText)
{
    EngineRun run;
    const QString pattern = QString::fromLatin1(c.pattern);
    const QString replacement = QString::fromLatin1(c.replacement);
    const Clock::time_point start = Clock::now();
    ZReplace engine(pattern, replacement, c.options | direction | ZFind::CaseSensitive, nullptr);
    qint64 inserted = 0;
    QObject::connect(&engine, QOverload<const QString &, int, int, int>::of(&ZReplace::replace),
                     &engine, [&](const QString &text, int index, int replacedLength, int) {
                         inserted += text.mid(index, replacedLength).size();
                         if (keepText)
                             run.finalText = text;
                     });
    engine.setData(source);
    engine.replace();
    run.replacements = engine.numReplacements();
    run.seconds = secondsSince(start);
    benchmark::DoNotOptimize(inserted);
    return run;
}

QString singlePass(const QString &source, const Case &c)
{
    QString text = source;
    const QString expanded = QString::fromLatin1(c.expanded);
    if (c.options & ZFind::RegularExpression)
        text.replace(QRegularExpression(QString::fromLatin1(c.pattern)),
                     QString::fromLatin1(c.replacement));
    else
        text.replace(QString::fromLatin1(c.pattern), expanded);
    return text;
}

QString inPlacePerOccurrence(const QString &source, const Case &c)
{
    QString text = source;
    const QString occurrence = QStringLiteral("foo");
    const QString expanded = QString::fromLatin1(c.expanded);
    int index = 0;
    while ((index = text.indexOf(occurrence, index)) != -1) {
        text.replace(index, occurrence.size(), expanded);
        index += expanded.size();
    }
    return text;
}

void replaceAll(benchmark::State &state, const Case &c, long direction)
{
    const QString source = makeText(int(state.range(0)));
    const QString expected = singlePass(source, c);
    if (state.range(0) <= 1000000) {
        const EngineRun check = runEngine(source, c, direction, true);
        if (check.finalText != expected) {
            state.SkipWithError("the engine's result differs from the single-pass replace");
            return;
        }
    }

    double engineSeconds = 0;
    double singlePassSeconds = 0;
    double inPlaceSeconds = 0;
    int replacements = 0;
    for (auto _ : state) {
        const EngineRun run = runEngine(source, c, direction, false);
        engineSeconds += run.seconds;
        replacements = run.replacements;
        state.SetIterationTime(run.seconds);

        Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(singlePass(source, c).size());
        singlePassSeconds += secondsSince(start);

        start = Clock::now();
        benchmark::DoNotOptimize(inPlacePerOccurrence(source, c).size());
        inPlaceSeconds += secondsSince(start);
    }
    state.counters["occurrences"] = replacements;
    state.counters["vs_single_pass"] = engineSeconds / singlePassSeconds;
    state.counters["vs_in_place"] = engineSeconds / inPlaceSeconds;
}

void registerAll()
{
    for (const Case &c : cases) {
        benchmark::RegisterBenchmark((std::string("forwards/") + c.name).c_str(),
                                     [&c](benchmark::State &state) { replaceAll(state, c, 0); })
            ->Arg(100000)
            ->Arg(1000000)
            ->Arg(10000000)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            (std::string("backwards/") + c.name).c_str(),
            [&c](benchmark::State &state) { replaceAll(state, c, ZFind::FindBackwards); })
            ->Arg(100000)
            ->Arg(1000000)
            ->Arg(10000000)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}
}

int main(int argc, char **argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
