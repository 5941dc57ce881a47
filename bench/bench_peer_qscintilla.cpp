// The search context against QScintilla's search on the same 5 MiB text
// (14,000 matches per MiB), each in a shown editor, in the same run:
// - replace-all of a length-changing word: ours (ZSearchContext in a shown
//   and in a never shown QTextEdit), the hand-written cursor loop in a shown
//   QTextEdit, and QScintilla's target search and replace
//   (SCI_SEARCHINTARGET / SCI_REPLACETARGET in one undo action), each timed
//   until the event loop is idle again. QScintilla
//   handles each change's notification in time that grows with the text,
//   so its loop is quadratic; with the notifications off for the loop
//   (SCI_SETMODEVENTMASK 0, "quiet") it is linear. The quadratic one runs
//   on 256 KiB only, the quiet one on 256 KiB and 5 MiB;
// - the count: ours from setting the search to the announced total with the
//   event loop running, QScintilla's search loop, and one pass of
//   QRegularExpression::globalMatch.
// The counters give ours against each ("ours_vs_qscintilla", ...). Run it
// on an X server (tests/run-on-xvfb) or with QT_QPA_PLATFORM=offscreen.

#include "benchreplaceall.h"

#include <Qsci/qsciscintilla.h>

#include <QEventLoop>

#include <algorithm>
#include <limits>

namespace
{
using namespace BenchReplaceAll;

constexpr int megabytes = 5;

// The first kibibytes of the text, in whole lines.
QString textOfKiB(int kibibytes)
{
    QString text = documentText(kibibytes / 1024 + 1);
    text.truncate(text.lastIndexOf(QLatin1Char('\n'), kibibytes * 1024) + 1);
    return text;
}

std::unique_ptr<QsciScintilla> shownScintilla()
{
    std::unique_ptr<QsciScintilla> edit(new QsciScintilla);
    edit->setUtf8(true);
    edit->resize(800, 600);
    edit->show();
    if (!QTest::qWaitForWindowExposed(edit.get()))
        qWarning("The QScintilla editor was not shown; the figures mean little.");
    return edit;
}

void loadScintilla(QsciScintilla *edit, const QString &text)
{
    edit->setText(text);
    edit->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    QApplication::processEvents();
}

// QScintilla's way of replacing every match: searches in a target range
// that runs from the last replacement to the end, in one undo action.
int scintillaReplaceAll(QsciScintilla *edit, const QByteArray &word, const QByteArray &replacement, bool quiet)
{
    const long eventMask = edit->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
    if (quiet)
        edit->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
    edit->SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, QsciScintillaBase::SCFIND_MATCHCASE);
    edit->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    long start = 0;
    int replacements = 0;
    for (;;) {
        edit->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, static_cast<unsigned long>(start));
        edit->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND,
                            static_cast<unsigned long>(edit->SendScintilla(QsciScintillaBase::SCI_GETLENGTH)));
        const long found = edit->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                                               static_cast<unsigned long>(word.size()), word.constData());
        if (found < 0)
            break;
        const long inserted = edit->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                                                  static_cast<unsigned long>(replacement.size()),
                                                  replacement.constData());
        start = found + inserted;
        ++replacements;
    }
    edit->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
    if (quiet)
        edit->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, static_cast<unsigned long>(eventMask));
    return replacements;
}

int scintillaCount(QsciScintilla *edit, const QByteArray &word)
{
    edit->SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, QsciScintillaBase::SCFIND_MATCHCASE);
    const long length = edit->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    long start = 0;
    int count = 0;
    for (;;) {
        edit->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, static_cast<unsigned long>(start));
        edit->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(length));
        const long found = edit->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                                               static_cast<unsigned long>(word.size()), word.constData());
        if (found < 0)
            break;
        ++count;
        start = edit->SendScintilla(QsciScintillaBase::SCI_GETTARGETEND);
    }
    return count;
}

