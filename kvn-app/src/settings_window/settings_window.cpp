/*
 * Connects a Qt Quick window to the logic behind it. adopt() has to succeed first;
 * install_events() then puts a filter on the window that turns keys, some mouse buttons and the
 * close into calls on SettingsWindowEvents. Focus changes and drawn frames arrive through signals
 * bound to the same filter object, so they stop when it goes. Raising and dragging work only once
 * the native window exists.
 */
#include "settings_window/settings_window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>

#include "base/key_codes.h"
#include "window/desktop_in_view.h"

namespace kvn {

namespace {

// The character a dead key puts on the next letter, as the key shows it alone.
std::optional<std::string> dead_character(int key) {
    switch (key) {
        case Qt::Key_Dead_Grave: return "`";
        case Qt::Key_Dead_Acute: return "\u00B4";
        case Qt::Key_Dead_Circumflex: return "^";
        case Qt::Key_Dead_Tilde: return "~";
        case Qt::Key_Dead_Macron: return "\u00AF";
        case Qt::Key_Dead_Breve: return "\u02D8";
        case Qt::Key_Dead_Abovedot: return "\u02D9";
        case Qt::Key_Dead_Diaeresis: return "\u00A8";
        case Qt::Key_Dead_Abovering: return "\u02DA";
        case Qt::Key_Dead_Doubleacute: return "\u02DD";
        case Qt::Key_Dead_Caron: return "\u02C7";
        case Qt::Key_Dead_Cedilla: return "\u00B8";
        case Qt::Key_Dead_Ogonek: return "\u02DB";
        default: break;
    }
    // A dead key in this range without a case above, such as Qt::Key_Dead_Iota, gets the acute
    // accent, so that it is still reported as dead.
    if (key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay) return "\u00B4";
    return std::nullopt;
}

}  // namespace

class SettingsWindow::Hook : public QObject {
public:
    explicit Hook(SettingsWindowEvents* events) : events_(events) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                const auto* key = static_cast<const QKeyEvent*>(event);
                // The handler's answer becomes the filter's: true keeps the key from the window,
                // false lets it go on.
                return events_->key_event(capture_event_of(*key));
            }
            case QEvent::MouseButtonPress: {
                const auto* mouse = static_cast<const QMouseEvent*>(event);
                const ModifierSet held = modifier_set_of(mouse->modifiers());
                switch (mouse->button()) {
                    case Qt::MiddleButton: return events_->mouse_button_pressed(MouseButton::middle, held);
                    case Qt::BackButton: return events_->mouse_button_pressed(MouseButton::back, held);
                    case Qt::ForwardButton: return events_->mouse_button_pressed(MouseButton::forward, held);
                    // Left and right clicks are not reported and reach the window as usual.
                    default: return false;
                }
            }
            // The window system's close: the window hides once the logic has had its say.
            case QEvent::Close: events_->window_closing(); return false;
            default: return QObject::eventFilter(watched, event);
        }
    }

private:
    // Not owned: it has to outlive this filter.
    SettingsWindowEvents* events_;
};

QUrl settings_window_markup() { return QUrl(QStringLiteral("qrc:/qt-project.org/imports/Korvelin/SettingsWindow.qml")); }

// Control with Shift, for example, joins modifier_bit(0) and modifier_bit(2); other modifiers,
// such as the keypad's, are left out.
ModifierSet modifier_set_of(Qt::KeyboardModifiers modifiers) {
    ModifierSet set = 0;
    if (modifiers & Qt::ControlModifier) set |= modifier_bit(0);
    if (modifiers & Qt::AltModifier) set |= modifier_bit(1);
    if (modifiers & Qt::ShiftModifier) set |= modifier_bit(2);
    if (modifiers & Qt::MetaModifier) set |= modifier_bit(3);
    return set;
}

CaptureKeyEvent capture_event_of(const QKeyEvent& event) {
    CaptureKeyEvent capture;
    // The scan code stands for the physical key, whatever the layout; the character below follows
    // the layout.
    capture.code = std::string(key_code_name_of_x11_code(event.nativeScanCode()));
    capture.pressed = event.type() == QEvent::KeyPress;
    capture.held = modifier_set_of(event.modifiers());
    const int key = event.key();
    capture.dead = dead_character(key);
    // The toolkit names a printable key by its character on the current layout, unshifted
    // and in upper case; the text the event carries is spoilt by held modifiers.
    if (!capture.dead && key >= 0x20 && key < Qt::Key_Escape && QChar::isPrint(static_cast<char32_t>(key))) {
        // The A key comes as 0x41 and is stored as "a". Escape and the function keys have codes
        // from Qt::Key_Escape upwards and leave typed unset.
        const char32_t character = static_cast<char32_t>(key);
        capture.typed = QString::fromUcs4(&character, 1).toLower().toStdString();
    }
    return capture;
}

SettingsWindow::SettingsWindow() = default;
SettingsWindow::~SettingsWindow() {
    if (window_ && hook_) window_->removeEventFilter(hook_.get());
}

// Takes the window over only if the root really is a QQuickWindow; on failure root_ and window_
// stay as they were.
Result<void> SettingsWindow::adopt(WindowRoot made) {
    auto* window = qobject_cast<QQuickWindow*>(made.root());
    if (!window) return fail("kein Fenster");
    root_ = std::move(made);
    window_ = window;
    return {};
}

void SettingsWindow::install_events(SettingsWindowEvents* events) {
    if (!window_ || !events) return;
    // A second call replaces the earlier hook, whose destruction also ends its filter and its
    // connections, so events are not told twice.
    hook_ = std::make_unique<Hook>(events);
    window_->installEventFilter(hook_.get());
    QObject::connect(window_, &QWindow::activeChanged, hook_.get(),
                     [events, window = window_] { events->focus_changed(window && window->isActive()); });
    QObject::connect(window_, &QQuickWindow::frameSwapped, hook_.get(), [events] { events->frame_drawn(); });
}

bool SettingsWindow::shown() const { return window_ && window_->isVisible(); }

// The platform window can exist while hidden, so this may be true when shown() is false.
bool SettingsWindow::native() const { return window_ && window_->handle() != nullptr; }

bool SettingsWindow::raise() {
    if (!native()) return false;
    // Clears the minimized state alone: a window that was also maximized comes back maximized.
    if (window_->windowStates() & Qt::WindowMinimized) window_->setWindowStates(window_->windowStates() & ~Qt::WindowMinimized);
    // Raised on a desktop out of view it would stay unseen.
    bring_to_desktop_in_view(*window_);
    window_->raise();
    // raise() changes only the stacking order; the keyboard focus has to be asked for separately.
    window_->requestActivate();
    return true;
}

void SettingsWindow::start_drag() {
    // The window system carries out the move from here on and follows the pointer itself.
    if (native()) window_->startSystemMove();
}

}  // namespace kvn
