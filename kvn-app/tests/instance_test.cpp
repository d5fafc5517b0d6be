#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "instance/instance_claim.h"
#include "instance/instance_files.h"
#include "instance/instance_protocol.h"
#include "test_support.h"
#include "ui_loop_support.h"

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

TEST(InstanceFiles, PortAndGreeting) {
    EXPECT_EQ(instance_port_for(""), 47552);
    EXPECT_EQ(instance_port_for("Anna"), instance_port_for("anna"));
    EXPECT_EQ(instance_port_for("ÄRGER"), instance_port_for("ärger"));
    for (const char* name : {"anna", "root", "x", "a-very-long-user-name-indeed"}) {
        const auto port = instance_port_for(name);
        EXPECT_GE(port, 43814);
        EXPECT_LE(port, 47813);
    }
    ::setenv("USERNAME", "Bert", 1);
    EXPECT_EQ(instance_greeting(), "Korvelin Bert");
    EXPECT_EQ(default_instance_port(), instance_port_for("bert"));
    ::unsetenv("USERNAME");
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
    write_instance_files(key_path, 4321, 45001, "00112233445566778899aabbccddeeff");
    ::umask(old_mask);
    struct stat info {};
    ASSERT_EQ(::stat(key_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(key_path.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(read_key_file(key_path), "00112233445566778899aabbccddeeff");
    EXPECT_EQ(read_pid_file(key_path), (PidFile{4321, 45001}));
    EXPECT_LE(pid_file_age(key_path).value_or(99), 1);

    // Rewriting keeps the mode; nothing but the two files is left behind.
    write_instance_files(key_path, 4322, 45002, "ffffffffffffffffffffffffffffffff");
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
    EXPECT_EQ(run_handed_request(nullptr, InstanceRequest{}, info), "failed download 3.2.8 /x/korvelin\n");
    // With the instance's controller the request runs: Reset forgets the main menu's place.
    {
        test::TempDir dir{"kvn-handed"};
        test::UiLoop loop;
        auto app = test::build_test_app(dir / "config.toml");
        app->menu.show.main_position.emplace().x = 1;
        EXPECT_EQ(run_handed_request(app->instance.get(), InstanceRequest{InstanceRequest::Kind::reset, std::nullopt},
                                     info),
                  "ok download 3.2.8 /x/korvelin\n");
        EXPECT_FALSE(app->menu.show.main_position);
        app.reset();
        drop_app_state();
    }
    // The client does not count it as delivered.
    EXPECT_EQ(parse_instance_answer("failed download 3.2.8 /x/korvelin", Install{"/x/korvelin", false, "3.2.8"},
                                    InstanceRequest{})
                  .kind,
              InstanceAnswer::Kind::empty_answer);
}

TEST(InstanceClaimEnd, NeverEndsAnotherProgramOrItself) {
    // pid 1 runs another program; this process is never its own holder.
    EXPECT_FALSE(end_hung_instance(1));
    EXPECT_FALSE(end_hung_instance(::getpid()));
    EXPECT_FALSE(end_hung_instance(0));
    EXPECT_FALSE(end_hung_instance(-3));
}

}  // namespace
}  // namespace kvn
