/*
 * Checks ZReplace in three ways: static replace() calls on a string, engine runs without a prompt,
 * and runs answered through the prompt's buttons. Most engine tests go through ReplaceSession,
 * which patches its own document from the engine's signals and collects every mismatch it notices
 * in problems. Its start() makes one replace() call; a press() clicks a prompt button, and the
 * findNext signal that follows calls replace() again, so loops run while result is Match. Expected
 * texts come from hand-written tables or from GNU sed and grep, and those tests are skipped
 * without the tools. Answers to modal boxes are queued before the box opens.
 */
#include <zreplace.h>
#include <zreplacedialog.h>

#include "gnutools.h"

#include <modalanswerer.h>
#include <testlanguage.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegExp>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <memory>
#include <numeric>

using QueloraTest::ModalAnswerer;

namespace
{
// Typed long like the engine's options. A column made with addColumn<long>() accepts only long
// values, which is why other flags are wrapped in long() in the rows.
constexpr long PromptOnReplace = ZReplaceDialog::PromptOnReplace;
constexpr long BackReference = ZReplaceDialog::BackReference;

// One announced replacement. The index holds in both the old and the new text; matchedLength
// characters leave the old text and replacedLength characters enter the new. Turning "a foo b"
// into "a foobar b" gives 2, 6 and 3.
struct Replacement {
    int index;
    int replacedLength;
    int matchedLength;
};

// Plays the application: keeps its own copy of the document and patches it
// from each announced replacement the way an editor does (remove the old
// occurrence, insert the new characters taken from the signalled text),
// answers findNext by replacing again, and notes everything the engine
// announced. Any break of the signal contract is collected in problems.
class ReplaceSession
{
public:
    ReplaceSession(const QString &text, const QString &pattern, const QString &replacement,
                   long options, int startPos = -1)
        : parent(new QWidget), document(text)
    {
        parent->setWindowTitle(QStringLiteral("Document"));
        // The engine is handed to parent and this class never deletes it, so parent has to stay
        // alive as long as the engine is used.
        engine = new ZReplace(pattern, replacement, options, parent.get());
        // This is the member function below. It runs before setData(), so that no signal caused by
        // the text can be missed.
        connect();
        engine->setData(text, startPos);
    }

    // Makes a single replace() call. Tests also use it later on to play an application that
    // answers findNext in its own time, or to search on after the prompt was closed.
    void start() { result = engine->replace(); }

    // The visible "Replace" prompt, found the way an application would.
    QDialog *prompt() const
    {
        const QList<QDialog *> dialogs = parent->findChildren<QDialog *>();
        for (QDialog *dialog : dialogs) {
            // Visibility matters: a closed prompt can remain a child until its deferred deletion
            // runs, and it must not be taken for the current one.
            if (dialog->isVisible() && dialog->findChild<QPushButton *>(QStringLiteral("replaceButton")))
                return dialog;
        }
        return nullptr;
    }

    // Returns false when no prompt is visible, when its window is not exposed in time or when no
    // button has that object name. Tests wrap it in QVERIFY, so a missing prompt fails at once.
    bool press(const QString &buttonName)
    {
        QDialog *dialog = prompt();
        if (!dialog || !QTest::qWaitForWindowExposed(dialog))
            return false;
        auto *button = dialog->findChild<QPushButton *>(buttonName);
        if (!button)
            return false;
        // The click is handled before this returns. With answerFindNext set, the next replace()
        // has therefore already run, and result, highlights and document describe the new state.
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    std::unique_ptr<QWidget> parent;
    ZReplace *engine = nullptr;
    QString document;
    ZFind::Result result = ZFind::NoMatch;
    // Set to false to leave findNext unanswered. The engine then waits between occurrences until
    // the test calls start().
    bool answerFindNext = true;
    int findNextCount = 0;
    int optionsChangedCount = 0;
    int dialogClosedCount = 0;
    // Kept in the order announced. The textReplaced handler compares its values with the last
    // entry.
    QList<Replacement> replacements;
    QList<QPair<int, int>> highlights;
    QStringList askedTexts;  // the occurrence each highlight showed
    // Breaks are gathered as text because a failed QVERIFY inside a signal handler would leave
    // only the handler. The tests check the list once the run is over.
    QStringList problems;

private:
    // Hides nothing of QObject, as this class is not one; the calls inside still need the
    // QObject:: prefix, since a plain connect() would find this function.
    void connect();
    void applyReplacement(const QString &text, int index, int replacedLength, int matchedLength);

    // True between a replace signal and the textReplaced that must follow it. It lets both
    // handlers notice a missing, repeated or misplaced signal.
    bool m_waitingForTextReplaced = false;
};

// The engine is also the context object of each connection, so the handlers go away with it. They
// capture this, so a session must stay at its address while the engine lives.
void ReplaceSession::connect()
{
    // QOverload picks the signal by its parameter types, because the name replace also belongs to
    // the ordinary and static functions.
    QObject::connect(engine, QOverload<const QString &, int, int, int>::of(&ZReplace::replace),
                     engine, [this](const QString &text, int index, int replaced, int matched) {
                         applyReplacement(text, index, replaced, matched);
                     });
    QObject::connect(engine, &ZReplace::textReplaced, engine,
                     [this](const QString &, int index, int replaced, int matched) {
                         // The waiting flag is tested first for a reason: it is true only after an
                         // entry was appended, so last() is not reached on an empty list.
                         if (!m_waitingForTextReplaced || replacements.last().index != index
                             || replacements.last().replacedLength != replaced
                             || replacements.last().matchedLength != matched)
                             problems << QStringLiteral("textReplaced does not repeat replace at %1").arg(index);
                         m_waitingForTextReplaced = false;
                     });
    QObject::connect(engine, QOverload<const QString &, int, int>::of(&ZFind::highlight), engine,
                     [this](const QString &text, int index, int length) {
                         // The text sent with a highlight must already contain all earlier
                         // replacements, otherwise index and length would point into a different
                         // text than the document.
                         if (text != document)
                             problems << QStringLiteral("highlight carries another text");
                         highlights.append(qMakePair(index, length));
                         // Copied at once, because later replacements may change or move these
                         // characters.
                         askedTexts.append(document.mid(index, length));
                     });
    // Runs inside the button press. The outcome of this inner replace() call is what the test
    // loops read as result.
    QObject::connect(engine, &ZFind::findNext, engine, [this] {
        ++findNextCount;
        if (answerFindNext)
            result = engine->replace();
    });
    QObject::connect(engine, &ZFind::optionsChanged, engine, [this] { ++optionsChangedCount; });
    QObject::connect(engine, &ZFind::dialogClosed, engine, [this] { ++dialogClosedCount; });
}

void ReplaceSession::applyReplacement(const QString &text, int index, int replacedLength,
                                      int matchedLength)
{
    if (m_waitingForTextReplaced)
        problems << QStringLiteral("replace at %1 without textReplaced before it").arg(index);
    // While the signals are sent, the engine must still stand on the occurrence. A handler that
    // reads index() would otherwise see the next search position.
    if (engine->index() != index)
        problems << QStringLiteral("index moved before the signals at %1").arg(index);
    replacements.append({index, replacedLength, matchedLength});
    m_waitingForTextReplaced = true;
    // Uses only the signalled numbers. For "a foo b" and the new text "a foobar b" with 2, 6 and
    // 3, it removes the 3 characters of "foo" at 2 and inserts the 6 characters "foobar" taken
    // from the new text.
    document.replace(index, matchedLength, text.mid(index, replacedLength));
    // The patched copy must equal the signalled text in full, so a wrong length or index shows up
    // at this very replacement. Both texts go into the message through one arg() call, so a place
    // marker inside the first is not filled in by the second.
    if (document != text)
        problems << QStringLiteral("after the replacement at %1 the signalled text is \"%2\", "
                                   "patching gives \"%3\"")
                        .arg(index)
                        .arg(text, document);
}

// How a test deals with the prompt. NoPrompt leaves PromptOnReplace out of the options; the other
// two set it and differ in the button pressed.
enum class Answer { NoPrompt, ReplaceEach, AllAtFirst };

// Gives the text used in row names, so that a failing row tells which way of answering was in use.
const char *answerName(Answer answer)
{
    switch (answer) {
    case Answer::NoPrompt:
        return "no prompt";
    case Answer::ReplaceEach:
        return "Replace at each";
    case Answer::AllAtFirst:
        return "All at first";
    }
    return "";
}
}

// Lets Answer be a test data column. The macro specializes a Qt template and so has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Answer)

class tst_ZReplace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void staticReplace_data();
    void staticReplace();
    void staticReplaceNotFoundLeavesEverything();
    void staticReplaceAtEveryOccurrence();
    void legacyStaticReplace_data();
    void legacyStaticReplace();

