/*
 * Gives C++ classes the names the markup uses, through wrapper structs that hold nothing but the
 * registration. Some wrappers stand for singletons fetched from the engine's record, some for
 * singletons made new for the engine, others for types the markup creates itself or for plain
 * values. When the markup first uses a singleton, the engine calls the wrapper's create, and where
 * that object comes from decides who deletes it. A further window global needs a member in the
 * record, an engine_ function and a wrapper whose create calls it.
 */
#pragma once
// The C++ types of the markup, registered as the QML module Korvelin.App so that the markup
// names them and qmllint checks every use. The window globals are singletons per engine: each
// answers with the member of the engine's record (window_root.h), so a window that needs values
// of its own is built in an engine of its own. The helpers hold no state of a window.
#include <QObject>
#include <QtQml/qqml.h>

#include "globals/look.h"
#include "globals/palette.h"
#include "globals/settings_globals.h"
#include "globals/shared_bindings.h"
#include "globals/theme.h"
#include "globals/window_globals.h"
#include "level_ui/input_method_keys.h"
#include "level_ui/level_geometry.h"
#include "level_ui/level_parts.h"
#include "level_ui/live_announcement.h"
#include "level_ui/row_pictures.h"
#include "level_ui/search_field_texts.h"
#include "level_ui/level_records.h"
#include "texts/texts_global.h"
#include "texts/ui_context.h"
#include "window/accessible_states.h"

// Declarations are enough, as the functions and wrappers only pass pointers to these two on.
class QJSEngine;
class QQmlEngine;

