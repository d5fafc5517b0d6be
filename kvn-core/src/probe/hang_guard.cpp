/*
 * Probes lists of paths without letting a hanging drive hold up the caller past its limit. A long
 * list is cut into chunks, and each chunk groups its paths by drive prefix and gives each group a
 * detached thread. Answers come back over one channel per chunk, and the waiting loop moves a
 * group's deadline on with each answer or gives the group up. The registry variants first filter
 * out prefixes that do not answer and report those that time out. A path without an answer keeps a
 * default-constructed one.
 */
#include "probe/hang_guard.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "entry/menu_entry.h"
#include "io/idle_io.h"
#include "lib/channel.h"
#include "lib/path_key.h"
#include "lib/thread_budget.h"
#include "log/log.h"
#include "probe/probe_registry.h"
#include "probe/probe_thread.h"
#include "probe/stuck_probes.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

namespace {

struct ProbeMessage {
    std::size_t group;
    std::size_t index;
    ProbeAnswer answer;
};

struct ProbeGroup {
    PathKey key;
    fs::path key_path;
    std::vector<std::size_t> items;
    std::optional<steady_clock::time_point> deadline;
    // The item whose answer is awaited; it equals the number of answers received, as the thread
    // sends them in item order.
    std::size_t position = 0;
    std::shared_ptr<StuckProbes::Ticket> ticket;
};

// Everything a "probe" thread touches, owned by the thread: it may outlive its caller.
struct GroupJob {
    std::vector<std::pair<std::size_t, fs::path>> items;
    SharedProbe probe;
    std::size_t group;
    Sender<ProbeMessage> sender;
    std::optional<StuckProbes::Release> release;
};

// Compares with the room left on the clock before adding, since the sum itself could overflow; a
// limit such as nanoseconds::max() gives nothing, meaning no deadline. A negative limit counts as
// zero.
std::optional<steady_clock::time_point> deadline_after(std::chrono::nanoseconds allowed) {
    auto now = steady_clock::now();
    if (allowed < std::chrono::nanoseconds::zero()) allowed = std::chrono::nanoseconds::zero();
    if (allowed > steady_clock::time_point::max() - now) return std::nullopt;
    return now + allowed;
}

std::vector<ProbeAnswer> run_chunk(const ProbeContext& context, const std::vector<fs::path>& paths) {
    IdleIoScope idle(context.idle_io);
    return probe_group_worker(context, paths);
}

}  // namespace

std::vector<ProbeAnswer> probe_group_worker(const ProbeContext& context, const std::vector<fs::path>& paths) {
    std::vector<ProbeGroup> groups;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        fs::path key_path = drive_prefix(paths[i]);
        PathKey key(key_path);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const ProbeGroup& g) { return g.key == key; });
        if (it == groups.end()) {
            groups.push_back(ProbeGroup{std::move(key), std::move(key_path), {}, std::nullopt, 0, nullptr});
            it = groups.end() - 1;
        }
        it->items.push_back(i);
    }
    if (groups.empty()) return {};

    auto [sender, receiver] = make_channel<ProbeMessage>();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        auto job = std::make_shared<GroupJob>();
        for (std::size_t index : groups[g].items) job->items.emplace_back(index, paths[index]);
        job->probe = context.probe;
        job->group = g;
        job->sender = sender;
        if (context.stuck) {
            groups[g].ticket = context.stuck->begin(groups[g].key);
            // The job keeps this until its thread is done, even long after the caller has given
            // the group up; a job whose thread never starts drops it when the job itself is
            // destroyed.
            job->release.emplace(groups[g].ticket);
        }
        // A group whose thread does not start expires at its deadline like a hung one.
        start_probe_thread("probe", [job] {
            for (auto& [index, path] : job->items) {
                if (!job->sender.send(ProbeMessage{job->group, index, (*job->probe)(path)})) break;
            }
            job->sender.reset();
            job->release.reset();
        });
    }
    // Only the jobs' senders may remain: with this copy alive the channel would never report
    // disconnected, and a group without a deadline whose thread never started would be waited for
    // forever.
    sender.reset();

    // Set after the last launch, so that starting threads does not use up the first groups' time.
    // The limit covers one path at a time: three paths at 2 s each may keep a group waiting for
    // almost 6 s.
    for (auto& group : groups) group.deadline = deadline_after(context.allowed(paths[group.items.front()]));

    std::vector<ProbeAnswer> answers(paths.size());
    std::vector<std::size_t> active(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) active[g] = g;

    while (!active.empty()) {
        std::optional<steady_clock::time_point> earliest;
        for (std::size_t g : active) {
            if (groups[g].deadline && (!earliest || *groups[g].deadline < *earliest)) earliest = groups[g].deadline;
        }
        auto got = earliest ? receiver.recv_until(*earliest) : receiver.recv();
        if (got.status == RecvStatus::ok) {
            ProbeMessage& message = *got.value;
            auto at = std::find(active.begin(), active.end(), message.group);
            if (at == active.end()) continue;  // late answer of an expired group
            ProbeGroup& group = groups[message.group];
            answers[message.index] = std::move(message.answer);
            if (++group.position < group.items.size()) {
                group.deadline = deadline_after(context.allowed(paths[group.items[group.position]]));
            } else {
                active.erase(at);
            }
        } else if (got.status == RecvStatus::timeout) {
            auto now = steady_clock::now();
            std::vector<std::size_t> still;
            for (std::size_t g : active) {
                ProbeGroup& group = groups[g];
                if (group.deadline && *group.deadline <= now) {
                    if (group.ticket) group.ticket->abandon();
                    // Answers arrive in item order, so `position` names the path the group is
                    // stuck on; the paths after it stay unanswered as well.
                    if (context.unanswered) context.unanswered(group.key_path, paths[group.items[group.position]]);
                } else {
                    still.push_back(g);
                }
            }
            active.swap(still);
        } else {
            break;  // every "probe" thread has ended or never started
        }
    }
    return answers;
}

