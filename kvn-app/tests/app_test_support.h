#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "config/config.h"
#include "entry/menu_entry.h"

namespace kvn::test {

// A configured folder record (additional folder, other menu, folder rule, entry override)
// with every other field at its default.
template <class T>
T with_path(std::filesystem::path path) {
    T item{};
    item.path = std::move(path);
    return item;
}

// An entry of a listing read from `parent`, as a folder read makes it.
inline MenuEntry listed_entry(const std::shared_ptr<const std::filesystem::path>& parent, std::string name,
                              DisplayKind kind = DisplayKind::file) {
    MenuEntry entry = make_shared_entry(parent, name);
    entry.extension = lowercase_extension(name);
    entry.kind = kind;
    return entry;
}

}  // namespace kvn::test
