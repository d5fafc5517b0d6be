#pragma once

// Connects the menus' controller to the App: the seams through which the hot keys, the tray
// and second starts reach the menu, and the controller's signals to what the App does with
// them (folder watching, the configuration after the first frame and for another menu, a
// restart).

namespace kvn {

struct App;

void connect_menus(App& app);

}  // namespace kvn
