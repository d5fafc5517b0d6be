#pragma once

// Reading position.toml forgivingly, and bringing each change of the remembered state into
// the file: read, copy, change, compare, and write only when something changed.

#include <filesystem>
#include <functional>
#include <string_view>

#include "io/io_error.h"
#include "state/places.h"

namespace kvn {

// "position.toml" beside config.toml.
std::filesystem::path places_file_path(const std::filesystem::path& config_path);

// The record of the file after any pending save of it. A missing file gives an empty record;
// a damaged one what could be salvaged (logged, never rewritten here); places that no screen
// can hold are left out. Fails only when the file exists and cannot be read.
IoResult<Places> load_places(const std::filesystem::path& path);

// Whether a coordinate or a size of a stored place can be meant seriously.
inline constexpr std::int32_t places_coordinate_limit = 1 << 20;
inline constexpr std::uint32_t places_size_limit = 32768;

// Drops the places that lie outside those limits.
void drop_implausible_places(Places& places);

using PlacesChange = std::function<void(Places&)>;

// Applies `change` to the state read from the file and writes the result when it differs.
// A path that is not UTF-8 is written as its lossy text.
IoResult<> update_places_file(const std::filesystem::path& path, const PlacesChange& change);

// The same as a job of the save queue, which logs `failure_line` with the path and the error
// when it fails.
void queue_places_update(const std::filesystem::path& path, PlacesChange change,
                         std::string_view failure_line = "Nicht gespeichert ({}): {}");

}  // namespace kvn
