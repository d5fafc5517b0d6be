/*
 * Installs a newer release over the program file and keeps what is needed to undo it. A check asks
 * the feeds, picks one release, downloads it, compares the digest, prepares P.new, flushes it and
 * swaps it in, leaving P.old for a roll-back. The side paths go into a record before they are
 * created, and removal by record touches only listed paths. The ready and the blocked version live
 * in memory for this run: the first ends later checks early, the second keeps a failed release
 * from being chosen again.
 */
#include "update/update_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "http/curl.h"
#include "io/atomic_write.h"
#include "io/whole_file.h"
#include "lib/delayed_remove.h"
#include "lib/thread.h"
#include "lib/unique_fd.h"
#include "log/log.h"
#include "log/timed_step.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Held for a whole check, download included, so a second caller waits for the first to end. The
// two mutexes below are held only briefly, so asking for the ready or blocked version does not
// wait for a download.
std::mutex update_lock;

std::mutex ready_mutex;
std::optional<std::string> ready_version;

std::mutex status_mutex;
std::optional<std::string> blocked_version;

std::string error_text(int error) {
    return std::strerror(error);
}

// The path itself counts, not what it points to, so a dangling link exists. A failed lookup, such
// as one refused for missing rights, counts as absent.
bool exists_no_follow(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

// Creates or empties the file and writes the bytes into it.
Result<void> write_new_file(const fs::path& path, std::string_view bytes, mode_t mode) {
    // O_NOFOLLOW makes the open fail when the last name is a link, so a link's target is not
    // overwritten. The mode, reduced by the umask, applies only when the file is created here; an
    // existing file keeps its own.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode));
    if (!fd) return fail(error_text(errno));
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(error_text(n < 0 ? errno : EIO));
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (const int error = fd.close(); error != 0) return fail(error_text(error));
    return {};
}

Result<void> rename_path(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return fail(error_text(errno));
    return {};
}

// P.new from a tar.gz release: unpacked in P.update, the program taken from the folder named
// like the archive.
Result<void> prepare_from_archive(const UpdatePaths& paths, const std::string& file_name, std::string_view bytes) {
    std::error_code error;
    fs::create_directories(paths.unpack, error);
    if (error) return fail(error.message());
    const fs::path archive = paths.unpack / file_name;
    if (auto written = write_new_file(archive, bytes, 0666); !written) return written;
    ToolCommand tar{.program = "tar", .args = {"-xzf", archive.string(), "-C", paths.unpack.string()},
                    .input = std::nullopt, .working_dir = std::nullopt, .kill_after = std::nullopt};
    if (auto unpacked = run_curl(tar, 1 << 20); !unpacked) return fail(unpacked.error());
    // The name must end in ".tar.gz": "korvelin-3.2-linux-x64.tar.gz" gives the folder
    // "korvelin-3.2-linux-x64".
    const std::string stem = file_name.substr(0, file_name.size() - std::string_view(".tar.gz").size());
    const fs::path program = paths.unpack / stem / "korvelin";
    if (fs::symlink_status(program, error).type() != fs::file_type::regular) {
        return fail(program.string() + " fehlt im Archiv");
    }
    return rename_path(program, paths.next);
}

// Has no way out: its thread keeps posting until the process ends.
void restart_loop(std::function<void()> restart) {
    while (true) {
        post_timed_to_main_thread(restart);
        std::this_thread::sleep_for(std::chrono::seconds(30));
    }
}

}  // namespace

UpdatePaths update_paths(const fs::path& program_file) {
    const auto beside = [&](const char* extension) {
        // "/opt/korvelin" gives "/opt/korvelin.new", "/opt/korvelin-3.2.AppImage" gives
        // "/opt/korvelin-3.2.new". The results share the program's folder, as rename cannot cross
        // file systems.
        fs::path path = program_file;
        path.replace_extension(extension);
        return path;
    };
    return UpdatePaths{program_file, beside("new"), beside("old"), beside("update")};
}

std::vector<fs::path> read_update_record(const fs::path& record) {
    std::vector<fs::path> paths;
    // A record that cannot be read gives an empty list, so nothing counts as created by the
    // updater and nothing is removed on its account.
    auto text = read_whole_file(record, WholeFileRead{.max_bytes = 64 * 1024, .follow_links = false});
    if (!text) return paths;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // Relative lines are dropped. The functions that compare paths with the list normalise
        // theirs too, so "/opt/x/../korvelin.old" and "/opt/korvelin.old" are one entry.
        if (!line.empty() && line.front() == '/') paths.emplace_back(fs::path(std::string(line)).lexically_normal());
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    return paths;
}

