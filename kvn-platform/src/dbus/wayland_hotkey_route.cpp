/*
 * Picks the desktop service that takes the hotkey bindings and starts a detached thread to serve
 * them. KGlobalAccel is used when the session variable says 5 and the service is on the bus;
 * otherwise the portal is used, for which a hidden desktop entry is kept up to date and the
 * application id is registered first. Either thread shares ownership of the one bus connection,
 * which therefore outlives the setup call. The returned text names the route, and a failure means
 * that no thread was started.
 */
#include "dbus/wayland_hotkey_route.h"

#include <QDBusMessage>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "xdg/desktop_entry.h"
#include "xdg/xdg_paths.h"
#include "io/atomic_write.h"
#include "io/whole_file.h"
#include "lib/program_file.h"
#include "lib/thread.h"
#include "base/file_utils.h"
#include "dbus/bus_connection.h"
#include "dbus/dbus_signal_queue.h"
#include "dbus/kglobalaccel_hotkeys.h"
#include "dbus/portal_hotkeys.h"
#include "log/log.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t route_entry_cap = 64 * 1024;

// Text that cannot be read or is not valid UTF-8 gives nothing, which the caller treats like an
// entry that does not exist.
std::optional<std::string> read_route_text(const fs::path& path) {
    auto text = read_whole_file(path, WholeFileRead{.max_bytes = route_entry_cap, .log_refusal = false});
    if (!text || !is_valid_utf8(*text)) return std::nullopt;
    return *text;
}

bool bus_name_has_owner(QDBusConnection& connection, const QString& name, const HotkeyRouteLimits& limits) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    call << name;
    const QDBusMessage reply = call_with_limit(connection, call, limits.call);
    // An error reply counts as no owner, and so does a reply without arguments, because value(0)
    // then yields an invalid variant that converts to false.
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

// Writes the hidden entry when its Exec line no longer names a program that exists; true
// when it was written now.
bool keep_portal_desktop_entry() {
    const auto data = xdg_dir("XDG_DATA_HOME", ".local/share");
    const auto program = program_file_path();
    if (!data || !program) return false;
    const fs::path applications = *data / "applications";

    const fs::path old_entry = applications / "korvelin.desktop";
    // The old entry goes only if it has the NoDisplay line; an entry of that name without it
    // stays. The leading newline ties the match to the start of a line.
    if (const auto old_text = read_route_text(old_entry); old_text && old_text->find("\nNoDisplay=true") != std::string::npos) {
        std::error_code ignored;
        fs::remove(old_entry, ignored);
    }

    const fs::path entry = applications / (std::string(portal_application_id) + ".desktop");
    std::optional<std::string> stored;
    if (const auto text = read_route_text(entry)) {
        const std::string keys[] = {"Exec"};
        stored = parse_desktop_lines(*text, keys).front();
    }
    std::optional<std::string> kept;
    if (stored) {
        if (auto named = exec_program_of(*stored)) {
            std::error_code error;
            // Looks at the link itself, not at its target, so an entry that names the program
            // through a link keeps that path.
            static_cast<void>(fs::symlink_status(*named, error));
            if (!error) kept = std::move(named);
        }
    }
    // A stored program that still exists wins over the running one, so starting a second copy from
    // elsewhere does not rewrite the entry. An Exec line with further arguments differs from the
    // quoted program alone and is written anew.
    const std::string quoted = quote_exec_argument(kept ? *kept : lossy_utf8(program->string()));
    if (stored && *stored == quoted) return false;

    const std::string content =
        "[Desktop Entry]\nType=Application\nName=Korvelin\nExec=" + quoted + "\nTerminal=false\nNoDisplay=true\n";
    std::error_code error;
    fs::create_directories(applications, error);
    if (error) {
        log_line("{} nicht angelegt: {}", entry.string(), error.message());
        // The result is false here as well, so the caller does not wait for an entry that was
        // never written.
        return false;
    }
    if (auto done = write_file_atomic(entry, content, false); !done) {
        log_line("{} nicht angelegt: {}", entry.string(), done.error().message);
        return false;
    }
    return true;
}

}  // namespace

