/*
 * Leads the interactive spell check dialog through short texts and compares the signals it sends,
 * in order, with an expected list. startDialog() creates the dialog with a checker of its own,
 * SignalLog turns signals into strings such as "mis teh@0", and perform() answers a misspelling
 * through the widgets. The check advances in the event loop, so a test waits for the log to grow
 * before it acts. The log has to be attached before the event loop first runs, or early entries
 * are lost. A closed dialog deletes itself, which is why tests watch it through a QPointer.
 */
#include "orthontestsupport.h"

#include <Orthon/backgroundchecker.h>
#include <Orthon/dialog.h>

#include <modalanswerer.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <cstring>

using Orthon::BackgroundChecker;
using Orthon::Dialog;
using OrthonTest::child;

namespace
{
// Records what the dialog announces, in order, in a readable form.
class SignalLog : public QObject
{
public:
    // Passing this as the context object ends the connections when the log is destroyed, even if
    // the dialog lives longer.
    explicit SignalLog(Dialog *dialog)
    {
        connect(dialog, &Dialog::misspelling, this, [this](const QString &word, int start) {
            entries.append(QStringLiteral("mis %1@%2").arg(word).arg(start));
        });
        connect(dialog, &Dialog::replace, this, [this](const QString &oldWord, int start, const QString &newWord) {
            entries.append(QStringLiteral("rep %1@%2=%3").arg(oldWord).arg(start).arg(newWord));
        });
        connect(dialog, &Dialog::autoCorrect, this, [this](const QString &word, const QString &replacement) {
            entries.append(QStringLiteral("auto %1=%2").arg(word, replacement));
        });
        connect(dialog, &Dialog::spellCheckDone, this,
                [this](const QString &buffer) { entries.append(QStringLiteral("done ") + buffer); });
        connect(dialog, &Dialog::cancel, this, [this] { entries.append(QStringLiteral("cancel")); });
        connect(dialog, &Dialog::languageChanged, this,
                [this](const QString &language) { entries.append(QStringLiteral("language ") + language); });
        // Status texts go to a list of their own, so entries can be compared exactly without
        // listing each progress message.
        connect(dialog, &Dialog::spellCheckStatus, this, [this](const QString &status) { statuses.append(status); });
    }
    // Tells a waiting test how many words the dialog has stopped at so far.
    int misspellings() const { return entries.filter(QStringLiteral("mis ")).size(); }
    // A check ends with either "done" or "cancel", so looking at the last entry is enough. An
    // empty log means the check has not got anywhere yet.
    bool finished() const
    {
        return !entries.isEmpty()
            && (entries.last().startsWith(QLatin1String("done")) || entries.last() == QLatin1String("cancel"));
    }

    QStringList entries;
    QStringList statuses;
};

void click(Dialog *dialog, const char *buttonName)
{
    QPushButton *button = child<QPushButton>(dialog, buttonName);
    // Clicking a hidden or disabled button would have no effect and show up only later as a
    // timeout. Checking first makes the failure name the button.
    QVERIFY2(button && button->isVisible() && button->isEnabled(), buttonName);
    QTest::mouseClick(button, Qt::LeftButton);
}

void typeReplacement(Dialog *dialog, const QString &text)
{
    QLineEdit *edit = child<QLineEdit>(dialog, "replacementEdit");
    edit->setFocus();
    // The field already holds the first suggestion, so the old text is selected and deleted before
    // typing. With an empty text the field simply stays empty.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Answers one misspelling as the action says: "replace:new", "replaceall:new",
// "auto:new", "suggestion:text", "ignore", "ignoreall", "add", "escape",
// "finished".
void perform(Dialog *dialog, const QString &action)
{
    // The action is split at its first colon: "replace:the big" gives "replace" and "the big".
    // Later colons stay in the argument, and an action without a colon has an empty one.
    const QString verb = action.section(QLatin1Char(':'), 0, 0);
    const QString argument = action.section(QLatin1Char(':'), 1);
    if (verb == QLatin1String("replace")) {
        typeReplacement(dialog, argument);
        click(dialog, "replaceButton");
    } else if (verb == QLatin1String("replaceall")) {
        typeReplacement(dialog, argument);
        click(dialog, "replaceAllButton");
    } else if (verb == QLatin1String("auto")) {
        typeReplacement(dialog, argument);
        click(dialog, "autoCorrectButton");
    } else if (verb == QLatin1String("suggestion")) {
        QListWidget *list = child<QListWidget>(dialog, "suggestionList");
        const QList<QListWidgetItem *> items = list->findItems(argument, Qt::MatchExactly);
        QVERIFY2(!items.isEmpty(), qPrintable(argument));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(items.first()).center());
        click(dialog, "replaceButton");
    } else if (verb == QLatin1String("ignore")) {
        click(dialog, "ignoreButton");
    } else if (verb == QLatin1String("ignoreall")) {
        click(dialog, "ignoreAllButton");
    } else if (verb == QLatin1String("add")) {
        click(dialog, "addToDictionaryButton");
    } else if (verb == QLatin1String("escape")) {
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else if (verb == QLatin1String("finished")) {
        click(dialog, "finishedButton");
    } else {
        // A mistyped verb in a data row fails here with its name instead of leaving the dialog
        // waiting for an answer.
        QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
    }
}
}

class tst_OrthonDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void walksThroughTheBuffer_data();
    void walksThroughTheBuffer();
    void showsTheWordInContext();
    void emptyBufferIsDoneAtOnce();
    void withoutDictionaryWaitsForTheUser();
    void languageChoiceRechecksTheCurrentWord();
    void deletesItselfAndItsCheckerWhenClosed();
    void wordThatCannotBeSavedIsReported();

private:
    Dialog *startDialog(const QString &language, const QString &buffer, bool autoCorrect = false);
    OrthonTest::SpellEnvironment m_env;
};