namespace {

void write_update_record(const fs::path& record, const std::vector<fs::path>& paths) {
    std::error_code error;
    if (paths.empty()) {
        fs::remove(record, error);
        return;
    }
    std::string text;
    for (const auto& path : paths) text += path.string() + "\n";
    fs::create_directories(record.parent_path(), error);
    if (auto written = write_file_atomic(record, text, true); !written) {
        log_line("{} nicht geschrieben: {}", record.string(), written.error().message);
    }
}

}  // namespace

void record_update_leftovers(const fs::path& record, const std::vector<fs::path>& paths) {
    std::vector<fs::path> listed = read_update_record(record);
    const std::size_t before = listed.size();
    for (const auto& path : paths) {
        const fs::path key = path.lexically_normal();
        if (std::ranges::find(listed, key) == listed.end()) listed.push_back(key);
    }
    if (listed.size() != before) write_update_record(record, listed);
}

bool remove_recorded_leftover(const fs::path& path, const fs::path& record) {
    std::vector<fs::path> listed = read_update_record(record);
    const auto found = std::ranges::find(listed, path.lexically_normal());
    if (found == listed.end()) return !exists_no_follow(path);
    remove_file_or_dir(path);
    // The entry stays in the record when the removal failed, so a later call may try again.
    if (exists_no_follow(path)) return false;
    listed.erase(found);
    write_update_record(record, listed);
    return true;
}

void sync_tree(const fs::path& path) {
    std::error_code error;
    const auto sync_file = [](const fs::path& file) {
        UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (fd) ::fsync(fd.get());
    };
    const auto status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::regular) {
        sync_file(path);
    } else if (status.type() == fs::file_type::directory) {
        for (auto it = fs::recursive_directory_iterator(path, error); !error && it != fs::recursive_directory_iterator();
             it.increment(error)) {
            if (it->symlink_status(error).type() == fs::file_type::regular) sync_file(it->path());
        }
    }
}

Result<void> swap_in_new_version(const fs::path& program, const fs::path& new_file) {
    const UpdatePaths paths = update_paths(program);
    // link refuses an existing target, so a P.old from an earlier update must go first.
    remove_file_or_dir(paths.old);
    // The previous version stays reachable under P until the new one replaces it in one step.
    if (::link(program.c_str(), paths.old.c_str()) != 0) {
        std::error_code error;
        // Reached when linking fails, as on file systems without hard links. A link makes both
        // names share one file, and the rename below replaces only the name P; a copy gives the
        // same result by writing the program once more.
        fs::copy_file(program, paths.old, fs::copy_options::overwrite_existing, error);
        if (error) {
            remove_file_or_dir(new_file);
            return fail(error.message());
        }
    }
    if (auto renamed = rename_path(new_file, program); !renamed) {
        remove_file_or_dir(paths.old);
        remove_file_or_dir(new_file);
        return renamed;
    }
    return {};
}

Result<void> restore_previous_version(const fs::path& program) {
    const UpdatePaths paths = update_paths(program);
    // Checked first, so that without a previous version nothing is changed, P.new included.
    if (!exists_no_follow(paths.old)) return fail(paths.old.string() + " fehlt");
    remove_file_or_dir(paths.next);
    return rename_path(paths.old, program);
}

std::optional<std::string> ready_update_version() {
    const std::lock_guard lock(ready_mutex);
    return ready_version;
}

void set_update_status(std::string version) {
    const std::lock_guard lock(status_mutex);
    blocked_version = std::move(version);
}

std::optional<std::string> update_status() {
    const std::lock_guard lock(status_mutex);
    return blocked_version;
}

