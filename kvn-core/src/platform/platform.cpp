/*
 * Keeps the desktop's last stored hidden-files answer in one process-wide flag and lets the
 * configuration override it.
 */
#include "platform/platform.h"

#include <atomic>

#include "config/config.h"

namespace kvn {

namespace {

// Relaxed access is enough, as no other data is published through the flag.
std::atomic<bool> shows_hidden_flag{false};

}  // namespace

void set_desktop_shows_hidden(bool shown) {
    shows_hidden_flag.store(shown, std::memory_order_relaxed);
}

bool desktop_shows_hidden() {
    return shows_hidden_flag.load(std::memory_order_relaxed);
}

bool shows_hidden_items(const Config& config) {
    switch (config.hidden_files) {
        case HiddenFiles::show: return true;
        case HiddenFiles::hide: return false;
        case HiddenFiles::system: return desktop_shows_hidden();
    }
    return false;
}

}  // namespace kvn
