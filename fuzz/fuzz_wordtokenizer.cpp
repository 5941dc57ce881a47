// The spell checker's word splitting (Orthon's wordsToCheck and wordAt).
//
// Invariants:
// - every word is a non-empty substring at the stated position: it lies
//   inside the text, begins and ends on character boundaries (never between
//   the halves of a surrogate pair), starts and ends with a letter or mark,
//   holds a letter and no decimal digit, no line break or other control
//   character;
// - the words come in text order and do not overlap;
// - the splitting of a line does not depend on the text around it:
//   splitting a line alone gives, shifted, the words of that line within the
//   whole text (the highlighter and the background checker split line by
//   line); left out for scripts Qt segments by dictionary;
// - wordAt(position) returns the word that contains or touches the
//   position from the left, and "none" exactly where no word does.

#include "fuzzsupport.h"

#include <wordtokenizer_p.h>

namespace
{
using Orthon::WordRange;

QString describe(const QString &text, const QVector<WordRange> &words)
{
    QString shown = Fuzz::show(text) + QStringLiteral(" words:");
    for (const WordRange &word : words)
        shown += QStringLiteral(" %1+%2").arg(word.start).arg(word.length);
    return shown;
}

bool splitsPair(const QString &text, int position)
{
    return position > 0 && position < text.size() && text.at(position - 1).isHighSurrogate()
        && text.at(position).isLowSurrogate();
}

bool hasDictionaryScript(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x0E00 && u < 0x1000) || (u >= 0x1000 && u < 0x10A0) || (u >= 0x1780 && u < 0x1800)
            || (u >= 0x2E80 && !c.isSurrogate()))
            return true;
    }
    return false;
}

void checkWords(const QString &text, const QVector<WordRange> &words)
{
    const QString where = describe(text, words);
    int previousEnd = 0;
    for (const WordRange &word : words) {
        FUZZ_CHECK(word.length > 0 && word.start >= previousEnd && word.end() <= text.size(), where);
        FUZZ_CHECK(!splitsPair(text, word.start) && !splitsPair(text, word.end()), where);
        const QString piece = text.mid(word.start, word.length);
        FUZZ_CHECK(piece.size() == word.length, where);
        bool letter = false;
        for (const QChar c : piece) {
            letter = letter || c.isLetter() || c.isSurrogate();
            FUZZ_CHECK(!c.isDigit(), where + QStringLiteral(" digit in a word"));
            FUZZ_CHECK(c.category() != QChar::Other_Control && c != QChar::LineSeparator
                           && c != QChar::ParagraphSeparator,
                       where + QStringLiteral(" break or control in a word"));
        }
        FUZZ_CHECK(letter, where + QStringLiteral(" word without a letter"));
        for (const QChar edge : {piece.front(), piece.back()})
            FUZZ_CHECK(edge.isLetterOrNumber() || edge.isMark() || edge.isSurrogate(),
                       where + QStringLiteral(" word with punctuation at an end"));
        previousEnd = word.end();
    }
}

void checkWordAt(const QString &text, const QVector<WordRange> &words, int position)
{
    const WordRange found = Orthon::wordAt(text, position);
    const QString where = describe(text, words) + QStringLiteral(" wordAt %1 gave %2+%3")
                                                      .arg(position)
                                                      .arg(found.start)
                                                      .arg(found.length);
    const WordRange *expected = nullptr;
    for (const WordRange &word : words) {
        if (word.start <= position && position <= word.end()) {
            expected = &word;
            break;
        }
    }
    // For scripts Qt segments by dictionary the stretch around position may
    // be segmented differently from the whole text (see below): the word
    // found must still be a word at position.
    if (hasDictionaryScript(text)) {
        FUZZ_CHECK(found.start == -1
                       || (found.start <= position && position <= found.end() && found.end() <= text.size()),
                   where);
        return;
    }
    if (expected)
        FUZZ_CHECK(found == *expected, where);
    else
        FUZZ_CHECK(found.start == -1, where);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QString text = Fuzz::text(in, 200);
    const QVector<WordRange> words = Orthon::wordsToCheck(text);
    checkWords(text, words);
    checkWordAt(text, words, Fuzz::index(in, text.size()));

    // A line on its own gives the words the whole text has there. Not for
    // scripts Qt segments by dictionary (Thai, Lao, Myanmar, Khmer, CJK...),
    // whose breaks Qt may take from text beyond the line.
    if (hasDictionaryScript(text))
        return 0;
    const int lineStart = text.lastIndexOf(QLatin1Char('\n'), std::max(0, Fuzz::index(in, text.size()))) + 1;
    int lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
    if (lineEnd == -1)
        lineEnd = text.size();
    const QString line = text.mid(lineStart, lineEnd - lineStart);
    QVector<WordRange> shifted;
    for (const WordRange &word : Orthon::wordsToCheck(line))
        shifted.append({word.start + lineStart, word.length});
    QVector<WordRange> inLine;
    for (const WordRange &word : words) {
        if (word.start >= lineStart && word.end() <= lineEnd)
            inLine.append(word);
    }
    FUZZ_CHECK(shifted == inLine, describe(text, words) + QStringLiteral(" line %1..%2 alone:")
                                                            .arg(lineStart)
                                                            .arg(lineEnd)
                                                  + describe(line, Orthon::wordsToCheck(line)));
    return 0;
}
