#pragma once

// Loads entry icons on short-lived "icons" threads and hands the pictures back to the UI
// thread. The UI thread only queues and later wraps finished pixels: a folder on a drive that
// stopped answering keeps its rows on the built-in icon until (and unless) the real one comes.

#include <QImage>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <unordered_set>

#include "icons/icon_files.h"
#include "icons/icon_state.h"
#include "icons/site_icon_worker.h"

namespace kvn {

// Lets a worker decode only while its loader lives: decoding uses the toolkit's image
// plugins, which must not run once the application object is gone. When the loader ends it
// waits for decodes in progress (reads from disk happen before `enter`), and gives workers
// that are still looking up a short grace so that none runs on into the program's exit; one
// held by a drive that does not answer is left behind.
class IconDecodeGate {
public:
    // False once the loader is gone: the worker then drops its work.
    bool enter();
    void leave();
    void worker_started();
    void worker_ended();
    void close(std::chrono::milliseconds grace);

private:
    std::mutex lock_;
    std::condition_variable idle_;
    int decoding_ = 0;
    int workers_ = 0;
    bool closed_ = false;
};

// Holds the gate for one decode; `open` is false once the loader is gone.
class IconDecodeTurn {
public:
    explicit IconDecodeTurn(IconDecodeGate* gate) : gate_(gate), open_(gate == nullptr || gate->enter()) {}
    ~IconDecodeTurn() {
        if (gate_ != nullptr && open_) gate_->leave();
    }
    IconDecodeTurn(const IconDecodeTurn&) = delete;
    IconDecodeTurn& operator=(const IconDecodeTurn&) = delete;
    bool open() const { return open_; }

private:
    IconDecodeGate* gate_;
    bool open_;
};

// What an "icons" thread does with its request: the picture at most `edge` pixels on its
// longer side (alpha premultiplied), an SVG drawing for the UI thread, or a null picture and
// why.
// `site`: what a web link's site icon is fetched with; without it no fetch starts.
IconAnswer load_entry_icon(const IconRequest& request, std::string& error, IconDecodeGate& gate,
                           const std::shared_ptr<const SiteIconWork>& site = nullptr);

// Picture bytes decoded and scaled down (never up) to fit `edge`; null when undecodable.
// `format` (as a file name's extension says it, lower case) is tried first.
QImage decode_icon_bytes(const QByteArray& bytes, std::uint32_t edge, std::string& error,
                         const QByteArray& format = {});
// The same for a file, read whole first (at most 64 MiB), its extension the format tried first.
QImage decode_icon_file(const std::filesystem::path& path, std::uint32_t edge, std::string& error,
                        IconDecodeGate* gate = nullptr);

class IconLoader : public QObject, private IconWorkerStarter {
    Q_OBJECT

public:
    explicit IconLoader(QObject* parent = nullptr);
    ~IconLoader() override;

    IconState& state() { return state_; }

    // Queues the request unless its key is cached, loading or held back; true when queued.
    bool request(IconRequest request);
    // Whether the key's picture is cached (kept as just used) or loading: a request for it would
    // queue nothing, so its caller need not make one.
    bool cached_or_loading(const std::string& key);

    // Starts the "link-overlay" worker for `generation`; false when it could not start.
    bool start_link_overlay(std::uint32_t generation);

    // Forgets every cached picture and every load under way (the window's scale changed);
    // answers still coming are kept when they suit the present edge.
    void reset_cache();

    // What the repeating poll does every 5 s: gives up loads without an answer for 10 s and
    // asks again for held-back loads.
    void poll();

    // How the site icons of web links are fetched (tests point it at a local server).
    SiteFetchOptions& site_fetch() { return site_work_->fetch; }

    // A site icon was stored: the rows that wait for one are asked for again.
    void site_icon_arrived();

    // A load is under way or an arrived picture waits for its pass to the rows.
    bool busy() const { return !state_.icons_in_flight.empty() || apply_timer_.isActive(); }

    // Test seam: the worker body; the program's, load_entry_icon, loads the entry's icon from
    // the disk.
    std::function<IconAnswer(const IconRequest&, std::string&, IconDecodeGate&)> load;

Q_SIGNALS:
    // A picture arrived; pictures arriving close together are handed over in one pass, 16 ms
    // after the first.
    void icon_arrived(const std::string& key, const QImage& image);
    // A load answered without a picture.
    void icon_failed(const std::string& key);
    // The link overlay made for `generation` (null: none).
    void link_overlay_made(std::uint32_t generation, const QImage& overlay);
    // A load held back after a failure may be asked for again, or an answer made for an old
    // edge was dropped: the shown rows ask for their icons again.
    void retry_due();

private:
    struct Mailbox;
    void deliver(const std::string& location, std::uint64_t job, const std::string& key, std::uint32_t edge,
                 const IconAnswer& answer, std::string error, std::uint64_t site_arrivals_at_start);

    bool start_worker(IconRequest request, std::string location, std::uint64_t job, std::string& error) override;

    IconState state_{*this};
    void apply_arrived();

    bool retry_pending_ = false;
    std::unordered_set<std::string> site_waiting_keys_;
    std::uint64_t site_arrivals_ = 0;  // site icons stored so far
    std::shared_ptr<SiteIconWork> site_work_ = std::make_shared<SiteIconWork>();
    std::unordered_set<std::string> keys_to_apply_;
    QTimer apply_timer_;
    std::shared_ptr<Mailbox> mailbox_;
    std::shared_ptr<IconDecodeGate> gate_ = std::make_shared<IconDecodeGate>();
    QTimer poll_timer_;
};

}  // namespace kvn
