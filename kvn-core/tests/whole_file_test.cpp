/*
 * Checks that the program's readers of whole files keep to their size caps and leave refused files
 * untouched. The table from kinds() describes each sort of file together with the program's own
 * call to read it, and two tests run the whole table: one over several file shapes, comparing the
 * folder before and after, the other in a child process with little memory. The remaining tests
 * call the shared read functions directly, for files whose stated size is wrong, for symbolic
 * links and for the log. A new reader of whole files is covered by both table tests once it has an
 * entry in kinds().
 */
#include "io/whole_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <shared_mutex>
#include <set>
#include <string>

#include "config/config_repair.h"
#include "config/policy.h"
#include "xdg/desktop_entry.h"
#include "gitignore/gitignore.h"
#include "sort/order_file.h"
#include "sort/order_lock.h"
#include "sort/order_stores.h"
#include "state/places_file.h"
#include "support/test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::logged;
using test::read_file;
using test::TempDir;
using test::write_file;

// Far beyond the caps, yet cheap: a sparse file takes no disk blocks for its hole.
constexpr std::uint64_t one_tib = std::uint64_t{1} << 40;

// `meaning` followed by a comment line that fills the file to `size` bytes.
std::string padded(const std::string& meaning, std::size_t size) {
    // The 2 stands for "#" and the final line break. With the 6 bytes of "inner\n" and a size of
    // 20, twelve x are added: 6 + 1 + 12 + 1. The size must be at least two more than the meaning,
    // as the unsigned subtraction would wrap around otherwise.
    return meaning + "#" + std::string(size - meaning.size() - 2, 'x') + "\n";
}

// A failed ASSERT leaves just this helper, not the calling test, which goes on with its next line.
void make_sparse(const fs::path& path, std::uint64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // Sets the length without writing data; the range reads as zeros.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
}

// Everything below `dir` with what identifies its version.
std::set<std::string> tree_of(const fs::path& dir) {
    // A rewrite with equal content still shows, through a new inode number or modification time.
    // The folder itself is not listed, just what lies in it.
    std::set<std::string> tree;
    for (const auto& item : fs::recursive_directory_iterator(dir)) {
        // lstat describes a symbolic link itself. Following it would record the device behind the
        // link and miss a link that was replaced.
        struct stat info {};
        ::lstat(item.path().c_str(), &info);
        tree.insert(fmt::format("{} {:o} {} {} {}.{}", item.path().string(), info.st_mode, info.st_ino, info.st_size,
                                info.st_mtim.tv_sec, info.st_mtim.tv_nsec));
    }
    return tree;
}

std::string dead_holder_identity() {
    // Takes this process's own identity and swaps the first line, so the rest matches the running
    // system and just the process is missing. The number is far above the highest process id that
    // Linux hands out.
    const std::string own = lock_holder_identity();
    return "pid=2147483646" + own.substr(own.find('\n'));
}

// One kind of file read whole: where it lies, its cap, a line that a reader must find in
// it, and the program's own way of reading it (true when the line was found).
struct Kind {
    const char* what;
    // Relative to the test's folder and possibly with a subfolder, so the parent must be created
    // first.
    fs::path name;
    std::size_t cap;
    // Empty where a successful load is itself the proof; padded() then yields a lone comment line.
    std::string meaning;
    std::function<bool(const fs::path& dir, const fs::path& file)> read;
    // Adds the surroundings that a reader needs. It does nothing unless an entry sets it.
    std::function<void(const fs::path& dir)> prepare = [](const fs::path&) {};
};

