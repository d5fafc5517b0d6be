/*
 * Keeps the set of path prefixes that did not answer and re-checks each in the background until it
 * does. probe_again() marks a key pending and starts a "probe-again" thread; its
 * RecheckThread::run() asks through separate "probe" threads, so a hanging call blocks one of
 * those and not the loop. An answer takes the key out of the set and then calls the installed
 * callback. The threads hold the registry weakly and share its Life, through which the destructor
 * wakes and ends them.
 */
#include "probe/probe_registry.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <optional>
#include <string_view>

#include "lib/channel.h"
#include "log/log.h"
#include "probe/probe_thread.h"
#include "probe/stuck_probes.h"

namespace kvn {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

// Blocks for as long as the file system does, so it is the part that has to run on a thread its
// caller can give up on.
ProbeAnswer probe_metadata(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return ProbeAnswer::from_metadata(st);
    return ProbeAnswer::from_error(std::error_code(errno, std::generic_category()));
}

// Compares text only and never asks the file system, so it cannot hang itself: "/mnt/usb" gives
// false, "/home/x" true.
bool is_local_path(const fs::path& path) {
    if (path.empty() || !path.is_absolute()) return false;
    // Plain texts, so a "probe" thread never touches a destroyed static at exit.
    static constexpr std::array<std::string_view, 7> mount_roots = {
        "/Volumes", "/Network", "/net", "/mnt", "/media", "/run/media", "/smb"};
    PathKey key(path);
    for (std::string_view root : mount_roots) {
        if (key.is_at_or_below(PathKey(root))) return false;
    }
    return true;
}

// Held by shared pointer on both sides, so a sleeping thread can still use the mutex and condition
// after the registry is destroyed.
struct ProbeRegistry::Life {
    std::mutex mutex;
    std::condition_variable wake;
    bool gone = false;
};

// The body of a "probe-again" thread and everything it owns.
struct RecheckThread {
    // One try, owned by its "probe" thread.
    struct TryJob {
        // The job has its own share of the probe, because a hung thread may outlast both the
        // re-check loop and the registry.
        SharedProbe probe;
        fs::path path;
        Sender<ProbeAnswer> sender;
        StuckProbes::Release release;

        TryJob(SharedProbe p, fs::path target, Sender<ProbeAnswer> s, std::shared_ptr<StuckProbes::Ticket> ticket)
            : probe(std::move(p)), path(std::move(target)), sender(std::move(s)), release(std::move(ticket)) {}
    };

    // A strong pointer here would keep the registry alive, and the destructor that ends this
    // thread would never run.
    std::weak_ptr<ProbeRegistry> registry;
    SharedProbe probe;
    // `key` is the prefix that is pending and whose blocked threads are counted; `probe_path` is
    // the path actually asked.
    fs::path key;
    fs::path probe_path;
    std::chrono::nanoseconds try_wait;
    std::chrono::nanoseconds interval;
    std::shared_ptr<ProbeRegistry::Life> life;
    std::shared_ptr<StuckProbes> stuck;
    std::size_t max_stuck;

    void run() {
        // An earlier try whose "probe" thread has not answered yet: while it hangs, no new
        // try starts, so a dead drive ties up one thread here, not one per pause.
        std::optional<Receiver<ProbeAnswer>> earlier;
        for (;;) {
            // Anything but `empty` means the earlier try is over. Its late answer is not used; a
            // fresh try has to answer within the wait.
            bool try_now = !earlier || earlier->try_recv().status != RecvStatus::empty;
            // Blocked threads of earlier reads count too: past the bound, wait for one of
            // them to return before asking again.
            if (try_now && stuck->count(PathKey(key)) >= max_stuck) try_now = false;
            if (try_now) {
                auto [sender, receiver] = make_channel<ProbeAnswer>();
                auto ticket = stuck->begin(PathKey(key));
                auto job = std::make_shared<TryJob>(probe, probe_path, std::move(sender), ticket);
                start_probe_thread("probe", [job] {
                    job->sender.send((*job->probe)(job->path));
                    job->sender.reset();
                });
                job.reset();  // the thread's copy is the only sender now
                auto got = receiver.recv_until(deadline());
                // An error answer counts too: the drive responded, even if the path is missing.
                if (got.status == RecvStatus::ok) {
                    answered();
                    return;
                }
                if (got.status == RecvStatus::timeout) {
                    ticket->abandon();
                    // Keeping the receiver lets later rounds notice when this try finally returns.
                    earlier = std::move(receiver);
                } else {
                    // The channel ended without an answer, so no try is outstanding and the next
                    // round may ask again.
                    earlier.reset();
                }
            }
            // expired() turns true before the destructor has set `gone`, so the two tests together
            // cover the whole teardown.
            if (!pause() || registry.expired()) return;
        }
    }

    steady_clock::time_point deadline() const {
        auto now = steady_clock::now();
        // Adding a huge wait such as probe_no_limit would overflow the time point, so the deadline
        // is capped at the clock's maximum.
        if (try_wait > steady_clock::time_point::max() - now) return steady_clock::time_point::max();
        return now + try_wait;
    }

    // Sleeps for the interval; false once the registry is gone.
    bool pause() {
        std::unique_lock lock(life->mutex);
        if (interval > std::chrono::nanoseconds::zero()) {
            auto now = steady_clock::now();
            auto until = interval > steady_clock::time_point::max() - now ? steady_clock::time_point::max()
                                                                           : now + interval;
            // The predicate covers spurious wake-ups and a notification sent before the wait
            // began. An interval of zero skips the sleep but still reports `gone`.
            life->wake.wait_until(lock, until, [&] { return life->gone; });
        }
        return !life->gone;
    }

