/*
 * Fills the folder lists of the settings window from the open session's configuration and carries
 * the user's changes back into it. A folder handler first checks that editing is allowed, then
 * changes the edited configuration, has it applied and saved, and calls fill() to rebuild the rows
 * from what is now stored. Slow work stays off the UI thread: folder checks run on detached
 * threads that post their answers back, and pictures that load later are patched into existing
 * rows by key. A session can end while a dialog or check is still running, so the steps that take
 * their results look it up again.
 */
#include "settings_window/folders_page.h"

#include <QQuickWindow>
#include <QVariantMap>

#include <QTimer>

#include <chrono>
#include <cmath>
#include <mutex>
#include <unordered_set>
#include <cstdlib>
#include <limits>
#include <utility>

#include "cache/folder_cache.h"
#include "config/locations.h"
#include "levels/entry_rows.h"
#include "lib/home_folder.h"
#include "lib/path_text.h"
#include "lib/thread.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "run/post_to.h"
#include "settings_window/file_picker.h"
#include "settings/folder_rules.h"
#include "settings_window/settings.h"
#include "settings_window/settings_session.h"
#include "settings_window/settings_icons.h"
#include "settings_stage/settings_stage.h"
#include "text/utf8.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

QString folders_page_text(const std::string& text) { return QString::fromStdString(text); }
// A folder's name or path as a line of the page: a line break in it would cut the line there.
QString folders_page_line(const std::string& text) { return entry_row_text(text); }
QString folders_page_tr(TextId id) { return kvn::tr(ui_context(), id); }

// The window's lists ask for their icons at 34 px times the window's scale.
std::uint32_t folders_page_icon_size(double scale) {
    // Halves round away from zero: a scale of 1.25 gives 42.5 and so 43 pixels, a scale of 1.5
    // gives 51.
    const double pixels = std::round(34.0 * scale);
    // Written as a negated comparison so that NaN ends here too, together with zero and negative
    // scales; casting any of NaN or a negative value to an unsigned type would be undefined.
    if (!(pixels > 0)) return 0;
    // A double beyond the range of the target type must not reach the cast below, which would be
    // undefined for it.
    if (pixels >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(pixels);
}

bool same_folder_text(const fs::path& a, const fs::path& b) { return normalized_path_text(a) == normalized_path_text(b); }

// The folders whose check still runs, over every window opening: a folder on a dead drive
// holds its check's thread, and another check of it would only hold one more.
std::mutex& folders_page_reach_lock() {
    // Allocated once and never destroyed: a detached check may still take the lock while the
    // program's statics are being torn down at exit.
    static auto* lock = new std::mutex;
    return *lock;
}
// Read and changed only while folders_page_reach_lock() is held, since workers erase from it as
// the UI thread inserts. Like the lock, it is never destroyed.
std::unordered_set<std::string>& folders_page_reach_running() {
    static auto* running = new std::unordered_set<std::string>;
    return *running;
}

// How long the page waits before it shows a folder as unreachable. The check itself is not stopped
// by it and may still answer later.
constexpr std::chrono::milliseconds folders_page_reach_limit{2000};

// The main menu folder counts as listed too, so choosing it as an additional folder adds nothing.
bool folder_already_listed(const Config& config, const fs::path& path) {
    for (const ExtraPath& extra : config.extra_paths)
        if (same_folder_text(extra.path, path)) return true;
    return same_folder_text(config.root, path);
}

}  // namespace

FoldersPage::FoldersPage(Settings& settings) : settings_(settings) {}

SettingsSession* FoldersPage::session() const { return settings_.session(); }

// The key is a name in the configuration, such as "root" or "extra_paths". Editing needs an open
// session, no other menu being edited, and no policy entry for that key. Handlers ask before they
// open a dialog, and the steps that take the result ask again.
bool FoldersPage::editable(std::string_view key) const {
    return session() && !session()->edited_menu && !session()->policy.contains(std::string(key));
}

