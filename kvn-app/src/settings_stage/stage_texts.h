#pragma once
// The fixed texts of the stage's sample menu that no other window shows, the singleton
// `StageTexts` of Korvelin.App; every property follows the UI language.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

namespace kvn {

class StageTexts : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(StageTexts)
    QML_SINGLETON
    Q_PROPERTY(QString only_in_glass_style READ only_in_glass_style NOTIFY language_changed)
    Q_PROPERTY(QString click_preview_part_hint READ click_preview_part_hint NOTIFY language_changed)
    Q_PROPERTY(QString point_at_setting_hint READ point_at_setting_hint NOTIFY language_changed)
    Q_PROPERTY(QString desktop READ desktop NOTIFY language_changed)
    Q_PROPERTY(QString size_label READ size_label NOTIFY language_changed)
    Q_PROPERTY(QString icon_size_label READ icon_size_label NOTIFY language_changed)
    Q_PROPERTY(QString row_height_label READ row_height_label NOTIFY language_changed)
    Q_PROPERTY(QString maximum_height_label READ maximum_height_label NOTIFY language_changed)
    Q_PROPERTY(QString minimum_height_label READ minimum_height_label NOTIFY language_changed)
    Q_PROPERTY(QString width_label READ width_label NOTIFY language_changed)
    Q_PROPERTY(QString minimum_width_label READ minimum_width_label NOTIFY language_changed)
    Q_PROPERTY(QString offset_label READ offset_label NOTIFY language_changed)
    Q_PROPERTY(QString gap_label READ gap_label NOTIFY language_changed)
    Q_PROPERTY(QString ctrl_key READ ctrl_key NOTIFY language_changed)
    Q_PROPERTY(QString save_link READ save_link NOTIFY language_changed)
    Q_PROPERTY(QString scheme_preview READ scheme_preview NOTIFY language_changed)
    Q_PROPERTY(QStringList scheme_tabs READ scheme_tabs NOTIFY language_changed)

public:
    explicit StageTexts(QObject* parent = nullptr);

    // The style note: the separator line is drawn only in the glass style.
    QString only_in_glass_style() const;
    // The help line's hints while no setting is under the pointer: on the Colours page, elsewhere.
    QString click_preview_part_hint() const;
    QString point_at_setting_hint() const;
    // The first sample level's title when nothing else names the menu.
    QString desktop() const;
    // The measuring handles' names: size, icon size, row height, heights, widths, offset and gap.
    QString size_label() const;
    QString icon_size_label() const;
    QString row_height_label() const;
    QString maximum_height_label() const;
    QString minimum_height_label() const;
    QString width_label() const;
    QString minimum_width_label() const;
    QString offset_label() const;
    QString gap_label() const;
    // The control key's cap, and the title of the link dialog's copy.
    QString ctrl_key() const;
    QString save_link() const;
    // The light and dark preview's bar: its name and its two tabs.
    QString scheme_preview() const;
    QStringList scheme_tabs() const;

Q_SIGNALS:
    void language_changed();
};

}  // namespace kvn
