#include "v1_offer/v1_questions.h"

#include <QIcon>
#include <QPixmap>
#include <QTimer>

#include <cstdlib>

#include "config/config_load.h"
#include "config/config_save.h"
#include "config/policy.h"
#include "config/save_queue.h"
#include "globals/appearance.h"
#include "lib/path_key.h"
#include "lib/thread.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "placement/other_windows.h"
#include "placement/window_over.h"
#include "run/own_config_save.h"
#include "run/post_to.h"
#include "run/run_state.h"
#include "text/utf8.h"
#include "texts/failure_reason.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "v1_offer/v1_question.h"
#include "window/program_picture.h"
#include "window/window_build.h"
#include "settings_window/file_picker.h"

namespace kvn {

namespace fs = std::filesystem;

struct V1Questions::ImportWindow {
    // Before the root and the build: the window's bindings read it until they are gone.
    V1ImportModel model;
    std::unique_ptr<WindowRootBuild> build;  // while the window is being made
    WindowRoot root;
    QPointer<QQuickWindow> window;
    std::vector<fs::path> found_paths;  // row i of the list is file i
    std::optional<Config> pending;      // the result the window shows, waiting for an answer
};

struct V1Questions::LookWindow {
    V1LookModel model;
    WindowRoot root;
    QPointer<QQuickWindow> window;
};

namespace {

// The window wears the program's picture and the look of the settings in force.
template <class Held>
void dress_window(Held& held, const RunState& run) {
    held.window->setIcon(QIcon(QPixmap::fromImage(builtin_tray_picture())));
    keep_size_across_scales(held.window);
    if (run.raw_config) apply_dialog_appearance(*held.root.globals(), *run.raw_config);
}

// Builds a window of the module with its model at once.
template <class Held>
Result<std::unique_ptr<Held>> build_window(const char* file, const RunState& run) {
    auto held = std::make_unique<Held>();
    auto window = create_dialog_root(held->root, file, "view", &held->model, nullptr);
    if (!window) return fail(window.error());
    held->window = *window;
    dress_window(*held, run);
    return held;
}

QString note_text(const V1Note& note) {
    switch (note.kind) {
        case V1Note::Kind::damaged: return kvn::tr(ui_context(), txt::file_damaged);
        case V1Note::Kind::no_settings: return kvn::tr(ui_context(), txt::file_without_settings);
        case V1Note::Kind::not_taken_over:
            return kvn::tr(ui_context(), txt::not_imported_with,
                      {QString::fromStdString(note.name), QString::fromStdString(note.value)});
    }
    return {};
}

// The file manager an imported configuration would start, when it is not the one in force.
QString new_file_manager(const Config& imported, const Config* current) {
    if (imported.file_manager.empty()) return {};
    if (current && current->file_manager == imported.file_manager && current->file_manager_args == imported.file_manager_args) {
        return {};
    }
    std::string command = imported.file_manager;
    if (!imported.file_manager_args.empty()) command += " " + imported.file_manager_args;
    return QString::fromStdString(lossy_utf8(command));
}

std::string home_start_folder() {
    const char* home = std::getenv("HOME");
    return home ? std::string(home) : std::string();
}

}  // namespace

V1Questions::V1Questions(RunState& run) : run_(run) {}

// Hidden at once, released on the next turn of the event loop, since the running event may be
// the window's own; released with this object when no turn comes (the loop ended for a
// restart), which is still before the application goes.
template <class Held>
void V1Questions::drop_window(std::unique_ptr<Held> held) {
    if (!held) return;
    if (held->window) held->window->hide();
    retired_.push_back(std::shared_ptr<Held>(std::move(held)));
    QTimer::singleShot(0, this, [this] { retired_.clear(); });
}

V1Questions::~V1Questions() = default;

V1ImportModel* V1Questions::import_model() const { return import_ ? &import_->model : nullptr; }
QQuickWindow* V1Questions::import_window() const { return import_ ? import_->window.data() : nullptr; }
QQuickWindow* V1Questions::look_window() const { return look_ ? look_->window.data() : nullptr; }

bool V1Questions::window_open() const {
    const auto shown = [](const QQuickWindow* window) { return window && window->isVisible(); };
    return building_ || shown(import_window()) || shown(look_window());
}

void V1Questions::offer_v1_import(std::vector<FoundV1File> found, V1SearchMode mode) {
    if (mode == V1SearchMode::offer_if_found) {
        set_v1_offer(run_.places_path, !found.empty());
        if (found.empty()) return;
    }
    open_v1import_window(found);
}

void V1Questions::open_v1import_window(const std::vector<FoundV1File>& found, const QWindow* opener) {
    // One on its way shows in a moment, at the front.
    if (building_) return;
    if (import_) {
        if (import_->window && import_->window->isVisible()) {
            import_->window->show();
            import_->window->raise();
            import_->window->requestActivate();
            return;
        }
        // Gone before the new one is made, engine and all: the request never comes from the
        // hidden window itself, and the new engine's loader thread then meets none of its types.
        std::unique_ptr<ImportWindow> hidden = std::move(import_);
        if (hidden->window) hidden->window->hide();
        hidden.reset();
    }
    for (const FoundV1File& file : found) log_line("v1-Einstellungen gefunden: {}", lossy_utf8(file.path.native()));
    auto held = std::make_unique<ImportWindow>();
    std::vector<V1FileRow> rows;
    for (const FoundV1File& file : found) {
        rows.push_back(v1_file_row(file));
        held->found_paths.push_back(file.path);
    }
    held->model.set_rows(std::move(rows));
    // Made over many turns (its markup compiled on the engine's loader thread), so the start
    // and the menu are not held up by it; shown once it is complete.
    held->build = build_dialog_root("V1ImportWindow.qml", "view", &held->model, nullptr,
                                    [this, opener = QPointer<const QWindow>(opener)](Result<WindowRoot> made) {
                                        auto timed = open_timed_step();
                                        show_built_import_window(std::move(made), opener);
                                    });
    building_ = std::move(held);
}

void V1Questions::show_built_import_window(Result<WindowRoot> made, const QWindow* opener) {
    std::unique_ptr<ImportWindow> shown = std::move(building_);
    if (!shown) return;
    // Called from the build itself: it goes on a later turn.
    if (shown->build) {
        retired_.push_back(std::shared_ptr<WindowRootBuild>(std::move(shown->build)));
        QTimer::singleShot(0, this, [this] { retired_.clear(); });
    }
    if (!made) {
        log_line("v1-Fenster nicht verfügbar: {}", made.error());
        return;
    }
    shown->root = std::move(*made);
    shown->window = qobject_cast<QQuickWindow*>(shown->root.root());
    dress_window(*shown, run_);

    V1ImportModel* model = &shown->model;
    const auto step = [this](void (V1Questions::*handler)()) {
        return [this, handler] {
            auto timed = open_timed_step();
            (this->*handler)();
        };
    };
    connect(model, &V1ImportModel::accept_clicked, this, step(&V1Questions::on_v1import_accept));
    connect(model, &V1ImportModel::decline_clicked, this, step(&V1Questions::on_v1import_decline));
    connect(model, &V1ImportModel::choose_file_clicked, this, step(&V1Questions::on_v1import_choose_file));
    connect(model, &V1ImportModel::choose_menu_folder_clicked, this, step(&V1Questions::on_v1import_choose_menu_folder));
    connect(model, &V1ImportModel::close_wanted, this, [this] { on_v1import_request_close(); });
    connect(model, &V1ImportModel::closing, this, step(&V1Questions::on_v1import_close_requested));

    place_window_over(shown->window, opener);
    shown->window->show();
    if (!shown->window->isVisible()) {
        log_line("v1-Fenster nicht verfügbar: {}", "Fenster nicht gezeigt");
        drop_window(std::move(shown));
        return;
    }
    shown->window->requestActivate();
    import_ = std::move(shown);
}

void V1Questions::close_v1import_window() {
    building_.reset();
    drop_window(std::move(import_));
}

void V1Questions::on_v1import_accept() {
    // A read under way does not hold up another found file; the result shown is not taken
    // over while a newer file is being read.
    if (!import_ || applying_ || (importing_ && import_->pending)) return;
    const int index = import_->model.current_file();
    std::optional<fs::path> chosen;
    if (index >= 0 && static_cast<std::size_t>(index) < import_->found_paths.size()) {
        chosen = import_->found_paths[static_cast<std::size_t>(index)];
    }
    std::optional<Config> pending = std::exchange(import_->pending, std::nullopt);
    if (pending) {
        apply_v1_import(std::move(*pending));
    } else if (chosen) {
        run_v1_import(*chosen);
    }
}

void V1Questions::run_v1_import(const fs::path& path) {
    // The newest choice counts: a read that waits for a drive does not hold it up.
    const std::uint64_t generation = ++import_generation_;
    importing_ = true;
    const QPointer<QObject> owner(this);
    V1Questions* self = this;
    // Reading the file and looking for its folders may take long on a slow drive.
    if (!start_detached_thread("v1-import", [owner, self, path, generation] {
            IoResult<V1Import> result = import_v1_settings(path);
            auto shared = std::make_shared<IoResult<V1Import>>(std::move(result));
            post_to(owner, [self, shared, generation] { self->import_done(generation, std::move(*shared)); });
        })) {
        importing_ = false;
    }
}

void V1Questions::forsake_import() {
    ++import_generation_;
    importing_ = false;
}

void V1Questions::import_done(std::uint64_t generation, IoResult<V1Import> result) {
    auto timed = open_timed_step();
    if (generation != import_generation_) return;
    importing_ = false;
    if (!result) {
        log_line("v1-Einstellungen nicht lesbar: {}", result.error().message);
        if (import_) {
            import_->model.set_error_text(
                kvn::tr(ui_context(), txt::invalid_settings_file, {failure_reason(result.error())}));
        }
        return;
    }
    const Config* current = run_.file_config ? run_.file_config.get() : run_.raw_config.get();
    const QString file_manager = new_file_manager(result->config, current);
    if (result->missing_folders.empty() && result->notes.empty() && file_manager.isEmpty()) {
        apply_v1_import(std::move(result->config));
        return;
    }
    if (!import_) return;
    QStringList folders;
    bool root_missing = false;
    for (const fs::path& folder : result->missing_folders) {
        folders << QString::fromStdString(lossy_utf8(folder.native()));
        root_missing = root_missing || same_path(folder, result->config.root);
    }
    QStringList notes;
    for (const V1Note& note : result->notes) notes << note_text(note);
    import_->model.set_result(folders.join(QLatin1Char('\n')), notes.join(QLatin1Char('\n')), file_manager, root_missing);
    import_->model.set_error_text({});
    import_->pending = std::move(result->config);
}

void V1Questions::apply_v1_import(Config config) {
    if (applying_) return;
    applying_ = true;
    config.menu_style = MenuStyle::classic;
    const QPointer<QObject> owner(this);
    V1Questions* self = this;
    const fs::path config_path = run_.config_path;
    const std::shared_ptr<const Policy> policy = run_.policy;
    // Read and written on the save thread, after any save of config.toml queued before.
    queue_save(
        config_path,
        [owner, self, config = std::move(config), config_path, policy]() mutable -> IoResult<> {
            relativize_import_paths(config, config_path);
            // Known before it reaches the file: while the restart waits, the watcher's reading
            // of it is no edit from outside.
            Config file = clone_config(config);
            if (policy) apply_policy(*policy, file);
            post_to(owner, [self, file = std::make_shared<const Config>(std::move(file))]() mutable {
                note_own_config_save(self->run_, std::move(file));
            });
            IoResult<> saved = save_config(config, config_path);
            post_to(owner, [self, saved] { self->applied(saved); });
            return saved;
        },
        [] {});
}

void V1Questions::applied(const IoResult<>& saved) {
    auto timed = open_timed_step();
    applying_ = false;
    if (!saved) {
        log_line("v1-Einstellungen nicht übernommen: {}", saved.error().message);
        if (import_) {
            import_->model.set_error_text(
                kvn::tr(ui_context(), txt::settings_not_saved, {failure_reason(saved.error())}));
        }
        return;
    }
    log_line("v1-Einstellungen übernommen");
    mark_v1_done(run_.places_path);
    close_v1import_window();
    Q_EMIT restart_requested();
}

void V1Questions::on_v1import_decline() {
    // A save under way may be written already; a read under way is given up.
    if (!import_ || applying_) return;
    forsake_import();
    V1ImportModel& model = import_->model;
    if (model.showing_result()) {
        import_->pending.reset();
        model.clear_result();
        model.set_error_text({});
        return;
    }
    log_line("v1-Einstellungen nicht übernommen");
    mark_v1_done(run_.places_path);
    close_v1import_window();
    Q_EMIT tray_notice_wanted();
}

void V1Questions::on_v1import_request_close() {
    if (import_ && import_->window) import_->window->close();
}

void V1Questions::on_v1import_close_requested() {
    log_line("v1-Einstellungen: Fenster ohne Antwort geschlossen");
    Q_EMIT tray_notice_wanted();
}

void V1Questions::on_v1import_choose_file() { pick(PickKind::settings_file, &V1Questions::on_v1_file_picked); }

void V1Questions::on_v1import_choose_menu_folder() { pick(PickKind::folder, &V1Questions::on_v1_menu_folder_picked); }

void V1Questions::pick(PickKind kind, void (V1Questions::*picked)(const fs::path&)) {
    if (!import_) return;
    PickRequest request;
    request.dialog.kind = kind;
    request.kept_in_config = kind == PickKind::folder;
    request.dialog.title =
        kvn::tr(ui_context(), kind == PickKind::folder ? txt::choose_main_menu_folder : txt::import_settings).toStdString();
    request.dialog.start_folder = home_start_folder();
    request.dialog.labels = current_pick_labels();
    start_file_picker(
        this, std::move(request),
        [this, picked](const fs::path& chosen, const std::string&) {
            auto timed = open_timed_step();
            (this->*picked)(chosen);
        },
        [this] {
            auto timed = open_timed_step();
            show_missing_file_chooser();
        });
}

void V1Questions::on_v1_file_picked(const fs::path& path) { run_v1_import(path); }

void V1Questions::on_v1_menu_folder_picked(const fs::path& folder) {
    if (!import_ || !import_->pending || busy()) return;
    Config config = std::move(*import_->pending);
    import_->pending.reset();
    config.root = folder;
    apply_v1_import(std::move(config));
}

void V1Questions::show_missing_file_chooser() {
    if (import_) import_->model.set_error_text(kvn::tr(ui_context(), txt::file_chooser_missing));
}

void V1Questions::open_v1look_window() {
    auto made = build_window<LookWindow>("V1LookWindow.qml", run_);
    if (!made) {
        log_line("v1-Aussehen: Fenster nicht verfügbar: {}", made.error());
        return;
    }
    std::unique_ptr<LookWindow> shown = std::move(*made);
    V1LookModel* model = &shown->model;
    connect(model, &V1LookModel::keep_new_look_clicked, this, [this] {
        auto timed = open_timed_step();
        apply_v1_look_answer(0);
    });
    connect(model, &V1LookModel::look_like_v1_clicked, this, [this] {
        auto timed = open_timed_step();
        apply_v1_look_answer(1);
    });
    connect(model, &V1LookModel::closing, this, [this] {
        auto timed = open_timed_step();
        on_v1look_close_requested();
    });
    shown->window->show();
    if (!shown->window->isVisible()) {
        log_line("v1-Aussehen: Fenster nicht verfügbar: {}", "Fenster nicht gezeigt");
        drop_window(std::move(shown));
        return;
    }
    drop_window(std::exchange(look_, std::move(shown)));
}

void V1Questions::apply_v1_look_answer(int answer) {
    if (applying_) return;
    drop_window(std::move(look_));
    if (answer == 0) {
        log_line("Neues Aussehen behalten");
        mark_v1_done(run_.places_path);
        return;
    }
    applying_ = true;
    const QPointer<QObject> owner(this);
    V1Questions* self = this;
    const fs::path config_path = run_.config_path;
    queue_save(
        config_path,
        [owner, self, config_path]() -> IoResult<> {
            IoResult<> saved = [&]() -> IoResult<> {
                auto loaded = load_config(config_path);
                if (!loaded) return std::unexpected(std::move(loaded.error()));
                loaded->menu_style = MenuStyle::classic;
                loaded->rounded_corners = false;
                return save_config(*loaded, config_path);
            }();
            post_to(owner, [self, saved] { self->look_saved(saved); });
            return saved;
        },
        [] {});
    // While the restart waits, the watcher's reading of the answer is no edit from outside.
    if (run_.file_config) {
        Config file = clone_config(*run_.file_config);
        file.menu_style = MenuStyle::classic;
        file.rounded_corners = false;
        if (run_.policy) apply_policy(*run_.policy, file);
        note_own_config_save(run_, std::make_shared<const Config>(std::move(file)));
    }
}

void V1Questions::look_saved(const IoResult<>& saved) {
    auto timed = open_timed_step();
    applying_ = false;
    if (!saved) {
        log_line("Aussehen wie v1 nicht gespeichert: {}", saved.error().message);
        return;
    }
    log_line("Aussehen wie v1 eingestellt");
    mark_v1_done(run_.places_path);
    Q_EMIT restart_requested();
}

void V1Questions::on_v1look_close_requested() { log_line("v1-Aussehen: Fenster ohne Antwort geschlossen"); }

}  // namespace kvn
