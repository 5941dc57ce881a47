/*
 * Opens the library's dialogs, prompts, context menus and find bar in each shipped language and
 * checks the texts they show. Each scenario function drives real widgets with simulated input and
 * returns an Opened: Surfaces copied from windows and menus, plus the problems met on the way. The
 * data functions pair every language with every scenario name, and the tests look the function up
 * again by that name. One test searches the surfaces for clashing accelerators, with Qt's own
 * catalogue loaded for translations; the other searches them for English texts of Qt, with that
 * catalogue removed. The language must be switched before a scenario builds its widgets.
 */
#include "menutext.h"
#include "modalanswerer.h"
#include "orthontestsupport.h"
#include "testlanguage.h"
#include "windowfocus.h"

#include <Orthon/backgroundchecker.h>
#include <Orthon/configdialog.h>
#include <Orthon/dialog.h>
#include <Orthon/highlighter.h>
#include <Orthon/spellcheckdecorator.h>
#include <VantroCompletion/zhistorycombobox.h>
#include <zfind.h>
#include <zfindbar.h>
#include <zfinddialog.h>
#include <zreplace.h>
#include <zreplacedialog.h>
#include <zsearchcontext.h>
#include <ztextedit.h>

#include <qtcompat.h>

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>
#include <memory>

using QueloraTest::showAndActivate;

namespace
{

// One window or pop-up menu as the user meets it.
struct Surface {
    QString name;
    QStringList entries; // texts whose '&' makes an accelerator in this window or menu
    QStringList texts;   // every visible text: title, labels, buttons, entries
};

// What one scenario opened, and what went wrong while opening it.
struct Opened {
    QList<Surface> surfaces;
    QStringList problems;
};

using Scenario = std::function<Opened()>;

// The text a user reads: no accelerator marker, no shortcut column.
QString readableText(const QString &text)
{
    // The shortcut column goes first, so "&Undo\tCtrl+Z" ends up as "Undo" and can be compared
    // with texts that carry no shortcut.
    return QueloraTest::withoutAcceleratorMarkers(text.section(QLatin1Char('\t'), 0, 0)).trimmed();
}

// Accelerator markers in a text: '&' before anything but another '&'.
int acceleratorMarkers(const QString &text)
{
    int count = 0;
    // The loop stops one short of the end, so a trailing '&' with nothing after it does not count.
    // In "A && &B" the doubled pair counts nothing and the last '&' counts one, so the result is
    // 1.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&'))
            ++count;
        // Steps over the character after the '&' too. Otherwise the second half of "&&" would be
        // taken for a marker of the letter that follows it.
        ++i;
    }
    return count;
}

void addEntry(Surface &surface, const QString &text)
{
    surface.entries.append(text);
    surface.texts.append(text);
}

// Everything of window that can take an accelerator as Qt grabs it: buttons
// and check boxes, group boxes, and labels that have a buddy.
Surface windowSurface(const QString &name, QWidget *window)
{
    // The title goes into texts alone: it has to be translated but takes no accelerator.
    Surface surface{name, {}, {window->windowTitle()}};
    const auto widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // findChildren also returns widgets of child windows, which belong to a surface of their
        // own. isVisibleTo leaves out what is hidden inside this window, such as the page of a tab
        // that is not current, whose accelerators cannot clash at that moment.
        if (widget->window() != window || !widget->isVisibleTo(window))
            continue;
        // QAbstractButton covers push buttons, tool buttons, check boxes and radio buttons alike.
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            addEntry(surface, button->text());
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            addEntry(surface, group->title());
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            // Qt gives a label a shortcut just when it has a buddy. Other labels still count as
            // visible text for the translation check.
            if (label->buddy())
                surface.entries.append(label->text());
            surface.texts.append(label->text());
        }
    }
    return surface;
}

// Takes the menu's own level: a submenu contributes its title, not the entries inside it.
Surface menuSurface(const QString &name, QMenu *menu)
{
    Surface surface{name, {}, {}};
    const auto actions = menu->actions();
    for (QAction *action : actions) {
        if (!action->isSeparator() && action->isVisible())
            addEntry(surface, action->text());
    }
    return surface;
}

