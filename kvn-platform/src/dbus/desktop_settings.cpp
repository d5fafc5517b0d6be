/*
 * Keeps the last answer for three desktop settings in atomics, so that asking never waits, and
 * refreshes them on detached threads. An `ask` returns the cached value and starts a query if none
 * of that kind runs; the query stores its result and posts the signals to the main thread. A
 * listener on a thread of its own turns the portal's change signals into further queries through
 * `ask_again`. The watch ties this to the main thread: it receives the signals, starts the
 * listener and sets off the first queries.
 */
#include "dbus/desktop_settings.h"

#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <memory>

#include "xdg/desktop_entry.h"
#include "read/folder_read.h"
#include "platform/linux_platform.h"
#include "lib/thread.h"
#include "text/utf8.h"
#include "base/command_output.h"
#include "dbus/bus_connection.h"
#include "log/log.h"
#include "log/timed_step.h"

namespace kvn {

namespace {

const QString interface_schema = QStringLiteral("org.gnome.desktop.interface");
const QString text_scale_key = QStringLiteral("text-scaling-factor");
const QString animations_key = QStringLiteral("enable-animations");
const QString show_hidden_key = QStringLiteral("show-hidden");
// The GTK 4 choice first: that is the file chooser a current desktop shows.
const QString chooser_schemas[] = {QStringLiteral("org.gtk.gtk4.Settings.FileChooser"),
                                   QStringLiteral("org.gtk.Settings.FileChooser")};

// A desktop that hangs keeps a query thread at most this long per question.
constexpr std::chrono::milliseconds query_limit{10000};

// Text of white space alone gives an empty view.
std::string_view trim_ascii_space(std::string_view text) {
    constexpr std::string_view space = " \t\n\f\r";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::optional<float> limited_scale(double value) {
    // NaN would pass through `clamp` unchanged, so it is refused first, and infinity with it. A
    // finite 5.0 becomes 3.0, and 0.1 becomes 0.5.
    if (!std::isfinite(value)) return std::nullopt;
    return std::clamp(static_cast<float>(value), 0.5f, 3.0f);
}

std::optional<bool> portal_bool(const QString& name_space, const QString& key) {
    const auto value = portal_setting_read(name_space, key, query_limit);
    // A value of another type counts as no answer, which lets the caller go on to its next source.
    if (!value || value->metaType() != QMetaType::fromType<bool>()) return std::nullopt;
    return value->toBool();
}

std::optional<bool> gsettings_bool(std::string_view schema, std::string_view key) {
    // An empty optional equals neither text, so a failed run ends in no answer as well.
    const auto text = gsettings_get(schema, key);
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

std::optional<float> query_text_scale() {
    // The portal comes first. A missing, non-double or non-finite value there falls through to
    // gsettings.
    if (const auto value = portal_setting_read(interface_schema, text_scale_key, query_limit);
        value && value->metaType() == QMetaType::fromType<double>()) {
        if (auto scale = limited_scale(value->toDouble())) return scale;
    }
    if (const auto text = gsettings_get("org.gnome.desktop.interface", "text-scaling-factor")) {
        double value = 0;
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        // The whole text must be a number: "1.25" is taken, while "1.25x" stops early at the "x"
        // and gives no answer.
        if (error == std::errc() && end == text->data() + text->size()) return limited_scale(value);
    }
    return std::nullopt;
}

std::optional<bool> query_show_hidden() {
    // Here gsettings is tried before the portal, unlike in the other two queries. Only a failed
    // run moves on to the next schema; a "false" for GTK 4 settles it.
    for (const QString& schema : chooser_schemas) {
        const std::string args[] = {"gsettings", "get", schema.toStdString(), "show-hidden"};
        // Any output of a successful run is an answer: only "true" shows hidden files.
        if (const auto output = command_output(args, query_limit)) return trim_ascii_space(*output) == "true";
    }
    for (const QString& schema : chooser_schemas) {
        if (const auto shown = portal_bool(schema, show_hidden_key)) return shown;
    }
    return std::nullopt;
}

// Whether the desktop wants animations; the answer stored is the wish for reduced motion.
std::optional<bool> query_reduce_motion() {
    auto animations = portal_bool(interface_schema, animations_key);
    // Asked only when the portal gave nothing; a portal answer of false stands.
    if (!animations) animations = gsettings_bool("org.gnome.desktop.interface", "enable-animations");
    if (!animations) return std::nullopt;
    return !*animations;
}

// The main thread's watch; touched on the main thread only.
QPointer<DesktopSettingsWatch>& current_watch() {
    // The QPointer turns null when the watch is destroyed, so a signal posted before that and run
    // afterwards finds no receiver and does nothing.
    static QPointer<DesktopSettingsWatch> watch;
    return watch;
}

void signal_text_scale(float scale) {
    if (DesktopSettingsWatch* watch = current_watch().data()) emit watch->text_scale_changed(scale);
}

void signal_text_scale_read(float scale) {
    if (DesktopSettingsWatch* watch = current_watch().data()) emit watch->text_scale_read(scale);
}

void signal_shows_hidden(bool shown) {
    if (DesktopSettingsWatch* watch = current_watch().data()) emit watch->shows_hidden_changed(shown);
}

void signal_reduce_motion(bool wanted) {
    if (DesktopSettingsWatch* watch = current_watch().data()) emit watch->reduce_motion_changed(wanted);
}

// One cached answer of the desktop and the query thread that refreshes it.
template <class T>
struct Answer {
    const char* thread_name;
    const char* setting;  // the desktop's key, for the log
    T fallback;           // what callers get until the desktop answered
    std::optional<T> (*query)();
    void (*stored)(T);   // on the query thread after each answer; may be null
    void (*changed)(T);  // on the main thread when what callers get changes
    void (*read)(T) = nullptr;  // on the main thread after each query, with what callers get then
    // Whoever changes this from false to true owns the query and must see that it becomes false
    // again; everyone else leaves the query to that thread.
    std::atomic<bool> running{false};
    std::atomic<bool> again{false};  // ask once more when the running query ends
    // Set after `value`: as long as it is false, callers get `fallback` and `value` means nothing.
    std::atomic<bool> known{false};
    std::atomic<T> value{};
    bool failure_logged = false;  // touched only by the thread that set `running`
};

Answer<float> text_scale{"text-scale", "text-scaling-factor", 1.0f, &query_text_scale, nullptr,
                         &signal_text_scale, &signal_text_scale_read};
Answer<bool> shows_hidden{"shown-hidden", "show-hidden", false, &query_show_hidden, &set_desktop_shows_hidden,
                          &signal_shows_hidden};
Answer<bool> reduce_motion{"reduce-motion", "enable-animations", false, &query_reduce_motion, nullptr,
                           &signal_reduce_motion};

template <class T>
T current(const Answer<T>& answer) {
    // The acquire pairs with the release store in `run_queries`: a thread that sees `known` set
    // also sees the value stored before it.
    return answer.known.load(std::memory_order_acquire) ? answer.value.load(std::memory_order_relaxed)
                                                        : answer.fallback;
}

template <class T>
void run_queries(Answer<T>& answer) {
    do {
        // Cleared before the query and not after it, so that a change reported while the query
        // runs sets it again and brings another round.
        answer.again.store(false);
        // What callers got until now, the fallback included. A first text scale of 1.0 equals the
        // fallback and so posts no `changed`, though `read` is still posted.
        const T before = current(answer);
        if (const std::optional<T> got = answer.query()) {
            answer.value.store(*got, std::memory_order_relaxed);
            answer.known.store(true, std::memory_order_release);
            answer.failure_logged = false;
            if (answer.stored) answer.stored(*got);
        } else if (answer.known.load(std::memory_order_relaxed) && !answer.failure_logged) {
            answer.failure_logged = true;
            log_line("Desktop-Einstellung {} nicht lesbar, die letzte Antwort gilt weiter", answer.setting);
        }
        const T after = current(answer);
        // Given up before the signals are posted, so that a receiver which asks again is not
        // turned away because of this finished query.
        answer.running.store(false, std::memory_order_release);
        // The lambdas copy the function pointer and the value, so they deliver this round's result
        // even if a later round has stored another.
        if (after != before) post_timed_to_main_thread([changed = answer.changed, after] { changed(after); });
        if (answer.read) post_timed_to_main_thread([read = answer.read, after] { read(after); });
        // A change signalled while the query ran is asked for again, unless another caller took over.
    } while (answer.again.load() && !answer.running.exchange(true));
}

template <class T>
void start_query(Answer<T>& answer) {
    // The answers refresh what is shown later; the child a query starts inherits the priority.
    if (!start_detached_thread(answer.thread_name, [&answer] {
            lower_current_thread_priority(5);
            run_queries(answer);
        })) {
        // No thread came up, so the claim is returned; otherwise no later call could start a query
        // of this kind.
        answer.running.store(false);
    }
}

// The answer known when asked: a query this call starts never counts, however soon it ends.
template <class T>
T ask(Answer<T>& answer) {
    const T known = current(answer);
    // The exchange lets just one of several simultaneous callers start the thread.
    if (!answer.running.exchange(true)) start_query(answer);
    return known;
}

template <class T>
void ask_again(Answer<T>& answer) {
    // Set before `running` is tried, so that a query already under way sees the wish when it ends.
    // If none runs, the new thread clears the flag at its start and asks only once.
    answer.again.store(true);
    if (!answer.running.exchange(true)) start_query(answer);
}

template <class T>
void forget(Answer<T>& answer) {
    // Callers get the fallback again from here on. `running` is left alone, as it belongs to the
    // query thread.
    answer.known.store(false);
    answer.value.store(T{});
    answer.again.store(false);
    answer.failure_logged = false;
}

}  // namespace

// Lives on the listener thread, whose event loop delivers the portal's change signal.
class SettingChangeListener : public QObject {
    Q_OBJECT
public:
    void subscribe() {
        // Made here and not in a constructor, because connecting blocks and this already runs on
        // the listener thread.
        bus_ = std::make_unique<OwnBusConnection>("settings-watch");
        if (!bus_->connected()) return;
        // Only the portal's own signals count; what changed is asked for again, never taken from the signal.
        if (bus_->connection().connect(settings_portal_service, settings_portal_path, settings_portal_interface,
                                       QStringLiteral("SettingChanged"), this, SLOT(setting_changed(QDBusMessage)))) {
            // Posted, because the current watch may be touched only on the main thread; by then it
            // may be gone.
            post_timed_to_main_thread([] {
                if (DesktopSettingsWatch* watch = current_watch().data()) emit watch->listening();
            });
        }
    }

public slots:
    void setting_changed(const QDBusMessage& message) {
        const QList<QVariant> arguments = message.arguments();
        // The two texts read below are the namespace and the key; a shorter message names no
        // setting.
        if (arguments.size() < 2) return;
        const QString name_space = arguments.at(0).toString();
        const QString key = arguments.at(1).toString();
        if (name_space == interface_schema && key == text_scale_key) {
            // The same condition as in `desktop_text_scale`: on other desktops the scale stays 1.0
            // and is not queried.
            if (current_desktop_is("GNOME")) ask_again(text_scale);
        } else if (name_space == interface_schema && key == animations_key) {
            ask_again(reduce_motion);
        } else if (key == show_hidden_key &&
                   std::find(std::begin(chooser_schemas), std::end(chooser_schemas), name_space) !=
                       std::end(chooser_schemas)) {
            ask_again(shows_hidden);
        }
    }

private:
    std::unique_ptr<OwnBusConnection> bus_;
};

std::optional<QVariant> portal_setting_read(const QString& name_space, const QString& key,
                                            std::chrono::milliseconds limit) {
    // A connection for this one call, closed on every return.
    OwnBusConnection bus("settings");
    if (!bus.connected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(settings_portal_service, settings_portal_path,
                                                      settings_portal_interface, QStringLiteral("Read"));
    call << name_space << key;
    // Keeps the limit a positive int: zero or less becomes 1 ms, since QtDBus takes -1 as its own
    // default timeout, and very long limits stop at 1 << 30 ms.
    const auto timeout = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(limit.count(), 1, 1 << 30));
    const QDBusMessage reply = bus.connection().call(call, QDBus::Block, timeout);
    // The signature "v" means exactly one argument, so `constFirst` below has something to return.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("v")) return std::nullopt;
    return innermost_variant(reply.arguments().constFirst());
}

std::optional<std::string> gsettings_get(std::string_view schema, std::string_view key) {
    const std::string args[] = {"gsettings", "get", std::string(schema), std::string(key)};
    const auto output = command_output(args, query_limit);
    if (!output || !is_valid_utf8(*output)) return std::nullopt;
    // White space goes first, because the output ends in a line break that would hide the closing
    // quote: "'abc'\n" becomes "'abc'" and then "abc".
    std::string_view text = trim_unicode_space(*output);
    while (text.starts_with('\'')) text.remove_prefix(1);
    while (text.ends_with('\'')) text.remove_suffix(1);
    return std::string(text);
}

// Compares whole elements, with case. For "ubuntu:GNOME" and the name "GNOME" the first round
// compares "ubuntu" and drops it with its colon, the second finds the match. "GNOME-Classic" would
// not match.
bool current_desktop_is(std::string_view name) {
    const std::string names = read_current_desktop_names();
    std::string_view rest(names);
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        if (rest.substr(0, colon) == name) return true;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

float desktop_text_scale() {
    // The environment is read on every call, so this check comes before any cached answer.
    if (!current_desktop_is("GNOME")) return 1.0f;
    return ask(text_scale);
}

bool desktop_shows_hidden_files() {
    return ask(shows_hidden);
}

bool reduce_motion_wanted() {
    return ask(reduce_motion);
}

bool last_desktop_shows_hidden_files() {
    return current(shows_hidden);
}

bool last_reduce_motion_wanted() {
    return current(reduce_motion);
}

bool desktop_settings_query_running() {
    // The flags are read one after another, so the result is not a single moment's picture of all
    // three.
    return text_scale.running.load() || shows_hidden.running.load() || reduce_motion.running.load();
}

void forget_desktop_settings() {
    forget(text_scale);
    forget(shows_hidden);
    forget(reduce_motion);
}

DesktopSettingsWatch::DesktopSettingsWatch(QObject* parent) : QObject(parent) {
    // Set before the listener and the queries below start, so that the signals they post find this
    // watch.
    current_watch() = this;
    set_desktop_hidden_files_source(&desktop_shows_hidden_files);

    // Without a parent: a listener still stuck in connecting may outlive this watch.
    listener_thread_ = new QThread;
    listener_thread_->setObjectName(QStringLiteral("settings-watch"));
    auto* listener = new SettingChangeListener;
    listener->moveToThread(listener_thread_);
    connect(listener_thread_, &QThread::started, listener, &SettingChangeListener::subscribe);
    // The listener is deleted as its thread ends, and its bus connection is closed with it.
    connect(listener_thread_, &QThread::finished, listener, &QObject::deleteLater);
    listener_thread_->start();

    // Called for the queries they start; the values returned are those known before and are not
    // needed here.
    desktop_text_scale();
    desktop_shows_hidden_files();
    reduce_motion_wanted();
}

DesktopSettingsWatch::~DesktopSettingsWatch() {
    // Detached first, so that the source is no longer set during the wait for the listener.
    set_desktop_hidden_files_source(nullptr);
    listener_thread_->quit();
    // Destroying a running QThread would abort the process. A listener that is still connecting
    // after two seconds keeps its thread object, which is deleted when the thread finishes.
    if (listener_thread_->wait(QDeadlineTimer(2000))) {
        delete listener_thread_;
    } else {
        connect(listener_thread_, &QThread::finished, listener_thread_, &QObject::deleteLater);
    }
}

}  // namespace kvn

#include "desktop_settings.moc"
