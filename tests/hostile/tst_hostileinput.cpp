// Hostile input for the engines, the editors and the spell layer: huge
// texts and lines, lone surrogates and NULs, right-to-left and combining
// text, huge and catastrophic patterns, deep nesting, a huge paragraph to
// spell check and a broken personal dictionary. Each test fails on a crash,
// on a hang past the suite's time limit, or on text that went missing; none
// measures time (bench/bench_hostile.cpp does, against baselines). The sizes
// are the largest that keep the test quick under the sanitizers; the
// benchmark runs the full ones.

#include "orthontestsupport.h"

#include <zfind.h>
#include <zfinddialog.h>
#include <zreplace.h>
#include <zrichtextedit.h>
#include <ztextedit.h>

#include <Orthon/backgroundchecker.h>
#include <Orthon/speller.h>

#include <modalanswerer.h>
#include <testlanguage.h>

#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegExp>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

using QueloraTest::ModalAnswerer;

namespace
{
const long RegExp = ZFind::RegularExpression;
const long Backwards = ZFind::FindBackwards;
const long WholeWords = ZFind::WholeWordsOnly;
const long CaseSensitive = ZFind::CaseSensitive;

// `size` units of repeated words with "needle" every few hundred.
QString bigText(int size, bool lines)
{
    const QString piece = lines ? QStringLiteral("lorem ipsum dolor sit amet needle elit\n")
                                : QStringLiteral("lorem ipsum dolor sit amet needle elit ");
    QString text;
    text.reserve(size + piece.size());
    while (text.size() < size)
        text += piece;
    text.truncate(size);
    return text;
}

// Every match of the engine's find() loop, as (index, length) pairs.
QVector<QPair<int, int>> engineMatches(const QString &text, const QString &pattern, long options)
{
    QVector<QPair<int, int>> matches;
    ZFind find(pattern, options, nullptr);
    find.closeFindNextDialog();
    QObject::connect(&find, qOverload<const QString &, int, int>(&ZFind::textFound),
                     [&matches](const QString &, int index, int length) { matches.append({index, length}); });
    find.setData(text);
    while (find.find() == ZFind::Match) {
    }
    return matches;
}

// The successive non-overlapping matches of Qt's own expression, or of indexOf.
QVector<QPair<int, int>> oracleMatches(const QString &text, const QString &pattern, long options)
{
    QVector<QPair<int, int>> matches;
    const Qt::CaseSensitivity cs = options & CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (!(options & RegExp)) {
        for (int i = text.indexOf(pattern, 0, cs); i >= 0; i = text.indexOf(pattern, i + 1, cs))
            matches.append({i, int(pattern.size())});
        return matches;
    }
    QRegularExpression::PatternOptions patternOptions = QRegularExpression::UseUnicodePropertiesOption;
    if (cs == Qt::CaseInsensitive)
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern, patternOptions).globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        matches.append({int(match.capturedStart()), int(match.capturedLength())});
    }
    return matches;
}

// A forward replace-all through the engine, applied to a copy from its
// signals as an editor does (keeping the signalled text itself would share
// it, and make the engine copy it for the next replacement).
QString engineReplaceAll(const QString &text, const QString &pattern, const QString &replacement, long options)
{
    QString patched = text;
    ZReplace replace(pattern, replacement, options, nullptr);
    QObject::connect(&replace, &ZReplace::textReplaced,
                     [&patched](const QString &now, int index, int replacedLength, int matchedLength) {
                         patched.replace(index, matchedLength, now.mid(index, replacedLength));
                     });
    replace.setData(text);
    replace.replace();
    return patched;
}

// Lists nested one level deeper at each paragraph.
QString nestedListHtml(int depth)
{
    QString html;
    html.reserve(depth * 16);
    for (int i = 0; i < depth; ++i)
        html += QStringLiteral("<ul><li>i");
    for (int i = 0; i < depth; ++i)
        html += QStringLiteral("</li></ul>");
    return html;
}

// An editor that notes every resource the document asks it for.
class CountingEditor : public ZRichTextEdit
{
public:
    QHash<QUrl, int> loads;

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        ++loads[name];
        return ZRichTextEdit::loadResource(type, name);
    }
};

