/*
 * Reads the command line against one table of switches. check_start_switches walks the words once
 * and names those the start goes on without, while the look-ups search the words again for one
 * name. apply_start_switches turns the words into a menu folder, flags and a pending request in
 * StartInfo, and choose_instance_request ranks these, so it has to run afterwards.
 * request_needs_no_settings works from the raw words and can be asked before that. The views
 * returned point into the argument strings, which must outlive them.
 */
#include "start/start_switches.h"

#include <charconv>
#include <system_error>

#include "config/config_save.h"
#include "config/locations.h"
#include "lib/path_text.h"
#include "text/utf8.h"
#include "log/log.h"
#include "log/safe_text.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// With a prefix the value stands in the same word, after the "="; prefix_and_value needs that and
// the next word as well. An optional value is the next word unless that is a switch itself.
enum class Takes : std::uint8_t { nothing, value, optional_value, prefix, prefix_and_value };
// Looked at for Takes::value switches only, so a check on another kind of rule would have no
// effect.
enum class Check : std::uint8_t { none, unsigned_number, signed_number, request };

// The name of a prefix rule includes its "=". That keeps "--update-watched" from matching the rule
// "--update-watch=".
struct SwitchRule {
    std::string_view name;
    Takes takes;
    Check check = Check::none;
};

// Every switch the program reads anywhere in its start, with what follows it.
constexpr SwitchRule switch_rules[] = {
    {"--path", Takes::value},
    {"--set-root", Takes::value},
    {"--installed", Takes::nothing},
    {"--task", Takes::value, Check::request},
    {"--menu", Takes::value},
    {"--settings", Takes::nothing},
    {"--update-crash=", Takes::prefix},
    {"--update-blocked=", Takes::prefix},
    {"--update-version=", Takes::prefix},
    {"--update-watched", Takes::nothing},
    {"--after-msi=", Takes::prefix},
    {"--snapshot", Takes::value},
    {"--contrast", Takes::nothing},
    {"--keys", Takes::value},
    {"--key-gap", Takes::value, Check::unsigned_number},
    {"--shots", Takes::value},
    {"--open", Takes::nothing},
    {"--page", Takes::value, Check::signed_number},
    {"--row", Takes::value},
    {"--restarted", Takes::nothing},
    {"--config", Takes::value},
    {"--demo", Takes::nothing},
    {"--uninstall", Takes::nothing},
    {"--foreign-area", Takes::optional_value},
    {"--outside-of", Takes::value},
    {"--update-watch=", Takes::prefix_and_value},
    {"--probe", Takes::nothing},
    {"--pdf-helper", Takes::nothing},
    {"--media-helper", Takes::nothing},
    {"--pin-desktops", Takes::nothing},
    {"--jumplist-helper", Takes::nothing},
};

bool is_prefix_rule(const SwitchRule& rule) {
    return rule.takes == Takes::prefix || rule.takes == Takes::prefix_and_value;
}

// The first matching rule wins and null means an unknown word. A prefix rule also matches its bare
// name, such as "--after-msi=" with nothing behind it.
const SwitchRule* find_rule(std::string_view arg) {
    for (const auto& rule : switch_rules) {
        if (is_prefix_rule(rule) ? arg.starts_with(rule.name) : arg == rule.name) return &rule;
    }
    return nullptr;
}

// The word after args[i] as its value: a following switch is never taken for one ("--config
// --settings" has no path, "--task --menu /x" no request).
std::optional<std::string_view> value_after(std::span<const std::string> args, std::size_t i) {
    // Only words the table knows are refused: in "--page -1" the "-1" matches no rule and is taken
    // as the value.
    if (i + 1 >= args.size() || find_rule(args[i + 1])) return std::nullopt;
    return std::string_view(args[i + 1]);
}

