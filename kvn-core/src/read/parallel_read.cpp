#include "read/parallel_read.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "io/idle_io.h"
#include "lib/text_arena.h"
#include "lib/thread.h"
#include "lib/thread_budget.h"
#include "read/step_marker.h"

namespace kvn {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

namespace {

constexpr std::size_t read_thread_cap = 8;  // threads on one read, the reading thread included
constexpr std::size_t read_batch_size = 64;  // items a thread takes at once, at most
constexpr std::size_t stream_buffer_size = 64 * 1024;
constexpr std::size_t clock_look_every = 16;
// The index of a thread's name list is kept for its next read up to this many names.
constexpr std::size_t kept_name_index = 4096;

// Every name of a folder, read to the end of the stream before any is decided: each name
// after its length and type hint and before a NUL, in blocks of the thread (see TextArena).
class NameList {
public:
    std::size_t size() const { return names_.size(); }
    DirItem item(int dir_fd, std::size_t i) const {
        const char* name = names_[i];
        std::uint32_t length;
        std::memcpy(&length, name - head, sizeof length);
        return DirItem{dir_fd, std::string_view(name, length), static_cast<unsigned char>(name[-1])};
    }
    void add(std::string_view name, unsigned char type_hint) {
        const auto length = static_cast<std::uint32_t>(name.size());
        auto* at = bytes_.room(head + name.size() + 1);
        std::memcpy(at, &length, sizeof length);
        at[sizeof length] = type_hint;
        if (!name.empty()) std::memcpy(at + head, name.data(), name.size());
        at[head + name.size()] = '\0';
        bytes_.commit(at + head + name.size() + 1);
        names_.push_back(reinterpret_cast<const char*>(at + head));
    }
    // Gives the memory back: the blocks to the thread, the index too while it is small.
    void release() {
        bytes_.clear();
        if (names_.capacity() > kept_name_index) {
            std::vector<const char*>().swap(names_);  // `names_ = {}` would keep the capacity
        } else {
            names_.clear();
        }
    }

private:
    static constexpr std::size_t head = sizeof(std::uint32_t) + 1;
    TextArena bytes_;
    std::vector<const char*> names_;
};

// The thread's name list for one read, reused by its next read.
class PooledNames {
public:
    PooledNames() {
        if (!pool().empty()) {
            names_ = std::move(pool().back());
            pool().pop_back();
        }
    }
    ~PooledNames() {
        names_.release();
        pool().push_back(std::move(names_));
    }
    PooledNames(const PooledNames&) = delete;
    PooledNames& operator=(const PooledNames&) = delete;
    NameList& operator*() { return names_; }
    NameList* operator->() { return &names_; }
    // Gives the memory back early, once every name has been decided.
    void release() { names_.release(); }

private:
    // More than one when a read runs inside another (a test's platform, say).
    static std::vector<NameList>& pool() {
        thread_local std::vector<NameList> lists;
        return lists;
    }
    NameList names_;
};

void read_all_names(ItemStream& stream, NameList& names) {
    StreamItem item;
    while (stream.next(item)) {
        if (!item.failed) names.add(item.name, item.type_hint);  // a failed item leaves a gap only
    }
}

steady_clock::time_point later_by(steady_clock::time_point from, std::chrono::nanoseconds step) {
    if (step <= std::chrono::nanoseconds::zero()) return from;
    if (step > steady_clock::time_point::max() - from) return steady_clock::time_point::max();
    return from + std::chrono::duration_cast<steady_clock::duration>(step);
}

// What a batch of items gave besides entries.
struct BatchExtras {
    std::vector<std::pair<std::size_t, fs::path>> targets;  // (item - first, target)
    std::vector<std::string> hidden_desktop_names;
    bool desktop_ini = false;
};

// The items [first, end) of the name list, shared out in batches to the reading thread and
// its "read-help" threads. Item i's entry goes to entries[i - first], so that the threads
// fill the listing in stream order without a merge; the gaps of items not listed are closed
// at the end.
struct SharedRead {
    const ReadingContext* context = nullptr;
    const NameList* names = nullptr;
    int dir_fd = -1;
    std::size_t first = 0;
    std::size_t end = 0;
    std::size_t batch = 1;
    MenuEntry* entries = nullptr;
    std::vector<std::uint8_t> listed;  // per item from `first`
    std::vector<BatchExtras> extras;   // per batch
    std::atomic<std::size_t> next_batch{0};
    // What a "read-help" thread takes over from the reading thread.
    std::shared_ptr<StepBoard> board;
    bool idle_io = false;
};

void work_off_batches(SharedRead& read) {
    for (;;) {
        const std::size_t b = read.next_batch.fetch_add(1, std::memory_order_relaxed);
        if (b >= read.extras.size()) return;
        const std::size_t begin = b * read.batch;
        const std::size_t end = std::min(read.end - read.first, begin + read.batch);
        BatchExtras& extras = read.extras[b];
        for (std::size_t at = begin; at < end; ++at) {
            EntryScan scan = entry_details(*read.context, read.names->item(read.dir_fd, read.first + at));
            if (auto* details = std::get_if<EntryDetails>(&scan)) {
                if (details->target_path) extras.targets.emplace_back(at, std::move(*details->target_path));
                read.entries[at] = std::move(details->entry);
                read.listed[at] = 1;
            } else if (auto* hidden = std::get_if<HiddenDesktopEntry>(&scan)) {
                extras.hidden_desktop_names.push_back(std::move(hidden->name));
            } else if (std::holds_alternative<DesktopIniSeen>(scan)) {
                extras.desktop_ini = true;
            }
        }
    }
}

void read_help_thread(SharedRead& read) {
    IdleIoScope idle(read.idle_io);
    HelperStepMarker marker(read.board, *read.context->parent);
    work_off_batches(read);
}

// Closes the gaps that items not listed left in `out.entries` from `base` on, and takes over
// the targets and hidden names of the batches in stream order.
void close_gaps(SharedRead& read, std::size_t base, ScannedItems& out) {
    std::vector<MenuEntry>& entries = out.entries;
    std::size_t write = base;
    for (std::size_t b = 0; b < read.extras.size(); ++b) {
        BatchExtras& extras = read.extras[b];
        auto target = extras.targets.begin();
        const std::size_t end = std::min(read.end - read.first, (b + 1) * read.batch);
        for (std::size_t at = b * read.batch; at < end; ++at) {
            if (!read.listed[at]) continue;
            if (write != base + at) entries[write] = std::move(entries[base + at]);
            if (target != extras.targets.end() && target->first == at) {
                out.targets.emplace_back(write, std::move(target->second));
                ++target;
            }
            ++write;
        }
        std::move(extras.hidden_desktop_names.begin(), extras.hidden_desktop_names.end(),
                  std::back_inserter(out.hidden_desktop_names));
        out.desktop_ini = out.desktop_ini || extras.desktop_ini;
    }
    entries.resize(write);
}

// Decides the items from `first` on with up to budget - 1 "read-help" threads.
std::size_t read_with_help(const ReadingContext& context, const NameList& names, int dir_fd, std::size_t first,
                           std::size_t budget, const ScanTuning& tuning, ScannedItems& out) {
    SharedRead read;
    read.context = &context;
    read.names = &names;
    read.dir_fd = dir_fd;
    read.first = first;
    read.end = names.size();
    const std::size_t rest = read.end - first;
    // Batches small enough that every thread gets a share of a small rest.
    read.batch = std::clamp<std::size_t>(rest / (4 * budget), 1, read_batch_size);
    read.extras.resize((rest + read.batch - 1) / read.batch);
    read.listed.assign(rest, 0);
    const std::size_t base = out.entries.size();
    out.entries.resize(base + rest);  // within the room made for every item
    read.entries = out.entries.data() + base;
    read.board = current_step_board();
    read.idle_io = idle_io_thread();

    std::vector<std::thread> helpers;
    helpers.reserve(budget - 1);
    for (std::size_t i = 0; i + 1 < budget; ++i) {
        std::function<void()> body = [&read] { read_help_thread(read); };
        std::optional<std::thread> thread = tuning.start_thread ? tuning.start_thread("read-help", std::move(body))
                                                                : start_named_thread("read-help", std::move(body));
        if (thread) helpers.push_back(std::move(*thread));
    }
    work_off_batches(read);
    for (std::thread& helper : helpers) helper.join();
    close_gaps(read, base, out);
    return helpers.size();
}

// A listing far smaller than the room made for every item (most items filtered out) is
// moved into a vector of its own size, since the cache keeps the vector as it is.
void fit_room(std::vector<MenuEntry>& entries) {
    if (entries.size() >= entries.capacity() / 4 * 3) return;
    std::vector<MenuEntry> fitted(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    entries.swap(fitted);
}

}  // namespace

DirectoryStream::DirectoryStream(int dir_fd) : fd_(dir_fd) {}

bool DirectoryStream::next(StreamItem& item) {
    for (;;) {
        if (pos_ >= size_) {
            if (ended_) return false;
            if (keep_ && buffer_) kept_.push_back(std::move(buffer_));
            if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(stream_buffer_size);
            const ssize_t n = ::getdents64(fd_, buffer_.get(), stream_buffer_size);
            if (n <= 0) {
                ended_ = true;
                size_ = pos_ = 0;
                if (n == 0) return false;
                item = StreamItem{{}, DT_UNKNOWN, true};
                return true;
            }
            size_ = n;
            pos_ = 0;
        }
        const auto* d = reinterpret_cast<const struct dirent64*>(buffer_.get() + pos_);
        pos_ += d->d_reclen;
        const char* name = d->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        item = StreamItem{std::string_view(name), d->d_type, false};
        return true;
    }
}

FolderScan scan_folder(ItemStream& stream, const ReadingContext& context, const ScanTuning& tuning) {
    FolderScan out;
    PooledNames names;
    // The slice counts from the stream's first read: where the names alone took longer, the
    // items are shared out from the first.
    steady_clock::time_point deadline = later_by(steady_clock::now(), tuning.slice);
    read_all_names(stream, *names);
    const std::size_t count = names->size();
    const int dir_fd = stream.dir_fd();
    // Room for every item: the listing is that long unless items are left out. Not asked for
    // in huge pages: where the kernel compacts memory to find them, on the first touch, a
    // fresh read of a million items took a tenth longer than with plain pages.
    out.items.entries.reserve(count);
    // The clock is read every few items: an item takes about a microsecond, a slice thousands.
    const std::size_t look_every = tuning.slice > std::chrono::nanoseconds::zero() ? clock_look_every : 1;
    for (std::size_t i = 0; i < count; ++i) {
        out.items.add(entry_details(context, names->item(dir_fd, i)));
        if ((i + 1) % look_every != 0 || steady_clock::now() < deadline) continue;
        const std::size_t budget =
            std::clamp<std::size_t>(tuning.budget ? tuning.budget() : helper_thread_budget(), 1, read_thread_cap);
        if (budget > 1 && i + 1 < count) {
            out.helpers = read_with_help(context, *names, dir_fd, i + 1, budget, tuning, out.items);
            break;
        }
        // Asked again a slice later: the pool's load may have dropped by then.
        deadline = later_by(deadline, tuning.slice);
    }
    names.release();
    fit_room(out.items.entries);
    return out;
}

DirectoryScan scan_items(ItemStream& stream, const ReadingContext& context, const ScanTuning& tuning) {
    FolderScan scan = scan_folder(stream, context, tuning);
    DirectoryScan out;
    out.helpers = scan.helpers;
    ScannedItems& items = scan.items;
    out.scans.reserve(items.desktop_ini + items.hidden_desktop_names.size() + items.entries.size());
    if (items.desktop_ini) out.scans.emplace_back(DesktopIniSeen{});
    for (auto& name : items.hidden_desktop_names) out.scans.emplace_back(HiddenDesktopEntry{std::move(name)});
    auto target = items.targets.begin();
    for (std::size_t i = 0; i < items.entries.size(); ++i) {
        EntryDetails details;
        details.entry = std::move(items.entries[i]);
        if (target != items.targets.end() && target->first == i) details.target_path = std::move((target++)->second);
        out.scans.emplace_back(std::move(details));
    }
    return out;
}

}  // namespace kvn
