/*
 * Runs the icon queue, its failure table and its cache on one thread, with no real workers. The
 * fixture stands in as the worker starter and records what the queue starts; a test then plays the
 * worker by passing the recorded job number to finish_icon_job. Giving up and backing off take the
 * time as an argument, so a test moves a time point forward instead of sleeping. The plain
 * functions for visit order and location are checked by value at the end.
 */
#include <gtest/gtest.h>

#include "icons/icon_state.h"
#include "test_support.h"

namespace kvn {
namespace {

using namespace std::chrono_literals;

struct StartedIcon {
    std::string key;
    std::string location;
    // An answer must carry this number: finish_icon_job refuses one it does not know.
    std::uint64_t job;
};

// A state whose workers are only recorded.
struct QueueFixture final : IconWorkerStarter {
    // Built before started and refuse, so no worker may be started while the state is being
    // constructed.
    IconState state{*this};
    std::vector<StartedIcon> started;
    bool refuse = false;

    // The counts in the tests rest on this limit: the third request for a location has to wait.
    QueueFixture() { state.worker_limit = 2; }
    bool start_worker(IconRequest request, std::string location, std::uint64_t job, std::string& error) override {
        // Returns before recording, so a refused start never shows up in started.
        if (refuse) {
            error = "no threads";
            return false;
        }
        started.push_back({request.key, location, job});
        return true;
    }
    void queue(const std::string& key, const std::string& path, bool from_level = true) {
        // Entered here so that the tests can see an answer, a give-up or a prune take the key out
        // again.
        state.icons_in_flight.insert(key);
        queue_icon_request(state, IconRequest{.key = key, .load_path = path, .target_path = path, .from_level = from_level});
    }
};

// For the tests of the cache and the failures, which start no worker.
struct NoWorkers final : IconWorkerStarter {
    bool start_worker(IconRequest, std::string, std::uint64_t, std::string&) override { return false; }
};

QImage icon_test_picture() {
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    return image;
}

TEST(IconQueue, EachLocationRunsAtMostTheLimitAndStartsTheNextOnAnswer) {
    QueueFixture f;
    f.queue("a", "/media/stick/a");
    f.queue("b", "/media/stick/sub/b");
    f.queue("c", "/media/stick/c");
    f.queue("h", "/home/anna/h");  // another location is not held up by the stick
    // a and b fill both places of /media/stick, c waits, and h runs under /home/anna. That is why
    // index 2 below is h and not c.
    ASSERT_EQ(f.started.size(), 3u);
    EXPECT_EQ(f.started[0].location, "/media/stick");
    EXPECT_EQ(f.started[2].key, "h");
    EXPECT_EQ(f.state.icon_jobs["/media/stick"].waiting.size(), 1u);

    // The answer frees a's place, and c is started within this same call.
    EXPECT_TRUE(finish_icon_job(f.state, "/media/stick", f.started[0].job, "a", icon_test_picture(), ""));
    ASSERT_EQ(f.started.size(), 4u);
    EXPECT_EQ(f.started[3].key, "c");
    EXPECT_TRUE(icon_cache_get(f.state, "a").has_value());
    EXPECT_FALSE(f.state.icons_in_flight.contains("a"));

    // The last answers empty the location's record.
    finish_icon_job(f.state, "/home/anna", f.started[2].job, "h", icon_test_picture(), "");
    // Asked with contains, because operator[] would create the record it looks for.
    EXPECT_FALSE(f.state.icon_jobs.contains("/home/anna"));
}

TEST(IconQueue, AThreadThatCannotStartIsLoggedAndGivenUpLater) {
    QueueFixture f;
    f.refuse = true;
    const std::string log = test::logged([&] { f.queue("a", "/x/y/a"); });
    EXPECT_NE(log.find("Thread icons nicht gestartet: no threads"), std::string::npos) << log;
    // A refused start still takes a running place, so it ends the same way as a worker that never
    // answers.
    ASSERT_EQ(f.state.icon_jobs["/x/y"].running.size(), 1u);
    // Read after queueing, so the job is at least 11 s old by then, past the 10 s limit.
    const auto later = IconClock::now() + 11s;
    const std::string given_up = test::logged([&] { EXPECT_FALSE(give_up_stuck_icon_jobs(f.state, later)); });
    EXPECT_NE(given_up.find("Kein Symbol für a: keine Antwort nach 10 s"), std::string::npos) << given_up;
    EXPECT_EQ(f.state.icon_jobs["/x/y"].stuck.size(), 1u);
    EXPECT_FALSE(f.state.icons_in_flight.contains("a"));
    // A given-up job waits 30 s before the key is asked for again.
    EXPECT_FALSE(icon_retry_due(f.state, "a", later + 29s));
    // The end of the wait is inclusive: at 29 s the key is still held back, at exactly 30 s it is
    // due.
    EXPECT_TRUE(icon_retry_due(f.state, "a", later + 30s));
}

TEST(IconQueue, GivenUpJobsFreeTheirWorkerSlotAndALateAnswerIsStillUsed) {
    QueueFixture f;
    f.queue("a", "/d/e/a");
    f.queue("b", "/d/e/b");
    f.queue("c", "/d/e/c");
    ASSERT_EQ(f.started.size(), 2u);
    test::logged([&] {
        // a and b are both overdue, so both places come free, but only c is waiting to use one.
        give_up_stuck_icon_jobs(f.state, IconClock::now() + 11s);
        EXPECT_FALSE(finish_icon_job(f.state, "/d/e", 999, "zz", QImage(), "")) << "unknown job";
    });
    ASSERT_EQ(f.started.size(), 3u) << "the waiting request gets a worker";
    // The late answer comes with a's old job number. It still fills the cache and clears the
    // failure that giving up had recorded.
    EXPECT_TRUE(finish_icon_job(f.state, "/d/e", f.started[0].job, "a", icon_test_picture(), ""));
    EXPECT_TRUE(icon_cache_touch(f.state, "a"));
    EXPECT_FALSE(f.state.icon_failures.contains("a"));
}

TEST(IconQueue, ALocationHoldsAtMostTwiceTheLimitOfWorkersWhileTheyHang) {
    QueueFixture f;
    // a and b start; c to g wait.
    for (const char* key : {"a", "b", "c", "d", "e", "f", "g"}) f.queue(key, std::string("/dead/share/") + key);
    ASSERT_EQ(f.started.size(), 2u);
    auto now = IconClock::now();
    // Every round gives up what hangs and starts what waits, as long as the location may.
    for (int round = 1; round <= 4; ++round) {
        now += 11s;
        // Round 1 moves a and b to stuck and starts c and d: four workers, twice the limit. From
        // round 2 on c and d are overdue too, but stuck already holds two, so they stay in their
        // running places and nothing new starts.
        test::logged([&] { give_up_stuck_icon_jobs(f.state, now); });
        EXPECT_EQ(f.started.size(), 4u) << "round " << round;
        EXPECT_EQ(f.state.icon_jobs["/dead/share"].stuck.size(), 2u) << "round " << round;
    }
    EXPECT_TRUE(f.state.icons_in_flight.contains("c")) << "a worker that keeps its place keeps its key";

    // A late answer frees a given-up place: the next hung worker may be given up for a new one.
    EXPECT_TRUE(finish_icon_job(f.state, "/dead/share", f.started[0].job, "a", icon_test_picture(), ""));
    // The answer freed a stuck place, not a running one, so e has to wait for the next give-up.
    EXPECT_EQ(f.started.size(), 4u);
    now += 11s;
    test::logged([&] { give_up_stuck_icon_jobs(f.state, now); });
    ASSERT_EQ(f.started.size(), 5u);
    EXPECT_EQ(f.started[4].key, "e");
    EXPECT_EQ(f.state.icon_jobs["/dead/share"].stuck.size(), 2u);
}

TEST(IconQueue, FailuresBackOffDoublingUpToTheCap) {
    NoWorkers workers;
    IconState state{workers};
    const auto now = IconClock::now();
    const std::string log = test::logged([&] {
        // The delays run 0, 30, 60, 120, 240, 480 and 960 s; the eighth would be 1920 s and is
        // held at 960 s.
        for (int i = 0; i < 8; ++i) record_icon_failure(state, "k", "kaputt", false, now);
    });
    EXPECT_EQ(log.find("Kein Symbol für k: kaputt"), log.rfind("Kein Symbol für k")) << "logged once";
    EXPECT_EQ(state.icon_failures["k"].failures, 8u);
    EXPECT_EQ(state.icon_failures["k"].retry_at, now + 960s);

    const std::pair<std::uint32_t, std::chrono::seconds> steps[] = {{1, 0s}, {2, 30s}, {3, 60s}, {7, 960s}};
    for (const auto& [count, delay] : steps) {
        // A new state for each row, so that the failures count from zero.
        IconState s{workers};
        test::logged([&] {
            for (std::uint32_t i = 0; i < count; ++i) record_icon_failure(s, "k", "", false, now);
        });
        EXPECT_EQ(s.icon_failures["k"].retry_at, now + delay) << count;
    }
}

TEST(IconQueue, AHeldBackPictureIsCheckedOnceAShowingAndLoggedOnceAState) {
    NoWorkers workers;
    IconState state{workers};
    const auto now = IconClock::now();
    const IconFileState damaged{"/p/bild.png", 10, 5};
    const std::string log = test::logged([&] {
        // Two failures put the next regular try at now + 30 s; the times asked for below lie on
        // either side of that.
        for (int i = 0; i < 2; ++i) record_icon_failure(state, "k", "kaputt", false, now, damaged);
    });
    EXPECT_EQ(log.find("Kein Symbol für k"), log.rfind("Kein Symbol für k")) << "the same picture is logged once";
    // Gives back the request as prepare_icon_request filled it in, or nothing when the key is
    // still held back.
    const auto ask = [&](IconClock::time_point at) {
        IconRequest request;
        request.key = "k";
        return prepare_icon_request(state, request, at) ? std::optional(request) : std::nullopt;
    };
    EXPECT_FALSE(ask(now + 1s)) << "the showing that failed reads nothing more";
    // A new showing allows one check of the failed picture although the back-off is still running.
    ++state.showings;
    const auto check = ask(now + 1s);
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->recheck);
    EXPECT_EQ(check->failed_file, damaged);
    EXPECT_FALSE(ask(now + 2s)) << "once a showing";
    const auto due = ask(now + 31s);
    ASSERT_TRUE(due) << "the back-off still ends";
    EXPECT_FALSE(due->recheck);
    EXPECT_EQ(due->failed_file, damaged) << "so that the worker does not log it again";

