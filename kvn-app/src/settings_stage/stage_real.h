#pragma once
// The stage from the user's own folder: the first six shown entries of the menu folder, the
// first folder among them opened as the second level with four of its entries, and their
// summary. The listings come from the cache; nothing here reads the disk.
#include <QImage>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "entry/entry_list.h"
#include "settings_stage/stage_sample.h"

namespace kvn {

// An entry's icon key, and its picture when the menu's icon cache holds it (null while it
// loads: the lookup has asked for it then).
struct StageEntryIcon {
    std::string key;
    QImage picture;
};

// The menu's icons for the rows of real entries.
class StageIcons {
public:
    virtual ~StageIcons() = default;
    // The entry's icon from the menu's icon cache; one missing is asked for.
    virtual StageEntryIcon entry_icon(const MenuEntry& entry) const = 0;
};

// The entries a level shows of a listing: those whose link target answered, without dividers.
std::vector<const MenuEntry*> shown_stage_entries(const EntryList& listing);

// Whether the entry is one of the selected additional folder's sample rows.
bool is_extra_folder_entry(const StageContext& context, const MenuEntry& entry);

// Which of the first six shown entries opens as the second level: the first folder that is
// not one of the additional folder's, else the first folder; nothing without a folder.
std::optional<std::size_t> opened_stage_entry(const StageContext& context, const std::vector<const MenuEntry*>& shown);

// The row of a real entry; the key of an icon still loading goes to `waiting` when given.
StageRow stage_row_for_entry(const Config& config, const MenuEntry& entry, std::int32_t index, std::int32_t state,
                             const StageIcons& icons, std::vector<std::string>* waiting = nullptr);

// Both levels from the listings, with the keys of the icons they wait for; `opened` is the
// opened entry's place among `first`.
StageBuild real_folder_stage(const StageContext& context, const std::vector<const MenuEntry*>& first,
                             std::size_t opened, const std::vector<const MenuEntry*>& second,
                             const StageIcons& icons);

}  // namespace kvn