// Makes the given directory the working directory while it lives.
class WorkingDirectory
{
public:
    explicit WorkingDirectory(const QString &path)
        : m_previous(QDir::currentPath())
    {
        m_entered = QDir::setCurrent(path);
    }
    ~WorkingDirectory() { QDir::setCurrent(m_previous); }
    bool entered() const { return m_entered; }

private:
    QString m_previous;
    bool m_entered = false;
};

bool showsColor(const QImage &image, QRgb color)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == color)
                return true;
        }
    }
    return false;
}

int deepestListIndent(const QTextDocument *document)
{
    int deepest = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (QTextList *list = block.textList())
            deepest = qMax(deepest, list->format().indent());
    }
    return deepest;
}
}

class tst_HostileInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void hugeText_data();
    void hugeText();
    void hugeReplaceAll();
    void longSingleLine_data();
    void longSingleLine();
    void loneSurrogatesAndNuls_data();
    void loneSurrogatesAndNuls();
    void editorsKeepLoneSurrogatesAndNuls_data();
    void editorsKeepLoneSurrogatesAndNuls();
    void rightToLeftAndCombining_data();
    void rightToLeftAndCombining();
    void hugePatterns_data();
    void hugePatterns();
    void catastrophicExpressions_data();
    void catastrophicExpressions();
    void dialogRejectsAnExpressionTooBigToCompile();
    void deeplyNestedLists();
    void deeplyNestedHtml_data();
    void deeplyNestedHtml();
    void qtResourceAddressesReadNoFiles_data();
    void qtResourceAddressesReadNoFiles();
    void qtResourcesAndInlineDataStillLoad();
    void hugeParagraphSpellCheck();
    void hugePersonalDictionary();
    void binaryPersonalDictionary();
    void unreadablePersonalDictionary();

private:
    OrthonTest::SpellEnvironment m_env;
};

void tst_HostileInput::initTestCase()
{
    QVERIFY(m_env.setUp());
    QueloraTest::useBuildTreeCatalogues();
}

// 8 M units (16 MB) in lines and words: the engine finds exactly Qt's own
// matches, forwards and backwards.
void tst_HostileInput::hugeText_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<long>("options");
    QTest::newRow("plain") << QStringLiteral("needle") << 0L;
    QTest::newRow("plain, whole words") << QStringLiteral("needle") << WholeWords;
    QTest::newRow("expression") << QStringLiteral("ne+dle") << RegExp;
    QTest::newRow("anchored expression") << QStringLiteral("^lorem") << RegExp;
    QTest::newRow("expression, backwards") << QStringLiteral("ne+dle") << (RegExp | Backwards);
}

void tst_HostileInput::hugeText()
{
    QFETCH(QString, pattern);
    QFETCH(long, options);
    const QString text = bigText(8 * 1024 * 1024, true);
    QVector<QPair<int, int>> found = engineMatches(text, pattern, options);
    const QString oraclePattern = pattern.startsWith(QLatin1Char('^')) ? QStringLiteral("(?m)") + pattern : pattern;
    QVector<QPair<int, int>> expected = oracleMatches(text, oraclePattern, options & ~Backwards);
    if (options & Backwards)
        std::reverse(expected.begin(), expected.end());
    QVERIFY(!expected.isEmpty());
    QCOMPARE(found.size(), expected.size());
    QCOMPARE(found, expected);
}

// Every occurrence replaced in one pass, none lost or doubled: 4 M units
// with a replacement of the same length (edited in place), 128 K units with
// shorter ones (each signal carries the whole current text, so every
// replacement that changes the length moves the rest of it).
void tst_HostileInput::hugeReplaceAll()
{
    const QString text = bigText(4 * 1024 * 1024, false);
    QString expected = text;
    expected.replace(QStringLiteral("needle"), QStringLiteral("pins!!"), Qt::CaseInsensitive);
    QCOMPARE(engineReplaceAll(text, QStringLiteral("needle"), QStringLiteral("pins!!"), 0), expected);

    const QString smaller = bigText(128 * 1024, false);
    QString shorter = smaller;
    shorter.replace(QStringLiteral("needle"), QStringLiteral("pin"), Qt::CaseInsensitive);
    QCOMPARE(engineReplaceAll(smaller, QStringLiteral("needle"), QStringLiteral("pin"), 0), shorter);
    QString expectedExpression = smaller;
    expectedExpression.replace(QRegularExpression(QStringLiteral("(n)eedle")), QStringLiteral("\\1x"));
    QCOMPARE(engineReplaceAll(smaller, QStringLiteral("(n)eedle"), QStringLiteral("\\1x"), RegExp | 512),
             expectedExpression);
}

