#include "platform/platform.h"

#include <atomic>

namespace kvn {

namespace {

std::atomic<bool> shows_hidden_flag{false};

}  // namespace

void set_desktop_shows_hidden(bool shown) {
    shows_hidden_flag.store(shown, std::memory_order_relaxed);
}

bool desktop_shows_hidden() {
    return shows_hidden_flag.load(std::memory_order_relaxed);
}

}  // namespace kvn
