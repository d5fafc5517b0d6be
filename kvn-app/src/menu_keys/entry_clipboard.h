#pragma once

// Files on the desktop's clipboard, as file managers exchange them: a URI list and the
// copy-or-cut marker file managers read.

#include <filesystem>
#include <optional>
#include <vector>

class QMimeData;

namespace kvn {

struct ClipboardFiles {
    std::vector<std::filesystem::path> paths;
    bool cut = false;
};

// The clipboard data for the paths.
QMimeData* files_mime_data(const std::vector<std::filesystem::path>& paths, bool cut);
// The local files of clipboard data; none when it holds no file.
std::optional<ClipboardFiles> mime_data_files(const QMimeData& data);

// Offers the paths on the clipboard; false when there is no clipboard to take.
bool put_files_on_clipboard(const std::vector<std::filesystem::path>& paths, bool cut);
std::optional<ClipboardFiles> clipboard_files();

}  // namespace kvn
