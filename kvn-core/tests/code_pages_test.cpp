#include "lib/code_pages.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_file;

const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
constexpr std::size_t pages = 32;

bool mapped_in(const void* address) {
    const int fd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    std::uint64_t entry = 0;
    const auto at = static_cast<off_t>(reinterpret_cast<std::uintptr_t>(address) / page * sizeof entry);
    const bool read = ::pread(fd, &entry, sizeof entry, at) == sizeof entry;
    ::close(fd);
    return read && (entry >> 63) != 0;
}

// A file of `pages` pages, each filled with its own letter, mapped private.
struct MappedFile {
    char* bytes = nullptr;

    MappedFile(const fs::path& path, int protection) {
        std::string content;
        for (std::size_t i = 0; i < pages; ++i) content.append(page, static_cast<char>('a' + i % 26));
        write_file(path, content);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        bytes = static_cast<char*>(::mmap(nullptr, pages * page, protection, MAP_PRIVATE, fd, 0));
        ::close(fd);
    }
    ~MappedFile() { ::munmap(bytes, pages * page); }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    int touch() const {
        int sum = 0;
        for (std::size_t i = 0; i < pages; ++i) sum += static_cast<volatile const char*>(bytes)[i * page];
        return sum;
    }
    std::size_t pages_in() const {
        std::size_t in = 0;
        for (std::size_t i = 0; i < pages; ++i) in += mapped_in(bytes + i * page);
        return in;
    }
    bool content_intact() const {
        for (std::size_t i = 0; i < pages; ++i) {
            if (bytes[i * page] != static_cast<char>('a' + i % 26) || bytes[(i + 1) * page - 1] != bytes[i * page])
                return false;
        }
        return true;
    }
};

// Only the pages of a library's read-only mapping that came in after the mark are given back,
// and reading them again gives the file's bytes; a library's page the process wrote, a
// writable mapping and a file that is no library keep theirs.
TEST(CodePages, OnlyALibrarysPagesThatCameInSinceTheMarkGoBack) {
    TempDir dir("kvn-code-pages");
    const MappedFile before(dir / "libbefore.so.1", PROT_READ);
    const MappedFile after(dir / "libafter.so", PROT_READ);
    const MappedFile written(dir / "libwritten.so.2.3", PROT_READ | PROT_WRITE);
    const MappedFile writable(dir / "libwritable.so", PROT_READ | PROT_WRITE);
    const MappedFile other(dir / "picture.dat", PROT_READ);
    ASSERT_TRUE(before.bytes != MAP_FAILED && after.bytes != MAP_FAILED && written.bytes != MAP_FAILED &&
                writable.bytes != MAP_FAILED && other.bytes != MAP_FAILED);
    before.touch();
    written.bytes[0] = 'Z';  // a private copy of its first page
    ASSERT_EQ(::mprotect(written.bytes, pages * page, PROT_READ), 0);

    const CodePagesMark mark = mark_code_pages();
    after.touch();
    written.touch();
    writable.touch();
    other.touch();
    ASSERT_EQ(after.pages_in(), pages);

    EXPECT_GE(give_back_code_pages_since(mark), (2 * pages - 1) * page);
    EXPECT_EQ(after.pages_in(), 0u);
    EXPECT_EQ(before.pages_in(), pages);
    EXPECT_TRUE(mapped_in(written.bytes));
    EXPECT_EQ(written.bytes[0], 'Z');
    EXPECT_EQ(writable.pages_in(), pages);
    EXPECT_EQ(other.pages_in(), pages);
    EXPECT_TRUE(after.content_intact());
    EXPECT_TRUE(before.content_intact());

    // A mapping with no mark at all counts as wholly new.
    after.touch();
    EXPECT_GE(give_back_code_pages_since(CodePagesMark{}), pages * page);
    EXPECT_EQ(after.pages_in(), 0u);
    EXPECT_EQ(before.pages_in(), 0u);
    EXPECT_TRUE(after.content_intact());
}

// The executable mapping of this program's own file that holds `address`: [start, end).
std::pair<std::uintptr_t, std::uintptr_t> own_code_mapping(std::uintptr_t address) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %4s", &start, &end, perms) == 3 && perms[2] == 'x' &&
            start <= address && address < end)
            return {start, end};
    }
    return {0, 0};
}

// The program's own code after the marker goes back, every page of it that was in, and reads
// the same again; the code before the marker stays.
TEST(CodePages, TheOwnCodeAfterTheRestsEndGoesBack) {
    const auto marker = reinterpret_cast<std::uintptr_t>(&code_at_rest_end);
    const auto [start, end] = own_code_mapping(marker);
    ASSERT_NE(start, 0u);
    const std::uintptr_t after = (marker / page + 1) * page;
    if (after >= end) GTEST_SKIP() << "nothing of this program's code lies after the marker";
    std::string bytes;
    for (std::uintptr_t at = start; at < end; at += page) bytes += *reinterpret_cast<volatile const char*>(at);
    ASSERT_TRUE(mapped_in(reinterpret_cast<const void*>(start)));

    EXPECT_EQ(give_back_code_after_rest(), end - after);
    EXPECT_TRUE(mapped_in(reinterpret_cast<const void*>(start)));
    std::string again;
    for (std::uintptr_t at = start; at < end; at += page) again += *reinterpret_cast<volatile const char*>(at);
    EXPECT_EQ(again, bytes);
}

}  // namespace
}  // namespace kvn
