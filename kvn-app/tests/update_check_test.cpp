/*
 * Runs the update check against a signed feed on a test HTTPS site and publishes a different
 * version between calls. The result is the version to announce, or nothing, while go_on tells
 * whether checking continues. What was already announced is kept in the notified file, so a
 * repeated check of the same feed stays silent.
 */
#include "start/update_check.h"

#include <gtest/gtest.h>

#include "feed_signer.h"
#include "https_site.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

TEST(UpdateCheck, NotifyModeTellsEachNewerVersionOnce) {
    test::TempDir dir;
    test::HttpsSite site(dir.path());
    ASSERT_TRUE(site.running());
    const test::FeedSigner signer;
    const auto publish = [&](const std::string& version) {
        // A SHA-256 sum has 64 hex digits, so the line has the form of a real sums file; the file
        // name behind it carries the version.
        signer.publish(site.www() / "korvelin/updates",
                       std::string(64, 'c') + "  Korvelin-" + version + "-linux-x64.tar.gz\n");
    };
    UpdateCheckPlan plan;
    plan.target.program_file = dir / "bin/korvelin";
    plan.target.kind = "tar.gz";
    plan.mode = AutoUpdate::notify;
    plan.install.feeds.stable = site.url("/korvelin/updates/");
    plan.install.feeds.public_key = signer.public_key();
    plan.install.feeds.marker_line = std::string(test::test_marker_line);
    plan.notified_file = dir / "config/gemeldet.txt";
    fs::create_directories(dir / "config");

    bool go_on = false;
    publish("3.2.8");
    // 3.2.8 is not newer than the running program: nothing to tell, but go_on still turns true.
    EXPECT_EQ(run_update_check(plan, go_on), std::nullopt);
    EXPECT_TRUE(go_on);
    publish("3.4.0");
    EXPECT_EQ(run_update_check(plan, go_on), "3.4.0");
    EXPECT_EQ(read_file(plan.notified_file), "3.4.0\n");
    EXPECT_EQ(run_update_check(plan, go_on), std::nullopt) << "told once";
    publish("3.5.0");
    EXPECT_EQ(run_update_check(plan, go_on), "3.5.0");

    // Installing mode: a feed that does not answer is logged and the checks go on.
    plan.mode = AutoUpdate::on;
    plan.install.feeds.stable = site.url("/missing/");
    const std::string log = test::logged([&] { EXPECT_EQ(run_update_check(plan, go_on), std::nullopt); });
    EXPECT_TRUE(go_on);
    EXPECT_NE(log.find("Update-Suche fehlgeschlagen: " + site.url("/missing/") + "SHA256SUMS.txt: curl: "),
              std::string::npos)
        << log;
    EXPECT_FALSE(fs::exists(dir / "bin/korvelin.new"));
}

}  // namespace
}  // namespace kvn
