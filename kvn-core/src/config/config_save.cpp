/*
 * Saving merges the record with whatever else the file holds and passes the finished text to the
 * settings file writer. save_config waits for a pending save before it reads the extras, so that
 * they come from the file as that save left it. Without extras the record is written directly;
 * otherwise it becomes a table, takes in the unknown keys and the element extras, and is written
 * in a fixed key order.
 */
#include "config/config_save.h"

#include "config/config_read.h"
#include "config/config_table.h"
#include "config/config_write.h"
#include "config/save_queue.h"
#include "config/settings_file_write.h"
#include "config/settings_text.h"
#include "config/toml_lenient.h"

#include <toml++/toml.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kvn {

namespace fs = std::filesystem;

namespace {

// The path that matches an element to its extras: its `path` entry, or the element itself
// in the short form that holds only a path.
const toml::node* element_path(const toml::node& element) {
    // A table without a `path` entry gives null, and the caller then skips the element.
    if (const toml::table* fields = element.as_table()) return fields->get("path");
    return &element;
}

void merge_element_extras(toml::table& table, const FileExtras& extras) {
    // Each extra is handed out once. If two elements share a path, the first takes the first
    // matching extra and the second the next one.
    std::vector<bool> used(extras.elements.size(), false);
    std::size_t unused = extras.elements.size();
    for (const std::string_view list_key : extras_list_keys) {
        toml::array* items = table[list_key].as_array();
        if (!items) continue;
        for (auto it = items->begin(); it != items->end(); ++it) {
            if (unused == 0) return;
            const toml::node* path = element_path(*it);
            if (!path) continue;
            for (std::size_t i = 0; i < extras.elements.size(); ++i) {
                const ElementExtras& extra = extras.elements[i];
                if (used[i] || extra.list_key != list_key || !toml_values_equal(*extra.path, *path)) continue;
                used[i] = true;
                --unused;
                // A bare string cannot carry further keys, so "/x" first becomes { path = "/x" }.
                // The replacement destroys the node `path` points to, which is why the loop must
                // not compare again and ends with the break below.
                if (!it->is_table()) {
                    toml::table full;
                    full.insert_or_assign("path", *it);
                    it = items->replace(it, std::move(full));
                }
                for (const auto& [key, value] : extra.extras) it->as_table()->insert_or_assign(key, value);
                break;
            }
        }
    }
}

}  // namespace

FileExtras read_file_extras(const fs::path& path) {
    auto bytes = read_settings_file(path);
    if (!bytes) return {};
    const LenientToml parsed = parse_toml_lenient(decode_text_file(*bytes).text);
    return extract_file_extras(parsed.table);
}

IoResult<> save_config(const Config& config, const fs::path& path) {
    wait_for_pending_save(path);
    return merge_and_write_config(config, path, read_file_extras(path));
}

IoResult<std::string> merged_config_text(const Config& config, const FileExtras& extras) {
    // Declared at function level because `written` may refer to it until the text is finished.
    std::optional<Config> lossy;
    if (!config_paths_are_utf8(config)) lossy = config_with_lossy_paths(config);
    const Config& written = lossy ? *lossy : config;
    if (extras.empty()) {
        auto text = write_config(written);
        if (!text) return io_fail(IoErrorKind::other, text.error());
        return std::move(*text);
    }

    auto table = config_to_table(written);
    if (!table) return io_fail(IoErrorKind::other, table.error());
    // Assignment means that an extra named like a key of the record would replace the record's
    // value.
    for (const auto& [key, value] : extras.unknown) table->insert_or_assign(key, value);
    merge_element_extras(*table, extras);

    std::array<ListFieldOrder, extras_list_keys.size()> field_orders;
    for (std::size_t i = 0; i < extras_list_keys.size(); ++i) {
        field_orders[i] = {extras_list_keys[i], known_element_fields(extras_list_keys[i])};
    }
    auto text = write_ordered_table(*table, config_key_names(), field_orders);
    if (!text) return io_fail(IoErrorKind::other, text.error());
    return std::move(*text);
}

IoResult<> merge_and_write_config(const Config& config, const fs::path& path, const FileExtras& extras) {
    auto text = merged_config_text(config, extras);
    if (!text) return std::unexpected(std::move(text.error()));
    return write_config_file(path, *text);
}

}  // namespace kvn
