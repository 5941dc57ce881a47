// The two fast searches of the search context against the Qt calls they
// stand for, at every start and with the text cut at several places:
// QString::indexOf for the plain finder, QRegularExpression::match for the
// compiled expression.

#include "zqtcompat_p.h"
#include "zsearchfinders_p.h"

#include <QRegularExpressionMatch>
#include <QTest>

#include <algorithm>
#include <map>

namespace
{
// Builds a string from a single UTF-16 unit, so a row can hold half of a surrogate pair, which
// decoding UTF-8 would not give.
QString unit(ushort u)
{
    return QString(QChar(u));
}

// Long enough that the finder's blocks run, with the interesting piece
// at the start, in the middle and at the end.
QString spread(const QString &piece)
{
    // Six copies of the piece with five fillers of 27 units between them: "xXx" grows to 6 * 3 + 5
    // * 27 = 153 units.
    QString text = piece;
    for (int i = 0; i < 5; ++i)
        text += QStringLiteral("lorem ipsum dolor sit amet ") + piece;
    return text;
}

QString describe(const ZCompiledExpression::Result &result)
{
    // Indexed by result.kind, so the words have to stay in the order of the enum's values.
    static const char *const kinds[] = {"none", "match", "partial"};
    return QStringLiteral("%1 %2-%3").arg(QLatin1String(kinds[result.kind])).arg(result.start).arg(result.end);
}

QString describe(const QRegularExpressionMatch &match)
{
    // Without a match the result keeps its default values, so these have to read the same as what
    // ZCompiledExpression::match() returns when it finds nothing.
    ZCompiledExpression::Result result;
    if (match.hasMatch() || match.hasPartialMatch()) {
        result.kind = match.hasMatch() ? ZCompiledExpression::Result::Match : ZCompiledExpression::Result::Partial;
        result.start = int(match.capturedStart());
        result.end = int(match.capturedEnd());
    }
    return describe(result);
}
}

// Qt Test runs each comparison once for every row added by the _data slot of the same name. Qt's
// own answer is computed beside each search, so the rows carry no expected positions.
class TestZSearchFinders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainFinderEqualsIndexOf_data();
    void plainFinderEqualsIndexOf();
    void equalUnitsAreQtsCaseInsensitiveClasses();
    void compiledExpressionEqualsMatch_data();
    void compiledExpressionEqualsMatch();
    void tooDeepForQtIsTooDeepHere();
};

