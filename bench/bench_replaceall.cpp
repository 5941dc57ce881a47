// Replace-all of a length-changing word (14,000 matches per MiB) in a shown
// QTextEdit, at 1, 2, 4 and 8 MiB. In every iteration and on the same text:
// - the search context's replaceAll(): a context bound to the editor's
//   document is set to the word and asked within the measured time (it
//   reads the text itself);
// - the baseline: the loop a Qt developer writes by hand, positions from
//   toPlainText() by QRegularExpression, then cursor edits from the last
//   match to the first in one edit block.
// Both are timed until the event loop is idle again (layout, painting). The
// rows with shown:0 use an editor that is never shown, which has no layout
// to update: what is left is the edits and the searching.
// The counters: "ours_vs_hand" (below 1 is faster than the hand loop), the
// best times, and from 2 MiB on how each grows against its 1 MiB time
// ("ours_x_1MiB", "hand_x_1MiB"; linear is the size in MiB). Run it on an X
// server (tests/run-on-xvfb) or with QT_QPA_PLATFORM=offscreen.

#include "benchreplaceall.h"

#include <QMap>

#include <algorithm>
#include <limits>

namespace
{
using namespace BenchReplaceAll;

struct Best {
    qint64 ours = std::numeric_limits<qint64>::max();
    qint64 hand = std::numeric_limits<qint64>::max();
};

// The best times by size and shown, so that larger sizes can be set against 1 MiB.
QMap<QPair<int, bool>, Best> &bestBySize()
{
    static QMap<QPair<int, bool>, Best> best;
    return best;
}

void BM_ReplaceAll(benchmark::State &state)
{
    const int megabytes = int(state.range(0));
    const bool shown = state.range(1) != 0;
    const QString text = documentText(megabytes);
    std::unique_ptr<QTextEdit> edit = editor(shown);
    ZSearchContext context(edit->document());
    Best best;
    int replacements = 0;
    bool checked = false;
    int iteration = 0;
    for (auto _ : state) {
        // Alternating which runs first spreads what one run leaves the other.
        qint64 ours = 0;
        qint64 hand = 0;
        QString handResult;
        for (int turn = 0; turn < 2; ++turn) {
            context.setSettings(ZSearchSettings());
            load(edit.get(), text);
            if ((turn == 0) == (iteration % 2 == 0)) {
                hand =
                    timeToIdle([&] { replacements = handLoop(edit.get(), pattern(), BenchReplaceAll::replacement()); });
                if (!checked)
                    handResult = edit->toPlainText();
            } else {
                int ourReplacements = 0;
                ours = timeToIdle(
                    [&] { ourReplacements = contextReplaceAll(context, pattern(), BenchReplaceAll::replacement()); });
                benchmark::DoNotOptimize(ourReplacements);
            }
            // The first iteration runs the hand loop first; both results are compared once.
            if (!checked && turn == 1) {
                if (edit->toPlainText() != handResult)
                    state.SkipWithError("the replace-all and the hand loop disagree");
                checked = true;
            }
        }
        ++iteration;
        best.ours = std::min(best.ours, ours);
        best.hand = std::min(best.hand, hand);
        state.SetIterationTime(double(ours) / 1e9);
    }
    bestBySize()[qMakePair(megabytes, shown)] = best;
    state.counters["matches"] = replacements;
    reportAgainstOurs(state, best.ours, {{"hand", best.hand}});
    const auto one = bestBySize().constFind(qMakePair(1, shown));
    if (megabytes > 1 && one != bestBySize().constEnd()) {
        state.counters["ours_x_1MiB"] = double(best.ours) / double(one->ours);
        state.counters["hand_x_1MiB"] = double(best.hand) / double(one->hand);
    }
}
}

BENCHMARK(BM_ReplaceAll)
    ->ArgNames({"MiB", "shown"})
    ->ArgsProduct({{1, 2, 4, 8}, {1, 0}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchReplaceAll::runWithApplication(argc, argv);
}
