#include "zrichtextedit.h"
#include "zrichtextedit_p.h"

#include "nestedlisthelper_p.h"
#include "zqtcompat_p.h"

#include <VantroColorScheme/zcolorscheme.h>
#include <VantroWidgetsAddons/zcursor.h>

#include <QFile>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QUrl>
#include <QVector>

#include <memory>

namespace {

int headingLevelOf(const QTextBlock &block)
{
    return block.isValid() ? block.blockFormat().headingLevel() : 0;
}

QColor linkColor()
{
    return ZColorScheme(QPalette::Active, ZColorScheme::View).foreground(ZColorScheme::LinkText).color();
}

// The character look of text in a new, empty document.
QTextCharFormat freshCharFormat()
{
    QTextDocument document;
    return document.begin().charFormat();
}

// Takes the heading's font size off the paragraphs of the cursor or its
// selection. A size adjustment of 0 would look the same, but is written
// into the HTML as a "font-size:medium" that nobody chose.
void clearSizeAdjustment(const QTextCursor &paragraphs)
{
    QTextDocument *document = paragraphs.document();
    const QTextBlock last = document->findBlock(paragraphs.selectionEnd());
    // Formats change once the fragments are read: changing one can merge
    // it with its neighbour under a running iterator.
    struct Run {
        int position;
        int length;
        QTextCharFormat format;
    };
    QVector<Run> runs;
    QVector<QTextBlock> blocks;
    for (QTextBlock block = document->findBlock(paragraphs.selectionStart()); block.isValid(); block = block.next()) {
        if (block.charFormat().hasProperty(QTextFormat::FontSizeAdjustment))
            blocks.append(block);
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(QTextFormat::FontSizeAdjustment))
                continue;
            format.clearProperty(QTextFormat::FontSizeAdjustment);
            runs.append({fragment.position(), fragment.length(), format});
        }
        if (block == last)
            break;
    }
    QTextCursor cursor(document);
    for (const QTextBlock &block : qAsConst(blocks)) {
        QTextCharFormat format = block.charFormat();
        format.clearProperty(QTextFormat::FontSizeAdjustment);
        cursor.setPosition(block.position());
        cursor.setBlockCharFormat(format);
    }
    for (const Run &run : qAsConst(runs)) {
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(run.format);
    }
}

bool isPlainReturn(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return
           && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Whether the text is markup to load as HTML. Qt::mightBeRichText is a
// guess that also takes plain notes like "a <b and c> d" for markup, whose
// characters loading as HTML would drop. Text counts as HTML when Qt
// guesses so and it opens with markup that is closed somewhere (an end tag)
// or is a document declaration or comment; other text stays plain.
bool isHtml(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return false;
    const QStringView start = QStringView(text).left(256).trimmed();
    if (!start.startsWith(QLatin1Char('<')))
        return false;
    return start.startsWith(QLatin1String("<!")) || start.startsWith(QLatin1String("<?"))
           || text.contains(QLatin1String("</"));
}

// A stand-in for a resource the editor refuses to load: the document takes
// a null result as "not loaded" and would then read the file itself.
QVariant refusedResource(int type)
{
    if (type == QTextDocument::ImageResource) {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        return image;
    }
    return QByteArray(" ");
}

// The path of a Qt resource, with "." and ".." resolved; empty when ".."
// climbs above the resource root.
QString resourcePath(const QString &path)
{
    QStringList segments;
    for (const QString &segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            if (segments.isEmpty())
                return QString();
            segments.removeLast();
            continue;
        }
        segments.append(segment);
    }
    return QLatin1String(":/") + segments.join(QLatin1Char('/'));
}

// Resource data as the document takes it. Data that is no image where an
// image is asked for is refused: the document would otherwise try the
// image's name as a file.
QVariant resourceFromData(int type, const QByteArray &data)
{
    if (type != QTextDocument::ImageResource)
        return data;
    const QImage image = QImage::fromData(data);
    if (image.isNull())
        return refusedResource(type);
    return image;
}

// A resource of the application's own, read from Qt's resource system and
// never from the file system: a ":/" path given to QFile opens nothing else.
QVariant qtResource(int type, const QString &path)
{
    const QString resource = resourcePath(path);
    QFile file(resource);
    if (resource.isEmpty() || !file.open(QIODevice::ReadOnly))
        return refusedResource(type);
    return resourceFromData(type, file.readAll());
}

// The payload of a "data:" address ("data:[type][;base64],payload").
QVariant inlineResource(int type, const QUrl &name)
{
    const QByteArray address = name.toEncoded(QUrl::RemoveScheme);
    const int comma = address.indexOf(',');
    if (comma < 0)
        return refusedResource(type);
    QByteArray data = QByteArray::fromPercentEncoding(address.mid(comma + 1));
    if (address.left(comma).toLower().endsWith(";base64"))
        data = QByteArray::fromBase64(data);
    return resourceFromData(type, data);
}

