/*
 * Turns settings into the text of a TOML file, either from a whole record or from a ready table
 * with a given key order. A `Writer` gathers two kinds of output, top-level `key = value` lines
 * and finished sections with their headers, and joins them only at the end, because in TOML a line
 * after a header belongs to that header's table. Plain settings go through the table form of the
 * record, while the four list settings are written from the record itself. The first value that
 * cannot be written ends the whole write with an error, and no partial text is returned.
 */
#include "config/config_write.h"

#include "config/config_keys.h"
#include "config/config_read.h"
#include "config/config_table.h"
#include "config/toml_text.h"
#include "text/utf8.h"

#include <fmt/format.h>

#include <toml++/toml.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace kvn {

namespace {

// The message for every failure except a path that is not UTF-8. A number too large for the table,
// for example, also ends up under this text in `write`.
constexpr std::string_view write_failed = "an error occurred when writing a value";

using Field = std::pair<std::string, std::string>;  // key and value text, in written order

// Puts the general message in place of the one from `toml_string`, so callers can pass the error
// on as it is.
Result<std::string> quoted_text(std::string_view text) {
    auto quoted = toml_string(text);
    if (!quoted) return fail(std::string(write_failed));
    return std::move(*quoted);
}

// The encoding is checked before quoting, so a bad path keeps its own message and can be told
// apart from other failures.
Result<std::string> quoted_path(const std::filesystem::path& path) {
    if (!is_valid_utf8(path.native())) return fail(std::string(invalid_utf8_path_error));
    return quoted_text(path.native());
}

std::string flag_text(bool value) { return value ? "true" : "false"; }

// Holds the text of a single write. `joined` moves `top_` out but leaves `sections_` filled, so a
// second write on the same object would repeat the sections of the first; both functions at the
// end of the file therefore build a new one for each call.
class Writer {
public:
    explicit Writer(bool multiline) : multiline_(multiline) {}

    Result<std::string> write(const Config& config) {
        auto table = config_to_table(config);
        // Only the path error passes through by its text; any other reason becomes the general
        // message.
        if (!table) return fail(table.error() == invalid_utf8_path_error ? std::string(invalid_utf8_path_error) : std::string(write_failed));
        // The order of `config_keys` decides the order of the lines. A list written as an array
        // keeps its place among them, while one written as sections lands after all lines,
        // wherever its key stands here.
        for (const KeyInfo& key : config_keys) {
            Result<void> written;
            switch (key.kind) {
                case KeyKind::extra_paths: written = write_extra_paths(config.extra_paths); break;
                case KeyKind::other_roots: written = write_other_roots(config.other_roots); break;
                case KeyKind::folder_filter: written = write_folder_filters(config.folder_filter); break;
                case KeyKind::entry_override: written = write_entry_overrides(config.entry_override); break;
                default: {
                    const toml::node* value = table->get(key.name);
                    if (!value) continue;  // an unset optional key
                    // A table value would be written inline on the key's line here, unlike in
                    // `write_table`, which gives it a section.
                    written = line(top_, key.name, *value);
                }
            }
            if (!written) return fail(written.error());
        }
        return joined();
    }

    // A table in its own order: the listed keys first, then the others by name. The four
    // list settings become sections when every element is a table.
    Result<std::string> write_table(const toml::table& table, std::span<const std::string> key_order,
                                    std::span<const ListFieldOrder> list_fields) {
        // The entries only borrow: the key texts point into `key_order` or `table` and the values
        // into `table`. Listed keys the table lacks are passed over; a key listed twice would be
        // written twice.
        std::vector<std::pair<std::string_view, const toml::node*>> entries;
        for (const std::string& key : key_order) {
            if (const toml::node* value = table.get(key)) entries.emplace_back(key, value);
        }
        for (const auto& [key, value] : table) {
            if (std::find(key_order.begin(), key_order.end(), key.str()) == key_order.end()) {
                entries.emplace_back(key.str(), &value);
            }
        }
        for (const auto& [key, value] : entries) {
            const ListFieldOrder* list = nullptr;
            for (const ListFieldOrder& order : list_fields) {
                if (order.list_key == key) list = &order;
            }
            Result<void> written;
            // A list key whose value is not an array falls through to the two general cases. An
            // array under a key without a `ListFieldOrder` is written inline, even when it holds
            // tables.
            if (list && value->is_array()) {
                written = list_value(key, *value->as_array(), list->fields);
            } else if (value->is_table()) {
                // Header paths are put together from keys already passed through `toml_key`,
                // because a bare dot in a header separates two levels.
                written = table_section(toml_key(key), *value->as_table());
            } else {
                written = line(top_, key, *value);
            }
            if (!written) return fail(written.error());
        }
        return joined();
    }

private:
    static void add_line(std::string& out, std::string_view key, std::string_view value) {
        out += toml_key(key);
        out += " = ";
        out += value;
        out += '\n';
    }