std::vector<Kind> kinds() {
    // Loads the stores as if the settings lay in `dir`, which puts the central files there too.
    // The entries below capture this helper by value, because they outlive the call to kinds().
    const auto central_stores = [](const fs::path& dir, OrderStores& stores) {
        load_order_stores(stores, dir / "config.toml");
    };
    return {
        {"config.toml", "config.toml", settings_file_max_bytes, "",
         [](const fs::path&, const fs::path& file) { return load_or_repair_config(file).has_value(); }},
        {"position.toml", "position.toml", settings_file_max_bytes, "",
         [](const fs::path&, const fs::path& file) { return update_places_file(file, [](Places&) {}).has_value(); }},
        {"policy.toml", "policy.toml", settings_file_max_bytes, "root_name = \"Menü\"\n",
         [](const fs::path&, const fs::path& file) { return read_policy_file(file).contains("root_name"); }},
        {"menu folder order file", order_file_name, order_file_max_bytes, "\"\" = [\"b\", \"a\"]\n",
         [](const fs::path& dir, const fs::path&) {
             const TempDir config;  // the central files lie elsewhere
             OrderStores stores;
             stores.order_hooks.order_file_roots = [dir] { return std::vector<fs::path>{dir}; };
             load_order_stores(stores, config / "config.toml");
             const bool found = has_manual_order(stores, dir);
             // The write reads the file again; a refused file must come out of it untouched.
             return store_manual_order(stores, dir / "sub", {"x"}).has_value() && found;
         }},
        {"central order file", order_store_file_name, order_file_max_bytes, "\"/x\" = [\"a\"]\n",
         [=](const fs::path& dir, const fs::path&) {
             OrderStores stores;
             central_stores(dir, stores);
             const bool found = has_manual_order(stores, "/x");
             // Must succeed even when the existing file was refused. The folder comparison in the
             // test then demands that such a file is not overwritten by the new order.
             EXPECT_TRUE(store_manual_order(stores, "/y", {"b"}).has_value());
             return found;
         }},
        {"usage file", usage_store_file_name, order_file_max_bytes, "\"/x\" = 3\n",
         [=](const fs::path& dir, const fs::path&) {
             OrderStores stores;
             central_stores(dir, stores);
             return stores.usage_counts.read()->contains(PathKey(fs::path("/x")));
         }},
        {".gitignore", "sub/.gitignore", gitignore_file_max_bytes, "inner\n",
         [](const fs::path& dir, const fs::path&) {
             GitignoreCache cache;
             const auto rules = load_gitignore_rules(dir / "sub", cache);
             const auto hides = [&](const char* name) {
                 return rules && is_gitignored(*rules, name, GitignoreItem{AT_FDCWD, name, false});
             };
             // Checked for every shape: refusing the inner file must not cost the rules from the
             // folder above.
             EXPECT_TRUE(hides("outer")) << "the other files' rules still apply";
             return hides("inner");
         },
         [](const fs::path& dir) {
             // Marks the top of a repository, so that the outer rule reaches down into sub.
             fs::create_directory(dir / ".git");
             write_file(dir / ".gitignore", "outer\n");
         }},
        {"desktop entry", "a.desktop", desktop_entry_max_bytes, "[Desktop Entry]\nName=A\n",
         [](const fs::path&, const fs::path& file) {
             const std::vector<std::string> keys{"Name"};
             const auto info = load_desktop_entry(file, keys, "");
             return info && info->name == "A";
         }},
        {"lock file", std::string(order_file_name) + ".lock", lock_file_max_bytes, dead_holder_identity(),
         [](const fs::path& dir, const fs::path&) {
             // Without waiting, the result depends on the lock file alone. At the cap its dead
             // holder can be read and the lock taken over; an unreadable lock file proves no dead
             // holder, so the lock is not granted.
             OrderLockTimings no_wait;
             no_wait.wait = std::chrono::milliseconds(0);
             return lock_order_file(dir, no_wait).has_value();
         }},
    };
}

// at_cap is the one shape that must be read. The pipe would block a careless open, and the device
// never ends although it states no size.
enum class Shape { sparse_tib, one_byte_over, at_cap, pipe, link_to_device };

TEST(WholeFile, FilesOverTheirCapAreRefusedUnreadAndLeftAlone) {
    for (const Kind& kind : kinds()) {
        for (const Shape shape : {Shape::sparse_tib, Shape::one_byte_over, Shape::at_cap, Shape::pipe,
                                  Shape::link_to_device}) {
            TempDir dir;
            const fs::path file = dir / kind.name;
            fs::create_directories(file.parent_path());
            // Set for the two oversized shapes and left at 0 for the others, so it later tells
            // which refusals must name a size in the log.
            std::uint64_t size = 0;
            switch (shape) {
                case Shape::sparse_tib:
                    make_sparse(file, size = one_tib);
                    break;
                case Shape::one_byte_over:
                    write_file(file, padded(kind.meaning, size = kind.cap + 1));
                    break;
                case Shape::at_cap:
                    write_file(file, padded(kind.meaning, kind.cap));
                    break;
                case Shape::pipe:
                    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
                    break;
                case Shape::link_to_device:
                    fs::create_symlink("/dev/zero", file);
                    break;
            }
            // Must run before the snapshot, or its own files would look like changes made by the
            // reader.
            kind.prepare(dir.path());
            const std::string what = fmt::format("{}, shape {}", kind.what, static_cast<int>(shape));
            const std::set<std::string> before = tree_of(dir.path());
            // Kept for the shape one byte over its cap; reading the sparse file here would need a
            // tebibyte of memory.
            const std::string content = size == kind.cap + 1 ? read_file(file) : "";

            bool found = false;
            const std::string log = logged([&] { found = kind.read(dir.path(), file); });

            // Covers both directions: a cap that is one byte too strict fails at_cap, one too lax
            // fails one_byte_over.
            EXPECT_EQ(found, shape == Shape::at_cap) << what;
            if (size > kind.cap) {
                EXPECT_NE(log.find(fmt::format("Datei zu groß, nicht gelesen: {} ({} Bytes, höchstens {})\n",
                                               file.string(), size, kind.cap)),
                          std::string::npos)
                    << what << "\n" << log;
            } else {
                // The pipe and the device are turned away for what they are, not for their size,
                // so no size message may appear.
                EXPECT_EQ(log.find("zu groß"), std::string::npos) << what << "\n" << log;
            }
            if (shape != Shape::at_cap) {
                // No copy, no repair, no rewrite: the folder is as it was.
                EXPECT_EQ(tree_of(dir.path()), before) << what;
                if (!content.empty()) {
                    // Compared inside EXPECT_TRUE, so a failure does not print two whole files.
                    EXPECT_TRUE(read_file(file) == content) << what;
                }
            }
        }
    }
}

