#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "instance/instance_claim.h"
#include "instance/instance_files.h"
#include "instance/instance_protocol.h"
#include "test_support.h"
#include "ui_loop_support.h"
#include "showing_probe.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_file;

TEST(InstanceFiles, PidFileText) {
    struct Case {
        const char* text;
        std::optional<PidFile> expected;
    };
    const Case cases[] = {
        {"1234 45000", PidFile{1234, 45000}},
        {"\t+1234\n+45000\r\n", PidFile{1234, 45000}},
        {"1234", PidFile{1234, std::nullopt}},
        {"1234 0", PidFile{1234, std::nullopt}},  // no port, not a connect to port 0
        {"1234 45000 7", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-5 45000", std::nullopt},
        {"12a 45000", std::nullopt},
        {"1234 65536", std::nullopt},
        {"4294967296 1", std::nullopt},
        {"+ 1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_pid_text(c.text), c.expected) << '"' << c.text << '"';
}

TEST(InstanceFiles, Greeting) {
    test::ScopedEnv username("USERNAME", "Bert");
    EXPECT_EQ(instance_greeting(), "Korvelin Bert");
}

TEST(InstanceFiles, FolderFromAbsoluteRuntimeFolderElseHome) {
    struct Case {
        std::optional<std::string> runtime, home;
        std::optional<fs::path> expected;
    };
    const Case cases[] = {
        {"/run/user/1000", "/home/anna", fs::path("/run/user/1000/Korvelin")},
        {std::nullopt, "/home/anna", fs::path("/home/anna/.cache/Korvelin")},
        {"", "/home/anna", fs::path("/home/anna/.cache/Korvelin")},
        // Relative: a folder of its own for every working folder, so not one instance.
        {"runtime", "/home/anna", fs::path("/home/anna/.cache/Korvelin")},
        {"runtime", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        test::ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
        test::ScopedEnv home("HOME", c.home);
        EXPECT_EQ(instance_folder(), c.expected) << c.runtime.value_or("(unset)");
    }
}

TEST(InstanceFiles, SocketInTheFolderAlsoWhenItsPathIsTooLong) {
    const std::size_t max = local_address_max_length();
    const std::string tail = "/instanz.sock";
    const fs::path fits = "/" + std::string(max - tail.size() - 1, 'a');
    EXPECT_EQ(instance_socket_address(fits, 1000), (LocalAddress{fits.string() + tail, false}));
    EXPECT_EQ(instance_socket_address("/run/user/1000/Korvelin", 1000),
              (LocalAddress{"/run/user/1000/Korvelin/instanz.sock", false}));

    // Too long: the same file, reached through the folder held open; never an abstract name.
    TempDir dir;
    const fs::path deep = dir / std::string(max, 'd') / "Korvelin";
    ASSERT_EQ(make_instance_folder(deep), std::nullopt);
    const auto address = instance_socket_address(deep, ::getuid());
    EXPECT_FALSE(address.abstract);
    EXPECT_TRUE(address.name.starts_with("/proc/self/fd/")) << address.name;
    EXPECT_LE(address.name.size(), max);
    EXPECT_EQ(instance_socket_address(deep, ::getuid()), address) << "held once";
    auto listener = listen_local(address);
    ASSERT_TRUE(listener);
    EXPECT_TRUE(fs::is_socket(deep / "instanz.sock"));
    EXPECT_TRUE(connect_local(address, std::chrono::seconds(5)));

    // Nor for a folder of another user or one others may enter: listening there fails.
    EXPECT_FALSE(instance_socket_address(deep, ::getuid() + 1).name.starts_with("/proc/self/fd/"));
    const fs::path open_to_all = dir / std::string(max, 'o');
    fs::create_directories(open_to_all);
    fs::permissions(open_to_all, fs::perms::all);
    const auto refused = instance_socket_address(open_to_all, ::getuid());
    EXPECT_EQ(refused.name, (open_to_all / "instanz.sock").string());
    EXPECT_FALSE(listen_local(refused));
}

TEST(InstanceFiles, FolderOnlyWhenItIsThisUsers) {
    TempDir dir;
    // Made, and an existing wider one narrowed.
    EXPECT_EQ(make_instance_folder(dir / "a" / "Korvelin"), std::nullopt);
    fs::create_directory(dir / "wide");
    fs::permissions(dir / "wide", fs::perms::all);
    EXPECT_EQ(make_instance_folder(dir / "wide"), std::nullopt);
    EXPECT_EQ(fs::status(dir / "wide").permissions() & fs::perms::all, fs::perms::owner_all);

    write_file(dir / "file", "x");
    EXPECT_TRUE(make_instance_folder(dir / "file"));
    fs::create_directory(dir / "target");
    fs::create_directory_symlink(dir / "target", dir / "link");
    EXPECT_EQ(make_instance_folder(dir / "link"), "kein Ordner");
    if (::getuid() == 0) {
        fs::create_directory(dir / "theirs");
        ASSERT_EQ(::chown((dir / "theirs").c_str(), 65534, 65534), 0);
        fs::permissions(dir / "theirs", fs::perms::all);
        EXPECT_EQ(make_instance_folder(dir / "theirs"), "gehört einem anderen Benutzer (uid 65534)");
        // Left as it was: not ours to change.
        EXPECT_EQ(fs::status(dir / "theirs").permissions() & fs::perms::all, fs::perms::all);
    }
}

TEST(InstanceFiles, KeyIsRandomHexAndComparedWhole) {
    std::set<std::string> keys;
    for (int i = 0; i < 64; ++i) {
        const auto key = make_instance_key();
        ASSERT_EQ(key.size(), 32u);
        EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 64u);
    EXPECT_TRUE(instance_keys_equal("0123456789abcdef0123456789abcdef", "0123456789abcdef0123456789abcdef"));
    EXPECT_FALSE(instance_keys_equal("0123456789abcdef0123456789abcdef", "0123456789abcdef0123456789abcdee"));
    EXPECT_FALSE(instance_keys_equal("0123456789abcdef0123456789abcdef", "0123456789abcdef"));
    EXPECT_FALSE(instance_keys_equal("0123456789abcdef", ""));
}

TEST(InstanceFiles, WrittenFilesAndTheirReaders) {
    TempDir dir;
    const fs::path key_path = dir / "Korvelin" / "instanz.key";
    const mode_t old_mask = ::umask(0);
    write_instance_files(key_path, 4321, "00112233445566778899aabbccddeeff");
    ::umask(old_mask);
    struct stat info {};
    ASSERT_EQ(::stat(key_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(key_path.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(read_key_file(key_path), "00112233445566778899aabbccddeeff");
    EXPECT_EQ(test::read_file(key_path.parent_path() / "instanz.pid"), "4321");
    EXPECT_EQ(read_pid_file(key_path), (PidFile{4321, std::nullopt}));
    EXPECT_LE(pid_file_age(key_path).value_or(99), 1);

    // Rewriting keeps the mode; nothing but the two files is left behind.
    write_instance_files(key_path, 4322, "ffffffffffffffffffffffffffffffff");
    ASSERT_EQ(::stat(key_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(key_path.parent_path())) names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"instanz.key", "instanz.pid"}));

    // A key file with a line feed is read trimmed; an empty one is no key.
    write_file(key_path, "abc\n");
    EXPECT_EQ(read_key_file(key_path), "abc");
    write_file(key_path, " \n");
    EXPECT_EQ(read_key_file(key_path), std::nullopt);
    // A link in place of the key is not followed.
    fs::remove(key_path);
    write_file(dir / "elsewhere", "secret");
    fs::create_symlink(dir / "elsewhere", key_path);
    EXPECT_EQ(read_key_file(key_path), std::nullopt);
    // A pipe in place of the pid file is not waited on; an oversized key is none.
    const fs::path pid_path = key_path.parent_path() / "instanz.pid";
    fs::remove(pid_path);
    ASSERT_EQ(::mkfifo(pid_path.c_str(), 0600), 0);
    EXPECT_EQ(read_pid_file(key_path), std::nullopt);
    fs::remove(key_path);
    write_file(key_path, std::string(5000, 'a'));
    EXPECT_EQ(read_key_file(key_path), std::nullopt);
}

TEST(InstanceFiles, StartupIdRule) {
    EXPECT_TRUE(valid_startup_id("kde-1234_TIME5"));
    EXPECT_TRUE(valid_startup_id(std::string(256, '!')));
    EXPECT_FALSE(valid_startup_id(std::string(257, 'a')));
    EXPECT_FALSE(valid_startup_id(""));
    EXPECT_FALSE(valid_startup_id("with space"));
    EXPECT_FALSE(valid_startup_id("tab\there"));
    EXPECT_FALSE(valid_startup_id("\xC3\xA4"));
}

TEST(InstanceProtocol, AnswerParsing) {
    using Kind = InstanceAnswer::Kind;
    const Install own{"/home/anna/.local/bin/korvelin", false, "3.2.8"};
    const InstanceRequest menu{};
    const InstanceRequest quit{InstanceRequest::Kind::quit, std::nullopt};
    const InstanceRequest restart{InstanceRequest::Kind::restart, std::nullopt};
    struct Case {
        const char* line;
        InstanceRequest request;
        Kind kind;
        std::optional<Install> install;
    };
    const Install other_path{"/opt/korvelin/korvelin", false, "3.2.8"};
    const Install store{std::nullopt, true, "3.2.8"};
    const Case cases[] = {
        {"", menu, Kind::empty_answer, std::nullopt},
        {"  \r", menu, Kind::empty_answer, std::nullopt},
        {"failed download 3.2.8", menu, Kind::empty_answer, std::nullopt},
        {"ok", menu, Kind::delivered, std::nullopt},
        {"x", menu, Kind::delivered, std::nullopt},
        {"ok download 3.2.8 /home/anna/.local/bin/korvelin", menu, Kind::delivered, std::nullopt},
        {"ok download 3.3.0 /home/anna/.local/bin/korvelin", menu, Kind::delivered, std::nullopt},
        {"ok download 3.2.8", menu, Kind::delivered, std::nullopt},
        {"ok download 3.2.8 /opt/korvelin/korvelin", menu, Kind::other_installation, other_path},
        {"ok download 3.2.8 /opt/korvelin/korvelin", quit, Kind::delivered, std::nullopt},
        {"ok download 3.2.8 /opt/korvelin/korvelin", restart, Kind::delivered, std::nullopt},
        {"ok store 3.2.8", menu, Kind::other_installation, store},
        {"ok store 3.2.8", quit, Kind::delivered, std::nullopt},
        {"ok nonsense", menu, Kind::delivered, std::nullopt},
        {"other download 3.2.8", menu, Kind::key_rejected, Install{std::nullopt, false, "3.2.8"}},
        {"other gibberish", menu, Kind::key_rejected, std::nullopt},
        {"unknown download 3.2.8 /opt/korvelin/korvelin", menu, Kind::other_installation, other_path},
        {"unknown x", menu, Kind::other_installation, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto answer = parse_instance_answer(c.line, own, c.request);
        EXPECT_EQ(answer.kind, c.kind) << '"' << c.line << '"';
        EXPECT_EQ(answer.install, c.install) << '"' << c.line << '"';
    }
}

TEST(InstanceProtocol, ARequestWithoutTheInstanceIsNotAnsweredOk) {
    const std::string info = "download 3.2.8 /x/korvelin";
    EXPECT_EQ(handed_answer(nullptr, info), "failed download 3.2.8 /x/korvelin\n");
    // With the instance's controller the request runs: Reset forgets the main menu's place.
    {
        test::TempDir dir{"kvn-handed"};
        test::UiLoop loop;
        auto app = test::build_test_app(dir / "config.toml");
        show_state(app->menu.showing()).main_position.emplace().x = 1;
        EXPECT_EQ(handed_answer(app->instance.get(), info), "ok download 3.2.8 /x/korvelin\n");
        app->instance->run_second_start(InstanceRequest{InstanceRequest::Kind::reset, std::nullopt}, std::nullopt);
        EXPECT_FALSE(show_state(app->menu.showing()).main_position);
        app.reset();
        drop_app_state();
    }
    // The client does not count it as delivered.
    EXPECT_EQ(parse_instance_answer("failed download 3.2.8 /x/korvelin", Install{"/x/korvelin", false, "3.2.8"},
                                    InstanceRequest{})
                  .kind,
              InstanceAnswer::Kind::empty_answer);
}

// Only a holder stopped as a whole counts as hung; a running one that is slow to greet does not.
// A stop signal's stop is told from a tracer's, which SIGCONT cannot end.
TEST(InstanceClaimEnd, AStoppedProcessIsToldFromARunningOne) {
    const pid_t child = ::fork();
    if (child == 0) {
        for (;;) ::pause();
    }
    ASSERT_GT(child, 0);
    const auto settles = [&](bool stopped) {
        for (int i = 0; i < 2000; ++i) {
            if (process_stopped(child) == stopped) return true;
            ::usleep(5000);
        }
        return false;
    };
    EXPECT_TRUE(settles(false));
    ::kill(child, SIGSTOP);
    EXPECT_TRUE(settles(true));
    EXPECT_EQ(process_stop(child), ProcessStop::stopped);
    ::kill(child, SIGCONT);
    EXPECT_TRUE(settles(false));
    EXPECT_EQ(process_stop(child), ProcessStop::running);
    if (::ptrace(PTRACE_SEIZE, child, nullptr, nullptr) == 0) {
        ASSERT_EQ(::ptrace(PTRACE_INTERRUPT, child, nullptr, nullptr), 0);
        ASSERT_EQ(::waitpid(child, nullptr, __WALL), child);
        EXPECT_TRUE(settles(true));
        EXPECT_EQ(process_stop(child), ProcessStop::traced);
        ::ptrace(PTRACE_DETACH, child, nullptr, nullptr);
        EXPECT_TRUE(settles(false));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(process_stopped(child)) << "gone";
    EXPECT_FALSE(process_stopped(0));
    EXPECT_FALSE(process_stopped(-4));
}

// A second start's opening counts from the start itself: a process's start as /proc tells it
// lies between the moment before it was made and now, to the kernel's tick.
TEST(InstanceClaimEnd, AProcessStartLiesBetweenItsForkAndNow) {
    const auto before = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        for (;;) ::pause();
    }
    ASSERT_GT(child, 0);
    const auto started = process_started(child);
    const auto after = std::chrono::steady_clock::now();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(started);
    EXPECT_GE(*started, before - std::chrono::milliseconds(20));
    EXPECT_LE(*started, after);
    const auto own = process_started(::getpid());
    ASSERT_TRUE(own);
    EXPECT_LE(*own, before);
    EXPECT_FALSE(process_started(child)) << "gone";
    EXPECT_FALSE(process_started(0));
    EXPECT_FALSE(process_started(-4));
}

TEST(InstanceClaimEnd, NeverContinuesAnotherProgramOrItself) {
    // pid 1 runs another program; this process is never its own holder.
    EXPECT_FALSE(continue_stopped_instance(1));
    EXPECT_FALSE(continue_stopped_instance(::getpid()));
    EXPECT_FALSE(continue_stopped_instance(0));
    EXPECT_FALSE(continue_stopped_instance(-3));
}

// A holder of the instance in a process of its own that runs this very program file, so that
// continuing it is allowed when it is stopped. It holds lock and socket; its pid file is old.
class FakeHolder {
public:
    enum class Mode : std::uint8_t { stopped, greets_never_answers, answers_failed };

    FakeHolder(const fs::path& folder, Mode mode) {
        const LocalAddress address = instance_socket_address(folder, ::getuid());
        UniqueFd lock(::open((folder / "instanz.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        EXPECT_EQ(::flock(lock.get(), LOCK_EX | LOCK_NB), 0);
        auto listener = listen_local(address);
        EXPECT_TRUE(listener);
        // Made before the fork: the child only makes system calls.
        const std::string greeting = instance_greeting() + "\n";
        const std::string failed = "failed download 3.2.8\n";
        pid_ = ::fork();
        if (pid_ == 0) serve(listener->get(), mode, greeting, failed);
        // Stopped as a whole, as by SIGSTOP: waited for, so the claim meets it stopped.
        if (mode == Mode::stopped) {
            EXPECT_EQ(::waitpid(pid_, nullptr, WUNTRACED), pid_);
        }
        // The child alone holds lock and socket now.
        lock.reset();
        listener->reset();
        test::write_file(folder / "instanz.pid", std::to_string(pid_));
        const struct timespec old[2] = {{::time(nullptr) - 30, 0}, {::time(nullptr) - 30, 0}};
        ::utimensat(AT_FDCWD, (folder / "instanz.pid").c_str(), old, 0);
    }
    ~FakeHolder() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

    pid_t pid() const { return pid_; }
    bool alive() const { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    [[noreturn]] static void serve(int listener, Mode mode, const std::string& greeting, const std::string& failed) {
        if (mode == Mode::stopped) {
            ::raise(SIGSTOP);
            for (;;) ::pause();
        }
        for (;;) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            (void)!::write(fd, greeting.data(), greeting.size());
            char byte = 0;
            while (::read(fd, &byte, 1) == 1 && byte != '\n') {
            }
            if (mode == Mode::answers_failed) {
                (void)!::write(fd, failed.data(), failed.size());
                ::close(fd);
            }
            // Never answering: the connection stays open, as with a UI thread that hangs.
        }
    }

    pid_t pid_ = -1;
};

struct ClaimFolder {
    TempDir dir{"kvn-claim"};
    test::ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.path().string()};
    fs::path folder = dir / "Korvelin";
    ClaimFolder() {
        EXPECT_EQ(make_instance_folder(folder), std::nullopt);
        test::write_file(folder / "instanz.key", "0123456789abcdef0123456789abcdef");
    }
};

// A holder whose serving thread answers is never ended, whatever its UI thread does: this start
// ends instead, and starts nothing beside it.
TEST(InstanceClaimHolder, AnAnsweringHolderLivesOn) {
    for (const auto mode : {FakeHolder::Mode::greets_never_answers, FakeHolder::Mode::answers_failed}) {
        ClaimFolder place;
        FakeHolder holder(place.folder, mode);
        const auto claim = ensure_single_instance(InstanceRequest{}, false);
        EXPECT_EQ(claim.kind, InstanceClaim::Kind::holder_busy) << static_cast<int>(mode);
        EXPECT_EQ(claim.holder_pid, static_cast<std::uint32_t>(holder.pid()));
        EXPECT_FALSE(claim.desk);
        EXPECT_TRUE(holder.alive()) << static_cast<int>(mode);
    }
}

// One that is stopped as a whole never greets: it is never ended, but continued and asked
// again. This one then runs without serving, as a busy holder, and is left alone too.
TEST(InstanceClaimHolder, AStoppedHolderIsContinuedNeverEnded) {
    ClaimFolder place;
    FakeHolder holder(place.folder, FakeHolder::Mode::stopped);
    const auto claim = ensure_single_instance(InstanceRequest{}, false);
    EXPECT_EQ(claim.kind, InstanceClaim::Kind::holder_busy);
    EXPECT_FALSE(claim.desk);
    EXPECT_TRUE(holder.alive());
    EXPECT_EQ(process_stop(holder.pid()), ProcessStop::running);
}

// A holder that ended while its threads hang on a drive keeps lock and socket, but never
// greets: this start takes the socket over and serves, however young the pid file.
TEST(InstanceClaimHolder, AnEndedHolderIsTakenOver) {
    ClaimFolder place;
    // This process keeps lock and socket, as the ended holder's stuck threads do.
    UniqueFd lock(::open((place.folder / "instanz.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_EQ(::flock(lock.get(), LOCK_EX | LOCK_NB), 0);
    auto listener = listen_local(instance_socket_address(place.folder, ::getuid()));
    ASSERT_TRUE(listener);
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    bool zombie = false;
    for (int i = 0; i < 2000 && !zombie; ++i) {
        zombie = process_ended(ended);
        if (!zombie) ::usleep(5000);
    }
    ASSERT_TRUE(zombie);
    EXPECT_FALSE(process_ended(::getpid()));
    test::write_file(place.folder / "instanz.pid", std::to_string(ended));

    InstanceClaim claim;
    const std::string log = test::logged([&] { claim = ensure_single_instance(InstanceRequest{}, false); });
    EXPECT_EQ(claim.kind, InstanceClaim::Kind::go_on);
    EXPECT_TRUE(claim.desk);
    EXPECT_NE(log.find("Vorige Instanz (Prozess " + std::to_string(ended) + ") ist beendet"), std::string::npos) << log;
    stop_instance_server();
    ::waitpid(ended, nullptr, 0);
    EXPECT_FALSE(process_ended(ended)) << "reaped";
}

// A second start hears that its request was taken while the request's own work (the settings
// window being built) still holds the UI thread, not once it is done.
TEST(InstanceClaimServe, TheAnswerDoesNotWaitForTheRequestsWork) {
    TempDir dir{"kvn-serve"};
    test::ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.path().string()};
    test::UiLoop loop;
    const auto served = ensure_single_instance(InstanceRequest{}, false);
    ASSERT_EQ(served.kind, InstanceClaim::Kind::go_on);
    ASSERT_TRUE(loop.run_until([&] { return read_key_file(dir / "Korvelin" / "instanz.key").has_value(); }));
    auto app = test::build_test_app(dir / "config.toml");
    app->instance->serve(served.desk);
    std::atomic<bool> answered{false};
    bool answered_meanwhile = false;
    QObject::disconnect(app->instance.get(), &Instance::settings_requested, nullptr, nullptr);
    QObject::connect(app->instance.get(), &Instance::settings_requested, [&] {
        answered_meanwhile = loop.run_until([&] { return answered.load(); }, std::chrono::seconds(5));
    });
    InstanceClaim::Kind second = InstanceClaim::Kind::go_on;
    const std::string log = test::logged([&] {
        std::thread start([&] {
            second = ensure_single_instance(InstanceRequest{InstanceRequest::Kind::settings, std::nullopt}, false).kind;
            answered = true;
        });
        EXPECT_TRUE(loop.run_until([&] { return answered.load(); }));
        start.join();
    });
    EXPECT_EQ(second, InstanceClaim::Kind::handed_over);
    EXPECT_TRUE(answered_meanwhile);
    // It heard the answer, not the silence of a busy holder that it takes for a yes.
    EXPECT_EQ(log.find("antwortet nicht"), std::string::npos) << log;
    stop_instance_server();
    app.reset();
    drop_app_state();
}

// Once the event loop has ended, a request is answered "failed" at once and never run, though
// the loop would still turn: the second start then waits to take over instead of believing it
// handed over.
TEST(InstanceClaimServe, AnEndingRunRefusesRequests) {
    TempDir dir{"kvn-serve"};
    test::ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.path().string()};
    test::UiLoop loop;
    const auto served = ensure_single_instance(InstanceRequest{}, false);
    ASSERT_EQ(served.kind, InstanceClaim::Kind::go_on);
    const fs::path folder = dir / "Korvelin";
    ASSERT_TRUE(loop.run_until([&] { return read_key_file(folder / "instanz.key").has_value(); }));
    auto app = test::build_test_app(dir / "config.toml");
    app->instance->serve(served.desk);
    bool ran = false;
    QObject::disconnect(app->instance.get(), &Instance::settings_requested, nullptr, nullptr);
    QObject::connect(app->instance.get(), &Instance::settings_requested, [&] { ran = true; });
    refuse_instance_requests();

    InstanceContact contact;
    contact.request = InstanceRequest{InstanceRequest::Kind::settings, std::nullopt};
    contact.key_path = folder / "instanz.key";
    contact.own = current_install();
    contact.address = instance_socket_address(folder, ::getuid());
    std::atomic<bool> done{false};
    InstanceAnswer answer;
    std::thread asking([&] {
        answer = send_instance_request(contact);
        done = true;
    });
    EXPECT_TRUE(loop.run_until([&] { return done.load(); }));
    asking.join();
    EXPECT_EQ(answer.kind, InstanceAnswer::Kind::empty_answer) << instance_answer_text(answer);
    EXPECT_TRUE(answer.greeted);
    EXPECT_FALSE(ran);
    stop_instance_server();
    app.reset();
    drop_app_state();
}

// However long the folder's path, the socket lies in the private folder: another user can
// neither listen there first nor connect, and the claim serves.
TEST(InstanceClaimHolder, AnotherUserCannotTakeTheSocket) {
    if (::getuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    TempDir dir{"kvn-claim"};
    const fs::path runtime = dir / std::string(120, 'r');
    fs::create_directories(runtime);
    test::ScopedEnv runtime_env{"XDG_RUNTIME_DIR", runtime.string()};
    const fs::path folder = runtime / "Korvelin";
    ASSERT_EQ(make_instance_folder(folder), std::nullopt);
    test::write_file(folder / "instanz.key", "0123456789abcdef0123456789abcdef");
    const LocalAddress address = instance_socket_address(folder, ::getuid());
    ASSERT_FALSE(address.abstract);
    // 0: refused, as it must be.
    const auto as_another_user = [](const std::function<bool()>& attempt) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
            ::_exit(attempt() ? 1 : 0);
        }
        int status = -1;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(as_another_user([&] { return listen_local(address).has_value(); }), 0);
    const auto claim = ensure_single_instance(InstanceRequest{}, false);
    EXPECT_EQ(claim.kind, InstanceClaim::Kind::go_on);
    EXPECT_TRUE(claim.desk);
    EXPECT_EQ(as_another_user([&] { return connect_local(address, std::chrono::seconds(1)).has_value(); }), 0);
    EXPECT_TRUE(connect_local(address, std::chrono::seconds(5)));
    stop_instance_server();
}

}  // namespace
}  // namespace kvn
