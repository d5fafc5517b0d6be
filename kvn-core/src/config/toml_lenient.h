#pragma once

// Reading a TOML text that a crash, an editor or a hand may have damaged, and the one-line
// report of what had to be left out.

#include <toml++/toml.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

struct LenientToml {
    toml::table table;
    // One item per dropped line („line“), or only "*" when nothing could be read.
    std::vector<std::string> problems;
};

// The bounds of one lenient parse; tests may lower them.
struct LenientLimits {
    std::uint64_t budget = 0x800000;        // bytes parsed, in all attempts together
    std::size_t free_candidates = 64;        // lines above the error tried without a question
    std::size_t max_candidates = 128;        // lines above the error tried at most
    std::size_t max_removed = 100;           // the last removal ends the attempt
};

// Parses `text`, dropping one at a time the line that keeps the rest from parsing. Never
// fails: at worst the table is empty and the list is "*".
LenientToml parse_toml_lenient(std::string_view text, const LenientLimits& limits = {});

// The first `max_chars` characters and "…" when the text is longer, else the text itself.
std::string shorten_text(std::string_view text, std::size_t max_chars);

// The first ten items, each cut to 60 characters and escaped for a log line, joined with ", ",
// and " … und N weitere" when there are more; empty for an empty list.
std::string format_skipped_keys(std::span<const std::string> items);

}  // namespace kvn
