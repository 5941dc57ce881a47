#ifndef WIDGETSPAGE_H
#define WIDGETSPAGE_H

#include <QWidget>

#include <memory>

class WidgetsPagePrivate;

// The four widgets of Qt Designer's "Input (Vantro5)" group, placed by a
// form (widgetspage.ui) that uic compiles into this page.
class WidgetsPage : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetsPage(QWidget *parent = nullptr);
    ~WidgetsPage() override;

protected:
    const std::unique_ptr<WidgetsPagePrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, WidgetsPage)
};

#endif
