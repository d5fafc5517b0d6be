#pragma once

// The showing as an owner: opening, showing and closing the menu with what it keeps between
// events, what it asks of the parts above it and what it tells them.

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "config/config.h"
#include "log/timing.h"
#include "menu_show/show_state.h"

class QImage;
class QQuickWindow;
class QTimer;

namespace kvn {

class Fade;
class Levels;
class Notices;
class Placement;

// Answered by the menus' controller, which knows the configurations, the drags and the
// windows above the menu.
class ShowAsks {
public:
    // The configuration of the menu of `folder`, applied to the windows when it is not the
    // one in force.
    virtual std::shared_ptr<const Config> take_menu_config(const std::filesystem::path& folder) = 0;
    // Entries are being dragged out of the menu.
    virtual bool drag_out_running() const = 0;
    // Whether a key pressed at this server time is the Escape that ended the last drag out;
    // asked once for each Escape.
    virtual bool escape_ended_drag_out(std::uint32_t key_time) = 0;
    // The copy-or-move question, the launcher question or the link save dialog is open.
    virtual bool dialog_open() const = 0;
    // The settings window, the feedback window, a version-1 question or a file chooser is shown,
    // or a feedback is still being sent.
    virtual bool program_window_shown() const = 0;

protected:
    ~ShowAsks() = default;
};

class Showing : public QObject {
    Q_OBJECT

public:
    // All outlive the showing; it calls them only once the menus are whole.
    Showing(Levels& levels, Notices& notices, Fade& fade, Placement& placement, ShowAsks& asks);
    ~Showing() override;
    Showing(const Showing&) = delete;
    Showing& operator=(const Showing&) = delete;

    ShowAsks& asks() const { return asks_; }

    // The one way in for the tray, the hot keys, the app menu and a second start (menu_show.cpp).
    // The menu of the configured menu folder. Never toggles: callers that do close it themselves.
    void open_main_menu(std::optional<Instant> requested = std::nullopt);
    // Additional menu n. A shown menu is closed first; when it was menu n, that is all (a second
    // request closes it). An index past the end does nothing.
    void open_folder_menu(std::size_t n, std::optional<Instant> requested = std::nullopt);
    // The main menu, in place of the menu shown as one additional menu takes another's place.
    void open_main_menu_instead(std::optional<Instant> requested = std::nullopt);
    // Shows the menu of `path` from level 0; while shown, rebuilds it in place.
    void show_menu(const std::filesystem::path& path, std::optional<Instant> requested = std::nullopt);
    // Hides the menu (fading out where the window system can) and ends the opening. Safe to
    // call when it is hidden.
    void close_menu();
    bool menu_shown() const { return show_.menu_shown; }
    // A shown menu that a desktop switch left behind: a toggle would close it unseen, so it is
    // brought to the desktop in view with the keyboard instead. False when there was nothing to
    // bring.
    bool bring_to_current_desktop();

    // Whether the menu shows its inactive (dimmed) look follows what the showing knows now.
    void update_active_look();
    // The window's keyboard focus came (true) or went (false).
    void on_focus_lost(bool focused);
    // The pointer entered or left the window; starts or stops the close delay and the pointer
    // watch.
    void set_pointer_inside(bool inside);
    void toggle_pin();
    // A level's background menu opened or closed: while one is open the menu stays. One that
    // handed the keys back (`focus_back`) leaves the close delay to the focus coming back.
    void background_menu_shown(bool shown, bool focus_back);
    // An app menu opened from the menu opens (true) or closed: while it is open the menu stays.
    void set_app_menu_open(bool open);
    // The close delay stops; the next pointer move may start it again.
    void stop_close_delay();
    // Neither the menu, the settings or feedback window nor a dialog of the menu is open.
    bool no_window_open() const;
    // Redraws the window so that hover highlights follow the pointer again.
    void refresh_pointer_look();
    // Hides the window at once, leaves it transparent for the next show and releases the
    // levels' rows 100 ms later unless the menu opens again meanwhile.
    void hide_menu_window();
    // The close delay passed: closes the menu unless the pointer is back, a button is held or
    // the menu is pinned.
    void close_delay_elapsed();
    // A close is due while a mouse button is held: true, and a 16 ms re-check takes over until
    // the release, which then runs the pointer-inside rule again.
    bool defer_close_while_button_held();
    void recheck_after_button_release();

