#pragma once

// Pictures the user chooses for the program's own look are copied into the configuration
// folder, and the configuration names the copy: one picture per purpose under a fixed base
// name ("app-symbol", "hintergrund"), and entries' and menus' icons collected in "icons".

#include "io/io_error.h"

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kvn {

inline constexpr std::string_view app_icon_base_name = "app-symbol";
inline constexpr std::string_view background_base_name = "hintergrund";

// The extension a copied picture keeps: the source name's, lower-cased; "png" for a name without
// one ("bild", ".hidden").
std::string picture_extension(const std::filesystem::path& source);

// Whether `name` is a picture of `base`: "base.ext" or "base-N.ext" (N a number), any extension,
// an empty one too; not the temporary "base.neu.ext".
bool is_picture_of_base(std::string_view name, std::string_view base);

// Copies `source` into `folder` as the picture of `base` and returns its file name. The copy
// is made under a temporary name of its own ("base.neu-N.ext", numbered by the process's
// copies) and then moved into place, so a failed copy leaves the pictures there as
// they were; only then are the other pictures of the base removed, except those named in
// `in_use` (the pictures other menus show), whose names the new picture never takes
// ("base-2.ext" and on instead). A picture that cannot be removed is logged and stays; the new
// one is in place all the same. When `still_wanted` is given and says no once the copy is
// made, the copy is dropped and the pictures stay as they are (a later choice has the say).
IoResult<std::string> copy_image_into_config_folder(const std::filesystem::path& source,
                                                    const std::filesystem::path& folder, std::string_view base,
                                                    std::span<const std::string> in_use = {},
                                                    const std::function<bool()>& still_wanted = {});

// Removes the pictures of `base` in `folder` that `in_use` does not name; a failure is logged.
void remove_unused_pictures(const std::filesystem::path& folder, std::string_view base,
                            std::span<const std::string> in_use);

// Copies an icon into the folder "icons" of `folder` and returns its path relative to `folder`:
// "icons/Logo.PNG", or "icons/a-2.png" when a different file holds the name already; a file with
// the same bytes is reused; a "$" in the name becomes "_", as the stored path is read through
// variables. An icon from inside `folder` is named by its relative path, uncopied, unless that
// path holds a "$" or reads as another.
IoResult<std::filesystem::path> copy_icon_into_config_folder(const std::filesystem::path& source,
                                                             const std::filesystem::path& folder);

}  // namespace kvn
