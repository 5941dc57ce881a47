#include <wordtokenizer_p.h>

#include <QTest>

using Orthon::WordRange;

class tst_OrthonWordTokenizer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wordsAreWholeWords_data();
    void wordsAreWholeWords();
};

void tst_OrthonWordTokenizer::wordsAreWholeWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");  // empty: only the rules below are checked

    QTest::newRow("prose") << QStringLiteral("We can't stop now") << QStringList{
        QStringLiteral("We"), QStringLiteral("can't"), QStringLiteral("stop"), QStringLiteral("now")};
    QTest::newRow("compound") << QStringLiteral("a well-known fact")
                              << QStringList{QStringLiteral("a"), QStringLiteral("well-known"),
                                             QStringLiteral("fact")};
    QTest::newRow("soft line break between words")
        << QStringLiteral("one\u2028two") << QStringList{QStringLiteral("one"), QStringLiteral("two")};
    // Qt segments Thai by dictionary; an item it gives there may take in the
    // punctuation and the soft line break beside the letter.
    QTest::newRow("Thai beside punctuation and a soft line break")
        << QStringLiteral("(\u0e2b\u2028(\u0e2b{(\u0e2b{\u08b1y") << QStringList();
}

// Every word is a substring that starts and ends with a letter (or mark),
// holds no line break or control character, and the words come in order.
void tst_OrthonWordTokenizer::wordsAreWholeWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    const QVector<WordRange> words = Orthon::wordsToCheck(text);
    QStringList found;
    int previousEnd = 0;
    for (const WordRange &word : words) {
        QVERIFY(word.start >= previousEnd && word.length > 0 && word.end() <= text.size());
        const QString piece = text.mid(word.start, word.length);
        QVERIFY2(piece.at(0).isLetterOrNumber() || piece.at(0).isMark(), qPrintable(piece));
        QVERIFY2(piece.back().isLetterOrNumber() || piece.back().isMark(), qPrintable(piece));
        QVERIFY2(!piece.contains(QChar::LineSeparator), qPrintable(piece));
        found << piece;
        previousEnd = word.end();
    }
    if (!expected.isEmpty())
        QCOMPARE(found, expected);
    else
        QVERIFY(!found.isEmpty());
}

QTEST_GUILESS_MAIN(tst_OrthonWordTokenizer)
#include "tst_orthonwordtokenizer.moc"
