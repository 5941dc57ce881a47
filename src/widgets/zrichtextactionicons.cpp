/*
 * Draws vector icons for rich text actions and looks them up by action object name.
 * ZRichTextActionIcons::drawn() maps the name to a Glyph through a shared hash and wraps that
 * glyph in a GlyphIconEngine, which the returned QIcon owns. When the icon is shown, the engine
 * picks an ink from the application palette, maps the 16-unit grid onto the target rectangle and
 * hands the painter to a short-lived GlyphPainter. The engine saves the painter's state before
 * drawing and restores it afterwards, because the glyphs leave pen, brush and transformation
 * changed.
 */
#include "zrichtextactionicons_p.h"

#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace
{

// A new symbol needs three things in step: a value here, a case in GlyphPainter::draw(), which has
// no default and would paint nothing, and an object name in glyphsByObjectName(), without which
// drawn() cannot reach it.
enum class Glyph {
    TextColor,
    TextHighlight,
    FontFamily,
    FontSize,
    Bold,
    Italic,
    Underline,
    StrikeOut,
    AlignLeft,
    AlignCenter,
    AlignRight,
    Justify,
    LeftToRight,
    RightToLeft,
    ListStyle,
    IndentMore,
    IndentLess,
    RuleLine,
    Link,
    FormatPainter,
    PlainText,
    Subscript,
    Superscript,
    Heading,
};

// Symbols are drawn on a grid of this many units a side, scaled to the size asked for.
constexpr qreal gridSize = 16.0;
// Colours that mean the same whatever the palette: the ink of coloured text and of a highlighter.
const QColor textColorMark(0xd0, 0x3a, 0x2f);
const QColor highlightMark(0xf2, 0xc8, 0x1f);

// Draws one glyph in grid units. The painter must already be moved and scaled so that 0 to 16
// spans the icon, and the caller has to save and restore it around draw().
class GlyphPainter
{
public:
    GlyphPainter(QPainter *painter, const QColor &colour)
        : p(painter)
        , ink(colour)
    {
    }

    void draw(Glyph glyph);

private:
    // A horizontal line of text, one unit high.
    void line(qreal x, qreal y, qreal width) { p->fillRect(QRectF(x, y, width, 1.5), ink); }
    // Lines of a paragraph at the given left edges and widths.
    void paragraph(const qreal (&lines)[4][2])
    {
        // The tops lie at 2, 5.5, 9 and 12.5; with a height of 1.5 the last line ends at 14,
        // inside the grid.
        for (int i = 0; i < 4; ++i)
            line(lines[i][0], 2.0 + i * 3.5, lines[i][1]);
    }
    // Text centred on a point, filled as a path so that it scales cleanly.
    void letters(const QString &text, const QPointF &centre, qreal pixelSize, bool bold = true, bool italic = false,
                 const QColor &colour = QColor());
    void triangle(const QPointF &a, const QPointF &b, const QPointF &c, const QColor &colour);
    void directionArrow(bool rightwards);

    // Borrowed from the caller and not deleted here; it must stay active while the glyph is drawn.
    QPainter *p;
    QColor ink;
};

void GlyphPainter::letters(const QString &text, const QPointF &centre, qreal pixelSize, bool bold, bool italic,
                           const QColor &colour)
{
    QFont font = QGuiApplication::font();
    // A size of 12 units is laid out at 48 pixels, and the scale of 0.25 below brings it back to
    // 12 units.
    font.setPixelSize(qRound(pixelSize * 4)); // laid out large, scaled down below, for even glyph shapes
    font.setBold(bold);
    font.setItalic(italic);
    QPainterPath path;
    path.addText(QPointF(), font, text);
    const QRectF bounds = path.boundingRect();
    // QTransform applies the call made last first: the outline's centre moves to the origin, then
    // the outline shrinks, then it moves to the wanted centre. In another order the shrinking
    // would shift the text as well. Centring uses the bounds of the outline, not the baseline, so
    // letters with and without ascenders both sit in the middle.
    QTransform transform;
    transform.translate(centre.x(), centre.y());
    transform.scale(0.25, 0.25);
    transform.translate(-bounds.center().x(), -bounds.center().y());
    // The default argument is an invalid QColor, which stands for the ink.
    p->fillPath(transform.map(path), colour.isValid() ? colour : ink);
}

void GlyphPainter::triangle(const QPointF &a, const QPointF &b, const QPointF &c, const QColor &colour)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    p->fillPath(path, colour);
}

