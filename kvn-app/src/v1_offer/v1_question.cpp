/*
 * Queues changes to the two version-1 flags in the places file.
 */
#include "v1_offer/v1_question.h"

#include "state/places_file.h"

namespace kvn {

void set_v1_offer(const std::filesystem::path& places_path, bool offer) {
    // `offer` is captured by value, since the job may run after this call has returned.
    queue_places_update(places_path, [offer](Places& places) { places.v1_offer = offer; },
                        "v1-Frage nicht gemerkt ({}): {}");
}

void mark_v1_done(const std::filesystem::path& places_path) {
    queue_places_update(
        places_path,
        [](Places& places) {
            places.v1_look_done = true;
            places.v1_offer = false;
        },
        "v1-Antwort nicht gemerkt ({}): {}");
}

}  // namespace kvn
