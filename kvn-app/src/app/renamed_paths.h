#pragma once

// Settings name folders and files by path: after a rename (or its undo) every such path at or
// below the renamed entry names the new place, in the running program and in config.toml.

#include <filesystem>

namespace kvn {

struct App;

// Moves the folder rules, entry overrides, menus and other paths that name `from` or lie
// below it to `to`; config.toml is read again and saved on the save queue. A rename that
// touches no configured path changes nothing.
void rules_follow_renamed_path(App& app, const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace kvn
