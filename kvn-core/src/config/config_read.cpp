/*
 * Turns a parsed TOML table into a Config, or stops at the first value that does not fit.
 * config_visit_map starts from the defaults, finds the index of each key and calls the entry of
 * key_readers at that index, which leads through read_key_value to the reader for the key's kind.
 * List kinds go on through read_list to a reader for one item. Errors come back as values, and the
 * levels that know a key name add it to the path on the way out. The index lookup relies on
 * config_keys and key_readers being expanded from the same KVN_CONFIG_KEYS list.
 */
#include "config/config_read.h"

#include "config/config_keys.h"
#include "config/toml_text.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

namespace kvn {

// Puts the message on the first line and the dotted key path on a second. With the path {"a", "b"}
// the second line is "in `a.b`"; with an empty path it is left out. Each line ends in a newline.
std::string ConfigReadError::text() const {
    std::string out = message;
    out += '\n';
    if (!key_path.empty()) {
        std::string joined;
        for (const std::string& key : key_path) {
            if (!joined.empty()) joined += '.';
            joined += key;
        }
        out += fmt::format("in `{}`\n", joined);
    }
    return out;
}

// Inserts at the front because errors are passed from the inside out: the inner reader adds its
// field first, then the caller adds the outer key, and the path reads from the outside in. Returns
// the same object, not a copy.
ConfigReadError& ConfigReadError::under(std::string key) {
    key_path.insert(key_path.begin(), std::move(key));
    return *this;
}

namespace {

using Error = ConfigReadError;

std::unexpected<Error> error(std::string message) { return std::unexpected<Error>(Error{std::move(message), {}}); }

// A string as an error message quotes it: in double quotes, with quotes, backslashes and
// control characters escaped.
std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The named escapes use continue, which goes on with the next byte of the loop and skips
        // the generic handling below the switch.
        switch (byte) {
            case '\t': out += "\\t"; continue;
            case '\r': out += "\\r"; continue;
            case '\n': out += "\\n"; continue;
            case '\\': out += "\\\\"; continue;
            case '"': out += "\\\""; continue;
            case '\0': out += "\\0"; continue;
            default: break;
        }
        if (byte < 0x20 || byte == 0x7F) {
            out += fmt::format("\\u{{{:x}}}", byte);
        } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(text[i + 1]));
            ++i;
        } else {
            // Other bytes from 0x80 up are copied one by one, which leaves multi-byte UTF-8
            // characters as they were.
            out += static_cast<char>(byte);
        }
    }
    out += '"';
    return out;
}

// NaN and the infinities get fixed spellings here, so shortest_decimal_text is only called with
// finite numbers.
std::string float_text(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    return shortest_decimal_text(value);
}

// The kind of a value in "expected table, found {}".
std::string_view toml_kind_name(const toml::node& value) {
    switch (value.type()) {
        case toml::node_type::string: return "string";
        case toml::node_type::integer: return "integer";
        case toml::node_type::floating_point: return "float";
        case toml::node_type::boolean: return "boolean";
        case toml::node_type::date:
        case toml::node_type::time:
        case toml::node_type::date_time: return "datetime";
        case toml::node_type::array: return "array";
        case toml::node_type::table: return "table";
        default: return "none";
    }
}

// TOML has three separate node types for dates and times; the readers treat them alike and take
// them as text.
bool is_datetime(const toml::node& value) {
    return value.is_date() || value.is_time() || value.is_date_time();
}

// For a value of the wrong kind: a number where a path belongs gives "invalid type: integer `5`,
// expected path string".
std::unexpected<Error> invalid_type(const toml::node& found, std::string_view expected) {
    return error(fmt::format("invalid type: {}, expected {}", describe_toml_value(found), expected));
}

// For a value of the right kind but out of range: -1 for a u32 gives "invalid value: integer `-1`,
// expected u32".
std::unexpected<Error> invalid_value(const toml::node& found, std::string_view expected) {
    return error(fmt::format("invalid value: {}, expected {}", describe_toml_value(found), expected));
}