void GlyphPainter::directionArrow(bool rightwards)
{
    // The bar is centred on y = 4, the height of both arrow tips. It starts at x = 2, where the
    // left-pointing head is just 1.5 units high, so the bar does not stick out beside the tip.
    line(2, 3.25, 10);
    if (rightwards)
        triangle(QPointF(11, 1), QPointF(15, 4), QPointF(11, 7), ink);
    else
        triangle(QPointF(5, 1), QPointF(1, 4), QPointF(5, 7), ink);
}

void GlyphPainter::draw(Glyph glyph)
{
    switch (glyph) {
    case Glyph::TextColor:
        letters(QStringLiteral("A"), QPointF(8, 6.5), 12);
        p->fillRect(QRectF(2, 12.5, 12, 2.5), textColorMark);
        break;
    case Glyph::TextHighlight:
        // The marker patch goes first so that the letters lie on top. They are black instead of
        // ink, because the ink of a dark palette is light and would be hard to read on the fixed
        // yellow.
        p->fillRect(QRectF(1, 7, 14, 8), highlightMark);
        letters(QStringLiteral("ab"), QPointF(8, 9), 11, true, false, Qt::black);
        break;
    case Glyph::FontFamily:
        letters(QStringLiteral("Aa"), QPointF(8, 8.5), 12, false);
        break;
    case Glyph::FontSize:
        letters(QStringLiteral("A"), QPointF(5.5, 8.5), 13);
        letters(QStringLiteral("A"), QPointF(12.5, 10.5), 7);
        break;
    case Glyph::Bold:
        letters(QStringLiteral("B"), QPointF(8, 8), 13);
        break;
    case Glyph::Italic:
        letters(QStringLiteral("I"), QPointF(8, 8), 13, false, true);
        break;
    case Glyph::Underline:
        letters(QStringLiteral("U"), QPointF(8, 6.5), 11);
        line(3, 13.5, 10);
        break;
    case Glyph::StrikeOut:
        letters(QStringLiteral("S"), QPointF(8, 8), 13, false);
        line(1.5, 7.5, 13);
        break;
    case Glyph::AlignLeft:
        paragraph({{1, 14}, {1, 9}, {1, 14}, {1, 7}});
        break;
    case Glyph::AlignCenter:
        paragraph({{1, 14}, {3.5, 9}, {1, 14}, {4.5, 7}});
        break;
    case Glyph::AlignRight:
        paragraph({{1, 14}, {6, 9}, {1, 14}, {8, 7}});
        break;
    case Glyph::Justify:
        paragraph({{1, 14}, {1, 14}, {1, 14}, {1, 8}});
        break;
    case Glyph::LeftToRight:
        directionArrow(true);
        line(1, 9, 12);
        line(1, 12.5, 8);
        break;
    case Glyph::RightToLeft:
        directionArrow(false);
        line(3, 9, 12);
        line(7, 12.5, 8);
        break;
    case Glyph::ListStyle:
        for (int i = 0; i < 3; ++i) {
            // Rows start at 2.5, 7.5 and 12.5. The bullet is 3 units high and starts 0.75 above
            // its line, so both share a centre: 3.25 in the first row.
            const qreal y = 2.5 + i * 5;
            p->setPen(Qt::NoPen);
            p->setBrush(ink);
            p->drawEllipse(QRectF(1, y - 0.75, 3, 3));
            line(6, y, 9);
        }
        break;
    case Glyph::IndentMore:
    case Glyph::IndentLess:
        line(1, 2, 14);
        line(7, 5.5, 8);
        line(7, 9, 8);
        line(1, 12.5, 14);
        // Both variants share the four lines; the two indented ones start at x = 7 and leave the
        // left edge free for the arrow, whose direction alone tells more from less.
        if (glyph == Glyph::IndentMore)
            triangle(QPointF(1, 4.5), QPointF(5, 7.25), QPointF(1, 10), ink);
        else
            triangle(QPointF(5, 4.5), QPointF(1, 7.25), QPointF(5, 10), ink);
        break;
    case Glyph::RuleLine:
        // The text above and below stays faint, so that the rule stands out.
        p->setOpacity(p->opacity() * 0.45);
        line(1, 2, 14);
        line(1, 12.5, 10);
        p->setOpacity(p->opacity() / 0.45);
        p->fillRect(QRectF(0, 6.75, 16, 2.5), ink);
        break;
    case Glyph::Link: {
        // Two links of a chain, hooked into each other.
        QPen pen(ink, 1.75);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        // The origin moves to the centre of the grid first, so that the rotation turns the chain
        // about its middle. The links span -7 to 1.5 and -1.5 to 7, overlapping by 3 units.
        // Nothing here undoes the transformation; the restore() in GlyphIconEngine::paint() does.
        p->translate(8, 8);
        p->rotate(-45);
        p->drawRoundedRect(QRectF(-7, -2.5, 8.5, 5), 2.5, 2.5);
        p->drawRoundedRect(QRectF(-1.5, -2.5, 8.5, 5), 2.5, 2.5);
        break;
    }
    case Glyph::FormatPainter: {
        // A paint brush held upright: bristles, the metal band, the handle.
        QPainterPath bristles;
        bristles.moveTo(4, 7);
        bristles.lineTo(4, 3);
        // The control point lies above the grid, but the curve only reaches halfway to it: its top
        // is at y = 1.
        bristles.quadTo(8, -1, 12, 3);
        bristles.lineTo(12, 7);
        bristles.closeSubpath();
        p->fillPath(bristles, ink);
        p->fillRect(QRectF(4, 7.75, 8, 2), ink);
        QPainterPath handle;
        handle.addRoundedRect(QRectF(6.75, 10.5, 2.5, 5), 1, 1);
        p->fillPath(handle, ink);
        break;
    }
    case Glyph::PlainText: {
        // A page with a folded corner and lines of text without formatting.
        QPainterPath page;
        // With a pen one unit wide, edges on half units cover whole units, 2 to 3 on the left, so
        // the straight sides fall on whole pixels at a size of 16.
        page.moveTo(2.5, 0.5);
        page.lineTo(10, 0.5);
        page.lineTo(13.5, 4);
        page.lineTo(13.5, 15.5);
        page.lineTo(2.5, 15.5);
        page.closeSubpath();
        p->setPen(QPen(ink, 1));
        p->setBrush(Qt::NoBrush);
        p->drawPath(page);
        for (int i = 0; i < 4; ++i)
            line(4.5, 5 + i * 2.5, i == 3 ? 4 : 7);
        break;
    }
    case Glyph::Subscript:
        letters(QStringLiteral("x"), QPointF(6, 7), 12);
        letters(QStringLiteral("2"), QPointF(13, 12.5), 7);
        break;
    case Glyph::Superscript:
        letters(QStringLiteral("x"), QPointF(6, 9), 12);
        letters(QStringLiteral("2"), QPointF(13, 3.5), 7);
        break;
    case Glyph::Heading:
        letters(QStringLiteral("H"), QPointF(8, 8), 13);
        break;
    }
}