// Two entries of one surface answering the same Alt+letter, or one entry
// with two markers.
QStringList acceleratorFaults(const Surface &surface)
{
    QStringList faults;
    QMap<QString, QStringList> byKey;
    for (const QString &entry : surface.entries) {
        // mnemonic below yields a single key, so a second marker in the same text would go
        // unnoticed in the map and needs this count of its own.
        if (acceleratorMarkers(entry) > 1)
            faults.append(QStringLiteral("%1: \"%2\" has more than one accelerator").arg(surface.name, entry));
        // Grouping by the key and not by the letter lets Qt decide what counts as the same:
        // "&Copy" and "&cut" both become Alt+C and land in one group.
        const QKeySequence key = QKeySequence::mnemonic(entry);
        if (!key.isEmpty())
            byKey[key.toString(QKeySequence::PortableText)].append(entry);
    }
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        if (it->size() > 1) {
            faults.append(QStringLiteral("%1: %2 is taken by \"%3\"")
                              .arg(surface.name, it.key(), it->join(QStringLiteral("\", \""))));
        }
    }
    return faults;
}

// Records the next pop-up menu that opens (from inside QMenu::exec or
// after popup()) and closes it with Escape, as a user who only looks.
class PopupCollector : public QObject
{
public:
    explicit PopupCollector(const QString &name)
        : m_name(name)
    {
        // A timer is used because QMenu::exec blocks its caller. The timeouts are still delivered
        // by the menu's own event loop, so poll runs while the code that opened the menu is
        // waiting.
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &PopupCollector::poll);
        m_timer.start();
    }

    bool collected() const { return m_collected; }
    Surface surface() const { return m_surface; }

private:
    void poll()
    {
        // Another kind of pop-up, such as the list of a combo box, makes the cast give null, and
        // the polling goes on.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // Waits until the menu is exposed on screen, so that Escape reaches a menu that is really
        // open.
        if (!menu || !menu->isVisible() || !menu->windowHandle() || !menu->windowHandle()->isExposed())
            return;
        // From here on the timer stays off, so one collector records one menu at most. The texts
        // are copied before Escape is sent, because the opener may delete the menu once it closes.
        m_timer.stop();
        m_surface = menuSurface(m_name, menu);
        m_collected = true;
        QTest::keyClick(menu, Qt::Key_Escape);
    }

    QString m_name;
    QTimer m_timer;
    Surface m_surface;
    bool m_collected = false;
};

// Runs open, which shows one modal box, records the box and closes it.
void collectModal(Opened &opened, const QString &name, const std::function<void()> &open)
{
    QueloraTest::ModalAnswerer answerer;
    bool seen = false;
    // The handler has to be in place before open runs, since open does not return while its modal
    // box is up. The box is recorded first and closed by Escape afterwards, which lets open
    // return.
    answerer.interact([&](QWidget *window) {
        opened.surfaces.append(windowSurface(name, window));
        seen = true;
        QTest::keyClick(window, Qt::Key_Escape);
    });
    open();
    // If open shows nothing, the handler does not run and seen stays false. That becomes a problem
    // entry, so a box that no longer appears fails the test instead of passing unchecked.
    if (!seen)
        opened.problems.append(name + QStringLiteral(": no box was shown"));
    if (!answerer.unexpected().isEmpty())
        opened.problems.append(name + QStringLiteral(": an unexpected box was shown"));
}

// Ticks every option a user can tick, so that every button an option
// enables is reachable too.
void tickEveryOption(QWidget *dialog)
{
    // Ticking one box may enable another that the pass has already gone by. If B stands before A
    // and needs A, the first pass ticks A, the second ticks B, and the third finds nothing to do
    // and ends the loop. The dialog must be shown beforehand, as invisible boxes are skipped.
    bool ticked = true;
    while (ticked) {
        ticked = false;
        const auto boxes = dialog->findChildren<QCheckBox *>();
        for (QCheckBox *box : boxes) {
            if (box->isVisible() && box->isEnabled() && !box->isChecked()) {
                QTest::mouseClick(box, Qt::LeftButton);
                // Counts the click only if it took effect. A box that stays unticked after a click
                // would otherwise keep the loop running for ever.
                ticked = ticked || box->isChecked();
            }
        }
    }
}

// The find field comes first, the replacement field second.
QLineEdit *historyField(QWidget *dialog, int index)
{
    const auto combos = dialog->findChildren<ZHistoryComboBox *>();
    // value() gives a null pointer for an index past the end, so a dialog with too few fields
    // yields null here.
    return combos.value(index) ? combos.value(index)->lineEdit() : nullptr;
}