    Result<void> line(std::string& out, std::string_view key, const toml::node& value) {
        // The value is turned into text before anything is added, so a failure leaves `out` as it
        // was.
        auto text = inline_value(value);
        if (!text) return fail(text.error());
        add_line(out, key, *text);
        return {};
    }

    // Recursive, for values at any depth. Fields of a nested table come in the table's own order,
    // by name: b = 2 and a = true give `{ a = true, b = 2 }`. An error from inside is returned
    // unchanged.
    Result<std::string> inline_value(const toml::node& value) {
        switch (value.type()) {
            case toml::node_type::string: return quoted_text(value.as_string()->get());
            case toml::node_type::integer: return fmt::format("{}", value.as_integer()->get());
            case toml::node_type::floating_point: return toml_float_text(value.as_floating_point()->get());
            case toml::node_type::boolean: return flag_text(value.as_boolean()->get());
            case toml::node_type::date:
            case toml::node_type::time:
            case toml::node_type::date_time: return toml_datetime_text(value);
            case toml::node_type::array: {
                std::vector<std::string> items;
                for (const toml::node& item : *value.as_array()) {
                    auto text = inline_value(item);
                    if (!text) return text;
                    items.push_back(std::move(*text));
                }
                // The array layout applies at every depth, also to an array inside an inline
                // table, where TOML allows line breaks only within a value.
                return toml_array_text(items, multiline_);
            }
            case toml::node_type::table: {
                std::vector<Field> fields;
                for (const auto& [key, item] : *value.as_table()) {
                    auto text = inline_value(item);
                    if (!text) return text;
                    fields.emplace_back(std::string(key.str()), std::move(*text));
                }
                return inline_table(fields);
            }
            default: return fail(std::string(write_failed));
        }
    }

    // Puts an empty line before each section: the line `a = 1` and a section `[t]` with `b = 2`
    // give `a = 1`, an empty line, `[t]`, `b = 2`. To be called once, as the last step.
    std::string joined() {
        std::string out = std::move(top_);
        for (const std::string& section : sections_) {
            out += '\n';
            out += section;
        }
        return out;
    }

    // The entries of a list element: its known fields in their order, then the others by name.
    static std::vector<std::pair<std::string_view, const toml::node*>> element_entries(
        const toml::table& element, std::span<const std::string> fields) {
        // The result points into both `element` and `fields`, so both must outlive it.
        std::vector<std::pair<std::string_view, const toml::node*>> out;
        for (const std::string& field : fields) {
            if (const toml::node* value = element.get(field)) out.emplace_back(field, value);
        }
        for (const auto& [key, value] : element) {
            if (std::find(fields.begin(), fields.end(), key.str()) == fields.end()) out.emplace_back(key.str(), &value);
        }
        return out;
    }