// Takes the program out of an Exec value and drops its arguments: env "/opt/a b/kvn" %u gives
// /opt/a b/kvn. An empty pair of quotes gives empty text, not nullopt.
std::optional<std::string> exec_program_of(std::string_view stored) {
    // The escapes of the desktop file come off first, because the quoting handled below lies
    // inside them.
    std::string text = unescape_desktop_value(stored);
    if (text.starts_with("env ")) text.erase(0, 4);
    if (text.empty()) return std::nullopt;
    std::string program;
    if (text[0] == '"') {
        bool closed = false;
        for (std::size_t i = 1; i < text.size(); ++i) {
            // Inside quotes a backslash makes the next character literal, so an escaped quote does
            // not end the program. A backslash at the very end leaves the value unfinished.
            if (text[i] == '\\') {
                if (i + 1 == text.size()) return std::nullopt;
                program += text[++i];
            } else if (text[i] == '"') {
                closed = true;
                break;
            } else {
                program += text[i];
            }
        }
        if (!closed) return std::nullopt;
    } else {
        // Decoded to whole code points, so that a space outside ASCII, several bytes long in
        // UTF-8, also ends the program.
        const std::u32string wide = to_u32(text);
        std::size_t end = 0;
        while (end < wide.size() && !is_unicode_space(wide[end])) ++end;
        program = to_utf8(std::u32string_view(wide).substr(0, end));
    }
    std::string unpercented;
    for (std::size_t i = 0; i < program.size(); ++i) {
        unpercented += program[i];
        // A doubled percent sign stands for one: "a%%b" becomes "a%b". Skipping the second sign
        // keeps it from pairing with a third, and a single one stays as it is.
        if (program[i] == '%' && i + 1 < program.size() && program[i + 1] == '%') ++i;
    }
    return unpercented;
}

Result<std::string> setup_wayland_hotkey_route(std::vector<HotkeyBinding> bindings, HotkeyPressCallback on_press,
                                               const HotkeyRouteLimits& limits) {
    auto bus = std::make_shared<OwnBusConnection>("hotkeys");
    if (!bus->connected()) return fail(dbus_error_text(QDBusMessage::createError(bus->connection().lastError())));

    const char* kde = std::getenv("KDE_SESSION_VERSION");
    // The variable is compared first, so other sessions are spared the bus call. The bindings are
    // moved only inside this branch, which always returns, so the portal route below still has
    // them whole.
    if (kde && std::string_view(kde) == "5" &&
        bus_name_has_owner(bus->connection(), QStringLiteral("org.kde.kglobalaccel"), limits)) {
        const bool started = start_detached_thread(
            "kglobalaccel-hotkeys", [bus, bindings = std::move(bindings), on_press = std::move(on_press), limits] {
                kglobalaccel_task(bus->connection(), bindings, on_press, limits);
            });
        if (!started) return fail("Thread kglobalaccel-hotkeys nicht gestartet");
        return std::string("kglobalaccel");
    }

    const bool written = keep_portal_desktop_entry();
    // A freshly written entry takes the portal host a moment to see.
    const int attempts = written ? 25 : 1;
    bool registered = false;
    std::string last_error;
    for (int attempt = 0; attempt < attempts && !registered; ++attempt) {
        // No pause before the first attempt; 25 attempts add at most 24 * 20 = 480 ms of sleep to
        // the time of the calls.
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.host.portal.Registry"), QStringLiteral("Register"));
        call << QString::fromLatin1(portal_application_id) << QVariantMap();
        const QDBusMessage reply = call_with_limit(bus->connection(), call, limits.call);
        registered = reply.type() == QDBusMessage::ReplyMessage;
        if (!registered) last_error = dbus_error_text(reply);
    }
    // A failed registration does not end the setup; the route carries the result on to the portal
    // thread.
    if (!registered) log_line("Portal kennt {} nicht: {}", portal_application_id, last_error);

    QDBusMessage version = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    version << QStringLiteral("org.freedesktop.portal.GlobalShortcuts") << QStringLiteral("version");
    const QDBusMessage version_reply = call_with_limit(bus->connection(), version, limits.call);
    // The version number itself is not looked at: a normal reply is enough to show that the portal
    // offers this interface.
    if (version_reply.type() != QDBusMessage::ReplyMessage) {
        return fail(fmt::format("kein Portal GlobalShortcuts ({})", dbus_error_text(version_reply)));
    }

    PortalRoute route{std::move(bindings), std::move(on_press), registered, limits};
    const bool started = start_detached_thread(
        "portal-hotkeys", [bus, route = std::move(route)] { register_portal_shortcuts(bus->connection(), route); });
    if (!started) return fail("Thread portal-hotkeys nicht gestartet");
    return std::string("Portal");
}

}  // namespace kvn
