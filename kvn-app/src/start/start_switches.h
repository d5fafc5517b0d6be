#pragma once

// The command line of the start: the table of switches it knows, read as a whole before
// anything starts, and the look-ups the start makes in it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "run/instance_request.h"
#include "lib/result.h"
#include "run/number_text.h"
#include "start/start_files.h"
#include "start/start_info.h"

namespace kvn {

// The arguments after the program's own that the start goes on without, each named for the
// log: unknown ones, and a known switch whose value is missing or does not read (that switch
// counts as absent, as its reader takes it).
std::vector<std::string> check_start_switches(std::span<const std::string> args);

// Exact, anywhere (the program's own name included).
bool has_switch(std::span<const std::string> args, std::string_view name);
// Exact with value: the argument after the first exact match; none when that match is last.
std::optional<std::string_view> switch_value(std::span<const std::string> args, std::string_view name);
// The rest of the first argument that begins with `prefix` (which ends in "=").
std::optional<std::string_view> prefixed_value(std::span<const std::string> args, std::string_view prefix);

// The start's own switches: "--path"/"--set-root" (which may change and save the menu
// folder unless the policy pins it), "--installed", "--task" and "--menu". Fills the pending
// request and the flags.
void apply_start_switches(StartInfo& info, Config& config, StartPolicy& policy);

// The other menu whose folder is `folder`, by the folders' normalised texts; the main menu
// (with a log line) when none is.
InstanceRequest menu_request_for_folder(const Config& config, const std::filesystem::path& config_path,
                                        std::string_view folder);

// What a running instance is asked to do on behalf of this start.
InstanceRequest choose_instance_request(const StartInfo& info);

// Whether that request follows from the command line alone, before the settings are read: no
// custom settings file, no "--path"/"--set-root" or "--installed", no "--menu" that is looked at.
bool request_needs_no_settings(const StartInfo& info);

}  // namespace kvn
