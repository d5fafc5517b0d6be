#pragma once

// A large generated folder shared by the benchmarks: everyday names and extensions, one
// folder in twenty and, when asked, a few hidden names. Made once per program run in the
// temporary folder and removed at exit.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace kvn::bench {

inline std::filesystem::path make_generated_folder(const std::string& prefix, int item_count, bool some_hidden) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) std::abort();
    const fs::path dir = pattern;
    const char* stems[] = {"Bericht", "Foto", "rechnung", "Notiz", "IMG_", "Übersicht", "data", "Projekt"};
    const char* exts[] = {".pdf", ".jpg", ".txt", ".docx", ".png", ".md", ".zip", ""};
    std::mt19937 random(42);
    for (int i = 0; i < item_count; ++i) {
        std::string name = some_hidden && i % 97 == 0 ? "." : "";
        name += stems[random() % 8];
        name += ' ';
        name += std::to_string(random() % 1'000'000);
        name += '-';
        name += std::to_string(i);
        const fs::path path = dir / name;
        if (i % 20 == 0) {
            ::mkdir(path.c_str(), 0755);
        } else {
            const int fd = ::open((path.native() + exts[random() % 8]).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd >= 0) ::close(fd);
        }
    }
    return dir;
}

// The folder of this program run: made at the first call, removed at exit.
inline const std::filesystem::path& generated_folder_once(const std::string& prefix, int item_count, bool some_hidden) {
    // Never destroyed, so that the clean-up at exit still knows it.
    static const std::filesystem::path* folder =
        new std::filesystem::path(make_generated_folder(prefix, item_count, some_hidden));
    static const bool cleanup = [] {
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*folder, ec);
        });
        return true;
    }();
    (void)cleanup;
    return *folder;
}

}  // namespace kvn::bench
