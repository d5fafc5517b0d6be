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
    // From now on names stay valid as long as the stream lives.
    virtual void keep_names() = 0;
};

// The getdents64 stream of an open directory (the caller keeps the descriptor open and
// closes it). "." and ".." are left out; an error ends the stream after one failed item.
class DirectoryStream final : public ItemStream {
public:
    explicit DirectoryStream(int dir_fd);
    int dir_fd() const override { return fd_; }
    bool next(StreamItem& item) override;
    void keep_names() override { keep_ = true; }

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
    // Threads that may work on the read and on its sort, the reading thread included.
    std::function<std::size_t()> budget;  // none: helper_thread_budget
    // Starts one "read-help" thread; none: start_named_thread.
    std::function<std::optional<std::thread>(std::string, std::function<void()>)> start_thread;
};

struct FolderScan {
    ScannedItems items;
    std::size_t helpers = 0;  // "read-help" threads that worked on the read
};

// Reads every name of the stream, then decides each item with entry_details, in stream
// order. A read that takes longer than a slice shares the rest of the items with "read-help"
// threads, all joined before the call returns. The entries land in one vector with room for
// every item; the names are kept in a buffer the thread reuses for its next read.
FolderScan scan_folder(ItemStream& stream, const ReadingContext& context, const ScanTuning& tuning = {});

struct DirectoryScan {
    std::vector<EntryScan> scans;  // a desktop.ini seen, the hidden desktop entries, then the listed items
    std::size_t helpers = 0;
};

// scan_folder with its result given scan by scan.
DirectoryScan scan_items(ItemStream& stream, const ReadingContext& context, const ScanTuning& tuning = {});

}  // namespace kvn
