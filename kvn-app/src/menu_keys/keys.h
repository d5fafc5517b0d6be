#pragma once

// The open menu's keys and the menu window's signals: what their handlers keep between calls
// and what the window's events note for them, the key commands, and the handlers that touch
// that state. What they ask of the entry actions, the drops, the preview's paging and closing,
// the settings and feedback windows and a restart are signals; the preview's toggle and the
// link saving, which answer, the interfaces of key_asks.h; an undo goes to the undo list.

#include <QObject>
#include <QPointF>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "menu_keys/key_asks.h"
#include "menu_keys/key_state.h"
#include "menu_window/window_events.h"
#include "x11/clipboard_content.h"

namespace kvn {

class LevelActions;
class Levels;
class MenuWindow;
class Notices;
class Opening;
class Placement;
class Showing;
class Undo;

class Keys : public QObject, public MenuWindowInput {
    Q_OBJECT

public:
    Keys(Levels& menu, Placement& placement, Notices& notices, Showing& showing, Opening& opening,
         LevelActions& level_actions, Undo& undo, KeyPreview& preview, KeyLinks& links);

    // Noted by the menu window's events: the pointer's motion, bare modifiers, touch input.
    MenuInputState& input() { return input_; }
    const MenuInputState& input() const { return input_; }

    // What the menu window's events ask (keys.cpp).
    MenuInputState& input_state() override { return input_; }
    bool menu_shown() const override;
    bool mouse_trigger_button(Qt::MouseButton button) const override;
    std::optional<QPointF> keyboard_row_position() const override;
    double row_height() const override;
    bool drop_refused_at(QPointF point) const override;
    // After a press, a touch or a lost focus: a kept press counts for the drag image, a lost
    // one makes the window forget its hover and its press.
    void touch_drag_state(bool keep);
    void clear_pointer_press() { input_.moved_while_pressed = false; }
    // The pointer moved: a held press moves the drag image with it.
    void follow_pressed_pointer(QPointF position);

    // Runs a key given as its key text (key_codes.h) with the Ctrl and Shift states; false
    // when the key means nothing here and the toolkit may use it (menu_keys.cpp).
    bool run_key_command(std::string_view key_text, bool ctrl, bool shift);
    bool space_types_into_search(std::size_t level, std::int32_t row) const;
    // The input method's cursor area on the active level's search field.
    void update_ime_area(bool force);
    // Where a level sits on the screen: the window's position plus the level's reported place.
    QPointF level_screen_position(std::size_t level) const;
    // The level's place in the window as the window reported it.
    std::optional<QPointF> level_position(std::size_t level) const;
    // The row under the pointer, kept by the rows' enter and leave reports.
    std::optional<std::pair<std::size_t, std::int32_t>> pointer_row() const { return state_.pointer_row; }

    // The key as a letter (either case) or as the control character of that letter; false for
    // a key that means nothing with Ctrl (ctrl_keys.cpp).
    bool run_ctrl_key_command(std::size_t level, std::int32_t selected_row, std::string_view key);
    // Ctrl+V: the clipboard's files into the level's folder; without files, a web address for
    // the link dialog or text for the level's search.
    void paste_into_level(std::size_t level);

    // The question of a first Delete, taken by the second; any other key forgets it.
    std::optional<TrashQuestion> take_trash_question() { return std::exchange(state_.pending_trash, std::nullopt); }
    void ask_trash(TrashQuestion question) { state_.pending_trash = std::move(question); }
    const std::optional<TrashQuestion>& trash_question() const { return state_.pending_trash; }

    // The handlers of the window's signals that touch the keys' state (window_handlers.cpp).
    // Each takes a level below 0 as level 0.
    void on_row_entered(std::int32_t level, std::int32_t row);
    void on_row_left(std::int32_t level, std::int32_t row);
    void on_level_position(std::int32_t level, double x, double y);
    bool on_key_pressed(const std::string& text, bool ctrl, bool shift);
    void on_input_method_allowed();
    // A button went down on a row of the window or came up again.
    void on_pointer_pressed(bool pressed);
    // A drag of an entry inside its level starts or ends: no row opens on hover meanwhile, nor
    // the one it ends over.
    void on_reorder_drag_active(bool active);
    void on_feedback_requested() { Q_EMIT feedback_requested(); }

    // Connects the handlers to the signals of the menu's window and answers its keys and row
    // tooltips. The signals reach the menu while its controller lives; the connections end
    // with the window.
    void install_window_handlers(MenuWindow& window);

Q_SIGNALS:
    // The entry actions.
    void rename_requested(std::size_t level, std::int32_t row);
    // A first one asks (the keys keep the question), a second with the same paths trashes.
    void trash_requested(std::size_t level, std::int32_t row);
    void order_move_requested(std::size_t level, std::int32_t row, std::int32_t insert_index);
    // Files from the clipboard into the level's folder (moved when they were cut); the
    // clipboard's owner is given up after a cut that moved everything.
    void files_pasted(std::size_t level, const ClipboardFiles& files);
    void entry_context_menu_requested(std::size_t level, std::int32_t row, QPointF level_position);
    // The drops: an entry dragged onto a folder row of its level, copied or moved there after
    // the question; an entry dragged out of the menu as a file, now or at the next pointer move.
    void entry_dropped_on_folder(std::int32_t level, std::int32_t source_row, std::int32_t folder_row);
    void drag_out_requested(std::int32_t level, std::int32_t row, bool ask);
    void drag_out_at_next_move_requested(std::int32_t level, std::int32_t row);
    // The shown preview pages: -2 top, -1 back, +1 on, +2 end.
    void preview_page_requested(std::int32_t step);
    // Ctrl+",".
    void settings_requested();
    // Ctrl+B or the window's feedback button.
    void feedback_requested();
    // Ctrl+R.
    void restart_requested();
    // Escape while the preview shows.
    void preview_close_requested();

private:
    Levels& menu_;
    Placement& placement_;
    Notices& notices_;
    Showing& showing_;
    Opening& opening_;
    LevelActions& level_actions_;
    Undo& undo_;
    KeyPreview& preview_;
    KeyLinks& links_;
    MenuKeyState state_;
    MenuInputState input_;
};

}  // namespace kvn
