// libFuzzer target: any bytes as a ZIP archive summarised for the preview. The summary must
// keep its bounds: at most 500 rows of valid UTF-8, no more files than entries. Built by
// run_preview_fuzz_b.sh, never by CMake.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "preview/archive_summary.h"
#include "text/utf8.h"

namespace fs = std::filesystem;

namespace {

fs::path work;

void remove_work() {
    std::error_code ec;
    fs::remove_all(work, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (fs::temp_directory_path() / "kvn-archive-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    work = pattern;
    std::atexit(remove_work);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path archive = work / "input.zip";
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const kvn::ArchiveSummary summary = kvn::archive_summary(archive);
    if (summary.rows.size() > kvn::archive_row_limit) std::abort();
    if (summary.state == kvn::ArchiveState::Complete && summary.file_count > summary.entry_count) std::abort();
    if (summary.state == kvn::ArchiveState::Absent && !summary.rows.empty()) std::abort();
    for (const kvn::ArchiveSummaryRow& row : summary.rows) {
        if (!kvn::is_valid_utf8(row.name) || row.name.size() > 1024 + 3) std::abort();
    }
    return 0;
}
