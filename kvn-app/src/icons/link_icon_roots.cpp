#include "icons/link_icon_roots.h"

#include <mutex>
#include <utility>

namespace kvn {

namespace {

std::mutex link_icon_roots_mutex;
std::vector<LinkIconRoot> link_icon_roots_list;  // guarded by link_icon_roots_mutex

}  // namespace

void set_link_icon_roots(std::vector<LinkIconRoot> roots) {
    std::lock_guard lock(link_icon_roots_mutex);
    link_icon_roots_list = std::move(roots);
}

std::vector<LinkIconRoot> link_icon_roots() {
    std::lock_guard lock(link_icon_roots_mutex);
    return link_icon_roots_list;
}

}  // namespace kvn