// Here `length` is the number of elements counted, and `expected` is free text that completes the
// sentence.
std::unexpected<Error> invalid_length(std::size_t length, std::string_view expected) {
    return error(fmt::format("invalid length {}, expected {}", length, expected));
}

// "`a` or `b`", "one of `a`, `b`, `c`".
std::string one_of(std::span<const std::string_view> names) {
    if (names.size() == 1) return fmt::format("`{}`", names[0]);
    if (names.size() == 2) return fmt::format("`{}` or `{}`", names[0], names[1]);
    std::string out = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += fmt::format("`{}`", names[i]);
    }
    return out;
}

// --- single values ---

ConfigReadResult<std::string> read_text(const toml::node& value, std::string_view expected = "a string") {
    // The default for `expected` only affects the error text; read_path passes its own wording.
    if (const auto* text = value.as_string()) return text->get();
    // An unquoted date or time is accepted as if it had been written in quotes, so this reader
    // fails only for the other kinds of value.
    if (is_datetime(value)) return toml_datetime_text(value);
    return invalid_type(value, expected);
}

ConfigReadResult<std::filesystem::path> read_path(const toml::node& value) {
    auto text = read_text(value, "path string");
    if (!text) return std::unexpected(std::move(text.error()));
    return std::filesystem::path(std::move(*text));
}

// No conversion takes place: 0, 1 and "true" in quotes are type errors.
ConfigReadResult<bool> read_flag(const toml::node& value) {
    if (const auto* flag = value.as_boolean()) return flag->get();
    return invalid_type(value, "a boolean");
}

ConfigReadResult<std::uint64_t> read_unsigned(const toml::node& value, std::string_view expected, std::uint64_t max) {
    const auto* integer = value.as_integer();
    if (!integer) return invalid_type(value, expected);
    const std::int64_t number = integer->get();
    // The sign is tested first, since a negative number cast to unsigned would turn into a huge
    // one. TOML integers are signed 64-bit, so with the u64 maximum only the sign can fail; with
    // the u32 maximum 4294967295 passes and 4294967296 fails.
    if (number < 0 || static_cast<std::uint64_t>(number) > max) return invalid_value(value, expected);
    return static_cast<std::uint64_t>(number);
}

ConfigReadResult<std::uint32_t> read_u32(const toml::node& value) {
    auto number = read_unsigned(value, "u32", std::numeric_limits<std::uint32_t>::max());
    if (!number) return std::unexpected(std::move(number.error()));
    // The cast loses nothing because read_unsigned has already held the number to the u32 maximum.
    return static_cast<std::uint32_t>(*number);
}

// One bad item fails the whole list, and the error does not say at which position it stood. An
// empty array gives an empty list.
ConfigReadResult<TextList> read_text_list(const toml::node& value) {
    const auto* array = value.as_array();
    if (!array) return invalid_type(value, "a sequence");
    TextList out;
    out.reserve(array->size());
    for (const toml::node& item : *array) {
        auto text = read_text(item);
        if (!text) return std::unexpected(std::move(text.error()));
        out.push_back(std::move(*text));
    }
    return out;
}

ConfigReadResult<PreviewSize> read_preview_size(const toml::node& value) {
    const auto* array = value.as_array();
    if (!array) return invalid_type(value, "an array of length 2");
    PreviewSize out{};
    for (std::size_t i = 0; i < 2; ++i) {
        // Reached when the array is too short, with i as its real length: [800] reports "invalid
        // length 1".
        if (i >= array->size()) return invalid_length(i, "an array of length 2");
        auto number = read_u32((*array)[i]);
        if (!number) return std::unexpected(std::move(number.error()));
        out[i] = *number;
    }
    // Checked after the two numbers, so [1, "x", 3] reports the string and only [1, 2, 3] reports
    // the length 3.
    if (array->size() > 2) return invalid_length(array->size(), "fewer elements in array");
    return out;
}

