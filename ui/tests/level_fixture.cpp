/*
 * Turns a few numbers into a level's entries and a line layout that agrees with them, then hands
 * both to the models the markup reads. level() picks one of three layouts: none, stored lines when
 * there are separators, or a grid. LevelFixtureModels keeps the layout in one shared cell for its
 * two line models, while the entries live in the row model.
 */
#include "level_fixture.h"

#include <QMetaProperty>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kvn {

// cell_ is declared before lines_ and steps_, so it exists when both copy the pointer; keep that
// member order.
LevelFixtureModels::LevelFixtureModels(LineLayout layout, std::vector<EntryRow> entries, QObject* parent)
    : QObject(parent), cell_(std::make_shared<LineLayoutCell>(LineLayoutCell{std::move(layout)})), lines_(cell_),
      steps_(cell_) {
    rows_.reset_rows(std::move(entries));
    lines_.show_rows(&rows_);
}

double LevelFixtureModels::lines_height() const { return layout_lines_height(cell_->layout); }

void LevelFixtureModels::set_row(int row, const QVariantMap& fields) {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
    // Edits a copy and passes it back through the model's set_row(). Fields not named keep their
    // values, and names EntryRow lacks are skipped silently.
    EntryRow entry = rows_.at(static_cast<std::size_t>(row));
    const QMetaObject& meta = EntryRow::staticMetaObject;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const int index = meta.indexOfProperty(it.key().toUtf8().constData());
        if (index >= 0) meta.property(index).writeOnGadget(&entry, it.value());
    }
    rows_.set_row(static_cast<std::size_t>(row), std::move(entry));
}

LevelFixtureModels* LevelFixture::level(int count, double row_height, const QVariantList& folders,
                                        const QVariantList& separators, int per_line) {
    std::vector<EntryRow> entries(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) entries[static_cast<std::size_t>(i)].name = QStringLiteral("Eintrag %1").arg(i);
    for (const QVariant& row : folders) {
        // Listed rows must be below `count`; they index the entries directly.
        entries[row.toUInt()].is_folder = true;
        entries[row.toUInt()].submenu = true;
    }
    for (const QVariant& row : separators) {
        entries[row.toUInt()].separator = true;
        entries[row.toUInt()].name.clear();
    }
    LineLayout layout = NoLines{};
    // Separators win over `per_line`: with any listed, the level has one column even if `per_line`
    // is 3.
    if (!separators.isEmpty()) {
        const auto is_separator = [&](std::size_t i) { return entries[i].separator; };
        const auto labelled = [&](std::size_t i) { return !entries[i].name.isEmpty(); };
        StoredLines stored =
            build_stored_lines(entries.size(), 1, static_cast<float>(row_height), is_separator, labelled);
        // Read the places before `stored` is moved into the layout.
        for (std::size_t i = 0; i < entries.size(); ++i) entries[i].line = static_cast<int>(stored.places[i].line);
        layout = std::move(stored);
    } else if (count > 0) {
        const auto per = static_cast<std::uint32_t>(std::max(per_line, 1));
        layout = GridLines{static_cast<std::uint32_t>(count), per, static_cast<float>(row_height)};
        for (int i = 0; i < count; ++i) {
            entries[static_cast<std::size_t>(i)].line = i / static_cast<int>(per);
            entries[static_cast<std::size_t>(i)].column = i % static_cast<int>(per);
        }
    }
    return new LevelFixtureModels(std::move(layout), std::move(entries), this);
}

}  // namespace kvn
