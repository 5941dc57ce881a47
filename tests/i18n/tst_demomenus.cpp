/*
 * Builds the demo's EditorWindow once per data row and inspects the texts of its menu bar and
 * menus in that row's language. initTestCase runs first and points the settings paths and the
 * message catalogues at test locations; each test then switches the language before it creates the
 * window. One test compares menu titles and window title with literal German and French texts. The
 * other gathers visible entries through entryTexts and hands them to sharedAccelerators, whose
 * list of clashes must be empty.
 */
#include "testlanguage.h"

#include <editorwindow.h>

#include <VantroI18n/zlocalizedstring.h>

#include <QAction>
#include <QKeySequence>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The demo editor in each language of its catalogue: its own texts arrive
// translated, and Alt+letter reaches one entry of the menu bar and of each
// menu.

namespace
{

QStringList entryTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *action : actions) {
        if (!action->isSeparator() && action->isVisible())
            texts.append(action->text());
    }
    return texts;
}

// Entries of one bar or menu that answer the same Alt+letter.
QStringList sharedAccelerators(const QString &where, const QStringList &entries)
{
    QMap<QString, QStringList> byKey;
    for (const QString &entry : entries) {
        // mnemonic turns "&Datei" into Alt+D and gives an empty sequence for a text without a
        // marker. Such texts stay out of the map, or they would share the empty key and be
        // reported as one clash.
        const QKeySequence key = QKeySequence::mnemonic(entry);
        if (!key.isEmpty())
            byKey[key.toString(QKeySequence::PortableText)].append(entry);
    }
    QStringList faults;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        if (it->size() > 1)
            faults.append(QStringLiteral("%1: %2 is taken by \"%3\"")
                              .arg(where, it.key(), it->join(QStringLiteral("\", \""))));
    }
    return faults;
}

} // namespace

class tst_DemoMenus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void ownTextsAreTranslated_data();
    void ownTextsAreTranslated();
    void acceleratorsAreUnique_data();
    void acceleratorsAreUnique();

private:
    QTemporaryDir m_dir;
};

void tst_DemoMenus::initTestCase()
{
    // A failed check here makes Qt Test skip the test functions, so no editor starts without its
    // temporary directory.
    QVERIFY(m_dir.isValid());
    QStandardPaths::setTestModeEnabled(true);
    qputenv("ENCHANT_CONFIG_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("enchant"))));
    QueloraTest::useBuildTreeCatalogues();
    ZLocalizedString::setCatalogueDirectory(QUELORA_CATALOGUE "-demo", QStringLiteral(QUELORA_BUILD_LOCALEDIR));
}

void tst_DemoMenus::cleanup()
{
    QueloraTest::switchLanguage("");
}

void tst_DemoMenus::ownTextsAreTranslated_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<QString>("windowTitle");

    QTest::newRow("de") << QByteArray("de")
                        << QStringList{QStringLiteral("&Datei"), QStringLiteral("&Bearbeiten"),
                                       QStringLiteral("&Format"), QStringLiteral("&Extras"),
                                       QStringLiteral("Ein&stellungen"), QStringLiteral("De&mo-Seiten"),
                                       QStringLiteral("&Hilfe")}
                        << QStringLiteral("Unbenannt[*] — Quelora-Editor");
    QTest::newRow("fr") << QByteArray("fr")
                        << QStringList{QStringLiteral("&Fichier"), QStringLiteral("É&dition"),
                                       QStringLiteral("F&ormat"), QStringLiteral("O&utils"),
                                       QStringLiteral("&Configuration"),
                                       QStringLiteral("&Pages de démonstration"), QStringLiteral("&Aide")}
                        << QStringLiteral("Sans titre[*] — Éditeur Quelora");
}

void tst_DemoMenus::ownTextsAreTranslated()
{
    QFETCH(QByteArray, language);
    QFETCH(QStringList, menus);
    QFETCH(QString, windowTitle);

    QueloraTest::switchLanguage(language.constData());
    EditorWindow window;
    // The comparison is exact: order, number of entries and the place of each '&' count, so moving
    // a marker in the catalogue needs a change in the expected list too.
    QCOMPARE(entryTexts(window.menuBar()->actions()), menus);
    // windowTitle() returns the raw title, including the [*] placeholder for Qt's modified mark,
    // so the expected text holds it as well.
    QCOMPARE(window.windowTitle(), windowTitle);
}

void tst_DemoMenus::acceleratorsAreUnique_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::newRow("en") << QByteArray("");
    const QStringList languages =
        QStringLiteral(QUELORA_DEMO_LANGUAGES).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &language : languages)
        QTest::newRow(qPrintable(language)) << language.toLatin1();
}

void tst_DemoMenus::acceleratorsAreUnique()
{
    QFETCH(QByteArray, language);

    QueloraTest::switchLanguage(language.constData());
    EditorWindow window;
    auto *bold = window.findChild<QAction *>(QStringLiteral("format_text_bold"));
    // The object name finds the action in any language. Without this check a null pointer would
    // match no menu, and the exception for the English format menu would silently not apply.
    QVERIFY(bold);
    const QList<QAction *> menus = window.menuBar()->actions();
    QStringList faults = sharedAccelerators(QStringLiteral("menu bar"), entryTexts(menus));
    for (const QAction *entry : menus) {
        QMenu *menu = entry->menu();
        QVERIFY(menu);
        // In English the rich text widget's action texts, which the format
        // menu shows, repeat letters ("Font &Size", "&Strike Out"); the
        // translations choose theirs freely.
        if (language.isEmpty() && menu->actions().contains(bold))
            continue;
        // Each menu is judged on its own, since two different menus may use the same letter. The
        // clashes add up and are shown together in one failure.
        faults += sharedAccelerators(entry->text(), entryTexts(menu->actions()));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_DemoMenus)
#include "tst_demomenus.moc"
