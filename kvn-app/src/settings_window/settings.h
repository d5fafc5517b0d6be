#pragma once

// The settings window's controller: one session while the window is open. It opens and
// refills the window from config.toml, applies every change the pages report to the running
// program at once and saves it (there is no OK and no Cancel), edits one additional menu at a
// time and resets sections with an undo. The pages with their own state and work are objects
// it owns and hands to the window's model: the hot-key rows, the General page's app icon and
// autostart, the look (background picture, colours), the Folder page and the Folder rules page.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "io/io_error.h"
#include "lib/code_pages.h"
#include "lib/program_file.h"
#include "lib/thread.h"
#include "base/session_kind.h"
#include "settings_window/settings_icons.h"
#include "settings_window/settings_session.h"
#include "settings_window/settings_window.h"
#include "settings_window/settings_window_model.h"
#include "state/places.h"
#include "update/update_install.h"
#include "v1import/v1_search.h"
#include "texts/text_id.h"

class QQmlComponent;
class QQmlEngine;

namespace kvn {

class FolderRulesPage;
class FoldersPage;
class GeneralPage;
class HotkeyState;
class HotkeysPage;
class Look;
class LookPage;
class SliceController;

class Menus;
class StageMenuSource;
class FolderOrders;
struct RunState;

// What the controller asks of the program around it. Test seam: tests stand in for these
// platform services; the program keeps the system's own.
struct SettingsSetup {
    QUrl markup = settings_window_markup();
    // The file the autostart entry starts.
    std::function<Result<std::filesystem::path>()> program_file = program_file_path;
    // Whether the window system is Wayland's (modifier-only hot keys are X11's).
    std::function<bool()> wayland = wayland_session;
    // Starts the update check's thread; false when the system refused it.
    std::function<bool(std::string name, std::function<void()> body)> start_update_thread = start_detached_thread;
    // How long a closed window's engine and the types it loaded stay for a reopening; then
    // they go with the memory they hold.
    std::chrono::milliseconds engine_kept_after_close{60'000};
};

class Settings : public QObject, public SettingsWindowActions, public SettingsWindowEvents {
    Q_OBJECT

public:
    Settings(RunState& run, Menus& menus, const HotkeyState* hotkeys, SettingsSetup setup = {});
    ~Settings() override;

    // Opens the window, or raises it and refills it from config.toml; on `page` when given,
    // with the rows of `key` marked. Does nothing while the policy locks the settings.
    void open(std::optional<std::int32_t> page = std::nullopt, std::optional<std::string> key = std::nullopt);
    // The window's types start loading on the engine's loader thread, with those of the page it
    // would open on, for an opening the user is about to ask for (the pointer rests on its
    // entry): the first window then skips most of its build. The other pages' follow the first
    // window's first frame. Without an opening they go after the while a closed window's do.
    void prepare_window_types();
    bool window_types_asked() const { return window_types_ != nullptr; }
    bool window_engine_kept() const { return window_engine_ != nullptr; }
    // Whether any of those types still load.
    bool window_types_loading() const;
    // Whether the colour picker's types were asked for (they load with the Colours page).
    bool picker_types_asked() const { return picker_types_ != nullptr; }
    // As open(), but a first window whose types are still loading waits for them off the UI
    // thread; an ask meanwhile takes the waiting one's place, a close request drops it.
    void open_when_loaded(std::optional<std::int32_t> page = std::nullopt, std::optional<std::string> key = std::nullopt);
    // Opens the window on the Folder rules page with `folder` made a separate menu (unless it is
    // the menu folder or one already) and selected, the main menu edited.
    void open_folder_rules_for(const std::filesystem::path& folder);
    // The window system's close request: ends captures and the stage's demo, remembers the
    // window's place and page, restarts the program when a saved change needs it, and lets the
    // session go from the next turn of the event loop on, a part a turn, once the window is still
    // hidden and not asked for again. The window then hides.
    void close_requested();
    // Text typed into a field and not yet left is taken, as the field's loss of the keys takes it.
    void take_typed_text();
    // What the window holds that its close keeps: the typed text, its place and size. The
    // program's end with the window open keeps them the same way.
    void keep_window_state();