void TestZSearchFinders::plainFinderEqualsIndexOf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("caseSensitive");
    // What isFiltered() has to return for the pattern. The rows that expect false are the
    // case-insensitive ones with a surrogate pair at one end of the pattern; a lone surrogate at
    // the start still expects true when case matters.
    QTest::addColumn<bool>("filtered");

    const QString kelvin = unit(0x212a);
    const QString longS = unit(0x017f);
    const QString finalSigma = unit(0x03c2);
    const QString thetaSymbol = unit(0x03d1);
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString deseret = QString::fromUtf8("\xF0\x90\x90\x80"); // capital long I, folds to U+10428
    QTest::newRow("case-sensitive word") << spread(QStringLiteral("needle Needle")) << "needle" << true << true;
    QTest::newRow("case-insensitive word") << spread(QStringLiteral("nEEdle NEEDLE")) << "Needle" << false << true;
    // Hits may overlap: in "aaaa" the pattern stands at 0, 1 and 2, so a search from 1 has to
    // answer 1 and not 2.
    QTest::newRow("overlapping occurrences") << spread(QStringLiteral("aaaa")) << "aa" << true << true;
    QTest::newRow("one unit") << spread(QStringLiteral("xXx")) << "x" << false << true;
    QTest::newRow("kelvin sign folds to k")
        << spread(kelvin + QStringLiteral("ilo Kilo kilo")) << "kilo" << false << true;
    QTest::newRow("long s folds to s") << spread(QStringLiteral("pa") + longS + QStringLiteral(" pas PAS")) << "PAS"
                                       << false << true;
    QTest::newRow("final sigma ends a word") << spread(QStringLiteral("λογο") + finalSigma + QStringLiteral(" ΛΟΓΟΣ"))
                                             << QStringLiteral("λογοσ") << false << true;
    QTest::newRow("theta symbol") << spread(thetaSymbol + QStringLiteral("a ") + unit(0x0398) + QStringLiteral("A"))
                                  << unit(0x03b8) + QStringLiteral("a") << false << true;
    QTest::newRow("pattern starts with a pair") << spread(smile + QStringLiteral("a ") + smile + QStringLiteral("A"))
                                                << smile + QStringLiteral("a") << false << false;
    // U+10400 is stored as 0xd801 0xdc00, so the pattern's first unit also turns up as the second
    // half of each pair in the text.
    QTest::newRow("case-sensitive pattern starts with a lone surrogate")
        << spread(deseret + QStringLiteral("a ") + unit(0xdc00) + QStringLiteral("a"))
        << unit(0xdc00) + QStringLiteral("a") << true << true;
    QTest::newRow("pattern ends with a pair") << spread(QStringLiteral("a") + deseret + QStringLiteral(" A") + deseret)
                                              << QStringLiteral("a") + deseret << false << false;
    QTest::newRow("pairs inside the text") << spread(deseret + QStringLiteral("ab") + smile + QStringLiteral("AB"))
                                           << QStringLiteral("ab") << false << true;
    QTest::newRow("lone surrogates in the text")
        << spread(unit(0xd83d) + QStringLiteral("ab") + unit(0xde00) + QStringLiteral("b")) << QStringLiteral("ab")
        << true << true;
    QTest::newRow("pattern longer than the text") << QStringLiteral("abc") << "abcd" << true << true;
    QTest::newRow("no occurrence") << spread(QStringLiteral("x")) << "needle" << false << true;
}

void TestZSearchFinders::plainFinderEqualsIndexOf()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, filtered);

    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const ZPlainFinder finder(pattern, cs);
    QCOMPARE(finder.isFiltered(), filtered);
    int found = 0;
    // A row's text may be shorter than 40 units, and then that size is skipped below: "abc" is
    // tried at 3, 2, 1 and 3 again.
    for (const int size : {int(text.size()), int(text.size()) - 1, int(text.size()) / 2, 40, 3}) {
        if (size < 0 || size > text.size())
            continue;
        // Qt searches a shortened copy, while the finder gets the whole buffer and only a smaller
        // size. A hit that reaches past the size would therefore show up as a difference.
        const QString cut = text.left(size);
        // Goes on to size + 1 so that a start at the very end and one beyond it are compared too.
        for (int from = 0; from <= size + 1; ++from) {
            const int expected = int(cut.indexOf(pattern, from, cs));
            found += expected >= 0;
            QVERIFY2(finder.indexIn(text.constData(), size, from) == expected,
                     qPrintable(QStringLiteral("from %1 in %2 units: %3 instead of %4")
                                    .arg(from)
                                    .arg(size)
                                    .arg(finder.indexIn(text.constData(), size, from))
                                    .arg(expected)));
        }
    }
    // Guards against a row that passes because both sides find nothing. The exception goes by the
    // row's name, so renaming "no occurrence" makes that row fail here.
    if (!QByteArray(QTest::currentDataTag()).startsWith("no occurrence") && pattern.size() <= text.size())
        QVERIFY(found > 0);
}

