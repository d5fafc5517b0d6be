/*
 * Asks the system for the host name; an empty one counts as unknown.
 */
#include "lib/host.h"

#include <limits.h>
#include <unistd.h>

namespace kvn {

std::optional<std::string> host_name() {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name) != 0) return std::nullopt;
    // A name cut to fit may lack its terminator.
    name[HOST_NAME_MAX] = '\0';
    if (name[0] == '\0') return std::nullopt;
    return std::string(name);
}

}  // namespace kvn