    bool pointer_inside() const { return show_.pointer_inside; }
    bool has_focus() const { return show_.has_focus; }
    bool pinned() const { return show_.pinned; }
    // When the menu last closed, and the root folder of the menu shown now or last.
    std::optional<Instant> closed_at() const { return show_.closed_at; }
    const std::optional<std::filesystem::path>& shown_root() const { return show_.shown_root; }
    // An opening builds its levels: it places and syncs the window itself afterwards.
    bool levels_building() const { return show_.levels_building; }

    // The saved positions of the menus, kept up to date while the program runs.
    void take_saved_positions(std::optional<MenuPosition> main, PathMap<MenuPosition> menus);
    void forget_main_position() { show_.main_position.reset(); }
    // The start-up id a second start brought: the next show ends the launcher's busy cursor.
    void set_pending_startup_id(std::optional<std::string> id) { show_.pending_startup_id = std::move(id); }
    std::optional<std::string> take_pending_startup_id();

    // The first opening (prewarm.cpp, first_open.cpp).
    // Prepares the first opening of the main menu, once per run.
    void prepare_first_open();
    // Names this showing as the one the preload's hand-over prepares (UI thread) and posts
    // prepare_first_open at once when the preload has read the main menu's folder already.
    // True when it posted.
    bool prepare_first_open_when_preloaded();
    // One step of the preparation of the first opening; each step queues the next. Stops once
    // the menu was shown or closed.
    void prewarm_first_open(unsigned step);
    // Rebuilds level 0's component ahead of the first show, with none of its lines taken in yet.
    void prerender_level0();

    // The timing of an opening (open_timing.cpp).
    // The render notification of the menu window: a frame is being drawn. Marks the opening
    // and runs log_open_timing once the frame is out.
    void note_menu_frame();
    // After a frame: the opening's line (once), the sub-menu and search lines, the fade-in
    // after the first frame, and "[langsam] Nach dem Bild …" when all this took 16 ms or more.
    void log_open_timing();

Q_SIGNALS:
    // The menu was shown (true) or hidden (false).
    void shown_changed(bool shown);
    // The menu closes: the rename or new entry edited in place is committed first, the
    // preview and an app menu opened from the menu close with it.
    void rename_commit_wanted();
    void preview_close_wanted();
    void app_menu_close_wanted();
    // A program started from the menu took the focus; the menu closed during a start.
    void program_took_focus();
    void program_start_dropped();

private:
    friend struct ShowingProbe;

    // A timer of the showing, made on first use; `repeating` for the watch and activation timers.
    QTimer& timer(std::shared_ptr<QTimer>& slot, void (Showing::*action)(), bool repeating);
    void mark(std::size_t k);
    // close_menu; with `window_stays` the window is left mapped for the menu shown next.
    void end_showing(bool window_stays);
    // Ends the shown menu for another one shown at once, on the desktop in view.
    void end_shown_menu_for_another();
    void switch_menu_key(const std::optional<std::filesystem::path>& key);
    void follow_hidden_files(const Config& cfg);
    void activation_tick();
    void pointer_watch_tick();
    void release_levels();
    void fade_restart();
    void window_background(std::uint32_t window);
    void window_picture(std::uint32_t window, const QImage& picture);
    // The X window's depth, asked of the server once per native window.
    std::optional<std::uint8_t> window_depth(std::uint32_t window);
    void window_colour_again();
    // The menu window while the showing with this serial is still the one shown.
    QQuickWindow* window_of_showing(std::uint64_t serial);
    // The frame drawn ahead of the map of the showing with this serial, its layout first, if
    // it is still the one shown and the window has not been exposed meanwhile.
    void lay_out_ahead(std::uint64_t serial);
    void draw_ahead(std::uint64_t serial);
    // The new first level reaches the window's views, held since the level was pushed.
    void publish_first_level();

    bool prewarm_allowed() const;
    void prewarm_queue(unsigned step);
    bool prewarm_take_lines();
    // Adds the hidden view after level 0, to be made over the next turns; false when there is
    // none to make.
    bool prewarm_spare_view();
    void prewarm_search_parts();
    enum class PrewarmTurn { next_step, again, stop };
    PrewarmTurn prewarm_run_step(unsigned step);

    Levels& levels_;
    Notices& notices_;
    Fade& fade_;
    Placement& placement_;
    ShowAsks& asks_;
    MenuShowState show_;
};

}  // namespace kvn
