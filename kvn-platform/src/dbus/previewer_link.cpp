/*
 * Links the program to the desktop's file previewer without making callers wait for the bus. The
 * first request starts the thread "sushi", which looks for the service, subscribes to its signals
 * and then works through the commands that show_file, follow_selection and close put into a
 * channel. Signals come back on listener threads, which update the shared visibility, pass on
 * arrows and track whether the service still owns its name. Two sequence numbers in the shared
 * state, last shown and last closed, record whether a preview is open. The mutex guards the
 * channel's sender and the start of the worker.
 */
#include "dbus/previewer_link.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QThread>

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "lib/thread.h"
#include "base/session_kind.h"
#include "dbus/previewer_names.h"
#include "dbus/previewer_signals.h"
#include "log/log.h"

namespace kvn {

namespace {

// Blocks for at most timeout_ms. A timeout or refusal comes back as an error message, so callers
// must check the type before they read arguments.
QDBusMessage ask_bus_daemon(const QDBusConnection& bus, const QString& member, const QVariantList& arguments,
                            int timeout_ms) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), member);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, timeout_ms);
}

// A timeout, an error or an unexpected body all count as not running.
bool previewer_running(const QDBusConnection& bus, int timeout_ms) {
    QDBusMessage owned = ask_bus_daemon(bus, QStringLiteral("NameHasOwner"), {QString(previewer_service)}, timeout_ms);
    return owned.type() == QDBusMessage::ReplyMessage && owned.arguments().size() == 1 &&
           owned.arguments()[0].metaType() == QMetaType::fromType<bool>() && owned.arguments()[0].toBool();
}

// A previewer that is not running yet but can be started by the bus counts as there.
bool previewer_startable(const QDBusConnection& bus, int timeout_ms) {
    QDBusMessage startable = ask_bus_daemon(bus, QStringLiteral("ListActivatableNames"), {}, timeout_ms);
    if (startable.type() != QDBusMessage::ReplyMessage || startable.arguments().size() != 1) return false;
    return startable.arguments()[0].toStringList().contains(previewer_service, Qt::CaseSensitive);
}

// A message that does not parse leaves the last known visibility in place. Relaxed order is enough
// for the value alone; it does not order other data.
void watch_previewer_visibility(PreviewerShared& shared, const QDBusMessage& message) {
    if (auto visibility = read_previewer_visibility(message)) {
        shared.previewer_visibility.store(*visibility, std::memory_order_relaxed);
    }
}

void forward_previewer_arrows(const PreviewerShared& shared, const QDBusMessage& message) {
    if (auto arrow = read_previewer_arrow(message)) shared.forward_arrow(*arrow);
}

// One signal, received on a thread of its own that runs an event loop: by default one of the
// previewer's.
class SignalListener {
public:
    SignalListener(QDBusConnection bus, QString interface, QString member, QString service = previewer_service,
                   QString path = previewer_path, QStringList arguments = {})
        : bus_(std::move(bus)),
          interface_(std::move(interface)),
          member_(std::move(member)),
          service_(std::move(service)),
          path_(std::move(path)),
          arguments_(std::move(arguments)) {}

    // The order matters: the bus must stop delivering first, then the event loop ends and the
    // thread is waited for, because destroying a running QThread aborts the program. receiver_ is
    // declared after thread_, so it is destroyed first, when its thread has already finished.
    ~SignalListener() {
        if (receiver_) {
            bus_.disconnect(service_, path_, interface_, member_, arguments_, QString(), receiver_.get(),
                            SLOT(deliver(QDBusMessage)));
        }
        thread_.quit();
        thread_.wait();
    }

    SignalListener(const SignalListener&) = delete;
    SignalListener& operator=(const SignalListener&) = delete;

    // False when the bus refused the subscription; a thread that cannot start is logged and
    // leaves the signal unheard.
    bool start(const char* thread_name, std::function<void(const QDBusMessage&)> callback) {
        // Set before the start, since QThread takes the system thread's name from the object name
        // at that moment.
        thread_.setObjectName(QString::fromLatin1(thread_name));
        thread_.start();
        if (!thread_.isRunning()) {
            log_line("Thread {} nicht gestartet: QThread::start", thread_name);
            return true;
        }
        auto receiver = std::make_unique<DBusSignalForwarder>(std::move(callback));
        // Done before connecting, so that the very first signal already runs the callback on the
        // listener thread and not on the one that set it up.
        receiver->moveToThread(&thread_);
        if (!bus_.connect(service_, path_, interface_, member_, arguments_, QString(), receiver.get(),
                          SLOT(deliver(QDBusMessage)))) {
            return false;
        }
        // Kept only once the subscription stands, so a non-null receiver_ tells the destructor
        // that there is something to disconnect.
        receiver_ = std::move(receiver);
        return true;
    }

private:
    QDBusConnection bus_;
    QString interface_;
    QString member_;
    QString service_;
    QString path_;
    QStringList arguments_;
    QThread thread_;
    std::unique_ptr<DBusSignalForwarder> receiver_;
};