// Needs an open session. Stored paths may be relative, so they are resolved against the
// configuration folder; joining with an absolute path yields that absolute path unchanged, which
// lets both forms take the same line.
SettingsIcon FoldersPage::list_icon(const fs::path& path, const std::optional<fs::path>& own, bool known_folder) {
    SettingsSession& s = *session();
    const QQuickWindow* window = s.window.window();
    const std::uint32_t size = folders_page_icon_size(window ? window->devicePixelRatio() : 1.0);
    std::optional<fs::path> own_file;
    if (own) own_file = s.config_folder / expand_path(*own);
    return s.icons->icon(s.config_folder / expand_path(path), own_file, size, known_folder);
}

// Only reads the configuration and writes the model, so it can be called again at any time;
// without a session it does nothing. Handlers call it after a change, and folder_answered() calls
// it when a folder's shown state changes.
void FoldersPage::fill() {
    if (!session()) return;
    SettingsSession& s = *session();
    SettingsWindowModel& m = *s.model;
    // The page applies to all menus: while another menu is edited it shows the whole record.
    const Config& c = s.edited_menu ? s.edited_menu->complete : s.edited;
    const QQuickWindow* window = s.window.window();
    const std::uint32_t size = folders_page_icon_size(window ? window->devicePixelRatio() : 1.0);
    const std::optional<fs::path> home = home_from_environment();

    const SettingsIcon root_icon = s.icons->icon(s.config_folder / expand_path(c.root), std::nullopt, size, true);
    // Kept so that folder_icon_arrived() can tell that a picture arriving later belongs to the
    // main menu folder, which is not a row of any list.
    s.icons->menu_folder_key = root_icon.key;
    m.set_menu_folder_name(folders_page_line(path_display_text(c.root)));
    m.set_menu_folder_path_text(folders_page_line(home_relative_text(c.root, home)));
    m.set_menu_folder_icon(root_icon.image);
    m.set_menu_folder_has_icon(root_icon.loaded && !root_icon.image.isNull());

    QVariantList rows;
    for (const ExtraPath& extra : c.extra_paths) {
        const fs::path absolute = s.config_folder / expand_path(extra.path);
        const SettingsIcon icon = s.icons->icon(absolute, std::nullopt, size, true);
        std::string detail = home_relative_text(extra.path, home);
        // A check that is still running counts as reachable, so a folder that answers quickly
        // never appears as unreachable in between.
        const bool reachable = folder_reach(absolute) != FolderReach::unreachable;
        if (!reachable)
            detail = kvn::tr(ui_context(), txt::drive_not_reachable, {isolated_path(folders_page_text(detail))}).toStdString();
        // Appends to the detail text, so it must run after the unreachable text has replaced it;
        // otherwise the options would end up inside the isolated path. With two options on, the
        // line reads path · option · option.
        const auto option = [&detail](bool on, TextId id) {
            if (on) detail += " · " + folders_page_tr(id).toStdString();
        };
        option(extra.recursive, txt::with_subfolders);
        option(extra.only_files, txt::files_only_choice);
        option(extra.search_only, txt::only_when_searching);
        // folder_icon_arrived() finds and updates rows through "icon_key", "icon" and
        // "icon_loaded", so these names must stay the same in both places.
        rows.push_back(QVariantMap{{QStringLiteral("title"), folders_page_line(path_display_text(extra.path))},
                                   {QStringLiteral("detail"), folders_page_line(detail)},
                                   {QStringLiteral("icon"), icon.image},
                                   {QStringLiteral("icon_loaded"), icon.loaded && !icon.image.isNull()},
                                   {QStringLiteral("icon_key"), folders_page_text(icon.key)},
                                   {QStringLiteral("reachable"), reachable},
                                   {QStringLiteral("recursive"), extra.recursive},
                                   {QStringLiteral("only_files"), extra.only_files},
                                   {QStringLiteral("search_only"), extra.search_only}});
    }
    m.set_extra_folder_rows(rows);
    // The switches show the selected folder's stored options, also after config.toml changed
    // from outside: a flip stores all three, and stale ones would undo that change.
    if (const int selected = m.selected_extra_folder();
        selected >= 0 && static_cast<std::size_t>(selected) < c.extra_paths.size()) {
        // Read from the same record the rows came from, so the switches agree with the list even
        // while another menu is edited.
        const ExtraPath& extra = c.extra_paths[static_cast<std::size_t>(selected)];
        m.set_selected_extra_recursive(extra.recursive);
        m.set_selected_extra_only_files(extra.only_files);
        m.set_selected_extra_search_only(extra.search_only);
    }

    std::string names;
    bool apps = false;
    QVariantList menus;
    for (const OtherRoot& other : c.other_roots) {
        if (!names.empty()) names += ", ";
        names += other_root_display_name(other);
        apps = apps || other.apps;
        // The rules editor's icon chooser shows the menu's own picture once it is loaded; the
        // stage's panel shows the menu's tray icon and taskbar button with it or its folder's icon.
        QVariantMap row{{QStringLiteral("title"), folders_page_line(other_root_display_name(other))},
                        {QStringLiteral("folder_name"), folders_page_line(path_display_text(other.path))},
                        {QStringLiteral("icon_loaded"), false},
                        {QStringLiteral("folder_icon_loaded"), false},
                        {QStringLiteral("icon_kind"), static_cast<int>(other.icon)},
                        {QStringLiteral("tray_icon"), other.tray_icon},
                        {QStringLiteral("taskbar_button"), other.taskbar_button}};
        // A custom icon without a file gets no picture here: the row keeps both loaded flags at
        // the false they were created with.
        if (other.icon == MenuIcon::custom && other.icon_file) {
            const SettingsIcon icon = list_icon(other.path, other.icon_file, false);
            row.insert(QStringLiteral("icon"), icon.image);
            row.insert(QStringLiteral("icon_loaded"), icon.loaded && !icon.image.isNull());
            row.insert(QStringLiteral("icon_key"), folders_page_text(icon.key));
        } else if (other.icon == MenuIcon::folder && (other.tray_icon || other.taskbar_button)) {
            // The folder's own icon is requested only when a tray icon or taskbar button would
            // show it. Its fields carry the "folder_" prefix, which folder_icon_arrived() passes
            // when it searches for them.
            const SettingsIcon icon = list_icon(other.path, std::nullopt, true);
            row.insert(QStringLiteral("folder_icon"), icon.image);
            row.insert(QStringLiteral("folder_icon_loaded"), icon.loaded && !icon.image.isNull());
            row.insert(QStringLiteral("folder_icon_key"), folders_page_text(icon.key));
        }
        menus.push_back(row);
    }
    m.set_other_root_rows(menus);
    m.set_more_menu_folders_text(folders_page_line(names));
    m.set_any_menu_apps(apps);
    show_extra_folder_sample();
}

