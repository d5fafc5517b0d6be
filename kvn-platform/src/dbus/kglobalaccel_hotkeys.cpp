#include "dbus/kglobalaccel_hotkeys.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>

#include <array>
#include <charconv>
#include <string>

#include "dbus/dbus_signal_queue.h"
#include "log/log.h"

namespace kvn {

namespace {

const QString kglobalaccel_service = QStringLiteral("org.kde.kglobalaccel");
const QString kglobalaccel_path = QStringLiteral("/kglobalaccel");
const QString kglobalaccel_interface = QStringLiteral("org.kde.KGlobalAccel");
const QString component_interface = QStringLiteral("org.kde.kglobalaccel.Component");

struct KglobalaccelKeyName {
    std::string_view name;
    std::int32_t value;
};

constexpr std::array<KglobalaccelKeyName, 15> kglobalaccel_named_keys{{
    {"Escape", 0x01000000},  {"Tab", 0x01000001},    {"BackSpace", 0x01000003}, {"Return", 0x01000004},
    {"Insert", 0x01000006},  {"Delete", 0x01000007}, {"Home", 0x01000010},      {"End", 0x01000011},
    {"Left", 0x01000012},    {"Up", 0x01000013},     {"Right", 0x01000014},     {"Down", 0x01000015},
    {"Page_Up", 0x01000016}, {"Page_Down", 0x01000017}, {"space", 0x20},
}};

// The punctuation keysyms of the shortcut form with a Latin-1 character.
constexpr std::array<KglobalaccelKeyName, 11> kglobalaccel_punctuation{{
    {"grave", 0x60},  {"backslash", 0x5c}, {"bracketleft", 0x5b}, {"bracketright", 0x5d},
    {"comma", 0x2c},  {"equal", 0x3d},     {"minus", 0x2d},       {"period", 0x2e},
    {"semicolon", 0x3b}, {"slash", 0x2f},  {"yen", 0xa5},
}};

std::optional<std::int32_t> kglobalaccel_key_value(std::string_view key) {
    if (key.empty()) return std::nullopt;
    if (key.size() == 1) {
        const char c = key[0];
        if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
        return std::nullopt;
    }
    if (key[0] == 'F' && key.find_first_not_of("0123456789", 1) == std::string_view::npos) {
        std::int32_t n = 0;
        const auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), n);
        if (error != std::errc() || end != key.data() + key.size() || n < 1 || n > 35) return std::nullopt;
        return 0x0100002F + n;
    }
    for (const auto& named : kglobalaccel_named_keys) {
        if (named.name == key) return named.value;
    }
    for (const auto& punctuation : kglobalaccel_punctuation) {
        if (punctuation.name == key) return punctuation.value;
    }
    return std::nullopt;
}

QStringList action_id(std::size_t number, const HotkeyBinding& binding) {
    return {QString::fromLatin1(kglobalaccel_component), QString::number(number), QStringLiteral("Korvelin"),
            QString::fromStdString(binding.description)};
}

QDBusMessage kglobalaccel_call(const QString& path, const QString& interface, const QString& member) {
    return QDBusMessage::createMethodCall(kglobalaccel_service, path, interface, member);
}

// The reply of a call that must succeed, with the body signature it must have (empty: any).
Result<QDBusMessage> checked_reply(QDBusConnection& connection, const QDBusMessage& call, const char* signature,
                                   const HotkeyRouteLimits& limits) {
    QDBusMessage reply = call_with_limit(connection, call, limits.call);
    if (reply.type() != QDBusMessage::ReplyMessage) return fail(dbus_error_text(reply));
    if (signature && reply.signature() != QLatin1String(signature)) {
        return fail(fmt::format("{}: Antwort mit Signatur \"{}\" statt \"{}\"", call.member().toStdString(),
                                reply.signature().toStdString(), signature));
    }
    return reply;
}

}  // namespace

std::optional<std::uint64_t> read_action_number(std::string_view name) {
    if (name.starts_with('+')) name.remove_prefix(1);
    if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return value;
}

