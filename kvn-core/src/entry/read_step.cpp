/*
 * Turns a read step and its place into the path and label handed to set_current_step. Without an
 * item name the folder itself is passed on; with one, the joined path is cached per thread, so no
 * lock is needed, and rebuilt only when it no longer matches the folder and name.
 */
#include "entry/read_step.h"

#include "probe/step_marker.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Whether `path` is `folder` joined with `name`, without building the join.
bool is_item_path(const fs::path& path, const fs::path& folder, std::string_view name) {
    // The length test makes prefix, separator and suffix fill the path exactly, without overlap:
    // "/a" and "b" need 2 + 1 + 1 bytes, as in "/a/b", while "/" and "b" need 1 + 0 + 1. It also
    // keeps the index of the separator in range.
    const std::string_view full = path.native();
    const std::string_view base = folder.native();
    const bool slash = base.empty() || base.back() != '/';
    return full.size() == base.size() + (slash ? 1 : 0) + name.size() && full.starts_with(base) &&
           full.ends_with(name) && (!slash || full[base.size()] == '/');
}

}  // namespace

std::string_view read_step_name(ReadStep step) {
    switch (step) {
        case ReadStep::read_dir: return step::read_dir;
        case ReadStep::metadata: return step::metadata;
        case ReadStep::folder_ini: return step::folder_ini;
        case ReadStep::desktop_entry: return step::desktop_entry;
        case ReadStep::resolve_shortcut: return step::resolve_shortcut;
        case ReadStep::own_icon: return step::own_icon;
        case ReadStep::metadata_all: return step::metadata_all;
        case ReadStep::generic_icon: return step::generic_icon;
        case ReadStep::localized_names: return step::localized_names;
        case ReadStep::canonicalize: return step::canonicalize;
        case ReadStep::zip_folder: return step::zip_folder;
    }
    // Reached only by a value outside the enum. With no default case above, a compiler can warn
    // about a step that was added but not named here.
    return step::metadata;
}

void mark_read_step(ReadStep step, const fs::path& folder, std::string_view name) {
    if (name.empty()) {
        set_current_step(folder, read_step_name(step));
        return;
    }
    if (!current_step_board()) return;
    // An item passes several steps one after the other: its path is built once.
    thread_local fs::path item_path;
    if (!is_item_path(item_path, folder, name)) {
        item_path = folder;
        item_path /= name;
    }
    set_current_step(item_path, read_step_name(step));
}

}  // namespace kvn
