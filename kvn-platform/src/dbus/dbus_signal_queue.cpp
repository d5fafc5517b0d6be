/*
 * Turns Qt's signal delivery into a blocking read: the forwarder's callback appends to a queue,
 * and `next` runs a nested event loop on the calling thread until that queue holds something, the
 * time is up or the connection is gone.
 */
#include "dbus/dbus_signal_queue.h"

#include <QDBusError>
#include <QEventLoop>
#include <QTimer>

#include "dbus/previewer_signals.h"

namespace kvn {

DBusSignalQueue::DBusSignalQueue(QDBusConnection connection, const QString& service, const QString& path,
                                 const QString& interface, const QString& member)
    : connection_(std::move(connection)), service_(service), path_(path), interface_(interface), member_(member) {
    receiver_ = std::make_unique<DBusSignalForwarder>([this](const QDBusMessage& message) {
        queue_.push_back(message);
        // Outside `next` there is no loop to end; the message then waits in the queue for the next
        // call.
        if (loop_) loop_->quit();
    });
    subscribed_ = connection_.connect(service_, path_, interface_, member_, receiver_.get(), SLOT(deliver(QDBusMessage)));
}

DBusSignalQueue::~DBusSignalQueue() {
    if (subscribed_)
        connection_.disconnect(service_, path_, interface_, member_, receiver_.get(), SLOT(deliver(QDBusMessage)));
}

DBusSignalQueue::End DBusSignalQueue::next(std::optional<std::chrono::milliseconds> limit, QDBusMessage& message) {
    // Without a limit the deadline is never looked at.
    const auto deadline = std::chrono::steady_clock::now() + limit.value_or(std::chrono::milliseconds(0));
    QEventLoop loop;
    QTimer wake;
    wake.setSingleShot(true);
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    loop_ = &loop;
    // Clears `loop_` on every return, since a later delivery would otherwise quit a loop that no
    // longer exists.
    struct Unset {
        QEventLoop*& loop;
        ~Unset() { loop = nullptr; }
    } unset{loop_};
    // A message already queued is handed out first, even when the connection has broken or the
    // limit is zero.
    while (queue_.empty()) {
        if (!connection_.isConnected()) return End::disconnected;
        // The longest sleep before the connection is looked at again. With a limit of 600 ms the
        // waits are about 250, 250 and 100 ms.
        auto wait = std::chrono::milliseconds(250);
        if (limit) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // The cast drops fractions, so less than a whole millisecond left counts as timed out.
            if (left <= std::chrono::milliseconds(0)) return End::timed_out;
            wait = std::min(wait, left);
        }
        // Wakes for a delivered signal or, at the latest, to look at the connection and the
        // clock again.
        wake.start(wait);
        loop.exec();
    }
    message = queue_.front();
    queue_.pop_front();
    return End::message;
}

QDBusMessage call_with_limit(QDBusConnection& connection, const QDBusMessage& call, std::chrono::milliseconds limit) {
    return connection.call(call, QDBus::Block, static_cast<int>(limit.count()));
}

std::string dbus_error_text(const QDBusMessage& reply) {
    const QString name = reply.errorName();
    const QString text = reply.errorMessage();
    if (text.isEmpty()) return name.toStdString();
    if (name.isEmpty()) return text.toStdString();
    return (name + QStringLiteral(": ") + text).toStdString();
}

}  // namespace kvn