    void sameResultInEveryMode_data();
    void sameResultInEveryMode();
    void replaceAllWithoutPromptIsOneCall();
    void replaceAllAgreesWithSed_data();
    void replaceAllAgreesWithSed();
    void promptedAnswersAgreeWithGrepAndSed_data();
    void promptedAnswersAgreeWithGrepAndSed();
    void invalidExpressionReplacesNothing_data();
    void invalidExpressionReplacesNothing();
    void validateMatchSeesTheCurrentText_data();
    void validateMatchSeesTheCurrentText();

    void promptAsksAboutTheOccurrence_data();
    void promptAsksAboutTheOccurrence();
    void promptButtons();
    void skipMovesOnePosition_data();
    void skipMovesOnePosition();
    void skippingEverythingChangesNothing();
    void allSwitchesPromptingOff();
    void closingThePrompt_data();
    void closingThePrompt();
    void buttonsWithoutAPendingOccurrenceDoNothing_data();
    void buttonsWithoutAPendingOccurrenceDoNothing();

    void countsReplacements();
    void finalReport_data();
    void finalReport();
    void restartQuestion_data();
    void restartQuestion();
    void messageBoxesUseTheEngineParent();
};

void tst_ZReplace::initTestCase()
{
    // Comes first so that nothing a dialog stores or reads touches the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    QueloraTest::useBuildTreeCatalogues();
}

// expectedNext is where a following search would start: index plus inserted length when going
// forwards, index minus one when going backwards. expectedLength is the number of characters
// inserted.
void tst_ZReplace::staticReplace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("index");
    QTest::addColumn<long>("options");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedNext");
    QTest::addColumn<int>("expectedLength");

    const long regExpRefs = ZFind::RegularExpression | BackReference;
    const QString abc = QStringLiteral("abc def");

    QTest::newRow("whole match reference") << abc << "abc" << "(\\0)" << 0 << BackReference
                                           << "(abc) def" << 5 << 5;
    // Without the flag the replacement is plain text: the three characters of \0 in brackets come
    // to a length of 4 and are inserted unchanged.
    QTest::newRow("without back-references backslashes stay")
        << abc << "abc" << "(\\0)" << 0 << 0L << "(\\0) def" << 4 << 4;
    // A plain pattern has no groups, so only \0 means something. \0\1 becomes "a\1", which is 3
    // characters long.
    QTest::newRow("plain pattern expands only the whole match")
        << "ab" << "a" << "\\0\\1" << 0 << BackReference << "a\\1b" << 3 << 3;
    // The match is at 2 and 6 characters go in, so the search resumes at 8. Resuming any earlier
    // could find the "foo" inside the new "foobar".
    QTest::newRow("forward search resumes after inserted text")
        << "a foo b" << "foo" << "foobar" << 0 << 0L << "a foobar b" << 8 << 6;
    // Searching back from 6 finds "bc" at 4. The next position is 3, in front of the occurrence,
    // so the inserted text is not looked at again.
    QTest::newRow("backward search resumes before the occurrence")
        << "abc bc" << "bc" << "x" << 6 << long(ZFind::FindBackwards) << "abc x" << 3 << 1;
    // An empty pattern matches at index 0 without using up a character, so the text only grows: 0
    // plus 3 gives 3.
    QTest::newRow("empty pattern inserts in front")
        << "bbbb" << "" << "foo" << 0 << 0L << "foobbbb" << 3 << 3;
    QTest::newRow("case-insensitive by default") << "ABC" << "b" << "x" << 0 << 0L << "AxC" << 2 << 1;
    // From index 1 the search passes the "ab" at 3, which is part of "abc", and takes the one at
    // 7. One character goes in, so the next position is 8.
    QTest::newRow("whole words skip a longer word")
        << "ab abc ab" << "ab" << "X" << 1 << long(ZFind::WholeWordsOnly) << "ab abc X" << 8 << 1;
    QTest::newRow("expression groups")
        << "a1 b2 a3" << "([ab])([\\d])" << "\\1 and \\2 in (\\0)" << 0 << regExpRefs
        << "a and 1 in (a1) b2 a3" << 15 << 15;
    QTest::newRow("expression backwards")
        << "a1 b2" << "[ab]\\d" << "X" << 5 << long(ZFind::RegularExpression | ZFind::FindBackwards)
        << "a1 X" << 2 << 1;
    // The expression has two groups, so \3 refers to nothing and stays, while \2 becomes "b".
    QTest::newRow("missing group stays as written")
        << "ab" << "(a)(b)" << "\\3-\\2" << 0 << regExpRefs << "\\3-b" << 4 << 4;
    // The replacement holds two backslashes and a 1. The first backslash stays and the rest is
    // read as group 1, giving a backslash followed by "a".
    QTest::newRow("double backslash keeps one")
        << "ab" << "(a)(b)" << "\\\\1" << 0 << regExpRefs << "\\a" << 2 << 2;
    // Only one digit belongs to a reference: \10 is group 1 followed by the character 0, not group
    // 10.
    QTest::newRow("two digits read as a group and a digit")
        << "ab" << "(a)(b)" << "\\10" << 0 << regExpRefs << "a0" << 2 << 2;
    // Group 1 captures the two characters \2. They must arrive as they are; expanding the result a
    // second time would turn them into "Z".
    QTest::newRow("captured text is inserted as captured")
        << "\\2Z" << "(..)(Z)" << "\\1" << 0 << regExpRefs << "\\2" << 2 << 2;
    // Replacing references one number after another would go wrong here: once \1 has put in
    // "C:\2", a later step for \2 would change the captured text to "C:x".
    QTest::newRow("captured reference to a later group stays")
        << "C:\\2 x" << "(\\S+) (\\S+)" << "\\2 \\1" << 0 << regExpRefs << "x C:\\2" << 6 << 6;
    // The mirror case: \2 brings in a captured \1. Handling the higher number first is therefore
    // no way out; captured text must not be expanded in either order.
    QTest::newRow("captured reference to an earlier group stays")
        << "a \\1" << "(\\S+) (\\S+)" << "\\2\\1" << 0 << regExpRefs << "\\1a" << 3 << 3;
    // Group 1 ends in a backslash and the replacement goes on with a 2. Together they look like
    // \2, yet must remain as "a\2" and not become "a1".
    QTest::newRow("captured backslash does not join the next reference")
        << "a\\ 1" << "(\\S+) (\\d)" << "\\12" << 0 << regExpRefs << "a\\2" << 3 << 3;
    // \0 inserts the whole match, which itself contains \1. Reading it again would replace that
    // part with the captured backslash.
    QTest::newRow("whole match holding a reference stays")
        << "x\\1" << "x(.)." << "\\0" << 0 << regExpRefs << "x\\1" << 3 << 3;
    QTest::newRow("plain whole match holding a reference stays")
        << "a\\0b" << "a\\0b" << "<\\0>" << 0 << BackReference << "<a\\0b>" << 6 << 6;
    // Group 1 exists but took no part in the match, so it expands to nothing. This differs from a
    // group number the expression does not have, which stays as written.
    QTest::newRow("group outside the match is empty")
        << "ac" << "a(b)?c" << "[\\1]" << 0 << regExpRefs << "[]" << 2 << 2;
    // A backslash before a space or at the very end starts no reference. The last one also checks
    // that nothing is read past the end of the replacement.
    QTest::newRow("lone backslashes inserted as written")
        << "ab" << "b" << "\\ x \\" << 0 << regExpRefs << "a\\ x \\" << 6 << 5;
    // The number is too large for a 64-bit integer and must still come through unchanged. The 23
    // characters go in at index 1, so the next position is 24.
    QTest::newRow("huge group number inserted as written")
        << "ab" << "(b)" << "<\\99999999999999999999>" << 0 << regExpRefs
        << "a<\\99999999999999999999>" << 24 << 23;
    QTest::newRow("expression without back-reference flag")
        << "ab" << "(b)" << "\\1" << 0 << long(ZFind::RegularExpression) << "a\\1" << 3 << 2;
}

