// The context menu of a word that automatic checking marks as misspelled, in
// the text edit and the rich text widget. Menus are opened the way a user
// opens them, by a right click or the Menu key injected into the X server,
// and their entries are chosen by clicks. In the sanitized build these also
// show that an entry which switches checking off or deletes the widget
// leaves nothing behind that is still used.

#include "orthontestsupport.h"

#include <zrichtextwidget.h>
#include <ztextedit.h>

#include <Orthon/highlighter.h>

#include <menucounter.h>
#include <menutext.h>
#include <popupmenuchooser.h>
#include <testlanguage.h>
#include <windowfocus.h>

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWindow>

#include <xserver.h>

#include <functional>

namespace
{
const QString Esperanto = QStringLiteral("eo");
// The test dictionary once more under a second code, for a language change.
const QString SecondEsperanto = QStringLiteral("eo_SM");

// "mondp" (at 8) is the one misspelled word; "saluton" (at 0) is correct.
const QString Text = QStringLiteral("saluton mondp kaj kato");
const int MisspelledAt = 8;
const int CorrectAt = 0;

enum class Kind { TextEdit, RichTextWidget };
enum class Trigger { RightClick, MenuKey };

ZTextEdit *makeEdit(Kind kind)
{
    if (kind == Kind::TextEdit)
        return new ZTextEdit(Text);
    auto *widget = new ZRichTextWidget(Text);
    widget->createActions();
    return widget;
}

const char *kindName(Kind kind)
{
    return kind == Kind::TextEdit ? "text edit" : "rich text widget";
}

const char *triggerName(Trigger trigger)
{
    return trigger == Trigger::RightClick ? "right click" : "Menu key";
}

QStringList entryTexts(const QMenu *menu)
{
    QStringList texts;
    const auto actions = menu->actions();
    for (const QAction *action : actions)
        texts << (action->isSeparator() ? QStringLiteral("|") : QueloraTest::readableEntryText(action));
    return texts;
}

// The paragraph's misspelling marks.
int markCount(const QTextEdit *edit)
{
    return edit->document()->firstBlock().layout()->formats().size();
}
}

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Trigger)

class tst_ZTextEditSpellMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void oneMenuWithTheWordsEntriesFirst_data();
    void oneMenuWithTheWordsEntriesFirst();
    void entriesActOnTheWord_data();
    void entriesActOnTheWord();
    void autoSpellCheckSwitchedOffFromTheWordsMenu_data();
    void autoSpellCheckSwitchedOffFromTheWordsMenu();
    void languageChangedFromTheWordsMenu_data();
    void languageChangedFromTheWordsMenu();
    void entryDeletingTheWidget_data();
    void entryDeletingTheWidget();

private:
    bool showChecked(Kind kind, const QString &language = Esperanto);
    QPoint viewportPointAt(int position) const;
    bool putCursorAt(int position);
    bool openMenu(Trigger trigger, int position, QueloraTest::PopupMenuChooser &chooser);
    QStringList menuAt(Trigger trigger, int position, int *menus);
    bool choose(Trigger trigger, int position, const QString &entry);

    OrthonTest::SpellEnvironment m_env;
    XServer m_server;
    QPointer<ZTextEdit> m_edit;
};

void tst_ZTextEditSpellMenu::initTestCase()
{
    qRegisterMetaType<QMenu *>();
    QVERIFY(m_env.setUp());
    QVERIFY2(m_server.isValid(), "the X server offers no XTest");
    QueloraTest::useBuildTreeCatalogues();
    const QString hunspell = m_env.configDirectory() + QStringLiteral("/hunspell/");
    for (const char *suffix : {".aff", ".dic"}) {
        const QString target = hunspell + SecondEsperanto + QLatin1String(suffix);
        QFile::remove(target);
        QVERIFY(QFile::copy(hunspell + Esperanto + QLatin1String(suffix), target));
    }
}

void tst_ZTextEditSpellMenu::init()
{
    m_env.clearSettings();
    m_env.clearPersonalDictionary();
}

void tst_ZTextEditSpellMenu::cleanup()
{
    delete m_edit.data();
}

