#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <array>
#include <string_view>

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
#include "run/run_state.h"
#include "menu_show/shown_menu.h"
#include "title/folder_title.h"

namespace kvn {

namespace {

constexpr std::array<std::string_view, 7> prewarm_step_names = {"Tastatur", "Ebene", "Zeilen", "Bild",
                                                                "Ablegen", "Glas", "Spalten"};

bool prewarm_allowed(const ShownMenu& menu) {
    return !menu.look.menu_shown && !menu.show.closed_at;
}

void prewarm_queue(ShownMenu& menu, unsigned step) {
    if (!QCoreApplication::instance()) return;
    QTimer::singleShot(0, &menu.post_target(), [step, later = &menu] {
        const TimedStep timed = open_timed_step();
        prewarm_first_open(*later, step);
    });
}

// False when the chain stops here.
bool prewarm_run_step(ShownMenu& menu, unsigned step) {
    switch (step) {
        case 1: {
            const Config& cfg = menu_config(menu);
            const std::filesystem::path root = menu.run.raw_config ? menu.run.raw_config->root : cfg.root;
            if (!menu.folder_cache || !menu.folder_cache->lookup_cached_folder(root)) return false;
            menu.levels.clear();
            menu.active_level.reset();
            levels_model(menu).truncate(0);
            MenuLevel level = new_menu_level(root, starting_level_width(menu));
            set_level_header(level, menu_title_for_folder(cfg, root));
            push_level(menu, std::move(level));
            return true;
        }
        case 2:
            if (!menu.levels.empty()) load_level(menu, 0);
            return true;
        case 3:
            if (QQuickWindow* window = menu.menu_window ? menu.menu_window->window() : nullptr) {
                sync_menu_window(menu);
                create_menu_native_window(*window);
                if (!window->handle()) log_line("Erstes Öffnen nicht vorbereitet: {}", "kein natives Fenster");
            }
            return true;
        case 5:
            if (menu.menu_window && menu.menu_window->globals() && menu.menu_window->globals()->hover_refresh)
                (void)menu.menu_window->globals()->hover_refresh->hover_refresh_count();
            return true;
        case 6: prerender_level0(menu); return true;
        default: return true;
    }
}

}  // namespace

void prerender_level0(ShownMenu& menu) {
    if (menu.look.menu_shown) return;
    LevelsModel& model = levels_model(menu);
    if (model.size() == 0) return;
    // The level component is built anew from the same record.
    LevelRow row = clone_level_row(model.at(0));
    model.truncate(0);
    model.push_level(std::move(row));
    if (QQuickWindow* window = menu.menu_window ? menu.menu_window->window() : nullptr) {
        sync_menu_window(menu);
        window->contentItem()->polish();
    }
    menu.show.level0_prepared = true;
}

void prewarm_first_open(ShownMenu& menu, unsigned step) {
    auto& show = menu.show;
    if (!prewarm_allowed(menu) || step >= prewarm_step_names.size()) return;
    if (step == 0) show.prewarm_durations.clear();
    const Instant began = std::chrono::steady_clock::now();
    const bool go_on = prewarm_run_step(menu, step);
    show.prewarm_durations.push_back(std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - began));
    if (!go_on) return;
    if (step + 1 < prewarm_step_names.size()) {
        prewarm_queue(menu, step + 1);
        return;
    }
    if (!menu_config(menu).log_timing) return;
    StageList steps;
    for (std::size_t i = 0; i < show.prewarm_durations.size() && i < prewarm_step_names.size(); ++i)
        steps.emplace_back(std::string(prewarm_step_names[i]), show.prewarm_durations[i]);
    log_line("[vorwärmen] {} ms ({})", ms_text(step_total(steps)), step_list_text(steps));
}

}  // namespace kvn
