// The toolkit's screens become physical monitors with their own scales, and the menu takes
// the corner of the one asked for. Runs on a display of its own: splitting a display into
// monitors would disturb the other tests on the shared one.

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "own_process_support.h"
#include "x11/qt_x11_link.h"
#include "placement/screen_monitors.h"
#include "x11/root_property_changes.h"

namespace kvn {
namespace {

class PlacementDisplay {
public:
    ~PlacementDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Starts Xvfb -noreset (the monitors set below must outlive xrandr) and waits for the
    // number it reports.
    bool start(const std::string& size) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0",
                   (size + "x24").c_str(), nullptr);
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char buffer[32];
            const auto n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) return false;
        name_ = ":" + number.substr(0, number.find('\n'));
        return true;
    }

    bool run(const std::string& command) const {
        return std::system(("DISPLAY=" + name_ + " " + command + " >/dev/null 2>&1").c_str()) == 0;
    }

    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

TEST(PlacementScreens, TwoMonitorsOfDifferentScale) {
    if (test::ran_in_own_process(true)) GTEST_SKIP() << "ran in a process of its own";
    if (std::system("command -v Xvfb >/dev/null && command -v xrandr >/dev/null && command -v xprop >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb, xrandr or xprop missing (scripts/setup installs them)";
    PlacementDisplay display;
    ASSERT_TRUE(display.start("3200x1080"));
    // The display's one output becomes the left monitor; the right one has none.
    ASSERT_TRUE(display.run("xrandr --setmonitor left 1920/508x1080/286+0+0 screen"));
    ASSERT_TRUE(display.run("xrandr --setmonitor right 1280/339x1080/286+1920+0 none"));
    // A bottom panel across both monitors.
    ASSERT_TRUE(display.run("xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA '0,0,3200,1040'"));

    qputenv("DISPLAY", display.name().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_SCREEN_SCALE_FACTORS", "left=1;right=2");
    int argc = 1;
    char name[] = "kvn_app_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);

    const auto screens = screen_monitors();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].rect, (MonitorRect{0, 0, 1920, 1080}));
    EXPECT_EQ(screens[0].scale, 1.0);
    EXPECT_EQ(screens[1].rect, (MonitorRect{1920, 0, 1280, 1080}));
    EXPECT_EQ(screens[1].scale, 2.0);
    EXPECT_EQ(screens[1].screen->geometry().width(), 640);  // the toolkit's own, logical

    const auto link = qt_x11_link();
    ASSERT_TRUE(link);
    MenuPlaceInput in;
    in.monitors = place_monitors(screens, &*link);
    EXPECT_EQ(in.monitors[1].work, (WorkArea{1920, 0, 1280, 1040}));
    in.corner_monitor = screen_monitor_index(screens, screens[1].screen);
    in.widths = {300};
    in.first_level_height = 400;
    in.cascade = {300, 300, 0};
    const auto plan = plan_menu_place(in, 400);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->monitor, 1u);
    EXPECT_EQ(plan->x, 1936);              // 8 logical pixels from the edge
    EXPECT_EQ(plan->y, 1040 - 800 - 16);  // bottom-anchored above the panel
    EXPECT_EQ(plan->layout.window_width, 600);

    // The same menu saved at the left monitor's edge stays there at scale 1.
    in.saved = MenuPosition{};
    in.saved->x = 10;
    in.saved->y = 300;
    in.window_scale = 2;
    const auto saved = plan_menu_place(in, 400);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->monitor, 0u);
    EXPECT_EQ(saved->scale, 1.0);
    EXPECT_EQ(saved->layout.window_width, 300);

    // Placements, shown or hidden, keep the work area read before until a root property other
    // than the window manager's window lists changes.
    const auto work_height = [&] { return place_monitors(screens, &*link)[1].work.height; };
    const auto taken_in = [&](float wanted) {
        float height = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((height = work_height()) != wanted && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return height;
    };
    EXPECT_EQ(work_height(), 1040);
    ASSERT_TRUE(display.run("xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA '0,0,3200,1000'"));
    EXPECT_EQ(work_height(), 1040);  // the change's event not taken in yet
    EXPECT_EQ(taken_in(1000), 1000);
    // A window shown or focused changes the lists only, which count for nothing: the events
    // come in order, so once the work area's is taken in, theirs were before it.
    const auto before = root_property_changes(*link);
    ASSERT_TRUE(before);
    ASSERT_TRUE(display.run("xprop -root -f _NET_CLIENT_LIST_STACKING 32x -set _NET_CLIENT_LIST_STACKING 0x1"));
    ASSERT_TRUE(display.run("xprop -root -f _NET_ACTIVE_WINDOW 32x -set _NET_ACTIVE_WINDOW 0x1"));
    ASSERT_TRUE(display.run("xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA '0,0,3200,980'"));
    EXPECT_EQ(taken_in(980), 980);
    EXPECT_EQ(root_property_changes(*link), *before + 1);
}

}  // namespace
}  // namespace kvn