UpdateCheckResult check_and_install_update(const UpdateTarget& target, bool prereleases, const UpdateInstall& install) {
    const std::lock_guard lock(update_lock);
    if (auto ready = ready_update_version()) return ready;
    const UpdateFeeds& feeds = install.feeds;
    if (!feeds.stable) return fail("keine https-Adresse für Updates");

    std::vector<FeedRelease> found;
    std::vector<std::string> errors;
    bool answered = false;
    for (const auto* feed : {&feeds.stable, &feeds.beta}) {
        if (feed == &feeds.beta && !prereleases) break;
        if (!*feed) continue;
        auto answer = fetch_signed_checksums(target, **feed, feeds);
        if (!answer) {
            errors.push_back(feed == &feeds.beta ? "Vorabversion: " + answer.error() : answer.error());
            continue;
        }
        // A feed with no release for the target has answered too. Once one feed answers, the error
        // of the other is only logged.
        answered = true;
        if (std::holds_alternative<ReleaseEntry>(*answer)) found.push_back({**feed, std::get<ReleaseEntry>(*answer)});
    }
    if (!answered) {
        std::string joined;
        for (const auto& error : errors) joined += (joined.empty() ? "" : "; ") + error;
        return fail(joined);
    }
    for (const auto& error : errors) log_line("Update: {}", error);

    const std::optional<std::string> blocked = update_status();
    std::vector<FeedRelease> allowed, refused;
    // Blocked releases are set apart rather than dropped. With a bar of 3.1, a stable 3.2 and a
    // blocked pre-release 3.3, 3.2 is installed; were 3.3 the only find, the check would fail with
    // a message naming it instead of reporting nothing newer.
    for (auto& release : found) (blocked && release.entry.version == *blocked ? refused : allowed).push_back(release);
    const std::string bar = update_bar(target);
    const std::optional<FeedRelease> chosen = newest_release(allowed, bar);
    // A feed that failed may still hold the release found earlier, so that one is forgotten only
    // when errors is empty.
    if (!chosen) {
        if (const auto again = newest_release(refused, bar)) {
            return fail(again->entry.version + " ließ sich nicht einspielen, nächster Versuch nach einem Neustart");
        }
        // The feeds have nothing newer now: a release found earlier in this run is no longer offered.
        if (errors.empty()) forget_newer_version();
        return std::optional<std::string>{};
    }
    const ReleaseEntry& entry = chosen->entry;
    remember_newer_version(entry.version);

    const UpdatePaths paths = update_paths(target.program_file);
    // Recorded before the first of these paths is created, so that what an interrupted update
    // leaves behind is listed.
    if (install.record) record_update_leftovers(*install.record, {paths.next, paths.unpack, paths.old});
    // Tries the folder with an empty file before the download. Neither this failure nor a failed
    // download blocks the version, so the next check may try it again.
    if (auto writable = write_new_file(paths.next, "", 0666); !writable) {
        return fail(paths.next.string() + " nicht beschreibbar: " + writable.error());
    }
    // The file must go: it was created without execute rights, and writing the AppImage into an
    // existing file would not apply 0755.
    remove_file_or_dir(paths.next);

    auto bytes = curl_download_args(chosen->feed + entry.file_name, 100'000'000, 1800);
    if (!bytes) return fail(bytes.error());

    // Used from the digest check on: it blocks the version, so later checks in this run do not
    // download it again.
    const auto failed = [&](std::string error) -> UpdateCheckResult {
        set_update_status(entry.version);
        return fail(std::move(error));
    };
    // Nothing of the download is written as a program or unpacked before its digest matches.
    if (sha256_hex(*bytes) != entry.digest) return failed("Prüfsumme von " + entry.file_name + " stimmt nicht");
    Result<void> prepared = target.kind == "AppImage" ? write_new_file(paths.next, *bytes, 0755)
                                                      : prepare_from_archive(paths, entry.file_name, *bytes);
    bytes->clear();
    remove_file_or_dir(paths.unpack);
    if (!prepared) {
        remove_file_or_dir(paths.next);
        return failed(entry.file_name + ": " + prepared.error());
    }
    // Must come before the swap: otherwise, after a power cut, the name P could lead to a file
    // whose data never reached the disk.
    sync_tree(paths.next);
    if (auto swapped = swap_in_new_version(target.program_file, paths.next); !swapped) {
        return failed(target.program_file.string() + ": " + swapped.error());
    }

    {
        // Set only after the swap. From now on checks return early, so no second check in this run
        // replaces P.old, which holds the version before the update.
        const std::lock_guard ready_lock(ready_mutex);
        ready_version = entry.version;
    }
    log_line("Update {} bereit, Neustart sobald das Menü geschlossen ist.", entry.version);
    if (install.restart) start_detached_thread("update-restart", [restart = install.restart] { restart_loop(restart); });
    return std::optional<std::string>(entry.version);
}

bool spawn_update_cleanup(const fs::path& path, std::function<void()> completion, bool announce,
                          std::chrono::steady_clock::time_point not_before) {
    const auto started = std::chrono::steady_clock::now();
    if (not_before <= started) {
        remove_file_or_dir(path);
        if (!exists_no_follow(path)) return true;
    }
    struct stat seen {};
    // Device and inode identify the file seen at this call; the name alone would not tell it from
    // one put there later.
    const bool known = ::lstat(path.c_str(), &seen) == 0;
    start_detached_thread("update-cleanup", [path, completion = std::move(completion), announce, started, not_before,
                                             known, seen] {
        std::this_thread::sleep_until(not_before);
        // An update installed meanwhile put another previous version under this name: that one stays.
        struct stat now {};
        if (known && ::lstat(path.c_str(), &now) == 0 && (now.st_dev != seen.st_dev || now.st_ino != seen.st_ino)) {
            return;
        }
        remove_file_or_dir(path);
        // 100 tries with 100 ms between them give the 10 s. When the path is still there
        // afterwards, the thread ends without a log line or completion.
        for (int attempt = 0; attempt < 100 && exists_no_follow(path); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            remove_file_or_dir(path);
        }
        if (exists_no_follow(path)) return;
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        log_line("[start] Vorgänger nach {} ms beendet", std::max<long long>(0, elapsed.count()));
        if (announce && completion) post_timed_to_main_thread(completion);
    });
    return false;
}

}  // namespace kvn
