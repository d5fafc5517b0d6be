/*
 * Turns the start state into at most one detached search and posts what it finds to the questions
 * object. A due look question wins over any folder hint. The raw pointer is dereferenced only
 * inside posted steps, which the QPointer guards.
 */
#include "v1_offer/v1_start.h"

#include <QPointer>

#include "lib/thread.h"
#include "run/post_to.h"
#include "v1_offer/v1_question.h"
#include "v1_offer/v1_questions.h"
#include "v1import/v1_search.h"

namespace kvn {

namespace fs = std::filesystem;

void v1_search_look(const QPointer<QObject>& owner, V1Questions* questions, const fs::path& places_path) {
    if (v1_search_main().empty()) {
        mark_v1_done(places_path);
        return;
    }
    post_to(owner, [questions] { questions->open_v1look_window(); });
}

void v1_search_offer(const QPointer<QObject>& owner, V1Questions* questions, bool decided) {
    // Shared so that the non-mutable lambda can still move the vector out; a second run would find
    // it emptied.
    auto found = std::make_shared<std::vector<FoundV1File>>(v1_search_main());
    post_to(owner, [questions, found, decided] {
        questions->offer_v1_import(std::move(*found), decided ? V1SearchMode::offer : V1SearchMode::offer_if_found);
    });
}

void start_v1_search(V1Questions& questions, const fs::path& places_path, const V1StartState& state) {
    V1Questions* const target = &questions;
    const QPointer<QObject> owner(target);
    if (state.look_question_due) {
        start_detached_thread("v1-search", [owner, target, places_path] { v1_search_look(owner, target, places_path); });
        return;
    }
    if (state.folder_hint == 0) {
        // Tests for an absent value, not for false: a stored answer of either kind is never
        // overwritten.
        if (!state.v1_offer) set_v1_offer(places_path, false);
        return;
    }
    // Hint 2 gives false here, so nothing is recorded and the search goes out as offer_if_found.
    const bool decided = state.folder_hint == 1;
    if (decided && !state.v1_offer) set_v1_offer(places_path, true);
    start_detached_thread("v1-search", [owner, target, decided] { v1_search_offer(owner, target, decided); });
}

}  // namespace kvn