// One line of 4 M units: anchored and legacy expressions work line by line.
void tst_HostileInput::longSingleLine_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<long>("options");
    QTest::newRow("anchored at the line end") << QStringLiteral("elit $") << RegExp;
    QTest::newRow("anchored at the line start") << QStringLiteral("^lorem") << RegExp;
    QTest::newRow("whole words") << QStringLiteral("needle") << (RegExp | WholeWords);
    QTest::newRow("plain, backwards") << QStringLiteral("needle") << Backwards;
}

void tst_HostileInput::longSingleLine()
{
    QFETCH(QString, pattern);
    QFETCH(long, options);
    const QString text = bigText(4 * 1024 * 1024 - 5, false) + QStringLiteral("elit ");
    const QVector<QPair<int, int>> found = engineMatches(text, pattern, options);
    if (pattern.endsWith(QLatin1Char('$'))) {
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().first, text.size() - 5);
    } else if (pattern.startsWith(QLatin1Char('^'))) {
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().first, 0);
    } else {
        QCOMPARE(found.size(), text.count(QStringLiteral("needle")));
    }
    // The legacy flavour, on the same line.
    int length = 0;
    const QRegExp legacy(pattern, Qt::CaseInsensitive);
    const int index = ZFind::find(text, legacy, options & Backwards ? text.size() : 0,
                                  options & ~RegExp, &length);
    QVERIFY(index >= 0);
    QCOMPARE(text.mid(index, length).toLower(), QString(pattern).remove(QLatin1Char('^')).remove(QLatin1Char('$')));
}

// Lone halves of surrogate pairs and NULs, in the text and in the pattern:
// the engine agrees with Qt's checked matching and never steps into a pair.
void tst_HostileInput::loneSurrogatesAndNuls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<long>("options");
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    const QChar nul(0);
    const QString mixed = QStringLiteral("a") + high + QStringLiteral("b") + low + nul + QStringLiteral("c")
        + high + low + QStringLiteral("a") + nul + nul + QStringLiteral("a") + low;
    QTest::newRow("plain nul") << mixed << QString(nul) << 0L;
    QTest::newRow("plain lone high") << mixed << QString(high) << 0L;
    QTest::newRow("plain lone low") << mixed << QString(low) << 0L;
    QTest::newRow("expression dot") << mixed << QStringLiteral(".") << RegExp;
    QTest::newRow("expression nul") << mixed << QStringLiteral("\\x{0}") << RegExp;
    QTest::newRow("expression a") << mixed << QStringLiteral("a") << RegExp;
    QTest::newRow("expression empty match") << mixed << QStringLiteral("x*") << RegExp;
    QTest::newRow("expression backwards") << mixed << QStringLiteral("a") << (RegExp | Backwards);
    QTest::newRow("whole words") << mixed << QStringLiteral("a") << WholeWords;
}

void tst_HostileInput::loneSurrogatesAndNuls()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(long, options);
    const QVector<QPair<int, int>> found = engineMatches(text, pattern, options);
    // Each match is one the static function finds again from its own index.
    for (const auto &match : found) {
        int length = -1;
        QCOMPARE(ZFind::find(text, pattern, match.first, options, &length), match.first);
        QCOMPARE(length, match.second);
        QVERIFY(match.first >= 0 && match.first + match.second <= text.size());
    }
    // (Qt's expression matching refuses a subject with a lone surrogate:
    // an expression finds nothing in such a text, consistently.)
    if (!(options & RegExp))
        QVERIFY(!found.isEmpty());
    // Replacing every match leaves the rest of the text as it was.
    QString expected = text;
    for (int i = found.size() - 1; i >= 0 && !(options & Backwards); --i)
        expected.replace(found.at(i).first, found.at(i).second, QStringLiteral("<>"));
    if (!(options & Backwards) && !(options & RegExp && pattern == QLatin1String("x*"))) {
        QString replaced = text;
        int index = 0;
        int inserted = 0;
        while ((index = ZReplace::replace(replaced, pattern, QStringLiteral("<>"), index, options, &inserted)) >= 0) {
        }
        QCOMPARE(replaced, expected);
    }
}