    SettingsSession* session() const { return session_.get(); }
    // A first window is being built; its session comes once it is.
    bool window_building() const { return building_ != nullptr; }
    // Whether a closed window's parts are still going, one a turn.
    bool releasing() const { return closed_ != nullptr; }
    FolderRulesPage& folder_rules() { return *folder_rules_; }
    FoldersPage& folders_page() { return *folders_page_; }
    HotkeysPage& hotkeys_page() { return *hotkeys_page_; }
    GeneralPage& general_page() { return *general_page_; }
    LookPage& look_page() { return *look_page_; }
    std::optional<std::int32_t> last_page() const { return last_page_; }

    // --- changes made outside the window, so it shows and saves what the program runs with ---

    // A change the menus made to config.toml (app-menu actions, undo): made to the window's
    // records too, the header and footer rows written again, a pending reset dropped.
    void take_outside_change(const std::function<void(Config&)>& change);
    // config.toml changed on disk and the running program took it: an open window reads it
    // again, as when it gets the focus.
    void config_file_changed();
    // A renamed folder: every path of the window's records (the edited one, the one on disk, the
    // held-aside menus' record and the records the undo keeps) follows it.
    void follow_renamed_path(const std::filesystem::path& config_folder, const std::filesystem::path& from,
                             const std::filesystem::path& to);

    // --- the steps the handlers share ---

    // Writes the edited configuration into every page and window property.
    void refresh_window();
    // The generic road: every value read back from the window, applied and saved.
    void apply_window_changes();
    // Makes the session's state the saved one: the save queued, the program given the new
    // configuration. `changed`: the change needs a restart to take effect. False when
    // config.toml had to be read first and could not be. `reset`: the section reset this save
    // makes, pending once the save is done. `own_pinned`: where the user's own values of the keys
    // the policy pins come from, when not from config.toml as last read or saved.
    bool apply_and_save(bool changed, std::optional<PendingSectionReset> reset = std::nullopt,
                        const Config* own_pinned = nullptr);
    // A line about something that happened, told in the UI language and kept to be told again
    // in another; none empties it.
    void tell(std::optional<ToldLine> ToldLines::*line, void (SettingsWindowModel::*set)(const QString&),
              std::optional<ToldLine> told);
    void tell_lines_again();
    void tell_save_result(const IoResult<>& result);
    void tell_update_status(std::optional<ToldLine> told);
    void tell_backup_result(std::optional<ToldLine> told);
    // The result of the last save of config.toml into the window (and `last_save_ok`).
    bool report_last_save_result();
    // `config` becomes the base: on disk, edited (with the policy), no menu edited.
    void reset_session(const Config& config);
    void clear_pending_reset();
    // The complete configuration the window's values amount to; when it cannot be made, the
    // failure is logged and shown in the window's save status, and the caller changes nothing.
    std::optional<Config> effective_settings();
    // The main menu (no index) or additional menu `index` is edited; the window is refilled.
    void select_menu_for_editing(std::optional<std::size_t> index);
    // The Folder rules page was filled again: while it shows, the stage takes its selection.
    void rule_folder_shown();
    // The file chooser for a picture; the chosen one goes to `picked` with the configuration folder.
    using PictureStep = std::function<void(const std::filesystem::path& config_folder, const std::filesystem::path& chosen)>;
    void pick_picture(const QString& title, PictureStep picked);
    // The window's look as `shown` makes it (the colours of a preset under the pointer, say).
    void show_look(const Config& shown);
    Appearance window_appearance(const Config& shown, const Look& look);
    // The look of the defaults while the pointer rests on the row that restores them, else the
    // look of the edited settings; nothing is saved.
    void preview_defaults(bool previewed);
    // Whether the window system is Wayland's (modifier-only hot keys are X11's).
    bool wayland() const { return setup_.wayland(); }

    // --- the window's callbacks ---

    void setting_changed() override;
    void menu_chosen(int index) override;
    void edit_menu_settings() override;
    void use_main_menu_value(const QString& key) override;
    void section_reset(int id) override;
    void restore_defaults() override;
    void undo_restore_defaults() override;
    void open_config_file() override;
    void show_config_file() override;
    void drag_window() override;
    void check_updates() override;
    void export_settings() override;
    void import_settings() override;
    void import_confirmed() override;
    void import_cancelled() override;
    void open_v1_import() override;
    void show_log_folder() override;
    void reset_menu_position() override;
    void show_whats_new() override;
    void show_help() override;
    void write_support_mail() override;

