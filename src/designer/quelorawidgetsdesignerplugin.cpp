/*
 * Supplies the widget box entries that let Qt Designer place five text and input widgets in a
 * form. The collection's constructor makes one factory for each widget and customWidgets() hands
 * them out; from then on Qt Designer asks each factory for its texts, icon and header, and for new
 * widget instances. A shared base class answers what is the same for all factories and builds the
 * icon path from the derived class's name(). The only state a factory keeps is the flag that
 * initialize() sets and isInitialized() reads.
 */
#include "quelorawidgetsdesignerplugin.h"

#include <zfindbar.h>
#include <zpluralhandlingspinbox.h>
#include <zrichtextedit.h>
#include <zrichtextwidget.h>
#include <ztextedit.h>

#include <QIcon>

// Private data behind the base class's d pointer, shared by all derived factories because none
// adds data of its own.
class ZDesignerWidgetFactoryBasePrivate
{
public:
    // Goes from false to true in initialize() and is not reset afterwards.
    bool initialized = false;
};

ZDesignerWidgetFactoryBase::ZDesignerWidgetFactoryBase(QObject *parent)
    : QObject(parent)
    , d(new ZDesignerWidgetFactoryBasePrivate)
{
}

// Defaulted here rather than in the header because the unique_ptr needs the complete private class
// to delete it.
ZDesignerWidgetFactoryBase::~ZDesignerWidgetFactoryBase() = default;

// Texts shown by Qt Designer are not translated: they name the library's
// classes, as the rest of Qt Designer's widget box does.
QString ZDesignerWidgetFactoryBase::group() const
{
    return QStringLiteral("Input (Vantro5)");
}

// Each widget's image is compiled into this plug-in
// (quelorawidgetsdesignerplugin.qrc, drawn by scripts/draw-designer-icons)
// under its class name in lower case.
QIcon ZDesignerWidgetFactoryBase::icon() const
{
    // For ZFindBar this gives ":/QueloraWidgets/designer/zfindbar.png". Resource paths are
    // case-sensitive, and a path without an image raises no error, only an entry without its
    // picture. The virtual name() comes from the derived factory, so the base constructor must not
    // call this.
    return QIcon(QLatin1String(":/QueloraWidgets/designer/") + name().toLower() + QLatin1String(".png"));
}

bool ZDesignerWidgetFactoryBase::isContainer() const
{
    // With false, Qt Designer does not let other widgets be dropped into these as children.
    return false;
}

bool ZDesignerWidgetFactoryBase::isInitialized() const
{
    Q_D(const ZDesignerWidgetFactoryBase);
    return d->initialized;
}

// Only records that the call took place: the factories add no extensions to the form editor, so a
// second call changes nothing.
void ZDesignerWidgetFactoryBase::initialize(QDesignerFormEditorInterface *formEditor)
{
    Q_UNUSED(formEditor)
    Q_D(ZDesignerWidgetFactoryBase);
    d->initialized = true;
}

ZRichTextEditQtDesignerWidgetFactory::ZRichTextEditQtDesignerWidgetFactory(QObject *parent)
    : ZDesignerWidgetFactoryBase(parent)
{
}

QString ZRichTextEditQtDesignerWidgetFactory::name() const
{
    // Must equal the C++ class name, since Qt Designer writes it into the .ui file as the widget's
    // class. The icon lookup uses it too, so a rename also needs a renamed image.
    return QStringLiteral("ZRichTextEdit");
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
    // Saved in the .ui file with the class; uic turns it into the include of the generated code,
    // so it must be a path that users of the library can include.
    return QStringLiteral("zrichtextedit.h");
}

QWidget *ZRichTextEditQtDesignerWidgetFactory::createWidget(QWidget *parent)
{
    // Every call makes a new widget, which belongs to the given parent.
    return new ZRichTextEdit(parent);
}

ZRichTextWidgetQtDesignerWidgetFactory::ZRichTextWidgetQtDesignerWidgetFactory(QObject *parent)
    : ZDesignerWidgetFactoryBase(parent)
{
}

QString ZRichTextWidgetQtDesignerWidgetFactory::name() const
{
    return QStringLiteral("ZRichTextWidget");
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

QWidget *ZRichTextWidgetQtDesignerWidgetFactory::createWidget(QWidget *parent)
{
    return new ZRichTextWidget(parent);
}

ZTextEditQtDesignerWidgetFactory::ZTextEditQtDesignerWidgetFactory(QObject *parent)
    : ZDesignerWidgetFactoryBase(parent)
{
}

QString ZTextEditQtDesignerWidgetFactory::name() const
{
    return QStringLiteral("ZTextEdit");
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

QWidget *ZTextEditQtDesignerWidgetFactory::createWidget(QWidget *parent)
{
    return new ZTextEdit(parent);
}

ZPluralHandlingSpinBoxQtDesignerWidgetFactory::ZPluralHandlingSpinBoxQtDesignerWidgetFactory(QObject *parent)
    : ZDesignerWidgetFactoryBase(parent)
{
}

QString ZPluralHandlingSpinBoxQtDesignerWidgetFactory::name() const
{
    return QStringLiteral("ZPluralHandlingSpinBox");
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

QWidget *ZPluralHandlingSpinBoxQtDesignerWidgetFactory::createWidget(QWidget *parent)
{
    return new ZPluralHandlingSpinBox(parent);
}

ZFindBarQtDesignerWidgetFactory::ZFindBarQtDesignerWidgetFactory(QObject *parent)
    : ZDesignerWidgetFactoryBase(parent)
{
}

QString ZFindBarQtDesignerWidgetFactory::name() const
{
    return QStringLiteral("ZFindBar");
}

QString ZFindBarQtDesignerWidgetFactory::toolTip() const
{
    return QStringLiteral("Inline find and replace bar (Vantro5)");
}

QString ZFindBarQtDesignerWidgetFactory::whatsThis() const
{
    return QStringLiteral("A find and replace bar to put under a QTextEdit or QPlainTextEdit");
}

QString ZFindBarQtDesignerWidgetFactory::includeFile() const
{
    return QStringLiteral("zfindbar.h");
}

// The bar hides itself until it is asked for; in the form it is shown, so
// that it can be laid out.
QWidget *ZFindBarQtDesignerWidgetFactory::createWidget(QWidget *parent)
{
    auto *bar = new ZFindBar(parent);
    // An explicit show is needed because a child that was explicitly hidden stays hidden when its
    // parent is shown.
    bar->setVisible(true);
    return bar;
}

// The order is the order of the widget box entries.
QueloraWidgetsQtDesignerWidgetCollection::QueloraWidgetsQtDesignerWidgetCollection(QObject *parent)
    : QObject(parent)
{
    // Passing this as parent makes the collection delete the factories along with itself.
    m_widgetFactories.append(new ZRichTextEditQtDesignerWidgetFactory(this));
    m_widgetFactories.append(new ZRichTextWidgetQtDesignerWidgetFactory(this));
    m_widgetFactories.append(new ZTextEditQtDesignerWidgetFactory(this));
    m_widgetFactories.append(new ZPluralHandlingSpinBoxQtDesignerWidgetFactory(this));
    m_widgetFactories.append(new ZFindBarQtDesignerWidgetFactory(this));
}

QueloraWidgetsQtDesignerWidgetCollection::~QueloraWidgetsQtDesignerWidgetCollection() = default;

QList<QDesignerCustomWidgetInterface *> QueloraWidgetsQtDesignerWidgetCollection::customWidgets() const
{
    // Returns a copy of the list, but the pointers in it still refer to the collection's own
    // factories and dangle once it is destroyed.
    return m_widgetFactories;
}
