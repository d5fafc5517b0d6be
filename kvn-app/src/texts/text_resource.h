#pragma once
// The compiled text resource: generated at build time from ui/texts/*.po.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kvn {

// Offsets of the 28 zlib chunks in `text_blob`; entry n+1 ends chunk n.
extern const std::array<std::uint64_t, 29> text_offsets;
extern const std::span<const unsigned char> text_blob;

// One language's forms of a plural text; no forms means the language has none.
struct PluralColumn {
    const char* const* forms = nullptr;
    std::size_t count = 0;
};

struct PluralText {
    std::array<PluralColumn, 28> columns;
};

extern const PluralText plural_copied_hint;
extern const PluralText plural_cut_hint;
extern const PluralText plural_trash_confirm;
extern const PluralText plural_trash_failed;
extern const PluralText plural_in_trash;
extern const PluralText plural_same_content;
extern const PluralText plural_already_there;
extern const PluralText plural_copy_or_move;
extern const PluralText plural_folders;
extern const PluralText plural_files;
extern const PluralText plural_matches;
extern const PluralText plural_entries;
extern const PluralText plural_paste_failed;
extern const PluralText plural_drop_failed;
extern const PluralText plural_undo_failed;

}  // namespace kvn
