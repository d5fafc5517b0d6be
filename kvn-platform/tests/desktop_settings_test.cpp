/*
 * Checks the desktop's text scale, reduced motion and hidden-files settings. A getter such as
 * desktop_text_scale() returns the stored answer at once and leaves the asking to a background
 * query, whose result a later call sees; settled() wraps that sequence for the tests. The answers
 * come from PortalMock over D-Bus or from gsettings, real with KeyfileDesktop or scripted with
 * FakeGsettings. Stored answers belong to the process, not to a test, so the fixture forgets them
 * before and after each one.
 */
#include "dbus/desktop_settings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "desktop_stand_ins.h"
#include "read/folder_read.h"
#include "platform/linux_platform.h"
#include "base/qt_main_thread.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::FakeGsettings;
using test::KeyfileDesktop;
using test::PortalMock;
using test::ScopedEnv;
using test::TempDir;
using test::run_loop_until;

// Generous: a query may chain several portal calls and gsettings runs.
bool queries_done() {
    // The limit also has to outlast a portal call that hangs until its own timeout, which one test
    // waits for.
    return run_loop_until([] { return !desktop_settings_query_running(); }, std::chrono::seconds(60));
}

// Every answer forgotten, once no query can store one any more.
void forget_all() {
    // ASSERT_TRUE leaves only this helper: after a failed wait nothing is forgotten, but the
    // calling test goes on.
    ASSERT_TRUE(queries_done());
    forget_desktop_settings();
}

// The answer of a query that starts after everything the test changed before. Every ask starts
// a query, so the last one is waited for too: its child inherits the environment the test's next
// step changes.
template <class Getter>
auto settled(Getter getter) {
    // An ask made while a query runs starts no new one, so an older query has to end first. The
    // next call only sets off the fresh query and its result is dropped: with 1.0 stored and 1.25
    // now set on the desktop it still returns 1.0, and the call after the second wait returns
    // 1.25.
    EXPECT_TRUE(queries_done());
    getter();
    EXPECT_TRUE(queries_done());
    const auto answer = getter();
    EXPECT_TRUE(queries_done());
    return answer;
}

// The value is a JSON pair of D-Bus type letter and content, such as ["d", 1.25], and is inserted
// without quotes; the key is quoted here.
std::string setting_state(const std::string& key, const std::string& value, const std::string& mode = "answer") {
    return R"({"settings_mode": ")" + mode + R"(", "settings": {")" + key + R"(": )" + value + "}}";
}

// Schema and key are joined by exactly one space, the form in which the FakeGsettings script
// compares its arguments too.
const std::string text_scale_key = "org.gnome.desktop.interface text-scaling-factor";
const std::string animations_key = "org.gnome.desktop.interface enable-animations";

class DesktopSettingsTest : public test::QtAppTest {
protected:
    void SetUp() override {
        // Installed before a test can start a query. TearDown removes it only after forget_all()
        // has waited for the last one, so a running query does not lose it.
        install_qt_main_thread_poster(QCoreApplication::instance());
        forget_all();
    }

    void TearDown() override {
        forget_all();
        // A hidden-files answer also sets this flag of the core, which would carry over into the
        // next test. It is reset after the wait, when no query can set it again.
        set_desktop_shows_hidden(false);
        uninstall_qt_main_thread_poster();
    }

    // Matches the key's name without its namespace and counts only calls recorded as "Read".
    int reads_of(const PortalMock& portal, const QString& key) const {
        int reads = 0;
        for (const QJsonObject& call : portal.calls()) {
            if (call["call"] == "Read" && call["key"] == key) ++reads;
        }
        return reads;
    }

    TempDir dir;
    test::PrivateSessionBus session;
};

