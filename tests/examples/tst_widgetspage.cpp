// The demo's Designer form page: the widgets uic created from
// widgetspage.ui are the library's, with the form's properties in effect.

#include <demowindow.h>
#include <widgetspage.h>

#include <zpluralhandlingspinbox.h>
#include <zrichtextedit.h>
#include <zrichtextwidget.h>
#include <ztextedit.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <memory>

// Drives a WidgetsPage with simulated mouse and key events and reads the results back from its
// child widgets. Qt Test runs init() and cleanup() around each test function and each data row, so
// every case starts from a newly built page and no state carries over. The tests reach the
// children by object name, so renaming a widget in the form breaks the lookup at run time, not at
// compile time. The last test goes through a whole DemoWindow instead.
class tst_WidgetsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void formCreatesTheLibrarysWidgets_data();
    void formCreatesTheLibrarysWidgets();
    void readOnlySwitchChangesTheLook();
    void copiesSuffixAgreesWithTheNumber();
    void toolBarHoldsTheFormsFeatures();
    void demoWindowShowsThePage();

private:
    std::unique_ptr<WidgetsPage> m_page;
};

void tst_WidgetsPage::init()
{
    m_page = std::make_unique<WidgetsPage>();
    m_page->show();
    // A failure here makes Qt Test skip the test function, so no test sends input to a page that
    // is not on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void tst_WidgetsPage::cleanup()
{
    m_page.reset();
}

void tst_WidgetsPage::formCreatesTheLibrarysWidgets_data()
{
    // The column names must match the names given to QFETCH in the test.
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("className");
    QTest::newRow("text edit") << "textEdit" << "ZTextEdit";
    QTest::newRow("rich text editor") << "richTextEdit" << "ZRichTextEdit";
    QTest::newRow("rich text widget") << "richTextWidget" << "ZRichTextWidget";
    QTest::newRow("spin box") << "copiesSpinBox" << "ZPluralHandlingSpinBox";
}

void tst_WidgetsPage::formCreatesTheLibrarysWidgets()
{
    QFETCH(QString, objectName);
    QFETCH(QString, className);
    // Searching for a plain QWidget lets a widget of the wrong class be found, so the failure
    // below names the class it really has.
    auto *widget = m_page->findChild<QWidget *>(objectName);
    QVERIFY(widget);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QVERIFY(widget->isVisible());
}

void tst_WidgetsPage::readOnlySwitchChangesTheLook()
{
    auto *edit = m_page->findChild<ZTextEdit *>(QStringLiteral("textEdit"));
    auto *readOnly = m_page->findChild<QCheckBox *>(QStringLiteral("readOnlyCheckBox"));
    QVERIFY(edit);
    QVERIFY(readOnly);
    QVERIFY(edit->checkSpellingEnabled());
    const QColor white = QApplication::palette().color(QPalette::Active, QPalette::Base);
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Window);
    // With equal colours, the palette checks below could not tell the two looks apart.
    QVERIFY(white != grey);
    QVERIFY(edit->isReadOnly());
    QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Base), grey);

    // Clicks near the left edge because a check box may be laid out wider than the part that
    // reacts, and the default centre click could miss it.
    QTest::mouseClick(readOnly, Qt::LeftButton, {}, QPoint(4, readOnly->height() / 2));
    QVERIFY(!readOnly->isChecked());
    QVERIFY(!edit->isReadOnly());
    QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Base), white);

    QTest::mouseClick(readOnly, Qt::LeftButton, {}, QPoint(4, readOnly->height() / 2));
    QVERIFY(edit->isReadOnly());
    QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Base), grey);
}

void tst_WidgetsPage::copiesSuffixAgreesWithTheNumber()
{
    auto *copies = m_page->findChild<ZPluralHandlingSpinBox *>(QStringLiteral("copiesSpinBox"));
    QVERIFY(copies);
    // text() includes the suffix, so number and wording are checked together.
    QCOMPARE(copies->text(), QStringLiteral("2 copies"));
    copies->setFocus();
    QTest::keyClick(copies, Qt::Key_Down);
    QCOMPARE(copies->text(), QStringLiteral("1 copy"));
    // 1 is the form's minimum.
    QTest::keyClick(copies, Qt::Key_Down);
    // A spin box that wrapped around would jump to its maximum here. The two Up keys then go from
    // 1 through 2 to 3.
    QCOMPARE(copies->text(), QStringLiteral("1 copy"));
    QTest::keyClick(copies, Qt::Key_Up);
    QTest::keyClick(copies, Qt::Key_Up);
    QCOMPARE(copies->text(), QStringLiteral("3 copies"));
}

void tst_WidgetsPage::toolBarHoldsTheFormsFeatures()
{
    auto *toolBar = m_page->findChild<QToolBar *>(QStringLiteral("formattingToolBar"));
    auto *widget = m_page->findChild<ZRichTextWidget *>(QStringLiteral("richTextWidget"));
    QVERIFY(toolBar);
    QVERIFY(widget);
    // Takes one entry per action, in order, so an index in names is also valid in actions.
    QStringList names;
    const QList<QAction *> actions = toolBar->actions();
    for (const QAction *action : actions)
        names << action->objectName();
    // Also guards the indexOf() below, which would give -1 for a missing name.
    QVERIFY2(names.contains(QStringLiteral("format_text_bold")), qPrintable(names.join(QLatin1Char(' '))));
    QVERIFY(names.contains(QStringLiteral("format_text_underline")));
    QVERIFY(!names.contains(QStringLiteral("format_text_strikeout")));

    // The bold button acts on the widget's text.
    widget->setPlainText(QStringLiteral("heavy"));
    // The format applies to the selection, and the cursor then reports the format of the selected
    // text.
    widget->selectAll();
    QAction *bold = actions.at(names.indexOf(QStringLiteral("format_text_bold")));
    QTest::mouseClick(toolBar->widgetForAction(bold), Qt::LeftButton);
    QCOMPARE(widget->textCursor().charFormat().fontWeight(), int(QFont::Bold));
}

void tst_WidgetsPage::demoWindowShowsThePage()
{
    DemoWindow window;
    QVERIFY(window.pageTitles().contains(QStringLiteral("Designer form")));
    QVERIFY(window.showPage(QStringLiteral("designer")));
    // Searched from the window, since m_page is a separate page outside it.
    auto *tabs = window.findChild<QTabWidget *>();
    QVERIFY(tabs);
    QVERIFY(qobject_cast<WidgetsPage *>(tabs->currentWidget()));
}

// The class is declared in a .cpp file, so its moc output has to be included here.
QTEST_MAIN(tst_WidgetsPage)
#include "tst_widgetspage.moc"
