/*
 * Runs the settings window from its first opening until a close drops its SettingsSession, which
 * holds the window, its model, the sample stage and the configuration copies. A change in a row
 * goes from the model into the edited copy, is folded with the menu being edited into a complete
 * Config, and leaves as a queued save and as config_applied; refresh_window goes the other way and
 * fills the rows. Slow file work runs mostly on detached threads answering through post_to. As the
 * session may have ended by then, answers are checked against it and counters such as
 * saves_queued.
 */
#include "settings/settings.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <utility>

#include "app_menu/app_commands.h"
#include "app_menu/app_menu.h"
#include "cache/folder_cache.h"
#include "config/colour.h"
#include "config/config_load.h"
#include "config/config_repair.h"
#include "config/locations.h"
#include "globals/appearance.h"
#include "globals/theme.h"
#include "globals/look.h"
#include "globals/window_globals.h"
#include "http/service_settings.h"
#include "hotkeys/hotkey_notice.h"
#include "hotkeys/hotkeys.h"
#include "hotkeys/register_hotkeys.h"
#include "icons/icon_wait.h"
#include "lib/home_folder.h"
#include "lib/install.h"
#include "lib/path_key.h"
#include "lib/path_text.h"
#include "lib/program_file.h"
#include "lib/thread.h"
#include "base/session_kind.h"
#include "dbus/desktop_settings.h"
#include "dbus/tray_host_check.h"
#include "desktop/autostart.h"
#include "desktop/open_default.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "log/timing.h"
#include "levels/level_fill.h"
#include "levels/level_icons.h"
#include "menus/menus.h"
#include "placement/other_windows.h"
#include "placement/screen_monitors.h"
#include "run/post_to.h"
#include "run/run_state.h"
#include "settings/config_pictures.h"
#include "settings/folder_rules_page.h"
#include "settings/sections.h"
#include "settings/settings_icons.h"
#include "settings/settings_save.h"
#include "state/places_file.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "texts/ui_language.h"
#include "text/utf8.h"
#include "window/program_picture.h"
#include "settings/file_picker.h"
#include "menu_look/background_picture.h"
#include "config/config_table.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

QString text(TextId id, const QStringList& arguments = {}) { return tr(ui_context(), id, arguments); }

QString display_text(std::string_view hotkey) {
    return QString::fromStdString(hotkey_display_text(hotkey, hotkey_display_names()));
}

// Puts a full alpha byte above the 24 colour bits: 0x26282d becomes 0xff26282d.
QColor opaque(Colour colour) { return QColor::fromRgb(static_cast<QRgb>(0xff000000u | colour)); }

// The key a colour picker for `target` edits in the shown mode: -1 the accent, else a part.
std::string_view colour_target_key(int target, bool dark) {
    // The accent has one key for both modes, so dark counts for the parts alone. A target of 0 or
    // more indexes the name table directly and must be below colour_role_count;
    // open_colour_picker_popup has checked that before it asks.
    if (target < 0) return "accent_color";
    const ColourRoleKeyNames names = colour_role_key_names()[static_cast<std::size_t>(target)];
    return dark ? names.dark : names.light;
}

// Turns an sRGB channel of 0 to 255 into linear light from 0 to 1. Dark values lie on a straight
// line, the rest on a power curve: 10 scales to 0.039 and the line gives about 0.003, 128 scales
// to 0.502 and the curve gives about 0.216, 255 gives 1.
double channel_luminance(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Weighs the linear channels; the weights add up to 1, so black gives 0 and white 1. In 0xc0c0c0
// each channel is 192, and the result is about 0.527.
double relative_luminance_of(Colour colour) {
    return 0.2126 * channel_luminance((colour >> 16) & 0xff) + 0.7152 * channel_luminance((colour >> 8) & 0xff) +
           0.0722 * channel_luminance(colour & 0xff);
}

QVariantList colour_pairs_value() {
    QVariantList pairs;
    // The accent chooser's eight colours are the named accents, as applying one resolves them.
    for (const std::string_view name : accent_colour_names) {
        const ColourPair pair = named_colour(name);
        pairs.push_back(QVariantMap{{QStringLiteral("light"), opaque(pair.light)}, {QStringLiteral("dark"), opaque(pair.dark)}});
    }
    return pairs;
}

// One row per colour preset: dark accent, background, folder icons, header, text, then the same
// five of the light mode; a colour the preset leaves open takes the look's default.
QVariantList preset_swatches_value() {
    QVariantList rows;
    for (std::size_t n = 0; n < colour_preset_count; ++n) {
        const auto preset = colour_preset(n);
        // A number without a preset ends the list instead of leaving a gap, so row n stays the row
        // of preset n.
        if (!preset) break;
        // Fresh defaults for each preset: what one preset sets cannot show through in the row of
        // the next.
        Config config = default_config();
        apply_colour_preset(config, *preset);
        const auto colours = config_colours(config);
        const ColourPair accent = named_colour(config.accent_color);
        const bool retro = config.menu_style == MenuStyle::retro;
        // Of the configuration's colours, 0 serves as the background, 1 as the text, 2 as the
        // header and 7 as the folder icons. A retro preset that leaves its header open repeats its
        // background there: with both open in the light mode, both become 0xc0c0c0.
        const Colour light_background = colours[0].light.value_or(retro ? 0xc0c0c0 : 0xffffff);
        const Colour dark_background = colours[0].dark.value_or(retro ? 0x2d2d2d : 0x26282d);
        const Colour light_header = colours[2].light.value_or(retro ? light_background : 0xeef0f3);
        const Colour dark_header = colours[2].dark.value_or(retro ? dark_background : 0x31343a);
        // Text is black on a background brighter than 0.179 and white on the others: 0xc0c0c0 has
        // a luminance of about 0.527 and gets black, 0x26282d has about 0.021 and gets white.
        const auto text_on = [](Colour background) { return relative_luminance_of(background) > 0.179 ? 0x000000u : 0xffffffu; };
        const Colour light_text = colours[1].light.value_or(text_on(light_background));
        const Colour dark_text = colours[1].dark.value_or(text_on(dark_background));
        QVariantList row;
        for (const Colour c : {accent.dark, dark_background, colours[7].dark.value_or(0x64d2ff), dark_header, dark_text,
                               accent.light, light_background, colours[7].light.value_or(0x4fb4f5), light_header,
                               light_text}) {
            row.push_back(opaque(c));
        }
        rows.push_back(row);
    }
    return rows;
}

// Finds the other menu whose folder is the first level of the menu on the screen. None means that
// no menu is shown, or that the shown one is not in other_roots, as with the main menu. When two
// entries name the same folder, the first one wins.
std::optional<std::size_t> shown_menu_index(const Config& config, const Menus& menus) {
    if (!menus.menu_shown() || menus.levels.empty()) return std::nullopt;
    const fs::path& shown = menus.levels.front().path;
    for (std::size_t i = 0; i < config.other_roots.size(); ++i) {
        if (same_path(config.other_roots[i].path, shown)) return i;
    }
    return std::nullopt;
}

// The state of the autostart entry as last known or asked for; one lock for every change and
// check of the entry. Workers may take the lock in any order: a change older than the newest one
// writes nothing, and only the answer of the last worker through the lock is shown, so quick
// flips end with the entry and the switch as last asked.
bool autostart_shown = false;
// The ticket of the last switch on or off. Tickets are given out on the UI thread in the order of
// asking; a mere check takes one too but is not recorded here, so it cannot make a waiting change
// look outdated.
std::atomic<std::uint64_t> autostart_newest_change{0};
// Counts the workers in the order they get the lock, which may differ from the order of the
// tickets. The tickets decide which change is written, the passes decide which answer is shown.
std::uint64_t autostart_passes = 0;  // under the lock
std::uint64_t autostart_pass_shown = 0;     // UI thread
std::atomic<std::uint64_t> autostart_tickets{0};
// Allocated once and never destroyed: a detached worker may still hold or want the lock while the
// process runs its static destructors.
std::mutex& autostart_lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

// What set_autostart is asked for; a check leaves the entry as it is and only looks whether it
// exists.
enum AutostartWish { autostart_off = 0, autostart_on = 1, autostart_check = 2 };

}  // namespace

SettingsSession::SettingsSession() = default;
SettingsSession::~SettingsSession() = default;

// The hot keys may be null: then no refusal is shown, and changed hot keys wait for a restart.
// Setup functions left empty are filled with the real program path and session check, so the code
// below calls them without asking.
Settings::Settings(RunState& run, Menus& menus, const Hotkeys* hotkeys, SettingsSetup setup)
    : run_(run), menus_(menus), hotkeys_(hotkeys), setup_(std::move(setup)) {
    if (!setup_.program_file) setup_.program_file = [] { return program_file_path(); };
    if (!setup_.wayland) setup_.wayland = [] { return wayland_session(); };
    // The page gets two functions instead of the folder cache itself: one lists the folders that
    // have a manual order, and lists none without a cache; the other passes nullopt in place of an
    // order for the folder and hands on what to do when that is done.
    folder_rules_ = std::make_unique<FolderRulesPage>(*this, [this] {
        std::vector<fs::path> folders;
        if (menus_.folder_cache) {
            const auto orders = menus_.folder_cache->manual_orders.read();
            for (const auto& [folder, order] : orders->orders) folders.emplace_back(folder.str());
        }
        return folders;
    }, [this](const fs::path& folder, std::function<void()> done) {
        write_manual_order_later(menus_, folder, std::nullopt, std::move(done));
    });
}

Settings::~Settings() = default;

// --- opening ---

