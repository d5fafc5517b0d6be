#pragma once

#include <QDBusConnection>
#include <QString>
#include <QVariant>

namespace kvn {

// A session-bus connection of its own for one exchange or one listener, closed when this ends.
// The bus is the one the environment names at this moment (no bus is started for it).
// Connecting blocks until the bus daemon answers: worker threads only.
class OwnBusConnection {
public:
    // `purpose` names the connection inside the process ("kvn-<purpose>-<n>").
    explicit OwnBusConnection(const char* purpose);
    ~OwnBusConnection();
    OwnBusConnection(const OwnBusConnection&) = delete;
    OwnBusConnection& operator=(const OwnBusConnection&) = delete;

    bool connected() const { return connection_.isConnected(); }
    QDBusConnection& connection() { return connection_; }

private:
    QString name_;
    QDBusConnection connection_;
};

// The value inside any number of nested D-Bus variants.
QVariant innermost_variant(QVariant value);

}  // namespace kvn