// A named value given by its name: the string itself, or the one-key table form.
// `accepted` lists the names an error offers; `index_of` maps a name to its value index.
template <class IndexOf>
ConfigReadResult<std::size_t> read_name(const toml::node& value, std::span<const std::string_view> accepted,
                                        IndexOf index_of, bool table_form) {
    // Shared by both forms, so an unknown name gives the same message whether it came as a string
    // or as a table key.
    const auto by_name = [&](std::string_view name) -> ConfigReadResult<std::size_t> {
        if (const auto index = index_of(name)) return *index;
        return error(fmt::format("unknown variant `{}`, expected {}", name, one_of(accepted)));
    };
    if (const auto* text = value.as_string()) return by_name(text->get());
    // With table_form the name may also be the single key of a table whose value is an empty table
    // or empty array: { dark = {} } reads like "dark". Without it a table falls through to the
    // last error.
    if (const auto* table = value.as_table(); table && table_form) {
        if (table->empty()) return error("wanted exactly 1 element, found 0 elements");
        if (table->size() > 1) return error("wanted exactly 1 element, more than 1 element");
        const auto entry = *table->begin();
        const toml::node& inner = entry.second;
        auto index = by_name(entry.first.str());
        // The name is judged before the value beside it, so { bogus = 5 } complains about `bogus`
        // and not about the 5.
        if (!index) return index;
        if (const auto* sub = inner.as_table()) {
            if (!sub->empty()) return error("expected empty table");
        } else if (const auto* array = inner.as_array()) {
            if (!array->empty()) return error("expected empty array");
        } else {
            return error(fmt::format("expected table, found {}", toml_kind_name(inner)));
        }
        return index;
    }
    return error("invalid type: unit variant, expected string only");
}

// The index found in the names of E is cast straight to E, which holds only while the name array
// follows the order of the enum.
template <class E>
ConfigReadResult<E> read_named(const toml::node& value, bool table_form = true) {
    const auto names = named_value_names(E{});
    auto index = read_name(
        value, names,
        [&](std::string_view name) -> std::optional<std::size_t> {
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names[i] == name) return i;
            }
            return std::nullopt;
        },
        table_form);
    if (!index) return std::unexpected(std::move(index.error()));
    return static_cast<E>(*index);
}

// Booleans and integers are both accepted: true means the same as 3, false is off, and a number
// such as 4 or 0 is an error that names it.
ConfigReadResult<Separators> read_separators(const toml::node& value) {
    if (const auto* flag = value.as_boolean()) return flag->get() ? Separators::dashes_3 : Separators::off;
    if (const auto* integer = value.as_integer()) {
        switch (integer->get()) {
            case 3: return Separators::dashes_3;
            case 5: return Separators::dashes_5;
            case 10: return Separators::dashes_10;
            default: return error(fmt::format("separators: {} dashes, only 3, 5 or 10", integer->get()));
        }
    }
    return error("data did not match any variant of untagged enum SeparatorsToml");
}

// "notify" is the only string accepted. "true" in quotes is reported as an unknown value, not read
// as the boolean.
ConfigReadResult<AutoUpdate> read_auto_update(const toml::node& value) {
    if (const auto* flag = value.as_boolean()) return flag->get() ? AutoUpdate::on : AutoUpdate::off;
    if (const auto* text = value.as_string()) {
        if (text->get() == "notify") return AutoUpdate::notify;
        return error("auto_update: unknown value " + debug_quoted(text->get()));
    }
    return error("data did not match any variant of untagged enum AutoUpdateToml");
}

// --- nested records ---

template <class T, class ReadItem>
ConfigReadResult<std::vector<T>> read_list(const toml::node& value, ReadItem read_item) {
    const auto* array = value.as_array();
    if (!array) return invalid_type(value, "a sequence");
    std::vector<T> out;
    out.reserve(array->size());
    for (const toml::node& item : *array) {
        auto record = read_item(item);
        if (!record) return std::unexpected(std::move(record.error()));
        out.push_back(std::move(*record));
    }
    return out;
}

