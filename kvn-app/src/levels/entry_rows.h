#pragma once

// The records of a level's visible entries, made as they are read so that a folder of many
// thousand entries never holds up the UI thread.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level_ui/level_records.h"

namespace kvn {

class Levels;
struct HideExtensionMemo;
struct MenuLevel;
struct SearchQuery;

// The characters a one-line text cannot show as themselves: the control characters (C0, DEL,
// C1), and the line and paragraph separators, which Qt lays out as line breaks.
bool breaks_one_line(char16_t c);

// A name as a row shows it: on one line, each of those characters a space. Every text that
// names an entry on one line (a title, a notice, a dialog's question) shows it so.
QString entry_row_text(std::string_view text);
QString entry_row_text(QString text);

struct BuiltEntryRow {
    EntryRow row;
    std::optional<std::string> icon_key;
    // Also waited for: the ordinary icon, while the one set for the entry cannot be read.
    std::optional<std::string> ordinary_icon_key;
};

// The record of visible row `position` (inside `visible`) of the level.
BuiltEntryRow build_entry_row(Levels& menu, const MenuLevel& level, std::size_t position, const SearchQuery* terms,
                              HideExtensionMemo& memo);

// Replaces the level's rows: the first `first_batch` rows now (all without a batch), the rest
// when the view or a reader first asks for them.
void start_entry_rows(Levels& menu, std::size_t index, std::optional<std::size_t> first_batch);

// Makes the rows of the level's first batch that its fill left to be made when read.
void make_first_row_batch(Levels& menu, std::size_t index);

// From now until resume_held_work, the work given to after_first_frame waits: a showing
// draws its first frame before it. A frame that does not come within 100 ms holds it no longer.
void hold_work_for_first_frame(Levels& menu);
void resume_held_work(Levels& menu);
// Runs `work` in a later turn of the event loop, once the awaited first frame is out.
void after_first_frame(Levels& menu, std::function<void()> work);

// Byte ranges [start, end) of a name.
struct MarkRange {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const MarkRange&) const = default;
};

// The parts of `search_name` that the search matches, as byte ranges of the name, sorted and
// merged, and cut at `shown_length` (the shown name may end early when its extension is
// hidden).
std::vector<MarkRange> search_mark_ranges(const SearchQuery& query, std::string_view search_name,
                                          std::size_t shown_length);

// Rich text of the name with the ranges in bold. The name is escaped first: a file name is
// never taken as markup.
QString marked_name_text(std::string_view name, const std::vector<MarkRange>& ranges);

}  // namespace kvn
