// The rich text editor's setTextOrHtml() and toCleanHtml() on arbitrary
// HTML: tags Qt knows and does not know, lists nested any way, empty
// paragraphs, entities, broken markup and the very strings the cleaning
// looks for.
//
// Invariants:
// - setTextOrHtml() switches to rich mode only when Qt::mightBeRichText()
//   holds for the input (the editor's own test is stricter), and an editor
//   already rich stays rich;
// - the cleaned HTML, loaded into a fresh QTextDocument with setHtml(),
//   gives the editor's plain text and its list structure: for every block,
//   whether it is a list item, the list's style and indent, the item's
//   number, and which blocks share a list. Where Qt's own toHtml() does
//   not survive that reload either, the difference is Qt's and the input
//   is not judged.

#include "fuzzsupport.h"

#include <zrichtextedit.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace
{
const char *const fragments[] = {
    "<p>", "</p>", "<ul>", "</ul>", "<ol>", "</ol>", "<li>", "</li>", "<br>", "<br />",
    "<b>", "</b>", "<u>", "</u>", "<i>", "&nbsp;", "&amp;", "&lt;p&gt;", "<h1>", "</h1>",
    "<h3>", "<pre>", "</pre>", "<table><tr><td>", "</td><td>", "</td></tr></table>",
    "<a href=\"x\">", "</a>", "<hr>", "<div>", "</div>", "<blockquote>", "<span style=\"font-weight:600\">",
    "</span>", "<ul type=\"circle\">", "<ol type=\"a\">", "<ol start=\"3\">", "<ol type=\"I\">",
    "<ul style=\"margin-top: 0px; margin-bottom: 0px; margin-left: 0px; -qt-list-indent: 2;\">",
    "<ol style=\"margin-top: 0px; margin-bottom: 0px; margin-left: 0px; -qt-list-indent: 1;\">",
    "<ul style=\"margin-top: 0px; margin-bottom: 0px; margin-left: 0px;",
    "<p style=\"-qt-paragraph-type:empty; margin-top:0px;\"><br /></p>",
    "<p style=\"-qt-paragraph-type:empty;",
    "<li style=\"-qt-paragraph-type:empty;\"><br /></li>",
    "<p style=\"margin-left:20px; -qt-block-indent:2;\">", "<!-- x -->", "<style>p{}</style>",
    "<html><body>", "</body></html>", "<qt>", "<img src=\"none\">", "<sup>", "<sub>",
    "<li style=\" margin-top:12px;\">", "<p align=\"center\">", "<p dir=\"rtl\">",
    "a", "b c", " ", "\n", "\t", "x\ny", "<", ">", "&", "\"", "word"};

QString html(FuzzedDataProvider &in)
{
    QString result;
    const int pieces = in.ConsumeIntegralInRange<int>(0, 60);
    for (int i = 0; i < pieces && in.remaining_bytes() > 0; ++i) {
        const int choice = in.ConsumeIntegralInRange<int>(0, int(std::size(fragments)));
        if (choice == int(std::size(fragments)))
            result += Fuzz::text(in, 6);
        else
            result += QString::fromUtf8(fragments[choice]);
    }
    return result;
}

struct BlockShape {
    bool inList = false;
    int style = 0;
    int indent = 0;
    int itemNumber = -1;
    int listOrdinal = -1;  // which list, counted in order of first appearance

    bool operator==(const BlockShape &other) const
    {
        return inList == other.inList && style == other.style && indent == other.indent
            && itemNumber == other.itemNumber && listOrdinal == other.listOrdinal;
    }
};

QVector<BlockShape> listStructure(const QTextDocument *document)
{
    QVector<BlockShape> shapes;
    QVector<const QTextList *> lists;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        BlockShape shape;
        if (const QTextList *list = block.textList()) {
            shape.inList = true;
            shape.style = list->format().style();
            shape.indent = list->format().indent();
            shape.itemNumber = list->itemNumber(block);
            shape.listOrdinal = lists.indexOf(list);
            if (shape.listOrdinal == -1) {
                shape.listOrdinal = lists.size();
                lists.append(list);
            }
        }
        shapes.append(shape);
    }
    return shapes;
}

QString describe(const QVector<BlockShape> &shapes)
{
    QString shown;
    for (const BlockShape &s : shapes)
        shown += s.inList ? QStringLiteral(" [%1 style %2 indent %3 item %4]")
                                .arg(s.listOrdinal)
                                .arg(s.style)
                                .arg(s.indent)
                                .arg(s.itemNumber)
                          : QStringLiteral(" [-]");
    return shown;
}

bool survives(const QString &exported, const QString &plainText, const QVector<BlockShape> &shape)
{
    QTextDocument reloaded;
    reloaded.setHtml(exported);
    return reloaded.toPlainText() == plainText && listStructure(&reloaded) == shape;
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static ZRichTextEdit *editor = new ZRichTextEdit;
    FuzzedDataProvider in(data, size);
    if (in.ConsumeIntegralInRange<int>(0, 7) == 0)
        editor->switchToPlainText();
    const QString input = html(in);
    const ZRichTextEdit::Mode modeBefore = editor->textMode();
    editor->setTextOrHtml(input);

    const QString where = QStringLiteral("input %1").arg(Fuzz::show(input));
    // The editor takes text for HTML more carefully than Qt's guess (a note
    // that quotes a tag stays plain), never less.
    if (!Qt::mightBeRichText(input))
        FUZZ_CHECK(editor->textMode() == modeBefore, where + QStringLiteral(" mode changed"));
    if (modeBefore == ZRichTextEdit::Rich)
        FUZZ_CHECK(editor->textMode() == ZRichTextEdit::Rich, where + QStringLiteral(" left rich mode"));

    const QString plainText = editor->document()->toPlainText();
    const QVector<BlockShape> shape = listStructure(editor->document());
    const QString cleaned = editor->toCleanHtml();
    static int judged = 0;
    static int notJudged = 0;
    static const bool stats = qEnvironmentVariableIsSet("QUELORA_FUZZ_STATS");
    if (stats && (judged + notJudged) % 10000 == 0)
        std::fprintf(stderr, "judged %d, left to Qt %d\n", judged, notJudged);
    if (survives(cleaned, plainText, shape)) {
        ++judged;
        return 0;
    }
    if (!survives(editor->toHtml(), plainText, shape)) {
        ++notJudged;
        return 0;  // Qt's own export does not come back either
    }

    QTextDocument reloaded;
    reloaded.setHtml(cleaned);
    FUZZ_CHECK(false, where + QStringLiteral("\ncleaned %1\nplain %2 reloaded %3\nlists%4\nreloaded%5")
                                  .arg(Fuzz::show(cleaned), Fuzz::show(plainText),
                                       Fuzz::show(reloaded.toPlainText()), describe(shape),
                                       describe(listStructure(&reloaded))));
    return 0;
}
