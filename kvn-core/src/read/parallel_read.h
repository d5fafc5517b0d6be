#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "read/entry_details.h"

namespace kvn {

// One result of a directory stream: a name (raw bytes, NUL-terminated) with its file-type
// hint, or an item the stream failed to deliver.
struct StreamItem {
    std::string_view name;
    unsigned char type_hint = 0;  // DT_*; DT_UNKNOWN when not given
    bool failed = false;
};

// The items of one open folder, read by one thread.
class ItemStream {
public:
    virtual ~ItemStream() = default;
    // The open folder, for metadata relative to it.
    virtual int dir_fd() const = 0;
    // The next item, false at the end. Its name stays valid until the next call, or until
    // the stream ends once keep_names() was called.
    virtual bool next(StreamItem& item) = 0;
    // From now on names stay valid as long as the stream lives: they travel to other threads.
    virtual void keep_names() = 0;
    // About how many items the stream holds, for room up front; 0 when unknown.
    virtual std::size_t size_hint() const { return 0; }
};

// The getdents64 stream of an open directory (the caller keeps the descriptor open and
// closes it). "." and ".." are left out; an error ends the stream after one failed item.
class DirectoryStream final : public ItemStream {
public:
    explicit DirectoryStream(int dir_fd);
    int dir_fd() const override { return fd_; }
    bool next(StreamItem& item) override;
    void keep_names() override { keep_ = true; }
    std::size_t size_hint() const override;

private:
    int fd_;
    bool keep_ = false;
    bool ended_ = false;
    std::unique_ptr<char[]> buffer_;
    std::vector<std::unique_ptr<char[]>> kept_;
    long size_ = 0;
    long pos_ = 0;
};

// How a read shares its work. Tests shorten the slice, fix the budget or refuse threads.
struct ScanTuning {
    // Time the reading thread works alone before it asks for help, and again after each
    // further slice while the budget stays 1.
    std::chrono::nanoseconds slice = std::chrono::milliseconds(2);
    // Threads that may work on the read, the reading thread included.
    std::function<std::size_t()> budget;  // none: helper_thread_budget
    // Starts one "read-help" thread; none: start_named_thread.
    std::function<std::optional<std::thread>(std::string, std::function<void()>)> start_thread;
};

struct DirectoryScan {
    std::vector<EntryScan> scans;  // listed items only, in stream order
    std::size_t helpers = 0;       // "read-help" threads that worked on the read
};

// Reads the stream to its end and decides every item with entry_details, in stream order.
// A read that takes longer than a slice shares the items with "read-help" threads, all
// joined before the call returns.
DirectoryScan scan_items(ItemStream& stream, const ReadingContext& context, const ScanTuning& tuning = {});

// scan_items over the open directory `dir_fd`.
std::vector<EntryScan> scan_directory(int dir_fd, const ReadingContext& context, const ScanTuning& tuning = {});

}  // namespace kvn
