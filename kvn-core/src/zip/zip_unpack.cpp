/*
 * Copies one archive member into a file of its own below a private folder of this process and
 * returns the path. unpack_zip_entry drives it: it finds the member's directory record, derives a
 * subfolder name from archive and member, and returns early when a copy of the recorded size is
 * there. Otherwise it checks the header's claims, streams the data through CopySink into a
 * numbered partial file and hands that to install_unpacked_file. Calls share only the recorded
 * folder, under its mutex, and the partial counter, so two threads unpacking the same member write
 * separate partials and meet at the rename.
 */
#include "zip/zip_unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "lib/siphash.h"
#include "zip/zip_bytes.h"
#include "zip/zip_sweep.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// As le32 reads it: the four bytes in the file are 50 4b 03 04.
constexpr std::uint32_t local_header_signature = 0x04034b50;
// The fixed part only; the member name and the extra field follow it with lengths of their own.
constexpr std::size_t local_header_size = 30;
constexpr std::size_t copy_block = 65536;

// One per process. The path stays empty until the first folder is made; the mutex guards path and
// owner together.
struct UnpackFolder {
    std::mutex mutex;
    fs::path path;
    uid_t owner = 0;
};

UnpackFolder& unpack_folder() {
    static UnpackFolder folder;
    return folder;
}

// Numbers partial files across all threads, so two unpacks in the same subfolder never pick the
// same name.
std::atomic<std::uint64_t> partial_counter{0};

// A directory we may write into without anyone else reading or planting things there.
bool is_private_folder(const struct stat& st, uid_t owner) {
    // Any group or other bit disqualifies the folder: 0700 & 077 is 0, while 0750 & 077 leaves
    // 050.
    return S_ISDIR(st.st_mode) && (st.st_mode & 077) == 0 && st.st_uid == owner;
}

// Opens the folder itself (never a link in its place) and checks it is still private.
std::optional<UniqueFd> open_private_folder(const fs::path& path, uid_t owner) {
    // O_NOFOLLOW fails on a link at the last component, and fstat asks the opened descriptor
    // rather than the path, so the folder checked is the one used afterwards.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !is_private_folder(st, owner)) return std::nullopt;
    return fd;
}

