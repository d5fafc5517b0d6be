// libFuzzer target: any bytes as a settings file taken over through the import, the way a
// chosen or found file is read: decoding, the route by content, the XML section, the mapping,
// the "user.config" rule, the folder search (below a private home folder of the run) and the
// TOML route. Checks that no NUL reaches a name, a value or a path, and that every name and
// value is UTF-8. Built by run_v1_fuzz.sh, never by CMake.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/settings_text.h"
#include "log/log.h"
#include "text/utf8.h"
#include "v1import/v1_search.h"
#include "v1import/v1_section.h"
#include "v1import/v1_settings.h"

namespace fs = std::filesystem;

namespace {

fs::path work;  // a private folder of this run: the home folder with a cloud folder

void remove_work() {
    std::error_code ec;
    fs::remove_all(work, ec);
}

void check_text(std::string_view text) {
    if (text.find('\0') != std::string_view::npos || !kvn::is_valid_utf8(text)) std::abort();
}

void check_path(const fs::path& path) {
    if (path.native().find('\0') != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (fs::temp_directory_path() / "kvn-v1-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    work = pattern;
    fs::create_directories(work / "Dropbox/Menu");
    fs::create_directories(work / "Documents");
    std::atexit(remove_work);
    // The import logs each note: into nothing, not onto the fuzzer's output.
    kvn::start_log_writer(kvn::main_log_queue(), "log", [](std::string_view) {}, {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const kvn::DecodedText decoded = kvn::decode_text_file(bytes);
    std::vector<kvn::V1Note> notes;
    for (const kvn::V1Setting& setting : kvn::read_v1_xml_section(decoded.text, notes)) {
        check_text(setting.name);
        check_text(setting.value);
    }

    const fs::path file = work / "Dropbox/user.config";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    if (auto imported = kvn::import_v1_settings(file, work)) {
        check_path(imported->config.root);
        for (const auto& extra : imported->config.extra_paths) check_path(extra.path);
        for (const auto& folder : imported->missing_folders) check_path(folder);
        for (const auto& note : imported->notes) {
            check_text(note.name);
            check_text(note.value);
        }
        check_text(imported->config.hotkey);
        check_text(imported->config.language);
    }
    for (const kvn::FoundV1File& found : kvn::find_v1_settings({work / "Dropbox"}, "PC")) check_text(found.menu_folder);
    return 0;
}
