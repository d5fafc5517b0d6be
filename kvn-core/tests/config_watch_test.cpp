#include "config/config_watch.h"

#include "config/config_save.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::TempDir;
using test::logged;
using test::write_file;

// Threads name themselves once they run: waits a while for the count to settle.
int threads_named(const std::string& name, int expected) {
    const auto deadline = Clock::now() + 10s;
    int count = test::threads_named(name);
    while (count != expected && Clock::now() < deadline) {
        std::this_thread::sleep_for(2ms);
        count = test::threads_named(name);
    }
    return count;
}

std::shared_ptr<const Config> config_with_size(std::uint32_t size) {
    auto config = std::make_shared<Config>(config_default_values());
    config->size_percent = size;
    return config;
}

TEST(ConfigPublisher, CurrentAndSubscribers) {
    ConfigPublisher publisher;
    EXPECT_EQ(publisher.current().generation, 0u);
    EXPECT_EQ(publisher.current().config, nullptr);

    std::vector<std::pair<std::uint64_t, std::uint32_t>> seen;
    auto subscription = publisher.subscribe([&](const ConfigPublisher::Published& published) {
        seen.emplace_back(published.generation, published.config->size_percent);
    });
    publisher.publish(1, config_with_size(110));
    const auto first = publisher.current();
    publisher.publish(2, config_with_size(120));
    EXPECT_EQ(publisher.current().generation, 2u);
    EXPECT_EQ(publisher.current().config->size_percent, 120u);
    // A reader's record stays as it was: records are replaced, never changed.
    EXPECT_EQ(first.config->size_percent, 110u);
    EXPECT_EQ(seen, (std::vector<std::pair<std::uint64_t, std::uint32_t>>{{1, 110}, {2, 120}}));

    subscription.reset();
    publisher.publish(3, config_with_size(130));
    EXPECT_EQ(seen.size(), 2u);
}

TEST(ConfigPublisher, ListenersMayUnsubscribeThemselvesAndOutliveThePublisher) {
    ConfigPublisher::Subscription survivor;
    int calls = 0;
    {
        ConfigPublisher publisher;
        ConfigPublisher::Subscription once;
        once = publisher.subscribe([&](const ConfigPublisher::Published&) {
            ++calls;
            once.reset();  // from inside its own call
        });
        survivor = publisher.subscribe([](const ConfigPublisher::Published&) {});
        publisher.publish(1, config_with_size(110));
        publisher.publish(2, config_with_size(120));
    }
    EXPECT_EQ(calls, 1);
    survivor.reset();  // the publisher is gone: nothing to do
}

// A running watcher on a config.toml of its own.
class Watched {
public:
    explicit Watched(std::chrono::milliseconds quiet, fs::path policy = {}) : quiet_(quiet) {
        config_ = dir_ / "korvelin/config.toml";
        fs::create_directories(config_.parent_path());
        write_file(config_, "size_percent = 100\n");
        ConfigWatchOptions options;
        options.quiet_period = quiet;
        options.policy_path = policy.empty() ? dir_ / "keine-richtlinie.toml" : policy;
        state_ = std::make_shared<ConfigWatchState>();
        thread_ = start_config_watch(config_, state_, options);
        const auto deadline = Clock::now() + 10s;
        while (!state_->watching() && Clock::now() < deadline) std::this_thread::sleep_for(2ms);
        EXPECT_TRUE(state_->watching());
    }

    ~Watched() { stop(); }

    void stop() {
        state_.reset();
        if (thread_) thread_->join();
        thread_.reset();
    }

    const fs::path& config() const { return config_; }
    const fs::path& dir() const { return dir_.path(); }
    ConfigWatchState& state() { return *state_; }
    std::uint64_t generation() const { return state_->published.current().generation; }

    // Waits until nothing was published for a while: late events of a burst that a slow
    // machine split in two have had their reload. Gives the generation then.
    std::uint64_t settle() {
        const auto deadline = Clock::now() + 10s;
        std::uint64_t seen = generation();
        auto since = Clock::now();
        while (Clock::now() < deadline && Clock::now() - since < quiet_ * 5 + 50ms) {
            std::this_thread::sleep_for(5ms);
            if (generation() != seen) {
                seen = generation();
                since = Clock::now();
            }
        }
        return seen;
    }

