#pragma once

// The Appearance and Colours pages: the background picture (copied into the configuration
// folder and read for the window on workers) and the colours: presets, their preview under the
// pointer, the colour picker and its live preview.

#include <QColor>
#include <QImage>
#include <QString>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/colour.h"
#include "io/io_error.h"
#include "settings_window/settings_window_model.h"

namespace kvn {

// A colour of the settings as the window shows it, without transparency.
QColor opaque(Colour colour);

class Settings;
struct RunState;
struct SettingsSession;

class LookPage : public LookActions {
public:
    LookPage(Settings& settings, const RunState& run);

    // The accent chooser's colours and the presets' swatches.
    void fill_colours();
    // Reads the edited background picture for the window on a worker, unless the one shown is
    // of the same setting and `again` is false.
    void load_background_picture(bool again);

    void pick_background_image() override;
    void remove_background_image() override;
    void colour_preset(int index) override;
    void colour_preset_hover(int index) override;
    void open_colour_picker_popup(int target) override;
    void colour_picked(int target, bool dark, const QString& text) override;
    void colour_preview(int target, bool dark, const QColor& colour) override;

    // Result steps, on the UI thread.
    // A picture chosen for the background: copied into the configuration folder on a worker,
    // then set.
    // `asked` is the choice's ticket taken when its dialog opened; none takes one now.
    void background_image_picked(const std::filesystem::path& config_folder, const std::filesystem::path& chosen,
                                 std::optional<std::uint64_t> asked = std::nullopt);
    // The copy made (its file name) or the copy's error.
    void background_image_copied(const std::filesystem::path& chosen, IoResult<std::string> copied, std::uint64_t asked);
    // The window ends: a copy still under way is not wanted any more.
    void drop_picture_choice();

private:
    SettingsSession* session() const;
    void show_background_picture(const QImage& picture);
    // The background pictures' file names that other menus than the edited one show.
    std::vector<std::string> background_pictures_in_use() const;

    Settings& settings_;
    const RunState& run_;
    // Bumped with every picture chosen and with the window's end: a copy that was slow to come
    // neither replaces the picture chosen after it nor lands once the window is gone.
    std::shared_ptr<std::atomic<std::uint64_t>> picture_choices_ = std::make_shared<std::atomic<std::uint64_t>>(0);
};

}  // namespace kvn
