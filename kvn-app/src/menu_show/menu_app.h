#pragma once

// app-transition: the App that holds the menu, for the callees that still take the App. Goes
// once every callee takes a layer of the menu.

#include "app/app_state.h"  // app-transition

namespace kvn {

// app-transition: the App whose `menu` this is.
App& app_of(const MenuLevels& menu);  // app-transition

}  // namespace kvn