    // The changes' bursts taken in so far, published or not.
    std::uint64_t bursts() const { return state_->bursts_handled.load(); }

    // Waits until a burst after the first `before` was taken in: what was changed last has
    // been read, and published if it was news. Gives the generation then.
    std::uint64_t taken_after(std::uint64_t before) {
        const auto deadline = Clock::now() + 10s;
        while (bursts() <= before && Clock::now() < deadline) std::this_thread::sleep_for(2ms);
        EXPECT_GT(bursts(), before) << "no burst of changes taken in";
        return generation();
    }

    // The first published record after generation `after` whose size_percent is `size`.
    ConfigPublisher::Published wait_for_size(std::uint64_t after, std::uint32_t size) {
        const auto deadline = Clock::now() + 10s;
        while (Clock::now() < deadline) {
            const auto published = state_->published.current();
            if (published.generation > after && published.config->size_percent == size) return published;
            std::this_thread::sleep_for(2ms);
        }
        ADD_FAILURE() << "no record with size_percent " << size << " after generation " << after;
        return state_->published.current();
    }

private:
    std::chrono::milliseconds quiet_;
    TempDir dir_;
    fs::path config_;
    std::shared_ptr<ConfigWatchState> state_;
    std::optional<std::thread> thread_;
};

TEST(ConfigWatch, ChangesMadeTheWaysEditorsMakeThemArePublished) {
    Watched watched(20ms);
    EXPECT_EQ(threads_named("config-watch", 1), 1);
    std::uint64_t generation = 0;

    // In place: truncate and write.
    write_file(watched.config(), "size_percent = 110\n");
    generation = watched.wait_for_size(generation, 110).generation;

    // As sed -i does: a temporary file in the folder renamed over the file.
    const std::string sed = fmt::format("sed -i 's/110/120/' '{}'", watched.config().string());
    ASSERT_EQ(std::system(sed.c_str()), 0);
    generation = watched.wait_for_size(generation, 120).generation;

    // The program's own save: its temporary sibling and a rename.
    Config saved = config_default_values();
    saved.size_percent = 130;
    ASSERT_TRUE(save_config(saved, watched.config()));
    watched.wait_for_size(generation, 130);
    generation = watched.settle();

    // Deleted: the load fails and nothing is published; recreated: published again.
    const std::uint64_t before_removal = watched.bursts();
    fs::remove(watched.config());
    EXPECT_EQ(watched.taken_after(before_removal), generation);
    EXPECT_EQ(watched.state().published.current().config->size_percent, 130u);
    write_file(watched.config(), "size_percent = 140\n");
    generation = watched.wait_for_size(generation, 140).generation;

    // Another case of the name counts; the file read is config.toml itself.
    write_file(watched.config().parent_path() / "CONFIG.TOML", "size_percent = 1\n");
    watched.wait_for_size(generation, 140);
}

TEST(ConfigWatch, OtherFilesOfTheFolderAndDamagedFilesPublishNothing) {
    Watched watched(20ms);
    write_file(watched.config(), "size_percent = 110\n");
    watched.wait_for_size(0, 110);
    const std::uint64_t generation = watched.settle();

    const std::uint64_t before = watched.bursts();
    write_file(watched.config().parent_path() / "position.toml", "x = 1\n");
    write_file(watched.config().parent_path() / ".config.toml.1-1.tmp", "size_percent = 150\n");
    write_file(watched.config(), "size_percent = = 1\n");  // damaged: skipped, not repaired
    EXPECT_EQ(watched.taken_after(before), generation);
    EXPECT_EQ(watched.state().published.current().config->size_percent, 110u);
    EXPECT_EQ(test::read_file(watched.config()), "size_percent = = 1\n");
}

TEST(ConfigWatch, ABurstOfChangesGivesOneReloadAfterItsQuietPeriod) {
    // Far longer than the 5 ms between writes, so that a loaded machine that stalls the
    // writer or the watcher for a while still sees one burst.
    constexpr auto quiet = 1500ms;
    Watched watched(quiet);
    std::vector<std::uint64_t> generations;
    auto subscription = watched.state().published.subscribe(
        [&](const ConfigPublisher::Published& published) { generations.push_back(published.generation); });

    Clock::time_point last_change;
    for (std::uint32_t i = 0; i < 10; ++i) {
        if (i > 0) std::this_thread::sleep_for(5ms);
        last_change = Clock::now();
        write_file(watched.config(), fmt::format("size_percent = {}\n", 110 + i));
    }
    const auto published = watched.wait_for_size(0, 119);
    EXPECT_GE(Clock::now() - last_change, quiet);
    std::this_thread::sleep_for(quiet * 2);
    EXPECT_EQ(published.generation, 1u);
    EXPECT_EQ(watched.generation(), 1u);
    subscription.reset();
    EXPECT_EQ(generations, std::vector<std::uint64_t>{1});
}

