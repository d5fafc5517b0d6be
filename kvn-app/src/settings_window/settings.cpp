#include "settings_window/settings.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "app_commands/head_buttons.h"
#include "cache/folder_cache.h"
#include "config/colour.h"
#include "config/config_load.h"
#include "config/config_repair.h"
#include "config/config_table.h"
#include "config/hotkey.h"
#include "config/locations.h"
#include "globals/appearance.h"
#include "globals/look.h"
#include "globals/theme.h"
#include "globals/window_globals.h"
#include "http/service_settings.h"
#include "key_input/hotkey_notice.h"
#include "key_input/hotkey_state.h"
#include "key_input/hotkey_config.h"
#include "icons/icon_wait.h"
#include "lib/freed_memory.h"
#include "lib/home_folder.h"
#include "lib/install.h"
#include "lib/path_key.h"
#include "lib/path_text.h"
#include "lib/program_file.h"
#include "lib/thread.h"
#include "base/session_kind.h"
#include "dbus/desktop_settings.h"
#include "dbus/tray_host_check.h"
#include "desktop/open_default.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "log/timing.h"
#include "levels/entry_rows.h"
#include "levels/level_fill.h"
#include "levels/level_icons.h"
#include "menus/menus.h"
#include "placement/other_windows.h"
#include "placement/screen_monitors.h"
#include "run/own_config_save.h"
#include "run/post_to.h"
#include "run/run_state.h"
#include "settings_window/folder_rules_page.h"
#include "settings_window/folders_page.h"
#include "settings_window/general_page.h"
#include "settings_window/hotkeys_page.h"
#include "settings_window/look_page.h"
#include "settings/sections.h"
#include "settings_window/settings_icons.h"
#include "settings/settings_merge.h"
#include "settings/settings_save.h"
#include "state/places_file.h"
#include "texts/failure_reason.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "texts/ui_language.h"
#include "text/utf8.h"
#include "window/frame_ahead.h"
#include "window/program_picture.h"
#include "window/window_build.h"
#include "settings_window/file_picker.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// The stage's answers from the menus.
class MenusStage final : public StageMenuSource {
public:
    explicit MenusStage(Menus& menus) : menus_(menus) {}

    std::optional<SharedEntries> open_menu_listing(const fs::path& folder) const override {
        if (!menus_.menu_is_shown() || menus_.levels().empty()) return std::nullopt;
        const MenuLevel& first = menus_.levels().at(0);
        if (PathKey(first.path.lexically_normal()) != PathKey(folder.lexically_normal())) return std::nullopt;
        return first.listing.entries;
    }
    StageEntryIcon entry_icon(const MenuEntry& entry) const override {
        LevelEntryIcon icon = request_entry_icon(menus_.levels(), entry);
        return StageEntryIcon{std::move(icon.key), std::move(icon.picture)};
    }

private:
    Menus& menus_;
};

// The folder cache's manual orders, dropped through the menus.
class MenusFolderOrders final : public FolderOrders {
public:
    explicit MenusFolderOrders(Menus& menus) : menus_(menus) {}

    std::vector<fs::path> manual_order_folders() const override {
        std::vector<fs::path> folders;
        if (menus_.levels().folder_cache()) {
            const auto orders = menus_.levels().folder_cache()->manual_orders.read();
            for (const auto& [folder, order] : orders->orders) folders.emplace_back(folder.str());
        }
        return folders;
    }
    void reset_order(const fs::path& folder, std::function<void()> done) override {
        write_manual_order_later(menus_.levels(), folder, std::nullopt, std::move(done));
    }

private:
    Menus& menus_;
};

QString text(TextId id, const QStringList& arguments = {}) { return tr(ui_context(), id, arguments); }

QString told_text(const ToldLine& line) {
    if (!line.reason) return text(line.id, line.arguments);
    QStringList arguments = line.arguments;
    arguments.push_back(failure_reason(*line.reason));
    return text(line.id, arguments);
}

std::optional<std::size_t> shown_menu_index(const Config& config, const Menus& menus) {
    if (!menus.menu_shown() || menus.levels().empty()) return std::nullopt;
    const fs::path& shown = menus.levels().at(0).path;
    for (std::size_t i = 0; i < config.other_roots.size(); ++i) {
        if (same_path(config.other_roots[i].path, shown)) return i;
    }
    return std::nullopt;
}

// Freed memory between the heap's kept blocks goes back to the system off the UI thread, after
// the deferred deletions that free it, with the blocks the UI thread's own cache kept of what it
// freed last (most of them the window's); with a mark, the code pages that came in since as well.
// The code pages go first: reading the page tables takes some hundred kB of this thread's heap,
// which stayed with the process when freed after the heap's give-back.
void give_back_after_deletions(QObject* context, std::shared_ptr<CodePagesLater> code_pages = nullptr) {
    QTimer::singleShot(0, context, [code_pages = std::move(code_pages)] {
        auto taken = std::make_shared<TakenBlocks>(take_cached_blocks());
        start_detached_thread("give-back", [code_pages, taken] {
            if (code_pages) code_pages->give_back();
            give_back_freed_memory(std::move(*taken));
        });
    });
}

// Reads of config.toml run on threads of their own and land in any order: each takes its place
// as it begins reading, so that one landing after a newer one is known as older.
std::atomic<std::uint64_t> config_reads_begun{0};

std::uint64_t begin_config_read() { return config_reads_begun.fetch_add(1, std::memory_order_relaxed) + 1; }

bool newest_read(SettingsSession& s, std::uint64_t read_order) {
    if (read_order < s.newest_read_taken) return false;
    s.newest_read_taken = read_order;
    return true;
}

// What "Restore" gives: the defaults with the folders kept, the administrator's values too.
Config restored_defaults(const SettingsSession& s) {
    Config restored = defaults_keeping_folders(s.edited);
    apply_policy(s.policy, restored);
    return restored;
}

}  // namespace

SettingsSession::SettingsSession() = default;
SettingsSession::~SettingsSession() = default;

Settings::Settings(RunState& run, Menus& menus, const HotkeyState* hotkeys, SettingsSetup setup)
    : run_(run), menus_(menus), hotkeys_(hotkeys), setup_(std::move(setup)),
      stage_menu_(std::make_unique<MenusStage>(menus)),
      manual_orders_(std::make_unique<MenusFolderOrders>(menus)) {
    folders_page_ = std::make_unique<FoldersPage>(*this);
    hotkeys_page_ = std::make_unique<HotkeysPage>(*this, hotkeys_);
    general_page_ = std::make_unique<GeneralPage>(*this, setup_);
    look_page_ = std::make_unique<LookPage>(*this, run_);
    folder_rules_ = std::make_unique<FolderRulesPage>(*this, *manual_orders_);
    engine_drop_.setSingleShot(true);
    connect(&engine_drop_, &QTimer::timeout, this, &Settings::drop_window_engine);
    // The program's end with the window open keeps what was typed and where the window was,
    // as a close does.
    // A desktop with a wallpaper for each look shows the other one after a switch.
    connect(&ui_context(), &UiContext::colour_scheme_changed, this, [this] {
        if (session_) start_stage_wallpaper(*session_);
    });
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            // A window already closed kept its state then.
            if (session_ && session_->window.shown()) keep_window_state();
        });
}

Settings::~Settings() = default;

// --- opening ---

struct Settings::SessionBuild {
    // Before the build: the window in the making binds to its model.
    std::unique_ptr<SettingsSession> session;
    std::unique_ptr<WindowRootBuild> build;
    // The latest ask while it is built.
    HeldAsk ask;
};

