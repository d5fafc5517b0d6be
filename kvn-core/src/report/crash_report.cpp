/*
 * Turns a crash into one finished report file and keeps the number of such files bounded.
 * store_crash_report gathers the facts, lets crash_envelope build the whole text in memory, writes
 * it under a ".part" name and then renames it, so list_reports, which looks for ".envelope" names,
 * does not meet a half-written one. The folder to use is shared between threads through one atomic
 * pointer, set once by set_crash_report_folder. File-system failures come back as error codes.
 */
#include "report/crash_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <source_location>
#include <string_view>

#include "lib/unique_fd.h"
#include "report/report_scrub.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// At most max_report_value_bytes, cut at a character with "…" after it.
std::string shortened(std::string value) {
    if (value.size() <= max_report_value_bytes) return value;
    // The "…" takes three bytes, so the cut starts at 8192 - 3 = 8189 and moves back while the
    // first dropped byte is a continuation byte. With a two-byte character at 8188 and 8189 the
    // cut becomes 8188.
    std::size_t cut = max_report_value_bytes - 3;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    value.resize(cut);
    return value + "\xE2\x80\xA6";
}

// The source folder the program was built from, as the compiler names this very file: an
// absolute path in a plain build, a relative one through a compiler cache.
std::string_view own_source_root() {
    constexpr std::string_view self = std::source_location::current().file_name();
    // Must match this file's place in the source tree: after a move the root comes out empty and
    // absolute paths are no longer recognised. "/b/kvn-core/src/report/crash_report.cpp" gives
    // "/b/".
    constexpr std::string_view tail = "kvn-core/src/report/crash_report.cpp";
    return self.ends_with(tail) ? self.substr(0, self.size() - tail.size()) : std::string_view{};
}

// The program's own sources, named from the source folder, the build folder or absolutely.
bool own_source(std::string_view file) {
    if (const auto root = own_source_root(); root.starts_with('/') && file.starts_with(root)) {
        file.remove_prefix(root.size());
    }
    while (file.starts_with("../") || file.starts_with("./")) file.remove_prefix(file.find('/') + 1);
    // The slash belongs to each prefix, so a folder such as "kvn-core2/" does not count.
    return file.starts_with("crates/") || file.starts_with("kvn-core/") || file.starts_with("kvn-platform/") ||
           file.starts_with("kvn-app/");
}

// Returns 0 or an errno value. A short write goes on with the rest; a write that takes nothing
// without an error becomes EIO, or the loop would not end.
int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

}  // namespace

// The event id and the timestamp go in unquoted or unescaped, so they must have the form
// new_event_id and event_timestamp give them. The value is scrubbed before it is shortened: a cut
// through a path or mail address could leave a piece the scrub no longer recognises.
std::string crash_envelope(const CrashInfo& crash, const EnvelopeFacts& facts) {
    std::string event = "{\"event_id\":\"" + facts.event_id + "\",\"timestamp\":" + facts.timestamp +
                        ",\"platform\":\"native\",\"level\":\"fatal\",\"release\":" +
                        json_string("korvelin@" + crash.version) +
                        ",\"environment\":\"release\",\"contexts\":{\"os\":{\"name\":" + json_string(facts.os.name) +
                        ",\"version\":" + json_string(facts.os.version) +
                        "},\"device\":{\"arch\":\"x86_64\"}},\"tags\":{\"thread\":" + json_string(crash.thread) +
                        "},\"exception\":{\"values\":[{\"type\":" + json_string(crash.type) +
                        ",\"value\":" + json_string(shortened(scrub_report_text(crash.value, facts.home))) +
                        ",\"mechanism\":{\"type\":" + json_string(crash.mechanism) + ",\"handled\":false}";
    // An uncaught exception arrives without a location, and the event then has no stack trace.
    if (crash.location) {
        std::string file = scrub_report_text(crash.location->file, facts.home);
        // With backslashes turned, the second own_source call below also recognises a relative
        // name such as "kvn-core\src\x.cpp".
        for (char& c : file) c = c == '\\' ? '/' : c;
        // Decided before the scrub: a source folder in the home would no longer be recognised.
        const bool in_app = own_source(crash.location->file) || own_source(file);
        event += ",\"stacktrace\":{\"frames\":[{\"filename\":" + json_string(file) +
                 ",\"lineno\":" + std::to_string(crash.location->line) +
                 ",\"colno\":" + std::to_string(crash.location->column) +
                 ",\"in_app\":" + (in_app ? "true" : "false") + "}]}";
    }
    event += "}]}}";
    std::string header = "{\"event_id\":\"" + facts.event_id + "\"";
    if (facts.endpoint) header += ",\"dsn\":" + json_string(facts.endpoint->address);
    header += "}";
    // The length counts the event's bytes without the line break after it, so it is taken once the
    // event is complete. json_string escapes line breaks, which keeps the event on one line.
    return header + "\n{\"type\":\"event\",\"length\":" + std::to_string(event.size()) + "}\n" + event + "\n";
}

