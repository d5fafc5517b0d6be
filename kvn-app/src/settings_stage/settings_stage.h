#pragma once
// `SettingsStage`: the owner of everything the settings stage shows beside the pages. The
// settings session calls it with the edited settings and the setting under the pointer; the
// settings window binds its properties. It builds the sample menu's rows from the user's menu
// folder when the cache holds it (read on a "stage-read" worker otherwise, never on the UI
// thread), plays the demonstrations in two timed steps on the stage clock, keeps the sample
// clock's lines and takes the wallpaper the "wallpaper" worker prepares.
#include <QAbstractItemModel>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqml.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "entry/entry_list.h"
#include "settings_stage/stage_clock.h"
#include "settings_stage/stage_real.h"
#include "settings_stage/stage_records.h"
#include "settings_stage/stage_sample.h"

namespace kvn {

class FolderCache;
class IconLoader;

// What the stage asks of the open menu: the rows take their icons from its cache and ask it for
// the missing ones.
class StageMenuSource : public StageIcons {
public:
    // The listing an open menu shows for the folder, when one does.
    virtual std::optional<SharedEntries> open_menu_listing(const std::filesystem::path& folder) const = 0;
};

// Where the stage finds the user's folders and their icons.
struct StageSources {
    std::shared_ptr<FolderCache> cache;  // none: the stage always shows the sample
    bool demo_mode = false;  // the program runs with --demo: always the sample
    // The loader behind the menu's icons: the rows are built again when an icon they wait for
    // arrives.
    std::shared_ptr<IconLoader> icon_loader;
};

// The additional folder whose entries the stage's sample shows, with its options.
struct StageExtraFolder {
    std::filesystem::path path;  // absolute
    bool recursive = false;
    bool only_files = false;
    bool search_only = false;

    bool operator==(const StageExtraFolder&) const = default;
};

// What the demonstration steps type and how long the delay demonstrations wait.
struct StageDemoTexts {
    QString hotkey_text;
    QString link_hotkey_text;
    std::int64_t delay_ms = 0;  // the edited open or close delay while one of them is pointed at
};

class SettingsStage : public QObject, private DemoSteps {
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsStage)
    QML_UNCREATABLE("owned by the settings window")
    Q_PROPERTY(QAbstractItemModel* stage_sample_rows READ stage_sample_rows CONSTANT)
    Q_PROPERTY(QAbstractItemModel* stage_sample_sub_rows READ stage_sample_sub_rows CONSTANT)
    Q_PROPERTY(QAbstractItemModel* stage_search_rows READ stage_search_rows CONSTANT)
    Q_PROPERTY(QAbstractItemModel* stage_inserted_rows READ stage_inserted_rows CONSTANT)
    Q_PROPERTY(QString stage_extra_name READ stage_extra_name NOTIFY stage_extra_name_changed)
    Q_PROPERTY(kvn::StageLevel stage_level READ stage_level NOTIFY stage_level_changed)
    Q_PROPERTY(kvn::StageDrop stage_drop READ stage_drop NOTIFY stage_drop_changed)
    Q_PROPERTY(QStringList stage_search_frames READ stage_search_frames NOTIFY search_changed)
    Q_PROPERTY(bool stage_search_in_rule READ stage_search_in_rule NOTIFY search_changed)
    Q_PROPERTY(bool stage_folder_unanswered READ stage_folder_unanswered NOTIFY stage_folder_unanswered_changed)
    Q_PROPERTY(QString hovered_key READ hovered_key NOTIFY hover_changed)
    Q_PROPERTY(int demo_kind READ demo_kind NOTIFY hover_changed)
    Q_PROPERTY(int stage_part READ stage_part NOTIFY hover_changed)
    Q_PROPERTY(int stage_measure READ stage_measure NOTIFY hover_changed)
    Q_PROPERTY(QString stage_glyph READ stage_glyph NOTIFY hover_changed)
    Q_PROPERTY(double demo_start_ms READ demo_start_ms NOTIFY timeline_changed)
    Q_PROPERTY(double demo_duration_ms READ demo_duration_ms NOTIFY timeline_changed)
    Q_PROPERTY(int stage_demo_step READ stage_demo_step NOTIFY timeline_changed)
    Q_PROPERTY(bool stage_demo_done READ stage_demo_done NOTIFY timeline_changed)
    Q_PROPERTY(QStringList stage_demo_keys READ stage_demo_keys NOTIFY stage_demo_keys_changed)
    Q_PROPERTY(QString clock_line1_text READ clock_line1_text NOTIFY clock_changed)
    Q_PROPERTY(QString clock_line2_text READ clock_line2_text NOTIFY clock_changed)
    Q_PROPERTY(QImage stage_wallpaper READ stage_wallpaper NOTIFY wallpaper_changed)
    Q_PROPERTY(QImage stage_wallpaper_alt READ stage_wallpaper_alt NOTIFY wallpaper_changed)
    Q_PROPERTY(bool stage_wallpaper_shown READ stage_wallpaper_shown NOTIFY wallpaper_changed)
    Q_PROPERTY(QImage stage_tray_picture READ stage_tray_picture CONSTANT)
    Q_PROPERTY(QImage stage_sample_picture READ stage_sample_picture CONSTANT)
    Q_PROPERTY(QImage stage_link_icon READ stage_link_icon CONSTANT)

public:
    SettingsStage(StageSources sources, StageMenuSource& menu, QObject* parent = nullptr);
    ~SettingsStage() override;

