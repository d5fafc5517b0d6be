#pragma once

// When a menu entry is previewed and where: Space opens the preview (the desktop's previewer
// when the user chose it and it runs, else the built-in one), the preview follows the selection,
// and closing the menu or Space again closes it. The built-in preview's content comes from the
// content worker and lands in the window's view-model.

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "desktop/default_app.h"
#include "entry/menu_entry.h"
#include "preview_window/content_worker.h"
#include "preview_window/preview_drag.h"
#include "preview_window/preview_jobs.h"
#include "preview_window/preview_model.h"
#include "preview_window/preview_pictures.h"
#include "preview_window/preview_placement.h"
#include "preview_window/preview_window.h"
#include "preview_window/preview_zoom.h"
#include "window/window_build.h"

namespace kvn {

struct Config;
class PreviewerLink;
class ProbeRegistry;
struct RunState;

// What the preview asks of the menus.
class PreviewHost {
public:
    virtual ~PreviewHost() = default;
    // The X11 id of the menu window; 0 when it has none (Wayland, no window).
    virtual std::uint32_t menu_window_id() const = 0;
    // The menus' edges, the level's anchor and the monitor's work area for a placement.
    virtual PreviewPlacementInput placement_input(std::size_t level) const = 0;
    // The name the menu shows for a path, when one of its visible rows holds it (the rows of
    // `level` asked first).
    virtual std::optional<QString> title_for(std::size_t level, const std::filesystem::path& path) const = 0;
    // The icon the menu already holds for the selected row of `level`, when that row's entry
    // has `path`; null otherwise.
    virtual QImage cached_icon(std::size_t level, const std::filesystem::path& path) const = 0;
    // Whether a shown row with `path` lists a folder (the rows of `level` asked first).
    virtual bool row_is_folder(std::size_t level, const std::filesystem::path& path) const = 0;
    // The menu window's title of what is previewed (empty when nothing is).
    virtual void set_previewed_title(const QString& title) = 0;
    // The window's open button: the entry opens as its row would (the preview is closed).
    virtual void open_entry(std::size_t level, const std::filesystem::path& path) = 0;
    // The pointer left the preview window: the menu's close timer follows where it is now.
    virtual void pointer_left() = 0;
    // The version of the listing an open level shows of `folder`, when one shows it.
    virtual std::optional<std::uint64_t> folder_listing(const std::filesystem::path& folder) const = 0;
};

struct PreviewTimings {
    ContentTimings content;
    std::chrono::milliseconds content_delay{70};
    std::chrono::milliseconds media_content_delay{250};
    std::chrono::milliseconds release{30000};
};

class PreviewControl : public QObject, private PreviewContentSink, private PreviewWindowEvents {
    Q_OBJECT

public:
    // Without a link the desktop previewer is never used.
    PreviewControl(RunState& run, PreviewHost& host, std::shared_ptr<ProbeRegistry> registry,
                   PreviewerLink* link, PreviewTimings timings = {}, QObject* parent = nullptr);
    ~PreviewControl() override;

    // Space on a row whose entry has `path` (none for no row): true when it was used.
    bool toggle_preview(std::size_t level, const std::optional<std::filesystem::path>& path);
    void follow_selection(std::size_t level, const std::filesystem::path& path);
    // The menus no longer list the previewed entry: it is read once more, and shows as gone.
    void entry_gone(const std::filesystem::path& path);
    // The menus list the previewed entry, a plain file, archive member or archive with its
    // modification time: one rewritten since it was read, or listed as it was being read, is
    // read again, its text shown from the line the user was at. A text read just after a change
    // is read again under the same time too. A folder is read again when the level showing it
    // took a new listing. An entry shown as gone is read anew.
    void entry_listed(const std::filesystem::path& path, FileTime modified);
    void show_preview(std::size_t level, const std::filesystem::path& path);
    void close_preview();
    // The open levels changed: the preview moves along when the menus' edge on its side moved.
    void menus_changed();

    // The menu looks inactive: the preview window is dimmed with it.
    void set_inactive(bool inactive);
    // The window takes the look of the settings (light or dark, corners, accent).
    void apply_look(const Config& config);
    // The menu's paging keys: the shown text by pages, −2 to its start, 2 to its end.
    void page(int pages);

    // A built-in preview or the desktop's is open.
    bool preview_is_open() const;
    bool builtin_open() const { return request_.has_value(); }
    bool desktop_preview_active() const;

