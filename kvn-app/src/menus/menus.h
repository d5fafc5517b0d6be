#pragma once

// The menus' controller: owns the open menu's state in all its layers and is what the rest of
// the program (tray, hot keys, app menu, second starts) and work posted from threads address.

#include <QObject>

#include "menu_keys/keyed_menu.h"

namespace kvn {

class Menus : public QObject, public KeyedMenu {
    Q_OBJECT

public:
    explicit Menus(RunState& run);
    ~Menus() override;

    QObject& post_target() override { return *this; }

    // What the levels ask of the rest of the program
    // (answered in level_calls.cpp: the placement's refit with the window's sizes, the look,
    // the showing, the entry actions, previews and the window's own properties)
    void refit_menu_window() override;
    bool apply_look_settings(const Config& config) override;
    bool menu_is_shown() const override;
    void prepare_first_open() override;
    void search_typed() override;
    void show_search_count(std::int32_t count) override;
    bool preview_shown() const override;
    void follow_selection_preview(const std::filesystem::path& path) override;
    bool drag_over_menu() const override;
    void commit_rename() override;
    void open_file(const MenuEntry& entry) override;
    void record_entry_usage(const MenuEntry& entry) override;
    void open_path(const std::filesystem::path& path) override;
    void reveal_path(const std::filesystem::path& path) override;
    void restore_pending_selection() override;
    void set_window_active_level(std::int32_t level) override;
    void set_window_notice_focus(std::int32_t button) override;
    void forget_window_levels_after(std::size_t level) override;
    void show_app_menu_inactive(bool inactive) override;
    void fade_out_done() override;
};

}  // namespace kvn
