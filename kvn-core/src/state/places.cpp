/*
 * Turns the parsed TOML tree of the remembered state into a Places record, and compares, converts
 * and changes such records. Small readers return a value or an error; the struct, list and map
 * readers combine them, and place_under adds the table keys on the way out. In places_from_table a
 * field key that does not read fails the whole call, while the other top-level keys are set aside
 * and tried together as the main position. The salvage functions use that same reading as their
 * test, so salvage and normal loading judge values alike.
 */
#include "state/places.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "lib/path_key.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

using Error = ConfigReadError;

std::unexpected<Error> place_error(std::string message) {
    return std::unexpected<Error>(Error{std::move(message), {}});
}

std::unexpected<Error> place_invalid_type(const toml::node& found, std::string_view expected) {
    return place_error(fmt::format("invalid type: {}, expected {}", describe_toml_value(found), expected));
}

std::unexpected<Error> place_invalid_length(std::size_t length, std::string_view expected) {
    return place_error(fmt::format("invalid length {}, expected {}", length, expected));
}

// Called once per table level while an error travels outwards. A bad x in one menu gets "x" from
// read_place_struct, then the menu's path from read_place_path_map, then "menus" from
// places_from_table. Array elements add nothing, so an error inside an array names only the key
// that holds the array.
std::unexpected<Error> place_under(Error failed, std::string_view key) {
    failed.under(std::string(key));
    return std::unexpected<Error>(std::move(failed));
}

// T must be at most 32 bits wide: both limits are compared as 64-bit signed numbers, and the
// maximum of an unsigned 64-bit type would not fit there. For u32, 4294967295 is accepted while -1
// and 4294967296 are refused instead of wrapping in the cast. A float such as 5.0 is an invalid
// type, not a rounded integer.
template <class T>
ConfigReadResult<T> read_place_integer(const toml::node& value, std::string_view type_name) {
    const auto* integer = value.as_integer();
    if (!integer) return place_invalid_type(value, type_name);
    const std::int64_t number = integer->get();
    if (number < std::numeric_limits<T>::min() || number > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
        return place_error(fmt::format("invalid value: integer `{}`, expected {}", number, type_name));
    }
    return static_cast<T>(number);
}

ConfigReadResult<std::int32_t> read_place_i32(const toml::node& value) { return read_place_integer<std::int32_t>(value, "i32"); }
ConfigReadResult<std::uint32_t> read_place_u32(const toml::node& value) { return read_place_integer<std::uint32_t>(value, "u32"); }

ConfigReadResult<bool> read_place_bool(const toml::node& value) {
    if (const auto* flag = value.as_boolean()) return flag->get();
    return place_invalid_type(value, "a boolean");
}

ConfigReadResult<std::string> read_place_string(const toml::node& value) {
    if (const auto* text = value.as_string()) return text->get();
    return place_invalid_type(value, "a string");
}

// The text becomes the path as it stands; the file system is not asked whether it exists.
ConfigReadResult<fs::path> read_place_path(const toml::node& value) {
    if (const auto* text = value.as_string()) return fs::path(text->get());
    return place_invalid_type(value, "path string");
}

// Order gives the meaning: [800, 600] is width 800 and height 600. Zero passes here, since only
// the type and the range of u32 are checked.
ConfigReadResult<SizePair> read_place_pair(const toml::node& value) {
    constexpr std::string_view expected = "a tuple of size 2";
    const auto* array = value.as_array();
    if (!array) return place_invalid_type(value, expected);
    if (array->size() != 2) return place_invalid_length(array->size(), expected);
    auto width = read_place_u32((*array)[0]);
    if (!width) return std::unexpected(std::move(width.error()));
    auto height = read_place_u32((*array)[1]);
    if (!height) return std::unexpected(std::move(height.error()));
    return SizePair{*width, *height};
}

