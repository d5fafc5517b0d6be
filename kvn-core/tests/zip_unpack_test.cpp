/*
 * Tests unpacking single ZIP members to files on disk, addressed by paths that run through the
 * archive, such as a.zip/docs/readme.txt. The fixture points TMPDIR and XDG_RUNTIME_DIR into a
 * folder of its own; a test builds an archive there, calls unpack_zip_entry and inspects the
 * returned copy along with what else lies below the temporary folder. That covers content, modes,
 * times, reuse, errors, privacy and parallel calls. The last tests call the helpers for installing
 * a file, splitting a path and limiting sizes directly.
 */
#include "zip/zip_unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "test_support.h"
#include "zip_test_archive.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::deflated_member;
using test::folder_member;
using test::read_file;
using test::stored_member;
using test::TempDir;
using test::TestArchive;
using test::TestMember;
using test::write_file;

// Gives offset zero for whatever time it is asked about, so the tests bring in no time zone of the
// machine they run on.
const UtcOffsetSource utc = [](const FileTime&) -> std::int64_t { return 0; };

// Returns exactly n bytes, cutting the last line if needed. The numbers jump about (0, 919, 838)
// but are the same on each run, so a test can call it again to get the expected text instead of
// keeping it.
std::string sample_text(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; text.size() < n; ++i) text += "line " + std::to_string(i * 7919 % 1000) + "\n";
    text.resize(n);
    return text;
}

struct stat stat_of(const fs::path& path) {
    // Uses lstat, so a link is described as itself and not as its target. On failure the
    // expectation is recorded and a zeroed struct comes back, which lets the test go on.
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Gives each test its own temporary and runtime folders. The member order matters: dir_ comes
// first because both paths are built from it, and the two environment settings take their values
// from those paths. The constructor body runs after all of them and creates the folders.
class ZipUnpackTest : public ::testing::Test {
protected:
    ZipUnpackTest() {
        fs::create_directories(tmp_);
        fs::create_directories(runtime_);
        // Mode 0700 is what the XDG rules ask of a runtime folder, so it is a proper candidate and
        // its staying empty means something.
        fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    }

    // Without a name this is the same a.zip path every time. A test that wants several archives
    // side by side passes names.
    fs::path archive(const TestArchive& a, const std::string& name = "a.zip") {
        const fs::path path = dir_ / name;
        write_file(path, a.build());
        return path;
    }

    // Every regular file below the temporary folder.
    std::vector<fs::path> unpacked_files() const {
        std::vector<fs::path> files;
        // Counts partial files as well as finished copies, which is why the tests can use the
        // number of files to show that nothing was left over. Linked folders are not entered.
        for (const auto& item : fs::recursive_directory_iterator(tmp_)) {
            if (item.is_regular_file()) files.push_back(item.path());
        }
        return files;
    }

