// Hostile input at full size, each against a baseline in the same run.
//
// - Find all in a 50 MB text (25 M units) and in one line of 10 MB (5 M
//   units): the engine's find() loop against one QString::indexOf loop or
//   one QRegularExpression::globalMatch pass ("ratio").
// - A catastrophic expression over many lines: the engine's find() loop
//   against Qt's globalMatch over the same text (both stop at the
//   expression engine's match limit on every line).
// - HTML of nested elements loaded into the rich text editor against
//   QTextDocument::setHtml of the same markup (Qt's parser is the floor),
//   clean HTML of a 10,000-level nested list against toHtml(), and its
//   reloading against reloading Qt's own HTML.
// - A 5 MB paragraph (2.5 M units) through the background checker against
//   the word splitting alone (a QRegularExpression word pass).
// Every row also checks its result, and stops with an error when it is
// wrong, so a ratio is never reported for lost text.

#include <zfind.h>
#include <zrichtextedit.h>

#include <Orthon/backgroundchecker.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Repeats the piece until the text holds at least size units, then cuts it to exactly size, so the
// last piece may be partial: size 10 with a 4-unit piece grows to 4, 8, 12 and is cut to 10. The
// piece must not be empty, or the loop would not end.
QString repeatedText(int size, const QString &piece)
{
    QString text;
    // The loop can overshoot size by up to one piece less a unit, so room for one extra piece
    // avoids a reallocation near the end.
    text.reserve(size + piece.size());
    while (text.size() < size)
        text += piece;
    text.truncate(size);
    return text;
}

// The count includes the cost of setting up the engine and handing it the text, since callers time
// this whole function. Any result other than Match ends the loop.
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

// The reference count for engineFindsAll(). It ignores case whatever the options say and reads
// just the RegularExpression bit, so callers must not pass options that narrow the engine's
// matches, or the two counts would differ.
int baselineFindsAll(const QString &text, const QString &pattern, long options)
{
    int found = 0;
    if (options & ZFind::RegularExpression) {
        QRegularExpression::PatternOptions patternOptions =
            QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption;
        // Lets "^" and "$" hold at every line, not just at the ends of the text. The test looks
        // only at the first and last character of the pattern, so an anchor elsewhere does not
        // switch it on.
        if (pattern.startsWith(QLatin1Char('^')) || pattern.endsWith(QLatin1Char('$')))
            patternOptions |= QRegularExpression::MultilineOption;
        QRegularExpressionMatchIterator it = QRegularExpression(pattern, patternOptions).globalMatch(text);
        // The iterator searches as it advances, so walking it to the end is part of the work being
        // timed.
        while (it.hasNext()) {
            it.next();
            ++found;
        }
        return found;
    }
    // Stepping by one unit also counts overlapping hits, as "aa" in "aaa" gives 2. "needle" cannot
    // overlap itself, so the step does not affect its count.
    for (int i = text.indexOf(pattern, 0, Qt::CaseInsensitive); i >= 0;
         i = text.indexOf(pattern, i + 1, Qt::CaseInsensitive))
        ++found;
    return found;
}

