#pragma once

// The UI thread's icon bookkeeping: the cache of loaded icons, the keys being loaded, the
// back-off after failed loads and the per-location queues that keep a slow drive from taking
// every worker. No threads here: the queue hands requests to a starter that the loader owns.

#include <QImage>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kvn {

using IconClock = std::chrono::steady_clock;

// A picture file as a worker found it before reading it: a failed read is remembered with it,
// so that a mended or replaced picture is read again at once.
struct IconFileState {
    std::filesystem::path path;
    std::uint64_t size = 0;
    std::int64_t mtime_ns = 0;
    bool operator==(const IconFileState&) const = default;
};

struct IconRequest {
    std::string key;
    std::filesystem::path load_path;
    std::filesystem::path target_path;  // its location chooses the queue
    std::uint32_t edge = 0;
    bool is_folder = false;
    bool folder_unknown = false;  // asked on the worker, where a dead drive may hold it
    bool custom = false;
    bool thumbnail = false;
    bool hold = false;
    bool bare_shortcut = false;
    bool in_archive = false;
    bool from_level = false;
    std::optional<IconFileState> failed_file{};  // the picture of the key's last failed read
    bool recheck = false;  // held back: read only when failed_file changed
    bool thumbnail_only = false;  // its stand-in is cached: only a thumbnail made since is looked for
    std::optional<IconFileState> shown_file{};  // the cached icon's picture: read again only once it changed
};

struct IconRecheck {
    std::uint64_t showing = 0;  // the showing it was last looked at
    std::optional<IconFileState> file;  // the picture read; none: a stand-in for a thumbnail
};

struct CachedIcon {
    QImage image;
    std::uint64_t last_use = 0;
};

struct IconFailure {
    IconClock::time_point retry_at;
    std::uint32_t failures = 0;
    std::optional<IconFileState> file;
    std::uint64_t checked_at_showing = 0;
};

struct IconJob {
    std::string key;
    IconClock::time_point started;
    std::uint64_t job = 0;
};

struct LocationJobs {
    std::vector<IconJob> running;
    std::vector<IconJob> stuck;  // given up without an answer; they never block new workers
    std::deque<IconRequest> waiting;
};

// Starts the workers of the queue: the icon loader its "icons" threads, the queue's tests
// their own.
class IconWorkerStarter {
public:
    // Starts one worker for a request; false (with the error, or an empty one when the starter
    // logged it already) when the thread could not start.
    virtual bool start_worker(IconRequest request, std::string location, std::uint64_t job, std::string& error) = 0;

protected:
    ~IconWorkerStarter() = default;
};

struct IconState {
    // The starter outlives the state.
    explicit IconState(IconWorkerStarter& starter) : start_worker(starter) {}

    std::unordered_map<std::string, CachedIcon> icon_cache;
    std::uint64_t icon_use_counter = 0;
    std::unordered_set<std::string> icons_in_flight;
    std::unordered_map<std::string, IconFailure> icon_failures;
    std::unordered_map<std::string, LocationJobs> icon_jobs;
    std::uint32_t worker_limit = 4;
    std::uint64_t job_counter = 0;
    std::uint32_t icon_edge = 0;
    std::uint32_t overlay_edge = 0;  // the edge the link overlay was last made for
    std::uint32_t link_overlay_generation = 0;
    std::uint64_t showings = 0;  // the menu's closings: a held-back picture is checked once a showing
    // Cached icons looked at again once a showing, as what they show may change any time: a
    // stand-in for a thumbnail a file manager may make, or the entry's own picture an editor
    // may save over.
    std::unordered_map<std::string, IconRecheck> icon_rechecks;
    IconWorkerStarter& start_worker;
};

// The processors this process may use (cgroup quota included), 4 when that cannot be told.
std::uint32_t icon_worker_limit();

// The queue of a path: its first three components (/home/anna for every file below it).
std::string icon_location_key(const std::filesystem::path& path);

// A hit stamps the icon as just used and shares its pixels.
std::optional<QImage> icon_cache_get(IconState& state, const std::string& key);
bool icon_cache_touch(IconState& state, const std::string& key);
void icon_cache_insert(IconState& state, const std::string& key, QImage image);
// Keeps the `keep` most recently used icons.
void trim_icon_cache(IconState& state, std::size_t keep);

// Whether the key's cached icon is to be looked at again and was not at this showing yet.
bool icon_recheck_due(const IconState& state, const std::string& key);

void queue_icon_request(IconState& state, IconRequest request);
void start_icon_workers(IconState& state, const std::string& location);

// Back-off: a first failed load may be retried at once; a given-up job (`repeated`) or a
// second failure waits 30 s, doubling up to 960 s. `file`: the picture whose read failed; a
// failure is logged once for each state of its picture.
void record_icon_failure(IconState& state, const std::string& key, std::string_view error, bool repeated,
                         IconClock::time_point now = IconClock::now(), std::optional<IconFileState> file = {});
// Whether the key may be requested now (false while its back-off runs).
bool icon_retry_due(const IconState& state, const std::string& key, IconClock::time_point now);
// Whether the request may go to a worker: its key is not held back, or it is and its failed
// picture was not yet checked at this showing (the request then only checks it). The request
// carries the failed picture so that an unchanged one is not logged again.
bool prepare_icon_request(IconState& state, IconRequest& request, IconClock::time_point now);

// A worker's answer: the job leaves its location (running or stuck), the next waiting request
// starts; a picture goes into the cache, a null one counts as a failure. False for a job the
// state does not know (the result is still cached: the work was done).
bool finish_icon_job(IconState& state, const std::string& location, std::uint64_t job, const std::string& key,
                     const QImage& image, std::string_view error, std::optional<IconFileState> failed_file = {});

// The answer of a job made for another edge than the present one, or of a check that found
// the failed picture unchanged: the job leaves its location and its key is free to be asked
// for again; nothing is cached or counted as failed.
void drop_icon_job(IconState& state, const std::string& location, std::uint64_t job, const std::string& key);

// Jobs without an answer for 10 s are given up (moved to stuck, their key released with a
// repeated failure). Returns whether any job is still running, so the poll keeps going.
bool give_up_stuck_icon_jobs(IconState& state, IconClock::time_point now);

// Drops waiting level requests whose key is not in `keep`, releasing their keys.
void prune_icon_queue(IconState& state, const std::unordered_set<std::string>& keep);

// The display lines to visit for a level showing `count` lines from `first`: the shown ones,
// one screen below, then one screen above (80 lines a screen while the count is unknown).
std::vector<std::pair<std::size_t, std::size_t>> icon_visit_ranges(std::size_t first, std::size_t count,
                                                                   std::size_t line_count);

}  // namespace kvn
