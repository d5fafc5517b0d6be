/*
 * Builds small zip archives with Python and checks what archive_summary reports about them: a
 * state, totals for files, folders, entries and unpacked bytes, and a limited list of rows. The
 * tests cover explicit and implied folders, the row limit, and input that must come back as
 * Absent. The last one compares rows and totals with the output of zipinfo, which works as an
 * independent reader of the same archive.
 */
#include "preview/archive_summary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "preview_peer.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Writes an archive with Python's zipfile: each member "name" or "name=size" (that many bytes).
fs::path make_zip(const TempDir& dir, const std::string& name, const std::vector<std::string>& members, bool zip64 = false) {
    // Every member is quoted, so names with spaces or line breaks reach the script as one
    // argument. The script splits each at the first "=", and a member without a size gets 0 bytes.
    std::string args = test::shell_quote((dir / name).string()) + (zip64 ? " 1" : " 0");
    for (const std::string& member : members) args += " " + test::shell_quote(member);
    // The zip64 switch lowers zipfile's own limits to 10 bytes and one member, so a tiny archive
    // already uses the zip64 structures. The fixed time stamp keeps the archives the same from run
    // to run.
    const auto made = test::run_python(R"PY(
import sys, zipfile
path, zip64, members = sys.argv[1], sys.argv[2] == "1", sys.argv[3:]
if zip64:
    zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = 10, 1
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    for member in members:
        name, _, size = member.partition("=")
        z.writestr(zipfile.ZipInfo(name, (2020, 1, 2, 3, 4, 6)), b"x" * int(size or 0))
)PY",
                                       args);
    // ASSERT macros need a function returning void, so a failure is only recorded here and the
    // caller goes on with the path.
    EXPECT_TRUE(made) << "python3 could not write " << name;
    return dir / name;
}

TEST(ArchiveSummary, CountsFoldersFilesAndSizes) {
    TempDir dir("kvn-archive");
    const ArchiveSummary summary = archive_summary(make_zip(dir, "a.zip", {"docs/", "docs/a.txt=10", "b.txt=5"}));
    EXPECT_EQ(summary.state, ArchiveState::Complete);
    EXPECT_EQ(summary.file_count, 2u);
    EXPECT_EQ(summary.folder_count, 1u);
    EXPECT_EQ(summary.unpacked_size, 15u);
    EXPECT_EQ(summary.entry_count, 3u);
    // Rows keep the archive's order, and folder names lose their trailing slash.
    EXPECT_EQ(summary.rows, (std::vector<ArchiveSummaryRow>{{"docs", 0, true}, {"docs/a.txt", 10, false}, {"b.txt", 5, false}}));

    // "x/y/z.txt" implies the folders x and x/y; the later entry "x/y/" names one of them again
    // and must not count twice, hence two folders. "/" counts as an entry but gets no row: four
    // entries, three rows. The line break in the last name is replaced, so a row stays on one
    // line.
    const ArchiveSummary implied = archive_summary(make_zip(dir, "b.zip", {"x/y/z.txt=1", "/", "x/y/", "q\nr.txt"}, true));
    EXPECT_EQ(implied.state, ArchiveState::Complete);
    EXPECT_EQ(implied.file_count, 2u);
    EXPECT_EQ(implied.folder_count, 2u);
    EXPECT_EQ(implied.entry_count, 4u);
    ASSERT_EQ(implied.rows.size(), 3u);
    EXPECT_EQ(implied.rows[2].name, "q\uFFFDr.txt");
}

TEST(ArchiveSummary, RowsStopAtTheLimitCountsGoOn) {
    TempDir dir("kvn-archive");
    std::vector<std::string> members;
    for (int i = 0; i < 600; ++i) members.push_back("f" + std::to_string(i) + "=2");
    const ArchiveSummary summary = archive_summary(make_zip(dir, "many.zip", members));
    EXPECT_EQ(summary.entry_count, 600u);
    EXPECT_EQ(summary.file_count, 600u);
    EXPECT_EQ(summary.unpacked_size, 1200u);
    EXPECT_EQ(summary.rows.size(), archive_row_limit);
    // Names start at f0, so f499 is the 500th row; the totals above still cover all 600 members, 2
    // bytes each.
    EXPECT_EQ(summary.rows.back().name, "f499");
}

