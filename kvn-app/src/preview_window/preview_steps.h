#pragma once

// The small steps the preview window leaves to the event loop and its workers: the next
// frame of an animated picture, and the question whether a worker's request is still the one
// the window waits for. The preview window itself comes later.

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "log/timed_step.h"

namespace kvn {

// An animated picture of the preview window: it knows how to move itself on.
class AnimatedPicture {
public:
    virtual ~AnimatedPicture() = default;
    // Shows the picture's next frame.
    virtual void next_frame() = 0;
};

// The preview window's record: steps posted for it are dropped once it is gone.
class PreviewRecord : public QObject {
public:
    // The number of the request the preview window waits for; raised with each new one, read
    // by workers that hold the record.
    std::shared_ptr<std::atomic<std::uint64_t>> current_request = std::make_shared<std::atomic<std::uint64_t>>(0);
};

// Whether the work for `request` is still wanted: it is the record's current request.
bool is_current_request(std::uint64_t request, const std::atomic<std::uint64_t>& current);
// The same as a check a worker carries.
std::function<bool()> current_request_check(std::uint64_t request,
                                            std::shared_ptr<const std::atomic<std::uint64_t>> current);

// The animation timer's step: the picture moves to its next frame and the step's reference
// to it goes, so a picture the window dropped meanwhile ends here.
void preview_frame_tick(std::shared_ptr<AnimatedPicture> picture);
// Posts that step to `record` as the timer does (a timed step named after `site`); once the
// record is gone the step only lets the picture go.
void post_preview_frame_tick(PreviewRecord& record, std::shared_ptr<AnimatedPicture> picture,
                             CallSite site = CallSite::current());

}  // namespace kvn
