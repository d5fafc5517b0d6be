/*
 * Tests the ways global hotkeys reach the program under Wayland: through kglobalaccel or through
 * the GlobalShortcuts portal. The first tests check plain conversions such as key codes, action
 * numbers and object paths. The bus tests start a private session bus and a scripted service on
 * it, run a route on its own thread, and compare the calls the service recorded and the presses
 * the route reported. A registered route keeps listening until its bus ends, so a test stops the
 * services, drops the bus and then waits for the thread, whose captured log tells how the route
 * ended.
 */
#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "desktop_stand_ins.h"
#include "lib/program_file.h"
#include "base/file_utils.h"
#include "base/session_kind.h"
#include "dbus/bus_connection.h"
#include "dbus/file_chooser.h"
#include "dbus/kglobalaccel_hotkeys.h"
#include "dbus/portal_hotkeys.h"
#include "dbus/wayland_hotkey_route.h"
#include "platform_test_support.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::run_loop_until;

TEST(HotkeyRoutes, KglobalaccelKeyCodes) {
    struct Case {
        std::string_view trigger;
        std::optional<std::int32_t> code;
    };
    // A code is the Qt key value plus modifier bits: CTRL+LOGO+m gives 0x04000000 + 0x10000000 +
    // 0x4D = 0x1400004D, with letters taken as capitals. Function keys count up from F1 =
    // 0x01000030, so F35 has 0x30 + 34 = 0x52 in the low byte. Empty parts before a key are
    // skipped, but a trigger that ends in a plus has no key.
    const Case cases[] = {
        {"CTRL+LOGO+m", 0x1400004D}, {"m", 0x4D},          {"M", 0x4D},           {"5", 0x35},
        {"SHIFT+F12", 0x0300003B},   {"F05", 0x01000034},  {"F1", 0x01000030},    {"F35", 0x01000052},
        {"F0", std::nullopt},        {"F36", std::nullopt}, {"Fx", std::nullopt}, {"F", 0x46},
        {"ctrl+a", std::nullopt},    {"NUM+a", std::nullopt}, {"+a", 0x41},       {"CTRL++a", 0x04000041},
        {"CTRL+", std::nullopt},     {"CTRL++", std::nullopt}, {"comma", 0x2C},   {",", std::nullopt},
        {"leftsinglequotemark", std::nullopt}, {"kana_RO", std::nullopt},         {"yen", 0xA5},
        {"ALT+Page_Down", 0x09000017}, {"space", 0x20},    {"Space", std::nullopt}, {"", std::nullopt},
        {"F99999999999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(kglobalaccel_key_code(c.trigger), c.code) << c.trigger;
}

TEST(HotkeyRoutes, ActionNumbers) {
    struct Case {
        std::string_view name;
        std::optional<std::uint64_t> number;
    };
    // One leading plus and leading zeros are accepted, so different names can mean the same
    // action: 2, +2 and 002 all give 2. The largest value that fits 64 bits is read, and one more
    // is refused rather than wrapped.
    const Case cases[] = {
        {"2", 2},  {"+2", 2}, {"002", 2}, {"0", 0}, {"18446744073709551615", 18446744073709551615ull},
        {"18446744073709551616", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt}, {"-1", std::nullopt},
        {"x1", std::nullopt}, {"07x", std::nullopt}, {" 1", std::nullopt}, {"++1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(read_action_number(c.name), c.number) << c.name;
}

TEST(HotkeyRoutes, PortalPathsAndKnownIds) {
    EXPECT_EQ(portal_sender_token(":1.42"), "1_42");
    EXPECT_EQ(portal_sender_token("::1.2.3"), "1_2_3");
    EXPECT_EQ(portal_session_path("1_42"), "/org/freedesktop/portal/desktop/session/1_42/kvn");
    EXPECT_EQ(portal_request_path(":1.42", "kvn_list"), "/org/freedesktop/portal/desktop/request/1_42/kvn_list");

    EXPECT_TRUE(shortcut_ids_match({"2", "0", "1"}, 3));
    // Twelve ids in text order, where 10 and 11 come before 2: the ids are compared as a set, not
    // by position.
    EXPECT_TRUE(shortcut_ids_match({"0", "1", "10", "11", "2", "3", "4", "5", "6", "7", "8", "9"}, 12));
    EXPECT_TRUE(shortcut_ids_match({}, 0));
    EXPECT_FALSE(shortcut_ids_match({"0", "1"}, 3));
    EXPECT_FALSE(shortcut_ids_match({"0", "1", "2"}, 2));
    EXPECT_FALSE(shortcut_ids_match({"0", "0", "1"}, 3));
    EXPECT_FALSE(shortcut_ids_match({"0"}, 0));
}

TEST(HotkeyRoutes, SessionKindFromWaylandDisplayAlone) {
    test::ScopedEnv display("DISPLAY", ":0");
    {
        test::ScopedEnv wayland("WAYLAND_DISPLAY", "");
        EXPECT_TRUE(wayland_session());
        EXPECT_FALSE(x11_session());
    }
    test::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    EXPECT_FALSE(wayland_session());
    EXPECT_TRUE(x11_session());
}

TEST(HotkeyRoutes, ProgramOfAStoredExecValue) {
    struct Case {
        std::string_view exec;
        std::optional<std::string> program;
    };
    // Escapes of the entry's string layer are undone before the value is split into words: in the
    // last case \s becomes a space, so the program ends at /opt/k. A leading env is stepped over,
    // %% turns back into a single percent sign, and a quote that never closes gives no program.
    const Case cases[] = {
        {"/usr/bin/korvelin", "/usr/bin/korvelin"},
        {"/usr/bin/korvelin %U", "/usr/bin/korvelin"},
        {"\"/opt/my app/korvelin\"", "/opt/my app/korvelin"},
        {"env \"/opt/100%%/korvelin\"", "/opt/100%/korvelin"},
        {"\"/opt/a\\\\\\\"b\"", "/opt/a\"b"},
        {"\"/opt/unclosed", std::nullopt},
        {"\"/opt/end\\\\", std::nullopt},
        {"env ", std::nullopt},
        {"", std::nullopt},
        {"/opt/k\\sx", "/opt/k"},
    };
    for (const Case& c : cases) EXPECT_EQ(exec_program_of(c.exec), c.program) << c.exec;
}

// A stand-in of mocks/shortcut_services_mock.py on the test's private session bus.
class ShortcutStandIn {
public:
    ShortcutStandIn(test::PrivateBus& bus, const fs::path& dir, const std::string& role, std::string_view state_json)
        : bus_(bus), role_(role), state_(dir / (role + "-state.json")), record_(dir / (role + "-calls.jsonl")) {
        set_state(state_json);
        test::write_file(record_, "");
        service_ = std::make_unique<test::BusService>(
            bus, std::vector<std::string>{test::system_python, script().string(), role, "--state", state_.string(),
                                          "--record", record_.string()},
            role == "kglobalaccel" ? QStringLiteral("org.kde.kglobalaccel")
                                   : QStringLiteral("org.freedesktop.portal.Desktop"),
            dir / (role + "-output.txt"));
    }

    static fs::path script() { return test::mock_dir() / "shortcut_services_mock.py"; }
    bool started() const { return service_->started(); }
    void stop() { service_->stop(); }
    void set_state(std::string_view json) {
        // The new state is written beside the old one and renamed over it, so a reader sees either
        // the whole old text or the whole new one.
        test::write_file(state_.string() + ".new", json);
        fs::rename(state_.string() + ".new", state_);
    }

    // The calls so far as "member arguments-as-JSON".
    std::vector<std::string> calls() const {
        // Each line of the record is one JSON object: {"call":"getComponent","args":["korvelin"]}
        // becomes getComponent ["korvelin"]. The compact form and Qt's sorted object keys make the
        // text stable enough for exact comparison.
        std::vector<std::string> lines;
        for (const std::string& line : test::split_lines(test::read_file(record_))) {
            if (line.empty()) continue;
            const QJsonObject call = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
            lines.push_back(call["call"].toString().toStdString() + " " +
                            QJsonDocument(call["args"].toArray()).toJson(QJsonDocument::Compact).toStdString());
        }
        return lines;
    }
    bool wait_for_call(std::string_view prefix) {
        // The record is read again on each pass of the loop. A true result says that one matching
        // call has arrived, not that the calls after it have.
        return run_loop_until([&] {
            for (const std::string& call : calls()) {
                if (call.starts_with(prefix)) return true;
            }
            return false;
        });
    }

    // Makes the service itself send its press signal.
    void press(const QString& first, const QString& second) {
        const bool kga = role_ == "kglobalaccel";
        QDBusMessage call = QDBusMessage::createMethodCall(
            kga ? QStringLiteral("org.kde.kglobalaccel") : QStringLiteral("org.freedesktop.portal.Desktop"),
            kga ? QStringLiteral("/kglobalaccel") : QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.korvelin.Test.Shortcuts"), kga ? QStringLiteral("Press") : QStringLiteral("Activate"));
        if (kga) {
            call << first << second;
        } else {
            // The portal's first argument is a session handle, which travels as a D-Bus object
            // path; a plain string would give the call another signature.
            call << QVariant::fromValue(QDBusObjectPath(first)) << second;
        }
        const QDBusMessage reply = bus_.connection().call(call, QDBus::Block, 20'000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // The same signal sent by a program that does not own the service's name.
    void press_from_elsewhere(const std::string& first, const std::string& second, const fs::path& dir) {
        const auto result = test::run_shell(std::string(test::system_python) + " " + test::shell_quoted(script().string()) +
                                            " foreign --signal " + role_ + " " + test::shell_quoted(first) + " " +
                                            test::shell_quoted(second) + " 2>&1");
        // A press that must be ignored proves nothing if it was not sent, so the script has to
        // confirm the sending.
        EXPECT_NE(result.output.find("sent"), std::string::npos) << result.output;
        static_cast<void>(dir);
    }

private:
    test::PrivateBus& bus_;
    std::string role_;
    fs::path state_;
    fs::path record_;
    std::unique_ptr<test::BusService> service_;
};

// The presses a route reported, from its thread.
struct PressLog {
    std::mutex mutex;
    std::vector<std::size_t> presses;

    // The callback holds a bare pointer to this log and runs on the route's thread, so the log
    // must outlive the route, and both sides take the mutex.
    HotkeyPressCallback callback() {
        return [this](std::size_t action) {
            std::lock_guard lock(mutex);
            presses.push_back(action);
        };
    }
    std::vector<std::size_t> taken() {
        std::lock_guard lock(mutex);
        return presses;
    }
};

// An action's id is its position in this list. The third has no trigger: kglobalaccel gets an
// empty key list for it, and the portal gets no preferred_trigger.
const std::vector<HotkeyBinding> three_bindings = {
    {"CTRL+LOGO+m", "Menü öffnen"}, {"ALT+F5", "Menü /home/u/Musik öffnen"}, {"", "Kopierte Webadresse ins Menü"}};

class HotkeyRouteBusTest : public test::QtAppTest {
protected:
    test::TempDir dir_{"kvn-hotkey-routes"};
    // Held by pointer so that a test can end the bus early, which is what makes a listening route
    // return.
    std::unique_ptr<test::PrivateSessionBus> session_ = std::make_unique<test::PrivateSessionBus>();
    PressLog presses_;

    // Runs a route body on a thread of its own, as the route set-up does, until the bus ends;
    // its log when `capture` (one route at a time).
    template <class Body>
    std::future<std::string> run_route(Body body, bool capture = true) {
        std::promise<std::string> promise;
        auto future = promise.get_future();
        // The thread is detached and its future does not wait when destroyed, unlike one from
        // std::async. A test therefore has to see the route end before the fixture goes, since the
        // body uses presses_.
        std::thread([body = std::move(body), promise = std::move(promise), capture]() mutable {
            std::string log;
            {
                OwnBusConnection bus("route-test");
                if (capture) {
                    log = test::logged([&] { body(bus.connection()); });
                } else {
                    body(bus.connection());
                }
            }
            // Set after the block above has closed the route's connection, so a ready future also
            // means that the connection is gone.
            promise.set_value(std::move(log));
        }).detach();
        return future;
    }

    // Ends the stand-ins and then the bus, so that the routes' waits end. The stand-ins go
    // first: they speak through the bus that ends here.
    void end_bus(std::initializer_list<ShortcutStandIn*> stand_ins) {
        for (ShortcutStandIn* stand_in : stand_ins) stand_in->stop();
        session_.reset();
    }

    // Ends the bus under the route; the route's log.
    std::string end_route(std::future<std::string>& route, std::initializer_list<ShortcutStandIn*> stand_ins) {
        end_bus(stand_ins);
        EXPECT_TRUE(run_loop_until([&] { return route.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        // get() would block on a route that is still running, so a route that missed the wait
        // gives an empty log instead of hanging the test.
        return route.valid() && route.wait_for(std::chrono::seconds(0)) == std::future_status::ready ? route.get() : "";
    }

    // Ends the bus under the routes the set-up started and waits until their threads ended.
    void end_route_threads(std::initializer_list<ShortcutStandIn*> stand_ins) {
        end_bus(stand_ins);
        EXPECT_TRUE(run_loop_until([] {
            // The set-up hands out no future, so the threads are found by name. Linux keeps 15
            // characters of a thread name, the length of the first one here.
            return test::threads_named("kglobalaccel-ho") + test::threads_named("portal-hotkeys") == 0;
        }));
    }

    bool pressed(std::vector<std::size_t> wanted) {
        // The whole list is compared, in order. Tests send the presses to be ignored before the
        // last wanted one, so one let through would stay in the list and the wait would fail.
        return run_loop_until([&] { return presses_.taken() == wanted; });
    }
};

TEST_F(HotkeyRouteBusTest, KglobalaccelRegistersCleansUpAndHearsOnlyItsService) {
    ShortcutStandIn kga(session_->bus, dir_.path(), "kglobalaccel",
                        R"({"names": ["3", "07x", "-1", "", "2", "+1", "002"]})");
    ASSERT_TRUE(kga.started());
    auto route = run_route([this](QDBusConnection& bus) {
        kglobalaccel_task(bus, three_bindings, presses_.callback(), HotkeyRouteLimits{});
    });
    ASSERT_TRUE(kga.wait_for_call("unregister"));
    // Three calls for each of three bindings, getComponent, shortcutNames and four unregister
    // calls make 15. Waiting for the first unregister alone could catch the list half done.
    ASSERT_TRUE(run_loop_until([&] { return kga.calls().size() == 15; })) << testing::PrintToString(kga.calls());
    // Of the stored names, 2, +1 and 002 read as numbers below three and stay; 3 is past the end
    // and the others are not numbers, so those are unregistered in the order the service gave.
    const std::vector<std::string> expected = {
        R"(doRegister [["korvelin","0","Korvelin","Menü öffnen"]])",
        R"(setShortcut [["korvelin","0","Korvelin","Menü öffnen"],[335544397],2])",
        R"(setShortcut [["korvelin","0","Korvelin","Menü öffnen"],[335544397],8])",
        R"(doRegister [["korvelin","1","Korvelin","Menü /home/u/Musik öffnen"]])",
        R"(setShortcut [["korvelin","1","Korvelin","Menü /home/u/Musik öffnen"],[150994996],2])",
        R"(setShortcut [["korvelin","1","Korvelin","Menü /home/u/Musik öffnen"],[150994996],8])",
        R"(doRegister [["korvelin","2","Korvelin","Kopierte Webadresse ins Menü"]])",
        R"(setShortcut [["korvelin","2","Korvelin","Kopierte Webadresse ins Menü"],[],2])",
        R"(setShortcut [["korvelin","2","Korvelin","Kopierte Webadresse ins Menü"],[],8])",
        R"(getComponent ["korvelin"])",
        R"(shortcutNames [])",
        R"(unregister ["korvelin","3"])",
        R"(unregister ["korvelin","07x"])",
        R"(unregister ["korvelin","-1"])",
        R"(unregister ["korvelin",""])",
    };
    EXPECT_EQ(kga.calls(), expected);

    kga.press_from_elsewhere("korvelin", "0", dir_.path());
    kga.press("andere", "1");  // another component on our path
    kga.press("korvelin", "abc");
    kga.press("korvelin", "12");  // passed on: the callback knows the number of bindings
    // Read as 1, by the same number rule that kept this name above.
    kga.press("korvelin", "+1");
    EXPECT_TRUE(pressed({12, 1})) << testing::PrintToString(presses_.taken());

    const std::string log = end_route(route, {&kga});
    EXPECT_NE(log.find("Hotkeys über kglobalaccel registriert\n"), std::string::npos) << log;
    // Ending the bus is reported with the same wording as a failed registration, so this log
    // carries both lines.
    EXPECT_NE(log.find("Hotkeys über kglobalaccel nicht registriert: Verbindung zu kglobalaccel beendet"),
              std::string::npos)
        << log;
}

TEST_F(HotkeyRouteBusTest, KglobalaccelStopsAtAFailingCall) {
    ShortcutStandIn kga(session_->bus, dir_.path(), "kglobalaccel", R"({"fail_set_shortcut": 3})");
    ASSERT_TRUE(kga.started());
    auto route = run_route([this](QDBusConnection& bus) {
        kglobalaccel_task(bus, three_bindings, presses_.callback(), HotkeyRouteLimits{});
    });
    // The route returns by itself here, with the bus still up. The third setShortcut is the first
    // one of the second binding, so the calls stop at 3 + 2 = 5, and neither the third binding nor
    // the clean-up is reached.
    ASSERT_TRUE(run_loop_until([&] { return route.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    const std::string log = route.get();
    EXPECT_NE(log.find("Hotkeys über kglobalaccel nicht registriert: org.kde.kglobalaccel.NoSuchAction: kaputt"),
              std::string::npos)
        << log;
    const auto calls = kga.calls();
    ASSERT_EQ(calls.size(), 5u) << testing::PrintToString(calls);
    EXPECT_TRUE(calls[3].starts_with("doRegister")) << calls[3];
    EXPECT_TRUE(calls[4].starts_with("setShortcut")) << calls[4];
}

PortalRoute portal_route(PressLog& presses, std::vector<HotkeyBinding> bindings, bool registered = false) {
    PortalRoute route;
    route.bindings = std::move(bindings);
    route.on_press = presses.callback();
    route.registered = registered;
    route.limits.call = std::chrono::milliseconds(5000);
    // The response limits are short so that a portal that stays silent ends the route after 1.5
    // seconds, well inside the 4 seconds the failure test waits.
    route.limits.response = std::chrono::milliseconds(1500);
    route.limits.bind_response = std::chrono::milliseconds(1500);
    return route;
}

TEST_F(HotkeyRouteBusTest, PortalBindsWhatItDoesNotKnowAndHearsOnlyOurSession) {
    // The stored ids do not match the three bindings, as 2 is absent and 7 is no string, so all
    // three bindings are sent to BindShortcuts, including the two known ones.
    ShortcutStandIn portal(session_->bus, dir_.path(), "portal", R"({"known": ["0", "1", 7]})");
    ASSERT_TRUE(portal.started());
    std::string session;
    auto route = run_route([this, &session](QDBusConnection& bus) {
        // The expected path follows from the connection's unique name, which is known only inside
        // the route; :1.42 would give a path ending in session/1_42/kvn.
        session = portal_session_path(portal_sender_token(bus.baseService().toStdString()));
        register_portal_shortcuts(bus, portal_route(presses_, three_bindings));
    });
    ASSERT_TRUE(portal.wait_for_call("BindShortcuts"));
    const auto calls = portal.calls();
    ASSERT_EQ(calls.size(), 3u) << testing::PrintToString(calls);
    EXPECT_EQ(calls[0], R"(CreateSession [{"handle_token":"kvn_session","session_handle_token":"kvn"}])");
    EXPECT_EQ(calls[1], "ListShortcuts [\"" + session + R"(",{"handle_token":"kvn_list"}])");
    EXPECT_EQ(calls[2], "BindShortcuts [\"" + session +
                            R"(",[["0",{"description":"Menü öffnen","preferred_trigger":"CTRL+LOGO+m"}],)"
                            R"(["1",{"description":"Menü /home/u/Musik öffnen","preferred_trigger":"ALT+F5"}],)"
                            R"(["2",{"description":"Kopierte Webadresse ins Menü"}]],"",{"handle_token":"kvn_bind"}])");

    // Give the route the time to subscribe; the success line comes after binding.
    portal.press_from_elsewhere(session, "0", dir_.path());
    // Sent by the portal itself but for another session, so the path must be checked besides the
    // sender.
    portal.press("/org/freedesktop/portal/desktop/session/1_999/kvn", "1");
    portal.press(QString::fromStdString(session), "x1");
    portal.press(QString::fromStdString(session), "002");
    portal.press(QString::fromStdString(session), "7");
    EXPECT_TRUE(pressed({2, 7})) << testing::PrintToString(presses_.taken());

    const std::string log = end_route(route, {&portal});
    EXPECT_NE(log.find("Hotkeys über das Portal GlobalShortcuts registriert\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Hotkeys über das Portal nicht registriert: Verbindung zum Portal beendet"), std::string::npos)
        << log;
}

TEST_F(HotkeyRouteBusTest, PortalThatKnowsAllIdsFollowsItsOwnRequestPaths) {
    // The same ids in another order count as known, so two calls are all: CreateSession and
    // ListShortcuts. The service also answers under request and session paths of its own, which
    // the route has to take over from the replies.
    ShortcutStandIn portal(session_->bus, dir_.path(), "portal",
                           R"({"known": ["2", "0", "1"], "own_request_path": true,)"
                           R"( "session_handle": "/org/freedesktop/portal/desktop/session/1_5/eigen"})");
    ASSERT_TRUE(portal.started());
    auto route = run_route(
        [this](QDBusConnection& bus) { register_portal_shortcuts(bus, portal_route(presses_, three_bindings, true)); });
    ASSERT_TRUE(portal.wait_for_call("ListShortcuts"));
    // The session the portal named is the one whose activations count.
    EXPECT_TRUE(run_loop_until([&] {
        // Repeated until one arrives, as the route may not be listening yet when ListShortcuts is
        // recorded. Several can get through, so the count is not checked.
        portal.press("/org/freedesktop/portal/desktop/session/1_5/eigen", "1");
        return !presses_.taken().empty();
    }));
    const std::string log = end_route(route, {&portal});
    EXPECT_EQ(portal.calls().size(), 2u) << testing::PrintToString(portal.calls());
    EXPECT_NE(log.find("Hotkeys über das Portal GlobalShortcuts registriert"), std::string::npos) << log;
    EXPECT_NE(portal.calls()[1].find("/session/1_5/eigen"), std::string::npos);
}

TEST_F(HotkeyRouteBusTest, PortalFailuresEndTheRouteWithTheirReason) {
    struct Case {
        std::string_view state;
        std::string_view logged;
    };
    // Response code 1 is worded as a refusal and code 2 by its number. A failing ListShortcuts
    // does not end the route: it still gets to the success line.
    const Case cases[] = {
        {R"({"silent": ["CreateSession"]})", "Hotkeys über das Portal nicht registriert: CreateSession: keine Antwort in der Frist"},
        {R"({"codes": {"BindShortcuts": 1}})", "Hotkeys über das Portal nicht registriert: BindShortcuts: abgelehnt"},
        {R"({"codes": {"BindShortcuts": 2}})", "Hotkeys über das Portal nicht registriert: BindShortcuts: Fehler 2"},
        {R"({"codes": {"ListShortcuts": 2}, "known": ["0", "1", "2"]})", "Hotkeys über das Portal GlobalShortcuts registriert"},
    };
    for (const Case& c : cases) {
        // end_route drops the bus at the end of each round, so each later round needs a new one.
        if (!session_) session_ = std::make_unique<test::PrivateSessionBus>();
        ShortcutStandIn portal(session_->bus, dir_.path(), "portal", c.state);
        ASSERT_TRUE(portal.started());
        auto route = run_route(
            [this](QDBusConnection& bus) { register_portal_shortcuts(bus, portal_route(presses_, three_bindings)); });
        // The result is not checked because the last case registers and goes on listening;
        // end_route then stops it.
        run_loop_until([&] { return route.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                       std::chrono::seconds(4));
        const std::string log = end_route(route, {&portal});
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.state << "\n" << log;
    }
}

TEST_F(HotkeyRouteBusTest, PortalCleansUpKglobalaccelOnlyWhenRegistered) {
    ShortcutStandIn kga(session_->bus, dir_.path(), "kglobalaccel", "{}");
    ShortcutStandIn portal(session_->bus, dir_.path(), "portal", R"({"known": []})");
    ASSERT_TRUE(kga.started() && portal.started());
    // Log capture serves one route at a time, so this one, which stays alive beside the second,
    // runs without it.
    auto unregistered = run_route(
        [this](QDBusConnection& bus) { register_portal_shortcuts(bus, portal_route(presses_, {}, false)); }, false);
    ASSERT_TRUE(run_loop_until([&] { return portal.calls().size() == 2; }));
    // Once the portal has seen CreateSession and ListShortcuts, a cleanUp sent ahead of them would
    // already be recorded, so an empty list here means that none was sent.
    EXPECT_TRUE(kga.calls().empty()) << testing::PrintToString(kga.calls());
    auto registered = run_route(
        [this](QDBusConnection& bus) { register_portal_shortcuts(bus, portal_route(presses_, {}, true)); });
    ASSERT_TRUE(run_loop_until([&] { return portal.calls().size() == 4; }));
    EXPECT_EQ(kga.calls(), std::vector<std::string>{"cleanUp []"});
    // Nothing to bind and nothing known: no BindShortcuts.
    for (const std::string& call : portal.calls()) EXPECT_FALSE(call.starts_with("BindShortcuts")) << call;
    const std::string log = end_route(registered, {&kga, &portal});
    EXPECT_NE(log.find("Hotkeys über das Portal GlobalShortcuts registriert"), std::string::npos) << log;
    EXPECT_TRUE(run_loop_until(
        [&] { return unregistered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
}

TEST_F(HotkeyRouteBusTest, RouteSetUpChoosesAndPreparesTheRoute) {
    const fs::path data = dir_.path() / "data";
    // Points the set-up at the temporary directory, so that the entries of the user running the
    // test are not touched.
    test::ScopedEnv data_home("XDG_DATA_HOME", data.string());
    const fs::path entry = data / "applications" / "de.korvelin.app.desktop";
    const fs::path old_hidden = data / "applications" / "korvelin.desktop";
    const auto no_press = [](std::size_t) {};
    ShortcutStandIn kga(session_->bus, dir_.path(), "kglobalaccel", "{}");
    ShortcutStandIn portal(session_->bus, dir_.path(), "portal", R"({"register_error": "unbekannt"})");
    ASSERT_TRUE(kga.started() && portal.started());
    const auto registers = [&] {
        std::size_t count = 0;
        for (const std::string& call : portal.calls()) count += call.starts_with("Register ") ? 1 : 0;
        return count;
    };

    {
        test::ScopedEnv kde("KDE_SESSION_VERSION", "5");
        std::string log;
        const std::string out = test::logged([&] {
            auto route = setup_wayland_hotkey_route({}, no_press);
            log = route.value_or(route.error());
        });
        EXPECT_EQ(log, "kglobalaccel");
        EXPECT_TRUE(kga.wait_for_call("getComponent"));
        EXPECT_FALSE(fs::exists(data));
    }

    fs::create_directories(old_hidden.parent_path());
    test::write_file(old_hidden, "[Desktop Entry]\nName=alt\nNoDisplay=true\n");
    // The value with a leading space is not taken as 5 and leads to the portal just like 6.
    for (const char* kde : {" 5", "6"}) {
        test::ScopedEnv version("KDE_SESSION_VERSION", kde);
        std::string result;
        const std::string log = test::logged([&] {
            auto route = setup_wayland_hotkey_route({}, no_press);
            result = route.value_or(route.error());
        });
        EXPECT_EQ(result, "Portal");
        EXPECT_NE(log.find("Portal kennt de.korvelin.app nicht: org.freedesktop.DBus.Error.Failed: unbekannt"),
                  std::string::npos)
            << log;
    }
    // Written at the first set-up only: 25 attempts then, one at the second.
    EXPECT_EQ(registers(), 26u);
    EXPECT_FALSE(fs::exists(old_hidden));
    const auto program = program_file_path();
    ASSERT_TRUE(program.has_value());
    EXPECT_EQ(test::read_file(entry), "[Desktop Entry]\nType=Application\nName=Korvelin\nExec=" +
                                          quote_exec_argument(program->string()) + "\nTerminal=false\nNoDisplay=true\n");
    const auto validate = test::run_shell("desktop-file-validate " + test::shell_quoted(entry.string()) + " 2>&1");
    EXPECT_EQ(validate.status, 0) << validate.output;

    // An entry naming another program that exists is kept; one that names nothing is rewritten.
    portal.set_state(R"({"no_shortcuts": true})");
    // The percent sign and the space call for the env form with a doubled percent, so the set-up
    // has to undo the quoting to find that this file exists; a literal reading would see no such
    // program and overwrite the entry.
    const std::string other = (dir_.path() / "100% korvelin").string();
    test::write_file(other, "");
    test::write_file(entry, "[Desktop Entry]\nExec=" + quote_exec_argument(other) + "\n");
    const std::string log = test::logged([&] {
        auto route = setup_wayland_hotkey_route({}, no_press);
        // ASSERT_FALSE inside the lambda leaves only the lambda, so the checks after it still run.
        ASSERT_FALSE(route.has_value());
        EXPECT_TRUE(route.error().starts_with("kein Portal GlobalShortcuts (org.freedesktop.DBus.Error.UnknownProperty"))
            << route.error();
    });
    EXPECT_EQ(test::read_file(entry), "[Desktop Entry]\nExec=" + quote_exec_argument(other) + "\n");
    test::write_file(entry, "[Desktop Entry]\nExec=/nirgends/korvelin %U\n");
    // The portal still offers no shortcuts, yet the entry is rewritten, so the entry has to be
    // settled whether or not the portal route can be used.
    static_cast<void>(setup_wayland_hotkey_route({}, no_press));
    EXPECT_NE(test::read_file(entry).find("Exec=" + quote_exec_argument(program->string()) + "\n"), std::string::npos);
    end_route_threads({&kga, &portal});
}

}  // namespace
}  // namespace kvn
