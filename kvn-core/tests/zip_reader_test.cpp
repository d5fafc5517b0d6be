/*
 * Builds small archives in memory, many with deliberate faults or odd fields, and checks what the
 * ZIP reader makes of them. The fixture writes the bytes to a temporary file and reads it back on
 * one of two levels: the finished listing of a folder, or the raw central directory records behind
 * it. Damage has to end in an error value, while harmless oddities such as prefixes, cut comments
 * or wrong counts must still give the full listing. Plain tests without the fixture cover name
 * decoding, time conversion and the display snippet. The last test runs stored hostile inputs
 * through the whole chain, from opening to unpacking.
 */
#include "zip/zip_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>

#include "test_support.h"
#include "zip/zip_bytes.h"
#include "zip/zip_unpack.h"
#include "zip_test_archive.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::deflated_member;
using test::folder_member;
using test::stored_member;
using test::TempDir;
using test::TestArchive;
using test::TestMember;
using test::write_file;

// Zero offset: an MS-DOS time of 10:20:30 is expected back as 10:20:30 UTC, so the expected values
// do not hang on the zone of the test machine.
const UtcOffsetSource utc = [](const FileTime&) -> std::int64_t { return 0; };

// The part of a listing row that most layouts are compared by. It holds whether a time is known,
// not which one; tests that care about the value read the full row through rows().
struct Listed {
    std::string name;
    bool is_folder;
    std::uint64_t size;
    bool has_time;

    bool operator==(const Listed&) const = default;
};

// GoogleTest finds this operator and prints rows with it when a comparison fails; otherwise it
// would show the struct as bytes.
std::ostream& operator<<(std::ostream& out, const Listed& row) {
    return out << row.name << (row.is_folder ? "/" : "") << " size " << row.size << (row.has_time ? " timed" : "");
}

class ZipReaderTest : public ::testing::Test {
protected:
    // The default name is the same each time, so a second call replaces the first archive. list(),
    // rows() and records() each write and read within one call and do not disturb one another.
    fs::path write(const std::string& bytes, const std::string& name = "a.zip") {
        const fs::path path = dir_ / name;
        write_file(path, bytes);
        return path;
    }

    // Hands a reader error on to the caller, so that tests of damaged input can look at it. rows()
    // below treats an error as a test failure instead.
    ZipResult<std::vector<Listed>> list(const std::string& bytes, std::string_view folder = "") {
        auto rows = read_zip_listing(write(bytes), folder, utc);
        if (!rows) return std::unexpected(rows.error());
        std::vector<Listed> out;
        for (const auto& row : *rows) out.push_back({row.name, row.is_folder, row.size, row.modified.known()});
        return out;
    }

    std::vector<ZipListingRow> rows(const std::string& bytes, std::string_view folder = "") {
        auto got = read_zip_listing(write(bytes), folder, utc);
        // The streamed part runs just when the check fails, so error() is not touched on a good
        // result.
        EXPECT_TRUE(got) << got.error().text();
        return got ? *got : std::vector<ZipListingRow>{};
    }

    // Walks the central directory directly, which shows fields that a listing row does not carry,
    // such as the local header offset and the compressed size. The checks are EXPECT and not
    // ASSERT because ASSERT returns without a value, which a function with a result cannot do.
    std::vector<ZipDirectoryRecord> records(const std::string& bytes) {
        auto file = open_archive(write(bytes));
        EXPECT_TRUE(file);
        auto end = find_zip_directory_end(file->get());
        EXPECT_TRUE(end);
        std::vector<ZipDirectoryRecord> out;
        if (!end) return out;
        ZipDirectoryReader reader(file->get(), *end);
        for (;;) {
            auto next = next_zip_directory_record(reader);
            EXPECT_TRUE(next) << next.error().text();
            // Leaves the loop on an error as well as at the end, so a damaged directory cannot
            // keep it running.
            if (!next || !*next) break;
            out.push_back(std::move(**next));
        }
        return out;
    }

    TempDir dir_;
};

