#include "window/window_root.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <utility>

#include "window/accessible_states.h"
#include "globals/look.h"
#include "globals/palette.h"
#include "globals/shared_bindings.h"
#include "globals/theme.h"
#include "globals/window_globals.h"
#include "level_ui/level_parts.h"
#include "level_ui/row_pictures.h"
#include "level_ui/search_field_texts.h"
#include "texts/texts_global.h"
#include "texts/ui_context.h"

namespace kvn {

void expose_ui_globals(QQmlContext& qml, const UiGlobals& globals) {
    const QList<QQmlContext::PropertyPair> properties = {
        {QStringLiteral("uiContext"), QVariant::fromValue<QObject*>(globals.context)},
        {QStringLiteral("menuInteraction"), QVariant::fromValue<QObject*>(globals.menu_interaction.get())},
        {QStringLiteral("desktopPalette"), QVariant::fromValue<QObject*>(globals.palette.get())},
        {QStringLiteral("schemeSelector"), QVariant::fromValue<QObject*>(globals.scheme_selector.get())},
        {QStringLiteral("colourText"), QVariant::fromValue<QObject*>(globals.colour_text.get())},
        {QStringLiteral("highlightedSetting"), QVariant::fromValue<QObject*>(globals.highlighted_setting.get())},
        {QStringLiteral("hoverRefresh"), QVariant::fromValue<QObject*>(globals.hover_refresh.get())},
        {QStringLiteral("logoPicture"), QVariant::fromValue<QObject*>(globals.logo_picture.get())},
        {QStringLiteral("look"), QVariant::fromValue<QObject*>(globals.look.get())},
        {QStringLiteral("colourPartNames"), QVariant::fromValue<QObject*>(globals.colour_part_names.get())},
        {QStringLiteral("menuChooserState"), QVariant::fromValue<QObject*>(globals.menu_chooser_state.get())},
        {QStringLiteral("renameText"), QVariant::fromValue<QObject*>(globals.rename_text.get())},
        {QStringLiteral("dragImage"), QVariant::fromValue<QObject*>(globals.drag_image.get())},
        {QStringLiteral("menuGlobals"), QVariant::fromValue<QObject*>(globals.menu_globals.get())},
        {QStringLiteral("settingsMessages"), QVariant::fromValue<QObject*>(globals.settings_messages.get())},
        {QStringLiteral("theme"), QVariant::fromValue<QObject*>(globals.theme.get())},
        {QStringLiteral("texts"), QVariant::fromValue<QObject*>(globals.texts.get())},
        {QStringLiteral("settingNotesBus"), QVariant::fromValue<QObject*>(globals.setting_notes_bus.get())},
        {QStringLiteral("sharedBindings"), QVariant::fromValue<QObject*>(&shared_bindings())},
        {QStringLiteral("levelParts"), QVariant::fromValue<QObject*>(&level_parts())},
        {QStringLiteral("rowPictures"), QVariant::fromValue<QObject*>(&row_pictures())},
        {QStringLiteral("searchTexts"), QVariant::fromValue<QObject*>(&search_field_texts())},
    };
    register_input_types();
    qml.setContextProperties(properties);
}

WindowRoot::~WindowRoot() {
    // The root's bindings read the globals: it goes first.
    delete root_.data();
    delete qml_.data();
}

WindowRoot::WindowRoot(WindowRoot&& other) noexcept
    : globals_(std::move(other.globals_)), qml_(std::exchange(other.qml_, nullptr)),
      root_(std::exchange(other.root_, nullptr)) {}

WindowRoot& WindowRoot::operator=(WindowRoot&& other) noexcept {
    if (this != &other) {
        delete root_.data();
        delete qml_.data();
        globals_ = std::move(other.globals_);
        qml_ = std::exchange(other.qml_, nullptr);
        root_ = std::exchange(other.root_, nullptr);
    }
    return *this;
}

Result<WindowRoot> create_window_root(QQmlEngine& engine, const QUrl& url, UiContext& context) {
    install_accessible_states();
    install_row_pictures(engine);
    WindowRoot window;
    window.globals_ = new_ui_globals(nullptr, context);
    init_ui_globals(window.globals_);
    window.qml_ = new QQmlContext(engine.rootContext());
    expose_ui_globals(*window.qml_, *window.globals_);
    QQmlComponent component(&engine, url);
    QObject* root = component.isError() ? nullptr : component.create(window.qml_);
    if (!root) return fail("Oberfläche nicht geladen: " + component.errorString().trimmed().toStdString());
    QQmlEngine::setObjectOwnership(root, QQmlEngine::CppOwnership);
    window.root_ = root;
    *window.globals_->root = root;
    window.globals_->texts->set_window(root);
    return window;
}

}  // namespace kvn
