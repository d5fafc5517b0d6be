/*
 * Decides what the settings window's sample menu shows and keeps its demonstrations, clock lines
 * and wallpaper current. Most changes end in rebuild, which completes the given context, remembers
 * it, and publishes the user's own folders, an empty level or the built-in sample. A folder
 * missing from the cache is read on a worker; read_done then rebuilds with the remembered context,
 * so the stage fills in step by step without blocking. Hovering a setting picks the demonstration,
 * and the demo clock calls back at its steps to refresh typed keys and demonstration rows. Signals
 * go out only when the compared values differ.
 */
#include "settings_stage/settings_stage.h"

#include <QDateTime>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <thread>

#include "cache/folder_cache.h"
#include "cache/menu_listing.h"
#include "entry/menu_entry.h"
#include "icons/icon_loader.h"
#include "level_ui/painted_picture.h"
#include "level_ui/row_pictures.h"
#include "lib/path_key.h"
#include "lib/thread.h"
#include "desktop/wallpaper.h"
#include "run/post_to.h"
#include "settings_stage/stage_demos.h"
#include "settings_stage/stage_help.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "window/program_picture.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Both folder sets, reads in flight and unanswered, hold this key, so a folder must pass through
// here before it is inserted, looked up or erased.
std::string folder_key(const fs::path& folder) {
    return PathKey(folder).str();
}

}  // namespace

SettingsStage::SettingsStage(StageSources sources, StageMenuSource& menu, QObject* parent)
    : QObject(parent),
      sources_(std::move(sources)),
      menu_(menu),
      first_rows_(std::make_shared<StageRowModel>()),
      second_rows_(std::make_shared<StageRowModel>()),
      search_rows_(std::make_shared<StageRowModel>()),
      inserted_rows_(std::make_shared<StageRowModel>()),
      clock_(*this),
      link_icon_(stage_sample_site_icon()),
      tray_picture_(builtin_tray_picture(64)),
      sample_picture_(stage_sample_photo()) {
    drop_.rows = std::make_shared<StageRowModel>();
    connect(&clock_, &DemoClock::timeline_changed, this, &SettingsStage::timeline_changed);
    connect(&clock_, &DemoClock::step_started, this, [this] { step_started(); });
    // With a zero interval the timer fires once control is back in the event loop, so icons
    // delivered in the same turn share one rebuild.
    icon_rebuild_.setSingleShot(true);
    icon_rebuild_.setInterval(0);
    connect(&icon_rebuild_, &QTimer::timeout, this, [this] {
        if (context_) rebuild(*context_, false);
    });
    minute_timer_.setSingleShot(true);
    // A coarse Qt timer may be off by 5 percent, about three seconds over a minute, which would
    // show on a clock. The timer is single-shot; set_clock arms it again on each call.
    minute_timer_.setTimerType(Qt::PreciseTimer);
    connect(&minute_timer_, &QTimer::timeout, this, [this] { set_clock(clock_language_); });
    if (const auto& loader = sources_.icon_loader) {
        connect(loader.get(), &IconLoader::icon_arrived, this, [this](const std::string& key, const QImage&) {
            icon_arrived(key);
        });
        // A load held back after a failure may be asked for again.
        connect(loader.get(), &IconLoader::retry_due, this, [this] {
            // The retry signal names no icon. Any key from the waiting set passes the check in
            // icon_arrived, so the first one stands for them all, and the rebuild goes through all
            // rows again.
            if (!waiting_icons_.empty()) icon_arrived(*waiting_icons_.begin());
        });
    }
}

std::int64_t SettingsStage::step_length_ms() const {
    return demo_step_length_ms(demo_kind_, demo_texts_.delay_ms);
}

// Icons arriving together rebuild the rows once.
void SettingsStage::icon_arrived(const std::string& key) {
    if (waiting_icons_.contains(key) && !icon_rebuild_.isActive()) icon_rebuild_.start();
}