    void answered() {
        // Keeps the registry alive until the callback has returned.
        auto owner = registry.lock();
        if (!owner) return;
        // Removed before the callback runs, so a callback that looks at the prefix no longer finds
        // it pending.
        owner->remove_pending(PathKey(key));
        log_line("Laufwerk antwortet wieder: {}", key.string());
        if (auto callback = owner->on_answered()) (*callback)(key);
    }
};

ProbeRegistry::ProbeRegistry(ProbeFunction probe, LocalTest local_test, ProbeTimings timings)
    : probe_(std::make_shared<const ProbeFunction>(std::move(probe))),
      local_test_(std::move(local_test)),
      timings_(timings),
      stuck_(StuckProbes::create()),
      life_(std::make_shared<Life>()) {}

std::shared_ptr<ProbeRegistry> ProbeRegistry::create(ProbeFunction probe, LocalTest local_test,
                                                     ProbeTimings timings) {
    // The constructor is private, which rules out std::make_shared here.
    return std::shared_ptr<ProbeRegistry>(new ProbeRegistry(std::move(probe), std::move(local_test), timings));
}

ProbeRegistry::~ProbeRegistry() {
    {
        // Set under the mutex, so a thread that has just tested `gone` and is about to sleep
        // cannot miss the notification. The threads are woken, not joined.
        std::lock_guard lock(life_->mutex);
        life_->gone = true;
    }
    life_->wake.notify_all();
}

bool ProbeRegistry::is_pending(const fs::path& path) const {
    PathKey key(path);
    // Only an equal key matches; a path below a pending prefix is not found here.
    return state_.write()->pending.contains(key);
}

std::vector<bool> ProbeRegistry::pending_flags(const std::vector<fs::path>& paths) const {
    // The keys are built before the lock is taken, to hold it only for the look-ups.
    std::vector<PathKey> keys(paths.begin(), paths.end());
    std::vector<bool> flags(paths.size());
    const auto state = state_.write();
    for (std::size_t i = 0; i < keys.size(); ++i) flags[i] = state->pending.contains(keys[i]);
    return flags;
}

std::vector<fs::path> ProbeRegistry::pending_paths() const {
    std::vector<fs::path> out;
    {
        const auto state = state_.write();
        for (const auto& key : state->pending) out.push_back(key.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

void ProbeRegistry::install_on_answered(AnsweredCallback callback) {
    auto shared = std::make_shared<const AnsweredCallback>(std::move(callback));
    auto state = state_.write();
    if (!state->on_answered) state->on_answered = std::move(shared);
}

std::shared_ptr<const AnsweredCallback> ProbeRegistry::on_answered() const {
    // Hands out a shared copy, so the callback can run without the lock held.
    return state_.write()->on_answered;
}

std::size_t ProbeRegistry::stuck_probes(const fs::path& key) const {
    return stuck_->count(PathKey(key));
}

std::vector<bool> ProbeRegistry::skip_flags(const std::vector<PathKey>& keys, std::vector<bool>& over_limit) const {
    std::vector<bool> skip(keys.size());
    over_limit.assign(keys.size(), false);
    // A batch has few distinct prefixes; look each up once.
    std::vector<std::pair<const PathKey*, std::pair<bool, bool>>> seen;
    const auto state = state_.write();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return *s.first == keys[i]; });
        if (it == seen.end()) {
            bool pending = state->pending.contains(keys[i]);
            // Pending wins over the limit. With a limit of 4, a key with 4 blocked threads that is
            // not pending gets skip and over_limit; with 3 it gets neither; a pending key gets
            // skip alone.
            bool over = !pending && stuck_->count(keys[i]) >= timings_.max_stuck_per_prefix;
            seen.push_back({&keys[i], {pending || over, over}});
            it = seen.end() - 1;
        }
        skip[i] = it->second.first;
        over_limit[i] = it->second.second;
    }
    return skip;
}

bool ProbeRegistry::remove_pending(const PathKey& key) {
    return state_.write()->pending.erase(key) > 0;
}

void probe_again(const std::shared_ptr<ProbeRegistry>& registry, const fs::path& key, const fs::path& probe_path) {
    {
        // Test and insertion are one step under the lock, so of several callers reporting the same
        // key only one starts a thread. The lock is released before logging and starting it.
        if (!registry->state_.write()->pending.insert(PathKey(key)).second) return;
    }
    log_line("Laufwerk antwortet nicht: {}", key.string());
    // The values follow RecheckThread's member order; the try's wait and the pause share a type,
    // so swapping them would still compile.
    auto thread = std::make_shared<RecheckThread>(RecheckThread{
        registry, registry->probe_, key, probe_path, registry->timings_.recheck_try,
        registry->timings_.recheck_interval, registry->life_, registry->stuck_,
        registry->timings_.max_stuck_per_prefix});
    // Without the thread the prefix stays pending for the rest of the run.
    start_probe_thread("probe-again", [thread] { thread->run(); });
}

void probe_again(const std::shared_ptr<ProbeRegistry>& registry, const fs::path& path) {
    probe_again(registry, path, path);
}

}  // namespace kvn