void tst_OrthonDialog::initTestCase()
{
    QVERIFY(m_env.setUp());
}

void tst_OrthonDialog::init()
{
    m_env.clearPersonalDictionary();
}

// Returns a shown dialog that owns itself: closing it deletes it along with its checker. Callers
// attach a SignalLog straight away, which is early enough because the first signals come from the
// event loop and not from setBuffer() or show().
Dialog *tst_OrthonDialog::startDialog(const QString &language, const QString &buffer, bool autoCorrect)
{
    auto *checker = new BackgroundChecker;
    // Set before the dialog is constructed, so that the dialog finds the checker in the wanted
    // language from the start.
    checker->changeLanguage(language);
    auto *dialog = new Dialog(checker, nullptr);
    // Hands the checker over to the dialog. Without a parent it would be left behind when the
    // dialog deletes itself.
    checker->setParent(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->activeAutoCorrect(autoCorrect);
    dialog->setBuffer(buffer);
    dialog->show();
    return dialog;
}

void tst_OrthonDialog::walksThroughTheBuffer_data()
{
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("autoCorrect");
    QTest::addColumn<QStringList>("expected");

    // "the big" is four characters longer than "teh", so the second "teh" moves from 8 to 12 and
    // "dgo" from 12 to 16. Positions refer to the text as corrected so far.
    QTest::newRow("replacements move later positions")
        << "teh cat teh dgo" << QStringList{"replace:the big", "ignore", "replace:dog"} << false
        << QStringList{"mis teh@0", "rep teh@0=the big", "mis teh@12", "mis dgo@16", "rep dgo@16=dog",
                       "done the big cat teh dog"};
    // Only the first "teh" is announced as a misspelling. The others are replaced without a
    // question, yet each still sends its own replace signal.
    QTest::newRow("replace all")
        << "teh cat, teh dog and teh end" << QStringList{"replaceall:the"} << false
        << QStringList{"mis teh@0", "rep teh@0=the", "rep teh@9=the", "rep teh@21=the",
                       "done the cat, the dog and the end"};
    // Each replacement adds one character, so the words that began at 4 and 8 are reported at 5
    // and 10.
    QTest::newRow("replace all with a longer word")
        << "teh teh teh" << QStringList{"replaceall:thee"} << false
        << QStringList{"mis teh@0", "rep teh@0=thee", "rep teh@5=thee", "rep teh@10=thee", "done thee thee thee"};
    QTest::newRow("ignore all covers every case")
        << "wrng and wrng and WRNG" << QStringList{"ignoreall"} << false
        << QStringList{"mis wrng@0", "done wrng and wrng and WRNG"};
    QTest::newRow("add to dictionary")
        << "glorbix and glorbix" << QStringList{"add"} << false
        << QStringList{"mis glorbix@0", "done glorbix and glorbix"};
    // The word is treated as answered, but there is no "rep" entry because the text stays the
    // same.
    QTest::newRow("replacement equal to the word changes nothing")
        << "wrng end" << QStringList{"replace:wrng"} << false << QStringList{"mis wrng@0", "done wrng end"};
    QTest::newRow("suggestion from the list")
        << "a speling error" << QStringList{"suggestion:spelling"} << false
        << QStringList{"mis speling@2", "rep speling@2=spelling", "done a spelling error"};
    // The pair is announced first and the word is then replaced as usual. This row needs
    // autoCorrect set, since the button is visible only then.
    QTest::newRow("auto-correct")
        << "teh end" << QStringList{"auto:the"} << true
        << QStringList{"mis teh@0", "auto teh=the", "rep teh@0=the", "done the end"};
    // The log ends with "cancel" and has no "done" entry, so no final text is sent, although one
    // word was already replaced.
    QTest::newRow("escape cancels")
        << "teh wrng end" << QStringList{"replace:the", "escape"} << false
        << QStringList{"mis teh@0", "rep teh@0=the", "mis wrng@4", "cancel"};
    // The same text and first answer as in the row above, but here the final text is sent, with
    // the first word corrected and "wrng" left alone.
    QTest::newRow("finished keeps the corrections")
        << "teh wrng end" << QStringList{"replace:the", "finished"} << false
        << QStringList{"mis teh@0", "rep teh@0=the", "mis wrng@4", "done the wrng end"};
    // Positions count through the whole buffer, line breaks included: "good" and its line break
    // take 0 to 4, so "teh" is at 5 and "wrng" at 13.
    QTest::newRow("several lines")
        << "good\nteh\nend wrng" << QStringList{"replace:the", "ignore"} << false
        << QStringList{"mis teh@5", "rep teh@5=the", "mis wrng@13", "done good\nthe\nend wrng"};
}

void tst_OrthonDialog::walksThroughTheBuffer()
{
    QFETCH(QString, buffer);
    QFETCH(QStringList, actions);
    QFETCH(bool, autoCorrect);
    QFETCH(QStringList, expected);

    QPointer<Dialog> dialog = startDialog(QStringLiteral("en_US"), buffer, autoCorrect);
    SignalLog log(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(child<QPushButton>(dialog, "autoCorrectButton")->isVisible(), autoCorrect);
    for (int i = 0; i < actions.size(); ++i) {
        // Action i needs misspelling number i + 1 to be on show. A finished check ends the wait
        // too, so a check that stops early fails at once in the next line, with the log as
        // message.
        QVERIFY2(QTest::qWaitFor([&] { return log.misspellings() > i || log.finished(); }, 5000),
                 qPrintable(log.entries.join(QLatin1String(" | "))));
        QVERIFY2(!log.finished(), qPrintable(log.entries.join(QLatin1String(" | "))));
        perform(dialog, actions.at(i));
    }
    QVERIFY2(QTest::qWaitFor([&] { return log.finished(); }, 5000), qPrintable(log.entries.join(QLatin1String(" | "))));
    QCOMPARE(log.entries, expected);
    // The deletion happens in the event loop after the last signal, so it has to be waited for.
    QTRY_VERIFY(!dialog);
    QVERIFY(!log.statuses.isEmpty());
    // The word must be in the file if the row uses "add", and must not be there in any other row.
    QCOMPARE(m_env.personalFileWords().contains(QStringLiteral("glorbix")), actions.contains(QStringLiteral("add")));
}

void tst_OrthonDialog::showsTheWordInContext()
{
    QPointer<Dialog> dialog = startDialog(QStringLiteral("en_US"), QStringLiteral("first line\nthe <speling> & more\nlast"));
    SignalLog log(dialog);
    QTRY_COMPARE(log.misspellings(), 1);
    QCOMPARE(child<QLabel>(dialog, "unknownWordLabel")->text(), QStringLiteral("speling"));
    // Only the line with the word is shown. The text around it is escaped, so its own "<" and "&"
    // appear literally and the bold tags remain the only markup.
    QCOMPARE(child<QLabel>(dialog, "contextLabel")->text(), QStringLiteral("the &lt;<b>speling</b>&gt; &amp; more"));
    QListWidget *suggestions = child<QListWidget>(dialog, "suggestionList");
    QVERIFY(suggestions->count() > 0 && suggestions->count() <= 10);
    QVERIFY(!suggestions->findItems(QStringLiteral("spelling"), Qt::MatchExactly).isEmpty());
    // The best suggestion is filled in beforehand, so pressing Replace straight away would use it.
    QCOMPARE(child<QLineEdit>(dialog, "replacementEdit")->text(), suggestions->item(0)->text());
    QCOMPARE(child<QComboBox>(dialog, "languageCombo")->currentData().toString(), QStringLiteral("en_US"));
    QVERIFY(child<QLabel>(dialog, "statusLabel")->text().contains(QStringLiteral("progress")));
    // Closing the window counts as cancelling. The signal is sent before close() returns, so the
    // log can be read without waiting.
    dialog->close();
    QCOMPARE(log.entries.last(), QStringLiteral("cancel"));
}

void tst_OrthonDialog::emptyBufferIsDoneAtOnce()
{
    QPointer<Dialog> dialog = startDialog(QStringLiteral("en_US"), QString());
    SignalLog log(dialog);
    QTRY_VERIFY(log.finished());
    // Nothing follows "done " because the final text is as empty as the buffer; no misspelling is
    // announced before it.
    QCOMPARE(log.entries, QStringList{QStringLiteral("done ")});
    QCOMPARE(log.statuses.last(), QStringLiteral("Spell check complete."));
    QTRY_VERIFY(!dialog);
}

void tst_OrthonDialog::withoutDictionaryWaitsForTheUser()
{
    Dialog *dialog = startDialog(QStringLiteral("xx_YY"), QStringLiteral("wrng speling"));
    QPointer<Dialog> guard = dialog;
    SignalLog log(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(child<QLabel>(dialog, "statusLabel")->text(),
             QStringLiteral("No dictionary is available for the selected language."));
    QVERIFY(!child<QPushButton>(dialog, "replaceButton")->isEnabled());
    // Gives the event loop time to deliver a signal that should not come. Checking the log at once
    // could pass merely because it was too early.
    QTest::qWait(50);
    QVERIFY(log.entries.isEmpty());
    click(dialog, "cancelButton");
    QCOMPARE(log.entries, QStringList{QStringLiteral("cancel")});
    QTRY_VERIFY(!guard);
}

void tst_OrthonDialog::languageChoiceRechecksTheCurrentWord()
{
    QPointer<Dialog> dialog = startDialog(QStringLiteral("en_US"), QStringLiteral("house saluton domo wrng"));
    SignalLog log(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTRY_COMPARE(log.misspellings(), 1);
    QCOMPARE(log.entries.last(), QStringLiteral("mis saluton@6"));
    QComboBox *combo = child<QComboBox>(dialog, "languageCombo");
    combo->setFocus();
    const int esperanto = combo->findData(QStringLiteral("eo"));
    QVERIFY(esperanto >= 0);
    // The direction is worked out anew for each key press, so the loop works wherever Esperanto
    // stands in the list.
    while (combo->currentIndex() != esperanto)
        QTest::keyClick(combo, combo->currentIndex() < esperanto ? Qt::Key_Down : Qt::Key_Up);
    QTRY_COMPARE(log.misspellings(), 2);
    // The check resumes at the current word: "saluton" and "domo" pass in Esperanto and "wrng" at
    // 19 is next. "house" is not looked at again, or it would be reported.
    QCOMPARE(log.entries.mid(1), (QStringList{QStringLiteral("language eo"), QStringLiteral("mis wrng@19")}));
    click(dialog, "ignoreButton");
    QTRY_VERIFY(log.finished());
    QCOMPARE(log.entries.last(), QStringLiteral("done house saluton domo wrng"));
}

void tst_OrthonDialog::deletesItselfAndItsCheckerWhenClosed()
{
    Dialog *dialog = startDialog(QStringLiteral("en_US"), QStringLiteral("wrng"));
    QPointer<Dialog> guard = dialog;
    // Found through the parent set in startDialog().
    QPointer<BackgroundChecker> checker = dialog->findChild<BackgroundChecker *>();
    QVERIFY(checker);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->close();
    QTRY_VERIFY(!guard);
    // No waiting is needed here: a child object is destroyed together with its parent, and the
    // dialog is already gone.
    QVERIFY(!checker);
}

// "Add to Dictionary" where a folder stands in place of the dictionary: a
// box names the word and the system's reason, the check goes on, and the word
// is accepted for the session.
void tst_OrthonDialog::wordThatCannotBeSavedIsReported()
{
    const QString path = m_env.personalDictionaryPath();
    // Creating a folder inside the path makes the path itself a folder, so writing the dictionary
    // there must fail.
    QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    QPointer<Dialog> dialog = startDialog(QStringLiteral("en_US"), QStringLiteral("glorbiq and glorbiq wrng"));
    SignalLog log(dialog);
    QTRY_COMPARE(log.misspellings(), 1);
    QueloraTest::ModalAnswerer answerer;
    // Has to be prepared before the click below, because the message box is modal and the click
    // does not return until the box is closed.
    answerer.clickButton(QStringLiteral("OK"));
    click(dialog, "addToDictionaryButton");
    QCOMPARE(answerer.answered().size(), 1);
    const QString text = answerer.last().text;
    QVERIFY2(text.contains(QStringLiteral("glorbiq")), qPrintable(text));
    // The reason is compared with the system's own text for this error, since the wording differs
    // between platforms and languages.
    QVERIFY2(text.contains(QString::fromLocal8Bit(std::strerror(EISDIR))), qPrintable(text));
    // The second "glorbiq" passes; the check stops at the next word.
    QTRY_COMPARE(log.misspellings(), 2);
    // "glorbiq" stands at 0 and 12 and "wrng" at 20, so this entry proves that the second
    // "glorbiq" was passed over.
    QCOMPARE(log.entries.last(), QStringLiteral("mis wrng@20"));
    dialog->close();
    // The failed save must leave the folder in place. It is removed afterwards so that the
    // dictionary path is free again.
    QVERIFY(QFileInfo(path).isDir());
    QVERIFY(QDir(path).removeRecursively());
}

QTEST_MAIN(tst_OrthonDialog)
#include "tst_orthondialog.moc"
