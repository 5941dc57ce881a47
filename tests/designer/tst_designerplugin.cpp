// The Designer plug-in as Qt Designer meets it: loaded from the built module
// file with Qt's plug-in loader, its metadata read, and every widget made
// through the factory interface. Only the two Qt Designer interfaces and the
// library's public headers are used, as Qt Designer and generated form code do.

#include <zfindbar.h>
#include <zpluralhandlingspinbox.h>
#include <zrichtextedit.h>
#include <zrichtextwidget.h>
#include <ztextedit.h>

#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QCborMap>
#include <QCborValue>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QtPlugin>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <memory>

namespace
{
const QString collectionIid = QStringLiteral("org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface");
const QString collectionClass = QStringLiteral("QueloraWidgetsQtDesignerWidgetCollection");
// In widget box order.
const QStringList widgetNames{QStringLiteral("ZRichTextEdit"), QStringLiteral("ZRichTextWidget"),
                              QStringLiteral("ZTextEdit"), QStringLiteral("ZPluralHandlingSpinBox"),
                              QStringLiteral("ZFindBar")};

using InstanceFunction = QObject *(*)();
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
using MetaDataFunction = const char *(*)();
#endif

// QImage comparison fails when the pixel formats differ, so both sides of an icon comparison are
// brought to ARGB32. The requested size equals the committed image's size, which the icon test
// checks first.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(QSize(22, 22)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Fed a byte at a time, so that nothing past the end of the map is read.
QCborMap metaDataMap(const char *cbor)
{
    // Grows by one byte per pass and is parsed again from the start. For a map of n bytes, the
    // first n - 1 prefixes end in EndOfFile and the nth parses without error.
    QByteArray read;
    for (int i = 0; i < 4096; ++i) {
        read.append(cbor[i]);
        QCborParserError error;
        const QCborValue value = QCborValue::fromCbor(read, &error);
        if (error.error == QCborError::NoError)
            return value.toMap();
        // EndOfFile means the map is still incomplete, so reading goes on. Other errors mean the
        // bytes cannot become valid by adding more.
        if (error.error != QCborError::EndOfFile)
            break;
    }
    // Reached on malformed data or after 4096 bytes without a complete value. The caller's
    // comparison of the keys then fails.
    return QCborMap();
}

QObject *asObject(QDesignerCustomWidgetInterface *factory)
{
    // The interface does not derive from QObject, so qobject_cast cannot start from it. The
    // dynamic cast crosses over to the factory's QObject base and gives null if there is none.
    return dynamic_cast<QObject *>(factory);
}
}

class tst_DesignerPlugin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void metadataIsQtsStandardBlock();
    void entryPointsAreExported();
    void customWidgetsInWidgetBoxOrder();
    void factoryDescribesItsWidget_data();
    void factoryDescribesItsWidget();
    void factoryCreatesItsWidget_data();
    void factoryCreatesItsWidget();
    void initializeIsRemembered_data();
    void initializeIsRemembered();
    void iconIsTheCompiledInImage_data();
    void iconIsTheCompiledInImage();
    void iconsTellTheWidgetsApart();
    void factoriesAreChildrenOfTheCollection();
    void instanceIsKeptUntilDeleted();

private:
    QDesignerCustomWidgetCollectionInterface *collection();
    QDesignerCustomWidgetInterface *factory(const QString &name);
    void addFactoryRows();

    // Shared by the tests, so an instance deleted in one of them is gone for the next. Tests
    // therefore fetch the collection and its factories anew instead of keeping pointers across
    // functions.
    QPluginLoader m_loader;
};

void tst_DesignerPlugin::initTestCase()
{
    m_loader.setFileName(QStringLiteral(QUELORA_DESIGNER_PLUGIN));
    // A failure here makes Qt Test skip the test functions, so they can rely on a loaded module.
    QVERIFY2(m_loader.load(), qPrintable(m_loader.errorString()));
}

// The loader hands out the current instance and makes a new one after a
// test deleted it.
QDesignerCustomWidgetCollectionInterface *tst_DesignerPlugin::collection()
{
    // Null if the module gives no instance or the instance does not implement the collection
    // interface.
    return qobject_cast<QDesignerCustomWidgetCollectionInterface *>(m_loader.instance());
}

// Searches the current collection by widget class name. The result is borrowed: it belongs to the
// collection and dangles once that is deleted. Null means no collection or no such name, which
// callers check with QVERIFY.
QDesignerCustomWidgetInterface *tst_DesignerPlugin::factory(const QString &name)
{
    QDesignerCustomWidgetCollectionInterface *widgets = collection();
    if (!widgets)
        return nullptr;
    const QList<QDesignerCustomWidgetInterface *> factories = widgets->customWidgets();
    for (QDesignerCustomWidgetInterface *candidate : factories) {
        if (candidate->name() == name)
            return candidate;
    }
    return nullptr;
}