Result<std::unique_ptr<SettingsSession>> Settings::create_session() {
    // Builds the session from the inside out: the model is filled and the stage made before the
    // window, whose markup is created on the model; icons, events and globals are hooked up once
    // the window exists. Until open() stores the result, session_ is still empty, so helpers
    // called here get the session as an argument. When the window cannot be created, the model and
    // the stage go with the local session.
    auto session = std::make_unique<SettingsSession>();
    session->model = std::make_unique<SettingsWindowModel>();
    SettingsWindowModel& model = *session->model;
    model.set_app_version(QString::fromUtf8(program_version().data(), static_cast<qsizetype>(program_version().size())));
    model.set_config_file_location(QString::fromStdString(lossy_utf8(run_.config_path.native())));
    model.set_mouse_section_shown(!setup_.wayland());
    model.set_mouse_trigger_available(true);
    model.set_actions(this);
    model.set_folder_rules_actions(folder_rules_.get());
    model.set_window_icon(builtin_tray_picture());
    StageSources sources;
    sources.cache = menus_.folder_cache;
    // Lends the stage the entries of the open menu when its first level shows the folder asked
    // for. Both paths are normalised first, so /a/b/../c is found as /a/c. With no menu shown or
    // another folder asked for, the answer is none.
    sources.open_menu_listing = [menus = &menus_](const fs::path& folder) -> std::optional<SharedEntries> {
        if (!menus->menu_is_shown() || menus->levels.empty()) return std::nullopt;
        const MenuLevel& first = menus->levels.front();
        if (PathKey(first.path.lexically_normal()) != PathKey(folder.lexically_normal())) return std::nullopt;
        return first.listing.entries;
    };
    sources.icons = [menus = &menus_](const MenuEntry& entry) {
        LevelEntryIcon icon = request_entry_icon(*menus, entry);
        return StageEntryIcon{std::move(icon.key), std::move(icon.picture)};
    };
    sources.icon_loader = menus_.icons;
    session->stage = std::make_unique<SettingsStage>(std::move(sources));
    model.set_stage(session->stage.get());
    if (auto built = session->window.create(setup_.markup, &model); !built) return fail(built.error());
    // The window and its header wear the app icon in use.
    if (QQuickWindow* window = session->window.window()) {
        window->setIcon(QIcon(QPixmap::fromImage(model.window_icon())));
        // The window is the context object of the connection: it ends with the window, so the
        // captured pointer is not used after that.
        connect(&model, &SettingsWindowModel::window_icon_changed, window,
                [window, shown = &model] { window->setIcon(QIcon(QPixmap::fromImage(shown->window_icon()))); });
    }
    if (const auto& globals = session->window.root().globals()) model.attach_globals(*globals);
    session->window.install_events(this);
    connect_stage(*session);
    // The desktop's wallpaper behind the sample, prepared once per window for the stage's share
    // of it (45 % of the width, the full height, in physical pixels).
    if (QQuickWindow* window = session->window.window()) {
        const double ratio = window->devicePixelRatio();
        const auto physical_width = static_cast<std::uint32_t>(std::max(1L, std::lround(window->width() * ratio)));
        const auto physical_height = static_cast<std::uint32_t>(std::max(1L, std::lround(window->height() * ratio)));
        // A window of 1000 by 700 at a ratio of 1.5 is 1500 by 1050 physical pixels, and its stage
        // is 1500 * 45 / 100 = 675 wide. The lower limits of 1 keep a window without a size yet
        // from asking for an empty picture.
        const std::uint32_t stage_width = std::max<std::uint32_t>(1, physical_width * 45 / 100);
        if (!session->stage->start_wallpaper(static_cast<float>(ratio), stage_width, stage_width, physical_height))
            log_line("Thread {} nicht gestartet: {}", "wallpaper", "Thread nicht gestartet");
    }
    // The colour fields' conversions: a colour code gives its colour, anything else none.
    if (const auto& globals = session->window.root().globals(); globals && globals->colour_text) {
        globals->colour_text->set_handlers(
            [model = &model](const QColor& colour) { return model->colour_to_hex(colour); },
            [](const QString& code) {
                const auto parsed = parse_hex_colour(code.toStdString());
                return parsed ? opaque(*parsed) : QColor(0, 0, 0, 0);
            });
    }

    session->config_folder = run_.config_path.parent_path();
    session->defaults = default_config();
    // A start value until open() has read the file: both copies begin as the running
    // configuration, or as the defaults when there is none. The window changes edited, while
    // on_disk is the base each save is compared with.
    const Config& raw = run_.raw_config ? *run_.raw_config : session->defaults;
    session->edited = clone_config(raw);
    session->on_disk = clone_config(raw);
    session->stage_timer.setSingleShot(true);
    session->icons = std::make_unique<SettingsIcons>();
    // One picture can serve two places: folder_icon_arrived gets each one, and the stage takes it
    // too when it shows the file manager under the same key.
    connect(session->icons.get(), &SettingsIcons::icon_arrived, this, [this](const std::string& key, const QImage& image) {
        if (!session_) return;
        folder_icon_arrived(key, image);
        if (session_->icons->stage_key == key) session_->model->set_stage_file_manager_icon(image);
    });
    return session;
}

// Opens in two halves. The first runs at once: it makes or reuses the session, closes the menu and
// starts a worker for the files. The second is posted back by the worker, puts the files into the
// session and shows the window. After this call returns, the window is therefore usually not
// visible yet, and locked settings leave without making a session.
void Settings::open(std::optional<std::int32_t> page, std::optional<std::string> key) {
    auto step = open_timed_step();
    // Needs a configuration in force: raw_config must be set whenever effective_config is not.
    const Config& running = run_.effective_config ? *run_.effective_config : *run_.raw_config;
    if (running.settings_locked) return;
    if (running.log_timing) start_trace(StepKind::settings);

    std::optional<std::size_t> menu_index;
    // Asked before the menu is closed further down, because shown_menu_index finds nothing once no
    // menu is shown.
    if (run_.raw_config) menu_index = shown_menu_index(*run_.raw_config, menus_);
    if (!session_) {
        auto created = create_session();
        if (!created) {
            log_line("Einstellungsfenster nicht verfügbar: {}", created.error());
            return;
        }
        session_ = std::move(*created);
        // A new session starts on the page the last one was closed on, or on page 0 the first
        // time; a page asked for by the caller replaces it below.
        session_->model->set_current_page(last_page_.value_or(0));
        look_for_v1_files();
        show_known_update();
    }
    // The window opens on the settings of the menu that was shown.
    if (menus_.menu_shown()) menus_.close_menu();
    mark_trace(StepKind::settings, 0);
    if (page) session_->model->set_current_page(*page);
    // The rows of the setting asked for stand out for a few seconds.
    if (key && !key->empty()) {
        const QString name = QString::fromStdString(*key);
        // Set between blanks, the name can be told from a longer one that contains it: hotkey also
        // lies inside link_hotkey, but not with a blank in front.
        session_->model->set_highlighted_keys(QLatin1Char(' ') + name + QLatin1Char(' '));
        session_->model->set_selected_key(name);
        // After four seconds the highlight goes, unless another setting was asked for or the
        // window ended meanwhile; comparing the name keeps this timer from clearing a highlight
        // that belongs to a later request.
        QTimer::singleShot(4000, this, [this, name] {
            auto highlight_step = open_timed_step();
            if (!session_ || session_->model->selected_key() != name) return;
            session_->model->set_highlighted_keys({});
            session_->model->set_selected_key({});
        });
    }

    // The files are read off the UI thread; the window shows once they are in.
    const std::uint64_t saves_before = session_->saves_queued;
    // Both counters are noted before the worker starts and compared when it answers. If
    // saves_queued was 3 here and a change in the window made it 4, the file read is older than
    // the window and is dropped, though the policy read with it still counts. A changed closes_
    // drops the whole opening.
    const std::uint64_t closes_before = closes_;
    const fs::path config_path = run_.config_path, policy_path = run_.policy_path, places_path = run_.places_path;
    const bool started = start_detached_thread(
        "settings-open", [owner = QPointer<QObject>(this), config_path, policy_path, places_path, saves_before,
                          closes_before, menu_index] {
            Policy policy = read_policy_file(policy_path);
            std::optional<Config> config;
            // A file that can be neither read nor repaired leaves config empty, and the window
            // goes on with the copies it has.
            if (auto loaded = load_or_repair_config(config_path)) config = std::move(loaded->config);
            // The place a close just queued for saving is waited for here, not on the UI thread.
            std::optional<WindowPlace> stored;
            // Without a places path, or when the places cannot be loaded, stored stays empty and
            // there is no place to put back.
            if (!places_path.empty()) {
                if (auto places = load_places(places_path)) stored = places->settings;
            }
            post_to(owner, [owner, policy = std::move(policy), config = std::move(config), stored, saves_before,
                            closes_before, menu_index] {
                // No null check is needed here or in the other posted tasks: post_to runs a task
                // only while its owner exists, and the owner was made from this object.
                auto* self = static_cast<Settings*>(owner.data());
                if (!self->session_) return;
                // Closed while the files were read: the user's close wins over this opening.
                if (self->closes_ != closes_before) return;
                // The order counts: the files come first, since choosing a menu works on the
                // configuration they bring, and the place is set before show(), so that the window
                // does not appear elsewhere and jump.
                self->apply_opened_files(std::move(policy),
                                         self->session_->saves_queued == saves_before ? config : std::nullopt);
                // A folder asked for by open_folder_rules_for goes before the menu that was shown,
                // as its page edits the main configuration.
                if (self->rules_folder_wanted_) self->show_wanted_folder_rules();
                else if (menu_index) self->select_menu_for_editing(*menu_index);
                self->show_hotkey_rows();
                if (!self->session_->window.native()) self->place_window(stored);
                if (QQuickWindow* window = self->session_->window.window()) window->show();
                self->menus_.settings_window_shown = true;
                self->show_window(0);
                mark_trace(StepKind::settings, 3);
            });
        });
    // Without a worker the window opens on what the session already holds. Nothing is read, so the
    // policy and configuration stay as they are and no stored place is put back.
    if (!started) {
        apply_opened_files(std::nullopt, std::nullopt);
        if (rules_folder_wanted_) show_wanted_folder_rules();
        if (QQuickWindow* window = session_->window.window()) window->show();
        show_window(0);
    }
}

// The wanted folder has to be kept in a member: open() returns while the files are still being
// read, and its second half picks the folder up through show_wanted_folder_rules. It is set before
// open(), because the way without a worker looks at it inside that very call.
void Settings::open_folder_rules_for(const fs::path& folder) {
    rules_folder_wanted_ = folder;
    open(7);
    // Nothing opened (the policy locks the settings): nothing waits for the window.
    if (!session_) rules_folder_wanted_.reset();
}

