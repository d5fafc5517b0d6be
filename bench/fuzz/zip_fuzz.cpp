// libFuzzer target: any bytes as a ZIP archive, through everything that reads one. The
// directory walk and the names as the preview shows them, the folder listings, and the
// unpacking of a few members. Built by run_zip_fuzz.sh, never by CMake.

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zip/zip_bytes.h"
#include "zip/zip_reader.h"
#include "zip/zip_unpack.h"

namespace fs = std::filesystem;

namespace {

fs::path work;  // a private folder of this run, with the unpack folder below it
const kvn::UtcOffsetSource utc = [](const kvn::FileTime&) -> std::int64_t { return 0; };

void remove_work() {
    std::error_code ec;
    fs::remove_all(work, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (fs::temp_directory_path() / "kvn-zip-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    work = pattern;
    fs::create_directory(work / "runtime");
    fs::permissions(work / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("XDG_RUNTIME_DIR", (work / "runtime").c_str(), 1);
    std::atexit(remove_work);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path archive = work / "input.zip";
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    std::vector<std::string> folders = {""};
    std::vector<std::string> files;
    if (auto file = kvn::open_archive(archive)) {
        if (auto end = kvn::find_zip_directory_end(file->get())) {
            kvn::ZipDirectoryReader reader(file->get(), *end);
            for (;;) {
                auto next = kvn::next_zip_directory_record(reader);
                if (!next || !*next) break;
                const kvn::ZipDirectoryRecord& record = **next;
                (void)kvn::display_snippet_1024(record.name);
                (void)kvn::zip_entry_mtime(record, utc);
                if (record.is_symlink || !kvn::is_safe_zip_name(record.name)) continue;
                if (record.name.ends_with('/')) {
                    if (folders.size() < 4) folders.push_back(record.name.substr(0, record.name.size() - 1));
                } else if (files.size() < 4) {
                    files.push_back(record.name);
                }
            }
        }
    }
    for (const auto& folder : folders) (void)kvn::read_zip_listing(archive, folder, utc);
    for (const auto& member : files) (void)kvn::unpack_zip_entry(archive / member, utc);

    // Every input is a new archive version: clear the copies so the disk does not fill.
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(work / "runtime", ec)) fs::remove_all(item.path(), ec);
    return 0;
}
