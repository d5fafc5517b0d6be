#include "settings/settings_save.h"

#include "config/config_load.h"
#include "config/config_repair.h"
#include "config/config_save.h"
#include "log/log.h"
#include "settings/settings_merge.h"

#include <utility>

namespace kvn {

namespace {

class SettingsWholeSave : public WholeSave {
public:
    SettingsWholeSave(std::filesystem::path path, Config base, Config state, bool file_must_read)
        : path_(std::move(path)), base_(std::move(base)), state_(std::move(state)), file_must_read_(file_must_read) {}

    IoResult<> write() override {
        std::optional<Config> merged;
        auto on_disk = load_config(path_);
        if (!on_disk && on_disk.error().kind == IoErrorKind::invalid_data && !file_must_read_) {
            // Damaged since the window read it: repaired as at a start, its bytes kept beside it
            // first, so that the change goes into what the file still holds.
            if (repair_damaged_config(path_, on_disk.error().message)) on_disk = load_config(path_);
        }
        if (on_disk) {
            merged = merge_settings(*on_disk, base_, state_);
            if (merged && config_eq(*merged, *on_disk)) return {};
        } else if (file_must_read_ || on_disk.error().kind != IoErrorKind::not_found) {
            log_line("Einstellungen nicht gespeichert, config.toml nicht lesbar: {}", on_disk.error().message);
            return std::unexpected(on_disk.error());
        }
        auto saved = save_config(merged ? *merged : state_, path_);
        if (!saved) log_line("Einstellungen nicht gespeichert ({}): {}", path_.string(), saved.error().message);
        return saved;
    }

    void take_over(WholeSave& older) override {
        // What the window changed since the older save's base is in this state too; the base
        // goes back to where the older save started.
        if (auto* same = dynamic_cast<SettingsWholeSave*>(&older)) base_ = std::move(same->base_);
    }

private:
    std::filesystem::path path_;
    Config base_;
    Config state_;
    bool file_must_read_;
};

}  // namespace

std::unique_ptr<WholeSave> settings_whole_save(std::filesystem::path path, Config base, Config state,
                                               bool file_must_read) {
    return std::make_unique<SettingsWholeSave>(std::move(path), std::move(base), std::move(state), file_must_read);
}

void queue_settings_save(const std::filesystem::path& path, Config base, Config state, SaveReport report,
                         bool file_must_read) {
    queue_whole_save(path, settings_whole_save(path, std::move(base), std::move(state), file_must_read),
                     std::move(report));
}

}  // namespace kvn