void Settings::show_wanted_folder_rules() {
    // Needs a session and a wanted folder. The exchange empties the member, so the next opening
    // does not show the folder again. The window first leaves a menu being edited, because the new
    // entry belongs to the main configuration; only when add_separate_menu reports a change is it
    // saved, with a restart on closing.
    const fs::path folder = *std::exchange(rules_folder_wanted_, std::nullopt);
    SettingsSession& s = *session_;
    if (s.edited_menu) select_menu_for_editing(std::nullopt);
    s.model->set_current_page(7);
    s.model->set_rules_tab(0);
    if (add_separate_menu(s.edited, folder)) apply_and_save(true);
    folder_rules_->add_rules_folder(folder);
}

void Settings::apply_opened_files(std::optional<Policy> policy, std::optional<Config> config) {
    // An empty argument means that this part was not read and stays as it was. The policy goes
    // first, since reset_session applies the session's policy to the configuration. A
    // configuration that could be read also ends the wait for a readable file, and the window is
    // refilled in either case.
    SettingsSession& s = *session_;
    if (policy) {
        s.policy = std::move(*policy);
        s.model->policy_locks()->set_locked_keys(QString::fromStdString(policy_key_list_text(s.policy)));
    }
    if (config) {
        reset_session(*config);
        run_.config_reload_due = false;
    }
    s.icons->reset();
    s.folder_reach.clear();
    refresh_window();
}

void Settings::place_window(const std::optional<WindowPlace>& stored) {
    QQuickWindow* window = session_->window.window();
    if (!window) return;
    // Saved as its frame's corner, put back by it: a window restored by its client's corner
    // would creep up by its title bar at every opening.
    restore_window_place(menus_, window, stored, std::nullopt);
}

// Tries to raise the window and, as long as that fails, again every 10 ms. The attempts run from 0
// to 20, so it gives up after 20 waits or about 200 ms. Each attempt looks for the session anew,
// as a close may come in between.
void Settings::show_window(int attempt) {
    if (!session_) return;
    if (session_->window.raise()) return;
    if (attempt >= 20) return;
    QTimer::singleShot(10, this, [this, attempt] {
        auto step = open_timed_step();
        show_window(attempt + 1);
    });
}

// --- the refill ---

void Settings::end_captures() {
    // Needs a session. Called before a refill and on closing: a refill can put another menu's
    // configuration behind the rows, and a key pressed into a capture still running would land
    // there.
    SettingsWindowModel& m = *session_->model;
    m.set_hotkey_capturing(false);
    m.set_menu_hotkey_capturing(false);
    m.set_link_hotkey_capturing(false);
    m.set_mouse_capturing(false);
    m.set_hotkey_status({});
    m.set_captured_hotkey_text({});
    m.set_link_hotkey_status({});
}

// Writes the whole window anew from the edited configuration; apply_window_changes is the way
// back. Used where that configuration was replaced as a whole, such as on opening, on choosing
// another menu and after a reset or an undo.
void Settings::refresh_window() {
    if (!session_) return;
    SettingsSession& s = *session_;
    SettingsWindowModel& m = *s.model;
    // First the language: every text written below is in it.
    set_ui_language(s.edited.language);
    if (s.stage) s.stage->set_clock(s.edited.language);
    end_captures();
    m.set_colour_pairs(colour_pairs_value());
    m.set_preset_swatches(preset_swatches_value());
    m.set_values(settings_values_of(s.edited, hotkey_display_names()));
    if (const auto& globals = s.window.root().globals()) {
        // A headless or scripted run does not ask the desktop whether motion is to be reduced and
        // takes no as the answer, so its outcome does not hang on the machine's settings.
        const bool ask_desktop = !run_.test_mode && !run_.keys_mode;
        apply_appearance(*globals, s.edited, std::nullopt, ask_desktop && reduce_motion_wanted());
    }
    // An answer that is not known yet counts as no tray host.
    m.set_tray_host_present(tray_host_registered().value_or(false));
    m.set_show_updates(true);
    m.set_error_reports_available(services().report_dsn.has_value());
    m.set_support_address(QString::fromStdString(services().support_mail));
    m.set_app_icon_error(0);
    // A refill must not start anything for the user: the autostart entry is only checked, no
    // follow-up opens a file chooser for a missing icon, and the background picture is read again
    // only when the setting names another one than shown.
    set_autostart(autostart_check);
    apply_app_icon_choice(AppIconFollowUp::none);
    load_background_picture(false);
    update_section_states();
    fill_menu_chooser();
    // Refreshed before the stage is rebuilt at the end, because the stage asks this page for the
    // selected folder.
    folder_rules_->refresh();
    fill_folders_page();
    mark_trace(StepKind::settings, 1);
    update_window_after_config();
    mark_trace(StepKind::settings, 2);
}

void Settings::update_section_states() {
    SettingsSession& s = *session_;
    // A section whose reset can still be taken back is passed along, so that its state can differ
    // from that of a section at its defaults.
    const std::optional<std::uint8_t> pending =
        s.pending_reset ? std::optional<std::uint8_t>(s.pending_reset->section) : std::nullopt;
    const SectionStates states = section_states(s.edited, s.defaults, pending, policy_keys(s.policy));
    s.model->set_section_states(QList<int>(states.begin(), states.end()));
}

// Entry 0 of the chooser is the main menu and entry n + 1 is other_roots[n]. While a menu is
// edited, s.edited is only the view of that menu, so the names come from the complete
// configuration beside it.
void Settings::fill_menu_chooser() {
    SettingsSession& s = *session_;
    const Config& source = s.edited_menu ? s.edited_menu->complete : s.edited;
    QStringList choices;
    for (const std::string& name : menu_choice_names(source, text(txt::main_menu).toStdString()))
        choices.push_back(QString::fromStdString(name));
    s.model->set_menu_choices(choices);
    s.model->set_edited_menu(s.edited_menu ? static_cast<int>(s.edited_menu->index) + 1 : 0);
    QString name;
    std::string own;
    if (s.edited_menu) {
        const Config& complete = s.edited_menu->complete;
        // The slot may hold an index past the list, as set_edited_menu accepts one; then the name
        // stays empty.
        if (s.edited_menu->index < complete.other_roots.size())
            name = QString::fromStdString(other_root_display_name(complete.other_roots[s.edited_menu->index]));
        own = menu_own_keys(complete, s.edited_menu->index, s.policy);
    }
    s.model->set_edited_menu(s.edited_menu.has_value(), name, QString::fromStdString(own));
}

// The stage's sample menu takes its header from the window's own copy of the menu look.
void Settings::update_window_after_config() {
    auto step = open_timed_step();
    SettingsSession& s = *session_;
    const Config& c = s.edited;
    const auto& globals = s.window.root().globals();
    if (globals && globals->menu_globals) {
        MenuGlobals& look = *globals->menu_globals;
        look.set_show_directory_title(c.show_directory_title);
        look.set_show_search_bar(c.show_search_bar);
        look.set_search_bar_at_bottom(c.search_bar_position == BarPosition::bottom);
        look.set_show_count_of_elements_below(c.show_count_of_elements_below);
        show_header_buttons(look, c);
        // The extra row goes only when its key is off and a tray icon is really to be seen: a tray
        // host that is missing or not yet known leaves the row in place.
        if (!c.show_function_key_more && c.show_tray_icon && tray_host_registered().value_or(false))
            look.set_extra_row(false);
        look.set_show_function_key_feedback(c.show_function_key_feedback);
        look.set_open_folder_key_shown(c.show_function_key_open_folder &&
                                       std::find(c.tray_menu_hidden.begin(), c.tray_menu_hidden.end(), "open_folder") ==
                                           c.tray_menu_hidden.end());
        look.set_names_shown(!c.icon_only);
        look.set_show_link_overlay(c.show_link_overlay);
        // Off in the sample whatever the setting says.
        look.set_show_item_tooltips(false);
    }
    const auto rows = header_button_rows(c);
    s.model->set_header_button_flagged(std::any_of(rows.begin(), rows.end(), [](const HeadButton& b) { return b.is_pin; }));
    rebuild_stage();
}

// Hands the stage two copies: edited with the paths as written, and effective with absolute paths
// and, when a menu is edited, with all menus in it. They are copies of their own, so later changes
// in the window do not reach what the stage holds; the next change calls this again.
void Settings::rebuild_stage() {
    SettingsSession& s = *session_;
    if (!s.stage) return;
    StageContext context;
    context.edited = std::make_shared<const Config>(clone_config(s.edited));
    // The folders as the running menus take them: absolute, against the configuration folder.
    auto effective = std::make_shared<const Config>(
        resolve_config_paths(clone_config(s.edited_menu ? s.edited_menu->complete : s.edited), s.config_folder));
    // Read before effective is moved into the context below. The main folder stands first and is
    // replaced when an edited menu is still in the list.
    context.menu_folder = effective->root;
    if (s.edited_menu && s.edited_menu->index < effective->other_roots.size())
        context.menu_folder = effective->other_roots[s.edited_menu->index].path;
    context.effective = std::move(effective);
    context.current_page = s.model->current_page();
    if (context.current_page == stage_page_folder_rules) {
        if (const auto rule = folder_rules_->selected_folder()) {
            context.rule_folder = rule->path;
            context.rule_folder_text = QString::fromStdString(path_display_text(rule->path));
        }
    }
    context.system_shows_hidden = last_desktop_shows_hidden_files();
    s.stage->rebuild(std::move(context), true);
}

void Settings::rule_folder_shown() {
    if (session_ && session_->model->current_page() == stage_page_folder_rules) rebuild_stage();
}

