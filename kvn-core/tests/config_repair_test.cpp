/*
 * Runs load_or_repair_config and save_config on real files in temporary folders and compares what
 * the caller gets with what is left on disk. The first tests feed in broken, foreign-encoded,
 * missing and protected files and check the returned record, the damage report, the copy ending in
 * .fehlerhaft and the log. The last two do the work in a forked child and kill it at random
 * moments: time_of measures one whole run, kill_delay draws a moment from that duration, and
 * run_and_kill carries it out on freshly written files.
 */
#include "config/config_repair.h"

#include "config/config_load.h"
#include "config/config_save.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "python_toml_check.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::logged;
using test::write_file;

// Holds one line of each sort the repair must tell apart: known keys, an unknown key that has to
// survive, stripe_rows, which parses but must vanish from the rewrite, and a line that is no TOML.
// icon_size_percent stands after the broken line, so reading 130 proves that the salvage goes on
// past the damage.
const std::string damaged_text =
    "root = \"/daten\"\n"
    "sort = \"date\"\n"
    "mein_schluessel = \"bleibt\"\n"
    "stripe_rows = true\n"
    "size_percent == 120\n"
    "icon_size_percent = 130\n";

TEST(RepairConfig, DamagedLineIsDroppedCopiedAndRewritten) {
    TempDir dir;
    const fs::path path = dir / "config.toml";
    write_file(path, damaged_text);
    IoResult<ConfigLoad> load;
    const std::string log = logged([&] { load = load_or_repair_config(path); });
    ASSERT_TRUE(load.has_value());
    EXPECT_EQ(load->config.root, "/daten");
    EXPECT_EQ(load->config.sort, SortMode::date);
    EXPECT_EQ(load->config.icon_size_percent, 130u);
    EXPECT_EQ(load->config.size_percent, 100u);
    ASSERT_TRUE(load->damage.has_value());
    EXPECT_EQ(load->damage->not_taken, std::vector<std::string>{"\u201Esize_percent == 120\u201C"});
    EXPECT_EQ(load->damage->copy, dir / "config.toml.fehlerhaft");

    EXPECT_EQ(read_file(dir / "config.toml.fehlerhaft"), damaged_text);
    const std::string repaired = read_file(path);
    EXPECT_EQ(repaired.find("=="), std::string::npos);
    EXPECT_NE(repaired.find("mein_schluessel = \"bleibt\"\n"), std::string::npos);
    EXPECT_EQ(repaired.find("stripe_rows"), std::string::npos);
    auto again = load_config(path);
    ASSERT_TRUE(again.has_value()) << again.error().message;
    EXPECT_TRUE(config_eq(*again, load->config));
    EXPECT_EQ(test::python_reads_like_us({repaired}), std::vector<std::string>{"ok"});

    EXPECT_TRUE(log.starts_with("config.toml fehlerhaft (")) << log;
    EXPECT_TRUE(log.ends_with("), Kopie in " + (dir / "config.toml.fehlerhaft").string() +
                              "; nicht übernommen: \u201Esize_percent == 120\u201C\n"))
        << log;
}

TEST(RepairConfig, Latin1FileIsRewrittenInUtf8WithoutAReport) {
    TempDir dir;
    const fs::path path = dir / "config.toml";
    // The literal is split because a is a hex digit: unsplit, the escape would run on into it
    // instead of ending after the byte F1. In UTF-8 that byte cannot be followed by a; in Latin-1
    // it is ñ.
    const std::string latin1 = "root_name = \"Espa\xF1" "a\"\n";
    write_file(path, latin1);
    IoResult<ConfigLoad> load;
    const std::string log = logged([&] { load = load_or_repair_config(path); });
    ASSERT_TRUE(load.has_value());
    EXPECT_EQ(load->config.root_name, "Espa\u00F1a");
    // Decoding lost no setting, so there is nothing to report to the user. The copy is made all
    // the same, since the rewrite changes the bytes, and the log ends in an empty list.
    EXPECT_FALSE(load->damage.has_value());
    EXPECT_EQ(read_file(dir / "config.toml.fehlerhaft"), latin1);
    EXPECT_NE(read_file(path).find("root_name = \"Espa\u00F1a\"\n"), std::string::npos);
    EXPECT_EQ(log, "config.toml fehlerhaft (weder UTF-8 noch UTF-16), Kopie in " +
                       (dir / "config.toml.fehlerhaft").string() + "; nicht übernommen: \n");
}

TEST(RepairConfig, TheSameDamageKeepsItsCopy) {
    TempDir dir;
    const fs::path path = dir / "config.toml";
    const fs::path copy = dir / "config.toml.fehlerhaft";
    write_file(copy, "ältere Kopie\n");
    // Round 0 finds a copy with other content, which gives way to a new file, so the inode
    // changes. Round 1 brings the same damage again; the copy already holds those bytes and must
    // keep its inode.
    for (int round = 0; round < 2; ++round) {
        write_file(path, damaged_text);
        struct stat before {};
        ::stat(copy.c_str(), &before);
        ASSERT_TRUE(load_or_repair_config(path).has_value());
        struct stat after {};
        ::stat(copy.c_str(), &after);
        EXPECT_EQ(read_file(copy), damaged_text);
        // Replaced (a new file) only when the bytes differed.
        EXPECT_EQ(before.st_ino == after.st_ino, round == 1) << round;
    }
}