void BM_ReplaceAllVsQScintilla(benchmark::State &state)
{
    const QString text = textOfKiB(int(state.range(0)));
    const bool quiet = state.range(1) != 0;
    std::unique_ptr<QTextEdit> edit = editor(true);
    ZSearchContext context(edit->document());
    std::unique_ptr<QTextEdit> hiddenEdit = editor(false);
    ZSearchContext hiddenContext(hiddenEdit->document());
    std::unique_ptr<QsciScintilla> scintilla = shownScintilla();
    qint64 ours = std::numeric_limits<qint64>::max();
    qint64 hidden = ours;
    qint64 hand = ours;
    qint64 peer = ours;
    int replacements = 0;
    int peerReplacements = 0;
    for (auto _ : state) {
        context.setSettings(ZSearchSettings());
        load(edit.get(), text);
        const qint64 oursNow = timeToIdle([&] { replacements = contextReplaceAll(context, pattern(), replacement()); });
        const QString ourResult = edit->toPlainText();
        load(edit.get(), text);
        hand = std::min(hand, timeToIdle([&] { handLoop(edit.get(), pattern(), replacement()); }));
        hiddenContext.setSettings(ZSearchSettings());
        load(hiddenEdit.get(), text);
        hidden = std::min(hidden, timeToIdle([&] { contextReplaceAll(hiddenContext, pattern(), replacement()); }));
        loadScintilla(scintilla.get(), text);
        peer = std::min(peer, timeToIdle([&] {
                            peerReplacements =
                                scintillaReplaceAll(scintilla.get(), pattern().toUtf8(), replacement().toUtf8(), quiet);
                        }));
        if (peerReplacements != replacements || scintilla->text() != ourResult)
            state.SkipWithError("QScintilla and the search context disagree");
        ours = std::min(ours, oursNow);
        state.SetIterationTime(double(oursNow) / 1e9);
    }
    state.counters["matches"] = replacements;
    reportAgainstOurs(state, ours, {{"hand", hand}, {"qscintilla", peer}});
    // QScintilla lays out only the lines it shows; a never shown QTextEdit
    // lays out none.
    state.counters["hidden_ms"] = double(hidden) / 1e6;
    state.counters["hidden_vs_qscintilla"] = double(hidden) / double(peer);
}

void BM_CountVsQScintilla(benchmark::State &state)
{
    const QString text = documentText(megabytes);
    std::unique_ptr<QTextEdit> edit = editor(true);
    load(edit.get(), text);
    std::unique_ptr<QsciScintilla> scintilla = shownScintilla();
    loadScintilla(scintilla.get(), text);
    const QRegularExpression expression(pattern());
    qint64 ours = std::numeric_limits<qint64>::max();
    qint64 peer = ours;
    qint64 global = ours;
    int count = 0;
    for (auto _ : state) {
        qint64 oursNow = 0;
        {
            ZSearchContext context(edit->document());
            QEventLoop loop;
            QObject::connect(&context, &ZSearchContext::matchCountChanged, &loop, [&](int total) {
                count = total;
                loop.quit();
            });
            QElapsedTimer clock;
            clock.start();
            context.setSettings(ZSearchSettings(pattern(), ZSearchSettings::CaseSensitive));
            if (!context.isCountComplete())
                loop.exec();
            oursNow = clock.nsecsElapsed();
        }
        int peerCount = 0;
        peer = std::min(peer, timeToIdle([&] { peerCount = scintillaCount(scintilla.get(), pattern().toUtf8()); }));
        int globalCount = 0;
        QElapsedTimer clock;
        clock.start();
        QRegularExpressionMatchIterator it = expression.globalMatch(text);
        while (it.hasNext()) {
            it.next();
            ++globalCount;
        }
        global = std::min(global, clock.nsecsElapsed());
        if (peerCount != count || globalCount != count)
            state.SkipWithError("the counts disagree");
        ours = std::min(ours, oursNow);
        state.SetIterationTime(double(oursNow) / 1e9);
    }
    state.counters["matches"] = count;
    reportAgainstOurs(state, ours, {{"qscintilla", peer}, {"globalmatch", global}});
}
}

BENCHMARK(BM_ReplaceAllVsQScintilla)
    ->ArgNames({"KiB", "quiet"})
    ->Args({256, 0})
    ->Args({256, 1})
    ->Args({megabytes * 1024, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountVsQScintilla)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchReplaceAll::runWithApplication(argc, argv);
}
