/*
 * Exercises the log from its text formats up to the file on disk: banners, the queue between many
 * threads and one writer, and the file's set-up, rotation and permissions. Queue tests run in this
 * process with a writer that appends to a string. Set-up works on process-wide state, namely
 * standard error, the environment and the single writer, so file tests do it in a child process
 * and the parent reads the files afterwards. A push only queues a line, so the tests flush with a
 * deadline before they rely on its arrival.
 */
#include "log/log.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <latch>
#include <map>
#include <thread>

#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::read_file;
using kvn::test::run_in_child;
using kvn::test::split_lines;
using kvn::test::TempDir;
using kvn::test::write_file;
using std::chrono::steady_clock;
using namespace std::chrono_literals;

// A queue with a writer that appends to a string; the writer lives until the process ends.
struct CapturedLog {
    // Not deleted with this object: the writer thread goes on using the queue, and freeing it
    // would leave that thread with a dangling reference.
    LogQueue* queue = new LogQueue();
    // The sink holds its own reference, so the string stays valid for the writer after this object
    // is gone.
    std::shared_ptr<std::string> out = std::make_shared<std::string>();
    explicit CapturedLog(std::function<void()> before_write = {}) {
        auto sink = [out = out, before_write](std::string_view batch) {
            // Calling an empty std::function throws, and the default argument is an empty one.
            if (before_write) before_write();
            out->append(batch);
        };
        EXPECT_TRUE(start_log_writer(*queue, "log-test", sink, {}));
    }
    std::string flushed() {
        // The deadline keeps a stuck writer from hanging the test; the comparison of the text then
        // fails instead.
        flush_log_queue(*queue, steady_clock::now() + 10s);
        std::lock_guard lock(queue->mutex);  // pairs with the writer's last unlock
        return *out;
    }
};

// Standard error must not be a terminal for the log file to be set up.
void detach_stderr_from_terminal() {
    int fd = ::open("/dev/null", O_WRONLY);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
}

// In a child: the log file set up below `dir` as the program sets up its own.
void log_into(const TempDir& dir) {
    ::setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
    // The environment and standard error have to be in place before set_up_log_file looks at them.
    detach_stderr_from_terminal();
    set_up_log_file();
}

TEST(LogFormat, UtcTimeText) {
    // Edges of the calendar: a negative time is clamped to the epoch, 951'782'400 is the leap day
    // of 2000 and 1'798'761'599 the last second of 2026. 2100 is no leap year, so a rule of every
    // fourth year would turn the last case into 29 February.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "1970-01-01 00:00:00"},          {-5, "1970-01-01 00:00:00"},
        {951'782'400, "2000-02-29 00:00:00"}, {1'798'761'599, "2026-12-31 23:59:59"},
        {4'107'542'400, "2100-03-01 00:00:00"},
    };
    for (auto [secs, text] : cases) EXPECT_EQ(utc_time_text(secs), text) << secs;
    EXPECT_EQ(started_banner(0), "--- Korvelin 3.2.8 gestartet 1970-01-01 00:00:00 UTC ---\n");
    EXPECT_EQ(continued_banner(0),
              "--- Korvelin 3.2.8 fortgesetzt 1970-01-01 00:00:00 UTC, ältere Zeilen in .log.1 ---\n");
    // The outcome of the rotation picks the ending; the default argument stands for lines that
    // were moved to .log.1.
    EXPECT_EQ(continued_banner(0, LogRotation::emptied),
              "--- Korvelin 3.2.8 fortgesetzt 1970-01-01 00:00:00 UTC, ältere Zeilen verworfen ---\n");
}

TEST(LogFormat, SafeHostName) {
    // Each replaced character gives one underscore, not each byte: \xc2\x85 is the two-byte form
    // of the control character U+0085 and becomes a single one. The ü has two bytes as well but is
    // a letter and stays.
    const std::pair<const char*, const char*> cases[] = {
        {"box.local", "box_local"},
        {"a<b>c:d\"e/f\\g|h?i*j", "a_b_c_d_e_f_g_h_i_j"},
        {"tab\there\x7f", "tab_here_"},
        {"c1\xc2\x85x", "c1_x"},
        {"Müller-PC", "Müller-PC"},
    };
    for (auto [host, safe] : cases) EXPECT_EQ(safe_host_name(host), safe) << host;
}

TEST(LogQueue, LinesFromManyThreadsArriveWholeAndInEachThreadsOrder) {
    CapturedLog log;
    constexpr int threads = 8, each = 1000;  // 8 * 1000 short lines stay below the cap
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < each; ++i) {
                // The tail of t letters ties a line's length to its thread, so mixed pieces of two
                // lines show up when the line is rebuilt below.
                log_queue_push(*log.queue, fmt::format("t{} n{} {}", t, i, std::string(t, 'x')));
            }
        });
    }
    for (auto& w : workers) w.join();
    std::map<int, int> next;
    for (const auto& line : split_lines(log.flushed())) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "t%d n%d", &t, &i), 2) << line;
        // sscanf ignores what follows the two numbers, so the whole line is rebuilt and compared
        // to prove that it arrived uncut.
        ASSERT_EQ(line, fmt::format("t{} n{} {}", t, i, std::string(t, 'x')));
        // Order holds per thread only: lines of different threads may interleave freely, but each
        // thread's numbers have to count up from 0.
        EXPECT_EQ(i, next[t]++);
    }
    // Catches lines missing at the end of a thread, which the running count above cannot notice.
    for (int t = 0; t < threads; ++t) EXPECT_EQ(next[t], each);
}

