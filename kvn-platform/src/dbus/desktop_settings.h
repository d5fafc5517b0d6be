#pragma once

// The desktop's text scale, its file chooser's hidden-files choice and its reduced-motion wish.
// Worker threads ask the settings portal and gsettings; callers on any thread get the last
// answer at once, and a watch tells the main thread when an answer changes.

#include <QObject>
#include <QString>
#include <QVariant>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

class QThread;

namespace kvn {

// Where the desktop portal answers for its settings.
inline const QString settings_portal_service = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString settings_portal_path = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString settings_portal_interface = QStringLiteral("org.freedesktop.portal.Settings");

// A value of the settings portal with its nested variants stepped into; none without a session
// bus, a portal, the key, or an answer within `limit`. Blocks: worker threads only.
std::optional<QVariant> portal_setting_read(const QString& name_space, const QString& key,
                                            std::chrono::milliseconds limit);

// What "gsettings get <schema> <key>" prints, trimmed of white space and then of every leading
// and trailing "'"; none when it cannot start, fails, overruns a few seconds or prints no UTF-8.
// Blocks: worker threads only.
std::optional<std::string> gsettings_get(std::string_view schema, std::string_view key);

// These three answer at once from the last answer of the desktop and, unless a query of that
// kind runs, start one in the background ("text-scale", "shown-hidden", "reduce-motion"). A
// query that gets no answer keeps the one before and logs that once.
//
// The text scale of a GNOME desktop, limited to 0.5 ... 3.0; 1.0 until it answered and on any
// other desktop (no query).
float desktop_text_scale();
// Whether the desktop's file chooser shows hidden files; false until it answered.
bool desktop_shows_hidden_files();
// Whether the desktop asks for animations to be switched off; false until it answered.
bool reduce_motion_wanted();
// The last answers alone: no query starts.
bool last_desktop_shows_hidden_files();
bool last_reduce_motion_wanted();

// Whether XDG_CURRENT_DESKTOP, read now, holds `name` as one of its ":"-separated elements.
bool current_desktop_is(std::string_view name);

// Whether one of the three queries runs now.
bool desktop_settings_query_running();
// Forgets every answer, as at the start of the process; call while no query runs.
void forget_desktop_settings();

// The main thread's view of the desktop settings. While it exists, the core's folder reader
// takes the desktop's hidden-files choice from here, every changed answer is signalled on the
// main thread, and a listener thread "settings-watch" with an event loop of its own follows the
// portal's change signal, asking again for what changed. One at a time; create and destroy it
// on the main thread.
class DesktopSettingsWatch : public QObject {
    Q_OBJECT
public:
    explicit DesktopSettingsWatch(QObject* parent = nullptr);
    ~DesktopSettingsWatch() override;

Q_SIGNALS:
    void text_scale_changed(float scale);
    // After each query of the text scale, changed or not: what `desktop_text_scale` gives now.
    void text_scale_read(float scale);
    void shows_hidden_changed(bool shown);
    void reduce_motion_changed(bool wanted);
    // The listener follows the portal's change signal from now on.
    void listening();

private:
    QThread* listener_thread_ = nullptr;
};

}  // namespace kvn