// Qt writes a list item's character format and its paragraph format as
// two style attributes of one <li> tag, and what a browser makes of the
// second is undefined. Each such tag gets one style attribute holding both.
void mergeListItemStyles(QString &html)
{
    static const QString itemStart = QStringLiteral("<li style=\"");
    static const QString styleStart = QStringLiteral(" style=\"");
    int at = html.indexOf(itemStart);
    if (at < 0)
        return;
    QString merged;
    merged.reserve(html.size());
    int copied = 0;
    for (; at >= 0; at = html.indexOf(itemStart, at + 1)) {
        // Qt escapes quotes and angle brackets inside attribute values.
        const int firstValue = at + itemStart.size();
        const int firstEnd = html.indexOf(QLatin1Char('"'), firstValue);
        const int tagEnd = firstEnd < 0 ? -1 : html.indexOf(QLatin1Char('>'), firstEnd);
        const int second = tagEnd < 0 ? -1 : html.indexOf(styleStart, firstEnd);
        if (second < 0 || second > tagEnd)
            continue;
        const int secondValue = second + styleStart.size();
        const int secondEnd = html.indexOf(QLatin1Char('"'), secondValue);
        if (secondEnd < 0 || secondEnd > tagEnd)
            continue;
        // The merged attribute stands where the paragraph's did, so the tag
        // reads the same whether Qt wrote a character style or not.
        const int firstAttribute = at + 3; // after "<li"
        merged += QStringView(html).mid(copied, firstAttribute - copied);
        merged += QStringView(html).mid(firstEnd + 1, secondValue - firstEnd - 1);
        merged += QStringView(html).mid(firstValue, firstEnd - firstValue);
        copied = secondValue;
    }
    if (copied == 0)
        return;
    merged += QStringView(html).mid(copied);
    html = merged;
}

// Qt's Markdown writer indents a list item by (level - 1) times the width of
// its own marker ("- " or "1.  "). Where bullets and numbers nest in each
// other that puts an item outside its parent (too little) or turns it into
// the parent's text (too much), so reading the Markdown back loses the
// nesting. Each list here gets the level that makes the writer put its items
// at their parent's text column, rounded up to a multiple of its marker
// width, which Markdown still reads as a child of that parent.
int markdownMarkerWidth(const QTextList *list)
{
    return list->format().style() <= QTextListFormat::ListDecimal ? 4 : 2;
}

// The level each list of the document needs, for the lists whose level is
// not that already.
QHash<QTextList *, int> markdownListLevels(const QTextDocument *document)
{
    QHash<QTextList *, int> itemColumns; // where each list's item markers are written
    QHash<QTextList *, int> levels;
    QVector<QTextList *> open; // the lists of the items enclosing the current one
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextList *list = block.textList();
        if (!list) {
            open.clear();
            continue;
        }
        const int level = list->format().indent();
        while (!open.isEmpty() && open.last()->format().indent() >= level && open.last() != list)
            open.removeLast();
        if (!open.isEmpty() && open.last() == list)
            continue;
        if (!itemColumns.contains(list)) {
            const int parentText = open.isEmpty() ? 0 : itemColumns.value(open.last()) + markdownMarkerWidth(open.last());
            const int width = markdownMarkerWidth(list);
            const int steps = (parentText + width - 1) / width;
            itemColumns.insert(list, steps * width);
            if (steps + 1 != level)
                levels.insert(list, steps + 1);
        }
        open.append(list);
    }
    return levels;
}

// Markdown has no underline: Qt writes it as "_", which Markdown reads as
// emphasis, so underlined text other than links is written plain.
bool underlinedOutsideLinks(const QTextCharFormat &format)
{
    return format.fontUnderline() && !format.isAnchor();
}

bool hasUnderlineOutsideLinks(const QTextDocument *document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            if (underlinedOutsideLinks(it.fragment().charFormat()))
                return true;
        }
    }
    return false;
}

void removeUnderlineOutsideLinks(QTextDocument *document)
{
    // The runs are read first: changing a fragment's format can merge it
    // with its neighbour under a running iterator.
    QVector<QPair<int, int>> runs; // start and end
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!underlinedOutsideLinks(fragment.charFormat()))
                continue;
            const int end = fragment.position() + fragment.length();
            if (!runs.isEmpty() && runs.last().second == fragment.position())
                runs.last().second = end;
            else
                runs.append({fragment.position(), end});
        }
    }
    QTextCharFormat plain;
    plain.setFontUnderline(false);
    QTextCursor cursor(document);
    for (const auto &run : qAsConst(runs)) {
        cursor.setPosition(run.first);
        cursor.setPosition(run.second, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(plain);
    }
}

// Qt 6's writer fences preformatted lines (HTML's <pre>) but puts a blank
// line between them, which reads back as empty lines of the code; Qt 5
// writes them as paragraphs. Both majors write them as Qt 5 does. Code read
// from a Markdown fence keeps its fence, marked by its own property.
bool hasPreformattedBlocks(const QTextDocument *document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().nonBreakableLines())
            return true;
    }
    return false;
}