    // One of the four list settings: one section per element when all are tables, else an
    // array on the key's line.
    Result<void> list_value(std::string_view key, const toml::array& items, std::span<const std::string> fields) {
        // `all_of` is true for an empty array, which would then give no section and drop the key
        // from the file. The first test sends it to the array form instead.
        const bool all_tables = !items.empty() && std::all_of(items.begin(), items.end(), [](const toml::node& item) {
                                    return item.is_table();
                                });
        // A single element that is not a table brings all of them onto the key's line, as TOML
        // does not let one key be both an array value and a run of `[[...]]` sections.
        if (!all_tables) {
            std::vector<std::string> texts;
            for (const toml::node& item : items) {
                Result<std::string> text;
                // Tables are taken apart here and not by `inline_value`, which would sort the
                // fields by name instead of keeping the order in `fields`.
                if (const toml::table* element = item.as_table()) {
                    std::vector<Field> inline_fields;
                    for (const auto& [name, value] : element_entries(*element, fields)) {
                        auto value_text = inline_value(*value);
                        if (!value_text) return fail(value_text.error());
                        inline_fields.emplace_back(std::string(name), std::move(*value_text));
                    }
                    text = inline_table(inline_fields);
                } else {
                    text = inline_value(item);
                }
                if (!text) return fail(text.error());
                texts.push_back(std::move(*text));
            }
            add_line(top_, key, array_of(texts));
            return {};
        }
        const std::string name = toml_key(key);
        for (const toml::node& item : items) {
            const auto entries = element_entries(*item.as_table(), fields);
            std::string text = fmt::format("[[{}]]\n", name);
            for (const auto& [field, value] : entries) {
                // Plain values come first: after the header of an inner table, they would be read
                // as part of that table.
                if (value->is_table()) continue;
                if (auto written = line(text, field, *value); !written) return written;
            }
            // Stored before the inner tables, since a header such as `[list.field]` refers to the
            // last `[[list]]` above it.
            sections_.push_back(std::move(text));
            for (const auto& [field, value] : entries) {
                if (!value->is_table()) continue;
                auto written = table_section(name + "." + toml_key(field), *value->as_table());
                if (!written) return written;
            }
        }
        return {};
    }

    // Keys come in raw and are passed through `toml_key`, but values must already be TOML text.
    // The fields path with `"/a"` and recursive with `true` give `{ path = "/a", recursive = true
    // }`.
    static std::string inline_table(const std::vector<Field>& fields) {
        if (fields.empty()) return "{}";
        std::string out = "{";
        for (std::size_t i = 0; i < fields.size(); ++i) {
            out += i == 0 ? " " : ", ";
            out += toml_key(fields[i].first) + " = " + fields[i].second;
        }
        return out + " }";
    }

    std::string array_of(const std::vector<std::string>& items) const { return toml_array_text(items, multiline_); }

    Result<std::string> text_list(const TextList& items) {
        std::vector<std::string> texts;
        for (const std::string& item : items) {
            auto text = quoted_text(item);
            if (!text) return text;
            texts.push_back(std::move(*text));
        }
        return array_of(texts);
    }

    // `header` is written as given, brackets included, and the field values must already be TOML
    // text.
    void section(std::string_view header, const std::vector<Field>& fields) {
        std::string text = fmt::format("{}\n", header);
        for (const auto& [key, value] : fields) add_line(text, key, value);
        sections_.push_back(std::move(text));
    }

    // A table inside an item: its plain values under its own header, its tables deeper.
    Result<void> table_section(const std::string& header_path, const toml::table& table) {
        // The header is written even when the table has no plain values, so an empty table is
        // kept. With x = 1 and an inner table b holding y = 2, the path `a` gives the section
        // `[a]` with `x = 1`, then `[a.b]` with `y = 2`. Arrays of tables in here stay inline on
        // their key's line.
        std::string text = fmt::format("[{}]\n", header_path);
        for (const auto& [key, value] : table) {
            if (value.is_table()) continue;
            if (auto written = line(text, key.str(), value); !written) return written;
        }
        sections_.push_back(std::move(text));
        for (const auto& [key, value] : table) {
            if (!value.is_table()) continue;
            auto written = table_section(header_path + "." + toml_key(key.str()), *value.as_table());
            if (!written) return written;
        }
        return {};
    }

    // --- the nested lists ---

