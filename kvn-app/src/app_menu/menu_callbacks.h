#pragma once

// Handlers the menu window's header and app menu call. Each borrows the App for the call and
// does nothing without one.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/instance_request.h"

namespace kvn {

struct App;

// A command of the app menu or of a header button: the pin toggle ("pin") or a request with
// its menu, under its id ("settings", "feedback", "open_folder", "reset_position", "restart",
// "quit").
struct AppCommand {
    std::string id;
    std::optional<InstanceRequest> request;  // none for the pin

    bool operator==(const AppCommand&) const = default;
};

// What the app menu offers the handlers: filled in by the app menu.
struct MenuCallbackHooks {
    // The commands for the open menu, in the app menu's order.
    std::function<std::vector<AppCommand>()> app_commands;
    std::function<void()> toggle_pin;
};

// Runs the first command of the current list with exactly this id; any other id does nothing.
void on_head_command(App& app, std::string_view id);
void on_head_command(std::string_view id);

}  // namespace kvn
