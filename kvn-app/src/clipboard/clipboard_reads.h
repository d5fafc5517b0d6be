#pragma once

// Reads of the clipboard off the UI thread: another program's owner may answer late or never,
// so the read runs on a worker and its result comes back to the UI thread.

#include <functional>
#include <optional>

#include "x11/clipboard_content.h"

namespace kvn {

// Reads the clipboard (its files, else its text) on a worker and hands what it found to `done`
// on the UI thread. False when no worker could be started (`done` is then never called).
bool read_clipboard_later(std::function<void(ClipboardRead)> done);

// Reads the clipboard's files on a worker and hands them to `done` on the UI thread. False
// when no worker could be started (`done` is then never called).
bool read_clipboard_files_later(std::function<void(std::optional<ClipboardFiles>)> done);

}  // namespace kvn
