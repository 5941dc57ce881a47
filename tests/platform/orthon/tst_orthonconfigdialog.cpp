/*
 * Operates the spelling configuration dialog with key presses and mouse clicks, then checks the
 * saved default language and the personal dictionary. Because exec() blocks, a test first gives
 * ModalAnswerer a function that works on the window and then calls exec(), which returns once the
 * dialog has been accepted or cancelled. What is changed in the window reaches the settings and
 * the dictionary file only on acceptance. The dictionary and settings are shared by the tests, so
 * init() clears both before each one.
 */
#include "orthontestsupport.h"

#include <Orthon/configdialog.h>
#include <Orthon/speller.h>

#include <modalanswerer.h>

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using Orthon::ConfigDialog;
using Orthon::Speller;
using OrthonTest::child;
using QueloraTest::ModalAnswerer;

namespace
{
// Selects a language by its code, held as item data, and moves there one arrow key at a time as a
// user would.
void chooseLanguage(QWidget *dialog, const QString &language)
{
    QComboBox *combo = child<QComboBox>(dialog, "languageCombo");
    const int wanted = combo->findData(language);
    // Also protects the loop below: for a missing language wanted is -1, and pressing Up at row 0
    // would never reach it. On failure the macro returns from this helper only.
    QVERIFY(wanted >= 0);
    combo->setFocus();
    while (combo->currentIndex() != wanted)
        QTest::keyClick(combo, combo->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
}

// Puts the word in the dialog's list, not in the dictionary file; cancelSavesNothing() relies on
// that difference.
void addWord(QWidget *dialog, const QString &word)
{
    QLineEdit *edit = child<QLineEdit>(dialog, "newWordEdit");
    edit->setFocus();
    OrthonTest::typeText(edit, word);
    QTest::mouseClick(child<QPushButton>(dialog, "addWordButton"), Qt::LeftButton);
}

void removeWord(QWidget *dialog, const QString &word)
{
    QListWidget *list = child<QListWidget>(dialog, "personalWordList");
    const QList<QListWidgetItem *> items = list->findItems(word, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    // visualItemRect() is in viewport coordinates, so the click goes to the viewport. It selects
    // the row that the remove button then acts on.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(items.first()).center());
    QTest::mouseClick(child<QPushButton>(dialog, "removeWordButton"), Qt::LeftButton);
}

// Returns the words in row order, so the comparisons made with it check the order as well as the
// content.
QStringList listedWords(QWidget *dialog)
{
    QListWidget *list = child<QListWidget>(dialog, "personalWordList");
    QStringList words;
    for (int row = 0; row < list->count(); ++row)
        words.append(list->item(row)->text());
    return words;
}
}

class tst_OrthonConfigDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void listsTheInstalledDictionaries();
    void setLanguage_data();
    void setLanguage();
    void acceptSavesLanguageAndWords();
    void cancelSavesNothing();
    void removingWords();
    void wordsAddedElsewhereMeanwhileSurvive();
    void refusesWordsThatAreNoWords_data();
    void refusesWordsThatAreNoWords();

private:
    OrthonTest::SpellEnvironment m_env;
};

void tst_OrthonConfigDialog::initTestCase()
{
    // When this fails, Qt Test does not run the test functions, so none of them works on a half
    // prepared environment.
    QVERIFY(m_env.setUp());
}

void tst_OrthonConfigDialog::init()
{
    m_env.clearPersonalDictionary();
    m_env.clearSettings();
}

void tst_OrthonConfigDialog::listsTheInstalledDictionaries()
{
    ConfigDialog dialog;
    QComboBox *combo = child<QComboBox>(&dialog, "languageCombo");
    const QMap<QString, QString> dictionaries = Speller().availableDictionaries();
    // Compared first so that the loop below does not ask for rows the combo box lacks.
    QCOMPARE(combo->count(), dictionaries.size());
    int row = 0;
    // QMap iterates in key order, so the rows have to be sorted by the displayed name, with the
    // language code as item data.
    for (auto it = dictionaries.cbegin(); it != dictionaries.cend(); ++it, ++row) {
        QCOMPARE(combo->itemText(row), it.key());
        QCOMPARE(combo->itemData(row).toString(), it.value());
    }
    QCOMPARE(dialog.language(), Speller().defaultLanguage());
}

void tst_OrthonConfigDialog::setLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    QTest::newRow("installed") << "eo" << "eo";
    QTest::newRow("dash form") << "en-US" << "en_US";
    QTest::newRow("not installed keeps the choice") << OrthonTest::languageThatCannotBeInstalled() << "en_US";
    QTest::newRow("empty keeps the choice") << "" << "en_US";
}

void tst_OrthonConfigDialog::setLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, expected);
    ConfigDialog dialog;
    // Gives the rows that are refused a known choice to keep. Without it their result would depend
    // on the default language.
    dialog.setLanguage(QStringLiteral("en_US"));
    dialog.setLanguage(language);
    QCOMPARE(dialog.language(), expected);
}

