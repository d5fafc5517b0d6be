#pragma once

// The update feeds: which package fits this installation, the signed checksum list of a feed
// (trusted only with a valid Ed25519 signature), the newest release in it, and versions.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "http/service_settings.h"
#include "lib/result.h"

namespace kvn {

// What an installation can take from a feed.
struct UpdateTarget {
    std::filesystem::path program_file;
    std::string platform = "linux";
    std::string arch = "x64";
    std::string kind;  // "AppImage" or "tar.gz"

    bool operator==(const UpdateTarget&) const = default;
};

// None when a component of the program file's path is "target" (a build folder). The kind is
// "AppImage" when the program file is the AppImage this program runs from.
std::optional<UpdateTarget> detect_update_target(const std::filesystem::path& program_file,
                                                 const std::optional<std::filesystem::path>& running_appimage);
std::optional<UpdateTarget> detect_update_target(const std::filesystem::path& program_file);

// One usable line of a checksum list.
struct ReleaseEntry {
    std::string version;
    std::string file_name;
    std::string digest;  // 64 lower-case hexadecimal digits

    bool operator==(const ReleaseEntry&) const = default;
};

// The parts of a version with trailing zero parts removed (3.2.0 equals 3.2); none when the
// text is no version.
using VersionNumber = std::vector<std::uint64_t>;
std::optional<VersionNumber> parse_version(std::string_view text);
// Both texts are versions and `a` is newer than `b`.
bool version_newer(std::string_view a, std::string_view b);

// `pattern` is the file-name ending, such as "-linux-x64.tar.gz".
std::optional<ReleaseEntry> parse_checksum_line(std::string_view pattern, std::string_view line);

// Where a check looks and what it trusts.
struct UpdateFeeds {
    std::optional<std::string> stable;  // ".../korvelin/updates/"
    std::optional<std::string> beta;    // ".../korvelin/beta/"
    std::string public_key;             // Base64 of the Ed25519 key
    std::string marker_line;            // signed in front of the checksum list
};
UpdateFeeds update_feeds(const Services& services);

// The feed holds no release for this target.
struct NoRelease {};
using FeedAnswer = std::variant<NoRelease, ReleaseEntry>;

// The newest entry of the feed for the target, after the signature of its checksum list
// verified; "Signatur der Prüfsummen ungültig", "Prüfsummen nicht lesbar" or a download error.
Result<FeedAnswer> fetch_signed_checksums(const UpdateTarget& target, std::string_view feed, const UpdateFeeds& feeds);

// Whether the signature (Base64 text of 64 bytes, white space around it ignored) signs the
// marker line followed by the list, with the key.
bool checksums_signed(std::string_view list, std::string_view signature_text, std::string_view public_key,
                      std::string_view marker_line);

// A found release with the feed it came from.
struct FeedRelease {
    std::string feed;
    ReleaseEntry entry;
};
// The newest element newer than `above` (the running version unless given); between equal
// versions the first.
std::optional<FeedRelease> newest_release(const std::vector<FeedRelease>& releases);
std::optional<FeedRelease> newest_release(const std::vector<FeedRelease>& releases, std::string_view above);

// What a release must be newer than to be offered or installed: the running version, or the
// version the program file carries when one newer than that was put there from outside while
// this program runs (a package upgrade), so that no older release replaces it.
std::string update_bar(const UpdateTarget& target);

// The newest version newer than the running one in the stable feed (and the pre-release feed
// when wanted); a feed that fails is skipped.
std::optional<std::string> lookup_newer_version(const UpdateTarget& target, bool prereleases, const UpdateFeeds& feeds);

// The newest version newer than the running one that a look at the feeds found in this run,
// installed or not; kept in memory only, so the UI thread may ask.
void remember_newer_version(const std::string& version);
std::optional<std::string> known_newer_version();
// Back to nothing known: the feeds offer nothing newer any more.
void forget_newer_version();

// The SHA-256 digest as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace kvn
