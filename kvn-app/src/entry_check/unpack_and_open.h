#pragma once

// Entries that cannot be opened at once without risking a frozen menu: archive members are
// unpacked and link targets checked on the "probe" thread. The UI thread never waits: a busy
// notice appears after 100 ms, a link target silent for 10 s more counts as not answering,
// and an answer arriving after the menu closed or the level changed is dropped.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <variant>

#include "io/io_error.h"
#include "open_entry/opening.h"
#include "zip/zip_error.h"

namespace kvn {

struct MenuEntry;
class Levels;
class Notices;
class Showing;

// The state of a link target: 0 there (or unreadable for another reason), 1 missing.
std::uint8_t probe_link_target(const std::filesystem::path& target);

// The waits of a check and the look at a link target. Test seam: tests shorten the waits and
// stand in for a drive that does not answer through `link_probe`; the program keeps these.
struct EntryCheckSetup {
    std::chrono::milliseconds busy_after{100};
    std::chrono::milliseconds link_limit{10'100};
    std::function<std::uint8_t(const std::filesystem::path& target)> link_probe = probe_link_target;
};

// The checks of the menu's entries; the answers go to the opening.
class EntryChecker final : public EntryChecks {
public:
    // All outlive it; the opening may be made after it.
    EntryChecker(Levels& menu, Notices& notices, Showing& showing, Opening& opening);

    // Ignored while the entry's program is starting; counts the use, then check_and_open.
    void unpack_and_open(std::size_t level, const MenuEntry& entry, EntryCheckSetup setup = {});
    // The same once the use is counted and the entry is known not to be starting. The answer
    // goes to the menus' controller, and is dropped when it is gone, the menu closed or the
    // level shows another folder by then.
    void check_and_open(std::size_t level, const MenuEntry& entry) override { check_and_open(level, entry, {}); }
    void check_and_open(std::size_t level, const MenuEntry& entry, EntryCheckSetup setup);

private:
    // One request, settled by the first of its answer or its time limit.
    struct Check;
    // An unpacked member, or the state of a link target.
    using Answer = std::variant<ZipResult<std::filesystem::path>, std::uint8_t>;
    void deliver(Check& check, const Answer& answer);
    // False when its thread could not be started.
    bool start_probe(const std::shared_ptr<Check>& check, std::function<Answer()> probe, const EntryCheckSetup& setup,
                     bool limited);

    Levels& menu_;
    Notices& notices_;
    Showing& showing_;
    Opening& opening_;
    // Members being unpacked: a second request for one waits for the first, as a starting
    // program does, instead of unpacking and opening it again.
    std::set<std::filesystem::path> unpacking_;
};

// An unpack's outcome as the opening takes it: a member missing from the archive stays
// "not found", a failed system call keeps its errno.
IoResult<std::filesystem::path> unpack_result_as_io(const ZipResult<std::filesystem::path>& unpacked);

}  // namespace kvn
