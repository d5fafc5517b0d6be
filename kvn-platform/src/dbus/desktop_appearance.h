#pragma once

// The desktop's colour scheme and accent colour from the settings portal
// ("org.freedesktop.appearance"), read when the watch starts and again whenever the portal
// reports a change. The UI thread never waits: a thread "appearance" holds the bus connection
// and its asynchronous calls, and the answers arrive as queued signals. Without a portal the
// values stay at their defaults (no scheme, no accent).

#include <QColor>
#include <QObject>
#include <QVariant>

#include <optional>

class QThread;

namespace kvn {

// The portal's "color-scheme": 0 no preference, 1 dark, 2 light; anything else counts as 0.
int portal_colour_scheme(const QVariant& value);
// The portal's "accent-color", three doubles 0..1; none when the value is of another shape or a
// channel lies outside 0..1 (the portal's way of saying "unset").
std::optional<QColor> portal_accent_colour(const QVariant& value);

class DesktopAppearanceWatch : public QObject {
    Q_OBJECT
public:
    explicit DesktopAppearanceWatch(QObject* parent = nullptr);
    ~DesktopAppearanceWatch() override;

    int colour_scheme() const { return colour_scheme_; }
    // Invalid while the desktop reports none.
    QColor accent() const { return accent_; }
    // Whether both first readings have come back (answered or failed).
    bool settled() const { return settled_ == 2; }

Q_SIGNALS:
    void colour_scheme_changed(int scheme);
    void accent_changed(const QColor& accent);
    // A first reading came back, or a change was followed up.
    void answered();

private:
    void take_scheme(int scheme);
    void take_accent(const QColor& accent);

    QThread* thread_ = nullptr;
    int colour_scheme_ = 0;
    QColor accent_;
    int settled_ = 0;
};

}  // namespace kvn