// The text must occur in the bytes: for npos, replace throws std::out_of_range. Using a
// replacement of equal length keeps the offsets and sizes in the archive valid, so the swapped
// bytes are the one fault.
std::string replace_first(std::string bytes, std::string_view from, std::string_view to) {
    bytes.replace(bytes.find(from), from.size(), to);
    return bytes;
}

// The sound starting point that the cases below bend in one respect each: one stored member of 3
// bytes and one deflated member that unpacks to 5000.
TestArchive two_files() {
    TestArchive a;
    a.members = {stored_member("one.txt", "one"), deflated_member("two.txt", std::string(5000, 'z'))};
    return a;
}

TEST_F(ZipReaderTest, DamagedArchivesGiveTheArchiveError) {
    TestArchive size_beyond = two_files();
    size_beyond.declared_directory_size = 1'000'000;
    TestArchive count_beyond = two_files();
    // Five declared, two written. The opposite, fewer declared than written, is accepted in
    // FindsTheDirectoryBehindCommentsPrefixesAndZip64.
    count_beyond.declared_count = 5;
    TestArchive cut_record = two_files();
    // A central record is 46 fixed bytes plus its name. The first takes 46 + 7 = 53, the second
    // gets 46 + 3 = 49 and lacks the last four bytes of "two.txt".
    cut_record.declared_directory_size = 46 + 7 + 46 + 3;  // the second record's name runs past the end
    TestArchive zip64_beyond = two_files();
    zip64_beyond.zip64_end = true;
    // 2^62 is far beyond the size of the file yet still positive as a signed 64-bit number, so it
    // does not give itself away by its sign.
    zip64_beyond.declared_directory_size = std::uint64_t{1} << 62;
    TestArchive no_records = two_files();
    // 0xFFFF is the highest count the 16-bit field holds. With a directory size of zero there is
    // no room for even one record.
    no_records.declared_count = 0xFFFF;
    no_records.declared_directory_size = 0;
    no_records.stored_directory_offset = 0;

    // The second case is one byte short: an end record takes at least 22 bytes, and 4 + 17 gives
    // 21.
    const std::pair<const char*, std::string> cases[] = {
        {"zero-length file", ""},
        {"shorter than an end record", std::string("PK\x05\x06", 4) + std::string(17, '\0')},
        {"no end signature", std::string(300, 'x')},
        {"directory larger than what precedes it", size_beyond.build()},
        {"damaged central directory", replace_first(two_files().build(), "PK\x01\x02", "PK\x01\x09")},
        {"count beyond the records in the file", count_beyond.build()},
        {"directory ending inside a record", cut_record.build()},
        {"ZIP64 directory size beyond the file", zip64_beyond.build()},
        {"65,535 entries in an empty directory", no_records.build()},
    };
    for (const auto& [label, bytes] : cases) {
        auto got = list(bytes);
        ASSERT_FALSE(got) << label;
        EXPECT_EQ(got.error().kind, ZipErrorKind::invalid_data) << label;
        EXPECT_EQ(got.error().text(), "damaged ZIP archive") << label;
    }
}

// A file that cannot be opened keeps its errno and its own kind, so callers can tell it from an
// archive that opens but is damaged.
TEST_F(ZipReaderTest, MissingArchiveIsTheSystemError) {
    auto got = read_zip_listing(dir_ / "missing.zip", "", utc);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().kind, ZipErrorKind::system);
    EXPECT_EQ(got.error().system_errno, ENOENT);
}

