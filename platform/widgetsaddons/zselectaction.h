#ifndef ZSELECTACTION_H
#define ZSELECTACTION_H

#include <VantroWidgetsAddons/vantrowidgetsaddons_export.h>

#include <QStringList>
#include <QWidgetAction>

#include <memory>

class ZSelectActionPrivate;

// An action offering a list of items: a submenu of checkable entries in a
// menu, a combo box in a tool bar. One item (or none) is current.
class VANTROWIDGETSADDONS_EXPORT ZSelectAction : public QWidgetAction
{
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(int currentItem READ currentItem WRITE setCurrentItem)
    Q_PROPERTY(QString currentText READ currentText)
    Q_PROPERTY(bool editable READ isEditable WRITE setEditable)

public:
    explicit ZSelectAction(QObject *parent);
    ZSelectAction(const QString &text, QObject *parent);
    ZSelectAction(const QIcon &icon, const QString &text, QObject *parent);
    ~ZSelectAction() override;

    void setItems(const QStringList &items);
    QStringList items() const;

    // -1 for none. Returns whether index named an item (or was -1).
    bool setCurrentItem(int index);
    int currentItem() const;
    QString currentText() const;

    // The entry of each item in the submenu, in item order.
    QList<QAction *> actions() const;

    // An editable action's combo box lets the user type an item.
    void setEditable(bool editable);
    bool isEditable() const;

Q_SIGNALS:
    // Emitted when the user chooses an item, never for setCurrentItem().
    void indexTriggered(int index);
    void textTriggered(const QString &text);

protected:
    ZSelectAction(ZSelectActionPrivate &dd, QObject *parent);

    QWidget *createWidget(QWidget *parent) override;

    // The user chose the item at index; the default emits the two signals.
    virtual void itemChosen(int index);
    // The user typed text into an editable combo box and pressed Return; the
    // default chooses the item of that text if there is one.
    virtual void textEntered(const QString &text);

    const std::unique_ptr<ZSelectActionPrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, ZSelectAction)
};

#endif
