// A form naming the four widgets, loaded with Qt Designer's own form builder
// and only the plug-in's folder on its plug-in path: the builder must get the
// library's widgets from the plug-in, with the form's properties applied
// through Qt's property system as in Qt Designer's preview.

#include <VantroI18n/zlocalizedstring.h>
#include <zpluralhandlingspinbox.h>
#include <zrichtextedit.h>
#include <zrichtextwidget.h>
#include <ztextedit.h>

#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <QtDesigner/QFormBuilder>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTextCursor>

#include <memory>

namespace
{
const QString formFile = QStringLiteral(QUELORA_TEST_FORM);

std::unique_ptr<QWidget> loadForm(QFormBuilder &builder)
{
    QFile file(formFile);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return std::unique_ptr<QWidget>(builder.load(&file));
}

QStringList actionNames(const QList<QAction *> &actions)
{
    QStringList names;
    for (const QAction *action : actions)
        names << action->objectName();
    return names;
}
}

class tst_DesignerFormBuilder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void builderFindsTheFiveWidgets();
    void formHoldsTheLibrarysWidgets_data();
    void formHoldsTheLibrarysWidgets();
    void withoutThePluginTheClassesAreUnknown();
    void readOnlyFromTheFormGivesTheReadOnlyLook();
    void textEditTakesTheFormsTexts();
    void richTextEditHoldsTheFormsHtml();
    void richTextWidgetTakesItsFeaturesFromTheForm();
    void spinBoxSuffixFromTheForm();

private:
    QFormBuilder m_builder;
    std::unique_ptr<QWidget> m_form;
};

void tst_DesignerFormBuilder::initTestCase()
{
    m_builder.setPluginPath({QFileInfo(QStringLiteral(QUELORA_DESIGNER_PLUGIN)).absolutePath()});
    m_form = loadForm(m_builder);
    QVERIFY(m_form);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void tst_DesignerFormBuilder::builderFindsTheFiveWidgets()
{
    QStringList names;
    const QList<QDesignerCustomWidgetInterface *> widgets = m_builder.customWidgets();
    for (QDesignerCustomWidgetInterface *widget : widgets)
        names << widget->name();
    // The builder keeps them by name.
    names.sort();
    const QStringList expected{QStringLiteral("ZFindBar"), QStringLiteral("ZPluralHandlingSpinBox"),
                               QStringLiteral("ZRichTextEdit"), QStringLiteral("ZRichTextWidget"),
                               QStringLiteral("ZTextEdit")};
    QCOMPARE(names, expected);
}

void tst_DesignerFormBuilder::formHoldsTheLibrarysWidgets_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("className");
    QTest::newRow("text edit") << "textEdit" << "ZTextEdit";
    QTest::newRow("rich text editor") << "richTextEdit" << "ZRichTextEdit";
    QTest::newRow("rich text widget") << "richTextWidget" << "ZRichTextWidget";
    QTest::newRow("spin box") << "spinBox" << "ZPluralHandlingSpinBox";
}

void tst_DesignerFormBuilder::formHoldsTheLibrarysWidgets()
{
    QFETCH(QString, objectName);
    QFETCH(QString, className);
    auto *widget = m_form->findChild<QWidget *>(objectName);
    QVERIFY(widget);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QCOMPARE(widget->parentWidget(), m_form.get());
    QVERIFY(widget->isVisible());
}

// The control: the same form without the plug-in has none of the classes,
// so what the other tests see comes from the plug-in's factories.
void tst_DesignerFormBuilder::withoutThePluginTheClassesAreUnknown()
{
    QFormBuilder builder;
    builder.setPluginPath({});
    const std::unique_ptr<QWidget> form = loadForm(builder);
    QVERIFY(form);
    QVERIFY(!form->findChild<ZTextEdit *>());
    QVERIFY(!form->findChild<ZPluralHandlingSpinBox *>());
}

// The form sets readOnly through the property, past ZTextEdit's virtual; the
// widget still greys its background, and the preview shows it.
void tst_DesignerFormBuilder::readOnlyFromTheFormGivesTheReadOnlyLook()
{
    auto *edit = m_form->findChild<ZTextEdit *>(QStringLiteral("textEdit"));
    QVERIFY(edit);
    QVERIFY(edit->isReadOnly());
    ZTextEdit reference;
    reference.setReadOnly(true);
    const QColor grey = reference.palette().color(QPalette::Active, QPalette::Base);
    QVERIFY(grey != QApplication::palette().color(QPalette::Active, QPalette::Base));
    QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Base), grey);

    // Far from the one line of text, the viewport shows its background.
    const QImage shown = edit->viewport()->grab().toImage();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.pixelColor(shown.width() - 4, shown.height() - 4), grey);
}

void tst_DesignerFormBuilder::textEditTakesTheFormsTexts()
{
    auto *edit = m_form->findChild<ZTextEdit *>(QStringLiteral("textEdit"));
    QVERIFY(edit);
    QCOMPARE(edit->toPlainText(), QStringLiteral("Shown, not edited."));
    QCOMPARE(edit->placeholderText(), QStringLiteral("Nothing yet"));
}

void tst_DesignerFormBuilder::richTextEditHoldsTheFormsHtml()
{
    auto *edit = m_form->findChild<ZRichTextEdit *>(QStringLiteral("richTextEdit"));
    QVERIFY(edit);
    QCOMPARE(edit->toPlainText(), QStringLiteral("Some bold text"));
    QTextCursor cursor(edit->document());
    cursor.setPosition(edit->toPlainText().indexOf(QLatin1String("bold")) + 1);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    cursor.setPosition(2);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Normal));
}

void tst_DesignerFormBuilder::richTextWidgetTakesItsFeaturesFromTheForm()
{
    auto *widget = m_form->findChild<ZRichTextWidget *>(QStringLiteral("richTextWidget"));
    QVERIFY(widget);
    QCOMPARE(widget->richTextSupport(),
             ZRichTextWidget::RichTextSupport(ZRichTextWidget::SupportBold | ZRichTextWidget::SupportItalic));
    const QStringList names = actionNames(widget->createActions());
    QVERIFY2(names.contains(QStringLiteral("format_text_bold")), qPrintable(names.join(QLatin1Char(' '))));
    QVERIFY(names.contains(QStringLiteral("format_text_italic")));
    QVERIFY(!names.contains(QStringLiteral("format_text_underline")));
}

// The form's plain suffix stays as it is for every value; a translatable one
// set later follows the number.
void tst_DesignerFormBuilder::spinBoxSuffixFromTheForm()
{
    auto *spinBox = m_form->findChild<ZPluralHandlingSpinBox *>(QStringLiteral("spinBox"));
    QVERIFY(spinBox);
    QCOMPARE(spinBox->maximum(), 50);
    QCOMPARE(spinBox->text(), QStringLiteral("3 copies"));
    spinBox->setFocus();
    QTest::keyClick(spinBox, Qt::Key_Down);
    QTest::keyClick(spinBox, Qt::Key_Down);
    QCOMPARE(spinBox->value(), 1);
    QCOMPARE(spinBox->text(), QStringLiteral("1 copies"));

    spinBox->setSuffix(ZLocalizedString::message(nullptr, nullptr, " copy", " copies"));
    QCOMPARE(spinBox->text(), QStringLiteral("1 copy"));
    QTest::keyClick(spinBox, Qt::Key_Up);
    QCOMPARE(spinBox->text(), QStringLiteral("2 copies"));
}

QTEST_MAIN(tst_DesignerFormBuilder)
#include "tst_designerformbuilder.moc"
