/*
 * Drives Vantro's modal message boxes and standard button items with a ModalAnswerer playing the
 * user. A box call blocks in its own event loop, so a test queues the answer first, makes the
 * call, and then checks the returned button code against what the answerer recorded: title, text,
 * text format and buttons. Settings go to a temporary directory set up before the first test, and
 * the language is reset after each one, since many checks compare English captions.
 */
#include <VantroWidgetsAddons/zguiitem.h>
#include <VantroI18n/zlocalizedstring.h>
#include <VantroWidgetsAddons/zmessagebox.h>
#include <VantroWidgetsAddons/zstandardguiitem.h>

#include <modalanswerer.h>
#include <testlanguage.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>


using QueloraTest::ModalAnswerer;
using QueloraTest::switchLanguage;


class tst_ZMessageBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void informationBlocksUntilClosed();
    void errorShowsErrorCaption();
    void questionReturnsTheChoice_data();
    void questionReturnsTheChoice();
    void dangerousMakesSecondaryTheDefault();
    void onlyQtWrappedTextIsRichText_data();
    void onlyQtWrappedTextIsRichText();
    void dontAskAgainRemembersTheAnswer();
    void parentDestroyedWhileShown();
    void boxOpenedFromABox();
    void standardItemsAreTranslated();
    void assignCopiesEveryPart();

private:
    // Deleted together with the test object, so it outlasts the tests that store an answer in it.
    QTemporaryDir m_settingsDir;
};

void tst_ZMessageBox::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    // Both calls are needed: setPath() redirects only INI files of the user scope, and the default
    // format makes a QSettings built without a format use INI. Neither reaches QSettings objects
    // that already exist, so this comes first.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("QueloraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_zmessagebox"));
    QueloraTest::useBuildTreeCatalogues();
}

// Runs after every test and every data row, failed ones too, so the German chosen in
// standardItemsAreTranslated() cannot reach tests that expect English.
void tst_ZMessageBox::cleanup()
{
    switchLanguage("");
}