// The full form of an additional folder; nothing when the table does not fit.
std::optional<ExtraPath> extra_path_from_table(const toml::table& table) {
    ExtraPath out;
    bool has_path = false;
    for (const auto& [key, field] : table) {
        const std::string_view name = key.str();
        if (name == "path") {
            auto path = read_path(field);
            if (!path) return std::nullopt;
            out.path = std::move(*path);
            // Noted separately because a path may be present but empty: path = "" is accepted, a
            // missing path is not.
            has_path = true;
        } else if (name == "recursive" || name == "only_files" || name == "search_only") {
            auto flag = read_flag(field);
            if (!flag) return std::nullopt;
            (name == "recursive" ? out.recursive : name == "only_files" ? out.only_files : out.search_only) = *flag;
        }
    }
    if (!has_path) return std::nullopt;
    return out;
}

ConfigReadResult<ExtraPath> read_extra_path(const toml::node& value) {
    // The short form is the bare path with all three flags off. read_text cannot fail for a string
    // or a date, so its result is used without a check.
    if (value.is_string() || is_datetime(value)) return ExtraPath{std::filesystem::path(*read_text(value)), false, false, false};
    if (const auto* table = value.as_table()) {
        if (auto full = extra_path_from_table(*table)) return std::move(*full);
    }
    return error("data did not match any variant of untagged enum ExtraPathToml");
}

// Built like extra_path_from_table: unknown keys are skipped, `path` is required, and any known
// key with a misfitting value rejects the whole table.
std::optional<OtherRoot> other_root_from_table(const toml::table& table) {
    OtherRoot out;
    bool has_path = false;
    for (const auto& [key, field] : table) {
        const std::string_view name = key.str();
        if (name == "path" || name == "icon_file") {
            auto path = read_path(field);
            if (!path) return std::nullopt;
            if (name == "path") {
                out.path = std::move(*path);
                has_path = true;
            } else {
                out.icon_file = std::move(*path);
            }
        } else if (name == "name" || name == "hotkey") {
            auto text = read_text(field);
            if (!text) return std::nullopt;
            (name == "name" ? out.name : out.hotkey) = std::move(*text);
        } else if (name == "tray_icon" || name == "taskbar_button" || name == "apps") {
            auto flag = read_flag(field);
            if (!flag) return std::nullopt;
            (name == "tray_icon" ? out.tray_icon : name == "taskbar_button" ? out.taskbar_button : out.apps) = *flag;
        } else if (name == "icon") {
            // Here the icon has to be a plain string; the one-key table form that named top-level
            // keys allow is turned off.
            auto icon = read_named<MenuIcon>(field, false);
            if (!icon) return std::nullopt;
            out.icon = *icon;
        } else if (name == "settings") {
            const auto* settings = field.as_table();
            if (!settings) return std::nullopt;
            // The only check at this point is that the value is a table. The keys inside it are
            // not looked at here, so a bad value among them does not fail the load at this step.
            out.settings = MenuSettings(*settings);
        }
    }
    if (!has_path) return std::nullopt;
    return out;
}

ConfigReadResult<OtherRoot> read_other_root(const toml::node& value) {
    if (value.is_string() || is_datetime(value)) {
        OtherRoot out;
        // As in read_extra_path, the condition above guarantees that read_text succeeds. The other
        // fields keep the defaults of OtherRoot.
        out.path = *read_text(value);
        return out;
    }
    if (const auto* table = value.as_table()) {
        if (auto full = other_root_from_table(*table)) return std::move(*full);
    }
    return error("data did not match any variant of untagged enum OtherRootToml");
}

// Wraps a value that was read into an optional, so a key that is present counts as set even when
// its value is false. Errors pass through unchanged.
template <class T>
ConfigReadResult<std::optional<T>> as_set(ConfigReadResult<T> value) {
    if (!value) return std::unexpected(std::move(value.error()));
    return std::optional<T>(std::move(*value));
}

