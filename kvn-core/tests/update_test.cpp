/*
 * Runs the updater against a loopback HTTPS site whose feeds are signed with a key made for the
 * test, and checks its parts on plain values and files. In the site tests a release is packed, its
 * checksum line is built from the packed file, and the list is published with its signature; only
 * then does a look-up or a check read it. Installing checks run in a child process, because the
 * updater remembers for the rest of a run what it installed or failed to install. What the child
 * found comes back through a file, and the parent then looks at the program file and its siblings.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <thread>

#include "feed_signer.h"
#include "https_site.h"
#include "lib/install.h"
#include "test_support.h"
#include "text/base64.h"
#include "update/update_feed.h"
#include "update/update_install.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::HttpsSite;
using test::read_file;
using test::TempDir;
using test::write_file;

constexpr std::string_view marker_line = test::test_marker_line;

// A feed on the loopback site, signed with a key made for the test.
class UpdateFeedSite : public testing::Test {
protected:
    // Both feeds point at the same site but nothing is published yet, so a feed that a test leaves
    // alone answers with a curl error. Several tests rely on that for the beta feed.
    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on with
        // URLs of a site that is not there.
        ASSERT_TRUE(site_.running()) << "the local HTTPS site did not start";
        feeds_.stable = site_.url("/korvelin/updates/");
        feeds_.beta = site_.url("/korvelin/beta/");
        feeds_.public_key = signer_.public_key();
        feeds_.marker_line = std::string(marker_line);
        fs::create_directories(install_);
        write_file(program_, "#!/bin/sh\necho old\n");
        fs::permissions(program_, fs::perms::owner_all);
    }

    std::string sign(std::string_view message) const { return signer_.sign(message); }

    // The folder has to match the URLs set in SetUp: "updates" is served as the stable feed,
    // "beta" as the beta feed.
    fs::path feed_dir(std::string_view feed = "updates") const { return site_.www() / "korvelin" / feed; }

    // The checksum list and its signature (over the marker line and the list, as signed).
    void publish(const std::string& list, std::string_view feed = "updates", std::string signature = {}) {
        write_file(feed_dir(feed) / "SHA256SUMS.txt", list);
        // With no signature given, the list is signed correctly. A given one is written unchanged,
        // which lets a test publish "broken" or a signature over the wrong bytes. Both files are
        // replaced on each call, so a later publish repairs an earlier bad one.
        write_file(feed_dir(feed) / "SHA256SUMS.update.sig",
                   signature.empty() ? sign(std::string(marker_line) + list) + "\n" : signature);
    }

    // Korvelin-<version>-linux-x64.tar.gz with <stem>/korvelin (or another name inside).
    std::string release_tar(const std::string& version, const std::string& program, std::string_view feed = "updates",
                            const char* inner = "korvelin") {
        const std::string stem = "Korvelin-" + version + "-linux-x64";
        // One source tree for each version, so that the archive of 3.3.1 cannot pick up files
        // packed for 3.3.0.
        const fs::path source = dir_ / ("src-" + version);
        write_file(source / stem / inner, program);
        fs::permissions(source / stem / inner, fs::perms::owner_all);
        const std::string name = stem + ".tar.gz";
        fs::create_directories(feed_dir(feed));
        // With -C, tar changes into the source tree first, so the entries begin with the stem
        // folder and not with the path of the temporary folder.
        const std::string command = "tar -czf '" + (feed_dir(feed) / name).string() + "' -C '" + source.string() +
                                    "' " + stem;
        EXPECT_EQ(std::system(command.c_str()), 0);
        return name;
    }

    // Hashes the file as it lies on the site, so it has to be there before this is called. The
    // result has the form sha256sum writes: digest, two spaces, name.
    std::string line_for(const std::string& name, std::string_view feed = "updates") const {
        return sha256_hex(read_file(feed_dir(feed) / name)) + "  " + name + "\n";
    }

    UpdateTarget target(const char* kind = "tar.gz") const {
        UpdateTarget t;
        t.program_file = program_;
        t.kind = kind;
        return t;
    }

    // The check runs in a child: a process installs at most one update. Its result as text.
    std::string check_in_child(bool prereleases = false, const UpdateTarget* given = nullptr, int times = 1,
                               const std::function<void()>& between = {}) {
        const fs::path out = dir_ / "result.txt";
        // A copy is taken here, so the default target outlives this statement and the child can
        // use it by reference.
        const UpdateTarget chosen = given ? *given : target();
        const int code = test::run_in_child([&] {
            std::string text;
            for (int i = 0; i < times; ++i) {
                // Runs only ahead of the second and later checks: with times at 2 it is called
                // once, between the two.
                if (i > 0 && between) between();
                const UpdateCheckResult result =
                    check_and_install_update(chosen, prereleases, UpdateInstall{feeds_, record_, {}});
                // Three outcomes, one line each: an error, a successful check without an update
                // ("none"), and the installed version. The outer result tells failure from
                // success, the inner optional tells whether anything was installed.
                text += result ? (*result ? "installed " + **result : std::string("none")) : "error " + result.error();
                text += "\n";
            }
            // The child's memory is gone once it ends, so the text has to go through a file in the
            // shared temporary folder.
            write_file(out, text);
            return 0;
        });
        EXPECT_EQ(code, 0);
        return read_file(out);
    }

    // The .old sibling is left out on purpose of the question asked here: after a successful swap
    // it holds the previous version and is expected to exist.
    bool leftovers() const {
        const UpdatePaths paths = update_paths(program_);
        return fs::exists(paths.next) || fs::exists(paths.unpack);
    }

    // Declared first because the site and the paths below are initialised from it. Members are
    // destroyed in reverse order, so the site ends before its folder does.
    TempDir dir_{"kvn-update"};
    HttpsSite site_{dir_.path()};
    test::FeedSigner signer_;
    UpdateFeeds feeds_;
    fs::path install_ = dir_ / "bin";
    fs::path program_ = install_ / "korvelin";
    fs::path record_ = dir_ / "config" / "update-ordner.txt";
};

// The pattern is the end a file name must have, and the version is what stands between the fixed
// start of the name and that end. Spaces, a tab, a carriage return and leading stars around the
// name are accepted. A digest of 63 or 65 characters, a g among the hex digits, a version starting
// with v, an empty version part or a missing name gives no entry.
TEST(UpdateFeed, ChecksumLines) {
    const std::string hex(64, 'a');
    const struct {
        std::string_view pattern;
        std::string line;
        std::optional<std::string> version;
    } cases[] = {
        {"-linux-x64.AppImage", hex + "  *Korvelin-3.3.0-linux-x64.AppImage", "3.3.0"},
        {"-linux-x64.tar.gz", hex + "  *Korvelin-3.3.0-linux-x64.AppImage", {}},
        {"-linux-x64.tar.gz", hex + " Korvelin-3.3.0-linux-x64.tar.gz\r", "3.3.0"},
        {"-linux-x64.tar.gz", "  " + hex + "\t**Korvelin-10.0-linux-x64.tar.gz  ", "10.0"},
        {"-linux-x64.tar.gz", hex + "  Korvelin-v3.3.0-linux-x64.tar.gz", {}},
        {"-linux-x64.tar.gz", hex + "  Korvelin--linux-x64.tar.gz", {}},
        {"-linux-x64.tar.gz", hex + "  Korvelin-3..3-linux-x64.tar.gz", {}},
        {"-linux-x64.tar.gz", hex + "  Other-3.3.0-linux-x64.tar.gz", {}},
        {"-linux-x64.tar.gz", hex + "  Korvelin-3.3.0-linux-arm64.tar.gz", {}},
        {"-linux-x64.tar.gz", hex.substr(1) + "  Korvelin-3.3.0-linux-x64.tar.gz", {}},
        {"-linux-x64.tar.gz", hex + "a  Korvelin-3.3.0-linux-x64.tar.gz", {}},
        {"-linux-x64.tar.gz", hex.substr(1) + "g  Korvelin-3.3.0-linux-x64.tar.gz", {}},
        {"-linux-x64.tar.gz", hex, {}},
    };
    for (const auto& c : cases) {
        const auto entry = parse_checksum_line(c.pattern, c.line);
        // Compared as optionals, so one expectation covers both a line that must be refused and a
        // version that must be read exactly.
        EXPECT_EQ(entry ? std::optional(entry->version) : std::nullopt, c.version) << c.line;
    }
    // Upper-case hex digits are accepted, and the digest comes back in lower case.
    const auto upper = parse_checksum_line("-linux-x64.tar.gz", std::string(64, 'A') + "  Korvelin-3.3.0-linux-x64.tar.gz");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->digest, hex);
    EXPECT_EQ(upper->file_name, "Korvelin-3.3.0-linux-x64.tar.gz");
}

// Surrounding spaces and a single leading v are dropped, and zero parts at the end do not count:
// 3.2.0 equals 3.2, while 0.0 keeps one zero. A part may go up to 18446744073709551615, the
// largest unsigned 64-bit number; one more is refused instead of wrapping round to 0.
TEST(UpdateFeed, Versions) {
    EXPECT_EQ(parse_version(" v3.2.0 "), (VersionNumber{3, 2}));
    EXPECT_EQ(parse_version("0.0"), (VersionNumber{0}));
    EXPECT_EQ(parse_version("18446744073709551615"), (VersionNumber{18446744073709551615u}));
    for (const std::string_view bad : {"", "3.", ".3", "3..2", "+3", "-3", "3.2a", "18446744073709551616", "vv3"}) {
        EXPECT_EQ(parse_version(bad), std::nullopt) << bad;
    }
    const struct {
        std::string_view a, b;
        bool newer;
    } pairs[] = {{"3.2.10", "3.2.9", true}, {"3.3", "3.2.8", true},   {"3.2.8.1", "3.2.8", true},
                 {"3.2.8.0", "3.2.8", false}, {"3.2.8", "3.2.8", false}, {"3.2.7", "3.2.8", false},
                 {"x", "3.2.8", false},     {"3.2.9", "x", false}};
    for (const auto& p : pairs) EXPECT_EQ(version_newer(p.a, p.b), p.newer) << p.a << " " << p.b;

    const auto release = [](const char* feed, const char* version) {
        return FeedRelease{feed, ReleaseEntry{version, version, ""}};
    };
    // Called without a bar, the choice is made against the running version 3.2.8, so neither entry
    // is newer.
    EXPECT_FALSE(newest_release({release("s", "3.2.8"), release("b", "3.2.8.0")}));
    // On equal versions the earlier entry wins. The order of the list therefore decides which feed
    // a release comes from.
    EXPECT_EQ(newest_release({release("s", "3.2.9"), release("b", "3.2.9"), release("b", "3.2.8")})->feed, "s");
    EXPECT_EQ(newest_release({release("s", "3.2.9"), release("b", "3.3")})->feed, "b");
}

// A program file replaced from outside while this version runs raises the bar to its version.
TEST(UpdateFeed, TheBarIsTheNewerOfTheRunningAndTheInstalledVersion) {
    TempDir dir("kvn-update-bar");
    // The marker is put together here: written whole, it would stand in this test program's own
    // file, where the install tests look for the program's version.
    const auto carrying = [](const char* version) {
        // The literal is split after \x7f because a hex escape takes in every hex digit that
        // follows, and the E of ELF is one. The text after the semicolon shows that reading stops
        // at the end of the version.
        return "\x7f" "ELF " + std::string(version_marker_key) + version + "; rest";
    };
    // A missing file, a file without a marker and an older marker leave the bar at the running
    // version: the file can raise the bar but not lower it.
    const struct {
        std::optional<std::string> content;  // none: no program file
        const char* bar;
    } cases[] = {{std::nullopt, "3.2.8"},
                 {"no marker", "3.2.8"},
                 {carrying("3.1.0"), "3.2.8"},
                 {carrying("3.2.8"), "3.2.8"},
                 {carrying("3.4.0"), "3.4.0"}};
    for (const auto& c : cases) {
        const fs::path program = dir / "korvelin";
        // Clears what the previous case wrote, so a case without content really meets a missing
        // file. Removing a file that does not exist is no error here.
        fs::remove(program);
        if (c.content) write_file(program, *c.content);
        EXPECT_EQ(update_bar(UpdateTarget{program, "linux", "x64", "tar.gz"}), c.bar) << c.content.value_or("none");
    }
    const auto release = [](const char* version) { return FeedRelease{"s", ReleaseEntry{version, version, ""}}; };
    // 3.3.1 is newer than the running version but below the bar, and 3.4.0 only equals it, so
    // nothing is offered; 3.5.0 is above it and wins.
    EXPECT_FALSE(newest_release({release("3.3.1"), release("3.4.0")}, "3.4.0"));
    EXPECT_EQ(newest_release({release("3.3.1"), release("3.5.0")}, "3.4.0")->entry.version, "3.5.0");
}

TEST(UpdateFeed, TargetsOfProgramFiles) {
    // A folder named exactly "target" in the path, or as its last part, means no update target.
    // The name is compared whole, so "targets" below does not match.
    EXPECT_FALSE(detect_update_target("/work/target/release/korvelin", std::nullopt));
    EXPECT_FALSE(detect_update_target("/home/a/target", std::nullopt));
    EXPECT_EQ(detect_update_target("/home/a/targets/korvelin", std::nullopt)->kind, "tar.gz");
    // The file name alone does not make an AppImage: the kind follows from the second argument,
    // and without it the same path counts as a tar.gz installation.
    const fs::path image = "/home/a/Korvelin-3.2.8-linux-x64.AppImage";
    EXPECT_EQ(detect_update_target(image, image)->kind, "AppImage");
    EXPECT_EQ(detect_update_target(image, std::nullopt)->kind, "tar.gz");
}

TEST_F(UpdateFeedSite, OnlyAListSignedAfterTheMarkerIsTrusted) {
    const std::string list = line_for(release_tar("3.3.0", "new"));
    const std::string key = feeds_.public_key;
    // White space around the signature text is ignored, as the two spaces in front and the line
    // break behind show.
    EXPECT_TRUE(checksums_signed(list, "  " + sign(std::string(marker_line) + list) + "\n", key, marker_line));
    const std::string signature = sign(std::string(marker_line) + list);
    EXPECT_FALSE(checksums_signed(list, sign(list), key, marker_line)) << "signed without the marker";
    std::string changed = list;
    // Position 10 lies inside the digest of the first line. Choosing between a and b guarantees
    // that the character really changes.
    changed[10] = changed[10] == 'a' ? 'b' : 'a';
    EXPECT_FALSE(checksums_signed(changed, signature, key, marker_line));
    const std::string raw = *decode_base64(signature);
    // The raw signature has 64 bytes; here it is one byte short, and in the next line one byte too
    // long. Both are encoded as valid base64, so the length alone is at fault.
    EXPECT_FALSE(checksums_signed(list, encode_base64(raw.substr(0, 63)), key, marker_line));
    EXPECT_FALSE(checksums_signed(list, encode_base64(raw + "x"), key, marker_line));
    EXPECT_FALSE(checksums_signed(list, signature, encode_base64(std::string(32, '\0')), marker_line));
    // Dropping four base64 characters drops three bytes, so a 32-byte key decodes to 29 bytes and
    // is refused.
    EXPECT_FALSE(checksums_signed(list, signature, key.substr(4), marker_line));

    // Over the wire: a bad signature ends the check before anything else is read.
    publish(list, "updates", sign(list));
    UpdateTarget t = target();
    EXPECT_EQ(fetch_signed_checksums(t, *feeds_.stable, feeds_).error(), "Signatur der Prüfsummen ungültig");
    // Published with a correct signature, so the check gets past it and fails on the bytes that
    // are not valid UTF-8.
    publish("\xff\xfe not text\n");
    EXPECT_EQ(fetch_signed_checksums(t, *feeds_.stable, feeds_).error(), "Prüfsummen nicht lesbar");
    std::filesystem::remove(feed_dir() / "SHA256SUMS.update.sig");
    const auto missing = fetch_signed_checksums(t, *feeds_.stable, feeds_);
    ASSERT_FALSE(missing);
    // Only the start of the message is compared, because the rest is curl's own wording.
    EXPECT_TRUE(missing.error().starts_with(*feeds_.stable + "SHA256SUMS.update.sig: curl: ")) << missing.error();
}

TEST_F(UpdateFeedSite, TheNewestLineOfAFeedWins) {
    const std::string a = std::string(64, '1') + "  Korvelin-3.3.0-linux-x64.tar.gz\n";
    const std::string b = std::string(64, '2') + "  Korvelin-3.3.1-linux-x64.tar.gz\n";
    const std::string b2 = std::string(64, '3') + "  Korvelin-3.3.1-linux-x64.tar.gz\n";
    const std::string image = std::string(64, '4') + "  Korvelin-9.0-linux-x64.AppImage\n";
    // The digests are made up and merely tell the lines apart. 3.3.1 wins before or after 3.3.0;
    // of two lines for 3.3.1 the first is kept, hence the digest of twos. The AppImage line with
    // 9.0 does not count for a tar.gz target.
    for (const std::string& list : {a + b, b + a, image + b + b2}) {
        publish(list);
        const auto answer = fetch_signed_checksums(target(), *feeds_.stable, feeds_);
        ASSERT_TRUE(answer) << answer.error();
        EXPECT_EQ(std::get<ReleaseEntry>(*answer).digest, std::string(64, '2'));
    }
    publish(image);
    // A correctly signed list without a line for this kind of target is an answer of its own, not
    // an error.
    EXPECT_TRUE(std::holds_alternative<NoRelease>(*fetch_signed_checksums(target(), *feeds_.stable, feeds_)));
}

TEST_F(UpdateFeedSite, LookupSkipsFailingFeedsAndComparesWithTheRunningVersion) {
    publish(std::string(64, '1') + "  Korvelin-3.2.8.0-linux-x64.tar.gz\n");
    EXPECT_EQ(lookup_newer_version(target(), true, feeds_), std::nullopt);
    publish(std::string(64, '1') + "  Korvelin-3.2.9-linux-x64.tar.gz\n", "beta");
    // The newer version stands only in the beta feed, which counts only when pre-releases are
    // asked for.
    EXPECT_EQ(lookup_newer_version(target(), false, feeds_), std::nullopt);
    EXPECT_EQ(lookup_newer_version(target(), true, feeds_), "3.2.9");
    // The stable list now fails its signature check, yet the version from the beta feed is still
    // found.
    publish(std::string(64, '1') + "  Korvelin-3.2.9-linux-x64.tar.gz\n", "updates", "broken");
    EXPECT_EQ(lookup_newer_version(target(), true, feeds_), "3.2.9");
}

TEST_F(UpdateFeedSite, AWithdrawnReleaseIsForgottenOnlyWhenEveryFeedSaysSo) {
    const std::string newer = std::string(64, '1') + "  Korvelin-3.2.9-linux-x64.tar.gz\n";
    const std::string older = std::string(64, '1') + "  Korvelin-3.2.7-linux-x64.tar.gz\n";
    const auto lookup = [&] { return lookup_newer_version(target(), true, feeds_); };
    // These checks run in this process and not in a child. That works because at each call no feed
    // offers anything newer, so nothing is installed.
    const auto check = [&] { return check_and_install_update(target(), true, UpdateInstall{feeds_, {}, {}}); };
    // The known newer version is kept for the whole process, so an earlier test may have left one
    // behind.
    forget_newer_version();
    publish(newer);
    publish(older, "beta");
    ASSERT_EQ(lookup(), "3.2.9");
    // A feed that fails or cannot be trusted says nothing about what it offers.
    publish(older, "updates", "broken");
    EXPECT_EQ(lookup(), std::nullopt);
    // One feed that answers is enough for the check to succeed, but not enough to forget 3.2.9:
    // the failing stable feed may still offer it.
    const UpdateCheckResult partly = check();
    ASSERT_TRUE(partly) << "the beta feed answered";
    EXPECT_EQ(*partly, std::nullopt);
    EXPECT_EQ(known_newer_version(), "3.2.9");
    // Now both feeds carry a valid signature and offer 3.2.7 at most, so the remembered version is
    // dropped.
    publish(older);
    const UpdateCheckResult none = check();
    ASSERT_TRUE(none) << none.error();
    EXPECT_EQ(*none, std::nullopt);
    EXPECT_EQ(known_newer_version(), std::nullopt) << "the check found nothing newer";
    publish(newer);
    ASSERT_EQ(lookup(), "3.2.9");
    publish(older);
    EXPECT_EQ(lookup(), std::nullopt);
    EXPECT_EQ(known_newer_version(), std::nullopt) << "the look-up found nothing newer";
}

TEST_F(UpdateFeedSite, AGoodReleaseIsSwappedInAndOnlyOnce) {
    const std::string name = release_tar("3.3.0", "#!/bin/sh\necho new\n");
    // The swap has to replace an .old file that is already there; further down it holds the
    // program that was just replaced.
    write_file(update_paths(program_).old, "left by an earlier update");
    publish(line_for(name));
    // A second check of the same run returns the installed version without a download.
    EXPECT_EQ(check_in_child(false, nullptr, 2, [&] { fs::remove(feed_dir() / name); }),
              "installed 3.3.0\ninstalled 3.3.0\n");
    EXPECT_EQ(read_file(program_), "#!/bin/sh\necho new\n");
    // The execute bit has to survive packing and unpacking, or the new program could not be
    // started.
    EXPECT_NE(fs::status(program_).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(read_file(update_paths(program_).old), "#!/bin/sh\necho old\n");
    EXPECT_FALSE(leftovers());
    EXPECT_EQ(read_update_record(record_).size(), 3u);
}

TEST_F(UpdateFeedSite, TwoChecksAtOnceInstallOnce) {
    publish(line_for(release_tar("3.3.0", "new")));
    const fs::path out = dir_ / "both.txt";
    // Both threads share the state of one child process, and that process ends afterwards, so the
    // installation does not affect other tests.
    ASSERT_EQ(test::run_in_child([&] {
                  std::string first, second;
                  std::thread other([&] {
                      auto r = check_and_install_update(target(), false, UpdateInstall{feeds_, {}, {}});
                      second = r && *r ? **r : "?";
                  });
                  auto r = check_and_install_update(target(), false, UpdateInstall{feeds_, {}, {}});
                  first = r && *r ? **r : "?";
                  // The other thread writes its result into a local variable, so it has to end
                  // before that is read.
                  other.join();
                  // The .old file shows how often the swap ran: a second swap would have moved
                  // "new" there, while one swap leaves the old script.
                  write_file(out, first + " " + second + " " + read_file(update_paths(program_).old));
                  return 0;
              }),
              0);
    EXPECT_EQ(read_file(out), "3.3.0 3.3.0 #!/bin/sh\necho old\n");
}

TEST_F(UpdateFeedSite, AnAppImageReleaseIsWrittenAsAnExecutable) {
    const std::string name = "Korvelin-3.4-linux-x64.AppImage";
    // HTTP carries no file mode, so the execute bit expected below has to be set by the
    // installation itself.
    write_file(feed_dir() / name, "#!/bin/sh\necho image\n");
    publish(line_for(name));
    const UpdateTarget image = target("AppImage");
    EXPECT_EQ(check_in_child(false, &image), "installed 3.4\n");
    EXPECT_EQ(read_file(program_), "#!/bin/sh\necho image\n");
    EXPECT_NE(fs::status(program_).permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(UpdateFeedSite, BadDownloadsLeaveTheOldVersion) {
    const std::string old_program = read_file(program_);
    // Run after the failures below: the program is unchanged, no .old copy was made, and neither
    // the download nor the unpack folder is left.
    const auto untouched = [&] {
        EXPECT_EQ(read_file(program_), old_program);
        EXPECT_FALSE(fs::exists(update_paths(program_).old));
        EXPECT_FALSE(leftovers());
    };
    const std::string name = release_tar("3.3.0", "new");
    const std::string good_line = line_for(name);

    // Signed without the marker line, so the check ends at the signature and the archive plays no
    // part.
    publish(good_line, "updates", sign(good_line));
    EXPECT_EQ(check_in_child(), "error Signatur der Prüfsummen ungültig\n");
    untouched();

    // A wrong digest blocks the release for the rest of the run.
    publish(std::string(64, 'f') + "  " + name + "\n");
    // Two checks in one child: the first compares the digest and fails, the second refuses 3.3.0
    // at once. Each later call starts a new child without that memory, which is why 3.3.0 can be
    // tried again below.
    EXPECT_EQ(check_in_child(false, nullptr, 2),
              "error Prüfsumme von " + name + " stimmt nicht\n"
              "error 3.3.0 ließ sich nicht einspielen, nächster Versuch nach einem Neustart\n");
    untouched();

    publish(good_line);
    // The file beside the archive tells the site to cut the transfer short. The error then comes
    // from curl and not from the digest comparison.
    write_file(feed_dir() / (name + ".truncate"), "");
    const std::string cut = check_in_child();
    EXPECT_TRUE(cut.starts_with("error " + *feeds_.stable + name + ": curl: ")) << cut;
    untouched();
    fs::remove(feed_dir() / (name + ".truncate"));

    // Digest and signature are right this time, but the program has another name inside the
    // archive. The failure comes only after unpacking, so the unpack folder has to be cleared away
    // as well.
    const std::string wrong = release_tar("3.3.1", "new", "updates", "programm");
    publish(line_for(wrong));
    const std::string missing = update_paths(program_).unpack.string() + "/Korvelin-3.3.1-linux-x64/korvelin";
    EXPECT_EQ(check_in_child(), "error " + wrong + ": " + missing + " fehlt im Archiv\n");
    untouched();

    // The listed version is the running one. No such archive lies on the site, so "none" also
    // shows that no download was tried.
    publish(std::string(64, '0') + "  Korvelin-3.2.8-linux-x64.tar.gz\n");
    EXPECT_EQ(check_in_child(), "none\n");
}

TEST_F(UpdateFeedSite, AFolderThatCannotBeWrittenFailsBeforeTheDownload) {
    publish(line_for(release_tar("3.3.0", "new")));
    // Without write permission on the folder no sibling can be created in it, whatever the mode of
    // the program file.
    fs::permissions(install_, fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path out = dir_ / "result.txt";
    // Root passes over permission bits, so the check has to run as an ordinary user to meet the
    // refusal.
    const int code = test::run_unprivileged(
        [&] {
            auto result = check_and_install_update(target(), false, UpdateInstall{feeds_, {}, {}});
            write_file(out, result ? "ok" : result.error());
            return 0;
        },
        {dir_.path(), install_, program_});
    ASSERT_EQ(code, 0);
    EXPECT_EQ(read_file(out), update_paths(program_).next.string() + " nicht beschreibbar: Permission denied");
}

TEST_F(UpdateFeedSite, PreReleasesComeAfterTheStableFeed) {
    publish(line_for(release_tar("3.3.0", "stable")));
    // The beta feed was never published. Its failure goes to the log and does not stop the stable
    // release from being installed.
    const std::string log = test::logged([&] { EXPECT_EQ(check_in_child(true), "installed 3.3.0\n"); });
    EXPECT_NE(log.find("Update: Vorabversion: " + *feeds_.beta + "SHA256SUMS.txt: curl: "), std::string::npos) << log;
    fs::remove_all(feed_dir());
    // With both feeds failing, the check itself fails and joins both messages, the stable feed's
    // first.
    const std::string both = check_in_child(true);
    EXPECT_TRUE(both.starts_with("error " + *feeds_.stable + "SHA256SUMS.txt: curl: ")) << both;
    EXPECT_NE(both.find("; Vorabversion: " + *feeds_.beta + "SHA256SUMS.txt: curl: "), std::string::npos) << both;
}

TEST(UpdateFiles, SiblingPathsSwapAndRestore) {
    // The siblings replace the .AppImage ending only, so the dots inside 3.2.8 stay. A name
    // without an ending just gets one added, and the leading dot of .korvelin is not taken for the
    // start of an ending.
    const UpdatePaths image = update_paths("/a/Korvelin-3.2.8-linux-x64.AppImage");
    EXPECT_EQ(image.next, "/a/Korvelin-3.2.8-linux-x64.new");
    EXPECT_EQ(image.old, "/a/Korvelin-3.2.8-linux-x64.old");
    EXPECT_EQ(image.unpack, "/a/Korvelin-3.2.8-linux-x64.update");
    EXPECT_EQ(update_paths("/a/korvelin").next, "/a/korvelin.new");
    EXPECT_EQ(update_paths("/a/.korvelin").old, "/a/.korvelin.old");

    TempDir dir;
    const fs::path program = dir / "korvelin";
    const UpdatePaths paths = update_paths(program);
    write_file(program, "one");
    // With no .old file there is nothing to go back to, and the program file must stay as it is.
    EXPECT_EQ(restore_previous_version(program).error(), paths.old.string() + " fehlt");
    EXPECT_EQ(read_file(program), "one");

    // A swap that fails leaves the program file and no copy beside it.
    EXPECT_FALSE(swap_in_new_version(program, dir / "missing.new"));
    EXPECT_EQ(read_file(program), "one");
    EXPECT_FALSE(fs::exists(paths.old));

    write_file(paths.next, "two");
    ASSERT_TRUE(swap_in_new_version(program, paths.next));
    EXPECT_EQ(read_file(program), "two");
    EXPECT_EQ(read_file(paths.old), "one");
    EXPECT_FALSE(fs::exists(paths.next));

    // Puts a stale .new file in place: restoring has to clear it away as well as move "one" back.
    write_file(paths.next, "leftover");
    ASSERT_TRUE(restore_previous_version(program));
    EXPECT_EQ(read_file(program), "one");
    EXPECT_FALSE(fs::exists(paths.old));
    EXPECT_FALSE(fs::exists(paths.next));
}

TEST(UpdateFiles, TheProgramFileNeverGoesMissingDuringASwap) {
    TempDir dir;
    const fs::path program = dir / "korvelin";
    write_file(program, "old");
    // Shared with the watcher thread, hence atomic: done ends its loop, missing counts the moments
    // at which the program file was not there.
    std::atomic<bool> done{false};
    std::atomic<int> missing{0};
    std::thread watcher([&] {
        while (!done) {
            std::error_code error;
            // The overload with an error code does not throw; an exception leaving the thread
            // would end the whole test program. A failed query returns false and so counts as
            // missing too.
            if (!fs::exists(program, error)) ++missing;
        }
    });
    // Each round ends with the restore, so the next one starts again from "old" without an .old
    // file. Repeating it gives the watcher many chances to hit a gap.
    for (int i = 0; i < 300; ++i) {
        write_file(update_paths(program).next, std::to_string(i));
        ASSERT_TRUE(swap_in_new_version(program, update_paths(program).next));
        ASSERT_TRUE(restore_previous_version(program));
    }
    // Has to come before the join, because the watcher loops until it sees the flag.
    done = true;
    watcher.join();
    EXPECT_EQ(missing.load(), 0);
}

TEST(UpdateFiles, RecordedLeftoversAloneAreRemoved) {
    TempDir dir;
    const fs::path record = dir / "config/update-ordner.txt";
    write_file(dir / "korvelin.old", "ours");
    // A folder under one of the updater's own names that was never recorded: the name alone must
    // not be enough to delete it.
    write_file(dir / "korvelin.new/x", "the user's");
    fs::create_directories(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", dir / "korvelin.update");
    write_file(dir / "elsewhere/keep", "k");
    record_update_leftovers(record, {dir / "korvelin.old", dir / "korvelin.update"});
    // Recording a path a second time adds no entry, so two remain.
    record_update_leftovers(record, {dir / "korvelin.old"});
    EXPECT_EQ(read_update_record(record).size(), 2u);
    EXPECT_FALSE(remove_recorded_leftover(dir / "korvelin.new", record));
    EXPECT_TRUE(fs::exists(dir / "korvelin.new/x"));
    EXPECT_TRUE(remove_recorded_leftover(dir / "korvelin.old", record));
    EXPECT_TRUE(remove_recorded_leftover(dir / "korvelin.update", record));
    EXPECT_TRUE(fs::exists(dir / "elsewhere/keep")) << "a link is removed itself, never its target";
    // The record file goes away with its last entry.
    EXPECT_FALSE(fs::exists(record));
}

TEST(UpdateFiles, CleanupNowOrLater) {
    TempDir dir;
    write_file(dir / "korvelin.old", "x");
    // With true the file is removed before the call returns, and the result says so. With false,
    // further down, the removal is left for later and the call returns false.
    EXPECT_TRUE(spawn_update_cleanup(dir / "korvelin.old", {}, true));
    EXPECT_FALSE(fs::exists(dir / "korvelin.old"));
    write_file(dir / "later.old", "x");
    write_file(dir / "replaced.old", "x");
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    // Scheduled 100 ms before later.old. Once later.old is gone, the time for this file has passed
    // as well, so finding it at the end means it was spared and not merely still waiting.
    EXPECT_FALSE(spawn_update_cleanup(dir / "replaced.old", {}, false, until - std::chrono::milliseconds(100)));
    EXPECT_FALSE(spawn_update_cleanup(dir / "later.old", {}, false, until));
    EXPECT_TRUE(fs::exists(dir / "later.old")) << "kept while the watcher may still need it";
    // An update installed meanwhile puts the version it replaced under the same name.
    write_file(dir / "next.old", "y");
    // The rename puts a different file under the scheduled name, so the path is the same but the
    // file is not.
    fs::rename(dir / "next.old", dir / "replaced.old");
    // A generous limit for slow machines; normally the loop ends as soon as the file is gone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fs::exists(dir / "later.old") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(fs::exists(dir / "later.old"));
    // Shows that the file was not removed before its time.
    EXPECT_GE(std::chrono::steady_clock::now(), until);
    EXPECT_TRUE(fs::exists(dir / "replaced.old")) << "only the file seen when it was scheduled is removed";
}

}  // namespace
}  // namespace kvn
