// Spell-checking speed, each figure against a baseline measured in the same
// run: checking words through the result cache against the back-end,
// searching and highlighting one 5 MB paragraph against the same text in
// short lines or without a highlighter,
// opening and typing in a long QTextEdit with the highlighter against the
// same editor without one, and the memory a second speller of a language
// costs against the first. Run it on an X server (xvfb-run).

#include "benchprose.h"

#include <Orthon/backgroundchecker.h>
#include <Orthon/highlighter.h>
#include <Orthon/speller.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// About 1 MB of English in 20,000 paragraphs, 7,800 distinct words drawn
// with a skewed frequency as in real prose, and one misspelling per paragraph.
const QStringList &paragraphs()
{
    // Built on first use and kept, so every benchmark works on the same text and the cost of
    // generating it is paid once.
    static const QStringList text = BenchProse::paragraphs(7);
    return text;
}

// Keeps the order and the repetitions of the prose, so frequent words come up as often as they do
// in the text.
QStringList wordStream()
{
    QStringList words;
    for (const QString &paragraph : paragraphs())
        words += paragraph.split(QLatin1Char(' '));
    return words;
}

// Both variants time the same pass over the words. They differ only in whether the cached results
// are dropped before it. The drop happens once per pass, not per word.
void checkWords(benchmark::State &state, bool warm)
{
    Orthon::Speller speller(QStringLiteral("en_US"));
    const QStringList words = wordStream();
    // An untimed pass first: it fills the cache for the warm variant and keeps the first-use costs
    // of the speller out of both.
    for (const QString &word : words)
        benchmark::DoNotOptimize(speller.isMisspelled(word));
    for (auto _ : state) {
        if (!warm) {
            // Dropping the cache is preparation, so the timer stands still for it.
            state.PauseTiming();
            speller.addToSession(QStringLiteral("zzqxbench")); // drops every cached result
            state.ResumeTiming();
        }
        int misspelled = 0;
        for (const QString &word : words)
            misspelled += speller.isMisspelled(word);
        benchmark::DoNotOptimize(misspelled);
    }
    // Makes the library report words per second, which compares the two variants even though they
    // run different numbers of passes.
    state.SetItemsProcessed(state.iterations() * words.size());
}

void BM_CheckWordsThroughTheBackend(benchmark::State &state)
{
    checkWords(state, false);
}
BENCHMARK(BM_CheckWordsThroughTheBackend)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CheckWordsFromTheCache(benchmark::State &state)
{
    checkWords(state, true);
}
BENCHMARK(BM_CheckWordsFromTheCache)->Unit(benchmark::kMillisecond);

// Runs the event loop until done() holds, measuring the longest time the
// GUI thread went without returning to it.
struct StallWatch {
    // The largest gap between two heartbeat ticks. It is not reset by run(), so a second run() on
    // the same object can only raise it, whereas totalMs is overwritten.
    double longestMs = 0;
    double totalMs = 0;
    // Reaching the timeout ends the run without telling the caller. A predicate that always
    // returns false therefore turns this into a plain wait: run([] { return false; }, 300) keeps
    // the event loop going for about 300 ms.
    template<typename Done>
    void run(Done done, int timeoutMs = 60000)
    {
        QElapsedTimer total;
        total.start();
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer heartbeat;
        // An interval of 0 makes the timer fire on each pass of the event loop, so the time
        // between two ticks is the time spent handling other events.
        heartbeat.setInterval(0);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            longestMs = std::max(longestMs, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        heartbeat.start();
        // The 5 ms limit lets done() and the timeout be looked at between slices. It cannot
        // interrupt a handler that is already running, so one long handler shows up whole in
        // longestMs and may overrun the timeout.
        while (!done() && total.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        totalMs = total.nsecsElapsed() / 1e6;
    }
};

// Times of one opening, in milliseconds. visibleMarkedMs is -1 when no mark was seen, which
// includes each run without the spelling highlighter.
struct OpenFigures {
    double setTextMs = 0;
    double longestStallMs = 0;
    double visibleMarkedMs = 0;
    double allCheckedMs = 0;
};
// Filled by the plain and the empty-highlighter benchmarks and read by the spelling one, which has
// to run after them. A setTextMs of 0 means that the baseline did not run, for example because it
// was filtered out, and its ratios are then left out.
OpenFigures g_openBaseline;
OpenFigures g_openWithEmptyHighlighter;

// What any QSyntaxHighlighter costs: Qt calls it for every changed paragraph.
class EmptyHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &) override {}
};