// One item that is not a string fails the whole list; an empty array gives an empty list. Order
// and repeated paths are kept.
ConfigReadResult<std::vector<fs::path>> read_place_path_list(const toml::node& value) {
    const auto* array = value.as_array();
    if (!array) return place_invalid_type(value, "a sequence");
    std::vector<fs::path> out;
    out.reserve(array->size());
    for (const toml::node& item : *array) {
        auto path = read_place_path(item);
        if (!path) return std::unexpected(std::move(path.error()));
        out.push_back(std::move(*path));
    }
    return out;
}

// The position of the matching name is cast to the enumerator, so names must stand in the order of
// the enum's values, counted from 0. The match is exact, including upper and lower case.
template <class E>
ConfigReadResult<E> read_place_snap(const toml::node& value, std::string_view type_name,
                              const std::array<std::string_view, 2>& names) {
    const auto* text = value.as_string();
    if (!text) return place_invalid_type(value, fmt::format("enum {}", type_name));
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (text->get() == names[i]) return static_cast<E>(i);
    }
    return place_error(fmt::format("unknown variant `{}`, expected `{}` or `{}`", text->get(), names[0], names[1]));
}

// "right" is found at index 1 and becomes SnapX::right, so a reordered enum needs the same change
// here and in snap_y_names.
constexpr std::array<std::string_view, 2> snap_x_names = {"left", "right"};
constexpr std::array<std::string_view, 2> snap_y_names = {"top", "bottom"};

// Stores a value read for a field, or hands on the reading error.
template <class Target, class Read>
std::optional<Error> take_field(Target& target, Read result) {
    if (!result) return std::move(result.error());
    // Target may be an optional of the type read; the assignment then fills it. On an error the
    // target keeps what it had.
    target = std::move(*result);
    return std::nullopt;
}

// --- MenuPosition ---

constexpr std::array<std::string_view, 6> menu_position_fields = {"x", "y", "from_bottom", "points", "snap_x", "snap_y"};

// Reads field `index` of a menu position; nothing on success.
std::optional<Error> read_menu_position_field(MenuPosition& out, std::size_t index, const toml::node& value) {
    // The case numbers are positions in menu_position_fields, and the default stands for index 5,
    // snap_y. Callers pass only indexes below the length of that list, so a new field needs its
    // own case before the default.
    switch (index) {
        case 0: return take_field(out.x, read_place_i32(value));
        case 1: return take_field(out.y, read_place_i32(value));
        case 2: return take_field(out.from_bottom, read_place_bool(value));
        case 3: return take_field(out.points, read_place_bool(value));
        case 4: return take_field(out.snap_x, read_place_snap<SnapX>(value, "SnapX", snap_x_names));
        default: return take_field(out.snap_y, read_place_snap<SnapY>(value, "SnapY", snap_y_names));
    }
}

// The index found here selects the case in the field readers and the slot in the seen arrays. It
// is also the element's place when the record is written as an array, so the order of a field list
// is part of the accepted format.
std::optional<std::size_t> place_field_index(std::span<const std::string_view> fields, std::string_view key) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i] == key) return i;
    }
    return std::nullopt;
}

// A record given as a table (named fields, others ignored) or as an array (fields by
// position, the first `required` of them needed).
template <class T, class ReadField>
ConfigReadResult<T> read_place_struct(const toml::node& value, std::span<const std::string_view> fields,
                                std::size_t required, std::string_view name, ReadField read_field) {
    // Fields that the input leaves out keep the defaults of T, for instance an empty snap_x.
    T out{};
    if (const auto* table = value.as_table()) {
        // A field list may hold at most eight names, because the index is used here unchecked; the
        // lists in use have six and five.
        std::array<bool, 8> seen{};
        for (const auto& [key, field] : *table) {
            const auto index = place_field_index(fields, key.str());
            if (!index) continue;
            if (auto failed = read_field(out, *index, field)) return place_under(std::move(*failed), key.str());
            seen[*index] = true;
        }
        // The required fields must be the first ones in the list. A menu position with only x and
        // y fails here with "missing field `from_bottom`". The test comes after the loop, so a
        // value of the wrong type is reported before a missing field.
        for (std::size_t i = 0; i < required; ++i) {
            if (!seen[i]) return place_error(fmt::format("missing field `{}`", fields[i]));
        }
        return out;
    }
    if (const auto* array = value.as_array()) {
        // For a menu position, which needs 3 of 6 fields, [10, 20, true] is enough, while two or
        // seven elements are an invalid length. Unlike an unknown table key, a surplus element is
        // an error.
        if (array->size() < required || array->size() > fields.size()) {
            return place_invalid_length(array->size(), fmt::format("struct {} with {} elements", name, fields.size()));
        }
        for (std::size_t i = 0; i < array->size(); ++i) {
            if (auto failed = read_field(out, i, (*array)[i])) return std::unexpected(std::move(*failed));
        }
        return out;
    }
    return place_invalid_type(value, fmt::format("struct {}", name));
}

