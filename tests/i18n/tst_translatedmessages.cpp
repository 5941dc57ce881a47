/*
 * Switches the program to German or French, drives live dialogs and menus with mouse and key
 * events, and compares the texts they show with literals held in data rows. The helpers at the top
 * read visible widgets only and find a button, box or field by its translated text, so a wrong
 * translation also stops the test from getting any further. Each test switches the language before
 * it builds its widgets, and cleanup() switches again after every row. Boxes and menus that block
 * are given their answer before they open, since the test cannot act while they run.
 */
#include "modalanswerer.h"
#include "orthontestsupport.h"
#include "popupmenuchooser.h"
#include "testlanguage.h"
#include "windowfocus.h"

#include <zfind.h>
#include <zfinddialog.h>
#include <zreplacedialog.h>
#include <ztextedit.h>

#include <qtcompat.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <memory>

// The find prompts, the replace dialog's refusal and the text edit's context
// menu, run in German and in French as a user meets them: every text is read from the widgets and boxes,
// and every button is found by its translated text and pressed. The expected
// texts are written out here, so a message taken from the wrong context or
// plural form shows as a difference.

using QueloraTest::ModalAnswerer;
using QueloraTest::showAndActivate;

namespace
{

// The result follows the order of findChildren(), and callers compare it as a list, so a change in
// the order of the buttons fails a test as a changed text does. Hidden buttons are left out
// because the user cannot read them.
QStringList buttonTexts(QWidget *window)
{
    QStringList texts;
    const auto buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->isVisible())
            texts.append(button->text());
    }
    return texts;
}

// Empty labels are skipped, as one that holds only an icon has no text to check. Use this one
// where a window shows several texts and the wanted one need not come first.
QStringList labelTexts(QWidget *window)
{
    QStringList texts;
    const auto labels = window->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->isVisible() && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

// Returns the first visible text only, which suits a window whose main message comes first among
// its labels. A window without such a label gives a null string, which then differs from any
// expected text.
QString labelText(QWidget *window)
{
    const auto labels = window->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->isVisible() && !label->text().isEmpty())
            return label->text();
    }
    return QString();
}

// Works for any widget class with a text() method. The text must match exactly, including the '&'
// of the shortcut letter: "Suchen" does not find "&Suchen". Of several matches the first is
// returned, and null if there is none, so callers check the result before they click.
template<typename Widget>
Widget *childWithText(QWidget *window, const QString &text)
{
    const auto children = window->findChildren<Widget *>();
    for (Widget *child : children) {
        if (child->isVisible() && child->text() == text)
            return child;
    }
    return nullptr;
}

// The field a label names, as Alt+its letter would reach it.
QLineEdit *fieldOfLabel(QWidget *window, const QString &labelText)
{
    // The field is reached through the label's buddy, which has to be an editable combo box. A
    // missing label, a buddy of another class or a combo box without an edit line all end in null,
    // so one check in the caller covers the three cases.
    QLabel *label = childWithText<QLabel>(window, labelText);
    auto *combo = label ? qobject_cast<QComboBox *>(label->buddy()) : nullptr;
    return combo ? combo->lineEdit() : nullptr;
}

// Selecting everything first makes the first typed character replace what the field held. With an
// empty text no key is sent and the old content stays.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QStringList entryTexts(const QMenu *menu)
{
    QStringList texts;
    const auto actions = menu->actions();
    for (const QAction *action : actions) {
        // Separators carry no text of their own and would add empty strings to the list, which
        // would upset the counts contextMenu() relies on.
        if (!action->isSeparator() && action->isVisible())
            texts.append(action->text());
    }
    return texts;
}

