/*
 * Turns the visible entries of a menu level into row records, with their names, flags, icons and
 * bold search matches. A fill makes either all rows or a first batch, and in the second case
 * leaves the row model a callback that makes the others when they are read. Both ways go through
 * the same builder and file each row's position under the icon keys it reports. Search matches are
 * found in a folded copy of the name and mapped back to its own bytes. A small queue also holds
 * work back until a first frame is out or a timer ends the wait.
 */
#include "levels/entry_rows.h"

#include <QPointer>
#include <QTimer>

#include <unicode/uchar.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "cache/folder_cache.h"
#include "config/config.h"
#include "filter/folder_rule.h"
#include "lib/path_key.h"
#include "level_ui/level_models.h"
#include "level_ui/line_layout.h"
#include "levels/hidden_extensions.h"
#include "levels/level_icons.h"
#include "levels/level_layout.h"
#include "levels/level_row.h"
#include "levels/menu_level.h"
#include "levels/levels.h"
#include "run/run_state.h"
#include "search/entry_search.h"
#include "search/search_fold.h"
#include "search/search_query.h"
#include "text/lowercase.h"
#include "text/utf8.h"

namespace kvn {

namespace {

namespace fs = std::filesystem;

// The folded search name with, per folded byte, the bytes of the name it came from.
struct MarkFoldedName {
    std::string text;
    // Has one element for each byte of `text`, so an offset found in the folded text indexes it
    // directly.
    std::vector<MarkRange> source;
};

// In UTF-8 these two bytes lead U+0300 to U+037F, the range that holds the common combining
// accents. They cannot be continuation bytes, so testing single bytes is enough.
bool mark_combining_lead(unsigned char byte) { return byte == 0xCC || byte == 0xCD; }

MarkFoldedName fold_for_marks(std::string_view name) {
    MarkFoldedName out;
    std::u32string lower;
    std::size_t pos = 0;
    while (pos < name.size()) {
        const std::size_t start = pos;
        const char32_t c = decode_utf8(name, pos);
        lower.clear();
        append_lowercase_char(lower, c);
        for (char32_t l : lower) {
            // As the search folds it: a backslash kept, ς as σ, and i without the dot of İ.
            if (c == U'\\') l = U'\\';
            if (l == 0x3C2) l = 0x3C3;
            // The dot is dropped from the text, but the i before it takes over its bytes, so a
            // mark on the i covers the whole source character.
            if (l == 0x307 && !out.text.empty() && out.text.back() == 'i') {
                out.source.back().end = pos;
                continue;
            }
            const std::size_t before = out.text.size();
            append_utf8(out.text, l);
            // Every byte of a folded character carries the full span of its source character. An
            // "É" in bytes 0 to 2 becomes the two bytes of "é", both with the span 0 to 2, so a
            // range mapped back never cuts a character, even where folding changes its length.
            out.source.insert(out.source.end(), out.text.size() - before, MarkRange{start, pos});
        }
    }
    // Without a combining accent there is nothing to compose, and the second pass is spared.
    if (std::none_of(out.text.begin(), out.text.end(), [](char b) { return mark_combining_lead(static_cast<unsigned char>(b)); }))
        return out;
    // A letter and a following accent become the composed letter, standing for both.
    MarkFoldedName composed;
    pos = 0;
    while (pos < out.text.size()) {
        const std::size_t start = pos;
        decode_utf8(out.text, pos);
        if (pos < out.text.size() && mark_combining_lead(static_cast<unsigned char>(out.text[pos]))) {
            std::size_t after = pos;
            decode_utf8(out.text, after);
            const std::string_view pair(out.text.data() + start, after - start);
            // Only a pair that really changes is replaced. Otherwise the letter is copied alone
            // below, and the accent gets its own turn in the next round.
            if (const auto joined = compose_accents(pair); joined && *joined != pair) {
                composed.text += *joined;
                // The span runs from the letter's first byte to the accent's last, so a match on
                // the composed letter marks both.
                const MarkRange span{out.source[start].start, out.source[after - 1].end};
                composed.source.insert(composed.source.end(), joined->size(), span);
                pos = after;
                continue;
            }
        }
        composed.text.append(out.text, start, pos - start);
        composed.source.insert(composed.source.end(), out.source.begin() + static_cast<std::ptrdiff_t>(start),
                               out.source.begin() + static_cast<std::ptrdiff_t>(pos));
    }
    return composed;
}

// Characters of a folded text with their byte offsets.
struct MarkChar {
    char32_t c;
    std::size_t start;
    std::size_t end;
};

std::vector<MarkChar> mark_folded_chars(std::string_view text) {
    std::vector<MarkChar> chars;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t c = next_search_char(text, pos);
        chars.push_back({c, start, pos});
    }
    return chars;
}

bool mark_word_char(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    const auto cp = static_cast<UChar32>(c);
    // U+00AA and U+00B2 are the first alphabetic and the first numeric characters above ASCII, so
    // lower ones need no ICU lookup.
    if (c >= 0xAA && u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
    return c >= 0xB2 && (U_GET_GC_MASK(cp) & U_GC_N_MASK) != 0;
}

// Any character that is neither letter nor digit ends a word: in "my_file" both the m and the f
// are word starts.
bool mark_at_word_start(const std::vector<MarkChar>& chars, std::size_t i) {
    return i == 0 || !mark_word_char(chars[i - 1].c);
}

// The fuzzy pattern's characters: at word starts where it can, else anywhere in order.
std::vector<MarkRange> fuzzy_ranges(const std::u32string& pattern, std::string_view folded) {
    if (pattern.empty()) return {};
    const auto chars = mark_folded_chars(folded);
    std::vector<MarkRange> ranges;
    // Word starts first.
    std::size_t at = 0;
    bool placed = false;
    // Only the first word start that fits is tried. If the rest of the pattern cannot be placed
    // from there, the search does not come back for a later one but falls to the looser pass
    // below.
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i].c == pattern[0] && mark_at_word_start(chars, i)) {
            at = i;
            placed = true;
            break;
        }
    }
    if (placed) {
        ranges.push_back({chars[at].start, chars[at].end});
        for (std::size_t p = 1; p < pattern.size() && placed; ++p) {
            // The character right after the last match is preferred, and only then the next word
            // start. For "fob" in "foo bar", f and o are taken side by side at 0 and 1; the next
            // character is an o, so b is taken at the word start 4.
            if (at + 1 < chars.size() && chars[at + 1].c == pattern[p]) {
                ++at;
            } else {
                placed = false;
                for (std::size_t i = at + 1; i < chars.size(); ++i) {
                    if (chars[i].c == pattern[p] && mark_at_word_start(chars, i)) {
                        at = i;
                        placed = true;
                        break;
                    }
                }
                if (!placed) break;
            }
            ranges.push_back({chars[at].start, chars[at].end});
        }
    }
    if (placed) return ranges;
    // In order, anywhere.
    ranges.clear();
    // Takes the earliest fitting character each time. For "oa" in "foo bar", where no word starts
    // with o, this gives the characters 1 and 5.
    std::size_t next = 0;
    for (const char32_t want : pattern) {
        while (next < chars.size() && chars[next].c != want) ++next;
        // A pattern that fits only in part marks nothing, so the ranges gathered so far are
        // dropped.
        if (next == chars.size()) return {};
        ranges.push_back({chars[next].start, chars[next].end});
        ++next;
    }
    return ranges;
}