void tst_ZMessageBox::informationBlocksUntilClosed()
{
    ModalAnswerer answerer;
    bool returned = false;
    // Queued beforehand because information() does not return until the box is closed. A failing
    // QVERIFY in here leaves only the lambda, and the click that closes the box is then skipped.
    answerer.interact([&returned](QWidget *box) {
        QVERIFY(!returned);  // still inside information()
        QTest::mouseClick(ModalAnswerer::findButton(box, QStringLiteral("OK")), Qt::LeftButton);
    });
    // No caption is passed, so the title checked below is the function's own default.
    ZMessageBox::information(nullptr, QStringLiteral("Done."), QString(), QString(), ZMessageBox::Notify);
    returned = true;
    QCOMPARE(answerer.answered().size(), 1);
    QCOMPARE(answerer.last().text, QStringLiteral("Done."));
    QCOMPARE(answerer.last().title, QStringLiteral("Information"));
    QCOMPARE(answerer.last().buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_ZMessageBox::errorShowsErrorCaption()
{
    QWidget parent;
    {
        // The block ends this answerer before the custom one is created, so the two never exist
        // side by side.
        ModalAnswerer answerer;
        answerer.pressEscape();
        ZMessageBox::error(&parent, QStringLiteral("Invalid PCRE pattern syntax."), QString(), ZMessageBox::Notify);
        QCOMPARE(answerer.answered().size(), 1);
        QCOMPARE(answerer.last().title, QStringLiteral("Error"));
        QCOMPARE(answerer.last().text, QStringLiteral("Invalid PCRE pattern syntax."));
    }

    ModalAnswerer custom;
    custom.clickButton(QStringLiteral("OK"));
    ZMessageBox::error(&parent, QStringLiteral("x"), QStringLiteral("My Caption"));
    QCOMPARE(custom.last().title, QStringLiteral("My Caption"));
}

void tst_ZMessageBox::questionReturnsTheChoice_data()
{
    // The column holds either the word escape or close, or the text of the button to click.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("expected");
    QTest::newRow("primary button") << "Restart" << int(ZMessageBox::PrimaryAction);
    QTest::newRow("secondary button") << "Stop" << int(ZMessageBox::SecondaryAction);
    // Escape and closing must not give Cancel; that code is expected only when the box disappears
    // with its parent, as in parentDestroyedWhileShown().
    QTest::newRow("escape is a refusal") << "escape" << int(ZMessageBox::SecondaryAction);
    QTest::newRow("closing is a refusal") << "close" << int(ZMessageBox::SecondaryAction);
}

void tst_ZMessageBox::questionReturnsTheChoice()
{
    QFETCH(QString, how);
    QFETCH(int, expected);

    ModalAnswerer answerer;
    if (how == QLatin1String("escape"))
        answerer.pressEscape();
    else if (how == QLatin1String("close"))
        answerer.closeWindow();
    else
        answerer.clickButton(how);
    const ZMessageBox::ButtonCode answer = ZMessageBox::questionTwoActions(
        nullptr, QStringLiteral("Restart?"), QString(), ZGuiItem(QStringLiteral("Restart")),
        ZGuiItem(QStringLiteral("Stop")), QString(), ZMessageBox::Notify);
    QCOMPARE(int(answer), expected);
    QCOMPARE(answerer.last().title, QStringLiteral("Question"));
    // The size and the two contains() checks together fix the set of buttons but leave their order
    // open.
    QCOMPARE(answerer.last().buttons.size(), 2);
    QVERIFY(answerer.last().buttons.contains(QStringLiteral("Restart")));
    QVERIFY(answerer.last().buttons.contains(QStringLiteral("Stop")));
}

void tst_ZMessageBox::dangerousMakesSecondaryTheDefault()
{
    for (const bool dangerous : {false, true}) {
        ModalAnswerer answerer;
        // Return presses the default button.
        answerer.interact([](QWidget *box) { QTest::keyClick(box, Qt::Key_Return); });
        // The same Return key gives opposite answers: PrimaryAction for the plain question,
        // SecondaryAction for the dangerous one, where a hasty key press has to end in a refusal.
        const auto answer = ZMessageBox::questionTwoActions(
            nullptr, QStringLiteral("Delete?"), QString(), ZStandardGuiItem::cont(), ZStandardGuiItem::stop(),
            QString(), dangerous ? ZMessageBox::Options(ZMessageBox::Dangerous) : ZMessageBox::Notify);
        QCOMPARE(answer, dangerous ? ZMessageBox::SecondaryAction : ZMessageBox::PrimaryAction);
    }
}

void tst_ZMessageBox::onlyQtWrappedTextIsRichText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("format");
    QTest::newRow("qt wrapped") << "<qt>No matches found for '<b>x</b>'.</qt>" << int(Qt::RichText);
    // The b tags stand for text quoted from a document. They must appear literally, although Qt's
    // automatic detection could take them for markup; only the enclosing qt tag asks for rich
    // text.
    QTest::newRow("markup from a document stays plain") << "Replace '<b>a</b>' with 'b'?" << int(Qt::PlainText);
    QTest::newRow("plain with line feed") << "1 replacement done.\nRestart?" << int(Qt::PlainText);
}

void tst_ZMessageBox::onlyQtWrappedTextIsRichText()
{
    QFETCH(QString, text);
    QFETCH(int, format);
    ModalAnswerer answerer;
    answerer.clickButton(QStringLiteral("OK"));
    ZMessageBox::information(nullptr, text);
    QCOMPARE(answerer.last().text, text);
    QCOMPARE(int(answerer.last().textFormat), format);
}

void tst_ZMessageBox::dontAskAgainRemembersTheAnswer()
{
    const QString name = QStringLiteral("askRestart");
    {
        ModalAnswerer answerer;
        answerer.interact([](QWidget *box) {
            auto *check = box->findChild<QCheckBox *>();
            QVERIFY(check);
            // Clicks 5 pixels from the left edge, where the indicator is. The default is the
            // centre of the widget, which can lie beyond the label when the layout stretches the
            // check box, and a click there does not toggle it.
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
            QVERIFY(check->isChecked());
            QTest::mouseClick(ModalAnswerer::findButton(box, QStringLiteral("Stop")), Qt::LeftButton);
        });
        QCOMPARE(ZMessageBox::questionTwoActions(nullptr, QStringLiteral("Restart?"), QString(),
                                                 ZGuiItem(QStringLiteral("Restart")),
                                                 ZGuiItem(QStringLiteral("Stop")), name),
                 ZMessageBox::SecondaryAction);
        QCOMPARE(answerer.answered().size(), 1);
    }
    // No answer queued: a box would be shown, and dismissed as unexpected,
    // before the call returns.
    ModalAnswerer watcher;
    QCOMPARE(ZMessageBox::questionTwoActions(nullptr, QStringLiteral("Restart?"), QString(),
                                             ZGuiItem(QStringLiteral("Restart")),
                                             ZGuiItem(QStringLiteral("Stop")), name),
             ZMessageBox::SecondaryAction);
    // The return value alone does not prove that the answer was remembered, because a box that is
    // merely closed gives SecondaryAction as well.
    QVERIFY(watcher.unexpected().isEmpty());
}

void tst_ZMessageBox::parentDestroyedWhileShown()
{
    // On the heap because the lambda deletes it during the call; a parent on the stack would be
    // destroyed twice. The pointer dangles once the call has returned.
    auto *parent = new QWidget;
    ModalAnswerer answerer;
    answerer.interact([parent](QWidget *) { delete parent; });
    const auto answer = ZMessageBox::questionTwoActions(parent, QStringLiteral("Gone?"), QString(),
                                                        ZStandardGuiItem::cont(), ZStandardGuiItem::stop());
    // Cancel tells the caller that no choice was made, unlike the SecondaryAction that closing the
    // box gives.
    QCOMPARE(answer, ZMessageBox::Cancel);
}

// A modal dialog that reports an error opens a second box inside the first
// one's event loop; both must be shown, answered and return in order.
void tst_ZMessageBox::boxOpenedFromABox()
{
    ModalAnswerer answerer;
    QStringList returned;
    answerer.interact([&returned](QWidget *outer) {
        ZMessageBox::error(outer, QStringLiteral("inner"));
        returned.append(QStringLiteral("inner"));
        QTest::mouseClick(ModalAnswerer::findButton(outer, QStringLiteral("Continue")), Qt::LeftButton);
    });
    // Answers are used in the order they were queued, so this one goes to the inner box, which
    // opens while the first lambda is still running.
    answerer.clickButton(QStringLiteral("OK"));
    const auto answer = ZMessageBox::questionTwoActions(nullptr, QStringLiteral("outer"), QString(),
                                                        ZStandardGuiItem::cont(), ZStandardGuiItem::stop());
    returned.append(QStringLiteral("outer"));
    QCOMPARE(answer, ZMessageBox::PrimaryAction);
    QCOMPARE(returned, (QStringList{QStringLiteral("inner"), QStringLiteral("outer")}));
    QCOMPARE(answerer.answered().size(), 2);
    // The record lists the outer box first although its call returns last, the reverse of the
    // order in returned.
    QCOMPARE(answerer.answered().at(0).text, QStringLiteral("outer"));
    QCOMPARE(answerer.answered().at(1).text, QStringLiteral("inner"));
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_ZMessageBox::standardItemsAreTranslated()
{
    QCOMPARE(ZStandardGuiItem::cont().plainText(), QStringLiteral("Continue"));
    QCOMPARE(ZStandardGuiItem::find().iconName(), QStringLiteral("edit-find"));
    // The items were already requested in English above, so the German texts below also show that
    // a text is not kept from the first call.
    switchLanguage("de");
    QCOMPARE(ZStandardGuiItem::cont().text(), QStringLiteral("&Weiter"));
    QCOMPARE(ZStandardGuiItem::stop().text(), QStringLiteral("&Stopp"));
    QCOMPARE(ZStandardGuiItem::find().text(), QStringLiteral("&Suchen"));

    ModalAnswerer answerer;
    // Buttons are looked up without the mnemonic marker: the item's text is &Weiter, the search is
    // for Weiter.
    answerer.clickButton(QStringLiteral("Weiter"));
    QCOMPARE(ZMessageBox::questionTwoActions(nullptr, QStringLiteral("?"), QString(), ZStandardGuiItem::cont(),
                                             ZStandardGuiItem::stop()),
             ZMessageBox::PrimaryAction);
    QCOMPARE(answerer.last().title, QStringLiteral("Frage"));
}

void tst_ZMessageBox::assignCopiesEveryPart()
{
    QPushButton button;
    const ZGuiItem item(QStringLiteral("&Go"), QStringLiteral("go-next"), QStringLiteral("tip"),
                        QStringLiteral("help"));
    ZGuiItem::assign(&button, item);
    QCOMPARE(button.text(), QStringLiteral("&Go"));
    QCOMPARE(button.toolTip(), QStringLiteral("tip"));
    QCOMPARE(button.whatsThis(), QStringLiteral("help"));
    // Compared with the item's icon rather than with go-next, so the check also holds where the
    // icon theme lacks that icon.
    QCOMPARE(button.icon().name(), item.icon().name());
    // A doubled ampersand is a literal one and a single one marks the mnemonic, so only the marker
    // before Quit is dropped.
    QCOMPARE(ZGuiItem(QStringLiteral("Save && &Quit")).plainText(), QStringLiteral("Save & Quit"));
    ZGuiItem::assign(nullptr, item);  // tolerated
}

QTEST_MAIN(tst_ZMessageBox)
#include "tst_zmessagebox.moc"