void unmarkPreformattedBlocks(QTextDocument *document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (!format.nonBreakableLines())
            continue;
        format.setNonBreakableLines(false);
        QTextCursor(block).setBlockFormat(format);
    }
}

} // namespace

ZRichTextEditPrivate::ZRichTextEditPrivate(ZRichTextEdit *qq)
    : ZTextEditPrivate(qq)
    , nestedListHelper(new NestedListHelper(qq))
{
}

ZRichTextEditPrivate::~ZRichTextEditPrivate()
{
    delete nestedListHelper;
}

void ZRichTextEditPrivate::init()
{
    Q_Q(ZRichTextEdit);
    // textModeChanged() can then reach queued connections and signal spies.
    qRegisterMetaType<ZRichTextEdit::Mode>();
    q->setAcceptRichText(false);
    // The text edit already hides the pointer while typing through the
    // cursor helper's own event filter; asking again keeps that filter.
    ZCursor::setAutoHideCursor(q, true, false);
}

void ZRichTextEditPrivate::activateRichText()
{
    Q_Q(ZRichTextEdit);
    if (mode != ZRichTextEdit::Plain)
        return;
    q->setAcceptRichText(true);
    mode = ZRichTextEdit::Rich;
    Q_EMIT q->textModeChanged(mode);
}

void ZRichTextEditPrivate::mergeFormatOnWordOrSelection(const QTextCharFormat &format)
{
    Q_Q(ZRichTextEdit);
    QTextCursor cursor = q->textCursor();
    QTextCursor wordStart(cursor);
    QTextCursor wordEnd(cursor);
    wordStart.movePosition(QTextCursor::StartOfWord);
    wordEnd.movePosition(QTextCursor::EndOfWord);

    cursor.beginEditBlock();
    if (!cursor.hasSelection() && cursor.position() != wordStart.position()
        && cursor.position() != wordEnd.position()) {
        cursor.select(QTextCursor::WordUnderCursor);
    }
    cursor.mergeCharFormat(format);
    q->mergeCurrentCharFormat(format);
    cursor.endEditBlock();
}

// What every character formatting slot does with its one property.
void ZRichTextEditPrivate::formatWordOrSelection(const QTextCharFormat &format)
{
    if (formattingRefused())
        return;
    mergeFormatOnWordOrSelection(format);
    finishFormatting(true);
}

void ZRichTextEditPrivate::setTextCursor(QTextCursor &cursor)
{
    Q_Q(ZRichTextEdit);
    q->setTextCursor(cursor);
}

bool ZRichTextEditPrivate::formattingRefused() const
{
    Q_Q(const ZRichTextEdit);
    return q->isReadOnly();
}

void ZRichTextEditPrivate::finishFormatting(bool focus)
{
    Q_Q(ZRichTextEdit);
    if (focus)
        q->setFocus(Qt::OtherFocusReason);
    activateRichText();
}

// Joins the cursor's paragraph with its neighbour across a heading boundary
// and gives the joined paragraph one heading level. A joined normal
// paragraph only loses the heading look on the text that came from the
// heading, so the user's own bold text in it stays bold.
void ZRichTextEditPrivate::joinHeadings(bool backspace)
{
    Q_Q(ZRichTextEdit);
    QTextCursor cursor = q->textCursor();
    cursor.beginEditBlock();
    if (backspace)
        cursor.deletePreviousChar();
    else
        cursor.deleteChar();
    const int joinedLevel = headingLevelOf(cursor.block());
    if (joinedLevel > 0) {
        q->setHeadingLevel(joinedLevel);
    } else {
        const QTextBlock block = cursor.block();
        QTextBlockFormat level;
        level.setHeadingLevel(0);
        cursor.mergeBlockFormat(level);
        QTextCharFormat normal;
        normal.setFontWeight(QFont::Normal);
        // Either way the heading's text is what follows the join point.
        QTextCursor moved(cursor);
        moved.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        moved.mergeCharFormat(normal);
        clearSizeAdjustment(cursor);
        q->setTextCursor(cursor);
    }
    cursor.endEditBlock();
}

// Return in a heading: a new paragraph after the heading is a normal one,
// a heading split in two stays a heading on both sides. Only when the key
// really made a paragraph: Shift+Return makes a line break inside the
// heading, and a key that changed nothing must not join an older undo step.
void ZRichTextEditPrivate::adjustHeadingAfterReturn(int prevHeadingLevel)
{
    Q_Q(ZRichTextEdit);
    QTextCursor cursor = q->textCursor();
    cursor.joinPreviousEditBlock();
    if (cursor.atBlockEnd())
        q->setHeadingLevel(0);
    else
        q->setHeadingLevel(prevHeadingLevel);
    cursor.endEditBlock();
}

/*!
    Creates a rich text editor in plain mode holding \a text.
*/
ZRichTextEdit::ZRichTextEdit(const QString &text, QWidget *parent)
    : ZTextEdit(*new ZRichTextEditPrivate(this), text, parent)
{
    Q_D(ZRichTextEdit);
    d->init();
}

