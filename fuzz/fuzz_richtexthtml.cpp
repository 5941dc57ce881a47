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
//   is not judged;
// - no start tag of the cleaned HTML repeats an attribute, and saving what
//   was loaded gives the same file: the cleaned HTML, loaded into a fresh
//   editor, cleans to the same text. Where Qt's own toHtml() changes on
//   the same reload in more than the split style attributes of its list
//   item tags (which the cleaning mends), the difference is Qt's and the
//   input is not judged.

#include "fuzzsupport.h"
#include "htmltestsupport.h"

#include <zrichtextedit.h>

#include <QRegularExpression>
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

// The text of `text` around its first difference from `other`.
QString aroundFirstDifference(const QString &text, const QString &other)
{
    int at = 0;
    while (at < text.size() && at < other.size() && text.at(at) == other.at(at))
        ++at;
    return text.mid(qMax(0, at - 200), 400);
}

// Qt's own HTML with the style attributes of each list item tag joined
// into one, behind the tag's other attributes.
QString withItemStylesJoined(const QString &html)
{
    static const QRegularExpression itemTag(QStringLiteral("<li( [^>]*)>"));
    static const QRegularExpression attribute(QStringLiteral(" ([a-z]+)=(\"[^\"]*\"|'[^']*')"));
    QString result;
    int copied = 0;
    for (auto tags = itemTag.globalMatch(html); tags.hasNext();) {
        const QRegularExpressionMatch tag = tags.next();
        QString style;
        QStringList others;
        for (auto attributes = attribute.globalMatch(tag.captured(1)); attributes.hasNext();) {
            const QRegularExpressionMatch one = attributes.next();
            if (one.captured(1) == QLatin1String("style"))
                style += one.captured(2).mid(1, one.captured(2).size() - 2);
            else
                others.append(one.captured(0));
        }
        result += html.mid(copied, tag.capturedStart() - copied) + QStringLiteral("<li") + others.join(QString())
                  + QStringLiteral(" style=\"") + style + QStringLiteral("\">");
        copied = tag.capturedEnd();
    }
    return result + html.mid(copied);
}

bool qtSavesWhatItLoadedAlike(const ZRichTextEdit *editor)
{
    const QString saved = editor->toHtml();
    ZRichTextEdit reloaded;
    reloaded.setTextOrHtml(saved);
    return withItemStylesJoined(reloaded.toHtml()) == withItemStylesJoined(saved);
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
    const QString repeated = HtmlTestSupport::tagWithRepeatedAttribute(cleaned);
    FUZZ_CHECK(repeated.isEmpty(), where + QStringLiteral("\nrepeated attribute in %1").arg(Fuzz::show(repeated)));
    static int judged = 0;
    static int notJudged = 0;
    static int stable = 0;
    static int stabilityLeftToQt = 0;
    if (editor->textMode() == ZRichTextEdit::Rich) {
        const QString again = HtmlTestSupport::savedAfterLoading(cleaned);
        if (again == cleaned) {
            ++stable;
        } else if (!qtSavesWhatItLoadedAlike(editor)) {
            ++stabilityLeftToQt;
        } else {
            FUZZ_CHECK(false, where + QStringLiteral("\nsaved %1\nsaved again %2").arg(Fuzz::show(cleaned), Fuzz::show(again))
                                  + QStringLiteral("\nfirst difference: %1\nagainst: %2")
                                        .arg(Fuzz::show(aroundFirstDifference(cleaned, again)),
                                             Fuzz::show(aroundFirstDifference(again, cleaned))));
        }
    }
    static const bool stats = qEnvironmentVariableIsSet("QUELORA_FUZZ_STATS");
    if (stats && (judged + notJudged) % 1000 == 0)
        std::fprintf(stderr, "judged %d, left to Qt %d; saved alike %d, left to Qt %d\n", judged, notJudged,
                     stable, stabilityLeftToQt);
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