void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    // With the old content selected, the first key replaces it; otherwise the text would be added
    // to what the field already holds.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QPushButton *dialogButton(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    auto *box = dialog->findChild<QDialogButtonBox *>();
    return box ? box->button(which) : nullptr;
}

// The find or replace dialog with all options ticked, then each menu its
// buttons open.
Opened optionsDialog(ZFindDialog *dialog, const QString &name, int expectedMenus)
{
    Opened opened;
    if (!showAndActivate(dialog)) {
        opened.problems.append(name + QStringLiteral(": not shown"));
        return opened;
    }
    // Comes before typing and recording, since the options decide which buttons are enabled, and
    // disabled ones are passed over below.
    tickEveryOption(dialog);
    // Two captures, so that the placeholder menu has entries for them.
    typeInto(historyField(dialog, 0), QStringLiteral("(a)(b)"));
    opened.surfaces.append(windowSurface(name, dialog));
    int menus = 0;
    const auto buttons = dialog->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        // Buttons of the dialog's button box are left out: clicking Ok or Close would act on the
        // dialog itself instead of opening a menu.
        if (!button->isVisible() || !button->isEnabled()
            || qobject_cast<QDialogButtonBox *>(button->parentWidget()))
            continue;
        // Created before the click, because the click does not return while a menu run by exec is
        // open. The collector ends with the loop body, so one that found no menu does not wait on
        // into the next button's turn.
        PopupCollector collector(name + QStringLiteral(": menu of \"") + readableText(button->text())
                                 + QLatin1Char('"'));
        QTest::mouseClick(button, Qt::LeftButton);
        if (collector.collected()) {
            opened.surfaces.append(collector.surface());
            ++menus;
        }
    }
    // Without this count a button that stopped opening its menu would simply add no surface, and
    // the test would pass with less checked. The find dialog expects one menu, the replace dialog
    // two.
    if (menus != expectedMenus)
        opened.problems.append(QStringLiteral("%1: %2 menus opened, expected %3").arg(name).arg(menus).arg(expectedMenus));
    return opened;
}

Opened findDialog()
{
    ZFindDialog dialog(nullptr, 0, {}, true);
    return optionsDialog(&dialog, QStringLiteral("find dialog"), 1);
}

Opened replaceDialog()
{
    ZReplaceDialog dialog(nullptr, 0, {}, {}, true);
    return optionsDialog(&dialog, QStringLiteral("replace dialog"), 2);
}

