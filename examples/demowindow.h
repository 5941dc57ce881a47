/*
 * Declares a main window that lists the titles of its pages and shows one of them on request.
 */
#ifndef DEMOWINDOW_H
#define DEMOWINDOW_H

#include <QMainWindow>

#include <memory>

class DemoWindowPrivate;

class DemoWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit DemoWindow(QWidget *parent = nullptr);
    /* The unique_ptr below needs DemoWindowPrivate complete wherever this destructor is defined. */
    ~DemoWindow() override;

    bool showPage(const QString &titleStart);
    QStringList pageTitles() const;

protected:
    const std::unique_ptr<DemoWindowPrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, DemoWindow)
};

#endif
