#pragma once
// Levels for the markup tests, exposed to them as `levelFixture`.
class QObject;

namespace kvn {

// An object whose `level(count, row_height, folders, separators, per_line)` builds a level's
// line and entry models.
QObject* new_level_fixture(QObject* parent);

}  // namespace kvn
