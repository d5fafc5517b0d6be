#pragma once

// The name of the application that opens files of an extension, found the way the desktop
// finds it: MIME type by extension, the [Default Applications] of the "mimeapps.list" files,
// the localized Name of the chosen desktop entry. Blocking (reads the list and desktop files);
// the preview runs it on a probe thread and remembers the answers on the UI thread.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace kvn {

struct DefaultAppResult {
    std::optional<std::string> name;  // the application's display name
    std::string extension;  // the job's input, handed back
};

// Never fails: every failure (unknown extension, no list, no entry, unreadable entry) gives no name.
DefaultAppResult default_app_name_job(std::string extension);
// The same for given lower-cased desktop names (the parts of XDG_CURRENT_DESKTOP).
DefaultAppResult default_app_name_job(std::string extension, std::span<const std::string> desktop_names);

// The answers of the open preview by extension, UI thread only; emptied when the preview
// closes, so that a program installed meanwhile is seen at the next opening.
class DefaultAppCache {
public:
    // None when the extension was not looked up; else the answer, which may be no name.
    std::optional<std::optional<std::string>> find(const std::string& extension) const;
    void store(const std::string& extension, std::optional<std::string> name);
    void clear() { names_.clear(); }

private:
    std::map<std::string, std::optional<std::string>> names_;
};

// Remembers a job's answer whatever its generation; returns the text for the window's
// `open_with_name` (empty for no name) when the window still shows the request that started
// the job, none when the window is to stay as it is.
std::optional<std::string> apply_default_app_name(DefaultAppCache& cache, bool window_exists, std::uint64_t generation,
                                                  std::uint64_t current_generation, DefaultAppResult result);

}  // namespace kvn
