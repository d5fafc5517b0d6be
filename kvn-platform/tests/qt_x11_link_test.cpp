/*
 * Checks what the Qt link reports about the display without an application, on X11 and on the
 * offscreen platform. Both tests need a process without a Qt application, so they skip themselves
 * when one exists.
 */
#include "x11/qt_x11_link.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdlib>

#include "x11/x11_workarea.h"
#include "platform_test_support.h"

namespace kvn {
namespace {

TEST(QtX11Link, NoneWithoutAnApplication) {
    if (QCoreApplication::instance()) GTEST_SKIP() << "needs a process of its own (ctest runs it so)";
    EXPECT_FALSE(qt_uses_x11());
    EXPECT_FALSE(qt_uses_wayland());
    EXPECT_FALSE(qt_x11_link());
}

// The toolkit on the X display shares its connection; on another platform there is none.
TEST(QtX11Link, TheToolkitsOwnConnection) {
    if (QCoreApplication::instance()) GTEST_SKIP() << "needs a process of its own (ctest runs it so)";
    const auto display = test::open_x11_test_display();
    if (!display) GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    struct Case {
        const char* platform;
        bool x11;
    };
    // Qt picks its platform while the application is constructed, so the variable is set first.
    // Each pass destroys its application before the next is made, as there can be one at a time.
    for (const Case c : {Case{"xcb", true}, Case{"offscreen", false}}) {
        qputenv("QT_QPA_PLATFORM", c.platform);
        int argc = 1;
        char name[] = "kvn_platform_tests";
        char* argv[] = {name, nullptr};
        QGuiApplication application(argc, argv);
        EXPECT_EQ(qt_uses_x11(), c.x11) << c.platform;
        EXPECT_FALSE(qt_uses_wayland()) << c.platform;
        const auto link = qt_x11_link();
        ASSERT_EQ(link.has_value(), c.x11) << c.platform;
        if (!link) continue;
        EXPECT_TRUE(x11_link_usable(*link));
        // The root window must be the one that a separate connection to the test display sees.
        EXPECT_EQ(link->root, display->link.root);
    }
}

}  // namespace
}  // namespace kvn
