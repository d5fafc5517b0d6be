/*
 * Runs the opacity, shape, background and picture functions against a live X server and reads the
 * outcome back with raw xcb requests or xprop, so a wrong answer from the functions cannot hide
 * itself. A test that needs the server opens its own display, skips if there is none, makes its
 * windows through the look_ helpers and destroys them at the end. The server handles one
 * connection's requests in order, so a reply shows the effect of what was sent on it before.
 * Background changes paint nothing by themselves, which is why a clear comes before the pixel is
 * read.
 */
#include "x11/x11_window_look.h"

#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform_test_support.h"
#include "x11/x11_shared_pictures.h"
#include "x11/x11_workarea.h"

namespace kvn {
namespace {

// Zero, negative and NaN inputs give 0, and anything from 1.0 up gives the full 32 bits. NaN needs
// a rule of its own, since converting it to an integer is undefined in C++. Half of 0xFFFFFFFF is
// 2147483647.5, so the expected 0x80000000 is that value rounded up, not cut off.
TEST(WindowOpacity, CardinalSpansTheWholeRange) {
    const struct {
        double opacity;
        std::uint32_t value;
    } cases[] = {{0.0, 0u}, {-0.5, 0u}, {std::nan(""), 0u}, {0.5, 0x80000000u}, {1.0, 0xFFFFFFFFu}, {3.0, 0xFFFFFFFFu}};
    // The opacity is streamed into the message because one loop covers the whole table and a
    // failure would otherwise not tell which row it was.
    for (const auto& c : cases) EXPECT_EQ(opacity_cardinal(c.opacity), c.value) << c.opacity;
}

// Takes depth and visual from the root and leaves the window unmapped, which is enough for shapes
// and properties but not for reading pixels; look_window_of_depth is for those. The caller
// destroys the window.
xcb_window_t look_new_window(const test::X11TestDisplay& display, std::uint16_t width, std::uint16_t height) {
    const xcb_window_t window = xcb_generate_id(display.connection);
    xcb_create_window(display.connection, XCB_COPY_FROM_PARENT, window, display.link.root, 0, 0, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(display.connection);
    return window;
}

// Asks the server for one of the window's regions. The server answers with its own split of the
// region, so callers compare areas, or whole lists where the region is a single rectangle. A
// failed request gives an empty list, which then fails the caller's comparison.
std::vector<X11ShapeRect> look_shape_rects(const test::X11TestDisplay& display, xcb_window_t window,
                                           xcb_shape_sk_t kind = XCB_SHAPE_SK_INPUT) {
    // xcb allocates replies with malloc, so they are released with std::free. The null error
    // argument drops the error's details; a null reply is the only sign of failure left.
    std::unique_ptr<xcb_shape_get_rectangles_reply_t, decltype(&std::free)> reply(
        xcb_shape_get_rectangles_reply(display.connection, xcb_shape_get_rectangles(display.connection, window, kind),
                                       nullptr),
        &std::free);
    std::vector<X11ShapeRect> rects;
    if (!reply) return rects;
    const xcb_rectangle_t* wire = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i) {
        rects.push_back({wire[i].x, wire[i].y, wire[i].width, wire[i].height});
    }
    return rects;
}

TEST(WindowInputShape, SetAndClearedOnARealWindow) {
    auto display = test::open_x11_test_display();
    if (!display) GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    const xcb_window_t window = look_new_window(*display, 600, 400);

    // Two levels side by side, the second one out of the wire's range on its right edge.
    const std::vector<X11ShapeRect> levels{{0, 10, 300, 200}, {280, 0, 70000, 390}};
    // A width of 70000 does not fit the 16 bits of the wire's rectangle: cut to its low bits it
    // would become 70000 - 65536 = 4464.
    ASSERT_TRUE(set_input_shape_x11(display->link, window, levels));
    auto rects = look_shape_rects(*display, window);
    // The server orders rectangles from top to bottom first, and the topmost band here, y 0 to 10,
    // belongs to the second level alone and starts at x = 280. Sorting by x brings a rectangle of
    // the first level to the front for the check below.
    std::sort(rects.begin(), rects.end(), [](auto& a, auto& b) { return a.x < b.x; });
    // The server splits the region into bands and ends coordinates at 32767; its area tells
    // that the wide level was clamped, not wrapped into a narrow one.
    long area = 0;
    for (const auto& r : rects) area += long{r.width} * r.height;
    // The first level gives 60000, the clamped second one 32487 x 390 = 12669930. They overlap in
    // x 280 to 300 and y 10 to 210, and those 4000 pixels must count once, which makes 12725930.
    EXPECT_EQ(area, 300L * 200 + (32767L - 280) * 390 - 20L * 200);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects.front().x, 0);

