#pragma once

#include <string>
#include <string_view>

namespace kvn {

// The plain text of an HTML mail body: tags, comments and invisible elements dropped, blocks
// as paragraph breaks, list items as bullet lines, white space collapsed, a fixed set of
// entities decoded. One forward scan, not a parser. The result is plain text and must be
// shown as such: a decoded "&lt;img ...&gt;" is text, never markup to be loaded.
std::string html_to_text(std::string_view html);

}  // namespace kvn