// The editors keep such characters through their own round trips.
void tst_HostileInput::editorsKeepLoneSurrogatesAndNuls_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("lone high") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"));
    QTest::newRow("lone low") << (QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b"));
    QTest::newRow("reversed pair") << (QStringLiteral("a") + QChar(0xDC00) + QChar(0xD800));
    QTest::newRow("right-to-left with marks") << QString::fromUtf8("שָׁלוֹם עוֹלָם \u202Eevil\u202C");
    QTest::newRow("combining pile") << (QStringLiteral("e") + QString(200, QChar(0x0301)));
}

void tst_HostileInput::editorsKeepLoneSurrogatesAndNuls()
{
    QFETCH(QString, text);
    ZRichTextEdit edit;
    edit.setPlainText(text);
    QCOMPARE(edit.toPlainText(), text);
    edit.enableRichTextMode();
    edit.setTextBold(true);
    const QString html = edit.toCleanHtml();
    ZRichTextEdit reloaded;
    reloaded.setTextOrHtml(html);
    QCOMPARE(reloaded.toPlainText(), text);
}

// Whole-word search counts a letter with its combining marks and a
// right-to-left word as words.
void tst_HostileInput::rightToLeftAndCombining_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<long>("options");
    QTest::addColumn<int>("expected");
    QTest::newRow("hebrew word") << QString::fromUtf8("שלום עולם שלום") << QString::fromUtf8("שלום") << WholeWords << 2;
    QTest::newRow("arabic inside a longer word") << QString::fromUtf8("كتاب كتابة") << QString::fromUtf8("كتاب") << WholeWords << 1;
    QTest::newRow("marks inside the word") << QString::fromUtf8("e\u0301te\u0301 e\u0301te\u0301s") << QString::fromUtf8("e\u0301te\u0301") << WholeWords << 1;
    QTest::newRow("expression over marks") << QString::fromUtf8("e\u0301e\u0301e") << QStringLiteral("\\X") << RegExp << 3;
    QTest::newRow("mixed directions") << QString::fromUtf8("abc \u05D0\u05D1 abc \u202Babc\u202C") << QStringLiteral("abc") << WholeWords << 3;
}

void tst_HostileInput::rightToLeftAndCombining()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(long, options);
    QFETCH(int, expected);
    QCOMPARE(engineMatches(text, pattern, options).size(), expected);
    QCOMPARE(engineMatches(text, pattern, options | Backwards).size(), expected);
}

// A plain pattern of 100 K units and an expression of 64 K units.
void tst_HostileInput::hugePatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<long>("options");
    QTest::addColumn<bool>("compiles");
    QString plain = bigText(100 * 1024, false);
    QTest::newRow("100K plain") << plain << 0L << true;
    QTest::newRow("100K plain, whole words") << plain << WholeWords << true;
    // The expression engine compiles patterns up to 64 K units of compiled code.
    QTest::newRow("16K literal expression") << QString(16384, QLatin1Char('x')) << RegExp << true;
    QTest::newRow("64K literal expression") << QString(65536, QLatin1Char('x')) << RegExp << false;
    QString alternation;
    while (alternation.size() < 65536 - 8)
        alternation += QStringLiteral("a|");
    alternation += QStringLiteral("needle");
    QTest::newRow("64K alternation") << alternation << RegExp << false;
    QString groups = QString(16384, QLatin1Char('(')) + QStringLiteral("x") + QString(16384, QLatin1Char(')'));
    QTest::newRow("32K nested groups") << groups << RegExp << false;
}