// The stage follows the page and the setting under the pointer; its demonstrations play only
// while the window has the focus.
void Settings::connect_stage(SettingsSession& session) {
    // The stage is the context object of these connections, so they end with it. The functions
    // look at session_ and not at the argument, because signals sent while the session is still
    // being built find session_ empty and must do nothing.
    SettingsStage* stage = session.stage.get();
    connect(session.model.get(), &SettingsWindowModel::current_page_changed, stage, [this] {
        auto step = open_timed_step();
        if (session_) rebuild_stage();
    });
    // The Folder rules page's selection is the stage's rule folder.
    connect(session.model.get(), &SettingsWindowModel::selected_rule_folder_changed, stage, [this] {
        auto step = open_timed_step();
        rule_folder_shown();
    });
    const auto& globals = session.window.root().globals();
    if (!globals || !globals->setting_notes_bus) return;
    SettingNotesBus* hover = globals->setting_notes_bus.get();
    connect(hover, &SettingNotesBus::hovered_key_changed, stage, [this, hover, stage] {
        auto step = open_timed_step();
        if (!session_) return;
        const std::string key = hover->hovered_key().toStdString();
        // What the demonstrations type and wait: the hot keys and delays as edited.
        const SettingsWindowModel& m = *session_->model;
        // The delay stays 0 except for the two settings that are delays themselves.
        StageDemoTexts texts{m.hotkey_text(), m.link_hotkey_text(), 0};
        if (key == "open_delay_ms") texts.delay_ms = static_cast<std::int64_t>(session_->edited.open_delay_ms);
        if (key == "close_delay_ms") texts.delay_ms = static_cast<std::int64_t>(session_->edited.close_delay_ms);
        stage->set_demo_texts(std::move(texts));
        stage->setting_hovered(key, false, session_->stage_follows);
    });
}

// --- applying and saving ---

void Settings::setting_changed() {
    auto step = open_timed_step();
    if (session_) apply_window_changes();
}

// The way from the rows to the program: the rows are read into the edited configuration, the
// window's own look and stage follow, and apply_and_save hands the result on. The copy taken first
// is what tells, once the rows are read, whether the change has to wait for a restart.
void Settings::apply_window_changes() {
    SettingsSession& s = *session_;
    SettingsWindowModel& m = *s.model;
    const Config before = clone_config(s.edited);
    read_settings_values(m.values(), s.edited);
    set_ui_language(s.edited.language);
    // The copies beside the rows, for the stage.
    SettingsValues shown = settings_values_of(s.edited, hotkey_display_names());
    m.set_manual_order(shown.manual_order);
    m.set_show_item_tooltips(shown.show_item_tooltips);
    m.set_show_thumbnails(shown.show_thumbnails);
    m.set_header_footer(shown);
    m.set_show_tray_icon(shown.show_tray_icon);
    m.set_show_in_taskbar(shown.show_in_taskbar);
    m.set_show_taskbar_label(shown.show_taskbar_label);
    m.set_close_on_focus_lost(shown.close_on_focus_lost);
    m.set_close_after_open(shown.close_after_open);
    m.set_pin_on_open(shown.pin_on_open);
    m.set_open_item_with_one_click(shown.open_item_with_one_click);
    m.set_open_dir_choice(shown.open_dir_choice);
    m.set_accent_index(shown.accent_index);
    m.set_colour_preset_choice(shown.colour_preset_choice);
    if (const auto& globals = s.window.root().globals()) {
        const bool ask_desktop = !run_.test_mode && !run_.keys_mode;
        apply_window_look(*globals, s.edited, s.edited.appearance, ask_desktop && reduce_motion_wanted());
    }
    // Decided before apply_and_save, which puts pinned values back into the edited configuration.
    const bool changed = waits_for_restart(before, s.edited);
    update_window_after_config();
    apply_and_save(changed);
    // Whatever the window moved off a pinned value shows that value again.
    if (!s.policy.empty()) m.set_values(settings_values_of(s.edited, hotkey_display_names()));
}

// Base is the file as last known, state is what it should become; both are cloned, since the
// session goes on changing its own. The counter is raised on the UI thread before the save is
// queued, so a read of the file begun earlier can tell that it is outdated.
void Settings::queue_save(const Config& base, const Config& state) {
    SettingsSession& s = *session_;
    ++s.saves_queued;
    // Noted when the save is queued: whether the file still had to become readable belongs to this
    // save, even if the flag changes before it has run.
    const bool due = run_.config_reload_due;
    queue_settings_save(
        run_.config_path, clone_config(base), clone_config(state),
        [owner = QPointer<QObject>(this), due] {
            post_to(owner, [owner, due] {
                auto* self = static_cast<Settings*>(owner.data());
                // With the window gone there is no row to tell, but a save made while the file was
                // unreadable must still clear the flag below.
                if (!self->session_ && !due) return;
                // May hold nothing, as report_last_save_result takes results as well; then whoever
                // took it has already shown it.
                const auto result = take_save_result(self->run_.config_path);
                // The file could be read and was written: from now on the window's base is the file.
                if (due && result && *result) self->run_.config_reload_due = false;
                if (!self->session_ || !result) return;
                SettingsWindowModel& m = *self->session_->model;
                self->session_->last_save_ok = result->has_value();
                m.set_save_status(*result ? QString()
                                          : text(txt::settings_not_saved, {QString::fromStdString(result->error().message)}));
                if (self->session_->pending) {
                    m.set_restore_defaults_note(*result ? text(txt::reset_to_defaults_notice) : m.save_status());
                }
            });
        },
        due);
}

// The end of every change in the window. The argument does not ask whether something changed: true
// means that the change waits for a restart. The edited settings are folded into a complete
// configuration; if that fails, nothing is saved, an undo stays available and the result is false.
// True says that the save was queued, not that the file was written, which the callback of
// queue_save reports later.
bool Settings::apply_and_save(bool changed) {
    SettingsSession& s = *session_;
    auto folded = effective_settings();
    if (!folded) return false;
    clear_pending_reset();
    const Config complete = std::move(*folded);
    // Two versions leave here: the running program gets the complete configuration with the pinned
    // values, while the file gets a copy that has passed drop_policy_overrides.
    Config to_save = clone_config(complete);
    drop_policy_overrides(s.policy, to_save, s.on_disk);
    // The caller compared the view of one menu, so the list of menus is compared here too. Hot
    // keys that work at once are first taken into the held list: with live hot keys, a new hot key
    // alone leaves the lists equal and asks for no restart, while any other difference
    // other_root_eq sees does.
    if (!changed && s.edited_menu) {
        std::vector<OtherRoot> held = s.edited_menu->complete.other_roots;
        if (hotkeys_live()) take_menu_hotkeys(held, complete.other_roots);
        changed = !std::equal(complete.other_roots.begin(), complete.other_roots.end(), held.begin(), held.end(),
                              other_root_eq);
    }
    // Must come before on_disk is replaced. With the new state already in it, base and state would
    // be the same and no change could be told from them.
    queue_save(s.on_disk, to_save);
    // While the file could not be read the base stays the record the window started from.
    if (!run_.config_reload_due) s.on_disk = clone_config(to_save);
    apply_policy(s.policy, s.edited);
    // Raised but not lowered here: a later change that needs no restart leaves the earlier wish
    // standing until the window closes.
    if (changed) s.model->set_restart_on_close(true);
    // The counter is read before and after the signal. Listeners called directly may register the
    // hot keys during the emit, and a changed number shows that the refusals have to be read
    // again.
    const std::uint64_t registrations = hotkeys_ ? hotkeys_->registrations() : 0;
    Q_EMIT config_applied(complete);
    // Hot keys registered anew: a key the desktop refused is told in its row at once.
    if (hotkeys_ && hotkeys_->registrations() != registrations) show_hotkey_rows();
    if (s.edited_menu) s.edited_menu->complete = clone_config(complete);
    // Whether a compositor runs was asked when the window opened (and is followed where the
    // desktop is watched): a change of a setting waits on no X round trip.
    if (const auto& globals = s.window.root().globals()) apply_look_settings(*globals->theme, s.edited);
    update_section_states();
    fill_menu_chooser();
    return true;
}

// Tells whether the window's settings have reached the file as far as known, and shows a result
// not yet taken. Without a session there is nothing unsaved to protect, so the answer is true.
// With no new result, that of the last save still holds.
bool Settings::report_last_save_result() {
    if (!session_) return true;
    const auto result = take_save_result(run_.config_path);
    if (!result) return session_->last_save_ok;
    session_->last_save_ok = result->has_value();
    session_->model->set_save_status(*result ? QString()
                                             : text(txt::settings_not_saved, {QString::fromStdString(result->error().message)}));
    return session_->last_save_ok;
}

// Starts the window over from one configuration, with the main menu as the edited one. The policy
// is applied to the edited copy alone: on_disk has to stay what the file says, or pinned values
// would count as the file's own. Undo copies are left to the caller.
void Settings::reset_session(const Config& config) {
    SettingsSession& s = *session_;
    s.on_disk = clone_config(config);
    s.edited_menu.reset();
    s.edited = clone_config(config);
    apply_policy(s.policy, s.edited);
}

// The undo of restored defaults outlives later changes: only the undo itself or the window's
// end lets it go.
void Settings::clear_pending_reset() {
    if (!session_) return;
    session_->pending_reset.reset();
}

// Folds the edited view back into the complete configuration with all menus, without changing
// either. The prefix kvn:: is needed because this method hides the free function of the same name.
// A failure is logged and shown, and by last_save_ok it also keeps outside_file_read from
// replacing settings that were not saved.
std::optional<Config> Settings::effective_settings() {
    SettingsSession& s = *session_;
    auto folded = kvn::effective_settings(s.edited, s.edited_menu, s.policy);
    if (folded) return std::move(*folded);
    log_line("Einstellungen nicht gespeichert ({}): {}", run_.config_path.string(), folded.error());
    s.last_save_ok = false;
    s.model->set_save_status(text(txt::settings_not_saved, {QString::fromStdString(folded.error())}));
    return std::nullopt;
}

// --- per-menu editing ---

void Settings::set_edited_menu(std::size_t index, Config complete) {
    // Makes a menu the edited one: its view is derived from the complete configuration, which then
    // moves into the slot. The view has to be made first, since the move empties the source. An
    // index past the list shows the whole configuration instead.
    SettingsSession& s = *session_;
    if (index < complete.other_roots.size()) {
        s.edited = menu_edited_config(complete, index, s.policy);
    } else {
        s.edited = clone_config(complete);
    }
    s.edited_menu = EditedMenuSlot{index, std::move(complete)};
}

// Folds what was edited so far before switching, so changes to the menu being left are carried
// along. If the fold fails, the window stays on the menu it shows. No index, or one past the list,
// leads to the main menu. Nothing is saved here.
void Settings::select_menu_for_editing(std::optional<std::size_t> index) {
    if (!session_) return;
    SettingsSession& s = *session_;
    auto folded = effective_settings();
    if (!folded) return;
    Config complete = std::move(*folded);
    if (index && *index < complete.other_roots.size()) {
        set_edited_menu(*index, std::move(complete));
    } else {
        s.edited = std::move(complete);
        s.edited_menu.reset();
    }
    // The copy kept for the undo is the view of the menu just left and would overwrite the wrong
    // settings.
    s.pending_reset.reset();
    refresh_window();
}

