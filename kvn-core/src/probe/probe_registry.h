#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "lib/guarded.h"
#include "lib/path_key.h"
#include "probe/probe_answer.h"

namespace kvn {

class StuckProbes;

// Called on the "probe-again" thread with the prefix that answers again.
using AnsweredCallback = std::function<void(const std::filesystem::path&)>;

// The drives (prefixes) that did not answer, each re-checked in the background by its own
// "probe-again" thread until it answers. One per process; the "probe-again" threads hold
// it only weakly.
class ProbeRegistry {
public:
    static std::shared_ptr<ProbeRegistry> create(ProbeFunction probe = probe_metadata,
                                                 LocalTest local_test = is_local_path,
                                                 ProbeTimings timings = {});
    ~ProbeRegistry();
    ProbeRegistry(const ProbeRegistry&) = delete;
    ProbeRegistry& operator=(const ProbeRegistry&) = delete;

    const SharedProbe& probe() const { return probe_; }
    bool local_test(const std::filesystem::path& path) const { return local_test_ ? local_test_(path) : true; }
    const ProbeTimings& timings() const { return timings_; }
    const std::shared_ptr<StuckProbes>& stuck() const { return stuck_; }

    bool is_pending(const std::filesystem::path& path) const;
    // One flag per path, under one lock.
    std::vector<bool> pending_flags(const std::vector<std::filesystem::path>& paths) const;
    std::vector<std::filesystem::path> pending_paths() const;

    // Sets the callback unless one is set already (the first one stays).
    void install_on_answered(AnsweredCallback callback);

    // Blocked "probe" threads under the prefix `key`.
    std::size_t stuck_probes(const std::filesystem::path& key) const;

    // Per key, under one lock: whether paths under it get `no_answer` without a thread
    // because the key is pending, or because too many probe threads are blocked on it. The
    // latter keys (not pending) are also flagged in `over_limit`.
    std::vector<bool> skip_flags(const std::vector<PathKey>& keys, std::vector<bool>& over_limit) const;

    struct Life;  // shared with the "probe-again" threads; wakes them when the registry goes

private:
    ProbeRegistry(ProbeFunction probe, LocalTest local_test, ProbeTimings timings);

    friend void probe_again(const std::shared_ptr<ProbeRegistry>&, const std::filesystem::path&,
                            const std::filesystem::path&);
    friend struct RecheckThread;

    bool remove_pending(const PathKey& key);
    std::shared_ptr<const AnsweredCallback> on_answered() const;

    SharedProbe probe_;
    LocalTest local_test_;
    ProbeTimings timings_;
    std::shared_ptr<StuckProbes> stuck_;
    std::shared_ptr<Life> life_;

    struct State {
        std::unordered_set<PathKey> pending;
        std::shared_ptr<const AnsweredCallback> on_answered;
    };
    mutable Guarded<State, LockRank::probe_registry, std::mutex> state_;  // never held while probing
};

// Marks the prefix `key` pending and starts its "probe-again" thread, which asks
// `probe_path` (a path under `key` that hung) until it answers; the prefix stays pending
// until then. Nothing happens while `key` is pending already.
void probe_again(const std::shared_ptr<ProbeRegistry>& registry, const std::filesystem::path& key,
                 const std::filesystem::path& probe_path);

// The same for a single path that is both the key and the path asked (a hanging preview).
void probe_again(const std::shared_ptr<ProbeRegistry>& registry, const std::filesystem::path& path);

}  // namespace kvn