// One field of a rule, by its position in declaration order.
std::optional<Error> read_rule_field(FolderFilter& rule, std::size_t field, const toml::node& value) {
    // Assigns only on success, so a failed read leaves the target as it was. Returning nothing
    // means the field was read.
    const auto take = [](auto& target, auto result) -> std::optional<Error> {
        if (!result) return std::move(result.error());
        target = std::move(*result);
        return std::nullopt;
    };
    // The numbers are positions in rule_fields and have to change together with it. The default
    // branch is position 7, search_subfolders; a field added at the end needs a case of its own
    // for that one.
    switch (field) {
        case 0: return take(rule.path, read_path(value));
        case 1: return take(rule.show, read_text(value));
        case 2: return take(rule.hide, read_text_list(value));
        case 3: return take(rule.sort, as_set(read_sort_mode(value)));
        case 4: return take(rule.hide_extensions, as_set(read_flag(value)));
        case 5: return take(rule.without_icon, as_set(read_named<WithoutIcon>(value)));
        case 6: return take(rule.search_fuzzy, as_set(read_flag(value)));
        default: return take(rule.search_subfolders, as_set(read_flag(value)));
    }
}

std::optional<Error> read_override_field(EntryOverride& entry, std::size_t field, const toml::node& value) {
    const auto take = [](auto& target, auto result) -> std::optional<Error> {
        if (!result) return std::move(result.error());
        target = std::move(*result);
        return std::nullopt;
    };
    // Follows override_fields in the same way, with the default branch standing for position 2,
    // the icon.
    switch (field) {
        case 0: return take(entry.path, read_path(value));
        case 1: return take(entry.name, read_text(value));
        default: return take(entry.icon, as_set(read_path(value)));
    }
}

// These arrays give the key names for the table form, the element order for the array form and the
// element count in errors. `path` has to stay first, since read_struct takes position 0 as the
// required field.
constexpr std::string_view rule_fields[] = {"path",         "show",         "hide",         "sort",
                                            "hide_extensions", "without_icon", "search_fuzzy", "search_subfolders"};
constexpr std::string_view override_fields[] = {"path", "name", "icon"};

// A rule or an entry override: a table with named fields or an array read by position.
template <class T, class ReadField>
ConfigReadResult<T> read_struct(const toml::node& value, std::span<const std::string_view> fields,
                                std::string_view struct_name, ReadField read_field) {
    // Value-initialised, so fields that the table or array does not mention keep their defaults.
    T out{};
    if (const auto* table = value.as_table()) {
        bool has_path = false;
        for (const auto& [key, field_value] : *table) {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                // Keys that match no field are ignored and do not cause an error.
                if (fields[i] != key.str()) continue;
                if (auto failed = read_field(out, i, field_value)) {
                    // Only the table form adds the field name to the path. A bad `show` in a rule
                    // is reported under the list's key followed by `show`, without the position of
                    // the rule in the list.
                    failed->under(std::string(fields[i]));
                    return std::unexpected(std::move(*failed));
                }
                has_path = has_path || i == 0;
            }
        }
        if (!has_path) return error("missing field `path`");
        return out;
    }
    if (const auto* array = value.as_array()) {
        // An empty array has no path. The error counts the fields: "invalid length 0, expected
        // struct FolderFilter with 8 elements".
        if (array->empty()) {
            return invalid_length(0, fmt::format("struct {} with {} elements", struct_name, fields.size()));
        }
        // A shorter array is fine: ["C:/x", "*.txt"] sets path and show of a rule and leaves the
        // rest. Since element 0 is the path, a non-empty array needs no separate check for it.
        for (std::size_t i = 0; i < std::min(array->size(), fields.size()); ++i) {
            if (auto failed = read_field(out, i, (*array)[i])) return std::unexpected(std::move(*failed));
        }
        // Comes after the fields, so a bad value among the known positions is reported before
        // surplus elements are.
        if (array->size() > fields.size()) return invalid_length(array->size(), "fewer elements in array");
        return out;
    }
    return invalid_type(value, fmt::format("struct {}", struct_name));
}