Opened findDialogRefusal()
{
    Opened opened;
    ZFindDialog dialog(nullptr, 0, {}, true);
    if (!showAndActivate(&dialog))
        return {{}, {QStringLiteral("find dialog not shown")}};
    tickEveryOption(&dialog);
    // An unclosed group is not a valid regular expression. The text is refused only when read as a
    // pattern, which is why the options are ticked first.
    typeInto(historyField(&dialog, 0), QStringLiteral("(a"));
    collectModal(opened, QStringLiteral("invalid pattern"), [&dialog] {
        QTest::mouseClick(dialogButton(&dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    return opened;
}

Opened replaceDialogRefusal()
{
    Opened opened;
    ZReplaceDialog dialog(nullptr, 0, {}, {}, true);
    if (!showAndActivate(&dialog))
        return {{}, {QStringLiteral("replace dialog not shown")}};
    tickEveryOption(&dialog);
    typeInto(historyField(&dialog, 0), QStringLiteral("(a)"));
    // The pattern "(a)" has one capture, so a reference to a second one asks for more than the
    // pattern can deliver.
    typeInto(historyField(&dialog, 1), QStringLiteral("\\2"));
    collectModal(opened, QStringLiteral("capture beyond the pattern"), [&dialog] {
        QTest::mouseClick(dialogButton(&dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    return opened;
}

Opened findPrompts()
{
    Opened opened;
    // Declared before the ZFind objects that receive its address, so it is destroyed after them.
    QWidget parent;
    ZFind find(QStringLiteral("a"), 0, &parent);
    find.setData(QStringLiteral("a a"));
    // The search has to reach its first match in "a a" before there is a prompt to ask for.
    find.find();
    QDialog *prompt = find.findNextDialog(false);
    if (prompt && prompt->isVisible())
        opened.surfaces.append(windowSurface(QStringLiteral("find-next prompt"), prompt));
    else
        opened.problems.append(QStringLiteral("the find-next prompt was not shown"));
    collectModal(opened, QStringLiteral("find report"), [&find] { find.displayFinalDialog(); });
    collectModal(opened, QStringLiteral("find restart question"), [&find] { find.shouldRestart(true, true); });
    // "zzz" does not occur in "a a", so this search ends without a match and its report can be
    // recorded as a case of its own.
    ZFind nothing(QStringLiteral("zzz"), 0, &parent);
    nothing.setData(QStringLiteral("a a"));
    nothing.find();
    collectModal(opened, QStringLiteral("find report without matches"), [&nothing] { nothing.displayFinalDialog(); });
    return opened;
}

Opened replacePrompts()
{
    Opened opened;
    QWidget parent;
    // PromptOnReplace asks for a question before a replacement, and that question is the first
    // surface recorded here.
    ZReplace replace(QStringLiteral("a"), QStringLiteral("b"), ZReplaceDialog::PromptOnReplace, &parent);
    replace.setData(QStringLiteral("a a"));
    replace.replace();
    QDialog *prompt = replace.replaceNextDialog(false);
    if (prompt && prompt->isVisible())
        opened.surfaces.append(windowSurface(QStringLiteral("replace prompt"), prompt));
    else
        opened.problems.append(QStringLiteral("the replace prompt was not shown"));
    collectModal(opened, QStringLiteral("replace report"), [&replace] { replace.displayFinalDialog(); });
    collectModal(opened, QStringLiteral("replace restart question"),
                 [&replace] { replace.shouldRestart(true, true); });
    return opened;
}

// The spell-check dialog at its first misspelling, with every button shown.
Opened spellCheckDialog()
{
    auto *checker = new Orthon::BackgroundChecker;
    // The language of the checked text is fixed to en_US whatever language the window is shown in,
    // so "speling" is a mistake in every row.
    checker->changeLanguage(QStringLiteral("en_US"));
    Orthon::Dialog dialog(checker, nullptr);
    // The dialog's constructor needs the checker first. Becoming a child of the dialog afterwards
    // lets the dialog delete it, also on the early return.
    checker->setParent(&dialog);
    dialog.activeAutoCorrect(true);
    // The spy is connected before the buffer is set, so a signal sent during setBuffer or show is
    // recorded too.
    QSignalSpy misspelling(&dialog, &Orthon::Dialog::misspelling);
    dialog.setBuffer(QStringLiteral("a speling error"));
    dialog.show();
    // wait() looks for a further signal, so it must be skipped when one has already arrived;
    // otherwise a quick checker would cost ten seconds and then fail.
    if (misspelling.isEmpty() && !misspelling.wait(10000))
        return {{}, {QStringLiteral("the spell-check dialog found no misspelling")}};
    return {{windowSurface(QStringLiteral("spell-check dialog"), &dialog)}, {}};
}

Opened spellCheckConfiguration()
{
    Orthon::ConfigDialog dialog;
    if (!showAndActivate(&dialog))
        return {{}, {QStringLiteral("the configuration dialog was not shown")}};
    return {{windowSurface(QStringLiteral("spell-check configuration"), &dialog)}, {}};
}

// The context menu of a misspelled word: the edit's own entries and ours.
Opened spellingMenu()
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("a speling error"));
    Orthon::SpellCheckDecorator decorator(&edit);
    decorator.highlighter()->setCurrentLanguage(QStringLiteral("en_US"));
    edit.resize(400, 200);
    if (!showAndActivate(&edit))
        return {{}, {QStringLiteral("the edit was not shown")}};
    PopupCollector collector(QStringLiteral("spelling context menu"));
    QTextCursor cursor(edit.document());
    // In "a speling error" the misspelled word covers the characters 2 to 8, so position 4 lies
    // inside it, and the point taken from the cursor there falls on the word.
    cursor.setPosition(4);
    const QPoint point = edit.cursorRect(cursor).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, edit.viewport()->mapToGlobal(point));
    // A scroll area receives its mouse and context menu events through the viewport, and the point
    // is in the viewport's coordinates, so the event goes there and not to the edit.
    QCoreApplication::sendEvent(edit.viewport(), &event);
    // Serves both ways of opening a menu: after exec the menu is already collected and this
    // returns at once, after popup() the wait lets the timer run.
    if (!QTest::qWaitFor([&collector] { return collector.collected(); }, 5000))
        return {{}, {QStringLiteral("no context menu was shown")}};
    Opened opened{{collector.surface()}, {}};
    // Proves that the menu was opened on the misspelled word. A plain edit menu would have entries
    // as well and could pass the later checks unnoticed.
    if (!collector.surface().texts.contains(QStringLiteral("spelling")))
        opened.problems.append(QStringLiteral("the menu has no spelling suggestion"));
    return opened;
}

// The text edit's context menu with every entry it can have: Qt's own,
// clearing, spelling, tabs, find and replace, speech.
Opened textEditMenu()
{
    ZTextEdit edit;
    // A correctly spelled word, so that the menu holds the edit's entries only.
    edit.setPlainText(QStringLiteral("house"));
    edit.setCheckSpellingEnabled(true);
    edit.resize(400, 200);
    if (!showAndActivate(&edit))
        return {{}, {QStringLiteral("the text edit was not shown")}};
    PopupCollector collector(QStringLiteral("text edit context menu"));
    const QPoint point = edit.viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, edit.viewport()->mapToGlobal(point));
    QCoreApplication::sendEvent(edit.viewport(), &event);
    if (!QTest::qWaitFor([&collector] { return collector.collected(); }, 5000))
        return {{}, {QStringLiteral("no context menu was shown")}};
    return {{collector.surface()}, {}};
}

// The find bar with its replace row under an edit, and again while a
// Replace All shows its progress. The bar's own Alt keys count as
// accelerators of the window: a '&' in a translation would take them too.
Opened findBar()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new ZTextEdit(&window);
    edit->setPlainText(QStringLiteral("a cat and a cat"));
    auto *bar = new ZFindBar(&window);
    layout->addWidget(edit);
    layout->addWidget(bar);
    edit->setFindBar(bar);
    if (!showAndActivate(&window))
        return {{}, {QStringLiteral("the find bar's window was not shown")}};
    bar->showReplace();
    typeInto(bar->findChild<QLineEdit *>(QStringLiteral("findField")), QStringLiteral("cat"));
    // The keys are written as texts with a marker so that they go through mnemonic like any entry:
    // "&C" becomes Alt+C and clashes with a translated button that also chose C.
    const QStringList barKeys{QStringLiteral("&C"), QStringLiteral("&W"), QStringLiteral("&R"), QStringLiteral("&L"),
                              QStringLiteral("&P")};
    // Works on its own copy and extends entries but not texts, so these made-up entries do not
    // reach the translation check.
    const auto withBarKeys = [&barKeys](Surface surface) {
        surface.entries += barKeys;
        return surface;
    };
    Opened opened{{withBarKeys(windowSurface(QStringLiteral("find bar"), &window))}, {}};

    auto *context = bar->findChild<ZSearchContext *>(QStringLiteral("searchContext"));
    auto *cancel = bar->findChild<QToolButton *>(QStringLiteral("cancelButton"));
    if (!context || !cancel)
        return {opened.surfaces, {QStringLiteral("the find bar has no search context or no Cancel")}};
    // The sample text is tiny and would be finished before a delayed progress display came up.
    context->setProgressDelay(0);
    QTimer look;
    look.setInterval(0);
    bool seen = false;
    // Runs while the click on Replace All below is still being handled, whenever that work lets
    // events through. Until Cancel is visible it returns and tries again at the next timeout.
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!cancel->isVisible())
            return;
        // Stopped before the click, so the state is recorded once. Clicking Cancel then ends the
        // replacing early.
        look.stop();
        seen = true;
        opened.surfaces.append(withBarKeys(windowSurface(QStringLiteral("find bar replacing"), &window)));
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    look.start();
    QTest::mouseClick(bar->findChild<QToolButton *>(QStringLiteral("replaceAllButton")), Qt::LeftButton);
    // Read directly after the click, so the progress must have shown while Replace All was still
    // at work.
    if (!seen)
        opened.problems.append(QStringLiteral("Replace All showed no progress"));
    return opened;
}

const QList<QPair<const char *, Scenario>> &scenarios()
{
    // The names serve as keys: the data functions put them into the rows and scenarioNamed finds
    // the function by them, so each has to be unique. A new scenario needs one line here to be run
    // by both tests.
    static const QList<QPair<const char *, Scenario>> all{
        {"find dialog", findDialog},
        {"replace dialog", replaceDialog},
        {"find dialog refusal", findDialogRefusal},
        {"replace dialog refusal", replaceDialogRefusal},
        {"find prompts", findPrompts},
        {"replace prompts", replacePrompts},
        {"spell-check dialog", spellCheckDialog},
        {"spell-check configuration", spellCheckConfiguration},
        {"spelling menu", spellingMenu},
        {"text edit menu", textEditMenu},
        {"find bar", findBar},
    };
    return all;
}

Scenario scenarioNamed(const QString &name)
{
    for (const auto &scenario : scenarios()) {
        if (name == QLatin1String(scenario.first))
            return scenario.second;
    }
    // An empty function would throw when called. The tests pass names taken from scenarios(), so
    // they do not get here.
    return {};
}

QStringList shippedLanguages()
{
    return QStringLiteral(QUELORA_SHIPPED_LANGUAGES).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Qt's own texts that an application only sees translated once it loads
// Qt's catalogue: standard buttons, and the entries of the edits' context
// menus.
QStringList qtButtonTexts()
{
    QStringList texts;
    QDialogButtonBox box;
    // The standard buttons are single bits, so shifting left by one goes from each to the next
    // until LastButton. A box built afresh on every call picks up the translator installed at that
    // time.
    for (int button = QDialogButtonBox::FirstButton; button <= QDialogButtonBox::LastButton; button <<= 1)
        texts.append(readableText(box.addButton(QDialogButtonBox::StandardButton(button))->text()));
    return texts;
}

QStringList qtMenuEntries()
{
    QStringList texts;
    QLineEdit lineEdit;
    QTextEdit textEdit;
    // The caller owns a menu from createStandardContextMenu. The smart pointers are declared after
    // the edits, so the menus are deleted before them.
    const std::unique_ptr<QMenu> lineMenu(lineEdit.createStandardContextMenu());
    const std::unique_ptr<QMenu> textMenu(textEdit.createStandardContextMenu());
    for (QMenu *menu : {lineMenu.get(), textMenu.get()}) {
        const auto actions = menu->actions();
        for (QAction *action : actions) {
            if (!action->isSeparator())
                texts.append(readableText(action->text()));
        }
    }
    return texts;
}

QStringList qtOwnTexts()
{
    // The order is the same on each call, which lets two results, one per language, be compared
    // index by index.
    return qtButtonTexts() + qtMenuEntries();
}

bool loadQtCatalogue(QTranslator *translator, const QString &language)
{
    // For "de" this looks for the catalogue qtbase_de and returns false if it cannot be loaded.
    return translator->load(QStringLiteral("qtbase_") + language,
                            QueloraTest::qtTranslationsPath());
}

} // namespace

class tst_LibraryWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void acceleratorsAreUnique_data();
    void acceleratorsAreUnique();
    void noUntranslatedQtTextInTranslatedWindows_data();
    void noUntranslatedQtTextInTranslatedWindows();

private:
    // Held by the test object, so the environment lasts from initTestCase to the last row.
    OrthonTest::SpellEnvironment m_spelling;
};

void tst_LibraryWindows::initTestCase()
{
    QVERIFY(m_spelling.setUp());
    QueloraTest::useBuildTreeCatalogues();
    // With an empty list the translation test would have no rows and would check nothing.
    QVERIFY(!shippedLanguages().isEmpty());
}

void tst_LibraryWindows::cleanup()
{
    QueloraTest::switchLanguage("");
}

void tst_LibraryWindows::acceleratorsAreUnique_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("scenario");
    // The empty string put in front stands for the English row, named "en" below; a row is then
    // called "de: find dialog", for example.
    const QStringList languages = QStringList{QString()} + shippedLanguages();
    for (const QString &language : languages) {
        for (const auto &scenario : scenarios()) {
            const QString name = (language.isEmpty() ? QStringLiteral("en") : language)
                + QStringLiteral(": ") + QLatin1String(scenario.first);
            QTest::newRow(qPrintable(name)) << language << QString::fromLatin1(scenario.first);
        }
    }
}

