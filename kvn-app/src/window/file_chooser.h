#pragma once

// The desktop's file chooser as the windows that pick a file or folder reach it.

#include <filesystem>
#include <functional>

#include "dbus/file_dialog.h"

namespace kvn {

// Handed in from above. `chosen` runs with the path and `no_chooser` when the desktop has no
// chooser, both on the UI thread; a cancelled dialog runs neither.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual void pick(PickDialog dialog, std::function<void(const std::filesystem::path&)> chosen,
                      std::function<void()> no_chooser) = 0;
};

}  // namespace kvn
