#pragma once
// The settings window's model for the markup tests, made as the settings logic makes it and
// tied to the test engine's globals, with the window's callbacks written down instead of
// handled.
#include <QObject>
#include <QStringList>

class QQmlEngine;

namespace kvn {

class SettingsStage;
class SettingRows;
class SettingsWindowModel;

class SettingsWindowFixture : public QObject {
    Q_OBJECT

public:
    explicit SettingsWindowFixture(QQmlEngine* engine) : engine_(engine) {}

    // A new model, kept as long as the engine; with `log_calls` each callback is also logged.
    Q_INVOKABLE kvn::SettingsWindowModel* model(bool log_calls = false);
    // The same with the values of a new configuration and a stage of its own (StageFixture's),
    // which the window's sample menu shows.
    Q_INVOKABLE kvn::SettingsWindowModel* model_with_stage(kvn::SettingsStage* stage);
    // Writes the default configuration's values into `model`, as the logic does at the start.
    Q_INVOKABLE void show_defaults(kvn::SettingsWindowModel* model) const;
    // Writes `text` into the row of `key`, as the user's committed edit does.
    Q_INVOKABLE void set_row_text(kvn::SettingRows* rows, const QString& key, const QString& text) const;
    // The callbacks `model` received since the last reading, in order: "name" or "name argument".
    Q_INVOKABLE QStringList take_calls(kvn::SettingsWindowModel* model) const;
    // Writes the values of the default configuration into `model`, as the logic fills a window.
    Q_INVOKABLE void fill_defaults(kvn::SettingsWindowModel* model) const;
    // A row list as "key checked" per row.
    Q_INVOKABLE QStringList row_values(kvn::SettingRows* rows) const;

private:
    QQmlEngine* engine_;
};

}  // namespace kvn
