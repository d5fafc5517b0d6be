#pragma once

// The files the start reads besides config.toml, and what it decides when they are missing
// or damaged: the saved places, the administrator's policy and the hints for the start
// notices. (The crash-report folder and running marker: lib/running_marker.h; the central
// order and usage files: load_order_stores.)

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>

#include "config/config.h"
#include "state/places.h"
#include "config/policy.h"

namespace kvn {

// position.toml beside config.toml; a missing or damaged file gives empty places, silently.
Places read_places_at_start(const std::filesystem::path& config_path);

// The policy file read on the thread "policy-read": its drive (an NFS /etc) may hang, and
// the start waits for it `wait` at most.
class StartPolicy {
public:
    struct Read {
        bool exists = false;
        Policy policy;
    };

    explicit StartPolicy(std::filesystem::path path = system_policy_path(),
                         std::chrono::steady_clock::duration wait = std::chrono::seconds(2));

    // Begins the read, once. Not before the start knows it runs on: a process whose thread
    // waits in a dead drive cannot end until the drive answers.
    void begin();
    // What the read gave, begun here at the latest; none when it had not answered `wait` after
    // it began (logged once: the watcher of the configuration lays it over once it answers).
    const std::optional<Read>& answer();
    // The policy read, empty while unanswered.
    const Policy& policy();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::chrono::steady_clock::duration wait_;
    std::chrono::steady_clock::time_point deadline_;
    std::future<Read> pending_;
    std::optional<Read> answer_;
    bool begun_ = false;
    bool asked_ = false;
};

// When the policy file exists: logs "Richtlinie: <path> (<keys>)" and lays it over `config`.
// A missing file changes nothing and logs nothing.
void apply_policy_at_start(Config& config, StartPolicy& policy);

// Three small values for the start notices.
struct StartHints {
    bool look_question_due = false;  // the version-1 look question is still to be asked
    std::optional<bool> v1_offer;    // as stored in position.toml
    std::uint8_t folder_hint = 0;    // 1: offer the import; 2: the default menu folder is in use
};

// `style_pinned`: the policy pins the menu's style, which the look question would change.
StartHints start_hints(const Places& places, const Config& config, bool config_missing, bool style_pinned = false);

// The temporary files that writes of the configuration folder's own files left when their
// process was killed: removed when written before this start by a process that is gone.
// Returns how many were removed.
std::size_t sweep_config_folder_leftovers(const std::filesystem::path& config_path);

// Runs that sweep on the thread "leftover-sweep".
void start_config_folder_sweep(const std::filesystem::path& config_path);

// A start with "--installed" that finds an instance running only hands it a restart, so the
// "installed" notice is left in the instance folder for the start that ends up running.
// Written before the hand-over, so that the restarted instance cannot look before it is there.
void leave_installed_mark();
// Whether a mark was left; removes it, so that the notice shows once.
bool take_installed_mark();

}  // namespace kvn
