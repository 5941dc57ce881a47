// Finding every match one find() call at a time, and find-as-you-type.
//
// Every benchmark times, in each iteration and over the same text, the engine
// and a baseline: one QRegularExpression::globalMatch pass for expressions,
// one QString::indexOf loop for plain patterns, the plain flavour of the
// static search for the legacy ones. The counter "ratio" is the
// engine's time divided by the baseline's, so that the noise of a shared
// machine cancels out; the iteration time is the engine's.

#include <zfind.h>

#include <QRegExp>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using Clock = std::chrono::steady_clock;

const long RegExp = ZFind::RegularExpression;
const long Backwards = ZFind::FindBackwards;
const long CaseSensitive = ZFind::CaseSensitive;
const long WholeWords = ZFind::WholeWordsOnly;

// About 65,000 occurrences of "f.x" (and of "fax") in 5,000,000 characters.
const QString &bigText()
{
    static const QString text = [] {
        const QString piece = QStringLiteral(
            "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusm fax ");
        QString result;
        result.reserve(5000000 + piece.size());
        while (result.size() < 5000000)
            result += piece;
        result.truncate(5000000);
        return result;
    }();
    return text;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int engineFindsAll(const QString &text, const QString &pattern, long options)
{
    ZFind find(pattern, options, nullptr);
    find.closeFindNextDialog();
    find.setData(text);
    int found = 0;
    while (find.find() == ZFind::Match)
        ++found;
    return found;
}

int globalMatchPass(const QString &text, const QString &pattern, long options)
{
    QRegularExpression::PatternOptions patternOptions =
        QRegularExpression::UseUnicodePropertiesOption;
    if (!(options & CaseSensitive))
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    const QString source = (options & WholeWords)
        ? QLatin1String("\\b") + pattern + QLatin1String("\\b")
        : pattern;
    QRegularExpressionMatchIterator it = QRegularExpression(source, patternOptions).globalMatch(text);
    int found = 0;
    while (it.hasNext()) {
        it.next();
        ++found;
    }
    return found;
}

int indexOfLoop(const QString &text, const QString &pattern, long options)
{
    const Qt::CaseSensitivity cs = (options & CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    int found = 0;
    for (int index = text.indexOf(pattern, 0, cs); index != -1;
         index = text.indexOf(pattern, index + 1, cs))
        ++found;
    return found;
}

void reportRatio(benchmark::State &state, double engine, double baseline)
{
    state.counters["ratio"] = engine / baseline;
}

void BM_FindAll(benchmark::State &state, const char *pattern, long options)
{
    const QString &text = bigText();
    const QString patternText = QString::fromLatin1(pattern);
    double engine = 0;
    double baseline = 0;
    int found = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        found = engineFindsAll(text, patternText, options);
        const double engineTime = secondsSince(start);
        engine += engineTime;
        state.SetIterationTime(engineTime);

        start = Clock::now();
        const int expected = (options & RegExp) ? globalMatchPass(text, patternText, options)
                                                : indexOfLoop(text, patternText, options);
        baseline += secondsSince(start);
        // Whole words and the regular expression's own "\b" agree on this
        // text, so the counts must too.
        if (expected != found)
            state.SkipWithError("the engine and the baseline disagree");
    }
    state.counters["matches"] = found;
    reportRatio(state, engine, baseline);
}

// The same text cut into lines, one block per line, with a single
// occurrence of "needle" in the last line and none of "nee" before it.
QStringList lineBlocks()
{
    QStringList blocks = bigText().split(QLatin1Char(' ')).mid(0, 700000);
    QStringList lines;
    for (int i = 0; i < blocks.size(); i += 12)
        lines << QStringList(blocks.mid(i, 12)).join(QLatin1Char(' '));
    lines << QStringLiteral("the needle is here");
    return lines;
}

void giveBlocks(ZFind &find, const QStringList &blocks)
{
    for (int id = 0; id < blocks.size(); ++id)
        find.setData(id, blocks.at(id));
}

int firstBlockWith(const QStringList &blocks, const QString &pattern)
{
    for (int id = 0; id < blocks.size(); ++id) {
        if (blocks.at(id).indexOf(pattern, 0, Qt::CaseInsensitive) != -1)
            return id;
    }
    return -1;
}

// Sets the prefixes of word from length first to length last (either way
// round) as the pattern, one find() each, as typing or deleting would.
void typePrefixes(ZFind &find, const QString &word, int first, int last)
{
    const int step = first <= last ? 1 : -1;
    for (int length = first; length != last + step; length += step) {
        find.setPattern(word.left(length));
        find.find();
    }
}

// Typing "needle" one character at a time: each character searches onward
// from where the shorter pattern matched, so the whole typing costs about
// one search for the full pattern.
void BM_IncrementalTyping(benchmark::State &state)
{
    const QStringList blocks = lineBlocks();
    const QString word = QStringLiteral("needle");
    double engine = 0;
    double baseline = 0;
    for (auto _ : state) {
        ZFind find(QString(), ZFind::FindIncremental, nullptr);
        find.closeFindNextDialog();
        giveBlocks(find, blocks);

        Clock::time_point start = Clock::now();
        typePrefixes(find, word, 1, word.size());
        const double engineTime = secondsSince(start);
        engine += engineTime;
        state.SetIterationTime(engineTime);

        start = Clock::now();
        benchmark::DoNotOptimize(firstBlockWith(blocks, word));
        baseline += secondsSince(start);
    }
    reportRatio(state, engine, baseline);
}

// Deleting back from "needle" to "n": each deletion returns to the recorded
// match of the shorter pattern without searching.
void BM_IncrementalDeleting(benchmark::State &state)
{
    const QStringList blocks = lineBlocks();
    const QString word = QStringLiteral("needle");
    double engine = 0;
    double baseline = 0;
    for (auto _ : state) {
        ZFind find(QString(), ZFind::FindIncremental, nullptr);
        find.closeFindNextDialog();
        giveBlocks(find, blocks);
        typePrefixes(find, word, 1, word.size());

        Clock::time_point start = Clock::now();
        typePrefixes(find, word, word.size() - 1, 1);
        const double engineTime = secondsSince(start);
        engine += engineTime;
        state.SetIterationTime(engineTime);

        start = Clock::now();
        benchmark::DoNotOptimize(firstBlockWith(blocks, word));
        baseline += secondsSince(start);
    }
    reportRatio(state, engine, baseline);
}

// One line of the given size in which most occurrences of "fax" are parts of
// longer words: four rejected candidates for each whole word.
QString lineOfWordParts(int size)
{
    const QString piece = QStringLiteral("xfax faxy fax_ afaxb fax. ");
    QString result;
    result.reserve(size + piece.size());
    while (result.size() < size)
        result += piece;
    result.truncate(size);
    return result;
}

// Every whole-word hit of one static flavour, each search one position past
// the last hit, as a find loop over the static functions goes.
template<typename Pattern>
int staticFindsAll(const QString &text, const Pattern &pattern, long options)
{
    const bool backwards = options & Backwards;
    int found = 0;
    int length = 0;
    for (int start = backwards ? text.size() : 0; start >= 0 && start <= text.size();
         start += backwards ? -1 : 1) {
        start = ZFind::find(text, pattern, start, options, &length);
        if (start == -1)
            break;
        ++found;
    }
    return found;
}

// The legacy QRegExp flavour with whole words over many rejected candidates,
// against the plain flavour on the same text.
void BM_LegacyWholeWords(benchmark::State &state, long direction)
{
    const QString text = lineOfWordParts(int(state.range(0)));
    const QString pattern = QStringLiteral("fax");
    const QRegExp legacy(pattern, Qt::CaseInsensitive);
    const long options = WholeWords | direction;
    double engine = 0;
    double baseline = 0;
    int found = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        found = staticFindsAll(text, legacy, options);
        const double engineTime = secondsSince(start);
        engine += engineTime;
        state.SetIterationTime(engineTime);

        start = Clock::now();
        const int expected = staticFindsAll(text, pattern, options);
        baseline += secondsSince(start);
        if (expected != found)
            state.SkipWithError("the legacy and the plain flavour disagree");
    }
    state.counters["matches"] = found;
    reportRatio(state, engine, baseline);
}

