#pragma once

// The X11 keyboard libraries that the toolkit's display layer loads by name later.

#include <filesystem>
#include <optional>
#include <string>

namespace kvn {

// Loads the system's copies, else those in `folder`, and keeps them loaded. The name of the
// first library that did not load, none when all are there.
std::optional<std::string> preload_display_libraries(const std::filesystem::path& folder);

}  // namespace kvn
