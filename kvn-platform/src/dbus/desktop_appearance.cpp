/*
 * Reads two appearance values from the settings portal on a thread of their own and hands them to
 * the watch on its thread. The reader subscribes, asks for both values once and asks again
 * whenever the portal names one of them as changed. Each reading, failed or not, ends in a signal
 * carrying a value, which the watch compares with what it holds before it tells others. A flag on
 * that signal marks the first readings, and these alone count towards `settled`.
 */
#include "dbus/desktop_appearance.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QThread>

#include <cmath>
#include <memory>

#include "dbus/bus_connection.h"
#include "dbus/desktop_settings.h"

namespace kvn {
namespace {

const QString appearance_namespace = QStringLiteral("org.freedesktop.appearance");
const QString colour_scheme_key = QStringLiteral("color-scheme");
const QString accent_key = QStringLiteral("accent-color");

}  // namespace

int portal_colour_scheme(const QVariant& value) {
    const QVariant inner = innermost_variant(value);
    bool ok = false;
    // `toUInt` would also convert a text such as "1", hence the check for a string below. A 3
    // converts well but lies above 2 and gives 0.
    const uint scheme = inner.toUInt(&ok);
    return ok && scheme <= 2 && inner.metaType() != QMetaType::fromType<QString>() ? static_cast<int>(scheme) : 0;
}

std::optional<QColor> portal_accent_colour(const QVariant& value) {
    const QVariant inner = innermost_variant(value);
    // QtDBus leaves a structure undecoded in a QDBusArgument, so a value of any other type cannot
    // be the colour.
    if (inner.metaType() != QMetaType::fromType<QDBusArgument>()) return std::nullopt;
    const auto argument = qvariant_cast<QDBusArgument>(inner);
    // The signature is checked before reading, because the extraction below relies on exactly
    // three doubles.
    if (argument.currentSignature() != QLatin1String("(ddd)")) return std::nullopt;
    double channels[3] = {};
    argument.beginStructure();
    argument >> channels[0] >> channels[1] >> channels[2];
    argument.endStructure();
    // Written as a negation so that NaN, for which both comparisons are false, is refused too.
    for (const double channel : channels)
        if (!(channel >= 0.0 && channel <= 1.0)) return std::nullopt;
    // Rounds to the nearest step: 0.5 * 255 = 127.5 becomes 128, and 1.0 becomes 255.
    auto byte = [](double channel) { return static_cast<int>(std::lround(channel * 255)); };
    return QColor(byte(channels[0]), byte(channels[1]), byte(channels[2]));
}

// Lives on the thread "appearance": connecting blocks, the calls themselves are asynchronous.
class AppearanceReader : public QObject {
    Q_OBJECT
public:
    void start() {
        bus_ = std::make_unique<OwnBusConnection>("appearance");
        // Without a bus both first readings are reported as failed at once, so that the watch
        // still reaches `settled`.
        if (!bus_->connected()) {
            Q_EMIT scheme_read(0, true);
            Q_EMIT accent_read(QColor(), true);
            return;
        }
        // Only the portal's own signals count.
        bus_->connection().connect(settings_portal_service, settings_portal_path, settings_portal_interface,
                                   QStringLiteral("SettingChanged"), this, SLOT(setting_changed(QDBusMessage)));
        // Read only after subscribing: a change between the two steps is then reported and read
        // again instead of being missed.
        read(colour_scheme_key, true);
        read(accent_key, true);
    }

Q_SIGNALS:
    void scheme_read(int scheme, bool first);
    void accent_read(const QColor& accent, bool first);

public Q_SLOTS:
    void setting_changed(const QDBusMessage& message) {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() < 2 || arguments.at(0).toString() != appearance_namespace) return;
        const QString key = arguments.at(1).toString();
        // The value is asked for again rather than taken from the signal: one path for both.
        if (key == colour_scheme_key || key == accent_key) read(key, false);
    }

private:
    // ReadOne where the portal has it, else the older Read with its doubled variant.
    void read(const QString& key, bool first, bool read_one = true) {
        QDBusMessage call = QDBusMessage::createMethodCall(settings_portal_service, settings_portal_path,
                                                          settings_portal_interface,
                                                          read_one ? QStringLiteral("ReadOne") : QStringLiteral("Read"));
        call << appearance_namespace << key;
        // The reader is the parent, so a call still open when the reader goes is dropped along
        // with its watcher.
        auto* watcher = new QDBusPendingCallWatcher(bus_->connection().asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key, first, read_one](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *w;
            // Only an unknown method leads to the second attempt, and `read_one` is false there,
            // so it happens at most once. `first` is passed on and no signal has been sent yet, so
            // the reading counts once.
            if (reply.isError() && read_one && reply.error().type() == QDBusError::UnknownMethod) {
                read(key, first, false);
                return;
            }
            const QVariant value = reply.isError() ? QVariant() : reply.argumentAt(0);
            if (key == colour_scheme_key) {
                // A failed reading gives the default, also after a change: an earlier dark scheme
                // then falls back to 0.
                Q_EMIT scheme_read(reply.isError() ? 0 : portal_colour_scheme(value), first);
            } else {
                Q_EMIT accent_read(reply.isError() ? QColor() : portal_accent_colour(value).value_or(QColor()), first);
            }
        });
    }

    // Created in `start` on the reader's own thread, because connecting there may block.
    std::unique_ptr<OwnBusConnection> bus_;
};

DesktopAppearanceWatch::DesktopAppearanceWatch(QObject* parent) : QObject(parent) {
    // Without a parent: a reader still stuck in connecting may outlive this watch.
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("appearance"));
    auto* reader = new AppearanceReader;
    reader->moveToThread(thread_);
    // The reader already belongs to the new thread, so `start` runs there and not in the
    // constructor's thread.
    connect(thread_, &QThread::started, reader, &AppearanceReader::start);
    connect(thread_, &QThread::finished, reader, &QObject::deleteLater);
    // With `this` as context the lambda runs on the watch's thread, so its fields need no lock.
    // The value and the count are updated before `answered`, whose receivers therefore see both.
    connect(reader, &AppearanceReader::scheme_read, this, [this](int scheme, bool first) {
        take_scheme(scheme);
        if (first) ++settled_;
        Q_EMIT answered();
    });
    connect(reader, &AppearanceReader::accent_read, this, [this](const QColor& accent, bool first) {
        take_accent(accent);
        if (first) ++settled_;
        Q_EMIT answered();
    });
    thread_->start();
}

DesktopAppearanceWatch::~DesktopAppearanceWatch() {
    thread_->quit();
    // A running QThread must not be destroyed. If the reader does not end within two seconds, the
    // thread object is left to delete itself once it finishes.
    if (thread_->wait(QDeadlineTimer(2000))) {
        delete thread_;
    } else {
        connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
    }
}

void DesktopAppearanceWatch::take_scheme(int scheme) {
    // A first reading equal to the default sends no change signal; only `answered` tells that it
    // arrived.
    if (scheme == colour_scheme_) return;
    colour_scheme_ = scheme;
    Q_EMIT colour_scheme_changed(scheme);
}

void DesktopAppearanceWatch::take_accent(const QColor& accent) {
    if (accent == accent_) return;
    accent_ = accent;
    Q_EMIT accent_changed(accent);
}

}  // namespace kvn

#include "desktop_appearance.moc"