// Joins ranges that overlap or touch, then cuts them at `limit`. The ranges 0 to 2 and 2 to 4
// become 0 to 4; with a limit of 5, a range 3 to 8 becomes 3 to 5 and one that starts at 6 goes.
std::vector<MarkRange> merged_mark_ranges(std::vector<MarkRange> ranges, std::size_t limit) {
    // Sorting by start lets each range be compared with the last merged one alone.
    std::sort(ranges.begin(), ranges.end(), [](const MarkRange& a, const MarkRange& b) { return a.start < b.start; });
    std::vector<MarkRange> out;
    for (const auto& range : ranges) {
        if (!out.empty() && range.start <= out.back().end) {
            out.back().end = std::max(out.back().end, range.end);
        } else {
            out.push_back(range);
        }
    }
    // Ranges that start at or past the limit must go before the ends are cut, or their end would
    // fall before their start.
    std::erase_if(out, [&](const MarkRange& r) { return r.start >= limit; });
    for (auto& range : out) range.end = std::min(range.end, limit);
    return out;
}

// Where an entry of a sub-folder lies, seen from the level's folder.
std::string extra_entry_location(const MenuEntry& entry, const fs::path& level_folder) {
    fs::path parent;
    if (entry.parent) {
        parent = *entry.parent;
    } else {
        const fs::path full = entry_path(entry);
        // A path that ends in a slash, "." or ".." has no plain last name to take off, so it
        // stands for the location itself.
        parent = full.has_filename() && full.filename() != "." && full.filename() != ".." ? full.parent_path() : full;
    }
    const PathKey parent_key(parent);
    const PathKey folder_key(level_folder);
    if (!folder_key.empty() && parent_key.is_at_or_below(folder_key)) {
        const std::string& text = parent_key.str();
        std::size_t cut = folder_key.str().size();
        // For the folder "/a/b" and the parent "/a/b/c" the cut moves from 4 to 5 and leaves "c".
        // A folder key that itself ends in a slash has no further one to skip. If nothing is left,
        // the parent is the level's own folder, and its whole path is returned below.
        if (cut < text.size() && text[cut] == '/') ++cut;
        if (cut < text.size()) return lossy_utf8(std::string_view(text).substr(cut));
    }
    return lossy_utf8(parent.native());
}

