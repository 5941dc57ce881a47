// The static replace and the replace object, with back-references, in both
// directions, without prompting and with the prompt answered by Replace,
// Skip or All.
//
// Invariants:
// - one static replace changes exactly the occurrence the static find
//   reports (text before and after it untouched), puts in the expanded
//   replacement (expanded here independently, in one pass over the
//   replacement: "\0" in plain mode, the groups the expression has in
//   expression mode; captured text is never expanded again), reports its
//   length, and returns
//   the occurrence's start minus one backwards or the end of the inserted
//   text forwards; -1 and an untouched text when there is no occurrence;
// - every replace signal of the object describes an occurrence that the
//   static find finds at that place in the text as it was, the inserted
//   text is its expanded replacement, and the receiver's own copy patched
//   from the signal equals the text the signal carries; replace and
//   textReplaced come in pairs; numReplacements() counts them;
// - replace-all (the static operation in a loop, the object without
//   prompting, the object with every occurrence answered by Replace, or
//   All at some point) equals a single-pass rebuild from the list of
//   successive non-overlapping occurrences of the original text, forwards,
//   wherever a search cannot see what was inserted before it: plain
//   patterns without whole words, and expressions without look-behind,
//   word boundaries, "^", \G, \K or verbs. Backwards (and for the other
//   forward cases) a search goes over text that is partly replaced already,
//   so there only the signal checks apply, unless QUELORA_FUZZ_STRICT_REPLACE
//   is set in the environment.

#include "fuzzsupport.h"

#include <zfind.h>
#include <zreplace.h>
#include <zreplacedialog.h>

#include <QDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionMatch>