// Right-clicks in edit; chooser answers the menu that opens.
bool openContextMenu(ZTextEdit *edit, const QueloraTest::PopupMenuChooser &chooser)
{
    // The event goes to the viewport, because a text edit takes its mouse and context menu events
    // there and in its coordinates. The global position is passed as well, for placing the menu on
    // the screen.
    const QPoint point = edit->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, edit->viewport()->mapToGlobal(point));
    QCoreApplication::sendEvent(edit->viewport(), &event);
    // Read as soon as sendEvent() returns, so the menu has to have been opened and answered within
    // that call. The chooser must therefore be set up before this function is called.
    return chooser.shown();
}

} // namespace

// Each test function has a partner ending in _data that fills its rows, and Qt Test runs the
// function once per row. A failed check returns from the function at once, so nothing after it
// runs for that row.
class tst_TranslatedMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void findPrompts_data();
    void findPrompts();
    void promptMatchCount_data();
    void promptMatchCount();
    void placeholderRefusal_data();
    void placeholderRefusal();
    void contextMenu_data();
    void contextMenu();

private:
    // A member rather than a local of initTestCase(), so that the environment lasts as long as the
    // test object and serves all the tests.
    OrthonTest::SpellEnvironment m_spelling;
};

void tst_TranslatedMessages::initTestCase()
{
    // If this fails, Qt Test runs none of the test functions, which keeps a missing spelling setup
    // from showing up as a row of unrelated failures.
    QVERIFY(m_spelling.setUp());
    QueloraTest::useBuildTreeCatalogues();
}

// Qt Test calls this after each row, even one that a failed check ended early. That is why the
// language call is here and not at the end of each test function.
void tst_TranslatedMessages::cleanup()
{
    QueloraTest::switchLanguage("");
}

void tst_TranslatedMessages::findPrompts_data()
{
    // The values of a row must follow the order and the types of these columns. A plain literal is
    // stored as QString, which is why the language, fetched as QByteArray, is wrapped explicitly
    // in each row.
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("promptTitle");
    QTest::addColumn<QString>("promptLabel");
    QTest::addColumn<QStringList>("promptButtons");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("questionTitle");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("continueButton");

    const QString germanLabel = QStringLiteral("<qt>Nächstes Vorkommen von „<b>a</b>“ suchen?</qt>");
    // The find button has to stay first in this list and in the French one: findPrompts() presses
    // whatever promptButtons.first() names.
    const QStringList germanButtons{QStringLiteral("&Suchen"), QStringLiteral("Schl&ießen")};
    QTest::newRow("de, one match")
        << QByteArray("de") << "a" << "Weitersuchen" << germanLabel << germanButtons
        << "1 Treffer gefunden." << "Frage" << "<qt>1 Treffer gefunden.<br><br>Am Anfang fortsetzen?</qt>"
        << "Weiter";
    // "Treffer" reads the same for one and for two, so in German only the number tells the two
    // rows apart. The French rows also change the noun and the participle.
    QTest::newRow("de, two matches")
        << QByteArray("de") << "a a" << "Weitersuchen" << germanLabel << germanButtons
        << "2 Treffer gefunden." << "Frage" << "<qt>2 Treffer gefunden.<br><br>Am Anfang fortsetzen?</qt>"
        << "Weiter";

    // French sets a no-break space inside the quotes and before '?'.
    const QString frenchLabel =
        QStringLiteral("<qt>Rechercher l'occurrence suivante de «\u00a0<b>a</b>\u00a0»\u00a0?</qt>");
    const QStringList frenchButtons{QStringLiteral("&Rechercher"), QStringLiteral("&Fermer")};
    QTest::newRow("fr, one match")
        << QByteArray("fr") << "a" << "Rechercher le suivant" << frenchLabel << frenchButtons
        << QStringLiteral("1 occurrence trouvée.") << "Question"
        << QStringLiteral("<qt>1 occurrence trouvée.<br><br>Continuer depuis le début\u00a0?</qt>")
        << "Continuer";
    QTest::newRow("fr, two matches")
        << QByteArray("fr") << "a a" << "Rechercher le suivant" << frenchLabel << frenchButtons
        << QStringLiteral("2 occurrences trouvées.") << "Question"
        << QStringLiteral("<qt>2 occurrences trouvées.<br><br>Continuer depuis le début\u00a0?</qt>")
        << "Continuer";
}

