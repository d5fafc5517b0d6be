#pragma once

// A large generated folder shared by the benchmarks: everyday names and extensions, one
// folder in twenty and, when asked, a few hidden names. Made once per program run and size
// in the temporary folder and removed at exit.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kvn::bench {

// One item of a generated folder: its file name and whether it is a folder.
struct GeneratedItem {
    std::string name;
    bool folder = false;
};

// The items of a generated folder, every name different, in the order they are made.
inline std::vector<GeneratedItem> generated_items(int item_count, bool some_hidden) {
    const char* stems[] = {"Bericht", "Foto", "rechnung", "Notiz", "IMG_", "Übersicht", "data", "Projekt"};
    const char* exts[] = {".pdf", ".jpg", ".txt", ".docx", ".png", ".md", ".zip", ""};
    std::mt19937 random(42);
    std::vector<GeneratedItem> items;
    items.reserve(static_cast<std::size_t>(item_count));
    for (int i = 0; i < item_count; ++i) {
        std::string name = some_hidden && i % 97 == 0 ? "." : "";
        name += stems[random() % 8];
        name += ' ';
        name += std::to_string(random() % 1'000'000);
        name += '-';
        name += std::to_string(i);
        const bool folder = i % 20 == 0;
        if (!folder) name += exts[random() % 8];
        items.push_back({std::move(name), folder});
    }
    return items;
}

inline void fill_generated_folder(const std::filesystem::path& dir, int item_count, bool some_hidden) {
    for (const GeneratedItem& item : generated_items(item_count, some_hidden)) {
        const std::filesystem::path path = dir / item.name;
        if (item.folder) {
            ::mkdir(path.c_str(), 0755);
        } else {
            const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd >= 0) ::close(fd);
        }
    }
}

inline std::filesystem::path make_generated_folder(const std::string& prefix, int item_count, bool some_hidden) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) std::abort();
    fill_generated_folder(pattern, item_count, some_hidden);
    return pattern;
}

// The folder of this program run for `prefix` and `item_count`: made at the first call,
// removed at exit. With KVN_BENCH_FOLDERS set to a folder, generated folders are kept there
// under their prefix and count and reused by later runs (a million items take a while to make).
inline const std::filesystem::path& generated_folder_once(const std::string& prefix, int item_count, bool some_hidden) {
    namespace fs = std::filesystem;
    // Never destroyed, so that the clean-up at exit still knows them.
    static auto* made = new std::map<std::pair<std::string, int>, fs::path>;
    static auto* removed_at_exit = new std::vector<fs::path>;
    static std::mutex* lock = new std::mutex;
    std::lock_guard guard(*lock);
    if (auto it = made->find({prefix, item_count}); it != made->end()) return it->second;
    fs::path folder;
    if (const char* keep = std::getenv("KVN_BENCH_FOLDERS"); keep && *keep) {
        folder = fs::path(keep) / (prefix + "-" + std::to_string(item_count) + (some_hidden ? "-h" : ""));
        const fs::path done = folder.native() + ".done";
        if (!fs::exists(done)) {
            std::error_code ec;
            fs::remove_all(folder, ec);
            fs::create_directories(folder);
            fill_generated_folder(folder, item_count, some_hidden);
            const int fd = ::open(done.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd >= 0) ::close(fd);
        }
    } else {
        folder = make_generated_folder(prefix, item_count, some_hidden);
        if (removed_at_exit->empty()) {
            std::atexit([] {
                for (const fs::path& path : *removed_at_exit) {
                    std::error_code ec;
                    fs::remove_all(path, ec);
                }
            });
        }
        removed_at_exit->push_back(folder);
    }
    return made->emplace(std::pair{prefix, item_count}, folder).first->second;
}

}  // namespace kvn::bench