// --- the keys of the record ---

template <KeyKind kind, class T>
ConfigReadResult<T> read_key_value(const toml::node& value) {
    // The kind is fixed at compile time and the other branches are discarded, so each return has
    // to fit T only for the keys of its own kind. A key whose type does not match its kind fails
    // to compile.
    if constexpr (kind == KeyKind::path) {
        return read_path(value);
    } else if constexpr (kind == KeyKind::opt_path) {
        return as_set(read_path(value));
    } else if constexpr (kind == KeyKind::text) {
        return read_text(value);
    } else if constexpr (kind == KeyKind::flag) {
        return read_flag(value);
    } else if constexpr (kind == KeyKind::opt_flag) {
        return as_set(read_flag(value));
    } else if constexpr (kind == KeyKind::u32) {
        return read_u32(value);
    } else if constexpr (kind == KeyKind::u64) {
        return read_unsigned(value, "u64", std::numeric_limits<std::uint64_t>::max());
    } else if constexpr (kind == KeyKind::usize) {
        return read_unsigned(value, "usize", std::numeric_limits<std::uint64_t>::max());
    } else if constexpr (kind == KeyKind::text_list) {
        return read_text_list(value);
    } else if constexpr (kind == KeyKind::named) {
        return read_named<T>(value);
    } else if constexpr (kind == KeyKind::opt_named) {
        // T is an optional here, so the enum to look up is its value_type. An absent key never
        // gets this far and keeps its default.
        return as_set(read_named<typename T::value_type>(value));
    } else if constexpr (kind == KeyKind::sort) {
        return read_sort_mode(value);
    } else if constexpr (kind == KeyKind::separators) {
        return read_separators(value);
    } else if constexpr (kind == KeyKind::auto_update) {
        return read_auto_update(value);
    } else if constexpr (kind == KeyKind::preview_size) {
        return as_set(read_preview_size(value));
    } else if constexpr (kind == KeyKind::extra_paths) {
        return read_extra_paths(value);
    } else if constexpr (kind == KeyKind::other_roots) {
        return read_other_roots(value);
    } else if constexpr (kind == KeyKind::folder_filter) {
        return read_folder_filters(value);
    } else {
        // A KeyKind without a branch of its own ends up here and stops the build as soon as a key
        // uses it.
        static_assert(kind == KeyKind::entry_override);
        return read_entry_overrides(value);
    }
}

// Reads one key's value into its field; one entry per key, in file order.
using KeyReader = std::optional<Error> (*)(const toml::node&, Config&);

// Each lambda captures nothing and so converts to a plain function pointer. The field is assigned
// only after a successful read. Both this array and config_keys take their order from the macro
// list, so config_key_index gives the right slot in either.
constexpr std::array<KeyReader, config_key_count> key_readers = {{
#define KVN_KEY_READER(name, type, default_value, kind, group)                  \
    [](const toml::node& value, Config& config) -> std::optional<Error> {      \
        auto result = read_key_value<KeyKind::kind, type>(value);              \
        if (!result) return std::move(result.error());                        \
        config.name = std::move(*result);                                      \
        return std::nullopt;                                                   \
    },
    KVN_CONFIG_KEYS(KVN_KEY_READER)
#undef KVN_KEY_READER
}};

}  // namespace

// The wording for "found" in type and value errors. Dates are called strings because the readers
// accept them as text; arrays and tables are named without their contents.
std::string describe_toml_value(const toml::node& value) {
    switch (value.type()) {
        case toml::node_type::boolean: return fmt::format("boolean `{}`", value.as_boolean()->get());
        case toml::node_type::integer: return fmt::format("integer `{}`", value.as_integer()->get());
        case toml::node_type::floating_point: return fmt::format("floating point `{}`", float_text(value.as_floating_point()->get()));
        case toml::node_type::string: return "string " + debug_quoted(value.as_string()->get());
        case toml::node_type::date:
        case toml::node_type::time:
        case toml::node_type::date_time: return "string " + debug_quoted(toml_datetime_text(value));
        case toml::node_type::array: return "sequence";
        case toml::node_type::table: return "map";
        default: return "unit";
    }
}