// The pictures made for this stage's window go with it; the row pictures' store would keep
// them, a wallpaper of a megabyte for every window that was ever opened.
SettingsStage::~SettingsStage() {
    RowPictureStore& store = *row_pictures().store();
    for (const QImage* picture : {&wallpaper_, &wallpaper_blurred_, &tray_picture_, &sample_picture_, &link_icon_})
        store.forget(*picture);
}

// The shapes are fractions of the size, so the scene scales. At 64 by 48 the sun's centre is
// (46.08, 14.4) and both its radii are 7.04, taken from the width to keep it round. Painting runs
// from back to front: sky, sun, far hills, near hill.
QImage stage_sample_photo(int width, int height) {
    return painted_picture(QSize(width, height), [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, height);
        sky.setColorAt(0, QColor(0x5a, 0xa9, 0xe6));
        sky.setColorAt(1, QColor(0xc8, 0xe6, 0xf5));
        painter.fillRect(QRect(0, 0, width, height), sky);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xff, 0xd1, 0x4d));
        painter.drawEllipse(QPointF(width * 0.72, height * 0.3), width * 0.11, width * 0.11);
        QPainterPath far;
        far.moveTo(0, height * 0.7);
        far.quadTo(width * 0.3, height * 0.42, width * 0.6, height * 0.66);
        far.quadTo(width * 0.8, height * 0.55, width, height * 0.62);
        far.lineTo(width, height);
        far.lineTo(0, height);
        painter.setBrush(QColor(0x4f, 0x8f, 0x4a));
        painter.drawPath(far);
        QPainterPath near;
        near.moveTo(0, height * 0.86);
        near.quadTo(width * 0.45, height * 0.66, width, height * 0.84);
        near.lineTo(width, height);
        near.lineTo(0, height);
        painter.setBrush(QColor(0x2f, 0x6b, 0x35));
        painter.drawPath(near);
    });
}

QImage stage_sample_site_icon(int size) {
    return painted_picture(QSize(size, size), [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient tile(0, 0, 0, size);
        tile.setColorAt(0, QColor(0xff, 0x8a, 0x3d));
        tile.setColorAt(1, QColor(0xe0, 0x4f, 0x2a));
        painter.setPen(Qt::NoPen);
        painter.setBrush(tile);
        painter.drawRoundedRect(QRectF(0, 0, size, size), size * 0.22, size * 0.22);
        QFont font;
        // Multiplying before dividing matters in integer arithmetic: 64 * 5 / 8 gives 40, while 5
        // / 8 taken first would give 0.
        font.setPixelSize(size * 5 / 8);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("D"));
    });
}

