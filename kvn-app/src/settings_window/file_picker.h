#pragma once

// Every file or folder the user chooses goes through here: the dialog runs on its own
// "file-picker" thread, and the chosen path comes back to the UI thread while its owner lives.

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <string>

#include "dbus/file_dialog.h"
#include "window/file_chooser.h"

namespace kvn {

struct PickRequest {
    PickDialog dialog;
    // Handed unchanged to the result step (such as the configuration file it writes to).
    std::string extra;
    // The chosen path goes into config.toml as it is: a name that is not UTF-8, which the file
    // cannot hold, is refused, and so is a folder whose name holds a set variable ("$USER").
    bool kept_in_config = false;
};

// Runs on the UI thread with the chosen path and the request's `extra`.
using PickResultStep = std::function<void(const std::filesystem::path& chosen, const std::string& extra)>;

// The filter names in the current language.
PickLabels current_pick_labels();

// Starts the dialog and returns at once. Nothing chosen: nothing happens. No dialog at all:
// logged, and `no_chooser` runs on the UI thread.
void start_file_picker(QPointer<QObject> owner, PickRequest request, PickResultStep result,
                       std::function<void()> no_chooser);

// A chooser started here is open or its answer not yet handled: a restart would take the
// choice from the user.
bool file_chooser_open();

// The chooser of the windows that pick files: the dialog in the current language, its
// answers timed steps that come while `owner` lives.
class DesktopFileChooser final : public FileChooser {
public:
    explicit DesktopFileChooser(QObject& owner) : owner_(owner) {}
    void pick(PickDialog dialog, std::function<void(const std::filesystem::path&)> chosen,
              std::function<void()> no_chooser) override;

private:
    QObject& owner_;
};

}  // namespace kvn
