#include "widgetspage.h"

#include "ui_widgetspage.h"

#include <VantroI18n/zlocalizedstring.h>

#include <QToolBar>

class WidgetsPagePrivate
{
public:
    explicit WidgetsPagePrivate(WidgetsPage *q);
    virtual ~WidgetsPagePrivate() = default;

    void addFormattingToolBar();
    void connectReadOnlySwitch();

    WidgetsPage *const q_ptr;
    Ui::WidgetsPage ui;

private:
    Q_DECLARE_PUBLIC(WidgetsPage)
};

WidgetsPagePrivate::WidgetsPagePrivate(WidgetsPage *q)
    : q_ptr(q)
{
}

// A form cannot hold a tool bar outside a main window; the actions exist
// only once the widget has made them.
void WidgetsPagePrivate::addFormattingToolBar()
{
    Q_Q(WidgetsPage);
    auto *toolBar = new QToolBar(q);
    toolBar->setObjectName(QStringLiteral("formattingToolBar"));
    toolBar->addActions(ui.richTextWidget->createActions());
    ui.pageLayout->insertWidget(ui.pageLayout->indexOf(ui.richTextWidget), toolBar);
}

void WidgetsPagePrivate::connectReadOnlySwitch()
{
    Q_Q(WidgetsPage);
    QObject::connect(ui.readOnlyCheckBox, &QCheckBox::toggled, q,
                     [this](bool readOnly) { ui.textEdit->setReadOnly(readOnly); });
}

WidgetsPage::WidgetsPage(QWidget *parent)
    : QWidget(parent)
    , d(new WidgetsPagePrivate(this))
{
    d->ui.setupUi(this);
    d->addFormattingToolBar();
    d->connectReadOnlySwitch();
    // A form can give a spin box only a fixed suffix; this one agrees with the number.
    d->ui.copiesSpinBox->setSuffix(zi18np(" copy", " copies"));
}

WidgetsPage::~WidgetsPage() = default;