void tst_DesignerPlugin::metadataIsQtsStandardBlock()
{
    const QJsonObject metaData = m_loader.metaData();
    QCOMPARE(metaData.value(QLatin1String("IID")).toString(), collectionIid);
    QCOMPARE(metaData.value(QLatin1String("className")).toString(), collectionClass);
    // Written for this Qt minor version (the loader refuses newer ones).
    const int version = metaData.value(QLatin1String("version")).toInt();
    // QT_VERSION holds major, minor and patch in one byte each, and the shift drops the patch. For
    // Qt 5.15, 0x050F00 becomes 0x050F, so a different patch release still passes. A missing
    // version reads as 0 and fails.
    QCOMPARE(version >> 8, QT_VERSION >> 8);
    // An absent entry also converts to an empty object, so this passes with or without the key, as
    // long as it carries no data.
    QVERIFY(metaData.value(QLatin1String("MetaData")).toObject().isEmpty());
}

// The two functions Qt's plug-in loader looks up by name. The block is a
// header naming the Qt version, then one CBOR map with integer keys, 2 for
// the interface id and 3 for the class name, and nothing else. Qt 5.15's
// header starts with a magic string; Qt 6's function is another one and
// gives the block's size as well.
void tst_DesignerPlugin::entryPointsAreExported()
{
    QLibrary library(m_loader.fileName());
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    QVERIFY(library.resolve("qt_plugin_instance"));
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    using MetaDataV2Function = QPluginMetaData (*)();
    const auto queryMetaData = reinterpret_cast<MetaDataV2Function>(library.resolve("qt_plugin_query_metadata_v2"));
    QVERIFY(queryMetaData);
    const QPluginMetaData metaData = queryMetaData();
    QVERIFY(metaData.size > sizeof(QPluginMetaData::Header));
    const char *header = static_cast<const char *>(metaData.data);
    QCOMPARE(int(header[1]), QT_VERSION_MAJOR);
    QCOMPARE(int(header[2]), QT_VERSION_MINOR);
    const char *cbor = header + sizeof(QPluginMetaData::Header);
#else
    const auto queryMetaData = reinterpret_cast<MetaDataFunction>(library.resolve("qt_plugin_query_metadata"));
    QVERIFY(queryMetaData);
    const char *block = queryMetaData();
    QCOMPARE(QByteArray(block, 12), QByteArray("QTMETADATA !"));
    QCOMPARE(int(block[13]), QT_VERSION_MAJOR);
    QCOMPARE(int(block[14]), QT_VERSION_MINOR);
    const char *cbor = block + 16;
#endif
    const QCborMap map = metaDataMap(cbor);
    QCOMPARE(map.keys(), (QVector<QCborValue>{2, 3}));
    QCOMPARE(map.value(2).toString(), collectionIid);
    QCOMPARE(map.value(3).toString(), collectionClass);
}

void tst_DesignerPlugin::customWidgetsInWidgetBoxOrder()
{
    QDesignerCustomWidgetCollectionInterface *widgets = collection();
    QVERIFY(widgets);
    QCOMPARE(m_loader.instance()->metaObject()->className(), collectionClass.toLatin1());
    QVERIFY(m_loader.instance()->qt_metacast(collectionIid.toLatin1().constData()));
    QStringList names;
    const QList<QDesignerCustomWidgetInterface *> factories = widgets->customWidgets();
    for (QDesignerCustomWidgetInterface *factory : factories)
        names << factory->name();
    QCOMPARE(names, widgetNames);
    QCOMPARE(widgets->customWidgets(), factories);
}

void tst_DesignerPlugin::addFactoryRows()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("factoryClass");
    QTest::addColumn<QString>("includeFile");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("whatsThis");
    QTest::newRow("rich text editor")
        << "ZRichTextEdit" << "ZRichTextEditQtDesignerWidgetFactory" << "zrichtextedit.h"
        << "Rich Text Editor (Vantro5)" << "Rich Text Editor (Vantro5)";
    QTest::newRow("rich text widget")
        << "ZRichTextWidget" << "ZRichTextWidgetQtDesignerWidgetFactory" << "zrichtextwidget.h"
        << "Rich Text Widget (Vantro5)" << "Rich Text Widget (Vantro5)";
    QTest::newRow("text edit")
        << "ZTextEdit" << "ZTextEditQtDesignerWidgetFactory" << "ztextedit.h"
        << "Improved QTextEdit (Vantro5)"
        << "An improved version of the QTextEdit with mail or system browser invocation support";
    QTest::newRow("plural-handling spin box")
        << "ZPluralHandlingSpinBox" << "ZPluralHandlingSpinBoxQtDesignerWidgetFactory" << "zpluralhandlingspinbox.h"
        << "A QSpinBox with plural handling for the suffix (Vantro5)"
        << "A QSpinBox with plural handling for the suffix";
    QTest::newRow("find bar")
        << "ZFindBar" << "ZFindBarQtDesignerWidgetFactory" << "zfindbar.h"
        << "Inline find and replace bar (Vantro5)"
        << "A find and replace bar to put under a QTextEdit or QPlainTextEdit";
}