// An entry stands for the program if it has that path itself or is a link whose target has it.
bool entry_names_program(const MenuEntry& entry, const fs::path& path) {
    if (entry_has_path(entry, path)) return true;
    return entry.link_target() && PathKey(*entry.link_target()) == PathKey(path);
}

}  // namespace

bool breaks_one_line(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// A line break in a file name would end the row's one line there, a tab open a wide gap: each
// shows as a space.
QString entry_row_text(std::string_view text) {
    return entry_row_text(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// Replaces one UTF-16 unit by one, so the length stays the same; marked_name_text relies on that
// when it counts positions.
QString entry_row_text(QString text) {
    for (QChar& c : text) {
        if (breaks_one_line(c.unicode())) c = QLatin1Char(' ');
    }
    return text;
}

std::vector<MarkRange> search_mark_ranges(const SearchQuery& query, std::string_view search_name,
                                          std::size_t shown_length) {
    const MarkFoldedName folded = fold_for_marks(search_name);
    std::vector<MarkRange> found;
    for (std::size_t w = 0; w < query.terms.size(); ++w) {
        std::vector<MarkRange> word;
        std::size_t from = 0;
        bool complete = true;
        // The parts of a term must occur in this order without overlap, so each search starts
        // where the last part ended. The parts "ab" and "cd" in "xabycd" give 1 to 3 and 4 to 6.
        for (const auto& part : query.terms[w]) {
            const std::size_t at = folded.text.find(part, from);
            if (at == std::string::npos) {
                complete = false;
                break;
            }
            if (!part.empty()) word.push_back({at, at + part.size()});
            from = at + part.size();
        }
        // A term with a missing part keeps none of its exact ranges; its fuzzy pattern, if it has
        // one, is tried instead.
        if (!complete) word.clear();
        if (word.empty() && query.fuzzy && w < query.fuzzy_terms.size() && query.fuzzy_terms[w])
            word = fuzzy_ranges(query.fuzzy_terms[w]->chars, folded.text);
        found.insert(found.end(), word.begin(), word.end());
    }
    // Back from the folded text to the bytes of the name.
    for (auto& range : found) {
        // Empty ranges and ranges past the folded text are blanked here and erased below, which
        // also keeps `range.end - 1` from wrapping below zero.
        if (range.end <= range.start || range.end > folded.source.size()) {
            range = {};
            continue;
        }
        // The end is exclusive, so the last matched byte is the one before it, and the end of that
        // byte's source span closes the range.
        range = {folded.source[range.start].start, folded.source[range.end - 1].end};
    }
    std::erase_if(found, [](const MarkRange& r) { return r.end <= r.start; });
    // Merged only after the mapping, since ranges that lie apart in the folded text can come from
    // the same source character.
    return merged_mark_ranges(std::move(found), shown_length);
}

QString marked_name_text(std::string_view name, const std::vector<MarkRange>& ranges) {
    // Styled text drops the spaces at a name's ends and all but one of a run: only a space
    // between two other characters stays a plain one.
    const QString whole = entry_row_text(name);
    // Counts the units of `whole` over all calls of `escaped`, so a space beside a bold tag is
    // judged by its neighbours in the full name. The pieces must therefore be escaped from left to
    // right with none left out.
    qsizetype pos = 0;
    const auto escaped = [&](std::string_view part) {
        QString text;
        for (const QChar c : entry_row_text(part)) {
            const bool lone_space = c == u' ' && pos > 0 && pos + 1 < whole.size() && whole[pos - 1] != u' ' &&
                                    whole[pos + 1] != u' ';
            // In "a b" the space stays plain and the line may break there; in "a  b" both spaces
            // become non-breaking ones.
            text += c == u' ' && !lone_space ? QStringLiteral("&nbsp;") : QString(c).toHtmlEscaped();
            ++pos;
        }
        return text;
    };
    QString out;
    std::size_t at = 0;
    for (const auto& range : ranges) {
        // A range that starts before the last one's end or runs past the name is passed over,
        // which keeps each substr in bounds. Its text still appears, unmarked, in the next piece.
        if (range.start < at || range.end > name.size()) continue;
        out += escaped(name.substr(at, range.start - at));
        out += QStringLiteral("<b>");
        out += escaped(name.substr(range.start, range.end - range.start));
        out += QStringLiteral("</b>");
        at = range.end;
    }
    out += escaped(name.substr(at));
    return out;
}

BuiltEntryRow build_entry_row(Levels& menu, const MenuLevel& level, std::size_t position, const SearchQuery* terms,
                              HideExtensionMemo& memo) {
    BuiltEntryRow built;
    EntryRow& row = built.row;
    if (level.layout) {
        if (const auto place = layout_row_place(level.layout->layout, position)) {
            row.line = static_cast<std::int32_t>(place->line);
            row.column = static_cast<std::int32_t>(place->column);
        }
    }
    const std::uint32_t number = level.visible[position];
    const MenuEntry* found = level_entry_by_number(level, number);
    // A number without an entry gives a row that holds at most its line and column.
    if (!found) return built;
    const MenuEntry& entry = *found;
    const bool hide_extension = hide_extension_cached(menu, memo, entry);

    bool custom_icon = false;
    LevelEntryIcon icon = level_entry_icon(menu, entry);
    custom_icon = icon.custom;
    row.icon = std::move(icon.picture);
    built.icon_key = std::move(icon.key);
    built.ordinary_icon_key = std::move(icon.ordinary_key);
    row.has_icon = !row.icon.isNull();

    // The full path is made only where it is asked for: a level of 100,000 rows makes them all.
    std::optional<fs::path> full_path;
    const auto path = [&]() -> const fs::path& {
        if (!full_path) full_path = entry_path(entry);
        return *full_path;
    };
    const std::string* override_name = nullptr;
    // Testing for overrides first spares making the path of each row in a menu that has none.
    if (!menu.run().entry_overrides.empty()) {
        const auto override_found = menu.run().entry_overrides.find(path());
        if (override_found != menu.run().entry_overrides.end() && !override_found->second.name.empty())
            override_name = &override_found->second.name;
    }
    std::string_view shown;
    // The first name that exists wins: a separator's text, the name set in an override, the
    // entry's display name, and last its own name, the only one whose extension can be hidden.
    if (const auto label = entry_separator_text(entry)) {
        row.separator = true;
        shown = *label;
    } else if (override_name) {
        shown = *override_name;
    } else if (entry.display_name()) {
        shown = *entry.display_name();
    } else {
        shown = entry_display_name(entry, hide_extension);
    }
    row.name = entry_row_text(shown);

    row.is_folder = entry.kind == DisplayKind::folder;
    row.submenu = entry.kind != DisplayKind::file;
    row.symlink = entry.is_link != 0;
    row.hidden = entry.hidden != 0;
    row.in_archive = entry.in_archive != 0;
    row.target_unanswered = entry.target_unanswered != 0;
    if (row.is_folder) {
        const Config& config = menu_config(menu);
        row.other_root = std::any_of(config.other_roots.begin(), config.other_roots.end(),
                                     [&](const OtherRoot& other) { return entry_has_path(entry, other.path); });
    }
    row.starting = menu.pending_start() && entry_names_program(entry, *menu.pending_start());
    // Here and for the mark below, the cheap test comes first, so the path is made only for a
    // separator or in a level that has marks.
    row.folded = row.separator && menu.folded().contains(path());
    row.plain_folder = row.is_folder && !custom_icon && entry.own_icon_flag == 0;
    row.marked = !level.marked.empty() && level.marked.contains(PathKey(path()));
    if (level_number_is_extra(level, number)) row.location = entry_row_text(extra_entry_location(entry, level.path));

    if (terms && !row.separator) {
        const std::string_view search_name = override_name                              ? std::string_view(*override_name)
                                             : entry.display_name() ? std::string_view(*entry.display_name())
                                                                                      : entry_display_name(entry, false);
        // The search name keeps its extension even where the row hides it, and the shown length
        // cuts what lies beyond. With "notes.txt" shown as "notes", a match of "es.t" covers 3 to
        // 7 and is cut to 3 to 5.
        const auto ranges = search_mark_ranges(*terms, search_name, shown.size());
        if (!ranges.empty()) {
            row.marks = marked_name_text(shown, ranges);
            row.has_marks = true;
        }
    }
    return built;
}

namespace {

std::optional<SearchQuery> level_search_terms(const Levels& menu, const MenuLevel& level) {
    if (level.search_text.empty()) return std::nullopt;
    return prepare_search(level.search_text, folder_search_fuzzy(menu_config(menu), level.path));
}

// The rows of the level that holds `model`, made when its view or a reader first asks for them.
std::vector<EntryRow> make_asked_rows(Levels& menu, const EntryRowModel& model, std::size_t first, std::size_t count) {
    // The level is found by its row model and not by an index kept from the fill, so a change of
    // its place in the menu does no harm. A model that no level holds gets no rows.
    for (std::size_t index = 0; index < menu.count(); ++index) {
        MenuLevel& level = menu.at(index);
        if (level.rows.get() != &model) continue;
        // A level whose entries changed and whose rows are not made anew yet makes none.
        if (level.visible.size() != model.size() || first >= level.visible.size()) return {};
        // `first` was found to be below the size, so the subtraction cannot wrap.
        count = std::min(count, level.visible.size() - first);
        const auto terms = level_search_terms(menu, level);
        HideExtensionMemo memo;
        std::vector<EntryRow> rows;
        rows.reserve(count);
        for (std::size_t position = first; position < first + count; ++position) {
            auto built = build_entry_row(menu, level, position, terms ? &*terms : nullptr, memo);
            // Adds to the lists that start_entry_rows emptied, since rows of the same fill made
            // earlier may still wait there. One row can stand under two keys.
            if (built.icon_key) level.icon_waiters[*built.icon_key].push_back(static_cast<std::int32_t>(position));
            if (built.ordinary_icon_key)
                level.icon_waiters[*built.ordinary_icon_key].push_back(static_cast<std::int32_t>(position));
            rows.push_back(std::move(built.row));
        }
        return rows;
    }
    return {};
}

}  // namespace

void hold_work_for_first_frame(Levels& menu) {
    menu.activity().waits_for_first_frame = true;
    // The timer is bound to the post target, so Qt drops the call if that object is destroyed
    // first.
    QTimer::singleShot(std::chrono::milliseconds(100), &menu.post_target(), [levels = &menu] { resume_held_work(*levels); });
}

void resume_held_work(Levels& menu) {
    menu.activity().waits_for_first_frame = false;
    // The list is emptied as it is taken, so when both the frame and the timer end the wait, the
    // second call finds nothing and no work runs twice.
    for (auto& work : std::exchange(menu.activity().after_first_frame, {}))
        QTimer::singleShot(0, &menu.post_target(), std::move(work));
}

void after_first_frame(Levels& menu, std::function<void()> work) {
    if (menu.activity().waits_for_first_frame) {
        menu.activity().after_first_frame.push_back(std::move(work));
        return;
    }
    // Posted even when nothing is held back, so `work` never runs inside the caller.
    QTimer::singleShot(0, &menu.post_target(), std::move(work));
}

void start_entry_rows(Levels& menu, std::size_t index, std::optional<std::size_t> first_batch) {
    if (index >= menu.count()) return;
    auto& level = menu.at(index);
    // The positions filed here belong to the rows being replaced and would point at other entries
    // after the fill.
    level.icon_waiters.clear();
    level.rows_config = menu.run().effective_config;
    const std::size_t total = level.visible.size();
    // With 250 entries, a batch of 40 makes 40 rows now, while a batch of 300 makes all 250 and
    // needs no callback.
    const std::size_t now = first_batch ? std::min(*first_batch, total) : total;
    const auto terms = level_search_terms(menu, level);
    HideExtensionMemo memo;
    std::vector<EntryRow> rows;
    rows.reserve(now);
    for (std::size_t position = 0; position < now; ++position) {
        auto built = build_entry_row(menu, level, position, terms ? &*terms : nullptr, memo);
        if (built.icon_key)
            level.icon_waiters[*built.icon_key].push_back(static_cast<std::int32_t>(position));
        if (built.ordinary_icon_key)
            level.icon_waiters[*built.ordinary_icon_key].push_back(static_cast<std::int32_t>(position));
        rows.push_back(std::move(built.row));
    }
    if (now == total) {
        level.rows->reset_rows(std::move(rows));
        return;
    }
    // The guard stops a maker that outlives the levels.
    level.rows->reset_rows(std::move(rows), total,
                           [levels = &menu, alive = QPointer<QObject>(&menu.post_target())](
                               const EntryRowModel& model, std::size_t first, std::size_t count) {
                               return alive ? make_asked_rows(*levels, model, first, count) : std::vector<EntryRow>{};
                           });
}

void make_first_row_batch(Levels& menu, std::size_t index) {
    if (index >= menu.count()) return;
    const MenuLevel& level = menu.at(index);
    const EntryRowModel& rows = *level.rows;
    // When the counts differ, the rows do not match the entries yet, and make_asked_rows would
    // return none for them.
    if (rows.size() != level.visible.size()) return;
    // Without a first batch in the budget, all rows count as the batch.
    const std::size_t count = std::min(screenful_row_budget(menu, level).first_batch.value_or(rows.size()), rows.size());
    // A read makes the rows from there on together.
    for (std::size_t row = 0; row < count; ++row)
        if (!rows.built(row)) (void)rows.at(row);
}

}  // namespace kvn