std::unique_ptr<SettingsSession> Settings::new_session() {
    auto session = std::make_unique<SettingsSession>();
    session->model = std::make_unique<SettingsWindowModel>();
    SettingsWindowModel& model = *session->model;
    // No page while the window is made: the page it opens on is then its only one built.
    model.set_current_page(-1);
    model.set_app_version(QString::fromUtf8(program_version().data(), static_cast<qsizetype>(program_version().size())));
    model.set_config_file_location(QString::fromStdString(lossy_utf8(run_.config_path.native())));
    model.set_mouse_section_shown(!setup_.wayland());
    model.set_mouse_trigger_available(true);
    model.set_actions(this);
    model.set_folder_rules_actions(folder_rules_.get());
    model.set_folders_actions(folders_page_.get());
    model.set_hotkey_actions(hotkeys_page_.get());
    model.set_general_actions(general_page_.get());
    model.set_look_actions(look_page_.get());
    model.set_window_icon(builtin_tray_picture());
    StageSources sources;
    sources.cache = menus_.levels().folder_cache();
    sources.icon_loader = menus_.levels().icons();
    session->stage = std::make_unique<SettingsStage>(std::move(sources), *stage_menu_);
    model.set_stage(session->stage.get());
    // The sample menu is made in a preparation step of its own, not inside the page's or the
    // values' turn.
    model.set_stage_held(true);
    return session;
}

Result<void> Settings::take_window(SettingsSession& session, WindowRoot made, std::int32_t page) {
    SettingsWindowModel& model = *session.model;
    if (auto taken = session.window.adopt(std::move(made)); !taken) return taken;
    // The window and its header wear the app icon in use.
    if (QQuickWindow* window = session.window.window()) {
        window_frames_ = software_frames(*window);
        keep_size_across_scales(window);
        window->setIcon(QIcon(QPixmap::fromImage(model.window_icon())));
        connect(&model, &SettingsWindowModel::window_icon_changed, window,
                [window, shown = &model] { window->setIcon(QIcon(QPixmap::fromImage(shown->window_icon()))); });
    }
    if (const auto& globals = session.window.root().globals()) model.attach_globals(*globals);
    session.window.install_events(this);
    session.page_to_build = page;
    start_stage_wallpaper(session);
    if (const auto& globals = session.window.root().globals(); globals && globals->colour_text)
        globals->colour_text->set_codes(&model);

    session.config_folder = run_.config_path.parent_path();
    session.defaults = default_config();
    const Config& raw = run_.raw_config ? *run_.raw_config : session.defaults;
    session.edited = clone_config(raw);
    session.on_disk = clone_config(raw);
    session.stage_timer.setSingleShot(true);
    session.icons = std::make_unique<SettingsIcons>();
    connect(session.icons.get(), &SettingsIcons::icon_arrived, this, [this](const std::string& key, const QImage& image) {
        if (!session_) return;
        folders_page_->folder_icon_arrived(key, image);
        if (session_->icons->stage_key == key) session_->model->set_stage_file_manager_icon(image);
    });
    return {};
}

// The desktop's wallpaper behind the sample, for the stage's share of the window (45 % of the
// width, the full height, in physical pixels).
void Settings::start_stage_wallpaper(SettingsSession& session) {
    QQuickWindow* window = session.window.window();
    if (!window || !session.stage) return;
    const double ratio = window->devicePixelRatio();
    const auto physical_width = static_cast<std::uint32_t>(std::max(1L, std::lround(window->width() * ratio)));
    const auto physical_height = static_cast<std::uint32_t>(std::max(1L, std::lround(window->height() * ratio)));
    const std::uint32_t stage_width = std::max<std::uint32_t>(1, physical_width * 45 / 100);
    if (!session.stage->start_wallpaper(static_cast<float>(ratio), stage_width, stage_width, physical_height))
        log_line("Thread {} nicht gestartet: {}", "wallpaper", "Thread nicht gestartet");
}

void Settings::build_first_page() {
    if (!session_ || !session_->page_to_build) return;
    // Before the stage follows the page: the stage is built once, when the window is filled.
    session_->model->set_current_page(*std::exchange(session_->page_to_build, std::nullopt));
    connect_stage(*session_);
}

// Each step posts the next: posted in one turn, they all ran in the same pass of the event
// loop, which then answered nothing else for as long as all of them took. The files, when read
// before the last step, are taken in a turn after it.
void Settings::prepare_opening(int step, std::uint64_t closes_before) {
    auto timed = open_timed_step();
    if (!session_ || closes_ != closes_before) return;
    SettingsSession& s = *session_;
    // Filled and shown already: no thread read the files.
    if (!s.preparing) return;
    switch (step) {
        case 0: build_first_page(); break;
        case 1: s.model->set_values(settings_values_of(s.edited, hotkey_display_names())); break;
        case 2: s.model->set_stage_held(false); break;
        case 3: update_window_after_config(); break;
        // The first frame's layout and nodes, each in a turn of its own: the fill after the
        // read changes only what differs on disk, and the frame only that again.
        case 4:
            if (QQuickWindow* window = s.window.window()) lay_out_frame_ahead(*window);
            break;
        case 5:
            if (QQuickWindow* window = s.window.window()) sync_frame_ahead(*window);
            break;
        default:
            s.preparing = false;
            if (s.files_waiting) fill_opened(*std::exchange(s.files_waiting, std::nullopt));
            return;
    }
    QTimer::singleShot(0, this, [this, step, closes_before] { prepare_opening(step + 1, closes_before); });
}

void Settings::make_window_engine() {
    engine_drop_.stop();
    engine_emptied_ = false;
    if (window_engine_) return;
    // Marked before the engine's first loads, not beside them on a thread: a mark that came late
    // counted what they brought in as in before, and it stayed after the engine went. Some 3 ms
    // in the kernel's page tables; no disk.
    code_pages_before_ = std::make_shared<CodePagesLater>();
    code_pages_before_->take();
    window_engine_ = std::make_shared<QQmlEngine>();
    window_slices_ = std::make_unique<SliceController>(this, std::chrono::milliseconds(4));
    window_engine_->setIncubationController(window_slices_.get());
}

// A window closed a while ago: the engine, its types and the memory they hold go. One load goes
// a turn with the types only it held, then the cache's rest, then the engine: at once, the
// engine's destruction held the UI thread some 24 ms.
void Settings::drop_window_engine() {
    if (session_ || closed_ || waiting_open_ || building_ || !window_engine_) return;
    // Not in the middle of a menu's showing.
    if (menus_.menu_shown()) {
        engine_drop_.start(setup_.engine_kept_after_close);
        return;
    }
    auto step = open_timed_step();
    const auto drop_one = [](std::unique_ptr<QQmlComponent>& types) { return types && (types.reset(), true); };
    const auto drop_next = [&](auto& loads) { return std::any_of(loads.begin(), loads.end(), drop_one); };
    // An opening between these turns asks again for the pages' types that went.
    other_page_types_asked_ = false;
    if (drop_one(picker_types_) || drop_next(page_types_) || drop_one(window_types_)) {
        window_engine_->trimComponentCache();
        engine_drop_.start(0);
        return;
    }
    if (!engine_emptied_) {
        engine_emptied_ = true;
        window_engine_->collectGarbage();
        window_engine_->clearComponentCache();
        engine_drop_.start(0);
        return;
    }
    engine_emptied_ = false;
    window_engine_->setIncubationController(nullptr);
    window_engine_.reset();
    window_slices_.reset();
    drop_unshown_pictures(window_frames_);
    give_back_after_deletions(this, std::move(code_pages_before_));
}

void Settings::prepare_window_types() {
    prepare_types_for(first_page(std::nullopt));
    // Asked for ahead of an opening that may not come: they go after the same while.
    if (!session_ && !building_ && window_engine_) engine_drop_.start(setup_.engine_kept_after_close);
}

