#include "config/config_watch.h"

#include "config/config_load.h"
#include "config/policy.h"
#include "lib/channel.h"
#include "lib/thread.h"
#include "log/log.h"
#include "text/utf8.h"
#include "watch/inotify_tree_watcher.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvn {

namespace fs = std::filesystem;

// --- the publisher ---

struct ConfigPublisher::Subscription::Listeners {
    std::mutex mutex;  // guards the fields below
    std::map<std::uint64_t, std::shared_ptr<Listener>> listeners;
    std::uint64_t next_id = 1;
    std::thread::id delivering;  // the thread that runs the listeners just now
    std::mutex delivery;         // held while listeners run
};

ConfigPublisher::Subscription::Subscription(std::weak_ptr<Listeners> listeners, std::uint64_t id)
    : listeners_(std::move(listeners)), id_(id) {}

ConfigPublisher::Subscription::Subscription(Subscription&& other) noexcept
    : listeners_(std::move(other.listeners_)), id_(other.id_) {
    other.listeners_.reset();
}

ConfigPublisher::Subscription& ConfigPublisher::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        reset();
        listeners_ = std::move(other.listeners_);
        id_ = other.id_;
        other.listeners_.reset();
    }
    return *this;
}

void ConfigPublisher::Subscription::reset() {
    auto listeners = listeners_.lock();
    listeners_.reset();
    if (!listeners) return;
    bool from_listener;
    {
        std::lock_guard lock(listeners->mutex);
        listeners->listeners.erase(id_);
        from_listener = listeners->delivering == std::this_thread::get_id();
    }
    // Waits for a delivery that may still be running this listener.
    if (!from_listener) std::lock_guard wait(listeners->delivery);
}

ConfigPublisher::ConfigPublisher() : listeners_(std::make_shared<Subscription::Listeners>()) {}
ConfigPublisher::~ConfigPublisher() = default;

ConfigPublisher::Published ConfigPublisher::current() const {
    std::lock_guard lock(mutex_);
    return published_;
}

void ConfigPublisher::publish(std::uint64_t generation, std::shared_ptr<const Config> config) {
    Published published;
    published.generation = generation;
    published.config = std::move(config);
    publish(std::move(published));
}

void ConfigPublisher::publish(Published published) {
    const Published snapshot = std::move(published);
    {
        std::lock_guard lock(mutex_);
        published_ = snapshot;
    }
    std::lock_guard delivery(listeners_->delivery);
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Listener>>> listeners;
    {
        std::lock_guard lock(listeners_->mutex);
        listeners_->delivering = std::this_thread::get_id();
        listeners.assign(listeners_->listeners.begin(), listeners_->listeners.end());
    }
    for (const auto& [id, listener] : listeners) {
        {
            // One listener may drop another.
            std::lock_guard lock(listeners_->mutex);
            if (!listeners_->listeners.contains(id)) continue;
        }
        (*listener)(snapshot);
    }
    std::lock_guard lock(listeners_->mutex);
    listeners_->delivering = {};
}

ConfigPublisher::Subscription ConfigPublisher::subscribe(Listener listener) {
    std::lock_guard lock(listeners_->mutex);
    const std::uint64_t id = listeners_->next_id++;
    listeners_->listeners.emplace(id, std::make_shared<Listener>(std::move(listener)));
    return Subscription(listeners_, id);
}

// --- the watcher ---

ConfigWatchState::ConfigWatchState() = default;
ConfigWatchState::~ConfigWatchState() = default;

bool ConfigWatchState::watching() const {
    std::lock_guard lock(watcher_mutex);
    return watcher != nullptr;
}

namespace {

struct ChangeSignal {
    bool config = false;
    bool policy = false;
};

}  // namespace

