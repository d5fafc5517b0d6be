/*
 * Lists ZIP members from the central directory alone, without touching local headers or member
 * data. find_zip_directory_end works backwards from the end of the file, its result sets up a
 * ZipDirectoryReader, and next_zip_directory_record pulls one record per call through the buffered
 * ZipRangeReader. read_zip_listing drives that walk and folds the records into the rows of one
 * folder, with the name and time helpers deciding what is shown. The readers only borrow the
 * descriptor, so it must stay open until the walk is over.
 */
#include "zip/zip_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <unordered_map>

#include "text/utf8.h"
#include "zip/zip_bytes.h"

namespace kvn {

namespace {

constexpr std::uint32_t end_signature = 0x06054b50;
constexpr std::uint32_t zip64_locator_signature = 0x07064b50;
constexpr std::uint32_t zip64_end_signature = 0x06064b50;
constexpr std::uint32_t directory_signature = 0x02014b50;
constexpr std::size_t end_record_size = 22;
// The comment length is a 16-bit field, so the end record cannot start further from the end of the
// file than this.
constexpr std::size_t end_search_window = end_record_size + 65535;
constexpr std::size_t directory_header_size = 46;

// The characters a name or a one-line text must never show: C0 and C1 controls, DEL and
// the bidirectional embeddings, overrides and isolates that can disguise a name.
bool is_disguising_char(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Code page 437, the upper half; the lower half is ASCII.
constexpr char16_t cp437_high[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Proleptic Gregorian days since 1970-01-01; a day past the month's end runs into the next.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last, so January and February belong
    // to the year before. For 1970-01-01 that gives y = 1969, era 4, yoe 369, doy 306 and doe
    // 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // (153 * n + 2) / 5 is the number of days before the n-th month after March: April has n = 1
    // and gives 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Reads exactly n bytes at an offset; any failure (a short file included) gives nothing.
std::optional<std::vector<char>> read_zip_block(int fd, std::uint64_t offset, std::size_t n) {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return std::nullopt;
    std::vector<char> block(n);
    if (!pread_exact(fd, block.data(), n, offset)) return std::nullopt;
    return block;
}

struct Zip64Values {
    std::uint64_t entry_count;
    std::uint64_t directory_size;
    std::uint64_t stored_offset;
};

std::optional<Zip64Values> read_zip64_end_record(int fd, std::uint64_t position) {
    // 56 bytes are the fixed part of the record; anything that may follow it is not read.
    auto block = read_zip_block(fd, position, 56);
    if (!block) return std::nullopt;
    const char* p = block->data();
    if (le32(p) != zip64_end_signature) return std::nullopt;
    return Zip64Values{le64(p + 32), le64(p + 40), le64(p + 48)};
}

// Applies the ZIP64 block and picks the modification time out of the extra field.
void apply_extra_field(std::string_view extra, ZipDirectoryRecord& record) {
    bool zip64_seen = false;
    std::optional<FileTime> unix_time;
    std::optional<FileTime> ntfs_time;
    std::size_t pos = 0;
    // `pos` never passes extra.size(), because a block that claims more than is left ends the
    // loop, so the unsigned subtraction cannot wrap.
    while (extra.size() - pos >= 4) {
        const std::uint16_t id = le16(extra.data() + pos);
        const std::size_t size = le16(extra.data() + pos + 2);
        if (size > extra.size() - pos - 4) break;
        const std::string_view data = extra.substr(pos + 4, size);
        pos += 4 + size;
        if (id == 0x0001 && !zip64_seen) {
            zip64_seen = true;
            // Only whole 8-byte values count: 20 bytes of data give two values.
            const std::string_view values = data.substr(0, data.size() / 8 * 8);
            std::size_t at = 0;
            for (std::uint64_t* field : {&record.size, &record.compressed_size, &record.local_header_offset}) {
                // The block holds values only for the fields whose 32-bit form is all ones, always
                // in this order. With size and offset saturated but not the compressed size, the
                // first value goes to the size and the second to the offset.
                if (*field == 0xFFFF'FFFF && values.size() - at >= 8) {
                    *field = le64(values.data() + at);
                    at += 8;
                }
            }
        } else if (id == 0x5455 && !unix_time) {
            // Bit 0 of the flags byte says that a modification time is present, and that time
            // comes first.
            if (data.size() >= 5 && (static_cast<unsigned char>(data[0]) & 1)) {
                // The cast to a signed type keeps times before 1970 negative.
                unix_time = FileTime{static_cast<std::int32_t>(le32(data.data() + 1)), 0};
            }
        } else if (id == 0x000a && !ntfs_time && data.size() >= 8) {
            std::size_t at = 4;  // reserved
            while (data.size() - at >= 4) {
                const std::uint16_t tag = le16(data.data() + at);
                const std::size_t tag_size = le16(data.data() + at + 2);
                at += 4;
                if (tag_size > data.size() - at) break;
                if (tag == 1) {
                    if (tag_size >= 8) {
                        const std::uint64_t filetime = le64(data.data() + at);
                        // NTFS counts 100 ns ticks from 1601; dividing gives whole seconds, and
                        // the subtraction moves them to 1970. 116444736000000000 ticks become
                        // 11644473600 seconds and so 0.
                        ntfs_time = FileTime{static_cast<std::int64_t>(filetime / 10'000'000) - 11'644'473'600, 0};
                    }
                    break;
                }
                at += tag_size;
            }
        }
    }
    // The Unix time wins wherever the two blocks stand in the extra field.
    if (unix_time) {
        record.extra_modified = *unix_time;
    } else if (ntfs_time) {
        record.extra_modified = *ntfs_time;
    }
}

}  // namespace

std::int64_t libc_utc_offset(const FileTime& instant) {
    const auto seconds = static_cast<std::time_t>(instant.seconds);
    std::tm local{};
    if (!::localtime_r(&seconds, &local)) return 0;
    return local.tm_gmtoff;
}

// ---- range reader -------------------------------------------------------------------------

ZipRangeReader::ZipRangeReader(int fd, std::uint64_t offset, std::uint64_t limit)
    : fd_(fd), pos_(offset), left_(limit), buffer_(new char[buffer_size]) {}

ZipResult<std::string_view> ZipRangeReader::fill() {
    // Until consume is called, the same bytes come back. The view points into the shared buffer,
    // so it is valid only until the next refill.
    if (begin_ < end_) return std::string_view(buffer_.get() + begin_, end_ - begin_);
    begin_ = end_ = 0;
    if (left_ == 0) return std::string_view();
    if (pos_ > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
        // Clearing the rest makes the end permanent: later calls return empty without another
        // read.
        left_ = 0;
        return std::string_view();
    }
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left_, buffer_size));
    ssize_t got;
    do {
        got = ::pread(fd_, buffer_.get(), want, static_cast<off_t>(pos_));
    } while (got < 0 && errno == EINTR);
    if (got < 0) return zip_system_fail(errno);
    if (got == 0) {
        left_ = 0;  // the file is shorter than the range
        return std::string_view();
    }
    pos_ += static_cast<std::uint64_t>(got);
    left_ -= static_cast<std::uint64_t>(got);
    end_ = static_cast<std::size_t>(got);
    return std::string_view(buffer_.get(), end_);
}

ZipResult<bool> ZipRangeReader::read_exact(char* out, std::size_t n) {
    while (n > 0) {
        auto chunk = fill();
        if (!chunk) return std::unexpected(chunk.error());
        // By now earlier chunks may already have been copied and consumed, so after false the
        // contents of `out` must not be used.
        if (chunk->empty()) return false;
        const std::size_t take = std::min(n, chunk->size());
        std::memcpy(out, chunk->data(), take);
        consume(take);
        out += take;
        n -= take;
    }
    return true;
}

// ---- central directory --------------------------------------------------------------------

std::optional<ZipDirectoryEnd> find_zip_directory_end(int fd) {
    // This moves the file offset, which does not disturb the other reads because they all use
    // pread.
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0) return std::nullopt;
    const auto file_size = static_cast<std::uint64_t>(end);
    const std::size_t window = static_cast<std::size_t>(std::min<std::uint64_t>(file_size, end_search_window));
    if (window < end_record_size) return std::nullopt;
    const std::uint64_t window_start = file_size - window;
    auto tail = read_zip_block(fd, window_start, window);
    if (!tail) return std::nullopt;
    const char* w = tail->data();