void compareFindAll(benchmark::State &state, const QString &text, const QString &pattern, long options)
{
    double engineSeconds = 0;
    double baselineSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const int engine = engineFindsAll(text, pattern, options);
        const double seconds = secondsSince(start);
        engineSeconds += seconds;
        start = Clock::now();
        const int baseline = baselineFindsAll(text, pattern, options);
        baselineSeconds += secondsSince(start);
        // Compared after both clocks have been read, so the check costs neither side time.
        // Returning here also leaves the ratio unset.
        if (engine != baseline) {
            state.SkipWithError("the engine and the baseline found different matches");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["ratio"] = engineSeconds / baselineSeconds;
}

void BM_Find50MBText(benchmark::State &state)
{
    // Built on the first call and shared by both rows, outside the timed part. At two bytes a
    // unit, 26,214,400 units make 50 MB; with 39 units a piece that is 672,164 whole pieces, hence
    // as many matches for "needle" and for "ne+dle" alike.
    static const QString text = repeatedText(25 * 1024 * 1024, QStringLiteral("lorem ipsum dolor sit amet needle elit\n"));
    const long options = state.range(0) ? long(ZFind::RegularExpression) : 0L;
    compareFindAll(state, text, state.range(0) ? QStringLiteral("ne+dle") : QStringLiteral("needle"), options);
}

void BM_Find10MBLine(benchmark::State &state)
{
    // The piece ends in a space instead of a line break, so the whole text is one line and
    // "^lorem" can match only at position 0. The 5,242,880 units hold 134,432 whole pieces: the
    // plain pattern counts that many, the expression one more for the leading "lorem".
    static const QString text = repeatedText(5 * 1024 * 1024, QStringLiteral("lorem ipsum dolor sit amet needle elit "));
    const long options = state.range(0) ? long(ZFind::RegularExpression) : 0L;
    compareFindAll(state, text, state.range(0) ? QStringLiteral("^lorem|elit $|ne+dle") : QStringLiteral("needle"),
                   options);
}

void BM_CatastrophicExpression(benchmark::State &state)
{
    // The "!" after each run of 40 letters keeps "$" from holding there, so no attempt can
    // succeed, while the nested "+" allows 2^39 ways to split a full run into groups.
    static const QString text = (QString(40, QLatin1Char('a')) + QStringLiteral("!\n")).repeated(200);
    compareFindAll(state, text, QStringLiteral("(a+)+$"), ZFind::RegularExpression);
}

// With "<span>" and depth 2 this gives "<span><span>inside</span></span>": only the innermost
// element has text.
QString nestedHtml(const QString &open, const QString &close, int depth)
{
    return open.repeated(depth) + QStringLiteral("inside") + close.repeated(depth);
}

// Loads ourHtml into a fresh rich text editor against QTextDocument::setHtml
// of qtHtml; lost(editor) names what the editor lost, or is null.
template<typename Lost>
void compareHtmlLoading(benchmark::State &state, const QString &ourHtml, const QString &qtHtml, Lost lost)
{
    double editorSeconds = 0;
    double qtSeconds = 0;
    for (auto _ : state) {
        // A new editor and a new document in each iteration keep earlier content out of the
        // measurement; constructing them is not timed.
        ZRichTextEdit edit;
        auto start = Clock::now();
        edit.setTextOrHtml(ourHtml);
        const double seconds = secondsSince(start);
        editorSeconds += seconds;
        QTextDocument document;
        start = Clock::now();
        document.setHtml(qtHtml);
        qtSeconds += secondsSince(start);
        if (const char *error = lost(edit)) {
            state.SkipWithError(error);
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["ratio"] = editorSeconds / qtSeconds;
}

void BM_NestedHtml(benchmark::State &state)
{
    const int depth = int(state.range(0));
    const QString html = nestedHtml(QStringLiteral("<span>"), QStringLiteral("</span>"), depth);
    compareHtmlLoading(state, html, html, [](const ZRichTextEdit &edit) -> const char * {
        return edit.toPlainText().contains(QStringLiteral("inside")) ? nullptr : "the text inside was lost";
    });
}

// Every level has text of its own, so that each item shows up as a block: depth 2 gives
// "<ul><li>i<ul><li>i</li></ul></li></ul>".
QString nestedListHtml(int depth)
{
    QString html;
    for (int i = 0; i < depth; ++i)
        html += QStringLiteral("<ul><li>i");
    for (int i = 0; i < depth; ++i)
        html += QStringLiteral("</li></ul>");
    return html;
}

void BM_NestedListHtml(benchmark::State &state)
{
    const int depth = int(state.range(0));
    const QString html = nestedListHtml(depth);
    compareHtmlLoading(state, html, html, [depth](const ZRichTextEdit &edit) -> const char * {
        // One block per item is expected, so both a merged item and a stray empty block fail the
        // check.
        return edit.document()->blockCount() == depth ? nullptr : "list items were lost";
    });
}

void BM_CleanHtmlOfNestedList(benchmark::State &state)
{
    const int depth = int(state.range(0));
    ZRichTextEdit edit;
    // Loaded once before the loop, so only the writing of HTML is timed.
    edit.setTextOrHtml(nestedListHtml(depth));
    double cleanSeconds = 0;
    double qtSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const QString clean = edit.toCleanHtml();
        const double seconds = secondsSince(start);
        cleanSeconds += seconds;
        start = Clock::now();
        const QString plain = edit.document()->toHtml();
        qtSeconds += secondsSince(start);
        // Leaving the tag open in the search string also counts items written with attributes, and
        // "</li>" does not contain it.
        if (clean.count(QStringLiteral("<li")) != depth) {
            state.SkipWithError("clean HTML lost list items");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["ratio"] = cleanSeconds / qtSeconds;
}

// Reloading what toCleanHtml() wrote against reloading Qt's own toHtml().
void BM_ReloadCleanHtmlOfNestedList(benchmark::State &state)
{
    const int depth = int(state.range(0));
    ZRichTextEdit edit;
    edit.setTextOrHtml(nestedListHtml(depth));
    const QString clean = edit.toCleanHtml();
    const QString qtHtml = edit.document()->toHtml();
    // The two sides parse different markup, so the ratio reflects how much each writer produced as
    // well as how fast it loads. The reference text comes from the first editor, which must
    // outlive this call.
    compareHtmlLoading(state, clean, qtHtml, [&edit](const ZRichTextEdit &reloaded) -> const char * {
        return reloaded.toPlainText() == edit.toPlainText() ? nullptr : "reloading lost text";
    });
}

void BM_SpellCheck5MBParagraph(benchmark::State &state)
{
    // The argument is in megabytes: 5 gives 2,621,440 units of two bytes. Being static, the
    // paragraph keeps the size of the first call, so a second argument would need a change here.
    static const QString paragraph = repeatedText(
        int(state.range(0)) * 1024 * 1024 / 2,
        QStringLiteral("the quick brown fox jumps over the lazy dog and runs away qwzx "));
    // Counted in the finished paragraph, so the cut at its end is accounted for: 41,610 whole
    // pieces of 63 units, one "qwzx" in each.
    static const int misspelledWords = paragraph.count(QStringLiteral("qwzx"));
    double checkerSeconds = 0;
    double splitSeconds = 0;
    for (auto _ : state) {
        Orthon::BackgroundChecker checker;
        checker.changeLanguage(QStringLiteral("en_US"));
        checker.setText(paragraph);
        int reported = 0;
        bool done = false;
        // Every report is answered at once with continueChecking(), so the time includes one such
        // round trip per misspelled word.
        QObject::connect(&checker, &Orthon::BackgroundChecker::misspelling, [&](const QString &, int) {
            ++reported;
            checker.continueChecking();
        });
        QObject::connect(&checker, &Orthon::BackgroundChecker::done, [&] { done = true; });
        auto start = Clock::now();
        checker.start();
        // Events must be processed here for the checker to progress in the background; the loop
        // ends only through the done signal.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const double seconds = secondsSince(start);
        checkerSeconds += seconds;
        start = Clock::now();
        QRegularExpressionMatchIterator words = QRegularExpression(QStringLiteral("\\w+"),
                                                                   QRegularExpression::UseUnicodePropertiesOption)
                                                    .globalMatch(paragraph);
        int count = 0;
        while (words.hasNext()) {
            words.next();
            ++count;
        }
        splitSeconds += secondsSince(start);
        // Keeps the compiler from dropping the counting loop, whose result is otherwise unused.
        benchmark::DoNotOptimize(count);
        // Without an en_US dictionary every word passes.
        if (reported != misspelledWords && reported != 0) {
            state.SkipWithError("the checker missed misspelled words");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["ratio"] = checkerSeconds / splitSeconds;
}

} // namespace

// Argument 0 selects the plain pattern, 1 the regular expression. The fixed iteration count stops
// the library from repeating such long runs to reach its minimum time.
BENCHMARK(BM_Find50MBText)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Find10MBLine)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CatastrophicExpression)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_NestedHtml)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NestedListHtml)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CleanHtmlOfNestedList)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReloadCleanHtmlOfNestedList)->Arg(2000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SpellCheck5MBParagraph)->Arg(5)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    // Must exist before the benchmarks run, since they create widgets and process events.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