    Result<std::vector<Field>> extra_path_fields(const ExtraPath& item) {
        // Writes all four fields, also those at their default; leaving out defaults is the job of
        // the short form, which the caller chooses.
        auto path = quoted_path(item.path);
        if (!path) return fail(path.error());
        return std::vector<Field>{{"path", std::move(*path)},
                                  {"recursive", flag_text(item.recursive)},
                                  {"only_files", flag_text(item.only_files)},
                                  {"search_only", flag_text(item.search_only)}};
    }

    Result<void> write_extra_paths(const std::vector<ExtraPath>& items) {
        // True from the start for an empty list, so that it is written as an empty array and the
        // key stays in the file.
        bool any_short = items.empty();
        for (const ExtraPath& item : items) {
            any_short = any_short || std::holds_alternative<std::filesystem::path>(extra_path_to_toml(item));
        }
        // A short item is a bare string and cannot be a section, so one of them puts the whole
        // list into an array. Two folders, one short and one with a changed flag, become a string
        // and an inline table side by side.
        if (any_short) {
            std::vector<std::string> texts;
            for (const ExtraPath& item : items) {
                // The conversion is only asked which form applies; the text is made from the item
                // itself.
                if (std::holds_alternative<std::filesystem::path>(extra_path_to_toml(item))) {
                    auto text = quoted_path(item.path);
                    if (!text) return fail(text.error());
                    texts.push_back(std::move(*text));
                } else {
                    auto fields = extra_path_fields(item);
                    if (!fields) return fail(fields.error());
                    texts.push_back(inline_table(*fields));
                }
            }
            add_line(top_, "extra_paths", array_of(texts));
            return {};
        }
        for (const ExtraPath& item : items) {
            auto fields = extra_path_fields(item);
            if (!fields) return fail(fields.error());
            section("[[extra_paths]]", *fields);
        }
        return {};
    }

    // Every field except `settings`, with the omissions of the file.
    Result<std::vector<Field>> other_root_fields(const OtherRoot& item) {
        // `path`, `hotkey` and `tray_icon` are written for every item, the rest only when they
        // differ from what is left out here. `settings` is left to the caller, as it becomes an
        // inline field in one form and a section of its own in the other.
        std::vector<Field> fields;
        auto path = quoted_path(item.path);
        if (!path) return fail(path.error());
        fields.emplace_back("path", std::move(*path));
        if (!item.name.empty()) {
            auto name = quoted_text(item.name);
            if (!name) return fail(name.error());
            fields.emplace_back("name", std::move(*name));
        }
        auto hotkey = quoted_text(item.hotkey);
        if (!hotkey) return fail(hotkey.error());
        fields.emplace_back("hotkey", std::move(*hotkey));
        fields.emplace_back("tray_icon", flag_text(item.tray_icon));
        // The result is used without a test, so `named_value_name` must give text that
        // `toml_string` accepts.
        if (item.icon != MenuIcon::app) fields.emplace_back("icon", *quoted_text(named_value_name(item.icon)));
        if (item.icon_file) {
            auto icon_file = quoted_path(*item.icon_file);
            if (!icon_file) return fail(icon_file.error());
            fields.emplace_back("icon_file", std::move(*icon_file));
        }
        if (item.taskbar_button) fields.emplace_back("taskbar_button", "true");
        if (item.apps) fields.emplace_back("apps", "true");
        return fields;
    }

    Result<void> write_other_roots(const std::vector<OtherRoot>& items) {
        // Chooses between array and sections as for `extra_paths`, an empty list included.
        bool any_short = items.empty();
        for (const OtherRoot& item : items) {
            any_short = any_short || std::holds_alternative<std::filesystem::path>(other_root_to_toml(item));
        }
        if (any_short) {
            std::vector<std::string> texts;
            for (const OtherRoot& item : items) {
                Result<std::string> text;
                if (std::holds_alternative<std::filesystem::path>(other_root_to_toml(item))) {
                    text = quoted_path(item.path);
                } else {
                    auto fields = other_root_fields(item);
                    if (!fields) return fail(fields.error());
                    // Empty settings are left out in both forms, so an item without its own
                    // settings has no `settings` key.
                    if (!item.settings.empty()) {
                        auto settings = inline_value(item.settings.table());
                        if (!settings) return fail(settings.error());
                        fields->emplace_back("settings", std::move(*settings));
                    }
                    text = inline_table(*fields);
                }
                if (!text) return fail(text.error());
                texts.push_back(std::move(*text));
            }
            add_line(top_, "other_roots", array_of(texts));
            return {};
        }
        for (const OtherRoot& item : items) {
            auto fields = other_root_fields(item);
            if (!fields) return fail(fields.error());
            // Must come before the settings: `[other_roots.settings]` belongs to the last
            // `[[other_roots]]` above it, so the other order would attach them to the previous
            // item.
            section("[[other_roots]]", *fields);
            if (!item.settings.empty()) {
                auto written = table_section("other_roots.settings", item.settings.table());
                if (!written) return written;
            }
        }
        return {};
    }

