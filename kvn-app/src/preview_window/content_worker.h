#pragma once

// Reads a previewed path on a "probe" thread. The UI thread waits a few milliseconds at most;
// a later result comes through the event loop. One thread per path at a time: requests for a
// path that has not answered wait as its one queued job, and a path silent for two seconds is
// handed to the hang guard: asked again while it hangs, it is refused at once and still waits
// as the queued job, which shows it when it answers.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "preview_window/preview_content.h"
#include "preview_window/preview_pictures.h"
#include "probe/stuck_probes.h"

namespace kvn {

class BusyPathTable;
class ProbeRegistry;
struct ContentReplySlot;

struct ShownTextRows {
    std::vector<QVariantList> text_rows;
    std::vector<QVariantList> lines;
};

// An archive's listing rows, their sizes written in `language`.
struct ShownListing {
    std::string language;
    std::vector<QVariantList> rows;
};

// The rows of the window's text model, a line each.
std::vector<QVariantList> preview_text_rows(const std::vector<std::string>& lines);
// The rows of the window's line model, in the order of its fields.
std::vector<QVariantList> preview_line_rows(const std::vector<PreviewLine>& lines);
// The rows of the window's archive listing, in the order of its fields.
std::vector<QVariantList> preview_listing_rows(const std::vector<ArchiveSummaryRow>& rows, std::string_view language);

struct ContentResult {
    std::filesystem::path path;
    std::uint32_t media_width = 0;
    std::uint32_t media_height = 0;
    PreviewContent content;
    // The content's picture, made ready for the window on the worker.
    ShownPicture picture;
    // The text's rows for the window's models, made on the worker; taken when applied.
    std::shared_ptr<ShownTextRows> text_rows;
    // The same for an archive's listing.
    std::shared_ptr<ShownListing> listing;
};

struct ContentTimings {
    std::chrono::milliseconds wait{4};
    std::chrono::milliseconds loading{150};
    std::chrono::milliseconds no_answer{2000};
};

// The request after the path is known to be inside or outside an archive, or a desktop link:
// what the thread runs; an archive's listing rows are made in `language` when one is given,
// and the kind is named in it (in the environment's language without one).
// Exposed for tests.
ContentResult preview_content_worker(const std::filesystem::path& path, const ContentHandles& handles,
                                     const ContentSizes& sizes, KnownModified known_modified, bool quick_switch,
                                     const std::string& language = {});

// What the worker reports on the UI thread, each only while its request is current.
class PreviewContentSink {
public:
    virtual ~PreviewContentSink() = default;
    virtual void content_arrived(std::uint64_t generation, ContentResult result) = 0;
    virtual void loading_visible() = 0;     // the loading notice may show now
    virtual void no_access() = 0;           // refused at once, or silent for too long
    virtual void target_silent() = 0;       // the same for a link whose target is silent
    virtual bool still_loading() const = 0;  // the notice still says Loading
};

class PreviewContentWorker : public QObject {
public:
    PreviewContentWorker(std::shared_ptr<std::atomic<std::uint64_t>> generation,
                         std::shared_ptr<ProbeRegistry> registry, PreviewContentSink& sink, ContentTimings timings = {},
                         QObject* parent = nullptr);
    ~PreviewContentWorker() override;

    // A request whose thread runs while the UI thread goes on; `finish` takes its answer.
    struct Launch {
        std::uint64_t generation = 0;
        std::filesystem::path normalized;
        bool refused = false;
        bool refused_as_silent = false;
        bool queued = false;
        bool test_mode = false;
        // False: `finish` takes the answer only if it is already in; a later one is posted.
        bool wait = true;
        std::chrono::steady_clock::time_point launched;
        std::shared_ptr<ContentReplySlot> slot;
        std::shared_ptr<std::atomic<bool>> answered;
        std::shared_ptr<std::atomic<bool>> link_answered;
        // When the current read of the file began; 0 while none waits.
        std::shared_ptr<std::atomic<std::int64_t>> read_waiting;
        std::shared_ptr<StuckProbes::Ticket> ticket;
    };

    // Starts a request for `path`: a new generation. In test mode the wait has no limit.
    // `language` is the one the window shows sizes in.
    void start(const std::filesystem::path& path, ContentSizes sizes, KnownModified known_modified, bool quick_switch,
               bool test_mode = false, std::string language = {});
    // `start` in two halves: what the UI thread does between them shortens the wait, which
    // ends that long after the launch. The sink hears of the request only in `finish`.
    Launch launch(const std::filesystem::path& path, ContentSizes sizes, KnownModified known_modified,
                  bool quick_switch, bool test_mode = false, std::string language = {});
    void finish(Launch launch);

    const std::shared_ptr<std::atomic<std::uint64_t>>& generation() const { return generation_; }
    // Paths with a running probe thread.
    std::size_t busy_paths() const;

private:
    void deliver(std::uint64_t generation, ContentResult result);
    // Calls the request silent once one read of its file waited as long as an unanswered path.
    void watch_read_silence(std::uint64_t generation, std::shared_ptr<std::atomic<std::int64_t>> read_waiting,
                            std::shared_ptr<StuckProbes::Ticket> ticket);

    std::shared_ptr<std::atomic<std::uint64_t>> generation_;
    std::shared_ptr<ProbeRegistry> registry_;
    std::shared_ptr<BusyPathTable> paths_;
    PreviewContentSink& sink_;
    ContentTimings timings_;
    // Links whose target the hang guard re-checks: asked again, they are refused as silent.
    std::unordered_set<std::string> silent_links_;
};

}  // namespace kvn
