#pragma once

// The key table of Config in a form the reader, the writer and the table form walk over.
// Include it only where keys are handled one by one.

#include "config/config.h"

#include <array>
#include <span>
#include <string_view>

namespace kvn {

// How a key's value looks in TOML.
enum class KeyKind : std::uint8_t {
    path,            // string
    opt_path,        // string, absent when unset
    text,            // string
    flag,            // boolean
    opt_flag,        // boolean, absent when unset
    u32,             // integer 0 ..= 2^32-1
    u64,             // integer from 0 (errors say "u64")
    usize,           // integer from 0 (errors say "usize")
    text_list,       // array of strings
    named,           // string: one of the enum's names
    opt_named,       // the same, absent when unset
    sort,            // a SortMode name; "manual" is read as type-and-name
    separators,      // false, true, 5 or 10
    auto_update,     // true, "notify" or false
    preview_size,    // array of two u32
    extra_paths,     // list of ExtraPath
    other_roots,     // list of OtherRoot
    folder_filter,   // list of FolderFilter
    entry_override,  // list of EntryOverride
};

struct KeyInfo {
    std::string_view name;
    KeyKind kind;
    bool ui;    // one of the presentation fields of copy_ui_fields
    bool menu;  // an additional menu may set it in its own settings table
};

namespace detail {
inline constexpr bool key_group_ui = true;
inline constexpr bool key_group_core = false;
inline constexpr bool key_group_ui_menu = true;
inline constexpr bool key_group_core_menu = false;
inline constexpr bool key_menu_ui = false;
inline constexpr bool key_menu_core = false;
inline constexpr bool key_menu_ui_menu = true;
inline constexpr bool key_menu_core_menu = true;
}  // namespace detail

inline constexpr std::array<KeyInfo, config_key_count> config_keys = {{
#define KVN_KEY_INFO(name, type, default_value, kind, group) \
    {#name, KeyKind::kind, detail::key_group_##group, detail::key_menu_##group},
    KVN_CONFIG_KEYS(KVN_KEY_INFO)
#undef KVN_KEY_INFO
}};

// Index of a key in file order, or -1 for a name that is no key.
int config_key_index(std::string_view name);

// Calls f(const KeyInfo&, field&) for every key in file order. Stops early and returns
// false when f returns false (f may also return void).
template <class ConfigRef, class F>
bool for_each_config_field(ConfigRef& config, F&& f) {
    std::size_t index = 0;
    bool go_on = true;
    const auto call = [&](auto& field) {
        if (!go_on) return;
        const KeyInfo& info = config_keys[index++];
        if constexpr (std::is_void_v<decltype(f(info, field))>) {
            f(info, field);
        } else {
            go_on = f(info, field);
        }
    };
#define KVN_VISIT_FIELD(name, type, default_value, kind, group) call(config.name);
    KVN_CONFIG_KEYS(KVN_VISIT_FIELD)
#undef KVN_VISIT_FIELD
    return go_on;
}

// --- names of the named values, in index order ---

std::span<const std::string_view> named_value_names(HiddenFiles);
std::span<const std::string_view> named_value_names(OpenDirection);
std::span<const std::string_view> named_value_names(DropAction);
std::span<const std::string_view> named_value_names(Appearance);
std::span<const std::string_view> named_value_names(MenuStyle);
std::span<const std::string_view> named_value_names(GlassStyle);
std::span<const std::string_view> named_value_names(SpacePreview);
std::span<const std::string_view> named_value_names(AppIcon);
std::span<const std::string_view> named_value_names(BarPosition);
std::span<const std::string_view> named_value_names(TitleMode);
std::span<const std::string_view> named_value_names(MenuIcon);
std::span<const std::string_view> named_value_names(WithoutIcon);
std::span<const std::string_view> named_value_names(SortMode);

// The name written for a value.
template <class E>
std::string_view named_value_name(E value) {
    return named_value_names(E{})[static_cast<std::size_t>(value)];
}

// The names a reader accepts for `sort`, in the order an error lists them ("manual" first).
std::span<const std::string_view> sort_mode_read_names();

}  // namespace kvn
