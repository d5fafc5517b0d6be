// The installed TOML library is built with exceptions, so its parser is only reachable
// through the throwing interface: this file (kept out of unity batches) uses that interface
// and turns the exception into a value at once.
#ifdef TOMLPLUSPLUS_H
#error "the TOML library must be included here first, with exceptions on"
#endif
#undef TOML_EXCEPTIONS
#define TOML_EXCEPTIONS 1
#include <toml++/toml.h>

#include "config/toml_parse.h"

#include <fmt/format.h>

#include "config/toml_guard.h"

namespace kvn {

namespace {

std::string letter_text(char32_t letter) {
    std::string out;
    if (letter < 0x800) {
        out += static_cast<char>(0xC0 | (letter >> 6));
    } else {
        out += static_cast<char>(0xE0 | (letter >> 12));
        out += static_cast<char>(0x80 | ((letter >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (letter & 0x3F));
    return out;
}

}  // namespace

std::expected<toml::table, TomlParseError> parse_toml(std::string_view text, std::string_view source_path) {
    const GuardedToml guarded = guard_toml_text(text);
    try {
        return toml::parse(guarded.text ? std::string_view(*guarded.text) : text, source_path);
    } catch (const toml::parse_error& error) {
        const toml::source_position& begin = error.source().begin;
        const std::uint32_t column = original_toml_column(guarded, begin.line, begin.column);
        for (const TomlGuardMark& mark : guarded.rejected) {
            if (mark.line == begin.line && mark.column == column) {
                return std::unexpected(TomlParseError{
                    fmt::format("unexpected character '{}' (U+{:04X})", letter_text(mark.letter),
                                static_cast<std::uint32_t>(mark.letter)),
                    begin.line, column});
            }
        }
        return std::unexpected(TomlParseError{std::string(error.description()), begin.line, column});
    } catch (const std::exception& error) {
        return std::unexpected(TomlParseError{error.what(), 0, 0});
    }
}

}  // namespace kvn
