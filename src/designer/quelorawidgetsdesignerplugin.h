#ifndef QUELORAWIDGETSDESIGNERPLUGIN_H
#define QUELORAWIDGETSDESIGNERPLUGIN_H

// The classes Qt Designer finds in the quelorawidgets plug-in: one collection
// and one factory per widget. Qt Designer reaches them only through the two
// interfaces, so nothing here is exported or installed.

#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QList>
#include <QObject>

#include <memory>

class ZDesignerWidgetFactoryBasePrivate;

// What every widget box entry shares: the group, the icon named after the
// widget, not a container, and the initialised flag Qt Designer sets once.
// The derived factories only describe their widget and make it.
class ZDesignerWidgetFactoryBase : public QObject, public QDesignerCustomWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    explicit ZDesignerWidgetFactoryBase(QObject *parent = nullptr);
    ~ZDesignerWidgetFactoryBase() override;

    QString group() const override;
    QIcon icon() const override;
    bool isContainer() const override;
    bool isInitialized() const override;
    void initialize(QDesignerFormEditorInterface *formEditor) override;

protected:
    const std::unique_ptr<ZDesignerWidgetFactoryBasePrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, ZDesignerWidgetFactoryBase)
};

class ZRichTextEditQtDesignerWidgetFactory : public ZDesignerWidgetFactoryBase
{
    Q_OBJECT

public:
    explicit ZRichTextEditQtDesignerWidgetFactory(QObject *parent = nullptr);

    QString name() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QWidget *createWidget(QWidget *parent) override;
};

class ZRichTextWidgetQtDesignerWidgetFactory : public ZDesignerWidgetFactoryBase
{
    Q_OBJECT

public:
    explicit ZRichTextWidgetQtDesignerWidgetFactory(QObject *parent = nullptr);

    QString name() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QWidget *createWidget(QWidget *parent) override;
};

class ZTextEditQtDesignerWidgetFactory : public ZDesignerWidgetFactoryBase
{
    Q_OBJECT

public:
    explicit ZTextEditQtDesignerWidgetFactory(QObject *parent = nullptr);

    QString name() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QWidget *createWidget(QWidget *parent) override;
};

class ZPluralHandlingSpinBoxQtDesignerWidgetFactory : public ZDesignerWidgetFactoryBase
{
    Q_OBJECT

public:
    explicit ZPluralHandlingSpinBoxQtDesignerWidgetFactory(QObject *parent = nullptr);

    QString name() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QWidget *createWidget(QWidget *parent) override;
};

class ZFindBarQtDesignerWidgetFactory : public ZDesignerWidgetFactoryBase
{
    Q_OBJECT

public:
    explicit ZFindBarQtDesignerWidgetFactory(QObject *parent = nullptr);

    QString name() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QWidget *createWidget(QWidget *parent) override;
};

// moc writes the plug-in's metadata and both entry points from the
// Q_PLUGIN_METADATA line; qt_plugin_instance() keeps the one instance in a
// guarded pointer and makes a new one once it has been deleted.
class QueloraWidgetsQtDesignerWidgetCollection : public QObject, public QDesignerCustomWidgetCollectionInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

public:
    explicit QueloraWidgetsQtDesignerWidgetCollection(QObject *parent = nullptr);
    ~QueloraWidgetsQtDesignerWidgetCollection() override;

    QList<QDesignerCustomWidgetInterface *> customWidgets() const override;

private:
    // The factories are QObject children of the collection; the list only points at them.
    QList<QDesignerCustomWidgetInterface *> m_widgetFactories;
};

#endif