void tst_ZReplace::staticReplace()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(int, index);
    QFETCH(long, options);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedNext);
    QFETCH(int, expectedLength);

    // Starts with a value no row expects, so a call that never writes the length cannot pass by
    // chance.
    int replacedLength = -2;
    // The text is changed in place; the return value is the next search position.
    QCOMPARE(ZReplace::replace(text, pattern, replacement, index, options, &replacedLength),
             expectedNext);
    QCOMPARE(text, expectedText);
    QCOMPARE(replacedLength, expectedLength);
}

// Both overloads, string and QRegExp, report -1 when nothing is found. They must leave the text
// and the caller's length variable alone, so 42 has to survive both calls.
void tst_ZReplace::staticReplaceNotFoundLeavesEverything()
{
    QString text = QStringLiteral("abc");
    int replacedLength = 42;
    QCOMPARE(ZReplace::replace(text, QStringLiteral("x"), QStringLiteral("y"), 0, 0, &replacedLength), -1);
    QCOMPARE(ZReplace::replace(text, QRegExp(QStringLiteral("x")), QStringLiteral("y"), 0, 0,
                               &replacedLength),
             -1);
    QCOMPARE(text, QStringLiteral("abc"));
    QCOMPARE(replacedLength, 42);
}

void tst_ZReplace::staticReplaceAtEveryOccurrence()
{
    QString text = QStringLiteral("a1 b2 a3");
    int index = 0;
    int replacedLength = 0;
    int replacements = 0;
    // Each returned position is fed back as the next start, the way a caller loops over a text,
    // until -1 ends it.
    while ((index = ZReplace::replace(text, QStringLiteral("([ab])([\\d])"),
                                      QStringLiteral("\\1 and \\2 in (\\0)"), index,
                                      ZFind::RegularExpression | BackReference, &replacedLength))
           != -1) {
        ++replacements;
        // The inserted text contains "a1" again, so a search that went back into it would never
        // finish. The limit turns that into a failure.
        QVERIFY(replacements <= 3);
    }
    QCOMPARE(text, QStringLiteral("a and 1 in (a1) b and 2 in (b2) a and 3 in (a3)"));
}

// The same columns as for string patterns, but for the overload that takes a QRegExp. The rows
// repeat the rules for captured text because both overloads must keep them.
void tst_ZReplace::legacyStaticReplace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("index");
    QTest::addColumn<long>("options");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedNext");
    QTest::addColumn<int>("expectedLength");

    QTest::newRow("groups and whole match")
        << "a1 b2" << "([ab])(\\d)" << "<\\2\\1\\0>" << 0 << BackReference << "<1aa1> b2" << 6 << 6;
    QTest::newRow("without back-reference flag")
        << "a1 b2" << "([ab])(\\d)" << "(\\1)" << 0 << 0L << "(\\1) b2" << 4 << 4;
    QTest::newRow("missing group stays as written")
        << "a1" << "(a)1" << "\\2\\1" << 0 << BackReference << "\\2a" << 3 << 3;
    QTest::newRow("double backslash keeps one")
        << "ab" << "(a)(b)" << "\\\\1" << 0 << BackReference << "\\a" << 2 << 2;
    QTest::newRow("two digits read as a group and a digit")
        << "ab" << "(a)(b)" << "\\10" << 0 << BackReference << "a0" << 2 << 2;
    QTest::newRow("captured reference to a later group stays")
        << "C:\\2 x" << "(\\S+) (\\S+)" << "\\2 \\1" << 0 << BackReference << "x C:\\2" << 6 << 6;
    QTest::newRow("captured reference to an earlier group stays")
        << "a \\1" << "(\\S+) (\\S+)" << "\\2\\1" << 0 << BackReference << "\\1a" << 3 << 3;
    QTest::newRow("whole match holding a reference stays")
        << "x\\1" << "x(.)." << "\\0" << 0 << BackReference << "x\\1" << 3 << 3;
    QTest::newRow("captured backslash does not join the next reference")
        << "a\\ 1" << "(\\S+) (\\d)" << "\\12" << 0 << BackReference << "a\\2" << 3 << 3;
    // The ^ must match after the line break, at index 4, and \1 must come from that match. "ba"
    // becomes "a", so the next position is 4 plus 1.
    QTest::newRow("anchored expression captures in its line")
        << "foo\nbar" << "^b(a)" << "\\1" << 0 << BackReference << "foo\nar" << 5 << 1;
    // Searching back from 5 finds "ab" at 3. One character replaces it and the next position is 2.
    QTest::newRow("backwards")
        << "ab ab" << "a(b)" << "\\1" << 5 << long(ZFind::FindBackwards | BackReference) << "ab b"
        << 2 << 1;
    // The expression object already says how to match, so the RegularExpression flag makes no
    // difference to this overload.
    QTest::newRow("options for string patterns play no part")
        << "Ab" << "A" << "x" << 0 << long(ZFind::RegularExpression) << "xb" << 1 << 1;
}

void tst_ZReplace::legacyStaticReplace()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(int, index);
    QFETCH(long, options);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedNext);
    QFETCH(int, expectedLength);

    // Case handling is set on the expression itself here, not through the options column.
    const QRegExp expression(pattern, Qt::CaseSensitive);
    int replacedLength = -2;
    QCOMPARE(ZReplace::replace(text, expression, replacement, index, options, &replacedLength),
             expectedNext);
    QCOMPARE(text, expectedText);
    QCOMPARE(replacedLength, expectedLength);
}

