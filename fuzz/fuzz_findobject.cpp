// The find object's search loop over generated blocks, and find-as-you-type
// over generated blocks, typed and deleted characters and replaced blocks.
//
// Invariants, for every match the object announces:
// - highlight and textFound (or textFoundAtId) come in pairs with the same
//   arguments, and numMatches() counts the searches that found something;
// - the match lies inside the text it was found in (the signalled text, or
//   a text its block held) and the static find function finds it again from
//   its own index, with the same length, for the object's pattern;
// - validateMatch() sees the text being searched, and a refused candidate
//   is never announced;
// - a search ends (NoMatch) after at most one step per position.
// Search loop (not incremental), for each block from its start position:
// - plain patterns: the matches are exactly the static chain (each next
//   search one position past the last match, refused candidates skipped);
// - expressions: every match is one of that chain (a position where the
//   static search finds a match), in strictly moving order, and from the
//   default start every one of Qt's successive non-overlapping matches
//   that the object would accept is announced (these two bounds hold
//   whether the loop steps one position or goes on from a match's end).

#include "fuzzsupport.h"

#include <zfind.h>

#include <QRegularExpression>

#include <algorithm>

namespace
{
struct Found {
    int index;
    int length;
    bool operator==(const Found &other) const
    {
        return index == other.index && length == other.length;
    }
    bool operator<(const Found &other) const { return index < other.index; }
};

// Refuses the candidates whose index leaves the given remainder.
class FilteringFind : public ZFind
{
public:
    FilteringFind(const QString &pattern, long options, int modulus, int refused)
        : ZFind(pattern, options, nullptr), modulus(modulus), refused(refused)
    {
    }

    bool refuses(int index) const { return modulus > 0 && index % modulus == refused; }

    bool validateMatch(const QString &text, int index, int matchedLength) override
    {
        FUZZ_CHECK(expectedText.isNull() || text == expectedText,
                   QStringLiteral("validateMatch sees %1, searching %2")
                       .arg(Fuzz::show(text), Fuzz::show(expectedText)));
        FUZZ_CHECK(index >= 0 && matchedLength >= 0 && index + matchedLength <= text.size(),
                   QStringLiteral("validateMatch outside the text"));
        return !refuses(index);
    }

    QString expectedText;  // null where the test cannot know it

private:
    const int modulus;
    const int refused;
};

// What the object announced, with the checks every announcement must pass.
struct Announcements {
    QVector<Found> found;
    QStringList texts;
    QVector<int> ids;
    int pendingHighlights = 0;

