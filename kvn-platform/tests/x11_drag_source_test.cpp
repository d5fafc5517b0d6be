/*
 * Runs a table of settings and held modifier keys through xdnd_offer and compares the drag action
 * it picks.
 */
#include <gtest/gtest.h>

#include "x11/x11_drag_source.h"

namespace kvn {
namespace {

TEST(XdndOffer, ModifiersSwitchTheConfiguredAction) {
    constexpr std::uint16_t shift = XCB_MOD_MASK_SHIFT, control = XCB_MOD_MASK_CONTROL;
    // Without a modifier, drop action 0 offers copy and 2 offers move. Shift turns either into
    // move and Control into copy, but ask wins over both.
    const struct {
        bool ask;
        std::uint8_t drop_action;
        std::uint16_t mask;
        XdndOffer offer;
    } cases[] = {
        {false, 0, 0, XdndOffer::copy},        {false, 0, shift, XdndOffer::move},
        {false, 1, shift, XdndOffer::move},    {false, 1, control, XdndOffer::copy},
        {false, 2, 0, XdndOffer::move},        {false, 2, control, XdndOffer::copy},
        {false, 2, shift, XdndOffer::move},    {true, 2, control, XdndOffer::ask},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xdnd_offer(c.ask, c.drop_action, c.mask), c.offer)
            << c.ask << " " << int(c.drop_action) << " " << c.mask;
}

}  // namespace
}  // namespace kvn
