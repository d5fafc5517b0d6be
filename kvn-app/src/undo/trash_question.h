#pragma once

// The question before entries go to the trash, kept by the menu's keys between two presses.

#include <chrono>
#include <filesystem>
#include <vector>

namespace kvn {

// Paths a first Delete asked about, and when: a second Delete within five seconds completes it.
struct TrashQuestion {
    std::vector<std::filesystem::path> paths;
    std::chrono::steady_clock::time_point asked{};
};

}  // namespace kvn