    // Clearing has to remove the region, not set an empty one: a window without an input shape
    // reports its whole rectangle, while an empty region would report no rectangles and let clicks
    // fall through.
    ASSERT_TRUE(clear_input_shape_x11(display->link, window));
    EXPECT_EQ(look_shape_rects(*display, window), (std::vector<X11ShapeRect>{{0, 0, 600, 400}}));

    // Window 0 and a link without a connection are refused. This runs before the window is
    // destroyed, so in the second call the link is the one thing wrong.
    EXPECT_FALSE(set_input_shape_x11(display->link, 0, levels));
    EXPECT_FALSE(set_input_shape_x11(X11Link{}, window, levels));
    xcb_destroy_window(display->connection, window);
    xcb_flush(display->connection);
}

TEST(WindowVisibleShape, SetAndClearedOnARealWindow) {
    auto display = test::open_x11_test_display();
    if (!display) GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    const xcb_window_t window = look_new_window(*display, 600, 400);

    // A long level and a short one beside it; the input shape stays the whole window.
    const std::vector<X11ShapeRect> levels{{0, 0, 300, 400}, {300, 0, 200, 100}};
    ASSERT_TRUE(set_visible_shape_x11(display->link, window, levels));
    auto rects = look_shape_rects(*display, window, XCB_SHAPE_SK_BOUNDING);
    long area = 0;
    for (const auto& r : rects) area += long{r.width} * r.height;
    // With no overlap the areas simply add up: 120000 + 20000 = 140000.
    EXPECT_EQ(area, 300L * 400 + 200L * 100);
    // Bounding and input shapes are separate regions on the server. Setting the first must leave
    // the second at its default, the full window rectangle.
    EXPECT_EQ(look_shape_rects(*display, window), (std::vector<X11ShapeRect>{{0, 0, 600, 400}}));

    ASSERT_TRUE(clear_visible_shape_x11(display->link, window));
    EXPECT_EQ(look_shape_rects(*display, window, XCB_SHAPE_SK_BOUNDING), (std::vector<X11ShapeRect>{{0, 0, 600, 400}}));
    EXPECT_FALSE(set_visible_shape_x11(display->link, 0, levels));
    EXPECT_FALSE(clear_visible_shape_x11(X11Link{}, window));
    xcb_destroy_window(display->connection, window);
    xcb_flush(display->connection);
}

// After a round trip of the display's own: the property requests were sent unchecked.
std::string look_xprop_opacity(const test::X11TestDisplay& display, xcb_window_t window) {
    // The focus is of no interest here. Its reply arrives after the server has handled this
    // connection's earlier requests, so xprop, a client with a connection of its own, finds the
    // property as they left it.
    std::free(xcb_get_input_focus_reply(display.connection, xcb_get_input_focus(display.connection), nullptr));
    // Callers search the text for "not found" when the property is absent or for "= " and the
    // decimal value; standard error is merged in so that a failing xprop shows up in the message.
    return test::run_shell("xprop -id " + std::to_string(window) + " _NET_WM_WINDOW_OPACITY 2>&1").output;
}

// The display must start without a compositing manager, since the first half expects the setter to
// answer false. The second half then creates one by taking the selection, so the order of the two
// halves matters.
TEST(WindowOpacity, SetWhileACompositorRunsElseRemoved) {
    auto display = test::open_x11_test_display();
    if (!display) GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    const xcb_window_t window = look_new_window(*display, 100, 100);

    // No compositor: a translucent window would look opaque anyway, so nothing is set, and the
    // answer says that no fade could show.
    EXPECT_FALSE(set_window_opacity_x11(display->link, window, 0.5));
    EXPECT_NE(look_xprop_opacity(*display, window).find("not found"), std::string::npos) << look_xprop_opacity(*display, window);
    // An opacity left from a compositor that went is still taken away.
    const std::uint32_t half = 0x80000000u;
    const auto opacity_atom = x11_known_atom(display->connection, "_NET_WM_WINDOW_OPACITY", false);
    ASSERT_TRUE(opacity_atom);
    // Written directly, because the setter under test sets nothing while no compositor runs.
    xcb_change_property(display->connection, XCB_PROP_MODE_REPLACE, window, *opacity_atom, XCB_ATOM_CARDINAL, 32, 1,
                        &half);
    // The answer is false although the property is removed: it tells whether an opacity can show,
    // not whether something was changed.
    EXPECT_FALSE(set_window_opacity_x11(display->link, window, 1.0));
    EXPECT_NE(look_xprop_opacity(*display, window).find("not found"), std::string::npos) << look_xprop_opacity(*display, window);

    // Stand in for a compositing manager by holding its selection.
    const xcb_window_t compositor = look_new_window(*display, 1, 1);
    // The selection's name ends in the screen's number, which is found by counting the screens
    // before the one whose root the link uses. With the first screen the loop body never runs and
    // the name is _NET_WM_CM_S0.
    int screen_number = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(display->connection)); it.rem && it.data->root != display->link.root;
         xcb_screen_next(&it)) {
        ++screen_number;
    }
    const std::string selection = "_NET_WM_CM_S" + std::to_string(screen_number);
    // The 0 for only_if_exists creates the atom when no client has named it yet, as is likely on a
    // display that never had a compositor.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(display->connection,
                              xcb_intern_atom(display->connection, 0, static_cast<std::uint16_t>(selection.size()),
                                              selection.data()),
                              nullptr),
        &std::free);
    ASSERT_TRUE(atom);
    xcb_set_selection_owner(display->connection, compositor, atom->atom, XCB_CURRENT_TIME);
    xcb_flush(display->connection);

    ASSERT_TRUE(set_window_opacity_x11(display->link, window, 0.5));
    EXPECT_NE(look_xprop_opacity(*display, window).find("= 2147483648"), std::string::npos) << look_xprop_opacity(*display, window);
    // Fully transparent must be stored as an explicit 0. Taking the property away would mean the
    // opposite, as a window without it counts as opaque.
    ASSERT_TRUE(set_window_opacity_x11(display->link, window, 0.0));
    EXPECT_NE(look_xprop_opacity(*display, window).find("= 0"), std::string::npos) << look_xprop_opacity(*display, window);
    // Fully opaque: the property goes.
    ASSERT_TRUE(set_window_opacity_x11(display->link, window, 1.0));
    EXPECT_NE(look_xprop_opacity(*display, window).find("not found"), std::string::npos) << look_xprop_opacity(*display, window);

    // Destroying the owner also gives up the selection, so the display is again without a
    // compositor for whoever uses it next.
    xcb_destroy_window(display->connection, compositor);
    xcb_destroy_window(display->connection, window);
    xcb_flush(display->connection);
}

