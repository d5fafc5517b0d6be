#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lib/path_key.h"

namespace kvn {

// The user's order of one folder's entries, by file name (bytes); names without an entry
// and repeats are allowed.
using OrderList = std::vector<std::string>;

// Every folder's manual order, in path order (a folder right before everything below it).
using ManualOrders = std::map<PathKey, OrderList>;

// How often each entry was opened, by its full path, in path order.
using UsageCounts = std::map<PathKey, std::uint32_t>;

}  // namespace kvn