// Uses the same parser as the reader where that is parse_instance_request, so a "--task" value
// reported here is also the one apply_start_switches gets no request from.
bool value_reads(const SwitchRule& rule, std::string_view value) {
    switch (rule.check) {
        case Check::none: return true;
        case Check::unsigned_number: return parse_unsigned_text(value).has_value();
        case Check::signed_number: return parse_signed_text(value).has_value();
        case Check::request: return parse_instance_request(value).has_value();
    }
    return true;
}

// `known` picks the plain "Argument" wording for a switch of the table that lacks a usable value;
// without it, a leading "-" means an unknown switch.
std::string ignored_line(std::string_view arg, bool known = false) {
    return (arg.starts_with("-") && !known ? "Unbekannter Schalter ignoriert: " : "Argument ignoriert: ") +
           quoted_for_log(arg);
}

}  // namespace

// Starts at 1 because the first word is the program's own name. For "--task --menu /x", "--task"
// is reported without moving the index on, so "--menu" is read next and takes "/x".
std::vector<std::string> check_start_switches(std::span<const std::string> args) {
    std::vector<std::string> ignored;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const SwitchRule* rule = find_rule(arg);
        if (!rule) {
            ignored.push_back(ignored_line(arg));
            continue;
        }
        const bool value_follows = value_after(args, i).has_value();
        switch (rule->takes) {
            case Takes::nothing:
            // An empty rest after the "=" is not reported.
            case Takes::prefix: break;
            case Takes::value:
                if (!value_follows) {
                    ignored.push_back(ignored_line(arg, true));
                    break;
                }
                // Steps over the value, or the next round would report it as an argument of its
                // own.
                ++i;
                // The readers take an unreadable value as none: both words are ignored.
                if (!value_reads(*rule, args[i])) {
                    ignored.push_back(ignored_line(arg, true));
                    ignored.push_back(ignored_line(args[i], true));
                }
                break;
            case Takes::optional_value:
                if (value_follows) ++i;
                break;
            case Takes::prefix_and_value:
                // Equal sizes mean nothing follows the "=". The next word is then not stepped over
                // and is judged by itself.
                if (arg.size() == rule->name.size() || !value_follows) {
                    ignored.push_back(ignored_line(arg, true));
                    break;
                }
                ++i;
                break;
        }
    }
    return ignored;
}

bool has_switch(std::span<const std::string> args, std::string_view name) {
    for (const auto& arg : args) {
        if (arg == name) return true;
    }
    return false;
}

// The first match decides, even without a value: "--menu --settings --menu /x" gives none, because
// the first "--menu" is followed by a switch.
std::optional<std::string_view> switch_value(std::span<const std::string> args, std::string_view name) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name) return value_after(args, i);
    }
    return std::nullopt;
}

// A bare prefix gives an empty value, which differs from none: the switch was there.
std::optional<std::string_view> prefixed_value(std::span<const std::string> args, std::string_view prefix) {
    for (const auto& arg : args) {
        if (arg.starts_with(prefix)) return std::string_view(arg).substr(prefix.size());
    }
    return std::nullopt;
}

namespace {

// "--path"/"--set-root" with a usable folder: it becomes the menu folder, saved unless the
// settings file could not be read (it would be overwritten with defaults).
void set_menu_folder(StartInfo& info, Config& config, std::string_view argument, StartPolicy& policy) {
    std::error_code error;
    // canonical fails for a path that does not exist, so the error covers a missing folder as well
    // as an unreadable one.
    const fs::path folder = fs::canonical(fs::path(argument), error);
    if (error || !is_valid_utf8(folder.native()) || !fs::is_directory(folder, error)) {
        log_line("Kein Ordner: {}", escaped_for_log(argument));
        return;
    }
    // config.toml gives "Kasse $USER" back as "Kasse anna": another folder, or none.
    if (refused_as_variable_path(folder)) return;
    // Stands before the first change to `config`, so a pinned folder stays as it was.
    if (policy.policy().contains("root")) {
        // Logged once the log is open, or with the hand-over.
        info.ignored_args.push_back(
            "Menüordner von der Firma festgelegt, nicht geändert: " + escaped_for_log(folder.native()));
        info.set_root_pinned = true;
        return;
    }
    // Set before the save, so the folder counts for this run even when nothing can be written.
    config.root = folder;
    if (info.config_defaulted) {
        log_line("Menüordner nur für diesen Start: config.toml nicht lesbar");
        return;
    }
    if (auto saved = save_config(config, info.config_path); !saved) {
        log_line("Menüordner nicht gespeichert: {}", saved.error().message);
    }
}

}  // namespace