// Lines that each begin with "fax" and hold it nowhere else.
QString linesStartingWithFax(int size)
{
    const QString line = QStringLiteral("fax lorem ipsum dolor sit amet\n");
    QString result;
    result.reserve(size + line.size());
    while (result.size() < size)
        result += line;
    result.truncate(size);
    return result;
}

// An anchored legacy expression is searched line by line; finding every hit
// one call at a time, against the plain flavour finding the same hits.
void BM_LegacyAnchored(benchmark::State &state, long direction)
{
    const QString text = linesStartingWithFax(int(state.range(0)));
    const QRegExp legacy(QStringLiteral("^fax"), Qt::CaseInsensitive);
    const QString plain = QStringLiteral("fax");
    double engine = 0;
    double baseline = 0;
    int found = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        found = staticFindsAll(text, legacy, direction);
        const double engineTime = secondsSince(start);
        engine += engineTime;
        state.SetIterationTime(engineTime);

        start = Clock::now();
        const int expected = staticFindsAll(text, plain, direction);
        baseline += secondsSince(start);
        if (expected != found)
            state.SkipWithError("the legacy and the plain flavour disagree");
    }
    state.counters["matches"] = found;
    reportRatio(state, engine, baseline);
}
}

BENCHMARK_CAPTURE(BM_FindAll, regexp_forward, "f.x", RegExp)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAll, regexp_backward, "f.x", RegExp | Backwards)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAll, regexp_case_sensitive, "f.x", RegExp | CaseSensitive)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAll, regexp_whole_words, "f.x", RegExp | WholeWords)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAll, regexp_whole_words_backward, "f.x", RegExp | WholeWords | Backwards)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAll, plain_forward, "fax", CaseSensitive)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAll, plain_case_insensitive, "fax", 0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAll, plain_whole_words, "fax", WholeWords)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAll, plain_backward, "fax", CaseSensitive | Backwards)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAll, plain_backward_case_insensitive, "fax", Backwards)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LegacyWholeWords, forward, 0L)->Arg(1000000)->Arg(10000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LegacyWholeWords, backward, Backwards)->Arg(1000000)->Arg(10000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LegacyAnchored, forward, 0L)->Arg(1000000)->Arg(10000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LegacyAnchored, backward, Backwards)->Arg(1000000)->Arg(10000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncrementalTyping)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncrementalDeleting)->Iterations(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
