#include "app/app_menu_actions.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/app_state.h"
#include "app/config_apply.h"
#include "app_menu/header_buttons.h"
#include "config/config_load.h"
#include "config/config_save.h"
#include "config/save_queue.h"
#include "log/log.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "undo/undo_list.h"

namespace kvn {

namespace {

using ConfigChange = std::function<void(Config&)>;

// config.toml read again, changed in the same way, written only when that changed it.
void queue_header_footer_save(const std::filesystem::path& path, ConfigChange change) {
    if (path.empty()) return;
    queue_save(
        path,
        [path, change = std::move(change)]() -> IoResult<> {
            auto loaded = load_config(path);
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
}

void change_config(App& app, const ConfigChange& change) {
    if (!app.run.raw_config) return;
    Config changed = clone_config(*app.run.raw_config);
    change(changed);
    queue_header_footer_save(app.run.config_path, change);
    apply_config_change(app, changed);
}

void copy_header_footer(Config& to, const Config& from) {
    to.show_directory_title = from.show_directory_title;
    to.show_search_bar = from.show_search_bar;
    to.search_bar_position = from.search_bar_position;
    to.show_count_of_elements_below = from.show_count_of_elements_below;
    to.show_function_key_more = from.show_function_key_more;
    to.show_function_key_open_folder = from.show_function_key_open_folder;
    to.function_keys_position = from.function_keys_position;
    to.title_mode = from.title_mode;
    to.header_buttons = from.header_buttons;
}

BarPosition bar_position(std::uint8_t value) {
    return value == 1 ? BarPosition::bottom : value == 2 ? BarPosition::automatic : BarPosition::top;
}

std::string text_of(TextId id) { return tr(ui_context(), id).toStdString(); }

// What hiding a part changes, and the label its undo offer names.
std::pair<ConfigChange, std::string> hide_part(std::uint8_t part, std::size_t number) {
    switch (part) {
        case 1: return {[](Config& c) { c.show_search_bar = false; }, text_of(txt::search)};
        case 2: return {[](Config& c) { c.show_count_of_elements_below = false; }, text_of(txt::count_at_bottom)};
        case 3:
            if (number != 0) return {[](Config& c) { c.show_function_key_open_folder = false; }, text_of(txt::function_buttons)};
            return {[](Config& c) { c.show_function_key_more = false; }, "…"};
        case 4: return {[](Config&) {}, text_of(txt::position_and_size)};
        default: break;
    }
    return {[](Config& c) { c.show_directory_title = false; }, text_of(txt::title)};
}

// The label of the header button `id` as the app menu names it; none for an unknown id.
std::optional<std::string> header_button_label(const Config& config, const std::string& id) {
    for (const InstanceRequest& request : app_commands(config)) {
        const auto command = app_command_id(request);
        if (command && *command == id) return app_command_label(request, config.other_roots);
    }
    if (id == "pin") return text_of(txt::pin);
    return std::nullopt;
}

}  // namespace

void run_app_menu_action(App& app, const AppMenuItem& item, std::size_t level) {
    using Kind = AppMenuItem::Kind;
    const std::shared_ptr<const Config> before = app.run.raw_config;
    const std::uint8_t value = item.payload;
    switch (item.kind) {
        case Kind::title_mode:
            change_config(app, [value](Config& c) { c.title_mode = static_cast<TitleMode>(value <= 2 ? value : 0); });
            return;
        case Kind::search_bar_position:
            change_config(app, [value](Config& c) { c.search_bar_position = bar_position(value); });
            return;
        case Kind::function_keys_position:
            change_config(app, [value](Config& c) { c.function_keys_position = bar_position(value); });
            return;
        case Kind::hide_part: {
            auto [change, label] = hide_part(value, level);
            change_config(app, change);
            if (before)
                push_undo_step(app.menu, level, tr(ui_context(), txt::hidden_undo, {QString::fromStdString(label)}).toStdString(),
                               HeaderFooterStep{before});
            return;
        }
        case Kind::header_button: {
            const bool shown = value != 0;
            const std::string id = item.id;
            change_config(app, [id, shown](Config& c) { set_header_button(c, id, shown); });
            const auto label = before ? header_button_label(*before, id) : std::nullopt;
            if (!shown && label)
                push_undo_step(app.menu, level, tr(ui_context(), txt::hidden_undo, {QString::fromStdString(*label)}).toStdString(),
                               HeaderFooterStep{before});
            return;
        }
        case Kind::new_folder:
            if (level < app.menu.levels.size()) app.menu.new_folder(level);
            return;
        case Kind::new_separator:
            if (level < app.menu.levels.size()) app.menu.new_divider(level);
            return;
        case Kind::part_settings:
            app.menu.open_settings_page(value == 4 ? 4 : 6);
            return;
        case Kind::reset_size:
        case Kind::pin_command:
        case Kind::command:
            return;  // the app menu runs these itself
    }
}

void restore_header_footer_settings(App& app, const std::shared_ptr<const Config>& before) {
    if (!before) return;
    change_config(app, [before](Config& c) { copy_header_footer(c, *before); });
}

}  // namespace kvn
