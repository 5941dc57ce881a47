/*
 * Drives a spell-checking text edit from outside and checks when its background checker exists,
 * which words it marks, how the read-only look comes and goes, and how dialog checks correct or
 * restore the text. The helpers at the top store the setting, wait for a window, word or dialog,
 * and act through key presses and mouse clicks. Most tests store the setting first, because the
 * widget reads it when constructed, then show and focus the widget, because the checker appears
 * with focus. Settings, application palette and open dialogs outlive a single test, so they are
 * reset between tests or put back by the test that changes them.
 */
#include "orthontestsupport.h"

#include <ztextedit.h>

#include <Orthon/configdialog.h>
#include <Orthon/dialog.h>
#include <Orthon/highlighter.h>
#include <Orthon/spellcheckdecorator.h>

#include <modalanswerer.h>
#include <testlanguage.h>
#include <windowfocus.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using OrthonTest::child;
using QueloraTest::ModalAnswerer;

namespace
{
const QString Esperanto = QStringLiteral("eo");

// Exposes the protected word deletion and counts the paragraphs the filter
// is asked about; paragraphs starting with ">" are quotes, left unchecked.
class QuotingTextEdit : public ZTextEdit
{
public:
    using ZTextEdit::ZTextEdit;
    using ZTextEdit::deleteWordBack;
    using ZTextEdit::deleteWordForward;

    // Looks at the first character alone: "> kaatoo" is left out, while " > kaatoo" with a leading
    // space, or an empty paragraph, counts as one to check.
    bool shouldBlockBeSpellChecked(const QString &block) const override
    {
        return !block.startsWith(QLatin1Char('>'));
    }
};

// Stores the value new widgets start with. An invalid QVariant removes the key, which gives the
// tests the "never configured" case.
void writeCheckerSetting(const QVariant &value)
{
    QSettings settings(QStringLiteral("Vantro"), QStringLiteral("Orthon"));
    if (value.isValid())
        settings.setValue(QStringLiteral("checkerEnabledByDefault"), value);
    else
        settings.remove(QStringLiteral("checkerEnabledByDefault"));
    // Written out before returning, because settingsBytes() reads the file itself and not through
    // QSettings.
    settings.sync();
}

// Asks QSettings for the path, so it follows wherever the settings are kept during the test run.
QString settingsFile()
{
    return QSettings(QStringLiteral("Vantro"), QStringLiteral("Orthon")).fileName();
}

// Returns an empty array when the file can't be opened, so a caller comparing two results must
// first make sure that one of them isn't empty.
QByteArray settingsBytes()
{
    QFile file(settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// At the size the tests' texts are laid out for.
bool showAndFocus(QWidget *widget)
{
    widget->resize(500, 300);
    return QueloraTest::showAndFocus(widget);
}

// The words of the document marked as misspelled, in order.
QStringList markedWords(const QTextEdit *edit)
{
    QStringList words;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        // The marks are extra formats on the layout of each block, not character formats of the
        // document, so a QTextCursor would not report them. Their start is relative to the block,
        // which is why mid() works on the block's own text.
        const QVector<QTextLayout::FormatRange> ranges = block.layout()->formats();
        for (const QTextLayout::FormatRange &range : ranges) {
            if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline)
                words.append(block.text().mid(range.start, range.length));
        }
    }
    return words;
}

// False while there is no highlighter, so a wait on this times out when no checker was created
// instead of passing with nothing checked.
bool checkingDone(const ZTextEdit *edit)
{
    return edit->highlighter() && !edit->highlighter()->isChecking();
}

// Searches the top-level windows instead of the widget's children, so it finds a dialog whoever
// its parent is. Hidden dialogs are left out.
QList<Orthon::Dialog *> openSpellDialogs()
{
    QList<Orthon::Dialog *> dialogs;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *dialog = qobject_cast<Orthon::Dialog *>(window)) {
            if (dialog->isVisible())
                dialogs.append(dialog);
        }
    }
    return dialogs;
}

// The dialog check opened last, once it is on screen.
Orthon::Dialog *newSpellDialog(const QList<Orthon::Dialog *> &before)
{
    // Compares against the dialogs known before, since a second check can open while the first
    // dialog is still on screen. The result is null when nothing new shows up before the wait
    // times out.
    Orthon::Dialog *found = nullptr;
    const bool opened = QTest::qWaitFor([&] {
        const QList<Orthon::Dialog *> now = openSpellDialogs();
        for (Orthon::Dialog *dialog : now) {
            if (!before.contains(dialog))
                found = dialog;
        }
        return found != nullptr;
    });
    return opened ? found : nullptr;
}

// The word counts only while the replace button is enabled; otherwise the label may hold text that
// isn't a word waiting for an answer, and the result is empty.
QString shownWord(Orthon::Dialog *dialog)
{
    QPushButton *replace = child<QPushButton>(dialog, "replaceButton");
    return replace->isEnabled() ? child<QLabel>(dialog, "unknownWordLabel")->text() : QString();
}

// Keeps the event loop running while it polls, which lets the check move on to the next word.
// Returns false on timeout, so callers wrap it in QVERIFY.
bool waitForWord(Orthon::Dialog *dialog, const QString &word)
{
    return QTest::qWaitFor([dialog, word] { return shownWord(dialog) == word; });
}

void click(Orthon::Dialog *dialog, const char *buttonName)
{
    QPushButton *button = child<QPushButton>(dialog, buttonName);
    // A failure here marks the test as failed but returns from this helper alone; the calling test
    // goes on to its next statement.
    QVERIFY2(button && button->isVisible() && button->isEnabled(), buttonName);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Answers the dialog as a user would: the text already in the field is selected and erased first,
// so that what is typed doesn't get appended to it.
void replaceWith(Orthon::Dialog *dialog, const QString &word)
{
    QLineEdit *edit = child<QLineEdit>(dialog, "replacementEdit");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, word);
    click(dialog, "replaceButton");
}

