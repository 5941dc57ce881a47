// The search context on a 5 MB document with 55,800 matches, against
// baselines in the same run:
// - the count, from setting the search to the announced total with the
//   event loop running, against one pass of Qt's global matching over the
//   same text ("ratio_to_globalmatch"), and the longest time the event
//   loop waits meanwhile ("longest_stall_ms");
// - one keystroke in the middle of the document with the context following
//   it, against the same keystroke in an equal document without a context
//   ("ratio_with_to_without"), with the context's work until the new count
//   ("context_ms_to_count", the longest against a 16 ms frame) and as a
//   fraction of counting the whole document again ("change_vs_rescan").

#include "benchneedles.h"

#include <zfind.h>
#include <zsearchcontext.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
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

std::unique_ptr<QTextDocument> laidOutDocument()
{
    std::unique_ptr<QTextDocument> document(new QTextDocument);
    document->documentLayout();
    document->setPlainText(documentText());
    // The layout's own work must not run inside the measured counts.
    document->pageCount();
    QCoreApplication::processEvents();
    return document;
}

QTextDocument *sharedDocument()
{
    static const std::unique_ptr<QTextDocument> document = laidOutDocument();
    return document.get();
}

// An equal second one, so that keystrokes with and without a context run
// side by side.
QTextDocument *secondDocument()
{
    static const std::unique_ptr<QTextDocument> document = laidOutDocument();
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
    countWithEventLoop(state, QStringLiteral("NE+DLE"), ZFind::RegularExpression,
                       QRegularExpression::CaseInsensitiveOption);
}

void BM_CountWords(benchmark::State &state)
{
    countWithEventLoop(state, QStringLiteral("\\w+"), re, {});
}

void BM_CountLookBehind(benchmark::State &state)
{
    countWithEventLoop(state, QStringLiteral("(?<=, )ne+dle"), re, {});
}

/*
    A keystroke as typing makes it (QTextCursor::insertText of one
    character, here inside a "needle" in the middle of the document, which
    breaks that match) and the backspace that takes it back, in a document
    a context follows, against the same keystrokes in an equal document
    without one, side by side in one loop. The context's own work on each
    change, from the document's change signal to the new count, is taken
    from receivers of that signal connected before and after the context's
    (receivers run in the order they were connected).
*/
void keystroke(benchmark::State &state, const QString &pattern, long options)
{
    QTextDocument *without = sharedDocument();
    QTextDocument *with = secondDocument();
    QElapsedTimer workClock;
    qint64 work = 0;
    qint64 longestWork = 0;
    int changes = 0;
    int completeAfterChange = 0;
    const QMetaObject::Connection before =
        QObject::connect(with, &QTextDocument::contentsChange, [&] { workClock.start(); });
    ZSearchContext context(with);
    const ZSearchSettings settings(pattern, ZSearchSettings::fromEngineOptions(options));
    QElapsedTimer rescanClock;
    rescanClock.start();
    context.setSettings(settings);
    context.completeCount();
    const qint64 rescan = rescanClock.nsecsElapsed();
    const QMetaObject::Connection after = QObject::connect(with, &QTextDocument::contentsChange, [&] {
        const qint64 spent = workClock.nsecsElapsed();
        work += spent;
        longestWork = std::max(longestWork, spent);
        ++changes;
        completeAfterChange += context.isCountComplete();
    });
    int announcements = 0;
    QObject::connect(&context, &ZSearchContext::matchCountChanged, [&] { ++announcements; });

    const int position = int(documentText().indexOf(QStringLiteral("needle"), documentText().size() / 2)) + 3;
    QTextCursor typingWithout(without);
    QTextCursor typingWith(with);
    typingWithout.setPosition(position);
    typingWith.setPosition(position);
    qint64 timeWithout = 0;
    qint64 timeWith = 0;
    const auto type = [](QTextCursor &cursor) {
        QElapsedTimer clock;
        clock.start();
        cursor.insertText(QStringLiteral("x"));
        cursor.deletePreviousChar();
        return clock.nsecsElapsed();
    };
    for (auto _ : state) {
        timeWithout += type(typingWithout);
        timeWith += type(typingWith);
    }
    QObject::disconnect(before);
    QObject::disconnect(after);
    const double perChange = changes ? double(work) / double(changes) : 0;
    state.counters["matches"] = context.matchCount();
    state.counters["ratio_with_to_without"] = timeWithout ? double(timeWith) / double(timeWithout) : 0;
    state.counters["context_ms_to_count"] = perChange / 1e6;
    state.counters["longest_to_count_vs_16ms"] = double(longestWork) / 16e6;
    state.counters["count_complete_share"] = changes ? double(completeAfterChange) / changes : 0;
    state.counters["announced_per_change"] = changes ? double(announcements) / changes : 0;
    state.counters["change_vs_rescan"] = rescan ? perChange / double(rescan) : 0;
}

void BM_KeystrokeWord(benchmark::State &state)
{
    keystroke(state, QStringLiteral("needle"), ZFind::CaseSensitive);
}

void BM_KeystrokeWordCaseInsensitive(benchmark::State &state)
{
    keystroke(state, QStringLiteral("needle"), 0);
}

void BM_KeystrokeLookBehind(benchmark::State &state)
{
    keystroke(state, QStringLiteral("(?<=, )ne+dle"), re);
}

void BM_KeystrokeLineEnd(benchmark::State &state)
{
    keystroke(state, QStringLiteral("\\w+$"), re);
}
}

BENCHMARK(BM_CountWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountWordCaseInsensitive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountWholeWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountExpression)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountExpressionCaseInsensitive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountLookBehind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeWord)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_KeystrokeWordCaseInsensitive)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_KeystrokeLookBehind)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_KeystrokeLineEnd)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
