#include "unpack_and_open.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>
#include <variant>

#include "app/app_state.h"
#include "entry/menu_entry.h"
#include "lib/main_thread.h"
#include "lib/thread.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "notices/level_notices.h"
#include "open_entry/entry_usage.h"
#include "open_entry/open_entry.h"
#include "open_entry/start_tracking.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "text/utf8.h"
#include "zip/zip_unpack.h"

namespace kvn {

namespace fs = std::filesystem;
using CheckClock = std::chrono::steady_clock;

namespace {

using CheckAnswer = std::variant<ZipResult<fs::path>, std::uint8_t>;

// One request: settled by the first of its answer or its time limit, on the UI thread.
struct EntryCheck {
    std::size_t level = 0;
    fs::path folder;
    MenuEntry entry;
    CheckClock::time_point start;
    bool settled = false;
};

void open_checked_now(App& app, std::size_t level, const MenuEntry& entry, std::uint8_t state,
                      CheckClock::time_point start) {
    open_checked_file_entry(app, level, entry, static_cast<LinkState>(std::min<std::uint8_t>(state, 2)), start);
}

void deliver_entry_check(App& app, EntryCheck& check, const CheckAnswer& answer) {
    if (std::exchange(check.settled, true)) return;
    if (app.hooks.menu_shown && !app.hooks.menu_shown()) return;
    if (check.level >= app.menu.levels.size() || app.menu.levels[check.level].path != check.folder) return;
    if (const auto* unpacked = std::get_if<ZipResult<fs::path>>(&answer)) {
        open_unpacked_entry(app, check.level, check.entry, unpack_result_as_io(*unpacked), check.start);
        return;
    }
    open_checked_now(app, check.level, check.entry, std::get<std::uint8_t>(answer), check.start);
}

// Starts the probe; the answer comes back through the event loop. Until then a busy notice
// after `busy_after`, and for links the limit after which the target counts as silent.
void start_entry_probe(const std::shared_ptr<EntryCheck>& check, std::function<CheckAnswer()> probe,
                       const EntryCheckSetup& setup, bool limited) {
    std::weak_ptr<EntryCheck> weak = check;
    const bool started = start_detached_thread("probe", [probe = std::move(probe), check] {
        CheckAnswer answer = probe();
        post_to_main_thread([check, answer = std::move(answer)] {
            auto step = open_timed_step();
            with_app([&](App& shown) { deliver_entry_check(shown, *check, answer); });
        });
    });
    if (!started) return;
    QTimer::singleShot(setup.busy_after, QCoreApplication::instance(), [weak] {
        auto shared = weak.lock();
        if (!shared || shared->settled) return;
        auto step = open_timed_step();
        with_app([&](App& shown) {
            show_level_notice_timed(shown, shared->level, tr(ui_context(), txt::loading).toStdString(), 0);
        });
    });
    if (!limited) return;
    QTimer::singleShot(setup.link_limit, QCoreApplication::instance(), [weak] {
        auto shared = weak.lock();
        if (!shared) return;
        auto step = open_timed_step();
        with_app([&](App& shown) { deliver_entry_check(shown, *shared, CheckAnswer{std::uint8_t{2}}); });
    });
}

}  // namespace

IoResult<fs::path> unpack_result_as_io(const ZipResult<fs::path>& unpacked) {
    if (unpacked) return *unpacked;
    const ZipError& error = unpacked.error();
    if (error.kind == ZipErrorKind::system) return std::unexpected(io_error_from_errno(error.system_errno));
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
    return ec == std::errc::no_such_file_or_directory ? 1 : 0;
}

void unpack_and_open(App& app, std::size_t level, const MenuEntry& entry, EntryCheckSetup setup) {
    if (is_starting_entry(app, entry)) return;
    record_entry_usage(app, entry);
    check_and_open(app, level, entry, std::move(setup));
}

void check_and_open(App& app, std::size_t level, const MenuEntry& entry, EntryCheckSetup setup) {
    const CheckClock::time_point start = CheckClock::now();
    auto check = std::make_shared<EntryCheck>();
    check->level = level;
    check->folder = level < app.menu.levels.size() ? app.menu.levels[level].path : fs::path();
    check->entry = entry;
    check->start = start;

    const fs::path path = entry_path(entry);
    if (entry.in_archive) {
        std::string action = "würde entpacken und öffnen: " + lossy_utf8(path.native());
        if (app.run.test_mode) {
            log_line("[test] {}", action);
            app.run.recorded_actions.push_back(std::move(action));
            return;
        }
        start_entry_probe(check, [path] { return CheckAnswer{unpack_zip_entry(path)}; }, setup, false);
        return;
    }
    const bool has_target = entry.link && entry.link->link_target;
    // The listing already found the target missing: no second look.
    if (!has_target || entry.target_unanswered) {
        open_checked_now(app, level, entry, entry.target_unanswered ? 1 : 0, start);
        return;
    }
    start_entry_probe(
        check, [probe = setup.link_probe, target = *entry.link->link_target] { return CheckAnswer{probe(target)}; },
        setup, true);
}

}  // namespace kvn
