#ifndef DEMOWINDOW_H
#define DEMOWINDOW_H

#include <QMainWindow>

class QTabWidget;

class DemoWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit DemoWindow(QWidget *parent = nullptr);

    void showPage(const QString &titleStart);

private:
    QWidget *createMessageBoxPage();
    void addPage(QWidget *page, const QString &title);

    QTabWidget *m_tabs = nullptr;
};

#endif