// Types text at position of the edit with key presses, as a user would
// while the modeless dialog is open.
void typeAt(QTextEdit *edit, int position, const QString &text)
{
    // Setting the position without keeping the anchor drops the selection. The widget has the
    // dialog's current word selected, and typing over that selection would replace the word
    // instead of inserting text at position.
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(position);
    edit->setTextCursor(cursor);
    OrthonTest::typeText(edit, text);
}

bool isBoldAt(const QTextDocument *document, int position)
{
    // QTextCursor has no constructor for a const document; the cursor is used for reading alone.
    QTextCursor cursor(const_cast<QTextDocument *>(document));
    // charFormat() describes the character before the cursor, so the cursor goes one further: for
    // the "k" at 8 in "saluton kaatoo" it stands at 9.
    cursor.setPosition(position + 1);
    return cursor.charFormat().fontWeight() == QFont::Bold;
}
}

// Qt Test runs the private slots as tests in the order they are declared; a slot ending in _data
// supplies the rows for the test it is named after.
class tst_ZTextEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests; if it fails, none of them is run.
    void initTestCase();
    // Runs before each test and again before each data row, so a row doesn't see settings left by
    // the one before.
    void init();
    // Runs after each test or row, also when a check in it failed and it returned early.
    void cleanup();

    void settingsValueAtCreation_data();
    void settingsValueAtCreation();
    void settingsValueIsNeverWritten();
    void switchingCheckingOnAndOff();
    void languageAppliesToEveryNewChecker_data();
    void languageAppliesToEveryNewChecker();
    void languageChangeEmitsOnceAndRechecksOnlyWhenChanged();
    void unknownLanguageLeavesTheWidgetEditableAndUnmarked();
    void filteredParagraphsGetNoMarks();
    void newHighlighterOrDecoratorReplacesTheOldOne();

    void readOnlyDeletesAndRecreatesTheChecker();
    void readOnlyLookOnEveryPath_data();
    void readOnlyLookOnEveryPath();
    void leavingReadOnlyRestoresThePalette_data();
    void leavingReadOnlyRestoresThePalette();
    void wordDeletion_data();
    void wordDeletion();
    void clickMessageIsThePlaceholderText();

    void emptyDocumentGivesTheMessage_data();
    void emptyDocumentGivesTheMessage();
    void dialogCorrections_data();
    void dialogCorrections();
    void correctionSkippedWhereTheWordIsGone();
    void cancelRestoresTextAndFormatting();
    void cancelTakesBackOnlyItsOwnCheck();
    void dialogWithoutDictionary();
    void awkwardTextIsCheckedAndCorrected();
    void documentReplacedDuringACheck();
    void languageChangedInTheDialog();
    void destroyedWithAnOpenForcedCheck();
    void configDialog_data();
    void configDialog();

private:
    // A member and not a local of initTestCase(), so that the environment lasts as long as the
    // tests that rely on it.
    OrthonTest::SpellEnvironment m_env;
};

void tst_ZTextEdit::initTestCase()
{
    QVERIFY(m_env.setUp());
    QueloraTest::useBuildTreeCatalogues();
}

void tst_ZTextEdit::init()
{
    m_env.clearSettings();
}

void tst_ZTextEdit::cleanup()
{
    // A test that fails halfway can leave a dialog open. It would show up in openSpellDialogs()
    // and could take the focus from the next test's widget.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (qobject_cast<Orthon::Dialog *>(window))
            delete window;
    }
}

// An invalid QVariant stands for no stored value. Checking is expected to start enabled in the one
// row that stores true; a missing or unreadable store gives disabled.
void tst_ZTextEdit::settingsValueAtCreation_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("absent") << QVariant() << false << false;
    QTest::newRow("true") << QVariant(true) << false << true;
    QTest::newRow("false") << QVariant(false) << false << false;
    QTest::newRow("store unreadable") << QVariant() << true << false;
}

void tst_ZTextEdit::settingsValueAtCreation()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, unreadable);
    QFETCH(bool, enabled);
    writeCheckerSetting(stored);
    if (unreadable) {
        // A directory in place of the file makes reading fail whatever rights the test runs with.
        // The file has to go first, since mkpath() can't create a directory where a file exists.
        QFile::remove(settingsFile());
        QVERIFY(QDir().mkpath(settingsFile()));
    }
    // A second window that can take the activation away from the edit and give it back.
    QWidget other;
    ZTextEdit edit(QStringLiteral("Saluton mondo"));
    // Put right immediately after the constructor and before the first check, since a failing
    // check returns and would leave the directory in the way of later tests.
    if (unreadable)
        QDir(settingsFile()).removeRecursively();
    QCOMPARE(edit.checkSpellingEnabled(), enabled);
    QCOMPARE(edit.property("checkSpellingEnabled").toBool(), enabled);
    // Even with checking enabled there is no highlighter yet; it is created when the widget gets
    // the focus.
    QVERIFY(!edit.highlighter());

    // Shown but not focused: still dormant.
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QVERIFY(!edit.highlighter());

    QVERIFY(showAndFocus(&edit));
    QCOMPARE(edit.highlighter() != nullptr, enabled);
    Orthon::Highlighter *first = edit.highlighter();

    // Focus going away and back keeps the same checker.
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(showAndFocus(&edit));
    // Comparing pointers shows that no new checker was made. In the disabled rows both are null.
    QCOMPARE(edit.highlighter(), first);
}

void tst_ZTextEdit::settingsValueIsNeverWritten()
{
    writeCheckerSetting(true);
    const QByteArray before = settingsBytes();
    // settingsBytes() is empty on failure, and two failed reads would compare equal at the end.
    QVERIFY(!before.isEmpty());
    {
        // The inner scope destroys the widget before the file is read again, so a write made by
        // the destructor would be noticed too.
        ZTextEdit edit;
        QVERIFY(showAndFocus(&edit));
        edit.setCheckSpellingEnabled(false);
        edit.setSpellCheckingLanguage(Esperanto);
    }
    QCOMPARE(settingsBytes(), before);
}