// Rounds the chunk size up, so the last chunk takes what is left. With a budget of 8, 1000 paths
// give 3 parts of size 334: [0, 334), [334, 668) and [668, 1000). 511 paths stay in one chunk, as
// does any non-empty list with a budget of 0 or 1.
std::vector<std::pair<std::size_t, std::size_t>> probe_chunks(std::size_t count, std::size_t budget) {
    std::size_t parts = std::min(budget, count / 256);
    if (parts < 2) {
        if (count == 0) return {};
        return {{0, count}};
    }
    std::size_t size = (count + parts - 1) / parts;
    std::vector<std::pair<std::size_t, std::size_t>> chunks;
    for (std::size_t begin = 0; begin < count; begin += size) chunks.emplace_back(begin, std::min(count, begin + size));
    return chunks;
}

// Chunks are cut by position and not by drive, so a prefix can occur in several of them and then
// gets a thread in each. The context's `allowed` and `unanswered` may therefore run on several
// threads at the same time.
std::vector<ProbeAnswer> probe_batch(const ProbeContext& context, const std::vector<fs::path>& paths,
                                     std::size_t budget) {
    auto chunks = probe_chunks(paths.size(), budget);
    if (chunks.size() < 2) return run_chunk(context, paths);

    std::vector<std::vector<fs::path>> inputs;
    for (auto [begin, end] : chunks) {
        inputs.emplace_back(paths.begin() + static_cast<std::ptrdiff_t>(begin),
                            paths.begin() + static_cast<std::ptrdiff_t>(end));
    }
    // Sized before the helpers start: each thread writes only its own element, so no lock is
    // needed.
    std::vector<std::vector<ProbeAnswer>> outputs(chunks.size());
    // Joined before this call returns, so they may use the locals.
    std::vector<std::optional<std::thread>> helpers(chunks.size());
    for (std::size_t c = 1; c < chunks.size(); ++c) {
        helpers[c] = start_joined_probe_thread("probe-wait", [&, c] { outputs[c] = run_chunk(context, inputs[c]); });
    }
    outputs[0] = run_chunk(context, inputs[0]);
    for (std::size_t c = 1; c < chunks.size(); ++c) {
        if (helpers[c]) {
            helpers[c]->join();
        } else {
            outputs[c] = run_chunk(context, inputs[c]);
        }
    }
    std::vector<ProbeAnswer> answers;
    answers.reserve(paths.size());
    for (auto& out : outputs) std::move(out.begin(), out.end(), std::back_inserter(answers));
    return answers;
}