void config_watch_main(const fs::path& config_path, std::weak_ptr<ConfigWatchState> state,
                       const ConfigWatchOptions& options) {
    const fs::path folder = config_path.parent_path();
    const std::string name = config_path.filename().native();
    if (folder.empty() || name.empty()) return;

    const fs::path policy_folder = options.policy_path.parent_path();
    const std::string policy_name = options.policy_path.filename().native();
    const bool own_policy_folder = !policy_folder.empty() && !policy_name.empty() && policy_folder != folder;

    auto [sender, receiver] = make_channel<ChangeSignal>();
    // The handler holds the only sender: dropping the watcher closes the channel.
    InotifyOptions watch_options;
    watch_options.thread_name = "config-notify";
    watch_options.finished_writes = true;  // an editor that writes in place is done at the close
    auto watcher = InotifyTreeWatcher::create(
        [sender = std::move(sender), name, folder, policy_folder, policy_name](const WatchResult& event) {
            if (!event.has_value()) return;
            const WatchEvent& change = *event;
            if (change.kind == WatchEventKind::access) return;
            if (change.rescan) {
                sender.send({true, true});
                return;
            }
            ChangeSignal signal;
            for (const fs::path& path : change.paths) {
                const std::string file = path.filename().native();
                // Editors may write the name in another case.
                if (path.parent_path() == folder && equal_ignoring_ascii_case(file, name)) signal.config = true;
                // The policy's folder may be watched at a link's target, or through its parent.
                if (file == policy_name || file == policy_folder.filename().native()) signal.policy = true;
            }
            if (signal.config || signal.policy) sender.send(signal);
        },
        std::move(watch_options));
    std::optional<std::string> failure;
    if (!watcher) {
        failure = std::move(watcher.error());
    } else if (auto watched = (*watcher)->watch(folder, false); !watched) {
        failure = std::move(watched.error().message);
    }
    if (failure) {
        log_line("Änderungen an {} werden nicht bemerkt: {}", config_path.string(), *failure);
        return;
    }
    // Most machines have no policy folder: one that cannot be watched is no news, its parent
    // is watched for it instead. A link to the folder is watched at its target.
    const fs::path policy_parent = policy_folder.parent_path();
    const bool parent_holds_config = folder.native().starts_with(policy_parent.native());
    fs::path policy_watch;
    const auto watch_policy_folder = [&](InotifyTreeWatcher& into) {
        if (!own_policy_folder || (!policy_watch.empty() && into.watches(policy_watch))) return;
        std::error_code error;
        if (fs::path target = fs::canonical(policy_folder, error); !error && fs::is_directory(target, error)) {
            if (!parent_holds_config) into.unwatch(policy_parent);
            if (into.watch(target, false)) {
                policy_watch = std::move(target);
                return;
            }
        }
        policy_watch.clear();
        if (!into.watches(policy_parent)) (void)into.watch(policy_parent, false);
    };
    watch_policy_folder(**watcher);
    Policy policy = options.policy ? *options.policy : read_policy_file(options.policy_path);
    // The policy given may have changed before its folder was watched: compared once at once.
    bool unwatched_change = options.policy != nullptr;
    if (auto owner = state.lock()) {
        std::lock_guard lock(owner->watcher_mutex);
        owner->watcher = std::move(*watcher);
    } else {
        return;
    }

    std::uint64_t generation = 0;
    // Why the file was last not taken: the same damage is told once, not at every change.
    std::optional<std::string> refused;
    // A changed policy not yet published, as config.toml could not be taken.
    bool policy_changed = false;
    const auto handled = [&state] {
        if (auto owner = state.lock()) owner->bursts_handled.fetch_add(1);
    };
    for (;;) {
        ChangeSignal burst;
        if (std::exchange(unwatched_change, false)) {
            burst.policy = true;
        } else if (auto signal = receiver.recv()) {
            burst = *signal.value;
        } else {
            break;
        }
        // One reload per burst: a save through a temporary file and a rename gives several.
        for (;;) {
            auto next = receiver.recv_timeout(options.quiet_period);
            if (next.status != RecvStatus::ok) break;
            burst.config = burst.config || next.value->config;
            burst.policy = burst.policy || next.value->policy;
        }
        if (burst.policy) {
            if (auto owner = state.lock()) {
                std::lock_guard lock(owner->watcher_mutex);
                if (owner->watcher) watch_policy_folder(*owner->watcher);
            } else {
                return;
            }
            Policy read = read_policy_file(options.policy_path);
            policy_changed = policy_changed || read != policy;
            policy = std::move(read);
            // Another file of the policy's folder, or the policy written again as it was.
            if (!policy_changed && !burst.config) {
                handled();
                continue;
            }
        }
        // Before the reading, which waits for the saves queued until then: what it holds.
        const std::uint64_t own_saves = options.own_saves ? options.own_saves->load(std::memory_order_acquire) : 0;
        auto loaded = load_config(config_path);
        if (!loaded) {
            // The last record stays in force.
            const IoError& error = loaded.error();
            if (refused != error.message) {
                refused = error.message;
                if (error.kind == IoErrorKind::not_found) {
                    log_line("config.toml gelöscht; die Einstellungen bleiben, wie sie waren");
                } else if (error.kind == IoErrorKind::invalid_data) {
                    log_line("config.toml fehlerhaft ({}), nicht übernommen; die Einstellungen bleiben, wie sie waren",
                             error.message);
                } else {
                    log_line("config.toml nicht lesbar ({}), nicht übernommen; die Einstellungen bleiben, wie sie waren",
                             error.message);
                }
            }
            handled();
            continue;
        }
        refused.reset();
        // Read anew at each change of config.toml, as the policy may have changed unseen.
        if (!burst.policy) policy = read_policy_file(options.policy_path);
        apply_policy(policy, *loaded);
        ++generation;
        auto owner = state.lock();
        if (!owner) return;
        ConfigPublisher::Published published;
        published.generation = generation;
        published.config = std::make_shared<const Config>(std::move(*loaded));
        published.policy = std::make_shared<const Policy>(policy);
        published.config_changed = burst.config;
        published.own_saves = own_saves;
        policy_changed = false;
        owner->published.publish(std::move(published));
        owner->bursts_handled.fetch_add(1);
    }
}

std::optional<std::thread> start_config_watch(const fs::path& config_path,
                                              const std::shared_ptr<ConfigWatchState>& state,
                                              ConfigWatchOptions options) {
    std::weak_ptr<ConfigWatchState> weak = state;
    return start_named_thread("config-watch", [config_path, weak, options = std::move(options)] {
        config_watch_main(config_path, weak, options);
    });
}

}  // namespace kvn
