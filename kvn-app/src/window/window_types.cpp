/*
 * Hands out, for a given QML engine, the C++ objects its markup uses as singletons. The window
 * globals come from the record that engine_globals finds for the engine: one member is picked,
 * marked as owned by C++ and returned as a bare pointer. Row pictures take another path, since a
 * new object is made on each call and left to the engine.
 */
#include "window/window_types.h"

#include <QQmlEngine>

#include <memory>

#include "window/window_root.h"

namespace kvn::qml {

namespace {

// The engine's record keeps its members alive; the engine only borrows them.
template <class T>
T* borrowed(T* global) {
    // An unmarked object without a parent would pass to the engine when a create function returns
    // it. The engine would then delete it while the record's shared_ptr still holds it, so it
    // would be deleted twice.
    QQmlEngine::setObjectOwnership(global, QQmlEngine::CppOwnership);
    return global;
}

template <class T>
T* member(QQmlEngine* engine, std::shared_ptr<T> UiGlobals::*global) {
    // T follows from the pointer to member, so a field of another type does not compile. Only a
    // raw pointer leaves, with no share in the object, and it must not outlive the record. The
    // engine is dereferenced here and must not be null.
    return borrowed(((*engine_globals(*engine, ui_context())).*global).get());
}

}  // namespace

// The record holds context as a plain pointer, not a shared_ptr, so member cannot fetch it.
UiContext* engine_ui_context(QQmlEngine* engine) { return borrowed(engine_globals(*engine, ui_context())->context); }
MenuInteraction* engine_menu_interaction(QQmlEngine* engine) { return member(engine, &UiGlobals::menu_interaction); }
Palette* engine_palette(QQmlEngine* engine) { return member(engine, &UiGlobals::palette); }
SchemeSelector* engine_scheme_selector(QQmlEngine* engine) { return member(engine, &UiGlobals::scheme_selector); }
ColourText* engine_colour_text(QQmlEngine* engine) { return member(engine, &UiGlobals::colour_text); }
HighlightedSetting* engine_highlighted_setting(QQmlEngine* engine) {
    return member(engine, &UiGlobals::highlighted_setting);
}
HoverRefresh* engine_hover_refresh(QQmlEngine* engine) { return member(engine, &UiGlobals::hover_refresh); }
LogoPicture* engine_logo_picture(QQmlEngine* engine) { return member(engine, &UiGlobals::logo_picture); }
Look* engine_look(QQmlEngine* engine) { return member(engine, &UiGlobals::look); }
ColourPartNames* engine_colour_part_names(QQmlEngine* engine) { return member(engine, &UiGlobals::colour_part_names); }
MenuChooserState* engine_menu_chooser_state(QQmlEngine* engine) {
    return member(engine, &UiGlobals::menu_chooser_state);
}
RenameText* engine_rename_text(QQmlEngine* engine) { return member(engine, &UiGlobals::rename_text); }
DragImage* engine_drag_image(QQmlEngine* engine) { return member(engine, &UiGlobals::drag_image); }
MenuGlobals* engine_menu_globals(QQmlEngine* engine) { return member(engine, &UiGlobals::menu_globals); }
SettingsMessages* engine_settings_messages(QQmlEngine* engine) { return member(engine, &UiGlobals::settings_messages); }
Theme* engine_theme(QQmlEngine* engine) { return member(engine, &UiGlobals::theme); }
Texts* engine_texts(QQmlEngine* engine) { return member(engine, &UiGlobals::texts); }
SettingNotesBus* engine_setting_notes_bus(QQmlEngine* engine) { return member(engine, &UiGlobals::setting_notes_bus); }
PolicyLocks* engine_policy_locks(QQmlEngine* engine) { return member(engine, &UiGlobals::policy_locks); }
EditedMenu* engine_edited_menu(QQmlEngine* engine) { return member(engine, &UiGlobals::edited_menu); }
SettingsTarget* engine_settings_target(QQmlEngine* engine) { return member(engine, &UiGlobals::settings_target); }

RowPictures* engine_row_pictures(QQmlEngine* engine) {
    install_row_pictures(*engine);
    // Left unmarked on purpose of ownership: the engine deletes this one. The store behind it is
    // shared, so engines differ only in the thin object around it.
    return new RowPictures(row_pictures().store());
}

}  // namespace kvn::qml
