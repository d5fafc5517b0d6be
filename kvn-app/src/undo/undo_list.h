#pragma once

// The last ten undoable steps of the running program: file operations from the menu, moves
// in a folder's manual order, and header or footer elements hidden through the app menu.
// The newest is offered on the level where it happened; the list lives only in memory.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "config/config.h"

namespace kvn {

enum class FileStepSort { renamed, moved, copied, trashed, created };

// One file operation. `paths` holds (before, after) pairs: renamed and moved: (old path, new
// path); copied: (source, the copy made); trashed: (original path, its place in the trash);
// created: (the new entry, empty).
struct FileStep {
    FileStepSort sort = FileStepSort::created;
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> paths;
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

struct UndoStep {
    std::string description;  // the operation's notice text, ending in the undo word
    UndoKind kind;
};

inline constexpr std::size_t undo_list_limit = 10;

// What undoing needs of the rest of the program; each may stay empty.
struct UndoHooks {
    // Shows `text` as the level's undo offer; an empty text removes it.
    std::function<void(std::size_t level, const std::string& text)> set_undo_offer;
    // Shows a plain notice on the level for a while.
    std::function<void(std::size_t level, const std::string& text)> show_timed_notice;
    // Reports a finished file-step undo (empty errors: success) and refreshes the levels.
    std::function<void(std::size_t level, const FileStep& step, const std::vector<std::string>& errors)> file_step_undone;
    // Writes a folder's manual order back; the error text when that fails.
    std::function<std::optional<std::string>(const std::filesystem::path& folder, const std::vector<std::string>& order)>
        write_manual_order;
    // Removes a folder's manual order: whether it had one, or the error text.
    std::function<std::expected<bool, std::string>(const std::filesystem::path& folder)> reset_manual_order;
    std::function<void(const std::filesystem::path& folder)> reload_levels_of_folder;
    // Puts the header and footer settings of `before` back into the configuration.
    std::function<void(const Config& before)> restore_header_footer;
};

struct UndoList {
    std::vector<UndoStep> steps;  // oldest first
    bool run_inline = false;      // test mode: file steps are undone on the calling thread
    UndoHooks hooks;
};

void push_undo_step(UndoList& list, std::size_t level, std::string description, UndoKind kind);
void show_undo_offer(UndoList& list, std::size_t level);
// The notice of a finished move to the trash (`trash_text`, the "… liegt im Papierkorb" text
// of the entry's name and count): an undo step with paths, a timed notice without.
void record_undo_with_notice(UndoList& list, std::size_t level, const std::string& trash_text,
                             std::vector<std::pair<std::filesystem::path, std::filesystem::path>> trashed);
// Undoes the newest step; the step is gone from the list whether or not that succeeds.
// `list` must outlive a file step undone on the "undo" thread (it is the App's).
void undo_last(const std::shared_ptr<UndoList>& list, std::size_t level);

// Reverses one file operation on disk; never overwrites an entry that exists. The errors met,
// one per path pair that failed.
std::vector<std::string> undo_file_step(const FileStep& step);

// The offer text of a step in the UI language: its description and " (Strg+Z)".
std::string undo_offer_text(const UndoStep& step);

}  // namespace kvn
