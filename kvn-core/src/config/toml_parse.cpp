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

namespace kvn {

std::expected<toml::table, TomlParseError> parse_toml(std::string_view text, std::string_view source_path) {
    try {
        return toml::parse(text, source_path);
    } catch (const toml::parse_error& error) {
        const toml::source_position& begin = error.source().begin;
        return std::unexpected(TomlParseError{std::string(error.description()), begin.line, begin.column});
    } catch (const std::exception& error) {
        return std::unexpected(TomlParseError{error.what(), 0, 0});
    }
}

}  // namespace kvn