// Asks once per folder and window opening whether the folder answers; one that gives no answer
// within the limit shows as unreachable until it does.
FolderReach FoldersPage::folder_reach(const fs::path& folder) {
    SettingsSession& s = *session();
    const std::string key = lossy_utf8(folder.native());
    if (const auto known = s.folder_reach.find(key); known != s.folder_reach.end()) return known->second;
    // Entered before the check starts, so the next fill() finds the folder and starts neither a
    // second check nor a second timer for it.
    s.folder_reach.emplace(key, FolderReach::checking);
    bool start = false;
    {
        const std::lock_guard lock(folders_page_reach_lock());
        // True only when no check of this folder is running, including one left from an earlier
        // window opening. If one is, its answer still reaches this session, because
        // folder_answered() looks up the session that is open when the answer arrives.
        start = folders_page_reach_running().insert(key).second;
    }
    if (start) {
        // The worker itself uses just its own copies and the shared set; page and session are
        // touched only in the step posted to the UI thread.
        const bool started = start_detached_thread("settings-reach", [this, owner = QPointer<QObject>(&settings_), folder, key] {
            // The result does not matter, only that the call returns: a missing folder or a
            // refused access is an answer as well.
            std::error_code ignored;
            (void)fs::status(folder, ignored);
            {
                // Released before the answer is posted, so a later window opening can start a
                // fresh check.
                const std::lock_guard lock(folders_page_reach_lock());
                folders_page_reach_running().erase(key);
            }
            post_to(owner, [this, key] { folder_answered(key, true); });
        });
        // Without a thread nobody would remove the key, and no later opening could ever check this
        // folder again. The timer below still runs and shows the folder as unreachable.
        if (!started) {
            const std::lock_guard lock(folders_page_reach_lock());
            folders_page_reach_running().erase(key);
        }
    }
    // Started whether or not the answer comes in time; folder_answered() ignores a timeout that
    // follows an answer. With settings_ as its context, Qt drops the timer call once that object
    // is gone.
    QTimer::singleShot(folders_page_reach_limit, &settings_, [this, key] { folder_answered(key, false); });
    return FolderReach::checking;
}

