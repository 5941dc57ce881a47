#include "quelorawidgetsdesignerplugin.h"

#include <zpluralhandlingspinbox.h>
#include <zrichtextedit.h>
#include <zrichtextwidget.h>
#include <ztextedit.h>

#include <QIcon>

// Texts shown by Qt Designer are not translated: they name the library's
// classes, as the rest of Qt Designer's widget box does.
static QString widgetBoxGroup()
{
    return QStringLiteral("Input (Vantro5)");
}

ZRichTextEditQtDesignerWidgetFactory::ZRichTextEditQtDesignerWidgetFactory(QObject *parent)
    : QObject(parent)
{
}

QString ZRichTextEditQtDesignerWidgetFactory::name() const
{
    return QStringLiteral("ZRichTextEdit");
}

QString ZRichTextEditQtDesignerWidgetFactory::group() const
{
    return widgetBoxGroup();
}

QString ZRichTextEditQtDesignerWidgetFactory::toolTip() const
{
    return QStringLiteral("Rich Text Editor (Vantro5)");
}

QString ZRichTextEditQtDesignerWidgetFactory::whatsThis() const
{
    return QStringLiteral("Rich Text Editor (Vantro5)");
}

QString ZRichTextEditQtDesignerWidgetFactory::includeFile() const
{
    return QStringLiteral("zrichtextedit.h");
}

QIcon ZRichTextEditQtDesignerWidgetFactory::icon() const
{
    return QIcon();
}

bool ZRichTextEditQtDesignerWidgetFactory::isContainer() const
{
    return false;
}

QWidget *ZRichTextEditQtDesignerWidgetFactory::createWidget(QWidget *parent)
{
    return new ZRichTextEdit(parent);
}

bool ZRichTextEditQtDesignerWidgetFactory::isInitialized() const
{
    return m_initialized;
}

void ZRichTextEditQtDesignerWidgetFactory::initialize(QDesignerFormEditorInterface *formEditor)
{
    Q_UNUSED(formEditor)
    m_initialized = true;
}

ZRichTextWidgetQtDesignerWidgetFactory::ZRichTextWidgetQtDesignerWidgetFactory(QObject *parent)
    : QObject(parent)
{
}

QString ZRichTextWidgetQtDesignerWidgetFactory::name() const
{
    return QStringLiteral("ZRichTextWidget");
}

QString ZRichTextWidgetQtDesignerWidgetFactory::group() const
{
    return widgetBoxGroup();
}

QString ZRichTextWidgetQtDesignerWidgetFactory::toolTip() const
{
    return QStringLiteral("Rich Text Widget (Vantro5)");
}

QString ZRichTextWidgetQtDesignerWidgetFactory::whatsThis() const
{
    return QStringLiteral("Rich Text Widget (Vantro5)");
}

QString ZRichTextWidgetQtDesignerWidgetFactory::includeFile() const
{
    return QStringLiteral("zrichtextwidget.h");
}

QIcon ZRichTextWidgetQtDesignerWidgetFactory::icon() const
{
    return QIcon();
}

bool ZRichTextWidgetQtDesignerWidgetFactory::isContainer() const
{
    return false;
}

QWidget *ZRichTextWidgetQtDesignerWidgetFactory::createWidget(QWidget *parent)
{
    return new ZRichTextWidget(parent);
}

bool ZRichTextWidgetQtDesignerWidgetFactory::isInitialized() const
{
    return m_initialized;
}

void ZRichTextWidgetQtDesignerWidgetFactory::initialize(QDesignerFormEditorInterface *formEditor)
{
    Q_UNUSED(formEditor)
    m_initialized = true;
}

ZTextEditQtDesignerWidgetFactory::ZTextEditQtDesignerWidgetFactory(QObject *parent)
    : QObject(parent)
{
}

QString ZTextEditQtDesignerWidgetFactory::name() const
{
    return QStringLiteral("ZTextEdit");
}

QString ZTextEditQtDesignerWidgetFactory::group() const
{
    return widgetBoxGroup();
}

