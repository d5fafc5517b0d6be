#pragma once

// Outside text (arguments, file contents) in a log line or on standard error: escaped, so it
// can neither end the line nor pose as a line of its own.

#include <string>
#include <string_view>

#include "text/utf8.h"

namespace kvn {

inline std::string escaped_for_log(std::string_view text) {
    std::string out;
    append_debug_escaped(out, text);
    return out;
}

inline std::string quoted_for_log(std::string_view text) {
    return '"' + escaped_for_log(text) + '"';
}

}  // namespace kvn