void Settings::prepare_types_for(std::int32_t page) {
    const Config* running = run_.effective_config ? run_.effective_config.get() : run_.raw_config.get();
    if (session_ || !running || running->settings_locked) return;
    make_window_engine();
    // An opening meanwhile waits only for what is still loading.
    if (!window_types_) {
        window_types_ = std::make_unique<QQmlComponent>(window_engine_.get(), setup_.markup, QQmlComponent::Asynchronous);
        connect(window_types_.get(), &QQmlComponent::statusChanged, this, &Settings::open_waiting_when_loaded);
    }
    prepare_page_types(page);
}

std::int32_t Settings::first_page(std::optional<std::int32_t> page) const {
    return page.value_or(last_page_.value_or(0));
}

void Settings::prepare_page_types(std::int32_t page) {
    if (!window_engine_ || page < 0 || page >= settings_page_count) return;
    auto& types = page_types_[static_cast<std::size_t>(page)];
    if (types) return;
    types = std::make_unique<QQmlComponent>(window_engine_.get(), settings_page_markup(page), QQmlComponent::Asynchronous);
    connect(types.get(), &QQmlComponent::statusChanged, this, &Settings::open_waiting_when_loaded);
}

// The toolkit's popup types and the picker's, with the memory they keep, come only with a page
// whose parts open it; a picker asked for before they are in finishes their load at once.
void Settings::prepare_picker_types() {
    if (!window_engine_ || picker_types_) return;
    picker_types_ = std::make_unique<QQmlComponent>(window_engine_.get(), settings_colour_picker_markup(),
                                                    QQmlComponent::Asynchronous);
}

namespace {

bool still_loading(const std::unique_ptr<QQmlComponent>& types) { return types && types->isLoading(); }

}  // namespace

bool Settings::window_types_loading() const {
    return still_loading(window_types_) || std::any_of(page_types_.begin(), page_types_.end(), still_loading) ||
           still_loading(picker_types_);
}

bool Settings::types_loading_for(std::int32_t page) const {
    return still_loading(window_types_) ||
           (page >= 0 && page < settings_page_count && still_loading(page_types_[static_cast<std::size_t>(page)]));
}

void Settings::open_when_loaded(std::optional<std::int32_t> page, std::optional<std::string> key) {
    // A page the window does not have ("--page 99") would show none, now and at every later
    // opening: the window opens as if none was asked for.
    if (page && (*page < 0 || *page >= settings_page_count)) page.reset();
    if (!session_) prepare_types_for(first_page(page));
    // A closed window still going is gone in a few turns: the new one waits for them, not the
    // UI thread for all its parts in one.
    if (session_ || (!closed_ && !types_loading_for(first_page(page)))) {
        open(page, std::move(key));
        return;
    }
    auto step = open_timed_step();
    // The ask is taken now: which menu showed, the menu closed, its moment for the timing.
    const std::optional<std::size_t> menu_index = run_.raw_config ? shown_menu_index(*run_.raw_config, menus_) : std::nullopt;
    if (menus_.menu_shown()) menus_.close_menu();
    // The first ask's moment stays.
    if (waiting_open_) waiting_open_->follow(page, std::move(key), menu_index);
    else waiting_open_ = WaitingOpen{{page, std::move(key), menu_index}, std::chrono::steady_clock::now()};
}

// Each end of a load, loaded or failed, may be the last one a waiting opening needs.
void Settings::open_waiting_when_loaded() {
    if (!waiting_open_ || closed_ || types_loading_for(first_page(waiting_open_->page))) return;
    auto opening = open_timed_step();
    auto waited = std::exchange(waiting_open_, std::nullopt);
    open_asked(waited->page, std::move(waited->key), waited->menu_index, waited->asked);
}

void Settings::open(std::optional<std::int32_t> page, std::optional<std::string> key) {
    auto step = open_timed_step();
    std::optional<std::size_t> menu_index;
    if (run_.raw_config) menu_index = shown_menu_index(*run_.raw_config, menus_);
    open_asked(page, std::move(key), menu_index, std::chrono::steady_clock::now());
}

void Settings::open_asked(std::optional<std::int32_t> page, std::optional<std::string> key,
                          std::optional<std::size_t> menu_index, std::chrono::steady_clock::time_point asked) {
    const Config& running = run_.effective_config ? *run_.effective_config : *run_.raw_config;
    if (running.settings_locked) return;
    ++openings_asked_;
    // A window already on screen is only raised and may draw no frame for a minute: no opening to time.
    const QQuickWindow* on_screen = session_ ? session_->window.window() : nullptr;
    if (!session_ && building_) {
        // The window is being built: it opens on the latest ask, timed from the first.
        building_->ask.follow(page, std::move(key), menu_index);
        if (menus_.menu_shown()) menus_.close_menu();
        return;
    }
    if (!session_ && closed_) {
        // A closed window still going is gone in a few turns: the new one is built after them,
        // never beside the old one's record in the kept engine.
        if (menus_.menu_shown()) menus_.close_menu();
        if (waiting_open_) waiting_open_->follow(page, std::move(key), menu_index);
        else waiting_open_ = WaitingOpen{{page, std::move(key), menu_index}, asked};
        return;
    }
    if (running.log_timing && !(on_screen && on_screen->isVisible())) start_trace(StepKind::settings, asked);

    if (!session_) {
        // Built in slices of a few milliseconds a turn: in one go it held the UI thread past
        // half a frame. The menu closes at the ask, as the window is on its way.
        if (menus_.menu_shown()) menus_.close_menu();
        make_window_engine();
        building_ = std::make_unique<SessionBuild>();
        building_->session = new_session();
        building_->ask = HeldAsk{page, std::move(key), menu_index};
        const QVariantMap properties{{QStringLiteral("settings"), QVariant::fromValue(building_->session->model.get())}};
        building_->build = build_window_root_in(window_engine_, setup_.markup, ui_context(), properties,
                                                [this](Result<WindowRoot> made) { window_built(std::move(made)); });
        return;
    }
    open_in_session(page, std::move(key), menu_index);
}

void Settings::window_built(Result<WindowRoot> made) {
    auto step = open_timed_step();
    const std::unique_ptr<SessionBuild> built = std::move(building_);
    retire_build(built->build);
    const Result<void> taken = made ? take_window(*built->session, std::move(*made), first_page(built->ask.page))
                                    : Result<void>(fail(made.error()));
    if (!taken) {
        log_line("Einstellungsfenster nicht verfügbar: {}", taken.error());
        if (window_engine_) engine_drop_.start(setup_.engine_kept_after_close);
        return;
    }
    session_ = std::move(built->session);
    look_for_v1_files();
    show_known_update();
    // While the files are read, the page is built in a turn of its own, then takes the
    // running settings in another, the sample menu is made in a third and the stage filled
    // in a fourth: the fill after the read changes only what differs on disk. The window's
    // build, the page's and all its values in one or two turns held the UI thread past a
    // frame, and the sample menu made with the values still took it past half of one.
    session_->preparing = true;
    QTimer::singleShot(0, this, [this, closes_before = closes_] { prepare_opening(0, closes_before); });
    open_in_session(built->ask.page, std::move(built->ask.key), built->ask.menu_index);
}