// The first three fields, x, y and from_bottom, are required; points and both snap values may be
// missing, which leaves points false.
ConfigReadResult<MenuPosition> read_place_menu_position(const toml::node& value) {
    return read_place_struct<MenuPosition>(value, menu_position_fields, 3, "MenuPosition", read_menu_position_field);
}

// --- WindowPlace ---

constexpr std::array<std::string_view, 5> window_place_fields = {"x", "y", "width", "height", "work"};

// The cases follow window_place_fields, with the default standing for index 4, work.
std::optional<Error> read_window_place_field(WindowPlace& out, std::size_t index, const toml::node& value) {
    switch (index) {
        case 0: return take_field(out.x, read_place_i32(value));
        case 1: return take_field(out.y, read_place_i32(value));
        case 2: return take_field(out.width, read_place_u32(value));
        case 3: return take_field(out.height, read_place_u32(value));
        default: return take_field(out.work, read_place_pair(value));
    }
}

// Only work may be missing. As an array, four elements leave it empty and a fifth must itself be a
// pair, as in [0, 0, 800, 600, [1920, 1080]].
ConfigReadResult<WindowPlace> read_place_window(const toml::node& value) {
    return read_place_struct<WindowPlace>(value, window_place_fields, 4, "WindowPlace", read_window_place_field);
}

// --- maps keyed by paths ---

template <class V, class ReadValue>
ConfigReadResult<PathMap<V>> read_place_path_map(const toml::node& value, ReadValue read_value) {
    const auto* table = value.as_table();
    if (!table) return place_invalid_type(value, "a map");
    PathMap<V> out;
    // toml++ walks a table in the sorted order of its keys, not in file order, and that decides
    // which spelling is the later one. "/a//b/" comes before "/a/b", so the map keeps the key text
    // "/a//b/" with the value of "/a/b".
    for (const auto& [key, item] : *table) {
        auto read = read_value(item);
        if (!read) return place_under(std::move(read.error()), key.str());
        // Two spellings of one path: the first key text stays, the later value wins.
        auto [at, inserted] = out.try_emplace(fs::path(std::string(key.str())), *read);
        // The value was passed to try_emplace as an lvalue, so it is still whole and can be moved
        // now.
        if (!inserted) at->second = std::move(*read);
    }
    return out;
}

// --- the record ---

// Reads one field key of Places; nothing on success, or when the key is no field key.
std::optional<Error> read_places_field(Places& out, std::string_view key, const toml::node& value) {
    if (key == "backup_folder") return take_field(out.backup_folder, read_place_path(value));
    if (key == "v1_offer") return take_field(out.v1_offer, read_place_bool(value));
    if (key == "v1_look_done") return take_field(out.v1_look_done, read_place_bool(value));
    if (key == "folded") {
        auto paths = read_place_path_list(value);
        if (!paths) return std::move(paths.error());
        // The set merges different spellings of one path, which the list read before it would keep
        // apart.
        out.folded = PathSet(std::make_move_iterator(paths->begin()), std::make_move_iterator(paths->end()));
        return std::nullopt;
    }
    if (key == "menu_size") return take_field(out.menu_size, read_place_pair(value));
    if (key == "link_recent") return take_field(out.link_recent, read_place_path_list(value));
    if (key == "feedback_email") return take_field(out.feedback_email, read_place_string(value));
    if (key == "settings") return take_field(out.settings, read_place_window(value));
    if (key == "feedback") return take_field(out.feedback, read_place_window(value));
    if (key == "link_targets") return take_field(out.link_targets, read_place_path_map<fs::path>(value, read_place_path));
    if (key == "menus") return take_field(out.menus, read_place_path_map<MenuPosition>(value, read_place_menu_position));
    return std::nullopt;
}

