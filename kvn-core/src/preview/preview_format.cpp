/*
 * Turns times and byte counts into short texts for a language, measures how large an SVG could
 * become once its entities are expanded, and picks the position a page key scrolls to. These jobs
 * share no state, and each result depends on the arguments alone. For the SVG measure, the
 * declarations are collected once and their sizes are then refined in repeated passes before the
 * document itself is measured.
 */
#include "preview/preview_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace kvn {

namespace {

bool date_language_in(std::string_view language, std::initializer_list<std::string_view> codes) {
    // Only bare two-letter codes can match; a tag such as "pt-BR" takes the caller's fallback.
    if (language.size() != 2) return false;
    return std::find(codes.begin(), codes.end(), language) != codes.end();
}

struct PreviewCivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// Days since 1970-01-01 to the proleptic Gregorian date, over 400-year eras.
PreviewCivilDate preview_civil_from_days(std::int64_t days) {
    // Moves day 0 to 1 March of year 0. With years starting in March, the leap day comes last and
    // does not shift the other months.
    days += 719468;
    // Division truncates toward zero, so negative days are lowered first to land in the era
    // before. An era is 400 years, or 146097 days.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto day_of_era = static_cast<unsigned>(days - era * 146097);
    const unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const unsigned mp = (5 * day_of_year + 2) / 153;
    const unsigned day = day_of_year - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the shifted year and belong to the next calendar year. Day 0
    // gives era 4, year 369 of it and day 306 of that year, hence 1 January of 369 + 1600 + 1 =
    // 1970.
    const std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

}  // namespace

std::string format_date_time(std::int64_t local_seconds, std::string_view language) {
    std::int64_t days = local_seconds / 86400;
    std::int64_t second_of_day = local_seconds % 86400;
    // Before 1970 the remainder is negative: -1 becomes second 86399 of day -1, shown as
    // 1969-12-31 23:59. No time zone is applied, so the input must already be local.
    if (second_of_day < 0) {
        second_of_day += 86400;
        --days;
    }
    const PreviewCivilDate date = preview_civil_from_days(days);
    const auto hours = static_cast<int>(second_of_day / 3600);
    const auto minutes = static_cast<int>(second_of_day % 3600 / 60);
    const auto year = static_cast<long long>(date.year);
    char buffer[64];
    if (date_language_in(language, {"de", "ru", "uk", "cs", "pl", "tr", "fi", "nb", "da", "ro"})) {
        std::snprintf(buffer, sizeof buffer, "%02u.%02u.%lld %02d:%02d", date.day, date.month, year, hours, minutes);
    } else if (date_language_in(language, {"fr", "es", "it", "pt", "el", "id", "vi"})) {
        std::snprintf(buffer, sizeof buffer, "%02u/%02u/%lld %02d:%02d", date.day, date.month, year, hours, minutes);
    } else if (date_language_in(language, {"nl"})) {
        std::snprintf(buffer, sizeof buffer, "%02u-%02u-%lld %02d:%02d", date.day, date.month, year, hours, minutes);
    } else {
        std::snprintf(buffer, sizeof buffer, "%lld-%02u-%02u %02d:%02d", year, date.month, date.day, hours, minutes);
    }
    return buffer;
}

std::string format_byte_size(std::uint64_t bytes, std::string_view language) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    static constexpr std::array<const char*, 5> units = {"B", "KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 1;
    // Testing the rounded value avoids "1024 KB": 1048575 bytes are 1023.999 KB and become "1.0
    // MB". The last unit has no successor, so its number may grow past 1024.
    while (std::round(value) >= 1024.0 && unit < units.size() - 1) {
        value /= 1024.0;
        ++unit;
    }
    // std::round rounds halves away from zero, as the texts want.
    const double tenths = std::round(value * 10.0);
    char buffer[64];
    // One decimal is shown below 10, decided after rounding: 10189 bytes are 9.9502 KB, make 100
    // tenths and print as "10 KB", not "10.0 KB".
    if (tenths < 100.0) {
        std::snprintf(buffer, sizeof buffer, "%.1f", tenths / 10.0);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.0f", std::round(value));
    }
    std::string number = buffer;
    if (!date_language_in(language, {"en", "zh", "ja", "ko", "th"})) std::replace(number.begin(), number.end(), '.', ',');
    return number + " " + units[unit];
}

namespace {

struct SvgEntityDeclaration {
    std::string_view name;
    std::string_view value;
};

bool svg_is_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

std::uint64_t svg_saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::vector<SvgEntityDeclaration> svg_entity_declarations(std::string_view svg) {
    static constexpr std::string_view keyword = "<!ENTITY";
    std::vector<SvgEntityDeclaration> found;
    std::size_t at = svg.find(keyword);
    while (at != std::string_view::npos) {
        std::size_t pos = at + keyword.size();
        const auto skip_space = [&] {
            while (pos < svg.size() && svg_is_space(svg[pos])) ++pos;
        };
        skip_space();
        // Parameter entities are recorded like general ones, under the name after the percent
        // sign.
        if (pos < svg.size() && svg[pos] == '%') {
            ++pos;
            skip_space();
        }
        const std::size_t name_start = pos;
        while (pos < svg.size() && !svg_is_space(svg[pos]) && svg[pos] != '"' && svg[pos] != '\'' && svg[pos] != '<' &&
               svg[pos] != '>') {
            ++pos;
        }
        const std::string_view name = svg.substr(name_start, pos - name_start);
        skip_space();
        // Only a quoted value directly after the name is recorded; an external entity, with SYSTEM
        // in that place, is left out. An unclosed value runs to the end of the text.
        if (pos < svg.size() && (svg[pos] == '"' || svg[pos] == '\'')) {
            const std::size_t close = svg.find(svg[pos], pos + 1);
            const std::string_view value =
                svg.substr(pos + 1, close == std::string_view::npos ? std::string_view::npos : close - pos - 1);
            found.push_back({name, value});
        }
        // The search resumes right after the keyword, not after the value, so a declaration nested
        // inside a value is found too.
        at = svg.find(keyword, at + keyword.size());
    }
    return found;
}

}  // namespace

std::uint64_t expanded_entity_size(std::string_view text, const SvgEntityMap& map) {
    // The references' own characters stay counted, which makes the result an upper estimate:
    // "&a;&a;" with a size of 10 for a gives 6 + 20 = 26.
    std::uint64_t size = text.size();
    if (map.empty()) return size;
    std::size_t amp = text.find('&');
    while (amp != std::string_view::npos) {
        const std::size_t next = text.find('&', amp + 1);
        const std::string_view piece =
            text.substr(amp + 1, next == std::string_view::npos ? std::string_view::npos : next - amp - 1);
        const std::size_t semicolon = piece.find(';');
        if (semicolon != std::string_view::npos) {
            const auto found = map.find(piece.substr(0, semicolon));
            // Unknown names such as "lt" add nothing. The sum stops at the largest 64-bit value,
            // as wrapping would make a huge expansion look small.
            if (found != map.end()) size = svg_saturating_add(size, found->second);
        }
        amp = next;
    }
    return size;
}

std::uint64_t svg_entity_expansion_size(std::string_view svg) {
    const std::vector<SvgEntityDeclaration> declarations = svg_entity_declarations(svg);
    SvgEntityMap map;
    // Each pass measures the values with the sizes of the pass before, so it resolves one more
    // level of nesting. With a 10 characters long and b as "&a;&a;", b goes from 6 to 26 and then
    // settles. An entity that refers to itself grows with each pass, so the limit of 11 ends the
    // loop.
    for (int pass = 0; pass < 11 && !declarations.empty(); ++pass) {
        SvgEntityMap next;
        for (const SvgEntityDeclaration& declaration : declarations) {
            const std::uint64_t size = expanded_entity_size(declaration.value, map);
            auto [slot, inserted] = next.try_emplace(std::string(declaration.name), size);
            // Of several declarations with one name, the largest counts, whichever a renderer
            // would pick.
            if (!inserted) slot->second = std::max(slot->second, size);
        }
        const bool settled = next == map;
        map = std::move(next);
        if (settled) break;
    }
    return expanded_entity_size(svg, map);
}

float page_scroll_target(std::span<const float> extents, PageScrollKey key, float position, float viewport_height) {
    // The top of each page is the sum of the extents before it.
    std::vector<float> tops;
    tops.reserve(extents.size());
    float sum = 0;
    for (float extent : extents) {
        tops.push_back(sum);
        sum += extent;
    }
    const float last_top = tops.empty() ? 0.0f : tops.back();
    float target = 0;
    switch (key) {
    case PageScrollKey::First:
        target = 0;
        break;
    case PageScrollKey::Last:
        target = last_top;
        break;
    case PageScrollKey::NextPage: {
        // The half unit of tolerance treats a position just short of a top as being on that page.
        // With tops at 0, 100 and 200, position 99.7 goes to 200, not to 100.
        const auto next = std::find_if(tops.begin(), tops.end(), [&](float top) { return top > position + 0.5f; });
        target = next == tops.end() ? last_top : *next;
        break;
    }
    case PageScrollKey::PreviousPage: {
        // Searches from the end for the nearest top above the position, so from the middle of a
        // page the first step goes to that page's own top.
        const auto previous =
            std::find_if(tops.rbegin(), tops.rend(), [&](float top) { return top < position - 0.5f; });
        target = previous == tops.rend() ? 0.0f : *previous;
        break;
    }
    }
    // The furthest position that still fills the viewport. Three pages of 100 in a viewport of 150
    // give 150, so Last ends there and not at 200. When everything fits, the limit is negative,
    // which is why the clamp to 0 comes last.
    const float limit = sum - viewport_height;
    if (!std::isnan(limit)) target = std::min(target, limit);
    return std::max(target, 0.0f);
}

}  // namespace kvn