// Builds six rows from each case, both directions times three ways of answering, with the same
// expected text and count. Direction and prompting must not influence the result.
void tst_ZReplace::sameResultInEveryMode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<long>("options");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedReplacements");

    struct Case {
        const char *name;
        const char *text;
        const char *pattern;
        const char *replacement;
        long options;
        const char *expected;
        int replacements;
    };
    // Empty matches count at the end of the text too: "bbbb" has five places for an insertion, and
    // "ab" with "x*" has three. The last case has characters made of two UTF-16 units right after
    // a line start, where moving on by one unit would land inside a character.
    const Case cases[] = {
        {"every letter removed", "aaaaaa", "a", "", 0, "", 6},
        {"empty pattern inserts at every position", "bbbb", "", "foo", 0, "foobfoobfoobfoobfoo", 5},
        {"equal length", "hellohello", "hello", "HELLO", 0, "HELLOHELLO", 2},
        {"growing", "aaaa", "a", "bb", 0, "bbbbbbbb", 4},
        {"inserted text not searched again", "a foo b", "foo", "foobar", 0, "a foobar b", 1},
        {"replacement contains the pattern", "aaaa", "a", "aa", 0, "aaaaaaaa", 4},
        {"whole match reference", "abc def", "abc", "(\\0)", BackReference, "(abc) def", 1},
        {"reference without the flag", "abc def", "abc", "(\\0)", 0, "(\\0) def", 1},
        {"expression groups", "a1 b2 a3", "([ab])([\\d])", "\\1 and \\2 in (\\0)",
         ZFind::RegularExpression | BackReference,
         "a and 1 in (a1) b and 2 in (b2) a and 3 in (a3)", 3},
        {"empty expression match", "ab", "x*", "-", ZFind::RegularExpression, "-a-b-", 3},
        {"line starts before characters outside the BMP", "\xF0\x9F\x98\x80 a\n\xF0\x9F\x98\x80 b",
         "^", "> ", ZFind::RegularExpression, "> \xF0\x9F\x98\x80 a\n> \xF0\x9F\x98\x80 b", 2},
    };
    for (const Case &c : cases) {
        for (const bool backwards : {false, true}) {
            for (const Answer answer : {Answer::NoPrompt, Answer::ReplaceEach, Answer::AllAtFirst}) {
                long options = c.options;
                if (backwards)
                    options |= ZFind::FindBackwards;
                if (answer != Answer::NoPrompt)
                    options |= PromptOnReplace;
                // The option flags are already part of the row, and its name repeats them in
                // words. The strings are read as UTF-8 because one case holds characters outside
                // ASCII.
                QTest::addRow("%s, %s, %s", c.name, backwards ? "backwards" : "forwards",
                              answerName(answer))
                    << QString::fromUtf8(c.text) << QString::fromUtf8(c.pattern)
                    << QString::fromUtf8(c.replacement) << options << answer
                    << QString::fromUtf8(c.expected) << c.replacements;
            }
        }
    }
}

void tst_ZReplace::sameResultInEveryMode()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(long, options);
    QFETCH(Answer, answer);
    QFETCH(QString, expected);
    QFETCH(int, expectedReplacements);

    ReplaceSession session(text, pattern, replacement, options);
    session.start();
    int presses = 0;
    while (session.result == ZFind::Match) {
        // Checked before each press, so an engine that keeps finding occurrences fails here
        // instead of looping without end.
        QVERIFY2(presses <= expectedReplacements, "more occurrences than expected");
        QVERIFY(session.prompt());
        const int findNextBefore = session.findNextCount;
        QVERIFY(session.press(answer == Answer::AllAtFirst ? QStringLiteral("allButton")
                                                           : QStringLiteral("replaceButton")));
        // Each press must send findNext exactly once. A missing signal would stall the application
        // and a doubled one would move two occurrences on.
        QCOMPARE(session.findNextCount, findNextBefore + 1);
        ++presses;
    }

    // Checked before the final text, because a problem names the replacement at which things first
    // went wrong.
    QVERIFY2(session.problems.isEmpty(), qPrintable(session.problems.join(QLatin1Char('\n'))));
    QCOMPARE(session.document, expected);
    QCOMPARE(session.replacements.size(), expectedReplacements);
    QCOMPARE(session.engine->numReplacements(), expectedReplacements);
    // After NoMatch the engine must ask for new text, whichever way the prompts were answered.
    QCOMPARE(session.engine->needData(), true);
    switch (answer) {
    case Answer::NoPrompt:
        QCOMPARE(presses, 0);
        // Without PromptOnReplace the dialog is not even created, and no occurrence is
        // highlighted.
        QVERIFY(!session.engine->replaceNextDialog());
        QVERIFY(session.highlights.isEmpty());
        break;
    case Answer::ReplaceEach:
        QCOMPARE(presses, expectedReplacements);
        QCOMPARE(session.highlights.size(), expectedReplacements);
        break;
    case Answer::AllAtFirst:
        // One press settles the rest: only the first occurrence is highlighted, and optionsChanged
        // tells once that prompting was switched off.
        QCOMPARE(presses, 1);
        QCOMPARE(session.highlights.size(), 1);
        QCOMPARE(session.optionsChangedCount, 1);
        break;
    }
}

namespace
{
// A case for the tests that compare with the GNU tools. It has no expected text, since sed
// supplies that at run time.
struct ExpressionCase {
    const char *name;
    const char *text;
    const char *pattern;
    const char *replacement;
};

// Patterns whose matches must not be stepped into, and replacements that do
// not change what the other occurrences match, so that the result of any
// order of replacement is what sed gives.
const ExpressionCase expressionCases[] = {
    {"words ending in ing", "ending everything singing", "(\\w+)ing", "\\1ed"},
    {"runs of a letter", "caaandy aa a baaa", "a+", "b"},
    {"numbers", "12 345x6 7890 1", "[0-9]+", "#"},
    {"word starts", "ab cd e_f g1 h", "\\b\\w", "X"},
    {"groups swapped", "ab cde f", "(\\w)(\\w*)", "\\2\\1"},
};

// sed and grep distinguish upper and lower case by default, so the engine has to do so as well for
// the results to be comparable.
constexpr long expressionOptions = ZFind::RegularExpression | BackReference | ZFind::CaseSensitive;
}

// The same six combinations of direction and answer as in the table above, this time without an
// expected column.
void tst_ZReplace::replaceAllAgreesWithSed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<long>("options");
    QTest::addColumn<Answer>("answer");

    for (const ExpressionCase &c : expressionCases) {
        for (const bool backwards : {false, true}) {
            for (const Answer answer : {Answer::NoPrompt, Answer::ReplaceEach, Answer::AllAtFirst}) {
                long options = expressionOptions;
                if (backwards)
                    options |= ZFind::FindBackwards;
                if (answer != Answer::NoPrompt)
                    options |= PromptOnReplace;
                QTest::addRow("%s, %s, %s", c.name, backwards ? "backwards" : "forwards",
                              answerName(answer))
                    << QString::fromLatin1(c.text) << QString::fromLatin1(c.pattern)
                    << QString::fromLatin1(c.replacement) << options << answer;
            }
        }
    }
}