void Settings::menu_chosen(int index) {
    auto step = open_timed_step();
    if (!session_) return;
    // Takes off the one that fill_menu_chooser adds: entry 3 is other_roots[2], and 0 or less is
    // the main menu.
    select_menu_for_editing(index <= 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(index - 1)));
}

void Settings::edit_menu_settings() {
    auto step = open_timed_step();
    if (!session_) return;
    const int index = session_->model->rules_menu_index();
    if (index < 0) return;
    select_menu_for_editing(static_cast<std::size_t>(index));
    session_->model->set_current_page(2);
}

void Settings::use_main_menu_value(const QString& key) {
    auto step = open_timed_step();
    if (!session_ || !session_->edited_menu) return;
    SettingsSession& s = *session_;
    // A key the administrator pins is never changed from the window, whatever asks.
    if (s.policy.contains(key.toStdString())) return;
    const std::size_t index = s.edited_menu->index;
    auto folded = effective_settings();
    if (!folded) return;
    // The key is removed from the menu's own settings in the complete configuration. The view is
    // then derived anew, since it still holds the removed value and would bring it back with the
    // next fold.
    Config complete = std::move(*folded);
    remove_menu_setting(complete, index, key.toStdString());
    set_edited_menu(index, std::move(complete));
    apply_and_save(false);
    refresh_window();
}

// --- section reset and the defaults ---

void Settings::section_reset(int id) {
    // Resets a section on the first call and takes that back on the next call for the same one.
    // Resetting section 2 keeps the settings from before; asking for 2 again restores them, while
    // asking for 3 resets 3 and gives up the undo of 2.
    auto step = open_timed_step();
    if (!session_ || id < 0 || id >= section_count) return;
    SettingsSession& s = *session_;
    const auto section = static_cast<std::uint8_t>(id);
    // Nothing to reset: a reset never moves a pinned key.
    if (section_all_pinned(section, policy_keys(s.policy))) return;
    // Taken out of the session first, because apply_and_save clears a pending reset.
    std::optional<PendingSectionReset> pending = std::exchange(s.pending_reset, std::nullopt);
    const bool undo = pending && pending->section == section;
    const Config source = undo ? std::move(pending->before) : clone_config(s.defaults);
    Config before = clone_config(s.edited);
    // Pinned keys keep their value: a reset never moves them.
    copy_section(section, s.edited, source);
    apply_policy(s.policy, s.edited);
    apply_and_save(waits_for_restart(before, s.edited));
    // Set after apply_and_save, which would have cleared it, and before the refill, which shows
    // the section as one that can be undone. After an undo nothing is pending, so the next call
    // resets again.
    if (!undo) s.pending_reset = PendingSectionReset{section, std::move(before)};
    refresh_window();
}

// Needs a session. Goes back to the main menu first, so that the whole configuration is replaced
// and kept for the undo, not the view of one menu.
void Settings::restore_defaults_now() {
    if (session_->edited_menu) select_menu_for_editing(std::nullopt);
    SettingsSession& s = *session_;
    // The defaults are worked out from the present settings before the exchange puts them in
    // place; the settings that were there come out as the copy for the undo.
    Config replaced = std::exchange(s.edited, defaults_keeping_folders(s.edited));
    apply_policy(s.policy, s.edited);
    // A second restore keeps the undo of the first: it leads back to the user's own settings.
    std::optional<Config> earlier = std::exchange(s.pending, std::nullopt);
    apply_and_save(true);
    refresh_window();
    s.pending = earlier ? std::move(earlier) : std::move(replaced);
    // The notice says how the save went once it has run.
    s.model->set_restore_defaults_note(text(txt::reset_to_defaults_notice));
    s.model->set_defaults_restored(true);
}

void Settings::undo_restore_defaults() {
    auto step = open_timed_step();
    if (!session_ || !session_->pending) return;
    SettingsSession& s = *session_;
    Config taken = std::move(*s.pending);
    s.pending.reset();
    // The kept copy is of the main configuration, so a menu chosen since then is left without
    // folding its view in.
    s.edited_menu.reset();
    s.edited = std::move(taken);
    apply_policy(s.policy, s.edited);
    s.model->set_defaults_restored(false);
    s.model->set_restore_defaults_note({});
    apply_and_save(true);
    refresh_window();
}

// --- hot keys ---

void Settings::show_captured_hotkey(const QString& message) {
    // The message goes to the row that is capturing, and to the main row when neither of the other
    // two is. The property captured_hotkey_text is the message line of the menu row.
    SettingsWindowModel& m = *session_->model;
    if (m.menu_hotkey_capturing()) {
        m.set_captured_hotkey_text(message);
    } else if (m.link_hotkey_capturing()) {
        m.set_link_hotkey_status(message);
    } else {
        m.set_hotkey_status(message);
    }
}

void Settings::show_hotkey_rows() {
    if (!session_) return;
    SettingsSession& s = *session_;
    SettingsWindowModel& m = *s.model;
    // A pointer to an optional: null without hot keys, empty when nothing was refused. The refused
    // key is compared with the edited one, so a refusal of an earlier key does not stand beside a
    // new one.
    const auto* refused = hotkeys_ ? &hotkeys_->refused_hotkey() : nullptr;
    if (refused && *refused && **refused == s.edited.hotkey) {
        m.set_hotkey_status(text(txt::shortcut_taken, {display_text(**refused)}));
    } else {
        m.set_hotkey_status({});
    }
    // The other rows tell a refusal too; a row that captures keeps its message.
    const auto refusal = [&](const std::string& hotkey) {
        return hotkeys_ && hotkeys_->refused(hotkey) ? text(txt::shortcut_taken, {display_text(hotkey)}) : QString();
    };
    if (!m.link_hotkey_capturing()) m.set_link_hotkey_status(refusal(s.edited.link_hotkey));
    const int index = m.rules_menu_index();
    if (!m.menu_hotkey_capturing() && index >= 0 && static_cast<std::size_t>(index) < s.edited.other_roots.size())
        m.set_captured_hotkey_text(refusal(s.edited.other_roots[static_cast<std::size_t>(index)].hotkey));
}

// A click on a row starts its capture and ends any other; a second click on the row stops it.
// A key row starts with its message emptied and no modifier seen.
void Settings::toggle_capture(CaptureRow row) {
    if (!session_) return;
    SettingsWindowModel& m = *session_->model;
    // Read before the flags are written. Each of the four flags is then set from the row clicked
    // and this value, so at most one is true: with the link row capturing, a click on the main row
    // turns main on and link off.
    const bool was = row == CaptureRow::main   ? m.hotkey_capturing()
                     : row == CaptureRow::menu ? m.menu_hotkey_capturing()
                     : row == CaptureRow::link ? m.link_hotkey_capturing()
                                               : m.mouse_capturing();
    if (row != CaptureRow::mouse) session_->capture = {};
    if (row == CaptureRow::main) m.set_hotkey_status({});
    if (row == CaptureRow::menu) m.set_captured_hotkey_text({});
    if (row == CaptureRow::link) m.set_link_hotkey_status({});
    m.set_hotkey_capturing(row == CaptureRow::main && !was);
    m.set_menu_hotkey_capturing(row == CaptureRow::menu && !was);
    m.set_link_hotkey_capturing(row == CaptureRow::link && !was);
    m.set_mouse_capturing(row == CaptureRow::mouse && !was);
    if (row == CaptureRow::main) session_->hotkey_capture_active = !was;
}

void Settings::hotkey_capture() {
    auto step = open_timed_step();
    toggle_capture(CaptureRow::main);
}

void Settings::menu_hotkey_capture() {
    auto step = open_timed_step();
    toggle_capture(CaptureRow::menu);
}

void Settings::link_hotkey_capture() {
    auto step = open_timed_step();
    toggle_capture(CaptureRow::link);
}

void Settings::mouse_button_capture() {
    auto step = open_timed_step();
    toggle_capture(CaptureRow::mouse);
}

void Settings::hotkey_capture_changed() {
    auto step = open_timed_step();
    if (session_) session_->hotkey_capture_active = false;
}

void Settings::hotkey_default() {
    auto step = open_timed_step();
    if (!session_) return;
    SettingsWindowModel& m = *session_->model;
    m.set_hotkey_capturing(false);
    // The default key may be in use by another row by now, so it is checked like a captured one.
    // On a conflict the old hot key stays and the row says why.
    const HotkeyConflict conflict = hotkey_conflict(session_->edited, {HotkeyRow::Kind::main}, default_hotkey);
    if (conflict != HotkeyConflict::none) {
        m.set_hotkey_status(text(conflict == HotkeyConflict::taken ? txt::shortcut_taken : txt::shortcut_opens_other_menu,
                                 {display_text(default_hotkey)}));
        return;
    }
    m.set_hotkey_status({});
    apply_main_hotkey(default_hotkey);
}

void Settings::menu_hotkey_remove() {
    auto step = open_timed_step();
    if (!session_) return;
    session_->model->set_menu_hotkey_capturing(false);
    session_->model->set_captured_hotkey_text({});
    apply_menu_hotkey("");
}

void Settings::link_hotkey_remove() {
    auto step = open_timed_step();
    if (!session_) return;
    session_->model->set_link_hotkey_capturing(false);
    session_->model->set_link_hotkey_status({});
    apply_link_hotkey("");
}

void Settings::mouse_button_remove() {
    auto step = open_timed_step();
    if (!session_) return;
    session_->model->set_mouse_capturing(false);
    apply_mouse_hotkey("");
}

// Where they can change while the program runs, a new hot key works at once: no restart.
bool Settings::hotkeys_live() const {
    return hotkeys_ && hotkeys_->changes_live();
}

// A change waits for a restart when it touches what the running program takes over only at
// its start; the hot keys it takes over at once where they can change.
bool Settings::waits_for_restart(const Config& before, const Config& after) const {
    // When hot keys are live, those of the new configuration are first copied into the old one, so
    // that they no longer count. If only a hot key changed, the two are then equal and the answer
    // is false; without live hot keys the same change asks for a restart.
    if (!hotkeys_live()) return config_differs(before, after);
    Config taken = clone_config(before);
    take_hotkeys(taken, after);
    return config_differs(taken, after);
}