    Result<void> write_folder_filters(const std::vector<FolderFilter>& rules) {
        // Without rules there would be no section at all, so the key is kept with an empty array.
        // Rules have no short form and otherwise become one section each.
        if (rules.empty()) {
            add_line(top_, "folder_filter", "[]");
            return {};
        }
        for (const FolderFilter& rule : rules) {
            std::vector<Field> fields;
            auto path = quoted_path(rule.path);
            if (!path) return fail(path.error());
            fields.emplace_back("path", std::move(*path));
            auto show = quoted_text(rule.show);
            if (!show) return fail(show.error());
            fields.emplace_back("show", std::move(*show));
            auto hide = text_list(rule.hide);
            if (!hide) return fail(hide.error());
            fields.emplace_back("hide", std::move(*hide));
            // From here on, fields are written only when set. A flag set to false is written as
            // `false`, which keeps it distinct from one that is not set.
            if (rule.sort) fields.emplace_back("sort", *quoted_text(named_value_name(*rule.sort)));
            if (rule.hide_extensions) fields.emplace_back("hide_extensions", flag_text(*rule.hide_extensions));
            if (rule.without_icon) fields.emplace_back("without_icon", *quoted_text(named_value_name(*rule.without_icon)));
            if (rule.search_fuzzy) fields.emplace_back("search_fuzzy", flag_text(*rule.search_fuzzy));
            if (rule.search_subfolders) fields.emplace_back("search_subfolders", flag_text(*rule.search_subfolders));
            section("[[folder_filter]]", fields);
        }
        return {};
    }

    Result<void> write_entry_overrides(const std::vector<EntryOverride>& entries) {
        if (entries.empty()) {
            add_line(top_, "entry_override", "[]");
            return {};
        }
        for (const EntryOverride& entry : entries) {
            std::vector<Field> fields;
            auto path = quoted_path(entry.path);
            if (!path) return fail(path.error());
            fields.emplace_back("path", std::move(*path));
            // An empty name and an unset icon are left out, so an entry with neither is written
            // with its path alone.
            if (!entry.name.empty()) {
                auto name = quoted_text(entry.name);
                if (!name) return fail(name.error());
                fields.emplace_back("name", std::move(*name));
            }
            if (entry.icon) {
                auto icon = quoted_path(*entry.icon);
                if (!icon) return fail(icon.error());
                fields.emplace_back("icon", std::move(*icon));
            }
            section("[[entry_override]]", fields);
        }
        return {};
    }

    bool multiline_;
    // The lines that stand before the first header.
    std::string top_;
    // Complete sections, each with its header and a final line break. Their order carries meaning,
    // as an inner table must follow the element it belongs to.
    std::vector<std::string> sections_;
};

}  // namespace

Result<std::string> write_config(const Config& config, const WriterSettings& settings) {
    return Writer(settings.multiline_arrays).write(config);
}

Result<std::string> write_ordered_table(const toml::table& table, std::span<const std::string> key_order,
                                        std::span<const ListFieldOrder> list_fields, const WriterSettings& settings) {
    // Works on the table alone, without the record's rules for short forms and omitted fields:
    // what the table holds is written.
    return Writer(settings.multiline_arrays).write_table(table, key_order, list_fields);
}

}  // namespace kvn
