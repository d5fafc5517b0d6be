// The settings window's saves of config.toml among the other writers of the file.

#include "settings/settings_save.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <future>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "config/config_load.h"
#include "config/config_repair.h"
#include "config/config_save.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// Holds the save thread until opened, so work piles up behind it.
class Hold {
public:
    ~Hold() { open(); }
    void open() {
        if (!opened_.exchange(true)) door_.set_value();
    }
    SaveJob job() {
        return [this]() -> IoResult<> {
            entered_.count_down();
            door_future_.wait();
            return {};
        };
    }
    void wait_until_held() { entered_.wait(); }

private:
    std::promise<void> door_;
    std::shared_future<void> door_future_ = door_.get_future().share();
    std::atomic<bool> opened_{false};
    std::latch entered_{1};
};

// A job of another part of the program: config.toml read, one change, written.
SaveJob change_job(const fs::path& path, std::function<void(Config&)> change) {
    return [path, change = std::move(change)]() -> IoResult<> {
        auto loaded = load_config(path);
        if (!loaded) return std::unexpected(loaded.error());
        Config changed = *loaded;
        change(changed);
        return save_config(changed, path);
    };
}

struct Counter {
    std::mutex mutex;
    std::vector<std::string> lines;
    SaveReport report(std::string name) {
        return [this, name] {
            std::lock_guard lock(mutex);
            lines.push_back(name);
        };
    }
};

// config.toml at its defaults, and the save thread held so that saves wait behind it.
struct HeldSaves {
    test::TempDir dir;
    const fs::path path = dir / "config.toml";
    const Config base = default_config();
    Hold hold;
    HeldSaves() {
        EXPECT_TRUE(save_config(base, path));
        queue_save(dir / "busy", hold.job(), {});
        hold.wait_until_held();
    }
};

TEST(SettingsSave, ANewerWindowSaveTakesTheWaitingOnesPlaceAndKeepsItsChanges) {
    HeldSaves held;
    const auto& [dir, path, base, hold] = std::tie(held.dir, held.path, held.base, held.hold);

    Counter writes;
    Config first = base;
    first.size_percent = 110;
    Config second = first;
    second.icon_size_percent = 120;
    queue_settings_save(path, base, first, writes.report("first"));
    queue_settings_save(path, first, second, writes.report("second"));
    // The file is changed by hand meanwhile, in a key the window did not touch.
    Config by_hand = base;
    by_hand.close_delay_ms = 900;
    ASSERT_TRUE(save_config(by_hand, dir / "by-hand.toml"));
    fs::copy_file(dir / "by-hand.toml", path, fs::copy_options::overwrite_existing);
    hold.open();
    wait_for_all_saves();

    const auto saved = load_config(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size_percent, 110U) << "the replaced save's change is in the newer state";
    EXPECT_EQ(saved->icon_size_percent, 120U);
    EXPECT_EQ(saved->close_delay_ms, 900U) << "a key the window left alone keeps the file's value";
    EXPECT_EQ(writes.lines, (std::vector<std::string>{"first", "second"})) << "both reports run";
}

TEST(SettingsSave, AWindowSaveNeverOvertakesOrDropsAnotherWritersJob) {
    HeldSaves held;
    const auto& [path, base, hold] = std::tie(held.path, held.base, held.hold);

    Config first = base;
    first.title_mode = TitleMode::folder;
    queue_settings_save(path, base, first, {});
    // The menu's app menu changes the title mode and the search bar after the window's save.
    queue_save(path, change_job(path, [](Config& c) {
                   c.title_mode = TitleMode::path;
                   c.show_search_bar = false;
               }),
               {});
    Config second = first;
    second.size_percent = 150;
    queue_settings_save(path, first, second, {});
    hold.open();
    wait_for_all_saves();

    const auto saved = load_config(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title_mode, TitleMode::path) << "the later job's value";
    EXPECT_FALSE(saved->show_search_bar);
    EXPECT_EQ(saved->size_percent, 150U);
}

