#pragma once

// Where the settings files lie, and how the folder paths written in config.toml are read.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "log/portable_place.h"

namespace kvn {

struct Config;

// The default path of config.toml: beside the program in a portable set-up, else
// "korvelin/config.toml" in the user's configuration folder. Nothing is created.
std::filesystem::path config_file_path();

// What config_file_path decides from, given explicitly. `home` and `xdg_config_home` are the
// environment's values (nothing when unset); `account_home` is asked only when HOME gives none.
struct ConfigPathSources {
    std::optional<std::filesystem::path> portable_folder;
    std::optional<std::string_view> home;
    std::optional<std::string_view> xdg_config_home;
    std::optional<std::filesystem::path> (*account_home)() = nullptr;
};
std::filesystem::path config_file_path_from(const ConfigPathSources& sources);

// A stored path text with a leading "~" and $NAME / ${NAME} variables expanded. Unset
// variables, "~user" and texts that are not UTF-8 stay as written.
std::filesystem::path expand_path(const std::filesystem::path& text);

// A real place whose path, stored as it is, config.toml would give back as another one
// ("Kasse $USER" read as "Kasse anna"): logged, and true so that the caller keeps it out.
bool refused_as_variable_path(const std::filesystem::path& place);

// The configured paths expanded and made absolute against `config_folder`, for the running
// menus; the stored record keeps its texts.
Config resolve_config_paths(Config config, const std::filesystem::path& config_folder);

struct RelocatedGroups {
    bool overrides_moved = false;  // an entry_override path or icon changed
    bool others_moved = false;     // any other configured path changed
    bool rules_moved = false;      // a folder_filter path changed (also counted in others_moved)
};

// Rewrites every stored path at or under `old_folder` so that it names the same place under
// `new_folder`; the caller saves when a group changed.
RelocatedGroups relocate_config_paths(Config& config, const std::filesystem::path& config_folder,
                                      const std::filesystem::path& old_folder,
                                      const std::filesystem::path& new_folder);

// One stored path of relocate_config_paths; true when `stored` changed.
bool relocate_path(const std::filesystem::path& config_folder, const std::filesystem::path& old_folder,
                   const std::filesystem::path& new_folder, std::filesystem::path& stored, bool expand);

// The steps of a stored text, as relocate_path splits it: "/" first for an absolute text,
// then every name; doubled separators and inner "." steps drop out.
std::vector<std::filesystem::path> path_steps(const std::filesystem::path& text);

// True when the first `k` steps, expanded and taken against `config_folder`, name `folder`.
bool prefix_names_folder(const std::filesystem::path& config_folder, const std::filesystem::path& folder,
                         const std::vector<std::filesystem::path>& steps, std::size_t k);

// The first regular file of `folder` (in listing order) that has an extension and whose
// name without it is `stem`, byte for byte.
std::optional<std::filesystem::path> find_file_by_stem(const std::filesystem::path& folder,
                                                       std::string_view stem);

// One row of the folder rules page of the settings window.
struct RuleFolder {
    std::optional<std::size_t> other_root;    // index into other_roots: the folder's own menu
    std::optional<std::size_t> folder_filter;  // index into folder_filter: its rule
    std::filesystem::path path;                // as stored, not made absolute
    std::vector<std::size_t> entry_overrides;  // indices of the overrides of items in it
    bool custom_order = false;
};

// The row of `folder` (paths compared by their components), appended empty when missing.
RuleFolder& find_or_add_folder_record(std::vector<RuleFolder>& rows, const std::filesystem::path& folder);

}  // namespace kvn