// Settings the administrator pins are never changed here, whatever the window sends.
void Settings::apply_main_hotkey(const std::string& hotkey) {
    if (session_->policy.contains("hotkey")) return;
    session_->model->set_hotkey_text(display_text(hotkey));
    session_->edited.hotkey = hotkey;
    apply_and_save(!hotkeys_live());
}

void Settings::apply_link_hotkey(const std::string& hotkey) {
    if (session_->policy.contains("link_hotkey")) return;
    session_->model->set_link_hotkey_text(display_text(hotkey));
    session_->edited.link_hotkey = hotkey;
    apply_and_save(!hotkeys_live());
}

void Settings::apply_menu_hotkey(const std::string& hotkey) {
    SettingsSession& s = *session_;
    const int index = s.model->rules_menu_index();
    // The index comes from the window, and the list may be shorter by now: with no menu selected
    // or one past the end, nothing is stored or saved.
    if (index < 0 || static_cast<std::size_t>(index) >= s.edited.other_roots.size()) return;
    s.edited.other_roots[static_cast<std::size_t>(index)].hotkey = hotkey;
    apply_and_save(!hotkeys_live());
    s.model->set_menu_hotkey_text(display_text(hotkey));
}

void Settings::apply_mouse_hotkey(const std::string& hotkey) {
    if (session_->policy.contains("mouse_hotkey")) return;
    SettingsWindowModel& m = *session_->model;
    m.set_mouse_hotkey_text(display_text(hotkey));
    m.set_mouse_button(mouse_button_index(hotkey));
    m.set_mouse_trigger_available(true);
    session_->edited.mouse_hotkey = hotkey;
    apply_and_save(!hotkeys_live());
}

// The running capture decides the row, with the main row as the fallback. A key that conflicts
// with another row is refused and the capture goes on, so the next key can be tried at once.
// Otherwise the capture ends before the key is applied.
void Settings::store_captured_hotkey(const std::string& hotkey) {
    SettingsSession& s = *session_;
    SettingsWindowModel& m = *s.model;
    HotkeyRow row{HotkeyRow::Kind::main, 0};
    bool check = true;
    if (m.menu_hotkey_capturing()) {
        // Without a selected menu the index is -1. The row then gets 0 to keep the cast valid, the
        // check is skipped, and apply_menu_hotkey stores nothing.
        row = {HotkeyRow::Kind::menu, static_cast<std::size_t>(std::max(0, m.rules_menu_index()))};
        check = m.rules_menu_index() >= 0;
    } else if (m.link_hotkey_capturing()) {
        row = {HotkeyRow::Kind::link, 0};
    }
    if (check) {
        if (const HotkeyConflict conflict = hotkey_conflict(s.edited, row, hotkey); conflict != HotkeyConflict::none) {
            show_captured_hotkey(text(conflict == HotkeyConflict::taken ? txt::shortcut_taken : txt::shortcut_opens_other_menu,
                                      {display_text(hotkey)}));
            return;
        }
    }
    switch (row.kind) {
        case HotkeyRow::Kind::menu:
            m.set_menu_hotkey_capturing(false);
            m.set_captured_hotkey_text({});
            apply_menu_hotkey(hotkey);
            return;
        case HotkeyRow::Kind::link:
            m.set_link_hotkey_capturing(false);
            m.set_link_hotkey_status({});
            apply_link_hotkey(hotkey);
            return;
        case HotkeyRow::Kind::main:
            m.set_hotkey_capturing(false);
            m.set_hotkey_status({});
            apply_main_hotkey(hotkey);
            return;
    }
}

// --- the window's raw events ---

bool Settings::key_event(const CaptureKeyEvent& event) {
    // True means that a capture takes the keys, even when this event changed nothing; false leaves
    // the key to the window. What is held between events lives in the session, since a hot key
    // arrives as several events.
    auto step = open_timed_step();
    if (!session_) return false;
    SettingsSession& s = *session_;
    SettingsWindowModel& m = *s.model;
    s.modifiers = event.held;
    if (m.mouse_capturing()) {
        // While a mouse button is awaited, keys are swallowed, and pressing Escape gives up the
        // wait.
        if (event.pressed && event.code == "Escape") m.set_mouse_capturing(false);
        return true;
    }
    if (!m.hotkey_capturing() && !m.menu_hotkey_capturing() && !m.link_hotkey_capturing()) return false;
    const CaptureOutcome outcome = capture_key_event(s.capture, event, m.hotkey_capturing(), setup_.wayland());
    switch (outcome.kind) {
        case CaptureOutcome::Kind::nothing: break;
        case CaptureOutcome::Kind::modifier_hint: show_captured_hotkey(text(txt::modifier_key_hint)); break;
        case CaptureOutcome::Kind::not_usable:
            show_captured_hotkey(text(txt::shortcut_not_usable, {display_text(outcome.text)}));
            break;
        case CaptureOutcome::Kind::store: store_captured_hotkey(outcome.text); break;
        case CaptureOutcome::Kind::end_captures:
            m.set_hotkey_capturing(false);
            m.set_menu_hotkey_capturing(false);
            m.set_link_hotkey_capturing(false);
            m.set_captured_hotkey_text({});
            m.set_link_hotkey_status({});
            // The captures must be off by now: show_hotkey_rows leaves the message of a capturing
            // row alone and would not bring its refusal back.
            show_hotkey_rows();
            break;
    }
    return true;
}

// The first press ends the capture, whichever button it is, and the modifiers held with it become
// part of the stored text.
bool Settings::mouse_button_pressed(MouseButton button, ModifierSet held) {
    auto step = open_timed_step();
    if (!session_ || !session_->model->mouse_capturing()) return false;
    session_->modifiers = held;
    session_->model->set_mouse_capturing(false);
    std::string hotkey;
    format_hotkey(held, button, hotkey);
    apply_mouse_hotkey(hotkey);
    return true;
}

void Settings::focus_changed(bool focused) {
    auto step = open_timed_step();
    if (!session_) return;
    SettingsSession& s = *session_;
    s.stage_follows = focused;
    if (focused) {
        // The file may have been edited while the user was in another window, so getting the focus
        // back is the moment to look at it.
        read_outside_file();
        return;
    }
    s.stage_timer.stop();
    if (s.stage) s.stage->stop();
}

void Settings::frame_drawn() {
    const StepRecord* trace = current_trace(StepKind::settings);
    if (!trace) return;
    // The last mark of an opening: 0 is set once the menu is closed, 1 when the rows are filled, 2
    // when the stage is rebuilt, 3 when the window is shown and 4 here. The report waits for the
    // next pass of the event loop, outside the drawing.
    mark_trace(StepKind::settings, 4);
    QTimer::singleShot(0, [] { report_settings_trace(); });
}

// A read of config.toml waits for the window's own saves on its thread, never on the UI thread.
void Settings::read_outside_file() {
    SettingsSession& s = *session_;
    const std::uint64_t saves_before = s.saves_queued;
    const fs::path path = run_.config_path;
    start_detached_thread("settings-read", [owner = QPointer<QObject>(this), path, saves_before] {
        // Has to come before the load: otherwise the file could still lack the window's last
        // change and would look like an edit from outside.
        wait_for_pending_save(path);
        IoResult<Config> read = load_config(path);
        post_to(owner, [owner, saves_before, read = std::move(read)]() mutable {
            static_cast<Settings*>(owner.data())->outside_file_read(saves_before, std::move(read));
        });
    });
}

void Settings::outside_file_read(std::uint64_t saves_before, IoResult<Config> read) {
    auto step = open_timed_step();
    if (!session_ || !read) return;
    SettingsSession& s = *session_;
    // A save queued since the read began is newer than what was read.
    if (s.saves_queued != saves_before) return;
    // After a failed save the window holds settings the file lacks; taking the file over now would
    // lose them.
    if (!report_last_save_result()) return;
    run_.config_reload_due = false;
    Config known = clone_config(s.on_disk);
    // Takes the file's scale factor into the comparison copy, so that a difference in this value
    // alone does not count as an edit and does not refill the window.
    known.scale_factor = read->scale_factor;
    if (config_eq(*read, known)) return;
    // Noted before reset_session clears the slot. The menu is chosen again afterwards by its
    // index, and if the edited file has fewer menus the window falls back to the main one.
    const std::optional<std::size_t> menu = s.edited_menu ? std::optional<std::size_t>(s.edited_menu->index) : std::nullopt;
    clear_pending_reset();
    const Config old_disk = clone_config(s.on_disk);
    reset_session(*read);
    const bool restart = waits_for_restart(old_disk, s.on_disk);
    if (menu) {
        select_menu_for_editing(menu);
    } else {
        refresh_window();
    }
    if (auto complete = effective_settings()) Q_EMIT config_applied(*complete);
    if (restart) s.model->set_restart_on_close(true);
}

// --- the General page ---

void Settings::app_icon_chosen(int index) {
    // Entry 1 is the folder icon and 2 or more the user's own picture. Entry 0 stands for two
    // icons, the standard one or v1, depending on app_icon_not_v1. The change waits for a restart.
    auto step = open_timed_step();
    if (!session_ || session_->policy.contains("app_icon")) return;
    SettingsSession& s = *session_;
    AppIcon icon = AppIcon::standard;
    if (index == 1) icon = AppIcon::folder;
    else if (index >= 2) icon = AppIcon::custom;
    else if (!s.model->app_icon_not_v1()) icon = AppIcon::v1;
    s.edited.app_icon = icon;
    s.model->set_app_icon_error(0);
    apply_and_save(true);
    apply_app_icon_choice(icon == AppIcon::custom ? AppIconFollowUp::pick_when_missing : AppIconFollowUp::none);
}

void Settings::pick_app_icon() {
    auto step = open_timed_step();
    if (session_) pick_app_icon_file();
}

void Settings::pick_app_icon_file() {
    pick_picture_file(text(txt::choose_app_icon_image), &Settings::app_icon_file_picked);
}

