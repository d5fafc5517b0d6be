#pragma once

#include <memory>

namespace kvn {

struct App;
class MenuWindow;

// Connects the size and look settings and the background picture to the app's configuration
// hooks and applies the current configuration once.
void install_menu_look(const std::shared_ptr<App>& app, const std::shared_ptr<MenuWindow>& window);

}  // namespace kvn
