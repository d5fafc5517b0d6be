#include <gtest/gtest.h>

#include "placement/window_over.h"

namespace kvn {
namespace {

// A window centred over its opener, pulled back where that would put it past an edge.
TEST(WindowOver, CentredOnThePointAndInsideTheWorkArea) {
    const WorkArea work{0, 24, 1600, 976};
    struct Case {
        const char* name;
        double cx, cy, width, height;
        WindowPoint expected;
    };
    for (const Case& c : {
             Case{"centred", 800, 500, 560, 380, {520, 310}},
             Case{"over a window at the bottom right", 1500, 950, 560, 380, {1040, 620}},
             Case{"over a window at the top left", 100, 40, 560, 380, {0, 24}},
             Case{"larger than the work area", 800, 500, 2000, 1200, {0, 24}},
         }) {
        EXPECT_EQ(centred_on_point(c.cx, c.cy, c.width, c.height, work), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace kvn
