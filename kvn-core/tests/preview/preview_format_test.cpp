/*
 * Pins down the text and numbers a preview shows or decides by: dates and byte sizes by language,
 * the estimated size of an SVG once its entities are expanded, and the scroll position for page
 * keys. The functions are called with plain values and their results compared, so no window or
 * file is needed. The chosen inputs sit on the edges where rounding, overflow or a fallback
 * changes the answer.
 */
#include "preview/preview_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvn {
namespace {

TEST(PreviewFormat, DateOrderFollowsLanguage) {
    struct Case {
        std::int64_t seconds;
        const char* language;
        const char* expected;
    };
    // Times are in UTC and seconds are dropped, not rounded. For -1 the division has to round
    // down, or the result would land in 1970. A language that is not recognised, such as "deu" or
    // an empty one, gets the year-first order.
    const std::vector<Case> cases = {
        {-1, "en", "1969-12-31 23:59"},
        {0, "de", "01.01.1970 00:00"},
        {0, "nl", "01-01-1970 00:00"},
        {0, "fr", "01/01/1970 00:00"},
        {0, "sv", "1970-01-01 00:00"},
        {0, "deu", "1970-01-01 00:00"},
        {0, "", "1970-01-01 00:00"},
        {1709647620, "de", "05.03.2024 14:07"},
        {951782400, "en", "2000-02-29 00:00"},   // leap day of a century divisible by 400
        {-2208988800, "en", "1900-01-01 00:00"},  // before the era boundary
        {253402300799, "it", "31/12/9999 23:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_date_time(c.seconds, c.language), c.expected) << c.seconds << " " << c.language;
    }
}

TEST(PreviewFormat, ByteSizes) {
    struct Case {
        std::uint64_t bytes;
        const char* language;
        const char* expected;
    };
    // The unit is settled after rounding: 1048166 bytes are 1023.6 KB, which would print as 1024
    // KB and so becomes 1.0 MB. TB is the largest unit, so bigger values just grow in digits.
    const std::vector<Case> cases = {
        {0, "en", "0 B"},
        {1023, "de", "1023 B"},
        {1024, "en", "1.0 KB"},
        {1024, "de", "1,0 KB"},
        {1536, "en", "1.5 KB"},
        {1536, "abc", "1,5 KB"},
        // Just under ten kilobytes rounds up to ten, which is written without a decimal.
        {10189, "en", "10 KB"},
        {10240, "en", "10 KB"},
        // Just under a megabyte rounds up to a whole megabyte, written in the larger unit.
        {1048166, "en", "1.0 MB"},
        {5ull << 40, "ja", "5.0 TB"},
        {2048ull << 40, "en", "2048 TB"},
        {UINT64_MAX, "en", "16777216 TB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_byte_size(c.bytes, c.language), c.expected) << c.bytes << " " << c.language;
    }
}

TEST(PreviewFormat, SvgEntityEstimate) {
    const std::string plain = "<svg xmlns='http://www.w3.org/2000/svg'>&amp;</svg>";
    EXPECT_EQ(svg_entity_expansion_size(plain), plain.size());

    std::string b_refs, c_refs;
    for (int i = 0; i < 10; ++i) {
        b_refs += "&a;";
        c_refs += "&b;";
    }
    const std::string nested = "<!DOCTYPE svg [<!ENTITY a \"0123456789\"><!ENTITY b \"" + b_refs +
                               "\"><!ENTITY % c '" + c_refs + "'>]><svg>&c;</svg>";
    // A reference adds its entity's size while its own characters stay counted. So a is 10, b is
    // 30 + 10 * 10 = 130 and c is 30 + 10 * 130 = 1330. References inside the declarations count
    // as well: 100 for &a;, 1300 for &b; and 1330 for the one &c; make 2730.
    EXPECT_EQ(svg_entity_expansion_size(nested), nested.size() + 2730);

    // A self-reference grows every pass; the estimate stays finite and large.
    const std::string self = "<!ENTITY s \"&s;&s;&s;&s;&s;&s;&s;&s;\"><svg>&s;</svg>";
    const std::uint64_t grown = svg_entity_expansion_size(self);
    EXPECT_GT(grown, 8388608u);

    // External and cut declarations are ignored.
    const std::string external = "<!ENTITY x SYSTEM \"file:///etc/passwd\"><svg>&x;</svg><!ENTITY y \"abc";
    EXPECT_EQ(svg_entity_expansion_size(external), external.size());

    // "&b" has no semicolon and adds nothing; the two complete references add 5 each to the 9
    // characters of text.
    EXPECT_EQ(expanded_entity_size("&a;&b&a;x", SvgEntityMap{{"a", 5}}), 9u + 10u);
    // The sum stops at the maximum. Wrapping around would turn the largest expansion into a tiny
    // number.
    EXPECT_EQ(expanded_entity_size("&a;", SvgEntityMap{{"a", UINT64_MAX}}), UINT64_MAX);
}

TEST(PreviewFormat, PageScrollTargets) {
    const std::vector<float> pages = {100, 100, 100};
    // Three pages of 100 in a view of 150 can scroll to 150 at most. PreviousPage goes to the
    // start of the current page, as from 150 to 100, but 100.2 counts as already being at that
    // start and goes on to 0. From the last page NextPage stays where it is: at 200 in a view of
    // 50 it does not move on to 250.
    EXPECT_FLOAT_EQ(page_scroll_target(pages, PageScrollKey::NextPage, 0, 150), 100);
    EXPECT_FLOAT_EQ(page_scroll_target(pages, PageScrollKey::Last, 0, 150), 150);
    EXPECT_FLOAT_EQ(page_scroll_target(pages, PageScrollKey::PreviousPage, 100.2f, 150), 0);
    EXPECT_FLOAT_EQ(page_scroll_target(pages, PageScrollKey::PreviousPage, 150, 150), 100);
    EXPECT_FLOAT_EQ(page_scroll_target(pages, PageScrollKey::First, 120, 150), 0);
    EXPECT_FLOAT_EQ(page_scroll_target(pages, PageScrollKey::NextPage, 200, 50), 200);
    EXPECT_FLOAT_EQ(page_scroll_target({}, PageScrollKey::Last, 0, 150), 0);
    EXPECT_FLOAT_EQ(page_scroll_target(pages, PageScrollKey::NextPage, 0, 1000), 0);  // view taller than pages
}

}  // namespace
}  // namespace kvn