namespace kvn::qml {

// The engine's record and its members, owned by C++: the engine never deletes them.
UiContext* engine_ui_context(QQmlEngine* engine);
// For this and the functions down to engine_settings_target, the caller gets a bare pointer it
// must neither delete nor keep longer than the engine's record lives.
MenuInteraction* engine_menu_interaction(QQmlEngine* engine);
Palette* engine_palette(QQmlEngine* engine);
SchemeSelector* engine_scheme_selector(QQmlEngine* engine);
ColourText* engine_colour_text(QQmlEngine* engine);
HighlightedSetting* engine_highlighted_setting(QQmlEngine* engine);
HoverRefresh* engine_hover_refresh(QQmlEngine* engine);
LogoPicture* engine_logo_picture(QQmlEngine* engine);
Look* engine_look(QQmlEngine* engine);
ColourPartNames* engine_colour_part_names(QQmlEngine* engine);
MenuChooserState* engine_menu_chooser_state(QQmlEngine* engine);
RenameText* engine_rename_text(QQmlEngine* engine);
DragImage* engine_drag_image(QQmlEngine* engine);
MenuGlobals* engine_menu_globals(QQmlEngine* engine);
SettingsMessages* engine_settings_messages(QQmlEngine* engine);
Theme* engine_theme(QQmlEngine* engine);
Texts* engine_texts(QQmlEngine* engine);
SettingNotesBus* engine_setting_notes_bus(QQmlEngine* engine);
PolicyLocks* engine_policy_locks(QQmlEngine* engine);
EditedMenu* engine_edited_menu(QQmlEngine* engine);
SettingsTarget* engine_settings_target(QQmlEngine* engine);
// A helper of the engine's own; the engine owns it. Row pictures share the process's store.
RowPictures* engine_row_pictures(QQmlEngine* engine);

// The base of the window globals, so that each is known as a QObject.
struct UiGlobalType {
    // Without a name the markup can neither mention nor create this type, yet the tools can follow
    // a registered global back to its base and find the members it inherits.
    Q_GADGET
    QML_FOREIGN(kvn::UiGlobal)
    QML_ANONYMOUS
};

// The pattern for the window globals below: QML_FOREIGN points the registration at the kvn class,
// QML_NAMED_ELEMENT sets the name in the markup, and QML_SINGLETON lets the engine hold one
// instance instead of letting the markup create some. The struct itself is never the object the
// markup sees.
struct UiContextType {
    Q_GADGET
    QML_FOREIGN(kvn::UiContext)
    QML_NAMED_ELEMENT(UiContext)
    QML_SINGLETON

public:
    // The engine finds this function by its name and signature, so both must stay exactly as they
    // are, including the unused QJSEngine. It is called once per engine, at the first use, and the
    // answer is kept: replacing the record's member later would leave the markup with the old
    // object.
    static UiContext* create(QQmlEngine* engine, QJSEngine*) { return engine_ui_context(engine); }
};

struct MenuInteractionType {
    Q_GADGET
    QML_FOREIGN(kvn::MenuInteraction)
    QML_NAMED_ELEMENT(MenuInteraction)
    QML_SINGLETON

public:
    // The return type has to be the class named in QML_FOREIGN. A wrapper copied for a new global
    // therefore needs its class changed in three places: the macro, the return type and the
    // engine_ function.
    static MenuInteraction* create(QQmlEngine* engine, QJSEngine*) { return engine_menu_interaction(engine); }
};

// `Palette` is the toolkit's own type name.
struct DesktopPaletteType {
    Q_GADGET
    QML_FOREIGN(kvn::Palette)
    QML_NAMED_ELEMENT(DesktopPalette)
    QML_SINGLETON

public:
    // Only the markup's name differs here; the C++ side keeps asking for the Palette by
    // engine_palette.
    static Palette* create(QQmlEngine* engine, QJSEngine*) { return engine_palette(engine); }
};

struct SchemeSelectorType {
    Q_GADGET
    QML_FOREIGN(kvn::SchemeSelector)
    QML_NAMED_ELEMENT(SchemeSelector)
    QML_SINGLETON

public:
    // C++ code that calls engine_scheme_selector with the same engine reaches the object the
    // markup uses, so a change on one side is seen on the other. The same holds for the other
    // globals taken from the record.
    static SchemeSelector* create(QQmlEngine* engine, QJSEngine*) { return engine_scheme_selector(engine); }
};

struct ColourTextType {
    Q_GADGET
    QML_FOREIGN(kvn::ColourText)
    QML_NAMED_ELEMENT(ColourText)
    QML_SINGLETON

public:
    static ColourText* create(QQmlEngine* engine, QJSEngine*) { return engine_colour_text(engine); }
};

struct HighlightedSettingType {
    Q_GADGET
    QML_FOREIGN(kvn::HighlightedSetting)
    QML_NAMED_ELEMENT(HighlightedSetting)
    QML_SINGLETON

public:
    static HighlightedSetting* create(QQmlEngine* engine, QJSEngine*) { return engine_highlighted_setting(engine); }
};

struct HoverRefreshType {
    Q_GADGET
    QML_FOREIGN(kvn::HoverRefresh)
    QML_NAMED_ELEMENT(HoverRefresh)
    QML_SINGLETON

public:
    static HoverRefresh* create(QQmlEngine* engine, QJSEngine*) { return engine_hover_refresh(engine); }
};

struct LogoPictureType {
    Q_GADGET
    QML_FOREIGN(kvn::LogoPicture)
    QML_NAMED_ELEMENT(LogoPicture)
    QML_SINGLETON

public:
    static LogoPicture* create(QQmlEngine* engine, QJSEngine*) { return engine_logo_picture(engine); }
};

struct LookType {
    Q_GADGET
    QML_FOREIGN(kvn::Look)
    QML_NAMED_ELEMENT(Look)
    QML_SINGLETON

public:
    static Look* create(QQmlEngine* engine, QJSEngine*) { return engine_look(engine); }
};

struct ColourPartNamesType {
    Q_GADGET
    QML_FOREIGN(kvn::ColourPartNames)
    QML_NAMED_ELEMENT(ColourPartNames)
    QML_SINGLETON

public:
    static ColourPartNames* create(QQmlEngine* engine, QJSEngine*) { return engine_colour_part_names(engine); }
};

struct MenuChooserStateType {
    Q_GADGET
    QML_FOREIGN(kvn::MenuChooserState)
    QML_NAMED_ELEMENT(MenuChooserState)
    QML_SINGLETON

public:
    static MenuChooserState* create(QQmlEngine* engine, QJSEngine*) { return engine_menu_chooser_state(engine); }
};

struct RenameTextType {
    Q_GADGET
    QML_FOREIGN(kvn::RenameText)
    QML_NAMED_ELEMENT(RenameText)
    QML_SINGLETON

public:
    static RenameText* create(QQmlEngine* engine, QJSEngine*) { return engine_rename_text(engine); }
};

struct DragImageType {
    Q_GADGET
    QML_FOREIGN(kvn::DragImage)
    QML_NAMED_ELEMENT(DragImage)
    QML_SINGLETON

public:
    static DragImage* create(QQmlEngine* engine, QJSEngine*) { return engine_drag_image(engine); }
};

struct MenuGlobalsType {
    Q_GADGET
    QML_FOREIGN(kvn::MenuGlobals)
    QML_NAMED_ELEMENT(MenuGlobals)
    QML_SINGLETON

public:
    static MenuGlobals* create(QQmlEngine* engine, QJSEngine*) { return engine_menu_globals(engine); }
};

struct SettingsMessagesType {
    Q_GADGET
    QML_FOREIGN(kvn::SettingsMessages)
    QML_NAMED_ELEMENT(SettingsMessages)
    QML_SINGLETON

public:
    static SettingsMessages* create(QQmlEngine* engine, QJSEngine*) { return engine_settings_messages(engine); }
};

struct ThemeType {
    Q_GADGET
    QML_FOREIGN(kvn::Theme)
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

public:
    static Theme* create(QQmlEngine* engine, QJSEngine*) { return engine_theme(engine); }
};

struct TextsType {
    Q_GADGET
    QML_FOREIGN(kvn::Texts)
    QML_NAMED_ELEMENT(Texts)
    QML_SINGLETON

public:
    static Texts* create(QQmlEngine* engine, QJSEngine*) { return engine_texts(engine); }
};

// The settings window's names for what is under the pointer or the keyboard focus.
struct HoverStateType {
    // The markup's HoverState and the C++ SettingNotesBus are one object. A search for either name
    // alone misses half of its uses, so a renamed member has to be followed on both sides.
    Q_GADGET
    QML_FOREIGN(kvn::SettingNotesBus)
    QML_NAMED_ELEMENT(HoverState)
    QML_SINGLETON

public:
    static SettingNotesBus* create(QQmlEngine* engine, QJSEngine*) { return engine_setting_notes_bus(engine); }
};

struct PolicyLocksType {
    Q_GADGET
    QML_FOREIGN(kvn::PolicyLocks)
    QML_NAMED_ELEMENT(PolicyLocks)
    QML_SINGLETON

public:
    static PolicyLocks* create(QQmlEngine* engine, QJSEngine*) { return engine_policy_locks(engine); }
};

struct EditedMenuType {
    Q_GADGET
    QML_FOREIGN(kvn::EditedMenu)
    QML_NAMED_ELEMENT(EditedMenu)
    QML_SINGLETON

public:
    static EditedMenu* create(QQmlEngine* engine, QJSEngine*) { return engine_edited_menu(engine); }
};

struct SettingsTargetType {
    Q_GADGET
    QML_FOREIGN(kvn::SettingsTarget)
    QML_NAMED_ELEMENT(SettingsTarget)
    QML_SINGLETON

public:
    static SettingsTarget* create(QQmlEngine* engine, QJSEngine*) { return engine_settings_target(engine); }
};

// No part of the engine's record: the engine argument is ignored and each engine gets an object of
// its own. Nothing here lets C++ find that object again.
struct SharedBindingsType {
    Q_GADGET
    QML_FOREIGN(kvn::SharedBindings)
    QML_NAMED_ELEMENT(SharedBindings)
    QML_SINGLETON

public:
    // The new object has no parent and no ownership mark, so the engine takes it over and deletes
    // it. Returning a shared or static object this way would have the engine delete something it
    // does not own.
    static SharedBindings* create(QQmlEngine*, QJSEngine*) { return new SharedBindings; }
};

struct LevelPartsType {
    Q_GADGET
    QML_FOREIGN(kvn::LevelParts)
    QML_NAMED_ELEMENT(LevelParts)
    QML_SINGLETON

public:
    // Made new and owned by the engine, as with SharedBindings, so state put into it would not be
    // shared between two engines.
    static LevelParts* create(QQmlEngine*, QJSEngine*) { return new LevelParts; }
};

struct RowPicturesType {
    Q_GADGET
    QML_FOREIGN(kvn::RowPictures)
    QML_NAMED_ELEMENT(RowPictures)
    QML_SINGLETON

public:
    // Goes through the function instead of a plain new, because the engine needs
    // install_row_pictures and the object needs the shared store.
    static RowPictures* create(QQmlEngine* engine, QJSEngine*) { return engine_row_pictures(engine); }
};

// Known to the markup as SearchTexts, to C++ as SearchFieldTexts.
struct SearchTextsType {
    Q_GADGET
    QML_FOREIGN(kvn::SearchFieldTexts)
    QML_NAMED_ELEMENT(SearchTexts)
    QML_SINGLETON

public:
    static SearchFieldTexts* create(QQmlEngine*, QJSEngine*) { return new SearchFieldTexts; }
};

// No QML_SINGLETON from here on: the markup creates these objects where it writes them, as many as
// it wants, and each belongs to its place in the markup. The class must therefore be constructible
// without arguments, and no create is needed.
struct InputMethodKeysType {
    Q_GADGET
    QML_FOREIGN(kvn::InputMethodKeys)
    QML_NAMED_ELEMENT(InputMethodKeys)
};

struct LiveAnnouncementType {
    Q_GADGET
    QML_FOREIGN(kvn::LiveAnnouncement)
    QML_NAMED_ELEMENT(LiveAnnouncement)
};

// An element of the markup like the two before it, so two uses are two independent objects.
struct AccessibleFocusType {
    Q_GADGET
    QML_FOREIGN(kvn::AccessibleFocus)
    QML_NAMED_ELEMENT(AccessibleFocus)
};

// One per level body: its list's counts, first line in view and scroll bar.
struct LevelGeometryType {
    // Being an ordinary element and not a singleton is what lets several levels, open at once,
    // keep separate counts and scroll positions.
    Q_GADGET
    QML_FOREIGN(kvn::LevelGeometry)
    QML_NAMED_ELEMENT(LevelGeometry)
};

// A level list view's lines, following whichever lines model the level has.
struct ShownLinesType {
    Q_GADGET
    QML_FOREIGN(kvn::ShownLines)
    QML_NAMED_ELEMENT(ShownLines)
};

// The records the markup reads from models and helpers, by their fields.
struct LevelLineType {
    // Value types need a name that starts in lower case; a capital would stand for an object type.
    // They have no identity and no owner: the markup works with values, not with a pointer to a
    // record in C++.
    Q_GADGET
    QML_FOREIGN(kvn::LevelLine)
    QML_VALUE_TYPE(levelLine)
};

struct EntryRowType {
    // Registered by name so that qmllint can check the fields the markup reads; with an
    // unregistered type it could not tell a misspelt field from a real one.
    Q_GADGET
    QML_FOREIGN(kvn::EntryRow)
    QML_VALUE_TYPE(entryRow)
};

struct EntryPictureType {
    Q_GADGET
    QML_FOREIGN(kvn::EntryPicture)
    QML_VALUE_TYPE(entryPicture)
};

struct LevelRowType {
    Q_GADGET
    QML_FOREIGN(kvn::LevelRow)
    QML_VALUE_TYPE(levelRow)
};

struct ContextMenuLabelsType {
    // The name in QML_VALUE_TYPE is written without quotes and is the one the markup uses for
    // typed properties and parameters.
    Q_GADGET
    QML_FOREIGN(kvn::ContextMenuLabels)
    QML_VALUE_TYPE(contextMenuLabels)
};

}  // namespace kvn::qml