void tst_ZTextEdit::switchingCheckingOnAndOff()
{
    ZTextEdit edit(QStringLiteral("Saluton mondo"));
    QSignalSpy changed(&edit, &ZTextEdit::checkSpellingChanged);
    edit.setCheckSpellingEnabled(false); // the state it has
    // Setting the state it already has still emits: the signal reports each call, not each change.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().at(0).toBool(), false);

    edit.setCheckSpellingEnabled(true); // not focused: dormant
    QCOMPARE(changed.count(), 2);
    QVERIFY(edit.checkSpellingEnabled());
    QVERIFY(!edit.highlighter());

    QVERIFY(showAndFocus(&edit));
    QVERIFY(edit.highlighter());
    QPointer<Orthon::Highlighter> highlighter = edit.highlighter();

    edit.setCheckSpellingEnabled(false);
    QCOMPARE(changed.count(), 3);
    QVERIFY(!edit.highlighter());
    // No event loop runs between the call and this line, so the highlighter must be deleted
    // directly and not through deleteLater().
    QVERIFY(highlighter.isNull());

    edit.setCheckSpellingEnabled(true); // focused: active at once
    QVERIFY(edit.highlighter());
    edit.setProperty("checkSpellingEnabled", false);
    QVERIFY(!edit.highlighter());
    // One signal for each of the five calls, including the one made through the property.
    QCOMPARE(changed.count(), 5);
}

// Each way a checker comes into being uses the widget's language, not the
// default one (en_US here).
void tst_ZTextEdit::languageAppliesToEveryNewChecker_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("first focus") << "focus";
    QTest::newRow("switched on while focused") << "switch";
    QTest::newRow("editable again while focused") << "readonly";
}

void tst_ZTextEdit::languageAppliesToEveryNewChecker()
{
    QFETCH(QString, path);
    // The "switch" row starts disabled, so that focusing creates no checker and the later call has
    // to. The other two rows start enabled.
    writeCheckerSetting(path != QLatin1String("switch"));
    // The words tell the dictionaries apart: Esperanto marks "cat" alone, whereas en_US would mark
    // "saluton" and "mondo".
    ZTextEdit edit(QStringLiteral("saluton mondo cat"));
    edit.setSpellCheckingLanguage(Esperanto);
    if (path == QLatin1String("focus")) {
        QVERIFY(showAndFocus(&edit));
    } else if (path == QLatin1String("switch")) {
        QVERIFY(showAndFocus(&edit));
        QVERIFY(!edit.highlighter());
        edit.setCheckSpellingEnabled(true);
    } else {
        // Read-only comes before the focus, so the focus creates no checker and the one seen below
        // can come only from leaving read-only.
        edit.setReadOnly(true);
        QVERIFY(showAndFocus(&edit));
        QVERIFY(!edit.highlighter());
        edit.setReadOnly(false);
    }
    QVERIFY(edit.highlighter());
    QCOMPARE(edit.highlighter()->currentLanguage(), Esperanto);
    QTRY_VERIFY(checkingDone(&edit));
    // currentLanguage() could be right while the text was checked with another dictionary; the
    // marked word shows which one was really used.
    QCOMPARE(markedWords(&edit), QStringList{QStringLiteral("cat")});
}

void tst_ZTextEdit::languageChangeEmitsOnceAndRechecksOnlyWhenChanged()
{
    writeCheckerSetting(true);
    ZTextEdit edit(QStringLiteral("saluton mondo cat"));
    QSignalSpy changed(&edit, &ZTextEdit::languageChanged);
    QVERIFY(showAndFocus(&edit));
    // Waits for the en_US pass to end, so the marks seen after the language change are those of a
    // new pass.
    QTRY_VERIFY(checkingDone(&edit));
    QCOMPARE(markedWords(&edit), (QStringList{QStringLiteral("saluton"), QStringLiteral("mondo")}));

    edit.setSpellCheckingLanguage(Esperanto);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), Esperanto);
    QCOMPARE(edit.spellCheckingLanguage(), Esperanto);
    QCOMPARE(edit.property("spellCheckingLanguage").toString(), Esperanto);
    QCOMPARE(edit.highlighter()->currentLanguage(), Esperanto);
    QTRY_VERIFY(checkingDone(&edit));
    QCOMPARE(markedWords(&edit), QStringList{QStringLiteral("cat")});

    // The same language again: nothing emitted, nothing checked again.
    edit.setSpellCheckingLanguage(Esperanto);
    QCOMPARE(changed.count(), 1);
    // Read directly after the call, before the event loop could run a check to its end, so a
    // restarted check would still show here.
    QVERIFY(!edit.highlighter()->isChecking());
}

void tst_ZTextEdit::unknownLanguageLeavesTheWidgetEditableAndUnmarked()
{
    writeCheckerSetting(true);
    ZTextEdit edit;
    edit.setSpellCheckingLanguage(QStringLiteral("xx_NONE"));
    QVERIFY(showAndFocus(&edit));
    // The trailing space ends the last word, so both words are complete and would be marked if
    // there were a dictionary for them.
    OrthonTest::typeText(&edit, QStringLiteral("kaatoo hundoo "));
    QCOMPARE(edit.toPlainText(), QStringLiteral("kaatoo hundoo "));
    QVERIFY(!edit.isReadOnly());
    QVERIFY(edit.highlighter());
    // The highlighter exists but is inactive: an unknown language doesn't keep it from being
    // created, and the widget accepts typing as usual.
    QVERIFY(!edit.highlighter()->isActive());
    QTRY_VERIFY(checkingDone(&edit));
    QCOMPARE(markedWords(&edit), QStringList());
}