TEST_F(DesktopSettingsTest, TextScaleFromThePortalIsLimited) {
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    // With no answers listed, each gsettings call exits with 1, so the portal is the only source,
    // whatever the machine itself has set.
    const FakeGsettings no_gsettings(dir.path(), {});
    PortalMock portal(session.bus, dir.path(), "{}");
    ASSERT_TRUE(portal.started());
    struct Case {
        std::string value;
        float scale;
    };
    // Numbers outside 0.5 to 3.0 are moved to the nearer limit: 4.0 becomes 3.0 and 0.25 becomes
    // 0.5. An integer or a text is not converted but dropped, so the 2 leaves the default 1.0.
    for (const Case& c : {Case{R"(["d", 1.25])", 1.25f}, Case{R"(["d", 4.0])", 3.0f}, Case{R"(["d", 0.25])", 0.5f},
                          Case{R"(["i", 2])", 1.0f}, Case{R"(["s", "2.0"])", 1.0f}}) {
        SCOPED_TRACE(c.value);
        // Without this a dropped value would show the scale of the round before, since a known
        // answer is kept.
        forget_all();
        portal.set_state(setting_state(text_scale_key, c.value));
        // The first answer is the default: nothing waits for the desktop.
        EXPECT_EQ(desktop_text_scale(), 1.0f);
        EXPECT_EQ(settled(desktop_text_scale), c.scale);
    }
}

TEST_F(DesktopSettingsTest, TextScaleIsAskedOnGnomeOnly) {
    const FakeGsettings no_gsettings(dir.path(), {});
    PortalMock portal(session.bus, dir.path(), setting_state(text_scale_key, R"(["d", 2.0])"));
    ASSERT_TRUE(portal.started());
    // One entry of the colon-separated list has to be exactly GNOME: "gnome" differs in case and
    // "GNOME-x" only begins with it. The portal offers 2.0 all along, so 1.0 together with no
    // reads shows that it was not asked.
    for (const char* names : {"gnome", "KDE", "GNOME-x", ""}) {
        const ScopedEnv desktop("XDG_CURRENT_DESKTOP", names);
        EXPECT_EQ(settled(desktop_text_scale), 1.0f) << names;
    }
    EXPECT_EQ(reads_of(portal, "text-scaling-factor"), 0);
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME-Classic:GNOME");
    EXPECT_EQ(settled(desktop_text_scale), 2.0f);
}

TEST_F(DesktopSettingsTest, TextScaleFromGsettingsWithoutAPortal) {
    // No PortalMock is started here, which leaves gsettings to answer.
    KeyfileDesktop desktop_files(dir.path(), true);
    if (!desktop_files.missing().empty()) GTEST_SKIP() << desktop_files.missing();
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    // No keyfile is written yet, so gsettings prints the schema's default.
    EXPECT_EQ(settled(desktop_text_scale), 1.0f);
    desktop_files.write_keyfile("[org/gnome/desktop/interface]\ntext-scaling-factor=1.25\n");
    EXPECT_EQ(settled(desktop_text_scale), 1.25f);
    desktop_files.write_keyfile("[org/gnome/desktop/interface]\ntext-scaling-factor=2.5\n");
    EXPECT_EQ(settled(desktop_text_scale), 2.5f);

    // The schema keeps its values in range; what a gsettings prints is limited all the same.
    for (const auto& [printed, scale] : {std::pair{"4.0\n", 3.0f}, {"0.25", 0.5f}, {"nan", 1.0f}, {"1.5x", 1.0f}}) {
        TempDir bin;
        const FakeGsettings gsettings(bin.path(), {{text_scale_key, printed}});
        forget_all();
        EXPECT_EQ(settled(desktop_text_scale), scale) << printed;
    }
}

TEST_F(DesktopSettingsTest, ReducedMotionFromThePortal) {
    const FakeGsettings no_gsettings(dir.path(), {});
    // The setting says whether animations are on, the getter whether to reduce them, so false here
    // means true there.
    PortalMock portal(session.bus, dir.path(), setting_state(animations_key, R"(["b", false])"));
    ASSERT_TRUE(portal.started());
    EXPECT_FALSE(reduce_motion_wanted());
    EXPECT_TRUE(settled(reduce_motion_wanted));
    portal.set_state(setting_state(animations_key, R"(["b", true])"));
    EXPECT_FALSE(settled(reduce_motion_wanted));
}

TEST_F(DesktopSettingsTest, ReducedMotionFromGsettingsWithoutAPortal) {
    KeyfileDesktop desktop_files(dir.path(), true);
    if (!desktop_files.missing().empty()) GTEST_SKIP() << desktop_files.missing();
    EXPECT_FALSE(settled(reduce_motion_wanted));
    desktop_files.write_keyfile("[org/gnome/desktop/interface]\nenable-animations=false\n");
    EXPECT_TRUE(settled(reduce_motion_wanted));
}