void Settings::open_in_session(std::optional<std::int32_t> page, std::optional<std::string> key,
                               std::optional<std::size_t> menu_index) {
    // The window opens on the settings of the menu that was shown.
    if (menus_.menu_shown()) menus_.close_menu();
    mark_trace(StepKind::settings, 0);
    if (page && session_->page_to_build) session_->page_to_build = *page;
    else if (page) session_->model->set_current_page(*page);
    // The rows of the setting asked for stand out for a few seconds.
    if (key && !key->empty()) {
        const QString name = QString::fromStdString(*key);
        session_->model->set_highlighted_keys(QLatin1Char(' ') + name + QLatin1Char(' '));
        session_->model->set_selected_key(name);
        QTimer::singleShot(4000, this, [this, name] {
            auto highlight_step = open_timed_step();
            if (!session_ || session_->model->selected_key() != name) return;
            session_->model->set_highlighted_keys({});
            session_->model->set_selected_key({});
        });
    }

    // The files are read off the UI thread; the window shows once they are in.
    const std::uint64_t saves_before = session_->saves_queued;
    const std::uint64_t closes_before = closes_;
    const fs::path config_path = run_.config_path, policy_path = run_.policy_path, places_path = run_.places_path;
    const std::uint64_t read = ++open_reads_;
    const bool started = start_detached_thread(
        "settings-open", [owner = QPointer<QObject>(this), config_path, policy_path, places_path, saves_before,
                          closes_before, menu_index, key, read] {
            Policy policy = read_policy_file(policy_path);
            std::optional<Config> config;
            // Its place among the reads is taken once the window's own saves are in, as it reads.
            wait_for_pending_save(config_path);
            const std::uint64_t read_order = begin_config_read();
            if (auto loaded = load_or_repair_config(config_path)) config = std::move(loaded->config);
            // The place a close just queued for saving is waited for here, not on the UI thread.
            std::optional<WindowPlace> stored;
            if (!places_path.empty()) {
                if (auto places = load_places(places_path)) stored = places->settings;
            }
            post_to(owner, [owner, files = OpenedFiles{std::move(policy), std::move(config), stored, saves_before,
                                                      read_order, menu_index, key},
                            closes_before, read]() mutable {
                auto* self = static_cast<Settings*>(owner.data());
                if (!self->session_) return;
                // Closed while the files were read: the user's close wins over this opening.
                if (self->closes_ != closes_before) return;
                self->files_in(read, std::move(files));
            });
        });
    if (started) {
        // A drive that does not answer holds the read, not the window: it opens on the settings
        // the program runs with, and takes the files' when they come.
        QTimer::singleShot(2000, this, [this, session = session_.get(), closes_before, read, config_path,
                                        held = OpenedFiles{session_->policy, std::nullopt, std::nullopt, saves_before,
                                                           0, menu_index, key}]() mutable {
            auto step = open_timed_step();
            if (session_.get() != session || closes_ != closes_before || session->read_arrived >= read) return;
            log_line("Laufwerk der Einstellungen antwortet nicht: {}", config_path.string());
            open_held(read, std::move(held));
        });
    }
    if (!started) {
        session_->preparing = false;
        build_first_page();
        session_->model->set_stage_held(false);
        apply_opened_files(std::nullopt, std::nullopt);
        if (rules_folder_wanted_) show_wanted_folder_rules();
        if (key) show_rules_section_of(*key);
        if (QQuickWindow* window = session_->window.window()) window->show();
        show_window(0);
    }
}

void Settings::files_in(std::uint64_t read, OpenedFiles files) {
    SettingsSession& s = *session_;
    s.read_arrived = std::max(s.read_arrived, read);
    if (s.preparing) s.files_waiting = std::move(files);
    // Filled already from the running settings: the files only change what differs.
    else if (read <= s.read_held) take_late_files(std::move(files));
    else fill_opened(std::move(files));
}

void Settings::open_held(std::uint64_t read, OpenedFiles held) {
    SettingsSession& s = *session_;
    s.read_held = read;
    if (s.preparing) s.files_waiting = std::move(held);
    else fill_opened(std::move(held));
}

void Settings::take_late_files(OpenedFiles files) {
    SettingsSession& s = *session_;
    // Changes made in the window meanwhile stay: their save is the newer word.
    const bool config_current =
        files.config && s.saves_queued == files.saves_before && newest_read(s, files.read_order);
    std::optional<std::size_t> chosen;
    if (s.edited_menu && config_current)
        chosen = same_menu_in(s.edited_menu->complete, s.edited_menu->index, *files.config);
    apply_opened_files(std::move(files.policy), config_current ? std::move(files.config) : std::nullopt);
    if (chosen) select_menu_for_editing(*chosen);
    hotkeys_page_->show_rows();
}

void Settings::fill_opened(OpenedFiles files) {
    SettingsSession& s = *session_;
    build_first_page();
    if (!s.window.native()) place_window(files.stored);
    // Drawn before it is mapped, in turns of its own, and mapped in the next: the expose then
    // only puts the picture on the screen. Drawn by the expose, in the pass of the event loop
    // that filled it, the frame held the UI thread past half a frame.
    QQuickWindow* const window = s.window.window();
    const bool drawn_ahead = window && !window->isVisible() && window->isSceneGraphInitialized();
    // Else mapped before it is filled, in the same turn: the window manager frames it meanwhile,
    // and its first frame, drawn after this turn, is the filled window.
    if (window && !drawn_ahead) window->show();
    // A window asked for again goes on editing the menu chosen in it.
    const bool config_current =
        files.config && s.saves_queued == files.saves_before && newest_read(s, files.read_order);
    std::optional<std::size_t> chosen;
    if (s.edited_menu)
        chosen = config_current ? same_menu_in(s.edited_menu->complete, s.edited_menu->index, *files.config)
                                : std::optional<std::size_t>(s.edited_menu->index);
    apply_opened_files(std::move(files.policy), config_current ? std::move(files.config) : std::nullopt);
    if (rules_folder_wanted_) show_wanted_folder_rules();
    else if (files.menu_index) select_menu_for_editing(*files.menu_index);
    else if (chosen) select_menu_for_editing(*chosen);
    // After the refill, which shows the rules' first section again.
    if (files.key) show_rules_section_of(*files.key);
    hotkeys_page_->show_rows();
    if (drawn_ahead &&
        post_to(this, [this, session = session_.get(), closes_before = closes_] {
            draw_first_frame(session, closes_before, 0);
        }))
        return;
    show_filled_window();
}

// The store, the drawing and the show each in a turn of their own.
void Settings::draw_first_frame(const SettingsSession* session, std::uint64_t closes_before, int step) {
    auto timed = open_timed_step();
    if (session_.get() != session || closes_ != closes_before) return;
    QQuickWindow* window = session_->window.window();
    if (step < 2 && window && !window->isVisible()) {
        if (step == 0) make_frame_store_ahead(*window);
        else draw_frame_ahead(*window);
        if (post_to(this, [this, session, closes_before, step] { draw_first_frame(session, closes_before, step + 1); }))
            return;
    }
    show_filled_window();
}

void Settings::show_filled_window() {
    if (QQuickWindow* window = session_->window.window(); window && !window->isVisible()) window->show();
    menus_.set_settings_window_shown(true);
    show_window(0);
    mark_trace(StepKind::settings, 3);
}

void Settings::open_folder_rules_for(const fs::path& folder) {
    rules_folder_wanted_ = folder;
    open(7);
    // Nothing opened (the policy locks the settings): nothing waits for the window.
    if (!session_ && !building_) rules_folder_wanted_.reset();
}

void Settings::show_wanted_folder_rules() {
    SettingsSession& s = *session_;
    const fs::path asked = *std::exchange(rules_folder_wanted_, std::nullopt);
    // A menu folder named "Kasse $USER" would be stored as the menu and rules of another one.
    const bool refused = refused_as_variable_path(asked);
    const fs::path folder = stored_rule_folder(s.edited, s.config_folder, asked, s.rules_listed);
    if (s.edited_menu) select_menu_for_editing(std::nullopt);
    s.model->set_current_page(7);
    s.model->set_rules_tab(0);
    if (refused) return;
    // A pinned list takes no menu of the user's: nothing changes, so nothing waits for the close.
    if (!s.policy.contains("other_roots") && add_separate_menu(s.edited, folder)) {
        apply_and_save(true);
        // The menu tab edits the new menu only once the list of menus holds it.
        folders_page_->fill();
    }
    folder_rules_->add_rules_folder(folder);
}