void tst_ZTextEdit::filteredParagraphsGetNoMarks()
{
    writeCheckerSetting(true);
    QuotingTextEdit edit;
    edit.setSpellCheckingLanguage(Esperanto);
    QVERIFY(showAndFocus(&edit));
    // Both paragraphs hold a misspelled word, "kaatoo" and "hundoo", so the filter is the only
    // reason for the first to stay unmarked.
    OrthonTest::typeText(&edit, QStringLiteral("> kaatoo mondo"));
    QTest::keyClick(&edit, Qt::Key_Return);
    OrthonTest::typeText(&edit, QStringLiteral("la hundoo mondo"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QTRY_VERIFY(checkingDone(&edit));
    // Retried, because checkingDone() can already be true before the check of the last edit has
    // started.
    QTRY_COMPARE(markedWords(&edit), QStringList{QStringLiteral("hundoo")});
}

void tst_ZTextEdit::newHighlighterOrDecoratorReplacesTheOldOne()
{
    ZTextEdit edit(QStringLiteral("saluton kaatoo"));
    QVERIFY(showAndFocus(&edit));
    // Checking is disabled here, so the focus made no highlighter and the counts below concern
    // only those the test installs.
    auto *first = new Orthon::Highlighter(&edit);
    edit.setHighlighter(first);
    QCOMPARE(edit.highlighter(), first);
    QPointer<Orthon::Highlighter> firstGuard(first);
    auto *second = new Orthon::Highlighter(&edit);
    edit.setHighlighter(second);
    QCOMPARE(edit.highlighter(), second);
    // The widget takes ownership: installing the second highlighter deletes the first before the
    // call returns. The caller must not keep using the old pointer.
    QVERIFY(firstGuard.isNull());
    QCOMPARE(edit.findChildren<Orthon::Highlighter *>().size(), 1);
    QCOMPARE(edit.findChildren<Orthon::SpellCheckDecorator *>().size(), 1);

    // A decorator brings its own highlighter, which takes the place of the one set before. The old
    // highlighter and its decorator have to go, or two checkers would mark the same text.
    auto *decorator = new Orthon::SpellCheckDecorator(&edit);
    QPointer<Orthon::Highlighter> secondGuard(second);
    edit.addTextDecorator(decorator);
    QCOMPARE(edit.highlighter(), decorator->highlighter());
    QVERIFY(secondGuard.isNull());
    QCOMPARE(edit.findChildren<Orthon::SpellCheckDecorator *>().size(), 1);

    edit.clearDecorator();
    QVERIFY(!edit.highlighter());
    QCOMPARE(edit.findChildren<Orthon::Highlighter *>().size(), 0);
}

void tst_ZTextEdit::readOnlyDeletesAndRecreatesTheChecker()
{
    writeCheckerSetting(true);
    ZTextEdit edit(QStringLiteral("saluton"));
    QVERIFY(showAndFocus(&edit));
    QPointer<Orthon::Highlighter> highlighter = edit.highlighter();
    QVERIFY(highlighter);
    edit.setReadOnly(true);
    // Deleted during setReadOnly() itself, as no events are processed in between.
    QVERIFY(highlighter.isNull());
    QVERIFY(!edit.highlighter());
    QVERIFY(edit.checkSpellingEnabled()); // dormant, not off

    // Focus while read-only creates nothing.
    edit.clearFocus();
    QVERIFY(showAndFocus(&edit));
    QVERIFY(!edit.highlighter());

    edit.setReadOnly(false);
    // The widget still has the focus, so the checker is back at once without another focus event.
    QVERIFY(edit.highlighter());
}

// QTextEdit::setReadOnly() is not virtual: the property and a QTextEdit
// pointer reach the widget only through its ReadOnlyChange event.
void tst_ZTextEdit::readOnlyLookOnEveryPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("virtual") << "virtual";
    QTest::newRow("property") << "property";
    QTest::newRow("base pointer") << "base";
}

void tst_ZTextEdit::readOnlyLookOnEveryPath()
{
    QFETCH(QString, path);
    writeCheckerSetting(true);
    ZTextEdit edit(QStringLiteral("saluton"));
    QVERIFY(showAndFocus(&edit));
    const QPalette editable = edit.palette();
    // The cast in the last branch selects the function of QTextEdit itself and so bypasses the one
    // ZTextEdit declares, as code holding a QTextEdit pointer would.
    const auto setReadOnly = [&](bool readOnly) {
        if (path == QLatin1String("virtual"))
            edit.setReadOnly(readOnly);
        else if (path == QLatin1String("property"))
            edit.setProperty("readOnly", readOnly);
        else
            static_cast<QTextEdit &>(edit).setReadOnly(readOnly);
    };
    QVERIFY(edit.highlighter());
    setReadOnly(true);
    QVERIFY(edit.isReadOnly());
    QVERIFY(!edit.highlighter());
    // Read after the switch, from the read-only palette: the active and inactive backgrounds are
    // expected to take the colour of a disabled window.
    const QColor grey = edit.palette().color(QPalette::Disabled, QPalette::Window);
    QCOMPARE(edit.palette().color(QPalette::Active, QPalette::Base), grey);
    QCOMPARE(edit.palette().color(QPalette::Inactive, QPalette::Window), grey);

    setReadOnly(false);
    QVERIFY(!edit.isReadOnly());
    QVERIFY(edit.highlighter());
    QCOMPARE(edit.palette().color(QPalette::Active, QPalette::Base), editable.color(QPalette::Active, QPalette::Base));
    // With this attribute unset the widget inherits its palette again. Restoring the colours by
    // setting a copied palette would leave it set and cut the widget off from later palette
    // changes.
    QVERIFY(!edit.testAttribute(Qt::WA_SetPalette));
}

void tst_ZTextEdit::leavingReadOnlyRestoresThePalette_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("twice");
    QTest::newRow("inherited from the application") << "application" << false;
    QTest::newRow("inherited from the parent") << "parent" << false;
    QTest::newRow("the widget's own") << "widget" << false;
    // The second call finds the palette already grey. It must not be remembered as the one to
    // restore, or leaving read-only would give grey instead of the widget's own colours.
    QTest::newRow("the widget's own, read-only set twice") << "widget" << true;
}