    // The record whose comment reaches exactly to the end of the file wins; a comment may
    // itself hold the signature. Failing that, the last signature in the window.
    std::optional<std::size_t> found;
    // Scanning forwards means that the earliest fitting record wins, so a signature inside its
    // comment is not reached.
    for (std::size_t p = 0; p + end_record_size <= window; ++p) {
        if (le32(w + p) == end_signature && p + end_record_size + le16(w + p + 20) == window) {
            found = p;
            break;
        }
    }
    if (!found) {
        // Starts one above the last possible position because the condition decrements before the
        // body runs. In a 22-byte window that tests p = 0 and stops without wrapping.
        for (std::size_t p = window - end_record_size + 1; p-- > 0;) {
            if (le32(w + p) == end_signature) {
                found = p;
                break;
            }
        }
    }
    if (!found) return std::nullopt;
    const char* record = w + *found;
    const std::uint64_t end_position = window_start + *found;

    std::uint64_t entry_count = le16(record + 10);
    std::uint64_t directory_size = le32(record + 12);
    std::uint64_t stored_offset = le32(record + 16);
    std::uint64_t size_position = end_position;

    // The ZIP64 locator is 20 bytes long and sits directly in front of the end record.
    if (end_position >= 20) {
        auto locator = read_zip_block(fd, end_position - 20, 20);
        if (locator && le32(locator->data()) == zip64_locator_signature) {
            std::optional<Zip64Values> zip64;
            std::uint64_t zip64_position = 0;
            // The usual place, right before the locator (56 + 20 = 76), is tried first, because it
            // still holds when bytes were put in front of the archive and the stored position is
            // off. The stored position is the fallback.
            if (end_position - 20 >= 56) {
                zip64_position = end_position - 76;
                zip64 = read_zip64_end_record(fd, zip64_position);
            }
            if (!zip64) {
                zip64_position = le64(locator->data() + 8);
                zip64 = read_zip64_end_record(fd, zip64_position);
            }
            if (zip64) {
                entry_count = zip64->entry_count;
                directory_size = zip64->directory_size;
                stored_offset = zip64->stored_offset;
                size_position = zip64_position;
            }
        }
    }

