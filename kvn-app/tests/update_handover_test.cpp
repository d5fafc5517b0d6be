/*
 * Checks what a program start does with the traces of an update. hand_over_update takes the
 * switches, the program file and a record of leftovers, removes what the record lists, and reports
 * whether the news is due and which status applies. Installation lays these files out in a
 * temporary folder; make() creates a leftover and record_paths() lists it, two separate steps
 * because an unlisted file must survive. A watched start holds the previous version back until
 * end_update_watch or the next start removes it. The last test covers the report of a crashed
 * update.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "report/crash_report.h"
#include "start/update_handover.h"
#include "test_support.h"
#include "update/update_install.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

struct Installation {
    // Has to stay the first member: program and record are initialised from it.
    test::TempDir dir;
    fs::path program = dir / "bin/korvelin";
    fs::path record = dir / "config" / std::string(update_record_name);

    // Creates the record's folder but no record, so a test that lists nothing starts without one.
    Installation() {
        test::write_file(program, "new version");
        fs::create_directories(record.parent_path());
    }
    // Works on a copy, since replace_extension changes its own object. It adds the dot itself, so
    // "new" gives P.new.
    fs::path beside(const char* extension) const { return fs::path(program).replace_extension(extension); }
    // P.update is a folder, P.new and P.old are program files.
    fs::path make(const char* extension) const {
        // For "update" the returned path is the file inside the folder, so an exists() check on it
        // also notices lost contents.
        const fs::path made = std::string_view(extension) == "update" ? beside(extension) / "inhalt.txt" : beside(extension);
        test::write_file(made, "x");
        return made;
    }
    // The listed paths need not exist. Writing goes through record_update_leftovers, so the tests
    // read back the same format that function writes.
    void record_paths(std::initializer_list<const char*> extensions) const {
        std::vector<fs::path> paths;
        for (const char* extension : extensions) paths.push_back(beside(extension));
        record_update_leftovers(record, paths);
    }
};

std::vector<std::string> args(std::initializer_list<std::string> rest) {
    std::vector<std::string> all{"korvelin"};
    all.insert(all.end(), rest);
    return all;
}

// A file named like an updater's leftover that the updater never created is the user's.
TEST(UpdateHandover, RemovesOnlyWhatTheUpdaterRecorded) {
    Installation setup;
    std::vector<fs::path> made;
    for (const char* name : {"new", "update", "old"}) made.push_back(setup.make(name));
    // No record exists yet, so all three leftovers stay, and P.old on disk is not enough to
    // announce anything.
    const auto untouched = hand_over_update(args({}), setup.program, setup.record);
    for (const auto& path : made) EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(untouched.removed.empty());
    EXPECT_FALSE(untouched.show_whats_new);

    setup.record_paths({"new", "old"});
    const auto done = hand_over_update(args({}), setup.program, setup.record);
    EXPECT_FALSE(fs::exists(setup.beside("new")));
    EXPECT_FALSE(fs::exists(setup.beside("old")));
    EXPECT_TRUE(fs::exists(setup.beside("update") / "inhalt.txt"));
    EXPECT_EQ(done.removed.size(), 2u);
    EXPECT_TRUE(done.show_whats_new);  // the previous version went away now
    EXPECT_FALSE(fs::exists(setup.record)) << "an emptied record stays behind";
}

// The watcher may still put the previous version back when the new one crashes.
TEST(UpdateHandover, AWatchedUpdateKeepsThePreviousVersionForTheWatch) {
    Installation setup;
    setup.make("old");
    setup.make("new");
    setup.record_paths({"new", "old"});
    // Both files are recorded, yet only P.new goes: --update-watched holds P.old back, and
    // restore_previous_version below needs it.
    const auto result = hand_over_update(args({"--update-watched", "--update-version=3.2.8"}), setup.program, setup.record);
    EXPECT_TRUE(result.show_whats_new);
    EXPECT_TRUE(result.cleanup_started);
    EXPECT_TRUE(fs::exists(setup.beside("old")));
    EXPECT_FALSE(fs::exists(setup.beside("new")));
    EXPECT_TRUE(restore_previous_version(setup.program)) << "the roll-back still finds it";
}

// A restart soon after the watched one, before the delayed removal, finds nothing left to
// announce.
TEST(UpdateHandover, TheEndOfAWatchedRunTakesThePreviousVersionAlong) {
    Installation setup;
    setup.make("old");
    setup.record_paths({"old"});
    const auto watched = hand_over_update(args({"--update-watched"}), setup.program, setup.record);
    ASSERT_TRUE(watched.show_whats_new);
    // Takes the result of the watched start, so a caller has to keep that result until its run
    // ends. Afterwards both P.old and the record are gone, which leaves the restart below no news.
    end_update_watch(watched, setup.record);
    EXPECT_FALSE(fs::exists(setup.beside("old")));
    EXPECT_FALSE(fs::exists(setup.record));
    EXPECT_FALSE(hand_over_update(args({"--restarted"}), setup.program, setup.record).show_whats_new);

    // An unwatched run keeps nothing back for its end.
    setup.make("old");
    setup.record_paths({"old"});
    EXPECT_FALSE(hand_over_update(args({}), setup.program, setup.record).kept_for_watcher);
}

// A watched run killed before its end told of the update already; a version told of only
// earlier (an older one, or none) is news.
TEST(UpdateHandover, AKilledWatchedRunLeavesNothingToTellAgain) {
    Installation setup;
    const fs::path told = setup.record.parent_path() / std::string(notified_version_name);
    // The empty entry is the round without a noted version. In the second round the write replaces
    // whatever the first one left in the file.
    for (const char* earlier : {"", "3.2.7\n"}) {
        SCOPED_TRACE(earlier);
        if (*earlier) test::write_file(told, earlier);
        setup.make("old");
        setup.record_paths({"old"});
        ASSERT_TRUE(hand_over_update(args({"--update-watched"}), setup.program, setup.record).show_whats_new);
        // The watched run never reached end_update_watch, so P.old is still listed and this start
        // removes it. Elsewhere that removal counts as news; here the version was already told.
        const auto next = hand_over_update(args({"--restarted"}), setup.program, setup.record);
        EXPECT_FALSE(next.show_whats_new);
        EXPECT_FALSE(fs::exists(setup.beside("old")));
    }

    test::write_file(told, "3.2.7\n");
    setup.make("old");
    setup.record_paths({"old"});
    EXPECT_TRUE(hand_over_update(args({"--restarted"}), setup.program, setup.record).show_whats_new);
}

TEST(UpdateHandover, ARolledBackUpdateAnnouncesNothing) {
    Installation setup;
    setup.make("old");
    setup.record_paths({"old"});
    // P.old is removed here as well, but --update-blocked keeps its removal from counting as a
    // fresh update. The blocked version becomes the status instead.
    const auto result = hand_over_update(args({"--update-blocked=3.3.0", "--update-crash=Signal 11"}), setup.program,
                                         setup.record);
    EXPECT_FALSE(result.show_whats_new);
    EXPECT_FALSE(fs::exists(setup.beside("old")));
    EXPECT_EQ(update_status(), "3.3.0");
}

TEST(UpdateHandover, VersionSwitchesSetTheStatus) {
    Installation setup;
    // The switch names the version expected to run. 3.2.8 matches the program, so no status is
    // set; 3.2.9 does not, so it is logged and becomes the status.
    EXPECT_FALSE(hand_over_update(args({"--update-version=3.2.8"}), setup.program, setup.record).update_status);
    const std::string line = test::logged([&] {
        EXPECT_EQ(hand_over_update(args({"--update-version=3.2.9"}), setup.program, setup.record).update_status,
                  "3.2.9");
    });
    EXPECT_NE(line.find("Update: 3.2.9 ist laut Programm 3.2.8"), std::string::npos) << line;
    // The status also outlives the call: update_status() returns it without the result at hand.
    EXPECT_EQ(update_status(), "3.2.9");
    EXPECT_EQ(hand_over_update(args({"--update-blocked=3.3.0"}), setup.program, setup.record).update_status, "3.3.0");
    EXPECT_TRUE(hand_over_update(args({"--after-msi=3.2.8"}), setup.program, setup.record).show_whats_new);
}

TEST(UpdateHandover, WithoutAProgramFileNothingHappens) {
    Installation setup;
    setup.make("new");
    setup.record_paths({"new"});
    // Without a program file neither input counts: --after-msi=3.2.8 announces nothing, although
    // it does in the test above, and the recorded P.new stays.
    const auto result = hand_over_update(args({"--after-msi=3.2.8"}), std::nullopt, setup.record);
    EXPECT_FALSE(result.show_whats_new);
    EXPECT_TRUE(fs::exists(setup.beside("new")));
}

TEST(UpdateHandover, CrashOfTheNewVersionNeedsBothSwitches) {
    test::TempDir reports;
    // Starts as true so that the false checked below has to come from the call.
    bool told = true;
    EXPECT_EQ(test::logged([&] { told = report_update_crash(args({"--update-crash=SIGSEGV"}), true, reports.path()); }),
              "");
    EXPECT_FALSE(told);
    const std::string line = test::logged([&] {
        told = report_update_crash(args({"--update-blocked=3.3.0", "--update-crash=Signal 11"}), true, reports.path());
    });
    // The start then leaves out the marker's report of the same signal.
    EXPECT_TRUE(told);
    EXPECT_NE(line.find("Update 3.3.0 gleich nach dem Neustart abgestürzt (Signal 11), vorige Version läuft wieder"),
              std::string::npos);
    const auto stored = list_reports(reports.path());
    ASSERT_EQ(stored.size(), 1u);
    const std::string envelope = test::read_file(stored[0]);
    // The release is the blocked 3.3.0 that crashed, not the version that is running and writing
    // the report.
    EXPECT_NE(envelope.find(R"("release":"korvelin@3.3.0")"), std::string::npos) << envelope;
    EXPECT_NE(envelope.find(R"("tags":{"thread":"update"})"), std::string::npos) << envelope;
    EXPECT_NE(envelope.find(R"("mechanism":{"type":"watchdog","handled":false})"), std::string::npos) << envelope;
}

}  // namespace
}  // namespace kvn
