#include "lib/code_pages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "lib/unique_fd.h"

namespace kvn {

namespace {

constexpr std::uint64_t page_present = std::uint64_t{1} << 63;
// Set for a page of the file itself, clear for a private copy the process wrote.
constexpr std::uint64_t page_of_file = std::uint64_t{1} << 61;

std::size_t page_bytes() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

std::string read_whole(const char* path) {
    std::string text;
    const UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (!fd) return text;
    std::array<char, 16384> buffer;
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
        if (n <= 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return text;
}

std::string own_file() {
    std::array<char, 4096> buffer;
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}

// A shared library stays mapped where it was loaded until the program ends; other mapped files
// (fonts, pictures) come and go, and their room may be another mapping's a moment later.
bool shared_library(std::string_view path) {
    const std::string_view name = path.substr(path.rfind('/') + 1);
    return name.ends_with(".so") || name.find(".so.") != std::string_view::npos;
}

struct MapsLine {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::string_view perms;
    std::uint64_t offset = 0;
    std::string_view path;
};

template <typename Number>
bool take_hex(std::string_view& text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

std::string_view take_field(std::string_view& text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return text = {};
    text.remove_prefix(begin);
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view field = text.substr(0, end);
    text.remove_prefix(end);
    return field;
}

// "start-end perms offset dev inode path"
bool parse_maps_line(std::string_view text, MapsLine& line) {
    if (!take_hex(text, line.start) || text.empty() || text.front() != '-') return false;
    text.remove_prefix(1);
    if (!take_hex(text, line.end)) return false;
    line.perms = take_field(text);
    std::string_view offset = take_field(text);
    if (line.perms.size() < 4 || !take_hex(offset, line.offset)) return false;
    take_field(text);  // device
    take_field(text);  // inode
    const std::size_t begin = text.find_first_not_of(' ');
    line.path = begin == std::string_view::npos ? std::string_view() : text.substr(begin);
    return true;
}

// The read-only private mappings of the program's file and its shared libraries.
template <typename Each>
void for_each_code_mapping(Each&& each) {
    const std::string maps = read_whole("/proc/self/maps");
    const std::string own = own_file();
    std::string_view rest = maps;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        MapsLine line;
        if (parse_maps_line(rest.substr(0, end), line) && line.perms[1] != 'w' && line.perms[3] == 'p' &&
            line.path.starts_with('/') && (line.path == own || shared_library(line.path)))
            each(line);
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
}

// The page map's entries of [start, end); empty where it cannot be read.
std::vector<std::uint64_t> page_entries(int pagemap, std::uintptr_t start, std::uintptr_t end, std::size_t page) {
    std::vector<std::uint64_t> entries((end - start) / page);
    const std::size_t bytes = entries.size() * sizeof(std::uint64_t);
    const auto at = static_cast<off_t>(start / page * sizeof(std::uint64_t));
    if (::pread(pagemap, entries.data(), bytes, at) != static_cast<ssize_t>(bytes)) entries.clear();
    return entries;
}

// Whether the page at `address`, at file offset `offset`, was in at the mark, among the marked
// mappings of its file.
bool was_present(const std::vector<const CodePagesMark::Mapping*>& marked, std::uintptr_t address,
                 std::uint64_t offset, std::size_t page) {
    for (const auto* mapping : marked) {
        if (address < mapping->start || address >= mapping->end) continue;
        if (mapping->offset + (address - mapping->start) != offset) continue;
        return mapping->present[(address - mapping->start) / page];
    }
    return false;
}

}  // namespace

CodePagesMark mark_code_pages() {
    CodePagesMark mark;
    const UniqueFd pagemap(::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC));
    if (!pagemap) return mark;
    const std::size_t page = page_bytes();
    for_each_code_mapping([&](const MapsLine& line) {
        const auto entries = page_entries(pagemap.get(), line.start, line.end, page);
        if (entries.empty()) return;
        CodePagesMark::Mapping& mapping = mark.mappings.emplace_back();
        mapping.start = line.start;
        mapping.end = line.end;
        mapping.offset = line.offset;
        mapping.path = std::string(line.path);
        mapping.present.reserve(entries.size());
        for (const std::uint64_t entry : entries) mapping.present.push_back((entry & page_present) != 0);
    });
    return mark;
}

namespace {

// Unmaps the runs of pages from `start` whose entries `goes` picks; gives the bytes unmapped.
template <typename Goes>
std::size_t unmap_runs(std::uintptr_t start, const std::vector<std::uint64_t>& entries, std::size_t page, Goes&& goes) {
    std::size_t given = 0;
    std::uintptr_t run = 0;  // start of the run of pages to give back, 0 for none
    const auto end_run = [&](std::uintptr_t at) {
        if (run && ::madvise(reinterpret_cast<void*>(run), at - run, MADV_DONTNEED) == 0) given += at - run;
        run = 0;
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::uintptr_t address = start + i * page;
        if (!goes(i, address)) {
            end_run(address);
        } else if (!run) {
            run = address;
        }
    }
    end_run(start + entries.size() * page);
    return given;
}

bool file_page_in(std::uint64_t entry) {
    return (entry & page_present) && (entry & page_of_file);
}

}  // namespace

std::size_t give_back_code_pages_since(const CodePagesMark& mark) {
    const UniqueFd pagemap(::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC));
    if (!pagemap) return 0;
    const std::size_t page = page_bytes();
    std::size_t given = 0;
    for_each_code_mapping([&](const MapsLine& line) {
        const auto entries = page_entries(pagemap.get(), line.start, line.end, page);
        std::vector<const CodePagesMark::Mapping*> marked;
        for (const auto& mapping : mark.mappings) {
            if (mapping.path == line.path) marked.push_back(&mapping);
        }
        given += unmap_runs(line.start, entries, page, [&](std::size_t i, std::uintptr_t address) {
            return file_page_in(entries[i]) && !was_present(marked, address, line.offset + i * page, page);
        });
    });
    return given;
}

[[gnu::noinline, gnu::used]] void code_at_rest_end() {
    asm volatile("");
}

std::size_t give_back_code_after_rest() {
    const UniqueFd pagemap(::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC));
    if (!pagemap) return 0;
    const std::size_t page = page_bytes();
    // The marker's own page stays: the code before it shares it.
    const std::uintptr_t after = (reinterpret_cast<std::uintptr_t>(&code_at_rest_end) / page + 1) * page;
    const std::string own = own_file();
    std::size_t given = 0;
    for_each_code_mapping([&](const MapsLine& line) {
        if (line.path != own || line.perms[2] != 'x' || line.end <= after) return;
        const std::uintptr_t start = std::max(line.start, after);
        const auto entries = page_entries(pagemap.get(), start, line.end, page);
        given += unmap_runs(start, entries, page, [&](std::size_t i, std::uintptr_t) { return file_page_in(entries[i]); });
    });
    return given;
}

void CodePagesLater::take() {
    CodePagesMark mark = mark_code_pages();
    const std::lock_guard lock(mutex_);
    mark_ = std::move(mark);
}

std::size_t CodePagesLater::give_back() {
    const std::lock_guard lock(mutex_);
    return mark_ ? give_back_code_pages_since(*mark_) : 0;
}

}  // namespace kvn