    // Another picture that fails is logged; a given-up job has no picture to check.
    const std::string other = test::logged([&] {
        record_icon_failure(state, "k", "kaputt", false, now + 31s, IconFileState{"/p/bild.png", 12, 6});
    });
    EXPECT_NE(other.find("Kein Symbol für k: kaputt"), std::string::npos) << other;
    // Given up without a file state: even a new showing finds nothing to check, and the back-off
    // holds the key.
    test::logged([&] { record_icon_failure(state, "k", "", true, now + 32s); });
    ++state.showings;
    EXPECT_FALSE(ask(now + 33s));
}

TEST(IconQueue, FailureTableIsCutBackToTheLatestRetries) {
    NoWorkers workers;
    IconState state{workers};
    const auto now = IconClock::now();
    test::logged([&] {
        // Each key fails once, with no delay, so key i is due at now + i seconds. Of the 2001
        // entries the 1500 latest are 501 to 2000.
        for (int i = 0; i <= 2000; ++i) record_icon_failure(state, std::to_string(i), "", false, now + std::chrono::seconds(i));
    });
    EXPECT_EQ(state.icon_failures.size(), 1500u);
    EXPECT_FALSE(state.icon_failures.contains("0"));
    EXPECT_TRUE(state.icon_failures.contains("2000"));
}

TEST(IconQueue, PruneDropsOnlyWaitingLevelRequestsNotKept) {
    QueueFixture f;
    // With one place, run takes it and the other three have to wait.
    f.state.worker_limit = 1;
    f.queue("run", "/a/b/run");
    f.queue("gone", "/a/b/gone");
    f.queue("kept", "/a/b/kept");
    // Not a level request, so it stays in the queue although the kept list does not name it.
    f.queue("other", "/a/b/other", false);
    prune_icon_queue(f.state, {"kept"});
    const auto& waiting = f.state.icon_jobs["/a/b"].waiting;
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0].key, "kept");
    EXPECT_EQ(waiting[1].key, "other");
    EXPECT_FALSE(f.state.icons_in_flight.contains("gone"));
    EXPECT_TRUE(f.state.icons_in_flight.contains("run")) << "running jobs stay";
}

