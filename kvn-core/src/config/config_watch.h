#pragma once

// Noticing outside changes of config.toml: a thread "config-watch" reloads the file after
// each burst of changes of it or of the policy, lays the policy over it and publishes the
// record as a whole.

#include "config/config.h"
#include "config/policy.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace kvn {

class InotifyTreeWatcher;

// The configuration in force, shared read-only and replaced as a whole. Readers either ask
// for the current record (and compare its generation with the last one they used) or
// subscribe to be told of every new one.
class ConfigPublisher {
public:
    struct Published {
        std::uint64_t generation = 0;  // 0: nothing published yet
        std::shared_ptr<const Config> config;
        // The policy laid over `config`, so that its readers need not read the file again.
        std::shared_ptr<const Policy> policy;
        bool config_changed = true;  // false: only the policy changed
        // The program's own saves queued before this reading began (`ConfigWatchOptions::own_saves`):
        // it holds each of them.
        std::uint64_t own_saves = 0;
    };
    using Listener = std::function<void(const Published&)>;

    // Unsubscribes when dropped; once that returns, the listener is not running and is
    // never called again (unless it is dropped from inside the listener itself).
    class Subscription {
    public:
        Subscription() = default;
        ~Subscription() { reset(); }
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        void reset();

    private:
        friend class ConfigPublisher;
        struct Listeners;
        Subscription(std::weak_ptr<Listeners> listeners, std::uint64_t id);
        std::weak_ptr<Listeners> listeners_;
        std::uint64_t id_ = 0;
    };

    ConfigPublisher();
    ~ConfigPublisher();
    ConfigPublisher(const ConfigPublisher&) = delete;
    ConfigPublisher& operator=(const ConfigPublisher&) = delete;

    Published current() const;

    // Replaces the record and then tells every listener, on the calling thread, without
    // holding the record's lock.
    void publish(std::uint64_t generation, std::shared_ptr<const Config> config);
    void publish(Published published);

    // `listener` runs on the publishing thread: hand user-interface work on to the main
    // thread from there.
    [[nodiscard]] Subscription subscribe(Listener listener);

private:
    mutable std::mutex mutex_;  // guards `published_`
    Published published_;
    std::shared_ptr<Subscription::Listeners> listeners_;
};

// Shared between the application state, which owns it, and the watcher thread, which only
// holds it weakly and ends once it is gone.
struct ConfigWatchState {
    ConfigWatchState();
    ~ConfigWatchState();

    // True once the folder of config.toml is watched.
    bool watching() const;

    mutable std::mutex watcher_mutex;
    std::unique_ptr<InotifyTreeWatcher> watcher;
    ConfigPublisher published;
    // Bursts of changes taken in, published or not: what a wait for "nothing new" waits on.
    std::atomic<std::uint64_t> bursts_handled{0};
};

std::filesystem::path system_policy_path();

struct ConfigWatchOptions {
    // Quiet time after the last change of a burst before the file is read.
    std::chrono::milliseconds quiet_period{100};
    std::filesystem::path policy_path = system_policy_path();
    // The policy in force when the watch starts; none: the one read then.
    std::shared_ptr<const Policy> policy;
    // Raised by the program after each save of config.toml it queues itself; none: no count.
    std::shared_ptr<const std::atomic<std::uint64_t>> own_saves;
};

// The body of "config-watch". The policy's folder is watched as well (its parent while it is
// missing): a changed policy is published with config.toml read again. A file it cannot take
// (damaged, unreadable, deleted) leaves the last record in force and is told in the log once
// for each new reason.
void config_watch_main(const std::filesystem::path& config_path, std::weak_ptr<ConfigWatchState> state,
                       const ConfigWatchOptions& options = {});

// Starts "config-watch" for `config_path`; nothing when the thread cannot start (logged).
// The thread ends by itself once `state` is dropped.
std::optional<std::thread> start_config_watch(const std::filesystem::path& config_path,
                                              const std::shared_ptr<ConfigWatchState>& state,
                                              ConfigWatchOptions options = {});

}  // namespace kvn
