// Moving the cursor through a 1 MB rich document with the rich text
// widget's actions plugged in.
//
// Two shown main windows hold the same document of differently formatted
// runs (bold, italic, underlined, larger, in lists and headings): one a bare
// ZRichTextEdit, the other a ZRichTextWidget whose 24 actions sit in a menu
// bar and a tool bar. Each iteration presses Right once in each, so every
// few moves the actions' check marks and current items change. "move" times
// the key press alone, "move and paint" also the repaints it causes. The
// counter "ratio" is the widget's time divided by the bare editor's.

#include <zrichtextedit.h>
#include <zrichtextwidget.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QTextCursor>
#include <QTextList>
#include <QToolBar>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int documentSize = 1024 * 1024;

// Paragraphs of seven-character runs in turn plain, bold, italic, underlined
// and larger; every fifth paragraph a heading, every seventh a list item.
void fillDocument(QTextEdit &edit)
{
    QTextCharFormat formats[5];
    formats[1].setFontWeight(QFont::Bold);
    formats[2].setFontItalic(true);
    formats[3].setFontUnderline(true);
    formats[4].setFontPointSize(16);
    QTextCursor cursor(edit.document());
    cursor.beginEditBlock();
    int written = 0;
    for (int paragraph = 0; written < documentSize; ++paragraph) {
        if (paragraph > 0) {
            QTextBlockFormat block;
            block.setHeadingLevel(paragraph % 5 == 0 ? 2 : 0);
            cursor.insertBlock(block);
            if (paragraph % 7 == 0)
                cursor.createList(QTextListFormat::ListDisc);
        }
        for (int run = 0; run < 10; ++run) {
            cursor.insertText(QStringLiteral("abc def"), formats[(paragraph + run) % 5]);
            written += 7;
        }
    }
    cursor.endEditBlock();
    QTextCursor middle(edit.document());
    middle.setPosition(edit.document()->characterCount() / 2);
    edit.setTextCursor(middle);
}

struct Window {
    explicit Window(ZRichTextEdit *richTextEdit)
        : edit(richTextEdit)
    {
        window.setCentralWidget(edit);
        fillDocument(*edit);
        window.resize(1000, 700);
    }

    void plug(const QList<QAction *> &actions)
    {
        QMenu *menu = window.menuBar()->addMenu(QStringLiteral("Format"));
        QToolBar *toolBar = window.addToolBar(QStringLiteral("Format"));
        menu->addActions(actions);
        toolBar->addActions(actions);
    }

    void show()
    {
        window.show();
        QApplication::processEvents();
    }

    double pressRight(bool paint)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
        const auto start = Clock::now();
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
        if (paint)
            QApplication::processEvents();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    QMainWindow window;
    ZRichTextEdit *edit;
};

void moveThroughDocument(benchmark::State &state, bool paint)
{
    Window bare(new ZRichTextEdit);
    auto *widget = new ZRichTextWidget;
    Window withActions(widget);
    withActions.plug(widget->createActions());
    widget->setActionsEnabled(true);
    bare.show();
    withActions.show();
    double bareSeconds = 0;
    double widgetSeconds = 0;
    for (auto _ : state) {
        bareSeconds += bare.pressRight(paint);
        const double seconds = withActions.pressRight(paint);
        widgetSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["ratio"] = widgetSeconds / bareSeconds;
    state.counters["us"] = 1e6 * widgetSeconds / double(state.iterations());
    state.counters["bare_us"] = 1e6 * bareSeconds / double(state.iterations());
}

void BM_CursorMove(benchmark::State &state)
{
    moveThroughDocument(state, false);
}

void BM_CursorMoveAndPaint(benchmark::State &state)
{
    moveThroughDocument(state, true);
}

} // namespace

BENCHMARK(BM_CursorMove)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_CursorMoveAndPaint)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
