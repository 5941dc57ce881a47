// Typing in ZTextEdit with automatic spell checking on, against the same
// widget with it off and with the spell layer's highlighter put on it
// directly, in the same run: one real keystroke (the key event
// through the widget, the checker's work, layout and paint) at the start,
// middle and end of a 1 MB document of 20,000 paragraphs; and the longest
// time the event loop is held up while a freshly focused widget checks that
// document, after a language change and after leaving read-only mode. Run it
// on an X server (xvfb-run).

#include "benchprose.h"

#include <ztextedit.h>

#include <Orthon/highlighter.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace
{
// About 1 MB of English in 20,000 paragraphs of six words and a misspelling.
const QString &documentText()
{
    static const QString text = BenchProse::paragraphs(6).join(QLatin1Char('\n'));
    return text;
}

// Runs the event loop until done() holds, measuring the longest time the
// GUI thread went without returning to it.
struct StallWatch {
    double longestMs = 0;
    double totalMs = 0;
    template<typename Done>
    void run(Done done, int timeoutMs = 60000)
    {
        QElapsedTimer total;
        total.start();
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer heartbeat;
        heartbeat.setInterval(0);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            longestMs = std::max(longestMs, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        heartbeat.start();
        while (!done() && total.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        longestMs = std::max(longestMs, sinceTick.nsecsElapsed() / 1e6);
        totalMs = total.nsecsElapsed() / 1e6;
    }
    void settle(int ms)
    {
        run([] { return false; }, ms);
    }
};

bool checkedThrough(const ZTextEdit *edit)
{
    return edit->highlighter() && !edit->highlighter()->isChecking();
}

std::unique_ptr<ZTextEdit> shownEdit(bool checking)
{
    auto edit = std::make_unique<ZTextEdit>();
    edit->setSpellCheckingLanguage(QStringLiteral("en_US"));
    edit->setCheckSpellingEnabled(checking);
    edit->resize(900, 700);
    edit->show();
    edit->setPlainText(documentText());
    edit->activateWindow();
    edit->setFocus();
    StallWatch watch;
    if (checking)
        watch.run([&] { return checkedThrough(edit.get()); });
    watch.settle(300);
    return edit;
}

double percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    return samples.at(std::min(samples.size() - 1, size_t(fraction * samples.size())));
}

enum Where { Start, Middle, End };

struct KeystrokeFigures {
    double p50 = 0;
    double p99 = 0;
};
std::map<int, KeystrokeFigures> g_checkingOff;
std::map<int, KeystrokeFigures> g_spellLayerAlone;

enum class Checking { Off, SpellLayerAlone, On };

void typeAt(benchmark::State &state, Where where, Checking mode)
{
    const bool checking = mode == Checking::On;
    auto edit = shownEdit(checking);
    if (mode == Checking::SpellLayerAlone) {
        // The highlighter straight on the document, not through the widget.
        auto *highlighter = new Orthon::Highlighter(edit.get());
        highlighter->setCurrentLanguage(QStringLiteral("en_US"));
        StallWatch().run([highlighter] { return !highlighter->isChecking(); });
    }
    QTextDocument *document = edit->document();
    const int block = where == Start ? 0 : where == Middle ? document->blockCount() / 2 : document->blockCount() - 1;
    QTextCursor cursor(document->findBlockByNumber(block));
    cursor.movePosition(QTextCursor::EndOfBlock);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
    StallWatch().settle(200);

    std::vector<double> samples;
    const QString letters = QStringLiteral("the quick brown fox jumps ovre ");
    int next = 0;
    for (auto _ : state) {
        const QChar c = letters.at(next++ % letters.size());
        const int key = c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_A + (c.unicode() - 'a');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QElapsedTimer clock;
        clock.start();
        QCoreApplication::sendEvent(edit.get(), &press);
        QCoreApplication::sendEvent(edit.get(), &release);
        // The repaint and whatever the key left for the event loop.
        QCoreApplication::processEvents();
        samples.push_back(clock.nsecsElapsed() / 1e3);
    }
    KeystrokeFigures figures{percentile(samples, 0.5), percentile(samples, 0.99)};
    state.counters["p50_us"] = figures.p50;
    state.counters["p99_us"] = figures.p99;
    if (mode == Checking::Off)
        g_checkingOff[where] = figures;
    else if (mode == Checking::SpellLayerAlone)
        g_spellLayerAlone[where] = figures;
    if (mode != Checking::Off && g_checkingOff.count(where)) {
        state.counters["p50_ratio_to_off"] = figures.p50 / g_checkingOff[where].p50;
        state.counters["p99_ratio_to_off"] = figures.p99 / g_checkingOff[where].p99;
    }
    if (mode == Checking::On && g_spellLayerAlone.count(where)) {
        state.counters["p50_ratio_to_spell_layer"] = figures.p50 / g_spellLayerAlone[where].p50;
        state.counters["p99_ratio_to_spell_layer"] = figures.p99 / g_spellLayerAlone[where].p99;
    }
}

void BM_KeystrokeCheckingOff(benchmark::State &state)
{
    typeAt(state, Where(state.range(0)), Checking::Off);
}
BENCHMARK(BM_KeystrokeCheckingOff)->Arg(Start)->Arg(Middle)->Arg(End)->Iterations(400)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeSpellLayerAlone(benchmark::State &state)
{
    typeAt(state, Where(state.range(0)), Checking::SpellLayerAlone);
}
BENCHMARK(BM_KeystrokeSpellLayerAlone)->Arg(Start)->Arg(Middle)->Arg(End)->Iterations(400)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeCheckingOn(benchmark::State &state)
{
    typeAt(state, Where(state.range(0)), Checking::On);
}
BENCHMARK(BM_KeystrokeCheckingOn)->Arg(Start)->Arg(Middle)->Arg(End)->Iterations(400)->Unit(benchmark::kMicrosecond);

double g_idleStallMs = 0;

// What the event loop does anyway with the document shown and nothing to
// check: the baseline for the stalls below.
void BM_StallIdle(benchmark::State &state)
{
    for (auto _ : state) {
        auto edit = shownEdit(false);
        StallWatch watch;
        watch.settle(1000);
        g_idleStallMs = watch.longestMs;
        state.counters["longest_stall_ms"] = watch.longestMs;
    }
}
BENCHMARK(BM_StallIdle)->Iterations(1)->Unit(benchmark::kMillisecond);

double g_spellLayerStallMs = 0;

void reportStall(benchmark::State &state, const StallWatch &watch, double eventMs)
{
    const double longest = std::max(watch.longestMs, eventMs);
    state.counters["event_ms"] = eventMs;
    state.counters["longest_stall_ms"] = longest;
    state.counters["all_checked_ms"] = watch.totalMs;
    if (g_idleStallMs > 0)
        state.counters["stall_ratio_to_idle"] = longest / g_idleStallMs;
    if (g_spellLayerStallMs > 0)
        state.counters["stall_ratio_to_spell_layer"] = longest / g_spellLayerStallMs;
}

// The spell layer on its own: a highlighter put on a plain QTextEdit that
// shows the document. What the widget adds is measured against this.
void BM_StallSpellLayerAlone(benchmark::State &state)
{
    for (auto _ : state) {
        auto edit = std::make_unique<QTextEdit>();
        edit->resize(900, 700);
        edit->show();
        edit->setPlainText(documentText());
        edit->activateWindow();
        edit->setFocus();
        StallWatch().settle(300);
        QElapsedTimer clock;
        clock.start();
        auto *highlighter = new Orthon::Highlighter(edit.get());
        highlighter->setCurrentLanguage(QStringLiteral("en_US"));
        const double eventMs = clock.nsecsElapsed() / 1e6;
        StallWatch watch;
        watch.run([&] { return !highlighter->isChecking(); });
        reportStall(state, watch, eventMs);
        g_spellLayerStallMs = std::max(watch.longestMs, eventMs);
        clock.restart();
        delete highlighter;
        state.counters["highlighter_teardown_ms"] = clock.nsecsElapsed() / 1e6;
    }
}
BENCHMARK(BM_StallSpellLayerAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

// The widget was dormant (checking on, never focused); the first focus
// creates the checker, which checks the whole document.
void BM_StallAfterFirstFocus(benchmark::State &state)
{
    for (auto _ : state) {
        QSettings(QStringLiteral("Vantro"), QStringLiteral("Orthon"))
            .setValue(QStringLiteral("checkerEnabledByDefault"), true);
        auto edit = std::make_unique<ZTextEdit>();
        QSettings(QStringLiteral("Vantro"), QStringLiteral("Orthon")).remove(QStringLiteral("checkerEnabledByDefault"));
        edit->setSpellCheckingLanguage(QStringLiteral("en_US"));
        edit->resize(900, 700);
        edit->show();
        edit->setPlainText(documentText());
        StallWatch().settle(300);
        QElapsedTimer clock;
        clock.start();
        edit->activateWindow();
        edit->setFocus();
        const double eventMs = clock.nsecsElapsed() / 1e6;
        StallWatch watch;
        watch.run([&] { return checkedThrough(edit.get()); });
        reportStall(state, watch, eventMs);
    }
}
BENCHMARK(BM_StallAfterFirstFocus)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StallAfterLanguageChange(benchmark::State &state)
{
    for (auto _ : state) {
        auto edit = shownEdit(true);
        QElapsedTimer clock;
        clock.start();
        edit->setSpellCheckingLanguage(QStringLiteral("eo"));
        const double eventMs = clock.nsecsElapsed() / 1e6;
        StallWatch watch;
        watch.run([&] { return checkedThrough(edit.get()); });
        reportStall(state, watch, eventMs);
        state.counters["language_applied"] = edit->highlighter()->currentLanguage() == QLatin1String("eo");
    }
}
BENCHMARK(BM_StallAfterLanguageChange)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StallAfterReadOnlyAndBack(benchmark::State &state)
{
    for (auto _ : state) {
        auto edit = shownEdit(true);
        QElapsedTimer clock;
        clock.start();
        edit->setReadOnly(true);
        state.counters["read_only_ms"] = clock.nsecsElapsed() / 1e6;
        StallWatch().settle(200);
        clock.restart();
        edit->setReadOnly(false);
        const double eventMs = clock.nsecsElapsed() / 1e6;
        StallWatch watch;
        watch.run([&] { return checkedThrough(edit.get()); });
        reportStall(state, watch, eventMs);
    }
}
BENCHMARK(BM_StallAfterReadOnlyAndBack)->Iterations(1)->Unit(benchmark::kMillisecond);
}

int main(int argc, char **argv)
{
    // A private spell-checking set-up with the test dictionary "eo" besides
    // the system's en_US, and private settings.
    QTemporaryDir configuration;
    const QString hunspell = configuration.filePath(QStringLiteral("hunspell"));
    QDir().mkpath(hunspell);
    for (const char *name : {"eo.aff", "eo.dic"})
        QFile::copy(QStringLiteral(QUELORA_TEST_DATA_DIR "/hunspell/") + QLatin1String(name),
                    hunspell + QLatin1Char('/') + QLatin1String(name));
    qputenv("ENCHANT_CONFIG_DIR", QFile::encodeName(configuration.path()));
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configuration.filePath(QStringLiteral("settings")));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