void tst_ZReplace::replaceAllAgreesWithSed()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(long, options);
    QFETCH(Answer, answer);
    if (!QueloraTest::hasGnuTools())
        QSKIP("GNU sed is not installed");
    QString expected;
    // The g flag makes sed replace every occurrence in the text, which is what pressing Replace at
    // each prompt, or All once, has to equal.
    QVERIFY(QueloraTest::sedReplace(text, pattern, replacement, QStringLiteral("g"), &expected));
    // Guards the test itself: if sed changed nothing, an engine that replaces nothing would pass
    // as well.
    QVERIFY(expected != text);

    ReplaceSession session(text, pattern, replacement, options);
    session.start();
    int presses = 0;
    while (session.result == ZFind::Match) {
        // The patterns here do not match empty text, so there can be no more prompts than
        // characters. This bounds the loop without knowing the number of occurrences.
        QVERIFY2(++presses <= text.size(), "more occurrences than characters");
        QVERIFY(session.press(answer == Answer::AllAtFirst ? QStringLiteral("allButton")
                                                           : QStringLiteral("replaceButton")));
    }
    QVERIFY2(session.problems.isEmpty(), qPrintable(session.problems.join(QLatin1Char('\n'))));
    QCOMPARE(session.document, expected);
}

void tst_ZReplace::promptedAnswersAgreeWithGrepAndSed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("backwards");
    // One letter per prompt: Replace, Skip or All; Skip once they run out.
    QTest::addColumn<QString>("answers");

    // "ending" becomes "ended" and "everything" stays. Stepping just one character on from the
    // skipped word would ask about "verything", which also fits the expression.
    QTest::newRow("replace, then skip the next word")
        << "ending everything" << "(\\w+)ing" << "\\1ed" << false << "RS";
    // The sets mix the answers so that a skip comes before and after a replacement, and All comes
    // after other answers. Letters beyond the last occurrence are not used.
    const char *const answerSets[] = {"RSA", "SRS", "SSA", "RSRS"};
    for (const ExpressionCase &c : expressionCases) {
        for (const bool backwards : {false, true}) {
            for (const char *answers : answerSets) {
                QTest::addRow("%s, %s, %s", c.name, backwards ? "backwards" : "forwards", answers)
                    << QString::fromLatin1(c.text) << QString::fromLatin1(c.pattern)
                    << QString::fromLatin1(c.replacement) << backwards
                    << QString::fromLatin1(answers);
            }
        }
    }
}

// The prompts ask about what "grep -o" prints, in the search's order, and
// the answered occurrences become what sed makes of each.
void tst_ZReplace::promptedAnswersAgreeWithGrepAndSed()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(bool, backwards);
    QFETCH(QString, answers);
    if (!QueloraTest::hasGnuTools())
        QSKIP("GNU grep and sed are not installed");
    QVector<QueloraTest::Occurrence> occurrences;
    QVERIFY(QueloraTest::grepOccurrences(text, pattern, &occurrences));
    // Brings the list into the order of the prompts, so that occurrence i belongs to answer i in
    // both directions.
    if (backwards)
        std::reverse(occurrences.begin(), occurrences.end());

    // What the answers should ask about and leave behind.
    QStringList expectedAsked;
    QVector<bool> replaced(occurrences.size(), false);
    bool all = false;
    // Works out what the answers mean. With "RSA" and four occurrences, the first three are asked
    // about; the first is replaced, the second is left, the third is replaced by All, and the
    // fourth is replaced without a question.
    for (int i = 0; i < occurrences.size(); ++i) {
        if (!all)
            expectedAsked << occurrences.at(i).text;
        const QChar answer = i < answers.size() ? answers.at(i) : QLatin1Char('S');
        all = all || answer == QLatin1Char('A');
        replaced[i] = all || answer == QLatin1Char('R');
    }
    QVector<int> order(occurrences.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorted from the highest index down. A replacement may change the length of the text after
    // it, so working from the end keeps the remaining indexes valid.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return occurrences.at(a).index > occurrences.at(b).index;
    });
    QString expected = text;
    for (int i : order) {
        if (!replaced.at(i))
            continue;
        QString one;
        // sed sees one occurrence by itself and gets no g flag, so it makes a single replacement,
        // for instance "ended" from "ending".
        QVERIFY(QueloraTest::sedReplace(occurrences.at(i).text, pattern, replacement, QString(), &one));
        expected.replace(occurrences.at(i).index, occurrences.at(i).text.size(), one);
    }

    ReplaceSession session(text, pattern, replacement,
                           expressionOptions | PromptOnReplace
                               | (backwards ? long(ZFind::FindBackwards) : 0L));
    session.start();
    int asked = 0;
    while (session.result == ZFind::Match) {
        QVERIFY2(asked < occurrences.size(), "more prompts than occurrences");
        // Must follow the same rule as the expectation above: Skip once the letters run out.
        const QChar answer = asked < answers.size() ? answers.at(asked) : QLatin1Char('S');
        ++asked;
        const QString button = answer == QLatin1Char('R')
            ? QStringLiteral("replaceButton")
            : answer == QLatin1Char('A') ? QStringLiteral("allButton") : QStringLiteral("skipButton");
        QVERIFY(session.press(button));
    }
    QVERIFY2(session.problems.isEmpty(), qPrintable(session.problems.join(QLatin1Char('\n'))));
    // Compares the occurrences asked about, in order. The final text alone would not reveal an
    // extra prompt that was skipped.
    QCOMPARE(session.askedTexts, expectedAsked);
    QCOMPARE(session.document, expected);
}

void tst_ZReplace::replaceAllWithoutPromptIsOneCall()
{
    ReplaceSession session(QStringLiteral("x a x a x"), QStringLiteral("x"), QStringLiteral("yy"), 0);
    // With no answer to findNext, a replacement of the whole text can only come from the single
    // replace() call below.
    session.answerFindNext = false;
    session.start();
    QCOMPARE(session.result, ZFind::NoMatch);
    QCOMPARE(session.document, QStringLiteral("yy a yy a yy"));
    // Without prompting the engine has no need to ask the application to go on.
    QCOMPARE(session.findNextCount, 0);
    QVERIFY(session.problems.isEmpty());

    // The text is used up: another call replaces nothing until new text comes.
    session.start();
    QCOMPARE(session.result, ZFind::NoMatch);
    // Still the three from the first call. The inserted "yy" and the used-up text add nothing.
    QCOMPARE(session.replacements.size(), 3);
}

void tst_ZReplace::invalidExpressionReplacesNothing_data()
{
    QTest::addColumn<long>("options");
    QTest::newRow("no prompt") << long(ZFind::RegularExpression | BackReference);
    QTest::newRow("prompt") << long(ZFind::RegularExpression | BackReference | PromptOnReplace);
}

void tst_ZReplace::invalidExpressionReplacesNothing()
{
    QFETCH(long, options);
    // The text contains "(b" literally. Finding nothing therefore also shows that the broken
    // expression is not searched for as plain text instead.
    ReplaceSession session(QStringLiteral("a(b"), QStringLiteral("(b"), QStringLiteral("\\1"), options);
    session.start();
    QCOMPARE(session.result, ZFind::NoMatch);
    QVERIFY(session.replacements.isEmpty());
    QVERIFY(session.highlights.isEmpty());
    QVERIFY(!session.prompt());
}

namespace
{
// Refuses occurrences that follow a "y" and notes the text it was asked about.
class GuardedReplace : public ZReplace
{
public:
    using ZReplace::ZReplace;