    // --- the window's raw events ---

    bool key_event(const CaptureKeyEvent& event) override;
    bool mouse_button_pressed(MouseButton button, ModifierSet held) override;
    void focus_changed(bool focused) override;
    void frame_drawn() override;
    void window_closing() override { close_requested(); }

    // --- result steps, on the UI thread ---

    // A read of config.toml started when the window got the focus or the file changed.
    void outside_file_read(std::uint64_t saves_before, std::uint64_t read_order, IoResult<Config> read);
    void update_check_done(const UpdateCheckResult& result);
    void show_known_update();
    void settings_exported(const std::filesystem::path& path, const IoResult<>& written);
    // The settings an import file holds, read by the configuration's own reader: shown as
    // the changes they would make, taken over only once the user says so.
    void import_file_read(const std::filesystem::path& path, IoResult<Config> read, bool from_v1, std::uint64_t asked);
    // config.toml as it was, copied aside before the defaults replace it.
    void defaults_backup_written(const IoResult<>& written);

Q_SIGNALS:
    // The program is to run with `config` from now on: menus, tray, hot keys.
    void config_applied(const Config& config);
    // A closed window's change needs the program to start again.
    void restart_requested();
    // The version-1 import window is to open with the files found on this computer.
    void v1_import_requested(const std::vector<FoundV1File>& found);

private:
    // What the window binds to, made before it: the model and the stage.
    std::unique_ptr<SettingsSession> new_session();
    // The built window taken into `session` with the rest of a session, opening on `page`.
    Result<void> take_window(SettingsSession& session, WindowRoot made, std::int32_t page);
    void start_stage_wallpaper(SettingsSession& session);
    void window_built(Result<WindowRoot> made);
    // The opening's steps for the session there: the page and rows asked for, the files' read.
    void open_in_session(std::optional<std::int32_t> page, std::optional<std::string> key,
                         std::optional<std::size_t> menu_index);
    void prepare_opening(int step, std::uint64_t closes_before);
    void fill_opened(OpenedFiles files);
    void files_in(std::uint64_t read, OpenedFiles files);
    void open_held(std::uint64_t read, OpenedFiles held);
    void take_late_files(OpenedFiles files);
    void draw_first_frame(const SettingsSession* session, std::uint64_t closes_before, int step);
    void show_filled_window();
    void build_first_page();
    void make_window_engine();
    void drop_window_engine();
    // The page an opening asked for `page` shows first.
    std::int32_t first_page(std::optional<std::int32_t> page) const;
    // The window's types and those of `page` (unless the window is open or locked).
    void prepare_types_for(std::int32_t page);
    void prepare_page_types(std::int32_t page);
    void prepare_picker_types();
    bool types_loading_for(std::int32_t page) const;
    void open_waiting_when_loaded();
    // The opening of open() once its ask is taken: the menu that showed, the moment asked.
    void open_asked(std::optional<std::int32_t> page, std::optional<std::string> key,
                    std::optional<std::size_t> menu_index, std::chrono::steady_clock::time_point asked);
    void apply_opened_files(std::optional<Policy> policy, std::optional<Config> config);
    void show_wanted_folder_rules();
    // The folder rules section a row key asked for by "--row" stands chosen.
    void show_rules_section_of(const std::string& key);
    void place_window(const std::optional<WindowPlace>& stored);
    void show_window(int attempt);
    void drop_hidden_session(const SettingsSession* closed, std::uint64_t openings_asked);
    void release_closed_part();
    // What goes once the closed window's last part went: the session, then the memory freed.
    void end_release();
    void write_window_state();
    void update_section_states();
    void fill_menu_chooser();
    // The keys no row may change for the menu being edited.
    std::vector<std::string> locked_keys() const;
    void update_window_after_config();
    // The stage beside the pages, built anew for the edited settings, menu and page.
    void rebuild_stage();
    void connect_stage(SettingsSession& session);
    void demo_texts_follow();
    void set_edited_menu(std::size_t index, Config complete);
    bool waits_for_restart(const Config& before, const Config& after) const;
    // Motion is reduced in the window where the desktop asks for it (never asked in test runs).
    bool motion_reduced() const;
    void queue_save(const Config& base, const Config& state);
    void save_unsaved_at_close();
    void read_outside_file();
    void look_for_v1_files();
    void pick_backup_file(bool export_file);
    void restore_defaults_now();
    void open_web_page(const std::string& address);
    // Starting the handler waits on the disk and may fail: off the UI thread, failures logged.
    static void open_detached(std::string target);

