#include "dbus/file_chooser.h"

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <atomic>
#include <mutex>

#include "xdg/xdg_paths.h"
#include "dbus/bus_connection.h"
#include "log/log.h"

namespace kvn::portal_wire {

// The filter structures as they travel: a(sa(us)).
struct Pattern {
    quint32 kind = 0;
    QString pattern;
};

struct Filter {
    QString name;
    QList<Pattern> patterns;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Pattern& pattern) {
    argument.beginStructure();
    argument << pattern.kind << pattern.pattern;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Pattern& pattern) {
    argument.beginStructure();
    argument >> pattern.kind >> pattern.pattern;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const Filter& filter) {
    argument.beginStructure();
    argument << filter.name << filter.patterns;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Filter& filter) {
    argument.beginStructure();
    argument >> filter.name >> filter.patterns;
    argument.endStructure();
    return argument;
}

}  // namespace kvn::portal_wire

Q_DECLARE_METATYPE(kvn::portal_wire::Pattern)
Q_DECLARE_METATYPE(kvn::portal_wire::Filter)

namespace kvn {

namespace {

const QString chooser_portal_service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString chooser_portal_path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString chooser_interface = QStringLiteral("org.freedesktop.portal.FileChooser");

// Request objects must stay apart within the process, also when a request failed halfway.
std::atomic<std::uint32_t> request_counter{0};

void register_wire_types() {
    static std::once_flag once;
    std::call_once(once, [] {
        qDBusRegisterMetaType<portal_wire::Pattern>();
        qDBusRegisterMetaType<QList<portal_wire::Pattern>>();
        qDBusRegisterMetaType<portal_wire::Filter>();
        qDBusRegisterMetaType<QList<portal_wire::Filter>>();
    });
}

std::optional<std::uint32_t> chooser_version(QDBusConnection& connection) {
    QDBusMessage get = QDBusMessage::createMethodCall(chooser_portal_service, chooser_portal_path,
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("Get"));
    get << chooser_interface << QStringLiteral("version");
    const QDBusMessage reply = connection.call(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("v")) return std::nullopt;
    const QVariant version = innermost_variant(reply.arguments().constFirst());
    if (version.metaType() != QMetaType::fromType<uint>()) return std::nullopt;
    return version.toUInt();
}

QVariantMap request_options(const std::string& handle_token, const std::string& start_folder,
                            std::span<const ChooserFilter> filters, const std::optional<std::string>& suggested_name,
                            bool pick_folder) {
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), QString::fromStdString(handle_token));
    options.insert(QStringLiteral("modal"), true);
    // The portal takes the folder as bytes ending in a zero byte, as the file system has it.
    QByteArray folder(start_folder.data(), static_cast<qsizetype>(start_folder.size()));
    folder.append('\0');
    options.insert(QStringLiteral("current_folder"), folder);
    if (pick_folder) options.insert(QStringLiteral("directory"), true);
    if (!filters.empty()) {
        QList<portal_wire::Filter> wire;
        for (const PortalFilter& filter : chooser_filters_to_portal(filters)) {
            portal_wire::Filter& entry = wire.emplace_back();
            entry.name = QString::fromStdString(filter.name);
            for (const auto& [kind, pattern] : filter.patterns) {
                entry.patterns.append({kind, QString::fromStdString(pattern)});
            }
        }
        options.insert(QStringLiteral("filters"), QVariant::fromValue(wire));
    }
    if (suggested_name) options.insert(QStringLiteral("current_name"), QString::fromStdString(*suggested_name));
    return options;
}

// The first element of "uris" when it is a string.
std::optional<QString> first_uri(const QVariantMap& results) {
    const auto uris = results.constFind(QStringLiteral("uris"));
    if (uris == results.constEnd()) return std::nullopt;
    if (uris->metaType() == QMetaType::fromType<QStringList>()) {
        const QStringList list = uris->toStringList();
        if (list.isEmpty()) return std::nullopt;
        return list.constFirst();
    }
    if (uris->metaType() == QMetaType::fromType<QVariantList>()) {
        const QVariantList list = uris->toList();
        if (list.isEmpty()) return std::nullopt;
        const QVariant first = innermost_variant(list.constFirst());
        if (first.metaType() != QMetaType::fromType<QString>()) return std::nullopt;
        return first.toString();
    }
    return std::nullopt;
}

PortalPick read_response(const QDBusMessage& message) {
    if (message.signature() != QLatin1String("ua{sv}")) return PickUnavailable{};
    const QList<QVariant> arguments = message.arguments();
    const uint code = arguments.at(0).toUInt();
    if (code == 1) return PickCancelled{};
    // 2: the dialog ended otherwise than by a choice (Escape, its window closed). The portal
    // had it in hand, so no other dialog follows.
    if (code == 2) {
        log_line("Dateiauswahl des Portals ohne Wahl beendet (Antwort 2)");
        return PickCancelled{};
    }
    if (code != 0) return PickUnavailable{};
    const auto uri = first_uri(qdbus_cast<QVariantMap>(arguments.at(1)));
    if (!uri) return PickCancelled{};
    const QByteArray text = uri->toUtf8();
    auto path = file_uri_to_path(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (!path) return PickCancelled{};
    return PickChosen{std::move(*path)};
}

}  // namespace