void tst_HostileInput::hugePatterns()
{
    QFETCH(QString, pattern);
    QFETCH(long, options);
    QFETCH(bool, compiles);
    const QString text = QStringLiteral("prefix ") + pattern + QStringLiteral(" suffix");
    const QRegularExpression expression(pattern);
    QCOMPARE(!(options & RegExp) || expression.isValid(), compiles);
    if (!compiles) {
        // Too big for the expression engine: nothing matches, and nothing breaks.
        int length = -1;
        QCOMPARE(ZFind::find(text, pattern, 0, options, &length), -1);
        QCOMPARE(engineMatches(text, pattern, options).size(), 0);
        QString replaced = text;
        QCOMPARE(ZReplace::replace(replaced, pattern, QStringLiteral("y"), 0, options, &length), -1);
        QCOMPARE(replaced, text);
        return;
    }
    const QVector<QPair<int, int>> found = engineMatches(text, pattern, options);
    QVERIFY(!found.isEmpty());
    if (!(options & RegExp)) {
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first(), qMakePair(7, int(pattern.size())));
    }
    QCOMPARE(found, oracleMatches(text, pattern, options & ~WholeWords));
}

// Expressions that backtrack exponentially: the expression engine gives up
// at its match limit, the search ends without a match, and a text that
// does match is still found.
void tst_HostileInput::catastrophicExpressions_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::newRow("(a+)+$") << QStringLiteral("(a+)+$") << (QString(40, QLatin1Char('a')) + QStringLiteral("!"));
    QTest::newRow("(x+x+)+y") << QStringLiteral("(x+x+)+y") << QString(40, QLatin1Char('x'));
    QTest::newRow("(a|aa)+$") << QStringLiteral("(a|aa)+$") << (QString(60, QLatin1Char('a')) + QStringLiteral("b"));
    QTest::newRow("nested lookahead") << QStringLiteral("^(?=(a+)+b)") << QString(40, QLatin1Char('a'));
}

void tst_HostileInput::catastrophicExpressions()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    // Many copies, so the loop meets the limit again and again.
    const QString many = (text + QLatin1Char('\n')).repeated(20);
    const QVector<QPair<int, int>> found = engineMatches(many, pattern, RegExp);
    for (const auto &match : found)
        QVERIFY(match.first >= 0 && match.first + match.second <= many.size());
    QString replaced = many;
    ZReplace replace(pattern, QStringLiteral("z"), RegExp, nullptr);
    replace.setData(many);
    QCOMPARE(replace.replace(), ZFind::NoMatch);
    // A short subject that matches is still found.
    const QString matching = pattern.endsWith(QLatin1Char('y')) ? QStringLiteral("xxy") : QStringLiteral("aab");
    if (pattern.startsWith(QLatin1String("(a")))
        QVERIFY(!engineMatches(QStringLiteral("aaa"), pattern, RegExp).isEmpty());
    else
        QVERIFY(!engineMatches(matching, pattern, RegExp).isEmpty());
}

// An expression too big to compile is refused in the dialog with the
// expression engine's reason, like any other invalid expression.
void tst_HostileInput::dialogRejectsAnExpressionTooBigToCompile()
{
    ZFindDialog dialog(nullptr, ZFind::RegularExpression);
    dialog.setPattern(QString(16384, QLatin1Char('(')) + QStringLiteral("x") + QString(16384, QLatin1Char(')')));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy ok(&dialog, &ZFindDialog::okClicked);
    ModalAnswerer answerer;
    answerer.pressEscape();
    auto *box = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(box);
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(answerer.answered().size(), 1);
    QVERIFY(answerer.last().text.contains(QStringLiteral("invalid"), Qt::CaseInsensitive)
            || answerer.last().text.contains(QStringLiteral("error"), Qt::CaseInsensitive));
    QCOMPARE(ok.count(), 0);
    QVERIFY(dialog.isVisible());
}

