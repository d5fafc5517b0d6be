#pragma once

// The signals of one subscription, read one by one on a worker thread: a blocking wait with a
// time limit that also ends when the bus connection breaks.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

class QEventLoop;

namespace kvn {

class DBusSignalForwarder;

class DBusSignalQueue {
public:
    // Subscribes on the calling thread, whose event loop the waits run. QtDBus delivers only
    // signals whose sender owns `service` at the time.
    DBusSignalQueue(QDBusConnection connection, const QString& service, const QString& path, const QString& interface,
                    const QString& member);
    ~DBusSignalQueue();
    DBusSignalQueue(const DBusSignalQueue&) = delete;
    DBusSignalQueue& operator=(const DBusSignalQueue&) = delete;

    bool subscribed() const { return subscribed_; }

    enum class End { message, timed_out, disconnected };
    // The next signal; none with the reason when the limit passed or the connection broke
    // first. No limit waits for as long as the connection lasts.
    End next(std::optional<std::chrono::milliseconds> limit, QDBusMessage& message);

private:
    QDBusConnection connection_;
    QString service_, path_, interface_, member_;
    std::deque<QDBusMessage> queue_;
    std::unique_ptr<DBusSignalForwarder> receiver_;
    QEventLoop* loop_ = nullptr;
    bool subscribed_ = false;
};

// A method call with a reply limit; the reply, or an error message when it failed or timed out.
QDBusMessage call_with_limit(QDBusConnection& connection, const QDBusMessage& call, std::chrono::milliseconds limit);

// "name: message" of an error reply, or the message alone.
std::string dbus_error_text(const QDBusMessage& reply);

}  // namespace kvn
