#pragma once

// Site icons of web links: the candidates a page offers, in the order they are tried, their
// conversion to ICO, and the choice of the menu folder that keeps a copy of them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "icons/site_fetch.h"
#include "weblink/site_download.h"

namespace kvn {

struct LinkIconRoot;



// The icon links in the page's head, best first, then /favicon.ico, then the two services
// (only for a host name with a dot whose last label is not all digits). `landed_url`: where
// the fetch of the page ended after redirects (empty: the page's own address).
std::vector<std::string> site_icon_addresses(const std::string& page_url, std::string_view page_text,
                                             const SiteIconServices& services = {},
                                             const std::string& landed_url = {});

struct SiteIcon {
    std::string ico;
    bool from_service = false;
};

// The first address whose answer converts to ICO. `fetch` gives an address's body.
std::optional<SiteIcon> find_site_icon(const std::string& page_url, std::string_view page_text,
                                       const std::function<std::optional<std::string>(const std::string&)>& fetch,
                                       const SiteIconServices& services = {},
                                       const std::string& landed_url = {});

// The menu folder whose hidden link-icon folder keeps icons for links in `folder`: the
// deepest menu folder holding it (the later one on a tie), else the first menu; none when
// that menu keeps no link icons or there are no menus.
std::optional<std::filesystem::path> link_icon_menu_folder(const std::vector<LinkIconRoot>& roots,
                                                           const std::filesystem::path& folder);

}  // namespace kvn
