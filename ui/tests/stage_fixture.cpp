/*
 * Supplies the settings stage and its parts to markup tests without a real menu behind them.
 * sample_stage() translates a map of settings into a Config and a StageContext and rebuilds a new
 * stage from them; hover() and play() then act on that stage. rows(), level(), wallpaper() and
 * blurred() are independent of it and feed single items directly. The stages and row models belong
 * to the fixture and live as long as it does.
 */
#include "stage_fixture.h"

#include <QPainter>
#include <QQmlEngine>

#include "desktop/wallpaper.h"

namespace kvn {

namespace {

// The sample's stage has no menu: none is open, and it has no icons.
class SampleWithoutMenu final : public StageMenuSource {
public:
    std::optional<SharedEntries> open_menu_listing(const std::filesystem::path&) const override { return std::nullopt; }
    StageEntryIcon entry_icon(const MenuEntry&) const override { return {}; }
};

// The source has no state, so the stages can share this one. Being static, it outlives every
// fixture and the stages that were given a reference to it.
StageMenuSource& sample_without_menu() {
    static SampleWithoutMenu menu;
    return menu;
}

}  // namespace

SettingsStage* StageFixture::sample_stage(const QVariantMap& settings) {
    auto* stage = new SettingsStage(StageSources{}, sample_without_menu(), this);
    // Tells the QML engine not to garbage-collect the object once a script drops it; the fixture
    // deletes it as its parent.
    QQmlEngine::setObjectOwnership(stage, QQmlEngine::CppOwnership);
    Config config;
    // A key missing from the map reads as false and leaves the Config default in place.
    if (settings.value("hidden_files_shown").toBool()) config.hidden_files = HiddenFiles::show;
    if (settings.value("separators_off").toBool()) config.separators = Separators::off;
    if (settings.value("hide_extensions").toBool()) config.hide_file_extensions = true;
    if (settings.value("only_folders").toBool()) config.only_folders = true;
    const QString rule_folder = settings.value("rule_folder").toString();
    if (!rule_folder.isEmpty()) {
        // The sample rule always sorts by date and hides extensions; only its folder comes from
        // the map.
        FolderFilter rule;
        rule.path = rule_folder.toStdString();
        rule.sort = SortMode::date;
        rule.hide_extensions = true;
        config.folder_filter.push_back(std::move(rule));
    }
    StageContext context;
    context.edited = std::make_shared<const Config>(std::move(config));
    context.menu_folder = "/home/user/Menu";
    context.sample_folders = {"Bilder", "Dokumente", "Programme", "Archiv"};
    // With a rule folder the stage opens on the folder rules page; otherwise the page keeps its
    // default.
    if (!rule_folder.isEmpty()) {
        context.current_page = stage_page_folder_rules;
        context.rule_folder = rule_folder.toStdString();
        context.rule_folder_text = rule_folder;
    }
    const std::string key = settings.value("hovered_key").toString().toStdString();
    stage->rebuild(context, false);
    // Hovering comes after rebuild(), when the stage has its configuration.
    if (!key.empty()) stage->setting_hovered(key, false, false);
    return stage;
}

void StageFixture::hover(SettingsStage* stage, const QString& key) {
    if (stage) stage->setting_hovered(key.toStdString(), false, false);
}

void StageFixture::play(SettingsStage* stage, double speed) {
    if (!stage || speed <= 0) return;
    // Speed 2 gives a scale of 0.5, so intervals last half as long. Zero is turned away above, as
    // it would divide by zero here. The scale is set before replay() so that the replay starts
    // with it.
    stage->demo_clock().interval_scale = 1.0 / speed;
    stage->replay(true);
}

QObject* StageFixture::rows(const QVariantList& rows) {
    auto* model = new StageRowModel(this);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    std::vector<StageRow> list;
    for (const QVariant& item : rows) {
        const QVariantMap map = item.toMap();
        StageRow row;
        row.subpath = map.value("subpath").toString();
        row.name = map.value("name").toString();
        // Without a position a row takes its place in the list: the third one gets 2.
        row.position = map.value("position", static_cast<int>(list.size())).toInt();
        row.state = map.value("state").toInt();
        row.is_folder = map.value("is_folder").toBool();
        row.is_picture = map.value("is_picture").toBool();
        row.is_link = map.value("is_link").toBool();
        const QColor colour(map.value("icon_colour").toString());
        // Without a valid colour the row gets no icon, and `icon_ready` keeps its default.
        if (colour.isValid()) {
            row.icon = QImage(32, 32, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels, and the rounded square leaves the border and
            // corners uncovered.
            row.icon.fill(Qt::transparent);
            QPainter painter(&row.icon);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
            painter.end();
            row.icon_ready = true;
        }
        list.push_back(std::move(row));
    }
    model->update_rows(std::move(list));
    return model;
}

// Sets fields by property name, as LevelFixtureModels::set_row() does: unknown names are skipped,
// the rest keep their defaults.
StageLevel StageFixture::level(const QVariantMap& fields) {
    StageLevel level;
    const QMetaObject& meta = StageLevel::staticMetaObject;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const int index = meta.indexOfProperty(it.key().toUtf8().constData());
        if (index >= 0) meta.property(index).writeOnGadget(&level, it.value());
    }
    return level;
}

QImage StageFixture::wallpaper(int width, int height) const {
    QImage picture(width, height, QImage::Format_RGBA8888_Premultiplied);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, QColor(0x1d, 0x4e, 0x89));
    sky.setColorAt(1, QColor(0xe0, 0x8e, 0x45));
    painter.fillRect(picture.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf4, 0xd3, 0x5e));
    // Both radii come from the width, so this shape stays a circle at any aspect ratio: at 400 ×
    // 300 its centre is (100, 105) and its radius 48.
    painter.drawEllipse(QPointF(width * 0.25, height * 0.35), width * 0.12, width * 0.12);
    painter.setBrush(QColor(0x2a, 0x9d, 0x8f));
    painter.drawRect(QRectF(0, height * 0.7, width, height * 0.3));
    painter.setBrush(QColor(0xe7, 0x6f, 0x51));
    painter.drawEllipse(QPointF(width * 0.7, height * 0.75), width * 0.2, height * 0.15);
    painter.end();
    return picture;
}

QImage StageFixture::blurred(const QImage& wallpaper) const {
    // The blur radius is worked out from the picture's own width, so pass the wallpaper at the
    // size it is to be blurred at.
    return blurred_wallpaper(wallpaper.convertToFormat(QImage::Format_RGBA8888_Premultiplied),
                             wallpaper_blur_radius(static_cast<std::uint32_t>(wallpaper.width()), 1.0f, 436));
}

}  // namespace kvn
