#include "menu_window/window_filter.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>

#include <chrono>
#include <cmath>
#include <optional>
#include <utility>

#include "key_input/hotkey_log.h"
#include "x11/x11_clipboard.h"
#include "log/timed_step.h"
#include "menu_window/menu_window_model.h"
#include "menu_window/window_events.h"

namespace kvn {

namespace {

// The first touch of the process also sets the drag state going.
bool menu_window_touched_once = false;

// The menu stores what it takes itself, often only after a question: a program told it was
// moved would delete what it dragged (Qt's text fields drag with move by default).
void accept_as_copy(QDropEvent& event) {
    if (!event.possibleActions().testFlag(Qt::CopyAction)) {
        event.acceptProposedAction();
        return;
    }
    event.setDropAction(Qt::CopyAction);
    event.accept();
}

class MenuWindowFilter : public QObject {
public:
    MenuWindowFilter(QQuickWindow& window, MenuWindowModel& model, MenuWindowEvents& menu)
        : QObject(&window), window_(window), model_(&model), menu_(menu), controller_(&menu) {
        set_window_scale_factor(state_, window.devicePixelRatio());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) return false;
        return dispatch(*event);
    }

private:
    // Runs `branch` with the menu as a timed step; false (pass the event on) once the menu is gone.
    template <class F>
    bool with_menu(F&& branch, CallSite site = CallSite::current()) {
        const TimedStep step = open_timed_step(site);
        if (!controller_) return false;
        return branch(menu_, menu_.input().input_state());
    }

    // Runs `step` with the menu in the next event-loop pass, as a timed step named after the
    // place that queued it; nothing when the menu is gone by then.
    template <class F>
    void in_next_pass(F step, CallSite site = CallSite::current()) {
        if (!controller_) return;
        MenuWindowEvents* const menu = &menu_;
        QTimer::singleShot(0, controller_.data(), [step = std::move(step), menu, site]() mutable {
            const TimedStep timed = open_timed_step(site);
            step(*menu);
        });
    }

    void raise(WindowCounter counter) {
        if (model_) model_->raise(counter);
    }

    // A pointer press of the menu window ended: its record cleared, the bindings told.
    void end_pointer_press(MenuWindowEvents& menu) {
        Q_EMIT menu.pointer_press_ended();
        raise(WindowCounter::change);
    }

    bool dispatch(QEvent& event) {
        switch (event.type()) {
            case QEvent::Move: return moved(static_cast<QMoveEvent&>(event).pos());
            case QEvent::DragLeave: return drag_left();
            case QEvent::Drop: return dropped(static_cast<QDropEvent&>(event));
            case QEvent::DragEnter:
            case QEvent::DragMove: return dragged_over(static_cast<QDragMoveEvent&>(event));
            case QEvent::FocusIn: return focus_changed(true);
            case QEvent::FocusOut: return focus_changed(false);
            case QEvent::KeyPress:
            case QEvent::KeyRelease: return key(static_cast<QKeyEvent&>(event));
            case QEvent::InputMethod: return input_method(static_cast<QInputMethodEvent&>(event));
            case QEvent::MouseMove:
                note_pointer_event(static_cast<QMouseEvent&>(event));
                return pointer_moved(static_cast<QMouseEvent&>(event).position());
            case QEvent::Enter: return pointer_inside(true);
            case QEvent::Leave: return pointer_inside(false);
            case QEvent::Wheel: return wheel(static_cast<QWheelEvent&>(event));
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
                note_pointer_event(static_cast<QMouseEvent&>(event));
                return button(static_cast<QMouseEvent&>(event));
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TouchCancel: return touch(static_cast<QTouchEvent&>(event));
            case QEvent::ScreenChangeInternal: return scale_maybe_changed();
            case QEvent::Expose: return exposed();
            case QEvent::UpdateRequest: return redraw(event);
            default: return false;
        }
    }