// The context comes by value because callers here pass *context_, which is overwritten halfway
// through. Hover state is copied in from the members, so setting_hovered has to store it before
// calling.
void SettingsStage::rebuild(StageContext context, bool may_read) {
    context.hovered_key = hovered_key_;
    context.demo_kind = demo_kind_;
    context.extra_search_only = context.extra_search_only || extra_search_only_;
    if (context.sample_folders.empty()) {
        const UiContext& texts = ui_context();
        context.sample_folders = {kvn::tr(texts, txt::images), kvn::tr(texts, txt::documents),
                                  kvn::tr(texts, txt::programs), kvn::tr(texts, txt::kind_archive)};
    }
    // After these two lines both configs are non-null, which the dereference of the effective one
    // below relies on. Without an edited config the defaults stand in, and the effective one falls
    // back to the edited one.
    if (!context.edited) context.edited = std::make_shared<const Config>();
    if (!context.effective) context.effective = context.edited;
    // The stage keeps the additional folder's sample itself: each rebuild takes it afresh.
    if (extra_folder_ && sources_.cache && !sources_.demo_mode) {
        // Rows and path go together: while the listing is missing or yields no rows, the path is
        // cleared too, so the stage never names a folder whose entries it does not show.
        context.extra_rows = extra_folder_rows(*extra_folder_, *context.effective, may_read);
        context.extra_path = context.extra_rows.empty() ? fs::path() : extra_folder_->path;
        context.extra_search_only = extra_search_only_ || (!context.extra_rows.empty() && extra_folder_->search_only);
    }
    // Stored before anything is published, because run_row_demo, reached through publish, reads
    // the extra rows from the member and not from this local.
    context_ = context;
    // A folder written with a trailing separator is named by its last part all the same.
    const fs::path extra_folder = context.extra_path.filename().empty() ? context.extra_path.parent_path()
                                                                        : context.extra_path;
    // With rows from "/data/music/" the folder above became "/data/music" and the name is "music".
    // No rows give an empty name, which stands for the default sample.
    const QString extra_name = context.extra_rows.empty() ? QString()
                                                         : QString::fromStdString(extra_folder.filename().string());
    if (extra_name != extra_name_) {
        extra_name_ = extra_name;
        Q_EMIT stage_extra_name_changed();
    }

    StageSearch search = stage_search(context);
    if (search.frames != search_frames_ || search.in_rule != search_in_rule_) {
        search_frames_ = search.frames;
        search_in_rule_ = search.in_rule;
        Q_EMIT search_changed();
    }
    search_rows_->update_rows(std::move(search.rows));

    // These two pages show the sample whatever the cache holds, as do demo mode and a stage
    // without a cache.
    const bool sample_page =
        context.current_page == stage_page_content || context.current_page == stage_page_folder_rules;
    bool unanswered = false;
    std::optional<StageBuild> real;
    if (!sample_page && !sources_.demo_mode && sources_.cache) real = real_stage(context, may_read, unanswered);
    set_unanswered(unanswered);
    // Only a stage built from the user's folders waits for icons. Clearing first means that
    // arrivals for an earlier build no longer trigger a rebuild once the sample or the empty level
    // shows.
    waiting_icons_.clear();
    if (real) {
        waiting_icons_.insert(real->waiting_icons.begin(), real->waiting_icons.end());
        publish(std::move(*real));
    } else if (unanswered) {
        // An unanswered menu folder gets no rows and is marked as not being the sample, so sample
        // entries are not taken for the user's own beside the notice.
        StageBuild empty;
        empty.level.is_sample = false;
        publish(std::move(empty));
    } else {
        publish(sample_stage(context));
    }
}

// Looks without waiting: for the menu folder first at what an open menu shows, then in the cache.
// A miss returns no entries and may start a read, whose result comes through read_done. The cache
// pointer must be set; rebuild checks it before any path that leads here.
SettingsStage::Listing SettingsStage::listing_of(const fs::path& folder, bool may_read, bool menu_folder) {
    Listing listing;
    if (menu_folder) listing.entries = menu_.open_menu_listing(folder);
    if (!listing.entries) {
        listing.entries = menu_folder ? listing_for_path(*sources_.cache, folder)
                                      : sources_.cache->lookup_cached_folder(folder);
    }
    if (listing.entries) return listing;
    // The mark counts only when no listing was found, so cached entries win over an earlier
    // failure to answer.
    listing.unanswered = unanswered_folders_.contains(folder_key(folder));
    // The rebuild after a read goes on to the next folder it needs (the opened one), so the
    // user's folder shows without another change; one that gave no answer waits.
    if (may_read || (rebuilding_after_read_ && !listing.unanswered)) start_read(folder);
    return listing;
}

// The worker holds its own share of the cache, so the cache outlives the stage if need be. It does
// not use the stage itself: the raw pointer is only handed to the posted callback, which goes out
// with the guarded owner.
void SettingsStage::start_read(const fs::path& folder) {
    const std::string key = folder_key(folder);
    // A second request for the same folder can be dropped, since the running read ends in a
    // rebuild from the latest context and serves both.
    if (!reads_in_flight_.insert(key).second) return;  // one worker per folder at a time
    const QPointer<QObject> owner(this);
    SettingsStage* const stage = this;
    const bool started = start_detached_thread("stage-read", [cache = sources_.cache, folder, owner, stage] {
        const auto result = cache->cached_or_read_listing(folder);
        const bool read = result.has_value();
        const bool no_answer = !read && result.error().no_answer;
        post_to(owner, [stage, folder, read, no_answer] { stage->read_done(folder, read, no_answer); });
    });
    // No callback comes from a thread that did not start. Left in the set, the key would block
    // every later read of this folder.
    if (!started) reads_in_flight_.erase(key);
}