    TempDir dir_;
    fs::path tmp_ = dir_ / "tmp";
    // A private runtime folder, often a small memory drive: unpacks never go there.
    fs::path runtime_ = dir_ / "runtime";
    test::ScopedEnv tmp_env_{"TMPDIR", tmp_.string()};
    test::ScopedEnv runtime_env_{"XDG_RUNTIME_DIR", runtime_.string()};
};

TEST_F(ZipUnpackTest, MembersBecomeReadOnlyCopiesWithTheirTimes) {
    const std::string big = sample_text(300'000);  // several 64 KiB blocks each way
    TestMember empty_stream = deflated_member("empty-stream", "");
    TestMember no_stream = deflated_member("no-stream", "");
    // Set but empty: this method 8 member has no data at all, whereas empty-stream carries the
    // short stream that deflate makes from no input.
    no_stream.stored_data = "";
    TestMember timed = stored_member("docs/readme.txt", "read me\n");
    timed.extra = test::unix_time_block(1'500'000'000);
    TestArchive a;
    a.members = {timed, deflated_member("big.txt", big), stored_member("big-stored.txt", big), empty_stream,
                 no_stream};
    const fs::path zip = archive(a);

    // The pairs refer to the content strings without copying them, so the members above must
    // outlive the table.
    const std::pair<const char*, const std::string&> cases[] = {
        {"docs/readme.txt", timed.content}, {"big.txt", big},       {"big-stored.txt", big},
        {"empty-stream", empty_stream.content}, {"no-stream", no_stream.content},
    };
    for (const auto& [member, content] : cases) {
        auto got = unpack_zip_entry(zip / member, utc);
        ASSERT_TRUE(got) << member << ": " << got.error().text();
        EXPECT_EQ(read_file(*got), content) << member;
        EXPECT_EQ(got->filename(), fs::path(member).filename());
        const struct stat st = stat_of(*got);
        // No write bit for owner, group or others.
        EXPECT_EQ(st.st_mode & 0222, 0u) << member;
        EXPECT_TRUE(S_ISREG(st.st_mode));
    }

    // Asks for a member already unpacked in the loop. Six calls for five members must still end in
    // five files, as the count at the end checks.
    const fs::path copy = *unpack_zip_entry(zip / "docs/readme.txt", utc);
    EXPECT_EQ(stat_of(copy).st_mtim.tv_sec, 1'500'000'000);
    // The copy lies two levels down: the process's folder, a folder with a 16-character name, then
    // the bare file name. The member's own "docs" folder does not appear.
    const fs::path folder = copy.parent_path().parent_path();
    EXPECT_EQ(folder.parent_path(), tmp_);
    EXPECT_TRUE(fs::is_empty(runtime_));
    EXPECT_TRUE(folder.filename().native().starts_with("Korvelin-" + std::to_string(::getpid()) + "-"));
    EXPECT_EQ(stat_of(folder).st_mode & 0777, 0700u);
    EXPECT_EQ(copy.parent_path().filename().native().size(), 16u);
    EXPECT_EQ(unpacked_files().size(), 5u);  // no partial file left
}

// The copy depends on the state of the archive file: an unchanged archive gives the same file
// back, a new modification time gives a new folder.
TEST_F(ZipUnpackTest, CopyIsReusedUntilTheArchiveChanges) {
    TestArchive a;
    a.members = {deflated_member("m.txt", sample_text(1000))};
    const fs::path zip = archive(a);
    const fs::path first = *unpack_zip_entry(zip / "m.txt", utc);
    const struct stat before = stat_of(first);
    const fs::path again = *unpack_zip_entry(zip / "m.txt", utc);
    EXPECT_EQ(again, first);
    // The same inode shows that the file was left in place; an equal path alone would also fit a
    // fresh copy renamed over the old one.
    EXPECT_EQ(stat_of(again).st_ino, before.st_ino);
    EXPECT_EQ(unpacked_files().size(), 1u);

    // Only the modification time moves, and the access time is left out. The archive's bytes and
    // size stay as they were, so the time alone must be enough to make the old copy stale.
    const struct timespec touched[2] = {{0, UTIME_OMIT}, {1'700'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, zip.c_str(), touched, 0), 0);
    const fs::path fresh = *unpack_zip_entry(zip / "m.txt", utc);
    EXPECT_NE(fresh.parent_path(), first.parent_path());
    EXPECT_EQ(read_file(fresh), read_file(first));
    // The earlier copy stays, since someone may still have it open.
    EXPECT_EQ(unpacked_files().size(), 2u);
}

// Bends one aspect of an archive per case and expects a certain error kind and text, with no file
// left below the temporary folder. The member under test is named "m" throughout, so the loop can
// ask for one path.
TEST_F(ZipUnpackTest, BrokenOrRefusedMembersLeaveNothingBehind) {
    const std::string text = sample_text(20'000);
    const std::string deflated = test::raw_deflate(text);

    TestMember short_stored = stored_member("m", text);
    // The full text is still written; only the headers claim two bytes less than the size.
    short_stored.claimed_compressed_size = text.size() - 2;
    TestMember long_stored = stored_member("m", "abc");
    // The compressed size follows the data and is 6, while size and checksum still describe "abc".
    long_stored.stored_data = "abcdef";
    TestMember flipped = stored_member("m", text);
    flipped.stored_data = text;
    (*flipped.stored_data)[1234] ^= 1;
    TestMember encrypted = stored_member("m", text);
    // Bit 0 of the flags marks an encrypted member; the data itself is plain.
    encrypted.flags = 1;
    TestMember method12 = stored_member("m", text);
    method12.method = 12;
    TestMember corrupt = deflated_member("m", text);
    corrupt.stored_data = std::string(100, '\xff');  // a reserved block type
    TestMember cut = deflated_member("m", text);
    // The compressed size matches the shortened data, so the headers fit the file and only the
    // stream itself shows that something is missing.
    cut.stored_data = deflated.substr(0, deflated.size() / 2);
    TestMember too_long = deflated_member("m", text);
    // The stream is intact and yields 20,000 bytes, so the claimed size has to stop the output.
    too_long.claimed_size = 1000;
    TestMember bomb = deflated_member("m", "abc");
    // The stream for "abc" is a few bytes long. By the limit tested at the end, even 100 bytes
    // could yield no more than 101 * 1032 = 104,232.
    bomb.claimed_size = 10'000'000;
    TestMember huge = stored_member("m", "abc");
    // Both sizes exceed 32 bits and need the ZIP64 block. Their ratio is 32, far below deflate's
    // 1032, so the case is about free space and not about an implausible ratio.
    huge.zip64 = true;
    huge.claimed_size = std::uint64_t{1} << 50;
    huge.claimed_compressed_size = std::uint64_t{1} << 45;
    TestMember offset_overflow = stored_member("m", text);
    offset_overflow.zip64 = true;
    // The value is 2^64 - 3, and adding 6 wraps to 3, an offset inside the file. An unchecked sum
    // would thus look valid.
    offset_overflow.claimed_offset = ~std::uint64_t{0} - 2;  // plus the 6-byte prefix
    TestMember beyond_file = stored_member("m", text);
    beyond_file.claimed_offset = 1'000'000;

    const auto one = [](const TestMember& m, std::string prefix = {}) {
        TestArchive a;
        a.members = {m};
        a.prefix = std::move(prefix);
        return a;
    };
    TestArchive no_local = one(stored_member("m", text));
    // The offset now points straight at the member's data, where a header signature should be.
    no_local.local_headers = false;
    // Two names for one header and its data, as archives made to multiply their size are.
    TestArchive shared;
    shared.members = {stored_member("a", text), stored_member("m", text)};
    // Offset 0 is the header of "a". The data of "m" is still written after it, but no record
    // points there.
    shared.members[1].claimed_offset = 0;
    // A header inside another member's data, as such archives chain their members.
    TestArchive nested = shared;
    // Skips the 30 fixed header bytes, the one-byte name "a" and 100 bytes of its data, landing at
    // 131. Only text lies there, yet the expected message is the one for shared data, not for a
    // missing header.
    nested.members[1].claimed_offset = 30 + 1 + 100;

    const std::tuple<const char*, TestArchive, ZipErrorKind, const char*> cases[] = {
        {"stored, compressed size below the size", one(short_stored), ZipErrorKind::invalid_data,
         "ZIP entry shorter than its header says"},
        {"stored, compressed size above the size", one(long_stored), ZipErrorKind::invalid_data,
         "ZIP entry longer than its header says"},
        {"one changed byte", one(flipped), ZipErrorKind::invalid_data, "ZIP entry with a wrong checksum"},
        {"encrypted", one(encrypted), ZipErrorKind::unsupported, "encrypted ZIP entry"},
        {"method 12", one(method12), ZipErrorKind::unsupported, "ZIP compression method 12 not supported"},
        {"corrupt deflate data", one(corrupt), ZipErrorKind::invalid_input, "corrupt deflate stream"},
        {"deflate data cut in half", one(cut), ZipErrorKind::unexpected_eof, "incomplete deflate stream"},
        {"more output than the size", one(too_long), ZipErrorKind::invalid_data, "ZIP entry longer than its header says"},
        {"impossible compression ratio", one(bomb), ZipErrorKind::invalid_data,
         "ZIP entry with an impossible compression ratio"},
        {"larger than the free space", one(huge), ZipErrorKind::storage_full, "ZIP entry larger than the free space"},
        {"local header offset overflowing", one(offset_overflow, "prefix"), ZipErrorKind::invalid_data,
         "ZIP entry without its local header"},
        {"local header beyond the file", one(beyond_file), ZipErrorKind::invalid_data,
         "ZIP entry without its local header"},
        {"no local header", no_local, ZipErrorKind::invalid_data, "ZIP entry without its local header"},
        {"data another record names too", shared, ZipErrorKind::invalid_data,
         "ZIP entry sharing its data with another"},
        {"a header inside another member's data", nested, ZipErrorKind::invalid_data,
         "ZIP entry sharing its data with another"},
    };
    for (const auto& [label, a, kind, message] : cases) {
        // Each case writes its archive to the same path. As no case may leave a file, the empty
        // check holds for the whole run so far and not just for this case.
        auto got = unpack_zip_entry(archive(a) / "m", utc);
        ASSERT_FALSE(got) << label;
        EXPECT_EQ(got.error().kind, kind) << label;
        EXPECT_EQ(got.error().text(), message) << label;
        EXPECT_TRUE(unpacked_files().empty()) << label;
    }
}

// Folders, links, names that climb out or hold control characters, absent names, the archive
// itself and a path without an archive give the same not_found.
TEST_F(ZipUnpackTest, OnlyAPlainFileMemberIsFound) {
    TestMember link = stored_member("link", "target");
    // A symbolic link by its Unix mode; "target" would be the link's destination.
    link.external_attributes = 0120777u << 16;
    TestArchive a;
    a.members = {folder_member("dir/"), link, stored_member("../x", "x"), stored_member("bad\tname", "x"),
                 stored_member("twice", "first"), stored_member("twice", "second")};
    const fs::path zip = archive(a);
    for (const fs::path& path : {zip / "dir", zip / "link", zip / ".." / "x", zip / "bad\tname", zip / "missing",
                                fs::path(zip), dir_ / "plain/file.txt"}) {
        auto got = unpack_zip_entry(path, utc);
        ASSERT_FALSE(got) << path;
        EXPECT_EQ(got.error().kind, ZipErrorKind::not_found) << path;
    }
    // Of two records with the same name, the later one counts.
    EXPECT_EQ(read_file(*unpack_zip_entry(zip / "twice", utc)), "second");

    // The name ends in .zip but the content is no archive. That must be told apart from a missing
    // member, so the message is checked here.
    write_file(dir_ / "damaged.zip", "not an archive at all, just text");
    auto damaged = unpack_zip_entry(dir_ / "damaged.zip/x", utc);
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.error().text(), "damaged ZIP archive");
}

// The same members behind 5,000 foreign bytes. In "raw" the stored offsets are 5,000 too small for
// the file, in "adjusted" they count from the file's start, and in "zip64" the locator's offset is
// short by the prefix too.
TEST_F(ZipUnpackTest, ArchivesBehindAPrefixUnpack) {
    TestArchive raw;
    raw.prefix = std::string(5000, '\x90');
    raw.members = {deflated_member("in/side.txt", sample_text(9000)), stored_member("s", "stored")};
    TestArchive adjusted = raw;
    adjusted.offsets_include_prefix = true;
    TestArchive zip64 = raw;
    zip64.zip64_end = true;
    for (const auto& [label, a] : {std::pair{"raw", raw}, {"adjusted", adjusted}, {"zip64", zip64}}) {
        // Named after the case, so that the three archives do not share a path.
        const fs::path zip = archive(a, std::string(label) + ".zip");
        auto got = unpack_zip_entry(zip / "in/side.txt", utc);
        ASSERT_TRUE(got) << label << ": " << got.error().text();
        EXPECT_EQ(read_file(*got), sample_text(9000)) << label;
        EXPECT_EQ(read_file(*unpack_zip_entry(zip / "s", utc)), "stored") << label;
    }
}

TEST_F(ZipUnpackTest, UnpackFolderStaysPrivate) {
    TestArchive a;
    a.members = {stored_member("m", "member")};
    const fs::path zip = archive(a);
    // Two levels up from the copy is the folder the process keeps for its unpacks, the one the
    // rest of the test tampers with.
    const fs::path first = unpack_zip_entry(zip / "m", utc)->parent_path().parent_path();

    // Opened up to others, the folder is given up for a new one.
    fs::permissions(first, fs::perms::group_read | fs::perms::group_exec, fs::perm_options::add);
    const fs::path second = unpack_zip_entry(zip / "m", utc)->parent_path().parent_path();
    EXPECT_NE(second, first);
    EXPECT_EQ(stat_of(second).st_mode & 0777, 0700u);

    // A link put in its place is not followed.
    fs::remove_all(second);
    // Put at exactly the path the process used last, leading to the folder it gave up before.
    fs::create_directory_symlink(first, second);
    const fs::path third = unpack_zip_entry(zip / "m", utc)->parent_path().parent_path();
    EXPECT_NE(third, second);
    // symlink_status looks at the entry itself, so a link to a folder fails here, where a plain
    // is_directory(third) would accept it.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(third)));
}

// Members are named like the partial files, 0.part to 63.part, so that a clash between a file
// being written and its final name would come up.
TEST_F(ZipUnpackTest, PartialFileNamesNeverMeetTheTarget) {
    // A fresh process numbers its partial files from 0, so one of these meets its number.
    TestArchive a;
    // Each member has its own text, so a copy mixed up with another would be noticed.
    for (int i = 0; i < 64; ++i) a.members.push_back(stored_member(std::to_string(i) + ".part", "member " + std::to_string(i)));
    const fs::path zip = archive(a);
    for (int i = 0; i < 64; ++i) {
        const std::string name = std::to_string(i) + ".part";
        auto got = unpack_zip_entry(zip / name, utc);
        ASSERT_TRUE(got) << name;
        EXPECT_EQ(read_file(*got), "member " + std::to_string(i));
    }
}

TEST_F(ZipUnpackTest, ParallelUnpacksOfOneMemberAgree) {
    TestArchive a;
    a.members = {deflated_member("m.txt", sample_text(400'000))};
    const fs::path zip = archive(a);
    // Starts out as six failures, so a slot that no thread fills cannot pass for a success. The
    // vector keeps its size from here on, which keeps the threads' references valid.
    std::vector<ZipResult<fs::path>> results(6, zip_fail(ZipErrorKind::not_found));
    std::vector<std::thread> threads;
    // The captured reference names the vector's element, not the loop variable, so it stays good
    // after the iteration ends. Each thread writes only its own slot and needs no lock.
    for (auto& result : results) threads.emplace_back([&] { result = unpack_zip_entry(zip / "m.txt", utc); });
    // Joined before the results are read; a failing ASSERT below would otherwise return with
    // threads still running.
    for (auto& t : threads) t.join();
    for (const auto& result : results) {
        ASSERT_TRUE(result) << result.error().text();
        EXPECT_EQ(*result, *results[0]);
    }
    EXPECT_EQ(read_file(*results[0]), sample_text(400'000));
    // However the six calls interleave, they must settle on one file and clear away their partial
    // ones.
    EXPECT_EQ(unpacked_files().size(), 1u);
}

// Calls the last step of an unpack directly: moving a partial file to its target. The partial file
// must be gone afterwards, whether the target was kept, replaced or could not be written.
TEST_F(ZipUnpackTest, InstallKeepsAFinishedTargetAndRemovesThePartialFile) {
    write_file(dir_ / "target", "12345");
    write_file(dir_ / "1.part", "abcde");
    // The target already has the expected 5 bytes, so it counts as finished and keeps "12345";
    // "abcde" is dropped and the call still succeeds.
    EXPECT_TRUE(install_unpacked_file(dir_ / "1.part", dir_ / "target", 5));
    EXPECT_EQ(read_file(dir_ / "target"), "12345");
    EXPECT_FALSE(fs::exists(dir_ / "1.part"));

    write_file(dir_ / "2.part", "abc");
    EXPECT_TRUE(install_unpacked_file(dir_ / "2.part", dir_ / "target", 3));  // wrong size: replaced
    EXPECT_EQ(read_file(dir_ / "target"), "abc");

    write_file(dir_ / "3.part", "abc");
    // The target's folder does not exist, so the move fails. The error must carry the errno of
    // that failure, even though the partial file is removed as well.
    auto got = install_unpacked_file(dir_ / "3.part", dir_ / "missing/target", 3);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().system_errno, ENOENT);
    EXPECT_FALSE(fs::exists(dir_ / "3.part"));
}

TEST_F(ZipUnpackTest, ArchiveOfAPath) {
    TestArchive a;
    a.members = {stored_member("m", "x")};
    const fs::path zip = archive(a);
    EXPECT_EQ(zip_archive_of(zip / "m"), zip);
    // No such member exists: the split goes by the path and the archive file, without looking the
    // member up.
    EXPECT_EQ(zip_archive_of(zip / "deeper/still"), zip);
    // The archive's own path names no member inside it, so there is no result.
    EXPECT_FALSE(zip_archive_of(zip));
    EXPECT_FALSE(zip_archive_of(dir_ / "elsewhere/file"));
}

// The limit is (n + 1) * 1032, so 1,000 bytes allow 1001 * 1032 = 1,033,032, and even zero bytes
// allow 1,032. Where the product would pass 64 bits, as for half the range, the result stays at
// the largest value instead of wrapping to a small one.
TEST(ZipUnpack, PlausibleSizeFollowsTheDeflateLimit) {
    EXPECT_EQ(max_plausible_size(0), 1032u);
    EXPECT_EQ(max_plausible_size(1000), 1'033'032u);
    EXPECT_EQ(max_plausible_size(~std::uint64_t{0} / 2), ~std::uint64_t{0});
}

}  // namespace
}  // namespace kvn
