#include "report/crash_report.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "lib/unique_fd.h"

namespace kvn {

namespace detail {

void FixedText::add(std::string_view text) {
    std::size_t room = capacity - size;
    std::size_t n = text.size() < room ? text.size() : room;
    std::memcpy(data + size, text.data(), n);
    size += n;
}

void FixedText::add_number(std::uint64_t value) {
    char digits[20];
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0 && size < capacity) data[size++] = digits[--n];
}

namespace {

// Length of the valid UTF-8 sequence at `s`, 0 when it is not one.
std::size_t utf8_length(const unsigned char* s, std::size_t n) {
    auto cont = [&](std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return i < n && s[i] >= lo && s[i] <= hi;
    };
    unsigned char c = s[0];
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

}  // namespace

void FixedText::add_json(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    add("\"");
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = s[i];
        if (c == '"' || c == '\\') {
            char escaped[2] = {'\\', static_cast<char>(c)};
            add(std::string_view(escaped, 2));
            ++i;
        } else if (c < 0x20) {
            char escaped[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            add(std::string_view(escaped, 6));
            ++i;
        } else if (std::size_t n = utf8_length(s + i, text.size() - i); n > 0) {
            add(text.substr(i, n));
            i += n;
        } else {
            add("\\ufffd");
            ++i;
        }
    }
    add("\"");
}

void format_report_json(FixedText& out, const ReportFields& f) {
    out.add("{\"exception_type\":");
    out.add_json(f.exception_type);
    out.add(",\"message\":");
    out.add_json(f.message);
    out.add(",\"thread\":");
    out.add_json(f.thread);
    out.add(",\"version\":");
    out.add_json(f.version);
    out.add(",\"file\":");
    out.add_json(f.file);
    out.add(",\"line\":");
    out.add_number(f.line);
    out.add(",\"column\":");
    out.add_number(f.column);
    out.add(",\"mechanism\":");
    out.add_json(f.mechanism);
    out.add("}\n");
}

namespace {

bool is_report_name(const char* name) {
    std::size_t n = std::strlen(name);
    return name[0] != '.' && n > 5 && std::memcmp(name + n - 5, ".json", 5) == 0;
}

// -1 when the folder cannot be read.
long count_reports(int dir) {
    // getdents64 fills records laid out as struct dirent64, each d_reclen bytes long.
    alignas(struct dirent64) char buffer[4096];
    long count = 0;
    for (;;) {
        long got = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) return count;
        for (long at = 0; at < got;) {
            auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            if (is_report_name(entry->d_name)) ++count;
            at += entry->d_reclen;
        }
    }
}

int write_fully(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int make_folders(const char* folder) {
    char path[PATH_MAX];
    std::size_t n = std::strlen(folder);
    if (n == 0) return ENOENT;
    if (n >= sizeof path) return ENAMETOOLONG;
    std::memcpy(path, folder, n + 1);
    // Parents first; their failures show in the folder's own mkdir or open.
    for (std::size_t i = 1; i < n; ++i) {
        if (path[i] != '/') continue;
        path[i] = '\0';
        ::mkdir(path, 0777);
        path[i] = '/';
    }
    if (::mkdir(path, 0777) != 0 && errno != EEXIST) return errno;
    return 0;
}

}  // namespace

int store_report_bytes(const char* folder, const char* bytes, std::size_t size) {
    if (int err = make_folders(folder)) return err;
    const UniqueFd dir_fd(::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir_fd) return errno;
    const int dir = dir_fd.get();
    long reports = count_reports(dir);
    if (reports < 0) return errno;
    if (static_cast<std::size_t>(reports) >= max_stored_reports) return 0;

    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char name[128];
    FixedText text{name, sizeof name - 1};
    text.add_number(static_cast<std::uint64_t>(now.tv_sec));
    text.add("-");
    text.add_number(static_cast<std::uint64_t>(now.tv_nsec));
    text.add("-");
    text.add_number(static_cast<std::uint64_t>(::getpid()));
    text.add("-");
    text.add_number(static_cast<std::uint64_t>(::syscall(SYS_gettid)));
    text.add(".json");
    name[text.size] = '\0';
    // The sender never sees a half-written report: it is written aside and renamed.
    char temp[160];
    FixedText temp_text{temp, sizeof temp - 1};
    temp_text.add(".");
    temp_text.add(std::string_view(name, text.size));
    temp_text.add(".tmp");
    temp[temp_text.size] = '\0';

    UniqueFd fd(::openat(dir, temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) return errno;
    int err = write_fully(fd.get(), bytes, size);
    if (const int close_error = fd.close(); close_error != 0 && err == 0) err = close_error;
    if (err == 0 && ::renameat(dir, temp, dir, name) != 0) err = errno;
    if (err != 0) ::unlinkat(dir, temp, 0);
    return err;
}

}  // namespace detail

std::error_code store_crash_report(const std::filesystem::path& folder, const PanicReport& report) {
    std::size_t size = 256 + 6 * (report.exception_type.size() + report.message.size() + report.thread.size() +
                                  report.version.size() + report.file.size() + report.mechanism.size());
    std::string buffer(size, '\0');
    detail::FixedText text{buffer.data(), buffer.size()};
    detail::format_report_json(text, {report.exception_type, report.message, report.thread, report.version,
                                      report.file, report.line, report.column, report.mechanism});
    int err = detail::store_report_bytes(folder.c_str(), text.data, text.size);
    return err == 0 ? std::error_code() : std::error_code(err, std::generic_category());
}

namespace {
// Leaked on purpose: a crash on any thread may read it while the process ends.
std::atomic<const std::optional<std::filesystem::path>*> report_folder{nullptr};
}  // namespace

bool set_crash_report_folder(std::optional<std::filesystem::path> folder) {
    auto* value = new std::optional<std::filesystem::path>(std::move(folder));
    const std::optional<std::filesystem::path>* expected = nullptr;
    if (report_folder.compare_exchange_strong(expected, value)) return true;
    delete value;
    return false;
}

const std::optional<std::filesystem::path>* crash_report_folder() {
    return report_folder.load();
}

}  // namespace kvn