// Groups the three subscriptions, so destroying this object ends all their threads. The flag
// `present` is captured by reference and must outlive it; here it is the link's running_.
class PreviewerListeners {
public:
    // `present` follows whether the previewer holds its name on the bus.
    PreviewerListeners(const QDBusConnection& bus, const std::shared_ptr<PreviewerShared>& shared,
                       std::atomic<bool>& present)
        : visible_(bus, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged")),
          arrows_(bus, previewer_v2_interface, QStringLiteral("SelectionEvent")),
          owner_(bus, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"),
                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                 {QString(previewer_service)}) {
        // The signal carries name, old owner and new owner. A third argument such as ":1.77" means
        // the previewer has arrived, an empty one that it has left.
        owner_.start("sushi-owner", [&present](const QDBusMessage& message) {
            const QVariantList arguments = message.arguments();
            if (arguments.size() == 3 && arguments[0].toString() == QString(previewer_service))
                present.store(!arguments[2].toString().isEmpty());
        });
        // Without the visibility signal the previewer is taken to send no arrows either.
        if (!visible_.start("sushi-visible", [shared](const QDBusMessage& message) {
                watch_previewer_visibility(*shared, message);
            })) {
            return;
        }
        arrows_.start("sushi-arrows",
                      [shared](const QDBusMessage& message) { forward_previewer_arrows(*shared, message); });
    }

private:
    SignalListener visible_;
    SignalListener arrows_;
    SignalListener owner_;
};

// Writes the window in hexadecimal, so 255 becomes "x11:ff". Window 0 stands for no parent.
std::string parent_handle_for(std::uint32_t window) {
    return window == 0 ? std::string() : fmt::format("x11:{:x}", window);
}

}  // namespace

PreviewerLink::PreviewerLink(std::shared_ptr<PreviewerShared> shared, PreviewerLinkOptions options)
    : shared_(std::move(shared)), options_(std::move(options)) {}

// Resetting the sender must come before the join, as it is what tells the worker here that no more
// commands come. The thread is moved out under the lock and joined after the lock is released.
PreviewerLink::~PreviewerLink() {
    std::optional<std::thread> worker;
    {
        std::lock_guard lock(mutex_);
        commands_.reset();
        worker = std::move(worker_);
    }
    if (worker && worker->joinable()) worker->join();
}

void PreviewerLink::listener_once() {
    std::lock_guard lock(mutex_);
    // Any state but not_started means the set-up was already begun, also when it failed, so it is
    // not tried a second time.
    if (state_.load() != PreviewerLinkState::not_started) return;
    auto [sender, receiver] = make_channel<PreviewerCommand>();
    auto commands = std::make_shared<Receiver<PreviewerCommand>>(std::move(receiver));
    // Stored before the thread starts, because run() writes the final state and a later store here
    // could overwrite it.
    state_.store(PreviewerLinkState::connecting);
    worker_ = start_named_thread("sushi", [this, commands] { run(*commands); });
    if (!worker_) {
        state_.store(PreviewerLinkState::unavailable);
        return;
    }
    commands_ = std::move(sender);
}

void PreviewerLink::run(Receiver<PreviewerCommand>& commands) {
    static std::atomic<unsigned> connections{0};
    QString private_name;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!options_.bus_address.empty()) {
        // Qt returns the existing connection when a name is used twice, so the counter gives each
        // link with its own bus address a fresh one, starting at "kvn-previewer-1".
        private_name = QStringLiteral("kvn-previewer-%1").arg(++connections);
        bus = QDBusConnection::connectToBus(QString::fromStdString(options_.bus_address), private_name);
    }
    // Whether it runs is asked only when the bus cannot start it, which saves a round trip in the
    // usual case.
    const bool startable = bus.isConnected() && previewer_startable(bus, options_.setup_timeout_ms);
    if (bus.isConnected() && (startable || previewer_running(bus, options_.setup_timeout_ms))) {
        // One the bus can start again counts as there when it left; another only while it runs.
        startable_.store(startable);
        // Set before the listeners start, so that an owner change they hear corrects this value
        // and is not overwritten by it.
        running_.store(true);
        PreviewerListeners listeners(bus, shared_, running_);
        // Asks again now that the subscription stands: a previewer that left between the first
        // question and the subscription would have sent its signal unheard. One the bus can start
        // needs no such check.
        if (!startable && !previewer_running(bus, options_.setup_timeout_ms)) running_.store(false);
        state_.store(PreviewerLinkState::available);
        // Serves the commands on this thread. The listeners live in the same block, so they stay
        // subscribed meanwhile and are gone before a private connection is closed below.
        previewer_worker(std::move(commands), bus, shared_, options_.worker);
    } else {
        // Closed before the state is published, so commands are refused from then on instead of
        // waiting in a queue nobody reads.
        commands.close();
        state_.store(PreviewerLinkState::unavailable);
    }
    if (!private_name.isEmpty()) QDBusConnection::disconnectFromBus(private_name);
}