// Must name the same keys as the branches of read_places_field. A key with a branch but no entry
// here would be set aside and never read into its field; one with an entry but no branch would be
// ignored without an error.
constexpr std::array<std::string_view, 11> places_field_keys = {
    "backup_folder", "v1_offer",       "v1_look_done", "folded",       "menu_size", "link_recent",
    "feedback_email", "settings",      "feedback",     "link_targets", "menus",
};

// The main position from the top-level entries that are no field keys: present only when
// complete and valid, never an error.
std::optional<MenuPosition> main_position_from(std::span<const std::pair<std::string_view, const toml::node*>> rest) {
    MenuPosition out;
    std::array<bool, 6> seen{};
    for (const auto& [key, value] : rest) {
        const auto index = place_field_index(menu_position_fields, key);
        if (!index) continue;
        // Any bad value among the six gives up the whole position, even an optional one: x, y and
        // from_bottom in order but snap_x = "middle" still gives nothing.
        if (read_menu_position_field(out, *index, *value)) return std::nullopt;
        seen[*index] = true;
    }
    // The indexes of x, y and from_bottom, the same three that a stored menu needs.
    if (!seen[0] || !seen[1] || !seen[2]) return std::nullopt;
    return out;
}

// The test given to the salvage functions. A bad x or y at the top level still passes, because
// places_from_table reports no error for the main position.
bool places_reads(const toml::table& table) {
    return places_from_table(table).has_value();
}

fs::path lossy_place_path(const fs::path& path) {
    return fs::path(lossy_utf8(path.native()));
}

}  // namespace

// Two paths that compare as 0 are neither less nor greater, which is what makes the sets and maps
// treat them as one key.
bool PathLess::operator()(const fs::path& a, const fs::path& b) const {
    return compare_paths(a, b) < 0;
}

ConfigReadResult<Places> places_from_table(const toml::node& value) {
    const auto* table = value.as_table();
    if (!table) return place_invalid_type(value, "struct Places");
    Places out;
    // Holds views of the keys and pointers to the nodes, not copies; they are valid only while the
    // table passed in lives, so the list must not leave this function.
    std::vector<std::pair<std::string_view, const toml::node*>> set_aside;
    for (const auto& [key, item] : *table) {
        const std::string_view name = key.str();
        if (std::find(places_field_keys.begin(), places_field_keys.end(), name) == places_field_keys.end()) {
            set_aside.emplace_back(name, &item);
            continue;
        }
        if (auto failed = read_places_field(out, name, item)) return place_under(std::move(*failed), name);
    }
    // Has to wait until the loop is done, since the position counts only when its required parts
    // are all there, and they arrive as separate top-level entries.
    out.main_position = main_position_from(set_aside);
    return out;
}

void split_readable_entries(std::span<const TomlEntry> entries, toml::table& accepted,
                            std::vector<TomlEntry>& rejected) {
    split_entries(entries, places_reads, accepted, rejected);
}

// Puts the value alone into a table and reads that as a full record. This works because no
// top-level key is required, so only this value can cause a failure. A key that is no field key
// passes.
bool entry_reads_alone(std::string_view key, const toml::node& value) {
    toml::table alone;
    alone.insert_or_assign(key, value);
    return places_reads(alone);
}

// Tests one element of an array of tables as if it were the only one. No field key accepts an
// array holding just a table, so only keys outside places_field_keys pass.
bool table_element_reads_alone(std::string_view key, const toml::table& table) {
    toml::array array;
    array.push_back(table);
    return entry_reads_alone(key, array);
}

void salvage_places_values(const toml::table& table, toml::table& accepted, std::vector<std::string>& problems) {
    salvage_values(table, places_reads, accepted, problems);
}

