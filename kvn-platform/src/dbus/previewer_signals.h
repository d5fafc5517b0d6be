#pragma once

#include <QDBusMessage>
#include <QObject>

#include <functional>
#include <optional>

#include "dbus/previewer_worker.h"

namespace kvn {

// Hands every D-Bus signal it is connected to, as the whole message, to a callback. QtDBus
// delivers through the event loop of the thread this object lives on, so that thread must run
// one.
class DBusSignalForwarder : public QObject {
    Q_OBJECT

public:
    explicit DBusSignalForwarder(std::function<void(const QDBusMessage&)> callback);

public Q_SLOTS:
    // Takes only the message, so QtDBus passes on every body and the callback judges it.
    void deliver(const QDBusMessage& message);

private:
    std::function<void(const QDBusMessage&)> callback_;
};

// The previewer's visibility from a PropertiesChanged signal (body sa{sv}as) of its
// second-version interface with a boolean "Visible"; nothing for any other message.
std::optional<PreviewerVisibility> read_previewer_visibility(const QDBusMessage& message);

// The arrow of a SelectionEvent signal (body u, or a structure holding that u); nothing for
// the focus-chain directions 0 and 1, for values above 5 and for any other body.
std::optional<PreviewerArrow> read_previewer_arrow(const QDBusMessage& message);

}  // namespace kvn
