#pragma once

// Files dropped on a menu: planned against the target folder on the "drop-plan" worker, the
// copy-or-move decision on the UI thread, then copied or moved one by one on the "drop"
// worker. What arrived is one undo step; what was replaced is never part of it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/config.h"
#include "file_ops/file_ops.h"
#include "undo/undo_list.h"

namespace kvn {

class FolderCache;
class Levels;
class Notices;
class Undo;

inline constexpr std::size_t drop_error_texts_kept = 3;

// The running tallies of a drop: the first three error texts, the counts and the first
// entry that arrived.
struct DropTally {
    std::vector<std::string> errors;
    std::size_t error_count = 0;
    std::size_t success_count = 0;
    std::optional<std::filesystem::path> first_new;

    void add_error(std::string text);
};

// 0 none, 1 copy, 2 move: what the drop itself asked for.
enum class ForcedAction : std::uint8_t { none = 0, copy = 1, move = 2 };

struct DropRequest {
    std::filesystem::path target;
    std::vector<std::filesystem::path> sources;
    ForcedAction forced = ForcedAction::none;
    bool always_ask = false;
};

struct DropPlanEntry {
    std::filesystem::path source;
    std::optional<TransferKind> kind;  // none: `error` says why
    std::string error;
};

struct DropPlan {
    DropRequest request;
    bool same_file_system = true;
    std::vector<DropPlanEntry> entries;
};

// The worker's part: every source against the target. Reads metadata and, for equal-sized
// files up to the core's limit, their content.
DropPlan plan_drop(DropRequest request);

struct PlannedItem {
    std::filesystem::path source;
    TransferKind kind = TransferKind::Free;
};

// What the dialog shows and what waits for its answer.
struct DropQuestion {
    std::filesystem::path target;
    std::vector<PlannedItem> kept;
    DropTally tally;
    bool move = false;
    std::size_t same_content_count = 0;
    std::size_t conflict_count = 0;
    bool all_conflicts_merge = false;
    bool some_conflict_merges = false;
};

struct DropDecision {
    DropQuestion question;
    bool ask = false;
};

DropDecision decide_drop(const DropPlan& plan, DropAction drop_action, bool ask_on_file_drop);

// The paths a transfer takes for the choice, in plan order.
std::vector<std::filesystem::path> filter_transfer_items(const std::vector<PlannedItem>& items, bool move,
                                                         ConflictChoice choice);

struct TransferRequest {
    std::filesystem::path target;
    std::vector<std::filesystem::path> sources;
    bool move = false;
    ConflictChoice choice = ConflictChoice::KeepBoth;
    DropTally tally;  // carried over from planning
    // The menus' cache, whose orders and counts follow a moved entry; none: they stay.
    std::shared_ptr<FolderCache> cache;
};

// The whole transfer's result.
struct TransferResult {
    bool move = false;
    std::filesystem::path target;
    std::vector<std::filesystem::path> folders_to_refresh;  // the target first
    std::vector<std::filesystem::path> changed_paths;
    // (source, new path) of what arrived, without what replaced an existing entry.
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> undo_pairs;
    std::vector<std::optional<EntryMark>> undo_marks;  // each new path's as it arrived, by pair
    std::vector<std::optional<std::string>> undo_link_targets;  // of a move: each link's text before, by pair
    // of a move: (source, its copy) for each item whose source stayed after its copy arrived
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> kept_copies;
    std::vector<std::optional<EntryMark>> kept_marks;
    // of a move: the copies that replaced an entry while their source stayed
    std::vector<std::filesystem::path> replacing_copies;
    DropTally tally;
};

// The worker's part: transfers item by item, logs the summary.
TransferResult transfer_entries(TransferRequest request);

// The summary line and the error texts, as they go to the log.
std::vector<std::string> transfer_log_lines(const DropTally& tally, bool move, const std::filesystem::path& target,
                                            std::chrono::nanoseconds elapsed);
void log_transfer_result(const DropTally& tally, bool move, const std::filesystem::path& target,
                         std::chrono::nanoseconds elapsed);

// The UI side: the levels show the change; an undo offer for what arrived, or a failure
// notice with the reason when nothing arrived because everything failed.
void record_drop_undo(Levels& menu, Notices& notices, Undo& undo, const TransferResult& result);

// Nothing arrived because every item failed: the failure notice on the target's level.
void show_drop_failed(Levels& menu, Notices& notices, const std::filesystem::path& target, const DropTally& tally);

// Starts the "drop" worker (in test mode on the UI thread) for the kept paths.
void start_drop_transfer(Levels& menu, Notices& notices, Undo& undo, const std::filesystem::path& target,
                         std::vector<std::filesystem::path> paths, bool move, ConflictChoice choice,
                         DropTally tally);

}  // namespace kvn
