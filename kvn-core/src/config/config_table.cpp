/*
 * Converts a configuration record into a TOML table, one key at a time, with the form of each
 * value chosen at compile time from its key kind. TOML text must be UTF-8 while file names may be
 * any bytes, so conversion fails on a path that is not UTF-8. Callers avoid this by checking the
 * record and converting a copy with lossy paths. After such a copy has been turned back into a
 * record, restore_non_utf8_paths puts the original bytes back wherever the value is still the
 * lossy one.
 */
#include "config/config_table.h"

#include "config/config_keys.h"
#include "text/utf8.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kvn {

namespace {

// Refuses a path instead of altering it; the replacement of invalid bytes is left to
// config_with_lossy_paths, which has to run beforehand.
Result<std::string> path_string(const std::filesystem::path& path) {
    if (!is_valid_utf8(path.native())) return fail(std::string(invalid_utf8_path_error));
    return path.native();
}

toml::array text_array(const TextList& items) {
    toml::array out;
    for (const std::string& item : items) out.push_back(item);
    return out;
}

// Writes the three flags even when false. put_key gets here only if at least one of them is true,
// as extra_path_to_toml picks the short form otherwise.
Result<toml::table> extra_path_table(const ExtraPath& item) {
    auto path = path_string(item.path);
    if (!path) return fail(path.error());
    toml::table out;
    out.insert_or_assign("path", std::move(*path));
    out.insert_or_assign("recursive", item.recursive);
    out.insert_or_assign("only_files", item.only_files);
    out.insert_or_assign("search_only", item.search_only);
    return out;
}

// `hotkey` and `tray_icon` are always written, the other settings only when they differ from their
// plain state: an empty name, the `app` icon or a false `apps` leaves no key behind.
Result<toml::table> other_root_table(const OtherRoot& item) {
    auto path = path_string(item.path);
    if (!path) return fail(path.error());
    toml::table out;
    out.insert_or_assign("path", std::move(*path));
    if (!item.name.empty()) out.insert_or_assign("name", item.name);
    out.insert_or_assign("hotkey", item.hotkey);
    out.insert_or_assign("tray_icon", item.tray_icon);
    if (item.icon != MenuIcon::app) out.insert_or_assign("icon", std::string(named_value_name(item.icon)));
    if (item.icon_file) {
        auto icon_file = path_string(*item.icon_file);
        if (!icon_file) return fail(icon_file.error());
        out.insert_or_assign("icon_file", std::move(*icon_file));
    }
    if (item.taskbar_button) out.insert_or_assign("taskbar_button", true);
    if (item.apps) out.insert_or_assign("apps", true);
    if (!item.settings.empty()) out.insert_or_assign("settings", item.settings.table());
    return out;
}

Result<toml::table> folder_filter_table(const FolderFilter& rule) {
    auto path = path_string(rule.path);
    if (!path) return fail(path.error());
    toml::table out;
    out.insert_or_assign("path", std::move(*path));
    out.insert_or_assign("show", rule.show);
    out.insert_or_assign("hide", text_array(rule.hide));
    if (rule.sort) out.insert_or_assign("sort", std::string(named_value_name(*rule.sort)));
    // The test asks whether the option is set, not whether it is true: a rule with `false` writes
    // `hide_extensions = false`, an unset one writes nothing. The same holds for the two search
    // options below.
    if (rule.hide_extensions) out.insert_or_assign("hide_extensions", *rule.hide_extensions);
    if (rule.without_icon) out.insert_or_assign("without_icon", std::string(named_value_name(*rule.without_icon)));
    if (rule.search_fuzzy) out.insert_or_assign("search_fuzzy", *rule.search_fuzzy);
    if (rule.search_subfolders) out.insert_or_assign("search_subfolders", *rule.search_subfolders);
    return out;
}

Result<toml::table> entry_override_table(const EntryOverride& entry) {
    auto path = path_string(entry.path);
    if (!path) return fail(path.error());
    toml::table out;
    out.insert_or_assign("path", std::move(*path));
    if (!entry.name.empty()) out.insert_or_assign("name", entry.name);
    // Here the icon is a file path and can fail the UTF-8 check, unlike the icon of another root,
    // which is a named value.
    if (entry.icon) {
        auto icon = path_string(*entry.icon);
        if (!icon) return fail(icon.error());
        out.insert_or_assign("icon", std::move(*icon));
    }
    return out;
}

// Puts one key into the table in its table form; an unset optional key is left out.
template <KeyKind kind, class T>
Result<void> put_key(toml::table& table, std::string_view key, const T& field) {
    // `kind` is a template argument, so just the matching branch is compiled for a key. That lets
    // the branches treat `field` as types that have nothing in common.
    if constexpr (kind == KeyKind::path) {
        auto text = path_string(field);
        if (!text) return fail(text.error());
        table.insert_or_assign(key, std::move(*text));
    } else if constexpr (kind == KeyKind::opt_path) {
        if (field) {
            auto text = path_string(*field);
            if (!text) return fail(text.error());
            table.insert_or_assign(key, std::move(*text));
        }
    } else if constexpr (kind == KeyKind::text) {
        table.insert_or_assign(key, field);
    } else if constexpr (kind == KeyKind::flag) {
        table.insert_or_assign(key, field);
    } else if constexpr (kind == KeyKind::opt_flag) {
        if (field) table.insert_or_assign(key, *field);
    } else if constexpr (kind == KeyKind::u32) {
        table.insert_or_assign(key, static_cast<std::int64_t>(field));
    } else if constexpr (kind == KeyKind::u64 || kind == KeyKind::usize) {
        // TOML integers are signed 64-bit. 9223372036854775807 still fits; one more would turn
        // negative in the cast, so the whole conversion fails instead.
        if (field > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return fail("u64 value was too large");
        }
        table.insert_or_assign(key, static_cast<std::int64_t>(field));
    } else if constexpr (kind == KeyKind::text_list) {
        table.insert_or_assign(key, text_array(field));
    } else if constexpr (kind == KeyKind::named || kind == KeyKind::sort) {
        table.insert_or_assign(key, std::string(named_value_name(field)));
    } else if constexpr (kind == KeyKind::opt_named) {
        if (field) table.insert_or_assign(key, std::string(named_value_name(*field)));
    } else if constexpr (kind == KeyKind::separators) {
        // This key mixes booleans and numbers: three dashes are written as `true`, not as 3, while
        // five and ten appear as numbers.
        switch (field) {
            case Separators::off: table.insert_or_assign(key, false); break;
            case Separators::dashes_3: table.insert_or_assign(key, true); break;
            case Separators::dashes_5: table.insert_or_assign(key, std::int64_t{5}); break;
            case Separators::dashes_10: table.insert_or_assign(key, std::int64_t{10}); break;
        }
    } else if constexpr (kind == KeyKind::auto_update) {
        switch (field) {
            case AutoUpdate::on: table.insert_or_assign(key, true); break;
            case AutoUpdate::notify: table.insert_or_assign(key, std::string("notify")); break;
            case AutoUpdate::off: table.insert_or_assign(key, false); break;
        }
    } else if constexpr (kind == KeyKind::preview_size) {
        // A set size becomes an array of two integers in the order of the field, so {800, 600}
        // gives [800, 600].
        if (field) {
            toml::array pair;
            pair.push_back(static_cast<std::int64_t>((*field)[0]));
            pair.push_back(static_cast<std::int64_t>((*field)[1]));
            table.insert_or_assign(key, std::move(pair));
        }
    } else if constexpr (kind == KeyKind::extra_paths) {
        toml::array items;
        for (const ExtraPath& item : field) {
            // The form is chosen per element, so one array can hold bare strings beside tables: an
            // entry with no flag set becomes "/x", one with `recursive` a full table.
            const ExtraPathToml form = extra_path_to_toml(item);
            if (const auto* path = std::get_if<std::filesystem::path>(&form)) {
                auto text = path_string(*path);
                if (!text) return fail(text.error());
                items.push_back(std::move(*text));
            } else {
                auto full = extra_path_table(std::get<ExtraPath>(form));
                if (!full) return fail(full.error());
                items.push_back(std::move(*full));
            }
        }
        table.insert_or_assign(key, std::move(items));
    } else if constexpr (kind == KeyKind::other_roots) {
        toml::array items;
        for (const OtherRoot& item : field) {
            // other_root_to_toml takes its argument by value and moves out of it; the clone leaves
            // the constant record untouched.
            const OtherRootToml form = other_root_to_toml(clone_other_root(item));
            if (const auto* path = std::get_if<std::filesystem::path>(&form)) {
                auto text = path_string(*path);
                if (!text) return fail(text.error());
                items.push_back(std::move(*text));
            } else {
                auto full = other_root_table(std::get<OtherRoot>(form));
                if (!full) return fail(full.error());
                items.push_back(std::move(*full));
            }
        }
        table.insert_or_assign(key, std::move(items));
    } else if constexpr (kind == KeyKind::folder_filter) {
        // Stores under its own fixed key, so `key` is not used in this branch.
        return folder_filters_to_table(table, field);
    } else {
        // A new key kind without a branch of its own ends up here and stops the build.
        static_assert(kind == KeyKind::entry_override);
        return entry_overrides_to_table(table, field);
    }
    return {};
}

template <class T, class Lossy>
void lossy_paths_of(std::vector<T>& items, Lossy lossy) {
    for (T& item : items) lossy(item);
}

std::filesystem::path lossy_path(const std::filesystem::path& path) {
    return std::filesystem::path(lossy_utf8(path.native()));
}

bool utf8_path(const std::filesystem::path& path) { return is_valid_utf8(path.native()); }

}  // namespace

