#include "dbus/a11y_bus_check.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/child_process.h"
#include "dbus/tray_host_check.h"

namespace kvn {

A11yBusAnswer ask_a11y_bus(const std::string& bus_address, int timeout_ms) {
    const std::optional<std::string> address = bus_address.empty() ? session_bus_address() : bus_address;
    if (!address) return A11yBusAnswer::absent;
    static std::atomic<unsigned> connections{0};
    const QString name = QStringLiteral("kvn-a11y-check-%1").arg(++connections);
    A11yBusAnswer answer = A11yBusAnswer::absent;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(*address), name);
        if (bus.isConnected()) {
            QDBusMessage owned = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
            owned.setArguments({QStringLiteral("org.a11y.Bus")});
            const QDBusMessage has = bus.call(owned, QDBus::Block, timeout_ms);
            const QList<QVariant> values = has.arguments();
            if (has.type() == QDBusMessage::ReplyMessage && values.size() == 1 && values.constFirst().toBool()) {
                // The very property the toolkit reads first.
                QDBusMessage get = QDBusMessage::createMethodCall(
                    QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                    QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
                get.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("ScreenReaderEnabled")});
                const QDBusMessage reply = bus.call(get, QDBus::Block, timeout_ms);
                const bool silent = reply.type() == QDBusMessage::ErrorMessage &&
                                    (reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NoReply") ||
                                     reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.Timeout"));
                answer = silent ? A11yBusAnswer::silent : A11yBusAnswer::answers;
            }
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return answer;
}

void keep_toolkit_off_a11y_bus() {
    // Only for our toolkit: the programs the menu starts reach the screen reader as before.
    const char* before = std::getenv("AT_SPI_BUS_ADDRESS");
    keep_from_children("AT_SPI_BUS_ADDRESS", before ? std::optional<std::string>(before) : std::nullopt);
    qputenv("AT_SPI_BUS_ADDRESS", "unix:path=/dev/null");
}

}  // namespace kvn