TEST(RepairConfig, MissingFileIsCreatedWithTheDefaults) {
    TempDir dir;
    const fs::path path = dir / "korvelin/config.toml";
    auto load = load_or_repair_config(path);
    ASSERT_TRUE(load.has_value());
    EXPECT_TRUE(config_eq(load->config, default_config()));
    EXPECT_FALSE(load->damage.has_value());
    auto written = load_config(path);
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(config_eq(*written, default_config()));

    // A folder that cannot be made: the defaults all the same, and a log line.
    const fs::path impossible = "/proc/self/kvn-fehlt/config.toml";
    std::string log = logged([&] { load = load_or_repair_config(impossible); });
    ASSERT_TRUE(load.has_value());
    EXPECT_TRUE(config_eq(load->config, default_config()));
    EXPECT_TRUE(log.starts_with("config.toml nicht angelegt (")) << log;
    EXPECT_TRUE(log.ends_with("): " + impossible.string() + "\n")) << log;
}

TEST(RepairConfig, FailuresAlongTheWay) {
    // A folder in the file's place, or a file in the folder's: the error goes to the caller.
    {
        TempDir dir;
        fs::create_directory(dir / "config.toml");
        write_file(dir / "datei", "");
        // The first path is itself a folder, the second leads through a regular file. Neither may
        // pass for not_found, since a missing file is answered with the defaults, nor for
        // invalid_data, which is about content.
        for (const fs::path& path : {dir / "config.toml", dir / "datei/config.toml"}) {
            auto load = load_or_repair_config(path);
            ASSERT_FALSE(load.has_value()) << path;
            EXPECT_NE(load.error().kind, IoErrorKind::invalid_data) << path;
            EXPECT_NE(load.error().kind, IoErrorKind::not_found) << path;
        }
        EXPECT_EQ(test::split_lines(read_file(dir / "datei")).size(), 0u);
    }
    // The copy cannot be written: the damaged file stays as it is.
    {
        TempDir dir;
        const fs::path path = dir / "config.toml";
        write_file(path, damaged_text);
        // A file cannot be renamed over a folder, so the copy fails. The rewrite must then not
        // happen either, or the damaged bytes would exist nowhere; the caller still gets the
        // salvaged values, with the copy field empty.
        fs::create_directories(dir / "config.toml.fehlerhaft/voll");
        IoResult<ConfigLoad> load;
        const std::string log = logged([&] { load = load_or_repair_config(path); });
        ASSERT_TRUE(load.has_value());
        EXPECT_EQ(load->config.icon_size_percent, 130u);
        ASSERT_TRUE(load->damage.has_value());
        EXPECT_FALSE(load->damage->copy.has_value());
        EXPECT_EQ(read_file(path), damaged_text);
        EXPECT_TRUE(log.starts_with("Kopie " + (dir / "config.toml.fehlerhaft").string() +
                                    " nicht angelegt: Is a directory\nconfig.toml fehlerhaft ("))
            << log;
    }
    // The rewrite is refused: the salvaged record is used all the same.
    {
        TempDir dir;
        const fs::path path = dir / "config.toml";
        write_file(path, damaged_text);
        ::chmod(path.c_str(), 0444);
        // Mode 0444 protects the file, though its folder would allow a rename over it. The path
        // appears twice in the log: in the refusal's own message and as the file concerned.
        IoResult<ConfigLoad> load;
        const std::string log = logged([&] { load = load_or_repair_config(path); });
        ASSERT_TRUE(load.has_value());
        EXPECT_EQ(load->config.icon_size_percent, 130u);
        EXPECT_EQ(read_file(path), damaged_text);
        EXPECT_TRUE(log.ends_with("config.toml nicht in Ordnung gebracht (schreibgeschützt: " + path.string() +
                                  "): " + path.string() + "\n"))
            << log;
    }
    // Nothing readable at all: the defaults, and "*".
    {
        TempDir dir;
        const fs::path path = dir / "config.toml";
        // Each line is broken for itself, so one removal cures one line. After 100 removals one of
        // the 101 would still be left, and the text cannot parse before the limit.
        std::string hopeless;
        for (int i = 0; i < 101; ++i) hopeless += "x = = 1\n";  // the 100th removal gives up
        write_file(path, hopeless);
        IoResult<ConfigLoad> load;
        logged([&] { load = load_or_repair_config(path); });
        ASSERT_TRUE(load.has_value());
        EXPECT_TRUE(config_eq(load->config, default_config()));
        ASSERT_TRUE(load->damage.has_value());
        EXPECT_EQ(load->damage->not_taken, std::vector<std::string>{"*"});
    }
}

// --- kill -9 at random points ---