Places clone_places(const Places& places) { return places; }

// Decides whether update_places_file writes at all: a field of Places left out here could change
// without reaching the file. Paths go through same_path, so a change of spelling alone, such as
// "/a/b" to "/a/b/", counts as no change.
bool places_eq(const Places& a, const Places& b) {
    const auto same_optional_path = [](const std::optional<fs::path>& x, const std::optional<fs::path>& y) {
        return x.has_value() == y.has_value() && (!x || same_path(*x, *y));
    };
    const auto same_paths = [](const auto& x, const auto& y) {
        // With both end iterators given, std::equal also compares the lengths. Sets and maps run
        // in PathLess order, so equal ones line up pair by pair; for link_recent the order itself
        // is part of the comparison.
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), same_path);
    };
    const auto same_maps = [](const auto& x, const auto& y, auto value_eq) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), [&](const auto& p, const auto& q) {
            return same_path(p.first, q.first) && value_eq(p.second, q.second);
        });
    };
    return a.v1_look_done == b.v1_look_done && a.main_position == b.main_position &&
           same_optional_path(a.backup_folder, b.backup_folder) && a.v1_offer == b.v1_offer &&
           same_paths(a.folded, b.folded) && a.menu_size == b.menu_size && same_paths(a.link_recent, b.link_recent) &&
           a.feedback_email == b.feedback_email && a.settings == b.settings && a.feedback == b.feedback &&
           same_maps(a.link_targets, b.link_targets, same_path) &&
           same_maps(a.menus, b.menus, std::equal_to<MenuPosition>());
}

Places places_text_safe(const Places& places) {
    Places out = places;
    if (out.backup_folder) out.backup_folder = lossy_place_path(*out.backup_folder);
    // The keys of a set or map cannot be changed in place, so these containers are emptied and
    // filled again from the untouched source.
    out.folded.clear();
    for (const auto& path : places.folded) out.folded.insert(lossy_place_path(path));
    for (auto& path : out.link_recent) path = lossy_place_path(path);
    // Merged keys: the entry that came last before the conversion gives the value.
    out.link_targets.clear();
    for (const auto& [key, target] : places.link_targets) {
        auto [at, inserted] = out.link_targets.try_emplace(lossy_place_path(key), lossy_place_path(target));
        if (!inserted) at->second = lossy_place_path(target);
    }
    out.menus.clear();
    // insert_or_assign lets the later entry win when two keys become one, as for link_targets
    // above.
    for (const auto& [key, position] : places.menus) out.menus.insert_or_assign(lossy_place_path(key), position);
    return out;
}

void set_menu_position_in_places(Places& places, const std::optional<fs::path>& menu,
                                 const std::optional<MenuPosition>& position) {
    if (!menu) {
        places.main_position = position;
        return;
    }
    // Erasing first lets the new entry take the spelling of the path given now; assigning to an
    // existing entry would keep the old key text. Without a position the entry simply stays
    // erased.
    places.menus.erase(*menu);
    if (position) places.menus.emplace(*menu, *position);
}

// The arguments must not refer to elements of link_targets or link_recent, because both containers
// are changed before the last use of folder and chosen.
void remember_link_target(Places& places, const fs::path& folder, const fs::path& chosen) {
    // Saving into the folder itself needs no entry, so an earlier target is forgotten; link_recent
    // stays as it is.
    if (same_path(folder, chosen)) {
        places.link_targets.erase(folder);
        return;
    }
    places.link_targets.erase(folder);
    places.link_targets.emplace(folder, chosen);
    // Removing the folder before putting it in front keeps it from appearing twice. With A, B, C,
    // D, E stored, choosing C gives C, A, B, D, E, and choosing F gives F, A, B, C, D with E
    // dropped by the limit.
    std::erase_if(places.link_recent, [&](const fs::path& path) { return same_path(path, chosen); });
    places.link_recent.insert(places.link_recent.begin(), chosen);
    if (places.link_recent.size() > link_recent_limit) places.link_recent.resize(link_recent_limit);
}

}  // namespace kvn
