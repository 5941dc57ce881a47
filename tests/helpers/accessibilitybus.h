#ifndef QUELORA_TEST_ACCESSIBILITYBUS_H
#define QUELORA_TEST_ACCESSIBILITYBUS_H

#include <QString>

#include <memory>

class QObject;
class QProcess;

namespace QueloraTest
{
// A private D-Bus session bus that says an assistive technology listens, so
// that Qt's accessibility bridge turns on and QAccessible::isActive() is true:
// only then does Qt deliver accessibility events (to the handler a test
// installs with QAccessible::installUpdateHandler()). Create it in main(),
// before the application object, so that Qt finds the bus when it first
// asks for one; it ends with the program.
class AccessibilityBus
{
public:
    AccessibilityBus();
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus &) = delete;
    AccessibilityBus &operator=(const AccessibilityBus &) = delete;

    // Why the bus could not be had (no dbus-daemon), empty when it runs.
    QString failure() const { return m_failure; }
    // Offers the bus's service; call once the application object exists.
    void announce();

private:
    std::unique_ptr<QProcess> m_daemon;
    std::unique_ptr<QObject> m_service;
    QString m_address;
    QString m_failure;
};
}

#endif
