#pragma once

// The text of config.toml from a record: fixed key order, fixed value forms, nested lists as
// arrays or as sections after the top-level keys.

#include "config/config.h"
#include "lib/result.h"

#include <span>
#include <string>
#include <string_view>

namespace kvn {

struct WriterSettings {
    // Arrays of two or more items one item per line (config.toml); off: on one line.
    bool multiline_arrays = true;
};

// The whole text, or "path contains invalid UTF-8 characters" / "an error occurred when
// writing a value"; all or nothing.
Result<std::string> write_config(const Config& config, const WriterSettings& settings = {});

// The order of the fields of one list setting's elements.
struct ListFieldOrder {
    std::string_view list_key;
    std::span<const std::string> fields;
};

// The text of any settings table in the layout of write_config: the keys of `key_order`
// first, then the others in byte order of their names; each list named in `list_fields`
// as one section per element (known fields first, in their order) when all its elements are
// tables. Tables become sections after the top-level lines.
Result<std::string> write_ordered_table(const toml::table& table, std::span<const std::string> key_order,
                                        std::span<const ListFieldOrder> list_fields,
                                        const WriterSettings& settings = {});

}  // namespace kvn