TEST(LogQueue, FullQueueDropsAndReportsTheCount) {
    // writer_entered tells the test that the writer has taken its first batch; release holds it
    // there until the queue has overflowed.
    std::latch writer_entered(1), release(1);
    std::atomic<bool> first{true};
    CapturedLog log([&] {
        // Only the first batch may come through here: counting writer_entered down again would
        // take it below zero, which is undefined for a latch.
        if (first.exchange(false)) {
            writer_entered.count_down();
            release.wait();
        }
    });
    log_queue_push(*log.queue, "first");
    // Waiting also fixes the starting point of the count: "first" has left the queue, so queued
    // can begin at 0.
    writer_entered.wait();  // the writer now holds a batch and the disk "hangs"

    const std::string line(99, 'y');
    std::size_t queued = 0, refused = 0, sent = 0;
    while (sent < 300'000) {
        // Follows the queue's own arithmetic: the text alone has to fit, but an accepted line
        // costs one byte more for its line break. With 99 characters that is 100 bytes a line, so
        // 300'000 bytes make 3000 attempts.
        if (queued + line.size() > LogQueue::capacity) {
            ++refused;
        } else {
            queued += line.size() + 1;
        }
        // Dropped lines get this answer too; only the report at the end tells of them.
        EXPECT_EQ(log_queue_push(*log.queue, line), PushResult::queued);
        sent += line.size() + 1;
    }
    release.count_down();
    auto lines = split_lines(log.flushed());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "first");
    EXPECT_EQ(lines.back(), fmt::format("Protokoll: {} Zeilen verworfen, Datei zu langsam", refused));
    // One for "first", one for every 100 accepted bytes, and one for the closing report.
    EXPECT_EQ(lines.size(), 1 + queued / (line.size() + 1) + 1);
    // Guards the test itself: with a capacity above what is sent nothing would be refused and the
    // report would go untested.
    EXPECT_GT(refused, 0u);
}

TEST(LogQueue, FlushWithoutWriterReturnsAtOnceAndEmptyMessageIsAnEmptyLine) {
    LogQueue idle;
    // The caller can tell that nobody will write this line, unlike a line dropped from a full
    // queue.
    EXPECT_EQ(log_queue_push(idle, "x"), PushResult::no_writer);
    auto start = steady_clock::now();
    // The deadline lies 30 seconds ahead, so returning within 5 proves that the call does not wait
    // for a writer that is not there.
    flush_log_queue(idle, steady_clock::now() + 30s);
    EXPECT_LT(steady_clock::now() - start, 5s);

    CapturedLog log;
    log_queue_push(*log.queue, "");
    log_queue_push(*log.queue, "after");
    EXPECT_EQ(log.flushed(), "\nafter\n");
}

