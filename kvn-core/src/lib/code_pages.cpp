#include "lib/code_pages.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "lib/unique_fd.h"

namespace kvn {

namespace {

constexpr std::uint64_t page_present = std::uint64_t{1} << 63;
// Set for a page of the file itself, clear for a private copy the process wrote.
constexpr std::uint64_t page_of_file = std::uint64_t{1} << 61;

std::size_t page_bytes() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

std::string own_file() {
    std::array<char, 4096> buffer;
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}

struct CodeRange {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::uint64_t offset = 0;  // in the file
    bool code = false;         // executable
};

// Which pages of one loaded object are the file's and never written by the loader: its
// read-only segments less every page a writable segment or the range made read-only after
// relocation touches. None for an object with relocations in its code, which the loader writes.
std::vector<CodeRange> code_ranges(const dl_phdr_info& info, std::size_t page) {
    const auto down = [&](std::uintptr_t at) { return at / page * page; };
    const auto up = [&](std::uintptr_t at) { return (at + page - 1) / page * page; };
    std::vector<CodeRange> ranges;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> written;
    const std::uintptr_t vdso = ::getauxval(AT_SYSINFO_EHDR);
    for (ElfW(Half) i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info.dlpi_phdr[i];
        const std::uintptr_t at = info.dlpi_addr + header.p_vaddr;
        if (header.p_type == PT_DYNAMIC) {
            for (const auto* dyn = reinterpret_cast<const ElfW(Dyn)*>(at); dyn->d_tag != DT_NULL; ++dyn) {
                if (dyn->d_tag == DT_TEXTREL || (dyn->d_tag == DT_FLAGS && (dyn->d_un.d_val & DF_TEXTREL)))
                    return {};
            }
        } else if (header.p_type == PT_GNU_RELRO || (header.p_type == PT_LOAD && (header.p_flags & PF_W))) {
            written.emplace_back(down(at), up(at + header.p_memsz));
        } else if (header.p_type == PT_LOAD) {
            // The kernel's page of the process's own calls is no file's.
            if (vdso >= down(at) && vdso < up(at + header.p_memsz)) return {};
            ranges.push_back({down(at), up(at + header.p_filesz), header.p_offset / page * page,
                              (header.p_flags & PF_X) != 0});
            // The loader zeroes what a segment holds beyond its part of the file.
            if (header.p_memsz > header.p_filesz)
                written.emplace_back(down(at + header.p_filesz), up(at + header.p_memsz));
        }
    }
    for (const auto& [from, to] : written) {
        std::vector<CodeRange> rest;
        for (const CodeRange& range : ranges) {
            if (range.start < std::min(from, range.end))
                rest.push_back({range.start, std::min(from, range.end), range.offset, range.code});
            const std::uintptr_t after = std::max(to, range.start);
            if (after < range.end)
                rest.push_back({after, range.end, range.offset + (after - range.start), range.code});
        }
        ranges = std::move(rest);
    }
    return ranges;
}

std::string object_path(const dl_phdr_info& info) {
    return info.dlpi_name && *info.dlpi_name ? std::string(info.dlpi_name) : own_file();
}

// Where an object's program headers lie: reading them faults in their page and, as the kernel
// maps a fault's neighbours with it, the rest of its 64 KB.
struct HeaderPages {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
};

constexpr std::uintptr_t fault_around_bytes = 64 * 1024;

// Calls `each(path, headers, ranges)` for the first `count` loaded objects (the program itself
// first), where `ranges()` reads the object's headers and gives its code ranges, one object per
// walk of the loader's list: the loader holds its lock through the call, so no dlclose unmaps
// the object (and no mapping takes its place) meanwhile, and a dlopen or dlclose elsewhere
// waits for one object at most.
template <typename Each>
void for_each_loaded_object(Each&& each, std::size_t count = SIZE_MAX) {
    struct Walk {
        std::size_t wanted = 0;
        std::size_t at = 0;
        bool found = false;
        Each* each = nullptr;
        std::size_t page = 0;
    };
    Walk walk;
    walk.each = &each;
    walk.page = page_bytes();
    const auto visit = [](dl_phdr_info* info, std::size_t, void* data) noexcept -> int {
        auto& state = *static_cast<Walk*>(data);
        if (state.at++ < state.wanted) return 0;
        state.found = true;
        const auto headers = reinterpret_cast<std::uintptr_t>(info->dlpi_phdr);
        (*state.each)(object_path(*info), HeaderPages{headers, headers + info->dlpi_phnum * sizeof(ElfW(Phdr))},
                      [&] { return code_ranges(*info, state.page); });
        return 1;
    };
    for (; walk.wanted < count; ++walk.wanted) {
        walk.at = 0;
        walk.found = false;
        ::dl_iterate_phdr(visit, &walk);
        if (!walk.found) break;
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
    for_each_loaded_object([&](const std::string& path, HeaderPages headers, const auto& read_ranges) {
        // The pages the mark's own read of the headers brings in were not in before it: taken as
        // they were, or they would count as in and never go back.
        const std::uintptr_t before_start = headers.start / fault_around_bytes * fault_around_bytes;
        const std::uintptr_t before_end =
            (headers.end + fault_around_bytes - 1) / fault_around_bytes * fault_around_bytes;
        const auto before = page_entries(pagemap.get(), before_start, before_end, page);
        const auto in_before = [&](std::uintptr_t address, std::uint64_t entry) {
            if (before.empty() || address < before_start || address >= before_end) return (entry & page_present) != 0;
            return (before[(address - before_start) / page] & page_present) != 0;
        };
        for (const CodeRange& range : read_ranges()) {
            const auto entries = page_entries(pagemap.get(), range.start, range.end, page);
            if (entries.empty()) continue;
            CodePagesMark::Mapping& mapping = mark.mappings.emplace_back();
            mapping.start = range.start;
            mapping.end = range.end;
            mapping.offset = range.offset;
            mapping.path = path;
            mapping.present.reserve(entries.size());
            for (std::size_t i = 0; i < entries.size(); ++i)
                mapping.present.push_back(in_before(range.start + i * page, entries[i]));
        }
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
    for_each_loaded_object([&](const std::string& path, HeaderPages, const auto& read_ranges) {
        const std::vector<CodeRange> ranges = read_ranges();
        std::vector<const CodePagesMark::Mapping*> marked;
        for (const auto& mapping : mark.mappings) {
            if (mapping.path == path) marked.push_back(&mapping);
        }
        for (const CodeRange& range : ranges) {
            const auto entries = page_entries(pagemap.get(), range.start, range.end, page);
            given += unmap_runs(range.start, entries, page, [&](std::size_t i, std::uintptr_t address) {
                return file_page_in(entries[i]) && !was_present(marked, address, range.offset + i * page, page);
            });
        }
    });
    return given;
}

std::size_t give_back_code_pages() {
    return give_back_code_pages_since(CodePagesMark{});
}

[[gnu::noinline, gnu::used]] void code_at_rest_end() {
    asm volatile("");
}

std::size_t give_back_code_after_rest() {
    const UniqueFd pagemap(::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC));
    if (!pagemap) return 0;
    const std::size_t page = page_bytes();
    const auto marker = reinterpret_cast<std::uintptr_t>(&code_at_rest_end);
    // The marker's own page stays: the code before it shares it.
    const std::uintptr_t after = (marker / page + 1) * page;
    std::size_t given = 0;
    for_each_loaded_object(
        [&](const std::string&, HeaderPages, const auto& read_ranges) {
            const std::vector<CodeRange> ranges = read_ranges();
            // Only the program's own file, which holds the marker.
            if (std::none_of(ranges.begin(), ranges.end(), [&](const CodeRange& range) {
                    return range.start <= marker && marker < range.end;
                }))
                return;
            for (const CodeRange& range : ranges) {
                if (!range.code || range.end <= after) continue;
                const std::uintptr_t start = std::max(range.start, after);
                const auto entries = page_entries(pagemap.get(), start, range.end, page);
                given += unmap_runs(start, entries, page, [&](std::size_t i, std::uintptr_t) { return file_page_in(entries[i]); });
            }
        },
        1);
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
