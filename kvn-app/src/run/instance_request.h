#pragma once

// The small vocabulary of outside commands: what a second start, the tray and the app menu
// ask the running program to do, and its text form on the command line and the wire.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvn {

// Where a request comes from; a quit says which in the log.
enum class RequestOrigin : unsigned char { second_start, app_menu, tray };

struct InstanceRequest {
    // root_pinned: a start asked for a menu folder the administrator's policy pins; the menu
    // opens and says so.
    enum class Kind : std::uint8_t { menu, menu_at, settings, folder, reset, feedback, restart, quit, root_pinned };
    Kind kind = Kind::menu;
    // The other menu's position for menu_at; for folder, none means the main menu folder.
    std::optional<std::uint64_t> index;

    bool operator==(const InstanceRequest&) const = default;
};

// "menu", "menu:<n>", "settings", "folder", "folder:<n>", "reset", "feedback", "restart",
// "quit", "root-pinned"; n in decimal without a sign.
std::string format_instance_request(const InstanceRequest& request);

// Exact and case-sensitive: a number only after "menu" and "folder", one or more ASCII
// digits that fit 64 bits. Anything else is no request.
std::optional<InstanceRequest> parse_instance_request(std::string_view text);

}  // namespace kvn
