/*
 * Picks a file format from a file name and works out which kinds of a document's formatting that
 * format would drop. The caller passes the result of formatOf() to formattingLostIn(), which walks
 * the document block by block and fragment by fragment and returns translated phrases, and to
 * formatName() for a name to show beside them. Nothing is kept between calls.
 */
#include "documentformat.h"

#include <VantroI18n/zlocalizedstring.h>

#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

FileFormat formatOf(const QString &fileName)
{
    // Counts what follows the last dot, in lower case: "Notes.old.MD" gives "md", and "README"
    // gives an empty suffix and so plain text.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("md") || suffix == QLatin1String("markdown"))
        return FileFormat::Markdown;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return FileFormat::Html;
    return FileFormat::PlainText;
}

QString formatName(FileFormat format)
{
    switch (format) {
    case FileFormat::Markdown:
        return zi18nc("@item file format", "Markdown").toString();
    case FileFormat::Html:
        return zi18nc("@item file format", "HTML").toString();
    // Leaves the switch for the return below, which also serves a value outside the enumeration.
    case FileFormat::PlainText:
        break;
    }
    return zi18nc("@item file format", "Plain text").toString();
}

QStringList formattingLostIn(const QTextDocument *document, FileFormat format)
{
    QStringList lost;
    if (format == FileFormat::Html)
        return lost;
    // Checks joined with plain concern what Markdown can hold; those without it are reported for
    // Markdown too.
    const bool plain = format == FileFormat::PlainText;
    // Compares the translated phrase, so three bold fragments add one entry, and entries keep the
    // order in which they were first met.
    const auto note = [&lost](bool loses, const ZLocalizedString &what) {
        const QString text = what.toString();
        if (loses && !lost.contains(text))
            lost.append(text);
    };
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat blockFormat = block.blockFormat();
        note(plain && block.textList(), zi18nc("@item lost formatting", "lists"));
        note(plain && blockFormat.headingLevel() > 0, zi18nc("@item lost formatting", "headings"));
        // An indented list item is already reported as a list.
        note(plain && blockFormat.indent() > 0 && !block.textList(), zi18nc("@item lost formatting", "indents"));
        note(plain && blockFormat.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth),
             zi18nc("@item lost formatting", "horizontal lines"));
        const Qt::Alignment alignment = blockFormat.alignment() & Qt::AlignHorizontal_Mask;
        note(blockFormat.hasProperty(QTextFormat::BlockAlignment) && alignment != Qt::AlignLeft
                 && alignment != Qt::AlignLeading && alignment != Qt::AlignAbsolute,
             zi18nc("@item lost formatting", "alignment"));
        note(plain && QTextCursor(block).currentTable(), zi18nc("@item lost formatting", "tables"));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat chars = it.fragment().charFormat();
            if (chars.isImageFormat()) {
                note(plain, zi18nc("@item lost formatting", "images"));
                // The text checks below do not apply to an image.
                continue;
            }
            note(plain && (chars.fontWeight() > QFont::Normal || chars.fontItalic() || chars.fontStrikeOut()),
                 zi18nc("@item lost formatting", "bold, italic and struck-out text"));
            note(plain && chars.isAnchor(), zi18nc("@item lost formatting", "links"));
            if (chars.isAnchor())
                continue; // A link's own colour and underline come back with the link.
            note(chars.fontUnderline(), zi18nc("@item lost formatting", "underline"));
            note(chars.hasProperty(QTextFormat::ForegroundBrush) || chars.hasProperty(QTextFormat::BackgroundBrush),
                 zi18nc("@item lost formatting", "colours"));
            // A heading carries a size adjustment as part of being a heading, so that property
            // counts as a font change just outside headings.
            note(chars.hasProperty(QTextFormat::FontFamily) || chars.hasProperty(QTextFormat::FontPointSize)
                     || chars.hasProperty(QTextFormat::FontPixelSize)
                     || (chars.hasProperty(QTextFormat::FontSizeAdjustment) && blockFormat.headingLevel() == 0),
                 zi18nc("@item lost formatting", "fonts and sizes"));
            note(chars.verticalAlignment() == QTextCharFormat::AlignSuperScript
                     || chars.verticalAlignment() == QTextCharFormat::AlignSubScript,
                 zi18nc("@item lost formatting", "superscript and subscript"));
        }
    }
    return lost;
}
