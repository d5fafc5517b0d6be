/*
 * Turns the previewer's raw D-Bus signals into typed values for the listeners. The forwarder
 * passes on whole messages, and the two readers check signature and argument types before reading,
 * so a foreign or malformed body gives nothing instead of a wrong value.
 */
#include "dbus/previewer_signals.h"

#include <QDBusArgument>
#include <QMetaType>
#include <QVariant>
#include <QVariantMap>

#include "dbus/previewer_names.h"

namespace kvn {

DBusSignalForwarder::DBusSignalForwarder(std::function<void(const QDBusMessage&)> callback)
    : callback_(std::move(callback)) {}

void DBusSignalForwarder::deliver(const QDBusMessage& message) {
    callback_(message);
}

std::optional<PreviewerVisibility> read_previewer_visibility(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (message.signature() != QLatin1String("sa{sv}as") || arguments.size() != 3) return std::nullopt;
    if (arguments[0].toString() != previewer_v2_interface) return std::nullopt;
    // QtDBus leaves a nested map undecoded as a QDBusArgument, so this type is expected before the
    // cast.
    if (arguments[1].metaType() != QMetaType::fromType<QDBusArgument>()) return std::nullopt;
    const QVariantMap changed = qdbus_cast<QVariantMap>(arguments[1]);
    auto visible = changed.constFind(QStringLiteral("Visible"));
    // A change of other properties only has no "Visible" entry and gives nothing, which leaves the
    // stored visibility as it was.
    if (visible == changed.constEnd() || visible->metaType() != QMetaType::fromType<bool>()) return std::nullopt;
    return visible->toBool() ? PreviewerVisibility::Shown : PreviewerVisibility::Hidden;
}

std::optional<PreviewerArrow> read_previewer_arrow(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 1) return std::nullopt;
    uint direction = 0;
    if (message.signature() == QLatin1String("u") && arguments[0].metaType() == QMetaType::fromType<uint>()) {
        direction = arguments[0].toUInt();
    } else if (message.signature() == QLatin1String("(u)") &&
               arguments[0].metaType() == QMetaType::fromType<QDBusArgument>()) {
        // The structured body must be opened before its number can be read. Both forms then share
        // the switch, so u 3 and (u) 3 both give Down.
        const QDBusArgument body = arguments[0].value<QDBusArgument>();
        body.beginStructure();
        body >> direction;
        body.endStructure();
    } else {
        return std::nullopt;
    }
    switch (direction) {
    case 2: return PreviewerArrow::Up;
    case 3: return PreviewerArrow::Down;
    case 4: return PreviewerArrow::Left;
    case 5: return PreviewerArrow::Right;
    default: return std::nullopt;
    }
}

}  // namespace kvn