// Runs `body` in a child with its standard error closed and kills it after `delay`; returns
// true when the child was killed before it finished.
bool run_and_kill(const std::function<void()>& body, std::chrono::microseconds delay) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        // The child leaves by _exit right after the work, so it neither returns into the test
        // runner nor runs exit handlers and flushes buffers inherited from the parent.
        body();
        ::_exit(0);
    }
    // A child that finishes during the sleep stays a zombie until waitpid collects it. Its process
    // number is not reused before that, so a late kill hits no other process.
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status);
}

// Measures the work in a child as well, so that process start counts in the result just as it eats
// into the delay in run_and_kill. The work is really done: its changes to the files remain.
std::chrono::microseconds time_of(const std::function<void()>& body) {
    const auto begin = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        body();
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
}

// The kills test the order of the steps, not the device: a folder in memory, where syncing
// costs nothing, keeps the many rounds fast.
std::optional<test::ScopedEnv> temp_in_memory() {
    if (::access("/dev/shm", W_OK) != 0) return std::nullopt;
    return std::make_optional<test::ScopedEnv>("TMPDIR", "/dev/shm");
}

// Kill times over the whole run, half of them in its last part, where the files change.
std::chrono::microseconds kill_delay(std::mt19937& random, std::chrono::microseconds duration, int round) {
    // Reaches a fifth past the measured time, so slower runs can be hit late too. A duration of
    // 1000 gives 0 to 1201 in even rounds and 500 to 1201 in odd ones; the added 1 keeps the range
    // valid at duration 0.
    const long whole = duration.count() * 6 / 5 + 1;
    const long from = round % 2 == 0 ? 0 : duration.count() / 2;
    return std::chrono::microseconds(std::uniform_int_distribution<long>(from, whole)(random));
}

// A damaged file of some size, so that a kill can land in every step.
std::string big_damaged_text() {
    std::string text = damaged_text;
    for (int i = 0; i < 40; ++i) text += "unbekannt_" + std::to_string(i) + " = \"" + std::string(40, 'x') + "\"\n";
    return text;
}

TEST(RepairConfig, KillAtAnyPointNeverLosesBothTheFileAndItsCopy) {
    // Has to stand before dir, so that TMPDIR is already set when the folder is made.
    const auto in_memory = temp_in_memory();
    TempDir dir;
    const fs::path path = dir / "config.toml";
    const fs::path copy = dir / "config.toml.fehlerhaft";
    const std::string damaged = big_damaged_text();
    const auto repair = [&] { (void)load_or_repair_config(path); };
    // Needed before each round, since a finished run leaves a rewritten file and a new copy, and
    // the next repair would find no damage.
    const auto reset = [&] {
        write_file(path, damaged);
        write_file(copy, "ältere Kopie\n");
    };
    reset();
    const auto duration = time_of(repair);
    std::mt19937 random(12345);
    int killed = 0;
    for (int round = 0; round < 120; ++round) {
        reset();
        killed += run_and_kill(repair, kill_delay(random, duration, round)) ? 1 : 0;
        // Any content other than the damaged bytes means the replacement has happened, and by then
        // the copy must be complete. A half-written file would fail here too.
        const std::string now = read_file(path);
        if (now == damaged) continue;  // untouched: the user still has the damaged file
        // Rewritten: the damaged bytes are in the copy, and the file is the repaired one.
        ASSERT_EQ(read_file(copy), damaged) << "round " << round;
        auto repaired = load_config(path);
        ASSERT_TRUE(repaired.has_value()) << "round " << round << ": " << repaired.error().message;
        EXPECT_EQ(repaired->icon_size_percent, 130u);
    }
    // Recorded but not asserted, since how many kills land in time depends on the machine.
    RecordProperty("killed_before_the_end", killed);
}

TEST(RepairConfig, KillDuringASaveLeavesTheOldOrTheNewFile) {
    const auto in_memory = temp_in_memory();
    TempDir dir;
    const fs::path path = dir / "config.toml";
    // Cuts the 20 bytes of the broken line, line break included, so the old file is valid TOML.
    // The position found in damaged_text fits because the larger text begins with it.
    const std::string old_text = big_damaged_text().replace(damaged_text.find("size_percent =="), 20, "");
    Config changed = default_config();
    changed.size_percent = 140;
    write_file(path, old_text);
    // Worked out before the first save, while the file still holds the unknown keys to be merged
    // in; the timing run below must then produce exactly this text.
    auto new_text = merged_config_text(changed, read_file_extras(path));
    ASSERT_TRUE(new_text.has_value());
    const auto save = [&] { (void)save_config(changed, path); };
    const auto duration = time_of(save);
    ASSERT_EQ(read_file(path), *new_text);
    std::mt19937 random(54321);
    for (int round = 0; round < 120; ++round) {
        write_file(path, old_text);
        run_and_kill(save, kill_delay(random, duration, round));
        const std::string now = read_file(path);
        ASSERT_TRUE(now == old_text || now == *new_text) << "round " << round << ": " << now.size() << " bytes";
    }
}

}  // namespace
}  // namespace kvn