    // Called for each occurrence found; returning false leaves that one as it is and the search
    // goes on. Index 0 is tested first because there is no character before it to look at.
    bool validateMatch(const QString &text, int index, int matchedLength) override
    {
        asked << QStringLiteral("%1@%2+%3").arg(text).arg(index).arg(matchedLength);
        return index == 0 || text.at(index - 1) != QLatin1Char('y');
    }

    // One entry per call in the form text@index+length, so a test sees which text the engine
    // passed as well as the position.
    QStringList asked;
};
}

void tst_ZReplace::validateMatchSeesTheCurrentText_data()
{
    QTest::addColumn<long>("options");
    QTest::addColumn<QStringList>("expectedAsked");

    // The first replacement makes the text one character longer. The later occurrences are
    // therefore asked about at 5 and 8 instead of 4 and 7, with the changed text.
    QTest::newRow("forwards") << 0L
                              << QStringList{QStringLiteral("xa ya xa@1+1"), QStringLiteral("xbb ya xa@5+1"),
                                             QStringLiteral("xbb ya xa@8+1")};
    // Working from the end leaves the earlier indexes alone: 7, 4 and 1 are the same as in the
    // original text, although the text passed along has changed.
    QTest::newRow("backwards") << long(ZFind::FindBackwards)
                               << QStringList{QStringLiteral("xa ya xa@7+1"), QStringLiteral("xa ya xbb@4+1"),
                                              QStringLiteral("xa ya xbb@1+1")};
}

void tst_ZReplace::validateMatchSeesTheCurrentText()
{
    QFETCH(long, options);
    QFETCH(QStringList, expectedAsked);

    QWidget parent;
    auto *engine = new GuardedReplace(QStringLiteral("a"), QStringLiteral("bb"), options, &parent);
    QStringList signalled;
    connect(engine, &ZReplace::textReplaced, engine,
            [&signalled](const QString &text, int, int, int) { signalled << text; });
    engine->setData(QStringLiteral("xa ya xa"));
    QCOMPARE(engine->replace(), ZFind::NoMatch);
    QCOMPARE(engine->asked, expectedAsked);
    // Three occurrences were asked about, but the one after "y" was refused, so it is neither
    // signalled nor counted.
    QCOMPARE(signalled.size(), 2);
    QCOMPARE(signalled.last(), QStringLiteral("xbb ya xbb"));
    QCOMPARE(engine->numReplacements(), 2);
}

void tst_ZReplace::promptAsksAboutTheOccurrence_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<long>("options");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<int>("expectedLength");
    QTest::addColumn<QString>("expectedLabel");

    QTest::newRow("expression groups expanded")
        << "a1 b2 a3" << "([ab])([\\d])" << "\\1 and \\2 in (\\0)"
        << long(ZFind::RegularExpression | BackReference) << 0 << 2
        << "Replace 'a1' with 'a and 1 in (a1)'?";
    // The pattern is "ABC" but the prompt shows "abc": it quotes the text found, not the pattern,
    // and \0 expands to the same.
    QTest::newRow("whole match of a plain pattern")
        << "x abc def" << "ABC" << "(\\0)" << BackReference << 2 << 3 << "Replace 'abc' with '(abc)'?";
    QTest::newRow("backwards shows the last occurrence")
        << "ab ab" << "ab" << "c" << long(ZFind::FindBackwards) << 3 << 2 << "Replace 'ab' with 'c'?";
    // Both texts look like HTML and must appear letter by letter, including the entity in the
    // replacement. The occurrence is 11 characters long, tags included.
    QTest::newRow("markup shown as written")
        << "x <b>bold</b> y" << "<b>bold</b>" << "<i>&lt;</i>" << 0L << 2 << 11
        << "Replace '<b>bold</b>' with '<i>&lt;</i>'?";
}

void tst_ZReplace::promptAsksAboutTheOccurrence()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(long, options);
    QFETCH(int, expectedIndex);
    QFETCH(int, expectedLength);
    QFETCH(QString, expectedLabel);

    ReplaceSession session(text, pattern, replacement, options | PromptOnReplace);
    session.start();
    QCOMPARE(session.result, ZFind::Match);
    // The engine stops before changing anything. Until a button is pressed there is a highlight,
    // but no replacement.
    QVERIFY(session.replacements.isEmpty());
    QCOMPARE(session.highlights.size(), 1);
    QCOMPARE(session.highlights.first(), qMakePair(expectedIndex, expectedLength));
    QCOMPARE(session.engine->index(), expectedIndex);

    QDialog *prompt = session.prompt();
    QVERIFY(prompt);
    QCOMPARE(session.engine->replaceNextDialog(), prompt);
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    auto *label = prompt->findChild<QLabel *>();
    QVERIFY(label);
    QCOMPARE(label->text(), expectedLabel);
    // A QLabel left on automatic format could take the tags for rich text, so the format must be
    // set to plain.
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void tst_ZReplace::promptButtons()
{
    ReplaceSession session(QStringLiteral("ab"), QStringLiteral("a"), QStringLiteral("c"),
                           PromptOnReplace);
    session.start();
    QDialog *prompt = session.prompt();
    QVERIFY(prompt);
    QCOMPARE(prompt->windowTitle(), QStringLiteral("Replace"));
    QVERIFY(!prompt->isModal());
    QCOMPARE(prompt->parentWidget(), session.parent.get());

    auto *buttonBox = prompt->findChild<QDialogButtonBox *>();
    QVERIFY(buttonBox);
    const QList<QAbstractButton *> buttons = buttonBox->buttons();
    QStringList names;
    QStringList texts;
    for (QAbstractButton *button : buttons) {
        // Leaves out the Close button, which has another role. An ActionRole button does not close
        // the dialog by itself, so the prompt can stay for the next occurrence.
        if (buttonBox->buttonRole(button) == QDialogButtonBox::ActionRole) {
            names << button->objectName();
            texts << button->text();
        }
    }
    // The order counts too, not just the set of names. Tests and helpers find the buttons by these
    // object names, so renaming one breaks press().
    QCOMPARE(names, (QStringList{QStringLiteral("allButton"), QStringLiteral("skipButton"),
                                 QStringLiteral("replaceButton")}));
    QCOMPARE(texts, (QStringList{QStringLiteral("&All"), QStringLiteral("&Skip"), QStringLiteral("Replace")}));
    // Asked for as a standard button, which is also how the closing test reaches it.
    QVERIFY(buttonBox->button(QDialogButtonBox::Close));
    QVERIFY(prompt->findChild<QPushButton *>(QStringLiteral("replaceButton"))->isDefault());

    // Return presses the default button, as a keyboard user would.
    prompt->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(prompt));
    QTest::keyClick(prompt, Qt::Key_Return);
    QCOMPARE(session.replacements.size(), 1);
    QCOMPARE(session.document, QStringLiteral("cb"));
}

void tst_ZReplace::skipMovesOnePosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<long>("options");
    QTest::addColumn<int>("firstIndex");
    QTest::addColumn<int>("secondIndex");
    QTest::addColumn<QString>("expectedText");

    // Overlapping occurrences: skipping one steps a single position on.
    QTest::newRow("forwards") << "aaaa" << "aa" << 0L << 0 << 1 << "abba";
    // The last "aa" starts at 2 and skipping it leads to the one at 1. Replacing that gives
    // "abba", where no further "aa" is left.
    QTest::newRow("backwards") << "aaaa" << "aa" << long(ZFind::FindBackwards) << 2 << 1 << "abba";
    // An expression cannot start inside a surrogate pair: the step covers the
    // whole character.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Each of the two characters takes up two UTF-16 units, so the occurrences start at 0 and 2.
    // Index 1 lies inside the first one.
    QTest::newRow("expression over a character outside the BMP")
        << emoji + emoji << "." << long(ZFind::RegularExpression) << 0 << 2
        << emoji + QStringLiteral("bb");
}