    // Keeps the subtraction below from wrapping on a size larger than the space in front of the
    // end record.
    if (directory_size > size_position) return std::nullopt;
    ZipDirectoryEnd result;
    result.entry_count = entry_count;
    result.directory_size = directory_size;
    // The directory is taken to end where its end record starts, so the stored offset serves only
    // to work out how much precedes the archive. With a directory found at 6000 and a stored
    // offset of 5000, archive_start is 1000.
    result.directory_offset = size_position - directory_size;
    result.archive_start = result.directory_offset > stored_offset ? result.directory_offset - stored_offset : 0;
    return result;
}

ZipDirectoryReader::ZipDirectoryReader(int fd, const ZipDirectoryEnd& end)
    : remaining(end.entry_count), input_(fd, end.directory_offset, end.directory_size) {}

ZipResult<std::optional<ZipDirectoryRecord>> next_zip_directory_record(ZipDirectoryReader& reader) {
    if (reader.finished) return std::optional<ZipDirectoryRecord>();

    auto read_record = [&]() -> ZipResult<ZipDirectoryRecord> {
        char header[directory_header_size];
        auto got = reader.input_.read_exact(header, sizeof header);
        if (!got) return std::unexpected(got.error());
        // The short-read test comes first, because `header` is not fully filled in that case.
        if (!*got || le32(header) != directory_signature) {
            return zip_fail(ZipErrorKind::invalid_data, damaged_zip_archive);
        }
        const std::size_t name_length = le16(header + 28);
        const std::size_t extra_length = le16(header + 30);
        const std::size_t comment_length = le16(header + 32);
        // Three 16-bit lengths bound this to 196605 bytes, and the string is reused from record to
        // record.
        reader.scratch_.resize(name_length + extra_length + comment_length);
        got = reader.input_.read_exact(reader.scratch_.data(), reader.scratch_.size());
        if (!got) return std::unexpected(got.error());
        if (!*got) return zip_fail(ZipErrorKind::invalid_data, damaged_zip_archive);

        ZipDirectoryRecord record;
        // A view into scratch_, which the next record overwrites, so whatever the record keeps
        // must be copied out of it.
        const std::string_view bytes = reader.scratch_;
        record.flags = le16(header + 8);
        record.method = le16(header + 10);
        record.dos_time = le16(header + 12);
        record.dos_date = le16(header + 14);
        record.crc32 = le32(header + 16);
        record.compressed_size = le32(header + 20);
        record.size = le32(header + 24);
        record.external_attributes = le32(header + 38);
        record.local_header_offset = le32(header + 42);
        record.name = decode_zip_name(bytes.substr(0, name_length), (record.flags & 0x0800) != 0);
        apply_extra_field(bytes.substr(name_length, extra_length), record);
        const auto host = static_cast<unsigned char>(header[5]);
        // Hosts 3 (Unix) and 19 (OS X) keep the file mode in the upper 16 bits of the attributes,
        // and its top four bits are 0xA for a symbolic link, as in 0xA1FF0000.
        record.is_symlink = (host == 3 || host == 19) && (record.external_attributes >> 28) == 0xA;
        return record;
    };

    auto record = read_record();
    // The stored count does not stop the walk; it only decides what a failed read means. Once the
    // promised records have been delivered, a failure is the normal end, and before that it is an
    // error. With a count of 2 and three records present, the third is still returned.
    if (!record) {
        reader.finished = true;
        if (reader.remaining == 0) return std::optional<ZipDirectoryRecord>();  // read past the last record
        --reader.remaining;
        return std::unexpected(std::move(record.error()));
    }
    // Records beyond the stored count leave this at 0 instead of wrapping it.
    if (reader.remaining > 0) --reader.remaining;
    return std::optional<ZipDirectoryRecord>(std::move(*record));
}

// ---- names and times ----------------------------------------------------------------------

std::string decode_zip_name(std::string_view raw, bool utf8_flag) {
    std::string name;
    // Valid UTF-8 is accepted even without the flag, so code page 437 is used only for bytes that
    // cannot be UTF-8.
    if (is_valid_utf8(raw)) {
        name.assign(raw);
    } else if (utf8_flag) {
        name = lossy_utf8(raw);
    } else {
        name.reserve(raw.size() * 2);
        for (char c : raw) {
            const auto byte = static_cast<unsigned char>(c);
            append_utf8(name, byte < 0x80 ? char32_t{byte} : char32_t{cp437_high[byte - 0x80]});
        }
    }
    // Done after decoding, when a backslash byte can no longer be part of a longer character. It
    // also lets is_safe_zip_name see the ".." in "..\x" as a part of its own.
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

bool is_safe_zip_name(std::string_view name) {
    // One trailing slash marks a folder and is allowed. "a//" still fails on its empty part, and
    // so does "/etc", whose first part is empty.
    if (!name.empty() && name.back() == '/') name.remove_suffix(1);
    for (;;) {
        const std::size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        if (part.empty() || part == "." || part == ".." || part.size() > 255) return false;
        // decode_utf8 moves `pos` past each character, which is why the loop has no step of its
        // own.
        for (std::size_t pos = 0; pos < part.size();) {
            if (is_disguising_char(decode_utf8(part, pos))) return false;
        }
        if (slash == std::string_view::npos) return true;
        name.remove_prefix(slash + 1);
    }
}

std::optional<FileTime> zip_entry_mtime(const ZipDirectoryRecord& record, const UtcOffsetSource& utc_offset) {
    if (record.extra_modified.known()) return record.extra_modified;
    // The date packs the year from 1980, the month and the day into 7, 4 and 5 bits: 0x5821 is 44,
    // 1 and 1, so 2024-01-01. The time stores seconds halved, in steps of two.
    const unsigned time = record.dos_time;
    const unsigned date = record.dos_date;
    const unsigned seconds = (time & 0x1F) * 2;
    const unsigned minutes = (time >> 5) & 0x3F;
    const unsigned hours = time >> 11;
    const unsigned day = date & 0x1F;
    const unsigned month = (date >> 5) & 0x0F;
    const unsigned year = 1980 + (date >> 9);
    // A time above 0xBFFF means hour 24 or later. The day is not checked against the month, so 31
    // February runs on into March.
    if (seconds > 59 || minutes > 59 || time > 0xBFFF || day == 0 || month < 1 || month > 12) return std::nullopt;
    const std::int64_t local = days_from_civil(year, month, day) * 86'400 + hours * 3'600 + minutes * 60 + seconds;
    const FileTime as_utc{local, 0};
    // The source is asked with the local reading treated as UTC, since the true instant is not
    // known yet. A reading of 7200 with an offset of 3600 gives 3600.
    const std::int64_t offset = utc_offset ? utc_offset(as_utc) : libc_utc_offset(as_utc);
    return FileTime{local - offset, 0};
}

std::string display_snippet_1024(std::string_view text) {
    constexpr std::size_t limit = 1024;
    // Repairing the text first guarantees valid UTF-8 for the search for a cut position.
    const std::string valid = lossy_utf8(text);
    std::string_view view = valid;
    const bool cut = view.size() > limit;
    // Steps back while the first byte left out is a continuation byte, so no character is split: a
    // three-byte character starting at 1023 moves the cut from 1024 to 1023.
    if (cut) {
        std::size_t end = limit;
        while (end > 0 && (static_cast<unsigned char>(view[end]) & 0xC0) == 0x80) --end;
        view = view.substr(0, end);
    }
    std::string out;
    out.reserve(view.size() + 3);
    for (std::size_t pos = 0; pos < view.size();) {
        const char32_t c = decode_utf8(view, pos);
        // The two Unicode line separators are added here because is_disguising_char does not cover
        // them.
        append_utf8(out, is_disguising_char(c) || c == 0x2028 || c == 0x2029 ? U'\uFFFD' : c);
    }
    if (cut) out += "\u2026";
    return out;
}

// ---- listing ------------------------------------------------------------------------------

ZipResult<std::vector<ZipListingRow>> read_zip_listing(const std::filesystem::path& archive, std::string_view folder,
                                                       const UtcOffsetSource& utc_offset) {
    auto file = open_archive(archive);
    if (!file) return std::unexpected(std::move(file.error()));
    const auto end = find_zip_directory_end(file->get());
    if (!end) return zip_fail(ZipErrorKind::invalid_data, damaged_zip_archive);

    // The added slash keeps folder "a" from matching members of "ab".
    const std::string prefix = folder.empty() ? std::string() : std::string(folder) + '/';
    std::vector<ZipListingRow> rows;
    std::unordered_map<std::string, std::size_t> index;
    ZipDirectoryReader reader(file->get(), *end);
    for (;;) {
        auto next = next_zip_directory_record(reader);
        // An error in the middle of the walk discards the rows gathered so far, so a partial
        // listing is never returned.
        if (!next) return std::unexpected(std::move(next.error()));
        if (!*next) break;
        const ZipDirectoryRecord& record = **next;
        if (!std::string_view(record.name).starts_with(prefix)) continue;
        const std::string_view rest = std::string_view(record.name).substr(prefix.size());
        const std::size_t slash = rest.find('/');
        const std::string_view child = rest.substr(0, slash);
        // `child` is empty for the record of the listed folder itself, such as "a/" when listing
        // "a". The whole name is checked, so an unsafe part deeper down also drops the record.
        if (child.empty() || record.is_symlink || !is_safe_zip_name(record.name)) continue;
        // True when the record lies deeper and only implies a folder here. When listing "a",
        // "a/b/c" implies the folder "b", while "a/b/" is the record of "b" itself.
        const bool implicit = slash != std::string_view::npos && slash + 1 < rest.size();

        ZipListingRow row;
        row.name.assign(child);
        if (implicit) {
            row.is_folder = true;
            row.hidden = child.front() == '.';
        } else {
            row.is_folder = record.name.back() == '/';
            row.size = row.is_folder ? 0 : record.size;
            if (auto time = zip_entry_mtime(record, utc_offset)) row.modified = *time;
            // Bit 0x02 is the MS-DOS hidden attribute.
            row.hidden = child.front() == '.' || (record.external_attributes & 0x02) != 0;
        }
        // The key is copied and rows.size() is read before the row is moved, so the stored index
        // is the one the row is about to get.
        auto [it, inserted] = index.try_emplace(row.name, rows.size());
        if (inserted) {
            rows.push_back(std::move(row));
        } else if (!implicit) {
            // A record of its own replaces an implied row or an earlier duplicate but keeps its
            // place in the order. An implied folder never replaces anything, so a known time is
            // not lost.
            rows[it->second] = std::move(row);
        }
    }
    return rows;
}

}  // namespace kvn
