#pragma once

// The three-way merge of the settings window's state into config.toml as it is on disk: what
// the window changed wins, what it left as it found it keeps the file's value.

#include "config/config.h"

#include <optional>

namespace kvn {

// `file` is the record on disk now, `base` what the window started from (the file as it last
// read or saved it), `window` the state it shows. Every key the window changed against `base`
// takes the window's value (an unset optional value is removed); every other key keeps the
// file's. Nothing when a record cannot become a table or the merged table no longer reads.
std::optional<Config> merge_settings(const Config& file, const Config& base, const Config& window);

}  // namespace kvn