TEST(WholeFile, SparseHugeFilesCostNoMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer needs more address space than the limit leaves";
#else
    TempDir dir;
    const auto all = kinds();
    std::vector<fs::path> folders;
    for (std::size_t i = 0; i < all.size(); ++i) {
        folders.push_back(dir / std::to_string(i));
        const fs::path file = folders.back() / all[i].name;
        fs::create_directories(file.parent_path());
        make_sparse(file, one_tib);
        // Read below through read_whole_file itself, with the cap of the same kind, apart from the
        // reader built on it.
        make_sparse(folders.back() / "huge", std::uint64_t{3} << 30);
        all[i].prepare(folders.back());
    }
    // The memory limit would hold for the rest of the test program, so it is set in a child
    // process.
    const int status = test::run_in_child([&] {
        // Room for the caps, none for a file's worth of its claimed size.
        const std::string statm = read_file("/proc/self/statm");
        // The first number in statm is the mapped size in pages, and stoull stops at the blank
        // after it.
        const std::uint64_t mapped = std::stoull(statm) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
        // 256 MiB on top of what is already mapped. Reserving the claimed 1 TiB or 3 GiB fails
        // under this limit, even if the memory were never touched.
        const rlimit limit{mapped + (std::uint64_t{256} << 20), mapped + (std::uint64_t{256} << 20)};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) return 100;
        for (std::size_t i = 0; i < all.size(); ++i) {
            // The status names the culprit: with nine kinds, 1 to 9 for a reader that accepted its
            // file and 50 to 58 for the direct read.
            if (all[i].read(folders[i], folders[i] / all[i].name)) return 1 + static_cast<int>(i);
            if (read_whole_file(folders[i] / "huge", WholeFileRead{all[i].cap})) return 50 + static_cast<int>(i);
        }
        return 0;
    });
    EXPECT_EQ(status, 0) << "1.. a kind that read its file, 50.. a 3 GiB file read, 100 no limit, else a crash";
#endif
}

TEST(WholeFile, SizeIsOnlyAHint) {
    // /proc says 0 bytes for a file that holds more: the cap still holds.
    const auto whole = read_whole_file("/proc/self/status", WholeFileRead{system_file_max_bytes});
    ASSERT_TRUE(whole.has_value()) << whole.error().message;
    EXPECT_NE(whole->find("Name:"), std::string::npos);
    // The stated size of 0 is below the cap of 16, so this refusal can come only from counting the
    // bytes while reading.
    const auto capped = read_whole_file("/proc/self/status", WholeFileRead{16, true, false});
    ASSERT_FALSE(capped.has_value());
    EXPECT_EQ(capped.error().kind, IoErrorKind::too_large);

    TempDir dir;
    write_file(dir / "a", "abc");
    EXPECT_TRUE(file_holds_bytes(dir / "a", "abc", false));
    // A shared beginning is not enough: the file must match in length too, whether the expected
    // text is shorter or longer.
    EXPECT_FALSE(file_holds_bytes(dir / "a", "ab", false));
    EXPECT_FALSE(file_holds_bytes(dir / "a", "abcd", false));
    fs::create_symlink(dir / "a", dir / "link");
    // The last argument decides whether a symbolic link is followed; without that, even equal
    // content behind the link does not count.
    EXPECT_FALSE(file_holds_bytes(dir / "link", "abc", false));
    EXPECT_TRUE(file_holds_bytes(dir / "link", "abc", true));
    // With false as its second value the read does not follow the link, and the system's own error
    // code is passed on.
    EXPECT_EQ(read_whole_file(dir / "link", WholeFileRead{16, false}).error().os_error, ELOOP);
}

TEST(WholeFile, ARefusalIsLoggedOncePerVersionOfAFile) {
    TempDir dir;
    const fs::path file = dir / "a.desktop";
    make_sparse(file, one_tib);
    const std::string first = logged([&] {
        // A refused file comes back as empty text and not as an error, so the log line is what
        // tells it from an empty file.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(read_regular_file(file).value(), "");
    });
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1) << first;
    // One byte more makes it another version of the file, and the refusal is reported again.
    make_sparse(file, one_tib + 1);
    EXPECT_NE(logged([&] { (void)read_regular_file(file); }).find("zu groß"), std::string::npos);
}

}  // namespace
}  // namespace kvn