// The recorded unpack folder while it is still private, else a new one made with mkdtemp.
ZipResult<std::pair<fs::path, UniqueFd>> open_unpack_folder() {
    UnpackFolder& folder = unpack_folder();
    // Held through mkdtemp, or two first calls at once would each make a folder and one would be
    // forgotten.
    std::lock_guard lock(folder.mutex);
    if (!folder.path.empty()) {
        // A recorded folder that was deleted, replaced or opened to others is given up without an
        // error; a new one is made below, and copies in the old one are no longer found.
        if (auto fd = open_private_folder(folder.path, folder.owner)) return std::pair{folder.path, std::move(*fd)};
    }
    // The process id in the name is what a later sweep reads to tell whether the maker still runs.
    // mkdtemp overwrites the six X in place, hence a string of our own.
    std::string pattern =
        (unpack_folder_parent() / ("Korvelin-" + std::to_string(static_cast<unsigned>(::getpid())) + "-XXXXXX")).native();
    if (!::mkdtemp(pattern.data())) return zip_system_fail(errno);
    UniqueFd fd(::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return zip_system_fail(errno);
    // Recorded only once the folder could be opened and examined; after a failure the next call
    // simply tries again.
    folder.path = pattern;
    folder.owner = st.st_uid;
    return std::pair{folder.path, std::move(fd)};
}

// Lowest byte first and always eight bytes, whatever the host's byte order: 258 becomes 02 01 00
// 00 00 00 00 00.
void append_u64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

void append_text(std::string& out, std::string_view text) {
    append_u64(out, text.size());  // the length keeps path and member apart
    out.append(text);
}

// One key per archive version and member: path, size, modification time, member path.
std::uint64_t unpack_key(const fs::path& archive, const struct stat& st, std::string_view member) {
    // Each field has a fixed width or a length before it, so different inputs cannot run together
    // into the same bytes. A changed archive gives another key and thus another subfolder, and its
    // old copies are not picked up.
    std::string bytes;
    append_text(bytes, archive.native());
    append_u64(bytes, static_cast<std::uint64_t>(st.st_size));
    append_u64(bytes, 1);  // the time is known: it comes from the open file
    append_u64(bytes, static_cast<std::uint64_t>(st.st_mtim.tv_sec));
    // Four bytes are enough, as nanoseconds stay below 1,000,000,000.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(static_cast<std::uint32_t>(st.st_mtim.tv_nsec) >> (8 * i)));
    append_text(bytes, member);
    return siphash13(bytes);
}

// Looks at the name itself, so a link is not accepted as a copy. Size alone can decide because a
// target gets its name only by the rename of a partial whose length and CRC-32 were checked.
bool is_regular_of_size(int dir_fd, const char* name, std::uint64_t size) {
    struct stat st {};
    return ::fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           static_cast<std::uint64_t>(st.st_size) == size;
}

// Continues after a short write from where it stopped and retries when a signal interrupts; on an
// error errno is left for the caller.
bool write_all(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t done = ::write(fd, data, n);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        data += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

// The partial file of one unpack; removed unless it was handed over to the install.
class PartialFile {
public:
    // Takes over fd but only borrows dir_fd, which must stay open until the destructor has
    // unlinked the name; in unpack_zip_entry hash_fd is declared first and so closes last.
    PartialFile(int dir_fd, std::string name, int fd) : dir_fd_(dir_fd), name_(std::move(name)), fd_(fd) {}
    ~PartialFile() {
        fd_.close();
        if (!kept_) ::unlinkat(dir_fd_, name_.c_str(), 0);
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    int fd() const { return fd_.get(); }
    const std::string& name() const { return name_; }
    // Closing by hand lets the caller see an error that the destructor would swallow.
    int close() { return fd_.close(); }
    void keep() { kept_ = true; }

private:
    int dir_fd_;
    std::string name_;
    UniqueFd fd_;
    bool kept_ = false;
};

// Feeds every produced block through the size check, the CRC-32 and the partial file.
struct CopySink {
    int fd;
    std::uint64_t size;
    std::uint64_t total = 0;
    uLong crc = ::crc32(0, nullptr, 0);

    ZipResult<void> put(const char* data, std::size_t n) {
        // Counted before the write, so the partial never grows past the claimed size: with size 10
        // and total 8, a block of 5 makes 13 and is refused whole. Too little data is left for the
        // caller to notice.
        total += n;
        if (total > size) return zip_fail(ZipErrorKind::invalid_data, "ZIP entry longer than its header says");
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(n));
        if (!write_all(fd, data, n)) return zip_system_fail(errno);
        return {};
    }
};

// Reads with pread at an explicit offset, so the descriptor's own position does not matter.
ZipResult<void> copy_stored(int archive, std::uint64_t offset, std::uint64_t compressed, std::vector<char>& buffer,
                            CopySink& sink) {
    while (compressed > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), compressed));
        const ssize_t got = ::pread(archive, buffer.data(), want, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return zip_system_fail(errno);
        if (got == 0) break;  // the file ends early: the size check tells
        if (auto put = sink.put(buffer.data(), static_cast<std::size_t>(got)); !put) return put;
        offset += static_cast<std::uint64_t>(got);
        compressed -= static_cast<std::uint64_t>(got);
    }
    return {};
}

ZipResult<void> copy_deflated(int archive, std::uint64_t offset, std::uint64_t compressed, std::vector<char>& buffer,
                              CopySink& sink) {
    // No bytes hold no stream to inflate. A claimed size of 0 then passes, and a larger one fails
    // the caller's length check.
    if (compressed == 0) return {};
    z_stream stream{};
    // Negative window bits select raw Deflate: ZIP members carry no zlib header or trailer.
    if (::inflateInit2(&stream, -MAX_WBITS) != Z_OK) return zip_system_fail(ENOMEM);
    // Frees inflate's state on every return below.
    std::unique_ptr<z_stream, int (*)(z_stream*)> end_stream(&stream, ::inflateEnd);
    ZipRangeReader input(archive, offset, compressed);
    bool input_done = false;
    for (;;) {
        // Refilled only when inflate has used up its input. The chunk is marked consumed at once
        // though inflate may read it over several passes, so its bytes have to stay in place until
        // the next fill.
        if (stream.avail_in == 0 && !input_done) {
            auto chunk = input.fill();
            if (!chunk) return std::unexpected(std::move(chunk.error()));
            if (chunk->empty()) {
                input_done = true;
            } else {
                stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk->data()));
                stream.avail_in = static_cast<uInt>(chunk->size());
                input.consume(chunk->size());
            }
        }
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        const int status = ::inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR is not in this list: it only says that this pass made no progress, and the
        // loop then reads more or ends at the check below.
        if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_STREAM_ERROR) {
            return zip_fail(ZipErrorKind::invalid_input, "corrupt deflate stream");
        }
        if (status == Z_MEM_ERROR) return zip_system_fail(ENOMEM);
        const std::size_t produced = buffer.size() - stream.avail_out;
        if (produced > 0) {
            if (auto put = sink.put(buffer.data(), produced); !put) return put;
        }
        // The stream's own end mark decides; bytes after it within the compressed range are
        // ignored.
        if (status == Z_STREAM_END) return {};
        // All three conditions are needed: inflate can still hold output after the last input
        // byte, so an exhausted input alone does not mean a truncated stream.
        if (produced == 0 && stream.avail_in == 0 && input_done) {
            return zip_fail(ZipErrorKind::unexpected_eof, "incomplete deflate stream");
        }
    }
}