void tst_DesignerPlugin::factoryDescribesItsWidget_data()
{
    addFactoryRows();
}

void tst_DesignerPlugin::factoryDescribesItsWidget()
{
    QFETCH(QString, name);
    QFETCH(QString, factoryClass);
    QFETCH(QString, includeFile);
    QFETCH(QString, toolTip);
    QFETCH(QString, whatsThis);
    QDesignerCustomWidgetInterface *widgetFactory = factory(name);
    QVERIFY(widgetFactory);
    QObject *factoryObject = asObject(widgetFactory);
    QVERIFY(factoryObject);
    QCOMPARE(QString::fromLatin1(factoryObject->metaObject()->className()), factoryClass);
    QCOMPARE(qobject_cast<QDesignerCustomWidgetInterface *>(factoryObject), widgetFactory);
    QVERIFY(factoryObject->qt_metacast("org.qt-project.QDesignerCustomWidgetInterface"));
    QCOMPARE(widgetFactory->group(), QStringLiteral("Input (Vantro5)"));
    QCOMPARE(widgetFactory->includeFile(), includeFile);
    QCOMPARE(widgetFactory->toolTip(), toolTip);
    QCOMPARE(widgetFactory->whatsThis(), whatsThis);
    QVERIFY(!widgetFactory->icon().isNull());
    QVERIFY(!widgetFactory->isContainer());
    const QString domXml = QStringLiteral("<widget class=\"%1\" name=\"%2\"/>").arg(name, name.toLower());
    QCOMPARE(widgetFactory->domXml(), domXml);
    QVERIFY(widgetFactory->codeTemplate().isEmpty());
}

void tst_DesignerPlugin::factoryCreatesItsWidget_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withParent");
    for (const QString &name : widgetNames) {
        QTest::addRow("%s in a form", qPrintable(name)) << name << true;
        QTest::addRow("%s alone", qPrintable(name)) << name << false;
    }
}

// The widget is the library's own class (a cast through the library's meta
// objects succeeds), owned by the parent Qt Designer passes.
void tst_DesignerPlugin::factoryCreatesItsWidget()
{
    QFETCH(QString, name);
    QFETCH(bool, withParent);
    QDesignerCustomWidgetInterface *widgetFactory = factory(name);
    QVERIFY(widgetFactory);
    QWidget form;
    QPointer<QWidget> widget = widgetFactory->createWidget(withParent ? &form : nullptr);
    QVERIFY(widget);
    const std::unique_ptr<QWidget> owned(withParent ? nullptr : widget.data());
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), name);
    QCOMPARE(widget->parentWidget(), withParent ? &form : nullptr);
    if (name == QLatin1String("ZRichTextEdit"))
        QVERIFY(qobject_cast<ZRichTextEdit *>(widget));
    else if (name == QLatin1String("ZRichTextWidget"))
        QVERIFY(qobject_cast<ZRichTextWidget *>(widget));
    else if (name == QLatin1String("ZTextEdit"))
        QVERIFY(qobject_cast<ZTextEdit *>(widget));
    else if (name == QLatin1String("ZFindBar"))
        QVERIFY(qobject_cast<ZFindBar *>(widget) && !widget->isHidden());
    else
        QVERIFY(qobject_cast<ZPluralHandlingSpinBox *>(widget));
    // A second call makes a second widget.
    const std::unique_ptr<QWidget> another(widgetFactory->createWidget(nullptr));
    QVERIFY(another);
    QVERIFY(another.get() != widget.data());
    if (withParent) {
        delete widget.data();
        QVERIFY(form.children().isEmpty());
    }
}

void tst_DesignerPlugin::initializeIsRemembered_data()
{
    addFactoryRows();
}

void tst_DesignerPlugin::initializeIsRemembered()
{
    QFETCH(QString, name);
    // A fresh collection: the loader's may have been initialised by an earlier row.
    delete m_loader.instance();
    // Fetched after the deletion, because factories of the old collection went with it. The call
    // makes the loader create a new collection.
    QDesignerCustomWidgetInterface *widgetFactory = factory(name);
    QVERIFY(widgetFactory);
    QVERIFY(!widgetFactory->isInitialized());
    // The factory gets no form editor here, so initialize() must cope with null. The second call
    // checks that repeating it does not reset the state.
    widgetFactory->initialize(nullptr);
    QVERIFY(widgetFactory->isInitialized());
    widgetFactory->initialize(nullptr);
    QVERIFY(widgetFactory->isInitialized());
    // Each factory keeps its own state.
    const QList<QDesignerCustomWidgetInterface *> factories = collection()->customWidgets();
    // The instance was not deleted in between, so this is the same collection and the pointer
    // comparison can leave out the initialised factory.
    for (QDesignerCustomWidgetInterface *other : factories) {
        if (other != widgetFactory)
            QVERIFY2(!other->isInitialized(), qPrintable(other->name()));
    }
}