QString ZTextEditQtDesignerWidgetFactory::toolTip() const
{
    return QStringLiteral("Improved QTextEdit (Vantro5)");
}

QString ZTextEditQtDesignerWidgetFactory::whatsThis() const
{
    return QStringLiteral("An improved version of the QTextEdit with mail or system browser invocation support");
}

QString ZTextEditQtDesignerWidgetFactory::includeFile() const
{
    return QStringLiteral("ztextedit.h");
}

// The image is compiled into this plug-in (quelorawidgetsdesignerplugin.qrc).
QIcon ZTextEditQtDesignerWidgetFactory::icon() const
{
    return QIcon(QStringLiteral(":/QueloraWidgets/designer/ztextedit.png"));
}

bool ZTextEditQtDesignerWidgetFactory::isContainer() const
{
    return false;
}

QWidget *ZTextEditQtDesignerWidgetFactory::createWidget(QWidget *parent)
{
    return new ZTextEdit(parent);
}

bool ZTextEditQtDesignerWidgetFactory::isInitialized() const
{
    return m_initialized;
}

void ZTextEditQtDesignerWidgetFactory::initialize(QDesignerFormEditorInterface *formEditor)
{
    Q_UNUSED(formEditor)
    m_initialized = true;
}

ZPluralHandlingSpinBoxQtDesignerWidgetFactory::ZPluralHandlingSpinBoxQtDesignerWidgetFactory(QObject *parent)
    : QObject(parent)
{
}

QString ZPluralHandlingSpinBoxQtDesignerWidgetFactory::name() const
{
    return QStringLiteral("ZPluralHandlingSpinBox");
}

QString ZPluralHandlingSpinBoxQtDesignerWidgetFactory::group() const
{
    return widgetBoxGroup();
}

QString ZPluralHandlingSpinBoxQtDesignerWidgetFactory::toolTip() const
{
    return QStringLiteral("A QSpinBox with plural handling for the suffix (Vantro5)");
}

QString ZPluralHandlingSpinBoxQtDesignerWidgetFactory::whatsThis() const
{
    return QStringLiteral("A QSpinBox with plural handling for the suffix");
}

QString ZPluralHandlingSpinBoxQtDesignerWidgetFactory::includeFile() const
{
    return QStringLiteral("zpluralhandlingspinbox.h");
}

QIcon ZPluralHandlingSpinBoxQtDesignerWidgetFactory::icon() const
{
    return QIcon();
}

bool ZPluralHandlingSpinBoxQtDesignerWidgetFactory::isContainer() const
{
    return false;
}

QWidget *ZPluralHandlingSpinBoxQtDesignerWidgetFactory::createWidget(QWidget *parent)
{
    return new ZPluralHandlingSpinBox(parent);
}

bool ZPluralHandlingSpinBoxQtDesignerWidgetFactory::isInitialized() const
{
    return m_initialized;
}

void ZPluralHandlingSpinBoxQtDesignerWidgetFactory::initialize(QDesignerFormEditorInterface *formEditor)
{
    Q_UNUSED(formEditor)
    m_initialized = true;
}

// The order is the order of the widget box entries.
QueloraWidgetsQtDesignerWidgetCollection::QueloraWidgetsQtDesignerWidgetCollection(QObject *parent)
    : QObject(parent)
{
    m_widgetFactories.append(new ZRichTextEditQtDesignerWidgetFactory(this));
    m_widgetFactories.append(new ZRichTextWidgetQtDesignerWidgetFactory(this));
    m_widgetFactories.append(new ZTextEditQtDesignerWidgetFactory(this));
    m_widgetFactories.append(new ZPluralHandlingSpinBoxQtDesignerWidgetFactory(this));
}

QueloraWidgetsQtDesignerWidgetCollection::~QueloraWidgetsQtDesignerWidgetCollection() = default;

QList<QDesignerCustomWidgetInterface *> QueloraWidgetsQtDesignerWidgetCollection::customWidgets() const
{
    return m_widgetFactories;
}
