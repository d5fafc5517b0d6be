// The reader against independent tools: archives made by Info-ZIP's zip and by Python's
// zipfile must list as zipinfo lists them and unpack as unzip -p gives them.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>

#include "test_support.h"
#include "zip/zip_bytes.h"
#include "zip/zip_reader.h"
#include "zip/zip_unpack.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// With a fixed offset of zero, MS-DOS times, which carry no zone, count as UTC. The texts then
// match the UTC times in expected.tsv, whatever zone the machine is set to.
const UtcOffsetSource utc = [](const FileTime&) -> std::int64_t { return 0; };

// Takes two digits at a time, so "6162" gives "ab"; a last odd digit is left out. Names are
// compared as raw bytes this way, and a tab or line break inside one cannot be taken for a field
// or row boundary.
std::string unhex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

// Empty fields are kept, since the columns are read by position: "a\t\tb" gives three fields, the
// middle one empty. A line without a tab comes back as one field.
std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    return fields;
}

// As zipinfo -T prints a time in UTC: yyyymmdd.hhmmss.
std::string zipinfo_time(const std::optional<FileTime>& time) {
    if (!time) return "-";
    const auto seconds = static_cast<std::time_t>(time->seconds);
    std::tm tm{};
    ::gmtime_r(&seconds, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d.%H%M%S", &tm);
    return text;
}

// Both sides of each comparison go through this one format, so a mismatch prints as readable rows
// instead of raw structs.
std::string row_text(const std::string& name, std::uint64_t size, const std::string& time, bool folder) {
    return name + " | " + std::to_string(size) + " | " + time + (folder ? " | folder" : "");
}

TEST(ZipCorpus, ListsAndUnpacksAsZipinfoAndUnzipDo) {
    test::TempDir dir;
    const fs::path corpus = dir / "corpus";
    const fs::path tmp = dir / "tmp";
    fs::create_directories(corpus);
    fs::create_directories(tmp);
    test::ScopedEnv tmp_env("TMPDIR", tmp.string());

    const std::string command = "python3 '" KVN_TEST_DATA_DIR "/zip/make_zip_corpus.py' '" + corpus.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // Records are keyed by archive, listings by archive and folder. The rows sit in vectors, so
    // their order is compared as well as their content.
    std::map<std::string, std::vector<std::string>> expected_records;
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> expected_listings;
    int unpacked = 0;
    int encrypted = 0;
    for (const auto& line : test::split_lines(test::read_file(corpus / "expected.tsv"))) {
        const auto f = split_tabs(line);
        const fs::path archive = corpus / f.at(1);
        if (f[0] == "R") {
            expected_records[f[1]].push_back(row_text(unhex(f[3]), std::stoull(f[4]), f[5], f[6] == "1"));
        } else if (f[0] == "L") {
            // The columns differ from an R row: f[2] is the folder listed, and the folder flag in
            // f[4] comes before size and time.
            expected_listings[{f[1], unhex(f[2])}].push_back(row_text(unhex(f[3]), std::stoull(f[5]), f[6], f[4] == "1"));
        } else if (f[0] == "U") {
            // An entry is addressed by a path that runs on through the archive file. The name must
            // be relative, because fs::path's / drops the left side when the right one is
            // absolute.
            auto got = unpack_zip_entry(archive / unhex(f[2]), utc);
            ASSERT_TRUE(got) << f[1] << " " << unhex(f[2]) << ": " << got.error().text();
            EXPECT_EQ(test::read_file(*got), test::read_file(corpus / f[3])) << f[1] << " " << unhex(f[2]);
            ++unpacked;
        } else if (f[0] == "E") {
            auto got = unpack_zip_entry(archive / unhex(f[2]), utc);
            ASSERT_FALSE(got) << f[1] << " " << unhex(f[2]);
            EXPECT_EQ(got.error().text(), "encrypted ZIP entry");
            ++encrypted;
        }
    }
    // These floors keep the test from passing on a nearly empty expected.tsv, where the loops
    // below would have little or nothing to compare.
    EXPECT_GE(expected_records.size(), 11u);
    EXPECT_GT(unpacked, 100);
    EXPECT_GT(encrypted, 0);

    for (const auto& [archive, expected] : expected_records) {
        auto file = open_archive(corpus / archive);
        ASSERT_TRUE(file) << archive;
        auto end = find_zip_directory_end(file->get());
        ASSERT_TRUE(end) << archive;
        ZipDirectoryReader reader(file->get(), *end);
        std::vector<std::string> got;
        for (;;) {
            auto next = next_zip_directory_record(reader);
            ASSERT_TRUE(next) << archive << ": " << next.error().text();
            // Two layers: the outer result fails on damage, while an empty optional inside a good
            // result marks the end of the directory.
            if (!*next) break;
            const ZipDirectoryRecord& r = **next;
            // A directory record has no folder flag here; the trailing slash of its name tells.
            // Listing rows, further down, carry is_folder instead.
            got.push_back(row_text(r.name, r.size, zipinfo_time(zip_entry_mtime(r, utc)), r.name.ends_with('/')));
        }
        EXPECT_EQ(got, expected) << archive;
    }

    for (const auto& [where, expected] : expected_listings) {
        auto rows = read_zip_listing(corpus / where.first, where.second, utc);
        ASSERT_TRUE(rows) << where.first << ": " << rows.error().text();
        std::vector<std::string> got;
        for (const auto& row : *rows) {
            // A folder known just from the members below it has no time of its own. Turning that
            // into nullopt gives the "-" of zipinfo_time.
            got.push_back(row_text(row.name, row.size,
                                   zipinfo_time(row.modified.known() ? std::optional(row.modified) : std::nullopt),
                                   row.is_folder));
        }
        EXPECT_EQ(got, expected) << where.first << " folder '" << where.second << "'";
    }
}

}  // namespace
}  // namespace kvn
