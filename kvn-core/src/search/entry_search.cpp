/*
 * Entries are ranked against a query in two ways: one at a time from their unfolded texts, or by
 * position from a SearchTexts in which a whole listing was folded once. Both choose the same texts
 * for an entry. In the buffer the texts lie back to back, so an entry starts where the one before
 * it ended, and positions follow the order of the entries at building time. Long listings are
 * built in parallel by measuring first and writing second.
 */
#include "search/entry_search.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "config/config.h"
#include "entry/entry_list.h"
#include "entry/menu_entry.h"
#include "log/log.h"
#include "search/search_fold.h"
#include "search/search_match.h"
#include "search/search_parts.h"

namespace kvn {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_lead_filler(char c) { return is_digit(c) || c == ' ' || c == '.' || c == '_'; }

// The largest end offset the 32-bit pairs in `ends` can hold.
constexpr std::size_t kMaxTextBytes = std::numeric_limits<std::uint32_t>::max();

}  // namespace

std::optional<std::string_view> entry_separator_text(const MenuEntry& entry) {
    if (!entry_opens_like_divider(entry)) return std::nullopt;
    std::string_view name = entry.name;
    std::size_t i = 0;
    while (i < name.size() && is_lead_filler(name[i])) ++i;
    if (i == name.size() || name[i] != '-') return std::nullopt;

    if (entry.kind != DisplayKind::folder) name = cut_name_extension(name);
    // The name may have become shorter with its extension cut, so the filler is counted afresh.
    i = 0;
    while (i < name.size() && is_lead_filler(name[i])) ++i;
    std::size_t dashes = 0;
    while (i < name.size() && name[i] == '-') ++i, ++dashes;
    if (dashes < entry.separator_min) return std::nullopt;
    // Nothing but dashes after the filler: a divider with an empty caption, which is not the same
    // as no divider.
    if (i == name.size()) return std::string_view();

    std::size_t pos = i;
    // White space must follow the dashes: with a minimum of 3, "10 --- Bilder" goes on to its
    // caption, while "10 ---Bilder" is no divider.
    if (!is_search_white_space(next_search_char(name, pos))) return std::nullopt;
    // The caption: the rest without white space and dashes at either end.
    std::string_view rest = name.substr(pos);
    std::size_t begin = 0;
    std::size_t end = 0;
    bool any = false;
    // `begin` is fixed at the first character that counts and `end` moves behind each later one,
    // so white space and dashes inside the caption survive: "Foto - Alt ---" gives begin 0 and end
    // 10, hence "Foto - Alt".
    for (std::size_t p = 0; p < rest.size();) {
        const std::size_t here = p;
        const char32_t c = next_search_char(rest, p);
        if (is_search_white_space(c) || c == U'-') continue;
        if (!any) begin = here;
        any = true;
        end = p;
    }
    return any ? rest.substr(begin, end - begin) : std::string_view();
}

SearchOverrides::SearchOverrides(std::span<const EntryOverride> overrides) {
    for (const EntryOverride& item : overrides) {
        // Skipped before the map is touched, so an empty name does not block a later override of
        // the same path.
        if (item.name.empty()) continue;
        names_.try_emplace(PathKey(item.path), item.name);
    }
}

std::optional<std::string_view> SearchOverrides::name_for(const std::filesystem::path& path) const {
    if (names_.empty()) return std::nullopt;
    const auto it = names_.find(PathKey(path));
    if (it == names_.end()) return std::nullopt;
    // The view points into the map's own string and is valid only as long as this object keeps it.
    return std::string_view(it->second);
}

std::optional<std::string_view> SearchOverrides::name_for(const MenuEntry& entry) const {
    if (names_.empty()) return std::nullopt;
    return name_for(entry_path(entry));
}

std::uint8_t entry_search_rank(const SearchQuery& query, const MenuEntry& entry,
                               std::optional<std::string_view> override_name) {
    // An override replaces the other names: a query that fits only the entry's own name finds
    // nothing here.
    if (override_name) return matches_search_text(query, *override_name);
    const std::string_view shown = entry_display_name(entry, false);
    if (entry.display_name()) {
        const std::uint8_t first = matches_search_text(query, *entry.display_name());
        // No rank is better than this one, so the second text need not be matched. Lower ranks are
        // better, hence std::min below.
        if (first == search_rank::starts_with_prefix) return first;
        return std::min(first, matches_search_text(query, shown));
    }
    return matches_search_text(query, shown);
}