void Settings::show_rules_section_of(const std::string& key) {
    static constexpr std::pair<std::string_view, int> sections[] = {
        {"other_roots", 0}, {"folder_filter", 1}, {"entry_override", 3}};
    const auto* found = std::find_if(std::begin(sections), std::end(sections), [&](const auto& s) { return s.first == key; });
    if (!session_ || found == std::end(sections) || session_->model->current_page() != 7) return;
    SettingsSession& s = *session_;
    SettingsWindowModel& m = *s.model;
    // The rules shown are those of the folder of the menu the window edits.
    const bool other_menu = s.edited_menu && s.edited_menu->index < s.edited_menu->complete.other_roots.size();
    const fs::path folder = other_menu ? s.edited_menu->complete.other_roots[s.edited_menu->index].path : s.edited.root;
    if (!folder.empty()) folder_rules_->add_rules_folder(folder);
    m.set_rules_tab(found->second);
    if (key == "entry_override" && !m.override_rows().isEmpty()) {
        m.set_selected_override(0);
        folder_rules_->override_selected();
    }
}

void Settings::apply_opened_files(std::optional<Policy> policy, std::optional<Config> config) {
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
    restore_window_place(menus_.levels(), window, stored, std::nullopt);
}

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

void Settings::refresh_window() {
    if (!session_) return;
    SettingsSession& s = *session_;
    SettingsWindowModel& m = *s.model;
    // First the language: every text written below is in it.
    set_ui_language(s.edited.language);
    tell_lines_again();
    if (s.stage) s.stage->set_clock(s.edited.language);
    hotkeys_page_->end_captures();
    look_page_->fill_colours();
    m.set_values(settings_values_of(s.edited, hotkey_display_names()));
    if (const auto& globals = s.window.root().globals(); globals && globals->theme && globals->look) {
        apply_look(*globals->theme, s.edited);
        apply_window_look(*globals, s.edited, window_appearance(s.edited, *globals->look), motion_reduced());
    }
    m.set_tray_host_present(tray_host_registered().value_or(false));
    m.set_show_updates(true);
    m.set_error_reports_available(services().report_dsn.has_value());
    m.set_support_address(QString::fromStdString(services().support_mail));
    general_page_->refresh();
    look_page_->load_background_picture(false);
    update_section_states();
    fill_menu_chooser();
    folder_rules_->refresh();
    folders_page_->fill();
    // A hot key the refill brought back (a section's reset) may be one the desktop refused.
    hotkeys_page_->show_rows();
    mark_trace(StepKind::settings, 1);
    update_window_after_config();
    mark_trace(StepKind::settings, 2);
}

void Settings::update_section_states() {
    SettingsSession& s = *session_;
    const std::optional<std::uint8_t> pending =
        s.pending_reset ? std::optional<std::uint8_t>(s.pending_reset->section) : std::nullopt;
    const SectionStates states = section_states(s.edited, s.defaults, pending, locked_keys());
    s.model->set_section_states(QList<int>(states.begin(), states.end()));
}

std::vector<std::string> Settings::locked_keys() const {
    const SettingsSession& s = *session_;
    const bool other_menu = s.edited_menu && s.edited_menu->index < s.edited_menu->complete.other_roots.size();
    return kvn::locked_keys(s.policy, other_menu);
}

void Settings::fill_menu_chooser() {
    SettingsSession& s = *session_;
    const Config& source = s.edited_menu ? s.edited_menu->complete : s.edited;
    QStringList choices;
    // One line each, as the tray and the app menu name them.
    for (const std::string& name : menu_choice_names(source, text(txt::main_menu).toStdString()))
        choices.push_back(entry_row_text(name));
    s.model->set_menu_choices(choices);
    s.model->set_edited_menu(s.edited_menu ? static_cast<int>(s.edited_menu->index) + 1 : 0);
    QString name;
    std::string own;
    if (s.edited_menu) {
        const Config& complete = s.edited_menu->complete;
        if (s.edited_menu->index < complete.other_roots.size())
            name = entry_row_text(other_root_display_name(complete.other_roots[s.edited_menu->index]));
        // A menu the policy pins has no values of the user's own.
        if (!s.policy.contains("other_roots")) own = menu_own_keys(complete, s.edited_menu->index, s.policy);
    }
    s.model->set_edited_menu(s.edited_menu.has_value(), name, QString::fromStdString(own));
    const std::vector<std::string> locked = locked_keys();
    s.model->policy_locks()->set_locked_keys(QString::fromStdString(key_list_text(std::span<const std::string>(locked))));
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
        if (!c.show_function_key_more && c.show_tray_icon && tray_host_registered().value_or(false))
            look.set_extra_row(false);
        look.set_show_function_key_feedback(c.show_function_key_feedback);
        look.set_open_folder_key_shown(c.show_function_key_open_folder &&
                                       std::find(c.tray_menu_hidden.begin(), c.tray_menu_hidden.end(), "open_folder") ==
                                           c.tray_menu_hidden.end());
        look.set_names_shown(!c.icon_only);
        look.set_show_link_overlay(c.show_link_overlay);
        look.set_show_item_tooltips(false);
    }
    const auto rows = header_button_rows(c);
    s.model->set_header_button_flagged(std::any_of(rows.begin(), rows.end(), [](const HeadButton& b) { return b.is_pin; }));
    rebuild_stage();
}

void Settings::rebuild_stage() {
    SettingsSession& s = *session_;
    if (!s.stage) return;
    StageContext context;
    context.edited = std::make_shared<const Config>(clone_config(s.edited));
    // The folders as the running menus take them: absolute, against the configuration folder.
    auto effective = std::make_shared<const Config>(
        resolve_config_paths(clone_config(s.edited_menu ? s.edited_menu->complete : s.edited), s.config_folder));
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
    // A hot key captured while its row is pointed at: the demonstration's next step types it.
    connect(session.model.get(), &SettingsWindowModel::hotkey_text_changed, stage, [this] { demo_texts_follow(); });
    connect(session.model.get(), &SettingsWindowModel::link_hotkey_text_changed, stage, [this] { demo_texts_follow(); });
    connect(hover, &SettingNotesBus::hovered_key_changed, stage, [this, hover, stage] {
        auto step = open_timed_step();
        if (!session_) return;
        const std::string key = hover->hovered_key().toStdString();
        demo_texts_follow();
        preview_defaults(key == "restore_defaults");
        stage->set_clock(session_->edited.language);
        stage->setting_hovered(key, false, session_->stage_follows);
    });
}

// What the demonstrations type and wait: the hot keys and delays as edited, for the setting
// pointed at now.
void Settings::demo_texts_follow() {
    if (!session_ || !session_->stage) return;
    const auto& globals = session_->window.root().globals();
    const std::string key =
        globals && globals->setting_notes_bus ? globals->setting_notes_bus->hovered_key().toStdString() : std::string();
    const SettingsWindowModel& m = *session_->model;
    StageDemoTexts texts{m.hotkey_text(), m.link_hotkey_text(), 0};
    if (key == "open_delay_ms") texts.delay_ms = static_cast<std::int64_t>(session_->edited.open_delay_ms);
    if (key == "close_delay_ms") texts.delay_ms = static_cast<std::int64_t>(session_->edited.close_delay_ms);
    session_->stage->set_demo_texts(std::move(texts));
}

// --- applying and saving ---

void Settings::setting_changed() {
    auto step = open_timed_step();
    if (session_) apply_window_changes();
}

