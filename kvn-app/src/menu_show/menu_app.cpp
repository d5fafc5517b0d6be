#include "menu_show/menu_app.h"  // app-transition

#include <cstddef>

namespace kvn {

// app-transition: every menu is the `menu` of an App, so the App lies that far before it. The
// App is built (and posted work finds it) before it sits in the thread's slot, and tests keep
// Apps of their own: the slot would not always name the menu's App.
App& app_of(const MenuLevels& menu) {  // app-transition
    const auto& menus = static_cast<const Menus&>(menu);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr std::size_t menu_offset = offsetof(App, menu);
#pragma GCC diagnostic pop
    const auto* app = reinterpret_cast<const App*>(reinterpret_cast<const char*>(&menus) - menu_offset);
    return const_cast<App&>(*app);
}

}  // namespace kvn