    bool moved(QPoint position) {
        return with_menu([&](MenuWindowEvents& menu, MenuInputState&) {
            // A level that opened under a resting drag moved the window: the row under the
            // drag is the one now at its screen point.
            if (drag_screen_point_) Q_EMIT menu.drag_hovered(window_.mapFromGlobal(*drag_screen_point_));
            if (!menu.input().menu_shown() || !window_.isVisible()) return false;
            const auto given = menu.place().given_window_position();
            // The echo of the program's own move.
            if (given && *given == position) return false;
            Q_EMIT menu.user_moved(position);
            Q_EMIT menu.move_timer_requested();
            return false;
        });
    }

    bool drag_left() {
        drag_screen_point_.reset();
        return with_menu([](MenuWindowEvents& menu, MenuInputState&) {
            Q_EMIT menu.drag_hovered(std::nullopt);
            return false;
        });
    }

    // Qt delivers a drop only when the drag was accepted on its way in.
    bool dragged_over(QDragMoveEvent& event) {
        drag_screen_point_ = window_.mapToGlobal(event.position());
        return with_menu([&](MenuWindowEvents& menu, MenuInputState&) {
            Q_EMIT menu.drag_hovered(event.position());
            if (!event.mimeData() || !dropped_content(*event.mimeData())) return false;
            if (menu.input().drop_refused_at(event.position())) {
                event.ignore();
                return true;
            }
            accept_as_copy(event);
            return true;
        });
    }

    bool dropped(QDropEvent& event) {
        // Qt places a drop where the drag last moved, in the window as it stood then.
        const QPointF point = drag_screen_point_ ? window_.mapFromGlobal(*drag_screen_point_) : event.position();
        drag_screen_point_.reset();
        return with_menu([&](MenuWindowEvents& menu, MenuInputState&) {
            Q_EMIT menu.drag_hovered(std::nullopt);
            auto content = event.mimeData() ? dropped_content(*event.mimeData()) : std::nullopt;
            if (!content) return false;
            if (menu.input().drop_refused_at(point)) {
                event.ignore();
                return true;
            }
            add_page_title(*content);
            // The drop runs outside the event dispatch.
            in_next_pass([point, content = std::move(*content)](MenuWindowEvents& later) {
                Q_EMIT later.dropped(point, content);
            });
            accept_as_copy(event);
            return true;
        });
    }

    // Qt hands a browser's "text/x-moz-url" on as a URI list, without the page's title beside
    // the address: the drag source is asked for it while it still serves the drop.
    static void add_page_title(DroppedContent& content) {
        if (!content.web_link || content.title || QGuiApplication::platformName() != QLatin1String("xcb")) return;
        const auto offered = convert_drop_target("text/x-moz-url");
        if (!offered) return;
        const auto link = parse_clipboard_content("text/x-moz-url", offered->data);
        if (link && same_dropped_address(link->web_link, content.web_link)) content.title = link->title;
    }

    bool focus_changed(bool focused) {
        return with_menu([&](MenuWindowEvents& menu, MenuInputState&) {
            if (!focused) {
                state_.touch_finger.reset();
                in_next_pass([](MenuWindowEvents& later) { Q_EMIT later.touch_drag_changed(false); });
            }
            Q_EMIT menu.focus_changed(focused);
            return false;
        });
    }

    bool key(QKeyEvent& event) {
        state_.ctrl_held = event.modifiers().testFlag(Qt::ControlModifier);
        return with_menu([&](MenuWindowEvents& menu, MenuInputState& input) {
            const auto modifier = bare_modifier_index(event.key());
            input.bare_modifier_key = modifier.has_value();
            input.key_time = static_cast<std::uint32_t>(event.timestamp());
            if (!input.key_chord || event.isAutoRepeat()) return false;
            const bool released = event.type() == QEvent::KeyRelease;
            if (log_key_event(*input.key_chord, "Fenster", modifier.has_value(), modifier.value_or(0), released) !=
                ChordStep::fire) {
                return false;
            }
            // A modifier-only hot key completed while this window has the keyboard, where the
            // global listener cannot see it.
            if (menu.input().menu_shown()) {
                hotkey_log("Fenster", "schließen");
                Q_EMIT menu.close_requested();
            } else {
                hotkey_log("Fenster", "öffnen");
                Q_EMIT menu.main_menu_requested(std::chrono::steady_clock::now());
            }
            return false;
        });
    }