namespace {

// The unfolded texts an entry is searched by: the override name alone; else the display name
// and the shown name; else the shown name alone.
struct EntryTexts {
    std::string_view first;
    std::optional<std::string_view> second;
};

// Has to choose like entry_search_rank, or the two ways of searching would disagree. Both walks of
// the parallel build also rely on getting the same texts from it.
EntryTexts entry_texts(const MenuEntry& entry, std::optional<std::string_view> override_name) {
    if (override_name) return {*override_name, std::nullopt};
    if (entry.display_name()) return {*entry.display_name(), entry_display_name(entry, false)};
    return {entry_display_name(entry, false), std::nullopt};
}

void log_oversized(std::size_t entries) {
    log_line("Suchnamen der Liste über 4 GiB, nicht alle durchsuchbar ({} Einträge)", entries);
}

}  // namespace

bool append_search_texts(SearchTexts& texts, const MenuEntry& entry, std::optional<std::string_view> override_name) {
    const EntryTexts unfolded = entry_texts(entry, override_name);
    const std::size_t start = texts.text.size();
    search_text_fold(texts.text, unfolded.first);
    std::size_t first_end = texts.text.size();
    if (unfolded.second) search_text_fold(texts.text, *unfolded.second);
    std::size_t second_end = texts.text.size();
    const bool fits = second_end <= kMaxTextBytes;
    if (!fits) {
        // Offsets are 32-bit; a listing this large searches the rest as empty names.
        texts.text.resize(start);
        // The entry becomes two empty texts at `start`, which fits 32 bits because each earlier
        // append was cut back in the same way. A shorter entry after it may still fit.
        first_end = second_end = start;
    }
    // Equal ends mean no second text. Texts of 3 and 2 bytes in an empty buffer give {3, 5}; a
    // following entry with a single text of 2 bytes gives {7, 7}.
    texts.ends.emplace_back(static_cast<std::uint32_t>(first_end), static_cast<std::uint32_t>(second_end));
    texts.separator.push_back(entry_separator_text(entry) ? 1 : 0);
    return fits;
}

namespace {

// Over a span or a listing's blocks alike; entries are only walked in order.
template <class Entries>
SearchTexts fold_search_texts(const Entries& entries, const SearchOverrides& overrides) {
    SearchTexts texts;
    std::size_t expected = 0;  // lower-casing seldom changes a length
    for (const MenuEntry& entry : entries) {
        expected += entry.name.size();
        if (entry.display_name()) expected += entry.display_name()->size();
    }
    texts.text.reserve(std::min(expected, kMaxTextBytes) + 16);
    texts.ends.reserve(entries.size());
    texts.separator.reserve(entries.size());
    bool fits = true;
    // `&=` does not short-circuit, so after a failure each further entry still gets its slot in
    // `ends` and `separator`, and positions keep matching the listing.
    for (const MenuEntry& entry : entries) fits &= append_search_texts(texts, entry, overrides.name_for(entry));
    if (!fits) log_oversized(entries.size());
    return texts;
}

template <class Entries>
SearchTexts fold_search_texts_in_parts(const Entries& entries, const SearchOverrides& overrides, std::size_t budget) {
    const SearchPartPlan plan = plan_search_parts(entries.size(), budget);
    if (plan.parts <= 1) return fold_search_texts(entries, overrides);
    // Two walks, so that the names are folded straight into the one buffer: the first measures
    // each part (folding only the non-ASCII texts, into a side buffer), the second writes.
    SearchTexts texts;
    // Sized before the parts run: each part then writes only the slots of its own range, and no
    // vector grows while others write to it.
    texts.ends.resize(entries.size());
    texts.separator.resize(entries.size());
    std::vector<std::string> unicode(plan.parts);
    std::vector<std::size_t> bases(plan.parts + 1, 0);
    run_search_parts(plan, [&](std::size_t part, std::size_t begin, std::size_t end) {
        std::string& side = unicode[part];
        std::size_t bytes = 0;
        const auto measure = [&](std::string_view text) {
            // Folding keeps the length of ASCII text, so its size is enough here. Each return
            // value is the running total, which is the text's end within the part.
            if (is_ascii_text(text)) return bytes += text.size();
            const std::size_t before = side.size();
            search_text_fold(side, text);
            return bytes += side.size() - before;
        };
        auto entry = std::ranges::begin(entries) + static_cast<std::ptrdiff_t>(begin);
        for (std::size_t i = begin; i < end; ++i, ++entry) {
            const EntryTexts unfolded = entry_texts(*entry, overrides.name_for(*entry));
            const std::size_t first_end = measure(unfolded.first);
            const std::size_t second_end = unfolded.second ? measure(*unfolded.second) : first_end;
            // Offsets within the part for now; the second walk adds the part's start.
            texts.ends[i] = {static_cast<std::uint32_t>(std::min(first_end, kMaxTextBytes)),
                             static_cast<std::uint32_t>(std::min(second_end, kMaxTextBytes))};
            texts.separator[i] = entry_separator_text(*entry) ? 1 : 0;
        }
        // The unclamped length: a part whose offsets were clamped above exceeds the limit by
        // itself and is therefore left out below.
        bases[part + 1] = bytes;
    });
    // Turns lengths into starts: parts of 10, 20 and 5 bytes give 0, 10, 30, 35. The last value is
    // the total, and as the values never fall, dropping parts from the back is enough.
    for (std::size_t part = 0; part < plan.parts; ++part) bases[part + 1] += bases[part];
    // A part that would end beyond the 32-bit offsets is left out: its names search as empty.
    std::size_t kept = plan.parts;
    while (kept > 0 && bases[kept] > kMaxTextBytes) --kept;
    if (kept < plan.parts) log_oversized(entries.size());

    // The size is taken from here, not from the call: GCC 12's library may hand the operation
    // a larger one.
    const std::size_t total = bases[kept];
    // The new bytes hold no defined content until written, so the parts must fill them without
    // gaps. Each kept part writes exactly from its base to the next, which needs the same plan and
    // the same texts as in the first walk.
    texts.text.resize_and_overwrite(total, [&](char* out, std::size_t) {
        run_search_parts(plan, [&](std::size_t part, std::size_t begin, std::size_t end) {
            if (part >= kept) {
                const auto base = static_cast<std::uint32_t>(bases[kept]);
                // Both ends lie at the end of the buffer, so these names are empty and the entry
                // after them starts there as well.
                for (std::size_t i = begin; i < end; ++i) texts.ends[i] = {base, base};
                return;
            }
            const std::size_t base = bases[part];
            char* cursor = out + base;
            const char* side = unicode[part].data();
            // The side buffer holds the folded non-ASCII texts in the order they come here.
            std::size_t previous_end = 0;
            auto entry = std::ranges::begin(entries) + static_cast<std::ptrdiff_t>(begin);
            for (std::size_t i = begin; i < end; ++i, ++entry) {
                const EntryTexts unfolded = entry_texts(*entry, overrides.name_for(*entry));
                auto& [first_end, second_end] = texts.ends[i];
                // The ends are still relative to the part here, and their differences are the
                // folded lengths.
                const std::size_t lengths[2] = {first_end - previous_end, second_end - first_end};
                const std::string_view sources[2] = {unfolded.first, unfolded.second.value_or(std::string_view())};
                for (int t = 0; t < (unfolded.second ? 2 : 1); ++t) {
                    if (is_ascii_text(sources[t])) {
                        fold_ascii(cursor, sources[t]);
                    } else {
                        std::copy(side, side + lengths[t], cursor);
                        side += lengths[t];
                    }
                    cursor += lengths[t];
                }
                // Taken before the next two lines make the ends absolute, because the next entry's
                // lengths are computed from relative ones. With base 100, {3, 5} becomes {103,
                // 105} while `previous_end` stays 5.
                previous_end = second_end;
                first_end = static_cast<std::uint32_t>(base + first_end);
                second_end = static_cast<std::uint32_t>(base + second_end);
            }
        });
        // The returned count becomes the length of the string.
        return total;
    });
    return texts;
}

}  // namespace

