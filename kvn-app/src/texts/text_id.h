#pragma once
// One text of the catalogue. The ids are generated from the catalogue into "texts/text_ids.h"
// (kvn::txt::level_loading, …); the constructor is explicit, so a bare number never passes
// for a text.
#include <cstdint>

namespace kvn {

struct TextId {
    constexpr explicit TextId(std::uint32_t text_number) : number(text_number) {}
    friend constexpr bool operator==(TextId, TextId) = default;

    std::uint32_t number;
};

}  // namespace kvn