// A folder goes from checking to answered or unreachable, and from unreachable to answered;
// answered is final. If the answer takes three seconds, the timer marks the folder unreachable
// after two and refills, then the answer marks it answered and refills again.
void FoldersPage::folder_answered(const std::string& key, bool answered) {
    auto step = open_timed_step();
    if (!session()) return;
    const auto known = session()->folder_reach.find(key);
    if (known == session()->folder_reach.end() || known->second == FolderReach::answered) return;
    if (!answered && known->second == FolderReach::unreachable) return;
    const bool was_unreachable = known->second == FolderReach::unreachable;
    known->second = answered ? FolderReach::answered : FolderReach::unreachable;
    if (!answered) log_line("Ordner antwortet nicht: {}", key);
    // An answer within the limit needs no refill, because checking was already shown as reachable.
    if (!answered || was_unreachable) fill();
}

// Expects an open session. Puts a picture that finished loading into the rows that wait for its
// key, without rebuilding the lists; a null image marks them as having none.
void FoldersPage::folder_icon_arrived(const std::string& key, const QImage& image) {
    SettingsWindowModel& m = *session()->model;
    if (session()->icons->menu_folder_key == key) {
        m.set_menu_folder_icon(image);
        m.set_menu_folder_has_icon(!image.isNull());
    }
    const QString wanted = folders_page_text(key);
    // Works on a copy of the rows and returns nothing when no row has the key, so an unaffected
    // list is not set again.
    const auto with_icon = [&wanted, &image](QVariantList rows, const QString& prefix = {}) -> std::optional<QVariantList> {
        bool changed = false;
        // Does not stop at the first match, since several rows can show the same icon. The map is
        // a copy of the row's value and must be stored back into it.
        for (QVariant& row : rows) {
            QVariantMap fields = row.toMap();
            if (fields.value(prefix + QStringLiteral("icon_key")).toString() != wanted) continue;
            fields.insert(prefix + QStringLiteral("icon"), image);
            fields.insert(prefix + QStringLiteral("icon_loaded"), !image.isNull());
            row = fields;
            changed = true;
        }
        if (!changed) return std::nullopt;
        return rows;
    };
    if (auto rows = with_icon(m.extra_folder_rows())) m.set_extra_folder_rows(*rows);
    if (auto rows = with_icon(m.other_root_rows())) m.set_other_root_rows(*rows);
    // Reads the rows from the model again, since the line before may just have changed them;
    // starting from the older list would lose that picture.
    if (auto rows = with_icon(m.other_root_rows(), QStringLiteral("folder_"))) m.set_other_root_rows(*rows);
    if (auto rows = with_icon(m.rule_folders())) m.set_rule_folders(*rows);
    if (auto rows = with_icon(m.override_rows())) m.set_override_rows(*rows);
}

