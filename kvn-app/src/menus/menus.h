#pragma once

// The menus' controller: owns the open menu's state in all its layers and is what the rest of
// the program (tray, hot keys, app menu, second starts) and work posted from threads address.

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "feedback/feedback_window.h"
#include "menu_keys/keyed_menu.h"
#include "preview/preview_steps.h"

namespace kvn {

class Menus : public QObject, public KeyedMenu {
    Q_OBJECT

public:
    explicit Menus(RunState& run);
    ~Menus() override;

    QObject& post_target() override { return *this; }

    // What the entry actions ask of the rest of the program (action_calls.cpp). A part not in
    // this program yet answers as if absent, its action logged as not available.
    void reveal_path(const std::filesystem::path& path) override;
    void open_settings_page(std::int32_t page) override;
    void choose_menu_folder() override;
    void restore_header_footer(const std::shared_ptr<const Config>& before) override;
    void check_and_open_entry(std::size_t level, const MenuEntry& entry) override;
    void commit_rename() override;
    bool preview_shown() const override;
    void new_folder(std::size_t level) override;
    void new_divider(std::size_t level) override;
    void paste_into_level(std::size_t level) override;
    void open_folder_rules_for(const std::filesystem::path& folder) override;
    void focus_menu_keys() override;

    // The preview window's record and the feedback window's owner.
    PreviewRecord preview;
    FeedbackWindows feedback;

Q_SIGNALS:
    // The settings window is asked for, on a page.
    void settings_page_requested(int page);
    // The user wants to choose another menu folder (the menu has closed).
    void menu_folder_choice_requested();
    // An undo puts the header and footer settings of `before` back into the configuration.
    void header_footer_restore_requested(std::shared_ptr<const Config> before);
};

// Transition: the levels, the keys and the showing still read seams of their own for what the
// entry actions do; this fills them until they ask the menus' controller instead.
void connect_entry_action_seams(Menus& menus);

}  // namespace kvn
