#ifndef HTMLTESTSUPPORT_H
#define HTMLTESTSUPPORT_H

// What the rich text tests and the HTML fuzz target check on the editor's
// clean HTML: that no start tag repeats an attribute (a second one means
// nothing defined to a browser), and that saving what was loaded gives the
// same text.

#include <zrichtextedit.h>

#include <QSet>
#include <QString>

namespace HtmlTestSupport
{
// The first start tag that names an attribute twice, or an empty string.
// Attribute values are quoted, as Qt writes them.
inline QString tagWithRepeatedAttribute(const QString &html)
{
    for (int at = html.indexOf(QLatin1Char('<')); at >= 0; at = html.indexOf(QLatin1Char('<'), at + 1)) {
        if (at + 1 >= html.size() || !html.at(at + 1).isLetter())
            continue;
        QSet<QString> names;
        int i = at + 1;
        while (i < html.size() && !html.at(i).isSpace() && html.at(i) != QLatin1Char('>'))
            ++i; // the element's name
        while (i < html.size() && html.at(i) != QLatin1Char('>')) {
            if (html.at(i).isSpace() || html.at(i) == QLatin1Char('/')) {
                ++i;
                continue;
            }
            const int nameStart = i;
            while (i < html.size() && !html.at(i).isSpace() && html.at(i) != QLatin1Char('=')
                   && html.at(i) != QLatin1Char('>'))
                ++i;
            const QString name = html.mid(nameStart, i - nameStart).toLower();
            if (names.contains(name))
                return html.mid(at, html.indexOf(QLatin1Char('>'), at) + 1 - at);
            names.insert(name);
            if (i < html.size() && html.at(i) == QLatin1Char('=')) {
                ++i;
                const QChar quote = i < html.size() ? html.at(i) : QChar();
                if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
                    const int end = html.indexOf(quote, i + 1);
                    i = end < 0 ? html.size() : end + 1;
                } else {
                    while (i < html.size() && !html.at(i).isSpace() && html.at(i) != QLatin1Char('>'))
                        ++i;
                }
            }
        }
        at = i;
    }
    return QString();
}

// The clean HTML of a fresh editor that loaded the given HTML.
inline QString savedAfterLoading(const QString &html)
{
    ZRichTextEdit edit;
    edit.setTextOrHtml(html);
    return edit.toCleanHtml();
}
} // namespace HtmlTestSupport

#endif
