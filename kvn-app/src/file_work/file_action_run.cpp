#include "file_work/file_action_run.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

#include "levels/levels.h"
#include "lib/path_key.h"
#include "lib/thread.h"
#include "log/timed_step.h"
#include "notices/level_notices.h"
#include "levels/levels.h"
#include "notices/notices.h"
#include "run/post_to.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

bool run_file_action(Levels& menu, Notices& notices, std::size_t level, std::string thread_name,
                     std::function<FileActionDone()> work, std::string refused_notice) {
    // The worker holds the only strong reference until its work is done; the busy timer
    // looks at a weak one.
    auto running = std::make_shared<char>(0);
    std::weak_ptr<char> watch = running;
    QObject& owner = menu.post_target();
    const bool started = start_detached_thread(
        std::move(thread_name),
        [owner = QPointer<QObject>(&owner), running = std::move(running), work = std::move(work)]() mutable {
            FileActionDone done = work();
            running.reset();
            if (done) post_to(owner, std::move(done));
        });
    if (!started) {
        if (!refused_notice.empty()) notices.show_level_notice_timed(level, std::move(refused_notice), 1);
        return false;
    }
    QTimer::singleShot(file_action_busy_delay_ms, &owner, [notes = &notices, level, watch = std::move(watch)] {
        const TimedStep step = open_timed_step();
        if (watch.expired()) return;
        notes->show_level_notice_timed(level, tr(ui_context(), txt::loading).toStdString(), 0);
    });
    return true;
}

std::size_t file_action_level(const Levels& menu, const std::filesystem::path& folder) {
    for (std::size_t i = 0; i < menu.count(); ++i)
        if (same_path(menu.at(i).path, folder)) return i;
    return menu.active_level().value_or(0);
}

}  // namespace kvn
