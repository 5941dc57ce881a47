// The static find functions, all three flavours, every option combination,
// both directions and any start index.
//
// Invariants:
// - a match lies inside the text, begins at the start index or later
//   (forwards) or at it or earlier (backwards), and is found again, with the
//   same length, by the same function from its own index;
// - plain: the match is the pattern (in the chosen case sensitivity), with
//   the pattern's length, and a whole word when asked;
// - options the matching ignores (FromCursor, SelectedText, FindIncremental,
//   the application's bits) change nothing;
// - plain and legacy: forward find-all (each next search one past the last
//   match) equals the reverse of backward find-all, lengths included;
// - string expressions: backward find-all, reversed, is Qt's sequence of
//   successive non-overlapping matches (of two matches that begin at one
//   place, the later one), and each of its matches begins where forward
//   find-all found one, with the same length unless the forward one is
//   empty (the non-empty match Qt tries after an empty one). Patterns with
//   \G, \K or a backtracking verb are left out of the comparison of the two
//   directions: they make a match depend on where the search started.

#include "fuzzsupport.h"

#include <zfind.h>

#include <QRegExp>
#include <QRegularExpression>
#include <QRegularExpressionMatch>

#include <algorithm>

namespace
{
constexpr long ignoredOptions =
    ZFind::FromCursor | ZFind::SelectedText | ZFind::FindIncremental | ZFind::MinimumUserOption;

enum class Flavour { Plain, Expression, Legacy };

struct Search {
    Flavour flavour;
    QString text;
    QString pattern;
    QRegExp legacy;
    long options;

