#pragma once

// What the settings window asks of the global hot keys in force; the hot keys' controller
// answers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvn {

class HotkeyState {
public:
    virtual ~HotkeyState() = default;
    // Whether the hot keys can change while the program runs.
    virtual bool changes_live() const = 0;
    // Whether the desktop refused this hot key at the last registration.
    virtual bool refused(std::string_view text) const = 0;
    // A global hot key that could not be registered, kept for the settings.
    virtual const std::optional<std::string>& refused_hotkey() const = 0;
    // Counts the registrations, the first one at start included.
    virtual std::uint64_t registrations() const = 0;
};

}  // namespace kvn