    // The view-model while a window is kept (created by the first preview, released 30 s
    // after a close).
    PreviewModel* model() const { return model_.get(); }
    // The window itself: none without a window system (a program without a GUI).
    PreviewWindow* window() const { return window_.get(); }
    PreviewContentWorker& worker() { return worker_; }
    std::optional<std::filesystem::path> previewed_path() const;

    // How many results reached the model, and the path of the last (tests, benchmarks).
    std::uint64_t applied_results() const { return applied_results_; }
    std::optional<std::filesystem::path> last_applied_path() const { return last_applied_; }

    // The window's zoom gestures on the picture.
    void zoom_toggle(double x, double y);
    void zoom_wheel(double steps, double x, double y);

    // The preview window draws a frame: its opening and its picture count as drawn, and their
    // timing is reported once the frame is out.
    void frame_drawn();

    // What the copy button copies: the shown text, or the mail with its fields.
    const std::string& copy_text() const { return copy_text_; }

    // The window's buttons and strips.
    void copy_text_to_clipboard();
    void open_previewed();
    void drag_started(int zone, double x, double y);
    void drag_moved(double x, double y);
    void drag_ended();

    // The pictures kept for a quick return (tests).
    const PreviewPictureCache& picture_cache() const { return pictures_; }

Q_SIGNALS:
    // A result reached the model.
    void content_applied(const ContentResult& result);

private:
    struct Request {
        std::size_t level = 0;
        std::filesystem::path path;
        // Read again since the menus stopped listing it.
        bool read_as_gone = false;
    };
    // The entry handed to the desktop previewer last, by the show's sequence number.
    struct DesktopShown {
        std::uint64_t seq = 0;
        std::size_t level = 0;
        std::filesystem::path path;
    };
    // The previewer refused the show `seq`: the built-in preview shows its entry, unless the
    // user closed it or asked for another meanwhile.
    void desktop_show_refused(std::uint64_t seq);

    void show_preview_for_path(std::size_t level, const std::filesystem::path& path);
    bool ensure_window();
    void window_built(Result<std::unique_ptr<PreviewWindow>> built);
    void connect_model();
    // The media and text areas' sizes in physical pixels, the window standing for them
    // before it laid them out.
    ContentSizes content_sizes() const;
    void start_content(const std::filesystem::path& path, bool quick_switch);
    // The worker's request, and the kept picture the window shows once its model is cleared.
    struct ContentStart {
        std::optional<CachedPreviewPicture> kept;
        PreviewContentWorker::Launch launch;
    };
    ContentStart launch_content(const std::filesystem::path& path, bool quick_switch);
    void finish_content(ContentStart start);
    void show_window();
    // A drag that the window system ran has ended once the window stays as it is.
    void window_changed_by_drag();
    void finish_drag();
    void reload_for_size();
    void remember_size();
    void apply_pending_position();
    // The pointer's screen place for a drag report at window point (x, y), physical.
    std::pair<double, double> drag_pointer(double x, double y) const;
    void place_window(std::size_t level);
    void reset_model(PreviewKind kind, bool media);
    void clear_content();
    // The rows and what goes with them; the text view's mode and lengths stay.
    void clear_rows();
    // The text's rows, note and copy text. Read again, the rows go in place: a text the file is
    // written with next comes back where the view stood.
    void clear_text_rows(bool read_again = false);
    // The shown entry read once more, its text kept at the line the user was at.
    void read_again(const std::filesystem::path& path);
    // Whether the level showing the previewed folder took another listing since it was noted.
    bool folder_listing_changed(const std::filesystem::path& path);
    void reset_text_view();
    void content_arrived(std::uint64_t generation, ContentResult result) override;
    void loading_visible() override;
    void no_access() override;
    void target_silent() override;
    bool still_loading() const override;
    void window_frame_drawn() override;
    void window_pointer_left() override;
    void window_resized() override;
    void window_moved() override;
    void window_close_asked() override;
    // Takes the result's rows and its text to copy.
    void apply_content(std::uint64_t generation, ContentResult& result);
    void start_folder_size(const std::filesystem::path& folder, std::uint64_t generation);
    void apply_folder_size(std::uint64_t generation, const FolderSizeResult& result);
    void apply_signer(std::uint64_t generation, const SignerRequest& request);
    void add_signer_fact(std::uint64_t generation, const SignerAnswer& answer);
    void start_default_app(std::uint64_t generation, const std::string& extension);
    void start_details(std::uint64_t generation, const std::filesystem::path& path);
    void apply_facts(std::uint64_t generation, DetailsAnswer answer);
    void start_picture_job(std::uint64_t generation, PictureJobRequest request);
    void apply_picture(std::uint64_t generation, const PictureJobResult& result);
    void start_icon_job(std::uint64_t generation, const PreviewIconJob& icon, std::uint32_t size);
    void apply_icon(std::uint64_t generation, const ShownPicture& icon);
    void start_media_playback(const std::filesystem::path& path, std::uint64_t generation);
    void request_full_picture();
    void apply_full_picture(std::uint64_t generation, const QImage& image);
    // Puts a picture into the window; `remember` keeps it for a return to the same entry.
    void show_picture(const std::filesystem::path& path, std::uint32_t media_width, std::uint32_t media_height,
                      const std::optional<FileStamp>& modified, const std::optional<FileStamp>& changed,
                      const ShownPicture& picture, bool own, bool remember);
    void show_pixel_size(const std::optional<PixelSize>& size, bool zoomable = true);
    bool current(std::uint64_t generation) const;
    std::chrono::nanoseconds job_wait(std::chrono::nanoseconds wait) const;
    const Config* config() const;
    void run_pending();
    void release_idle_window();
    bool test_mode() const;
    std::string language() const;
    void read_in_new_language();
    void record_test(const std::string& text);

