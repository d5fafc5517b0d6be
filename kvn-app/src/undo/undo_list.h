#pragma once

// The last ten undoable steps of the running program: file operations from the menu, moves
// in a folder's manual order, and header or footer elements hidden through the app menu.
// The newest is offered on the level where it happened; the list lives only in memory.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "config/config.h"

namespace kvn {

enum class FileStepSort { renamed, moved, copied, trashed, created };

// What tells a copy or a moved entry from something made later under its name: its file, and
// for all but a folder (whose own order file may change it) its size and time. A copied
// folder also keeps what lies below it, so that a file written into the copy since is seen.
struct EntryMark {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool folder = false;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    std::uint64_t below_entries = 0;
    std::int64_t below_bytes = 0;
    std::int64_t below_latest_ns = 0;
    bool below_unreadable = false;
    bool operator==(const EntryMark&) const = default;
};

// One file operation. `paths` holds (before, after) pairs: renamed and moved: (old path, new
// path); copied: (source, the copy made); trashed: (original path, its place in the trash);
// created: (the new entry, empty).
struct FileStep {
    FileStepSort sort = FileStepSort::created;
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> paths;
    // copied and moved: the mark of each new path as it arrived, by pair; empty when not known.
    std::vector<std::optional<EntryMark>> marks = {};
    // moved: each link's target text before the move, by pair; empty when not known.
    std::vector<std::optional<std::string>> link_targets = {};
};

// A folder's manual order before a series of moves; none when it had no manual order.
struct ManualOrderStep {
    std::filesystem::path folder;
    std::optional<std::vector<std::string>> order;
};

// The whole raw configuration from before an element was hidden.
struct HeaderFooterStep {
    std::shared_ptr<const Config> config;
};

using UndoKind = std::variant<FileStep, ManualOrderStep, HeaderFooterStep>;

// A step's notice text, ending in the undo word, in the UI language of the moment.
using StepWording = std::function<std::string()>;

struct UndoStep {
    std::string description;  // the operation's notice text, ending in the undo word
    UndoKind kind;
    // Writes `description` again after a switch of the language; none keeps it as it is.
    StepWording wording = {};
};

inline constexpr std::size_t undo_list_limit = 10;

// The offer text of a step in the UI language: its description and " (Strg+Z)".
std::string undo_offer_text(const UndoStep& step);

}  // namespace kvn