// 1,000 levels made with the editor's own indenting, and 2,000 levels
// loaded as HTML: clean HTML keeps every item and every level. (Qt's HTML
// import takes time quadratic in the depth of nested lists and elements;
// bench_hostile loads 10,000 levels and 100,000 elements.)
void tst_HostileInput::deeplyNestedLists()
{
    ZRichTextEdit edit;
    edit.enableRichTextMode();
    edit.setListStyle(1);
    QTextCursor cursor = edit.textCursor();
    const int indented = 1000;
    for (int i = 0; i < indented; ++i) {
        cursor.insertText(QStringLiteral("i"));
        cursor.insertBlock();
        edit.setTextCursor(cursor);
        QVERIFY(edit.canIndentList());
        edit.indentListMore();
        cursor = edit.textCursor();
    }
    cursor.insertText(QStringLiteral("last"));
    QCOMPARE(deepestListIndent(edit.document()), indented + 1);
    const QString plain = edit.toPlainText();
    ZRichTextEdit reloaded;
    reloaded.setTextOrHtml(edit.toCleanHtml());
    QCOMPARE(reloaded.toPlainText(), plain);
    QCOMPARE(deepestListIndent(reloaded.document()), indented + 1);

    const int depth = 2000;
    ZRichTextEdit deep;
    deep.setTextOrHtml(nestedListHtml(depth));
    QCOMPARE(deep.document()->blockCount(), depth);
    QCOMPARE(deepestListIndent(deep.document()), depth);
    ZRichTextEdit deepReloaded;
    deepReloaded.setTextOrHtml(deep.toCleanHtml());
    QCOMPARE(deepReloaded.toPlainText(), deep.toPlainText());
    QCOMPARE(deepestListIndent(deepReloaded.document()), depth);
    // Dedenting the deepest item by the keyboard still works.
    QTextCursor last(deepReloaded.document());
    last.movePosition(QTextCursor::End);
    deepReloaded.setTextCursor(last);
    QVERIFY(deepReloaded.canDedentList());
    deepReloaded.indentListLess();
    QCOMPARE(deepReloaded.textCursor().block().textList()->format().indent(), depth - 1);
}

// 5,000 nested elements (500 nested tables): the text inside is kept,
// through clean HTML too.
void tst_HostileInput::deeplyNestedHtml_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::newRow("div") << QStringLiteral("<div>") << QStringLiteral("</div>");
    QTest::newRow("span") << QStringLiteral("<span>") << QStringLiteral("</span>");
    QTest::newRow("b and i") << QStringLiteral("<b><i>") << QStringLiteral("</i></b>");
    QTest::newRow("table") << QStringLiteral("<table><tr><td>") << QStringLiteral("</td></tr></table>");
    QTest::newRow("unclosed") << QStringLiteral("<font color=red>") << QString();
}

void tst_HostileInput::deeplyNestedHtml()
{
    QFETCH(QString, open);
    QFETCH(QString, close);
    const int depth = open.startsWith(QLatin1String("<table")) ? 500 : 5000;
    const QString html = open.repeated(depth) + QStringLiteral("inside") + close.repeated(depth);
    ZRichTextEdit edit;
    edit.setTextOrHtml(html);
    QVERIFY(edit.toPlainText().contains(QStringLiteral("inside")));
    ZRichTextEdit reloaded;
    reloaded.setTextOrHtml(edit.toCleanHtml());
    QCOMPARE(reloaded.toPlainText().simplified(), edit.toPlainText().simplified());
}

// Markup names Qt resources and inline data that lead into the file system:
// a directory named "qrc:" (or "data:") in the working directory holds an
// image that Qt, left to itself, reads for "qrc:/target.png" and
// ":/target.png" (or "data:/target.png"), and ".." climbs above the
// resource root to a file elsewhere. The editor shows none of them, however
// often it repaints, and asks for each address once only.
void tst_HostileInput::qtResourceAddressesReadNoFiles_data()
{
    QTest::addColumn<QString>("directory"); // in the working directory, holding the target
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("outside"); // the address climbs out to the file outside that directory
    const QString qrc = QStringLiteral("qrc:");
    const QString data = QStringLiteral("data:");
    QTest::newRow("qrc: address of a file in a qrc: directory") << qrc << "qrc:/target.png" << false;
    QTest::newRow("colon path of a file in a qrc: directory") << qrc << ":/target.png" << false;
    QTest::newRow("qrc: address climbing above the root") << qrc << "qrc:/%1" << true;
    QTest::newRow("colon path climbing above the root") << qrc << ":/%1" << true;
    QTest::newRow("escaped dots climbing above the root") << qrc << "qrc:/%1" << true;
    QTest::newRow("missing resource") << qrc << "qrc:/missing/none.png" << false;
    QTest::newRow("data: address of a file in a data: directory") << data << "data:/target.png" << false;
    QTest::newRow("data: address climbing out") << data << "data:/%1" << true;
}