std::optional<std::int32_t> kglobalaccel_key_code(std::string_view trigger) {
    const auto last_plus = trigger.rfind('+');
    const std::string_view key = last_plus == std::string_view::npos ? trigger : trigger.substr(last_plus + 1);
    std::string_view modifiers = last_plus == std::string_view::npos ? std::string_view() : trigger.substr(0, last_plus);
    std::int32_t bits = 0;
    while (!modifiers.empty()) {
        const auto plus = modifiers.find('+');
        const std::string_view piece = modifiers.substr(0, plus);
        modifiers = plus == std::string_view::npos ? std::string_view() : modifiers.substr(plus + 1);
        if (piece.empty()) continue;
        if (piece == "SHIFT") {
            bits |= 0x02000000;
        } else if (piece == "CTRL") {
            bits |= 0x04000000;
        } else if (piece == "ALT") {
            bits |= 0x08000000;
        } else if (piece == "LOGO") {
            bits |= 0x10000000;
        } else {
            return std::nullopt;
        }
    }
    const auto value = kglobalaccel_key_value(key);
    if (!value) return std::nullopt;
    return *value | bits;
}

Result<void> register_kglobalaccel(QDBusConnection& connection, const std::vector<HotkeyBinding>& bindings,
                                   const HotkeyPressCallback& on_press, const HotkeyRouteLimits& limits) {
    for (std::size_t n = 0; n < bindings.size(); ++n) {
        const QStringList id = action_id(n, bindings[n]);
        QList<int> keys;
        if (const auto code = kglobalaccel_key_code(bindings[n].trigger)) keys.push_back(*code);
        QDBusMessage enrol = kglobalaccel_call(kglobalaccel_path, kglobalaccel_interface, QStringLiteral("doRegister"));
        enrol << id;
        if (auto done = checked_reply(connection, enrol, nullptr, limits); !done) return fail(done.error());
        // Present, then the same keys as the action's default.
        for (const uint flags : {2u, 8u}) {
            QDBusMessage set = kglobalaccel_call(kglobalaccel_path, kglobalaccel_interface, QStringLiteral("setShortcut"));
            set << id << QVariant::fromValue(keys) << flags;
            if (auto done = checked_reply(connection, set, "ai", limits); !done) return fail(done.error());
        }
    }

    QDBusMessage get = kglobalaccel_call(kglobalaccel_path, kglobalaccel_interface, QStringLiteral("getComponent"));
    get << QString::fromLatin1(kglobalaccel_component);
    auto component = checked_reply(connection, get, "o", limits);
    if (!component) return fail(component.error());
    const QString component_path = component->arguments().value(0).value<QDBusObjectPath>().path();

    // Listening starts before the clean-up, so presses made meanwhile wait in the queue. Only
    // the current owner of the service name is heard.
    DBusSignalQueue presses(connection, kglobalaccel_service, component_path, component_interface,
                            QStringLiteral("globalShortcutPressed"));
    if (!presses.subscribed()) return fail(dbus_error_text(QDBusMessage::createError(connection.lastError())));

    auto names = checked_reply(connection,
                               kglobalaccel_call(component_path, component_interface, QStringLiteral("shortcutNames")),
                               "as", limits);
    if (!names) return fail(names.error());
    for (const QString& name : names->arguments().value(0).toStringList()) {
        const auto number = read_action_number(name.toStdString());
        if (number && *number < bindings.size()) continue;
        QDBusMessage drop = kglobalaccel_call(kglobalaccel_path, kglobalaccel_interface, QStringLiteral("unregister"));
        drop << QString::fromLatin1(kglobalaccel_component) << name;
        if (auto done = checked_reply(connection, drop, nullptr, limits); !done) return fail(done.error());
    }
    log_line("Hotkeys über kglobalaccel registriert");

    while (true) {
        QDBusMessage message;
        if (presses.next(std::nullopt, message) != DBusSignalQueue::End::message) {
            return fail("Verbindung zu kglobalaccel beendet");
        }
        if (message.signature() != QLatin1String("ssx")) continue;
        const QList<QVariant> arguments = message.arguments();
        // Another program's component on the same path is not ours.
        if (arguments.value(0).toString() != QLatin1String(kglobalaccel_component)) continue;
        if (const auto number = read_action_number(arguments.value(1).toString().toStdString())) {
            on_press(static_cast<std::size_t>(*number));
        }
    }
}

void kglobalaccel_task(QDBusConnection& connection, const std::vector<HotkeyBinding>& bindings,
                       const HotkeyPressCallback& on_press, const HotkeyRouteLimits& limits) {
    if (auto ended = register_kglobalaccel(connection, bindings, on_press, limits); !ended) {
        log_line("Hotkeys über kglobalaccel nicht registriert: {}", ended.error());
    }
}

}  // namespace kvn