// Shows a new widget with automatic checking in language, focused, once
// "mondp" is marked.
bool tst_ZTextEditSpellMenu::showChecked(Kind kind, const QString &language)
{
    m_edit = makeEdit(kind);
    m_edit->setSpellCheckingLanguage(language);
    m_edit->setCheckSpellingEnabled(true);
    m_edit->resize(500, 300);
    if (!QueloraTest::showAndFocus(m_edit))
        return false;
    Orthon::Highlighter *highlighter = m_edit->highlighter();
    return highlighter && highlighter->currentLanguage() == language
        && QTest::qWaitFor([this] { return markCount(m_edit) == 1; });
}

// Inside the character at position.
QPoint tst_ZTextEditSpellMenu::viewportPointAt(int position) const
{
    QTextCursor cursor(m_edit->document());
    cursor.setPosition(position);
    const QRect rect = m_edit->cursorRect(cursor);
    return QPoint(rect.right() + 2, rect.center().y());
}

// A real click into the text puts the cursor there.
bool tst_ZTextEditSpellMenu::putCursorAt(int position)
{
    m_server.click(m_edit->viewport()->mapToGlobal(viewportPointAt(position)), XServer::LeftButton);
    return QTest::qWaitFor([this, position] { return m_edit->textCursor().position() == position; });
}

// Opens the menu over the word at position and lets chooser answer it.
// Returns once the widget has handled the whole event, with every menu it
// brought up.
bool tst_ZTextEditSpellMenu::openMenu(Trigger trigger, int position, QueloraTest::PopupMenuChooser &chooser)
{
    if (trigger == Trigger::RightClick) {
        m_server.click(m_edit->viewport()->mapToGlobal(viewportPointAt(position)), XServer::RightButton);
    } else {
        // The Menu key offers the word at the text cursor.
        if (!putCursorAt(position + 1))
            return false;
        m_server.tap(XServer::Menu);
    }
    // Checked only when the outermost event loop runs again: the event that
    // opened the menu, and any menu shown after it, are done with.
    return QTest::qWaitFor([&chooser] { return chooser.shown() && !QApplication::activePopupWidget(); });
}

// The entries of the menu over position, closed unanswered; menus is the
// number of menus that came up.
QStringList tst_ZTextEditSpellMenu::menuAt(Trigger trigger, int position, int *menus)
{
    QStringList entries;
    QueloraTest::MenuCounter counter;
    QueloraTest::PopupMenuChooser chooser{QString()};
    chooser.onShown([&entries](QMenu *menu) { entries = entryTexts(menu); });
    if (!openMenu(trigger, position, chooser))
        entries.append(QStringLiteral("<no menu>"));
    *menus = counter.count();
    return entries;
}

bool tst_ZTextEditSpellMenu::choose(Trigger trigger, int position, const QString &entry)
{
    QueloraTest::PopupMenuChooser chooser(entry);
    bool found = false;
    chooser.onShown([&found, &entry](QMenu *menu) { found = QueloraTest::entryNamed(menu, entry) != nullptr; });
    return openMenu(trigger, position, chooser) && found;
}

void tst_ZTextEditSpellMenu::oneMenuWithTheWordsEntriesFirst_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Trigger>("trigger");
    for (Kind kind : {Kind::TextEdit, Kind::RichTextWidget}) {
        for (Trigger trigger : {Trigger::RightClick, Trigger::MenuKey})
            QTest::addRow("%s, %s", kindName(kind), triggerName(trigger)) << kind << trigger;
    }
}