TEST_F(DesktopSettingsTest, HiddenFilesFromGsettingsPreferGtk4) {
    struct Case {
        bool gtk4_schema;
        std::string keyfile;
        bool shown;
    };
    const std::string gtk3 = "[org/gtk/settings/file-chooser]\n";
    const std::string gtk4 = "[org/gtk/gtk4/settings/file-chooser]\n";
    // The second case sets both schemas against each other and the GTK 4 one wins with false. In
    // the third that schema is not installed, so the GTK 3 value counts; in the last only a
    // default is left.
    for (const Case& c : {Case{true, gtk4 + "show-hidden=true\n", true},
                          Case{true, gtk4 + "show-hidden=false\n" + gtk3 + "show-hidden=true\n", false},
                          Case{false, gtk3 + "show-hidden=true\n", true}, Case{false, "", false}}) {
        SCOPED_TRACE(c.keyfile);
        TempDir root;
        // The set of schemas is fixed when the object is built, so each case gets a desktop and a
        // folder of its own.
        KeyfileDesktop desktop_files(root.path(), c.gtk4_schema);
        if (!desktop_files.missing().empty()) GTEST_SKIP() << desktop_files.missing();
        desktop_files.write_keyfile(c.keyfile);
        forget_all();
        EXPECT_EQ(settled(desktop_shows_hidden_files), c.shown);
    }
}

TEST_F(DesktopSettingsTest, HiddenFilesFromWhatGsettingsPrints) {
    const std::string gtk4 = "org.gtk.gtk4.Settings.FileChooser show-hidden";
    const std::string gtk3 = "org.gtk.Settings.FileChooser show-hidden";
    struct Case {
        std::map<std::string, std::string> answers;
        bool shown;
    };
    // Surrounding blanks and line ends are ignored, but the word must be lower-case "true". In the
    // last case the script has no line for the GTK 4 question and exits with 1; that is no answer,
    // so the GTK 3 schema is asked.
    for (const Case& c : {Case{{{gtk4, "true\n"}}, true}, Case{{{gtk4, " \t true\r\n"}}, true},
                          Case{{{gtk4, "True"}}, false},
                          // An empty answer is an answer: the older schema is not asked.
                          Case{{{gtk4, ""}, {gtk3, "true"}}, false},
                          Case{{{gtk3, "true"}}, true}}) {
        TempDir root;
        const FakeGsettings gsettings(root.path(), c.answers);
        forget_all();
        EXPECT_EQ(settled(desktop_shows_hidden_files), c.shown) << c.answers.begin()->second;
    }
}

// The questions run beside the start's preparation of the first opening: their threads, and
// the gsettings they start, stay below the caller's priority.
TEST_F(DesktopSettingsTest, QueriesRunBelowTheCallersPriority) {
    const int caller = test::own_thread_nice();
    // 19 is the highest nice value, and nothing could run below it.
    if (caller >= 19) GTEST_SKIP() << "the tests already run at the lowest priority";
    const fs::path bin = dir.path() / "nice-gsettings";
    // The script reports its own priority as if it were the setting: nice without arguments prints
    // the current value, and a higher number means a lower priority. With the tests at 0, a script
    // running at 5 prints true and one at 0 prints false.
    test::write_file(bin / "gsettings", "#!/bin/sh\n[ \"$(nice)\" -gt " + std::to_string(caller) +
                                            " ] && echo true || echo false\n");
    fs::permissions(bin / "gsettings", fs::perms::owner_all);
    // The fake folder comes first so that its gsettings is found; the system folders stay because
    // the script calls nice.
    const ScopedEnv path("PATH", bin.string() + ":/usr/bin:/bin");
    EXPECT_TRUE(settled(desktop_shows_hidden_files));
}

TEST_F(DesktopSettingsTest, HiddenFilesFromThePortalWithoutGsettings) {
    const FakeGsettings no_gsettings(dir.path(), {});
    // Only the older GTK key is offered, so the portal has to be asked for that one as well.
    PortalMock portal(session.bus, dir.path(), setting_state("org.gtk.Settings.FileChooser show-hidden", R"(["b", true])"));
    ASSERT_TRUE(portal.started());
    EXPECT_FALSE(desktop_shows_hidden_files());
    EXPECT_TRUE(settled(desktop_shows_hidden_files));
    // The core's folder reader follows the answer.
    EXPECT_TRUE(desktop_shows_hidden());
}

