// The search context following edits of a QTextDocument: a text, a pattern
// (plain or an expression built from pieces with look-behind, look-ahead,
// anchors, word boundaries, empty-width matches, \G and verbs), options,
// sometimes a scope, and a script of edits made through QTextCursor
// (insert, delete, paste over a selection, undo, redo, an edit block of
// several changes).
//
// Invariants, after every edit:
// - the context's matches of its whole scope (or document) equal stepping
//   forwards with the static ZFind::find() over the scope's plain text, by
//   the engine's rule (plain patterns one position on, expressions from a
//   match's end and one character on after an empty match);
// - what the context knows when it has counted only up to some place (the
//   matches that start below it) agrees with that full search;
// - the count is the number of those matches, and every one has its
//   ordinal;
// - the scope's ends stay inside the document.

#include "fuzzsupport.h"
#include "steppedmatches.h"

#include <zfind.h>
#include <zsearchcontext.h>

#include <QTextCursor>
#include <QTextDocument>

namespace
{
using Match = ZSearchContext::Match;

using SteppedMatches::describe;

// Pieces an expression is put together from: each reaches in its own way.
const QStringList &expressionPieces()
{
    static const QStringList pieces = {
        QStringLiteral("a"),
        QStringLiteral("b+"),
        QStringLiteral("(?<=a)"),
        QStringLiteral("(?<=ab )"),
        QStringLiteral("(?=b)"),
        QStringLiteral("(?=[^z]*z)"),
        QStringLiteral("^"),
        QStringLiteral("$"),
        QStringLiteral("\\b"),
        QStringLiteral("\\w+"),
        QStringLiteral("x*"),
        QStringLiteral("|"),
        QStringLiteral("[0-9]+"),
        QStringLiteral("\\s"),
        QStringLiteral("."),
        QStringLiteral("\\G"),
        QStringLiteral("(*SKIP)(*FAIL)|"),
        QStringLiteral("(?<!b)"),
        QStringLiteral("\\K"),
        QStringLiteral("(a|ab)"),
        QStringLiteral("(*PRUNE)"),
        QStringLiteral("(*THEN)"),
        QStringLiteral("(*COMMIT)"),
        QStringLiteral("(?i)"),
    };
    return pieces;
}

QString pattern(FuzzedDataProvider &in, bool expression)
{
    if (!expression)
        return Fuzz::text(in, 4);
    QString result;
    const int count = in.ConsumeIntegralInRange<int>(1, 4);
    for (int i = 0; i < count; ++i)
        result += expressionPieces().at(in.ConsumeIntegralInRange<int>(0, expressionPieces().size() - 1));
    return result;
}

void check(ZSearchContext &context, QTextDocument &document, const QString &pattern, long options,
           FuzzedDataProvider &in, const QString &what)
{
    const QString text = document.toPlainText();
    const int start = context.scopeStart();
    const int end = context.scopeEnd();
    FUZZ_CHECK(start >= 0 && start <= end && end <= text.size(), what);
    const QVector<Match> expected = SteppedMatches::of(text.mid(start, end - start), pattern, options, start);
    if (in.ConsumeBool()) {
        const int upTo = in.ConsumeIntegralInRange<int>(1, text.size() + 1);
        QVector<Match> known;
        for (const Match &match : context.matchesIn(0, upTo)) {
            if (match.start < upTo)
                known.append(match);
        }
        QVector<Match> wanted;
        for (const Match &match : expected) {
            if (match.start < upTo)
                wanted.append(match);
        }
        FUZZ_CHECK(describe(known) == describe(wanted),
                   what + QStringLiteral(" up to %1 in ").arg(upTo) + Fuzz::show(text) + QStringLiteral(": ")
                       + describe(known) + QStringLiteral(" instead of ") + describe(wanted));
        return;
    }
    context.completeCount();
    const QVector<Match> actual = context.matchesIn(0, text.size() + 1);
    FUZZ_CHECK(describe(actual) == describe(expected),
               what + QStringLiteral(" in ") + Fuzz::show(text) + QStringLiteral(" for ") + Fuzz::show(pattern)
                   + QStringLiteral(": ") + describe(actual) + QStringLiteral(" instead of ") + describe(expected));
    FUZZ_CHECK(context.matchCount() == expected.size(), what);
    for (int i = 0; i < expected.size(); ++i)
        FUZZ_CHECK(context.ordinalOf(expected.at(i).start) == i + 1, what);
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
    const bool expression = in.ConsumeBool();
    long options = long(in.ConsumeIntegral<uint8_t>() & (ZFind::WholeWordsOnly | ZFind::CaseSensitive));
    if (expression)
        options |= ZFind::RegularExpression;
    const QString search = pattern(in, expression);
    QTextDocument document(Fuzz::text(in, 80));
    ZSearchContext context(&document);
    context.setSettings(ZSearchSettings(search, ZSearchSettings::fromEngineOptions(options)));
    if (in.ConsumeIntegralInRange<int>(0, 3) == 0) {
        const int length = document.characterCount() - 1;
        const int a = in.ConsumeIntegralInRange<int>(0, length);
        context.setScope(a, in.ConsumeIntegralInRange<int>(a, length));
    }
    const int edits = in.ConsumeIntegralInRange<int>(1, 24);
    for (int edit = 0; edit < edits && in.remaining_bytes() > 0; ++edit) {
        const int length = document.characterCount() - 1;
        QTextCursor cursor(&document);
        const int at = in.ConsumeIntegralInRange<int>(0, length);
        const int kind = in.ConsumeIntegralInRange<int>(0, 5);
        QString what;
        switch (kind) {
        case 0:
            cursor.setPosition(at);
            cursor.insertText(Fuzz::text(in, 6));
            what = QStringLiteral("insert at %1").arg(at);
            break;
        case 1:
            cursor.setPosition(at);
            cursor.setPosition(in.ConsumeIntegralInRange<int>(at, length), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            what = QStringLiteral("delete from %1").arg(at);
            break;
        case 2:
            cursor.setPosition(at);
            cursor.setPosition(in.ConsumeIntegralInRange<int>(at, length), QTextCursor::KeepAnchor);
            cursor.insertText(Fuzz::text(in, 8));
            what = QStringLiteral("paste at %1").arg(at);
            break;
        case 3:
            document.undo();
            what = QStringLiteral("undo");
            break;
        case 4:
            document.redo();
            what = QStringLiteral("redo");
            break;
        default: {
            // Two changes apart in one block: the document reports them as one.
            cursor.beginEditBlock();
            cursor.setPosition(at);
            cursor.insertText(Fuzz::text(in, 3));
            cursor.setPosition(in.ConsumeIntegralInRange<int>(0, document.characterCount() - 1));
            cursor.deletePreviousChar();
            cursor.endEditBlock();
            what = QStringLiteral("edit block at %1").arg(at);
            break;
        }
        }
        check(context, document, search, options, in, QStringLiteral("edit %1, %2").arg(edit).arg(what));
    }
    return 0;
}