    void connect(ZFind *engine)
    {
        QObject::connect(engine, qOverload<const QString &, int, int>(&ZFind::highlight),
                         [this](const QString &, int, int) { ++pendingHighlights; });
        QObject::connect(engine, qOverload<int, int, int>(&ZFind::highlight),
                         [this](int, int, int) { ++pendingHighlights; });
        QObject::connect(engine, &ZFind::textFound, [this](const QString &text, int index, int length) {
            FUZZ_CHECK(pendingHighlights == 1, QStringLiteral("textFound without its highlight"));
            pendingHighlights = 0;
            found.append({index, length});
            texts.append(text);
            ids.append(-1);
        });
        QObject::connect(engine, &ZFind::textFoundAtId, [this](int id, int index, int length) {
            FUZZ_CHECK(pendingHighlights == 1, QStringLiteral("textFoundAtId without its highlight"));
            pendingHighlights = 0;
            found.append({index, length});
            texts.append(QString());
            ids.append(id);
        });
    }
};

bool foundAgain(const QString &text, const QString &pattern, long options, const Found &match)
{
    if (match.index < 0 || match.length < 0 || match.index + match.length > text.size())
        return false;
    int length = -7;
    const int again = ZFind::find(text, pattern, match.index, options, &length);
    return again == match.index && length == match.length;
}

// The static chain: every candidate from start on, one position further each time.
QVector<Found> staticChain(const QString &text, const QString &pattern, long options, int start,
                           const FilteringFind &engine)
{
    QVector<Found> chain;
    const bool backwards = options & ZFind::FindBackwards;
    int index = start;
    for (int steps = 0; steps <= text.size() + 3; ++steps) {
        int length = 0;
        const int found = ZFind::find(text, pattern, index, options, &length);
        if (found == -1)
            break;
        if (!engine.refuses(found))
            chain.append({found, length});
        index = backwards ? found - 1 : found + 1;
        if (index < 0)
            break;
    }
    return chain;
}

QVector<Found> globalMatches(const QString &text, const QString &pattern, long options)
{
    QVector<Found> all;
    QRegularExpression::PatternOptions patternOptions =
        QRegularExpression::UseUnicodePropertiesOption;
    QString source = pattern;
    if (source.startsWith(QLatin1Char('^')) || source.endsWith(QLatin1Char('$')))
        patternOptions |= QRegularExpression::MultilineOption;
    else if (options & ZFind::WholeWordsOnly)
        source = QLatin1String("\\b") + source + QLatin1String("\\b");
    if (!(options & ZFind::CaseSensitive))
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    const QRegularExpression expression(source, patternOptions);
    if (!expression.isValid())
        return all;
    QRegularExpressionMatchIterator it = expression.globalMatch(text);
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

bool dependsOnStart(const QString &pattern)
{
    return pattern.contains(QLatin1String("\\G")) || pattern.contains(QLatin1String("\\K"))
        || pattern.contains(QLatin1String("(*"));
}

void searchLoop(FuzzedDataProvider &in, const QString &pattern, long options, int modulus,
                int refused)
{
    FilteringFind engine(pattern, options, modulus, refused);
    engine.closeFindNextDialog();  // no prompt: nobody would answer it
    Announcements announced;
    announced.connect(&engine);
    const bool backwards = options & ZFind::FindBackwards;
    const bool expression = options & ZFind::RegularExpression;
    int total = 0;

    const int blocks = in.ConsumeIntegralInRange<int>(1, 3);
    for (int block = 0; block < blocks; ++block) {
        const QString text = Fuzz::text(in, 40);
        const bool defaultStart = in.ConsumeBool();
        const int start = defaultStart ? -1 : in.ConsumeIntegralInRange<int>(0, text.size());
        const QString where = QStringLiteral("text %1 pattern %2 options %3 start %4 refusing %5/%6")
                                  .arg(Fuzz::show(text), Fuzz::show(pattern))
                                  .arg(options)
                                  .arg(start)
                                  .arg(refused)
                                  .arg(modulus);
        FUZZ_CHECK(engine.needData(), where + QStringLiteral(" needs no data"));
        engine.setData(text, start);
        engine.expectedText = text;
        announced.found.clear();
        announced.texts.clear();
        int results = 0;
        while (engine.find() == ZFind::Match) {
            ++results;
            FUZZ_CHECK(results <= text.size() + 2, where + QStringLiteral(" search does not end"));
            FUZZ_CHECK(announced.found.size() == results, where + QStringLiteral(" match not announced"));
        }
        FUZZ_CHECK(announced.found.size() == results, where);
        total += results;
        FUZZ_CHECK(engine.numMatches() == total, where + QStringLiteral(" count"));

        for (int i = 0; i < announced.found.size(); ++i) {
            const Found &match = announced.found.at(i);
            FUZZ_CHECK(announced.texts.at(i) == text, where + QStringLiteral(" announced another text"));
            FUZZ_CHECK(!engine.refuses(match.index), where + QStringLiteral(" refused match announced"));
            FUZZ_CHECK(foundAgain(text, pattern, options, match),
                       where + QStringLiteral(" match %1+%2 not found again").arg(match.index).arg(match.length));
            if (i > 0) {
                const int previous = announced.found.at(i - 1).index;
                FUZZ_CHECK(backwards ? match.index < previous : match.index > previous,
                           where + QStringLiteral(" matches do not move on"));
            }
        }

        const int chainStart = defaultStart ? (backwards ? text.size() : 0) : start;
        const QVector<Found> chain = staticChain(text, pattern, options, chainStart, engine);
        if (!expression) {
            FUZZ_CHECK(announced.found == chain,
                       where + QStringLiteral(" %1 matches, the static chain has %2")
                                   .arg(announced.found.size())
                                   .arg(chain.size()));
            continue;
        }
        for (const Found &match : qAsConst(announced.found))
            FUZZ_CHECK(chain.contains(match),
                       where + QStringLiteral(" match %1 is no static match").arg(match.index));
        if (defaultStart && modulus == 0 && !dependsOnStart(pattern)) {
            for (const Found &match : globalMatches(text, pattern, options)) {
                const bool announcedThere =
                    std::any_of(announced.found.cbegin(), announced.found.cend(),
                                [&](const Found &f) { return f.index == match.index; });
                FUZZ_CHECK(announcedThere,
                           where + QStringLiteral(" successive match at %1 missed").arg(match.index));
            }
        }
    }
}

// Find-as-you-type: blocks are handed over whenever the search runs out of
// text, as an application reading a document block by block does.
void incrementalSearch(FuzzedDataProvider &in, long options)
{
    options |= ZFind::FindIncremental;
    const bool explicitIds = in.ConsumeBool();
    FilteringFind engine(QString(), options, 0, 0);
    engine.closeFindNextDialog();
    Announcements announced;
    announced.connect(&engine);

    QStringList blocks;
    const int blockCount = in.ConsumeIntegralInRange<int>(1, 4);
    for (int i = 0; i < blockCount; ++i)
        blocks << Fuzz::text(in, 24);
    // Every text each block has held: a match found in a block that was
    // replaced meanwhile belongs to its old text.
    QVector<QStringList> heldTexts(blockCount);
    for (int i = 0; i < blockCount; ++i)
        heldTexts[i] << blocks.at(i);
    int given = 0;
    const auto giveNext = [&] {
        engine.setData(explicitIds ? given : -1, blocks.at(given));
        ++given;
    };
    giveNext();

    QString pattern;
    const int steps = in.ConsumeIntegralInRange<int>(1, 14);
    for (int step = 0; step < steps && in.remaining_bytes() > 0; ++step) {
        const int operation = in.ConsumeIntegralInRange<int>(0, 9);
        if (operation <= 4) {
            pattern += Fuzz::text(in, 1);
        } else if (operation <= 6) {
            pattern.chop(in.ConsumeIntegralInRange<int>(1, 2));
        } else if (operation == 7 && explicitIds && given > 0) {
            const int id = in.ConsumeIntegralInRange<int>(0, given - 1);
            const QString text = Fuzz::text(in, 24);
            blocks[id] = text;
            heldTexts[id] << text;
            engine.setData(id, text);
        }  // otherwise the same pattern is searched again
        engine.setPattern(pattern);
        const QString where =
            QStringLiteral("blocks %1 pattern %2 options %3 step %4 explicit ids %5")
                .arg(blocks.join(QLatin1Char('|')), Fuzz::show(pattern))
                .arg(options)
                .arg(step)
                .arg(explicitIds);
        announced.found.clear();
        announced.texts.clear();
        announced.ids.clear();
        ZFind::Result result = engine.find();
        int rounds = 0;
        while (result == ZFind::NoMatch && engine.needData() && given < blockCount) {
            FUZZ_CHECK(++rounds <= blockCount, where);
            giveNext();
            result = engine.find();
        }
        FUZZ_CHECK(announced.found.size() == (result == ZFind::Match ? 1 : 0),
                   where + QStringLiteral(" %1 announcements").arg(announced.found.size()));
        if (result != ZFind::Match)
            continue;
        FUZZ_CHECK(engine.pattern() == pattern, where + QStringLiteral(" pattern changed"));
        const Found match = announced.found.first();
        if (explicitIds) {
            const int id = announced.ids.first();
            FUZZ_CHECK(id >= 0 && id < given, where + QStringLiteral(" unknown block %1").arg(id));
            const QStringList &texts = heldTexts.at(id);
            FUZZ_CHECK(std::any_of(texts.cbegin(), texts.cend(),
                                   [&](const QString &text) {
                                       return foundAgain(text, pattern, options, match);
                                   }),
                       where + QStringLiteral(" match %1+%2 in block %3 not found again")
                                   .arg(match.index)
                                   .arg(match.length)
                                   .arg(id));
        } else {
            const QString text = announced.texts.first();
            FUZZ_CHECK(blocks.mid(0, given).contains(text), where + QStringLiteral(" unknown text"));
            FUZZ_CHECK(foundAgain(text, pattern, options, match),
                       where + QStringLiteral(" match %1+%2 not found again").arg(match.index).arg(match.length));
        }
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const bool incremental = in.ConsumeBool();
    const long options = long(in.ConsumeIntegral<uint8_t>()) &
        (ZFind::WholeWordsOnly | ZFind::CaseSensitive | ZFind::FindBackwards | ZFind::RegularExpression);
    if (incremental) {
        incrementalSearch(in, options);
        return 0;
    }
    const int modulus = in.ConsumeIntegralInRange<int>(0, 4);
    const int refused = modulus > 0 ? in.ConsumeIntegralInRange<int>(0, modulus - 1) : 0;
    const QString pattern = Fuzz::text(in, 5);
    searchLoop(in, pattern, options, modulus, refused);
    return 0;
}
