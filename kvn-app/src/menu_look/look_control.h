#pragma once

// The menu's look: the size and look settings and the background picture of a configuration
// applied to the open menu and its window, and the program icon.

#include <memory>

#include "placement/placement_look.h"

namespace kvn {

class BackgroundPictureLoader;
struct Config;
class Levels;

class LookControl final : public PlacementLook {
public:
    explicit LookControl(Levels& menu);
    ~LookControl();
    LookControl(const LookControl&) = delete;
    LookControl& operator=(const LookControl&) = delete;

    // Makes the background loader, applies the configuration in force once and loads the
    // program icon.
    void install();

    // Requests the configuration's background picture for the menu window (none: no picture).
    void load_background(const Config& config);

    // Loads the program icon `app_icon` asks for (none for the built-in ones) and, once it
    // comes, shows it in the first level's header and as the menu window's icon.
    void show_program_icon(const Config& config);

    // The look of `config` in the menu's metrics and the window's globals; true when the row
    // metrics changed.
    bool apply_look_settings(const Config& config) override;

private:
    Levels& menu_;
    // Made by install(); none before.
    std::shared_ptr<BackgroundPictureLoader> background_;
};

}  // namespace kvn
