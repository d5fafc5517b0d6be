#pragma once

// Which copy of the program is which: the record a running instance tells a second start,
// and the version that every program file carries in its bytes so that a copy can be told
// without running it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kvn {

// This program's version, read from the version marker that is kept in the program file.
std::string_view program_version();

// The key in front of the version inside every program file: "Korvelin-Version=3.2.8;".
inline constexpr std::string_view version_marker_key = "Korvelin-Version=";

// One installation of the program.
struct Install {
    std::optional<std::string> exe;  // the program file's path as text; none when unknown
    bool store = false;              // the store edition, else the download edition
    std::string version;

    bool operator==(const Install&) const = default;
};

// The running program: the program file's path, the download edition, this version.
Install current_install();

// "download 3.2.8 /home/anna/.local/bin/korvelin" (the path last: it may hold spaces).
std::string install_text(const Install& install);
// Install { exe: Some("…"), store: false, version: "3.2.8" }, for log lines.
std::string install_debug_text(const Install& install);
std::string install_debug_text(const std::optional<Install>& install);

// The record of a text form; none when the kind word or the version is not right.
std::optional<Install> parse_install_text(std::string_view text);

// The version in the first valid marker of a program file; none when it cannot be read or
// holds none.
std::optional<std::string> read_embedded_version(const std::filesystem::path& path);
// The same on bytes already read.
std::optional<std::string> find_embedded_version(std::string_view bytes);

// Names an installation in the message that another one is already running:
// "heruntergeladene Fassung 3.2.8 (/pfad)" or "the downloaded edition 3.2.8 (/path)".
std::string describe_installation(bool german, const Install& install);

}  // namespace kvn
