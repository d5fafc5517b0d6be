#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "probe/probe_answer.h"

namespace kvn {

class ProbeRegistry;
class StuckProbes;

// What a caller hands to probe_group_worker.
struct ProbeContext {
    SharedProbe probe;
    // Time one path may take; probe_no_limit (or anything that overflows the clock) waits
    // without limit.
    std::function<std::chrono::nanoseconds(const std::filesystem::path&)> allowed;
    // A group that did not answer in time: its drive prefix and the path it hung on.
    std::function<void(const std::filesystem::path& key, const std::filesystem::path& hung)> unanswered;
    // The caller reads at idle I/O priority; "probe-wait" threads take it over.
    bool idle_io = false;
    // Where abandoned "probe" threads are counted; none counts nothing.
    std::shared_ptr<StuckProbes> stuck;
};

// Probes `paths` with one detached "probe" thread per drive prefix and waits for each
// group only as long as allowed. Answers come back in input order.
std::vector<ProbeAnswer> probe_group_worker(const ProbeContext& context,
                                            const std::vector<std::filesystem::path>& paths);

// The consecutive [begin, end) chunks a batch of `count` paths is cut into: one chunk below
// 512 paths (at least 256 per chunk), never more than `budget`.
std::vector<std::pair<std::size_t, std::size_t>> probe_chunks(std::size_t count, std::size_t budget);

// Runs a batch cut by probe_chunks: the first chunk on the calling thread, the others on
// joined "probe-wait" threads. The callers pass helper_thread_budget().
std::vector<ProbeAnswer> probe_batch(const ProbeContext& context,
                                     const std::vector<std::filesystem::path>& paths,
                                     std::size_t budget);

// Probes the paths under the registry's guard: paths under a prefix that does not answer
// (pending, or with too many blocked probe threads) are `no_answer` at once, without a
// thread; groups that time out are reported to the registry's re-check.
std::vector<ProbeAnswer> probe_wait_items(const std::shared_ptr<ProbeRegistry>& registry,
                                          const std::vector<std::filesystem::path>& paths,
                                          std::chrono::nanoseconds allowed, bool idle_io = false);

using ProbeItemsFn = std::function<std::vector<ProbeAnswer>(const std::vector<std::filesystem::path>&)>;

// probe_wait_items with the read's own limit, for the folder reader.
ProbeItemsFn probe_items_callback(std::shared_ptr<ProbeRegistry> registry, std::chrono::nanoseconds allowed,
                                  bool idle_io = false);
// probe_wait_items with the registry's fixed limit (2 s), for in-place updates.
ProbeItemsFn probe_items_callback_fixed(std::shared_ptr<ProbeRegistry> registry);

// Probes without a registry, the fixed limit per path; logs groups that do not answer.
// The folder watcher uses it for the menu folders. `probe` defaults to probe_metadata.
std::vector<ProbeAnswer> probe_paths_parallel(const std::vector<std::filesystem::path>& paths,
                                              SharedProbe probe = nullptr, const ProbeTimings& timings = {});

// The path as logs and stored canonical paths show it: verbatim prefixes of the other
// platform's canonical form are dropped; every ordinary Linux path comes back unchanged.
std::filesystem::path display_path(std::filesystem::path path);

}  // namespace kvn