    // --- what the settings session calls ---------------------------------------------------
    // Recomputes the stage from the context and the pointed-at setting. With `may_read` a
    // folder the cache does not hold is read on a "stage-read" worker, and the stage is rebuilt
    // with the same context when it arrives; meanwhile it shows the sample. A menu folder
    // whose drive does not answer shows an empty level and the folder's notice.
    void rebuild(StageContext context, bool may_read);
    // The pointer rests on `key`: its demonstration, sample part, measure overlay and glyph,
    // the clock back to rest, and with `may_play` the demonstration's first step after 400 ms,
    // so a pointer passing over the rows does not start one. Then the stage is
    // rebuilt with the last context.
    void setting_hovered(const std::string& key, bool extra_search_only, bool may_play);
    // The additional folder the sample shows from now on (none: the built-in sample rows). Its
    // listing comes from the cache, or a "stage-read" worker when the cache lacks it; the stage
    // is rebuilt when anything it shows changed. True when it changed.
    bool show_extra_folder(std::optional<StageExtraFolder> folder);
    // The replay button: the clock back to rest, then with `may_play` the first step at once.
    void replay(bool may_play);
    // The stage's replay button: a click, so the window has the focus and may play.
    Q_INVOKABLE void stage_demo_replay() { replay(true); }
    // The name of the row shown at `index` in the first level, "" when none is (the row the
    // manual-order demonstration drags).
    Q_INVOKABLE QString sample_row_name(int index) const;
    // The second level's row `index` as built, an empty row past its end.
    Q_INVOKABLE kvn::StageRow sample_sub_row(int index) const;
    // The window closes: no step comes any more.
    void stop();
    void set_demo_texts(StageDemoTexts texts) { demo_texts_ = std::move(texts); }
    // The sample clock's lines for the local time now, in the edited language's order; they
    // follow the time of day at each new minute until the window closes.
    void set_clock(const std::string& language);
    // The picture of the link that demonstration 14 drops.
    void set_link_icon(QImage icon) { link_icon_ = std::move(icon); }
    // Starts the "wallpaper" worker for the stage's box; false when it could not start.
    bool start_wallpaper(float scale, std::uint32_t reference_width, std::uint32_t box_width,
                         std::uint32_t box_height);

    // --- what the window binds ------------------------------------------------------------
    QAbstractItemModel* stage_sample_rows() const { return first_rows_.get(); }
    QAbstractItemModel* stage_sample_sub_rows() const { return second_rows_.get(); }
    QAbstractItemModel* stage_search_rows() const { return search_rows_.get(); }
    QAbstractItemModel* stage_inserted_rows() const { return inserted_rows_.get(); }
    // The name of the additional folder whose sample the stage shows; empty for the default.
    const QString& stage_extra_name() const { return extra_name_; }
    const StageLevel& stage_level() const { return level_; }
    const StageDrop& stage_drop() const { return drop_; }
    const QStringList& stage_search_frames() const { return search_frames_; }
    bool stage_search_in_rule() const { return search_in_rule_; }
    bool stage_folder_unanswered() const { return folder_unanswered_; }
    QString hovered_key() const { return QString::fromStdString(hovered_key_); }
    int demo_kind() const { return demo_kind_; }
    int stage_part() const { return stage_part_; }
    int stage_measure() const { return stage_measure_; }
    QString stage_glyph() const { return stage_glyph_; }
    double demo_start_ms() const { return static_cast<double>(clock_.timeline().start_ms); }
    double demo_duration_ms() const { return static_cast<double>(clock_.timeline().duration_ms); }
    int stage_demo_step() const { return clock_.timeline().step; }
    bool stage_demo_done() const { return clock_.timeline().done; }
    const QStringList& stage_demo_keys() const { return demo_keys_; }
    const QString& clock_line1_text() const { return clock_line1_; }
    const QString& clock_line2_text() const { return clock_line2_; }
    const QImage& stage_wallpaper() const { return wallpaper_; }
    const QImage& stage_wallpaper_alt() const { return wallpaper_blurred_; }
    // Whether the desktop's wallpaper arrived; until then the sample shows its gradient.
    bool stage_wallpaper_shown() const { return !wallpaper_.isNull(); }
    // The program's built-in tray picture, and the photo the sample's picture rows show.
    const QImage& stage_tray_picture() const { return tray_picture_; }
    const QImage& stage_sample_picture() const { return sample_picture_; }
    // The sample site's icon that the link demonstration drops.
    const QImage& stage_link_icon() const { return link_icon_; }