// Empty stands for the Qt-only comparison, which differs by benchmark: openDocument() attaches an
// EmptyHighlighter, typeKeystrokes() a MarkingHighlighter.
enum class Highlighting { None, Empty, Spelling };

// The editor is shown and its first events are handled before it is returned, so that later
// changes are laid out for a visible viewport of a fixed size.
std::unique_ptr<QTextEdit> shownEdit()
{
    auto edit = std::make_unique<QTextEdit>();
    edit->resize(900, 700);
    edit->show();
    QCoreApplication::processEvents();
    return edit;
}

// A QSyntaxHighlighter puts its formats into the paragraph's layout, not into the document's
// character formats, so the layout is where marks appear. The test relies on the first paragraph
// containing a misspelling.
bool firstParagraphMarked(QTextEdit *edit)
{
    return !edit->document()->firstBlock().layout()->formats().isEmpty();
}

// Measures one opening in two parts: the blocking setPlainText() call, then the event loop until
// the work it left behind is finished. The figures are overwritten in each iteration, so the
// counters show the last one.
void openDocument(benchmark::State &state, Highlighting highlighting)
{
    const QString text = paragraphs().join(QLatin1Char('\n'));
    OpenFigures figures;
    for (auto _ : state) {
        state.PauseTiming();
        auto edit = shownEdit();
        Orthon::Highlighter *highlighter = nullptr;
        if (highlighting == Highlighting::Spelling) {
            highlighter = new Orthon::Highlighter(edit.get());
            highlighter->setCurrentLanguage(QStringLiteral("en_US"));
        } else if (highlighting == Highlighting::Empty) {
            // The document becomes the parent and deletes the highlighter along with the editor.
            new EmptyHighlighter(edit->document());
        }
        StallWatch settle;
        // Lets the work queued by showing the editor and attaching a highlighter run out before
        // the clock starts. QSyntaxHighlighter, for one, queues a first rehighlight when it gets a
        // document.
        settle.run([] { return false; }, 300);
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        edit->setPlainText(text);
        figures.setTextMs = clock.nsecsElapsed() / 1e6;
        double visibleAt = -1;
        StallWatch watch;
        // Without the spelling highlighter there is no end to wait for, so the loop is watched
        // until one second after the clock started, to catch layout that Qt does later.
        watch.run([&] {
            if (!highlighter)
                return clock.elapsed() > 1000;
            // Only the first sighting counts. It is noticed between two slices of the event loop,
            // so its precision is that of a slice.
            if (visibleAt < 0 && firstParagraphMarked(edit.get()))
                visibleAt = clock.nsecsElapsed() / 1e6;
            // The mark is required as well, because isChecking() being false does not by itself
            // show that anything has been checked.
            return visibleAt >= 0 && !highlighter->isChecking();
        });
        // The watch began after setPlainText() had returned, so that call is not part of the
        // longest stall and has its own counter.
        figures.longestStallMs = watch.longestMs;
        figures.visibleMarkedMs = visibleAt;
        // Counted from before setPlainText(), as visibleMarkedMs is, so both include the blocking
        // call.
        figures.allCheckedMs = clock.nsecsElapsed() / 1e6;
    }
    state.counters["setText_ms"] = figures.setTextMs;
    state.counters["longest_stall_ms"] = figures.longestStallMs;
    if (highlighting == Highlighting::Spelling) {
        state.counters["visible_marked_ms"] = figures.visibleMarkedMs;
        state.counters["all_checked_ms"] = figures.allCheckedMs;
        if (g_openBaseline.setTextMs > 0) {
            state.counters["setText_ratio"] = figures.setTextMs / g_openBaseline.setTextMs;
            state.counters["longest_stall_ratio"] = figures.longestStallMs / g_openBaseline.longestStallMs;
        }
        if (g_openWithEmptyHighlighter.setTextMs > 0)
            state.counters["setText_ratio_to_empty_highlighter"] =
                figures.setTextMs / g_openWithEmptyHighlighter.setTextMs;
    } else if (highlighting == Highlighting::Empty) {
        g_openWithEmptyHighlighter = figures;
    } else {
        g_openBaseline = figures;
    }
}

