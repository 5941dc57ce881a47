// Indenting and dedenting one item of a long list.
//
// Each benchmark times, in each iteration and in documents of the same size
// (5,000 paragraphs, or 20,000), a Tab and a Shift+Tab on the middle item of
// a long list and on the middle item of a 50-item list followed by plain
// paragraphs. The counter "ratio" is the long list's time divided by the
// short list's: near 1 when the work follows the affected list, not the
// document; the iteration time is the long list's.

#include <nestedlisthelper_p.h>

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
using Clock = std::chrono::steady_clock;

// `paragraphs` paragraphs of which the first `listItems` form one list.
std::unique_ptr<QTextEdit> makeDocument(int paragraphs, int listItems)
{
    auto edit = std::make_unique<QTextEdit>();
    QTextCursor cursor(edit->document());
    cursor.beginEditBlock();
    for (int i = 0; i < paragraphs; ++i) {
        if (i > 0)
            cursor.insertBlock();
        if (i == 0 && listItems > 0)
            cursor.createList(QTextListFormat::ListDisc);
        else if (i == listItems)
            cursor.setBlockFormat(QTextBlockFormat());
        cursor.insertText(QStringLiteral("paragraph number %1").arg(i));
    }
    cursor.endEditBlock();
    Q_ASSERT(edit->document()->firstBlock().textList()->count() == qMax(1, listItems));
    return edit;
}

double indentAndDedent(QTextEdit &edit, NestedListHelper &helper, int block)
{
    QTextCursor cursor(edit.document()->findBlockByNumber(block));
    edit.setTextCursor(cursor);
    const auto start = Clock::now();
    helper.changeIndent(1);
    helper.changeIndent(-1);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_IndentInLongList(benchmark::State &state)
{
    const int paragraphs = int(state.range(0));
    auto longList = makeDocument(paragraphs, paragraphs);
    auto shortList = makeDocument(paragraphs, 50);
    NestedListHelper longHelper(longList.get());
    NestedListHelper shortHelper(shortList.get());
    double longSeconds = 0;
    double shortSeconds = 0;
    for (auto _ : state) {
        const double seconds = indentAndDedent(*longList, longHelper, paragraphs / 2);
        longSeconds += seconds;
        shortSeconds += indentAndDedent(*shortList, shortHelper, 25);
        state.SetIterationTime(seconds);
    }
    state.counters["ratio"] = longSeconds / shortSeconds;
    state.counters["ms"] = 1000 * longSeconds / double(state.iterations());
}

} // namespace

BENCHMARK(BM_IndentInLongList)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
