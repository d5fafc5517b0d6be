/*
 * Opens archive members and link targets without blocking the UI thread: a worker unpacks or
 * probes, and its answer is posted back to deliver(), which passes it to the opening. A shared
 * Check ties together the worker, the busy notice and the time limit, and its settled flag lets
 * only the first answer through. The set of members being unpacked is filled before the worker
 * starts and cleared on delivery, which keeps one member from being unpacked twice at once.
 */
#include "unpack_and_open.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>
#include <variant>

#include "xdg/xdg_paths.h"
#include "entry/menu_entry.h"
#include "lib/thread.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "levels/levels.h"
#include "menu_show/showing.h"
#include "notices/level_notices.h"
#include "open_entry/entry_usage.h"
#include "open_entry/open_entry.h"
#include "open_entry/start_tracking.h"
#include "run/post_to.h"
#include "run/run_state.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "text/utf8.h"
#include "zip/zip_unpack.h"

namespace kvn {

namespace fs = std::filesystem;
using CheckClock = std::chrono::steady_clock;

namespace {

LinkState checked_link_state(std::uint8_t state) {
    // Clamps before the cast: 0, 1 and 2 pass unchanged, while a larger answer such as 7 becomes
    // 2.
    return static_cast<LinkState>(std::min<std::uint8_t>(state, 2));
}

}  // namespace

// The folder is a snapshot taken at the request; deliver() compares it with what the level shows
// by then.
struct EntryChecker::Check {
    std::size_t level = 0;
    fs::path folder;
    MenuEntry entry;
    CheckClock::time_point start;
    bool settled = false;
};

EntryChecker::EntryChecker(Levels& menu, Notices& notices, Showing& showing, Opening& opening)
    : menu_(menu), notices_(notices), showing_(showing), opening_(opening) {}

void EntryChecker::deliver(Check& check, const Answer& answer) {
    // Marks the check settled in the same step as testing it, so a probe answering after its time
    // limit stops here.
    if (std::exchange(check.settled, true)) return;
    // Must come before the returns below: a dropped answer would otherwise leave the member in the
    // set, and it could not be opened again.
    if (std::holds_alternative<ZipResult<fs::path>>(answer)) unpacking_.erase(entry_path(check.entry));
    if (!showing_.menu_shown()) return;
    // The index alone is not enough, since the same level may meanwhile show another folder.
    if (check.level >= menu_.count() || menu_.at(check.level).path != check.folder) return;
    if (const auto* unpacked = std::get_if<ZipResult<fs::path>>(&answer)) {
        opening_.open_unpacked_entry(check.level, check.entry, unpack_result_as_io(*unpacked), check.start);
        return;
    }
    opening_.open_checked_file_entry(check.level, check.entry, checked_link_state(std::get<std::uint8_t>(answer)),
                                     check.start);
}

// Starts the probe; the answer comes back through the event loop. Until then a busy notice
// after `busy_after`, and for links the limit after which the target counts as silent.
bool EntryChecker::start_probe(const std::shared_ptr<Check>& check, std::function<Answer()> probe,
                               const EntryCheckSetup& setup, bool limited) {
    // The timers hold the check weakly, so they do not keep it alive after its answer; the worker
    // and its posted answer own it.
    std::weak_ptr<Check> weak = check;
    QObject& target = menu_.post_target();
    const bool started = start_detached_thread(
        "probe", [owner = QPointer<QObject>(&target), checker = this, probe = std::move(probe), check] {
            Answer answer = probe();
            post_to(owner, [checker, check, answer = std::move(answer)] { checker->deliver(*check, answer); });
        });
    if (!started) return false;
    // The timers are bound to the menus' controller, which owns the checker: gone with it.
    QTimer::singleShot(setup.busy_after, &target, [weak, notices = &notices_] {
        auto shared = weak.lock();
        if (!shared || shared->settled) return;
        auto step = open_timed_step();
        notices->show_level_notice_timed(shared->level, tr(ui_context(), txt::loading).toStdString(), 0);
    });
    // Unpacking stops here without a time limit, so a slow archive still opens if the menu shows
    // the same folder when it is done.
    if (!limited) return true;
    QTimer::singleShot(setup.link_limit, &target, [weak, checker = this] {
        auto shared = weak.lock();
        if (!shared) return;
        auto step = open_timed_step();
        // State 2 stands for no answer in time. The worker is not stopped by this; its later
        // answer finds the check settled.
        checker->deliver(*shared, Answer{std::uint8_t{2}});
    });
    return true;
}

IoResult<fs::path> unpack_result_as_io(const ZipResult<fs::path>& unpacked) {
    if (unpacked) return *unpacked;
    const ZipError& error = unpacked.error();
    if (error.kind == ZipErrorKind::system) return std::unexpected(io_error_from_errno(error.system_errno));
    // Kinds without a case below keep this one; their text still reaches the caller.
    IoErrorKind kind = IoErrorKind::invalid_data;
    switch (error.kind) {
        case ZipErrorKind::not_found: kind = IoErrorKind::not_found; break;
        case ZipErrorKind::invalid_input: kind = IoErrorKind::invalid_input; break;
        case ZipErrorKind::already_exists: kind = IoErrorKind::already_exists; break;
        case ZipErrorKind::storage_full: kind = IoErrorKind::storage_full; break;
        default: break;
    }
    return std::unexpected(IoError{kind, 0, error.text()});
}

std::uint8_t probe_link_target(const fs::path& target) {
    std::error_code ec;
    (void)fs::status(target, ec);
    // Only a missing target gives 1. Another failure, such as permission denied, gives 0, so the
    // opening still gets to try it.
    return ec == std::errc::no_such_file_or_directory ? 1 : 0;
}

void EntryChecker::unpack_and_open(std::size_t level, const MenuEntry& entry, EntryCheckSetup setup) {
    // Tested before the use is recorded, so repeated clicks during a start or an unpack count
    // once.
    if (is_starting_entry(menu_, entry) || (entry.in_archive && unpacking_.contains(entry_path(entry)))) return;
    record_entry_usage(menu_, entry);
    check_and_open(level, entry, std::move(setup));
}

void EntryChecker::check_and_open(std::size_t level, const MenuEntry& entry, EntryCheckSetup setup) {
    const CheckClock::time_point start = CheckClock::now();
    auto check = std::make_shared<Check>();
    check->level = level;
    // A level out of range gets an empty folder instead of an invalid access.
    check->folder = level < menu_.count() ? menu_.at(level).path : fs::path();
    check->entry = entry;
    check->start = start;

    const fs::path path = entry_path(entry);
    if (entry.in_archive) {
        std::string action = "würde entpacken und öffnen: " + lossy_utf8(path.native());
        if (menu_.run().test_mode) {
            log_line("[test] {}", action);
            // Returns before the member enters the set, so a test run can record the same one
            // repeatedly.
            menu_.run().recorded_actions.push_back(std::move(action));
            return;
        }
        // The insert both tests and reserves the member, which also covers callers that come here
        // directly. If no worker starts, no answer will clear the entry, so it is erased at once.
        if (!unpacking_.insert(path).second) return;
        if (!start_probe(check, [path] { return Answer{unpack_zip_entry(path)}; }, setup, false)) unpacking_.erase(path);
        return;
    }
    // A link entry's web address is no place on a drive: the opener follows it.
    const std::optional<fs::path> target =
        entry.link_target() ? file_uri_to_path(entry.link_target()->native()) : std::nullopt;
    // The listing already found the target missing: no second look.
    if (!target || entry.target_unanswered) {
        // An unanswered target is passed on as 1, the same state a probe gives for a missing one;
        // an entry without a local target is passed as 0.
        opening_.open_checked_file_entry(level, entry, checked_link_state(entry.target_unanswered ? 1 : 0), start);
        return;
    }
    start_probe(check, [probe = setup.link_probe, target = *target] { return Answer{probe(target)}; }, setup, true);
}

}  // namespace kvn
