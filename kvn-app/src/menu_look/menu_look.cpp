#include "menu_look/menu_look.h"

#include <QIcon>
#include <QPixmap>
#include <QQuickWindow>

#include "globals/theme.h"
#include "globals/window_globals.h"
#include "levels/level_fill.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "levels/menu_level.h"
#include "levels/menu_levels.h"
#include "levels/relayout.h"
#include "icons/icon_wait.h"
#include "menu_look/background_picture.h"
#include "menu_look/look_settings.h"
#include "menu_look/looked_menu.h"
#include "menu_window/menu_window.h"
#include "run/run_state.h"
#include "title/folder_title.h"

namespace kvn {

bool apply_menu_look(MenuLevels& menu, const Config& config) {
    const auto& window = menu.menu_window;
    MenuGlobals* globals = window && window->globals() ? window->globals()->menu_globals.get() : nullptr;
    return apply_menu_look_settings(menu.metrics, globals, config);
}

void load_menu_background(LookedMenu& menu, const Config& config) {
    if (menu.background) menu.background->load(config);
}

void show_program_icon(LookedMenu& menu, const Config& config) {
    if (!menu.menu_window) return;
    std::weak_ptr<MenuWindow> weak_window = menu.menu_window;
    load_app_icon(config, menu.run.config_path.parent_path(), &menu.menu_window->model(),
                  [weak_window](const QImage& picture) {
                      const auto shown = weak_window.lock();
                      if (!shown || picture.isNull()) return;
                      if (shown->globals() && shown->globals()->logo_picture) {
                          shown->globals()->logo_picture->set_picture(picture);
                          shown->globals()->logo_picture->set_picture_set(true);
                      }
                      if (QQuickWindow* window = shown->window()) window->setIcon(QIcon(QPixmap::fromImage(picture)));
                  });
}

void install_menu_look(LookedMenu& menu) {
    std::weak_ptr<MenuWindow> weak_window = menu.menu_window;
    menu.background = BackgroundPictureLoader::create(menu.run.config_path, [weak_window](const QImage& picture) {
        if (auto shown = weak_window.lock(); shown && shown->globals() && shown->globals()->theme)
            shown->globals()->theme->set_background_image(picture);
    });
    if (menu.run.effective_config) {
        apply_menu_look(menu, *menu.run.effective_config);
        load_menu_background(menu, *menu.run.effective_config);
        show_program_icon(menu, *menu.run.effective_config);
    }
}

void refresh_level_title(MenuLevels& menu, const Config& config) {
    if (menu.levels.empty()) return;
    MenuLevel& level = menu.levels.front();
    set_level_header(level, menu_title_for_folder(config, level.path));
    refresh_level_row(menu, 0);
}

void follow_applied_look(MenuLevels& menu, bool metrics_changed) {
    if (menu.levels.empty()) return;
    if (metrics_changed) close_levels_after(menu, 0, false);
    relayout_levels(menu);
}

}  // namespace kvn
