/*
 * Stands in for a file action in test mode: each path becomes one log line and one entry of
 * recorded_actions, while an empty list returns false.
 */
#include "run/recorded_actions.h"

#include <string>
#include <utility>

#include "log/log.h"
#include "run/run_state.h"

namespace kvn {

bool log_action_items(RunState& run, std::string_view verb, const std::vector<std::filesystem::path>& items) {
    if (!run.test_mode || items.empty()) return false;
    for (const auto& item : items) {
        std::string line = "würde " + std::string(verb) + ": " + item.string();
        log_line("[test] {}", line);
        run.recorded_actions.push_back(std::move(line));
    }
    return true;
}

}  // namespace kvn