// Over a misspelled word the one menu is the word's entries, a separator,
// then exactly the menu the widget shows over a correct word.
void tst_ZTextEditSpellMenu::oneMenuWithTheWordsEntriesFirst()
{
    QFETCH(Kind, kind);
    QFETCH(Trigger, trigger);
    QVERIFY(showChecked(kind));
    QSignalSpy announced(m_edit, &ZTextEdit::aboutToShowContextMenu);

    int menus = 0;
    const QStringList widgetsOwn = menuAt(trigger, CorrectAt, &menus);
    QCOMPARE(menus, 1);
    QVERIFY2(widgetsOwn.contains(QStringLiteral("Auto Spell Check")), qPrintable(widgetsOwn.join(QLatin1Char(','))));
    QVERIFY(!widgetsOwn.contains(QStringLiteral("Add to Dictionary")));

    const QStringList entries = menuAt(trigger, MisspelledAt, &menus);
    QCOMPARE(menus, 1);
    const int add = entries.indexOf(QStringLiteral("Add to Dictionary"));
    QVERIFY2(add >= 2, qPrintable(entries.join(QLatin1Char(','))));
    const QStringList suggestions = entries.mid(0, add - 1);
    QVERIFY(suggestions.contains(QStringLiteral("mondo")));
    QVERIFY(!suggestions.contains(QStringLiteral("|")));
    QCOMPARE(entries.at(add - 1), QStringLiteral("|"));
    QCOMPARE(entries.mid(add + 1, 2), (QStringList{QStringLiteral("Ignore"), QStringLiteral("|")}));
    QCOMPARE(entries.mid(add + 3), widgetsOwn);
    // Applications see the finished menu, the word's entries included.
    QCOMPARE(announced.count(), 2);
    QVERIFY(m_edit);
}

void tst_ZTextEditSpellMenu::entriesActOnTheWord_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<bool>("stored");
    const QString corrected = QStringLiteral("saluton mondo kaj kato");
    for (Kind kind : {Kind::TextEdit, Kind::RichTextWidget}) {
        for (Trigger trigger : {Trigger::RightClick, Trigger::MenuKey}) {
            QTest::addRow("%s, %s, suggestion", kindName(kind), triggerName(trigger))
                << kind << trigger << "mondo" << corrected << false;
        }
        QTest::addRow("%s, Add to Dictionary", kindName(kind))
            << kind << Trigger::RightClick << "Add to Dictionary" << Text << true;
        QTest::addRow("%s, Ignore", kindName(kind)) << kind << Trigger::RightClick << "Ignore" << Text << false;
    }
}

void tst_ZTextEditSpellMenu::entriesActOnTheWord()
{
    QFETCH(Kind, kind);
    QFETCH(Trigger, trigger);
    QFETCH(QString, entry);
    QFETCH(QString, expectedText);
    QFETCH(bool, stored);
    QVERIFY(showChecked(kind));
    QueloraTest::MenuCounter counter;
    QVERIFY(choose(trigger, MisspelledAt, entry));
    QCOMPARE(counter.count(), 1);
    QCOMPARE(m_edit->toPlainText(), expectedText);
    QTRY_COMPARE(markCount(m_edit), 0);
    QCOMPARE(m_env.personalFileWords().contains(QStringLiteral("mondp")), stored);
    if (expectedText != Text) {
        // The word is replaced in one step.
        m_edit->undo();
        QCOMPARE(m_edit->toPlainText(), Text);
    }
}

void tst_ZTextEditSpellMenu::autoSpellCheckSwitchedOffFromTheWordsMenu_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Trigger>("trigger");
    for (Kind kind : {Kind::TextEdit, Kind::RichTextWidget}) {
        for (Trigger trigger : {Trigger::RightClick, Trigger::MenuKey})
            QTest::addRow("%s, %s", kindName(kind), triggerName(trigger)) << kind << trigger;
    }
}

// The entry deletes the checker whose entries are in the same menu.
void tst_ZTextEditSpellMenu::autoSpellCheckSwitchedOffFromTheWordsMenu()
{
    QFETCH(Kind, kind);
    QFETCH(Trigger, trigger);
    QVERIFY(showChecked(kind));
    QSignalSpy switched(m_edit, &ZTextEdit::checkSpellingChanged);
    QVERIFY(choose(trigger, MisspelledAt, QStringLiteral("Auto Spell Check")));
    QCOMPARE(switched.count(), 1);
    QCOMPARE(switched.first().at(0).toBool(), false);
    QVERIFY(!m_edit->checkSpellingEnabled());
    QVERIFY(!m_edit->highlighter());
    QCOMPARE(markCount(m_edit), 0);
    QCOMPARE(m_edit->toPlainText(), Text);

    // Unmarked now, the word gets the widget's menu alone.
    int menus = 0;
    const QStringList entries = menuAt(trigger, MisspelledAt, &menus);
    QCOMPARE(menus, 1);
    QVERIFY2(entries.contains(QStringLiteral("Auto Spell Check")), qPrintable(entries.join(QLatin1Char(','))));
    QVERIFY(!entries.contains(QStringLiteral("Add to Dictionary")));
    QVERIFY(!entries.contains(QStringLiteral("mondo")));
}

