#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace kvn {

// Date and time of a modification in the order the interface language writes it, minutes
// only. `local_seconds` is already shifted by the local offset from UTC.
std::string format_date_time(std::int64_t local_seconds, std::string_view language);

// A size as "1.5 KB" (or "1,5 KB" where the language writes a decimal comma).
std::string format_byte_size(std::uint64_t bytes, std::string_view language);

// How large an SVG text would grow if its internal entities were expanded: a cheap guard
// against entity bombs before a picture decoder sees the document.
std::uint64_t svg_entity_expansion_size(std::string_view svg);

// Entity name to its estimated expanded size.
using SvgEntityMap = std::map<std::string, std::uint64_t, std::less<>>;

// The text's length plus the sizes of the entities of `map` it references (saturating).
std::uint64_t expanded_entity_size(std::string_view text, const SvgEntityMap& map);

enum class PageScrollKey { First, PreviousPage, NextPage, Last };

// Where the page view scrolls for a paging key. `extents` are the pages' heights with the
// gap after each, in view units.
float page_scroll_target(std::span<const float> extents, PageScrollKey key, float position, float viewport_height);

}  // namespace kvn
