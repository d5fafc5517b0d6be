#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kvn {

// Which pages of the program's own file and of its loaded libraries this process had mapped
// in at one moment.
struct CodePagesMark {
    struct Mapping {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        std::uint64_t offset = 0;
        std::string path;
        std::vector<bool> present;  // one per page
    };
    std::vector<Mapping> mappings;
};

CodePagesMark mark_code_pages();

// Unmaps the pages of those files that came in since `mark` (a window's code and data that
// ran while it was open), as the file holds them: they stay in the page cache, so a later use
// maps them again without reading the disk. Only pages the loader never writes (read-only
// segments outside the range it protects after relocation), each while the loader keeps its
// object mapped: a library loaded or unloaded meanwhile keeps its relocations, and no mapping
// that took an unloaded library's place loses its pages. Pages the process changed (a
// debugger's breakpoint) stay. Gives the bytes unmapped.
std::size_t give_back_code_pages_since(const CodePagesMark& mark);

// Unmaps every page of those files that is mapped in, as give_back_code_pages_since does with
// a mark taken before any came in. Gives the bytes unmapped.
std::size_t give_back_code_pages();

// Never called: the link order places it right after the functions a start, the openings and
// the rest run, so the program's code after it is what only the start's one-time work, other
// windows and rare roads run.
void code_at_rest_end();

// Unmaps the pages of the program's own code after code_at_rest_end that are mapped in, as
// give_back_code_pages_since does: the start's one-time code and the neighbours the kernel
// mapped in with each of its pages (64 KB a fault). Gives the bytes unmapped.
std::size_t give_back_code_after_rest();

// A mark taken on one thread and given back on another; a give-back before the mark is taken
// gives nothing.
class CodePagesLater {
public:
    void take();
    std::size_t give_back();

private:
    std::mutex mutex_;
    std::optional<CodePagesMark> mark_;
};

}  // namespace kvn
