#pragma once

// What the version-1 import window and the look window show, and what leaves them: each
// window's root takes its model as the required `view`. The window writes only the chosen
// row; everything else is written by the logic (v1_questions.h).

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <vector>

#include "level_ui/row_list.h"
#include "v1import/v1_search.h"

namespace kvn {

// One found settings file as the list shows it.
struct V1FileRow {
    QString name;  // NAME of "user-NAME.config"; empty for "user.config"
    QString date;  // the modification day in UTC, YYYY-MM-DD
    QString path;
    QString menu_folder;

    bool operator==(const V1FileRow&) const = default;
};

V1FileRow v1_file_row(const FoundV1File& file);

// Roles: name, date, path, menu_folder.
class V1FileRows : public QAbstractListModel, public RowList<V1FileRow> {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override { return row_count(parent); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void set_rows(std::vector<V1FileRow> rows) { replace_rows(*this, std::move(rows)); }

private:
    friend class RowList<V1FileRow>;
};

class V1ImportModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QAbstractItemModel* found_files READ found_files CONSTANT)
    Q_PROPERTY(int found_count READ found_count NOTIFY found_count_changed)
    // The chosen row; the list writes it.
    Q_PROPERTY(int current_file READ current_file WRITE set_current_file NOTIFY current_file_changed)
    // The result of an import: folders not found here, one per line; notes on what did not
    // come along, one per line; the file manager that the file sets and the program would start.
    Q_PROPERTY(QString missing_folders READ missing_folders NOTIFY result_changed)
    Q_PROPERTY(QString import_notes READ import_notes NOTIFY result_changed)
    Q_PROPERTY(QString file_manager READ file_manager NOTIFY result_changed)
    Q_PROPERTY(bool offer_menu_folder READ offer_menu_folder NOTIFY result_changed)
    Q_PROPERTY(bool showing_result READ showing_result NOTIFY result_changed)
    Q_PROPERTY(QString error_text READ error_text NOTIFY error_text_changed)

public:
    using QObject::QObject;

    QAbstractItemModel* found_files() { return &rows_; }
    V1FileRows& rows() { return rows_; }
    int found_count() const { return static_cast<int>(rows_.rows().size()); }
    void set_rows(std::vector<V1FileRow> rows);

    int current_file() const { return current_file_; }
    void set_current_file(int index);

    QString missing_folders() const { return missing_folders_; }
    QString import_notes() const { return import_notes_; }
    QString file_manager() const { return file_manager_; }
    bool offer_menu_folder() const { return offer_menu_folder_; }
    bool showing_result() const {
        return !missing_folders_.isEmpty() || !import_notes_.isEmpty() || !file_manager_.isEmpty();
    }
    void set_result(const QString& missing_folders, const QString& import_notes, const QString& file_manager,
                    bool offer_menu_folder);
    void clear_result() { set_result({}, {}, {}, false); }

    QString error_text() const { return error_text_; }
    void set_error_text(const QString& text);

    // Escape in a question face.
    Q_INVOKABLE void request_close() { Q_EMIT close_wanted(); }
    Q_INVOKABLE void choose_file() { Q_EMIT choose_file_clicked(); }
    Q_INVOKABLE void choose_menu_folder() { Q_EMIT choose_menu_folder_clicked(); }
    // "Abbrechen", "Nicht übernehmen", "Nein", or Escape while a result shows.
    Q_INVOKABLE void decline() { Q_EMIT decline_clicked(); }
    // "Übernehmen", Return or a double click in the list.
    Q_INVOKABLE void accept() { Q_EMIT accept_clicked(); }
    // The window system's close, or the close that request_close asks for.
    Q_INVOKABLE void window_closing() { Q_EMIT closing(); }

Q_SIGNALS:
    void found_count_changed();
    void current_file_changed();
    void result_changed();
    void error_text_changed();

    void close_wanted();
    void choose_file_clicked();
    void choose_menu_folder_clicked();
    void decline_clicked();
    void accept_clicked();
    void closing();

private:
    V1FileRows rows_;
    int current_file_ = 0;
    QString missing_folders_;
    QString import_notes_;
    QString file_manager_;
    bool offer_menu_folder_ = false;
    QString error_text_;
};

class V1LookModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    Q_INVOKABLE void keep_new_look() { Q_EMIT keep_new_look_clicked(); }
    Q_INVOKABLE void look_like_v1() { Q_EMIT look_like_v1_clicked(); }
    Q_INVOKABLE void window_closing() { Q_EMIT closing(); }

Q_SIGNALS:
    void keep_new_look_clicked();
    void look_like_v1_clicked();
    void closing();
};

}  // namespace kvn