void tst_HostileInput::qtResourceAddressesReadNoFiles()
{
    QFETCH(QString, directory);
    QFETCH(QString, address);
    QFETCH(bool, outside);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString inside = dir.filePath(QStringLiteral("work/") + directory);
    QVERIFY(QDir().mkpath(inside));
    const QRgb secret = qRgb(255, 0, 255);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(secret);
    QVERIFY(image.save(inside + QStringLiteral("/target.png")));
    const QString outsidePath = dir.filePath(QStringLiteral("outside.png"));
    QVERIFY(image.save(outsidePath));
    if (outside) {
        // From that directory up to the root, then down to the file.
        const int depth = QDir::cleanPath(inside).count(QLatin1Char('/'));
        QString climb = QStringLiteral("../").repeated(depth) + outsidePath.mid(1);
        if (QByteArray(QTest::currentDataTag()).startsWith("escaped"))
            climb.replace(QLatin1String(".."), QLatin1String("%2e%2e"));
        address = address.arg(climb);
    }

    WorkingDirectory work(dir.filePath(QStringLiteral("work")));
    QVERIFY(work.entered());
    CountingEditor edit;
    edit.resize(300, 200);
    edit.setTextOrHtml(QStringLiteral("<p>a <img src=\"%1\"> b</p>").arg(address.toHtmlEscaped()));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    for (int i = 0; i < 5; ++i)
        edit.viewport()->repaint();
    QVERIFY(!showsColor(edit.viewport()->grab().toImage(), secret));

    const QUrl url(address.startsWith(QLatin1Char(':')) ? QLatin1String("qrc") + address : address);
    const QVariant loaded = edit.document()->resource(QTextDocument::ImageResource, url);
    QVERIFY(loaded.value<QImage>().size() != image.size());
    QCOMPARE(edit.loads.value(url), 1);
}

// An address inside the resource root loads the application's (here Qt's
// own) resource, also when ".." stays below the root, and inline data loads.
void tst_HostileInput::qtResourcesAndInlineDataStillLoad()
{
    QImage inlineImage(6, 4, QImage::Format_RGB32);
    inlineImage.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(inlineImage.save(&buffer, "PNG"));
    const QString inlineAddress = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    {
        ZRichTextEdit edit;
        edit.setTextOrHtml(QStringLiteral("<p><img src=\"%1\"></p>").arg(inlineAddress));
        const QImage loaded =
            edit.document()->resource(QTextDocument::ImageResource, QUrl(inlineAddress)).value<QImage>();
        QCOMPARE(loaded.convertToFormat(inlineImage.format()), inlineImage);
    }

    const QString path = QStringLiteral(":/qt-project.org/styles/commonstyle/images/up-16.png");
    const QImage expected(path);
    if (expected.isNull())
        QSKIP("Qt's widgets library carries no image at that resource path");
    CountingEditor edit;
    edit.setTextOrHtml(QStringLiteral("<p><img src=\"qrc:/qt-project.org/styles/../styles/commonstyle/images/"
                                      "up-16.png\"><img src=\"%1\"></p>").arg(path));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.viewport()->repaint();
    const QTextDocument *document = edit.document();
    const QImage climbed = document->resource(QTextDocument::ImageResource,
                                               QUrl(QStringLiteral("qrc:/qt-project.org/styles/../styles/commonstyle/"
                                                                   "images/up-16.png")))
                               .value<QImage>();
    QCOMPARE(climbed, expected.convertToFormat(climbed.format()));
    const QImage direct =
        document->resource(QTextDocument::ImageResource, QUrl(QLatin1String("qrc") + path)).value<QImage>();
    QCOMPARE(direct, expected.convertToFormat(direct.format()));
}

