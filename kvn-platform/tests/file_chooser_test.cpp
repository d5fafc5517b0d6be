/*
 * Tests file choosing through the desktop portal on a private session bus. Each request runs on a
 * worker thread while the test's thread turns the event loop until the future holds the outcome,
 * which is then turned into a short text for comparison. Most tests talk to a mock that answers
 * from a JSON state and records its calls, so that both the outcome and what was sent can be
 * checked. The bus has to exist before a portal is started on it. The last test runs the real
 * portal and skips itself where that cannot run.
 */
#include "dbus/file_chooser.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonObject>

#include <cstdlib>
#include <future>
#include <map>
#include <set>
#include <thread>

#include "desktop_stand_ins.h"
#include "dbus/desktop_settings.h"
#include "platform_test_support.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::PortalMock;
using test::run_loop_until;
using test::TempDir;

// The arguments of one portal_choose_file call. The defaults make a plain OpenFile request; a
// suggested name turns it into SaveFile, and pick_folder adds the directory option to OpenFile.
struct Request {
    std::string title = "Bild wählen";
    std::string start_folder = "/home/u/Bilder";
    std::vector<ChooserFilter> filters;
    std::optional<std::string> suggested_name;
    bool pick_folder = false;
};

// Runs the request on a worker of its own, as the settings window does.
std::future<PortalPick> start_pick(Request request) {
    // The future has to be taken before the promise moves into the thread.
    std::promise<PortalPick> promise;
    auto future = promise.get_future();
    // The thread is detached and the future of a promise does not wait when it is destroyed, so a
    // request that never ends fails its test by time instead of blocking it. The lambda is mutable
    // because set_value changes the promise it owns.
    std::thread([request = std::move(request), promise = std::move(promise)]() mutable {
        promise.set_value(portal_choose_file(request.title, request.start_folder, request.filters,
                                             request.suggested_name, request.pick_folder));
    }).detach();
    return future;
}