/*!
    \class ZRichTextEdit
    \brief A ZTextEdit for rich text: character and paragraph formatting, nested
    lists, headings, links, horizontal rules, and clean HTML or Markdown out.

    The editor starts in plain mode and goes to rich mode (textModeChanged())
    as soon as formatting is applied; textOrHtml() then returns HTML, and
    plain text before. The formatting slots work on the selection, or on the
    word at the cursor, and do nothing while the editor is read-only. Files and
    network addresses in loaded HTML are never read.
*/

/*!
    \enum ZRichTextEdit::Mode
    The kind of text the editor holds.
    \value Plain plain text; pasted and dropped text arrives without formatting.
    \value Rich formatted text; textOrHtml() returns HTML.
*/

/*!
    \fn void ZRichTextEdit::textModeChanged(ZRichTextEdit::Mode mode)
    Emitted whenever the editor changes to the mode \a mode.
*/

/*!
    \fn void ZRichTextEdit::selectionFinished()
    Declared for applications that want to tell when the user finished a
    selection; the editor itself does not emit it.
*/

/*!
    Creates an empty rich text editor in plain mode, a child of \a parent.
*/
ZRichTextEdit::ZRichTextEdit(QWidget *parent)
    : ZTextEdit(*new ZRichTextEditPrivate(this), parent)
{
    Q_D(ZRichTextEdit);
    d->init();
}

/*!
    Takes ownership of \a dd, the private data of a derived widget.
*/
ZRichTextEdit::ZRichTextEdit(ZRichTextEditPrivate &dd, const QString &text, QWidget *parent)
    : ZTextEdit(dd, text, parent)
{
    Q_D(ZRichTextEdit);
    d->init();
}

/*!
    For derived widgets: creates an empty editor with \a dd, the private data of
    the derived class, which it takes ownership of.
*/
ZRichTextEdit::ZRichTextEdit(ZRichTextEditPrivate &dd, QWidget *parent)
    : ZTextEdit(dd, parent)
{
    Q_D(ZRichTextEdit);
    d->init();
}

/*!
    Destroys the editor.
*/
ZRichTextEdit::~ZRichTextEdit() = default;

/*!
    Switches to rich mode: the editor accepts rich text on paste and drop.
    Emits textModeChanged() on the change.
*/
void ZRichTextEdit::enableRichTextMode()
{
    Q_D(ZRichTextEdit);
    d->activateRichText();
}

/*!
    Returns whether the editor is in plain or in rich mode.
*/
ZRichTextEdit::Mode ZRichTextEdit::textMode() const
{
    Q_D(const ZRichTextEdit);
    return d->mode;
}

/*!
    Returns true when the list item at the cursor can be indented one level
    deeper.
*/
bool ZRichTextEdit::canIndentList() const
{
    Q_D(const ZRichTextEdit);
    return d->nestedListHelper->canIndent();
}

/*!
    Returns true when the list item at the cursor can move one level up (or
    out of its list).
*/
bool ZRichTextEdit::canDedentList() const
{
    Q_D(const ZRichTextEdit);
    return d->nestedListHelper->canDedent();
}

/*!
    Aligns the paragraphs at the cursor to the left.
*/
void ZRichTextEdit::alignLeft()
{
    Q_D(ZRichTextEdit);
    if (d->formattingRefused())
        return;
    setAlignment(Qt::AlignLeft);
    d->finishFormatting(true);
}

/*!
    Centres the paragraphs at the cursor.
*/
void ZRichTextEdit::alignCenter()
{
    Q_D(ZRichTextEdit);
    if (d->formattingRefused())
        return;
    setAlignment(Qt::AlignHCenter);
    d->finishFormatting(true);
}

/*!
    Aligns the paragraphs at the cursor to the right.
*/
void ZRichTextEdit::alignRight()
{
    Q_D(ZRichTextEdit);
    if (d->formattingRefused())
        return;
    setAlignment(Qt::AlignRight);
    d->finishFormatting(true);
}

/*!
    Justifies the paragraphs at the cursor.
*/
void ZRichTextEdit::alignJustify()
{
    Q_D(ZRichTextEdit);
    if (d->formattingRefused())
        return;
    setAlignment(Qt::AlignJustify);
    d->finishFormatting(true);
}

/*!
    Lays the paragraphs at the cursor out from right to left.
*/
void ZRichTextEdit::makeRightToLeft()
{
    Q_D(ZRichTextEdit);
    if (d->formattingRefused())
        return;
    QTextBlockFormat format;
    format.setLayoutDirection(Qt::RightToLeft);
    QTextCursor cursor = textCursor();
    cursor.mergeBlockFormat(format);
    d->setTextCursor(cursor);
    d->finishFormatting(true);
}

/*!
    Lays the paragraphs at the cursor out from left to right.
*/
void ZRichTextEdit::makeLeftToRight()
{
    Q_D(ZRichTextEdit);
    if (d->formattingRefused())
        return;
    QTextBlockFormat format;
    format.setLayoutDirection(Qt::LeftToRight);
    QTextCursor cursor = textCursor();
    cursor.mergeBlockFormat(format);
    d->setTextCursor(cursor);
    d->finishFormatting(true);
}