    RunState& run_;
    PreviewHost& host_;
    PreviewerLink* link_;
    PreviewTimings timings_;
    std::shared_ptr<std::atomic<std::uint64_t>> generation_;
    PreviewContentWorker worker_;
    std::unique_ptr<PreviewModel> model_;
    // After the model: the window's bindings read it until the window is gone.
    std::unique_ptr<PreviewWindow> window_;
    // The window while it is made.
    std::unique_ptr<WindowRootBuild> window_build_;
    std::optional<Request> request_;
    std::optional<DesktopShown> desktop_shown_;
    QTimer content_delay_;
    // The first Space maps the window in a turn after its own, which resets the model: the map
    // waits for the X server. A timer, so that the event loop's other work comes between.
    QTimer show_window_;
    QTimer release_timer_;
    // Where a media player would follow the playing file; nothing plays in this system.
    QTimer media_tick_;
    // The content a quick run over the rows holds back until it stops.
    struct PendingContent {
        std::uint64_t generation = 0;
        ContentResult result;
    };
    std::optional<PendingContent> pending_;
    bool quick_switch_ = false;
    bool moved_by_user_ = false;
    std::optional<PreviewDrag> drag_;
    // A drag the window system runs ends when the window has kept still this long.
    QTimer system_drag_settle_;
    // Where a resize from the left or top puts the window once it has its new size.
    std::optional<std::pair<std::int32_t, std::int32_t>> pending_position_;
    // The media area's size the content was made for, while a new size needs new content.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> requested_content_size_;
    // A resize ended: the content follows the new size once the window laid it out.
    bool reload_after_frame_ = false;
    // The media volume the user chose last, for the next media preview.
    double preview_volume_ = 1.0;
    bool inactive_ = false;
    PreviewPlacement placement_;
    bool placed_ = false;
    std::optional<std::filesystem::path> target_path_;  // the file the preview shows
    bool full_picture_requested_ = false;
    PreviewPictureCache pictures_;
    std::string copy_text_;
    DefaultAppCache default_apps_;
    std::uint64_t applied_results_ = 0;
    std::optional<std::filesystem::path> last_applied_;
    // When the shown content's file was last modified, and whether the content coming is
    // that file read again.
    std::optional<FileStamp> shown_modified_;
    bool shown_time_unsure_ = false;  // its time may stay through a rewrite
    // A content is being read for the request; the last time the menus listed the entry with
    // meanwhile, looked at once it is in.
    bool content_coming_ = false;
    std::optional<FileTime> listed_while_coming_;
    // The previewed folder's listing in an open level, noted as its content was shown.
    bool shown_folder_ = false;
    std::optional<std::uint64_t> shown_folder_listing_;
    bool reading_again_ = false;
};

// Starts setting up the link to the desktop previewer (on its own thread) when Space may hand
// files to it, so that the first Space finds it ready.
void prepare_desktop_previewer(const RunState& run, PreviewerLink& link);

// "file://" and the path with every byte but letters, digits and !$&'()*+,-./:=@_~
// percent-encoded.
std::string preview_file_uri(const std::filesystem::path& path);

}  // namespace kvn