// Runs the event loop until the request has its outcome.
bool answered(const std::future<PortalPick>& outcome, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    // The zero wait only asks for the state. A real wait would block this thread, and with it the
    // event loop it is turning.
    return run_loop_until([&] { return outcome.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, limit);
}

// None means that the time ran out, which is kept apart from the three outcomes a request can
// have. The worker may still be running then.
std::optional<PortalPick> pick(Request request) {
    auto future = start_pick(std::move(request));
    if (!answered(future)) return std::nullopt;
    return future.get();
}

// Gives one text for each outcome, so that the tables can hold plain strings and a failure prints
// readably. What is neither chosen nor cancelled is unavailable.
std::string describe(const std::optional<PortalPick>& outcome) {
    if (!outcome) return "no answer in time";
    if (const auto* chosen = std::get_if<PickChosen>(&*outcome)) return "chosen " + chosen->path.string();
    return std::holds_alternative<PickCancelled>(*outcome) ? "cancelled" : "unavailable";
}

// The portal records other calls as well, such as the Close of a dialog. The order stays oldest
// first, so requests made one after another are found at 0, 1, 2.
std::vector<QJsonObject> chooser_calls(const PortalMock& portal) {
    std::vector<QJsonObject> calls;
    for (const QJsonObject& call : portal.calls()) {
        if (call["call"] == "OpenFile" || call["call"] == "SaveFile") calls.push_back(call);
    }
    return calls;
}

TEST(FileChooser, FiltersAsThePortalTakesThem) {
    // Patterns are split at each semicolon and empty pieces are kept: "*.png;" gives "*.png" and
    // "", and an empty text gives one empty pattern. Only a pattern that is exactly *.* becomes *,
    // so *.*.* stays as it is.
    const std::vector<ChooserFilter> filters = {
        {"Bilder", "*.png;*.jpg"}, {"Alle Dateien", "*.*"}, {"Rest", "*.png;"}, {"Leer", ""}, {"Keins", "*.*.*"}};
    const std::vector<PortalFilter> expected = {
        {"Bilder", {{0, "*.png"}, {0, "*.jpg"}}},
        {"Alle Dateien", {{0, "*"}}},
        {"Rest", {{0, "*.png"}, {0, ""}}},
        {"Leer", {{0, ""}}},
        {"Keins", {{0, "*.*.*"}}},
    };
    EXPECT_EQ(chooser_filters_to_portal(filters), expected);
}

// D-Bus object paths allow only letters, digits and underscores between their slashes. So the
// leading colons go, however many there are, and the dots become underscores: ::1.2.3 gives 1_2_3.
TEST(FileChooser, RequestPathFromTheUniqueName) {
    EXPECT_EQ(portal_request_path(":1.42", "kvn_pick0"), "/org/freedesktop/portal/desktop/request/1_42/kvn_pick0");
    EXPECT_EQ(portal_request_path("::1.2.3", "kvn_pick17"), "/org/freedesktop/portal/desktop/request/1_2_3/kvn_pick17");
}

// Each test gets a folder and a bus of its own. The portals are local to the tests, so they end
// before the bus they are on.
class FileChooserPortal : public test::QtAppTest {
protected:
    TempDir dir;
    test::PrivateSessionBus session;
};

TEST_F(FileChooserPortal, AnswersBecomeOutcomes) {
    PortalMock portal(session.bus, dir.path(), "{}");
    ASSERT_TRUE(portal.started());
    struct Case {
        const char* response;
        std::string expected;
    };
    // One portal serves all the cases because it reads its state again for every call. The first
    // address wins and its percent escapes are decoded. A success without a usable local path (no
    // list, an empty one, one of the wrong type, a web address) counts as cancelled, while code 3
    // or an answer of the wrong shape counts as unavailable.
    for (const Case& c : {
             Case{R"({"code": 0, "uris": ["file:///home/u/a%20b.png"]})", "chosen /home/u/a b.png"},
             Case{R"({"code": 0, "uris": ["file:///x/first", "file:///x/second"]})", "chosen /x/first"},
             Case{R"({"code": 0})", "cancelled"},
             Case{R"({"code": 0, "uris": []})", "cancelled"},
             Case{R"({"code": 0, "uris": ["file:///x/a"], "uris_signature": "s"})", "cancelled"},
             Case{R"({"code": 0, "uris": ["file:///x/a"], "uris_signature": "av"})", "cancelled"},
             Case{R"({"code": 0, "uris": ["https://example.org/a.png"]})", "cancelled"},
             Case{R"({"code": 1})", "cancelled"},
             // Escape in the portal's dialog: its answer 2 is no missing chooser.
             Case{R"({"code": 2})", "cancelled"},
             Case{R"({"code": 3})", "unavailable"},
             Case{R"({"signature": "s"})", "unavailable"},
         }) {
        portal.set_state(std::string(R"({"response": )") + c.response + "}");
        EXPECT_EQ(describe(pick({})), c.expected) << c.response;
    }
}

// Each request is answered with a cancel, as only what was sent matters here.
TEST_F(FileChooserPortal, WhatEachKindOfRequestSends) {
    PortalMock portal(session.bus, dir.path(), R"({"response": {"code": 1}})");
    ASSERT_TRUE(portal.started());
    Request open;
    open.filters = {{"Bilder", "*.png;*.jpg"}, {"Alle", "*.*"}};
    Request save;
    save.title = "Sichern";
    save.start_folder = "";
    save.filters = {{"TOML", "*.toml"}};
    save.suggested_name = "korvelin.toml";
    Request folder;
    folder.title = "Ordner";
    folder.pick_folder = true;
    // pick() waits for its outcome, so the calls are recorded in the order of this list.
    for (const Request& request : {open, save, folder}) EXPECT_EQ(describe(pick(request)), "cancelled");

    const auto calls = chooser_calls(portal);
    ASSERT_EQ(calls.size(), 3u);
    // Requests made earlier in the same process may have used up numbers, so the first one is read
    // from its token and only the steps of one after it are checked. "kvn_pick" has 8 characters;
    // what follows them is the number.
    const std::string first_token = calls[0]["options"]["handle_token"].toString().toStdString();
    ASSERT_TRUE(first_token.starts_with("kvn_pick")) << first_token;
    const unsigned first = std::stoul(first_token.substr(8));
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const QJsonObject options = calls[i]["options"].toObject();
        const QJsonObject types = calls[i]["types"].toObject();
        EXPECT_EQ(calls[i]["parent"], "");
        EXPECT_EQ(options["handle_token"], QString("kvn_pick%1").arg(first + i));
        EXPECT_EQ(options["modal"], true);
        EXPECT_EQ(types["modal"], "b");
        // The folder travels as bytes and not as a string, because a file name need not be valid
        // UTF-8.
        EXPECT_EQ(types["current_folder"], "ay");
    }

    EXPECT_EQ(calls[0]["call"], "OpenFile");
    EXPECT_EQ(calls[0]["title"], "Bild wählen");
    // The bytes end with a zero: the 14 characters of /home/u/Bilder make 15 entries. The cast
    // keeps a byte above 127 from turning negative where char is signed.
    QJsonArray folder_bytes;
    for (const char c : std::string("/home/u/Bilder")) folder_bytes.append(static_cast<unsigned char>(c));
    folder_bytes.append(0);
    EXPECT_EQ(calls[0]["options"]["current_folder"].toArray(), folder_bytes);
    // A list of filters, each a name with a list of pairs of a number and a pattern.
    EXPECT_EQ(calls[0]["types"]["filters"], "a(sa(us))");
    const QJsonArray filters = QJsonArray{QJsonArray{"Bilder", QJsonArray{QJsonArray{0, "*.png"}, QJsonArray{0, "*.jpg"}}},
                                          QJsonArray{"Alle", QJsonArray{QJsonArray{0, "*"}}}};
    EXPECT_EQ(calls[0]["options"]["filters"].toArray(), filters);
    // Options that do not apply are left out altogether, not sent empty or false.
    EXPECT_FALSE(calls[0]["options"].toObject().contains("current_name"));
    EXPECT_FALSE(calls[0]["options"].toObject().contains("directory"));

    EXPECT_EQ(calls[1]["call"], "SaveFile");
    EXPECT_EQ(calls[1]["options"]["current_name"], "korvelin.toml");
    // An empty start folder is still sent, as the closing zero alone.
    EXPECT_EQ(calls[1]["options"]["current_folder"].toArray(), QJsonArray{0});

    EXPECT_EQ(calls[2]["call"], "OpenFile");
    EXPECT_EQ(calls[2]["options"]["directory"], true);
    EXPECT_FALSE(calls[2]["options"].toObject().contains("filters"));
}

TEST_F(FileChooserPortal, FoldersNeedVersionThreeAndEveryRequestAReadableVersion) {
    PortalMock portal(session.bus, dir.path(), R"({"chooser_version": 2, "response": {"code": 0, "uris": ["file:///x/a"]}})");
    ASSERT_TRUE(portal.started());
    Request folder;
    folder.pick_folder = true;
    // Version 2 is too old for folders, and the request ends before OpenFile is called, so no
    // dialog of the wrong kind appears. The same portal still serves a plain file request.
    EXPECT_EQ(describe(pick(folder)), "unavailable");
    EXPECT_TRUE(chooser_calls(portal).empty());
    EXPECT_EQ(describe(pick({})), "chosen /x/a");

    // Neither null nor the text "3" is a version number, and without one even a plain file request
    // is unavailable.
    for (const char* version : {"null", R"("3")"}) {
        portal.set_state(std::string(R"({"chooser_version": )") + version +
                         R"(, "response": {"code": 0, "uris": ["file:///x/a"]}})");
        EXPECT_EQ(describe(pick({})), "unavailable") << version;
    }
    // The one call is the successful pick from before the loop: the version is checked before
    // anything is opened.
    EXPECT_EQ(chooser_calls(portal).size(), 1u);
}

TEST_F(FileChooserPortal, AFailedCallIsLoggedAndTheNextRequestHasAFreshToken) {
    PortalMock portal(session.bus, dir.path(), R"({"call_error": "kaputt"})");
    ASSERT_TRUE(portal.started());
    std::optional<PortalPick> outcome;
    // The outcome is assigned inside the lambda so that the call and its log line are caught
    // together.
    const std::string log = test::logged([&] { outcome = pick({}); });
    EXPECT_EQ(describe(outcome), "unavailable");
    EXPECT_NE(log.find("Dateiauswahl des Portals ging nicht: kaputt"), std::string::npos) << log;

    portal.set_state(R"({"response": {"code": 0, "uris": ["file:///x/b"]}})");
    EXPECT_EQ(describe(pick({})), "chosen /x/b");
    const auto calls = chooser_calls(portal);
    ASSERT_EQ(calls.size(), 2u);
    // The token is the last part of the request's object path, so using it twice would give two
    // requests the same path.
    EXPECT_NE(calls[0]["options"]["handle_token"], calls[1]["options"]["handle_token"]);
}

TEST_F(FileChooserPortal, APortalThatGoesAwayWhileTheDialogIsOpenIsUnavailable) {
    PortalMock portal(session.bus, dir.path(), R"({"response": "never"})");
    ASSERT_TRUE(portal.started());
    auto outcome = start_pick({});
    // Waits until the call has arrived, so that the portal goes away under an open request and not
    // before it.
    ASSERT_TRUE(run_loop_until([&] { return !chooser_calls(portal).empty(); }));
    // The request must still be pending here; otherwise stopping the portal would prove nothing.
    EXPECT_EQ(outcome.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    portal.stop();
    ASSERT_TRUE(answered(outcome));
    EXPECT_EQ(describe(outcome.get()), "unavailable");
}

// A dialog nobody answers does not hold its thread for ever: at its limit it is closed.
TEST_F(FileChooserPortal, ADialogLeftOpenPastItsLimitIsClosedAndChoosesNothing) {
    PortalMock portal(session.bus, dir.path(), R"({"response": "never"})");
    ASSERT_TRUE(portal.started());
    // The promise is made here and not by start_pick(), because this test needs a time limit of
    // its own and a thread that it can join.
    std::promise<PortalPick> promise;
    auto outcome = promise.get_future();
    // Joined, not detached: its log line is written after the answer, which must not outlive the test.
    std::jthread worker([promise = std::move(promise)]() mutable {
        // The worker is declared after the portal and is therefore joined before the portal ends.
        test::logged([&] {
            promise.set_value(portal_choose_file("t", "/", {}, std::nullopt, false, std::chrono::milliseconds(300)));
        });
    });
    ASSERT_TRUE(answered(outcome));
    // Running out of time counts as a cancel and not as a missing chooser.
    EXPECT_EQ(describe(outcome.get()), "cancelled");
    // The answer may be here before the portal has recorded the Close call, so the test waits for
    // it instead of looking once.
    ASSERT_TRUE(run_loop_until([&] {
        for (const QJsonObject& call : portal.calls())
            if (call["call"] == "Close") return true;
        return false;
    })) << "the portal's dialog is closed";
}

// The private bus is there but nobody owns the portal's name. Unlike the failed call above, this
// leaves no line in the log.
TEST_F(FileChooserPortal, NoPortalIsUnavailableWithoutALogLine) {
    std::optional<PortalPick> outcome;
    const std::string log = test::logged([&] { outcome = pick({}); });
    EXPECT_EQ(describe(outcome), "unavailable");
    EXPECT_EQ(log, "");
}

TEST_F(FileChooserPortal, ConcurrentRequestsEachGetTheirOwnAnswer) {
    PortalMock portal(session.bus, dir.path(), R"({"response": {"code": 0, "uris": ["file:///x/same"]}})");
    ASSERT_TRUE(portal.started());
    std::vector<std::future<PortalPick>> outcomes;
    // All four are started before the first is waited for, so they can overlap. The loop run for
    // one outcome serves the others too.
    for (int i = 0; i < 4; ++i) outcomes.push_back(start_pick({}));
    for (auto& outcome : outcomes) {
        ASSERT_TRUE(answered(outcome));
        EXPECT_EQ(describe(outcome.get()), "chosen /x/same");
    }
    // The answers are all alike, so it is the tokens that show four separate requests: a token
    // used twice would make the set smaller.
    std::set<QString> tokens;
    for (const QJsonObject& call : chooser_calls(portal)) tokens.insert(call["options"]["handle_token"].toString());
    EXPECT_EQ(tokens.size(), 4u);
}

// The real portal with its GTK back-end on the test's display: the dialog opens and the portal
// answers when it is closed; the settings it serves come from gsettings.
TEST_F(FileChooserPortal, TheRealPortalAnswersWhenItsDialogIsClosed) {
    const fs::path frontend = "/usr/libexec/xdg-desktop-portal";
    const fs::path backend = "/usr/libexec/xdg-desktop-portal-gtk";
    if (!fs::exists(frontend) || !fs::exists(backend)) {
        GTEST_SKIP() << "xdg-desktop-portal and xdg-desktop-portal-gtk are not installed";
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display for the portal's GTK dialogs (scripts/test starts Xvfb)";
    // The environment has to be set before the services start, because they inherit it at that
    // moment. It is put back when the test ends, after both services are gone.
    const test::ScopedHome home(dir.path());
    const test::ScopedEnv settings_backend("GSETTINGS_BACKEND", "keyfile");
    // The portal chooses its back-ends by the current desktop.
    const test::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    const test::ScopedEnv no_accessibility("NO_AT_BRIDGE", "1");
    // The usual value of this key is 1.0, so reading 1.25 shows that the answer comes from this
    // file.
    test::write_file(dir / "config" / "glib-2.0" / "settings" / "keyfile",
                     "[org/gnome/desktop/interface]\ntext-scaling-factor=1.25\n");
    // The back-end comes first, so that its name is already on the bus when the front-end starts.
    test::BusService gtk(session.bus, {backend.string(), "--replace"},
                         QStringLiteral("org.freedesktop.impl.portal.desktop.gtk"), dir / "portal-gtk.txt");
    if (!gtk.started()) GTEST_SKIP() << "xdg-desktop-portal-gtk does not start here (no usable display?)";
    test::BusService portal(session.bus, {frontend.string(), "--replace"},
                            QStringLiteral("org.freedesktop.portal.Desktop"), dir / "portal.txt");
    if (!portal.started()) GTEST_SKIP() << "xdg-desktop-portal does not start here";

    const auto scale = portal_setting_read("org.gnome.desktop.interface", "text-scaling-factor", std::chrono::seconds(10));
    ASSERT_TRUE(scale.has_value());
    // 1.25 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(scale->toDouble(), 1.25);

    Request folder;
    // The closer is given this title to find the window by; the process id keeps test runs at the
    // same time apart.
    folder.title = "Korvelin-Test " + std::to_string(::getpid());
    folder.start_folder = dir.path().string();
    folder.pick_folder = true;
    // A loaded machine may take its time to build the dialog: the deadlines are generous, and
    // the closer ends as soon as the dialog is gone.
    auto outcome = start_pick(folder);
    const pid_t closer = test::spawn(
        {test::system_python, (test::mock_dir() / "close_window.py").string(), folder.title, "150"}, dir / "closer.txt");
    // What both services printed. It is called only when an assertion fails, because the message
    // of a passing one is not evaluated.
    const auto services_said = [&] {
        std::string said;
        for (const char* name : {"portal.txt", "portal-gtk.txt"}) {
            said += std::string(name) + ": " + (fs::exists(dir / name) ? test::read_file(dir / name) : "") + "\n";
        }
        return said;
    };
    ASSERT_TRUE(answered(outcome, std::chrono::seconds(180))) << services_said();
    int status = 0;
    // Collects the closer's exit status, which means something only if the closer ended by itself.
    // The checks for 1 and 3 come first so that a failure names its reason; the last one wants
    // plain success.
    ASSERT_EQ(::waitpid(closer, &status, 0), closer);
    ASSERT_TRUE(WIFEXITED(status)) << "the closer did not end by itself";
    EXPECT_NE(WEXITSTATUS(status), 1) << "the dialog did not appear, yet the portal answered\n" << services_said();
    EXPECT_NE(WEXITSTATUS(status), 3) << "the dialog did not close";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The GTK back-end reports a dialog closed by its window (not by its cancel button), as
    // Escape does, as ended in some other way (answer 2): its dialog was there, so it is a cancel
    // and no dialog program follows.
    EXPECT_EQ(describe(outcome.get()), "cancelled");
}

}  // namespace
}  // namespace kvn
