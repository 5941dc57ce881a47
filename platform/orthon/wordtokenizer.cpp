#include "wordtokenizer_p.h"

#include "spellengine_p.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace Orthon
{

namespace
{
bool isHyphen(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x2010) || c == QChar(0x2011);
}

bool isApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}

// PCRE refuses a subject with a lone surrogate outright, which would leave
// every address of the text unseen; a replacement character of the same
// length keeps the positions.
QString withoutLoneSurrogates(const QString &text)
{
    QString clean = text;
    for (int i = 0; i < clean.size(); ++i) {
        const QChar c = clean.at(i);
        if (c.isHighSurrogate() && i + 1 < clean.size() && clean.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            clean[i] = QChar::ReplacementCharacter;
    }
    return clean;
}

// Spans that are addresses rather than prose.
QVector<WordRange> addressSpans(const QString &text)
{
    QVector<WordRange> spans;
    if (!text.contains(QLatin1Char('@')) && !text.contains(QLatin1Char(':'))
        && !text.contains(QLatin1String("www."), Qt::CaseInsensitive))
        return spans;
    static const QRegularExpression address(
        QStringLiteral("(?:\\b[A-Za-z][A-Za-z0-9+.-]*://|\\bwww\\.)[^\\s<>\"]+"
                       "|\\b(?:mailto:)?[^\\s@<>\"()\\[\\]]+@[^\\s@<>\"()\\[\\]]+\\.[^\\s@<>\"()\\[\\]]+"),
        QRegularExpression::UseUnicodePropertiesOption);
    QRegularExpressionMatchIterator it = address.globalMatch(withoutLoneSurrogates(text));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        spans.append({int(match.capturedStart()), int(match.capturedLength())});
    }
    return spans;
}

bool hasDigit(const QString &text, const WordRange &range)
{
    for (int i = range.start; i < range.end(); ++i) {
        if (text.at(i).isDigit())
            return true;
    }
    return false;
}

bool hasLetter(const QString &text, const WordRange &range)
{
    for (int i = range.start; i < range.end(); ++i) {
        if (text.at(i).isLetter() || text.at(i).isSurrogate())
            return true;
    }
    return false;
}

bool breaksWords(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Separator_Line || category == QChar::Separator_Paragraph
        || category == QChar::Other_Control;
}

bool mayEdgeAWord(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c.isSurrogate();
}

// Qt's segmentation of some scripts (Thai, by dictionary) can give an item
// that takes in the punctuation or the line break (U+2028, a soft line
// break in a text edit) beside a word. An item is split at line breaks and
// controls, and each piece loses the punctuation and spaces at its ends.
void appendPieces(const QString &text, int start, int end, QVector<WordRange> &words)
{
    while (start < end) {
        int pieceEnd = start;
        while (pieceEnd < end && !breaksWords(text.at(pieceEnd)))
            ++pieceEnd;
        int first = start;
        int last = pieceEnd;
        while (first < last && !mayEdgeAWord(text.at(first)))
            ++first;
        while (last > first && !mayEdgeAWord(text.at(last - 1)))
            --last;
        if (first < last)
            words.append({first, last - first});
        start = pieceEnd + 1;
    }
}

// Unicode segmentation as Qt implements it; a word's trailing apostrophe
// that the rules leave outside ("dogs'") stays outside.
QVector<WordRange> segments(const QString &text)
{
    QVector<WordRange> words;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    int start = -1;
    while (finder.position() < text.size()) {
        const QTextBoundaryFinder::BoundaryReasons reasons = finder.boundaryReasons();
        if (reasons & QTextBoundaryFinder::StartOfItem)
            start = finder.position();
        if (finder.toNextBoundary() < 0)
            break;
        if ((finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem) && start >= 0) {
            appendPieces(text, start, finder.position(), words);
            start = -1;
        }
    }
    return words;
}

// Joins "well" "-" "known" and "rock'" "n" "'roll" style pieces the
// segmentation split, when a single hyphen or apostrophe sits between letters.
QVector<WordRange> joinCompounds(const QString &text, const QVector<WordRange> &pieces)
{
    QVector<WordRange> words;
    for (const WordRange &piece : pieces) {
        if (!words.isEmpty()) {
            WordRange &previous = words.last();
            const int gap = piece.start - previous.end();
            if (gap == 1 && previous.length > 0) {
                const QChar joiner = text.at(previous.end());
                const QChar before = text.at(previous.end() - 1);
                const QChar after = text.at(piece.start);
                if ((isHyphen(joiner) || isApostrophe(joiner)) && before.isLetter() && after.isLetter()) {
                    previous.length = piece.end() - previous.start;
                    continue;
                }
            }
        }
        words.append(piece);
    }
    return words;
}

bool overlapsAny(const WordRange &range, const QVector<WordRange> &spans)
{
    for (const WordRange &span : spans) {
        if (range.start < span.end() && span.start < range.end())
            return true;
    }
    return false;
}

// Word segmentation attaches marks, format characters and emoji modifiers
// to what precedes them, a blank included.
bool extendsThePrevious(const QString &text, int position)
{
    uint code = text.at(position).unicode();
    if (QChar::isHighSurrogate(code) && position + 1 < text.size() && text.at(position + 1).isLowSurrogate())
        code = QChar::surrogateToUcs4(text.at(position), text.at(position + 1));
    switch (QChar::category(code)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Symbol_Modifier:
        return true;
    default:
        return code == 0xFF9E || code == 0xFF9F; // halfwidth sound marks
    }
}

bool isCut(const QString &text, int position)
{
    if (position <= 0 || position >= text.size())
        return true;
    return text.at(position - 1).isSpace() && !text.at(position).isSpace() && !extendsThePrevious(text, position);
}
}

int cutBefore(const QString &text, int position)
{
    position = qBound(0, position, text.size());
    while (!isCut(text, position))
        --position;
    return position;
}

int cutAfter(const QString &text, int position)
{
    position = qBound(0, position, text.size());
    while (!isCut(text, position))
        ++position;
    return position;
}

QVector<WordRange> wordsToCheck(const QString &text, int from, int to)
{
    if (from <= 0 && to >= text.size())
        return wordsToCheck(text);
    QVector<WordRange> words = wordsToCheck(text.mid(from, to - from));
    for (WordRange &word : words)
        word.start += from;
    return words;
}

QVector<WordRange> wordsToCheck(const QString &text)
{
    QVector<WordRange> words;
    if (text.isEmpty())
        return words;
    const QVector<WordRange> addresses = addressSpans(text);
    const QVector<WordRange> candidates = joinCompounds(text, segments(text));
    words.reserve(candidates.size());
    for (const WordRange &word : candidates) {
        if (!hasLetter(text, word) || hasDigit(text, word) || overlapsAny(word, addresses))
            continue;
        if (!SpellEngine::isCheckable(text.mid(word.start, word.length)))
            continue;
        words.append(word);
    }
    return words;
}

WordRange wordAt(const QString &text, int position)
{
    const QVector<WordRange> words = wordsToCheck(text, cutBefore(text, position - 1), cutAfter(text, position + 1));
    for (const WordRange &word : words) {
        if (word.start <= position && position <= word.end())
            return word;
    }
    return {-1, 0};
}

} // namespace Orthon