void tst_ZTextEditSpellMenu::languageChangedFromTheWordsMenu_data()
{
    QTest::addColumn<Kind>("kind");
    for (Kind kind : {Kind::TextEdit, Kind::RichTextWidget})
        QTest::newRow(kindName(kind)) << kind;
}

void tst_ZTextEditSpellMenu::languageChangedFromTheWordsMenu()
{
    QFETCH(Kind, kind);
    QVERIFY(showChecked(kind, SecondEsperanto));
    QSignalSpy changed(m_edit, &ZTextEdit::languageChanged);
    QueloraTest::PopupMenuChooser chooser{QString()};
    bool chosen = false;
    chooser.handOver([&chosen](QMenu *menu) {
        QAction *entry = QueloraTest::entryNamed(menu, QStringLiteral("Spell Checking Language"));
        QMenu *languages = entry ? entry->menu() : nullptr;
        if (!languages || !QueloraTest::entryNamed(menu, QStringLiteral("Add to Dictionary"))) {
            menu->close();
            return;
        }
        QueloraTest::clickEntry(menu, entry);
        QTimer::singleShot(0, languages, [menu, languages, &chosen] {
            if (!QTest::qWaitFor([languages] { return languages->isVisible(); })) {
                menu->close();
                return;
            }
            const auto entries = languages->actions();
            for (QAction *language : entries) {
                if (language->data().toString() == Esperanto) {
                    chosen = true;
                    QueloraTest::clickEntry(languages, language);
                    return;
                }
            }
            menu->close();
        });
    });
    QVERIFY(openMenu(Trigger::RightClick, MisspelledAt, chooser));
    QVERIFY(chosen);
    QCOMPARE(m_edit->spellCheckingLanguage(), Esperanto);
    QCOMPARE(changed.count(), 1);
    QVERIFY(m_edit->highlighter());
    QCOMPARE(m_edit->highlighter()->currentLanguage(), Esperanto);
    QTRY_COMPARE(markCount(m_edit), 1);

    // The new language's checker gives the word's entries in turn.
    QVERIFY(choose(Trigger::RightClick, MisspelledAt, QStringLiteral("mondo")));
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("saluton mondo kaj kato"));
}

void tst_ZTextEditSpellMenu::entryDeletingTheWidget_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("deferred");
    for (Kind kind : {Kind::TextEdit, Kind::RichTextWidget}) {
        // The application closes the editor when the text changes; from
        // inside the document's own change notification only deleteLater()
        // is safe, whatever made the change.
        QTest::addRow("%s, suggestion, deleteLater", kindName(kind)) << kind << "mondo" << true;
        // The application's own entry closes the editor.
        QTest::addRow("%s, application's entry, delete", kindName(kind)) << kind << "Close Editor" << false;
        QTest::addRow("%s, application's entry, deleteLater", kindName(kind)) << kind << "Close Editor" << true;
    }
}

void tst_ZTextEditSpellMenu::entryDeletingTheWidget()
{
    QFETCH(Kind, kind);
    QFETCH(QString, entry);
    QFETCH(bool, deferred);
    QVERIFY(showChecked(kind));
    const auto closeEditor = [this, deferred] {
        if (deferred)
            m_edit->deleteLater();
        else
            delete m_edit.data();
    };
    if (entry == QLatin1String("mondo")) {
        connect(m_edit, &QTextEdit::textChanged, this, closeEditor);
    } else {
        connect(m_edit, &ZTextEdit::aboutToShowContextMenu, this, [this, closeEditor](QMenu *menu) {
            connect(menu->addAction(QStringLiteral("Close Editor")), &QAction::triggered, this, closeEditor);
        });
    }
    QVERIFY(choose(Trigger::RightClick, MisspelledAt, entry));
    QTRY_VERIFY(!m_edit);
}

QTEST_MAIN(tst_ZTextEditSpellMenu)
#include "tst_ztexteditspellmenu.moc"