    RunState& run_;
    Menus& menus_;
    const HotkeyState* hotkeys_;
    SettingsSetup setup_;
    // The menus' answers, before the pages and the session that ask them.
    std::unique_ptr<StageMenuSource> stage_menu_;
    std::unique_ptr<FolderOrders> manual_orders_;
    // The pages before the session: a window that goes with the session may still call them.
    std::unique_ptr<FolderRulesPage> folder_rules_;
    std::unique_ptr<FoldersPage> folders_page_;
    std::unique_ptr<HotkeysPage> hotkeys_page_;
    std::unique_ptr<GeneralPage> general_page_;
    std::unique_ptr<LookPage> look_page_;
    // Made at the first opening and kept: a window built anew in it skips loading its types.
    std::shared_ptr<QQmlEngine> window_engine_;
    // The code pages in when the engine came: those the window brought go with the engine.
    std::shared_ptr<CodePagesLater> code_pages_before_;
    // What the window makes ahead of need (a page) is made in slices; goes before the engine.
    std::unique_ptr<SliceController> window_slices_;
    // The scene graph that drew the window: the pictures it kept go with the engine.
    QPointer<QObject> window_frames_;
    // The window's markup loading ahead of its first opening; goes before the engine.
    std::unique_ptr<QQmlComponent> window_types_;
    // Each page's markup, loading or loaded ahead of its use; null until asked for.
    std::array<std::unique_ptr<QQmlComponent>, settings_page_count> page_types_;
    // The colour picker's markup, loading once its page shows; null until then.
    std::unique_ptr<QQmlComponent> picker_types_;
    bool other_page_types_asked_ = false;
    // Runs from a close until the kept engine goes, then between the drop's turns; a new opening
    // stops it.
    QTimer engine_drop_;
    bool engine_emptied_ = false;  // the drop's turn of the collection and the cache is done
    // An opening waiting for those types, and when it was asked for (its timing counts from then).
    // An ask held until the window can open: a later ask brings its page and rows, and its menu
    // where it names one.
    struct HeldAsk {
        std::optional<std::int32_t> page;
        std::optional<std::string> key;
        std::optional<std::size_t> menu_index;  // the other menu shown when it was asked for
        void follow(std::optional<std::int32_t> later_page, std::optional<std::string> later_key,
                    std::optional<std::size_t> later_menu) {
            page = later_page;
            key = std::move(later_key);
            if (later_menu) menu_index = later_menu;
        }
    };
    struct WaitingOpen : HeldAsk {
        std::chrono::steady_clock::time_point asked;
    };
    std::optional<WaitingOpen> waiting_open_;
    std::unique_ptr<SettingsSession> session_;
    // A first window being built in slices, with the session it is for and the latest ask.
    struct SessionBuild;
    std::unique_ptr<SessionBuild> building_;
    // A closed window whose parts go a turn at a time (at once, they held the UI thread some
    // 10-20 ms); a new window is built only once it is gone. `closed_part_` counts the parts gone.
    std::unique_ptr<SettingsSession> closed_;
    int closed_part_ = 0;
    // The folder open_folder_rules_for shows once the window has read the files.
    std::optional<std::filesystem::path> rules_folder_wanted_;
    std::optional<std::int32_t> last_page_;
    // Counts the window's closes: an opening whose files come in after a close shows nothing.
    std::uint64_t closes_ = 0;
    std::uint64_t open_reads_ = 0;
    // Bumped with every file chosen for an import and with the window's end: only the reading of
    // the file chosen last, in the window it was chosen in, is shown.
    std::uint64_t import_requests_ = 0;
    // Counts the asks to open it: a closed window asked for again before it is dropped stays.
    std::uint64_t openings_asked_ = 0;
};

}  // namespace kvn
