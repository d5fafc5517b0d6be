/*
 * Registers the hot keys with the desktop portal and turns each activation into a call of
 * route.on_press. register_portal_shortcuts first clears old kglobalaccel keys where needed, then
 * run_portal_shortcuts creates a session, lists its shortcuts, binds them if their ids do not
 * match and waits for Activated signals. All of this blocks the calling thread until a step fails
 * or the connection ends, and the reason is logged there. The shortcut id ties the steps together:
 * it is the index into route.bindings as decimal text, written when binding and read back on
 * activation.
 */
#include "dbus/portal_hotkeys.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <algorithm>

#include "dbus/bus_connection.h"
#include "dbus/dbus_signal_queue.h"
#include "dbus/file_chooser.h"
#include "dbus/kglobalaccel_hotkeys.h"
#include "log/log.h"

namespace kvn {

namespace {

const QString portal_service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portal_object = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcuts_interface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString request_interface = QStringLiteral("org.freedesktop.portal.Request");

// One entry of the a(sa{sv}) array that BindShortcuts takes. The namespaces close right after it
// because the metatype declaration must stand at global scope, before QVariant first uses the
// type.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

}  // namespace
}  // namespace kvn

Q_DECLARE_METATYPE(kvn::PortalShortcut)

namespace kvn {

namespace {

// The order of the fields here is the wire signature (sa{sv}), so swapping them would change the
// type the portal receives.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

// Registration with QtDBus needs both directions, so this must read exactly what the operator
// above writes.
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// Must run before a list of entries goes into a message, since QtDBus cannot marshal an
// unregistered type. The function static makes repeated calls and calls from several threads
// register once.
void register_portal_wire_types() {
    static const bool done = [] {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        return true;
    }();
    static_cast<void>(done);
}

QDBusMessage shortcuts_call(const QString& member) {
    return QDBusMessage::createMethodCall(portal_service, portal_object, shortcuts_interface, member);
}

// One request of the portal's request pattern: the call returns a request object at once and
// its Response signal carries the answer. The answer is read from the request the portal
// named in its reply, which older portals choose themselves.
Result<QVariantMap> portal_request(QDBusConnection& connection, const std::string& sender_token,
                                   const QDBusMessage& call, const std::string& handle_token,
                                   std::chrono::milliseconds answer_limit, const HotkeyRouteLimits& limits) {
    const std::string method = call.member().toStdString();
    // Puts the method's name before the reason, so that the one log line at the end tells which
    // request failed.
    const auto failure = [&](std::string_view reason) { return fail(fmt::format("{}: {}", method, reason)); };
    const QString expected = QString::fromStdString(portal_request_path(":" + sender_token, handle_token));
    // Every request's answer is heard from before the call, so the answer to a request whose
    // path the portal chose itself is not lost while its reply is on the way.
    DBusSignalQueue responses(connection, portal_service, QString(), request_interface, QStringLiteral("Response"));
    if (!responses.subscribed()) return failure(dbus_error_text(QDBusMessage::createError(connection.lastError())));

    const QDBusMessage reply = call_with_limit(connection, call, limits.call);
    if (reply.type() != QDBusMessage::ReplyMessage) return failure(dbus_error_text(reply));
    // A reply without arguments, or with another type, yields an empty path here instead of an
    // error, and the path predicted from the two tokens is used.
    const QString returned = reply.arguments().value(0).value<QDBusObjectPath>().path();
    const QString request = returned.isEmpty() ? expected : returned;

    // Fixed once before the loop, so answers to other requests that are skipped below do not
    // extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + answer_limit;
    QDBusMessage answer;
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Past the deadline the difference is negative, and it is passed on as zero.
        const auto end = responses.next(std::max(left, std::chrono::milliseconds(0)), answer);
        if (end == DBusSignalQueue::End::timed_out) return failure("keine Antwort in der Frist");
        if (end != DBusSignalQueue::End::message) return failure("keine Antwort");
        if (answer.path() == request) break;
    }
    // Checked before any argument is read, so the code below can rely on a number followed by a
    // map.
    if (answer.signature() != QLatin1String("ua{sv}")) {
        return failure(fmt::format("Antwort mit Signatur \"{}\"", answer.signature().toStdString()));
    }
    // Code 0 is success and 1 a refusal by the user. Another code still counts as success when the
    // results carry "shortcuts": code 2 with that key returns the map, code 2 without it gives
    // "Fehler 2".
    const uint code = answer.arguments().value(0).toUInt();
    const QVariantMap results = qdbus_cast<QVariantMap>(answer.arguments().value(1));
    if (code == 0) return results;
    if (code == 1) return failure("abgelehnt");
    if (results.contains(QStringLiteral("shortcuts"))) return results;
    return failure(fmt::format("Fehler {}", code));
}

// The token must be the same one that goes to portal_request as handle_token, because the expected
// request path is built from it.
QVariantMap with_handle_token(const std::string& token) {
    return {{QStringLiteral("handle_token"), QString::fromStdString(token)}};
}

// The number becomes the id that comes back with each activation. Without a trigger the key is
// left out, which leaves the choice of keys to the desktop.
PortalShortcut portal_shortcut_entry(std::size_t number, const HotkeyBinding& binding) {
    PortalShortcut entry{QString::number(number), {}};
    entry.properties.insert(QStringLiteral("description"), QString::fromStdString(binding.description));
    if (!binding.trigger.empty())
        entry.properties.insert(QStringLiteral("preferred_trigger"), QString::fromStdString(binding.trigger));
    return entry;
}

// Returns only with a failure: the listening loop has no successful end. The order matters, since
// the session path from the first answer is needed by the later calls and by the filter on
// activations.
Result<void> run_portal_shortcuts(QDBusConnection& connection, const PortalRoute& route) {
    register_portal_wire_types();
    const QString unique = connection.baseService();
    if (unique.isEmpty()) return fail("ohne Busnamen");
    const std::string token = portal_sender_token(unique.toStdString());
    // Prediction used when the answer names no session. It ends in the same "kvn" that is sent as
    // session_handle_token below.
    std::string session = portal_session_path(token);

    QDBusMessage create = shortcuts_call(QStringLiteral("CreateSession"));
    QVariantMap create_options = with_handle_token("kvn_session");
    create_options.insert(QStringLiteral("session_handle_token"), QStringLiteral("kvn"));
    create << create_options;
    auto created = portal_request(connection, token, create, "kvn_session", route.limits.response, route.limits);
    if (!created) return fail(created.error());
    // The portal names the session it made; older ones as a text.
    const QVariant handle = innermost_variant(created->value(QStringLiteral("session_handle")));
    // An object path is tried first, then plain text; if neither holds anything, the predicted
    // path stays.
    if (handle.canConvert<QDBusObjectPath>() && !handle.value<QDBusObjectPath>().path().isEmpty()) {
        session = handle.value<QDBusObjectPath>().path().toStdString();
    } else if (!handle.toString().isEmpty()) {
        session = handle.toString().toStdString();
    }

    // Subscribed before listing and binding, so a key pressed right after the binding takes effect
    // is queued and not lost.
    DBusSignalQueue activations(connection, portal_service, portal_object, shortcuts_interface,
                                QStringLiteral("Activated"));
    if (!activations.subscribed()) return fail(dbus_error_text(QDBusMessage::createError(connection.lastError())));
    const QDBusObjectPath session_path(QString::fromStdString(session));
    // QDBusObjectPath clears itself when given text that is not a valid path, so an empty path
    // here means the session name was malformed.
    if (session_path.path().isEmpty()) return fail(fmt::format("ungültiger Sitzungspfad \"{}\"", session));

    QDBusMessage list = shortcuts_call(QStringLiteral("ListShortcuts"));
    list << QVariant::fromValue(session_path) << with_handle_token("kvn_list");
    auto listed = portal_request(connection, token, list, "kvn_list", route.limits.response, route.limits);
    if (!listed) return fail(listed.error());

    // When the session already has exactly the ids "0" to "n-1", binding is skipped and the user
    // is not asked again.
    if (!shortcut_ids_match(known_shortcut_ids(*listed), route.bindings.size())) {
        QList<PortalShortcut> entries;
        for (std::size_t n = 0; n < route.bindings.size(); ++n) entries.push_back(portal_shortcut_entry(n, route.bindings[n]));
        QDBusMessage bind = shortcuts_call(QStringLiteral("BindShortcuts"));
        // The arguments follow the signature oa(sa{sv})sa{sv}: session, shortcuts, parent window,
        // options.
        bind << QVariant::fromValue(session_path) << QVariant::fromValue(entries) << QString()
             << with_handle_token("kvn_bind");
        // The desktop may ask the user first.
        auto bound = portal_request(connection, token, bind, "kvn_bind", route.limits.bind_response, route.limits);
        if (!bound) return fail(bound.error());
    }
    log_line("Hotkeys über das Portal GlobalShortcuts registriert");

    while (true) {
        QDBusMessage message;
        // No time limit is given, as hot keys may stay unused for hours. Whatever ends the wait
        // without a message ends the loop.
        if (activations.next(std::nullopt, message) != DBusSignalQueue::End::message) {
            return fail("Verbindung zum Portal beendet");
        }
        // The body is session, shortcut id, timestamp and options; another layout is skipped
        // without ending the loop.
        if (message.signature() != QLatin1String("osta{sv}")) continue;
        const QList<QVariant> arguments = message.arguments();
        // Activations of another program's session are not ours.
        if (arguments.value(0).value<QDBusObjectPath>().path() != session_path.path()) continue;
        // Turns the id back into the index given at binding, so "2" reports route.bindings[2]. An
        // id that does not parse is ignored.
        if (const auto number = read_action_number(arguments.value(1).toString().toStdString())) {
            route.on_press(static_cast<std::size_t>(*number));
        }
    }
}

}  // namespace

