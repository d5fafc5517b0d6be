#include "menus/menus.h"

#include <QQuickWindow>

#include "icons/icon_loader.h"
#include "level_ui/level_models.h"
#include "menu_window/menu_window.h"

namespace kvn {

Menus::Menus(RunState& run) : KeyedMenu(run) {}

Menus::~Menus() = default;

}  // namespace kvn
