#pragma once

// The formats files and links travel in between programs: what the program serves for its own
// copied files and how it reads what others copy or drop.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

// What the program offers on the clipboard: path bytes as given, and copy or cut.
struct ClipboardContent {
    std::vector<std::string> paths;
    bool cut = false;
};

// Files read from the clipboard; `owner_window` owned the selection when the read began.
struct ClipboardFiles {
    std::vector<std::filesystem::path> paths;
    bool cut = false;
    std::uint32_t owner_window = 0;
};

// What a read of the clipboard found: its files, else its text (UTF-8) when it offers some.
struct ClipboardRead {
    std::optional<ClipboardFiles> files;
    std::optional<std::string> text;
};

// Files (at least one), or else a web address with an optional title.
struct PastedContent {
    std::vector<std::filesystem::path> paths;
    std::optional<std::string> web_link;
    std::optional<std::string> title;
};

// Letters, digits and !$&'()*+,-./:=@_~ stay; every other byte becomes %XX.
std::string percent_encode_path(std::string_view path);

// The file formats the program serves.
enum class ServedFormat : std::uint8_t { gnome_copied_files, uri_list, kde_cut_selection, text };
// The bytes served in `format`; none when the content refuses it (a copy asked for the cut mark).
std::optional<std::string> served_clipboard_data(ServedFormat format, const ClipboardContent& content);

// Atoms in the host's byte order, one per complete group of four bytes.
std::vector<std::uint32_t> atoms_from_bytes(std::string_view bytes);
bool atom_list_contains(const std::vector<std::uint32_t>& atoms, std::uint32_t atom);

// A "copy"/"cut" list of file URIs as file managers exchange them; none when the first line is
// neither or no line names a local file.
std::optional<ClipboardFiles> decode_copied_files_list(std::string_view data);

// Pasted or dropped data of MIME type `type`: "text/uri-list" is a list, "text/x-moz-url" is
// UTF-16 address and title, anything else plain text whose first line counts.
std::optional<PastedContent> parse_clipboard_content(std::string_view type, std::string_view data);

}  // namespace kvn