void BM_OpenLongDocumentPlain(benchmark::State &state)
{
    openDocument(state, Highlighting::None);
}
// Benchmarks run in the order of their registration, so the two baselines have to stay above the
// highlighted run.
BENCHMARK(BM_OpenLongDocumentPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenLongDocumentEmptyHighlighter(benchmark::State &state)
{
    openDocument(state, Highlighting::Empty);
}
BENCHMARK(BM_OpenLongDocumentEmptyHighlighter)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenLongDocumentHighlighted(benchmark::State &state)
{
    openDocument(state, Highlighting::Spelling);
}
BENCHMARK(BM_OpenLongDocumentHighlighted)->Unit(benchmark::kMillisecond)->Iterations(1);

// In microseconds, and 0 until the benchmark that sets it has run. typeKeystrokes() then leaves
// out the ratio.
double g_keystrokeBaselineP99 = 0;
double g_keystrokeMarkingP99 = 0;

// Qt's own cost of a highlighter that marks something in every paragraph:
// a paragraph with formats is laid out again on every keystroke.
class MarkingHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &text) override
    {
        QTextCharFormat format;
        format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        // The minimum keeps the range inside paragraphs shorter than three characters. An empty
        // one gets a range of length 0.
        setFormat(0, qMin(3, text.size()), format);
    }
};

// Times the spelling highlighter's own work for each paragraph Qt hands it.
class TimedHighlighter : public Orthon::Highlighter
{
public:
    using Orthon::Highlighter::Highlighter;
    // Both totals grow until the typing loop sets them back to 0 before a key, so they add up all
    // paragraphs that one key causes to be highlighted.
    qint64 spentNs = 0;
    int calls = 0;

protected:
    void highlightBlock(const QString &text) override
    {
        QElapsedTimer clock;
        clock.start();
        // Only work done inside this call is timed. Anything the base class puts off until later
        // is not in spentNs.
        Orthon::Highlighter::highlightBlock(text);
        spentNs += clock.nsecsElapsed();
        ++calls;
    }
};

// Takes the samples by value because it sorts them. The index is rounded down and capped at the
// last sample: 500 samples at 0.99 give index 495, the fifth largest, and 40 samples give index
// 39, the largest. There must be at least one sample, as at() throws on an empty vector.
double percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    return samples.at(std::min(samples.size() - 1, size_t(fraction * samples.size())));
}