// The lock is needed because listener_once and the destructor replace or reset the sender.
bool PreviewerLink::send(PreviewerCommand command) {
    std::lock_guard lock(mutex_);
    return commands_.send(std::move(command));
}

bool PreviewerLink::previewer_present() const {
    return state() == PreviewerLinkState::available && (startable_.load() || running_.load());
}

// The first call normally returns false, because the set-up it starts is still connecting; the
// built-in preview serves that time.
bool PreviewerLink::show_file(std::string uri, std::uint32_t menu_window) {
    listener_once();
    // Gone from the bus: the built-in preview shows the file until it is back.
    if (!previewer_present()) return false;
    PreviewerShared& shared = *shared_;
    // One above both numbers, so the new preview counts as newer than the last opening and the
    // last closing: shown 4 and closed 4 give 5. Shown 5 above closed 4 then stands for an open
    // preview.
    std::uint64_t seq = std::max(shared.previewer_shown_seq.load(std::memory_order_relaxed),
                                 shared.previewer_closed_seq.load(std::memory_order_relaxed)) + 1;
    shared.previewer_shown_seq.store(seq, std::memory_order_relaxed);
    PreviewerShow show{
        .uri = std::move(uri),
        .parent_handle = parent_handle_for(menu_window),
        // Under XWayland the previewer cannot be stacked above a kept-above menu.
        .lower_menu = menu_window != 0 && wayland_session(),
        .menu_window = menu_window,
        .seq = seq,
    };
    if (send(std::move(show))) return true;
    // Nothing reached the previewer, so nothing is open.
    shared.previewer_closed_seq.store(seq, std::memory_order_relaxed);
    return false;
}

bool PreviewerLink::follow_selection(std::string uri) {
    listener_once();
    if (state() != PreviewerLinkState::available || !shared_->desktop_preview_active()) return false;
    // Keeps the current sequence number, as a new selection belongs to the same opening. A closing
    // recorded for that number therefore covers this command too.
    return send(PreviewerShow{
        .uri = std::move(uri),
        .parent_handle = std::nullopt,
        .lower_menu = false,
        .menu_window = 0,
        .seq = shared_->previewer_shown_seq.load(std::memory_order_relaxed),
    });
}

void PreviewerLink::close() {
    if (!shared_->desktop_preview_active()) return;
    listener_once();
    // Marks the preview as closed before the command is queued, so callers see it closed at once
    // and need not wait for the worker. The result of send is ignored for the same reason.
    shared_->previewer_closed_seq.store(shared_->previewer_shown_seq.load(std::memory_order_relaxed),
                                        std::memory_order_relaxed);
    send(PreviewerClose{});
}

namespace {
// Leaked on purpose, like the link: its threads may still run while static destructors do.
const std::shared_ptr<PreviewerShared>& process_previewer_shared() {
    static auto* shared = new std::shared_ptr<PreviewerShared>(std::make_shared<PreviewerShared>());
    return *shared;
}
}  // namespace

PreviewerShared& previewer_shared() {
    return *process_previewer_shared();
}

// Uses the same shared state as previewer_shared(), so an arrow hook set before the link exists is
// kept. The default options choose the session bus.
PreviewerLink& previewer_link() {
    static auto* link = new PreviewerLink(process_previewer_shared());
    return *link;
}

bool desktop_preview_active() {
    return previewer_shared().desktop_preview_active();
}

void set_previewer_arrow_hook(PreviewerArrowHook hook) {
    previewer_shared().set_previewer_arrow_hook(std::move(hook));
}

// Calling this early gives the set-up time to decide before the first file is to be shown.
void previewer_listener_once() {
    previewer_link().listener_once();
}

}  // namespace kvn