    bool input_method(const QInputMethodEvent& event) {
        const bool composing = !event.preeditString().isEmpty();
        const bool starts = composing && !composing_;
        composing_ = composing;
        return with_menu([&](MenuWindowEvents& menu, MenuInputState&) {
            Q_EMIT menu.ime_area_requested(starts);
            return false;
        });
    }

    // The window's own place lags behind while the window system carries out a refit; the
    // screen place an event came with does not, so a drag measures by that.
    void note_pointer_event(const QMouseEvent& event) {
        if (model_) model_->set_pointer_event(event.scenePosition(), event.globalPosition());
    }

    bool pointer_moved(QPointF position) {
        // Qt's positions are logical pixels already.
        state_.last_pointer = position;
        return with_menu([&](MenuWindowEvents& menu, MenuInputState& input) {
            input.last_pointer = position;
            if (!input.pointer_moved && input.motion.motion(std::chrono::steady_clock::now())) {
                const auto row = menu.input().keyboard_row_position();
                if (!row || !pointer_rests_at_row(position, *row, menu.input().row_height())) {
                    input.pointer_moved = true;
                    raise(WindowCounter::hover);
                }
            }
            Q_EMIT menu.drag_out_pointer_moved(position);
            return false;
        });
    }

    bool pointer_inside(bool inside) {
        return with_menu([&](MenuWindowEvents& menu, MenuInputState&) {
            Q_EMIT menu.pointer_inside_changed(inside);
            return false;
        });
    }

    bool wheel(const QWheelEvent& event) {
        if (sending_own_wheel_) return false;
        return with_menu([&](MenuWindowEvents& menu, MenuInputState& input) {
            input.pointer_moved = false;
            input.motion.reset();
            raise(WindowCounter::wheel);
            if (!event.pixelDelta().isNull()) return false;
            const double height = menu.input().row_height();
            if (!(height > 0.0)) return false;
            // A notch is 120 eighths of a degree: one line.
            const QPointF lines = QPointF(event.angleDelta()) / 120.0;
            const QPoint pixels(static_cast<int>(std::lround(wheel_line_pixels(lines.x(), height))),
                                static_cast<int>(std::lround(wheel_line_pixels(lines.y(), height))));
            QWheelEvent own(state_.last_pointer, window_.mapToGlobal(state_.last_pointer), pixels,
                            event.angleDelta(), event.buttons(), event.modifiers(), Qt::NoScrollPhase,
                            event.inverted());
            sending_own_wheel_ = true;
            QCoreApplication::sendEvent(&window_, &own);
            sending_own_wheel_ = false;
            return true;
        });
    }

    bool button(const QMouseEvent& event) {
        const bool pressed = event.type() == QEvent::MouseButtonPress;
        return with_menu([&](MenuWindowEvents& menu, MenuInputState& input) {
            if (!pressed && event.button() == Qt::LeftButton) {
                // The mouse is in use: the menu leaves touch input.
                input.touch_input = false;
                raise(WindowCounter::input_mode);
                input.press_released = input.pointer_pressed;
                end_pointer_press(menu);
                in_next_pass([](MenuWindowEvents& later) { Q_EMIT later.touch_drag_changed(true); });
                return false;
            }
            const Qt::MouseButton which = event.button();
            if (!pressed || (which != Qt::MiddleButton && which != Qt::BackButton && which != Qt::ForwardButton))
                return false;
            if (!menu.input().mouse_trigger_button(which)) return false;
            // Answered here, so the same press does not open the menu again.
            hotkey_log("Fenster", "Maustaste: schließen");
            Q_EMIT menu.close_requested();
            return true;
        });
    }

    bool touch(const QTouchEvent& event) {
        return with_menu([&](MenuWindowEvents& menu, MenuInputState& input) {
            const bool cancelled = event.type() == QEvent::TouchCancel;
            // A cancel may come without its points: it ends every finger.
            if (cancelled && event.points().isEmpty()) touch_ended(input, state_.touch_finger, false);
            for (const QEventPoint& point : event.points()) touch_point(menu, input, point, cancelled);
            return false;
        });
    }