void tst_ZReplace::skipMovesOnePosition()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(long, options);
    QFETCH(int, firstIndex);
    QFETCH(int, secondIndex);
    QFETCH(QString, expectedText);

    ReplaceSession session(text, pattern, QStringLiteral("bb"), options | PromptOnReplace);
    session.start();
    QCOMPARE(session.highlights.last().first, firstIndex);
    QVERIFY(session.press(QStringLiteral("skipButton")));
    // Skip sends findNext like the other buttons, and the session answers it at once. That is why
    // the second highlight can be checked right after the press.
    QCOMPARE(session.findNextCount, 1);
    QVERIFY(session.replacements.isEmpty());
    QCOMPARE(session.highlights.last().first, secondIndex);
    QVERIFY(session.press(QStringLiteral("replaceButton")));
    // Replacing the second occurrence also continues the search, which finds nothing more.
    QCOMPARE(session.result, ZFind::NoMatch);
    QCOMPARE(session.document, expectedText);
    QVERIFY(session.problems.isEmpty());
}

void tst_ZReplace::skippingEverythingChangesNothing()
{
    ReplaceSession session(QStringLiteral("a a a"), QStringLiteral("a"), QStringLiteral("b"),
                           PromptOnReplace);
    session.start();
    int presses = 0;
    while (session.result == ZFind::Match) {
        // Three occurrences allow three presses. If Skip stayed on the same occurrence, this check
        // would end the loop.
        QVERIFY(presses < 3);
        QVERIFY(session.press(QStringLiteral("skipButton")));
        ++presses;
    }
    QCOMPARE(presses, 3);
    QCOMPARE(session.highlights.size(), 3);
    QVERIFY(session.replacements.isEmpty());
    QCOMPARE(session.engine->numReplacements(), 0);
}

void tst_ZReplace::allSwitchesPromptingOff()
{
    ReplaceSession session(QStringLiteral("a a a"), QStringLiteral("a"), QStringLiteral("b"),
                           PromptOnReplace | ZFind::CaseSensitive);
    // Keeps the effect of the button apart from what follows: the press itself replaces just the
    // occurrence on display.
    session.answerFindNext = false;
    session.start();
    QVERIFY(session.press(QStringLiteral("allButton")));
    QCOMPARE(session.optionsChangedCount, 1);
    QCOMPARE(session.findNextCount, 1);
    // Compares all the options, so only the prompt flag may go; CaseSensitive has to remain.
    QCOMPARE(session.engine->options(), long(ZFind::CaseSensitive));
    QCOMPARE(session.replacements.size(), 1);

    // The application's next call replaces the rest without stopping.
    session.start();
    QCOMPARE(session.result, ZFind::NoMatch);
    QCOMPARE(session.document, QStringLiteral("b b b"));
    // Still the one highlight from before the press, so the other two were replaced without a
    // question.
    QCOMPARE(session.highlights.size(), 1);
    QCOMPARE(session.optionsChangedCount, 1);
}

void tst_ZReplace::closingThePrompt_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("Close button") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("window closed") << 2;
}

void tst_ZReplace::closingThePrompt()
{
    QFETCH(int, way);

    ReplaceSession session(QStringLiteral("a a"), QStringLiteral("a"), QStringLiteral("b"),
                           PromptOnReplace);
    session.start();
    // A QPointer, because the prompt is deleted further down and the test has to see that happen.
    QPointer<QDialog> prompt = session.prompt();
    QVERIFY(prompt);
    prompt->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(prompt));
    switch (way) {
    case 0:
        QTest::mouseClick(prompt->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close),
                          Qt::LeftButton);
        break;
    case 1:
        QTest::keyClick(prompt, Qt::Key_Escape);
        break;
    case 2:
        prompt->close();
        break;
    }
    // Whichever way the prompt is closed, dialogClosed arrives once and the occurrence on display
    // is not replaced.
    QCOMPARE(session.dialogClosedCount, 1);
    QVERIFY(!prompt->isVisible());
    QVERIFY(session.replacements.isEmpty());

    // A press that still reaches the closed prompt answers the occurrence it
    // asked about, but the search does not go on and the prompt goes away.
    QTest::mouseClick(prompt->findChild<QPushButton *>(QStringLiteral("replaceButton")),
                      Qt::LeftButton);
    QCOMPARE(session.replacements.size(), 1);
    QCOMPARE(session.document, QStringLiteral("b a"));
    QCOMPARE(session.findNextCount, 0);
    // Deletion through deleteLater() waits for the event loop. This runs those events now, so the
    // check below does not depend on timing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(prompt.isNull());
    QVERIFY(!session.engine->replaceNextDialog());
    QCOMPARE(session.dialogClosedCount, 1);

    // Asking again shows a new prompt.
    session.start();
    QCOMPARE(session.result, ZFind::Match);
    QVERIFY(session.prompt());
    // The late press turned the text into "b a", so the next occurrence is the "a" at 2 and not
    // the start of the text.
    QCOMPARE(session.highlights.last().first, 2);
}

void tst_ZReplace::buttonsWithoutAPendingOccurrenceDoNothing_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::newRow("Replace") << "replaceButton";
    QTest::newRow("Skip") << "skipButton";
    QTest::newRow("All") << "allButton";
}

void tst_ZReplace::buttonsWithoutAPendingOccurrenceDoNothing()
{
    QFETCH(QString, buttonName);

    // An application that answers findNext later, from its own event loop:
    // a second press before that must not act on a position that is no
    // occurrence.
    {
        ReplaceSession session(QStringLiteral("ab ab"), QStringLiteral("ab"), QStringLiteral("x"),
                               PromptOnReplace);
        session.answerFindNext = false;
        session.start();
        QVERIFY(session.press(buttonName));
        // Whether the first press replaces something depends on the button, so the state after it
        // is saved and the second press is compared with that.
        const int replacements = session.replacements.size();
        const QString document = session.document;
        QVERIFY(session.press(buttonName));
        QCOMPARE(session.replacements.size(), replacements);
        QCOMPARE(session.document, document);
        // Only the first press may send findNext. The second finds no occurrence waiting, and the
        // same holds for optionsChanged, which All sent the first time.
        QCOMPARE(session.findNextCount, 1);
        QCOMPARE(session.optionsChangedCount, buttonName == QLatin1String("allButton") ? 1 : 0);
    }

    // The search is over but the prompt is still on screen.
    {
        ReplaceSession session(QStringLiteral("ab"), QStringLiteral("ab"), QStringLiteral("x"),
                               PromptOnReplace);
        session.start();
        QVERIFY(session.press(QStringLiteral("skipButton")));
        QCOMPARE(session.result, ZFind::NoMatch);
        // The prompt stays visible after NoMatch, which is what makes a further press possible
        // here.
        QVERIFY(session.prompt());
        QVERIFY(session.press(buttonName));
        QVERIFY(session.replacements.isEmpty());
        QCOMPARE(session.findNextCount, 1);
        QCOMPARE(session.optionsChangedCount, 0);
        // Even All must not switch prompting off when there is no occurrence to answer, or the
        // next text would be changed without asking.
        QCOMPARE(session.engine->options(), PromptOnReplace);
        QCOMPARE(session.engine->numReplacements(), 0);
    }
}