// A whole search for "a": the prompt between matches, its find button
// pressed for each further match, the final report and the question whether
// to start again.
void tst_TranslatedMessages::findPrompts()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, text);
    QFETCH(QString, promptTitle);
    QFETCH(QString, promptLabel);
    QFETCH(QStringList, promptButtons);
    QFETCH(QString, report);
    QFETCH(QString, questionTitle);
    QFETCH(QString, question);
    QFETCH(QString, continueButton);

    // Must come before the ZFind object and its prompt are created, so that texts set while they
    // are built are already in the wanted language.
    QueloraTest::switchLanguage(language.constData());
    QWidget parent;
    parent.resize(300, 200);
    QVERIFY(showAndActivate(&parent));
    // Declared after parent and so destroyed before it, which means the widget handed to it
    // outlives it.
    ZFind find(QStringLiteral("a"), 0, &parent);
    QSignalSpy findNext(&find, &ZFind::findNext);
    find.setData(text);
    QCOMPARE(find.find(), ZFind::Match);

    QDialog *prompt = find.findNextDialog(false);
    QVERIFY(prompt);
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    QCOMPARE(prompt->windowTitle(), promptTitle);
    QCOMPARE(labelText(prompt), promptLabel);
    QCOMPARE(buttonTexts(prompt), promptButtons);

    // The match found above is already counted. For "a a" the first click brings the signal count
    // to 1 and find() reports a match, so matches becomes 2; the second click brings the signal
    // count to 2, find() reports no match and the loop ends with 2, the number of letters in the
    // text.
    int matches = 1;
    while (true) {
        // Looked up again in every round, which also proves that the prompt is still visible and
        // its button still bears the translated text.
        QAbstractButton *findButton = childWithText<QAbstractButton>(prompt, promptButtons.first());
        QVERIFY(findButton);
        QTest::mouseClick(findButton, Qt::LeftButton);
        QCOMPARE(findNext.count(), matches);
        // The click only emits findNext(); the search goes on because the test calls find()
        // itself, as the owner of a ZFind would on that signal.
        if (find.find() == ZFind::NoMatch)
            break;
        ++matches;
    }
    QCOMPARE(matches, text.count(QLatin1Char('a')));

    ModalAnswerer answerer;
    // Arranged before the call that opens the box, because displayFinalDialog() does not give
    // control back to the test until the box is closed. "OK" and the title "Information" are the
    // same in both languages here.
    answerer.clickButton(QStringLiteral("OK"));
    find.displayFinalDialog();
    QCOMPARE(answerer.answered().size(), 1);
    QCOMPARE(answerer.last().title, QStringLiteral("Information"));
    QCOMPARE(answerer.last().text, report);

    // The same answerer is used again, so its list grows to two entries and last() now describes
    // the question. Pressing the continue button has to make shouldRestart() return true.
    answerer.clickButton(continueButton);
    QVERIFY(find.shouldRestart(true, true));
    QCOMPARE(answerer.answered().size(), 2);
    QCOMPARE(answerer.last().title, questionTitle);
    QCOMPARE(answerer.last().text, question);
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_TranslatedMessages::promptMatchCount_data()
{
    // Where current is 0 the expected text names the total alone, as in 0 and 1 giving "1
    // Treffer"; otherwise it names both, as in 2 and 3 giving "Treffer 2 von 3".
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("expected");

    QTest::newRow("de, second of three") << QByteArray("de") << 2 << 3 << "Treffer 2 von 3";
    QTest::newRow("de, one in all") << QByteArray("de") << 0 << 1 << "1 Treffer";
    QTest::newRow("de, none") << QByteArray("de") << 0 << 0 << "0 Treffer";
    QTest::newRow("fr, second of three") << QByteArray("fr") << 2 << 3 << "Occurrence 2 sur 3";
    QTest::newRow("fr, one in all") << QByteArray("fr") << 0 << 1 << "1 occurrence";
    // French counts nothing in the singular.
    QTest::newRow("fr, none") << QByteArray("fr") << 0 << 0 << "0 occurrence";
    // Two is the smallest whole number that takes the French plural, so this row and the ones for
    // 0 and 1 enclose the point where the form changes.
    QTest::newRow("fr, two in all") << QByteArray("fr") << 0 << 2 << "2 occurrences";
}