std::string portal_sender_token(std::string_view unique_name) {
    while (unique_name.starts_with(':')) unique_name.remove_prefix(1);
    std::string token(unique_name);
    // Elements of an object path may hold only letters, digits and underscores, so the dots must
    // go.
    std::replace(token.begin(), token.end(), '.', '_');
    return token;
}

std::string portal_session_path(std::string_view sender_token) {
    return fmt::format("/org/freedesktop/portal/desktop/session/{}/kvn", sender_token);
}

namespace {

// The first field of a structure when it is a text; reads the whole element either way.
void read_shortcut_element(const QDBusArgument& element, std::vector<std::string>& ids) {
    // Some answers wrap the element in a variant. The cast takes the wrapper off the array, and
    // the call repeats on what was inside.
    if (element.currentType() == QDBusArgument::VariantType) {
        const QDBusVariant inner = qdbus_cast<QDBusVariant>(element);
        const QVariant value = inner.variant();
        if (value.canConvert<QDBusArgument>()) read_shortcut_element(value.value<QDBusArgument>(), ids);
        return;
    }
    // An element of another type is read and dropped, because the caller's loop reaches the end of
    // the array only if each call consumes one element.
    if (element.currentType() != QDBusArgument::StructureType) {
        static_cast<void>(element.asVariant());
        return;
    }
    element.beginStructure();
    bool first = true;
    // All fields are read although only the first can be an id, so that the structure is used up
    // before it is closed. An element ("3", {...}) adds "3" and drops the map.
    while (!element.atEnd()) {
        const QVariant field = element.asVariant();
        if (first && field.metaType() == QMetaType::fromType<QString>()) ids.push_back(field.toString().toStdString());
        first = false;
    }
    element.endStructure();
}

}  // namespace

