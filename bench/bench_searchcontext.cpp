// The search context on a 5 MB document with 50,000 matches, against
// baselines in the same run:
// - the count, from setting the search to the announced total with the
//   event loop running, against one pass of Qt's global matching over the
//   same text ("ratio_to_globalmatch");
// - one keystroke in the middle of the document with the context following
//   it, against the same keystroke without a context and against counting
//   the whole document again ("extra_vs_rescan": the context's share of the
//   keystroke as a fraction of a full rescan).

#include "benchneedles.h"

#include <zfind.h>
#include <zsearchcontext.h>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace
{
using BenchNeedles::documentText;

QTextDocument *sharedDocument()
{
    static std::unique_ptr<QTextDocument> document;
    if (!document) {
        document.reset(new QTextDocument);
        document->documentLayout();
        document->setPlainText(documentText());
        // The layout's own work must not run inside the measured counts.
        document->pageCount();
        QCoreApplication::processEvents();
    }
    return document.get();
}

// The fastest of a few passes of Qt's global matching, in nanoseconds.
qint64 globalMatchNs(const QString &pattern, QRegularExpression::PatternOptions options)
{
    const QRegularExpression expression(pattern, options | QRegularExpression::UseUnicodePropertiesOption);
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        int count = 0;
        QRegularExpressionMatchIterator it = expression.globalMatch(documentText());
        while (it.hasNext()) {
            it.next();
            ++count;
        }
        benchmark::DoNotOptimize(count);
        best = std::min(best, clock.nsecsElapsed());
    }
    return best;
}

// The count from setting the search to the announced total, the event loop
// running; a timer of its own notes the longest time the loop was kept
// from it (the longest slice, or the search's start).
void countWithEventLoop(benchmark::State &state, const QString &pattern, long options,
                        QRegularExpression::PatternOptions qtOptions, const QString &qtPattern = QString())
{
    QTextDocument *document = sharedDocument();
    const qint64 baseline = globalMatchNs(qtPattern.isEmpty() ? pattern : qtPattern, qtOptions);
    qint64 best = std::numeric_limits<qint64>::max();
    qint64 longestStall = 0;
    int total = 0;
    for (auto _ : state) {
        ZSearchContext context(document);
        QEventLoop loop;
        QObject::connect(&context, &ZSearchContext::matchCountChanged, &loop, [&](int count) {
            total = count;
            loop.quit();
        });
        QElapsedTimer clock;
        QElapsedTimer sinceBeat;
        QTimer heartbeat;
        heartbeat.setInterval(0);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, sinceBeat.nsecsElapsed());
            sinceBeat.start();
        });
        heartbeat.start();
        clock.start();
        sinceBeat.start();
        context.setSettings(ZSearchSettings(pattern, ZSearchSettings::fromEngineOptions(options)));
        if (!context.isCountComplete())
            loop.exec();
        best = std::min(best, clock.nsecsElapsed());
        longestStall = std::max(longestStall, sinceBeat.nsecsElapsed());
    }
    state.counters["matches"] = total;
    state.counters["globalmatch_ms"] = double(baseline) / 1e6;
    state.counters["ratio_to_globalmatch"] = double(best) / double(baseline);
    state.counters["longest_stall_ms"] = double(longestStall) / 1e6;
}

const long re = ZFind::RegularExpression | ZFind::CaseSensitive;

void BM_CountWord(benchmark::State &state)
{
    countWithEventLoop(state, QStringLiteral("needle"), ZFind::CaseSensitive, {});
}

void BM_CountWordCaseInsensitive(benchmark::State &state)
{
    countWithEventLoop(state, QStringLiteral("needle"), 0, QRegularExpression::CaseInsensitiveOption);
}

void BM_CountWholeWord(benchmark::State &state)
{
    // Qt's own way to say whole words.
    countWithEventLoop(state, QStringLiteral("needle"), ZFind::CaseSensitive | ZFind::WholeWordsOnly, {},
                       QStringLiteral("\\bneedle\\b"));
}

void BM_CountExpression(benchmark::State &state)
{
    countWithEventLoop(state, QStringLiteral("ne+dle"), re, {});
}

void BM_CountExpressionCaseInsensitive(benchmark::State &state)
{
    countWithEventLoop(state, QStringLiteral("NE+DLE"), ZFind::RegularExpression, QRegularExpression::CaseInsensitiveOption);
}

void BM_CountWords(benchmark::State &state)
{
    countWithEventLoop(state, QStringLiteral("\\w+"), re, {});
}

void BM_CountLookBehind(benchmark::State &state)
{
    countWithEventLoop(state, QStringLiteral("(?<=, )ne+dle"), re, {});
}

// Types "x" and takes it back, in the middle of the document; the time
// the context spends on each change is taken from the document's own
// change signal, whose receivers run in the order they were connected.
void keystroke(benchmark::State &state, const QString &pattern, long options, bool withContext)
{
    QTextDocument *document = sharedDocument();
    QElapsedTimer clock;
    qint64 inContext = 0;
    const QMetaObject::Connection before =
        QObject::connect(document, &QTextDocument::contentsChange, [&] { clock.start(); });
    std::unique_ptr<ZSearchContext> context;
    if (withContext) {
        context.reset(new ZSearchContext(document));
        context->setSettings(ZSearchSettings(pattern, ZSearchSettings::fromEngineOptions(options)));
        context->completeCount();
    }
    const QMetaObject::Connection after =
        QObject::connect(document, &QTextDocument::contentsChange, [&] { inContext += clock.nsecsElapsed(); });
    const int middle = document->characterCount() / 2;
    qint64 rescan = 0;
    if (context) {
        QElapsedTimer rescanClock;
        rescanClock.start();
        context->setSettings(ZSearchSettings());
        context->setSettings(ZSearchSettings(pattern, ZSearchSettings::fromEngineOptions(options)));
        context->completeCount();
        rescan = rescanClock.nsecsElapsed();
    }
    qint64 changes = 0;
    for (auto _ : state) {
        QTextCursor cursor(document);
        cursor.setPosition(middle);
        cursor.insertText(QStringLiteral("x"));
        cursor.deletePreviousChar();
        changes += 2;
    }
    QObject::disconnect(before);
    QObject::disconnect(after);
    const double perChange = changes ? double(inContext) / double(changes) : 0;
    state.counters["context_us_per_change"] = perChange / 1e3;
    if (context) {
        state.counters["matches"] = context->matchCount();
        state.counters["rescan_ms"] = double(rescan) / 1e6;
        state.counters["change_vs_rescan"] = perChange / double(rescan);
    }
}

void BM_KeystrokeWithoutContext(benchmark::State &state)
{
    keystroke(state, QString(), 0, false);
}

void BM_KeystrokePlain(benchmark::State &state)
{
    keystroke(state, QStringLiteral("needle"), 0, true);
}

void BM_KeystrokeLookBehind(benchmark::State &state)
{
    keystroke(state, QStringLiteral("(?<=, )ne+dle"), ZFind::RegularExpression | ZFind::CaseSensitive, true);
}

void BM_KeystrokeLineEnd(benchmark::State &state)
{
    keystroke(state, QStringLiteral("\\w+$"), ZFind::RegularExpression | ZFind::CaseSensitive, true);
}
}

BENCHMARK(BM_CountWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountWordCaseInsensitive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountWholeWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountExpression)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountExpressionCaseInsensitive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountLookBehind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeWithoutContext)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokePlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeLookBehind)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeLineEnd)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
