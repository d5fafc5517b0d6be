#include "preview/archive_summary.h"

#include <fcntl.h>

#include <limits>
#include <random>
#include <string_view>
#include <unordered_set>

#include "lib/siphash.h"
#include "lib/unique_fd.h"
#include "zip/zip_reader.h"

namespace kvn {

namespace {

// A per-process key: folder names from an archive cannot be chosen to collide.
struct FolderHashKey {
    std::uint64_t k0;
    std::uint64_t k1;
};

const FolderHashKey& folder_hash_key() {
    static const FolderHashKey key = [] {
        std::random_device device;
        const auto draw = [&] { return (std::uint64_t{device()} << 32) | device(); };
        return FolderHashKey{draw(), draw()};
    }();
    return key;
}

std::uint64_t folder_hash(std::string_view path) {
    const FolderHashKey& key = folder_hash_key();
    return siphash(path, key.k0, key.k1, 1, 3);
}

}  // namespace

ArchiveSummary archive_summary(const std::filesystem::path& archive) {
    ArchiveSummary summary;
    UniqueFd fd(::open(archive.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return summary;
    const auto end = find_zip_directory_end(fd.get());
    if (!end) return summary;
    if (end->directory_size > archive_directory_limit) {
        summary.state = ArchiveState::Partial;
        summary.entry_count = end->entry_count;
        return summary;
    }

    ZipDirectoryReader reader(fd.get(), *end);
    std::unordered_set<std::uint64_t> folders;
    while (true) {
        auto record = next_zip_directory_record(reader);
        if (!record) return ArchiveSummary{};
        if (!*record) break;
        ++summary.entry_count;
        std::string_view name = (*record)->name;
        const bool is_folder = name.ends_with('/');
        while (name.ends_with('/')) name.remove_suffix(1);
        if (name.empty()) continue;

        if (folders.size() <= archive_folder_limit) {
            for (std::size_t slash = name.find('/'); slash != std::string_view::npos; slash = name.find('/', slash + 1)) {
                folders.insert(folder_hash(name.substr(0, slash)));
            }
            if (is_folder) folders.insert(folder_hash(name));
        }
        const std::uint64_t size = is_folder ? 0 : (*record)->size;
        if (!is_folder) {
            ++summary.file_count;
            const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - summary.unpacked_size;
            summary.unpacked_size = size > room ? std::numeric_limits<std::uint64_t>::max() : summary.unpacked_size + size;
        }
        if (summary.rows.size() < archive_row_limit) {
            summary.rows.push_back({display_snippet_1024(name), size, is_folder});
        }
    }
    summary.folder_count = folders.size();
    summary.state = folders.size() <= archive_folder_limit ? ArchiveState::Complete : ArchiveState::Partial;
    return summary;
}

}  // namespace kvn