    void touch_point(MenuWindowEvents& menu, MenuInputState& input, const QEventPoint& point, bool cancelled) {
        const auto finger = static_cast<std::uint64_t>(point.id());
        if (cancelled || point.state() == QEventPoint::Released) {
            touch_ended(input, finger, !cancelled);
            return;
        }
        if (point.state() == QEventPoint::Pressed) {
            if (!state_.touch_finger) state_.touch_finger = finger;
            input.pointer_moved = false;
            input.motion.reset();
            if (!std::exchange(menu_window_touched_once, true)) {
                in_next_pass([](MenuWindowEvents& later) { Q_EMIT later.touch_drag_changed(true); });
            }
            return;
        }
        if (point.state() == QEventPoint::Stationary) return;
        if (state_.touch_finger == finger) {
            Q_EMIT menu.drag_out_pointer_moved(point.scenePosition());  // the window's own pixels
        }
    }

    void touch_ended(MenuInputState& input, std::optional<std::uint64_t> finger, bool normally) {
        input.touch_input = false;
        raise(WindowCounter::input_mode);
        if (!finger || state_.touch_finger != finger) return;
        state_.touch_finger.reset();
        in_next_pass([normally](MenuWindowEvents& later) { Q_EMIT later.touch_drag_changed(normally); });
    }

    bool scale_maybe_changed() {
        const double before = state_.scale_factor;
        if (!set_window_scale_factor(state_, window_.devicePixelRatio()) || state_.scale_factor == before) {
            return false;
        }
        return with_menu([&](MenuWindowEvents&, MenuInputState&) {
            in_next_pass([](MenuWindowEvents& later) { Q_EMIT later.scale_changed(); });
            return false;
        });
    }

    bool exposed() {
        scale_maybe_changed();
        if (!window_.isExposed()) return false;
        return with_menu([&](MenuWindowEvents& menu, MenuInputState&) {
            // No longer covered: only the visible levels take input. The expose's frame is
            // drawn as it is handled.
            Q_EMIT menu.window_shape_requested();
            Q_EMIT menu.frame_drawn();
            Q_EMIT menu.window_framed();
            return false;
        });
    }

    // The frame itself (polish, sync, drawing) runs inside the step: a slow frame holds the UI
    // thread as much as a slow handler, and is logged the same way.
    bool redraw(QEvent& event) {
        if (drawing_frame_) return false;
        const TimedStep step = open_timed_step();
        if (!controller_) return false;
        Q_EMIT menu_.window_shape_requested();
        raise(WindowCounter::frame);
        // A window not exposed yet draws nothing at its update request.
        if (window_.isExposed()) Q_EMIT menu_.frame_drawn();
        Q_EMIT menu_.window_framed();
        drawing_frame_ = true;
        QCoreApplication::sendEvent(&window_, &event);
        drawing_frame_ = false;
        return true;
    }

    QQuickWindow& window_;
    QPointer<MenuWindowModel> model_;
    MenuWindowEvents& menu_;
    // Events reach the menu only while its events object lives.
    QPointer<MenuWindowEvents> controller_;
    MenuWindowEventState state_;
    // Where a drag over the window last moved, on the screen (logical pixels): levels opened
    // under it can move the window while the drag rests.
    std::optional<QPointF> drag_screen_point_;
    bool composing_ = false;
    bool sending_own_wheel_ = false;
    bool drawing_frame_ = false;
};

}  // namespace

void install_menu_window_events(QQuickWindow& window, MenuWindowModel& model, MenuWindowEvents& menu) {
    window.installEventFilter(new MenuWindowFilter(window, model, menu));
}

void remove_menu_window_events(QQuickWindow& window) {
    // A copy: each delete takes the child out of the window's list.
    const QObjectList children = window.children();
    for (QObject* child : children) {
        if (dynamic_cast<MenuWindowFilter*>(child)) delete child;
    }
}

}  // namespace kvn