TEST(LogFile, SetUpWritesBannerAndLinesThroughOneWriter) {
    TempDir dir;
    int rc = run_in_child([&] {
        log_into(dir);
        set_up_log_file();  // a second call: another banner, the same writer
        std::vector<std::thread> workers;
        for (int t = 0; t < 4; ++t) {
            workers.emplace_back([t] {
                for (int i = 0; i < 500; ++i) log_line("Zeile {} {}", t, i);
            });
        }
        for (auto& w : workers) w.join();
        // Once the lines are written the writer has named itself.
        flush_log_queue(main_log_queue(), steady_clock::now() + 10s);
        const int writers = test::threads_named("log");
        // The exit code carries the count out of the child: 0 for the one expected writer,
        // otherwise 10 plus the number, such as 12 for two.
        return writers == 1 ? 0 : 10 + writers;
    });
    ASSERT_EQ(rc, 0);
    auto lines = split_lines(read_file(dir / "Korvelin/Korvelin.log"));
    // Two banners from the two set-ups, then 500 lines from each of four threads. Both set-ups
    // finish before a worker starts, so the banners take the first two places.
    ASSERT_EQ(lines.size(), 2u + 4 * 500);
    for (int b = 0; b < 2; ++b) {
        EXPECT_TRUE(lines[b].starts_with("--- Korvelin 3.2.8 gestartet ")) << lines[b];
        EXPECT_TRUE(lines[b].ends_with(" UTC ---")) << lines[b];
    }
    std::map<int, int> next;
    for (std::size_t k = 2; k < lines.size(); ++k) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(lines[k].c_str(), "Zeile %d %d", &t, &i), 2);
        EXPECT_EQ(i, next[t]++);
    }
}

// A file's name may hold line breaks; its line stays one line and no line can be forged by it.
TEST(LogFile, ANameWithLineBreaksStaysOnItsLine) {
    TempDir dir;
    const int rc = run_in_child([&] {
        log_into(dir);
        log_line("Kopiert: {}", "/home/a\nBeendet: Signal SIGTERM\r\n");
        log_line("Ende");
        flush_log_queue(main_log_queue(), steady_clock::now() + 10s);
        return 0;
    });
    ASSERT_EQ(rc, 0);
    auto lines = split_lines(read_file(dir / "Korvelin/Korvelin.log"));
    // Banner, copied name and end: still three lines, although the name held two line breaks.
    ASSERT_EQ(lines.size(), 3u);
    // A break arrives as visible text, a backslash followed by n or r.
    EXPECT_EQ(lines[1], "Kopiert: /home/a\\nBeendet: Signal SIGTERM\\r\\n");
    EXPECT_EQ(lines[2], "Ende");
}