// Offsets in the record count from archive_start, not from the start of the file. The index tells
// this record from others of the same name.
struct FoundMember {
    ZipDirectoryRecord record;
    std::uint64_t archive_start;
    std::uint64_t index;  // its place in the central directory
};

// Finds the last record named `member` that is not a symbolic link.
ZipResult<FoundMember> find_member(int archive, std::string_view member) {
    const auto end = find_zip_directory_end(archive);
    if (!end) return zip_fail(ZipErrorKind::invalid_data, damaged_zip_archive);
    ZipDirectoryReader reader(archive, *end);
    std::optional<ZipDirectoryRecord> match;
    std::uint64_t match_index = 0;
    for (std::uint64_t index = 0;; ++index) {
        auto next = next_zip_directory_record(reader);
        if (!next) return std::unexpected(std::move(next.error()));
        if (!*next) break;
        // The search runs to the end of the directory because a later file replaces an earlier
        // match, but a later link does not: for file, link, file the result is index 2; for file,
        // link it is index 0.
        if ((*next)->name == member && !(*next)->is_symlink) {
            match = std::move(**next);
            match_index = index;
        }
    }
    if (!match) return zip_fail(ZipErrorKind::not_found);
    return FoundMember{std::move(*match), end->archive_start, match_index};
}

// Whether the record's local header lies inside the header and data of `around` (at least
// its fixed header and compressed bytes; no two members of a sound archive meet there).
bool starts_inside(const ZipDirectoryRecord& record, const ZipDirectoryRecord& around) {
    std::uint64_t span_end;
    // With around at offset 100 and 50 compressed bytes the span ends at 100 + 30 + 50 = 180: a
    // header at 179 starts inside, one at 180 does not. A sum past 64 bits counts as reaching to
    // the end.
    if (__builtin_add_overflow(around.local_header_offset, local_header_size + around.compressed_size, &span_end))
        span_end = UINT64_MAX;
    return record.local_header_offset >= around.local_header_offset && record.local_header_offset < span_end;
}

// Members whose data another record names too unpack the same bytes once for each name: a
// few kilobytes of archive could fill the temporary folder with gigabytes of copies.
ZipResult<bool> shares_its_data(int archive, const FoundMember& found) {
    const auto end = find_zip_directory_end(archive);
    if (!end) return zip_fail(ZipErrorKind::invalid_data, damaged_zip_archive);
    ZipDirectoryReader reader(archive, *end);
    for (std::uint64_t index = 0;; ++index) {
        auto next = next_zip_directory_record(reader);
        if (!next) return std::unexpected(std::move(next.error()));
        if (!*next) return false;
        // Skipped by place, not by name, so a second record with the same name still counts as
        // another one.
        if (index == found.index) continue;
        // Asked both ways, since either of two overlapping members may start first.
        if (starts_inside(**next, found.record) || starts_inside(found.record, **next)) return true;
    }
}

}  // namespace

std::uint64_t max_plausible_size(std::uint64_t compressed) {
    constexpr std::uint64_t ratio = 1032;
    // The largest input for which the product and the added ratio still fit in 64 bits. Below it,
    // 100 bytes give 100 * 1032 + 1032 = 104,232, and 0 bytes give 1,032.
    if (compressed > (UINT64_MAX - ratio) / ratio) return UINT64_MAX;
    return compressed * ratio + ratio;
}

