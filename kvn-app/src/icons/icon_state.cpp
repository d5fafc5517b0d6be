/*
 * Keeps the books for icon loads: requests wait in one queue per location, run there up to a
 * worker limit, and end as a cached picture or a timed failure. A request goes from waiting to
 * running, then leaves with its answer through finish_icon_job or drop_icon_job; one that hangs
 * moves to stuck until it answers. Each path that frees a place calls start_icon_workers again,
 * which also removes a location once it holds no job. The functions share one IconState and take
 * no lock, so calls must not overlap. A failure stays recorded until a picture arrives for its key
 * or the table is trimmed.
 */
#include "icons/icon_state.h"

#include <algorithm>

#include "entry/menu_entry.h"
#include "log/log.h"
#include "run/cpu_count.h"

namespace kvn {

namespace {

// The text logged by give_up_stuck_icon_jobs names these 10 s literally, so the two have to change
// together.
constexpr auto icon_give_up_after = std::chrono::seconds(10);
// Trimming goes down to 1500, not 2000, so that a full table is not sorted again at each new
// failure: entry 2001 drops 501, then 500 more fit before the next sort.
constexpr std::size_t icon_failure_table_most = 2000;
constexpr std::size_t icon_failure_table_keep = 1500;

// Ends the life of the LocationJobs entry, so a reference to it must not be used after this call.
// Stuck jobs keep the entry alive, as their late answers still look for their job here.
void drop_empty_location(IconState& state, const std::string& location) {
    const auto it = state.icon_jobs.find(location);
    if (it == state.icon_jobs.end()) return;
    const LocationJobs& jobs = it->second;
    if (jobs.running.empty() && jobs.stuck.empty() && jobs.waiting.empty()) state.icon_jobs.erase(it);
}

// Searches by job number, not key: a given-up job and its later retry can carry the same key at
// one location.
bool remove_icon_job(std::vector<IconJob>& jobs, std::uint64_t job) {
    const auto it = std::ranges::find(jobs, job, &IconJob::job);
    if (it == jobs.end()) return false;
    jobs.erase(it);
    return true;
}

}  // namespace

std::uint32_t icon_worker_limit() { return allowed_cpu_count(); }

std::string icon_location_key(const std::filesystem::path& path) { return drive_prefix(path).native(); }

std::optional<QImage> icon_cache_get(IconState& state, const std::string& key) {
    const auto it = state.icon_cache.find(key);
    if (it == state.icon_cache.end()) return std::nullopt;
    // The counter only grows, so a larger stamp means a later use; trim_icon_cache orders by it.
    it->second.last_use = state.icon_use_counter++;
    return it->second.image;
}

bool icon_cache_touch(IconState& state, const std::string& key) {
    const auto it = state.icon_cache.find(key);
    if (it == state.icon_cache.end()) return false;
    it->second.last_use = state.icon_use_counter++;
    return true;
}

void icon_cache_insert(IconState& state, const std::string& key, QImage image) {
    state.icon_cache[key] = CachedIcon{std::move(image), state.icon_use_counter++};
}

void trim_icon_cache(IconState& state, std::size_t keep) {
    if (state.icon_cache.size() <= keep) return;
    // Sorted by stamp, oldest first. With 5 icons and `keep` 2 the loop runs for i = 0, 1 and 2,
    // which erases the three oldest and leaves the two used last.
    std::vector<std::pair<std::uint64_t, std::string>> by_use;
    by_use.reserve(state.icon_cache.size());
    for (const auto& [key, icon] : state.icon_cache) by_use.emplace_back(icon.last_use, key);
    std::ranges::sort(by_use);
    for (std::size_t i = 0; i + keep < by_use.size(); ++i) state.icon_cache.erase(by_use[i].second);
    // A recheck entry is of use only beside its cached icon, so those of the evicted icons go too.
    std::erase_if(state.icon_rechecks, [&](const auto& item) { return !state.icon_cache.contains(item.first); });
}

// A key without a recheck entry is not due: its cached icon is taken as final.
bool icon_recheck_due(const IconState& state, const std::string& key) {
    const auto it = state.icon_rechecks.find(key);
    return it != state.icon_rechecks.end() && it->second.showing != state.showings;
}

void queue_icon_request(IconState& state, IconRequest request) {
    // Taken before the request is moved into the queue, as its target path is gone afterwards. The
    // key is not entered into icons_in_flight here.
    std::string location = icon_location_key(request.target_path);
    state.icon_jobs[location].waiting.push_back(std::move(request));
    start_icon_workers(state, location);
}

void start_icon_workers(IconState& state, const std::string& location) {
    const auto it = state.icon_jobs.find(location);
    if (it == state.icon_jobs.end()) return;
    LocationJobs& jobs = it->second;
    // The limit counts running jobs of this location alone, so a slow location does not use up the
    // places of another. Stuck jobs are not counted.
    while (jobs.running.size() < state.worker_limit && !jobs.waiting.empty()) {
        IconRequest request = std::move(jobs.waiting.front());
        jobs.waiting.pop_front();
        const std::uint64_t job = ++state.job_counter;
        // Entered as running before the thread starts, so the job already holds its place and its
        // number can be found when the answer comes. The key is copied here because the request is
        // moved away below.
        jobs.running.push_back(IconJob{request.key, IconClock::now(), job});
        std::string error = "kein Starter";
        // A thread that does not start leaves its job running: the poll gives it up later.
        // An empty error: the starter reported the refusal itself.
        if (!state.start_worker.start_worker(std::move(request), location, job, error) && !error.empty()) {
            log_line("Thread {} nicht gestartet: {}", "icons", error);
        }
    }
    drop_empty_location(state, location);
}

void record_icon_failure(IconState& state, const std::string& key, std::string_view error, bool repeated,
                         IconClock::time_point now, std::optional<IconFileState> file) {
    const auto it = state.icon_failures.find(key);
    const std::uint32_t before = it == state.icon_failures.end() ? 0 : it->second.failures;
    // Logs the first failure of a key, and later ones only when they name a picture other than the
    // recorded one. A failure without a file, such as a given-up job, is not logged again.
    if (it == state.icon_failures.end() || (file && it->second.file != file)) {
        if (error.empty()) {
            log_line("Kein Symbol für {}", key);
        } else {
            log_line("Kein Symbol für {}: {}", key, error);
        }
    }
    // A given-up job skips the free first retry by starting at 2. The wait is then 30 s for count
    // 2, 60 s for 3, 120 s for 4 and 960 s from 7 on, where the exponent stays at 5.
    const std::uint32_t count = (repeated && before == 0) ? 2 : before + 1;
    const auto delay = count <= 1 ? std::chrono::seconds(0)
                                  : std::chrono::seconds(30) * (1U << std::min<std::uint32_t>(count - 2, 5));
    // Replaces the whole entry, so a failure without a file also forgets the earlier picture. The
    // present showing counts as checked: the picture is looked at again during the back-off only
    // after `showings` changes.
    state.icon_failures[key] = IconFailure{now + delay, count, std::move(file), state.showings};
    if (state.icon_failures.size() <= icon_failure_table_most) return;
    // The entries with the earliest retry time go first, as their back-off is over or ends
    // soonest. A dropped key counts as never failed: it may be asked for at once and its next
    // failure is logged again.
    std::vector<std::pair<IconClock::time_point, std::string>> by_time;
    by_time.reserve(state.icon_failures.size());
    for (const auto& [k, failure] : state.icon_failures) by_time.emplace_back(failure.retry_at, k);
    std::ranges::sort(by_time);
    for (std::size_t i = 0; i + icon_failure_table_keep < by_time.size(); ++i) state.icon_failures.erase(by_time[i].second);
}

bool icon_retry_due(const IconState& state, const std::string& key, IconClock::time_point now) {
    const auto it = state.icon_failures.find(key);
    return it == state.icon_failures.end() || it->second.retry_at <= now;
}

// Changes the state when it lets a held-back request through: the check of this showing is then
// used up, so call it only for a request that will be queued.
bool prepare_icon_request(IconState& state, IconRequest& request, IconClock::time_point now) {
    const auto it = state.icon_failures.find(request.key);
    if (it == state.icon_failures.end()) return true;
    IconFailure& failure = it->second;
    request.failed_file = failure.file;
    if (failure.retry_at <= now) return true;
    // Without a recorded picture there is nothing to compare, so such a key waits out its whole
    // back-off.
    if (!failure.file || failure.checked_at_showing == state.showings) return false;
    failure.checked_at_showing = state.showings;
    request.recheck = true;
    return true;
}

bool finish_icon_job(IconState& state, const std::string& location, std::uint64_t job, const std::string& key,
                     const QImage& image, std::string_view error, std::optional<IconFileState> failed_file) {
    bool known = false;
    const auto it = state.icon_jobs.find(location);
    if (it != state.icon_jobs.end()) {
        // A job already given up is found among the stuck ones, so a late answer frees its place
        // there as well.
        known = remove_icon_job(it->second.running, job) || remove_icon_job(it->second.stuck, job);
    }
    state.icons_in_flight.erase(key);
    if (!image.isNull()) {
        // Success wipes the failure count, so a later failure of this key starts again with the
        // free retry.
        state.icon_failures.erase(key);
        icon_cache_insert(state, key, image);
    } else {
        record_icon_failure(state, key, error.empty() ? std::string_view("Bild nicht lesbar") : error, false,
                            IconClock::now(), std::move(failed_file));
    }
    // Comes after the job was removed, as only then is there a free place for the next waiting
    // request.
    start_icon_workers(state, location);
    return known;
}

void drop_icon_job(IconState& state, const std::string& location, std::uint64_t job, const std::string& key) {
    if (const auto it = state.icon_jobs.find(location); it != state.icon_jobs.end())
        if (!remove_icon_job(it->second.running, job)) remove_icon_job(it->second.stuck, job);
    state.icons_in_flight.erase(key);
    start_icon_workers(state, location);
}

bool give_up_stuck_icon_jobs(IconState& state, IconClock::time_point now) {
    bool any_running = false;
    std::vector<std::string> given_up;
    std::vector<std::string> locations;
    for (auto& [location, jobs] : state.icon_jobs) {
        // Given-up jobs count until they answer: once a location holds the limit of them, its
        // hung workers keep their places, so a dead drive ties up at most twice the limit.
        bool lost = false;
        // Stops once `stuck` holds the limit. With a limit of 4, a dead location ends with 4 stuck
        // and 4 running jobs, and no further thread starts there until one answers.
        for (auto it = jobs.running.begin(); it != jobs.running.end() && jobs.stuck.size() < state.worker_limit;) {
            if (now - it->started < icon_give_up_after) {
                ++it;
                continue;
            }
            // The key is copied before the job is moved to `stuck`, which leaves the old entry
            // without it.
            given_up.push_back(it->key);
            jobs.stuck.push_back(std::move(*it));
            it = jobs.running.erase(it);
            lost = true;
        }
        if (lost) locations.push_back(location);
        any_running = any_running || (!jobs.running.empty() && jobs.stuck.size() < state.worker_limit);
    }
    // Keys are released and failures recorded before replacement workers start, outside the walk
    // over icon_jobs.
    for (const auto& key : given_up) {
        state.icons_in_flight.erase(key);
        record_icon_failure(state, key, "keine Antwort nach 10 s", true, now);
    }
    for (const auto& location : locations) start_icon_workers(state, location);
    return any_running;
}

void prune_icon_queue(IconState& state, const std::unordered_set<std::string>& keep) {
    for (auto& [location, jobs] : state.icon_jobs) {
        std::erase_if(jobs.waiting, [&](const IconRequest& request) {
            // Only waiting requests are dropped; a running worker finishes and its picture is
            // still cached. The key must leave icons_in_flight too, or it would count as loading
            // with no answer to come.
            if (!request.from_level || keep.contains(request.key)) return false;
            state.icons_in_flight.erase(request.key);
            return true;
        });
    }
    std::erase_if(state.icon_jobs, [](const auto& item) {
        const LocationJobs& jobs = item.second;
        return jobs.running.empty() && jobs.stuck.empty() && jobs.waiting.empty();
    });
}

// Ranges are half-open. With first 100, count 30 and 200 lines the result is [100, 160) and then
// [70, 100). A `first` past the end, say 70 of 60 lines with count 20, gives only [40, 60).
std::vector<std::pair<std::size_t, std::size_t>> icon_visit_ranges(std::size_t first, std::size_t count,
                                                                   std::size_t line_count) {
    const std::size_t screen = count == 0 ? 80 : count;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    const std::size_t below_end = std::min(first + count + screen, line_count);
    if (first < below_end) ranges.emplace_back(first, below_end);
    const std::size_t above_end = std::min(first, line_count);
    const std::size_t above_begin = above_end > screen ? above_end - screen : 0;
    if (above_begin < above_end) ranges.emplace_back(above_begin, above_end);
    return ranges;
}

}  // namespace kvn