// The count the find-next prompt shows beside its question.
void tst_TranslatedMessages::promptMatchCount()
{
    QFETCH(QByteArray, language);
    QFETCH(int, current);
    QFETCH(int, total);
    QFETCH(QString, expected);

    QueloraTest::switchLanguage(language.constData());
    QWidget parent;
    QVERIFY(showAndActivate(&parent));
    ZFind find(QStringLiteral("a"), 0, &parent);
    find.setData(QStringLiteral("a"));
    QCOMPARE(find.find(), ZFind::Match);
    QDialog *prompt = find.findNextDialog(false);
    QVERIFY(prompt);
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    // Called while the prompt is already on screen, so the test covers the update of an open
    // prompt and not just its first layout.
    find.setMatchCount(current, total);
    const QStringList labels = labelTexts(prompt);
    // The count is searched for among all labels, since the question is a label too. On failure
    // the labels are printed, joined by '|', to show what stood there instead.
    QVERIFY2(labels.contains(expected), qPrintable(labels.join(QLatin1Char('|'))));
}

void tst_TranslatedMessages::placeholderRefusal_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QStringList>("words"); // regex and placeholder boxes, the two field labels, the OK button
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("message");

    // placeholderRefusal() picks these by index: 0 and 1 are the boxes to tick, 2 and 3 the field
    // labels, 4 the button. The French list must keep the same order.
    const QStringList german{QStringLiteral("Regulärer A&usdruck"), QStringLiteral("P&latzhalter verwenden"),
                             QStringLiteral("Such&text:"), QStringLiteral("Ersetzungste&xt:"),
                             QStringLiteral("&Ersetzen")};
    // The doubled backslash is a single one in the message, and %1 takes the number of captures in
    // the pattern, which is the highest reference allowed. A pattern without captures therefore
    // gives "\0".
    const QString germanStart =
        QStringLiteral("Ihr Ersetzungstext verweist auf einen Teilausdruck größer als „\\%1“, ");
    const QString germanEnd = QStringLiteral("\nBitte korrigieren Sie ihn.");
    QTest::newRow("de, no captures")
        << QByteArray("de") << german << "a" << "\\1"
        << germanStart.arg(0) + QStringLiteral("aber Ihr Muster definiert keine Teilausdrücke.") + germanEnd;
    QTest::newRow("de, one capture")
        << QByteArray("de") << german << "(a)" << "\\2"
        << germanStart.arg(1) + QStringLiteral("aber Ihr Muster definiert nur einen Teilausdruck.") + germanEnd;
    // "(a)(b)" defines two captures and "x\3" asks for a third, so the message names "\2" as the
    // limit. The leading x shows that the reference is also found behind other text.
    QTest::newRow("de, two captures")
        << QByteArray("de") << german << "(a)(b)" << "x\\3"
        << germanStart.arg(2) + QStringLiteral("aber Ihr Muster definiert nur 2 Teilausdrücke.") + germanEnd;

    const QStringList french{QStringLiteral("E&xpression rationnelle"), QStringLiteral("Uti&liser des marqueurs"),
                             QStringLiteral("&Texte à rechercher\u00a0:"),
                             QStringLiteral("Texte de rem&placement\u00a0:"), QStringLiteral("&Remplacer")};
    const QString frenchStart = QStringLiteral(
        "Votre chaîne de remplacement fait référence à une capture supérieure à «\u00a0\\%1\u00a0», ");
    const QString frenchEnd = QStringLiteral("\nVeuillez la corriger.");
    QTest::newRow("fr, no captures")
        << QByteArray("fr") << french << "a" << "\\1"
        << frenchStart.arg(0) + QStringLiteral("mais votre motif ne définit aucune capture.") + frenchEnd;
    QTest::newRow("fr, one capture")
        << QByteArray("fr") << french << "(a)" << "\\2"
        << frenchStart.arg(1) + QStringLiteral("mais votre motif ne définit qu'une capture.") + frenchEnd;
    QTest::newRow("fr, two captures")
        << QByteArray("fr") << french << "(a)(b)" << "x\\3"
        << frenchStart.arg(2) + QStringLiteral("mais votre motif ne définit que 2 captures.") + frenchEnd;
}