std::optional<fs::path> zip_archive_of(const fs::path& path) {
    auto split = split_zip_path(path);
    // An empty member part means the path names the archive itself, which is not inside it.
    if (!split || split->second.empty()) return std::nullopt;
    return std::move(split->first);
}

ZipResult<void> install_unpacked_file(const fs::path& partial, const fs::path& target, std::uint64_t expected_size) {
    // lstat, so that a link at the target does not count as an installed copy.
    const auto target_ready = [&] {
        struct stat st {};
        return ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
               static_cast<std::uint64_t>(st.st_size) == expected_size;
    };
    ZipResult<void> result;
    // Asked first so that a copy already in place, perhaps opened by someone, is not replaced. If
    // another unpack installs its copy between the question and a failing rename, the second
    // question still turns that into success.
    if (!target_ready() && ::rename(partial.c_str(), target.c_str()) != 0) {
        // Saved at once, because the lstat in target_ready may overwrite errno.
        const int error = errno;
        if (!target_ready()) result = zip_system_fail(error);
    }
    ::unlink(partial.c_str());
    // The unlink serves the cases without a rename; after one, the partial's name is already gone
    // and the unlink's failure means nothing.
    return result;
}

ZipResult<fs::path> unpack_zip_entry(const fs::path& path, const UtcOffsetSource& utc_offset) {
    auto split = split_zip_path(path);
    if (!split) return zip_fail(ZipErrorKind::not_found);
    const fs::path& archive_path = split->first;
    const std::string& member = split->second;

    // Opened once: the stat for the key, the directory and the data all come from this descriptor,
    // even if the path gets another file meanwhile.
    auto archive = open_archive(archive_path);
    if (!archive) return std::unexpected(std::move(archive.error()));
    struct stat archive_stat {};
    if (::fstat(archive->get(), &archive_stat) != 0) return zip_system_fail(errno);
    // Asked before any part of the member name goes into a path on disk.
    if (!is_safe_zip_name(member)) return zip_fail(ZipErrorKind::not_found);

    auto found = find_member(archive->get(), member);
    if (!found) return std::unexpected(std::move(found.error()));
    const ZipDirectoryRecord& record = found->record;
    const std::uint64_t archive_start = found->archive_start;

    // Sixteen digits and the terminating zero; the padding keeps all names equally long, so a key
    // of 0x2a gives 000000000000002a.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(unpack_key(archive_path, archive_stat, member)));
    // "dir/file.txt" gives "file.txt". Without a slash rfind returns npos, and npos + 1 wraps to
    // 0, which keeps the whole name.
    const std::string target_name = member.substr(member.rfind('/') + 1);

    auto folder = open_unpack_folder();
    if (!folder) return std::unexpected(std::move(folder.error()));
    const fs::path hash_path = folder->first / hex;
    const fs::path target_path = hash_path / target_name;
    {
        // A missing subfolder just leads on to unpacking. The refusals below need not run for a
        // copy found here, as it passed them when it was written.
        UniqueFd existing(::openat(folder->second.get(), hex, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (existing.get() >= 0 && is_regular_of_size(existing.get(), target_name.c_str(), record.size)) {
            return target_path;
        }
    }

    if (record.flags & 0x0001) return zip_fail(ZipErrorKind::unsupported, "encrypted ZIP entry");
    if (record.method != 0 && record.method != 8) {
        return zip_fail(ZipErrorKind::unsupported,
                        "ZIP compression method " + std::to_string(record.method) + " not supported");
    }
    // The header is the archive's word only: a size no Deflate stream of this length can
    // reach, or more than the folder can hold, is refused before anything is written.
    if (record.size > max_plausible_size(record.compressed_size)) {
        return zip_fail(ZipErrorKind::invalid_data, "ZIP entry with an impossible compression ratio");
    }
    // Placed after the cheaper checks, since it reads the whole directory a second time.
    auto shared = shares_its_data(archive->get(), *found);
    if (!shared) return std::unexpected(std::move(shared.error()));
    if (*shared) return zip_fail(ZipErrorKind::invalid_data, "ZIP entry sharing its data with another");

    // An existing subfolder is normal: an earlier try failed or another thread is at work. The
    // open that follows makes sure it is a real folder and not a link.
    if (::mkdirat(folder->second.get(), hex, 0700) != 0 && errno != EEXIST) return zip_system_fail(errno);
    UniqueFd hash_fd(::openat(folder->second.get(), hex, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (hash_fd.get() < 0) return zip_system_fail(errno);
    struct statvfs space {};
    // If the free space cannot be told, the unpack goes on and a full disk shows at the write.
    // Otherwise blocks times block size count: 1,000 blocks of 4,096 bytes hold 4,096,000.
    if (::fstatvfs(hash_fd.get(), &space) == 0) {
        const std::uint64_t free_bytes = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
        if (record.size > free_bytes) return zip_fail(ZipErrorKind::storage_full, "ZIP entry larger than the free space");
    }

    std::string partial_name;
    // For a member itself called "7.part", number 7 is passed over for 8. With equal names the
    // install would find its target ready, as the partial already has the full size, and then
    // unlink it.
    do {
        partial_name = std::to_string(partial_counter.fetch_add(1)) + ".part";
    } while (partial_name == target_name);  // installing must never delete the target
    const int partial_fd = ::openat(hash_fd.get(), partial_name.c_str(),
                                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (partial_fd < 0) return zip_system_fail(errno);
    // From here on every return without keep() removes the partial.
    PartialFile partial(hash_fd.get(), partial_name, partial_fd);
    // The partial has its final length before any data is in it, so its size says nothing about
    // completeness; only sink.total and the CRC-32 do.
    if (::ftruncate(partial.fd(), static_cast<off_t>(record.size)) != 0) return zip_system_fail(errno);

    const auto no_local_header = [] { return zip_fail(ZipErrorKind::invalid_data, "ZIP entry without its local header"); };
    std::uint64_t header_position;
    if (__builtin_add_overflow(record.local_header_offset, archive_start, &header_position)) return no_local_header();
    char header[local_header_size];
    if (!pread_exact(archive->get(), header, sizeof header, header_position) || le32(header) != local_header_signature) {
        return no_local_header();
    }
    std::uint64_t data_start;
    // Bytes 26 and 28 hold the lengths of name and extra field in this local header. With the
    // header at 1000, a name of 8 and an extra field of 28, the data starts at 1000 + 30 + 8 + 28
    // = 1066.
    if (__builtin_add_overflow(header_position, local_header_size + le16(header + 26) + le16(header + 28), &data_start)) {
        return no_local_header();
    }

    // At least one byte even for an empty entry: with no room copy_stored would ask for 0 bytes,
    // take the 0 it gets for the end of the file and miss surplus data. With one byte the sink
    // sees 1 > 0 and refuses.
    std::vector<char> buffer(record.size == 0 ? 1 : static_cast<std::size_t>(std::min<std::uint64_t>(record.size, copy_block)));
    CopySink sink{partial.fd(), record.size};
    auto copied = record.method == 0 ? copy_stored(archive->get(), data_start, record.compressed_size, buffer, sink)
                                     : copy_deflated(archive->get(), data_start, record.compressed_size, buffer, sink);
    if (!copied) return std::unexpected(std::move(copied.error()));
    if (sink.total < record.size) return zip_fail(ZipErrorKind::invalid_data, "ZIP entry shorter than its header says");
    if (sink.crc != record.crc32) return zip_fail(ZipErrorKind::invalid_data, "ZIP entry with a wrong checksum");

    // Set after the last write, which would otherwise move the modification time again; UTIME_OMIT
    // leaves the access time alone.
    if (auto time = zip_entry_mtime(record, utc_offset)) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(time->seconds), 0}};
        ::futimens(partial.fd(), times);  // a copy without its time is still the right content
    }
    struct stat partial_stat {};
    if (::fstat(partial.fd(), &partial_stat) != 0) return zip_system_fail(errno);
    // Clears the write bits and keeps what the umask left: 0666 under umask 022 was created as
    // 0644 and becomes 0444.
    if (::fchmod(partial.fd(), partial_stat.st_mode & 07555) != 0) return zip_system_fail(errno);
    // Closed before the install, since a delayed write error may only show here and must not end
    // in an installed copy.
    if (const int error = partial.close(); error != 0) return zip_system_fail(error);

    // install_unpacked_file removes the partial itself whether it succeeds or fails, so the
    // destructor must leave the name alone.
    partial.keep();
    auto installed = install_unpacked_file(hash_path / partial_name, target_path, record.size);
    if (!installed) return std::unexpected(std::move(installed.error()));
    return target_path;
}

}  // namespace kvn
