#pragma once

// Keeping what can be kept of a damaged settings table: every top-level entry, list element
// or table entry that its reader accepts stays, the rest is dropped and named.

#include <toml++/toml.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvn {

// One top-level entry of a table; the value belongs to the table it was taken from.
using TomlEntry = std::pair<std::string, const toml::node*>;

// Whether the reader of one file builds its record from a table.
using TableReads = std::function<bool(const toml::table&)>;

// The entries of a table in key order.
std::vector<TomlEntry> table_entries(const toml::table& table);

// Sorts entries into those that read together (inserted into `accepted`, replacing entries
// of the same key) and those that fail even alone (appended to `rejected`), testing whole
// groups and halving only the groups that fail.
void split_entries(std::span<const TomlEntry> entries, const TableReads& reads, toml::table& accepted,
                   std::vector<TomlEntry>& rejected);

// The salvage of a whole table: what survives goes into `accepted`, and `problems` gets
// "key", "key (d/n)" or "key.name" for what did not. The entries of a table value are tested
// in groups beside the least that table needs (nothing, or its first entry that passes
// alone), so `reads` must judge them each on its own, as the record readers do.
void salvage_values(const toml::table& table, const TableReads& reads, toml::table& accepted,
                    std::vector<std::string>& problems);

// The same with the tests of the configuration record.
void salvage_config_values(const toml::table& table, toml::table& accepted, std::vector<std::string>& problems);
void split_config_entries(std::span<const TomlEntry> entries, toml::table& accepted,
                          std::vector<TomlEntry>& rejected);
// True when a table holding only this entry builds a configuration record.
bool config_entry_reads_alone(std::string_view key, const toml::node& value);
// The same with a copy of `table` as the only element of an array as the value.
bool config_table_element_reads_alone(std::string_view key, const toml::table& table);

}  // namespace kvn
