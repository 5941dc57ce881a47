#ifndef QUELORA_TEST_MENUCOUNTER_H
#define QUELORA_TEST_MENUCOUNTER_H

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QTimer>

namespace QueloraTest
{

// Counts the pop-up menus (not submenus) that come on screen while it
// lives; any after the first is closed at once, so that a second menu is
// counted instead of waiting for an answer that never comes.
class MenuCounter : public QObject
{
public:
    MenuCounter() { qApp->installEventFilter(this); }
    ~MenuCounter() override { qApp->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *menu = qobject_cast<QMenu *>(watched);
        if (menu && event->type() == QEvent::Show && !qobject_cast<QMenu *>(menu->parentWidget())) {
            if (++m_count > 1)
                QTimer::singleShot(0, menu, [menu] { menu->close(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_count = 0;
};

} // namespace QueloraTest

#endif