// A paragraph of 1 M units with a misspelled word every few hundred: the
// background check reports each of them, in order, at its position.
void tst_HostileInput::hugeParagraphSpellCheck()
{
    const QString piece = QStringLiteral("saluton mondo kaj hundo kato domo bona ");
    QString paragraph;
    QVector<int> misspelled;
    while (paragraph.size() < 1024 * 1024) {
        paragraph += piece.repeated(10);
        misspelled.append(paragraph.size());
        paragraph += QStringLiteral("kaatoo ");
    }
    Orthon::BackgroundChecker checker;
    checker.changeLanguage(QStringLiteral("eo"));
    checker.setText(paragraph);
    QVector<int> reported;
    bool done = false;
    connect(&checker, &Orthon::BackgroundChecker::misspelling, this, [&](const QString &word, int start) {
        QCOMPARE(word, QStringLiteral("kaatoo"));
        reported.append(start);
        checker.continueChecking();
    });
    connect(&checker, &Orthon::BackgroundChecker::done, this, [&] { done = true; });
    checker.start();
    QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
    QCOMPARE(reported, misspelled);
}

// 200,000 words (a few MB): every one is known, and adding one keeps them all.
void tst_HostileInput::hugePersonalDictionary()
{
    const QString path = m_env.personalDictionaryPath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QByteArray content;
    const int count = 200000;
    for (int i = 0; i < count; ++i)
        content += "orthonword" + QByteArray::number(i) + '\n';
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    {
        Orthon::Speller speller(QStringLiteral("eo"));
        QVERIFY(!speller.isMisspelled(QStringLiteral("orthonword0")));
        QVERIFY(!speller.isMisspelled(QStringLiteral("orthonword199999")));
        QVERIFY(speller.isMisspelled(QStringLiteral("orthonword200000")));
        QVERIFY(speller.addToPersonal(QStringLiteral("orthonextra")));
    }
    const QStringList words = m_env.personalFileWords();
    QCOMPARE(words.size(), count + 1);
    QVERIFY(words.contains(QStringLiteral("orthonword123456")));
    QVERIFY(words.contains(QStringLiteral("orthonextra")));
    m_env.clearPersonalDictionary();
}

// Random bytes, NULs and invalid UTF-8 around two real words: the real
// words are known and survive an addition, and nothing breaks.
void tst_HostileInput::binaryPersonalDictionary()
{
    const QString path = m_env.personalDictionaryPath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QByteArray content;
    QRandomGenerator random(17);
    for (int i = 0; i < 64 * 1024; ++i)
        content += char(random.bounded(256));
    content += "\northonalpha\n";
    content += QByteArray("\xff\xfe\x00\x00\xc3\x28\xed\xa0\x80\n", 10);
    content += "orthonbeta\n";
    for (int i = 0; i < 1024; ++i)
        content += char(random.bounded(256));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    {
        Orthon::Speller speller(QStringLiteral("eo"));
        QVERIFY(!speller.isMisspelled(QStringLiteral("orthonalpha")));
        QVERIFY(!speller.isMisspelled(QStringLiteral("orthonbeta")));
        QVERIFY(speller.isMisspelled(QStringLiteral("orthongamma")));
        QVERIFY(speller.addToPersonal(QStringLiteral("orthongamma")));
        QVERIFY(!speller.isMisspelled(QStringLiteral("orthongamma")));
    }
    const QStringList words = m_env.personalFileWords();
    for (const char *word : {"orthonalpha", "orthonbeta", "orthongamma"})
        QVERIFY2(words.contains(QLatin1String(word)), word);
    m_env.clearPersonalDictionary();
}

// A dictionary path that cannot be read as a file (a directory stands there):
// checking works, adding a word fails without harm.
void tst_HostileInput::unreadablePersonalDictionary()
{
    const QString path = m_env.personalDictionaryPath();
    QFile::remove(path);
    QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    {
        Orthon::Speller speller(QStringLiteral("eo"));
        QVERIFY(speller.isMisspelled(QStringLiteral("kaatoo")));
        QVERIFY(!speller.isMisspelled(QStringLiteral("saluton")));
        QVERIFY(!speller.addToPersonal(QStringLiteral("orthondelta")));
        QVERIFY(!speller.personalWords().contains(QStringLiteral("orthondelta")));
    }
    QVERIFY(QFileInfo(path).isDir());
    QVERIFY(QFileInfo::exists(path + QStringLiteral("/inside")));
    QVERIFY(QDir(path).removeRecursively());
}

QTEST_MAIN(tst_HostileInput)
#include "tst_hostileinput.moc"
