#include "dbus/tray_host_check.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <sys/stat.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "lib/main_thread.h"
#include "lib/thread.h"
#include "x11/qt_x11_link.h"

namespace kvn {

namespace {

constexpr std::int8_t tray_answer_unknown = -1;

// A D-Bus address value keeps only these bytes as they are.
std::string escape_bus_address_value(const std::string& value) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string escaped;
    for (unsigned char c : value) {
        bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                     c == '_' || c == '/' || c == '.' || c == '\\' || c == '*';
        if (plain) {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 0xf];
        }
    }
    return escaped;
}

TrayWatcherAnswer read_host_registered(const QDBusConnection& bus, int timeout_ms) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments({QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("IsStatusNotifierHostRegistered")});
    QDBusMessage reply = bus.call(get, QDBus::Block, timeout_ms);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QDBusError::ErrorType error = QDBusError(reply).type();
        return error == QDBusError::NoReply || error == QDBusError::Timeout ? TrayWatcherAnswer::silent
                                                                            : TrayWatcherAnswer::no_host;
    }
    // A copy of the list: a reference into the temporary one would outlive it.
    const QList<QVariant> arguments = reply.arguments();
    if (reply.type() != QDBusMessage::ReplyMessage || arguments.size() != 1) return TrayWatcherAnswer::no_host;
    const QVariant& wrapped = arguments.constFirst();
    if (wrapped.metaType() != QMetaType::fromType<QDBusVariant>()) return TrayWatcherAnswer::no_host;
    const QVariant value = wrapped.value<QDBusVariant>().variant();
    return value.metaType() == QMetaType::fromType<bool>() && value.toBool() ? TrayWatcherAnswer::host
                                                                             : TrayWatcherAnswer::no_host;
}

struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};

// The toolkit's D-Bus connections are torn down with its static data when the process ends;
// a check still asking then would touch freed memory. Each ask holds this shared; the exit
// hook, registered just after the toolkit's D-Bus data is made (so it runs before that goes),
// waits for an ask in flight (one call's time limit at most) and lets no later one begin.
struct TrayBusUse {
    std::shared_timed_mutex mutex;
    std::atomic<bool> closed{false};
};

TrayBusUse& tray_bus_use() {
    static auto* use = new TrayBusUse();  // the exit hook may run while statics go
    return *use;
}

void close_tray_bus_use() {
    TrayBusUse& use = tray_bus_use();
    use.closed = true;
    // An ask under way ends within its limit; one whose reply the ending process no longer
    // delivers would hold the end for good, and is left to it.
    std::unique_lock lock(use.mutex, std::defer_lock);
    (void)lock.try_lock_for(std::chrono::seconds(2));
}

}  // namespace

struct TrayHostCheck::Shared {
    std::atomic<std::int8_t> answer{tray_answer_unknown};
    std::mutex mutex;
    bool alive = true;
    std::vector<std::function<void(bool)>> callbacks;
};

std::optional<std::string> session_bus_address() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return std::nullopt;
    std::string socket = (std::filesystem::path(runtime) / "bus").string();
    struct stat info {};
    if (::stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return std::nullopt;
    return "unix:path=" + escape_bus_address_value(socket);
}

TrayWatcherAnswer ask_tray_watcher(const std::string& bus_address, int timeout_ms) {
    std::optional<std::string> address = bus_address.empty() ? session_bus_address() : bus_address;
    if (!address) return TrayWatcherAnswer::no_host;
    static std::atomic<unsigned> connections{0};
    const QString name = QStringLiteral("kvn-tray-check-%1").arg(++connections);
    TrayWatcherAnswer answer = TrayWatcherAnswer::no_host;
    static std::once_flag exit_hook;
    std::call_once(exit_hook, [] {
        // A connection by name makes the toolkit's D-Bus data, which then goes after the hook.
        { const QDBusConnection none(QStringLiteral("kvn-tray-check-none")); }
        std::atexit(close_tray_bus_use);
    });
    TrayBusUse& use = tray_bus_use();
    std::shared_lock lock(use.mutex);
    if (use.closed) return answer;  // the process ends
    // A thread that came to ask only while the process ended, its application already going:
    // the toolkit's D-Bus thread no longer serves a connection, which would wait for good, and
    // the exit hook with it.
    if (!QCoreApplication::instance() || QCoreApplication::closingDown()) return answer;
    {
        // A private connection of its own, so a stuck watcher holds up nothing else.
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(*address), name);
        if (bus.isConnected()) answer = read_host_registered(bus, timeout_ms);
    }
    QDBusConnection::disconnectFromBus(name);
    return answer;
}

bool query_tray_host(const std::string& bus_address, int timeout_ms) {
    return ask_tray_watcher(bus_address, timeout_ms) == TrayWatcherAnswer::host;
}

std::string x11_system_tray_selection() {
    // Only the screen number of the name in DISPLAY; nothing is connected.
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen)) screen = 0;
    std::free(host);
    return "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
}

bool x11_system_tray_owned() {
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return false;
    }
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    bool owned = false;
    std::unique_ptr<xcb_intern_atom_reply_t, XcbFree> atom(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    if (atom) {
        std::unique_ptr<xcb_get_selection_owner_reply_t, XcbFree> owner(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr));
        owned = owner && owner->owner != XCB_NONE;
    }
    xcb_disconnect(c);
    return owned;
}

TrayHostCheck::TrayHostCheck(Options options) : options_(std::move(options)), shared_(std::make_shared<Shared>()) {}

TrayHostCheck::~TrayHostCheck() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_ && thread_->joinable()) thread_->join();
    std::lock_guard lock(shared_->mutex);
    shared_->alive = false;
    shared_->callbacks.clear();
}

std::optional<bool> TrayHostCheck::registered() {
    {
        std::lock_guard lock(mutex_);
        wanted_ = true;
        if (!thread_) thread_ = start_named_thread("tray-check", [this] { run(); });
    }
    wake_.notify_one();
    std::int8_t answer = shared_->answer.load();
    if (answer == tray_answer_unknown) return std::nullopt;
    return answer == 1;
}

void TrayHostCheck::on_change(std::function<void(bool)> callback) {
    std::lock_guard lock(shared_->mutex);
    shared_->callbacks.push_back(std::move(callback));
}

void TrayHostCheck::run() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return wanted_ || stopping_; });
            if (stopping_) return;
            wanted_ = false;
        }
        const TrayWatcherAnswer answer = ask_tray_watcher(options_.bus_address, options_.call_timeout_ms);
        const bool registered = answer == TrayWatcherAnswer::host ||
                                (answer == TrayWatcherAnswer::no_host && options_.x11_system_tray && x11_system_tray_owned());
        std::int8_t previous = shared_->answer.exchange(registered ? 1 : 0);
        if (previous == (registered ? 1 : 0)) continue;
        post_to_main_thread([shared = shared_, registered] {
            std::vector<std::function<void(bool)>> callbacks;
            {
                std::lock_guard lock(shared->mutex);
                if (!shared->alive) return;
                callbacks = shared->callbacks;
            }
            for (const auto& callback : callbacks) callback(registered);
        });
    }
}

TrayHostCheck& tray_host_check() {
    // Leaked on purpose: its thread may still be asking while static destructors run.
    static auto* check = [] {
        TrayHostCheck::Options options;
        options.x11_system_tray = qt_uses_x11();
        return new TrayHostCheck(std::move(options));
    }();
    return *check;
}

std::optional<bool> tray_host_registered() {
    return tray_host_check().registered();
}

}  // namespace kvn