// A replacement naming a capture the pattern lacks: the user ticks the
// options and fills the fields by their translated names, presses the
// replace button, reads the refusal and closes it; the dialog stays.
void tst_TranslatedMessages::placeholderRefusal()
{
    QFETCH(QByteArray, language);
    QFETCH(QStringList, words);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QString, message);

    QueloraTest::switchLanguage(language.constData());
    ZReplaceDialog dialog;
    QSignalSpy okClicked(&dialog, &ZFindDialog::okClicked);
    QVERIFY(showAndActivate(&dialog));
    // A click toggles a box, so both boxes must start out unticked; the check after the click
    // fails if one was ticked already.
    for (const QString &option : {words.at(0), words.at(1)}) {
        QCheckBox *box = childWithText<QCheckBox>(&dialog, option);
        QVERIFY2(box, qPrintable(option));
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isChecked());
    }
    QLineEdit *patternField = fieldOfLabel(&dialog, words.at(2));
    QLineEdit *replacementField = fieldOfLabel(&dialog, words.at(3));
    QVERIFY(patternField);
    QVERIFY(replacementField);
    // Guards against both labels leading to one field, in which case the replacement would
    // overwrite the pattern and the test would check the wrong input.
    QVERIFY(patternField != replacementField);
    typeInto(patternField, pattern);
    typeInto(replacementField, replacement);
    QAbstractButton *replaceButton = childWithText<QAbstractButton>(&dialog, words.at(4));
    QVERIFY(replaceButton);

    ModalAnswerer answerer;
    // Has to precede the click on the replace button, since the refusal may run its own event loop
    // inside that click.
    answerer.clickButton(QStringLiteral("OK"));
    QTest::mouseClick(replaceButton, Qt::LeftButton);
    // Retries for a while, so the check also holds if the box is opened or answered only after the
    // click has returned.
    QTRY_COMPARE(answerer.answered().size(), 1);
    QCOMPARE(answerer.last().title, QStringLiteral("Information"));
    QCOMPARE(answerer.last().text, message);
    QVERIFY(answerer.unexpected().isEmpty());
    // The refusal must stop the dialog from reporting success: no okClicked() is sent, and the
    // dialog stays open for the user to correct the text.
    QCOMPARE(okClicked.count(), 0);
    QVERIFY(dialog.isVisible());
}