void Settings::apply_window_changes() {
    SettingsSession& s = *session_;
    SettingsWindowModel& m = *s.model;
    const Config before = clone_config(s.edited);
    read_settings_values(m.values(), s.edited);
    set_ui_language(s.edited.language);
    // A delay changed while its row is pointed at: the demonstration's next step waits it.
    if (s.edited.open_delay_ms != before.open_delay_ms || s.edited.close_delay_ms != before.close_delay_ms)
        demo_texts_follow();
    if (s.edited.language != before.language) {
        tell_lines_again();
        hotkeys_page_->tell_again();
        // The sample taskbar's date is written in the language's order.
        if (s.stage) s.stage->set_clock(s.edited.language);
    }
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
    // The shortcuts' key names are made here, not by the window's texts: a new language needs them anew.
    if (before.language != s.edited.language) {
        m.set_hotkey_text(QString::fromStdString(shown.hotkey_text));
        m.set_mouse_hotkey_text(QString::fromStdString(shown.mouse_hotkey_text));
        m.set_link_hotkey_text(QString::fromStdString(shown.link_hotkey_text));
        const int menu = m.rules_menu_index();
        if (menu >= 0 && static_cast<std::size_t>(menu) < s.edited.other_roots.size()) {
            const std::string& hotkey = s.edited.other_roots[static_cast<std::size_t>(menu)].hotkey;
            m.set_menu_hotkey_text(
                hotkey.empty() ? QString() : QString::fromStdString(hotkey_display_text(hotkey, hotkey_display_names())));
        }
    }
    show_look(s.edited);
    const bool changed = waits_for_restart(before, s.edited);
    update_window_after_config();
    apply_and_save(changed);
    // The Clicking card's fields tidy what was typed: once taken, they show what is kept.
    m.one_click_rows()->set_rows(*shown.one_click_rows);
    m.file_manager_rows()->set_rows(*shown.file_manager_rows);
    // Whatever the window moved off a pinned value shows that value again.
    if (!s.policy.empty()) m.set_values(settings_values_of(s.edited, hotkey_display_names()));
}

void Settings::queue_save(const Config& base, const Config& state) {
    SettingsSession& s = *session_;
    ++s.saves_queued;
    const bool due = run_.config_reload_due;
    const bool retries = s.unsaved_base.has_value();
    Config from = clone_config(retries ? *s.unsaved_base : base);
    auto kept = std::make_shared<Config>(clone_config(from));
    queue_settings_save(
        run_.config_path, std::move(from), clone_config(state),
        [owner = QPointer<QObject>(this), due, retries, kept] {
            post_to(owner, [owner, due, retries, kept] {
                auto* self = static_cast<Settings*>(owner.data());
                if (!self->session_ && !due) return;
                const auto result = take_save_result(self->run_.config_path);
                // The file could be read and was written: from now on the window's base is the file.
                if (due && result && *result) self->run_.config_reload_due = false;
                if (!self->session_ || !result) return;
                self->session_->last_save_ok = result->has_value();
                if (!*result && !self->session_->unsaved_base) self->session_->unsaved_base = std::move(*kept);
                if (*result && retries) self->session_->unsaved_base.reset();
                self->tell_save_result(*result);
                if (self->session_->pending) {
                    self->tell(&ToldLines::restore_defaults_note, &SettingsWindowModel::set_restore_defaults_note,
                               *result ? std::optional<ToldLine>(ToldLine{txt::reset_to_defaults_notice, {}})
                                       : self->session_->told.save_status);
                }
            });
        },
        due);
}

bool Settings::apply_and_save(bool changed, std::optional<PendingSectionReset> reset, const Config* own_pinned) {
    SettingsSession& s = *session_;
    auto folded = effective_settings();
    if (!folded) {
        if (reset) s.pending_reset = std::move(reset);
        return false;
    }
    clear_pending_reset();
    // A restore of the defaults can be undone only until the next save.
    if (s.pending) {
        s.pending.reset();
        s.model->set_defaults_restored(false);
        tell(&ToldLines::restore_defaults_note, &SettingsWindowModel::set_restore_defaults_note, std::nullopt);
    }
    // Before the section states go out: a reset section never shows as unchanged on its way
    // to "undo", which would take its head's button, and the keyboard on it, away.
    s.pending_reset = std::move(reset);
    const Config complete = std::move(*folded);
    Config to_save = clone_config(complete);
    drop_policy_overrides(s.policy, to_save, own_pinned ? *own_pinned : s.on_disk);
    if (!changed && s.edited_menu) {
        std::vector<OtherRoot> held = s.edited_menu->complete.other_roots;
        if (hotkeys_page_->live()) take_menu_hotkeys(held, complete.other_roots);
        changed = !std::equal(complete.other_roots.begin(), complete.other_roots.end(), held.begin(), held.end(),
                              other_root_eq);
    }
    queue_save(s.on_disk, to_save);
    // The save is the program's own: the watcher, reading it back, finds no edit from outside.
    // It merges into the file, so it keeps the program's other saves the window has not read
    // yet (a size dragged in the menu).
    Config file = clone_config(complete);
    apply_policy(s.policy, file);
    if (run_.file_config) {
        Config base = clone_config(s.unsaved_base ? *s.unsaved_base : s.on_disk);
        apply_policy(s.policy, base);
        if (auto merged = merge_settings(*run_.file_config, base, file)) file = std::move(*merged);
    }
    // While the file could not be read the base stays the record the window started from.
    if (!run_.config_reload_due) s.on_disk = clone_config(to_save);
    apply_policy(s.policy, s.edited);
    if (changed) s.model->set_restart_on_close(true);
    note_own_config_save(run_, std::make_shared<const Config>(std::move(file)));
    const std::uint64_t registrations = hotkeys_ ? hotkeys_->registrations() : 0;
    Q_EMIT config_applied(complete);
    // Hot keys registered anew: a key the desktop refused is told in its row at once.
    if (hotkeys_ && hotkeys_->registrations() != registrations) hotkeys_page_->show_rows();
    if (s.edited_menu) s.edited_menu->complete = clone_config(complete);
    // Whether a compositor runs was asked when the window opened (and is followed where the
    // desktop is watched): a change of a setting waits on no X round trip.
    if (const auto& globals = s.window.root().globals()) apply_look_settings(*globals->theme, s.edited);
    update_section_states();
    fill_menu_chooser();
    return true;
}

// A change the disk refused is tried once more before the window goes: nothing else would save
// it. Failing again, the job logs it.
void Settings::save_unsaved_at_close() {
    SettingsSession& s = *session_;
    if (!s.unsaved_base) return;
    auto folded = effective_settings();
    if (!folded) return;
    Config to_save = std::move(*folded);
    drop_policy_overrides(s.policy, to_save, s.on_disk);
    queue_save(s.on_disk, to_save);
}

bool Settings::report_last_save_result() {
    if (!session_) return true;
    const auto result = take_save_result(run_.config_path);
    if (!result) return session_->last_save_ok;
    session_->last_save_ok = result->has_value();
    tell_save_result(*result);
    return session_->last_save_ok;
}

void Settings::tell_save_result(const IoResult<>& result) {
    tell(&ToldLines::save_status, &SettingsWindowModel::set_save_status,
         result ? std::nullopt
                : std::optional<ToldLine>(
                      ToldLine{txt::settings_not_saved, {}, result.error()}));
}

void Settings::tell(std::optional<ToldLine> ToldLines::*line, void (SettingsWindowModel::*set)(const QString&),
                    std::optional<ToldLine> told) {
    if (!session_) return;
    SettingsSession& s = *session_;
    (s.model.get()->*set)(told ? told_text(*told) : QString());
    s.told.*line = std::move(told);
}