// A mapped window of the menu's kind: 32 bits deep, in a visual other than the root's.
// A mapped 40 x 30 window of the given depth: 32 with an alpha visual, or the root's own
// depth and visual; none where the display has no such visual.
xcb_window_t look_window_of_depth(const test::X11TestDisplay& display, std::uint8_t wanted = 32) {
    xcb_connection_t* c = display.connection;
    xcb_visualid_t visual = 0;
    bool root_visual = false;
    // Stops at the first match. The root's own visual wins if the root has the wanted depth;
    // otherwise the first visual listed under that depth is taken, as for a 32-bit window on a
    // 24-bit root.
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(c)); screen.rem && !visual; xcb_screen_next(&screen)) {
        if (screen.data->root != display.link.root) continue;
        if (screen.data->root_depth == wanted) {
            visual = screen.data->root_visual;
            root_visual = true;
        }
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem && !visual; xcb_depth_next(&depth))
            if (depth.data->depth == wanted && xcb_depth_visuals_length(depth.data) > 0)
                visual = xcb_depth_visuals(depth.data)[0].visual_id;
    }
    // 0 is no valid window id; callers test for it and skip or report a failure.
    if (!visual) return 0;
    xcb_colormap_t colormap = XCB_COPY_FROM_PARENT;
    // A window whose visual differs from its parent's cannot inherit the parent's colormap: the
    // server would refuse to create it with a match error.
    if (!root_visual) {
        colormap = xcb_generate_id(c);
        xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, display.link.root, visual);
    }
    const xcb_window_t window = xcb_generate_id(c);
    // With backing store its pixels read back whole while another test's window lies over it.
    const std::uint32_t values[] = {0, XCB_BACKING_STORE_ALWAYS, 1, colormap};
    // The values must stand in the order of their mask bits, lowest first, whatever the order of
    // the names here. An explicit border pixel is needed because a border copied from a parent of
    // another depth is a match error too. Override-redirect keeps a window manager from moving or
    // framing the window.
    xcb_create_window(c, wanted, window, display.link.root, 0, 0, 40, 30, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                      XCB_CW_BORDER_PIXEL | XCB_CW_BACKING_STORE | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP,
                      values);
    xcb_map_window(c, window);
    xcb_flush(c);
    return window;
}