TEST_F(ZipReaderTest, FindsTheDirectoryBehindCommentsPrefixesAndZip64) {
    const std::vector<Listed> expected = {{"one.txt", false, 3, true}, {"two.txt", false, 5000, true}};

    TestArchive fake_in_comment = two_files();
    // From the false signature to the end of the file there are 4 + 30 = 34 bytes, enough for a
    // whole 22-byte end record. The signature alone therefore cannot decide; the fields behind it
    // have to.
    fake_in_comment.comment = std::string("see PK\x05\x06") + std::string(30, '-');
    TestArchive cut_comment = two_files();
    cut_comment.comment = "a comment that the file no longer holds whole";
    std::string cut = cut_comment.build();
    // Ten bytes go, fewer than the comment has, so the end record itself stays whole and just its
    // comment length points past the end of the file.
    cut.resize(cut.size() - 10);
    TestArchive raw_prefix = two_files();
    raw_prefix.prefix = std::string(3000, '\x7f');
    TestArchive adjusted_prefix = raw_prefix;
    // The same 3000 bytes in front, but the stored offsets now count from the start of the file
    // instead of the start of the archive. Both ways must lead to the same members.
    adjusted_prefix.offsets_include_prefix = true;
    TestArchive zip64 = two_files();
    zip64.zip64_end = true;
    TestArchive zip64_wrong_locator = zip64;
    // The locator points to a place where no ZIP64 end record is; the reader has to find that
    // record all the same.
    zip64_wrong_locator.zip64_locator_offset = 12345678;
    TestArchive zip64_prefixed = zip64;
    zip64_prefixed.prefix = "#!/bin/sh\nexit 0\n";
    TestArchive fewer_declared = two_files();
    fewer_declared.declared_count = 1;

    const std::pair<const char*, std::string> cases[] = {
        {"end signature inside the comment", fake_in_comment.build()},
        {"comment cut short: the last signature", cut},
        {"prefix, offsets from the archive", raw_prefix.build()},
        {"prefix, offsets from the file", adjusted_prefix.build()},
        {"ZIP64 end record", zip64.build()},
        {"ZIP64 locator with a wrong offset", zip64_wrong_locator.build()},
        {"ZIP64 with a prefix", zip64_prefixed.build()},
        {"fewer entries declared than written", fewer_declared.build()},
    };
    for (const auto& [label, bytes] : cases) {
        auto got = list(bytes);
        ASSERT_TRUE(got) << label << ": " << got.error().text();
        EXPECT_EQ(*got, expected) << label;
    }

    auto file = open_archive(write(raw_prefix.build()));
    ASSERT_TRUE(file);
    // With offsets counted from the archive, the reader must work out for itself that the archive
    // begins after 3000 foreign bytes.
    EXPECT_EQ(find_zip_directory_end(file->get())->archive_start, 3000u);
}

