#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <array>
#include <string_view>

#include "app/app_state.h"
#include "cache/folder_cache.h"
#include "menu_window/menu_window.h"
#include "globals/window_globals.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "levels/level_fill.h"
#include "levels/level_layout.h"
#include "level_ui/level_models.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "levels/menu_level.h"
#include "menu_show/menu_show.h"
#include "title/folder_title.h"

namespace kvn {

namespace {

constexpr std::array<std::string_view, 7> prewarm_step_names = {"Tastatur", "Ebene", "Zeilen", "Bild",
                                                                "Ablegen", "Glas", "Spalten"};

bool prewarm_allowed(const App& app) {
    return !app.menu.look.menu_shown && !app.menu.show.closed_at;
}

void prewarm_queue(unsigned step) {
    if (!QCoreApplication::instance()) return;
    QTimer::singleShot(0, QCoreApplication::instance(), [step] {
        const TimedStep timed = open_timed_step();
        with_app([step](App& app) { prewarm_first_open(app, step); });
    });
}

// False when the chain stops here.
bool prewarm_run_step(App& app, unsigned step) {
    switch (step) {
        case 1: {
            const Config& cfg = menu_config(app.menu);
            const std::filesystem::path root = app.run.raw_config ? app.run.raw_config->root : cfg.root;
            if (!app.menu.folder_cache || !app.menu.folder_cache->lookup_cached_folder(root)) return false;
            app.menu.levels.clear();
            app.menu.active_level.reset();
            levels_model(app.menu).truncate(0);
            MenuLevel level = new_menu_level(root, starting_level_width(app.menu));
            set_level_header(level, menu_title_for_folder(cfg, root));
            push_level(app.menu, std::move(level));
            return true;
        }
        case 2:
            if (!app.menu.levels.empty()) load_level(app.menu, 0);
            return true;
        case 3:
            if (QQuickWindow* window = app.menu.menu_window ? app.menu.menu_window->window() : nullptr) {
                sync_menu_window(app);
                window->create();
                if (!window->handle()) log_line("Erstes Öffnen nicht vorbereitet: {}", "kein natives Fenster");
            }
            return true;
        case 5:
            if (app.menu.menu_window && app.menu.menu_window->globals() && app.menu.menu_window->globals()->hover_refresh)
                (void)app.menu.menu_window->globals()->hover_refresh->hover_refresh_count();
            return true;
        case 6: prerender_level0(app); return true;
        default: return true;
    }
}

}  // namespace

void prerender_level0(App& app) {
    if (app.menu.look.menu_shown) return;
    LevelsModel& model = levels_model(app.menu);
    if (model.size() == 0) return;
    // The level component is built anew from the same record.
    LevelRow row = clone_level_row(model.at(0));
    model.truncate(0);
    model.push_level(std::move(row));
    if (QQuickWindow* window = app.menu.menu_window ? app.menu.menu_window->window() : nullptr) {
        sync_menu_window(app);
        window->contentItem()->polish();
    }
    app.menu.show.level0_prepared = true;
}

void prewarm_first_open(App& app, unsigned step) {
    auto& show = app.menu.show;
    if (!prewarm_allowed(app) || step >= prewarm_step_names.size()) return;
    if (step == 0) show.prewarm_durations.clear();
    const Instant began = std::chrono::steady_clock::now();
    const bool go_on = prewarm_run_step(app, step);
    show.prewarm_durations.push_back(std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - began));
    if (!go_on) return;
    if (step + 1 < prewarm_step_names.size()) {
        prewarm_queue(step + 1);
        return;
    }
    if (!menu_config(app.menu).log_timing) return;
    StageList steps;
    for (std::size_t i = 0; i < show.prewarm_durations.size() && i < prewarm_step_names.size(); ++i)
        steps.emplace_back(std::string(prewarm_step_names[i]), show.prewarm_durations[i]);
    log_line("[vorwärmen] {} ms ({})", ms_text(step_total(steps)), step_list_text(steps));
}

}  // namespace kvn
