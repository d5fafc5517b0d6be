// Levels for the markup tests: a level's line and entry models built from a few numbers.
#include "level_fixture.h"

#include <QMetaProperty>
#include <QObject>
#include <QVariantMap>
#include <QVariantList>

#include <algorithm>
#include <memory>

#include "level_ui/level_models.h"
#include "level_ui/line_layout.h"

namespace kvn {


class LevelFixtureModels : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* lines READ lines CONSTANT)
    Q_PROPERTY(QObject* line_steps READ line_steps CONSTANT)
    Q_PROPERTY(QObject* rows READ rows CONSTANT)
    Q_PROPERTY(double lines_height READ lines_height CONSTANT)

public:
    LevelFixtureModels(LineLayout layout, std::vector<EntryRow> entries, QObject* parent)
        : QObject(parent), cell_(std::make_shared<LineLayoutCell>(LineLayoutCell{std::move(layout)})),
          lines_(cell_), steps_(cell_) {
        rows_.reset_rows(std::move(entries));
    }
    QObject* lines() { return &lines_; }
    QObject* line_steps() { return &steps_; }
    QObject* rows() { return &rows_; }
    double lines_height() const { return layout_lines_height(cell_->layout); }

    // Sets the named fields of entry `row`.
    Q_INVOKABLE void set_row(int row, const QVariantMap& fields) {
        if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
        EntryRow entry = rows_.at(static_cast<std::size_t>(row));
        const QMetaObject& meta = EntryRow::staticMetaObject;
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const int index = meta.indexOfProperty(it.key().toUtf8().constData());
            if (index >= 0) meta.property(index).writeOnGadget(&entry, it.value());
        }
        rows_.set_row(static_cast<std::size_t>(row), std::move(entry));
    }

private:
    std::shared_ptr<LineLayoutCell> cell_;
    LinesModel lines_;
    LineStepsModel steps_;
    EntryRowModel rows_;
};

class LevelFixture : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // `count` entries named "Eintrag <i>"; rows listed in `folders` are folders, in
    // `separators` unlabelled separators (a one-column level then keeps its lines one by one).
    // `per_line` above 1 lays the entries out row-wise in a grid.
    Q_INVOKABLE QObject* level(int count, double row_height, const QVariantList& folders = {},
                               const QVariantList& separators = {}, int per_line = 1) {
        std::vector<EntryRow> entries(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) entries[static_cast<std::size_t>(i)].name = QStringLiteral("Eintrag %1").arg(i);
        for (const QVariant& row : folders) {
            entries[row.toUInt()].is_folder = true;
            entries[row.toUInt()].submenu = true;
        }
        for (const QVariant& row : separators) {
            entries[row.toUInt()].separator = true;
            entries[row.toUInt()].name.clear();
        }
        LineLayout layout = NoLines{};
        if (!separators.isEmpty()) {
            const auto is_separator = [&](std::size_t i) { return entries[i].separator; };
            const auto labelled = [&](std::size_t i) { return !entries[i].name.isEmpty(); };
            StoredLines stored = build_stored_lines(entries.size(), 1, static_cast<float>(row_height), is_separator, labelled);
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
};


QObject* new_level_fixture(QObject* parent) { return new LevelFixture(parent); }

}  // namespace kvn

#include "level_fixture.moc"