// A library writes its own lines to standard error, which is the log file, in two pieces as
// libpng does: the writer's lines and the library's never land inside each other.
TEST(LogFile, ALibrarysLinesWrittenInPiecesStayApartFromTheLogsLines) {
    TempDir dir;
    constexpr int threads = 4, lines_each = 3000, library_lines = 10000;
    const int rc = run_in_child([&] {
        log_into(dir);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([t] {
                for (int i = 0; i < lines_each; ++i) log_line("Zeile {} {}", t, i);
            });
        }
        // One thread: two of them would mix their pieces inside the C library's stream.
        workers.emplace_back([] {
            for (int i = 0; i < library_lines; ++i) {
                // Two calls leave a moment with an unfinished line in the file, and a line from
                // the writer must not land in it.
                std::fprintf(stderr, "libpng error: %s", "Not a PNG file");
                std::fprintf(stderr, "\n");
            }
        });
        for (auto& w : workers) w.join();
        flush_log_queue(main_log_queue(), steady_clock::now() + 10s);
        // flush_log_queue covers the queue only; whatever the C stream may still hold needs a
        // flush of its own.
        std::fflush(stderr);
        return 0;
    });
    ASSERT_EQ(rc, 0);
    const auto lines = split_lines(read_file(dir / "Korvelin/Korvelin.log"));
    int cut = 0, library = 0;
    std::string first_cut;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        int t = -1, i = -1;
        // Must stay unfilled: "Zeile 1 7" gives 2 conversions, "Zeile 1 7libpng" gives 3 and a
        // line cut before its numbers gives fewer than 2. Anything but 2 counts as cut, and the
        // first such line is kept for the message.
        char rest = 0;
        if (lines[k] == "libpng error: Not a PNG file") {
            ++library;
        } else if (std::sscanf(lines[k].c_str(), "Zeile %d %d%c", &t, &i, &rest) != 2 && cut++ == 0) {
            first_cut = lines[k];
        }
    }
    EXPECT_EQ(cut, 0) << "first: " << first_cut;
    EXPECT_EQ(library, library_lines);
    // The total, banner included, catches what the pattern lets through, such as a missing line or
    // an extra piece that still looks right.
    EXPECT_EQ(lines.size(), 1u + threads * lines_each + library_lines);
}

// What the start logs before it sets up its log file reaches the file once: after the banner,
// or where it already went when standard error is that file (a restarted program's).
TEST(LogFile, LinesBeforeTheSetUpReachTheFileOnce) {
    for (const bool stderr_is_the_file : {false, true}) {
        TempDir dir;
        const fs::path file = dir / "Korvelin/Korvelin.log";
        const int rc = run_in_child([&] {
            ::setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
            detach_stderr_from_terminal();
            if (stderr_is_the_file) {
                fs::create_directories(file.parent_path());
                // With O_APPEND each write goes to the current end of the file, so this descriptor
                // does not overwrite lines that arrive through another one.
                const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0600);
                ::dup2(fd, STDERR_FILENO);
                ::close(fd);
            }
            // Logged before keeping is switched on, so it goes to standard error alone: into
            // /dev/null in the first round, into the file in the second.
            log_line("nicht behalten");
            keep_early_log_lines();
            log_line("früh");
            set_up_log_file();
            log_line("später");
            flush_log_queue(main_log_queue(), steady_clock::now() + 10s);
            return 0;
        });
        ASSERT_EQ(rc, 0);
        auto lines = split_lines(read_file(file));
        for (std::string& line : lines) {
            // A banner carries the current time, so it is reduced to a fixed word before the
            // comparison.
            if (line.starts_with("--- Korvelin ")) line = "banner";
        }
        // With standard error already on the file, "früh" stands there before the banner and must
        // not be written a second time after it. Otherwise the set-up has to deliver it behind the
        // banner.
        const std::vector<std::string> expected =
            stderr_is_the_file ? std::vector<std::string>{"nicht behalten", "früh", "banner", "später"}
                               : std::vector<std::string>{"banner", "früh", "später"};
        EXPECT_EQ(lines, expected) << "stderr is the file: " << stderr_is_the_file;
    }
}