void tst_ZReplace::countsReplacements()
{
    ReplaceSession session(QStringLiteral("aaaa"), QStringLiteral("a"), QStringLiteral("bb"), 0);
    session.start();
    QCOMPARE(session.engine->numReplacements(), 4);
    // An occurrence that gets replaced counts as a replacement only and does not show up among the
    // matches.
    QCOMPARE(session.engine->numMatches(), 0);

    // More text continues the count.
    session.engine->setData(QStringLiteral("a"));
    session.start();
    // setData() does not reset the counter, so 4 from the first text and 1 from the second make 5.
    QCOMPARE(session.engine->numReplacements(), 5);

    session.engine->resetCounts();
    QCOMPARE(session.engine->numReplacements(), 0);
    QCOMPARE(session.engine->numMatches(), 0);
}

// Zero, one and several have different wordings, so each gets a row.
void tst_ZReplace::finalReport_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedMessage");

    QTest::newRow("nothing replaced") << "xyz" << "No text was replaced.";
    QTest::newRow("one replacement") << "a" << "1 replacement done.";
    QTest::newRow("several replacements") << "aaaa" << "4 replacements done.";
}

void tst_ZReplace::finalReport()
{
    QFETCH(QString, text);
    QFETCH(QString, expectedMessage);

    ReplaceSession session(text, QStringLiteral("a"), QStringLiteral("bb"), 0);
    session.start();

    ModalAnswerer answerer;
    // Queued before the dialog is shown, because displayFinalDialog() does not return until the
    // box has been answered.
    answerer.clickButton(QStringLiteral("OK"));
    session.engine->displayFinalDialog();
    QCOMPARE(answerer.answered().size(), 1);
    QCOMPARE(answerer.last().text, expectedMessage);
    QVERIFY(answerer.unexpected().isEmpty());

    // Without a reason to ask, the end of the text only informs.
    answerer.clickButton(QStringLiteral("OK"));
    QCOMPARE(session.engine->shouldRestart(false, true), false);
    // The answerer keeps its record over both boxes, so the second one raises the count to 2.
    QCOMPARE(answerer.answered().size(), 2);
    QCOMPARE(answerer.last().text, expectedMessage);
    QCOMPARE(answerer.last().buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_ZReplace::restartQuestion_data()
{
    QTest::addColumn<long>("options");
    QTest::addColumn<bool>("forceAsking");
    QTest::addColumn<bool>("showNumMatches");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answer");  // 0 Restart, 1 Stop, 2 Escape
    QTest::addColumn<QString>("expectedMessage");
    QTest::addColumn<bool>("expectedResult");

    // The question goes on a line of its own after the report, hence the line break at the start
    // of both strings.
    const QString atBeginning = QStringLiteral("\nDo you want to restart search at the beginning?");
    const QString fromEnd = QStringLiteral("\nDo you want to restart search from the end?");

    QTest::newRow("from the cursor, restart chosen")
        << long(ZFind::FromCursor) << false << true << "aaaa" << 0
        << QStringLiteral("4 replacements done.") + atBeginning << true;
    // PromptOnReplace by itself is a reason to ask, even without FromCursor or a forced question.
    QTest::newRow("prompting, stop chosen")
        << PromptOnReplace << false << true << "a" << 1
        << QStringLiteral("1 replacement done.") + atBeginning << false;
    QTest::newRow("nothing replaced, escape")
        << long(ZFind::FromCursor) << false << true << "xyz" << 2
        << QStringLiteral("No text was replaced.") + atBeginning << false;
    // With showNumMatches false the message names the place reached instead of the count, and the
    // backwards flag changes both the place and the question.
    QTest::newRow("backwards, place instead of count")
        << long(ZFind::FromCursor | ZFind::FindBackwards) << false << false << "aaaa" << 0
        << QStringLiteral("Beginning of document reached.") + fromEnd << true;
    // Options 0 alone would only inform, so here it is forceAsking that brings the question.
    QTest::newRow("forced, place instead of count")
        << 0L << true << false << "aaaa" << 1
        << QStringLiteral("End of document reached.") + atBeginning << false;
}

void tst_ZReplace::restartQuestion()
{
    QFETCH(long, options);
    QFETCH(bool, forceAsking);
    QFETCH(bool, showNumMatches);
    QFETCH(QString, text);
    QFETCH(int, answer);
    QFETCH(QString, expectedMessage);
    QFETCH(bool, expectedResult);

    // Replace first without prompting, then ask with the options of the row.
    ReplaceSession session(text, QStringLiteral("a"), QStringLiteral("bb"),
                           options & ZFind::FindBackwards);
    session.start();
    // The full options are set only now, since shouldRestart() reads them to decide whether and
    // how to ask.
    session.engine->setOptions(options);

    ModalAnswerer answerer;
    switch (answer) {
    case 0:
        answerer.clickButton(QStringLiteral("Restart"));
        break;
    case 1:
        answerer.clickButton(QStringLiteral("Stop"));
        break;
    default:
        answerer.pressEscape();
        break;
    }
    QCOMPARE(session.engine->shouldRestart(forceAsking, showNumMatches), expectedResult);
    QCOMPARE(answerer.answered().size(), 1);
    QCOMPARE(answerer.last().text, expectedMessage);
    // The messages use line breaks and not markup, so the box must treat them as plain text.
    QCOMPARE(answerer.last().textFormat, Qt::PlainText);
    QVERIFY(answerer.last().buttons.contains(QStringLiteral("Restart")));
    QVERIFY(answerer.last().buttons.contains(QStringLiteral("Stop")));
    QVERIFY(answerer.unexpected().isEmpty());
    // The question leaves the options alone, even after Restart. A plain ZFind clears FromCursor
    // when told to continue, so code that relies on this needs to know which engine it has.
    QCOMPARE(session.engine->options(), options);
}

void tst_ZReplace::messageBoxesUseTheEngineParent()
{
    QWidget parent;
    QWidget findDialog;
    // Gets both a parent and a find dialog, so the test can tell which of them the boxes choose.
    // FromCursor makes the later shouldRestart() ask a question.
    auto *engine = new ZReplace(QStringLiteral("a"), QStringLiteral("b"), ZFind::FromCursor,
                                &parent, &findDialog);
    QList<QWidget *> boxParents;
    ModalAnswerer answerer;
    // Notes the parent while the box is open and then closes it with Escape, which also counts as
    // the answer "do not restart".
    const auto noteParentAndAnswer = [&boxParents](QWidget *box) {
        boxParents << box->parentWidget();
        QTest::keyClick(box, Qt::Key_Escape);
    };
    // Queued twice because two boxes follow, one from displayFinalDialog() and one from
    // shouldRestart().
    answerer.interact(noteParentAndAnswer);
    answerer.interact(noteParentAndAnswer);
    engine->displayFinalDialog();
    QCOMPARE(engine->shouldRestart(), false);
    // Both boxes belong to the engine's parent, although a find dialog is available. A plain ZFind
    // would prefer the find dialog.
    QCOMPARE(boxParents, (QList<QWidget *>{&parent, &parent}));
    QVERIFY(answerer.unexpected().isEmpty());
}

QTEST_MAIN(tst_ZReplace)

#include "tst_zreplace.moc"