// Paints its glyph afresh for each size and mode, so the icon is sharp on
// every screen and takes the palette of the moment.
class GlyphIconEngine : public QIconEngine
{
public:
    explicit GlyphIconEngine(Glyph glyph)
        : m_glyph(glyph)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        Q_UNUSED(state)
        const QPalette palette = QGuiApplication::palette();
        // Normal and active icons keep this ink. A selected one lies on the highlight colour and
        // therefore takes the text colour meant for it.
        QColor ink = palette.color(QPalette::Active, QPalette::WindowText);
        if (mode == QIcon::Disabled)
            ink = palette.color(QPalette::Disabled, QPalette::WindowText);
        else if (mode == QIcon::Selected)
            ink = palette.color(QPalette::Active, QPalette::HighlightedText);
        // The symbol stays square and centred: a rectangle of 32 by 24 gives a side of 24, a
        // margin of 4 at the left and right, and a scale of 1.5.
        const qreal side = qMin(rect.width(), rect.height());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The fixed colours of the colour marks fade as well.
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * 0.5);
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / gridSize, side / gridSize);
        GlyphPainter(painter, ink).draw(m_glyph);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new pixmap has undefined content, and the glyph covers only part of it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    // The glyph is the engine's whole state; colours and sizes are worked out again in paint().
    // The caller owns the copy.
    QIconEngine *clone() const override { return new GlyphIconEngine(m_glyph); }

    // Any size can be drawn; these are the ones menus and tool bars ask for.