// Two threads write one file at once: the window's whole saves and other writers' jobs. Every
// job's change and the window's last state must end in the file.
TEST(SettingsSave, InterleavedWholeSavesAndJobsFromTwoThreadsLoseNoChange) {
    test::TempDir dir;
    const fs::path path = dir / "config.toml";
    ASSERT_TRUE(save_config(default_config(), path));
    constexpr int rounds = 150;
    std::latch start(2);

    std::thread window([&] {
        start.arrive_and_wait();
        Config shown = default_config();
        for (int i = 0; i < rounds; ++i) {
            Config next = shown;
            next.size_percent = 50 + static_cast<std::uint32_t>(i);
            next.columns_max = 1 + static_cast<std::uint32_t>(i % 6);
            queue_settings_save(path, shown, next, {});
            shown = std::move(next);
        }
    });
    std::thread others([&] {
        start.arrive_and_wait();
        for (int i = 0; i < rounds; ++i) {
            queue_save(path, change_job(path, [i](Config& c) { c.tray_menu_hidden.push_back("job" + std::to_string(i)); }),
                       {});
            if (i % 3 == 0) std::this_thread::yield();
        }
    });
    window.join();
    others.join();
    wait_for_all_saves();

    const auto saved = load_config(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size_percent, 50U + rounds - 1);
    EXPECT_EQ(saved->columns_max, 1U + (rounds - 1) % 6);
    ASSERT_EQ(saved->tray_menu_hidden.size(), static_cast<std::size_t>(rounds));
    for (int i = 0; i < rounds; ++i) EXPECT_EQ(saved->tray_menu_hidden[i], "job" + std::to_string(i));
    EXPECT_TRUE(take_save_result(path).value_or(IoResult<>{}));
}

// The file damaged by hand while the window is open: the window's change goes into what the
// file still holds, after its bytes are copied aside; a file that cannot be read is left alone.
TEST(SettingsSave, ADamagedFileIsKeptAsACopyAndRepairedBeforeTheWindowsChange) {
    test::TempDir dir;
    const fs::path path = dir / "config.toml";
    const std::string damaged = "size_percent = 150\n# mein Kommentar\nroot_name = \"Mein Men\xC3\xBC\n";
    {
        std::ofstream(path, std::ios::binary) << damaged;
    }
    const Config base = default_config();
    Config state = base;
    state.show_tray_icon = !base.show_tray_icon;
    ASSERT_TRUE(settings_whole_save(path, base, state)->write());

    std::ifstream copy(damaged_copy_path(path), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), damaged) << "the user's bytes, as they were";
    const auto saved = load_config(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size_percent, 150U) << "the user's valid edit";
    EXPECT_EQ(saved->show_tray_icon, state.show_tray_icon) << "the window's change";

    // A folder where the file was: neither written over nor taken for a missing file.
    const fs::path folder = dir / "folder" / "config.toml";
    fs::create_directories(folder);
    EXPECT_FALSE(settings_whole_save(folder, base, state)->write());
    EXPECT_TRUE(fs::is_directory(folder));
}

// A process killed while it saves leaves config.toml as it was or as it was to become.
TEST(SettingsSave, KilledWhileSavingLeavesTheOldFileOrTheNew) {
    test::TempDir dir;
    const fs::path path = dir / "config.toml";
    Config a = default_config();
    a.size_percent = 111;
    a.exclude.assign(200, "a-pattern-long-enough-to-make-the-file-big");
    Config b = default_config();
    b.size_percent = 222;
    b.exclude.assign(200, "b-pattern-long-enough-to-make-the-file-big");
    ASSERT_TRUE(save_config(a, path));

    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Only this thread lives in the child: it writes by itself, over and over.
            for (std::uint64_t n = 0;; ++n) {
                const Config& state = n % 2 ? a : b;
                const Config& before = n % 2 ? b : a;
                (void)settings_whole_save(path, before, state)->write();
            }
        }
        // Let it write a few times, then kill it wherever it is.
        const auto changed_from = [&](std::uint32_t size) {
            auto now = load_config(path);
            return now && now->size_percent != size;
        };
        for (int seen = 0; seen < 3 + round % 4;) {
            const auto now = load_config(path);
            ASSERT_TRUE(now) << "a reader never sees a part";
            const std::uint32_t size = now->size_percent;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!changed_from(size) && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
            ++seen;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const auto left = load_config(path);
        ASSERT_TRUE(left) << left.error().message;
        EXPECT_TRUE(config_eq(*left, a) || config_eq(*left, b)) << "round " << round;
    }
}

}  // namespace
}  // namespace kvn
