#include "icons/link_icon_roots.h"

#include <mutex>
#include <utility>

namespace kvn {

namespace {

struct LinkIconRoots {
    std::mutex mutex;
    std::vector<LinkIconRoot> list;  // guarded by mutex
};

LinkIconRoots& link_icon_roots_state() {
    // Leaked on purpose: a detached lookup thread (a site icon) may still ask while the
    // process's static destructors run.
    static auto* state = new LinkIconRoots;
    return *state;
}

}  // namespace

void set_link_icon_roots(std::vector<LinkIconRoot> roots) {
    LinkIconRoots& state = link_icon_roots_state();
    std::lock_guard lock(state.mutex);
    state.list = std::move(roots);
}

std::vector<LinkIconRoot> link_icon_roots() {
    LinkIconRoots& state = link_icon_roots_state();
    std::lock_guard lock(state.mutex);
    return state.list;
}

}  // namespace kvn
