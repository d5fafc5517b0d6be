/*
 * Lets a worker ask whether its request number still matches the shared counter, and moves an
 * animated picture on through a step posted to the record.
 */
#include "preview_window/preview_steps.h"

#include <QPointer>

#include <utility>

#include "run/post_to.h"

namespace kvn {

bool is_current_request(std::uint64_t request, const std::atomic<std::uint64_t>& current) {
    return request == current.load(std::memory_order_acquire);
}

std::function<bool()> current_request_check(std::uint64_t request,
                                            std::shared_ptr<const std::atomic<std::uint64_t>> current) {
    // Sharing the counter keeps it readable after the record is gone; a null counter means not
    // current.
    return [request, current = std::move(current)] { return current && is_current_request(request, *current); };
}

void preview_frame_tick(std::shared_ptr<AnimatedPicture> picture) {
    if (picture) picture->next_frame();
    picture.reset();
}

void post_preview_frame_tick(PreviewRecord& record, std::shared_ptr<AnimatedPicture> picture, CallSite site) {
    post_to(
        QPointer<QObject>(&record),
        [picture = std::move(picture)]() mutable { preview_frame_tick(std::move(picture)); }, site);
}

}  // namespace kvn