// Takes one of three results: read, no answer, or unreadable. The key leaves the in-flight set
// before the rebuild, so that the rebuild is free to ask for the folder again.
void SettingsStage::read_done(const fs::path& folder, bool read, bool no_answer) {
    const std::string key = folder_key(folder);
    reads_in_flight_.erase(key);
    if (read) {
        unanswered_folders_.erase(key);
    } else if (no_answer) {
        unanswered_folders_.insert(key);
    } else {
        // Rebuilding here could loop: an unreadable additional folder is not marked unanswered, so
        // extra_folder_rows would start the same read again, which would fail and return here.
        return;  // an unreadable folder: the sample stays until the next rebuild that may read
    }
    if (!context_) return;
    // Raised only around this one rebuild, where it lets listing_of read the next folder although
    // may_read is false. The menu folder's read thus leads to the opened folder's read, and that
    // one's rebuild finds both.
    rebuilding_after_read_ = true;
    rebuild(*context_, false);
    rebuilding_after_read_ = false;
}

// Gives a stage only when both levels are listed; otherwise rebuild falls back. Only the menu
// folder can set unanswered: when the opened folder is the silent one, the sample shows without
// the notice.
std::optional<StageBuild> SettingsStage::real_stage(const StageContext& context, bool may_read, bool& unanswered) {
    const Listing first = listing_of(context.menu_folder, may_read, true);
    if (!first.entries) {
        unanswered = first.unanswered;
        return std::nullopt;
    }
    // These pointers lead into the listing held by first, so it has to stay alive until the stage
    // is built. The same goes for second below.
    const std::vector<const MenuEntry*> shown = shown_stage_entries(**first.entries);
    const auto opened = opened_stage_entry(context, shown);
    if (!opened) return std::nullopt;
    const Listing second = listing_of(entry_effective_path(*shown[*opened]), may_read, false);
    if (!second.entries) return std::nullopt;
    return real_folder_stage(context, shown, *opened, shown_stage_entries(**second.entries), menu_);
}

// The demonstration comes last because its rows are derived from the level and the first rows just
// set here.
void SettingsStage::publish(StageBuild build) {
    if (!(build.level == level_)) {
        level_ = build.level;
        Q_EMIT stage_level_changed();
    }
    first_rows_->update_rows(std::move(build.first));
    second_rows_->update_rows(std::move(build.second));
    run_row_demo();
}

void SettingsStage::run_row_demo() {
    const std::vector<StageRow> extra = context_ ? context_->extra_rows : std::vector<StageRow>{};
    auto demo = kvn::run_row_demo(demo_kind_, first_rows_->rows(), level_, extra, link_icon_);
    // Without a result the previous drop and inserted rows stay as they are.
    if (!demo) return;
    // Kept out of the condition below so that the rows are updated in any case, not skipped by
    // short-circuit evaluation.
    const bool rows_changed = drop_.rows->update_rows(std::move(demo->rows));
    if (rows_changed || !(demo->row == drop_.row) || demo->row_count != drop_.row_count) {
        drop_.row = demo->row;
        drop_.row_count = demo->row_count;
        Q_EMIT stage_drop_changed();
    }
    if (demo->inserted) inserted_rows_->update_rows(std::move(*demo->inserted));
}