// A missing "shortcuts" entry or one that is not an array gives an empty list, which leads to a
// new binding whenever there are bindings.
std::vector<std::string> known_shortcut_ids(const QVariantMap& results) {
    std::vector<std::string> ids;
    const QVariant value = innermost_variant(results.value(QStringLiteral("shortcuts")));
    if (!value.canConvert<QDBusArgument>()) return ids;
    const QDBusArgument array = value.value<QDBusArgument>();
    if (array.currentType() != QDBusArgument::ArrayType) return ids;
    array.beginArray();
    while (!array.atEnd()) read_shortcut_element(array, ids);
    array.endArray();
    return ids;
}

bool shortcut_ids_match(std::vector<std::string> known, std::size_t binding_count) {
    std::vector<std::string> wanted;
    for (std::size_t n = 0; n < binding_count; ++n) wanted.push_back(std::to_string(n));
    // Both lists are sorted as text, so the portal's order does not matter: for 11 bindings both
    // start "0", "1", "10", "2". A duplicate such as "0", "0" does not match two bindings.
    std::sort(known.begin(), known.end());
    std::sort(wanted.begin(), wanted.end());
    return known == wanted;
}

void register_portal_shortcuts(QDBusConnection& connection, const PortalRoute& route) {
    if (route.registered) {
        // Hot keys of a kglobalaccel run before would fire twice.
        QDBusMessage has_owner = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        has_owner << QStringLiteral("org.kde.kglobalaccel");
        // Asked first because a call to a name without an owner could make the bus start that
        // service just to clean it up.
        const QDBusMessage owned = call_with_limit(connection, has_owner, route.limits.call);
        if (owned.type() == QDBusMessage::ReplyMessage && owned.arguments().value(0).toBool()) {
            const QDBusMessage clean = QDBusMessage::createMethodCall(
                QStringLiteral("org.kde.kglobalaccel"),
                QStringLiteral("/component/") + QString::fromLatin1(kglobalaccel_component),
                QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("cleanUp"));
            // The outcome is ignored: a failed clean-up does not keep the portal shortcuts from
            // being registered.
            static_cast<void>(call_with_limit(connection, clean, route.limits.call));
        }
    }
    if (auto ended = run_portal_shortcuts(connection, route); !ended) {
        log_line("Hotkeys über das Portal nicht registriert: {}", ended.error());
    }
}

}  // namespace kvn