void tst_TranslatedMessages::contextMenu_data()
{
    // The entries are compared in menu order. The find entry must keep index 5, because
    // contextMenu() takes the entry to choose from there.
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QStringList>("ownEntries");
    QTest::addColumn<QString>("findDialogTitle");

    QTest::newRow("de") << QByteArray("de")
                        << QStringList{QStringLiteral("Leere&n"),
                                       QStringLiteral("Rechtschreibung prüfen..."),
                                       QStringLiteral("Sprache der Rechtschreibprüfung"),
                                       QStringLiteral("Automatische Rechtschreibprüfung"),
                                       QStringLiteral("Tabulatoren zulassen"),
                                       QStringLiteral("&Suchen..."),
                                       QStringLiteral("&Weitersuchen"),
                                       QStringLiteral("&Vorheriges suchen"),
                                       QStringLiteral("&Ersetzen..."),
                                       QStringLiteral("Text vorlesen")}
                        << "Text suchen";
    QTest::newRow("fr") << QByteArray("fr")
                        << QStringList{QStringLiteral("&Effacer"),
                                       QStringLiteral("Vérifier l'orthographe..."),
                                       QStringLiteral("Langue de la vérification orthographique"),
                                       QStringLiteral("Vérification orthographique automatique"),
                                       QStringLiteral("Autoriser les tabulations"),
                                       QStringLiteral("Re&chercher..."),
                                       QStringLiteral("Rechercher le &suivant"),
                                       QStringLiteral("Rechercher le &précédent"),
                                       QStringLiteral("Re&mplacer..."),
                                       QStringLiteral("Lire le texte à voix haute")}
                        << "Rechercher du texte";
}

// The editor's own entries among Qt's (Qt's catalogue loaded, as an
// application does): read from the menu a right click opens, then the find
// entry chosen from it by its translated text opens the translated dialog.
void tst_TranslatedMessages::contextMenu()
{
    QFETCH(QByteArray, language);
    QFETCH(QStringList, ownEntries);
    QFETCH(QString, findDialogTitle);

    QueloraTest::switchLanguage(language.constData());
    QTranslator qtCatalogue;
    // The translator is a local object. Should a check fail before it is removed below, its
    // destructor takes it out of the application, so later rows do not inherit it.
    QVERIFY2(qtCatalogue.load(QStringLiteral("qtbase_") + QString::fromLatin1(language),
                              QueloraTest::qtTranslationsPath()),
             "Qt's own catalogue is not installed");
    QCoreApplication::installTranslator(&qtCatalogue);

    // A correctly spelled word, so that no suggestions join the menu.
    ZTextEdit edit;
    edit.setPlainText(QStringLiteral("house"));
    edit.setCheckSpellingEnabled(true);
    edit.resize(400, 200);
    QVERIFY(showAndActivate(&edit));

    QStringList qtEntries;
    {
        // A plain text edit with the same text and no selection supplies Qt's own entries in the
        // current language, which saves writing them out here. The caller owns the menu that
        // createStandardContextMenu() returns, hence the unique_ptr.
        QTextEdit plain;
        plain.setPlainText(QStringLiteral("house"));
        const std::unique_ptr<QMenu> standard(plain.createStandardContextMenu());
        qtEntries = entryTexts(standard.get());
    }
    QStringList entries;
    QueloraTest::PopupMenuChooser looker{QString()};
    // The texts are copied while the menu is open, as it may be gone once openContextMenu()
    // returns. The list is captured by reference and so is declared before the chooser.
    looker.onShown([&entries](QMenu *menu) { entries = entryTexts(menu); });
    QVERIFY(openContextMenu(&edit, looker));
    // One occurrence is removed for each Qt entry, so an own entry that happens to share a text
    // with one of Qt's would still be kept.
    QStringList own = entries;
    for (const QString &entry : qAsConst(qtEntries))
        own.removeOne(entry);
    QCoreApplication::removeTranslator(&qtCatalogue);
    // Holds only if each of Qt's entries was found in the menu. With 18 entries, 8 of them
    // expected from Qt but one missing, 11 would be left over, and 11 + 8 is not 18.
    QCOMPARE(entries.size(), own.size() + qtEntries.size());
    QCOMPARE(own, ownEntries);

    QueloraTest::PopupMenuChooser chooser(ownEntries.at(5));
    QVERIFY(openContextMenu(&edit, chooser));
    // The dialog is searched for among the editor's children, so it has to be created with the
    // editor or one of its descendants as parent.
    ZFindDialog *dialog = edit.findChild<ZFindDialog *>();
    QVERIFY2(dialog, "choosing the find entry opened no find dialog");
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), findDialogTitle);
}

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(tst_TranslatedMessages)
#include "tst_translatedmessages.moc"
