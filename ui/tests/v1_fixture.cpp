/*
 * Feeds made-up rows, results and error texts to an import model through its setters; a null model
 * is ignored. fill() builds the whole list before handing it over in one call, and a count of zero
 * or less sets an empty list.
 */
#include "v1_fixture.h"

#include <vector>

#include "v1_offer/v1_import_model.h"

namespace kvn {

void V1ImportFixture::fill(V1ImportModel* model, int count) const {
    if (!model) return;
    std::vector<V1FileRow> rows;
    for (int i = 0; i < count; ++i) {
        V1FileRow row;
        row.name = i == 0 ? QString() : QStringLiteral("PC%1").arg(i);
        // The day is padded to two digits: i = 0 gives 2021-03-01; real dates need count <= 31.
        row.date = QStringLiteral("2021-03-%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        row.path = QStringLiteral("/home/alice/Dropbox/Apps/Korvelin %1/user%2.config").arg(i).arg(i == 0 ? "" : "-PC");
        row.menu_folder = i % 2 == 0 ? QStringLiteral("C:\\Users\\alice\\Dropbox\\Menü %1").arg(i) : QString();
        rows.push_back(row);
    }
    model->set_rows(std::move(rows));
}

void V1ImportFixture::show_result(V1ImportModel* model, const QString& missing_folders, const QString& import_notes,
                                  const QString& file_manager, bool offer_menu_folder) const {
    if (model) model->set_result(missing_folders, import_notes, file_manager, offer_menu_folder);
}

void V1ImportFixture::show_error(V1ImportModel* model, const QString& text) const {
    if (model) model->set_error_text(text);
}

}  // namespace kvn
