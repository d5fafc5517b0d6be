#pragma once

// The desktop's own file and folder pickers through the file-chooser portal.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kvn {

// One file type offered to the user: its name and its glob patterns joined by ";" ("*.png;*.jpg").
struct ChooserFilter {
    std::string name;
    std::string patterns;
};

// One filter as the portal takes it: the name and (kind, pattern) pairs, kind 0 being a glob.
struct PortalFilter {
    std::string name;
    std::vector<std::pair<std::uint32_t, std::string>> patterns;

    bool operator==(const PortalFilter&) const = default;
};

// The outcome of one request.
struct PickChosen {
    std::filesystem::path path;
};
// The portal answered without a choice: the user cancelled or closed its dialog (answers 1
// and 2). Nothing else is to be shown.
struct PickCancelled {};
// The portal cannot serve the request: the caller tries a dialog program instead.
struct PickUnavailable {};
using PortalPick = std::variant<PickChosen, PickCancelled, PickUnavailable>;

// Each pattern text split at every ";" (empty pieces kept), "*.*" sent as "*".
std::vector<PortalFilter> chooser_filters_to_portal(std::span<const ChooserFilter> filters);

// The object on which the portal answers a request: the unique bus name without its leading
// ":" and with "." as "_", then the handle token.
std::string portal_request_path(std::string_view unique_name, std::string_view handle_token);

// How long a file dialog may stay open: a dialog left alone for longer is closed, so its thread
// does not wait for ever.
inline constexpr std::chrono::milliseconds file_dialog_time_limit = std::chrono::hours(1);

// Asks the portal for a folder (`pick_folder`), a file to open, or, with `suggested_name`, a
// file to save, and waits until the user has answered: run it on the "file-picker" worker,
// never on the main thread. Each request has a bus connection of its own, so several may run
// at once. A dialog without an answer within `time_limit` is closed and counts as cancelled.
PortalPick portal_choose_file(const std::string& title, const std::string& start_folder,
                              std::span<const ChooserFilter> filters,
                              const std::optional<std::string>& suggested_name, bool pick_folder,
                              std::chrono::milliseconds time_limit = file_dialog_time_limit);

}  // namespace kvn
