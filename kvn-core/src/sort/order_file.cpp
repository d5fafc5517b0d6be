#include "sort/order_file.h"

#include "config/toml_parse.h"
#include "config/toml_text.h"
#include "io/atomic_write.h"
#include "io/whole_file.h"
#include "lib/path_key.h"
#include "log/log.h"
#include "sort/order_lock.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

bool every_value_is_own(const toml::table& table, const StoreFileRule& rule) {
    for (auto&& [key, value] : table) {
        if (!rule.is_own_value(value)) return false;
    }
    return true;
}

// A statement begins at the start of the text and after every line feed that is followed by
// neither white space nor "]": the indented names and the closing bracket of a multi-line
// array stay with their key.
std::vector<std::size_t> statement_starts(std::string_view text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
        std::size_t pos = i + 1;
        if (pos >= text.size()) break;
        if (text[pos] == ']') continue;
        if (is_unicode_space(decode_utf8(text, pos))) continue;
        starts.push_back(i + 1);
    }
    starts.push_back(text.size());
    return starts;
}

// The path of `folder` below `root`, its components joined with "/"; "" for the root itself.
std::string order_relative_key(const PathKey& folder, const PathKey& root) {
    std::string_view rest(folder.str());
    rest.remove_prefix(root.str().size());
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    return std::string(rest);
}

// A value as inline TOML text: tables become inline tables, so the value can stand on its
// key's line wherever the key sorts.
std::string toml_value_text(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::string: return toml_string(node.as_string()->get()).value_or("\"\"");
        case toml::node_type::integer: return std::to_string(node.as_integer()->get());
        case toml::node_type::floating_point: return toml_float_text(node.as_floating_point()->get());
        case toml::node_type::boolean: return node.as_boolean()->get() ? "true" : "false";
        case toml::node_type::date:
        case toml::node_type::time:
        case toml::node_type::date_time: return toml_datetime_text(node);
        case toml::node_type::array: {
            std::vector<std::string> items;
            for (const toml::node& item : *node.as_array()) items.push_back(toml_value_text(item));
            return toml_array_text(items, false);
        }
        case toml::node_type::table: {
            std::string text;
            for (auto&& [key, value] : *node.as_table()) {
                text += text.empty() ? "{ " : ", ";
                text += toml_key(key.str()) + " = " + toml_value_text(value);
            }
            return text.empty() ? "{}" : text + " }";
        }
        case toml::node_type::none: break;
    }
    return "\"\"";
}

}  // namespace

bool is_order_list_value(const toml::node& node) {
    const toml::array* array = node.as_array();
    return array != nullptr && (array->empty() || array->is_homogeneous(toml::node_type::string));
}

IoResult<std::optional<toml::table>> read_store_table(const fs::path& path, const StoreFileRule& rule) {
    // A file over the cap is refused like an unreadable one: it is neither copied nor
    // salvaged, so no write replaces it.
    auto bytes = read_whole_file(path, WholeFileRead{order_file_max_bytes, rule.follow_links});
    if (!bytes) {
        if (bytes.error().kind == IoErrorKind::not_found) return std::optional<toml::table>();
        return std::unexpected(std::move(bytes.error()));
    }
    if (is_valid_utf8(*bytes)) {
        auto parsed = parse_toml(*bytes, path.native());
        if (parsed && (rule.keeps_other_values || every_value_is_own(*parsed, rule))) {
            return std::optional<toml::table>(std::move(*parsed));
        }
    }

    keep_damaged_order_copy(path, *bytes);
    const std::string text = lossy_utf8(*bytes);
    if (auto parsed = parse_toml(text, path.native())) return std::optional<toml::table>(std::move(*parsed));
    return parse_order_toml_lenient(text);
}

IoResult<std::optional<OrderFileContents>> read_order_file(const fs::path& path) {
    // Values other than lists are what other versions or programs keep in the file; each
    // write puts them back, so they are no sign of damage.
    const StoreFileRule rule{is_order_list_value, true, false};
    auto table = read_store_table(path, rule);
    if (!table) return std::unexpected(std::move(table.error()));
    if (!*table) return std::optional<OrderFileContents>();
    OrderFileContents contents;
    for (auto& [key, list] : order_entries_from_table(std::move(**table), contents.foreign_entries)) {
        contents.lists.insert_or_assign(std::move(key), std::move(list));
    }
    return std::optional<OrderFileContents>(std::move(contents));
}