void tst_ZTextEdit::leavingReadOnlyRestoresThePalette()
{
    QFETCH(QString, where);
    QFETCH(bool, twice);
    // Kept so that the palette of the whole application can be put back; the tests that follow
    // share it.
    const QPalette applicationPalette = QApplication::palette();
    const QColor paper(0xff, 0xff, 0xe0);
    const QColor window(0x20, 0x40, 0x60);
    QPalette palette = applicationPalette;
    palette.setColor(QPalette::Base, paper);
    palette.setColor(QPalette::Window, window);

    QWidget parent;
    auto *edit = new ZTextEdit(QStringLiteral("saluton"), &parent);
    if (where == QLatin1String("application"))
        QApplication::setPalette(palette);
    else if (where == QLatin1String("parent"))
        parent.setPalette(palette);
    else
        edit->setPalette(palette);
    // Qt 6 hands a new application palette to the widgets through posted events.
    QTRY_COMPARE(edit->palette().color(QPalette::Active, QPalette::Base), paper);

    edit->setReadOnly(true);
    if (twice)
        edit->setReadOnly(true);
    QVERIFY(edit->palette().color(QPalette::Active, QPalette::Base) != paper);
    edit->setReadOnly(false);
    // The results are collected first and compared after the application palette is back, because
    // a failing QCOMPARE returns at once.
    const QColor base = edit->palette().color(QPalette::Active, QPalette::Base);
    const QColor restoredWindow = edit->palette().color(QPalette::Active, QPalette::Window);
    const bool own = edit->testAttribute(Qt::WA_SetPalette);
    QApplication::setPalette(applicationPalette);

    QCOMPARE(base, paper);
    QCOMPARE(restoredWindow, window);
    // The widget has a palette of its own afterwards only if it had one before; in the inherited
    // rows it must go on inheriting.
    QCOMPARE(own, where == QLatin1String("widget"));
}

// Deletion starts from the cursor position and disregards the anchor. With anchor 0 and position
// 11 the whole "Hello world" is selected, yet deleting back removes just "world". Inside a word
// only the part on that side goes: from 8, between "wo" and "rld", deleting back leaves "Hello
// rld".
void tst_ZTextEdit::wordDeletion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("expected");
    QTest::newRow("back after the last word") << "Hello world" << 11 << 11 << true << "Hello ";
    QTest::newRow("forward from the start takes the spaces") << "Hello world" << 0 << 0 << false << "world";
    QTest::newRow("back ignores the selection's other end") << "Hello world" << 0 << 11 << true << "Hello ";
    QTest::newRow("back inside a word") << "Hello world" << 8 << 8 << true << "Hello rld";
    QTest::newRow("forward ignores the selection's other end") << "Hello world" << 11 << 6 << false << "Hello ";
    QTest::newRow("back at the start") << "Hello" << 0 << 0 << true << "Hello";
}

void tst_ZTextEdit::wordDeletion()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(bool, back);
    QFETCH(QString, expected);
    // The subclass is needed for its using declarations; ZTextEdit keeps the two deletion
    // functions protected.
    QuotingTextEdit edit(text);
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(anchor);
    // Moves the position and leaves the anchor behind. Where both are equal this selects nothing.
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    if (back)
        edit.deleteWordBack();
    else
        edit.deleteWordForward();
    QCOMPARE(edit.toPlainText(), expected);
}

void tst_ZTextEdit::clickMessageIsThePlaceholderText()
{
    ZTextEdit edit;
    // Property and placeholder are tested in both directions, so they must share one value and not
    // be two copies.
    edit.setProperty("clickMessage", QStringLiteral("Type here"));
    QCOMPARE(edit.placeholderText(), QStringLiteral("Type here"));
    edit.setPlaceholderText(QStringLiteral("Or here"));
    QCOMPARE(edit.property("clickMessage").toString(), QStringLiteral("Or here"));
}

void tst_ZTextEdit::emptyDocumentGivesTheMessage_data()
{
    QTest::addColumn<bool>("force");
    QTest::newRow("check") << false;
    QTest::newRow("forced check") << true;
}

void tst_ZTextEdit::emptyDocumentGivesTheMessage()
{
    QFETCH(bool, force);
    ZTextEdit edit;
    QVERIFY(showAndFocus(&edit));
    QSignalSpy finished(&edit, &ZTextEdit::spellCheckingFinished);
    // Prepared before the check starts, because the message is modal and the call doesn't return
    // until it has been answered.
    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("OK"));
    if (force)
        edit.forceSpellChecking();
    else
        edit.checkSpelling();
    QCOMPARE(answerer.answered().size(), 1);
    QCOMPARE(answerer.last().text, QStringLiteral("Nothing to spell check."));
    QVERIFY(answerer.unexpected().isEmpty());
    // A forced check reports that it finished even with nothing to check, so a caller waiting for
    // the signal can go on; the ordinary check stays silent.
    QCOMPARE(finished.count(), force ? 1 : 0);
    QVERIFY(openSpellDialogs().isEmpty());
    QVERIFY(!edit.findChild<Orthon::Dialog *>());
}

// Corrections of different lengths in a row; "typed" is typed by the user
// at the start of the document while the first word is shown.
void tst_ZTextEdit::dialogCorrections_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("misspelled");
    QTest::addColumn<QStringList>("replacements");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // A replacement moves the words behind it. "hundoo" starts at 18; after "kaatoo" becomes
    // "kato" it is at 16, and "hundojxx" then brings "domoo" back to its old 29. In the last row
    // the five typed characters put "hundoo" at 21.
    const QString text = QStringLiteral("saluton kaatoo\nla hundoo kaj domoo");
    const QStringList misspelled{QStringLiteral("kaatoo"), QStringLiteral("hundoo"), QStringLiteral("domoo")};
    QTest::newRow("shorter, longer, same length")
        << text << misspelled << QStringList{"kato", "hundojxx", "domoj"} << ""
        << "saluton kato\nla hundojxx kaj domoj";
    QTest::newRow("longer, shorter, shorter")
        << text << misspelled << QStringList{"katojnxx", "hun", "d"} << ""
        << "saluton katojnxx\nla hun kaj d";
    // Replacing "hundoo" by itself must leave the word alone and still move the check on to
    // "domoo".
    QTest::newRow("one kept as it is") << text << misspelled << QStringList{"kato", "hundoo", "domo"} << ""
                                       << "saluton kato\nla hundoo kaj domo";
    QTest::newRow("user types before the words meanwhile")
        << text << misspelled << QStringList{"kato", "hundojn", "domo"} << "bona "
        << "bona saluton kato\nla hundojn kaj domo";
}

