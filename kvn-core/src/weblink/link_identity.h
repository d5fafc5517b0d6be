#pragma once

// When two web addresses are the same link, what a new link file is called, start pages,
// page links made absolute and the site of an address.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kvn {

std::string strip_tracking_parameters(std::string_view url);
std::optional<std::string> link_compare_key(std::string_view url);
bool same_link(std::string_view a, std::string_view b);

inline constexpr std::size_t link_name_max_chars = 80;
// A file name holds 255 bytes, and the name may get " 999.url" after it.
inline constexpr std::size_t link_name_max_bytes = 247;
std::string file_name_from_text(std::string_view text);
bool is_reserved_device_name(std::string_view name);

bool is_home_page_url(std::string_view url);
std::optional<std::string> resolve_page_link(std::string_view page_url, std::string_view link);

struct UrlSite {
    std::string host;  // ASCII, as host_to_ascii gives it
    std::uint16_t port = 0;
    bool operator==(const UrlSite&) const = default;
};
std::optional<UrlSite> site_of_url(std::string_view url);
std::optional<std::string> site_root_url(std::string_view url);

}  // namespace kvn
