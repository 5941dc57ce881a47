// The rich text editor on a 1 MB document of headings, lists, links and
// formatted runs.
//
// Each benchmark times, in each iteration, the editor and a baseline on the
// same document: toCleanHtml() against QTextEdit::toHtml(), toMarkdown()
// against QTextDocument::toMarkdown(), and a keystroke typed into a heading
// against the same keystroke in a normal paragraph. The counter "ratio" is
// the editor's time divided by the baseline's. The Markdown is timed twice:
// on the document as it is, and with underlined words and bullets nested in
// numbers, which the editor writes differently from Qt (on a copy).

#include <zrichtextedit.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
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

// About 1 MB of text: sections of a heading, a paragraph with bold, italic
// and a link, an empty line and a nested list.
QString richDocument()
{
    QString html;
    int section = 0;
    while (html.size() < 2300000) {
        html += QStringLiteral("<h2>Section %1</h2>"
                               "<p>Some <b>bold</b> words, <i>italic</i> ones and "
                               "<a href=\"https://example.org/%1\">a link</a> in a paragraph.</p><p></p>"
                               "<ul><li>first item<ul><li>nested item</li></ul></li><li>second item</li></ul>"
                               "<ol><li>one</li><li>two</li></ol>")
                    .arg(section++);
    }
    return html;
}

// The same with an underlined word in each paragraph and bullets nested in
// the numbered lists.
QString rewrittenDocument()
{
    QString html = richDocument();
    html.replace(QStringLiteral("<i>italic</i>"), QStringLiteral("<u>underlined</u>"));
    html.replace(QStringLiteral("<li>one</li>"), QStringLiteral("<li>one<ul><li>bullet</li></ul></li>"));
    return html;
}

ZRichTextEdit &sharedEditor()
{
    static ZRichTextEdit *editor = [] {
        auto *edit = new ZRichTextEdit;
        edit->setTextOrHtml(richDocument());
        edit->resize(800, 600);
        edit->show();
        QCoreApplication::processEvents();
        return edit;
    }();
    return *editor;
}

void BM_CleanHtml(benchmark::State &state)
{
    ZRichTextEdit &edit = sharedEditor();
    double cleanSeconds = 0;
    double baselineSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(edit.toCleanHtml());
        const double seconds = secondsSince(start);
        cleanSeconds += seconds;
        start = Clock::now();
        benchmark::DoNotOptimize(edit.QTextEdit::toHtml());
        baselineSeconds += secondsSince(start);
        state.SetIterationTime(seconds);
    }
    state.counters["ratio"] = cleanSeconds / baselineSeconds;
    state.counters["MB"] = double(edit.toPlainText().size()) / 1e6;
}

void timeMarkdown(benchmark::State &state, const ZRichTextEdit &edit)
{
    double markdownSeconds = 0;
    double baselineSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(edit.toMarkdown());
        const double seconds = secondsSince(start);
        markdownSeconds += seconds;
        start = Clock::now();
        benchmark::DoNotOptimize(edit.document()->toMarkdown(QTextDocument::MarkdownDialectGitHub));
        baselineSeconds += secondsSince(start);
        state.SetIterationTime(seconds);
    }
    state.counters["ratio"] = markdownSeconds / baselineSeconds;
    state.counters["MB"] = double(edit.toPlainText().size()) / 1e6;
}

void BM_Markdown(benchmark::State &state)
{
    timeMarkdown(state, sharedEditor());
}

void BM_MarkdownRewritten(benchmark::State &state)
{
    static ZRichTextEdit *edit = [] {
        auto *editor = new ZRichTextEdit;
        editor->setTextOrHtml(rewrittenDocument());
        return editor;
    }();
    timeMarkdown(state, *edit);
}

// Types a letter and takes it back with Backspace at the given position.
double typeAt(ZRichTextEdit &edit, int position)
{
    QTextCursor cursor(edit.document());
    cursor.setPosition(position);
    edit.setTextCursor(cursor);
    const auto start = Clock::now();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(&edit, &press);
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &backspace);
    QCoreApplication::processEvents();
    return secondsSince(start);
}

void BM_KeystrokeInHeading(benchmark::State &state)
{
    ZRichTextEdit &edit = sharedEditor();
    const QTextBlock middle = edit.document()->findBlockByNumber(edit.document()->blockCount() / 2);
    QTextBlock heading = middle;
    while (heading.blockFormat().headingLevel() == 0)
        heading = heading.next();
    const QTextBlock paragraph = heading.next();
    double headingSeconds = 0;
    double paragraphSeconds = 0;
    for (auto _ : state) {
        const double seconds = typeAt(edit, heading.position() + 3);
        headingSeconds += seconds;
        paragraphSeconds += typeAt(edit, paragraph.position() + 3);
        state.SetIterationTime(seconds);
    }
    state.counters["ratio"] = headingSeconds / paragraphSeconds;
}

} // namespace

BENCHMARK(BM_CleanHtml)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Markdown)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkdownRewritten)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeInHeading)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