ManualOrders resolve_order_keys(const fs::path& menu_folder, const std::map<std::string, OrderList>& lists) {
    ManualOrders orders;
    // Keys in byte order: of two keys naming one folder the later wins.
    for (const auto& [key, list] : lists) {
        fs::path folder = menu_folder;
        bool outside = false;
        std::string_view rest(key);
        while (!rest.empty()) {
            const std::size_t slash = rest.find('/');
            const std::string_view segment = rest.substr(0, slash);
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
            if (segment.empty() || segment == ".") continue;
            if (segment == "..") {
                outside = true;
                break;
            }
            folder /= fs::path(std::string(segment));
        }
        if (outside) continue;
        orders.insert_or_assign(PathKey(folder), list);
    }
    return orders;
}

std::optional<ManualOrders> load_folder_order(const fs::path& menu_folder) {
    auto contents = read_order_file(menu_folder / order_file_name);
    if (!contents || !*contents) return std::nullopt;
    return resolve_order_keys(menu_folder, (*contents)->lists);
}

IoResult<std::string> order_list_text(const OrderList& list) {
    std::vector<std::string> items;
    items.reserve(list.size());
    for (const std::string& name : list) {
        auto text = toml_string(name);
        if (!text) return io_fail(IoErrorKind::other, "Name ist kein gültiges UTF-8: " + lossy_utf8(name));
        items.push_back(std::move(*text));
    }
    return toml_array_text(items, true);
}

IoResult<std::string> order_file_text(const ManualOrders& orders, const fs::path& menu_folder,
                                      const toml::table& foreign_entries) {
    // One line per key, in key order; a list replaces a foreign entry of its key.
    std::map<std::string, std::string> values;
    for (auto&& [key, value] : foreign_entries) values.insert_or_assign(std::string(key.str()), toml_value_text(value));
    const PathKey root(menu_folder);
    for (auto it = orders.lower_bound(root); it != orders.end() && it->first.is_at_or_below(root); ++it) {
        std::string key = order_relative_key(it->first, root);
        if (!is_valid_utf8(key)) continue;
        auto array = order_list_text(it->second);
        if (!array) return std::unexpected(std::move(array.error()));
        values.insert_or_assign(std::move(key), std::move(*array));
    }
    std::string text;
    for (const auto& [key, value] : values) text += toml_key(key) + " = " + value + "\n";
    return text;
}

IoResult<> write_order_file(const ManualOrders& orders, const fs::path& menu_folder,
                            const toml::table& foreign_entries) {
    auto text = order_file_text(orders, menu_folder, foreign_entries);
    if (!text) return std::unexpected(std::move(text.error()));
    const LeftoverName lock_aside = lock_aside_leftover();
    return write_file_atomic(menu_folder / order_file_name, *text, true, std::span(&lock_aside, 1));
}

void keep_damaged_order_copy(const fs::path& path, std::string_view bytes) {
    fs::path copy = path;
    copy += ".fehlerhaft";
    if (file_holds_bytes(copy, bytes, false)) return;
    // Through a fresh temporary file and a rename: a link planted under the copy's name is
    // replaced, never followed.
    (void)write_file_atomic(copy, bytes, false);
    log_line("{} nicht ganz lesbar, Kopie als .fehlerhaft", path.string());
}

std::optional<toml::table> parse_order_toml_lenient(std::string_view text) {
    toml::table salvaged;
    bool any = false;
    const std::vector<std::size_t> starts = statement_starts(text);
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        auto parsed = parse_toml(text.substr(starts[i], starts[i + 1] - starts[i]));
        if (!parsed) continue;
        // In text order: a later statement of the same key replaces an earlier one.
        for (auto&& [key, value] : *parsed) {
            value.visit([&](auto&& node) { salvaged.insert_or_assign(key.str(), std::move(node)); });
            any = true;
        }
    }
    if (!any) return std::nullopt;
    return salvaged;
}

std::vector<std::pair<std::string, OrderList>> order_entries_from_table(toml::table table,
                                                                        toml::table& foreign_entries) {
    std::vector<std::pair<std::string, OrderList>> lists;
    for (auto&& [key, value] : table) {
        if (!is_order_list_value(value)) {
            value.visit([&](auto&& node) { foreign_entries.insert_or_assign(key.str(), std::move(node)); });
            continue;
        }
        OrderList list;
        const toml::array& array = *value.as_array();
        list.reserve(array.size());
        for (const toml::node& name : array) list.push_back(name.as_string()->get());
        lists.emplace_back(std::string(key.str()), std::move(list));
    }
    return lists;
}

}  // namespace kvn
