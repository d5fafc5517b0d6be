#pragma once

// What an existing config.toml holds beyond the record, so that saving keeps the keys of a
// newer version or of the user and drops the obsolete ones.

#include <toml++/toml.h>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

// The unknown keys of one table element of a list setting that has a `path`.
struct ElementExtras {
    std::string list_key;                    // extra_paths, other_roots, folder_filter or entry_override
    std::shared_ptr<const toml::node> path;  // the element's `path` value, compared as a value
    toml::table extras;
};

struct FileExtras {
    toml::table unknown;  // top-level keys the record does not know, obsolete ones removed
    std::vector<ElementExtras> elements;

    bool empty() const { return unknown.empty() && elements.empty(); }
};

// The four list settings whose elements may carry keys of their own, in record order.
inline constexpr std::array<std::string_view, 4> extras_list_keys = {"extra_paths", "other_roots", "folder_filter",
                                                                     "entry_override"};

// The fields a list element's record knows, in the order they are written.
std::span<const std::string> known_element_fields(std::string_view list_key);

// Keys that earlier versions wrote and this one drops on the next save.
std::span<const std::string> obsolete_config_keys();

FileExtras extract_file_extras(const toml::table& table);

// A deep copy of a TOML value, and equality of two values of any kind.
std::unique_ptr<toml::node> clone_toml_node(const toml::node& value);
bool toml_values_equal(const toml::node& a, const toml::node& b);

}  // namespace kvn
