/*
 * Applies one change twice: at once to a copy of the configuration in memory, and later, in the
 * queued job, to the file as it then stands. The expected result is then noted under a running
 * number, so that it can be matched with what is read back.
 */
#include "run/own_config_save.h"

#include <expected>
#include <filesystem>
#include <memory>
#include <utility>

#include "config/config_load.h"
#include "config/config_save.h"
#include "config/save_queue.h"
#include "log/log.h"

namespace kvn {

void save_own_config_change(RunState& run, ConfigChange change) {
    if (run.config_path.empty()) return;
    std::shared_ptr<const Config> file;
    // Before the file has been read there is nothing to predict, so the save is queued without a
    // note.
    if (run.file_config) {
        Config changed = clone_config(*run.file_config);
        change(changed);
        file = std::make_shared<const Config>(std::move(changed));
    }
    const std::filesystem::path path = run.config_path;
    queue_save(
        path,
        [path, change = std::move(change)]() -> IoResult<> {
            auto loaded = load_config(path);
            // An unreadable file is left alone: the change is logged as not saved and nothing is
            // written.
            if (!loaded) {
                log_line("Einstellungen nicht gespeichert ({}): {}", path.string(), loaded.error().message);
                return std::unexpected(loaded.error());
            }
            Config changed = clone_config(*loaded);
            change(changed);
            if (config_eq(changed, *loaded)) return {};
            auto saved = save_config(changed, path);
            if (!saved) log_line("Einstellungen nicht gespeichert ({}): {}", path.string(), saved.error().message);
            return saved;
        },
        [] {});
    if (file) note_own_config_save(run, std::move(file));
}

void note_own_config_save(RunState& run, std::shared_ptr<const Config> file) {
    OwnConfigSaves& saves = run.own_saves;
    // Taken before file_config is replaced, as the comparison below needs the former state.
    const std::shared_ptr<const Config> known = run.file_config ? run.file_config : run.raw_config;
    run.file_config = file;
    // A save that leaves the file as it was is read back as no change anyway.
    if (known && config_eq(*known, *file)) return;
    // Set only when empty, so several saves in a row keep the state from before the first.
    if (!saves.read) saves.read = known;
    // Bounded: saves never read back (refused by the disk) go first.
    constexpr std::size_t kept = 64;
    if (saves.unseen.size() == kept) saves.unseen.pop_front();
    const std::uint64_t number = saves.queued->load(std::memory_order_relaxed) + 1;
    saves.unseen.push_back({number, std::move(file)});
    // The number is published after its entry is in the list: with 5 queued, entry 6 is added
    // first and then the counter becomes 6.
    saves.queued->store(number, std::memory_order_release);
}

}  // namespace kvn