void apply_start_switches(StartInfo& info, Config& config, StartPolicy& policy) {
    const std::span<const std::string> args = info.args;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Whichever of the two switches comes first decides, and the loop ends there even when it
        // has no value.
        if (args[i] != "--path" && args[i] != "--set-root") continue;
        if (const auto folder = value_after(args, i)) {
            set_menu_folder(info, config, *folder, policy);
            // set_menu_folder may just have set the pinned flag, so this has to follow the call.
            info.set_root_given = !info.set_root_pinned;
        }
        break;
    }
    info.installed_given = has_switch(args, "--installed");
    if (auto task = switch_value(args, "--task")) {
        info.pending_request = parse_instance_request(*task);
    }
    // A readable "--task" wins over "--menu"; an unreadable one leaves the request empty and
    // "--menu" gets its turn.
    if (!info.pending_request) {
        if (auto folder = switch_value(args, "--menu")) {
            info.pending_request = menu_request_for_folder(config, info.config_path, *folder);
        }
    }
}

InstanceRequest menu_request_for_folder(const Config& config, const fs::path& config_path, std::string_view folder) {
    const Config resolved = resolve_config_paths(config, config_path.parent_path());
    const std::string wanted = normalized_path_text(fs::path(folder));
    // The request carries the position in other_roots, counted from 0. When two entries have the
    // same folder, the first is taken.
    for (std::size_t n = 0; n < resolved.other_roots.size(); ++n) {
        if (normalized_path_text(resolved.other_roots[n].path) == wanted) {
            return InstanceRequest{InstanceRequest::Kind::menu_at, n};
        }
    }
    log_line("Kein weiteres Menü mit dem Ordner {}, öffne das Hauptmenü", escaped_for_log(folder));
    return InstanceRequest{};
}

// The order of the lines is the ranking: "--path /x --settings" asks for a restart, not for the
// settings, and "--installed" asks for one even when the policy pins the folder.
InstanceRequest choose_instance_request(const StartInfo& info) {
    using Kind = InstanceRequest::Kind;
    if (info.custom_config_path) return InstanceRequest{Kind::quit, std::nullopt};
    if (info.set_root_given || info.installed_given) return InstanceRequest{Kind::restart, std::nullopt};
    if (info.set_root_pinned) return InstanceRequest{Kind::root_pinned, std::nullopt};
    if (info.pending_request) return *info.pending_request;
    if (has_switch(info.args, "--settings")) return InstanceRequest{Kind::settings, std::nullopt};
    return InstanceRequest{};
}

// Has to follow the same precedence as apply_start_switches and choose_instance_request, or a
// start would hand over another request than the settings would have led to.
bool request_needs_no_settings(const StartInfo& info) {
    const std::span<const std::string> args = info.args;
    if (info.custom_config_path || has_switch(args, "--installed")) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--path" || args[i] == "--set-root") {
            // The first of the two switches without a value counts as absent, just as in
            // apply_start_switches.
            if (value_after(args, i)) return false;
            break;
        }
    }
    // A readable task settles the request, so "--menu" no longer matters. Otherwise a "--menu"
    // with a value needs the configured folders to compare with.
    if (const auto task = switch_value(args, "--task"); task && parse_instance_request(*task)) return true;
    return !switch_value(args, "--menu");
}

}  // namespace kvn
