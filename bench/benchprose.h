#ifndef BENCHPROSE_H
#define BENCHPROSE_H

// English-like text for the spell-checking benchmarks, the same in every run.

#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <random>

namespace BenchProse
{
// The lower-case words of the installed en_US dictionary, without affix flags.
inline QStringList dictionaryWords()
{
    QFile file(QStringLiteral("/usr/share/hunspell/en_US.dic"));
    QStringList words;
    if (!file.open(QIODevice::ReadOnly))
        return words;
    file.readLine(); // count
    while (!file.atEnd()) {
        const QString word = QString::fromUtf8(file.readLine()).section(QLatin1Char('/'), 0, 0).trimmed();
        if (word.size() > 1 && word.at(0).isLower() && !word.contains(QLatin1Char('\'')))
            words.append(word);
    }
    return words;
}

// 20,000 paragraphs of wordsPerParagraph words out of 7,800 distinct ones,
// drawn with a skewed frequency as in real prose, and one misspelling in
// each paragraph.
inline QStringList paragraphs(int wordsPerParagraph)
{
    QStringList all = dictionaryWords();
    std::shuffle(all.begin(), all.end(), std::mt19937(7));
    const QStringList vocabulary = all.mid(0, 7800);
    QRandomGenerator random(42);
    QStringList result;
    for (int p = 0; p < 20000; ++p) {
        QStringList words;
        for (int w = 0; w < wordsPerParagraph; ++w) {
            const double u = random.generateDouble();
            words.append(vocabulary.at(int(vocabulary.size() * u * u * u)));
        }
        words.insert(3, QStringLiteral("mispeled%1").arg(QChar(QLatin1Char('a' + p % 26))));
        result.append(words.join(QLatin1Char(' ')) + QLatin1Char('.'));
    }
    return result;
}
} // namespace BenchProse

#endif