// Both choices start in the current main menu folder. The choice comes back through the first
// callback, the second one runs when no file chooser is available and shows a notice if the window
// is still open.
void FoldersPage::pick_folder(TextId title, bool for_root) {
    SettingsSession& s = *session();
    PickRequest request;
    request.dialog.kind = PickKind::folder;
    request.kept_in_config = true;
    request.dialog.start_folder = (s.config_folder / expand_path(s.edited.root)).string();
    request.dialog.title = folders_page_tr(title).toStdString();
    request.dialog.labels = current_pick_labels();
    start_file_picker(
        &settings_, std::move(request),
        [this, for_root](const fs::path& chosen, const std::string&) {
            auto step = open_timed_step();
            if (for_root) menu_folder_picked(chosen);
            else extra_folder_picked(chosen);
        },
        [this] {
            if (session()) session()->model->set_file_chooser_notice(folders_page_tr(txt::file_chooser_missing));
        });
}

void FoldersPage::pick_menu_folder() {
    auto step = open_timed_step();
    if (editable("root")) pick_folder(txt::choose_main_menu_folder, true);
}

void FoldersPage::add_folder() {
    auto step = open_timed_step();
    if (editable("extra_paths")) pick_folder(txt::choose_additional_folder, false);
}

void FoldersPage::menu_folder_picked(const fs::path& chosen) {
    // Asked again because the window may have closed, or another menu may be in editing, since the
    // dialog was opened.
    if (!editable("root")) return;
    session()->edited.root = chosen;
    settings_.apply_and_save(true);
    fill();
}

void FoldersPage::extra_folder_picked(const fs::path& chosen) {
    if (!editable("extra_paths")) return;
    Config& c = session()->edited;
    // A folder that is already listed is not added twice. A new one starts with all three options
    // off, so it is neither searched in depth nor limited to files or searches.
    if (!folder_already_listed(c, chosen)) c.extra_paths.push_back(ExtraPath{chosen, false, false, false});
    settings_.apply_and_save(true);
    fill();
}

void FoldersPage::add_applications_folder() {
    auto step = open_timed_step();
    if (!editable("extra_paths")) return;
    std::vector<fs::path> candidates = application_folders_from_env();
    // Whether a folder exists is asked on a worker: a data folder on a dead drive holds it.
    start_detached_thread("settings-apps", [this, owner = QPointer<QObject>(&settings_), candidates = std::move(candidates)] {
        std::vector<fs::path> existing;
        for (const fs::path& candidate : candidates) {
            std::error_code ec;
            if (fs::is_directory(candidate, ec)) existing.push_back(candidate);
        }
        // The session and its configuration belong to the UI thread, so the worker only hands over
        // the folders it found.
        post_to(owner, [this, existing = std::move(existing)] { applications_folders_found(existing); });
    });
}

void FoldersPage::applications_folders_found(const std::vector<fs::path>& folders) {
    auto step = open_timed_step();
    if (!editable("extra_paths")) return;
    Config& c = session()->edited;
    // The check sees the entries added earlier in this loop, so a folder that occurs twice among
    // the candidates is added once, and repeating the action adds nothing new. These folders start
    // with all three options on.
    for (const fs::path& folder : folders)
        if (!folder_already_listed(c, folder)) c.extra_paths.push_back(ExtraPath{folder, true, true, true});
    settings_.apply_and_save(true);
    fill();
}

void FoldersPage::remove_extra_folder(int index) {
    auto step = open_timed_step();
    if (!editable("extra_paths")) return;
    auto& extras = session()->edited.extra_paths;
    // An index outside the list removes nothing; the selection is still cleared and the page
    // refilled.
    if (index >= 0 && static_cast<std::size_t>(index) < extras.size()) extras.erase(extras.begin() + index);
    settings_.apply_and_save(true);
    // Cleared before fill(), which would otherwise load the switches from the folder that moved
    // up: after removing index 1, the former index 2 sits there.
    session()->model->set_selected_extra_folder(-1);
    fill();
}

void FoldersPage::extra_folder_selected() {
    auto step = open_timed_step();
    if (session()) show_extra_folder_sample();
}