// Compares the path and all three options, so a changed option alone also rebuilds. Before the
// first context the folder is only remembered, and the first rebuild picks it up.
bool SettingsStage::show_extra_folder(std::optional<StageExtraFolder> folder) {
    if (folder == extra_folder_) return false;
    extra_folder_ = std::move(folder);
    if (!context_) return true;
    if (!extra_folder_) {
        // Without an additional folder, rebuild leaves these context fields as it finds them, so
        // the removed folder's rows would live on in the remembered context.
        context_->extra_rows.clear();
        context_->extra_path.clear();
        context_->extra_search_only = false;
    }
    rebuild(*context_, true);
    return true;
}

// The folder's first entries (only its files with `only_files`), three of them, or two and the
// first item of its first subfolder that has one when it is searched with its subfolders.
std::vector<StageRow> SettingsStage::extra_folder_rows(const StageExtraFolder& folder, const Config& config,
                                                       bool may_read) {
    // The rebuild after a read may read the next folder of the sample; one that gave no answer
    // waits for a rebuild that may read.
    const auto read_allowed = [&](const fs::path& path) {
        // More permissive than for the menu's folders: even a rebuild with may_read false may
        // start a read here, unless the folder is marked unanswered.
        return may_read || !unanswered_folders_.contains(folder_key(path));
    };
    const Listing listing = listing_of(folder.path, read_allowed(folder.path), false);
    if (!listing.entries) return {};
    const std::vector<const MenuEntry*> shown = shown_stage_entries(**listing.entries);
    std::optional<StageRow> sub_row;
    if (folder.recursive) {
        for (const MenuEntry* entry : shown) {
            if (entry->kind == DisplayKind::file) continue;
            const fs::path inner_path = entry_effective_path(*entry);
            const Listing inner = listing_of(inner_path, read_allowed(inner_path), false);
            // Going on to a later subfolder would show an item that gives way once this one is
            // read. Until then the sample has up to three direct entries.
            if (!inner.entries) break;  // asked for; the rows come again once it is read
            const std::vector<const MenuEntry*> items = shown_stage_entries(**inner.entries);
            const auto item = std::find_if(items.begin(), items.end(), [&](const MenuEntry* e) {
                return !folder.only_files || e->kind == DisplayKind::file;
            });
            // A subfolder without a fitting item is passed over, so the search goes on to the next
            // one.
            if (item == items.end()) continue;
            StageRow row = stage_row_for_entry(config, **item, 0, 0, menu_);
            row.subpath = stage_row_for_entry(config, *entry, 0, 0, menu_).name;
            sub_row = std::move(row);
            break;
        }
    }
    std::vector<StageRow> rows;
    // Suppose the shown entries are a.txt, Sub holding x.txt, b.txt and c.txt. With recursive and
    // only_files the rows are a.txt, b.txt and x.txt with Sub as its subpath; without recursive
    // they are a.txt, b.txt and c.txt.
    const std::size_t direct = sub_row ? 2 : 3;
    for (const MenuEntry* entry : shown) {
        if (rows.size() == direct) break;
        if (folder.only_files && entry->kind != DisplayKind::file) continue;
        StageRow row = stage_row_for_entry(config, *entry, 0, 0, menu_);
        row.position = 0;
        rows.push_back(std::move(row));
    }
    if (sub_row) rows.push_back(std::move(*sub_row));
    return rows;
}

void SettingsStage::set_unanswered(bool unanswered) {
    if (unanswered == folder_unanswered_) return;
    folder_unanswered_ = unanswered;
    Q_EMIT stage_folder_unanswered_changed();
}

void SettingsStage::setting_hovered(const std::string& key, bool extra_search_only, bool may_play) {
    const SettingDemo demo = setting_demo(key, extra_search_only);
    const QString glyph = QString::fromUtf8(demo.glyph.data(), static_cast<qsizetype>(demo.glyph.size()));
    // One signal covers all five properties, so they are all stored before it goes out and a
    // binding never sees a mix of old and new.
    if (key != hovered_key_ || demo.demo != demo_kind_ || demo.part != stage_part_ || demo.measure != stage_measure_ ||
        glyph != stage_glyph_) {
        hovered_key_ = key;
        demo_kind_ = demo.demo;
        stage_part_ = demo.part;
        stage_measure_ = demo.measure;
        stage_glyph_ = glyph;
        Q_EMIT hover_changed();
    }
    extra_search_only_ = extra_search_only;
    run_row_demo();
    // The clock returns to rest even when nothing is to play. Kind 0 means no demonstration, so it
    // gets no delayed start.
    clock_.reset(may_play && demo.demo != 0 ? std::optional<std::int64_t>(400) : std::nullopt);
    if (context_) rebuild(*context_, false);
}

