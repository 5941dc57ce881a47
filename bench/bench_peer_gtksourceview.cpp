// The search context's replace-all against GtkSourceView 5's
// gtk_source_search_context_replace_all() on the same 5 MiB text and
// replacement (14,000 matches per MiB), in the same run: every iteration
// runs ours in a shown and in a never shown QTextEdit, the hand-written
// cursor loop in a shown QTextEdit, and the peer program
// (peer_gtksourceview_replaceall, GTK in a process of its own) once with a
// shown GtkSourceView and once with a bare buffer. Each side times itself,
// so process start-up and loading stay out: ours and the hand loop until
// Qt's event loop has run once more (a QTextEdit lays the changed text out
// before the edit block ends), GTK until its main loop is idle (a
// GtkTextView lays its lines out in idle time) and, for the shown view,
// also until the call returns ("..._return_ms"). The counters give ours
// against each: shown against shown ("ours_vs_gtksourceview_shown"), never
// shown against the bare buffer ("hidden_vs_gtksourceview_buffer"). Run it
// on an X server (tests/run-on-xvfb): the shown GTK view needs one.

#include "benchreplaceall.h"

#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>

namespace
{
using namespace BenchReplaceAll;

constexpr int megabytes = 5;

struct PeerRun {
    qint64 ns = -1;
    qint64 returnNs = -1;
    int replacements = -1;
    qint64 resultBytes = -1;
};

PeerRun runPeer(const QString &file, bool shown)
{
    QProcess process;
    process.start(
        QStringLiteral(QUELORA_GTKSOURCEVIEW_PEER),
        {file, pattern(), replacement(), QStringLiteral("1"), shown ? QStringLiteral("1") : QStringLiteral("0")});
    PeerRun run;
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning("%s", process.readAllStandardError().constData());
        return run;
    }
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() == 4) {
        run.ns = fields.at(0).toLongLong();
        run.returnNs = fields.at(1).toLongLong();
        run.replacements = fields.at(2).toInt();
        run.resultBytes = fields.at(3).toLongLong();
    }
    return run;
}

void BM_ReplaceAllVsGtkSourceView(benchmark::State &state)
{
    const QString text = documentText(megabytes);
    QTemporaryDir directory;
    const QString file = directory.filePath(QStringLiteral("text.txt"));
    if (!writeText(file, text)) {
        state.SkipWithError("cannot write the text for the peer");
        return;
    }
    std::unique_ptr<QTextEdit> edit = editor(true);
    ZSearchContext context(edit->document());
    std::unique_ptr<QTextEdit> hiddenEdit = editor(false);
    ZSearchContext hiddenContext(hiddenEdit->document());
    qint64 ours = std::numeric_limits<qint64>::max();
    qint64 hidden = ours;
    qint64 hand = ours;
    qint64 peerShown = ours;
    qint64 peerShownReturn = ours;
    qint64 peerBuffer = ours;
    int replacements = 0;
    for (auto _ : state) {
        context.setSettings(ZSearchSettings());
        load(edit.get(), text);
        const qint64 oursNow = timeToIdle([&] { replacements = contextReplaceAll(context, pattern(), replacement()); });
        const qint64 resultBytes = edit->toPlainText().toUtf8().size();
        load(edit.get(), text);
        hand = std::min(hand, timeToIdle([&] { handLoop(edit.get(), pattern(), replacement()); }));
        hiddenContext.setSettings(ZSearchSettings());
        load(hiddenEdit.get(), text);
        hidden = std::min(hidden, timeToIdle([&] { contextReplaceAll(hiddenContext, pattern(), replacement()); }));
        const PeerRun shown = runPeer(file, true);
        const PeerRun buffer = runPeer(file, false);
        if (shown.ns < 0 || buffer.ns < 0) {
            state.SkipWithError("the GtkSourceView peer did not run");
            return;
        }
        if (shown.replacements != replacements || buffer.replacements != replacements
            || shown.resultBytes != resultBytes || buffer.resultBytes != resultBytes)
            state.SkipWithError("GtkSourceView and the search context disagree");
        ours = std::min(ours, oursNow);
        peerShown = std::min(peerShown, shown.ns);
        peerShownReturn = std::min(peerShownReturn, shown.returnNs);
        peerBuffer = std::min(peerBuffer, buffer.ns);
        state.SetIterationTime(double(oursNow) / 1e9);
    }
    state.counters["matches"] = replacements;
    reportAgainstOurs(
        state, ours,
        {{"hand", hand}, {"gtksourceview_shown", peerShown}, {"gtksourceview_shown_return", peerShownReturn}});
    state.counters["hidden_ms"] = double(hidden) / 1e6;
    state.counters["gtksourceview_buffer_ms"] = double(peerBuffer) / 1e6;
    state.counters["hidden_vs_gtksourceview_buffer"] = double(hidden) / double(peerBuffer);
    state.counters["gtksourceview_shown_return_vs_hand"] = double(peerShownReturn) / double(hand);
}
}

BENCHMARK(BM_ReplaceAllVsGtkSourceView)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchReplaceAll::runWithApplication(argc, argv);
}