TEST(ArchiveSummary, AbsentForWhatIsNoReadableZip) {
    TempDir dir("kvn-archive");
    // The explicit length 8 is needed because the signature contains a zero byte, at which a plain
    // C string would end.
    test::write_file(dir / "x.7z", std::string("7z\xBC\xAF\x27\x1C\0\x04", 8) + std::string(100, '\0'));
    test::write_file(dir / "x.rar", std::string("Rar!\x1A\x07\x01\0", 8) + std::string(100, '\0'));
    const fs::path whole = make_zip(dir, "whole.zip", {"a=3", "b/c=4"});
    std::string bytes = test::read_file(whole);
    // The directory loses its first bytes: its end record now points into member data.
    const std::size_t directory = bytes.find("PK\x01\x02");
    ASSERT_NE(directory, std::string::npos);
    // Member headers start with other bytes after "PK", so the search finds the first directory
    // entry. Changing its second byte is enough to make it unrecognisable.
    bytes[directory + 1] = 'X';
    test::write_file(dir / "damaged.zip", bytes);
    for (const char* name : {"x.7z", "x.rar", "damaged.zip", "missing.zip"}) {
        EXPECT_EQ(archive_summary(dir / name).state, ArchiveState::Absent) << name;
    }
    // A folder instead of a file is Absent too, not an error.
    EXPECT_EQ(archive_summary(dir.path()).state, ArchiveState::Absent);
}

// zipinfo reads the same archive: the same names in the same order, sizes and totals.
TEST(ArchiveSummary, AgreesWithZipinfo) {
    if (!test::command_output("command -v zipinfo")) GTEST_SKIP() << "zipinfo missing (scripts/setup installs unzip)";
    TempDir dir("kvn-archive");
    const fs::path archive = make_zip(dir, "peer.zip", {"top/", "top/inner/", "top/inner/deep file.txt=1234", "\u00FCber.txt=77",
                                                        "empty.bin", "z/implied/y.dat=70000"});
    const auto listing = test::command_output("zipinfo -l " + test::shell_quote(archive.string()));
    ASSERT_TRUE(listing);
    const ArchiveSummary summary = archive_summary(archive);
    ASSERT_EQ(summary.state, ArchiveState::Complete);
    std::vector<ArchiveSummaryRow> peer_rows;
    std::uint64_t peer_entries = 0;
    std::uint64_t peer_bytes = 0;
    for (const std::string& line : test::split_lines(*listing)) {
        std::istringstream fields(line);
        std::string mode, version, os, kind, method, date, time;
        std::uint64_t size = 0;
        std::uint64_t compressed = 0;
        // Member lines begin with the ten mode letters; "?" for a mode the archive leaves unset.
        if (line.size() > 10 && line[10] == ' ' && line.find(" files, ") == std::string::npos &&
            !line.starts_with("Archive:") && !line.starts_with("Zip file")) {
            fields >> mode >> version >> os >> size >> kind >> compressed >> method >> date >> time;
            std::string name;
            // The name is the rest of the line and not one word, since "deep file.txt" contains a
            // space.
            std::getline(fields >> std::ws, name);
            const bool folder = name.ends_with('/');
            if (folder) name.pop_back();
            peer_rows.push_back({name, size, folder});
        } else if (line.find(" files, ") != std::string::npos) {
            std::istringstream totals(line);
            std::string word;
            // The totals line reads like "6 files, 71311 bytes ...": the count, one word to skip,
            // then the bytes (1234 + 77 + 70000).
            totals >> peer_entries >> word >> peer_bytes;
        }
    }
    // Compares order as well as content, so a summary that sorted its rows would fail.
    EXPECT_EQ(summary.rows, peer_rows);
    EXPECT_EQ(summary.entry_count, peer_entries);
    EXPECT_EQ(summary.unpacked_size, peer_bytes);
    EXPECT_EQ(summary.file_count, 4u);
    EXPECT_EQ(summary.folder_count, 4u);  // top, top/inner, z, z/implied
}

}  // namespace
}  // namespace kvn
