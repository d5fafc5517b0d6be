// libFuzzer target: any bytes as a file head through the text side of the preview: kind,
// decoding (cut and whole), display lines, tables and JSON, with their limits checked.
// Built by run_preview_fuzz.sh, never by CMake.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "preview/preview_text.h"
#include "text/utf8.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view head(reinterpret_cast<const char*>(data), size);
    (void)kvn::preview_kind_of_extension("", head.substr(0, kvn::preview_kind_head_bytes));
    (void)kvn::text_encoding_guess(head);
    for (bool cut : {false, true}) {
        const auto text = kvn::decode_preview_text(head, cut);
        if (!text) continue;
        check(kvn::is_valid_utf8(*text));
        for (const std::string& line : kvn::preview_text_lines(*text, 40)) {
            check(kvn::is_valid_utf8(line));
            check(line.find('\n') == std::string::npos);
            check(kvn::to_u32(line).size() <= 41);  // 40 columns and the ellipsis
        }
        const kvn::PreviewTable table = kvn::preview_table(*text);
        check(table.lines.size() <= kvn::preview_table_max_rows);
        for (const std::string& line : table.lines) check(kvn::is_valid_utf8(line));
        if (const auto json = kvn::json_pretty(*text)) {
            check(json->size() <= kvn::json_max_output_bytes + 4 + 2 * kvn::json_max_indent_levels + 1);
            check(kvn::is_valid_utf8(*json));
        }
    }
    return 0;
}
