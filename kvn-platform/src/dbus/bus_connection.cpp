/*
 * Gives each holder a session-bus connection under a process-wide unique name, so that closing one
 * by name never closes another.
 */
#include "dbus/bus_connection.h"

#include <QDBusVariant>

#include <atomic>

#include "dbus/tray_host_check.h"

namespace kvn {

namespace {

std::atomic<unsigned> connection_count{0};

// The session bus as the environment names it now; never one started for the purpose.
QDBusConnection connect_session_bus(const QString& name) {
    const auto address = session_bus_address();
    // No connection was ever registered under this fresh name, so the object returned is a
    // disconnected one and `connected()` gives false.
    if (!address) return QDBusConnection(name);
    return QDBusConnection::connectToBus(QString::fromStdString(*address), name);
}

}  // namespace

OwnBusConnection::OwnBusConnection(const char* purpose)
    : name_(QStringLiteral("kvn-%1-%2").arg(QLatin1String(purpose)).arg(connection_count.fetch_add(1))),
      connection_(connect_session_bus(name_)) {}

OwnBusConnection::~OwnBusConnection() {
    QDBusConnection::disconnectFromBus(name_);
}

// A value that is no D-Bus variant comes back unchanged.
QVariant innermost_variant(QVariant value) {
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

}  // namespace kvn