TEST_F(DesktopSettingsTest, FailedQueriesKeepTheKnownAnswerAndLogOnce) {
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    KeyfileDesktop desktop_files(dir.path(), true);
    if (!desktop_files.missing().empty()) GTEST_SKIP() << desktop_files.missing();
    desktop_files.write_keyfile("[org/gtk/gtk4/settings/file-chooser]\nshow-hidden=true\n");
    // Text scale and motion come from the portal and hidden files from the keyfile, so the
    // failures below hit both sources.
    PortalMock portal(session.bus, dir.path(), R"({"settings": {")" + text_scale_key + R"(": ["d", 1.5], ")" + animations_key +
                                      R"(": ["b", false]}})");
    ASSERT_TRUE(portal.started());
    // All three answers differ from the defaults 1.0, false and false; a fall back to a default
    // would show.
    EXPECT_EQ(settled(desktop_text_scale), 1.5f);
    EXPECT_TRUE(settled(reduce_motion_wanted));
    EXPECT_TRUE(settled(desktop_shows_hidden_files));

    // The portal answers errors and gsettings has no schemas left: nothing answers. The change
    // happens inside the capture: a query it sets off may fail before the first round asks.
    const std::string log = test::logged([&] {
        portal.set_state(R"({"settings_mode": "error"})");
        desktop_files.remove_schemas();
        // settled() asks twice, so two rounds make several failed queries for each setting, yet
        // each may log one line.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(settled(desktop_text_scale), 1.5f);
            EXPECT_TRUE(settled(reduce_motion_wanted));
            EXPECT_TRUE(settled(desktop_shows_hidden_files));
        }
    });
    for (const char* key : {"text-scaling-factor", "enable-animations", "show-hidden"}) {
        // The text has to match the logged message to the letter; it names the key without its
        // schema.
        const std::string line = std::string("Desktop-Einstellung ") + key + " nicht lesbar, die letzte Antwort gilt weiter";
        const auto first = log.find(line);
        EXPECT_NE(first, std::string::npos) << log;
        // If the line was not found at all, first + 1 wraps round to 0 and the search covers the
        // whole log again, so only the check above fails.
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
    }

    // A later answer counts again.
    portal.set_state(setting_state(animations_key, R"(["b", true])"));
    EXPECT_FALSE(settled(reduce_motion_wanted));
}

TEST_F(DesktopSettingsTest, AHangingPortalHoldsOneQueryAndNoCaller) {
    const FakeGsettings no_gsettings(dir.path(), {});
    // In "hang" mode the mock records the call, as the wait below relies on, but sends no answer.
    PortalMock portal(session.bus, dir.path(), setting_state(animations_key, R"(["b", false])", "hang"));
    ASSERT_TRUE(portal.started());
    EXPECT_FALSE(reduce_motion_wanted());
    // The caller is back while the portal has not answered.
    EXPECT_TRUE(desktop_settings_query_running());
    ASSERT_TRUE(run_loop_until([&] { return reads_of(portal, "enable-animations") == 1; }));
    EXPECT_FALSE(reduce_motion_wanted());
    EXPECT_FALSE(reduce_motion_wanted());
    // The hanging call runs out after its time limit; until then no second query started.
    ASSERT_TRUE(queries_done());
    // Three asks led to one read, so asks made during a query are not saved up for later either.
    EXPECT_EQ(reads_of(portal, "enable-animations"), 1);
}