// Waits on the requesting thread for the answer to one request.
class PortalAnswer : public QObject {
    Q_OBJECT
public:
    std::optional<PortalPick> outcome;

    void end_with(PortalPick pick) {
        if (outcome) return;
        outcome = std::move(pick);
        loop_.quit();
    }

    void wait() {
        if (!outcome) loop_.exec();
    }

public slots:
    void response(const QDBusMessage& message) { end_with(read_response(message)); }

private:
    QEventLoop loop_;
};

std::vector<PortalFilter> chooser_filters_to_portal(std::span<const ChooserFilter> filters) {
    std::vector<PortalFilter> portal;
    for (const ChooserFilter& filter : filters) {
        PortalFilter& entry = portal.emplace_back();
        entry.name = filter.name;
        std::string_view rest = filter.patterns;
        while (true) {
            const auto semicolon = rest.find(';');
            const std::string_view piece = rest.substr(0, semicolon);
            entry.patterns.emplace_back(0, piece == "*.*" ? std::string("*") : std::string(piece));
            if (semicolon == std::string_view::npos) break;
            rest.remove_prefix(semicolon + 1);
        }
    }
    return portal;
}

std::string portal_request_path(std::string_view unique_name, std::string_view handle_token) {
    while (unique_name.starts_with(':')) unique_name.remove_prefix(1);
    std::string sender(unique_name);
    for (char& c : sender) {
        if (c == '.') c = '_';
    }
    return "/org/freedesktop/portal/desktop/request/" + sender + "/" + std::string(handle_token);
}

PortalPick portal_choose_file(const std::string& title, const std::string& start_folder,
                              std::span<const ChooserFilter> filters,
                              const std::optional<std::string>& suggested_name, bool pick_folder,
                              std::chrono::milliseconds time_limit) {
    OwnBusConnection bus("file-picker");
    if (!bus.connected()) return PickUnavailable{};
    QDBusConnection& connection = bus.connection();

    const auto version = chooser_version(connection);
    // Folders can be chosen from version 3 on.
    if (!version || (pick_folder && *version < 3)) return PickUnavailable{};

    const std::string handle_token = "kvn_pick" + std::to_string(request_counter.fetch_add(1));
    const QString unique_name = connection.baseService();
    if (unique_name.isEmpty()) return PickUnavailable{};
    const QString request_path = QString::fromStdString(portal_request_path(unique_name.toStdString(), handle_token));

    // Listening starts before the call, so an answer that comes at once is not missed.
    PortalAnswer answer;
    if (!connection.connect(chooser_portal_service, request_path, QStringLiteral("org.freedesktop.portal.Request"),
                            QStringLiteral("Response"), &answer, SLOT(response(QDBusMessage)))) {
        return PickUnavailable{};
    }
    QDBusServiceWatcher portal_watch(chooser_portal_service, connection, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&portal_watch, &QDBusServiceWatcher::serviceUnregistered, &answer,
                     [&answer] { answer.end_with(PickUnavailable{}); });
    QTimer bus_check;
    QObject::connect(&bus_check, &QTimer::timeout, &answer, [&answer, &connection] {
        if (!connection.isConnected()) answer.end_with(PickUnavailable{});
    });
    bus_check.start(1000);

    register_wire_types();
    QDBusMessage call = QDBusMessage::createMethodCall(chooser_portal_service, chooser_portal_path, chooser_interface,
                                                      suggested_name ? QStringLiteral("SaveFile")
                                                                     : QStringLiteral("OpenFile"));
    call << QString() << QString::fromStdString(title)
         << request_options(handle_token, start_folder, filters, suggested_name, pick_folder);
    const QDBusMessage reply = connection.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        const QDBusError error(reply);
        log_line("Dateiauswahl des Portals ging nicht: {}",
                 (error.message().isEmpty() ? error.name() : error.message()).toStdString());
        return PickUnavailable{};
    }

    QTimer limit;
    limit.setSingleShot(true);
    bool timed_out = false;
    QObject::connect(&limit, &QTimer::timeout, &answer, [&answer, &timed_out] {
        timed_out = true;
        answer.end_with(PickCancelled{});
    });
    limit.start(time_limit);
    answer.wait();
    if (timed_out) {
        log_line("Dateiauswahl nach {} s ohne Antwort geschlossen",
                 std::chrono::duration_cast<std::chrono::seconds>(time_limit).count());
        // The dialog goes away; whether the portal manages is its own affair.
        connection.call(QDBusMessage::createMethodCall(chooser_portal_service, request_path,
                                                       QStringLiteral("org.freedesktop.portal.Request"),
                                                       QStringLiteral("Close")),
                        QDBus::Block, 2000);
    }
    return *answer.outcome;
}

}  // namespace kvn

#include "file_chooser.moc"