/*
    The finder takes the units that fold to the same as the ones Qt's
    case-insensitive comparison takes as equal. Sorted by that comparison,
    every BMP unit falls into runs of equal units: each run must be one
    class of QChar::toCaseFolded(), and no class may span two runs.
*/
void TestZSearchFinders::equalUnitsAreQtsCaseInsensitiveClasses()
{
    QVector<ushort> units;
    // The counter is wider than ushort on purpose: a 16-bit one would wrap from 0xffff to 0 and
    // the loop would not end.
    for (uint u = 0; u <= 0xffff; ++u) {
        if (!QChar::isSurrogate(u))
            units.append(ushort(u));
    }
    const auto compare = [](ushort a, ushort b) {
        return QStringView(reinterpret_cast<const QChar *>(&a), 1)
            .compare(QStringView(reinterpret_cast<const QChar *>(&b), 1), Qt::CaseInsensitive);
    };
    // Equal units become neighbours, and the stable sort keeps them in ascending order, so the
    // first unit of a run is also its smallest.
    std::stable_sort(units.begin(), units.end(), [&](ushort a, ushort b) { return compare(a, b) < 0; });
    std::map<ushort, ushort> runOfFold; // fold -> first unit of its run
    int largest = 0;
    for (int i = 0; i < units.size();) {
        int j = i + 1;
        while (j < units.size() && compare(units.at(i), units.at(j)) == 0)
            ++j;
        largest = std::max(largest, j - i);
        const ushort fold = QChar(units.at(i)).toCaseFolded().unicode();
        // emplace() refuses a fold that is already there, which means an earlier run had it and
        // one class is split over two runs. The loop below checks the other direction, that the
        // whole run shares this fold.
        QVERIFY2(runOfFold.emplace(fold, units.at(i)).second, qPrintable(QString::number(units.at(i), 16)));
        for (int k = i; k < j; ++k)
            QVERIFY2(QChar(units.at(k)).toCaseFolded().unicode() == fold, qPrintable(QString::number(units.at(k), 16)));
        i = j;
    }
    // The classes are small; the finder keeps four units of each.
    QVERIFY(largest >= 3);
    QVERIFY(largest <= 4);

    // The lists are compared in order: ascending, with the unit itself among its equals. The
    // Kelvin sign 0x212a therefore comes after both letters.
    QCOMPARE(ZPlainFinder::equalUnits('k', Qt::CaseInsensitive), (QVector<ushort>{'K', 'k', 0x212a}));
    QCOMPARE(ZPlainFinder::equalUnits(0x03c3, Qt::CaseInsensitive), (QVector<ushort>{0x03a3, 0x03c2, 0x03c3}));
    QCOMPARE(ZPlainFinder::equalUnits('k', Qt::CaseSensitive), (QVector<ushort>{'k'}));
    // A surrogate is half a character and cannot be folded alone, so the case-insensitive list is
    // empty.
    QVERIFY(ZPlainFinder::equalUnits(0xd800, Qt::CaseInsensitive).isEmpty());
}

void TestZSearchFinders::compiledExpressionEqualsMatch_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("text");

    // The options travel through the table as int and are turned back into PatternOptions by the
    // test.
    const int ucp = int(QRegularExpression::UseUnicodePropertiesOption);
    const int caseless = int(QRegularExpression::CaseInsensitiveOption);
    const int lines = int(QRegularExpression::MultilineOption);
    const QString prose = QStringLiteral("ab needle, NEEDLE x\nab c aab_ z\n\nend");
    QTest::newRow("words") << "\\w+" << ucp << prose;
    QTest::newRow("case-insensitive") << "ne+dle" << (ucp | caseless) << prose;
    // From offset 1 the b still matches, because the a before the offset has to stay visible to
    // the look-behind.
    QTest::newRow("look-behind") << "(?<=a)b" << ucp << prose;
    // The only z is at index 30 of the 36 units, so the cut to 18 units takes it away and the
    // look-ahead must not find it behind the end.
    QTest::newRow("look-ahead to a far z") << "a(?=[^z]*z)" << ucp << prose;
    QTest::newRow("line starts") << "^\\w+" << (ucp | lines) << prose;
    QTest::newRow("line ends") << "\\w+$" << (ucp | lines) << prose;
    // Matches at 35 in the full text only; the cut to 34 units ends in "e".
    QTest::newRow("text end without lines") << "d$" << ucp << prose;
    QTest::newRow("empty matches") << "x*" << ucp << prose;
    QTest::newRow("word boundaries") << "\\bab\\b" << ucp << prose;
    // Only the kind, start and end of the whole match are compared, not the groups.
    QTest::newRow("captures") << "(a|ab)(c|bcd)?" << ucp << prose;
    // At offset 0 the a is skipped and the match is the b at 1-2.
    QTest::newRow("verbs") << "a(*SKIP)(*FAIL)|b" << ucp << prose;
    // The text has 9 units with the emoji at 3 and 4, so the cut to 4 units splits its pair, and
    // offset 4 in the longer ones starts inside it.
    QTest::newRow("unicode letters") << QString::fromUtf8("\\w\xC3\xA9") << (ucp | caseless)
                                     << QString::fromUtf8("a\xC3\x89 \xF0\x9F\x98\x80\xC3\xA9 x\xC3\xA9");
    QTest::newRow("dot everywhere, extended, ungreedy, no captures")
        << "a . + b"
        << int(QRegularExpression::DotMatchesEverythingOption | QRegularExpression::ExtendedPatternSyntaxOption
               | QRegularExpression::InvertedGreedinessOption | QRegularExpression::DontCaptureOption)
        << prose;
    QTest::newRow("invalid") << "(" << ucp << prose;
}

