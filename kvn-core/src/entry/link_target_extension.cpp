/*
 * Yields the lower-cased file extension behind a link-like entry. The entry overload hands its
 * extension and stored target to the main one, which takes the text after the last dot, repairs
 * its UTF-8 and lower-cases it through ICU.
 */
#include "entry/link_target_extension.h"

#include "entry/menu_entry.h"
#include "lib/parent_name.h"
#include "text/utf8.h"

#include <unicode/ucasemap.h>

#include <memory>

namespace kvn {

namespace {

std::string lower_case(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status), ucasemap_close);
    if (U_FAILURE(status)) return text;
    // Lower-casing can lengthen UTF-8: U+0130 takes two bytes and becomes three. A result that did
    // not fit would set a failure status, and the text would come back unchanged.
    std::string out(text.size() * 3 + 4, '\0');
    const int32_t length = ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                                                static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) return text;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

}  // namespace

std::optional<std::string> link_target_extension(std::string_view extension,
                                                 const std::optional<std::filesystem::path>& link_target) {
    if (!link_target || (extension != "lnk" && extension != "desktop")) return std::nullopt;
    const auto name = last_normal_component(link_target->native());
    if (!name) return std::nullopt;
    const auto dot = name->rfind('.');
    // ".profile" has no extension, "a.tar.GZ" gives "gz", and "a." gives an empty string rather
    // than none.
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return lower_case(lossy_utf8(name->substr(dot + 1)));
}

std::optional<std::string> link_target_extension(const MenuEntry& entry) {
    if (!entry.extras) return std::nullopt;
    return link_target_extension(entry.extension, entry.extras->link_target);
}

}  // namespace kvn
