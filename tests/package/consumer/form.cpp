#include "ui_form.h"

#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <QApplication>
#include <QPluginLoader>
#include <QTextStream>

// Builds a uic form of the four widgets against the installed headers and
// prints their classes and the spin box's text; given the installed Designer
// plug-in, prints the names of the widgets it offers as well.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QWidget form;
    Ui::Form ui;
    ui.setupUi(&form);
    out << ui.textEdit->metaObject()->className() << ' ' << ui.richTextEdit->metaObject()->className() << ' '
        << ui.richTextWidget->metaObject()->className() << ' ' << ui.spinBox->metaObject()->className() << ' '
        << ui.textEdit->isReadOnly() << ' ' << ui.spinBox->text();
    if (argc > 1) {
        QPluginLoader loader(QString::fromLocal8Bit(argv[1]));
        auto *widgets = qobject_cast<QDesignerCustomWidgetCollectionInterface *>(loader.instance());
        if (!widgets) {
            QTextStream(stderr) << loader.errorString() << '\n';
            return 1;
        }
        out << " |";
        const QList<QDesignerCustomWidgetInterface *> factories = widgets->customWidgets();
        for (QDesignerCustomWidgetInterface *factory : factories)
            out << ' ' << factory->name();
    }
    out << '\n';
    return 0;
}