Result<toml::table> config_to_table(const Config& config) {
    toml::table table;
// `name` serves both as the TOML key and as the field of the record, so renaming a field also
// renames its key in the file. The first key that fails ends the conversion, and no partial table
// is returned.
#define KVN_PUT_KEY(name, type, default_value, kind, group)                                 \
    if (auto put = put_key<KeyKind::kind, type>(table, #name, config.name); !put) {          \
        return fail(put.error());                                                             \
    }
    KVN_CONFIG_KEYS(KVN_PUT_KEY)
#undef KVN_PUT_KEY
    return table;
}

Result<toml::table> table_of_config(const Config& config) {
    if (config_paths_are_utf8(config)) return config_to_table(config);
    return config_to_table(config_with_lossy_paths(config));
}

// Has to look at the same path fields as config_with_lossy_paths. A field forgotten here would let
// a record through that path_string then rejects. Unset optional paths count as valid.
bool config_paths_are_utf8(const Config& config) {
    if (!utf8_path(config.root)) return false;
    for (const ExtraPath& item : config.extra_paths) {
        if (!utf8_path(item.path)) return false;
    }
    for (const OtherRoot& item : config.other_roots) {
        if (!utf8_path(item.path) || (item.icon_file && !utf8_path(*item.icon_file))) return false;
    }
    for (const FolderFilter& rule : config.folder_filter) {
        if (!utf8_path(rule.path)) return false;
    }
    if (config.background_image && !utf8_path(*config.background_image)) return false;
    for (const EntryOverride& entry : config.entry_override) {
        if (!utf8_path(entry.path) || (entry.icon && !utf8_path(*entry.icon))) return false;
    }
    return true;
}

Config config_with_lossy_paths(const Config& config) {
    // The caller's record keeps its original bytes; restore_non_utf8_paths needs them later.
    Config out = config;
    out.root = lossy_path(out.root);
    lossy_paths_of(out.extra_paths, [](ExtraPath& item) { item.path = lossy_path(item.path); });
    lossy_paths_of(out.other_roots, [](OtherRoot& item) {
        item.path = lossy_path(item.path);
        if (item.icon_file) item.icon_file = lossy_path(*item.icon_file);
    });
    lossy_paths_of(out.folder_filter, [](FolderFilter& rule) { rule.path = lossy_path(rule.path); });
    if (out.background_image) out.background_image = lossy_path(*out.background_image);
    lossy_paths_of(out.entry_override, [](EntryOverride& entry) {
        entry.path = lossy_path(entry.path);
        if (entry.icon) entry.icon = lossy_path(*entry.icon);
    });
    return out;
}

// Equality with the lossy form of `source` is taken as proof that a value was not edited. If the
// root is still the lossy text, it gets its original bytes back; if it now reads "/b", it stays
// "/b". Lists are compared and restored as a whole, so one edited element leaves the entire list
// as rebuilt.
void restore_non_utf8_paths(Config& rebuilt, const Config& source) {
    if (config_paths_are_utf8(source)) return;
    const Config lossy = config_with_lossy_paths(source);

    if (same_path(rebuilt.root, lossy.root)) rebuilt.root = source.root;

    // With both ends given, lists of different length compare as unequal, so an added or removed
    // entry also prevents the restore. The flags count as well: a toggled `recursive` is an edit
    // that copying the source list would undo.
    const bool extra_same = std::equal(rebuilt.extra_paths.begin(), rebuilt.extra_paths.end(),
                                       lossy.extra_paths.begin(), lossy.extra_paths.end(),
                                       [](const ExtraPath& a, const ExtraPath& b) {
                                           return a.recursive == b.recursive && a.only_files == b.only_files &&
                                                  a.search_only == b.search_only && same_path(a.path, b.path);
                                       });
    if (extra_same) rebuilt.extra_paths = source.extra_paths;

    const bool roots_same = std::equal(rebuilt.other_roots.begin(), rebuilt.other_roots.end(),
                                       lossy.other_roots.begin(), lossy.other_roots.end(), other_root_eq);
    if (roots_same) {
        rebuilt.other_roots.clear();
        for (const OtherRoot& item : source.other_roots) rebuilt.other_roots.push_back(clone_other_root(item));
    }

    if (folder_filters_eq(rebuilt.folder_filter, lossy.folder_filter)) {
        rebuilt.folder_filter.clear();
        for (const FolderFilter& rule : source.folder_filter) rebuilt.folder_filter.push_back(clone_folder_filter(rule));
    }

    // Both images must be set, so one that was removed in `rebuilt` does not come back.
    if (rebuilt.background_image && lossy.background_image &&
        same_path(*rebuilt.background_image, *lossy.background_image)) {
        rebuilt.background_image = source.background_image;
    }

    if (entry_overrides_eq(rebuilt.entry_override, lossy.entry_override)) {
        rebuilt.entry_override = source.entry_override;
    }
}

// Looks at the top level only: a key of the same name inside a nested table survives. The input is
// left unchanged.
toml::table remove_listed_keys(std::span<const std::string> keys, const toml::table& table) {
    toml::table out;
    for (const auto& [key, value] : table) {
        const bool listed = std::find(keys.begin(), keys.end(), key.str()) != keys.end();
        if (!listed) out.insert_or_assign(key, value);
    }
    return out;
}

ExtraPathToml extra_path_to_toml(const ExtraPath& item) {
    if (!item.recursive && !item.only_files && !item.search_only) return item.path;
    return item;
}

OtherRootToml other_root_to_toml(OtherRoot item) {
    // Comparing with a root that has nothing but the path set spares a list of defaults here. Any
    // difference other_root_eq notices forces the full table, so a new field must be covered there
    // or the short form would drop it.
    OtherRoot plain;
    plain.path = item.path;
    if (other_root_eq(item, plain)) return std::move(item.path);
    return item;
}

// The array is built completely before it is stored, so a failing rule leaves `table` as it was.
// An empty list still writes the key, with an empty array.
Result<void> folder_filters_to_table(toml::table& table, const std::vector<FolderFilter>& rules) {
    toml::array items;
    for (const FolderFilter& rule : rules) {
        auto item = folder_filter_table(rule);
        if (!item) return fail(item.error());
        items.push_back(std::move(*item));
    }
    table.insert_or_assign("folder_filter", std::move(items));
    return {};
}

// As with the folder filters, `table` changes only once every entry has been converted.
Result<void> entry_overrides_to_table(toml::table& table, const std::vector<EntryOverride>& entries) {
    toml::array items;
    for (const EntryOverride& entry : entries) {
        auto item = entry_override_table(entry);
        if (!item) return fail(item.error());
        items.push_back(std::move(*item));
    }
    table.insert_or_assign("entry_override", std::move(items));
    return {};
}

}  // namespace kvn