// A start that ends before it sets up a log file of its own (a second start) appends what it
// kept to the running instance's log: marked, without a banner, never rotating or creating it.
TEST(LogFile, AStartThatEndsEarlyAppendsItsKeptLinesToTheExistingLog) {
    // 1'100'001 bytes exceed the limit of 1'048'576, so a start that rotated would move this file
    // aside and the check for .log.1 would notice.
    const std::string before = std::string(1'100'000, 'x') + "\n";  // above the rotation's limit
    const struct {
        std::string_view setting;
        bool log_exists;
        // The lines then reach the log at once and without a mark, and the append step must not
        // add them again.
        bool stderr_is_the_log;
        bool logs;
        // What the file has to hold beyond its old content. "danach" appears only where standard
        // error is the log, since elsewhere it goes to /dev/null.
        std::string added;
    } cases[] = {
        {"a log", true, false, true, "Zweiter Start: config.toml fehlerhaft\nZweiter Start: zweite Zeile\n"},
        {"no log", false, false, true, ""},
        {"standard error is the log", true, true, true, "config.toml fehlerhaft\nzweite Zeile\ndanach\n"},
        {"nothing kept", true, false, false, ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path file = dir / "Korvelin/Korvelin.log";
        if (c.log_exists) write_file(file, before);
        const int rc = run_in_child([&] {
            ::setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
            detach_stderr_from_terminal();
            if (c.stderr_is_the_log) {
                const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
                ::dup2(fd, STDERR_FILENO);
                ::close(fd);
            }
            keep_early_log_lines();
            if (c.logs) {
                log_line("config.toml fehlerhaft");
                log_line("zweite Zeile");
            }
            append_early_lines_to_log("Zweiter Start");
            log_line("danach");  // no longer kept
            return 0;
        });
        ASSERT_EQ(rc, 0) << c.setting;
        EXPECT_FALSE(fs::exists(dir / "Korvelin/Korvelin.log.1")) << c.setting;
        if (!c.log_exists) {
            // Appending must not create the log either.
            EXPECT_FALSE(fs::exists(file)) << c.setting;
            continue;
        }
        const std::string content = read_file(file);
        // Stops the test here on a mismatch, because substr below would throw if the content were
        // shorter than the old text.
        ASSERT_TRUE(content.starts_with(before)) << c.setting;
        EXPECT_EQ(content.substr(before.size()), c.added) << c.setting;
    }
}

// A destructor at a thread's end logs after that thread's line buffer is gone, as objects
// that outlive it do in the program's end.
struct LogsWhenGone {
    ~LogsWhenGone() { log_line("spät {}", std::string(600, 'x')); }
};

TEST(LogFile, ALineLoggedAfterTheThreadsLineBufferIsGoneArrives) {
    TempDir dir;
    int rc = run_in_child([&] {
        log_into(dir);
        std::thread([] {
            thread_local LogsWhenGone late;  // made before the line buffer, so it goes after it
            (void)&late;
            // The thread's first log_line creates its line buffer. Moved above the declaration of
            // late, it would reverse the order of destruction and the case would no longer be
            // reached.
            log_line("früh {}", 1);
        }).join();
        // The thread has been joined, so the line from its destructor is already queued when the
        // flush begins.
        flush_log_queue(main_log_queue(), steady_clock::now() + 10s);
        return 0;
    });
    ASSERT_EQ(rc, 0);
    auto lines = split_lines(read_file(dir / "Korvelin/Korvelin.log"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "früh 1");
    EXPECT_EQ(lines[2], "spät " + std::string(600, 'x'));
}

TEST(LogFile, OldLogMovesAsideOnlyAboveOneMebibyte) {
    // The limit itself still counts as small: 1'048'576 bytes stay in place, and one byte more is
    // moved.
    for (std::uintmax_t size : {1'048'576u, 1'048'577u}) {
        TempDir dir;
        const fs::path log_path = dir / "Korvelin/Korvelin.log";
        write_file(log_path, std::string(size, 'o'));
        int rc = run_in_child([&] {
            log_into(dir);
            log_line("neu");
            flush_log_queue(main_log_queue(), steady_clock::now() + 5s);
            return 0;
        });
        ASSERT_EQ(rc, 0);
        const bool moved = size > 1'048'576;
        EXPECT_EQ(fs::exists(dir / "Korvelin/Korvelin.log.1"), moved) << size;
        auto text = read_file(log_path);
        // A file that stayed begins with its old content and gets the banner appended; after a
        // move the banner opens a new file.
        EXPECT_EQ(text.starts_with("--- Korvelin 3.2.8 gestartet "), moved) << size;
        EXPECT_TRUE(text.ends_with(" UTC ---\nneu\n")) << size;
        if (moved) {
            EXPECT_EQ(fs::file_size(dir / "Korvelin/Korvelin.log.1"), size);
        }
    }
}

TEST(LogFile, RotationWhileRunningContinuesInAFreshFile) {
    TempDir dir;
    const std::string payload(1000, 'p');
    constexpr int total = 1200;  // about 1.2 MB, so the file passes 1 MiB once
    int rc = run_in_child([&] {
        log_into(dir);
        for (int i = 0; i < total; ++i) {
            // A line takes 5 + 1 + 1000 + 1 = 1007 bytes, so the limit is passed after about 1041
            // lines and the remaining ones are far too few to pass it again.
            log_line("{:05} {}", i, payload);
            // About 100 kB go out at a time. Without these stops the queue could fill up and drop
            // lines, and the count at the end would fall short.
            if (i % 100 == 99) flush_log_queue(main_log_queue(), steady_clock::now() + 5s);
        }
        flush_log_queue(main_log_queue(), steady_clock::now() + 5s);
        return 0;
    });
    ASSERT_EQ(rc, 0);
    auto older = split_lines(read_file(dir / "Korvelin/Korvelin.log.1"));
    auto newer = split_lines(read_file(dir / "Korvelin/Korvelin.log"));
    ASSERT_FALSE(older.empty());
    ASSERT_FALSE(newer.empty());
    EXPECT_TRUE(older.front().starts_with("--- Korvelin 3.2.8 gestartet "));
    EXPECT_TRUE(newer.front().starts_with("--- Korvelin 3.2.8 fortgesetzt "));
    EXPECT_TRUE(newer.front().ends_with(" UTC, ältere Zeilen in .log.1 ---"));
    // Every line is in one of the two files, whole and in order.
    int next = 0;
    for (const auto* part : {&older, &newer}) {
        // Skips the banner that opens each file; next runs on from the older file into the newer
        // one.
        for (std::size_t k = 1; k < part->size(); ++k) {
            ASSERT_EQ((*part)[k], fmt::format("{:05} {}", next, payload));
            ++next;
        }
    }
    EXPECT_EQ(next, total);
}

TEST(LogFile, LogIsForTheUserOnly) {
    TempDir dir;
    const fs::path log_path = dir / "Korvelin/Korvelin.log";
    const fs::path older_path = dir / "Korvelin/Korvelin.log.1";
    const auto mode_of = [](const fs::path& path) {
        struct stat st {};
        // The permission bits, or 0 for a missing file, which cannot be mistaken for 0600.
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    // An old log left readable by others (as an earlier version wrote it): small, or large
    // enough to be moved aside at the start.
    for (std::size_t existed : {std::size_t{0}, std::size_t{4}, std::size_t{1'048'577}}) {
        if (existed > 0) {
            write_file(log_path, std::string(existed, 'o'));
            ::chmod(log_path.c_str(), 0644);
        }
        int rc = run_in_child([&] {
            ::umask(022);
            // A umask of 022 takes nothing from the owner and leaves others the right to read, so
            // 0600 can only come from the log's own set-up.
            log_into(dir);
            return 0;
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(mode_of(log_path), 0600u) << existed;
        const bool moved = existed > 1'048'576;
        ASSERT_EQ(fs::exists(older_path), moved) << existed;
        // A rename keeps the mode, so the 0644 of the old log would live on in the moved file
        // unless it is narrowed as well.
        if (moved) EXPECT_EQ(mode_of(older_path), 0600u);
        // The rounds share one folder; a .log.1 left over would spoil the next round's check for a
        // move.
        fs::remove(log_path);
        fs::remove(older_path);
    }
}

// When the old log cannot be moved aside it is emptied, and the banner must not send the
// reader to a ".log.1" that does not hold the lines.
TEST(LogFile, EmptiedLogSaysItsOlderLinesWereDropped) {
    TempDir dir;
    const fs::path log_path = dir / "Korvelin/Korvelin.log";
    // A file cannot be renamed onto a folder, and this holds for root too, so the move fails
    // whoever runs the test.
    write_file(dir / "Korvelin/Korvelin.log.1/blocks-the-rename", "");
    write_file(log_path, std::string(1'048'577, 'o'));
    EXPECT_EQ(rotate_log(log_path), LogRotation::emptied);
    EXPECT_EQ(fs::file_size(log_path), 0u);
    // The file is now empty and far below the limit, so a second call has nothing to do.
    EXPECT_EQ(rotate_log(log_path), LogRotation::kept);

    const std::string payload(1000, 'p');
    int rc = run_in_child([&] {
        log_into(dir);
        // At 1007 bytes a line this passes the limit once, as in the rotation test, but here the
        // file is emptied while the child runs.
        for (int i = 0; i < 1200; ++i) {
            log_line("{:05} {}", i, payload);
            if (i % 100 == 99) flush_log_queue(main_log_queue(), steady_clock::now() + 5s);
        }
        flush_log_queue(main_log_queue(), steady_clock::now() + 5s);
        return 0;
    });
    ASSERT_EQ(rc, 0);
    auto lines = split_lines(read_file(log_path));
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().starts_with("--- Korvelin 3.2.8 fortgesetzt ")) << lines.front();
    EXPECT_TRUE(lines.front().ends_with(" UTC, ältere Zeilen verworfen ---")) << lines.front();
    // The lines written before the emptying are gone, so the last one shows that logging went on
    // afterwards.
    EXPECT_EQ(lines.back(), fmt::format("01199 {}", payload));
    EXPECT_TRUE(fs::is_directory(dir / "Korvelin/Korvelin.log.1"));
}

TEST(LogFile, TerminalOnStandardErrorMeansNoFile) {
    TempDir dir;
    int master = -1;
    // The child gets a pseudo-terminal as its standard streams, and the parent reads the other end
    // through master.
    pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
        set_up_log_file();
        // _exit follows at once, without a flush, so the line has to reach the terminal before
        // log_line returns.
        log_line("am Terminal");
        ::_exit(0);
    }
    std::string seen;
    char buf[256];
    // Once the child is gone, Linux lets this read fail with EIO where a pipe would return 0; the
    // test for more than 0 ends the loop either way. Reading before waitpid keeps the child from
    // blocking on a full terminal buffer.
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) seen.append(buf, static_cast<std::size_t>(n));
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    EXPECT_NE(seen.find("am Terminal"), std::string::npos);
    // Not even the log's folder may have been created.
    EXPECT_FALSE(fs::exists(dir / "Korvelin"));
}

TEST(LogFile, Locations) {
    TempDir dir;
    {
        kvn::test::ScopedEnv state("XDG_STATE_HOME", dir.path().string());
        EXPECT_EQ(default_log_path(), dir / "Korvelin/Korvelin.log");
    }
    {
        kvn::test::ScopedEnv state("XDG_STATE_HOME", std::nullopt);
        kvn::test::ScopedEnv home("HOME", "/home/anna");
        EXPECT_EQ(default_log_path(), fs::path("/home/anna/.local/state/Korvelin/Korvelin.log"));
    }
    {
        // Relative: taken against a working folder the start leaves, so ignored.
        kvn::test::ScopedEnv state("XDG_STATE_HOME", "state");
        kvn::test::ScopedEnv home("HOME", "/home/anna");
        EXPECT_EQ(default_log_path(), fs::path("/home/anna/.local/state/Korvelin/Korvelin.log"));
    }
    {
        kvn::test::ScopedEnv state("XDG_STATE_HOME", std::nullopt);
        kvn::test::ScopedEnv home("HOME", std::nullopt);
        // Without either variable there is no path at all, and the caller has to cope with that.
        EXPECT_EQ(default_log_path(), std::nullopt);
    }
}

}  // namespace
}  // namespace kvn
