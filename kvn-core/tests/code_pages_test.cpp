#include "lib/code_pages.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

struct LoadedWords {
    void* handle = ::dlopen(KVN_LOADED_WORDS, RTLD_NOW | RTLD_LOCAL);
    int (*sum)() = reinterpret_cast<int (*)()>(find("loaded_words_sum"));
    int (*call)() = reinterpret_cast<int (*)()>(find("loaded_words_call"));
    const char* (*table)(std::size_t*) = reinterpret_cast<const char* (*)(std::size_t*)>(find("loaded_words_table"));

    LoadedWords() = default;
    ~LoadedWords() {
        if (handle) ::dlclose(handle);
    }
    LoadedWords(const LoadedWords&) = delete;
    LoadedWords& operator=(const LoadedWords&) = delete;
    void* find(const char* name) const { return handle ? ::dlsym(handle, name) : nullptr; }
    bool loaded() const { return sum && call && table; }
    const void* code() const { return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(sum)); }
};

constexpr int words_sum = 169;

// The pages of a loaded library's code that came in after the mark go back, and its code, its
// relocated pointers and its written data work on as before; pages in at the mark stay, and
// so does a mapped file that is no loaded library, even one named like one.
TEST(CodePages, OnlyALoadedLibrarysPagesThatCameInSinceTheMarkGoBack) {
    TempDir dir("kvn-code-pages");
    const MappedFile mapped(dir / "libmapped.so", PROT_READ);
    ASSERT_NE(mapped.bytes, MAP_FAILED);
    const CodePagesMark mark = mark_code_pages();
    const LoadedWords words;
    ASSERT_TRUE(words.loaded()) << ::dlerror();
    mapped.touch();
    ASSERT_EQ(words.sum(), words_sum);
    ASSERT_EQ(words.call(), 101);
    ASSERT_TRUE(mapped_in(words.code()));

    EXPECT_GT(give_back_code_pages_since(mark), 0u);
    EXPECT_FALSE(mapped_in(words.code()));
    EXPECT_EQ(mapped.pages_in(), pages);
    EXPECT_EQ(words.sum(), words_sum);
    EXPECT_EQ(words.call(), 102);

    const CodePagesMark again = mark_code_pages();
    give_back_code_pages_since(again);
    EXPECT_TRUE(mapped_in(words.code()));
    EXPECT_TRUE(mapped.content_intact());
}

// With no mark every loaded library's pages that are in go back, not those of a mapped file
// that is no library, and the library's code and written data work on as before.
TEST(CodePages, WithoutAMarkEveryLoadedLibrarysPagesGoBack) {
    TempDir dir("kvn-code-pages");
    const MappedFile mapped(dir / "libmapped.so", PROT_READ);
    ASSERT_NE(mapped.bytes, MAP_FAILED);
    const LoadedWords words;
    ASSERT_TRUE(words.loaded()) << ::dlerror();
    mapped.touch();
    ASSERT_EQ(words.call(), 101);
    ASSERT_TRUE(mapped_in(words.code()));

    EXPECT_GT(give_back_code_pages(), 0u);
    EXPECT_FALSE(mapped_in(words.code()));
    EXPECT_EQ(mapped.pages_in(), pages);
    EXPECT_EQ(words.sum(), words_sum);
    EXPECT_EQ(words.call(), 102);
    EXPECT_TRUE(mapped.content_intact());
}

// The mark reads each library's headers, which brings their page in with its neighbours: those
// pages were not in before the mark and go back with what came since.
TEST(CodePages, PagesTheMarkItselfBroughtInGoBack) {
    const LoadedWords words;
    ASSERT_TRUE(words.loaded()) << ::dlerror();
    Dl_info info{};
    ASSERT_NE(::dladdr(words.code(), &info), 0);
    const void* headers = info.dli_fbase;
    give_back_code_pages();
    ASSERT_FALSE(mapped_in(headers));

    const CodePagesMark mark = mark_code_pages();
    ASSERT_TRUE(mapped_in(headers));
    give_back_code_pages_since(mark);
    EXPECT_FALSE(mapped_in(headers));
    EXPECT_EQ(words.sum(), words_sum);
}

// A library loaded and unloaded on another thread while pages go back again and again keeps
// its relocations and data, and memory mapped where it was keeps what was written there.
TEST(CodePages, ALibraryLoadedAndUnloadedMeanwhileKeepsItsPagesAndItsPlace) {
    {
        const LoadedWords probe;
        ASSERT_TRUE(probe.loaded()) << ::dlerror();
    }
    // A mark that knows the library's file in many places makes each give-back of its table
    // take a while, as a large library's does.
    std::vector<void*> copies;
    const int file = ::open(KVN_LOADED_WORDS, O_RDONLY | O_CLOEXEC);
    for (int i = 0; i < 40000; ++i) {
        void* copy = ::mmap(nullptr, page, PROT_READ, MAP_PRIVATE, file, 0);
        if (copy == MAP_FAILED) break;
        static_cast<volatile const char*>(copy)[0];
        copies.push_back(copy);
    }
    ::close(file);
    const CodePagesMark mark = mark_code_pages();
    for (void* copy : copies) ::munmap(copy, page);

    std::atomic<bool> done = false;
    std::atomic<int> wrong = 0;
    std::atomic<int> lost = 0;
    std::thread loader([&] {
        for (int round = 0; round < 1000; ++round) {
            std::uintptr_t place = 0;
            std::size_t size = 0;
            {
                const LoadedWords words;
                if (!words.loaded() || words.call() != 101) {
                    ++wrong;
                    continue;
                }
                const char* table = words.table(&size);
                // In use a while, as a library is, so that the give-back finds it in.
                const auto* cells = static_cast<volatile const char*>(table);
                for (int use = 0; use < 200; ++use) {
                    wrong += words.sum() != words_sum;
                    for (std::size_t i = 0; i < size; i += page) wrong += cells[i] != (i ? 0 : 'k');
                }
                place = (reinterpret_cast<std::uintptr_t>(table) + page - 1) / page * page;
                size = size / page * page - page;
            }
            // Room the library left, taken by other memory at once.
            void* room = ::mmap(reinterpret_cast<void*>(place), size, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
            if (room == MAP_FAILED) continue;
            auto* bytes = static_cast<volatile char*>(room);
            for (std::size_t i = 0; i < size; i += page) bytes[i] = 'k';
            for (int look = 0; look < 300 && !lost; ++look) {
                for (std::size_t i = 0; i < size; i += page) lost += bytes[i] != 'k';
            }
            ::munmap(room, size);
        }
        done = true;
    });
    while (!done) give_back_code_pages_since(mark);
    loader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(lost, 0);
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