namespace
{
constexpr long BackReference = ZReplaceDialog::BackReference;
constexpr long PromptOnReplace = ZReplaceDialog::PromptOnReplace;

struct Occurrence {
    int index = -1;
    int length = 0;
    QRegularExpressionMatch match;
};

Occurrence occurrenceAt(const QString &text, const QString &pattern, int index, long options)
{
    Occurrence found;
    found.index = ZFind::find(text, pattern, index, options, &found.length, &found.match);
    return found;
}

QString expanded(const QString &text, const QString &replacement, long options,
                 const Occurrence &occurrence)
{
    if (!(options & BackReference))
        return replacement;
    // One pass over the replacement: a backslash and a digit N become group N
    // where the expression has it ("\0" only, in plain mode); captured text
    // is never looked at again.
    const bool expression = options & ZFind::RegularExpression;
    const int groups = expression ? occurrence.match.regularExpression().captureCount() : 0;
    QString result;
    for (int i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement.at(i);
        if (c == QLatin1Char('\\') && i + 1 < replacement.size() && replacement.at(i + 1).isDigit()) {
            const int group = replacement.at(i + 1).digitValue();
            if (group >= 0 && group <= groups) {
                result += expression ? occurrence.match.captured(group)
                                     : text.mid(occurrence.index, occurrence.length);
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

struct Case {
    QString text;
    QString pattern;
    QString replacement;
    long options;

    QString describe() const
    {
        return QStringLiteral("text %1 pattern %2 replacement %3 options %4")
            .arg(Fuzz::show(text), Fuzz::show(pattern), Fuzz::show(replacement))
            .arg(options);
    }
};

void checkOneStaticReplace(const Case &c, int index)
{
    QString text = c.text;
    int replacedLength = -7;
    const int next = ZReplace::replace(text, c.pattern, c.replacement, index, c.options, &replacedLength);
    const Occurrence occurrence = occurrenceAt(c.text, c.pattern, index, c.options);
    const QString where = c.describe() + QStringLiteral(" index %1 returned %2 text %3")
                                             .arg(index)
                                             .arg(next)
                                             .arg(Fuzz::show(text));
    if (occurrence.index == -1) {
        FUZZ_CHECK(next == -1 && text == c.text && replacedLength == -7, where);
        return;
    }
    const QString inserted = expanded(c.text, c.replacement, c.options, occurrence);
    FUZZ_CHECK(text == c.text.left(occurrence.index) + inserted
                   + c.text.mid(occurrence.index + occurrence.length),
               where + QStringLiteral(" expected insertion %1").arg(Fuzz::show(inserted)));
    FUZZ_CHECK(replacedLength == inserted.size(), where);
    FUZZ_CHECK(next == ((c.options & ZFind::FindBackwards) ? occurrence.index - 1
                                                         : occurrence.index + inserted.size()),
               where);
}

// The successive non-overlapping occurrences of the original text, each
// replaced by its expansion, in one pass.
QString rebuilt(const Case &c)
{
    const bool backwards = c.options & ZFind::FindBackwards;
    QVector<Occurrence> occurrences;
    int index = backwards ? c.text.size() : 0;
    int limit = backwards ? c.text.size() + 1 : -1;  // where the last one taken begins
    for (int steps = 0; steps <= c.text.size() + 2 && index >= 0; ++steps) {
        const Occurrence found = occurrenceAt(c.text, c.pattern, index, c.options);
        if (found.index == -1)
            break;
        if (backwards) {
            index = found.index - 1;
            if (found.index + found.length > limit
                || (found.index == limit && !occurrences.isEmpty()))
                continue;
            limit = found.index;
        } else {
            index = found.index + found.length + (found.length == 0 ? 1 : 0);
        }
        occurrences.append(found);
    }
    if (backwards)
        std::reverse(occurrences.begin(), occurrences.end());
    QString result;
    int copied = 0;
    for (const Occurrence &o : qAsConst(occurrences)) {
        result += c.text.mid(copied, o.index - copied) + expanded(c.text, c.replacement, c.options, o);
        copied = o.index + o.length;
    }
    return result + c.text.mid(copied);
}

bool searchSeesOnlyWhatFollows(const Case &c)
{
    if (c.options & ZFind::FindBackwards)
        return false;
    if (!(c.options & ZFind::RegularExpression))
        return !(c.options & ZFind::WholeWordsOnly);
    if (c.options & ZFind::WholeWordsOnly)
        return false;
    for (const char *lookBack : {"(?<", "\\b", "\\B", "^", "\\G", "\\K", "(*"}) {
        if (c.pattern.contains(QLatin1String(lookBack)))
            return false;
    }
    return true;
}

bool isValidUtf16(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return false;
    }
    return true;
}

// Qt's expressions match nothing before a lone surrogate (the subject must
// be valid UTF-16), so once a replacement brings one in, later searches of
// an expression see less than the rebuild does; that belongs to the
// handling of hostile text, not to the loops.
bool mustEqualRebuild(const Case &c)
{
    static const bool strict = qEnvironmentVariableIsSet("QUELORA_FUZZ_STRICT_REPLACE");
    if (strict)
        return !(c.options & ZFind::RegularExpression)
            || (isValidUtf16(c.text) && isValidUtf16(c.replacement));
    return searchSeesOnlyWhatFollows(c);
}

void checkStaticReplaceAll(const Case &c)
{
    QString text = c.text;
    const bool backwards = c.options & ZFind::FindBackwards;
    int index = backwards ? text.size() : 0;
    for (int steps = 0;; ++steps) {
        FUZZ_CHECK(steps <= 4 * (c.text.size() + 2), c.describe() + QStringLiteral(" static loop does not end"));
        int length = 0;
        const int found = ZFind::find(text, c.pattern, index, c.options, &length);
        if (found == -1)
            break;
        int inserted = 0;
        index = ZReplace::replace(text, c.pattern, c.replacement, index, c.options, &inserted);
        // An empty occurrence would be found again: step over one character.
        if (!backwards && length == 0)
            ++index;
        if (index < 0 || index > text.size())
            break;
    }
    if (mustEqualRebuild(c))
        FUZZ_CHECK(text == rebuilt(c), c.describe() + QStringLiteral(" static replace-all gives %1, rebuilt %2")
                                               .arg(Fuzz::show(text), Fuzz::show(rebuilt(c))));
}

// Applies every change the object announces to its own copy, as an
// application applies it to its document, and checks each one.
struct Receiver {
    const Case &c;
    QString document;
    long options;  // as the object searches
    int replacements = 0;
    int pendingReplace = 0;
    int findNexts = 0;

    Receiver(const Case &cs, ZReplace *engine)
        : c(cs), document(cs.text), options(cs.options)
    {
        QObject::connect(engine, qOverload<const QString &, int, int, int>(&ZReplace::replace),
                         [this](const QString &text, int index, int replacedLength, int matchedLength) {
                             check(text, index, replacedLength, matchedLength);
                             ++pendingReplace;
                         });
        QObject::connect(engine, &ZReplace::textReplaced, [this](const QString &, int, int, int) {
            FUZZ_CHECK(pendingReplace == 1, c.describe() + QStringLiteral(" textReplaced alone"));
            pendingReplace = 0;
            ++replacements;
        });
        QObject::connect(engine, &ZFind::findNext, [this] { ++findNexts; });
        QObject::connect(engine, &ZFind::optionsChanged, [this, engine] { options = engine->options(); });
    }

    void check(const QString &text, int index, int replacedLength, int matchedLength)
    {
        const QString where = c.describe() + QStringLiteral(" document %1 signal %2 %3 %4 %5")
                                                 .arg(Fuzz::show(document), Fuzz::show(text))
                                                 .arg(index)
                                                 .arg(replacedLength)
                                                 .arg(matchedLength);
        FUZZ_CHECK(index >= 0 && matchedLength >= 0 && index + matchedLength <= document.size(), where);
        const Occurrence occurrence = occurrenceAt(document, c.pattern, index, options);
        FUZZ_CHECK(occurrence.index == index && occurrence.length == matchedLength,
                   where + QStringLiteral(" is no occurrence (found %1+%2)")
                               .arg(occurrence.index)
                               .arg(occurrence.length));
        const QString inserted = expanded(document, c.replacement, options, occurrence);
        document.replace(index, matchedLength, inserted);
        FUZZ_CHECK(replacedLength == inserted.size(), where + QStringLiteral(" expected %1").arg(Fuzz::show(inserted)));
        FUZZ_CHECK(document == text, where);
    }
};

QPushButton *promptButton(ZReplace &engine, const char *name)
{
    QDialog *prompt = engine.replaceNextDialog(false);
    FUZZ_CHECK(prompt && prompt->isVisible(), QStringLiteral("no prompt showing"));
    auto *button = prompt->findChild<QPushButton *>(QLatin1String(name));
    FUZZ_CHECK(button, QStringLiteral("prompt without %1").arg(QLatin1String(name)));
    return button;
}

enum class Answer { Replace, Skip, All };

void checkReplaceObject(FuzzedDataProvider &in, const Case &c)
{
    ZReplace engine(c.pattern, c.replacement, c.options, nullptr);
    Receiver receiver(c, &engine);
    const bool prompting = c.options & PromptOnReplace;
    bool skipped = false;
    engine.setData(c.text);
    int rounds = 0;
    while (engine.replace() == ZFind::Match) {
        FUZZ_CHECK(prompting, c.describe() + QStringLiteral(" Match without prompting"));
        FUZZ_CHECK(++rounds <= 2 * (c.text.size() + 2), c.describe() + QStringLiteral(" prompting does not end"));
        const int before = receiver.findNexts;
        switch (Answer(in.ConsumeIntegralInRange<int>(0, 2))) {
        case Answer::Replace:
            promptButton(engine, "replaceButton")->click();
            break;
        case Answer::Skip:
            skipped = true;
            promptButton(engine, "skipButton")->click();
            break;
        case Answer::All:
            promptButton(engine, "allButton")->click();
            FUZZ_CHECK(!(engine.options() & PromptOnReplace), c.describe() + QStringLiteral(" All keeps prompting"));
            break;
        }
        FUZZ_CHECK(receiver.findNexts == before + 1, c.describe() + QStringLiteral(" answer without findNext"));
    }
    FUZZ_CHECK(receiver.pendingReplace == 0, c.describe());
    FUZZ_CHECK(engine.numReplacements() == receiver.replacements, c.describe() + QStringLiteral(" count"));
    if (!skipped && mustEqualRebuild(c))
        FUZZ_CHECK(receiver.document == rebuilt(c),
                   c.describe() + QStringLiteral(" object gives %1, rebuilt %2")
                                      .arg(Fuzz::show(receiver.document), Fuzz::show(rebuilt(c))));
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    Case c;
    const unsigned bits = in.ConsumeIntegral<uint8_t>();
    c.options = long(bits & (ZFind::WholeWordsOnly | ZFind::CaseSensitive | ZFind::FindBackwards
                            | ZFind::RegularExpression))
        | ((bits & 0x40) ? BackReference : 0) | ((bits & 0x80) ? PromptOnReplace : 0);
    c.pattern = Fuzz::text(in, 5);
    c.replacement = Fuzz::text(in, 6);
    c.text = Fuzz::text(in, 32);
    const int index = Fuzz::index(in, c.text.size());

    checkOneStaticReplace(c, index);
    checkStaticReplaceAll(c);
    checkReplaceObject(in, c);
    Fuzz::deleteLaterNow();
    return 0;
}
