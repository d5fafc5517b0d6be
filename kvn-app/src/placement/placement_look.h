#pragma once

// What the placement asks of the menu's look, which is built above it.

namespace kvn {

struct Config;

class PlacementLook {
public:
    // The sizes and look settings of `config` taken into the metrics and the window's globals;
    // true when the row metrics changed.
    virtual bool apply_look_settings(const Config& config) = 0;

protected:
    ~PlacementLook() = default;
};

}  // namespace kvn
