/*
 * Ties the look of a configuration to one menu: metrics and globals through apply_menu_look, the
 * background picture through a loader of its own, and the program icon through load_app_icon.
 * install() comes first, as it makes the loader that load_background() needs. Pictures arrive by
 * callback, possibly after the window has gone, so the callbacks hold the window weakly and check
 * it when they run.
 */
#include "menu_look/look_control.h"

#include <QIcon>
#include <QPixmap>
#include <QQuickWindow>

#include "globals/theme.h"
#include "globals/window_globals.h"
#include "icons/icon_wait.h"
#include "levels/levels.h"
#include "menu_look/background_picture.h"
#include "menu_look/menu_look.h"
#include "menu_window/menu_window.h"
#include "run/run_state.h"

namespace kvn {

LookControl::LookControl(Levels& menu) : menu_(menu) {}

LookControl::~LookControl() = default;

void LookControl::install() {
    std::weak_ptr<MenuWindow> weak_window = menu_.menu_window();
    background_ = BackgroundPictureLoader::create(menu_.run().config_path);
    // Connected before the first load below, so that its result finds a receiver. The connection
    // ends with the loader.
    QObject::connect(background_.get(), &BackgroundPictureLoader::picture_ready, [weak_window](const QImage& picture) {
        if (auto shown = weak_window.lock(); shown && shown->globals() && shown->globals()->theme)
            shown->globals()->theme->set_background_image(picture);
    });
    if (menu_.run().effective_config) {
        apply_menu_look(menu_, *menu_.run().effective_config);
        load_background(*menu_.run().effective_config);
        show_program_icon(*menu_.run().effective_config);
    }
}

void LookControl::load_background(const Config& config) {
    // Before install() there is no loader and the request is ignored.
    if (background_) background_->load(config);
}

void LookControl::show_program_icon(const Config& config) {
    if (!menu_.menu_window()) return;
    std::weak_ptr<MenuWindow> weak_window = menu_.menu_window();
    load_app_icon(config, menu_.run().config_path.parent_path(), &menu_.menu_window()->model(),
                  [weak_window](const QImage& picture) {
                      const auto shown = weak_window.lock();
                      // Without a picture the icons already shown stay as they are.
                      if (!shown || picture.isNull()) return;
                      if (shown->globals() && shown->globals()->logo_picture) {
                          // The picture goes in before the flag that announces it, so whoever
                          // reacts to the flag finds it there.
                          shown->globals()->logo_picture->set_picture(picture);
                          shown->globals()->logo_picture->set_picture_set(true);
                      }
                      if (QQuickWindow* window = shown->window()) window->setIcon(QIcon(QPixmap::fromImage(picture)));
                  });
}

bool LookControl::apply_look_settings(const Config& config) {
    return apply_menu_look(menu_, config);
}

}  // namespace kvn