// Reads one pixel, by default the middle of a 40 x 30 window. The window has to be mapped and the
// point has to lie on the screen, or the server answers with an error.
std::uint32_t look_pixel(const test::X11TestDisplay& display, xcb_window_t window, std::int16_t x = 20,
                         std::int16_t y = 15) {
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(display.connection,
                            xcb_get_image(display.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, 1, 1, ~0u),
                            nullptr),
        &std::free);
    // The fallback differs from the colours the tests expect, even with its top byte masked off,
    // so a failed read cannot pass for a match.
    if (!image || xcb_get_image_data_length(image.get()) < 4) return 0xDEADBEEF;
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, xcb_get_image_data(image.get()), 4);
    return pixel;
}

TEST(WindowBackground, TheServerFillsWithTheGivenColourOrLeavesWhatWasThere) {
    auto display = test::open_x11_test_display();
    if (!display) GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    const xcb_window_t window = look_window_of_depth(*display);
    if (!window) GTEST_SKIP() << "the display has no 32-bit visual";
    ASSERT_TRUE(set_window_background_x11(display->link, window, 0x336699u));
    // A width and height of 0 mean up to the window's edges, so this repaints the whole window
    // with its current background.
    xcb_clear_area(display->connection, 0, window, 0, 0, 0, 0);
    // The colour was given without alpha; the top byte must be filled in as FF, or a 32-bit window
    // would be see-through under a compositor.
    EXPECT_EQ(look_pixel(*display, window), 0xFF336699u);
    // A colour beyond 24 bits keeps the window opaque.
    ASSERT_TRUE(set_window_background_x11(display->link, window, 0x12FEDCBAu));
    xcb_clear_area(display->connection, 0, window, 0, 0, 0, 0);
    EXPECT_EQ(look_pixel(*display, window), 0xFFFEDCBAu);
    // None: a clear paints nothing, the last content stays.
    ASSERT_TRUE(set_window_background_x11(display->link, window, std::nullopt));
    xcb_clear_area(display->connection, 0, window, 0, 0, 0, 0);
    EXPECT_EQ(look_pixel(*display, window), 0xFFFEDCBAu);
    EXPECT_FALSE(set_window_background_x11(display->link, 0, 0x336699u));
    EXPECT_FALSE(set_window_background_x11(X11Link{}, window, 0x336699u));
    xcb_destroy_window(display->connection, window);
    xcb_flush(display->connection);
}

