/*
 * Runs a private dbus-daemon and offers on it the service that tells programs where the
 * accessibility bus is, answering with that same daemon's address. The constructor starts the
 * daemon and puts its address into the environment; announce() then registers the service. A
 * failed start leaves its reason in m_failure, and announce() does nothing after that.
 */
#include "accessibilitybus.h"

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>

namespace
{
// What a desktop's accessibility service answers: where the bus for
// accessibility is. This bus serves for both.
class BusService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

public:
    explicit BusService(const QString &address)
        : m_address(address)
    {
    }

public Q_SLOTS:
    QString GetAddress() const { return m_address; }

private:
    QString m_address;
};
}

namespace QueloraTest
{
AccessibilityBus::AccessibilityBus()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        m_failure = QStringLiteral("dbus-daemon is not installed");
        return;
    }
    m_daemon = std::make_unique<QProcess>();
    // Without forking, the daemon stays this object's child and can be stopped by the destructor;
    // its address arrives on standard output.
    m_daemon->start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon->waitForStarted() || !m_daemon->waitForReadyRead(10000)) {
        m_failure = QStringLiteral("dbus-daemon did not start");
        return;
    }
    m_address = QString::fromLocal8Bit(m_daemon->readLine()).trimmed();
    // Has to be set before the first use of QDBusConnection::sessionBus(), which connects to the
    // address found then and keeps that connection.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toLocal8Bit());
    // Qt's bridge otherwise waits for a screen reader to say it is enabled.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
}

AccessibilityBus::~AccessibilityBus()
{
    m_service.reset();
    if (m_daemon && m_daemon->state() != QProcess::NotRunning) {
        m_daemon->terminate();
        if (!m_daemon->waitForFinished(5000))
            m_daemon->kill();
        // Also collects the process after kill(), so the QProcess is not destroyed while it runs.
        m_daemon->waitForFinished(5000);
    }
}

void AccessibilityBus::announce()
{
    if (!m_failure.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    m_service = std::make_unique<BusService>(m_address);
    if (!bus.isConnected() || !bus.registerObject(QStringLiteral("/org/a11y/bus"), m_service.get(), QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.a11y.Bus")))
        m_failure = QStringLiteral("the accessibility service could not be offered on the private bus");
}
}

#include "accessibilitybus.moc"
