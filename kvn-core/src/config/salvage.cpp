/*
 * Finds the largest usable part of a settings table by trial: it builds candidate tables and asks
 * a reader callback whether they read. Top-level entries are tested in groups that are halved on
 * failure, which leaves the single entries that fail alone. salvage_values then looks inside
 * those, trimming arrays element by element and tables entry by entry, and puts the remains into
 * accepted. What is lost goes into problems by name. The config functions at the end run the same
 * steps with config_from_table as the reader.
 */
#include "config/salvage.h"

#include <fmt/format.h>

#include <optional>
#include <set>
#include <span>

#include "config/config_read.h"

namespace kvn {

namespace {

// The reader takes only whole tables, so a single value is judged by wrapping it in a table that
// has no other key.
bool entry_reads(const TableReads& reads, std::string_view key, const toml::node& value) {
    toml::table alone;
    alone.insert_or_assign(key, value);
    return reads(alone);
}

bool element_reads(const TableReads& reads, std::string_view key, const toml::table& element) {
    toml::array array;
    array.push_back(element);
    return entry_reads(reads, key, array);
}

// An empty kept differs from a kept empty table: the latter means the reader accepts the table
// with no entries. When kept is empty, removed is empty too, and the caller reports the whole key
// instead.
struct TableSalvage {
    std::optional<toml::table> kept;  // nothing when not even one entry passes
    std::vector<std::string> removed;
};

using TableItem = std::pair<const toml::key*, const toml::node*>;

// Sorts `items` into those that pass beside `base` (into `kept`) and those that fail (their
// keys appended to `removed`, in order): a group that passes as a whole is kept at once,
// one that fails is halved.
template <class Test>
void keep_passing_items(std::span<const TableItem> items, const toml::table& base, const Test& test,
                        toml::table& kept, std::vector<std::string>& removed) {
    // Every candidate starts from base, so a group never fails merely because an entry the table
    // needs sits in the other half.
    toml::table candidate = base;
    for (const auto& [key, entry] : items) candidate.insert_or_assign(*key, *entry);
    if (test(candidate)) {
        for (const auto& [key, entry] : items) kept.insert_or_assign(*key, *entry);
        return;
    }
    if (items.size() == 1) {
        removed.emplace_back(items.front().first->str());
        return;
    }
    // With entries a, b, c and a bad b, the three fail together, a passes alone, b and c fail as a
    // pair, then b is removed and c kept. One bad entry among 16 takes 9 tests instead of 16.
    // Groups here have at least two items, so neither half is empty.
    const std::size_t half = items.size() / 2;
    keep_passing_items(items.first(half), base, test, kept, removed);
    keep_passing_items(items.subspan(half), base, test, kept, removed);
}

// Keeps the entries of a table value that pass `test`, in key order. Each entry is judged
// beside the least the table needs (nothing, or the first entry that passes alone), which
// for readers that check every entry on its own gives what adding the entries one at a
// time would give, without testing the kept ones again for every entry.
template <class Test>
TableSalvage salvage_table(const toml::table& value, const Test& test) {
    TableSalvage out;
    toml::table base;
    // A reader that accepts the empty table needs no base entry. Otherwise the first entry that
    // passes alone serves as base, and without one the table is given up.
    if (!test(base)) {
        for (const auto& [key, entry] : value) {
            toml::table alone;
            alone.insert_or_assign(key, entry);
            if (test(alone)) {
                base = std::move(alone);
                out.kept.emplace();
                break;
            }
        }
        if (!out.kept) return out;
    }
    std::vector<TableItem> items;
    items.reserve(value.size());
    for (const auto& [key, entry] : value) {
        // The base entry is already in kept and needs no second test. The items only point into
        // value, which must stay unchanged until the halving is done.
        if (!base.contains(key.str())) items.emplace_back(&key, &entry);
    }
    toml::table kept = base;
    if (!items.empty()) keep_passing_items(std::span<const TableItem>(items), base, test, kept, out.removed);
    out.kept = std::move(kept);
    return out;
}

void report_names(std::string_view key, const std::set<std::string>& names, std::vector<std::string>& problems) {
    for (const std::string& name : names) problems.push_back(fmt::format("{}.{}", key, name));
}

// Keeps elements that pass alone as they are, trims table elements that fail, and drops the rest.
// The order of the survivors is that of the input.
void salvage_array(std::string_view key, const toml::array& array, const TableReads& reads, toml::table& accepted,
                   std::vector<std::string>& problems) {
    toml::array kept;
    std::size_t dropped = 0;
    // A set, so a name removed from several elements is reported once.
    std::set<std::string> names;
    for (const toml::node& element : array) {
        toml::array alone;
        alone.push_back(element);
        if (entry_reads(reads, key, alone)) {
            kept.push_back(element);
            continue;
        }
        const toml::table* table = element.as_table();
        TableSalvage part;
        if (table) {
            part = salvage_table(*table, [&](const toml::table& candidate) {
                return element_reads(reads, key, candidate);
            });
        }
        // Reached by elements that are no table as well, since part is then still empty.
        if (!part.kept) {
            ++dropped;
            continue;
        }
        kept.push_back(std::move(*part.kept));
        names.insert(part.removed.begin(), part.removed.end());
    }
    // Elements that pass one by one can still be refused as a list, so the result is tested once
    // more. On refusal the bare key is the only report and accepted gets nothing for it.
    if (!entry_reads(reads, key, kept)) {
        problems.emplace_back(key);
        return;
    }
    accepted.insert_or_assign(key, std::move(kept));
    // Two lost elements out of five give "key (2/5)". Elements that were only trimmed do not count
    // here; their lost entries follow as "key.name".
    if (dropped != 0) problems.push_back(fmt::format("{} ({}/{})", key, dropped, array.size()));
    report_names(key, names, problems);
}

// Passing groups are merged into accepted without a further test of the union, so this suits
// readers that judge each key independently of the others.
void split_range(std::span<const TomlEntry> entries, const TableReads& reads, toml::table& accepted,
                 std::vector<TomlEntry>& rejected) {
    toml::table together;
    for (const auto& [key, value] : entries) together.insert_or_assign(key, *value);
    if (reads(together)) {
        for (const auto& [key, value] : entries) accepted.insert_or_assign(key, *value);
        return;
    }
    if (entries.size() == 1) {
        rejected.push_back(entries.front());
        return;
    }
    const std::size_t half = entries.size() / 2;
    split_range(entries.first(half), reads, accepted, rejected);
    split_range(entries.subspan(half), reads, accepted, rejected);
}

// Only success counts here; the reader's error text is discarded, and the problem lists carry key
// names instead.
bool config_reads(const toml::table& table) {
    return config_from_table(table).has_value();
}

}  // namespace

std::vector<TomlEntry> table_entries(const toml::table& table) {
    std::vector<TomlEntry> out;
    out.reserve(table.size());
    // The key is copied but the value is only pointed to, so the table must outlive the returned
    // entries.
    for (const auto& [key, value] : table) out.emplace_back(std::string(key.str()), &value);
    return out;
}

void split_entries(std::span<const TomlEntry> entries, const TableReads& reads, toml::table& accepted,
                   std::vector<TomlEntry>& rejected) {
    // An empty range must not reach split_range: if the reader refused the empty table, halving
    // nothing would recurse without end.
    if (entries.empty()) return;
    split_range(entries, reads, accepted, rejected);
}

void salvage_values(const toml::table& table, const TableReads& reads, toml::table& accepted,
                    std::vector<std::string>& problems) {
    // The entries point into table while accepted is being filled, so the two must be different
    // objects.
    const std::vector<TomlEntry> entries = table_entries(table);
    std::vector<TomlEntry> rejected;
    split_entries(entries, reads, accepted, rejected);
    for (const auto& [key, value] : rejected) {
        if (const toml::array* array = value->as_array()) {
            salvage_array(key, *array, reads, accepted, problems);
        } else if (const toml::table* inner = value->as_table()) {
            TableSalvage part = salvage_table(*inner, [&](const toml::table& candidate) {
                return entry_reads(reads, key, candidate);
            });
            if (!part.kept) {
                problems.push_back(key);
                continue;
            }
            accepted.insert_or_assign(key, std::move(*part.kept));
            report_names(key, std::set<std::string>(part.removed.begin(), part.removed.end()), problems);
        } else {
            // A plain value has no parts to try, so the whole key is reported.
            problems.push_back(key);
        }
    }
}

void salvage_config_values(const toml::table& table, toml::table& accepted, std::vector<std::string>& problems) {
    salvage_values(table, config_reads, accepted, problems);
}

void split_config_entries(std::span<const TomlEntry> entries, toml::table& accepted,
                          std::vector<TomlEntry>& rejected) {
    split_entries(entries, config_reads, accepted, rejected);
}

bool config_entry_reads_alone(std::string_view key, const toml::node& value) {
    return entry_reads(config_reads, key, value);
}

bool config_table_element_reads_alone(std::string_view key, const toml::table& table) {
    return element_reads(config_reads, key, table);
}

}  // namespace kvn