const std::vector<std::string>& config_key_names() {
    // Built on the first call and kept, so the returned reference stays valid and later calls cost
    // nothing. The order is that of config_keys.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const KeyInfo& key : config_keys) out.emplace_back(key.name);
        return out;
    }();
    return names;
}

ConfigReadResult<std::vector<ExtraPath>> read_extra_paths(const toml::node& value) {
    return read_list<ExtraPath>(value, read_extra_path);
}

ConfigReadResult<std::vector<OtherRoot>> read_other_roots(const toml::node& value) {
    return read_list<OtherRoot>(value, read_other_root);
}

ConfigReadResult<std::vector<FolderFilter>> read_folder_filters(const toml::node& value) {
    // The struct name passed along appears only in error texts; rule_fields and read_rule_field
    // must agree on the positions.
    return read_list<FolderFilter>(value, [](const toml::node& item) {
        return read_struct<FolderFilter>(item, rule_fields, "FolderFilter", read_rule_field);
    });
}

ConfigReadResult<std::vector<EntryOverride>> read_entry_overrides(const toml::node& value) {
    return read_list<EntryOverride>(value, [](const toml::node& item) {
        return read_struct<EntryOverride>(item, override_fields, "EntryOverride", read_override_field);
    });
}

ConfigReadResult<SortMode> read_sort_mode(const toml::node& value) {
    const auto names = named_value_names(SortMode{});
    auto index = read_name(
        value, sort_mode_read_names(),
        [&](std::string_view name) -> std::optional<std::size_t> {
            // "manual" shares index 0 with "type-and-name". It is handled here because `names` is
            // the written list, which lacks it; the accepted list above serves only the error
            // text.
            if (name == "manual") return 0;
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names[i] == name) return i;
            }
            return std::nullopt;
        },
        true);
    if (!index) return std::unexpected(std::move(index.error()));
    return static_cast<SortMode>(*index);
}

ConfigReadResult<Config> config_visit_map(const toml::table& table) {
    // Starting from the defaults means a key missing from the file needs no handling of its own,
    // except the root below.
    Config config = config_default_values();
    bool has_root = false;
    for (const auto& [key, value] : table) {
        const int index = config_key_index(key.str());
        if (index < 0) continue;  // not ours: kept by whoever saves the file
        // Stops at the first bad value. toml++ walks a table in sorted key order, so with several
        // bad keys the one reported need not be the first in the file.
        if (auto failed = key_readers[static_cast<std::size_t>(index)](value, config)) {
            // Adds the outer key in front of whatever a nested reader has already put in the path.
            failed->under(std::string(key.str()));
            return std::unexpected(std::move(*failed));
        }
        // Index 0 stands for `root`, so this relies on root being the first entry of
        // KVN_CONFIG_KEYS.
        has_root = has_root || index == 0;
    }
    // The default root is worked out only when the file has none. A root that is present is kept,
    // even an empty one.
    if (!has_root) config.root = default_menu_root();
    return config;
}

ConfigReadResult<Config> config_from_table(const toml::node& value, std::vector<std::string>* key_list) {
    // With key_list set, the call only asks for the names: it fills the list, never looks at
    // `value` and always returns an error, so such a caller has to use the list and ignore the
    // result.
    if (key_list) {
        *key_list = config_key_names();
        return error("nur die Namen");
    }
    // Any node may be passed in; one that is not a table is an ordinary type error with an empty
    // key path.
    if (const auto* table = value.as_table()) return config_visit_map(*table);
    return invalid_type(value, "struct Config");
}

}  // namespace kvn
