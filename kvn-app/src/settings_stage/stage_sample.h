#pragma once
// What the settings stage shows when it does not show the user's folder: the built-in sample
// of both levels filtered and sorted by the edited settings, the search demonstration's typed
// texts and hits, and the summary of the levels. Plain functions of the stage's context.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "settings_stage/stage_records.h"

namespace kvn {

// The pages whose number the stage looks at.
inline constexpr int stage_page_content = 5;
inline constexpr int stage_page_folder_rules = 7;
inline constexpr int stage_demo_search = 10;

// What one rebuild of the stage reads of the settings window and its session.
struct StageContext {
    std::shared_ptr<const Config> edited;     // the settings the pages show
    std::shared_ptr<const Config> effective;  // of the shown menu, folder paths absolute
    std::filesystem::path menu_folder;        // the edited additional menu's folder, else `root`
    int current_page = 0;
    std::string hovered_key;
    int demo_kind = 0;
    // The names of the four sample folders (images, documents, programs, archive); missing
    // ones are empty.
    std::vector<QString> sample_folders;
    // The sample of the selected additional folder.
    std::vector<StageRow> extra_rows;
    std::filesystem::path extra_path;
    bool extra_search_only = false;
    // The folder selected on the Folder rules page, and how the page writes its path.
    std::optional<std::filesystem::path> rule_folder;
    QString rule_folder_text;
    // Whether dot-hidden files show while `hidden_files` follows the system.
    bool system_shows_hidden = false;

    bool rule_context() const { return current_page == stage_page_folder_rules && rule_folder.has_value(); }
};

// One built-in sample entry. Its modification time is a fixed moment minus `age_days`, so the
// sample sorts the same on every machine and day.
struct SampleItem {
    QString name;
    std::uint64_t age_days = 0;
    std::int32_t state = 0;
    bool is_folder = false;
    bool is_hidden = false;
    bool is_link = false;
    bool is_picture = false;
    bool is_gitignored = false;
    bool is_drive = false;
    bool is_separator = false;
};

inline constexpr std::int64_t sample_reference_seconds = 1'800'000'000;

std::vector<SampleItem> first_level_sample(const StageContext& context);
std::vector<SampleItem> second_level_sample();

// One row per item in item order: its place among the kept items as the folder sorts them,
// -1 for the items the settings leave out.
std::vector<StageRow> sample_level_rows(const std::vector<SampleItem>& items, const Config& config,
                                        const std::filesystem::path& folder, std::string_view hovered_key,
                                        bool system_shows_hidden);

// The name with the most characters among the shown rows, first level before second; the
// later one on a tie.
QString widest_row_name(const std::vector<StageRow>& first, const std::vector<StageRow>& second);

// The typed text after each of its characters ("rech": "r", "re", "rec", "rech").
QStringList typing_frames(const QString& typed);

// The search demonstration: the texts the field shows as the letters come and the hits.
struct StageSearch {
    bool in_rule = false;
    QStringList frames;
    std::vector<StageRow> rows;
};
StageSearch stage_search(const StageContext& context);

// Both levels and their summary; from the user's folder, the icon keys its rows wait for.
struct StageBuild {
    std::vector<StageRow> first;
    std::vector<StageRow> second;
    StageLevel level;
    std::vector<std::string> waiting_icons;
};
StageBuild sample_stage(const StageContext& context);

// The rows of the selected additional folder, or the two default rows "Scans" (a folder) and
// "Ticket.pdf" when it yields none.
std::vector<StageRow> extra_sample_rows(const std::vector<StageRow>& extra_rows);

// Whether a folder's entries show without their extensions: its rule, else the setting.
bool hide_extensions_for(const Config& config, const std::filesystem::path& folder);
// Characters, not bytes or UTF-16 units.
int character_count(const QString& text);

// Whether the name's extension is one that opens with one click.
bool opens_with_one_click(const Config& config, const QString& name, bool is_folder);

}  // namespace kvn
