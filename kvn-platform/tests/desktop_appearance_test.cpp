/*
 * Checks what DesktopAppearanceWatch reports for the colour scheme and the accent when the
 * settings portal answers, changes, answers oddly or is not there. A PortalMock on the fixture's
 * private session bus plays the portal and takes its answers from JSON, mostly built by
 * appearance_state(). The watch reads in the background, so the tests turn the event loop until
 * settled() holds before they compare results, and settled() has to come true after failures as
 * well.
 */
#include "dbus/desktop_appearance.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <string>

#include "desktop_stand_ins.h"
#include "test_support.h"

namespace kvn {
namespace {

using test::PortalMock;
using test::ScopedEnv;
using test::TempDir;
using test::run_loop_until;

// An empty scheme or accent leaves its key out, and the comma is written only after a scheme.
// extra lands behind the settings object, so it must bring its own leading comma.
std::string appearance_state(const std::string& scheme, const std::string& accent, const std::string& extra = "") {
    std::string settings;
    if (!scheme.empty()) settings += R"("org.freedesktop.appearance color-scheme": )" + scheme;
    if (!accent.empty()) settings += (settings.empty() ? "" : ", ") + std::string(R"("org.freedesktop.appearance accent-color": )") + accent;
    return R"({"settings": {)" + settings + "}" + extra + "}";
}

class DesktopAppearanceTest : public test::QtAppTest {
protected:
    // Counts over the mock's whole life: its constructor empties the record and set_state() leaves
    // it alone.
    int calls_named(const PortalMock& portal, const char* name) const {
        int count = 0;
        for (const QJsonObject& call : portal.calls())
            if (call["call"] == QLatin1String(name)) ++count;
        return count;
    }

    TempDir dir;
    test::PrivateSessionBus session;
};

TEST_F(DesktopAppearanceTest, ReadsSchemeAndAccentAndFollowsChanges) {
    PortalMock portal(session.bus, dir.path(), appearance_state(R"(["u", 1])", R"j(["(ddd)", [1.0, 0.5, 0.0]])j"));
    ASSERT_TRUE(portal.started());
    DesktopAppearanceWatch watch;
    // Nothing waits for the desktop: the defaults hold until the portal answers.
    EXPECT_EQ(watch.colour_scheme(), 0);
    EXPECT_FALSE(watch.accent().isValid());
    ASSERT_TRUE(run_loop_until([&] { return watch.settled(); }));
    EXPECT_EQ(watch.colour_scheme(), 1);
    // Half of 255 is 127.5, which has to come out as 128 and not be cut to 127.
    EXPECT_EQ(watch.accent(), QColor(255, 128, 0));
    EXPECT_EQ(calls_named(portal, "Read"), 0);

    // A change is followed; an accent outside 0..1 is the portal's "unset".
    int scheme_signals = 0;
    // Connected after the first read, so only the step from 1 to 2 is counted.
    QObject::connect(&watch, &DesktopAppearanceWatch::colour_scheme_changed, [&] { ++scheme_signals; });
    portal.set_state(appearance_state(R"(["u", 2])", R"j(["(ddd)", [-1.0, -1.0, -1.0]])j"));
    portal.emit_setting_changed("org.freedesktop.appearance", "color-scheme");
    portal.emit_setting_changed("org.freedesktop.appearance", "accent-color");
    ASSERT_TRUE(run_loop_until([&] { return watch.colour_scheme() == 2 && !watch.accent().isValid(); }));
    EXPECT_EQ(scheme_signals, 1);
}

TEST_F(DesktopAppearanceTest, OlderPortalWithoutReadOneIsReadThroughRead) {
    PortalMock portal(session.bus, dir.path(),
                      appearance_state(R"(["u", 2])", R"j(["(ddd)", [0.0, 0.0, 1.0]])j", R"(, "read_one": false)"));
    ASSERT_TRUE(portal.started());
    DesktopAppearanceWatch watch;
    ASSERT_TRUE(run_loop_until([&] { return watch.settled(); }));
    EXPECT_EQ(watch.colour_scheme(), 2);
    EXPECT_EQ(watch.accent(), QColor(0, 0, 255));
    // One Read for the scheme and one for the accent.
    EXPECT_EQ(calls_named(portal, "Read"), 2);
}

TEST_F(DesktopAppearanceTest, OddOrMissingAnswersKeepTheDefaults) {
    struct Case {
        std::string state;
        const char* what;
    };
    // One bad channel discards the whole accent: the 2.0 is not clamped to 1.0, and the two good
    // channels are not kept.
    for (const Case& c : {Case{appearance_state(R"(["u", 7])", R"(["s", "#ff0000"])"), "values out of range or of another type"},
                          Case{appearance_state(R"(["s", "dark"])", R"j(["(ddd)", [0.5, 2.0, 0.5]])j"), "a text scheme, a channel above 1"},
                          Case{appearance_state("", ""), "keys unknown to the portal"},
                          Case{R"({"settings_mode": "error"})", "the portal fails"}}) {
        SCOPED_TRACE(c.what);
        PortalMock portal(session.bus, dir.path(), c.state);
        ASSERT_TRUE(portal.started());
        DesktopAppearanceWatch watch;
        ASSERT_TRUE(run_loop_until([&] { return watch.settled(); }));
        EXPECT_EQ(watch.colour_scheme(), 0);
        EXPECT_FALSE(watch.accent().isValid());
        // The next round starts another mock under the same bus name.
        portal.stop();
    }
}

TEST_F(DesktopAppearanceTest, NoPortalOnTheBus) {
    DesktopAppearanceWatch watch;
    ASSERT_TRUE(run_loop_until([&] { return watch.settled(); }));
    EXPECT_EQ(watch.colour_scheme(), 0);
    EXPECT_FALSE(watch.accent().isValid());
}

TEST_F(DesktopAppearanceTest, NoSessionBusAtAll) {
    // The fixture's bus keeps running; only the address now names a socket nobody created, so
    // connecting fails.
    const ScopedEnv no_bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir.path() / "no-bus").string());
    DesktopAppearanceWatch watch;
    ASSERT_TRUE(run_loop_until([&] { return watch.settled(); }));
    EXPECT_EQ(watch.colour_scheme(), 0);
}

}  // namespace
}  // namespace kvn