SearchTexts build_search_texts(std::span<const MenuEntry> entries, const SearchOverrides& overrides) {
    return fold_search_texts(entries, overrides);
}

SearchTexts build_search_texts(const EntryList& entries, const SearchOverrides& overrides) {
    return fold_search_texts(entries, overrides);
}

SearchTexts build_search_texts(std::span<const MenuEntry> entries, const SearchOverrides& overrides,
                               std::size_t budget) {
    return fold_search_texts_in_parts(entries, overrides, budget);
}

SearchTexts build_search_texts(const EntryList& entries, const SearchOverrides& overrides, std::size_t budget) {
    return fold_search_texts_in_parts(entries, overrides, budget);
}

std::pair<std::string_view, std::optional<std::string_view>> char_boundary_slice(const SearchTexts& texts,
                                                                                 std::size_t position) {
    // `position` must be below size(). With ends {3, 5} and {7, 7}, position 1 starts at 5, has
    // bytes 5 to 7 as its first text and no second. A second text that folded to nothing also
    // counts as absent.
    const std::uint32_t start = position == 0 ? 0 : texts.ends[position - 1].second;
    const auto [first_end, second_end] = texts.ends[position];
    const std::string_view all(texts.text);
    std::string_view first = all.substr(start, first_end - start);
    if (second_end > first_end) return {first, all.substr(first_end, second_end - first_end)};
    return {first, std::nullopt};
}

// Works on folded texts, hence search_matches rather than matches_search_text. `separator` is not
// looked at here, so a divider gets a rank like other entries and leaving it out is up to the
// caller.
std::uint8_t texts_search_rank(const SearchQuery& query, const SearchTexts& texts, std::size_t position) {
    const auto [first, second] = char_boundary_slice(texts, position);
    const std::uint8_t rank = search_matches(query, first);
    if (!second || rank == search_rank::starts_with_prefix) return rank;
    return std::min(rank, search_matches(query, *second));
}

}  // namespace kvn
