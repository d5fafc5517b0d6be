#pragma once

// A desktop platform for the folder-reading tests that notes, for every desktop entry it is
// asked to load, on which thread, at which I/O priority and with which step markers the
// reading threads stood at that moment.

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "io/idle_io.h"
#include "platform/platform.h"
#include "read/step_marker.h"

namespace kvn::test {

class RecordingPlatform final : public DesktopPlatform {
public:
    struct Load {
        std::filesystem::path path;
        std::string thread_name;
        int io_priority = -1;
        bool idle_flag = false;
        std::vector<StepSnapshot> board;  // the watched read's markers, when there is one
    };

    std::map<std::filesystem::path, DesktopEntryData> desktop_entries;
    std::set<std::filesystem::path> generic_icons;
    std::unordered_map<std::string, std::string> localized;
    std::chrono::microseconds load_delay{0};  // makes each desktop entry slow to read
    std::shared_ptr<StepBoard> board;         // snapshot at every load when set
    // After its first load, a thread other than a "read-help" one waits (10 s at most) until
    // a helper has loaded something, so that the helpers surely get a share.
    bool wait_for_helpers = false;

    std::vector<Load> loads() const {
        std::lock_guard lock(mutex_);
        return loads_;
    }

    bool own_icon(const std::filesystem::path&, std::string_view) const override { return false; }
    bool needs_generic_icon(const std::filesystem::path& path, std::string_view,
                            const std::optional<std::filesystem::path>&) const override {
        return generic_icons.contains(path);
    }
    std::unordered_map<std::string, std::string> folder_localized_names(const std::filesystem::path&) const override {
        return localized;
    }
    std::int64_t local_utc_offset(std::int64_t, std::uint32_t) const override { return 0; }
    bool is_network_path(const std::filesystem::path&) const override { return false; }
    std::vector<std::filesystem::path> list_drive_folders() const override { return {}; }
    bool desktop_shows_hidden_files() const override { return false; }

    std::optional<DesktopEntryData> load_desktop_entry(const std::filesystem::path& path) const override {
        Load load;
        load.path = path;
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        load.thread_name = name;
        load.io_priority = static_cast<int>(::syscall(SYS_ioprio_get, 1, 0));
        load.idle_flag = idle_io_thread();
        if (board) load.board = snapshot_board(*board);
        if (load_delay.count() > 0) std::this_thread::sleep_for(load_delay);
        {
            std::unique_lock lock(mutex_);
            const bool helper = load.thread_name == "read-help";
            if (wait_for_helpers && !helper && !loads_.empty()) {
                helper_loaded_.wait_for(lock, std::chrono::seconds(10), [this] { return helper_loads_ > 0; });
            }
            helper_loads_ += helper;
            loads_.push_back(std::move(load));
        }
        helper_loaded_.notify_all();
        auto it = desktop_entries.find(path);
        if (it == desktop_entries.end()) return std::nullopt;
        return it->second;
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable helper_loaded_;
    mutable int helper_loads_ = 0;
    mutable std::vector<Load> loads_;
};

}  // namespace kvn::test