void tst_OrthonConfigDialog::acceptSavesLanguageAndWords()
{
    ConfigDialog dialog;
    // The spy has to exist before exec(), since the signal is sent while the dialog is being
    // accepted.
    QSignalSpy changed(&dialog, &ConfigDialog::configChanged);
    ModalAnswerer answerer;
    answerer.interact([](QWidget *window) {
        chooseLanguage(window, QStringLiteral("eo"));
        addWord(window, QStringLiteral("frobnicate"));
        addWord(window, QString::fromUtf8("ĵaŭdo"));
        QCOMPARE(listedWords(window), (QStringList{QStringLiteral("frobnicate"), QString::fromUtf8("ĵaŭdo")}));
        QTest::mouseClick(ModalAnswerer::findButton(window, QStringLiteral("OK")), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // One window was answered, the dialog itself, so no message box came up on the way.
    QCOMPARE(answerer.answered().size(), 1);
    QCOMPARE(dialog.language(), QStringLiteral("eo"));
    // One acceptance sends one signal, although the language and two words have changed.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_env.personalFileWords(), (QStringList{QStringLiteral("frobnicate"), QString::fromUtf8("ĵaŭdo")}));
    // Opened for en_US on purpose: the saved default is "eo" all the same, and a word added while
    // Esperanto was selected is accepted in English too.
    Speller speller(QStringLiteral("en_US"));
    QCOMPARE(speller.defaultLanguage(), QStringLiteral("eo"));
    QVERIFY(!speller.isMisspelled(QStringLiteral("frobnicate")));
}

void tst_OrthonConfigDialog::cancelSavesNothing()
{
    ConfigDialog dialog;
    ModalAnswerer answerer;
    answerer.interact([](QWidget *window) {
        chooseLanguage(window, QStringLiteral("eo"));
        addWord(window, QStringLiteral("frobnicate"));
        QTest::keyClick(window, Qt::Key_Escape);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // Cancelling must not even create the file, so its absence is checked rather than its content.
    QVERIFY(!QFile::exists(m_env.personalDictionaryPath()));
    QCOMPARE(Speller().defaultLanguage(), QStringLiteral("en_US"));
    QVERIFY(Speller(QStringLiteral("en_US")).isMisspelled(QStringLiteral("frobnicate")));
}

void tst_OrthonConfigDialog::removingWords()
{
    Speller speller(QStringLiteral("en_US"));
    QVERIFY(speller.addToPersonal(QStringLiteral("alphaword")));
    QVERIFY(speller.addToPersonal(QStringLiteral("betaword")));
    ConfigDialog dialog;
    ModalAnswerer answerer;
    answerer.interact([](QWidget *window) {
        QCOMPARE(listedWords(window), (QStringList{QStringLiteral("alphaword"), QStringLiteral("betaword")}));
        removeWord(window, QStringLiteral("alphaword"));
        QCOMPARE(listedWords(window), QStringList{QStringLiteral("betaword")});
        QTest::mouseClick(ModalAnswerer::findButton(window, QStringLiteral("OK")), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(m_env.personalFileWords(), QStringList{QStringLiteral("betaword")});
    // This speller was created before the dialog opened, so it has to notice the removal without
    // being created anew.
    QVERIFY(speller.isMisspelled(QStringLiteral("alphaword")));
    QVERIFY(!speller.isMisspelled(QStringLiteral("betaword")));
}

// The dialog saves what the user changed, not its own copy of the list.
void tst_OrthonConfigDialog::wordsAddedElsewhereMeanwhileSurvive()
{
    Speller speller(QStringLiteral("en_US"));
    ConfigDialog dialog;
    ModalAnswerer answerer;
    answerer.interact([&speller](QWidget *window) {
        // Adds a word behind the dialog's back, after the dialog was constructed. If OK wrote out
        // the dialog's own list, this word would be lost.
        QVERIFY(speller.addToPersonal(QStringLiteral("fromthemenu")));
        addWord(window, QStringLiteral("fromthedialog"));
        QTest::mouseClick(ModalAnswerer::findButton(window, QStringLiteral("OK")), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // The expected order is alphabetical, not the order of adding: "fromthemenu" went in first.
    QCOMPARE(m_env.personalFileWords(), (QStringList{QStringLiteral("fromthedialog"), QStringLiteral("fromthemenu")}));
}

void tst_OrthonConfigDialog::refusesWordsThatAreNoWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::newRow("ten thousand letters") << QString(10000, QLatin1Char('x'));
    QTest::newRow("control character") << (QStringLiteral("ab") + QChar(0x7) + QStringLiteral("cd"));
}

// Pasted into the new word field and confirmed with Return, which also
// accepts the dialog: nothing is listed and nothing is written.
void tst_OrthonConfigDialog::refusesWordsThatAreNoWords()
{
    QFETCH(QString, word);
    ConfigDialog dialog;
    ModalAnswerer answerer;
    answerer.interact([&word](QWidget *window) {
        QLineEdit *edit = child<QLineEdit>(window, "newWordEdit");
        QApplication::clipboard()->setText(word);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // Makes sure the field took the whole text, all ten thousand letters or the control
        // character included. Otherwise a shortened and harmless word might be what gets judged
        // below.
        QCOMPARE(edit->text(), word);
        // The button is one way to add a word and Return is the other, so both are tried.
        QVERIFY(!child<QPushButton>(window, "addWordButton")->isEnabled());
        QTest::keyClick(edit, Qt::Key_Return);
        // The dialog has already been accepted here, but it is a local variable of the test, so
        // its widgets can still be read.
        QVERIFY(listedWords(window).isEmpty());
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(answerer.answered().size(), 1);
    QVERIFY(!QFile::exists(m_env.personalDictionaryPath()));
}

QTEST_MAIN(tst_OrthonConfigDialog)
#include "tst_orthonconfigdialog.moc"
