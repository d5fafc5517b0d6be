#include "base/file_utils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "io/atomic_write.h"
#include "xdg/desktop_entry.h"
#include "text/utf8.h"
#include "log/log.h"

namespace kvn {

namespace fs = std::filesystem;

std::string quote_exec_argument(std::string_view program) {
    std::string out = "\"";
    for (const char c : program) {
        switch (c) {
            case '"':
            case '$':
            case '`':
                out += "\\\\";
                out.push_back(c);
                break;
            case '\\': out += "\\\\\\\\"; break;
            case '%': out += "%%"; break;
            // Raw, a line feed would end the Exec line and start a key of its own; tab and
            // carriage return are control characters a string value may not hold.
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out.push_back(c);
        }
    }
    out.push_back('"');
    if (program.find('%') != std::string_view::npos) out.insert(0, "env ");
    return out;
}

void write_executable_file(const fs::path& path, std::string_view bytes) {
    if (auto existing = read_regular_file(path); existing && *existing == bytes) {
        // read_regular_file gives empty text for files it does not read whole.
        struct stat st{};
        if (!bytes.empty() || (::stat(path.c_str(), &st) == 0 && st.st_size == 0)) return;
    }
    const auto report = [&](const std::string& error) {
        log_line("{} nicht angelegt: {}", lossy_utf8(path.native()), error);
    };
    std::error_code ec;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) return report(ec.message());
    }
    if (auto written = write_file_atomic(path, bytes, false); !written) return report(written.error().message);
    if (::chmod(path.c_str(), 0755) != 0) return report(io_error_from_errno(errno).message);
}

void remove_file_logged(const fs::path& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return;
    log_line("{} nicht entfernt: {}", lossy_utf8(path.native()), io_error_from_errno(errno).message);
}

bool is_same_file(const fs::path& a, const fs::path& b) {
    struct stat sa{};
    struct stat sb{};
    if (::lstat(a.c_str(), &sa) != 0 || ::lstat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string percent_encode_path(std::string_view bytes, std::string_view keep) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           keep.find(c) != std::string_view::npos;
        if (plain) {
            out.push_back(c);
        } else {
            out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        }
    }
    return out;
}

}  // namespace kvn