std::vector<ProbeAnswer> probe_wait_items(const std::shared_ptr<ProbeRegistry>& registry,
                                          const std::vector<fs::path>& paths, std::chrono::nanoseconds allowed,
                                          bool idle_io) {
    std::vector<PathKey> keys;
    keys.reserve(paths.size());
    for (const auto& path : paths) keys.emplace_back(drive_prefix(path));
    std::vector<bool> over_limit;
    std::vector<bool> skip = registry->skip_flags(keys, over_limit);

    std::vector<std::size_t> picked;
    std::vector<fs::path> batch;
    // A prefix that is not pending but still ties up too many blocked threads is reported
    // again, so the re-check runs and the folder cache sees it as pending.
    std::vector<std::pair<fs::path, fs::path>> report;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!skip[i]) {
            picked.push_back(i);
            batch.push_back(paths[i]);
        } else if (over_limit[i]) {
            fs::path key = keys[i].path();
            bool seen = std::any_of(report.begin(), report.end(), [&](const auto& r) { return PathKey(r.first) == keys[i]; });
            if (!seen) report.emplace_back(std::move(key), paths[i]);
        }
    }
    // Comes before the early return below, so a call whose paths are all skipped still reports its
    // prefixes.
    for (const auto& [key, path] : report) probe_again(registry, key, path);

    std::vector<ProbeAnswer> answers(paths.size());
    if (picked.empty()) return answers;

    std::chrono::nanoseconds local_minimum = registry->timings().local_minimum;
    ProbeContext context;
    context.probe = registry->probe();
    // The raw pointer here and the reference in `unanswered` are enough because only the waiting
    // threads call these functions, and they are done when probe_batch returns; the detached
    // threads do not use them. A local prefix gets at least the local minimum: with 50 ms allowed
    // and a minimum of 200 ms, its paths get 200 ms each.
    context.allowed = [registry = registry.get(), allowed, local_minimum](const fs::path& path) {
        return registry->local_test(drive_prefix(path)) ? std::max(allowed, local_minimum) : allowed;
    };
    context.unanswered = [&registry](const fs::path& key, const fs::path& hung) { probe_again(registry, key, hung); };
    context.idle_io = idle_io;
    context.stuck = registry->stuck();

    auto got = probe_batch(context, batch, helper_thread_budget());
    // `got` follows `picked`: if the second of three paths is skipped, `picked` is {0, 2} and
    // got[1] goes to answers[2].
    for (std::size_t k = 0; k < picked.size(); ++k) answers[picked[k]] = std::move(got[k]);
    return answers;
}

ProbeItemsFn probe_items_callback(std::shared_ptr<ProbeRegistry> registry, std::chrono::nanoseconds allowed,
                                  bool idle_io) {
    return [registry = std::move(registry), allowed, idle_io](const std::vector<fs::path>& paths) {
        return probe_wait_items(registry, paths, allowed, idle_io);
    };
}

ProbeItemsFn probe_items_callback_fixed(std::shared_ptr<ProbeRegistry> registry) {
    // Read before the registry is moved away in the next statement; the callback keeps this value
    // for all its calls.
    std::chrono::nanoseconds allowed = registry->timings().fixed_limit;
    return probe_items_callback(std::move(registry), allowed);
}

std::vector<ProbeAnswer> probe_paths_parallel(const std::vector<fs::path>& paths, SharedProbe probe,
                                              const ProbeTimings& timings) {
    ProbeContext context;
    context.probe = probe ? std::move(probe) : std::make_shared<const ProbeFunction>(probe_metadata);
    std::chrono::nanoseconds allowed = timings.fixed_limit;
    context.allowed = [allowed](const fs::path&) { return allowed; };
    context.unanswered = [](const fs::path& key, const fs::path&) {
        log_line("Laufwerk antwortet nicht: {}", key.string());
    };
    return probe_batch(context, paths, helper_thread_budget());
}

// Shortens a drive path such as \\?\C:\data to C:\data, and turns \\?\UNC\host\share into
// \\host\share. The UNC form must be valid UTF-8, otherwise the path comes back as it is. `view`
// points into `path`, so `path` must stay unchanged until the result is built.
fs::path display_path(fs::path path) {
    const std::string& text = path.native();
    static constexpr std::string_view verbatim = "\\\\?\\";
    static constexpr std::string_view verbatim_unc = "\\\\?\\UNC\\";
    std::string_view view(text);
    if (view.size() >= 8 && view.starts_with(verbatim_unc) && is_valid_utf8(view)) {
        return fs::path("\\\\" + std::string(view.substr(8)));
    }
    if (view.size() >= 4 && view.starts_with(verbatim) && view.size() >= 6 && view[5] == ':') {
        return fs::path(std::string(view.substr(4)));
    }
    return path;
}

}  // namespace kvn