// Alt+letter must reach one control of a window, and a letter one entry of
// a menu, in every language. Qt's catalogue is loaded as applications do,
// since the edits' own menu entries share a menu with ours.
void tst_LibraryWindows::acceleratorsAreUnique()
{
    QFETCH(QString, language);
    QFETCH(QString, scenario);
    QueloraTest::switchLanguage(language.toLatin1().constData());
    QTranslator qtCatalogue;
    if (!language.isEmpty()) {
        QVERIFY2(loadQtCatalogue(&qtCatalogue, language), "Qt's own catalogue is not installed");
        QCoreApplication::installTranslator(&qtCatalogue);
    }
    const Opened opened = scenarioNamed(scenario)();
    // Comes before the checks, since a failed one leaves the function at once. The surfaces hold
    // copied texts, so they can still be examined. In the English row nothing was installed and
    // the call has no effect.
    QCoreApplication::removeTranslator(&qtCatalogue);
    QVERIFY2(opened.problems.isEmpty(), qPrintable(opened.problems.join(QLatin1Char('\n'))));
    QVERIFY(!opened.surfaces.isEmpty());
    QStringList faults;
    for (const Surface &surface : opened.surfaces) {
        // A surface without entries cannot have a clash and would pass without having been tested.
        QVERIFY2(!surface.entries.isEmpty(), qPrintable(surface.name + QStringLiteral(" shows nothing")));
        // Each surface is judged by itself: the same letter in a dialog and in a menu it opens is
        // no clash.
        faults += acceleratorFaults(surface);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_LibraryWindows::noUntranslatedQtTextInTranslatedWindows_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("scenario");
    for (const QString &language : shippedLanguages()) {
        for (const auto &scenario : scenarios()) {
            const QString name = language + QStringLiteral(": ") + QLatin1String(scenario.first);
            QTest::newRow(qPrintable(name)) << language << QString::fromLatin1(scenario.first);
        }
    }
}

// An application that has not loaded Qt's catalogue still sees the
// library's windows wholly in its language: no English text of Qt's own
// (one that Qt's catalogue does translate) may show in them.
void tst_LibraryWindows::noUntranslatedQtTextInTranslatedWindows()
{
    QFETCH(QString, language);
    QFETCH(QString, scenario);
    // Read before the catalogue is installed; the same widgets are built again under it, and the
    // difference shows what Qt translates.
    const QStringList english = qtOwnTexts();
    QTranslator qtCatalogue;
    QVERIFY2(loadQtCatalogue(&qtCatalogue, language), "Qt's own catalogue is not installed");
    QCoreApplication::installTranslator(&qtCatalogue);
    const QStringList translated = qtOwnTexts();
    QCoreApplication::removeTranslator(&qtCatalogue);
    // The loop below uses one index for both lists, so they must have equal length.
    QCOMPARE(translated.size(), english.size());
    QSet<QString> untranslatedQt;
    for (int i = 0; i < english.size(); ++i) {
        // A text that is the same in both languages says nothing about a missing translation. If
        // the catalogue turns "Cancel" into "Abbrechen", "Cancel" is collected; a button that
        // reads "OK" in both is not.
        if (translated.at(i) != english.at(i))
            untranslatedQt.insert(english.at(i));
    }
    QVERIFY2(!untranslatedQt.isEmpty(), "Qt's catalogue translates nothing");
    // Taken after the catalogue is removed, so the entries are in English, as they will be in the
    // edits' menus during the scenario.
    const QStringList editEntries = qtMenuEntries();

    QueloraTest::switchLanguage(language.toLatin1().constData());
    const Opened opened = scenarioNamed(scenario)();
    QVERIFY2(opened.problems.isEmpty(), qPrintable(opened.problems.join(QLatin1Char('\n'))));
    QStringList englishLeft;
    for (const Surface &surface : opened.surfaces) {
        // The edit's own entries in the spelling menu are Qt's, not ours.
        const bool sharedWithTheEdit = surface.name == QLatin1String("spelling context menu")
            || surface.name == QLatin1String("text edit context menu");
        for (const QString &text : surface.texts) {
            const QString readable = readableText(text);
            // The exception covers the two context menus and there just the entries Qt supplies.
            // An untranslated Qt text among the library's additions is still reported, unless it
            // reads the same as one of those entries.
            if (sharedWithTheEdit && editEntries.contains(readable))
                continue;
            // Compares without markers and shortcut, as the collected texts were stored, while the
            // message quotes the text as the widget holds it.
            if (untranslatedQt.contains(readable))
                englishLeft.append(surface.name + QStringLiteral(": \"") + text + QLatin1Char('"'));
        }
    }
    QVERIFY2(englishLeft.isEmpty(), qPrintable(englishLeft.join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_LibraryWindows)
#include "tst_librarywindows.moc"
