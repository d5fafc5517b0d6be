#pragma once
// Levels for the markup tests: a level's line and entry models built from a few numbers, under
// the singleton `LevelFixture` of Korvelin.Testing (test_types.h).
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <vector>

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
    LevelFixtureModels(LineLayout layout, std::vector<EntryRow> entries, QObject* parent);
    QObject* lines() { return &lines_; }
    QObject* line_steps() { return &steps_; }
    QObject* rows() { return &rows_; }
    double lines_height() const;

    // Sets the named fields of entry `row`.
    Q_INVOKABLE void set_row(int row, const QVariantMap& fields);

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
    Q_INVOKABLE kvn::LevelFixtureModels* level(int count, double row_height, const QVariantList& folders = {},
                                               const QVariantList& separators = {}, int per_line = 1);
};

}  // namespace kvn
