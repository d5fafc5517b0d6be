#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

// What kind of preview a path gets. Folder is never produced by the text readers.
enum class PreviewKind : std::uint8_t { Folder = 0, Picture, Text, Pdf, Audio, Video, Archive, Program, Other };

enum class Utf16ByteOrder { LittleEndian, BigEndian };

inline constexpr std::size_t preview_read_limit = 1048576;  // the text head: first MiB of a file
inline constexpr std::size_t preview_kind_head_bytes = 8192;
inline constexpr std::size_t preview_plain_columns = 10000;  // plain text and Markdown
inline constexpr std::size_t preview_code_columns = 2000;    // code and JSON
inline constexpr std::size_t preview_cell_columns = 60;
inline constexpr std::size_t preview_table_max_rows = 1000;
inline constexpr std::size_t preview_table_max_line_columns = 2000;
inline constexpr std::size_t json_reformat_line_chars = 160;
inline constexpr std::size_t json_max_indent_levels = 16;
inline constexpr std::size_t json_max_output_bytes = 4194303;

// The first bytes of a file and whether more followed (or the read failed part way).
struct TextHead {
    std::string bytes;
    bool cut = false;
};

// Reads at most `limit` bytes of a regular file, never the whole of a larger one. Nothing
// for what cannot be opened or is no regular file (a pipe would block).
std::optional<TextHead> read_preview_head(const std::filesystem::path& path, std::size_t limit = preview_read_limit);

// `extension` without the dot, lower-cased by the caller; `head` the first 8 KiB, if read.
PreviewKind preview_kind_of_extension(std::string_view extension, std::optional<std::string_view> head);
PreviewKind preview_kind_of_head(std::optional<std::string_view> head);

// UTF-16 without byte-order mark, recognised by its zero bytes.
std::optional<Utf16ByteOrder> text_encoding_guess(std::string_view bytes);

// The head as UTF-8, whatever its encoding (UTF-8, UTF-16, Windows-1252). Nothing when it
// holds zero bytes that are not UTF-16: the file is not text. A head beyond the read limit
// is cut to it.
std::optional<std::string> decode_preview_text(std::string_view head, bool cut);
// With `cut`, an incomplete sequence at the end is a sequence the read cut, and is dropped.
std::string decode_utf8_lossy(std::string_view bytes, bool cut);
std::string decode_utf16_lossy(std::string_view bytes, bool cut, Utf16ByteOrder order);

// Display lines: breaks split, tabs expanded, control characters dropped, long lines cut
// with "…".
std::vector<std::string> preview_text_lines(std::string_view text, std::size_t max_columns);
// The columns a display line takes in a monospace font: a wide or fullwidth character (CJK,
// most emoji) takes two, every other character one.
std::size_t preview_line_columns(std::string_view line);

struct PreviewTable {
    std::vector<std::string> lines;
    bool truncated = false;  // stopped at the row limit while more text followed
};

using TableRows = std::vector<std::vector<std::string>>;

PreviewTable preview_table(std::string_view text);
std::vector<std::string> layout_table_rows(const TableRows& rows, std::size_t cell_columns);

// One-line JSON re-indented; nothing when the text is no JSON object or array, or already
// has short lines.
std::optional<std::string> json_pretty(std::string_view text);

}  // namespace kvn
