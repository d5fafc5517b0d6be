/*
 * Finds out whether a signed update feed offers a newer release for this installation. A lookup
 * downloads each wanted feed's checksum list and signature, verifies them, picks the highest
 * version whose file name fits the target, and compares it with the bar from update_bar. The
 * checksum in the entry comes from the verified list. The newest version found is remembered for
 * the process behind a mutex, so lookups and readers may run on different threads. It is forgotten
 * when a lookup without failures finds nothing newer.
 */
#include "update/update_feed.h"

#include <sodium.h>

#include <algorithm>
#include <mutex>

#include "http/curl.h"
#include "lib/install.h"
#include "lib/program_file.h"
#include "lib/version.h"
#include "text/base64.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view running_version = KVN_VERSION;

// Guards known_version, which the remember, read and forget functions below access under this
// lock.
std::mutex known_version_mutex;
std::optional<std::string> known_version;

bool sodium_ready() {
    // The static runs sodium_init once, even with several threads arriving together. It returns 1
    // when the library was already set up, so success is any value from 0 up.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Splits at the first Unicode white space: the part before it, and the rest from it on.
std::pair<std::string_view, std::string_view> split_at_space(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t next = at;
        // The rest begins with the white space itself, so an empty rest tells the caller that
        // there was none.
        if (is_unicode_space(decode_utf8(text, next))) return {text.substr(0, at), text.substr(at)};
        at = next;
    }
    return {text, {}};
}

}  // namespace

std::optional<UpdateTarget> detect_update_target(const fs::path& program_file,
                                                 const std::optional<fs::path>& running_appimage) {
    for (const auto& part : program_file) {
        // Whole path components are compared, so "targets" does not match.
        if (part == "target") return std::nullopt;
    }
    UpdateTarget target;
    target.program_file = program_file;
    // The paths must be equal as written. The kind is also the file ending that
    // fetch_signed_checksums searches for.
    target.kind = running_appimage && *running_appimage == program_file ? "AppImage" : "tar.gz";
    return target;
}

std::optional<UpdateTarget> detect_update_target(const fs::path& program_file) {
    return detect_update_target(program_file, running_appimage_file());
}

std::optional<VersionNumber> parse_version(std::string_view text) {
    text = trim_unicode_space(text);
    if (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
    VersionNumber parts;
    while (true) {
        const auto dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        // Rejects empty text, "1..2" and "1.".
        if (part.empty()) return std::nullopt;
        std::uint64_t value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
            // Tested before multiplying, because unsigned arithmetic would wrap silently and turn
            // a huge number into a small version.
            if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
            value = value * 10 + digit;
        }
        parts.push_back(value);
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    while (parts.size() > 1 && parts.back() == 0) parts.pop_back();
    // Trailing zeros are gone by now, so "1.2.0" and "1.2" compare as equal; a lone 0 stays.
    return parts;
}

bool version_newer(std::string_view a, std::string_view b) {
    const auto x = parse_version(a);
    const auto y = parse_version(b);
    // Compares numbers, not text: 1.10 is newer than 1.9, and 1.2.1 newer than 1.2. If either side
    // cannot be parsed the answer is false, so false does not mean that `a` is older or equal.
    return x && y && std::lexicographical_compare(y->begin(), y->end(), x->begin(), x->end());
}

std::optional<ReleaseEntry> parse_checksum_line(std::string_view pattern, std::string_view line) {
    line = trim_unicode_space(line);
    auto [digest, rest] = split_at_space(line);
    if (rest.empty()) return std::nullopt;
    rest = trim_unicode_space(rest);
    while (rest.starts_with('*')) rest.remove_prefix(1);
    constexpr std::string_view product = "Korvelin-";
    // The prefix ends with a hyphen and the pattern may begin with one, so a name without a
    // version could satisfy both tests with the same hyphen. The length test rules that out and
    // keeps the subtraction below from wrapping.
    if (!rest.starts_with(product) || !rest.ends_with(pattern) || rest.size() < product.size() + pattern.size()) {
        return std::nullopt;
    }
    const std::string_view version = rest.substr(product.size(), rest.size() - product.size() - pattern.size());
    for (const char c : version) {
        // Stricter than parse_version, which would let a leading "v" through. With the pattern
        // "-linux-x64.tar.gz" the middle of a matching name must look like "1.4.2".
        if (c != '.' && (c < '0' || c > '9')) return std::nullopt;
    }
    if (digest.size() != 64 || !std::ranges::all_of(digest, is_hex_digit) || !parse_version(version)) {
        return std::nullopt;
    }
    ReleaseEntry entry{std::string(version), std::string(rest), std::string(digest)};
    // Lower case matches the form that sha256_hex produces, so the two can be compared as plain
    // strings.
    for (char& c : entry.digest) c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    return entry;
}

UpdateFeeds update_feeds(const Services& services) {
    UpdateFeeds feeds;
    // Without an update site both feeds stay unset, and lookup_newer_version passes over them.
    if (services.update_site) {
        feeds.stable = *services.update_site + "/korvelin/updates/";
        feeds.beta = *services.update_site + "/korvelin/beta/";
    }
    feeds.public_key = services.update_public_key;
    feeds.marker_line = services.update_marker_line;
    return feeds;
}

bool checksums_signed(std::string_view list, std::string_view signature_text, std::string_view public_key,
                      std::string_view marker_line) {
    if (!sodium_ready()) return false;
    const auto key = decode_base64(trim_unicode_space(public_key));
    // The length is tested first, because the libsodium calls read a fixed number of bytes from
    // the pointer.
    if (!key || key->size() != crypto_sign_PUBLICKEYBYTES ||
        crypto_core_ed25519_is_valid_point(reinterpret_cast<const unsigned char*>(key->data())) != 1) {
        return false;
    }
    // Bad bytes become U+FFFD here, which is outside the Base64 alphabet, so the decoding fails.
    const auto signature = decode_base64(trim_unicode_space(lossy_utf8(signature_text)));
    if (!signature || signature->size() != crypto_sign_BYTES) return false;
    // The signature covers the marker line directly followed by the raw list. Any change to
    // either, even a line end, makes verification fail.
    std::string message(marker_line);
    message += list;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->data()),
                                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                       reinterpret_cast<const unsigned char*>(key->data())) == 0;
}

