#pragma once
// Fills the version-1 import window's model as the import logic would: its found files, an
// import's result and the message line.
#include <QObject>
#include <QString>

namespace kvn {

class V1ImportModel;

class V1ImportFixture : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // `count` rows of found files; every second one names no menu folder, the first no NAME.
    Q_INVOKABLE void fill(kvn::V1ImportModel* model, int count) const;
    Q_INVOKABLE void show_result(kvn::V1ImportModel* model, const QString& missing_folders, const QString& import_notes,
                                 const QString& file_manager, bool offer_menu_folder) const;
    Q_INVOKABLE void show_error(kvn::V1ImportModel* model, const QString& text) const;
};

}  // namespace kvn
