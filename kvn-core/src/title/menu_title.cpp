/*
 * Builds the header titles for a path, from the full breadcrumb down to the last name. The deepest
 * known root at or above the path replaces its leading components with one name. The remaining
 * components follow, and shorter forms are made by eliding the middle. Names pass through
 * lossy_utf8, so the titles are valid UTF-8 even for odd file names.
 */
#include "title/menu_title.h"

#include <cstdlib>
#include <optional>

#include "lib/home_folder.h"
#include "lib/path_key.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSeparator = " \u203A ";
constexpr std::string_view kEllipsis = "\u2026";

bool is_normal_component(const fs::path& part) {
    const std::string& text = part.native();
    return !text.empty() && text != "/" && text != "." && text != "..";
}

// Counts a leading "/" as a component too. components_after skips by the same count, so both must
// treat parts alike, including leaving out the empty part that a trailing slash produces.
std::size_t component_count(const PathKey& key) {
    std::size_t count = 0;
    for (const fs::path& part : key.path())
        if (!part.empty()) ++count;
    return count;
}

// The components of `path` after the first `skip` ones (by PathKey's normal form).
fs::path components_after(const PathKey& key, std::size_t skip) {
    fs::path rest;
    std::size_t index = 0;
    for (const fs::path& part : key.path()) {
        if (part.empty()) continue;
        if (index++ >= skip) rest /= part;
    }
    return rest;
}

std::string join(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) out += kSeparator;
        out += parts[i];
    }
    return out;
}

}  // namespace

std::vector<TitleRoot> home_title_roots() {
    const auto home = home_from_environment();
    if (!home) return {};
    const fs::path& path = *home;
    std::optional<std::string> last;
    // Overwritten on each round, so the last real name stays: "/home/anna/" gives "anna". A home
    // of "/" has none and yields no root.
    for (const fs::path& part : path)
        if (is_normal_component(part)) last = lossy_utf8(part.native());
    if (!last) return {};
    return {TitleRoot{path, *last}};
}

std::vector<std::string> menu_title_for_path(const fs::path& path, const std::vector<TitleRoot>& roots) {
    const PathKey key(path);
    const TitleRoot* root = nullptr;
    std::size_t root_depth = 0;
    for (const TitleRoot& candidate : roots) {
        const PathKey root_key(candidate.path);
        if (root_key.empty() || !key.is_at_or_below(root_key)) continue;
        const std::size_t depth = component_count(root_key);
        // The deepest root wins; of equally deep ones the last.
        if (root == nullptr || depth >= root_depth) {
            // Points into the caller's vector, which outlives this use. The root_key above is a
            // temporary of the loop, hence the depth is kept separately.
            root = &candidate;
            root_depth = depth;
        }
    }

    std::vector<std::string> parts;
    fs::path rest;
    if (root != nullptr) {
        parts.push_back(root->name);
        rest = components_after(key, root_depth);
    } else {
        const PathKey volumes("/Volumes");
        // A path below "/Volumes" drops that prefix and starts with the volume's name; any other
        // path keeps all its components.
        rest = key.is_at_or_below(volumes) ? components_after(key, component_count(volumes)) : path;
    }
    for (const fs::path& part : rest)
        if (is_normal_component(part)) parts.push_back(lossy_utf8(part.native()));
    // The path "/" leaves no parts, for example. Returning its text keeps the result from being
    // empty, which callers may rely on.
    if (parts.empty()) return {lossy_utf8(path.native())};

    const std::size_t n = parts.size();
    std::vector<std::string> candidates{join(parts, 0, n)};
    if (n >= 3) {
        // Keeps the first part and the last k. At most n - 2 are kept at the end, so the ellipsis
        // stands for at least one part: five parts give k = 3, 2, 1, three parts just k = 1. The
        // unsigned k stops at 0 and never wraps.
        for (std::size_t k = std::min<std::size_t>(3, n - 2); k >= 1; --k) {
            std::string elided = parts.front();
            elided += kSeparator;
            elided += kEllipsis;
            elided += kSeparator;
            elided += join(parts, n - k, n);
            candidates.push_back(std::move(elided));
        }
    }
    // With a single part the full form is already the last name and would appear twice.
    if (n >= 2) candidates.push_back(parts.back());
    return candidates;
}

}  // namespace kvn