TEST_F(DesktopSettingsTest, WatchFollowsThePortalsChangeSignalOnTheMainThread) {
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    const FakeGsettings no_gsettings(dir.path(), {});
    // The portal knows no keys at first, so the watch's first read ends in the default 1.0.
    PortalMock portal(session.bus, dir.path(), "{}");
    ASSERT_TRUE(portal.started());

    DesktopSettingsWatch watch;
    bool listening = false;
    std::optional<float> scale;
    std::optional<bool> reduced;
    QThread* const main_thread = QThread::currentThread();
    QObject::connect(&watch, &DesktopSettingsWatch::listening, [&] { listening = true; });
    QObject::connect(&watch, &DesktopSettingsWatch::text_scale_changed, [&](float value) {
        EXPECT_EQ(QThread::currentThread(), main_thread);
        scale = value;
    });
    QObject::connect(&watch, &DesktopSettingsWatch::reduce_motion_changed, [&](bool value) {
        EXPECT_EQ(QThread::currentThread(), main_thread);
        reduced = value;
    });
    // Every read is signalled, the first too though it keeps the default: the App counts the first.
    std::vector<float> reads;
    QObject::connect(&watch, &DesktopSettingsWatch::text_scale_read, [&](float value) {
        EXPECT_EQ(QThread::currentThread(), main_thread);
        reads.push_back(value);
    });
    // A signal sent before the watch listens would be lost, so the changes below wait for
    // listening and for the first read.
    ASSERT_TRUE(run_loop_until([&] { return listening && !reads.empty(); }));
    ASSERT_TRUE(queries_done());
    // The first read changed nothing: text_scale_read was signalled, text_scale_changed was not.
    EXPECT_FALSE(scale.has_value());
    EXPECT_EQ(reads, std::vector<float>{1.0f});

    // Both new values are in place before either signal goes out, so a query set off by the first
    // signal cannot find old ones.
    portal.set_state(R"({"settings": {")" + text_scale_key + R"(": ["d", 1.75], ")" + animations_key +
                     R"(": ["b", false]}})");
    portal.emit_setting_changed("org.gnome.desktop.interface", "text-scaling-factor");
    portal.emit_setting_changed("org.gnome.desktop.interface", "enable-animations");
    ASSERT_TRUE(run_loop_until([&] { return scale && reduced && reads.size() == 2; }));
    EXPECT_EQ(*scale, 1.75f);
    EXPECT_EQ(reads.back(), 1.75f);
    EXPECT_TRUE(*reduced);
    // Needs no settled(): the query behind the signal has already stored the value that the getter
    // returns.
    EXPECT_EQ(desktop_text_scale(), 1.75f);
}

TEST_F(DesktopSettingsTest, CoreAsksTheDesktopWhileTheWatchExists) {
    KeyfileDesktop desktop_files(dir.path(), true);
    if (!desktop_files.missing().empty()) GTEST_SKIP() << desktop_files.missing();
    desktop_files.write_keyfile("[org/gtk/gtk4/settings/file-chooser]\nshow-hidden=true\n");
    const LinuxPlatform core;
    {
        DesktopSettingsWatch watch;
        bool told = false;
        // Keeps the last value signalled, so that told turning false again further down proves a
        // second signal.
        QObject::connect(&watch, &DesktopSettingsWatch::shows_hidden_changed, [&](bool shown) { told = shown; });
        EXPECT_TRUE(run_loop_until([&] { return core.desktop_shows_hidden_files() && told; }));
        EXPECT_TRUE(desktop_shows_hidden());

        desktop_files.write_keyfile("[org/gtk/gtk4/settings/file-chooser]\nshow-hidden=false\n");
        // No portal announces the new keyfile. The change is found because the condition keeps
        // calling the core, which asks the desktop again while the watch exists.
        EXPECT_TRUE(run_loop_until([&] { return !core.desktop_shows_hidden_files() && !told; }));
        EXPECT_FALSE(desktop_shows_hidden());
        // Waited for while the watch still lives, so that no late query changes the stored answer
        // checked below.
        ASSERT_TRUE(queries_done());
    }
    // Without the watch the core answers from what it stored, without asking.
    desktop_files.write_keyfile("[org/gtk/gtk4/settings/file-chooser]\nshow-hidden=true\n");
    // The keyfile says true by now; false is the answer stored before the watch went.
    EXPECT_FALSE(core.desktop_shows_hidden_files());
    EXPECT_FALSE(desktop_settings_query_running());
}

TEST(GsettingsGet, TrimsSpaceAndQuotes) {
    TempDir dir;
    const FakeGsettings gsettings(dir.path(), {{"s plain", "  'Adwaita'  \n"},
                                               {"s nested", "''x''\n"},
                                               {"s empty", ""},
                                               {"s bytes", "\xff\xfe"}});
    EXPECT_EQ(gsettings_get("s", "plain"), "Adwaita");
    // Quotes are taken off both ends as long as there are any, not just one pair.
    EXPECT_EQ(gsettings_get("s", "nested"), "x");
    // An empty output is an answer, unlike the two cases below.
    EXPECT_EQ(gsettings_get("s", "empty"), "");
    // The bytes ff fe are not valid UTF-8, which counts as no answer, just like a failing
    // gsettings.
    EXPECT_EQ(gsettings_get("s", "bytes"), std::nullopt);
    EXPECT_EQ(gsettings_get("s", "missing"), std::nullopt);
}

}  // namespace
}  // namespace kvn
