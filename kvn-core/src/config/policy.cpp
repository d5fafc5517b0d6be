/*
 * Reads the pinned settings into a table and moves a configuration record through the same table
 * form to lay them over it or take them out again. read_policy_file builds the Policy;
 * apply_policy overwrites the matching keys of a record, and drop_policy_overrides undoes that
 * before a record is saved. Both rebuild the record from the table and replace the caller's object
 * only after the rebuild succeeded, so a failure leaves it as it was.
 */
#include "config/policy.h"

#include "config/config_read.h"
#include "config/config_table.h"
#include "config/salvage.h"
#include "config/save_queue.h"
#include "config/settings_text.h"
#include "config/toml_lenient.h"
#include "log/log.h"

#include <string>
#include <utility>

namespace kvn {

namespace fs = std::filesystem;

namespace {

// A reader error on one log line's worth: its text without the closing line feed.
std::string error_text(const ConfigReadError& error) {
    std::string text = error.text();
    while (text.ends_with('\n')) text.pop_back();
    return text;
}

}  // namespace

fs::path system_policy_path() { return "/etc/korvelin/policy.toml"; }

Policy read_policy_file(const fs::path& path) {
    // A queued write of the same path must finish first, or the read could return the state before
    // it.
    wait_for_pending_save(path);
    auto bytes = read_settings_file(path);
    if (!bytes) {
        if (bytes.error().kind != IoErrorKind::not_found) {
            log_line("Richtlinie nicht lesbar ({}): {}", bytes.error().message, path.string());
        }
        // An unreadable file ends like a missing one, with an empty table, on which the two
        // functions below return at once.
        return {};
    }
    std::string text = decode_text_file(*bytes).text;
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);

    LenientToml parsed = parse_toml_lenient(text);
    Policy policy;
    // The salvage appends to the list the parser already filled, so the single log line below
    // names syntax problems and refused values together.
    salvage_config_values(parsed.table, policy, parsed.problems);
    if (!parsed.problems.empty()) {
        log_line("Richtlinie: nicht übernommen: {}", format_skipped_keys(parsed.problems));
    }
    // A pinned menu title is only shown with the custom title mode.
    if (policy.contains("root_name") && !policy.contains("title_mode")) {
        policy.insert_or_assign("title_mode", "custom");
    }
    return policy;
}

void apply_policy(const Policy& policy, Config& config) {
    if (policy.empty()) return;
    auto table = table_of_config(config);
    if (!table) {
        log_line("Richtlinie nicht angewandt: {}", table.error());
        return;
    }
    // Keys the policy does not name keep the value they had in config.
    for (const auto& [key, value] : policy) table->insert_or_assign(key, value);
    auto pinned = config_from_table(*table);
    if (!pinned) {
        log_line("Richtlinie nicht angewandt: {}", error_text(pinned.error()));
        return;
    }
    restore_non_utf8_paths(*pinned, config);
    // Not a setting: the policy has no say in it.
    pinned->scale_factor = config.scale_factor;
    config = std::move(*pinned);
    clamp_config(config);
}

void drop_policy_overrides(const Policy& policy, Config& to_save, const Config& reference) {
    if (policy.empty()) return;
    auto own = table_of_config(reference);
    // When reference could not be converted, to_save is not converted either and the log line
    // reports the error of reference.
    auto saved = own ? table_of_config(to_save) : own;
    if (!own || !saved) {
        log_line("Eigene Werte der Richtlinien-Einstellungen nicht übernommen: {}",
                 own ? saved.error() : own.error());
        return;
    }
    for (const auto& [key, value] : policy) {
        // If reference holds title_mode "a" and the overlay put "custom" into to_save, "a" goes
        // back into the saved table. A key that reference lacks is erased, so the pinned value
        // does not reach the file.
        if (const toml::node* users = own->get(key.str())) {
            saved->insert_or_assign(key, *users);
        } else {
            saved->erase(key.str());
        }
    }
    auto rebuilt = config_from_table(*saved);
    if (!rebuilt) {
        log_line("Eigene Werte der Richtlinien-Einstellungen nicht übernommen: {}", error_text(rebuilt.error()));
        return;
    }
    restore_non_utf8_paths(*rebuilt, reference);
    restore_non_utf8_paths(*rebuilt, to_save);
    rebuilt->scale_factor = to_save.scale_factor;
    to_save = std::move(*rebuilt);
}

}  // namespace kvn