// Through shared memory where the connection asked for it, through the socket otherwise: the
// same pictures either way.
TEST(WindowBackground, APictureIsWhatTheServerPaintsInAWindowWithOrWithoutAlpha) {
    for (const bool shared : {false, true}) {
        auto display = test::open_x11_test_display();
        if (!display) GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
        const std::uint32_t unused = 0;
        // Checked in both rounds on a fresh connection: until shared pictures are prepared, the
        // direct put has to refuse. In the socket round they never are.
        EXPECT_FALSE(put_shared_picture_x11(display->link, display->link.root, 0, 24,
                                            reinterpret_cast<const std::uint8_t*>(&unused), 1, 1, 4))
            << "not prepared";
        if (shared) {
            ASSERT_TRUE(prepare_shared_pictures_x11(display->link)) << "Xvfb maps this process's shared memory";
            EXPECT_TRUE(prepare_shared_pictures_x11(display->link)) << "asked once, answered the same";
        }
        SCOPED_TRACE(shared ? "shared memory" : "socket");
        for (const std::uint8_t depth : {std::uint8_t{32}, std::uint8_t{24}}) {
            const xcb_window_t window = look_window_of_depth(*display, depth);
            // A missing depth counts as a failure, not a skip, and the loop goes on so that the
            // other depth is still tested.
            if (!window) {
                ADD_FAILURE() << "the display has no visual of depth " << int{depth};
                continue;
            }
            EXPECT_EQ(window_depth_x11(display->link, window), depth);
            // An opaque window's pixels carry no alpha byte.
            const std::uint32_t kept = depth == 32 ? 0xFFFFFFFFu : 0x00FFFFFFu;
            // Rows packed and rows with room after them, one picture right after the other; the
            // left third red, the rest blue, the last row green.
            for (const std::size_t stride : {std::size_t{40 * 4}, std::size_t{40 * 4 + 12}}) {
                // Strides of 160 and 172 bytes make rows of 40 and 43 pixels. Both are multiples
                // of 4, so the index below always lands on a whole pixel. The spare pixels keep
                // the blue of this fill.
                std::vector<std::uint32_t> pixels(stride / 4 * 30, 0xFF0000FFu);
                for (std::size_t y = 0; y < 30; ++y)
                    for (std::size_t x = 0; x < 40; ++x)
                        pixels[y * stride / 4 + x] = y == 29 ? 0xFF00FF00u : x < 13 ? 0xFFFF0000u : 0xFF0000FFu;
                ASSERT_TRUE(set_window_background_picture_x11(display->link, window, depth,
                                                              reinterpret_cast<const std::uint8_t*>(pixels.data()),
                                                              40, 30, stride));
                xcb_clear_area(display->connection, 0, window, 0, 0, 0, 0);
                EXPECT_EQ(look_pixel(*display, window, 5, 15) & kept, 0xFFFF0000u & kept) << stride;
                EXPECT_EQ(look_pixel(*display, window, 30, 15) & kept, 0xFF0000FFu & kept) << stride;
                // This sample catches a stride that is ignored. Read as packed rows, point (30,
                // 29) is pixel 29 * 40 + 30 = 1190, which with rows of 43 lies in row 27 and is
                // blue, not green.
                EXPECT_EQ(look_pixel(*display, window, 30, 29) & kept, 0xFF00FF00u & kept) << stride;
                // The colour takes over again.
                ASSERT_TRUE(set_window_background_x11(display->link, window, 0x336699u));
                xcb_clear_area(display->connection, 0, window, 0, 0, 0, 0);
                EXPECT_EQ(look_pixel(*display, window, 5, 15) & kept, 0xFF336699u & kept) << stride;
                if (!shared) continue;
                // Straight into the window through the shared room.
                const xcb_gcontext_t gc = xcb_generate_id(display->connection);
                // Created on the window itself, because a graphics context can be used only with
                // drawables of the same root and depth.
                xcb_create_gc(display->connection, gc, window, 0, nullptr);
                EXPECT_TRUE(put_shared_picture_x11(display->link, window, gc, depth,
                                                   reinterpret_cast<const std::uint8_t*>(pixels.data()), 40, 30,
                                                   stride));
                EXPECT_EQ(look_pixel(*display, window, 30, 29) & kept, 0xFF00FF00u & kept) << stride;
                xcb_free_gc(display->connection, gc);
            }
            const std::uint32_t one = 0;
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(&one);
            // From here each call has one bad argument and the rest valid: a stride of 2 bytes for
            // a row of 4, null pixels, zero width, window 0 and a link without a connection.
            EXPECT_FALSE(set_window_background_picture_x11(display->link, window, depth, bytes, 1, 1, 2));
            EXPECT_FALSE(set_window_background_picture_x11(display->link, window, depth, nullptr, 1, 1, 4));
            EXPECT_FALSE(set_window_background_picture_x11(display->link, window, depth, bytes, 0, 1, 4));
            EXPECT_FALSE(set_window_background_picture_x11(display->link, 0, depth, bytes, 1, 1, 4));
            EXPECT_FALSE(set_window_background_picture_x11(X11Link{}, window, depth, bytes, 1, 1, 4));
            // Pixels of other depths are not 32 bits wide.
            EXPECT_FALSE(set_window_background_picture_x11(display->link, window, 16, bytes, 1, 1, 4));
            xcb_destroy_window(display->connection, window);
            xcb_flush(display->connection);
        }
        EXPECT_EQ(window_depth_x11(display->link, 0), std::nullopt);
    }
}

// A picture larger than the screen's room still arrives, through the socket.
TEST(WindowBackground, APictureBeyondTheSharedRoomGoesThroughTheSocket) {
    auto display = test::open_x11_test_display();
    if (!display) GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    ASSERT_TRUE(prepare_shared_pictures_x11(display->link));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(display->connection)).data;
    // One column wider than the screen is enough to exceed a room measured by the screen.
    const std::uint16_t width = screen->width_in_pixels + 1;
    const std::uint16_t height = screen->height_in_pixels;
    std::vector<std::uint32_t> pixels(std::size_t{width} * height, 0xFF00FF00u);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels.data());
    // The direct put has no other way to send the pixels and refuses, although shared pictures are
    // prepared.
    EXPECT_FALSE(put_shared_picture_x11(display->link, display->link.root, 0, 24, bytes, width, height, width * 4u));
    const xcb_window_t window = look_window_of_depth(*display, 24);
    ASSERT_TRUE(window);
    // The same pixels are accepted as a background. The window shows the top left 40 x 30 of them.
    ASSERT_TRUE(set_window_background_picture_x11(display->link, window, 24, bytes, width, height, width * 4u));
    xcb_clear_area(display->connection, 0, window, 0, 0, 0, 0);
    EXPECT_EQ(look_pixel(*display, window, 5, 15) & 0x00FFFFFFu, 0x0000FF00u);
    xcb_destroy_window(display->connection, window);
    xcb_flush(display->connection);
}

}  // namespace
}  // namespace kvn