// Types into a paragraph in the middle of the long document, once all of
// it has been checked.
void typeKeystrokes(benchmark::State &state, Highlighting highlighting)
{
    auto edit = shownEdit();
    // The text is set before the highlighter is attached, since opening is not what is measured
    // here.
    edit->setPlainText(paragraphs().join(QLatin1Char('\n')));
    TimedHighlighter *highlighter = nullptr;
    if (highlighting == Highlighting::Spelling) {
        highlighter = new TimedHighlighter(edit.get());
        highlighter->setCurrentLanguage(QStringLiteral("en_US"));
        StallWatch().run([highlighter] { return !highlighter->isChecking(); });
    } else if (highlighting == Highlighting::Empty) {
        new MarkingHighlighter(edit->document());
    }
    // About halfway through the 20,000 paragraphs, so there is as much text after the cursor as
    // before it.
    QTextCursor cursor(edit->document()->findBlockByNumber(10000));
    cursor.movePosition(QTextCursor::EndOfBlock);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
    edit->setFocus();
    StallWatch().run([] { return false; }, 300);

    std::vector<double> samples;
    std::vector<double> recheckSamples;
    int recheckCalls = 0;
    // The trailing space keeps the last word apart from the first when the string starts over.
    // With 26 characters, 500 keys go through it 19 times and type 6 more.
    const QString letters = QStringLiteral("the quick brown fox jumps ");
    int next = 0;
    for (auto _ : state) {
        const QChar c = letters.at(next++ % letters.size());
        // QTextEdit inserts the text of the event, so one key code can serve for all letters.
        QKeyEvent press(QEvent::KeyPress, c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
        if (highlighter) {
            // Also discards what was highlighted in processEvents() after the previous key, so a
            // sample holds only what happens while its own key is handled.
            highlighter->spentNs = 0;
            highlighter->calls = 0;
        }
        QElapsedTimer clock;
        clock.start();
        // sendEvent() returns when the event has been handled, so the sample covers the insertion
        // and what Qt does within it, but not repaints left to the event loop.
        QCoreApplication::sendEvent(edit.get(), &press);
        QCoreApplication::sendEvent(edit.get(), &release);
        samples.push_back(clock.nsecsElapsed() / 1e3);
        if (highlighter) {
            recheckSamples.push_back(highlighter->spentNs / 1e3);
            recheckCalls += highlighter->calls;
        }
        // A typist leaves the event loop time between two keys.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    const double p99 = percentile(samples, 0.99);
    state.counters["p50_us"] = percentile(samples, 0.5);
    state.counters["p99_us"] = p99;
    if (highlighting == Highlighting::Spelling) {
        if (g_keystrokeBaselineP99 > 0)
            state.counters["p99_ratio_to_plain"] = p99 / g_keystrokeBaselineP99;
        if (g_keystrokeMarkingP99 > 0)
            state.counters["p99_ratio_to_marking_highlighter"] = p99 / g_keystrokeMarkingP99;
        const double recheckP99 = percentile(recheckSamples, 0.99);
        state.counters["recheck_p99_us"] = recheckP99;
        // A quotient of two percentiles that may come from different keys, so it is an indication
        // and not the exact share of any one keystroke.
        state.counters["recheck_p99_share"] = recheckP99 / p99;
        // A value of 1 means that each key had, on average, only one paragraph highlighted again.
        state.counters["paragraphs_rechecked_per_key"] = double(recheckCalls) / samples.size();
    } else if (highlighting == Highlighting::Empty) {
        g_keystrokeMarkingP99 = p99;
    } else {
        g_keystrokeBaselineP99 = p99;
    }
}

void BM_KeystrokePlain(benchmark::State &state)
{
    typeKeystrokes(state, Highlighting::None);
}
// Has to be registered ahead of the highlighted run, as does the marking one, for the ratios to
// appear there.
BENCHMARK(BM_KeystrokePlain)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeMarkingHighlighter(benchmark::State &state)
{
    typeKeystrokes(state, Highlighting::Empty);
}
BENCHMARK(BM_KeystrokeMarkingHighlighter)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeHighlighted(benchmark::State &state)
{
    typeKeystrokes(state, Highlighting::Spelling);
}
BENCHMARK(BM_KeystrokeHighlighted)->Iterations(500)->Unit(benchmark::kMicrosecond);

// About 5 MB of the same prose as one line or paragraph.
QString longParagraph()
{
    static const QString text = [] {
        const QString once = paragraphs().join(QLatin1Char(' '));
        QStringList copies;
        // Counts characters without the joining spaces and stops at the first number of copies
        // that reaches 5,242,880. A text of 1,000,000 characters would be taken six times, as five
        // copies fall short. The prose must not be empty, or the loop would not end.
        while (copies.size() * once.size() < 5 * 1024 * 1024)
            copies.append(once);
        return copies.join(QLatin1Char(' '));
    }();
    return text;
}

// Set by the run over short lines and read by the run over one line. 0 means there is nothing to
// compare with.
double g_checkerShortLinesSliceMs = 0;
double g_checkerShortLinesTotalMs = 0;

// The background checker searching the 5 MB text, going on after every
// misspelling as the dialog does; the baseline is the same text in lines
// of about 60 characters.
void searchText(benchmark::State &state, bool oneLine)
{
    QString text = longParagraph();
    if (!oneLine) {
        // Turns the first space at or after each 60th character into a line break, so words stay
        // whole and the length of the text does not change. If the space is at 63, the next search
        // starts at 123. When no space is left, the rest stays one line.
        for (int i = 60; i < text.size(); i += 60) {
            const int space = text.indexOf(QLatin1Char(' '), i);
            if (space < 0)
                break;
            text[space] = QLatin1Char('\n');
            i = space;
        }
    }
    for (auto _ : state) {
        Orthon::BackgroundChecker checker;
        checker.changeLanguage(QStringLiteral("en_US"));
        bool finished = false;
        int found = 0;
        // Connected before start(), so that no signal is missed. The checker stops at a
        // misspelling until continueChecking() is called, and without this the search would end at
        // the first one.
        QObject::connect(&checker, &Orthon::BackgroundChecker::misspelling, [&checker, &found] {
            ++found;
            checker.continueChecking();
        });
        QObject::connect(&checker, &Orthon::BackgroundChecker::done, [&finished] { finished = true; });
        checker.setText(text);
        checker.start();
        StallWatch watch;
        // Allows ten minutes. Time spent inside setText() and start() themselves lies before the
        // watch and is not in total_ms.
        watch.run([&finished] { return finished; }, 600000);
        state.counters["longest_slice_ms"] = watch.longestMs;
        state.counters["total_ms"] = watch.totalMs;
        state.counters["misspellings"] = found;
        if (oneLine && g_checkerShortLinesSliceMs > 0) {
            state.counters["longest_slice_ratio_to_lines"] = watch.longestMs / g_checkerShortLinesSliceMs;
            state.counters["total_ratio_to_lines"] = watch.totalMs / g_checkerShortLinesTotalMs;
        } else if (!oneLine) {
            g_checkerShortLinesSliceMs = watch.longestMs;
            g_checkerShortLinesTotalMs = watch.totalMs;
        }
    }
}

void BM_SearchShortLines(benchmark::State &state)
{
    searchText(state, false);
}
// Goes first because the long-line run divides by its figures.
BENCHMARK(BM_SearchShortLines)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SearchOneLongLine(benchmark::State &state)
{
    searchText(state, true);
}
BENCHMARK(BM_SearchOneLongLine)->Unit(benchmark::kMillisecond)->Iterations(1);

double g_longParagraphPlainStallMs = 0;
double g_longParagraphPlainKeyUs = 0;

// A 5 MB paragraph opened in a shown edit, then typed into in its middle.
// Qt lays the whole paragraph out after every change; the baseline is the
// same edit without a highlighter, so the ratios show what we add, and
// recheck_p99_us is the highlighter's own work per key.
void openAndTypeInLongParagraph(benchmark::State &state, bool highlighted)
{
    for (auto _ : state) {
        auto edit = shownEdit();
        TimedHighlighter *highlighter = nullptr;
        if (highlighted) {
            // Attached before the text is set, unlike in typeKeystrokes(), because here the check
            // of the whole paragraph is part of what is measured.
            highlighter = new TimedHighlighter(edit.get());
            highlighter->setCurrentLanguage(QStringLiteral("en_US"));
        }
        edit->setPlainText(longParagraph());
        StallWatch open;
        // Without a highlighter the condition never holds, so the plain run lasts its full two
        // seconds and its open_total_ms is that wait, not a cost. The stalls are what can be
        // compared between the two.
        open.run([highlighter] { return highlighter && !highlighter->isChecking(); },
                 highlighted ? 600000 : 2000);
        state.counters["open_longest_stall_ms"] = open.longestMs;
        state.counters["open_total_ms"] = open.totalMs;

        QTextCursor cursor(edit->document());
        // Puts the cursor just before the first space in the second half, so the first letters
        // lengthen an existing word and the first typed space ends it.
        cursor.setPosition(longParagraph().indexOf(QLatin1Char(' '), longParagraph().size() / 2));
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
        StallWatch().run([] { return false; }, 300);
        std::vector<double> keys;
        std::vector<double> rechecks;
        const QString letters = QStringLiteral("the quick brown fox ");
        // Goes through the 20 characters twice. With 40 samples the 99th percentile is the slowest
        // key.
        for (int i = 0; i < 40; ++i) {
            const QChar c = letters.at(i % letters.size());
            QKeyEvent press(QEvent::KeyPress, c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
            if (highlighter)
                highlighter->spentNs = 0;
            QElapsedTimer clock;
            clock.start();
            QCoreApplication::sendEvent(edit.get(), &press);
            QCoreApplication::sendEvent(edit.get(), &release);
            keys.push_back(clock.nsecsElapsed() / 1e3);
            if (highlighter)
                rechecks.push_back(highlighter->spentNs / 1e3);
            QCoreApplication::processEvents();
        }
        const double keyP99 = percentile(keys, 0.99);
        state.counters["key_p99_us"] = keyP99;
        if (highlighter) {
            state.counters["recheck_p99_us"] = percentile(rechecks, 0.99);
            // Both baselines are set together by the plain run, so testing one of them is enough
            // for both ratios.
            if (g_longParagraphPlainKeyUs > 0) {
                state.counters["key_p99_ratio_to_plain"] = keyP99 / g_longParagraphPlainKeyUs;
                state.counters["open_longest_stall_ratio_to_plain"] = open.longestMs / g_longParagraphPlainStallMs;
            }
        } else {
            g_longParagraphPlainKeyUs = keyP99;
            g_longParagraphPlainStallMs = open.longestMs;
        }
    }
}

void BM_LongParagraphPlain(benchmark::State &state)
{
    openAndTypeInLongParagraph(state, false);
}
BENCHMARK(BM_LongParagraphPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LongParagraphHighlighted(benchmark::State &state)
{
    openAndTypeInLongParagraph(state, true);
}
BENCHMARK(BM_LongParagraphHighlighted)->Unit(benchmark::kMillisecond)->Iterations(1);

// The second field of statm is the number of resident pages, counted here as 4 kB each: 25,000
// pages give 100,000 kB. The result is 0 when the file cannot be read.
long residentKilobytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLong() * 4;
}

// The first speller of a language loads its dictionary; ten more of the
// same language must cost next to nothing.
void BM_MemoryPerLanguage(benchmark::State &state)
{
    for (auto _ : state) {
        const long before = residentKilobytes();
        auto first = std::make_unique<Orthon::Speller>(QStringLiteral("en_US"));
        const long afterFirst = residentKilobytes();
        // Holds all ten until the last measurement, while the first speller is still alive too, so
        // memory they share is counted once and none is released early.
        std::vector<std::unique_ptr<Orthon::Speller>> more;
        for (int i = 0; i < 10; ++i)
            more.push_back(std::make_unique<Orthon::Speller>(QStringLiteral("en_US")));
        const long afterMore = residentKilobytes();
        state.counters["first_speller_kB"] = double(afterFirst - before);
        state.counters["ten_more_kB"] = double(afterMore - afterFirst);
        // The lower bound of 1 avoids dividing by zero or by a negative number when resident
        // memory did not grow. If the first speller takes 40,000 kB and the ten others 400 kB, the
        // ratio is 0.01.
        state.counters["ten_more_ratio"] = double(afterMore - afterFirst) / std::max(1L, afterFirst - before);
    }
}
BENCHMARK(BM_MemoryPerLanguage)->Iterations(1)->Unit(benchmark::kMillisecond);
}

// Sets up an environment of its own before any speller exists, so personal word lists and settings
// of the user neither change the figures nor get changed. The temporary directory is declared
// first and so outlives the application object.
int main(int argc, char **argv)
{
    QTemporaryDir configuration;
    // Enchant looks for the user's configuration and personal word lists in this directory, which
    // is empty at the start of each run.
    qputenv("ENCHANT_CONFIG_DIR", QFile::encodeName(configuration.path()));
    // Sends the user-specific locations of QStandardPaths to separate test directories.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
