#include "linux/bus_connection.h"

#include <QDBusVariant>

#include <atomic>

namespace kvn {

namespace {

std::atomic<unsigned> connection_count{0};

}  // namespace

OwnBusConnection::OwnBusConnection(const char* purpose)
    : name_(QStringLiteral("kvn-%1-%2").arg(QLatin1String(purpose)).arg(connection_count.fetch_add(1))),
      connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_)) {}

OwnBusConnection::~OwnBusConnection() {
    QDBusConnection::disconnectFromBus(name_);
}

QVariant innermost_variant(QVariant value) {
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

}  // namespace kvn