void tst_ZTextEdit::dialogCorrections()
{
    QFETCH(QString, text);
    QFETCH(QStringList, misspelled);
    QFETCH(QStringList, replacements);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    ZTextEdit edit;
    edit.setPlainText(text);
    edit.setSpellCheckingLanguage(Esperanto);
    QVERIFY(showAndFocus(&edit));
    // Captured inside the slot, since the text and cursor must already be final when the signal is
    // sent, not just some time later. The -1 can't be a real position, so it shows if the slot
    // never ran.
    QString textWhenFinished;
    int cursorWhenFinished = -1;
    connect(&edit, &ZTextEdit::spellCheckingFinished, this, [&] {
        textWhenFinished = edit.toPlainText();
        cursorWhenFinished = edit.textCursor().position();
    });
    QSignalSpy canceled(&edit, &ZTextEdit::spellCheckingCanceled);
    edit.forceSpellChecking();
    // A forced check creates its dialog as a child of the widget before returning, so no wait is
    // needed to find it.
    QPointer<Orthon::Dialog> dialog = edit.findChild<Orthon::Dialog *>();
    QVERIFY(dialog);
    for (int i = 0; i < misspelled.size(); ++i) {
        QVERIFY2(waitForWord(dialog, misspelled.at(i)), qPrintable(misspelled.at(i)));
        // The widget shows the word the dialog is asking about.
        QCOMPARE(edit.textCursor().selectedText(), misspelled.at(i));
        // Typed once the first word is selected, so the position the check holds for that word is
        // already out of date when the replacement arrives.
        if (i == 0 && !typed.isEmpty())
            typeAt(&edit, 0, typed);
        replaceWith(dialog, replacements.at(i));
    }
    // The dialog closes and is deleted by itself after the last word; the QPointer turning null
    // shows it.
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(edit.toPlainText(), expected);
    QCOMPARE(textWhenFinished, expected);
    QCOMPARE(cursorWhenFinished, 0);
    QVERIFY(!edit.textCursor().hasSelection());
    QCOMPARE(canceled.count(), 0);
}

void tst_ZTextEdit::correctionSkippedWhereTheWordIsGone()
{
    ZTextEdit edit(QStringLiteral("saluton kaatoo mondo hundoo"));
    edit.setSpellCheckingLanguage(Esperanto);
    QVERIFY(showAndFocus(&edit));
    edit.forceSpellChecking();
    QPointer<Orthon::Dialog> dialog = edit.findChild<Orthon::Dialog *>();
    QVERIFY(dialog);
    QVERIFY(waitForWord(dialog, QStringLiteral("kaatoo")));
    // The user deletes the word the dialog shows, then answers it.
    QTextCursor cursor = edit.textCursor();
    // The dialog's word is already selected in the widget, so a single Delete key press removes
    // all of it.
    QCOMPARE(cursor.selectedText(), QStringLiteral("kaatoo"));
    edit.setTextCursor(cursor);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.toPlainText(), QStringLiteral("saluton  mondo hundoo"));
    replaceWith(dialog, QStringLiteral("kato"));
    QVERIFY(waitForWord(dialog, QStringLiteral("hundoo")));
    // "kato" appears nowhere: the correction is dropped instead of overwriting whatever now stands
    // at position 8.
    QCOMPARE(edit.toPlainText(), QStringLiteral("saluton  mondo hundoo"));
    // The deletion moved "hundoo" from 21 to 15, and the selection shows that the check followed
    // it there.
    QCOMPARE(edit.textCursor().selectedText(), QStringLiteral("hundoo"));
    replaceWith(dialog, QStringLiteral("hundo"));
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(edit.toPlainText(), QStringLiteral("saluton  mondo hundo"));
}

void tst_ZTextEdit::cancelRestoresTextAndFormatting()
{
    ZTextEdit edit;
    // "kaatoo" is bold throughout but "hundoo" only in its first three letters, so putting back
    // the plain word in a single format would not be enough.
    edit.setHtml(QStringLiteral("<p>saluton <b>kaatoo</b> mondo</p><p>la <b>hun</b>doo kaj domoo</p>"));
    // Cleared here so that the modified flag tested at the end can come only from the check and
    // its cancelling.
    edit.document()->setModified(false);
    const QString original = edit.toPlainText();
    const QString originalHtml = edit.toHtml();
    edit.setSpellCheckingLanguage(Esperanto);
    QVERIFY(showAndFocus(&edit));
    QString textWhenCanceled;
    connect(&edit, &ZTextEdit::spellCheckingCanceled, this, [&] { textWhenCanceled = edit.toPlainText(); });
    QSignalSpy finished(&edit, &ZTextEdit::spellCheckingFinished);
    edit.forceSpellChecking();
    QPointer<Orthon::Dialog> dialog = edit.findChild<Orthon::Dialog *>();
    QVERIFY(dialog);
    QVERIFY(waitForWord(dialog, QStringLiteral("kaatoo")));
    replaceWith(dialog, QStringLiteral("kato"));
    QVERIFY(waitForWord(dialog, QStringLiteral("hundoo")));
    replaceWith(dialog, QStringLiteral("hundojnxx"));
    QVERIFY(waitForWord(dialog, QStringLiteral("domoo")));
    // Two corrections are in and the third word is still open, so cancelling has real changes to
    // take back.
    QCOMPARE(edit.toPlainText(), QStringLiteral("saluton kato mondo\nla hundojnxx kaj domoo"));
    click(dialog, "cancelButton");
    QTRY_VERIFY(dialog.isNull());

    QCOMPARE(edit.toPlainText(), original);
    QCOMPARE(textWhenCanceled, original);
    QCOMPARE(edit.toHtml(), originalHtml);
    QVERIFY(isBoldAt(edit.document(), original.indexOf(QLatin1String("kaatoo"))));
    QVERIFY(isBoldAt(edit.document(), original.indexOf(QLatin1String("hundoo"))));
    // Offset 3 is the "d" of "hundoo", the first letter after the bold part.
    QVERIFY(!isBoldAt(edit.document(), original.indexOf(QLatin1String("hundoo")) + 3));
    QCOMPARE(edit.textCursor().position(), 0);
    QVERIFY(!edit.textCursor().hasSelection());
    QCOMPARE(finished.count(), 0);
    // The corrections were edits: an application still asks to save, and
    // undo brings them back.
    QVERIFY(edit.document()->isModified());
    QVERIFY(edit.document()->isUndoAvailable());
    // A single undo step covers the whole cancel: both corrections come back together.
    edit.undo();
    QCOMPARE(edit.toPlainText(), QStringLiteral("saluton kato mondo\nla hundojnxx kaj domoo"));
}

