/*
 * Loads position.toml into a Places record and brings changes back into the file. load_places
 * reads strictly first and turns to salvage_places when either the syntax or a value does not fit;
 * both ways end in the plausibility check. update_places_file loads afresh, changes a copy and
 * writes only if the two records differ, and queue_places_update runs the same steps as a save
 * job.
 */
#include "state/places_file.h"

#include <utility>

#include "config/save_queue.h"
#include "config/settings_file_write.h"
#include "config/settings_text.h"
#include "config/toml_lenient.h"
#include "config/toml_parse.h"
#include "log/log.h"
#include "state/places_write.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Both ends are included: 1048576 and -1048576 pass, 1048577 does not.
bool coordinate_ok(std::int32_t value) {
    return value >= -places_coordinate_limit && value <= places_coordinate_limit;
}

// Zero is refused as well, so the range is 1 to 32768.
bool size_ok(std::uint32_t value) { return value >= 1 && value <= places_size_limit; }

bool position_ok(const MenuPosition& position) { return coordinate_ok(position.x) && coordinate_ok(position.y); }

// A bad position or size discards the whole place, while a bad work area costs only the work area.
void check_window_place(std::optional<WindowPlace>& place) {
    if (!place) return;
    if (!coordinate_ok(place->x) || !coordinate_ok(place->y) || !size_ok(place->width) || !size_ok(place->height)) {
        place.reset();
    } else if (place->work && (!size_ok(place->work->width) || !size_ok(place->work->height))) {
        place->work.reset();
    }
}

// The record of a file that did not read as a whole: every entry that reads is kept.
Places salvage_places(std::string text, const std::string& error_text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    LenientToml lenient = parse_toml_lenient(text);
    toml::table accepted;
    // The problems found here join those of the lenient parser in one list, so the log line below
    // names both.
    salvage_places_values(lenient.table, accepted, lenient.problems);
    auto record = places_from_table(accepted);
    log_line("position.toml fehlerhaft ({}); nicht übernommen: {}", format_toml_error(error_text),
             format_skipped_keys(lenient.problems));
    // The accepted entries are read once more as a whole; should that fail, an empty record is the
    // last resort.
    return record ? std::move(*record) : Places{};
}

}  // namespace

fs::path places_file_path(const fs::path& config_path) {
    return config_path.parent_path() / "position.toml";
}

void drop_implausible_places(Places& places) {
    if (places.main_position && !position_ok(*places.main_position)) places.main_position.reset();
    std::erase_if(places.menus, [](const auto& entry) { return !position_ok(entry.second); });
    if (places.menu_size && (!size_ok(places.menu_size->width) || !size_ok(places.menu_size->height))) {
        places.menu_size.reset();
    }
    check_window_place(places.settings);
    check_window_place(places.feedback);
}

IoResult<Places> load_places(const fs::path& path) {
    // Without the wait, a change still in the queue would be missing from what is read.
    wait_for_pending_save(path);
    auto bytes = read_settings_file(path);
    if (!bytes) {
        // Only a missing file counts as empty. Any other read error is returned, which also keeps
        // update_places_file from replacing a file whose content it never saw.
        if (bytes.error().kind == IoErrorKind::not_found) return Places{};
        return std::unexpected(std::move(bytes.error()));
    }
    DecodedText decoded = decode_text_file(*bytes);

    Places places;
    auto parsed = parse_toml(decoded.text, path.string());
    if (parsed) {
        auto record = places_from_table(*parsed);
        if (record) {
            places = std::move(*record);
        } else {
            places = salvage_places(std::move(decoded.text), record.error().text());
        }
    } else {
        places = salvage_places(std::move(decoded.text), toml_parse_error_text(parsed.error()));
    }
    drop_implausible_places(places);
    return places;
}

IoResult<> update_places_file(const fs::path& path, const PlacesChange& change) {
    auto loaded = load_places(path);
    if (!loaded) return std::unexpected(std::move(loaded.error()));
    Places changed = clone_places(*loaded);
    change(changed);
    // The comparison is with the record after the plausibility check, so places dropped on loading
    // leave the file only when some other change is written.
    if (places_eq(changed, *loaded)) return {};

    auto text = write_places(changed);
    // Only paths are made text safe, so a feedback_email that cannot be written fails both times
    // and ends as the error below.
    if (!text) text = write_places(places_text_safe(changed));
    if (!text) return io_fail(IoErrorKind::other, text.error());
    return write_config_file(path, *text);
}

void queue_places_update(const fs::path& path, PlacesChange change, std::string_view failure_line) {
    // The job owns copies of the path, the change and the failure line, as it may run after the
    // caller's arguments are gone. Whatever the change refers to must live until then.
    queue_save(
        path,
        [path, change = std::move(change), failure_line = std::string(failure_line)]() -> IoResult<> {
            auto result = update_places_file(path, change);
            if (!result) log_line(fmt::runtime(failure_line), path.string(), result.error().message);
            return result;
        },
        [] {});
}

}  // namespace kvn