TEST(ConfigWatch, ThePolicyIsLaidOverEveryReloadedRecord) {
    TempDir policy_dir;
    const fs::path policy = policy_dir / "policy.toml";
    write_file(policy, "menu_style = \"classic\"\nsize_percent = 1000\n");
    Watched watched(20ms, policy);
    write_file(watched.config(), "menu_style = \"glass\"\ntransparency_percent = 30\n");
    const auto published = watched.wait_for_size(0, 250);
    EXPECT_EQ(published.config->menu_style, MenuStyle::classic);
    EXPECT_EQ(published.config->transparency_percent, 30u);

    EXPECT_TRUE(published.config_changed);
    ASSERT_NE(published.policy, nullptr);
    EXPECT_TRUE(published.policy->contains("menu_style"));

    write_file(policy, "menu_style = \"retro\"\n");
    write_file(watched.config(), "menu_style = \"glass\"\nsize_percent = 120\n");
    EXPECT_EQ(watched.wait_for_size(published.generation, 120).config->menu_style, MenuStyle::retro);
}

TEST(ConfigWatch, APolicyChangedAloneIsPublishedWithTheFileReadAgain) {
    // The policy's folder appears only while the program runs: its parent is watched meanwhile.
    TempDir etc;
    const fs::path policy = etc / "korvelin/policy.toml";
    Watched watched(20ms, policy);
    write_file(watched.config(), "size_percent = 110\n");
    std::uint64_t generation = watched.wait_for_size(0, 110).generation;
    generation = watched.settle();

    fs::create_directories(policy.parent_path());
    write_file(policy, "size_percent = 130\n");
    auto published = watched.wait_for_size(generation, 130);
    EXPECT_FALSE(published.config_changed);
    ASSERT_NE(published.policy, nullptr);
    EXPECT_TRUE(published.policy->contains("size_percent"));
    generation = watched.settle();

    // Another file beside it, or written again as it was (last, so that its burst is the one
    // waited for): nothing new to publish.
    const std::uint64_t before = watched.bursts();
    write_file(policy.parent_path() / "notiz.txt", "x\n");
    write_file(etc / "anderes.conf", "x\n");
    write_file(policy, "size_percent = 130\n");
    EXPECT_EQ(watched.taken_after(before), generation);

    // Removed: the file's own value is in force again.
    fs::remove(policy);
    published = watched.wait_for_size(generation, 110);
    EXPECT_FALSE(published.config_changed);
    EXPECT_TRUE(published.policy->empty());
}

TEST(ConfigWatch, TheThreadEndsWithTheState) {
    Watched watched(20ms);
    EXPECT_EQ(threads_named("config-watch", 1), 1);
    EXPECT_EQ(threads_named("config-notify", 1), 1);
    watched.stop();  // joins "config-watch", which ends "config-notify" on its way out
    // A joined thread's task can stay listed under /proc a moment after the join returns.
    EXPECT_EQ(threads_named("config-watch", 0), 0);
    EXPECT_EQ(threads_named("config-notify", 0), 0);
}

TEST(ConfigWatch, AFolderThatCannotBeWatchedIsLoggedOnce) {
    TempDir dir;
    auto state = std::make_shared<ConfigWatchState>();
    const fs::path config = dir / "fehlt/config.toml";
    const std::string log = logged([&] { config_watch_main(config, state); });
    EXPECT_EQ(log, "Änderungen an " + config.string() + " werden nicht bemerkt: " + (dir / "fehlt").string() +
                       ": No such file or directory\n");
    EXPECT_FALSE(state->watching());

    // Without a folder in the path nothing is watched, silently.
    EXPECT_EQ(logged([&] { config_watch_main("config.toml", state); }), "");
}

}  // namespace
}  // namespace kvn