void tst_DesignerPlugin::iconIsTheCompiledInImage_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : widgetNames)
        QTest::newRow(qPrintable(name)) << name;
}

// The images are compiled into the plug-in (the test program has no resources
// of its own); each must be its widget's committed PNG, pixel for pixel.
void tst_DesignerPlugin::iconIsTheCompiledInImage()
{
    QFETCH(QString, name);
    QDesignerCustomWidgetInterface *widgetFactory = factory(name);
    QVERIFY(widgetFactory);
    const QString fileName = name.toLower() + QLatin1String(".png");
    const QString resourcePath = QLatin1String(":/QueloraWidgets/designer/") + fileName;
    QVERIFY(QFile::exists(resourcePath));
    const QImage committed = QImage(QStringLiteral(QUELORA_DESIGNER_ICON_DIR) + QLatin1Char('/') + fileName)
                                 .convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!committed.isNull());
    QCOMPARE(committed.size(), QSize(22, 22));
    QVERIFY(!widgetFactory->icon().isNull());
    QCOMPARE(iconImage(widgetFactory->icon()), committed);
    QCOMPARE(iconImage(QIcon(resourcePath)), committed);
}

// Qt Designer's widget box shows the icon next to the name: no two widgets
// share a picture, and none is Qt's generic one (an empty icon).
void tst_DesignerPlugin::iconsTellTheWidgetsApart()
{
    QDesignerCustomWidgetCollectionInterface *widgets = collection();
    QVERIFY(widgets);
    QList<QImage> images;
    const QList<QDesignerCustomWidgetInterface *> factories = widgets->customWidgets();
    for (QDesignerCustomWidgetInterface *widgetFactory : factories) {
        const QIcon icon = widgetFactory->icon();
        QVERIFY2(!icon.isNull(), qPrintable(widgetFactory->name()));
        const QImage image = iconImage(icon);
        QVERIFY2(!image.isNull(), qPrintable(widgetFactory->name()));
        for (int i = 0; i < images.size(); ++i)
            QVERIFY2(image != images.at(i),
                     qPrintable(widgetFactory->name() + QLatin1String(" looks like ") + factories.at(i)->name()));
        images << image;
    }
    QCOMPARE(images.size(), widgetNames.size());
}

void tst_DesignerPlugin::factoriesAreChildrenOfTheCollection()
{
    QObject *instance = m_loader.instance();
    QDesignerCustomWidgetCollectionInterface *widgets = collection();
    QVERIFY(widgets);
    QList<QPointer<QObject>> factoryObjects;
    const QList<QDesignerCustomWidgetInterface *> factories = widgets->customWidgets();
    for (QDesignerCustomWidgetInterface *widgetFactory : factories) {
        QObject *object = asObject(widgetFactory);
        QVERIFY(object);
        QCOMPARE(object->parent(), instance);
        factoryObjects << object;
    }
    QCOMPARE(factoryObjects.size(), widgetNames.size());
    delete instance;
    for (const QPointer<QObject> &object : qAsConst(factoryObjects))
        QVERIFY(object.isNull());
}

// qt_plugin_instance() is what the loader calls: one instance, without a
// parent, until someone deletes it.
void tst_DesignerPlugin::instanceIsKeptUntilDeleted()
{
    QLibrary library(m_loader.fileName());
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    const auto instance = reinterpret_cast<InstanceFunction>(library.resolve("qt_plugin_instance"));
    QVERIFY(instance);
    QPointer<QObject> first = instance();
    QVERIFY(first);
    QVERIFY(!first->parent());
    QCOMPARE(instance(), first.data());
    QCOMPARE(m_loader.instance(), first.data());
    // Mark the instance so that a new one at the same address is still told apart.
    first->setProperty("quelora_test_mark", true);
    delete first.data();
    QVERIFY(first.isNull());
    QObject *second = instance();
    QVERIFY(second);
    QVERIFY(!second->property("quelora_test_mark").isValid());
    QCOMPARE(QString::fromLatin1(second->metaObject()->className()), collectionClass);
    QCOMPARE(qobject_cast<QDesignerCustomWidgetCollectionInterface *>(second)->customWidgets().size(), widgetNames.size());
    QCOMPARE(instance(), second);
}

// Provides the QApplication that the widgets and pixmaps need.
QTEST_MAIN(tst_DesignerPlugin)
#include "tst_designerplugin.moc"