// Two dialog checks open at once: cancelling the first takes back its own
// corrections and keeps those of the second.
void tst_ZTextEdit::cancelTakesBackOnlyItsOwnCheck()
{
    ZTextEdit edit(QStringLiteral("kaatoo la hundoo mondo"));
    edit.setSpellCheckingLanguage(Esperanto);
    QVERIFY(showAndFocus(&edit));
    edit.checkSpelling();
    // No dialog is open yet, so the empty list makes any visible one count as new.
    QPointer<Orthon::Dialog> first = newSpellDialog({});
    QVERIFY(first);
    QVERIFY(waitForWord(first, QStringLiteral("kaatoo")));
    replaceWith(first, QStringLiteral("kato"));
    QVERIFY(waitForWord(first, QStringLiteral("hundoo")));

    edit.checkSpelling();
    QPointer<Orthon::Dialog> second = newSpellDialog({first.data()});
    QVERIFY(second);
    // The second check starts from the text as corrected so far, so "kato" passes and its first
    // word is the one the first dialog is still showing.
    QVERIFY(waitForWord(second, QStringLiteral("hundoo")));
    replaceWith(second, QStringLiteral("hundo"));
    QTRY_VERIFY(second.isNull());
    QCOMPARE(edit.toPlainText(), QStringLiteral("kato la hundo mondo"));

    click(first, "cancelButton");
    QTRY_VERIFY(first.isNull());
    // Only "kato" goes back to "kaatoo". The text as a whole can't simply be reset to what it was
    // when the first check began, as that would also lose "hundo".
    QCOMPARE(edit.toPlainText(), QStringLiteral("kaatoo la hundo mondo"));
}

void tst_ZTextEdit::dialogWithoutDictionary()
{
    ZTextEdit edit(QStringLiteral("kaatoo la hundoo"));
    edit.setSpellCheckingLanguage(QStringLiteral("xx_NONE"));
    QVERIFY(showAndFocus(&edit));
    // Connected before the check starts, since the status may be sent while the dialog is being
    // set up.
    QSignalSpy status(&edit, &ZTextEdit::spellCheckStatus);
    QSignalSpy canceled(&edit, &ZTextEdit::spellCheckingCanceled);
    edit.forceSpellChecking();
    QPointer<Orthon::Dialog> dialog = edit.findChild<Orthon::Dialog *>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QVERIFY(!status.isEmpty());
    // The widget relays the same text the dialog shows, so an application can display it
    // elsewhere.
    QCOMPARE(status.last().at(0).toString(), child<QLabel>(dialog, "statusLabel")->text());
    click(dialog, "cancelButton");
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(canceled.count(), 1);
    QCOMPARE(edit.toPlainText(), QStringLiteral("kaatoo la hundoo"));
}

// Lone surrogates, NULs and a 10,000-letter word: the text around them
// comes through exactly, corrected where the user said; no dictionary judges
// a word that long, so it passes.
void tst_ZTextEdit::awkwardTextIsCheckedAndCorrected()
{
    const QString longWord(10000, QLatin1Char('k'));
    const QString text = QStringLiteral("saluton ") + QChar(0xD800) + QStringLiteral(" kaatoo ") + QChar(0)
        + QStringLiteral(" mondo ") + longWord + QStringLiteral(" ") + QChar(0xDC00) + QStringLiteral("la hundoo");
    ZTextEdit edit;
    edit.setPlainText(text);
    // The comparison starts from what the widget gives back, not from the string put in, as
    // toPlainText() may convert some characters. The equal size shows that none was dropped.
    const QString original = edit.toPlainText();
    QCOMPARE(original.size(), text.size());
    edit.setSpellCheckingLanguage(Esperanto);
    QVERIFY(showAndFocus(&edit));
    edit.forceSpellChecking();
    QPointer<Orthon::Dialog> dialog = edit.findChild<Orthon::Dialog *>();
    QVERIFY(dialog);
    QString expected = original;
    QVERIFY(waitForWord(dialog, QStringLiteral("kaatoo")));
    replaceWith(dialog, QStringLiteral("kato"));
    // The expected text gets the same edits as the widget; 6 is the length of both "kaatoo" and
    // "hundoo".
    expected.replace(expected.indexOf(QLatin1String("kaatoo")), 6, QStringLiteral("kato"));
    // Words too long for any dictionary pass.
    QVERIFY(waitForWord(dialog, QStringLiteral("hundoo")));
    replaceWith(dialog, QStringLiteral("hundo"));
    expected.replace(expected.lastIndexOf(QLatin1String("hundoo")), 6, QStringLiteral("hundo"));
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(edit.toPlainText(), expected);
}

// The application gives the widget a new document (the old one goes) while
// a dialog check of the old one is open.
void tst_ZTextEdit::documentReplacedDuringACheck()
{
    ZTextEdit edit(QStringLiteral("saluton kaatoo la hundoo"));
    edit.setSpellCheckingLanguage(Esperanto);
    QVERIFY(showAndFocus(&edit));
    edit.forceSpellChecking();
    QPointer<Orthon::Dialog> dialog = edit.findChild<Orthon::Dialog *>();
    QVERIFY(dialog);
    QVERIFY(waitForWord(dialog, QStringLiteral("kaatoo")));
    // A QPointer, because setDocument() may already delete the old document if the editor owns it.
    // The delete below then gets null and does nothing.
    QPointer<QTextDocument> old = edit.document();
    auto *document = new QTextDocument(&edit);
    document->setPlainText(QStringLiteral("nova teksto"));
    edit.setDocument(document);
    delete old.data();
    replaceWith(dialog, QStringLiteral("kato"));
    // The dialog still goes on to "hundoo" although the document holding it is gone, so the check
    // doesn't depend on that document for its words.
    QVERIFY(waitForWord(dialog, QStringLiteral("hundoo")));
    click(dialog, "cancelButton");
    QTRY_VERIFY(dialog.isNull());
    // Neither the replacement nor the cancel may write into the new document, which was never
    // checked.
    QCOMPARE(edit.toPlainText(), QStringLiteral("nova teksto"));
}