TEST(IconQueue, CacheTrimKeepsTheMostRecentlyUsed) {
    NoWorkers workers;
    IconState state{workers};
    for (const char* key : {"a", "b", "c"}) icon_cache_insert(state, key, icon_test_picture());
    // Reading counts as use: the order from oldest becomes b, c, a, so trimming to two drops b.
    // Without this line a would go.
    EXPECT_TRUE(icon_cache_get(state, "a"));
    trim_icon_cache(state, 2);
    EXPECT_TRUE(state.icon_cache.contains("a"));
    EXPECT_FALSE(state.icon_cache.contains("b"));
    EXPECT_TRUE(state.icon_cache.contains("c"));
}

TEST(IconQueue, VisitShownLinesThenOneScreenBelowThenAbove) {
    using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;
    EXPECT_EQ(icon_visit_ranges(100, 20, 1000), (Ranges{{100, 140}, {80, 100}}));
    EXPECT_EQ(icon_visit_ranges(0, 0, 1000), (Ranges{{0, 80}}));
    // Both ends are clipped: 10 + 40 would be 50 but the list ends at 35, and the screen above
    // stops at 0.
    EXPECT_EQ(icon_visit_ranges(10, 20, 35), (Ranges{{10, 35}, {0, 10}}));
    // A first line past the end counts as 30, the end itself; the empty range below is left out
    // and the ten lines above remain.
    EXPECT_EQ(icon_visit_ranges(50, 10, 30), (Ranges{{20, 30}}));
    EXPECT_EQ(icon_visit_ranges(0, 10, 0), Ranges{});
}

TEST(IconQueue, LocationIsTheFirstThreeComponents) {
    // The root slash counts as the first component, followed by home and anna.
    EXPECT_EQ(icon_location_key("/home/anna/Docs/x.txt"), "/home/anna");
    EXPECT_EQ(icon_location_key("/home/anna"), "/home/anna");
}

}  // namespace
}  // namespace kvn