/*!
    Sets the list style of the paragraphs at the cursor: 0 takes them out of
    their list, 1 to 8 are disc, circle, square, decimal, lower and upper
    alpha, lower and upper roman. Only the list at the cursor changes: a
    neighbouring list keeps its style and its items.
*/
void ZRichTextEdit::setListStyle(int _styleIndex)
{
    Q_D(ZRichTextEdit);
    if (d->formattingRefused())
        return;
    d->nestedListHelper->handleOnBulletType(-_styleIndex);
    d->finishFormatting(true);
}

/*!
    Indents the list item at the cursor one level deeper, making a list of the
    paragraph when it is none.
*/
void ZRichTextEdit::indentListMore()
{
    Q_D(ZRichTextEdit);
    if (d->formattingRefused())
        return;
    d->nestedListHelper->changeIndent(1);
    d->activateRichText();
}

/*!
    Moves the list item at the cursor one level up, out of the list at the
    first level.
*/
void ZRichTextEdit::indentListLess()
{
    Q_D(ZRichTextEdit);
    if (d->formattingRefused())
        return;
    d->nestedListHelper->changeIndent(-1);
}

/*!
    Sets the font family \a fontFamily on the selection, or on the word at the cursor when nothing is selected, and switches to rich mode; a read-only editor ignores it.
*/
void ZRichTextEdit::setFontFamily(const QString &fontFamily)
{
    Q_D(ZRichTextEdit);
    QTextCharFormat format;
    zSetFontFamily(format, fontFamily);
    d->formatWordOrSelection(format);
}

/*!
    Sets the font size \a size, in points, on the selection, or on the word at the cursor when nothing is selected, and switches to rich mode; a read-only editor ignores it.
*/
void ZRichTextEdit::setFontSize(int size)
{
    Q_D(ZRichTextEdit);
    QTextCharFormat format;
    format.setFontPointSize(size);
    d->formatWordOrSelection(format);
}

/*!
    Sets the font \a font on the selection, or on the word at the cursor when nothing is selected, and switches to rich mode; a read-only editor ignores it.
*/
void ZRichTextEdit::setFont(const QFont &font)
{
    Q_D(ZRichTextEdit);
    QTextCharFormat format;
    format.setFont(font);
    d->formatWordOrSelection(format);
}

/*!
    Makes the text bold, or not bold, as \a bold says, on the selection, or on the word at the cursor when nothing is selected, and switches to rich mode; a read-only editor ignores it.
*/
void ZRichTextEdit::setTextBold(bool bold)
{
    Q_D(ZRichTextEdit);
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    d->formatWordOrSelection(format);
}

/*!
    Makes the text italic, or upright, as \a italic says, on the selection, or on the word at the cursor when nothing is selected, and switches to rich mode; a read-only editor ignores it.
*/
void ZRichTextEdit::setTextItalic(bool italic)
{
    Q_D(ZRichTextEdit);
    QTextCharFormat format;
    format.setFontItalic(italic);
    d->formatWordOrSelection(format);
}