void tst_ZTextEdit::languageChangedInTheDialog()
{
    ZTextEdit edit(QStringLiteral("saluton kaatoo"));
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    QVERIFY(showAndFocus(&edit));
    // Created after the initial language was set, so that change isn't counted below.
    QSignalSpy changed(&edit, &ZTextEdit::languageChanged);
    edit.forceSpellChecking();
    QPointer<Orthon::Dialog> dialog = edit.findChild<Orthon::Dialog *>();
    QVERIFY(dialog);
    QVERIFY(waitForWord(dialog, QStringLiteral("saluton")));
    QComboBox *combo = child<QComboBox>(dialog, "languageCombo");
    const int wanted = combo->findData(Esperanto);
    QVERIFY(wanted >= 0);
    combo->setFocus();
    // Arrow keys step through the entries and make the combo box emit activated() as for a user's
    // choice; setCurrentIndex() would not emit it.
    while (combo->currentIndex() != wanted)
        QTest::keyClick(combo, combo->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
    // "saluton" is unknown in en_US but correct in Esperanto, so after the change the dialog has
    // to pass it and stop at the next word.
    QVERIFY(waitForWord(dialog, QStringLiteral("kaatoo")));
    // Once relayed from the dialog, once from the widget storing it.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toString(), Esperanto);
    QCOMPARE(changed.at(1).at(0).toString(), Esperanto);
    QCOMPARE(edit.spellCheckingLanguage(), Esperanto);
    click(dialog, "cancelButton");
}

// A child the base class deletes first sends a signal of the still open
// forced dialog: it must not reach the widget's freed data.
void tst_ZTextEdit::destroyedWithAnOpenForcedCheck()
{
    auto *edit = new ZTextEdit(QStringLiteral("saluton kaatoo"));
    edit->setSpellCheckingLanguage(Esperanto);
    QVERIFY(showAndFocus(edit));
    // Created before the dialog, so it comes earlier in the list of children, which QObject
    // deletes in order. Its destroyed() signal therefore fires while a dialog left to the base
    // class would still exist.
    auto *firstChild = new QObject(edit);
    edit->forceSpellChecking();
    QPointer<Orthon::Dialog> dialog = edit->findChild<Orthon::Dialog *>();
    QVERIFY(dialog);
    QVERIFY(waitForWord(dialog, QStringLiteral("kaatoo")));
    QSignalSpy canceled(edit, &ZTextEdit::spellCheckingCanceled);
    bool dialogOutlivedTheWidget = false;
    // Emits the dialog's cancel signal at the worst moment, when ZTextEdit's own destructor has
    // finished and only its base classes remain.
    connect(firstChild, &QObject::destroyed, [&] {
        dialogOutlivedTheWidget = !dialog.isNull();
        if (dialog)
            Q_EMIT dialog->cancel();
    });
    delete edit;
    // The dialog has to be gone before the base class starts deleting children, so the widget must
    // delete it itself.
    QVERIFY(!dialogOutlivedTheWidget);
    QVERIFY(dialog.isNull());
    // Destroying the widget isn't a cancel by the user, so nothing is reported. The spy keeps its
    // count after the widget is gone.
    QCOMPARE(canceled.count(), 0);
}

// The rows also cover a call with an icon name and one with an empty name.
void tst_ZTextEdit::configDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("iconName");
    QTest::newRow("accepted") << true << "tools-check-spelling";
    QTest::newRow("rejected") << false << "";
}

void tst_ZTextEdit::configDialog()
{
    QFETCH(bool, accept);
    QFETCH(QString, iconName);
    ZTextEdit edit(QStringLiteral("saluton"));
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    QVERIFY(showAndFocus(&edit));
    QSignalSpy changed(&edit, &ZTextEdit::languageChanged);
    QString preselected;
    ModalAnswerer answerer;
    // Set up before the dialog is opened, as showSpellConfigDialog() returns only once the dialog
    // is closed. The checks inside return from the lambda alone, so a failure there doesn't end
    // the test function.
    answerer.interact([&](QWidget *window) {
        QVERIFY(qobject_cast<Orthon::ConfigDialog *>(window));
        QComboBox *combo = child<QComboBox>(window, "languageCombo");
        preselected = combo->currentData().toString();
        const int wanted = combo->findData(Esperanto);
        QVERIFY(wanted >= 0);
        combo->setFocus();
        while (combo->currentIndex() != wanted)
            QTest::keyClick(combo, combo->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
        // Both rows choose Esperanto first, so the rejected one shows that a choice made in the
        // dialog has no effect without OK.
        QAbstractButton *button = ModalAnswerer::findButton(window, accept ? QStringLiteral("OK") : QStringLiteral("Cancel"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    });
    edit.showSpellConfigDialog(iconName);
    QCOMPARE(answerer.answered().size(), 1);
    QVERIFY(answerer.unexpected().isEmpty());
    QCOMPARE(preselected, QStringLiteral("en_US"));
    // The dialog is deleted by the time the call returns, so repeated calls don't pile up children
    // on the widget.
    QVERIFY(!edit.findChild<Orthon::ConfigDialog *>());
    QCOMPARE(edit.spellCheckingLanguage(), accept ? Esperanto : QStringLiteral("en_US"));
    // The initial en_US isn't counted, because the spy was created after it was set. Rejecting
    // must not emit at all.
    QCOMPARE(changed.count(), accept ? 1 : 0);
}

// Creates the QApplication that widgets need and runs the slots. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_ZTextEdit)
#include "tst_ztextedit.moc"
