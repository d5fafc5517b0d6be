#pragma once

// A scripted run: keys fed to the menu at fixed times, pictures taken at fixed times, and
// the end of the program. Started just before the event loop, run by UI timers.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kvn {

struct App;

// The menu's key characters for keys that have no character of their own.
namespace script_key {
inline constexpr std::string_view up = "\uF700";
inline constexpr std::string_view down = "\uF701";
inline constexpr std::string_view left = "\uF702";
inline constexpr std::string_view right = "\uF703";
inline constexpr std::string_view f2 = "\uF705";
inline constexpr std::string_view f6 = "\uF709";
inline constexpr std::string_view home = "\uF729";
inline constexpr std::string_view end = "\uF72B";
inline constexpr std::string_view page_up = "\uF72C";
inline constexpr std::string_view page_down = "\uF72D";
}  // namespace script_key

struct ScriptKey {
    std::string text;
    bool control = false;
};

// The key a word of "--keys" stands for: a key name (with "^" for Control) or text typed as
// it is.
ScriptKey script_key_text(const std::string& word);

struct TimedWord {
    std::uint64_t at_ms = 0;
    std::string word;
};

struct TimedShot {
    std::uint64_t at_ms = 0;
    std::filesystem::path path;
};

struct ScriptPlan {
    std::vector<TimedWord> keys;
    std::vector<TimedShot> shots;
    std::uint64_t end_ms = 0;
    std::optional<std::filesystem::path> snapshot;  // the picture taken at the end
};

// The plan of "--keys", "--key-gap" and "--shots" in `args`; `snapshot` is the picture path of
// picture mode. None when the arguments ask for no scripted run; a picture run without key
// words still takes its picture and ends.
std::optional<ScriptPlan> plan_scripted_run(const std::vector<std::string>& args,
                                            const std::optional<std::filesystem::path>& snapshot);

// "<stem>-<t><.ext>" beside the snapshot path.
std::filesystem::path shot_path(const std::filesystem::path& snapshot, std::uint64_t at_ms);

// Starts the timers of the plan on the UI thread for `app`; times count from now.
void schedule_scripted_run(App& app, const ScriptPlan& plan);

// The steps the timers run. The end comes without an App too (`app` none), then without its
// picture.
void press_script_key(App& app, const std::string& word);
void take_script_picture(const App& app, const std::filesystem::path& path);
void finish_script(const App* app, const std::optional<std::filesystem::path>& path);

}  // namespace kvn