/*!
    Underlines the text, or removes the underline, as \a underline says, on the selection, or on the word at the cursor when nothing is selected, and switches to rich mode; a read-only editor ignores it.
*/
void ZRichTextEdit::setTextUnderline(bool underline)
{
    Q_D(ZRichTextEdit);
    QTextCharFormat format;
    format.setUnderlineStyle(underline ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
    d->formatWordOrSelection(format);
}

/*!
    Strikes the text out, or removes the line, as \a strikeOut says, on the selection, or on the word at the cursor when nothing is selected, and switches to rich mode; a read-only editor ignores it.
*/
void ZRichTextEdit::setTextStrikeOut(bool strikeOut)
{
    Q_D(ZRichTextEdit);
    QTextCharFormat format;
    format.setFontStrikeOut(strikeOut);
    d->formatWordOrSelection(format);
}

/*!
    Sets the text colour \a color on the selection, or on the word at the cursor when nothing is selected, and switches to rich mode; a read-only editor ignores it.
*/
void ZRichTextEdit::setTextForegroundColor(const QColor &color)
{
    Q_D(ZRichTextEdit);
    QTextCharFormat format;
    format.setForeground(color);
    d->formatWordOrSelection(format);
}

/*!
    Sets the background colour \a color on the selection, or on the word at the cursor when nothing is selected, and switches to rich mode; a read-only editor ignores it.
*/
void ZRichTextEdit::setTextBackgroundColor(const QColor &color)
{
    Q_D(ZRichTextEdit);
    QTextCharFormat format;
    format.setBackground(color);
    d->formatWordOrSelection(format);
}

/*!
    Raises the text to superscript, or back to the base line, as
    \a superscript says, on the selection, or on the word at the cursor when nothing is selected, and switches to rich mode; a read-only editor ignores it.
*/
void ZRichTextEdit::setTextSuperScript(bool superscript)
{
    Q_D(ZRichTextEdit);
    QTextCharFormat format;
    format.setVerticalAlignment(superscript ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
    d->formatWordOrSelection(format);
}

/*!
    Lowers the text to subscript, or back to the base line, as \a subscript
    says, on the selection, or on the word at the cursor when nothing is selected, and switches to rich mode; a read-only editor ignores it.
*/
void ZRichTextEdit::setTextSubScript(bool subscript)
{
    Q_D(ZRichTextEdit);
    QTextCharFormat format;
    format.setVerticalAlignment(subscript ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
    d->formatWordOrSelection(format);
}

/*!
    Makes the paragraphs at the cursor headings of \a level (1 to 6, bold,
    larger for the higher levels), or normal paragraphs for 0. Levels out of
    range are brought to the nearest one. Levels 1 to 5 have the sizes Qt
    gives the HTML headings of levels 1 to 5, and level 6 that of level 5,
    so that a heading looks the same when its HTML is opened again.
*/
void ZRichTextEdit::setHeadingLevel(int level)
{
    Q_D(ZRichTextEdit);
    if (d->formattingRefused())
        return;
    const int boundedLevel = qBound(0, level, 6);
    QTextCharFormat charFormat;
    charFormat.setFontWeight(boundedLevel > 0 ? QFont::Bold : QFont::Normal);
    // Qt's HTML holds the size adjustments -1 ("small") to 3 ("xx-large")
    // only, and reads <h1> to <h5> as 3 to -1: the levels take those, and
    // the sixth shares the smallest, so a heading keeps its size when its
    // HTML is opened again.
    if (boundedLevel > 0)
        charFormat.setProperty(QTextFormat::FontSizeAdjustment, qMax(-1, 4 - boundedLevel));

    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    QTextBlockFormat blockFormat;
    blockFormat.setHeadingLevel(boundedLevel);
    cursor.mergeBlockFormat(blockFormat);

    QTextCursor paragraphs(cursor);
    if (paragraphs.hasSelection()) {
        const int first = qMin(paragraphs.anchor(), paragraphs.position());
        const int last = qMax(paragraphs.anchor(), paragraphs.position());
        paragraphs.setPosition(first);
        paragraphs.movePosition(QTextCursor::StartOfBlock);
        paragraphs.setPosition(last, QTextCursor::KeepAnchor);
        paragraphs.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    } else {
        paragraphs.select(QTextCursor::BlockUnderCursor);
    }
    paragraphs.mergeCharFormat(charFormat);
    cursor.mergeBlockCharFormat(charFormat);
    if (boundedLevel == 0)
        clearSizeAdjustment(cursor);
    cursor.endEditBlock();
    setTextCursor(cursor);
    d->finishFormatting(true);
}

/*!
    Inserts a horizontal rule at the cursor, followed by a paragraph in the
    format of the current one, and switches to rich mode.
*/
void ZRichTextEdit::insertHorizontalRule()
{
    Q_D(ZRichTextEdit);
    if (d->formattingRefused())
        return;
    QTextCursor cursor = textCursor();
    const QTextBlockFormat blockFormat = cursor.blockFormat();
    const QTextCharFormat charFormat = cursor.charFormat();
    cursor.beginEditBlock();
    cursor.insertHtml(QStringLiteral("<hr>"));
    cursor.insertBlock(blockFormat, charFormat);
    cursor.endEditBlock();
    setTextCursor(cursor);
    d->activateRichText();
}

/*!
    Handles the list keys (Tab, Shift+Tab, Backspace and Return in list items), joins
    paragraphs across a heading boundary and ends a heading with Return; other
    keys in \a event go to ZTextEdit.
*/
void ZRichTextEdit::keyPressEvent(QKeyEvent *event)
{
    Q_D(ZRichTextEdit);
    const bool editable = !isReadOnly();
    bool handled = false;
    if (editable && textCursor().currentList())
        handled = d->nestedListHelper->handleKeyPressEvent(event);

    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const bool noSelection = !cursor.hasSelection();
    // A key the list helper has already acted on is not also a heading join.
    if (editable && !handled && noSelection && event->key() == Qt::Key_Backspace
        && cursor.atBlockStart()
        && headingLevelOf(block) != headingLevelOf(block.previous()) && block.previous().isValid()) {
        d->joinHeadings(true);
    } else if (editable && !handled && noSelection && event->key() == Qt::Key_Delete
               && cursor.atBlockEnd()
               && headingLevelOf(block) != headingLevelOf(block.next()) && block.next().isValid()) {
        d->joinHeadings(false);
    } else {
        const int prevHeadingLevel = headingLevelOf(block);
        // Paragraphs a Return makes: one, after those its selection removes.
        const QTextDocument *document = this->document();
        const int selectedBreaks = document->findBlock(cursor.selectionEnd()).blockNumber()
                                   - document->findBlock(cursor.selectionStart()).blockNumber();
        const int expectedBlocks = document->blockCount() - selectedBreaks + 1;
        if (!handled)
            ZTextEdit::keyPressEvent(event);
        if (editable && isPlainReturn(event) && prevHeadingLevel > 0
            && document->blockCount() == expectedBlocks) {
            d->adjustHeadingAfterReturn(prevHeadingLevel);
        }
    }
    Q_EMIT cursorPositionChanged();
}

/*!
    Refuses every resource markup asks for that the application did not
    provide: images and style sheets registered with the document
    (QTextDocument::addResource), Qt resources (":/" and "qrc:") and inline
    "data:" addresses load; files and network addresses do not, so pasted or
    loaded HTML cannot make the editor read anything. A Qt resource address
    is looked up in Qt's resource system only, never as a path in the working
    directory, and ".." does not lead above its root. What is refused or not
    there loads as an empty stand-in, which the document keeps, so that a
    repaint does not look for it again.
*/
QVariant ZRichTextEdit::loadResource(int type, const QUrl &name)
{
    const QString scheme = name.scheme();
    if (scheme == QLatin1String("data"))
        return inlineResource(type, name);
    if (scheme == QLatin1String("qrc") || (scheme.isEmpty() && name.path().startsWith(QLatin1String(":/"))))
        return qtResource(type, scheme.isEmpty() ? name.path().mid(1) : name.path());
    return refusedResource(type);
}

/*!
    Selects on \a cursor the link it is on (the run of characters in its
    paragraph with the same link target), else keeps its selection, else
    selects the word at it.
*/
void ZRichTextEdit::selectLinkText(QTextCursor *cursor) const
{
    if (cursor->charFormat().isAnchor()) {
        const QString aHref = cursor->charFormat().anchorHref();
        // A link ends with its paragraph, even when the next paragraph
        // starts with a link to the same target.
        const QTextBlock block = cursor->block();
        const int blockStart = block.position();
        const int blockEnd = block.position() + block.length() - 1;
        while (cursor->charFormat().anchorHref() == aHref && cursor->position() > blockStart)
            cursor->movePosition(QTextCursor::PreviousCharacter);
        if (cursor->charFormat().anchorHref() != aHref)
            cursor->movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        while (cursor->charFormat().anchorHref() == aHref && cursor->position() < blockEnd)
            cursor->movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        if (cursor->charFormat().anchorHref() != aHref)
            cursor->movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    } else if (!cursor->hasSelection()) {
        cursor->movePosition(QTextCursor::StartOfWord);
        cursor->movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    }
}

/*!
    \overload
    Selects, in the editor, the link at the cursor, or the word at the cursor
    when there is no link and no selection.
*/
void ZRichTextEdit::selectLinkText() const
{
    Q_D(const ZRichTextEdit);
    QTextCursor cursor = textCursor();
    selectLinkText(&cursor);
    const_cast<ZRichTextEditPrivate *>(d)->setTextCursor(cursor);
}

/*!
    Returns the text of the link at the cursor, or the selection, or the word
    at the cursor.
*/
QString ZRichTextEdit::currentLinkText() const
{
    QTextCursor cursor = textCursor();
    selectLinkText(&cursor);
    return cursor.selectedText();
}

/*!
    Returns the address of the link at the cursor, or an empty string.
*/
QString ZRichTextEdit::currentLinkUrl() const
{
    return textCursor().charFormat().anchorHref();
}

/*!
    Makes the link, selection or word at the cursor a link to \a linkUrl
    showing \a linkText (or the address when the text is empty), or removes
    the link when \a linkUrl is empty. One undo step.
*/
void ZRichTextEdit::updateLink(const QString &linkUrl, const QString &linkText)
{
    Q_D(ZRichTextEdit);
    if (d->formattingRefused())
        return;
    selectLinkText();

    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);

    QTextCharFormat format = cursor.charFormat();
    const QTextCharFormat savedFormat = format;
    QTextCharFormat linkLook;
    if (!linkUrl.isEmpty()) {
        const QColor color = linkColor();
        linkLook.setAnchor(true);
        linkLook.setAnchorHref(linkUrl);
        linkLook.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        linkLook.setUnderlineColor(color);
        linkLook.setForeground(color);
        d->activateRichText();
    } else {
        const QTextCharFormat fresh = freshCharFormat();
        linkLook.setAnchor(false);
        linkLook.setAnchorHref(QString());
        linkLook.setUnderlineStyle(fresh.underlineStyle());
        linkLook.setUnderlineColor(fresh.underlineColor());
        linkLook.setForeground(fresh.foreground());
    }
    format.merge(linkLook);

    const QString text = linkText.isEmpty() ? linkUrl : linkText;
    // Text that stays the same keeps its images and mixed formatting: only
    // the link look changes.
    if (cursor.hasSelection() && cursor.selectedText() == text) {
        cursor.mergeCharFormat(linkLook);
        cursor.setPosition(cursor.selectionEnd());
    } else {
        cursor.insertText(text, format);
    }

    if (!linkUrl.isEmpty() && cursor.atBlockEnd()) {
        cursor.setPosition(cursor.selectionEnd());
        cursor.setCharFormat(savedFormat);
        cursor.insertText(QStringLiteral(" "));
    }
    cursor.endEditBlock();
}

/*!
    Returns the document as HTML that other viewers show as this editor
    does: empty paragraphs hold a non-breaking space, list start tags lose
    the zero left margin that hides bullets and numbers elsewhere, and every
    element has at most one style attribute. Loading the result and asking
    for it again gives the same text.
*/
QString ZRichTextEdit::toCleanHtml() const
{
    static const QRegularExpression EMPTYLINEREGEX(QStringLiteral("<p style=\"-qt-paragraph-type:empty;(.*?)</p>"));
    static const QString EMPTYLINEHTML = QStringLiteral(
        "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; "
        "margin-right:0px; -qt-block-indent:0; text-indent:0px; \">&nbsp;</p>");
    static const QString OLLISTPATTERNQT =
        QStringLiteral("<ol style=\"margin-top: 0px; margin-bottom: 0px; margin-left: 0px;");
    static const QString ORDEREDLISTHTML = QStringLiteral("<ol style=\"margin-top: 0px; margin-bottom: 0px;");
    static const QString ULLISTPATTERNQT =
        QStringLiteral("<ul style=\"margin-top: 0px; margin-bottom: 0px; margin-left: 0px;");
    static const QString UNORDEREDLISTHTML = QStringLiteral("<ul style=\"margin-top: 0px; margin-bottom: 0px;");

    QString result = toHtml();
    mergeListItemStyles(result);
    result.replace(EMPTYLINEREGEX, EMPTYLINEHTML);
    result.replace(OLLISTPATTERNQT, ORDEREDLISTHTML);
    result.replace(ULLISTPATTERNQT, UNORDEREDLISTHTML);
    return result;
}

/*!
    Returns the text as clean HTML (toCleanHtml()) in rich mode, as plain text
    in plain mode.
*/
QString ZRichTextEdit::textOrHtml() const
{
    if (textMode() == Rich)
        return toCleanHtml();
    return toPlainText();
}

/*!
    Loads \a text as HTML when it is markup (switching to rich mode), else
    as plain text. Plain notes that merely contain angle brackets stay plain,
    so no character of them is lost.
*/
void ZRichTextEdit::setTextOrHtml(const QString &text)
{
    Q_D(ZRichTextEdit);
    if (isHtml(text)) {
        d->activateRichText();
        setHtml(text);
    } else {
        setPlainText(text);
    }
}

/*!
    Returns the document as Markdown (the GitHub dialect): headings,
    emphasis, nested lists, links and code survive; colours, fonts and
    alignment do not. Markdown has no underline, so underlined text is
    written plain (not as "_", which Markdown reads back as emphasis).
*/
QString ZRichTextEdit::toMarkdown() const
{
    const QTextDocument *document = this->document();
    // Most documents need no rewrite, and copying one costs several times
    // what writing it does.
    if (markdownListLevels(document).isEmpty() && !hasUnderlineOutsideLinks(document)
        && !hasPreformattedBlocks(document))
        return document->toMarkdown(QTextDocument::MarkdownDialectGitHub);
    const std::unique_ptr<QTextDocument> copy(document->clone());
    copy->setUndoRedoEnabled(false);
    const QHash<QTextList *, int> levels = markdownListLevels(copy.get());
    for (auto it = levels.cbegin(); it != levels.cend(); ++it) {
        QTextListFormat format = it.key()->format();
        format.setIndent(it.value());
        it.key()->setFormat(format);
    }
    removeUnderlineOutsideLinks(copy.get());
    unmarkPreformattedBlocks(copy.get());
    return copy->toMarkdown(QTextDocument::MarkdownDialectGitHub);
}

/*!
    Loads \a markdown (the GitHub dialect) and switches to rich mode. Raw
    HTML inside the Markdown is kept as text, so no markup from a file gets
    in through it.
*/
void ZRichTextEdit::setMarkdown(const QString &markdown)
{
    Q_D(ZRichTextEdit);
    d->activateRichText();
    document()->setMarkdown(markdown, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub)
                                          | QTextDocument::MarkdownNoHTML);
}

/*!
    Switches to plain mode and replaces the content by its plain text (one
    undo step); emits textModeChanged(). Does nothing in plain mode.
*/
void ZRichTextEdit::switchToPlainText()
{
    Q_D(ZRichTextEdit);
    if (d->mode != Rich)
        return;
    d->mode = Plain;
    QMetaObject::invokeMethod(this, [this] { insertPlainTextImplementation(); }, Qt::AutoConnection);
    setAcceptRichText(false);
    Q_EMIT textModeChanged(d->mode);
}

/*!
    Replaces the document's content by its own plain text, dropping all
    formatting, lists and links, as one step the user can undo.
*/
void ZRichTextEdit::insertPlainTextImplementation()
{
    const QString plainText = document()->toPlainText();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(QTextCharFormat());
    cursor.insertText(plainText, QTextCharFormat());
    cursor.endEditBlock();
}