    QString describe(int index) const
    {
        return QStringLiteral("flavour %1 text %2 pattern %3 options %4 index %5 legacy syntax %6")
            .arg(int(flavour))
            .arg(Fuzz::show(text), Fuzz::show(pattern))
            .arg(options)
            .arg(index)
            .arg(int(legacy.patternSyntax()));
    }
};

struct Found {
    int index;
    int length;
    bool operator==(const Found &other) const
    {
        return index == other.index && length == other.length;
    }
};

Found run(const Search &search, int index, long options)
{
    int length = -7;
    int found = -1;
    if (search.flavour == Flavour::Legacy)
        found = ZFind::find(search.text, search.legacy, index, options, &length);
    else
        found = ZFind::find(search.text, search.pattern, index, options, &length);
    return {found, length};
}

bool isWordCharacter(QChar c)
{
    return c.isLetter() || c.isDigit() || c == QLatin1Char('_');
}

bool dependsOnStart(const Search &search)
{
    const QString &p = search.pattern;
    return p.contains(QLatin1String("\\G")) || p.contains(QLatin1String("\\K"))
        || p.contains(QLatin1String("(*"));
}

void checkOneResult(const Search &search, int index, const Found &found)
{
    const QString where = search.describe(index) + QStringLiteral(" found %1 length %2")
                                                       .arg(found.index)
                                                       .arg(found.length);
    const bool backwards = search.options & ZFind::FindBackwards;
    if (found.index == -1) {
        FUZZ_CHECK(found.length == 0, where);
        return;
    }
    FUZZ_CHECK(found.index >= 0 && found.length >= 0, where);
    FUZZ_CHECK(found.index + found.length <= search.text.size(), where);
    if (backwards)
        FUZZ_CHECK(found.index <= index, where);
    else
        FUZZ_CHECK(found.index >= index, where);

    if (search.flavour == Flavour::Plain) {
        const Qt::CaseSensitivity cs =
            (search.options & ZFind::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
        FUZZ_CHECK(found.length == search.pattern.size(), where);
        FUZZ_CHECK(search.text.mid(found.index, found.length).compare(search.pattern, cs) == 0,
                   where);
    }
    // Letters outside the BMP are whole words too; they are left to the
    // tests, which spell them out.
    if (search.flavour != Flavour::Expression && (search.options & ZFind::WholeWordsOnly)) {
        const int end = found.index + found.length;
        const QString &t = search.text;
        if (found.index > 0 && !t.at(found.index - 1).isSurrogate())
            FUZZ_CHECK(!isWordCharacter(t.at(found.index - 1)), where);
        if (end < t.size() && !t.at(end).isSurrogate())
            FUZZ_CHECK(!isWordCharacter(t.at(end)), where);
    }

    if (search.flavour != Flavour::Expression || !dependsOnStart(search)) {
        const Found again = run(search, found.index, search.options);
        FUZZ_CHECK(again == found,
                   where + QStringLiteral(" found again %1 length %2").arg(again.index).arg(again.length));
    }
}

void checkMatchObject(const Search &search, int index, const Found &found)
{
    QRegularExpressionMatch match;
    int length = -7;
    const int withMatch =
        ZFind::find(search.text, search.pattern, index, search.options, &length, &match);
    const QString where = search.describe(index);
    FUZZ_CHECK(withMatch == found.index && length == found.length, where);
    if (search.flavour == Flavour::Expression && found.index >= 0) {
        FUZZ_CHECK(match.hasMatch(), where);
        FUZZ_CHECK(match.capturedStart() == found.index, where);
        FUZZ_CHECK(match.capturedLength() == found.length, where);
    }
}

QVector<Found> findAll(const Search &search, long options)
{
    const bool backwards = options & ZFind::FindBackwards;
    QVector<Found> all;
    int index = backwards ? search.text.size() : 0;
    // Every step moves by at least one position.
    for (int steps = 0; steps <= search.text.size() + 1; ++steps) {
        const Found found = run(search, index, options);
        if (found.index == -1)
            return all;
        all.append(found);
        index = backwards ? found.index - 1 : found.index + 1;
    }
    FUZZ_CHECK(false, search.describe(index) + QStringLiteral(" find-all does not end"));
}

// Qt's successive non-overlapping matches, keeping only the later of two
// that begin at one place.
QVector<Found> globalMatches(const Search &search)
{
    QVector<Found> all;
    QRegularExpression::PatternOptions patternOptions =
        QRegularExpression::UseUnicodePropertiesOption;
    QString source = search.pattern;
    if (source.startsWith(QLatin1Char('^')) || source.endsWith(QLatin1Char('$')))
        patternOptions |= QRegularExpression::MultilineOption;
    else if (search.options & ZFind::WholeWordsOnly)
        source = QLatin1String("\\b") + source + QLatin1String("\\b");
    if (!(search.options & ZFind::CaseSensitive))
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    const QRegularExpression expression(source, patternOptions);
    if (!expression.isValid())
        return all;
    QRegularExpressionMatchIterator it = expression.globalMatch(search.text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const Found found{int(match.capturedStart()), int(match.capturedLength())};
        if (!all.isEmpty() && all.constLast().index == found.index)
            all.last() = found;
        else
            all.append(found);
    }
    return all;
}

// QRegExp's forward search skips ahead by a case-folded heuristic that can
// miss a match its backward search and exactMatch() accept (forwards,
// U+0130 is never found case-insensitively). That is Qt's, in a flavour
// kept for old callers, so such patterns are left out.
bool legacyHeuristicMayMiss(const Search &search)
{
    if (search.legacy.caseSensitivity() == Qt::CaseSensitive)
        return false;
    for (const QChar c : search.pattern) {
        if (c.unicode() >= 0x80)
            return true;
    }
    return false;
}

void checkBothDirections(const Search &search)
{
    const long forwardOptions = search.options & ~long(ZFind::FindBackwards);
    const QVector<Found> forwards = findAll(search, forwardOptions);
    QVector<Found> backwards = findAll(search, forwardOptions | ZFind::FindBackwards);
    std::reverse(backwards.begin(), backwards.end());
    const QString where = search.describe(-1);
    if (search.flavour == Flavour::Legacy && legacyHeuristicMayMiss(search))
        return;
    if (search.flavour != Flavour::Expression) {
        FUZZ_CHECK(forwards == backwards, where + QStringLiteral(" forwards %1 backwards %2")
                                                      .arg(forwards.size())
                                                      .arg(backwards.size()));
        return;
    }
    FUZZ_CHECK(backwards == globalMatches(search), where);
    if (dependsOnStart(search))
        return;
    int f = 0;
    for (const Found &b : qAsConst(backwards)) {
        while (f < forwards.size() && forwards.at(f).index < b.index)
            ++f;
        FUZZ_CHECK(f < forwards.size() && forwards.at(f).index == b.index,
                   where + QStringLiteral(" backward match at %1 not found forwards").arg(b.index));
        FUZZ_CHECK(forwards.at(f).length == b.length || forwards.at(f).length == 0,
                   where + QStringLiteral(" lengths differ at %1").arg(b.index));
    }
}

QRegExp::PatternSyntax legacySyntax(FuzzedDataProvider &in)
{
    static const QRegExp::PatternSyntax syntaxes[] = {QRegExp::RegExp, QRegExp::RegExp2,
                                                      QRegExp::Wildcard, QRegExp::WildcardUnix,
                                                      QRegExp::FixedString,
                                                      QRegExp::W3CXmlSchema11};
    return syntaxes[in.ConsumeIntegralInRange<int>(0, 5)];
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    Search search;
    search.flavour = Flavour(in.ConsumeIntegralInRange<int>(0, 2));
    const unsigned bits = in.ConsumeIntegral<uint8_t>();
    search.options = long(bits & 0x5F) | ((bits & 0x80) ? ZFind::MinimumUserOption : 0);
    if (search.flavour == Flavour::Expression)
        search.options |= ZFind::RegularExpression;
    else if (search.flavour == Flavour::Plain)
        search.options &= ~long(ZFind::RegularExpression);
    else if (bits & 0x20)
        search.options |= ZFind::RegularExpression;  // the legacy flavour ignores it
    const QRegExp::PatternSyntax syntax = legacySyntax(in);
    const bool legacyCaseSensitive = in.ConsumeBool();
    search.pattern = Fuzz::text(in, 8);
    search.text = Fuzz::text(in, 48);
    const int index = Fuzz::index(in, search.text.size());
    search.legacy = QRegExp(search.pattern,
                            legacyCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive, syntax);

    const Found found = run(search, index, search.options);
    checkOneResult(search, index, found);
    FUZZ_CHECK(run(search, index, search.options & ~ignoredOptions) == found,
               search.describe(index) + QStringLiteral(" ignored options matter"));
    if (search.flavour != Flavour::Legacy)
        checkMatchObject(search, index, found);
    checkBothDirections(search);
    return 0;
}
