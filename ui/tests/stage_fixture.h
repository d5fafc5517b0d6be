#pragma once
// Sample menus for the markup tests: the settings stage's driver built on a few edited settings
// (the built-in sample, as the settings window shows it before the user's folder is read), and
// rows of one's own, under the singleton `StageFixture` of Korvelin.Testing (test_types.h).
#include <QImage>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

#include "settings_stage/settings_stage.h"

namespace kvn {

class StageFixture : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // A stage rebuilt from the built-in sample. `settings` may name: hovered_key (the setting
    // under the pointer), hidden_files_shown, separators_off, hide_extensions, only_folders,
    // rule_folder (the Folder rules page with that folder selected; its rule sorts by date and
    // hides extensions).
    Q_INVOKABLE kvn::SettingsStage* sample_stage(const QVariantMap& settings = {});
    // The pointer comes to rest on `key` (no demonstration plays by itself).
    Q_INVOKABLE void hover(kvn::SettingsStage* stage, const QString& key);
    // The demonstration of the pointed-at setting from its start, its steps `speed` times faster.
    Q_INVOKABLE void play(kvn::SettingsStage* stage, double speed = 1.0);
    // A model of rows; each map may name the StageRow fields, and `icon_colour` for an icon
    // of that colour, loaded.
    Q_INVOKABLE QObject* rows(const QVariantList& rows);
    // A summary with the named fields set.
    Q_INVOKABLE kvn::StageLevel level(const QVariantMap& fields);
    // A wallpaper of coloured bands and discs, and its copy blurred as the stage blurs it.
    Q_INVOKABLE QImage wallpaper(int width, int height) const;
    Q_INVOKABLE QImage blurred(const QImage& wallpaper) const;
};

}  // namespace kvn