void Settings::tell_lines_again() {
    if (!session_) return;
    ToldLines& told = session_->told;
    SettingsWindowModel& m = *session_->model;
    const auto again = [&m](const std::optional<ToldLine>& line, void (SettingsWindowModel::*set)(const QString&)) {
        if (line) (m.*set)(told_text(*line));
    };
    again(told.save_status, &SettingsWindowModel::set_save_status);
    again(told.restore_defaults_note, &SettingsWindowModel::set_restore_defaults_note);
    again(told.update_status, &SettingsWindowModel::set_update_status);
    again(told.config_file_result, &SettingsWindowModel::set_config_file_result);
    // Once told, the missing chooser's note stays for the session, always this one text.
    if (!m.file_chooser_notice().isEmpty()) m.set_file_chooser_notice(text(txt::file_chooser_missing));
}

void Settings::reset_session(const Config& config) {
    SettingsSession& s = *session_;
    s.on_disk = clone_config(config);
    s.unsaved_base.reset();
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

std::optional<Config> Settings::effective_settings() {
    SettingsSession& s = *session_;
    auto folded = kvn::effective_settings(s.edited, s.edited_menu, s.policy);
    if (folded) return std::move(*folded);
    log_line("Einstellungen nicht gespeichert ({}): {}", run_.config_path.string(), folded.error());
    s.last_save_ok = false;
    tell(&ToldLines::save_status, &SettingsWindowModel::set_save_status,
         ToldLine{txt::settings_not_saved, {QString::fromStdString(folded.error())}});
    return std::nullopt;
}

// --- per-menu editing ---

void Settings::set_edited_menu(std::size_t index, Config complete) {
    SettingsSession& s = *session_;
    if (index < complete.other_roots.size()) {
        s.edited = menu_edited_config(complete, index, s.policy);
    } else {
        s.edited = clone_config(complete);
    }
    s.edited_menu = EditedMenuSlot{index, std::move(complete)};
}

void Settings::select_menu_for_editing(std::optional<std::size_t> index) {
    if (!session_) return;
    SettingsSession& s = *session_;
    auto folded = effective_settings();
    if (!folded) return;
    Config complete = std::move(*folded);
    const std::optional<std::size_t> before = s.edited_menu ? std::optional(s.edited_menu->index) : std::nullopt;
    if (index && *index < complete.other_roots.size()) {
        set_edited_menu(*index, std::move(complete));
    } else {
        s.edited = std::move(complete);
        s.edited_menu.reset();
    }
    // A background picture still being chosen belongs to the menu edited until now.
    if ((s.edited_menu ? std::optional(s.edited_menu->index) : std::nullopt) != before) look_page_->drop_picture_choice();
    s.pending_reset.reset();
    refresh_window();
}

void Settings::menu_chosen(int index) {
    auto step = open_timed_step();
    if (!session_) return;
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
    const std::vector<std::string> locked = locked_keys();
    if (std::ranges::find(locked, key.toStdString()) != locked.end()) return;
    const std::size_t index = s.edited_menu->index;
    auto folded = effective_settings();
    if (!folded) return;
    Config complete = std::move(*folded);
    remove_menu_setting(complete, index, key.toStdString());
    set_edited_menu(index, std::move(complete));
    apply_and_save(false);
    refresh_window();
}

// --- section reset and the defaults ---

void Settings::section_reset(int id) {
    auto step = open_timed_step();
    if (!session_ || id < 0 || id >= section_count) return;
    SettingsSession& s = *session_;
    const auto section = static_cast<std::uint8_t>(id);
    // Nothing to reset: a reset never moves a pinned key.
    if (section_all_pinned(section, locked_keys())) return;
    std::optional<PendingSectionReset> pending = std::exchange(s.pending_reset, std::nullopt);
    const bool undo = pending && pending->section == section;
    const Config source = undo ? std::move(pending->before) : clone_config(s.defaults);
    Config before = clone_config(s.edited);
    // Pinned keys keep their value: a reset never moves them.
    copy_section(section, s.edited, source);
    apply_policy(s.policy, s.edited);
    const bool changed = waits_for_restart(before, s.edited);
    apply_and_save(changed, undo ? std::nullopt : std::optional(PendingSectionReset{section, std::move(before)}));
    refresh_window();
}

void Settings::restore_defaults_now() {
    if (session_->edited_menu) select_menu_for_editing(std::nullopt);
    SettingsSession& s = *session_;
    Config replaced = std::exchange(s.edited, restored_defaults(s));
    apply_and_save(true);
    refresh_window();
    s.pending = std::move(replaced);
    // The notice says how the save went once it has run.
    tell(&ToldLines::restore_defaults_note, &SettingsWindowModel::set_restore_defaults_note,
         ToldLine{txt::reset_to_defaults_notice, {}});
    s.model->set_defaults_restored(true);
}

void Settings::undo_restore_defaults() {
    auto step = open_timed_step();
    if (!session_ || !session_->pending) return;
    SettingsSession& s = *session_;
    Config taken = std::move(*s.pending);
    s.pending.reset();
    s.edited_menu.reset();
    s.edited = std::move(taken);
    apply_policy(s.policy, s.edited);
    s.model->set_defaults_restored(false);
    tell(&ToldLines::restore_defaults_note, &SettingsWindowModel::set_restore_defaults_note, std::nullopt);
    apply_and_save(true);
    refresh_window();
}

// A change waits for a restart when it touches what the running program takes over only at
// its start; the hot keys it takes over at once where they can change.
bool Settings::waits_for_restart(const Config& before, const Config& after) const {
    if (!hotkeys_page_->live()) return config_differs(before, after);
    Config taken = clone_config(before);
    take_hotkeys(taken, after);
    return config_differs(taken, after);
}

// --- the window's raw events ---

bool Settings::key_event(const CaptureKeyEvent& event) {
    auto step = open_timed_step();
    return hotkeys_page_->key_event(event);
}

bool Settings::mouse_button_pressed(MouseButton button, ModifierSet held) {
    auto step = open_timed_step();
    return hotkeys_page_->mouse_button_pressed(button, held);
}

void Settings::focus_changed(bool focused) {
    auto step = open_timed_step();
    if (!session_) return;
    SettingsSession& s = *session_;
    s.stage_follows = focused;
    if (focused) {
        read_outside_file();
        return;
    }
    s.stage_timer.stop();
    if (s.stage) s.stage->stop();
}

void Settings::frame_drawn() {
    if (!other_page_types_asked_) {
        other_page_types_asked_ = true;
        for (std::int32_t page = 0; page < settings_page_count; ++page) prepare_page_types(page);
    }
    // After the page's frame: its build does not share the type loader's locks with the load.
    if (session_ && session_->model->current_page() == settings_page_colours) prepare_picker_types();
    const StepRecord* trace = current_trace(StepKind::settings);
    if (!trace) return;
    mark_trace(StepKind::settings, 4);
    QTimer::singleShot(0, [] { report_settings_trace(); });
}

void Settings::config_file_changed() {
    if (session_) read_outside_file();
}

// A read of config.toml waits for the window's own saves on its thread, never on the UI thread.
void Settings::read_outside_file() {
    SettingsSession& s = *session_;
    const std::uint64_t saves_before = s.saves_queued;
    const fs::path path = run_.config_path;
    start_detached_thread("settings-read", [owner = QPointer<QObject>(this), path, saves_before] {
        wait_for_pending_save(path);
        const std::uint64_t read_order = begin_config_read();
        IoResult<Config> read = load_config(path);
        post_to(owner, [owner, saves_before, read_order, read = std::move(read)]() mutable {
            static_cast<Settings*>(owner.data())->outside_file_read(saves_before, read_order, std::move(read));
        });
    });
}

void Settings::outside_file_read(std::uint64_t saves_before, std::uint64_t read_order, IoResult<Config> read) {
    auto step = open_timed_step();
    if (!session_ || !read) return;
    SettingsSession& s = *session_;
    // A save queued since the read began is newer than what was read.
    if (s.saves_queued != saves_before) return;
    if (!newest_read(s, read_order)) return;
    if (!report_last_save_result()) return;
    run_.config_reload_due = false;
    Config known = clone_config(s.on_disk);
    known.scale_factor = read->scale_factor;
    // A path that is no UTF-8 is saved in its lossy form: read back so, it is no change from
    // outside, and taking it would lose the path's bytes.
    if (config_eq(*read, known) || config_eq(*read, config_with_lossy_paths(known))) return;
    // The menu edited goes on being edited where the file now has it, not whichever took its place.
    const std::optional<std::size_t> menu =
        s.edited_menu ? same_menu_in(s.edited_menu->complete, s.edited_menu->index, *read) : std::nullopt;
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

// --- what the pages share ---

void Settings::pick_picture(const QString& title, PictureStep picked) {
    PickRequest request;
    request.dialog.kind = PickKind::image;
    request.dialog.start_folder = home_from_environment().value_or(fs::path()).string();
    request.dialog.title = title.toStdString();
    request.dialog.labels = current_pick_labels();
    request.extra = session_->config_folder.string();
    start_file_picker(
        this, std::move(request),
        [picked = std::move(picked)](const fs::path& chosen, const std::string& extra) {
            auto step = open_timed_step();
            picked(extra, chosen);
        },
        [this] {
            if (session_) session_->model->set_file_chooser_notice(text(txt::file_chooser_missing));
        });
}

bool Settings::motion_reduced() const { return !run_.test_mode && !run_.keys_mode && reduce_motion_wanted(); }

void Settings::show_look(const Config& shown) {
    if (const auto& globals = session_->window.root().globals(); globals && globals->look)
        apply_window_look(*globals, shown, window_appearance(shown, *globals->look), motion_reduced());
}

void Settings::preview_defaults(bool previewed) {
    SettingsSession& s = *session_;
    if (s.defaults_previewed == previewed) return;
    s.defaults_previewed = previewed;
    Config shown = previewed ? restored_defaults(s) : clone_config(s.edited);
    show_look(shown);
    if (const auto& globals = s.window.root().globals(); globals && globals->theme) {
        apply_look_settings(*globals->theme, shown);
        // The defaults have no background picture.
        globals->theme->set_background_image(previewed ? QImage() : s.model->background_picture());
    }
}

Appearance Settings::window_appearance(const Config& shown, const Look& look) {
    if (session_->look_appearance == shown.appearance) return static_cast<Appearance>(look.colour_scheme_mode);
    session_->look_appearance = shown.appearance;
    return shown.appearance;
}

// --- the window as a whole ---

void Settings::open_config_file() {
    auto step = open_timed_step();
    open_detached(run_.config_path.native());
}

void Settings::show_config_file() {
    auto step = open_timed_step();
    reveal_in_file_manager(run_.config_path);
}

void Settings::drag_window() {
    auto step = open_timed_step();
    if (session_) session_->window.start_drag();
}

void Settings::take_typed_text() {
    if (!session_) return;
    QQuickWindow* window = session_->window.window();
    // The window's root always holds the focus: the item with the keys lets it go instead.
    if (QQuickItem* focused = window ? window->activeFocusItem() : nullptr; focused && focused != window->contentItem())
        focused->setFocus(false);
}

void Settings::keep_window_state() {
    if (!session_) return;
    take_typed_text();
    if (QQuickWindow* window = session_->window.window()) remember_window_place(run_, window, RememberedWindow::settings);
}

void Settings::close_requested() {
    auto step = open_timed_step();
    waiting_open_.reset();
    if (!session_) {
        // An opening not yet on screen is dropped; the engine goes after the while a closed
        // window's does.
        if (std::exchange(building_, nullptr) && window_engine_) engine_drop_.start(setup_.engine_kept_after_close);
        return;
    }
    keep_window_state();
    SettingsSession& s = *session_;
    ++closes_;
    menus_.set_settings_window_shown(false);
    hotkeys_page_->end_captures();
    look_page_->drop_picture_choice();
    ++import_requests_;
    s.stage_timer.stop();
    if (s.stage) s.stage->stop();
    last_page_ = s.page_to_build.value_or(s.model->current_page());
    save_unsaved_at_close();
    if (s.model->restart_on_close()) Q_EMIT restart_requested();
    QTimer::singleShot(0, this, [this, closed = session_.get(), asked = openings_asked_] {
        drop_hidden_session(closed, asked);
    });
}

// A session asked for again in the meantime stays: its window shows once the files are read,
// which may be after this turn.
void Settings::drop_hidden_session(const SettingsSession* closed, std::uint64_t openings_asked) {
    if (!session_ || session_.get() != closed || openings_asked_ != openings_asked) return;
    if (session_->window.shown()) return;
    if (closed_) end_release();
    closed_ = std::move(session_);
    closed_part_ = 0;
    release_closed_part();
}

// The heaviest parts first, each through the window's model as the window's own markup lets it
// go, each freed in its own turn: the sample menu, the page, what was made after the first frame
// (the page made ahead, the demonstrations), then the root and the engine's share of it.
void Settings::release_closed_part() {
    if (!closed_) return;
    auto step = open_timed_step();
    SettingsSession& s = *closed_;
    // What the closed window still had in the making (the page made ahead) would be finished for
    // nobody, and its pictures read on a thread of its own that then stays with the engine.
    if (window_slices_) window_slices_->drop_under_way();
    bool more = true;
    switch (closed_part_++) {
        case 0: s.model->set_stage_held(true); break;
        case 1: s.model->set_current_page(-1); break;
        case 2: s.model->set_window_closed(true); break;
        default: more = s.window.release_step(); break;
    }
    // What the markup let go by deleteLater is freed in this turn, not with the next part.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // What the gone window still had in the making (a page made ahead) ends at its next slice:
    // the next window is not built beside it.
    constexpr int turns_at_most = 60;
    if (!more && window_slices_ && window_slices_->incubatingObjectCount() > 0 && closed_part_ < turns_at_most)
        more = true;
    if (!more) {
        end_release();
        // An opening that came meanwhile.
        open_waiting_when_loaded();
        return;
    }
    QTimer::singleShot(0, this, [this] { release_closed_part(); });
}

void Settings::end_release() {
    if (!closed_) return;
    closed_.reset();
    engine_drop_.start(setup_.engine_kept_after_close);
    // What the window freed lies between the kept engine's blocks and would stay with the
    // process (some 3 MB after the first window).
    give_back_after_deletions(this);
}

// --- changes from outside ---

void Settings::take_outside_change(const std::function<void(Config&)>& change) {
    if (!session_) return;
    SettingsSession& s = *session_;
    clear_pending_reset();
    change(s.on_disk);
    if (s.edited_menu) {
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
    folders_page_->fill();
}

void Settings::follow_renamed_path(const fs::path& config_folder, const fs::path& from, const fs::path& to) {
    if (!session_) return;
    SettingsSession& s = *session_;
    relocate_config_paths(s.edited, config_folder, from, to);
    // The window shows what the policy pins where the policy names it.
    apply_policy(s.policy, s.edited);
    relocate_config_paths(s.on_disk, config_folder, from, to);
    if (s.edited_menu) relocate_config_paths(s.edited_menu->complete, config_folder, from, to);
    if (s.pending) relocate_config_paths(*s.pending, config_folder, from, to);
    if (s.pending_reset) relocate_config_paths(s.pending_reset->before, config_folder, from, to);
    for (auto& menu : s.switched_off_menus) relocate_path(config_folder, from, to, menu.path, true);
    folder_rules_->follow_renamed_path(from, to);
    folders_page_->fill();
}

}  // namespace kvn
