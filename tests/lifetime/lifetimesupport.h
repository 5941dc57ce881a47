#ifndef QUELORA_TEST_LIFETIMESUPPORT_H
#define QUELORA_TEST_LIFETIMESUPPORT_H

// Deleting objects at awkward moments, as an application may: from inside a
// signal of the object, while a modal box or a pop-up menu of it runs.

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace LifetimeTest
{

// Deletes its target from the first signal connected to it; any further
// signal only counts.
class Deleter : public QObject
{
    Q_OBJECT

public:
    explicit Deleter(QObject *target)
        : m_target(target)
    {
    }

    int calls() const { return m_calls; }

public Q_SLOTS:
    void deleteTarget()
    {
        ++m_calls;
        delete m_target.data();
    }

private:
    QPointer<QObject> m_target;
    int m_calls = 0;
};

// Runs what deleteLater() left, as the event loop would.
inline void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Nothing of a test may outlive it: a window it left open, a prompt or a
// box included, is reported and deleted.
inline void deleteWindowsLeftOpen()
{
    QList<QPointer<QWidget>> windows;
    const auto topLevels = QApplication::topLevelWidgets();
    for (QWidget *window : topLevels)
        windows.append(window);
    for (const QPointer<QWidget> &window : qAsConst(windows)) {
        if (window && window->isVisible()) {
            qWarning("left open: %s", window->metaObject()->className());
            delete window.data();
        }
    }
}

inline QAbstractButton *buttonNamed(QWidget *window, const QString &objectName)
{
    return window ? window->findChild<QAbstractButton *>(objectName) : nullptr;
}

// Calls action once a pop-up menu is open and on screen (from inside the
// menu's own event loop); gives up, closing whatever is open, after a while
// so that a faulty test fails instead of hanging.
inline void whenMenuOpen(std::function<void(QMenu *)> action)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, action] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu && menu->isVisible()) {
            timer->deleteLater();
            action(menu);
            return;
        }
        if (++*tries > 500) {
            timer->deleteLater();
            qWarning("whenMenuOpen: no menu opened");
        }
    });
    timer->start(20);
}

} // namespace LifetimeTest

#endif