void Settings::pick_picture_file(const QString& title, PictureStep picked) {
    PickRequest request;
    request.dialog.kind = PickKind::image;
    request.dialog.start_folder = home_from_environment().value_or(fs::path()).string();
    request.dialog.title = title.toStdString();
    request.dialog.labels = current_pick_labels();
    // The configuration folder travels with the request and comes back as extra, because the
    // session may be gone when the file chooser answers.
    request.extra = session_->config_folder.string();
    start_file_picker(
        this, std::move(request),
        [this, picked](const fs::path& chosen, const std::string& extra) {
            auto step = open_timed_step();
            (this->*picked)(extra, chosen);
        },
        [this] {
            if (session_) session_->model->set_file_chooser_notice(text(txt::file_chooser_missing));
        });
}

void Settings::app_icon_file_picked(const fs::path& config_folder, const fs::path& chosen) {
    // The picture is taken over even when the window was closed meanwhile.
    auto copied = copy_image_into_config_folder(chosen, config_folder, app_icon_base_name);
    if (!copied) log_line("App-Symbol nicht übernommen ({}): {}", chosen.string(), copied.error().message);
    if (!session_) return;
    SettingsSession& s = *session_;
    if (!copied) {
        s.model->set_app_icon_error(1);
        return;
    }
    // Looked at again after the choice: the policy may have been replaced while the file chooser
    // was open.
    if (s.policy.contains("app_icon")) return;
    s.model->set_app_icon_error(0);
    s.edited.app_icon = AppIcon::custom;
    s.model->set_app_icon_choice(2);
    apply_and_save(true);
    apply_app_icon_choice(AppIconFollowUp::report_unreadable);
}

// The picture is looked for and decoded on a worker. A custom choice without a usable picture
// opens the file chooser when it was just chosen, or says the chosen picture could not be read.
void Settings::apply_app_icon_choice(AppIconFollowUp follow_up) {
    // Shows the icon of the edited settings. When load_app_icon returns true, the picture comes
    // later through the callback; when it returns false, there is nothing to load and the built-in
    // picture is shown at once, or for a custom choice none, with the follow-up carried out here.
    SettingsSession& s = *session_;
    const Config resolved = resolve_config_paths(clone_config(s.edited), s.config_folder);
    const bool custom = resolved.app_icon == AppIcon::custom;
    // Raised even when nothing needs loading. If a custom picture is request 4 and the standard
    // icon request 5, the late answer to 4 no longer fits and is dropped.
    const std::uint64_t asked = ++s.app_icon_requests;
    const bool loading = load_app_icon(resolved, s.config_folder, this, [this, custom, follow_up, asked](const QImage& image) {
        // Only the last request counts.
        if (!session_ || session_->app_icon_requests != asked) return;
        SettingsWindowModel& m = *session_->model;
        m.set_app_icon_image(image);
        m.set_app_icon_loaded(!image.isNull());
        m.set_window_icon(image.isNull() ? builtin_tray_picture() : image);
        if (!image.isNull() || !custom) return;
        if (follow_up == AppIconFollowUp::pick_when_missing) pick_app_icon_file();
        if (follow_up == AppIconFollowUp::report_unreadable) m.set_app_icon_error(2);
    });
    if (!loading) {
        // The built-in pictures need no load.
        s.model->set_app_icon_image(custom ? QImage() : builtin_tray_picture());
        s.model->set_app_icon_loaded(!custom);
        s.model->set_window_icon(builtin_tray_picture());
        if (custom && follow_up == AppIconFollowUp::pick_when_missing) pick_app_icon_file();
        if (custom && follow_up == AppIconFollowUp::report_unreadable) s.model->set_app_icon_error(2);
    }
}

// --- the background picture and the colours ---

std::vector<std::string> Settings::background_pictures_in_use() const {
    // Needs a session. Lists the file names that must be kept when the edited menu's picture is
    // replaced or removed: those of the other menus and, while one of them is edited, that of the
    // main menu. The edited menu's own picture is left out, since it is the one to go.
    std::vector<std::string> names;
    const SettingsSession& s = *session_;
    const Config& complete = s.edited_menu ? s.edited_menu->complete : s.edited;
    if (s.edited_menu && complete.background_image) names.push_back(complete.background_image->filename().string());
    for (std::size_t i = 0; i < complete.other_roots.size(); ++i) {
        if (s.edited_menu && s.edited_menu->index == i) continue;
        if (const auto own = complete.other_roots[i].settings.table()["background_image"].value<std::string>())
            names.push_back(fs::path(*own).filename().string());
    }
    return names;
}

void Settings::pick_background_image() {
    auto step = open_timed_step();
    if (!session_ || session_->policy.contains("background_image")) return;
    pick_picture_file(text(txt::background_image), &Settings::background_image_picked);
}

// Unlike the app icon, this needs the window to be open still, as the pictures in use are read
// from the session. That list is made in the capture, on the UI thread, before the worker starts
// copying.
void Settings::background_image_picked(const fs::path& config_folder, const fs::path& chosen) {
    if (!session_) return;
    const bool started = start_detached_thread(
        "background-copy", [owner = QPointer<QObject>(this), config_folder, chosen, in_use = background_pictures_in_use()] {
            auto copied = copy_image_into_config_folder(chosen, config_folder, background_base_name, in_use);
            post_to(owner, [owner, chosen, copied = std::move(copied)]() mutable {
                static_cast<Settings*>(owner.data())->background_image_copied(chosen, std::move(copied));
            });
        });
    if (!started) log_line("Hintergrundbild nicht übernommen ({}): Thread background-copy nicht gestartet", chosen.string());
}

void Settings::background_image_copied(const fs::path& chosen, IoResult<std::string> copied) {
    auto step = open_timed_step();
    if (!copied) {
        log_line("Hintergrundbild nicht übernommen ({}): {}", chosen.string(), copied.error().message);
        return;
    }
    if (!session_ || session_->policy.contains("background_image")) return;
    SettingsSession& s = *session_;
    // The setting takes what the copy returned, not the path the user chose, so the chosen file
    // can go afterwards.
    s.edited.background_image = fs::path(*copied);
    s.model->set_has_background_image(true);
    apply_and_save(false);
    // The copy may keep the name of the picture it replaced: read it again all the same.
    load_background_picture(true);
}

void Settings::remove_background_image() {
    auto step = open_timed_step();
    if (!session_ || session_->policy.contains("background_image")) return;
    SettingsSession& s = *session_;
    s.edited.background_image.reset();
    s.model->set_has_background_image(false);
    apply_and_save(false);
    load_background_picture(false);
    // The copies go once the setting no longer names them; the pictures other menus show stay.
    start_detached_thread("background-remove", [folder = s.config_folder, in_use = background_pictures_in_use()] {
        remove_unused_pictures(folder, background_base_name, in_use);
    });
}

// The row's thumbnail and the sample menu on the stage show the one picture read for the window.
void Settings::show_background_picture(const QImage& picture) {
    SettingsSession& s = *session_;
    s.model->set_background_picture(picture);
    s.model->set_background_picture_loaded(picture.width() > 0);
    if (const auto& globals = s.window.root().globals(); globals && globals->theme) globals->theme->set_background_image(picture);
}

// Refills call this often, so without again nothing happens as long as the setting names the
// picture already shown. With again the file is read even under the same name, as its content may
// be new.
void Settings::load_background_picture(bool again) {
    SettingsSession& s = *session_;
    if (!again && s.background_shown == s.edited.background_image) return;
    // Recorded when the load is asked for, not when it ends, so a refill in between does not start
    // a second one. The raised counter also drops an older load when the picture is removed
    // meanwhile.
    s.background_shown = s.edited.background_image;
    const std::uint64_t asked = ++s.background_requests;
    if (!s.edited.background_image) {
        show_background_picture({});
        return;
    }
    Config wanted;
    wanted.background_image = s.edited.background_image;
    const bool started = start_detached_thread(
        "background", [owner = QPointer<QObject>(this), config_path = run_.config_path, wanted = std::move(wanted), asked] {
            QImage picture;
            if (const auto request = background_request_for(config_path, wanted)) {
                auto read = read_background_picture(request->path);
                if (read) picture = std::move(*read);
                else log_line("Hintergrundbild nicht geladen ({}): {}", request->path.string(), read.error());
            }
            post_to(owner, [owner, picture = std::move(picture), asked] {
                auto* self = static_cast<Settings*>(owner.data());
                if (!self->session_ || self->session_->background_requests != asked) return;
                self->show_background_picture(picture);
            });
        });
    // Forgetting the name lets the next refill try again; otherwise the picture would count as
    // shown and stay away.
    if (!started) {
        log_line("Hintergrundbild nicht geladen: Thread background nicht gestartet");
        s.background_shown.reset();
        show_background_picture({});
    }
}

void Settings::colour_preset(int index) {
    auto step = open_timed_step();
    if (!session_ || index < 0 || static_cast<std::size_t>(index) >= colour_preset_count) return;
    SettingsSession& s = *session_;
    // The prefix is needed because the method hides the free function of the same name.
    const auto preset = kvn::colour_preset(static_cast<std::size_t>(index));
    if (!preset) return;
    apply_colour_preset(s.edited, *preset);
    apply_policy(s.policy, s.edited);
    // The window shows the preset first, so reading it back keeps its accent, colours and style.
    s.model->set_values(settings_values_of(s.edited, hotkey_display_names()));
    apply_window_changes();
}

// Shows a preset in the window's look without touching the edited settings. An index outside the
// presets, such as -1, applies the edited look as it is and so ends the preview.
void Settings::colour_preset_hover(int index) {
    auto step = open_timed_step();
    if (!session_) return;
    SettingsSession& s = *session_;
    const auto& globals = s.window.root().globals();
    if (!globals) return;
    Config shown = clone_config(s.edited);
    if (index >= 0 && static_cast<std::size_t>(index) < colour_preset_count) {
        if (const auto preset = kvn::colour_preset(static_cast<std::size_t>(index))) apply_colour_preset(shown, *preset);
    }
    const bool ask_desktop = !run_.test_mode && !run_.keys_mode;
    apply_window_look(*globals, shown, shown.appearance, ask_desktop && reduce_motion_wanted());
    if (globals->theme) apply_look_settings(*globals->theme, shown);
}