    // The rows as last built, for the session and tests.
    const StageRowModel& first_rows() const { return *first_rows_; }
    const StageRowModel& second_rows() const { return *second_rows_; }
    DemoClock& demo_clock() { return clock_; }
    // How many "stage-read" workers run now.
    std::size_t reads_in_flight() const { return reads_in_flight_.size(); }
    // The icon keys the rows from the user's folder wait for.
    const std::set<std::string>& waiting_icons() const { return waiting_icons_; }

Q_SIGNALS:
    void stage_level_changed();
    void stage_extra_name_changed();
    void stage_drop_changed();
    void search_changed();
    void stage_folder_unanswered_changed();
    void hover_changed();
    void timeline_changed();
    void stage_demo_keys_changed();
    void clock_changed();
    void wallpaper_changed();

private:
    struct Listing {
        std::optional<SharedEntries> entries;
        bool unanswered = false;
    };
    Listing listing_of(const std::filesystem::path& folder, bool may_read, bool menu_folder);
    void start_read(const std::filesystem::path& folder);
    void read_done(const std::filesystem::path& folder, bool read, bool no_answer);
    std::optional<StageBuild> real_stage(const StageContext& context, bool may_read, bool& unanswered);
    void publish(StageBuild build);
    std::vector<StageRow> extra_folder_rows(const StageExtraFolder& folder, const Config& config, bool may_read);
    void run_row_demo();
    void step_started();
    void set_unanswered(bool unanswered);
    void icon_arrived(const std::string& key);
    std::int64_t step_length_ms() const override;

    StageSources sources_;
    StageMenuSource& menu_;
    std::optional<StageContext> context_;
    std::shared_ptr<StageRowModel> first_rows_;
    std::shared_ptr<StageRowModel> second_rows_;
    std::shared_ptr<StageRowModel> search_rows_;
    std::shared_ptr<StageRowModel> inserted_rows_;
    StageLevel level_;
    QString extra_name_;
    std::optional<StageExtraFolder> extra_folder_;
    StageDrop drop_;
    QStringList search_frames_;
    bool search_in_rule_ = false;
    bool folder_unanswered_ = false;
    std::set<std::string> reads_in_flight_;
    std::set<std::string> unanswered_folders_;
    bool rebuilding_after_read_ = false;
    std::set<std::string> waiting_icons_;
    QTimer icon_rebuild_;

    std::string hovered_key_;
    int demo_kind_ = 0;
    int stage_part_ = 0;
    int stage_measure_ = 0;
    QString stage_glyph_;
    bool extra_search_only_ = false;
    DemoClock clock_;
    StageDemoTexts demo_texts_;
    QStringList demo_keys_;
    QImage link_icon_;

    QString clock_line1_;
    QString clock_line2_;
    std::string clock_language_;
    QTimer minute_timer_;
    QImage wallpaper_;
    QImage wallpaper_blurred_;
    // Bumped by every start: only the latest worker's pictures are shown.
    std::uint64_t wallpaper_requests_ = 0;
    QImage tray_picture_;
    QImage sample_picture_;
};

// A small landscape photo: sky, sun and hills, drawn once.
QImage stage_sample_photo(int width = 64, int height = 48);
// The sample web site's icon: a rounded tile with the site's initial.
QImage stage_sample_site_icon(int size = 64);

}  // namespace kvn