Result<FeedAnswer> fetch_signed_checksums(const UpdateTarget& target, std::string_view feed, const UpdateFeeds& feeds) {
    const std::string base(feed);
    auto list = curl_download_args(base + "SHA256SUMS.txt", 1'000'000, 1800);
    if (!list) return fail(list.error());
    auto signature = curl_download_args(base + "SHA256SUMS.update.sig", 1'000, 1800);
    if (!signature) return fail(signature.error());
    // Nothing of the list is read before its signature verified.
    if (!checksums_signed(*list, *signature, feeds.public_key, feeds.marker_line)) {
        return fail("Signatur der Prüfsummen ungültig");
    }
    if (!is_valid_utf8(*list)) return fail("Prüfsummen nicht lesbar");
    const std::string pattern = "-" + target.platform + "-" + target.arch + "." + target.kind;
    std::optional<ReleaseEntry> kept;
    // A view into the downloaded list, which lives until the function returns. Entries copy their
    // strings and so may leave it.
    std::string_view rest = *list;
    while (true) {
        const auto end = rest.find('\n');
        if (auto entry = parse_checksum_line(pattern, rest.substr(0, end))) {
            // Lines for other files give no entry. Of equal versions the first stays, since
            // version_newer is false for them.
            if (!kept || version_newer(entry->version, kept->version)) kept = std::move(entry);
        }
        // Checked after the line was parsed, so a last line without a line feed still counts.
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    // A valid list without a fitting file is an answer, not an error. lookup_newer_version depends
    // on this difference when it decides whether to forget a version.
    if (!kept) return FeedAnswer{NoRelease{}};
    return FeedAnswer{std::move(*kept)};
}

std::optional<FeedRelease> newest_release(const std::vector<FeedRelease>& releases) {
    return newest_release(releases, running_version);
}

std::optional<FeedRelease> newest_release(const std::vector<FeedRelease>& releases, std::string_view above) {
    std::string bar(above);
    std::optional<FeedRelease> newest;
    for (const auto& release : releases) {
        // The bar rises with each hit, so one pass finds the highest version. On a tie the earlier
        // release wins, which is the stable feed in lookup_newer_version.
        if (version_newer(release.entry.version, bar)) {
            bar = release.entry.version;
            newest = release;
        }
    }
    return newest;
}

std::optional<std::string> lookup_newer_version(const UpdateTarget& target, bool prereleases, const UpdateFeeds& feeds) {
    std::vector<FeedRelease> found;
    bool all_answered = true;
    for (const auto* feed : {&feeds.stable, &feeds.beta}) {
        // Compares addresses, not contents, to recognise the beta feed.
        if (feed == &feeds.beta && !prereleases) break;
        // A feed that is not set does not count as a failure, so all_answered stays true.
        if (!*feed) continue;
        auto answer = fetch_signed_checksums(target, **feed, feeds);
        // One failing feed does not stop the other. It does prevent forgetting, since the missing
        // answer might have named the known version.
        if (!answer) all_answered = false;
        if (answer && std::holds_alternative<ReleaseEntry>(*answer)) {
            found.push_back({**feed, std::get<ReleaseEntry>(*answer)});
        }
    }
    const auto newest = newest_release(found, update_bar(target));
    if (!newest) {
        // Every feed said so: a release found earlier in this run was withdrawn.
        if (all_answered) forget_newer_version();
        return std::nullopt;
    }
    remember_newer_version(newest->entry.version);
    return newest->entry.version;
}

std::string update_bar(const UpdateTarget& target) {
    const auto installed = read_embedded_version(target.program_file);
    // The file on disk can be newer than the running program. With 1.4 running and 1.5 in the
    // file, a feed offering 1.5 has nothing new.
    if (installed && version_newer(*installed, running_version)) return *installed;
    return std::string(running_version);
}

void remember_newer_version(const std::string& version) {
    if (!version_newer(version, running_version)) return;
    const std::lock_guard lock(known_version_mutex);
    // The remembered version only rises here, so a slower lookup with an older result cannot lower
    // it.
    if (!known_version || version_newer(version, *known_version)) known_version = version;
}

std::optional<std::string> known_newer_version() {
    // The return value is copied while the lock is held, so the caller's string is independent of
    // later changes.
    const std::lock_guard lock(known_version_mutex);
    return known_version;
}

void forget_newer_version() {
    const std::lock_guard lock(known_version_mutex);
    known_version.reset();
}

std::string sha256_hex(std::string_view bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    sodium_ready();
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return encode_hex_lower(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

}  // namespace kvn