#if QT_VERSION_MAJOR >= 6
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
#else
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
#endif
    {
        // The list must not be empty, or isUsable() would reject a drawn icon.
        Q_UNUSED(mode)
        Q_UNUSED(state)
        return {QSize(16, 16), QSize(22, 22), QSize(32, 32), QSize(48, 48)};
    }

private:
    const Glyph m_glyph;
};

// Returns a reference to one table, built on the first call. drawn() compares iterators from two
// calls, which is valid only because both come from the same container.
const QHash<QString, Glyph> &glyphsByObjectName()
{
    static const QHash<QString, Glyph> glyphs{
        {QStringLiteral("format_text_foreground_color"), Glyph::TextColor},
        {QStringLiteral("format_text_background_color"), Glyph::TextHighlight},
        {QStringLiteral("format_font_family"), Glyph::FontFamily},
        {QStringLiteral("format_font_size"), Glyph::FontSize},
        {QStringLiteral("format_text_bold"), Glyph::Bold},
        {QStringLiteral("format_text_italic"), Glyph::Italic},
        {QStringLiteral("format_text_underline"), Glyph::Underline},
        {QStringLiteral("format_text_strikeout"), Glyph::StrikeOut},
        {QStringLiteral("format_align_left"), Glyph::AlignLeft},
        {QStringLiteral("format_align_center"), Glyph::AlignCenter},
        {QStringLiteral("format_align_right"), Glyph::AlignRight},
        {QStringLiteral("format_align_justify"), Glyph::Justify},
        {QStringLiteral("direction_ltr"), Glyph::LeftToRight},
        {QStringLiteral("direction_rtl"), Glyph::RightToLeft},
        {QStringLiteral("format_list_style"), Glyph::ListStyle},
        {QStringLiteral("format_list_indent_more"), Glyph::IndentMore},
        {QStringLiteral("format_list_indent_less"), Glyph::IndentLess},
        {QStringLiteral("insert_horizontal_rule"), Glyph::RuleLine},
        {QStringLiteral("manage_link"), Glyph::Link},
        {QStringLiteral("format_painter"), Glyph::FormatPainter},
        {QStringLiteral("action_to_plain_text"), Glyph::PlainText},
        {QStringLiteral("format_text_subscript"), Glyph::Subscript},
        {QStringLiteral("format_text_superscript"), Glyph::Superscript},
        {QStringLiteral("format_heading_level"), Glyph::Heading},
    };
    return glyphs;
}

} // namespace

// The test QIcon::fromTheme() itself makes before it takes a fallback.
bool ZRichTextActionIcons::isUsable(const QIcon &icon)
{
    return !icon.isNull() && !icon.availableSizes().isEmpty();
}

QIcon ZRichTextActionIcons::drawn(const QString &objectName)
{
    const auto glyph = glyphsByObjectName().constFind(objectName);
    // Names are matched exactly, including case; an unknown one gives a null icon, which
    // isUsable() reports as false.
    if (glyph == glyphsByObjectName().constEnd())
        return QIcon();
    // The QIcon takes ownership of the engine.
    return QIcon(new GlyphIconEngine(*glyph));
}