void TestZSearchFinders::compiledExpressionEqualsMatch()
{
    QFETCH(QString, pattern);
    QFETCH(int, options);
    QFETCH(QString, text);

    const QRegularExpression expression(pattern, QRegularExpression::PatternOptions(options));
    ZCompiledExpression compiled;
    compiled.setExpression(expression);
    // Counts full matches only; partial ones do not add to it.
    int matched = 0;
    for (const int length : {int(text.size()), int(text.size()) - 2, int(text.size()) / 2, 5}) {
        for (int offset = 0; offset <= length + 1; ++offset) {
            for (const bool partial : {false, true}) {
                // Qt warns when it matches with an invalid expression.
                const QRegularExpressionMatch match = !expression.isValid()
                    ? QRegularExpressionMatch()
                    : expression.match(zStringPiece(text, 0, length), offset,
                                       partial ? QRegularExpression::PartialPreferFirstMatch
                                               : QRegularExpression::NormalMatch,
                                       QRegularExpression::DontCheckSubjectStringMatchOption);
                matched += match.hasMatch();
                // Gets the whole text and a length, so what lies behind the length must not
                // influence the result.
                const QString actual = describe(compiled.match(text, length, offset, partial));
                QVERIFY2(actual == describe(match),
                         qPrintable(QStringLiteral("offset %1 of %2 units%3: %4 instead of %5")
                                        .arg(offset)
                                        .arg(length)
                                        .arg(partial ? QStringLiteral(", partial") : QString())
                                        .arg(actual, describe(match))));
            }
        }
    }
    // A valid pattern has to match at least once, otherwise its row would compare nothing but
    // failures; the invalid one must not match at all.
    QCOMPARE(matched > 0, expression.isValid());
}

// A search whose backtracking outgrows Qt's stack finds nothing in Qt;
// it must find nothing here either, and a shorter one must match in both.
void TestZSearchFinders::tooDeepForQtIsTooDeepHere()
{
    // The repeated group leaves a point to backtrack to for each letter, so the stack needed grows
    // with the run.
    const QRegularExpression expression(QStringLiteral("(a|b)*c"), QRegularExpression::UseUnicodePropertiesOption);
    ZCompiledExpression compiled;
    compiled.setExpression(expression);
    for (const int run : {1000, 400000}) {
        const QString text = QString(run, QLatin1Char('a')) + QLatin1Char('c');
        const QRegularExpressionMatch match = expression.match(text, 0, QRegularExpression::NormalMatch,
                                                               QRegularExpression::DontCheckSubjectStringMatchOption);
        // Pins Qt's side first: 1000 letters match as 0-1001, while 400000 give no match although
        // the c is there. Without this check the comparison below could pass without reaching the
        // limit.
        QCOMPARE(match.hasMatch(), run == 1000);
        QCOMPARE(describe(compiled.match(text, int(text.size()), 0, false)), describe(match));
    }
}

QTEST_GUILESS_MAIN(TestZSearchFinders)
#include "tst_zsearchfinders.moc"