// The stage's sample shows the selected additional folder, else the first one that is not
// only searched; nothing is saved.
void FoldersPage::show_extra_folder_sample() {
    // Expects an open session, which both callers check first. The pointer below refers into the
    // stored list, which stays unchanged until the values are copied for the stage.
    SettingsSession& s = *session();
    if (!s.stage) return;
    const auto& extras = s.edited.extra_paths;
    const int index = s.model->selected_extra_folder();
    const ExtraPath* chosen = nullptr;
    if (index >= 0 && static_cast<std::size_t>(index) < extras.size()) {
        chosen = &extras[static_cast<std::size_t>(index)];
    } else {
        const auto first = std::find_if(extras.begin(), extras.end(), [](const ExtraPath& e) { return !e.search_only; });
        if (first != extras.end()) chosen = &*first;
    }
    std::optional<StageExtraFolder> folder;
    if (chosen) {
        folder = StageExtraFolder{s.config_folder / expand_path(chosen->path), chosen->recursive, chosen->only_files,
                                  chosen->search_only};
    }
    // Empty when there are no additional folders, or when nothing is selected and all of them are
    // search-only.
    s.stage->show_extra_folder(std::move(folder));
}

void FoldersPage::extra_folder_options_changed() {
    auto step = open_timed_step();
    if (!session()) return;
    SettingsSession& s = *session();
    SettingsWindowModel& m = *s.model;
    const int index = m.selected_extra_folder();
    // Without a valid selection the switches belong to no folder, so nothing is stored.
    if (index < 0 || static_cast<std::size_t>(index) >= s.edited.extra_paths.size()) return;
    ExtraPath& extra = s.edited.extra_paths[static_cast<std::size_t>(index)];
    // A flip that is not stored must not stay on the switches: they show the stored options.
    if (s.edited_menu || s.policy.contains("extra_paths")) {
        m.set_selected_extra_recursive(extra.recursive);
        m.set_selected_extra_only_files(extra.only_files);
        m.set_selected_extra_search_only(extra.search_only);
        fill();
        return;
    }
    // Including the subfolders makes a folder search-only unless the user says otherwise.
    if (m.selected_extra_recursive() && !extra.recursive) m.set_selected_extra_search_only(true);
    // Stored only after the comparison above, which needs the old value to notice that subfolders
    // were just switched on. If the user then turns search-only off, both values are already true,
    // the rule does not apply again and the choice stays.
    extra.recursive = m.selected_extra_recursive();
    extra.only_files = m.selected_extra_only_files();
    extra.search_only = m.selected_extra_search_only();
    settings_.apply_and_save(true);
    fill();
}

// --- the file manager program (Interaction page) ---

void FoldersPage::pick_file_manager() {
    auto step = open_timed_step();
    if (!session() || session()->policy.contains("file_manager")) return;
    PickRequest request;
    request.dialog.kind = PickKind::any_file;
    request.kept_in_config = true;
    request.dialog.start_folder = "/usr/bin";
    request.dialog.title = folders_page_tr(txt::choose_program).toStdString();
    request.dialog.labels = current_pick_labels();
    start_file_picker(
        &settings_, std::move(request),
        [this](const fs::path& chosen, const std::string&) {
            auto picked_step = open_timed_step();
            file_manager_picked(chosen);
        },
        [this] {
            if (session()) session()->model->set_file_chooser_notice(folders_page_tr(txt::file_chooser_missing));
        });
}

void FoldersPage::file_manager_picked(const fs::path& chosen) {
    // Checked again for the result: the session may have ended while the dialog was open.
    if (!session() || session()->policy.contains("file_manager")) return;
    const std::string program = lossy_utf8(chosen.native());
    session()->edited.file_manager = program;
    // Only the shown name is updated here; the folder rows do not depend on the file manager, so
    // no fill() is needed.
    session()->model->set_file_manager_name(folders_page_text(program_display_name(program)));
    // The running menus keep the file manager they started with.
    settings_.apply_and_save(true);
}

// Back to the desktop's own file manager.
void FoldersPage::file_manager_choice() {
    auto step = open_timed_step();
    if (!session() || session()->policy.contains("file_manager")) return;
    session()->edited.file_manager.clear();
    session()->model->set_file_manager_name({});
    settings_.apply_and_save(true);
}

}  // namespace kvn
