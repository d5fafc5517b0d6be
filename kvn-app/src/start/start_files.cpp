#include "start/start_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "instance/instance_files.h"
#include "io/atomic_write.h"
#include "lib/process_start.h"
#include "lib/thread.h"
#include "log/log.h"
#include "sort/order_stores.h"
#include "start/update_handover.h"
#include "state/places_file.h"
#include "state/state_files.h"

namespace kvn {

namespace fs = std::filesystem;

Places read_places_at_start(const fs::path& config_path) {
    auto places = load_places(places_file_path(config_path));
    return places ? std::move(*places) : Places{};
}

StartPolicy::StartPolicy(fs::path path, std::chrono::steady_clock::duration wait)
    : path_(std::move(path)), wait_(wait) {}

void StartPolicy::begin() {
    if (std::exchange(begun_, true)) return;
    deadline_ = std::chrono::steady_clock::now() + wait_;
    auto read = std::make_shared<std::promise<Read>>();
    pending_ = read->get_future();
    // Detached: a read that never answers keeps its thread in the file system.
    if (!start_detached_thread("policy-read", [read, path = path_] {
            Read answer;
            struct stat st {};
            answer.exists = ::stat(path.c_str(), &st) == 0;
            if (answer.exists) answer.policy = read_policy_file(path);
            read->set_value(std::move(answer));
        })) {
        pending_ = {};
    }
}

const std::optional<StartPolicy::Read>& StartPolicy::answer() {
    if (std::exchange(asked_, true)) return answer_;
    begin();
    if (pending_.valid() && pending_.wait_until(deadline_) == std::future_status::ready) {
        answer_ = pending_.get();
    } else {
        log_line("Richtlinie antwortet nicht, gilt, sobald sie antwortet: {}", path_.string());
    }
    return answer_;
}

const Policy& StartPolicy::policy() {
    static const Policy none;
    const auto& read = answer();
    return read ? read->policy : none;
}

void apply_policy_at_start(Config& config, StartPolicy& start_policy) {
    const auto& read = start_policy.answer();
    if (!read || !read->exists) return;
    std::string keys;
    for (const auto& [key, value] : read->policy) {
        if (!keys.empty()) keys += ", ";
        keys += key.str();
    }
    log_line("Richtlinie: {} ({})", start_policy.path().string(), keys);
    apply_policy(read->policy, config);
}

StartHints start_hints(const Places& places, const Config& config, bool config_missing, bool style_pinned) {
    StartHints hints;
    hints.v1_offer = places.v1_offer;
    hints.look_question_due = places.v1_offer == false && !places.v1_look_done &&
                              config.menu_style == MenuStyle::cards && !style_pinned;
    if (places.v1_offer) {
        hints.folder_hint = *places.v1_offer ? 1 : 0;
    } else if (config_missing) {
        hints.folder_hint = 1;
    } else {
        hints.folder_hint = same_path(config.root, default_menu_root()) ? 2 : 0;
    }
    return hints;
}

std::size_t sweep_config_folder_leftovers(const fs::path& config_path) {
    const fs::path folder = config_path.parent_path();
    const std::vector<fs::path> files = {config_path,
                                         places_file_path(config_path),
                                         folder / order_store_file_name,
                                         folder / usage_store_file_name,
                                         folder / rating_file_name,
                                         folder / search_hint_file_name,
                                         folder / notified_version_name,
                                         folder / update_record_name};
    std::vector<LeftoverName> names;
    for (const fs::path& file : files) {
        for (LeftoverName& name : atomic_write_leftovers(file)) names.push_back(std::move(name));
    }
    return remove_earlier_write_leftovers(folder, names, process_start_time());
}

void start_config_folder_sweep(const fs::path& config_path) {
    start_detached_thread("leftover-sweep", [config_path] { sweep_config_folder_leftovers(config_path); });
}

namespace {

constexpr std::string_view installed_mark_name = "installiert";

}  // namespace

void leave_installed_mark() {
    const auto folder = instance_folder();
    if (!folder) return;
    if (auto error = make_instance_folder(*folder)) {
        log_line("{}: {}", (*folder / installed_mark_name).string(), *error);
        return;
    }
    const fs::path mark = *folder / installed_mark_name;
    const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        log_line("{}: {}", mark.string(), std::strerror(errno));
        return;
    }
    ::close(fd);
}

bool take_installed_mark() {
    const auto folder = instance_folder();
    if (!folder) return false;
    std::error_code error;
    return fs::remove(*folder / installed_mark_name, error);
}

}  // namespace kvn
