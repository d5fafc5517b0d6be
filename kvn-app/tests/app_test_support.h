#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "config/config.h"

namespace kvn::test {

// A configured folder record (additional folder, other menu, folder rule, entry override)
// with every other field at its default.
template <class T>
T with_path(std::filesystem::path path) {
    T item{};
    item.path = std::move(path);
    return item;
}

}  // namespace kvn::test