std::error_code store_crash_report(const fs::path& folder, const CrashInfo& crash) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return error;
    std::size_t stored = 0;
    for (const fs::path& report : list_reports(folder)) {
        std::error_code unread;
        const auto size = fs::file_size(report, unread);
        // Too large to be sent, it would take a place of the ten for good.
        if (!unread && size <= report_file_max_bytes) ++stored;
    }
    if (stored >= max_stored_reports) return {};
    // One id names the file and identifies the event inside it.
    EnvelopeFacts facts{new_event_id(), event_timestamp(), read_os_release(), report_home_folder(), report_endpoint()};
    const fs::path part = folder / (facts.event_id + ".part");
    // Both names lie in the same folder, so the rename stays within one file system and replaces
    // the name in one step.
    const fs::path final_path = folder / (facts.event_id + ".envelope");
    const std::string envelope = crash_envelope(crash, facts);
    UniqueFd fd(::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd) return {errno, std::generic_category()};
    if (const int failed = write_all(fd.get(), envelope)) return {failed, std::generic_category()};
    // Some file systems report a failed write only at close, so the rename waits for its result.
    if (const int failed = fd.close()) return {failed, std::generic_category()};
    fs::rename(part, final_path, error);
    return error;
}

bool has_report_extension(const std::string& name, std::string_view extension) {
    // The last dot of ".." is not at position 0, so without this test the name would pass for an
    // empty extension.
    if (name == "..") return false;
    const auto dot = name.rfind('.');
    // The extension is given without its dot. "a.b.envelope" matches "envelope"; ".envelope" does
    // not, as nothing stands before the dot.
    return dot != std::string::npos && dot != 0 && std::string_view(name).substr(dot + 1) == extension;
}

std::vector<fs::path> list_reports(const fs::path& folder) {
    std::vector<fs::path> reports;
    std::error_code error;
    // An error in the middle of the listing ends the loop, and the reports found so far are
    // returned.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code unknown;
        if (has_report_extension(it->path().filename().string(), "envelope") &&
            it->symlink_status(unknown).type() == fs::file_type::regular) {
            reports.push_back(it->path());
        }
    }
    return reports;
}

namespace {
// Leaked on purpose: a crash on any thread may read it while the process ends.
std::atomic<const std::optional<fs::path>*> report_folder{nullptr};
}  // namespace

bool set_crash_report_folder(std::optional<fs::path> folder) {
    auto* value = new std::optional<fs::path>(std::move(folder));
    const std::optional<fs::path>* expected = nullptr;
    // The first caller's value wins and is never freed or changed, so readers may keep the
    // pointer. A later caller deletes its own copy.
    if (report_folder.compare_exchange_strong(expected, value)) return true;
    delete value;
    return false;
}

// Null and an empty optional mean different things to report_folder_now: null lets it try the
// fallback folder, an empty optional means no report.
const std::optional<fs::path>* crash_report_folder() {
    return report_folder.load();
}

}  // namespace kvn
