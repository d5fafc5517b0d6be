/*
 * Tells whether a preview request is still the newest one, and drives the frames of an animated
 * picture on the main thread.
 */
#include "preview/preview_steps.h"

#include <utility>

#include "app/app_state.h"

namespace kvn {

bool is_current_request(std::uint64_t request, const std::atomic<std::uint64_t>& current) {
    return request == current.load(std::memory_order_acquire);
}

std::function<bool()> current_request_check(std::uint64_t request,
                                            std::shared_ptr<const std::atomic<std::uint64_t>> current) {
    // Shares ownership of the counter, so the check may outlive its creator; without a counter no
    // request is current.
    return [request, current = std::move(current)] { return current && is_current_request(request, *current); };
}

void preview_frame_tick(App& app, std::shared_ptr<AnimatedPicture> picture) {
    if (picture && app.preview.next_animation_frame) app.preview.next_animation_frame(app, *picture);
    picture.reset();
}

void post_preview_frame_tick(std::shared_ptr<AnimatedPicture> picture, CallSite site) {
    post_timed_to_main_thread(
        [picture = std::move(picture)]() mutable {
            with_app([&](App& app) { preview_frame_tick(app, std::move(picture)); });
            // Drops this share as soon as the step has run, even if with_app did not call the
            // lambda, rather than when the closure is destroyed.
            picture.reset();
        },
        site);
}

}  // namespace kvn
