#pragma once

// One open level of the menu on the app side: the folder, its listing, the rows it shows,
// selection, search, notice, geometry and the models the window reads. Level 0 lists the
// menu folder; level n + 1 the folder opened from a row of level n.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "entry/entry_list.h"
#include "lib/path_key.h"
#include "search/entry_search.h"
#include "search/search_query.h"
#include "texts/text_id.h"

namespace kvn {

class EntryRowModel;
class LinesModel;
class LineStepsModel;
class PathPartsModel;
struct LineLayoutCell;

// What a level's notice offers. `open` and `reveal` act on the level's notice payload.
enum class NoticeAction : std::uint8_t {
    none,
    choose_menu_folder,
    rating_prompt,
    undo,
    open,
    reveal,
    open_advanced_settings,
    open_general_settings,
};

// An entry of another listing shown in a level (a search hit from a sub-folder).
struct ExtraEntry {
    FolderListing listing;
    std::size_t index = 0;
};

// The sub-folder hits of one search pass and what they were computed with.
struct SubfolderHits {
    std::shared_ptr<const std::vector<ExtraEntry>> hits;
    std::uint64_t cache_generation = 0;
    std::uint64_t depth = 0;
};

// One pass of a level's search: the terms it searched for and its hits in grade order.
struct LevelSearchPass {
    SearchQuery query;
    std::vector<std::uint32_t> hits;
    std::optional<SubfolderHits> subfolder_hits;
};

// A line a level shows that is a catalogue text, kept as such so that another language says it
// again; `inner`, when set, is a catalogue text as well and goes before `arguments`.
struct CatalogueLine {
    TextId text;
    std::vector<std::string> arguments;
    std::optional<TextId> inner;
};

// The line in the interface language now.
std::string catalogue_line_text(const CatalogueLine& line);

// A notice's text in the interface language of the moment, for one made of several texts.
using NoticeWording = std::function<std::string()>;

struct MenuLevel {
    std::filesystem::path path;
    std::string title;
    std::shared_ptr<PathPartsModel> path_parts;  // level 0 showing its path only
    std::string path_text;                       // level 0 showing its path only
    FolderListing listing;
    std::optional<std::uint64_t> listing_version;  // present while the listing is the cache's current one
    std::shared_ptr<const std::vector<ExtraEntry>> extra_entries = std::make_shared<const std::vector<ExtraEntry>>();
    std::shared_ptr<const SearchTexts> search_name_cache;
    // Shown rows in order: below the listing's length an index into it, above an index into
    // extra_entries (minus that length).
    std::vector<std::uint32_t> visible;
    std::shared_ptr<EntryRowModel> rows;
    // The configuration the rows were built under: a new listing keeps rows only under it.
    std::weak_ptr<const void> rows_config;
    // Rows by the icon key they show; the icon loader patches them when their icon arrives.
    std::unordered_map<std::string, std::vector<std::int32_t>> icon_waiters;
    std::shared_ptr<LineLayoutCell> layout;
    std::shared_ptr<LinesModel> lines_model;
    std::shared_ptr<LineStepsModel> steps_model;
    std::unordered_set<PathKey> marked;
    std::optional<std::filesystem::path> mark_anchor;
    std::string search_text;
    std::string composition_text;  // the input method's text in the level's search field
    std::vector<LevelSearchPass> search_hits;
    // The token of the worker search the level waits for; dropping it drops that search.
    std::shared_ptr<const void> search_job;
    std::string status_text;
    std::optional<CatalogueLine> status_line;  // what status_text says, when it is a catalogue text
    std::string notice_text;
    std::optional<CatalogueLine> notice_line;  // likewise for notice_text
    NoticeWording notice_wording;               // likewise, when it is not one catalogue text
    NoticeAction notice_action = NoticeAction::none;
    std::string notice_payload;  // the path or address of an open or reveal action
    NoticeWording notice_payload_wording;  // the address in the language of the moment, for a page
    // The most that the notices shown at the level's width took beyond one line, wrapped to it
    // (0 again once a notice is taken away); and that width.
    float notice_extra = 0;
    float notice_extra_width = 0;
    std::optional<std::filesystem::path> pending_select;
    // Its folder, or one above it, is being renamed from the menu: a read that finds the old
    // place gone meanwhile leaves the rows until the level follows the new name.
    bool rename_under_way = false;
    std::uint64_t load_generation = 0;  // 0: never loaded
    // The read that runs for this level (its generation, 0: none), since when, and whether
    // the folder changed since it began: then one more read follows it, however many changes
    // came.
    std::uint64_t load_running = 0;
    std::chrono::steady_clock::time_point load_started{};
    bool load_again = false;
    // Changes read no sooner than this after the last read, and whether a wait for it runs:
    // reads back to back while thousands of files arrive took the processors from the move.
    std::chrono::steady_clock::time_point load_rest_until{};
    bool load_rest_armed = false;
    // Its last read failed because the drive did not answer: read again once a drive answers.
    bool unanswered = false;
    std::uint32_t columns = 1;
    std::optional<std::uint32_t> entry_count_cache;
    std::optional<std::uint32_t> folder_count_cache;  // of those, folders
    struct LineCount {
        std::uint32_t entries_per_line = 1;
        std::uint32_t lines = 0;
        std::uint32_t separator_lines = 0;
    };
    std::optional<LineCount> line_count_cache;
    // Lines of the whole listing (a searched level keeps that height), for the listing named.
    struct WholeLineCount {
        std::weak_ptr<const void> listing;  // a freed listing's address can come back
        std::uint32_t entries_per_line = 0;
        std::uint32_t lines = 0;
        std::uint32_t separator_lines = 0;
    };
    mutable WholeLineCount whole_line_count_memo;
    std::int32_t selected_row = -1;
    std::int32_t open_row = -1;
    // While a search of a changed listing runs on a worker: the entries that were selected and
    // open, found again in its result.
    std::optional<std::filesystem::path> awaited_select;
    std::optional<std::filesystem::path> awaited_open;
    bool open_row_clicked = false;
    float anchor_offset = 0;
    float anchor_y = 0;
    float x = 0;
    float column_width = 0;
    float width = 0;
    bool search_selected = false;  // typed text replaces the search text
    bool search_typing = false;
    bool search_open = false;
    bool has_separators = false;
    bool notice_is_error = false;
    bool notice_space = false;
    bool loading = false;
    // Opened from an archive or from a folder in one (see level_shows_archive).
    bool in_archive = false;
    // The window's row still shows the level this one replaced, while this one is being opened
    // and while it is loading: its rows are then rebound in place, never emptied in between.
    bool row_held = false;
    // Loaded, but its view still takes in the lines in view a few a turn; hidden until then.
    bool lines_coming = false;
    // Loaded and held, while the view it takes over makes the rows it lacks a few a turn; the
    // window keeps its size and place until then.
    bool spares_coming = false;
    bool select_first_when_loaded = false;
    bool opens_left = false;
    bool overlapping = false;
    // The display lines the window shows now (for the icon loading).
    std::uint32_t shown_first_line = 0;
    std::uint32_t shown_line_count = 0;
};

// A level that lists nothing yet: "Wird geladen …", no selection, one column of
// `starting_width`, no lines. Its models exist from the start.
MenuLevel new_menu_level(std::filesystem::path path, float starting_width);

// The entry behind a visible number (own listing or extra entry); null when it names neither.
const MenuEntry* level_entry_by_number(const MenuLevel& level, std::uint32_t number);
// The entry shown at visible row `row`; null out of range.
const MenuEntry* level_entry_at(const MenuLevel& level, std::size_t row);
bool level_number_is_extra(const MenuLevel& level, std::uint32_t number);
// Whether the level shows an archive or a folder in one, where nothing dropped lands: opened
// from one, or listing its members (the menu's own folder may be an archive).
bool level_shows_archive(const MenuLevel& level);

// Forgets the counts derived from the rows (call whenever `visible` changes).
void drop_row_caches(MenuLevel& level);

// The effective paths of the folder entries among `entries`, in order (sub-folders a level
// search looks into).
std::vector<std::filesystem::path> folder_entry_paths(const EntryList& entries);

}  // namespace kvn