void SettingsStage::step_started() {
    QString text = demo_texts_.hotkey_text;
    if (demo_kind_ == stage_demo_search) {
        // Taking front() without a check requires extra_sample_rows to return at least one row,
        // also when it is given an empty list.
        text = extra_sample_rows(context_ ? context_->extra_rows : std::vector<StageRow>{}).front().name;
    } else if (demo_kind_ == stage_demo_link_drop) {
        text = demo_texts_.link_hotkey_text;
    }
    const QStringList keys = stage_search_sample(demo_kind_, hovered_key_, text);
    if (keys != demo_keys_) {
        demo_keys_ = keys;
        Q_EMIT stage_demo_keys_changed();
    }
    run_row_demo();
}

void SettingsStage::replay(bool may_play) {
    clock_.reset(std::nullopt);
    if (may_play && demo_kind_ != 0) clock_.play();
}

QString SettingsStage::sample_row_name(int index) const {
    // Matches the row's own position field, not its place in the vector, unlike sample_sub_row,
    // which indexes the vector directly.
    for (const StageRow& row : first_rows_->rows()) {
        if (row.position == index) return row.name;
    }
    return {};
}

StageRow SettingsStage::sample_sub_row(int index) const {
    const auto& rows = second_rows_->rows();
    return index >= 0 && static_cast<std::size_t>(index) < rows.size() ? rows[static_cast<std::size_t>(index)] : StageRow{};
}

void SettingsStage::stop() {
    clock_.stop();
    // The minute timer keeps itself going through set_clock, so calling set_clock after this would
    // start it again.
    minute_timer_.stop();
}

void SettingsStage::set_clock(const std::string& language) {
    clock_language_ = language;
    // Just past the next minute of the wall clock, as a taskbar's clock turns.
    const qint64 now_ms = QDateTime::currentMSecsSinceEpoch();
    // At 42,300 ms into a minute this waits 60,000 - 42,300 + 50 = 17,750 ms and fires 50 ms into
    // the next one, a margin against reading the old minute. The wait is worked out anew each
    // time, so delays do not add up. It is armed before the comparison below, since returning
    // early must not stop the clock.
    minute_timer_.start(static_cast<int>(60'000 - now_ms % 60'000 + 50));
    const ClockLines lines = clock_lines_now(language);
    if (lines.date == clock_line1_ && lines.time == clock_line2_) return;
    clock_line1_ = lines.date;
    clock_line2_ = lines.time;
    Q_EMIT clock_changed();
}

bool SettingsStage::start_wallpaper(float scale, std::uint32_t reference_width, std::uint32_t box_width,
                                    std::uint32_t box_height) {
    SettingsStage* const stage = this;
    const std::uint64_t serial = ++wallpaper_requests_;
    WallpaperRequest request{std::this_thread::get_id(), QPointer<QObject>(this),
                             [stage, serial](const WallpaperPictures& pictures) {
                                 // After two starts the counter is 2, so the first worker's
                                 // callback, carrying 1, is dropped however late it comes. Counter
                                 // and pictures are used without a lock, so this has to run on the
                                 // stage's thread, whose id the request carries.
                                 if (serial != stage->wallpaper_requests_) return;
                                 stage->wallpaper_ = pictures.sharp;
                                 stage->wallpaper_blurred_ = pictures.blurred;
                                 Q_EMIT stage->wallpaper_changed();
                             },
                             scale, reference_width, box_width, box_height};
    return start_desktop_wallpaper(std::move(request));
}

}  // namespace kvn
