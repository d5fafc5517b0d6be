#pragma once

// The menus' controller: owns the open menu's state in all its layers and is what the rest of
// the program (tray, hot keys, app menu, second starts) and work posted from threads address.

#include <QObject>
#include <QPoint>
#include <QPointF>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "entry_check/unpack_and_open.h"
#include "feedback_window/feedback_window.h"
#include "file_actions/drop_menu.h"
#include "launcher/launcher.h"
#include "link_save/link_saving.h"
#include "level_actions/level_actions.h"
#include "levels/level_asks.h"
#include "levels/levels.h"
#include "menu_fade/fade.h"
#include "menu_look/look_control.h"
#include "menu_keys/key_asks.h"
#include "menu_keys/keys.h"
#include "menu_show/showing.h"
#include "notices/notices.h"
#include "placement/placement.h"
#include "open_entry/opening.h"
#include "preview_window/preview_control.h"
#include "preview_window/preview_steps.h"
#include "menu_window/window_events.h"
#include "undo/undo.h"

namespace kvn {

class Menus : public QObject,
              public ShowAsks,
              public LevelQuestions,
              public KeyPreview,
              public KeyLinks,
              public PlacementShape {
    Q_OBJECT

private:
    // Made first and gone last: every owner below holds them.
    Levels levels_;
    // The levels' notices: made before every owner that shows one.
    Notices notices_;
    // Where the menu window stands: made first, the owners below place and move the menu.
    Placement placement_;
    // Opening, showing and closing the menu.
    Showing showing_;
    // First made and last gone: the windows and dialogs below hold them. The check and the
    // launcher question open through the opening, which asks them.
    EntryChecker entry_checks_;
    Launcher launcher_;
    Opening opening_;
    // The settings window is shown (its controller keeps it up to date).
    bool settings_window_shown_ = false;
    // A version-1 question's window or a file chooser is open (told by the app, which owns them).
    std::function<bool()> other_window_open_;
    // The preview window's record.
    PreviewRecord preview_;
    // The preview of the menus' entries and its answers from the menus, made on first use
    // (preview_calls.cpp).
    std::unique_ptr<PreviewHost> preview_host_;
    std::unique_ptr<PreviewControl> previews_;
    // The feedback window's owner.
    FeedbackWindows feedback_;
    // Drops on the menu and the copy-or-move question.
    DropState drops_;
    // Saving web addresses as links, and the link save dialog.
    LinkSaving links_;

public:
    // `chooser`: the file chooser of the link save dialog and the feedback window.
    Menus(RunState& run, FileChooser& chooser);
    ~Menus() override;

    // The open levels and their state.
    Levels& levels() { return levels_; }
    const Levels& levels() const { return levels_; }

    // What the entry actions ask of the rest of the program (action_calls.cpp).
    void commit_rename();

    // A new folder or divider in the level's folder, edited in place.
    void new_folder(std::size_t level);
    void new_divider(std::size_t level);

    // The program's undo list.
    Undo& undo() { return undo_; }
    // The levels' notices and what they keep between openings.
    Notices& notices() { return notices_; }
    // Where the menu window stands, which the showing places and moves.
    Placement& placement() { return placement_; }
    const Placement& placement() const { return placement_; }
    // Opening, showing and closing the menu.
    Showing& showing() { return showing_; }
    const Showing& showing() const { return showing_; }

    // The settings window's controller tells whether it is shown.
    void set_settings_window_shown(bool shown) { settings_window_shown_ = shown; }
    // Whether a version-1 question's window or a file or folder chooser of the program is open.
    void set_other_window_check(std::function<bool()> open) { other_window_open_ = std::move(open); }

    // The preview, made on first use (preview_calls.cpp).
    PreviewControl& preview_control();
    // The desktop previewer's link is set up before the first Space needs it.
    void prepare_desktop_previewer();
    // A preview already made takes the configuration's look.
    void apply_look_to_preview(const Config& config);
    // The link hot key: the clipboard's web address into the link saving.
    void open_link_dialog_from_clipboard();
    // The opening of entries and paths, and the question before an untrusted launcher starts.
    Opening& opening() { return opening_; }
    Launcher& launcher() { return launcher_; }

    // What the showing and the keys ask of the rest of the program (show_calls.cpp,
    // key_calls.cpp, preview_calls.cpp).
    std::shared_ptr<const Config> take_menu_config(const std::filesystem::path& folder) override;
    bool drag_out_running() const override { return drops_.drag_out_running; }
    bool escape_ended_drag_out(std::uint32_t key_time) override;
    bool dialog_open() const override {
        const LauncherQuestionWindow* question = launcher_.dialog();
        // A question whose window is still being made counts: it shows in a moment.
        return (drops_.dialog && drops_.pending && drops_.dialog->building()) ||
               (drops_.dialog && drops_.dialog->window() && drops_.dialog->window()->isVisible()) ||
               links_.dialog_open() || (question && launcher_.pending() && question->building()) ||
               (question && question->window() && question->window()->isVisible());
    }
    bool program_window_shown() const override {
        // A restart would cut a feedback still being sent from its closed window, and lose it.
        return settings_window_shown_ || feedback_window_visible() || feedback_send_runs() ||
               (other_window_open_ && other_window_open_());
    }
    bool feedback_window_visible() const;
    bool feedback_send_runs() const;
    void close_preview();
    // A level changed: a preview whose entry it no longer lists follows the level's selection
    // (a rename), or shows its entry gone.
    void preview_follows_listing();

    // The preview is made on first use, and the link saving has no menu of its own: the
    // menus answer for both.
    bool toggle_preview(std::size_t level, std::int32_t row) override;
    bool open_link_dialog_for(std::size_t level, const std::string& clipboard_text) override {
        return kvn::open_link_dialog_for(levels_, notices_, showing_, links_, level, clipboard_text);
    }
    // Ctrl+B or the menu window's feedback button.
    void open_feedback_window();
    // The same as a timed step of its own: the tray's entry, the app menu's command, a second
    // start's request.
    void on_feedback();

    // The commands of the levels' headers and rows, and the menu's keys with the handlers of
    // its window's signals.
    LevelActions& level_actions() { return level_actions_; }
    Keys& keys() { return keys_; }
    const Keys& keys() const { return keys_; }

    // What the menu window's events tell the menus; the showing's part (show_calls.cpp).
    MenuWindowEvents& window_events() { return window_events_; }
    MenuInputState& input_state() { return keys_.input(); }
    bool menu_shown() const;
    void close_menu();
    // See Showing::bring_to_current_desktop.
    bool bring_to_current_desktop();
    void open_main_menu(std::chrono::steady_clock::time_point requested);
    // Closes the shown menu, else opens the main menu for a request made at `requested`.
    void toggle_main_menu(std::chrono::steady_clock::time_point requested);
    void focus_changed(bool focused);
    void set_pointer_inside(bool inside);
    void frame_drawn();
    void note_window_frame();

    // Makes the menu's background loader, applies the configuration in force once and loads
    // the program icon (once the menu window exists).
    void install_look() { look_.install(); }
    // Requests the configuration's background picture for the menu window.
    void load_menu_background(const Config& config) { look_.load_background(config); }

    // Forgets the saved position of the shown menu, or of the main menu while none is shown.
    void forget_menu_position();

    // What the levels ask of the menu around them (level_calls.cpp, preview_calls.cpp).
    bool menu_is_shown() const override;
    bool preview_shown() const override;
    // The built-in preview's window while it shows an entry; none otherwise.
    QQuickWindow* shown_preview_window() const;
    bool drag_over_menu() const override { return drops_.drag_over; }

    // The window's shape for its levels: asked by the placement and the window's events.
    void shape_menu_window() override;

Q_SIGNALS:
    // The settings window is asked for, on a page.
    void settings_page_requested(int page);
    // The user wants to choose another menu folder (the menu has closed).
    void menu_folder_choice_requested();
    // The folder's rules are asked for: the settings window's Folder rules page, on that folder.
    void folder_rules_requested(const std::filesystem::path& folder);
    // An undo puts the header and footer settings of `before` back into the configuration.
    void header_footer_restore_requested(std::shared_ptr<const Config> before);
    // The settings that name the renamed path `from` are to name `to`.
    void renamed_path_settings_requested(const std::filesystem::path& from, const std::filesystem::path& to);
    // The menu was shown (true) or hidden (false).
    void visibility_changed(bool shown);
    // The menu window was exposed or drew a frame.
    void window_framed();
    // Losing the focus closed the shown menu.
    void closed_by_focus_loss();
    // The app menu opened from the menu is to close with it.
    void app_menu_close_requested();
    // The app menu opened from the menu takes the menu's inactive look (true) or drops it.
    void app_menu_inactive_changed(bool inactive);
    // Ctrl+R in the menu.
    void restart_requested();
    // Ctrl+"," in the menu.
    void settings_requested();
    // The menu opens with a configuration other than the one in force: it is applied to the
    // windows before the opening goes on (connect it directly).
    void menu_config_taken(std::shared_ptr<const Config> config);

private:
    friend struct MenusProbe;  // tests look into the link saving, the feedback window and the preview's record

    void connect_window_events();
    // The keys' requests to the entry actions, the drops and the preview (key_calls.cpp).
    void connect_keys();
    // Each of the levels' signals to the owner that answers it (level_calls.cpp).
    void connect_level_signals();

    LookControl look_;
    Fade fade_;
    Undo undo_;
    LevelActions level_actions_;
    Keys keys_;
    // After the owners its signals reach, so it goes first.
    MenuWindowEvents window_events_;
};

}  // namespace kvn
