/*
 * Turns found settings files into rows of text for the import window's list and holds the state
 * that window shows. The setters store first and signal afterwards, so a slot reads the new
 * values, and a call that changes nothing stays silent.
 */
#include "v1_offer/v1_import_model.h"

#include "log/log.h"
#include "text/utf8.h"

namespace kvn {

namespace {

enum V1FileRole : int { v1_name_role = Qt::UserRole + 1, v1_date_role, v1_path_role, v1_menu_folder_role };

}  // namespace

V1FileRow v1_file_row(const FoundV1File& file) {
    // The time text is cut to its first ten characters, the day. The path is a lossy text for
    // display and may differ from the real one, so files are not to be opened by it.
    return V1FileRow{QString::fromStdString(file.name),
                     QString::fromStdString(utc_time_text(file.modified.seconds).substr(0, 10)),
                     QString::fromStdString(lossy_utf8(file.path.native())), QString::fromStdString(file.menu_folder)};
}

QVariant V1FileRows::data(const QModelIndex& index, int role) const {
    const V1FileRow* found = row_at(index);
    if (!found) return {};
    const V1FileRow& row = *found;
    switch (role) {
        case v1_name_role: return row.name;
        case v1_date_role: return row.date;
        case v1_path_role: return row.path;
        case v1_menu_folder_role: return row.menu_folder;
        default: return {};
    }
}

QHash<int, QByteArray> V1FileRows::roleNames() const {
    // The markup reads a row by these names; each role here needs its case in data().
    return {{v1_name_role, "name"}, {v1_date_role, "date"}, {v1_path_role, "path"}, {v1_menu_folder_role, "menu_folder"}};
}

void V1ImportModel::set_rows(std::vector<V1FileRow> rows) {
    const int before = found_count();
    rows_.set_rows(std::move(rows));
    // Three rows replaced by three others give no signal here, since only the count is compared.
    if (found_count() != before) Q_EMIT found_count_changed();
}

// The index is stored unchecked, so a reader must test it against the rows.
void V1ImportModel::set_current_file(int index) {
    if (current_file_ == index) return;
    current_file_ = index;
    Q_EMIT current_file_changed();
}

void V1ImportModel::set_result(const QString& missing_folders, const QString& import_notes, const QString& file_manager,
                               bool offer_menu_folder) {
    if (missing_folders_ == missing_folders && import_notes_ == import_notes && file_manager_ == file_manager &&
        offer_menu_folder_ == offer_menu_folder) {
        return;
    }
    missing_folders_ = missing_folders;
    import_notes_ = import_notes;
    file_manager_ = file_manager;
    offer_menu_folder_ = offer_menu_folder;
    // One signal for all four values, sent once they agree with each other.
    Q_EMIT result_changed();
}

void V1ImportModel::set_error_text(const QString& text) {
    if (error_text_ == text) return;
    error_text_ = text;
    Q_EMIT error_text_changed();
}

}  // namespace kvn
