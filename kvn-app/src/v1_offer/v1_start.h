#pragma once

// The start's version-1 step: from what position.toml and config.toml said at this start, it
// records the offer when the start decides it and searches on the "v1-search" thread, whose
// result reaches the questions on the UI thread.

#include <cstdint>
#include <filesystem>
#include <optional>

#include <QObject>
#include <QPointer>

namespace kvn {

class V1Questions;

struct V1StartState {
    bool look_question_due = false;  // the import is no longer offered, the look still unasked
    std::optional<bool> v1_offer;    // as stored
    // 1: offer the import (it stands, or this is a first start); 2: the default menu folder
    // is in use, offer only what is found; 0: nothing.
    std::uint8_t folder_hint = 0;
};

void start_v1_search(V1Questions& questions, const std::filesystem::path& places_path, const V1StartState& state);

// The thread bodies: search, then settle the question or post the step to `questions` while
// `owner` (the same object, taken on the UI thread) lives.
void v1_search_look(const QPointer<QObject>& owner, V1Questions* questions, const std::filesystem::path& places_path);
void v1_search_offer(const QPointer<QObject>& owner, V1Questions* questions, bool decided);

}  // namespace kvn