// In a ZIP64 archive a 32-bit field set to 0xFFFFFFFF sends the reader to an extra block with the
// 64-bit value.
TEST_F(ZipReaderTest, Zip64BlocksGiveTheWideValues) {
    TestMember big = stored_member("big.iso", "tiny");
    big.zip64 = true;
    // Both claimed sizes lie above 4,294,967,295 and fit no 32-bit field. The member really holds
    // the four bytes "tiny"; reading the directory does not depend on the data being that long.
    big.claimed_size = 5'000'000'000;
    big.claimed_compressed_size = 4'999'999'999;
    TestMember wide_offset = stored_member("second", "x");
    wide_offset.zip64 = true;
    TestArchive a;
    a.members = {big, wide_offset};
    a.zip64_end = true;
    auto got = records(a.build());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].size, 5'000'000'000u);
    EXPECT_EQ(got[0].compressed_size, 4'999'999'999u);
    EXPECT_EQ(got[0].local_header_offset, 0u);
    // A local header has 30 fixed bytes; "big.iso" adds 7 and "tiny" 4, so the second header
    // starts at 41. Real bytes count here, not the claimed sizes.
    EXPECT_EQ(got[1].local_header_offset, 30u + 7 + 4);  // behind the first header and data
    EXPECT_EQ(got[1].crc32, test::crc32_of("x"));
    EXPECT_EQ(rows(a.build())[0].size, 5'000'000'000u);

    // A block shorter than its 0xFFFFFFFF fields need leaves those fields as they were.
    TestMember short_block = stored_member("short", "abc");
    short_block.claimed_size = 0xFFFFFFFF;
    // Block 1 announces 12 bytes: eight with the size 3, then four loose ones, "4567".
    short_block.extra = test::le16_bytes(1) + test::le16_bytes(12) + test::le64_bytes(3) + "4567";
    TestArchive b;
    b.members = {short_block};
    EXPECT_EQ(records(b.build())[0].size, 3u);
    // Now two fields ask for 8 bytes each, 16 in all. After the size just four are left, too few
    // for the compressed size, which stays 0xFFFFFFFF.
    b.members[0].claimed_compressed_size = 0xFFFFFFFF;
    EXPECT_EQ(records(b.build())[0].compressed_size, 0xFFFFFFFFu);
}

TEST_F(ZipReaderTest, SeventyThousandMembersWithoutZip64AreAllListed) {
    TestArchive a;
    for (int i = 0; i < 70'000; ++i) a.members.push_back(stored_member("f" + std::to_string(i), ""));
    const std::string bytes = a.build();  // the end record counts 70,000 modulo 65,536
    // 70,000 modulo 65,536 is 4,464. A reader that stopped at the declared count would lose more
    // than 65,000 rows, so it has to go on as long as records follow.
    auto got = rows(bytes);
    ASSERT_EQ(got.size(), 70'000u);
    EXPECT_EQ(got.back().name, "f69999");
}

// ZIP archives need not hold records for their folders, so a listing has to derive them from the
// paths of the members.
TEST_F(ZipReaderTest, FoldersComeFromDeeperMembersAndTheirOwnRecords) {
    TestArchive deep;
    deep.members = {stored_member("a/b/c.txt", "c")};
    // One member gives a different row on each level: its next path part as a folder with size 0
    // and no time, and on the last level the file itself.
    EXPECT_EQ(*list(deep.build()), (std::vector<Listed>{{"a", true, 0, false}}));
    EXPECT_EQ(*list(deep.build(), "a"), (std::vector<Listed>{{"b", true, 0, false}}));
    EXPECT_EQ(*list(deep.build(), "a/b"), (std::vector<Listed>{{"c.txt", false, 1, true}}));
    // A folder that does not occur gives an empty listing and not an error.
    EXPECT_TRUE(list(deep.build(), "A")->empty());  // names compare case-sensitively

    TestArchive late;
    TestMember own = folder_member("a/");
    // Year since 1980 from bit 9 up, month from bit 5, day in the low five bits: 21, 2 and 3 stand
    // for 3 February 2001. The date differs from the helper's default, which shows that the time
    // comes from this record.
    own.dos_date = ((2001 - 1980) << 9) | (2 << 5) | 3;
    // The record of "a/" comes after "a/x", which has already made the folder known. It must add
    // its time to the existing row and not make a second one. Five members thus give three rows:
    // z, a and x.
    late.members = {stored_member("z", "1"), stored_member("a/x", "x"), own, stored_member("x", "first"),
                    stored_member("x", "second one")};
    auto got = rows(late.build());
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].name, "a");
    EXPECT_TRUE(got[1].is_folder);
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so 101 and 1 are February 2001. The time of day
    // is the one the archive helper gives its members.
    tm.tm_year = 101, tm.tm_mon = 1, tm.tm_mday = 3, tm.tm_hour = 10, tm.tm_min = 20, tm.tm_sec = 30;
    EXPECT_EQ(got[1].modified, (FileTime{::timegm(&tm), 0}));
    EXPECT_EQ(got[2].name, "x");
    // "second one" has 10 bytes, "first" has 5.
    EXPECT_EQ(got[2].size, 10u);  // the later record wins

    TestArchive backslash;
    backslash.members = {stored_member("dir\\file.txt", "b")};
    // Backslashes separate path parts as slashes do; otherwise this would be a single file with
    // the odd name "dir\file.txt".
    EXPECT_EQ(*list(backslash.build()), (std::vector<Listed>{{"dir", true, 0, false}}));
    EXPECT_EQ(*list(backslash.build(), "dir"), (std::vector<Listed>{{"file.txt", false, 1, true}}));
}

TEST_F(ZipReaderTest, HiddenByDotOrByTheDosAttribute) {
    TestMember attribute = stored_member("shown-name", "");
    // Bit 0x02 of the low byte is the MS-DOS hidden attribute; the name itself has no dot in
    // front.
    attribute.external_attributes = 0x02;
    TestArchive a;
    a.members = {stored_member(".dot", ""), attribute, stored_member(".git/config", ""), stored_member("plain", "")};
    auto got = rows(a.build());
    ASSERT_EQ(got.size(), 4u);
    // Row 2 is the folder ".git", known from ".git/config" alone: the dot rule holds for derived
    // folders too.
    EXPECT_TRUE(got[0].hidden && got[1].hidden && got[2].hidden);
    EXPECT_FALSE(got[3].hidden);
}

// Names that could lead out of a folder, or that would display as something else, are left out
// without an error; the other members are still listed.
TEST_F(ZipReaderTest, UnsafeNamesAndLinksAreNeverListed) {
    const std::string part255(255, 'n');
    // The length 8 is needed for the name with a zero byte: built from the literal alone, the
    // string would end at "nul", a harmless name. The 256-byte part is one above the limit;
    // part255 sits right on it and is listed.
    const std::string unsafe[] = {
        "../x", "/x", "a//b", "a/./b", "a/../b", "a/" + std::string(256, 'n'), "bidi\u202Etxt.exe",
        "iso\u2066late", "tab\tname", std::string("nul\0name", 8), "c1\u0085", "del\x7f",
    };
    TestArchive a;
    for (const auto& name : unsafe) a.members.push_back(stored_member(name, "bad"));
    TestMember link = stored_member("link", "target");
    // On Unix hosts the upper 16 bits hold the file mode; octal 0120000 is the type of a symbolic
    // link and 0777 its permissions.
    link.external_attributes = 0120777u << 16;
    TestMember mac_link = link;
    mac_link.name = "mac-link";
    // Host 19 also stores a Unix mode in these bits, so this link has to be recognized like the
    // first.
    mac_link.host = 19;
    TestMember fat_bits = link;  // the same bits mean nothing on a FAT host
    fat_bits.name = "fat";
    fat_bits.host = 0;
    a.members.insert(a.members.end(), {link, mac_link, fat_bits, stored_member(part255, "ok"), folder_member("d/")});

    std::vector<std::string> names;
    for (const auto& row : rows(a.build())) names.push_back(row.name);
    EXPECT_EQ(names, (std::vector<std::string>{"fat", part255, "d"}));
    for (const auto& name : unsafe) EXPECT_FALSE(is_safe_zip_name(name)) << name;
    // Of these just "a/" passes: one slash at the end marks a folder, but there must be a real
    // name before it.
    for (const char* name : {"", "/", "//", ".", "..", "a/"}) EXPECT_EQ(is_safe_zip_name(name), std::string_view(name) == "a/") << name;
}

TEST(ZipNames, Utf8AsItIsElseCodePage437) {
    // The flag says that the archive declares the name as UTF-8. Then a bad byte becomes U+FFFD;
    // without the flag the whole name is read as code page 437 if it is not valid UTF-8. The
    // literal "\x81" "ber" is split because b and e are hex digits and would be drawn into the
    // escape.
    const std::tuple<std::string, bool, std::string> cases[] = {
        {"\x81" "ber", false, "über"},
        {"\xe1\xb0\xff", false, "ß░\u00a0"},
        {"gr\xc3\xbc\xc3\x9f", false, "grüß"},  // valid UTF-8 without the flag stays UTF-8
        {"bad\xff", true, "bad\uFFFD"},
        {"a\\b\\c", false, "a/b/c"},
    };
    for (const auto& [raw, flag, text] : cases) EXPECT_EQ(decode_zip_name(raw, flag), text) << raw;
}

TEST(ZipTimes, MsDosFieldsChecksAndExtraBlocks) {
    // Packs the fields as MS-DOS does: 7 bits year, 4 month, 5 day; 5 bits hour, 6 minute, 5 for
    // seconds halved, so 15 means 30 seconds. Nothing is checked, which lets the cases below build
    // values like hour 24 or month 13 that fit the bits but not the clock or calendar.
    const auto dos = [](unsigned y, unsigned mo, unsigned d, unsigned h, unsigned mi, unsigned s2) {
        ZipDirectoryRecord r;
        r.dos_date = static_cast<std::uint16_t>(((y - 1980) << 9) | (mo << 5) | d);
        r.dos_time = static_cast<std::uint16_t>((h << 11) | (mi << 5) | s2);
        return r;
    };
    const auto utc_of = [](int y, int mo, int d, int h, int mi, int s) {
        std::tm tm{};
        tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d, tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s;
        return FileTime{::timegm(&tm), 0};
    };
    // The year 2107 is 1980 + 127, the most that 7 bits hold. A day is checked against 1 to 31 at
    // most, not against its month: February 2021 has 28 days, so day 31 runs three days on to
    // March 3.
    const std::tuple<const char*, ZipDirectoryRecord, std::optional<FileTime>> cases[] = {
        {"plain", dos(2020, 5, 17, 10, 20, 15), utc_of(2020, 5, 17, 10, 20, 30)},
        {"earliest", dos(1980, 1, 1, 0, 0, 0), utc_of(1980, 1, 1, 0, 0, 0)},
        {"latest", dos(2107, 12, 31, 23, 59, 29), utc_of(2107, 12, 31, 23, 59, 58)},
        {"February 31 runs into March", dos(2021, 2, 31, 0, 0, 0), utc_of(2021, 3, 3, 0, 0, 0)},
        {"seconds field 30", dos(2020, 1, 1, 0, 0, 30), std::nullopt},
        {"minute 60", dos(2020, 1, 1, 0, 60, 0), std::nullopt},
        {"hour 24", dos(2020, 1, 1, 24, 0, 0), std::nullopt},
        {"day 0", dos(2020, 1, 0, 0, 0, 0), std::nullopt},
        {"month 0", dos(2020, 0, 1, 0, 0, 0), std::nullopt},
        {"month 13", dos(2020, 13, 1, 0, 0, 0), std::nullopt},
    };
    for (const auto& [label, record, expected] : cases) EXPECT_EQ(zip_entry_mtime(record, utc), expected) << label;

    // The offset is in seconds east of UTC and is subtracted: 10:20:30 local time less 7200
    // seconds is 08:20:30 UTC.
    const UtcOffsetSource berlin_summer = [](const FileTime&) -> std::int64_t { return 7200; };
    EXPECT_EQ(zip_entry_mtime(dos(2020, 5, 17, 10, 20, 15), berlin_summer), utc_of(2020, 5, 17, 8, 20, 30));
}

TEST_F(ZipReaderTest, ExtraTimesOverrideTheMsDosTime) {
    const FileTime unix_time{1'557'126'489, 0};  // 2019-05-06 07:08:09 UTC
    // NTFS counts steps of 100 nanoseconds from 1601, which is 11,644,473,600 seconds before 1970.
    // The extra 1,234,567 steps are a fraction of about 0.12 seconds, and the expected time has
    // none: the fraction is dropped.
    const std::uint64_t filetime = (1'557'126'489ULL + 11'644'473'600ULL) * 10'000'000ULL + 1'234'567;
    // The 12 bytes are 4 reserved, 2 for the tag, 2 for the length and 4 of data. An NTFS time
    // takes 8 bytes, so this attribute is too short to yield one.
    std::string short_ntfs = test::le16_bytes(0x000a) + test::le16_bytes(12) + std::string(4, '\0') +
                             test::le16_bytes(1) + test::le16_bytes(4) + "abcd";
    // In the third case the NTFS block with another time stands first in the bytes, yet the
    // extended timestamp wins: kind decides, not position. In the last case a block that announces
    // 200 bytes and has none ends the extra field, and the time found before it must survive.
    const std::pair<const char*, std::string> extras[] = {
        {"extended timestamp", test::unix_time_block(1'557'126'489)},
        {"NTFS", test::ntfs_time_block(filetime)},
        {"extended timestamp before NTFS", test::ntfs_time_block(12345) + test::unix_time_block(1'557'126'489)},
        {"block after a damaged one", test::unix_time_block(1'557'126'489) + test::le16_bytes(0x7875) + test::le16_bytes(200)},
    };
    for (const auto& [label, extra] : extras) {
        TestMember m = stored_member("t", "");
        m.extra = extra;
        TestArchive a;
        a.members = {m};
        auto got = records(a.build());
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(zip_entry_mtime(got[0], utc), unix_time) << label;
    }
    TestMember m = stored_member("t", "");
    m.extra = short_ntfs;
    TestArchive a;
    a.members = {m};
    // The short attribute leaves the extra time unknown instead of setting one from the four
    // bytes.
    EXPECT_FALSE(records(a.build())[0].extra_modified.known());
}

TEST(ZipTimes, LibcOffsetFollowsTheTimeZone) {
    {
        // POSIX zone strings count hours west of UTC as positive, hence the minus sign for a zone
        // in the east. The tzset calls make libc take up the changed variable.
        test::ScopedEnv tz("TZ", "KVN-2");  // two hours east of UTC
        ::tzset();
        EXPECT_EQ(libc_utc_offset(FileTime{1'600'000'000, 0}), 7200);
        test::ScopedEnv utc_zone("TZ", "UTC");
        ::tzset();
        EXPECT_EQ(libc_utc_offset(FileTime{1'600'000'000, 0}), 0);
    }
    ::tzset();  // back to the zone the other tests run in
}

TEST(ZipDisplaySnippet, OneSafeLineOfAtMost1024Bytes) {
    std::string long_text;
    for (int i = 0; i < 2000; ++i) long_text += "é";
    // Each é has 2 bytes, so 512 of them fill the 1024 exactly; the ellipsis comes on top of the
    // limit.
    std::string expected;
    for (int i = 0; i < 512; ++i) expected += "é";
    EXPECT_EQ(display_snippet_1024(long_text), expected + "\u2026");
    const std::string ascii(1500, 'a');
    // After the single "x", 511 é make 1023 bytes. One more would end at 1025, so the cut falls
    // before it and no character is split.
    EXPECT_EQ(display_snippet_1024("x" + long_text), "x" + expected.substr(0, 1022) + "\u2026");
    EXPECT_EQ(display_snippet_1024(ascii), ascii.substr(0, 1024) + "\u2026");
    EXPECT_EQ(display_snippet_1024(ascii.substr(0, 1024)), ascii.substr(0, 1024));
    // Tab, line break, line separator, direction override and C1 control each turn into one
    // U+FFFD. They are replaced and not dropped, so a reader sees that something was there.
    EXPECT_EQ(display_snippet_1024("a\tb\nc\u2028d\u202Ee\u0085"), "a\uFFFDb\uFFFDc\uFFFDd\uFFFDe\uFFFD");
    EXPECT_EQ(display_snippet_1024(""), "");
}

// Inputs that found out-of-bounds reads through the fuzz target (bench/fuzz) while a bound
// check was missing; under the asan preset they show any such read again. Each goes through
// the calls the target makes and must end in rows or in an error.
TEST(ZipFuzzFindings, HostileArchivesAreReadWithinTheirBounds) {
    test::TempDir tmp;
    test::ScopedEnv tmp_env("TMPDIR", tmp.path().string());
    int inputs = 0;
    for (const auto& item : fs::directory_iterator(fs::path(KVN_TEST_DATA_DIR) / "zip/fuzz")) {
        // Counted so that an empty input folder fails at the end instead of passing with nothing
        // read.
        ++inputs;
        const fs::path archive = item.path();
        auto file = open_archive(archive);
        ASSERT_TRUE(file);
        auto end = find_zip_directory_end(file->get());
        std::vector<std::string> names;
        if (end) {
            ZipDirectoryReader reader(file->get(), *end);
            // Ends at damage as well as at the regular end; the records read up to then are still
            // used.
            for (auto next = next_zip_directory_record(reader); next && *next; next = next_zip_directory_record(reader)) {
                // 1024 bytes of text plus 3 for the ellipsis.
                EXPECT_LE(display_snippet_1024((*next)->name).size(), 1027u);
                (void)zip_entry_mtime(**next, utc);
                // The check matters for the path built below: with a name like "/x", archive /
                // name would drop the archive and point at another file.
                if (is_safe_zip_name((*next)->name)) names.push_back((*next)->name);
            }
        }
        auto rows = read_zip_listing(archive, "", utc);
        EXPECT_TRUE(rows || rows.error().text() == "damaged ZIP archive") << archive;
        // The result does not matter, since hostile entries may well fail. What counts is that the
        // call returns without a bad read.
        for (const auto& name : names) (void)unpack_zip_entry(archive / name, utc);
    }
    EXPECT_GE(inputs, 3);
}

}  // namespace
}  // namespace kvn