void Settings::open_colour_picker_popup(int target) {
    auto step = open_timed_step();
    if (!session_ || target < -1 || target >= static_cast<int>(colour_role_count)) return;
    SettingsWindowModel& m = *session_->model;
    const auto& globals = session_->window.root().globals();
    const bool dark = globals && globals->theme && globals->theme->dark();
    // The key depends on the mode shown, so a part can be pinned for the dark mode and still be
    // open for change in the light one.
    if (std::string_view key = colour_target_key(target, dark); session_->policy.contains(key)) {
        log_line("Farbe von der Firma festgelegt, nicht änderbar: {}", key);
        return;
    }
    // An open picker goes first: every opening makes a new one for its target.
    m.set_colour_picker_popup(false);
    m.set_colour_picker_target(target);
    m.set_colour_picker_dark(dark);
    m.set_colour_picker_popup(true);
}

void Settings::colour_picked(int target, bool dark, const QString& text) {
    auto step = open_timed_step();
    if (!session_) return;
    SettingsSession& s = *session_;
    const std::string typed = text.toStdString();
    if (target < 0) {
        // An emptied accent returns to the default; any other text is normalised together with the
        // accent it replaces.
        s.edited.accent_color = trim_unicode_space(typed).empty()
                                    ? s.defaults.accent_color
                                    : normalise_colour_text(s.edited.accent_color, typed);
    } else if (static_cast<std::size_t>(target) < colour_role_count) {
        const ColourRoleKeys& keys = colour_role_keys[static_cast<std::size_t>(target)];
        // The key table holds pointers to members: the target picks the part and dark its field,
        // so one line serves every part in both modes.
        std::string& value = s.edited.*(dark ? keys.dark : keys.light);
        value = normalise_colour_text(value, typed);
    }
    apply_policy(s.policy, s.edited);
    SettingsWindowModel& m = *s.model;
    const SettingsValues shown = settings_values_of(s.edited, hotkey_display_names());
    m.set_accent_index(shown.accent_index);
    m.set_colour_preset_choice(shown.colour_preset_choice);
    if (const auto& globals = s.window.root().globals()) {
        const bool ask_desktop = !run_.test_mode && !run_.keys_mode;
        apply_window_look(*globals, s.edited, s.edited.appearance, ask_desktop && reduce_motion_wanted());
    }
    apply_and_save(false);
}

// Shows a colour while it is being chosen by changing the window's look or theme only. The edited
// configuration stays as it is until colour_picked takes the final text.
void Settings::colour_preview(int target, bool dark, const QColor& colour) {
    auto step = open_timed_step();
    if (!session_) return;
    const auto& globals = session_->window.root().globals();
    if (!globals) return;
    const QColor opaque_colour(colour.red(), colour.green(), colour.blue());
    if (target < 0) {
        if (!globals->look) return;
        Look& look = *globals->look;
        // The accent changes to black text only above 0.55, the other parts already above 0.179: a
        // luminance of 0.3 gives white text on the accent and black on a part.
        const QColor on_accent = relative_luminance(opaque_colour) > 0.55 ? QColor(Qt::black) : QColor(Qt::white);
        look.accent_dark = look.accent_light = opaque_colour;
        look.accent_text_dark = look.accent_text_light = on_accent;
        // The fields are written directly, which tells nobody; without this signal the window
        // would keep the old accent on the screen.
        Q_EMIT look.changed();
        return;
    }
    if (!globals->theme) return;
    Theme& theme = *globals->theme;
    QVariantList swatches = dark ? theme.colour_overrides_dark() : theme.colour_overrides_light();
    QVariantList contrasts = dark ? theme.contrast_texts_dark() : theme.contrast_texts_light();
    // The theme's lists may be shorter than the number of parts. The lists are copies, so they are
    // changed here and set back whole, for the mode being edited alone.
    if (target >= swatches.size() || target >= contrasts.size()) return;
    swatches[target] = opaque_colour;
    contrasts[target] = relative_luminance(opaque_colour) > 0.179 ? QColor(Qt::black) : QColor(Qt::white);
    if (dark) {
        theme.set_colour_overrides_dark(swatches);
        theme.set_contrast_texts_dark(contrasts);
    } else {
        theme.set_colour_overrides_light(swatches);
        theme.set_contrast_texts_light(contrasts);
    }
}

void Settings::autostart_toggled() {
    auto step = open_timed_step();
    if (session_) set_autostart(session_->model->autostart_enabled() ? autostart_on : autostart_off);
}

// Shows an answer at once and leaves the entry to a worker: a check shows the last known state, a
// change records the wish as that state. Works without a window too, since the state is kept
// outside the session.
void Settings::set_autostart(int wish) {
    if (session_) session_->model->set_autostart_status({});
    if (wish == autostart_check) {
        if (session_) session_->model->set_autostart_enabled(autostart_shown);
    } else {
        autostart_shown = wish == autostart_on;
    }
    // Copied, so that the worker can ask for the program path without touching this object.
    const auto program = setup_.program_file;
    const std::uint64_t ticket = ++autostart_tickets;
    // Not under the lock: a worker may hold it while it writes to the disk.
    if (wish != autostart_check) autostart_newest_change = ticket;
    start_detached_thread("autostart", [owner = QPointer<QObject>(this), wish, program, ticket] {
        const std::lock_guard lock(autostart_lock());
        bool failed = false;
        // Switching on takes ticket 5 and off ticket 6. If the worker with 6 gets the lock first,
        // it removes the entry; the one with 5 then finds 6 as the newest and writes nothing. Its
        // pass is the later one, and it reports the entry as 6 left it.
        if (wish != autostart_check && ticket == autostart_newest_change) {
            auto file = program();
            Result<void> changed = file ? write_autostart_entry(*file, wish == autostart_on) : fail(file.error());
            if (!changed) log_line("Autostart nicht geändert: {}", changed.error());
            failed = !changed;
        }
        // Looked up after every pass, also after a failed or outdated change, so the switch shows
        // what is really there and not what was asked for.
        const bool exists = autostart_entry_exists();
        const std::uint64_t pass = ++autostart_passes;
        post_to(owner, [owner, exists, failed, pass] {
            static_cast<Settings*>(owner.data())->autostart_result(exists, failed, pass);
        });
    });
}

// An answer from an earlier pass than the one shown is dropped. The state is kept even when the
// window has closed, and the next opening starts from it.
void Settings::autostart_result(bool exists, bool change_failed, std::uint64_t pass) {
    auto step = open_timed_step();
    if (pass < autostart_pass_shown) return;
    autostart_pass_shown = pass;
    autostart_shown = exists;
    if (!session_) return;
    session_->model->set_autostart_enabled(exists);
    // A failed change says so; the switch alone flipping back would go unnoticed.
    if (change_failed) session_->model->set_autostart_status(text(txt::autostart_not_changed));
}

// --- the window as a whole ---

void Settings::open_config_file() {
    auto step = open_timed_step();
    (void)open_with_default_app(run_.config_path);
}

void Settings::show_config_file() {
    auto step = open_timed_step();
    reveal_in_file_manager(run_.config_path);
}

void Settings::drag_window() {
    auto step = open_timed_step();
    if (session_) session_->window.start_drag();
}

void Settings::close_requested() {
    auto step = open_timed_step();
    if (!session_) return;
    SettingsSession& s = *session_;
    // An opening whose files are still being read compares this counter and gives up, so the
    // window does not come back after the user closed it.
    ++closes_;
    menus_.settings_window_shown = false;
    end_captures();
    s.stage_timer.stop();
    if (s.stage) s.stage->stop();
    if (QQuickWindow* window = s.window.window()) {
        remember_window_place(run_, window, RememberedWindow::settings);
    }
    last_page_ = s.model->current_page();
    if (s.model->restart_on_close()) Q_EMIT restart_requested();
    // Dropped in the next pass of the event loop, because this call may come from the window
    // itself, which has to outlive it. Until then the window can be opened again with the same
    // session.
    QTimer::singleShot(0, this, [this, closed = session_.get()] { drop_hidden_session(closed); });
}

// A session that was opened again in the meantime stays.
void Settings::drop_hidden_session(const SettingsSession* closed) {
    // The pointer is only compared and never followed, as the session it named may already be
    // gone.
    if (!session_ || session_.get() != closed) return;
    if (session_->window.shown()) return;
    session_.reset();
}

// --- changes from outside ---

void Settings::take_outside_change(const std::function<void(Config&)>& change) {
    // Takes over a change made elsewhere in the program. It is applied to the known file and to
    // the edited settings alike, so the next save neither undoes it nor counts it as the window's
    // own. The function passed in runs on two configurations and must do the same to both. Nothing
    // is saved here.
    if (!session_) return;
    SettingsSession& s = *session_;
    clear_pending_reset();
    change(s.on_disk);
    if (s.edited_menu) {
        // With a menu being edited, the change belongs in the complete configuration: the edits
        // are folded in first, then the change is made and the menu's view derived anew.
        auto complete = effective_settings();
        if (!complete) return;
        change(*complete);
        set_edited_menu(s.edited_menu->index, std::move(*complete));
    } else {
        change(s.edited);
        apply_policy(s.policy, s.edited);
    }
    s.model->set_header_footer(settings_values_of(s.edited, hotkey_display_names()));
    update_window_after_config();
    update_section_states();
    fill_folders_page();
}

// A renamed folder is followed in every copy the session keeps, not just in the edited one: a copy
// with the old path would bring it back with the next save.
void Settings::follow_renamed_path(const fs::path& config_folder, const fs::path& from, const fs::path& to) {
    if (!session_) return;
    SettingsSession& s = *session_;
    relocate_config_paths(s.edited, config_folder, from, to);
    relocate_config_paths(s.on_disk, config_folder, from, to);
    if (s.edited_menu) relocate_config_paths(s.edited_menu->complete, config_folder, from, to);
    // The undo copies follow too, or taking back a reset would restore a path that no longer
    // exists.
    if (s.pending) relocate_config_paths(*s.pending, config_folder, from, to);
    if (s.pending_reset) relocate_config_paths(s.pending_reset->before, config_folder, from, to);
    for (auto& menu : s.switched_off_menus) relocate_path(config_folder, from, to, menu.path, true);
    folder_rules_->follow_renamed_path(from, to);
    fill_folders_page();
}

}  // namespace kvn
