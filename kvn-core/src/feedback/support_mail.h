#pragma once

// The support e-mail: a "mailto:" link to the maker's support address with the product in the
// subject and four questions, the product and the system in the body.

#include <string>
#include <string_view>
#include <vector>

#include "report/report_event.h"

namespace kvn {

// Line feeds become CR LF; every byte but ASCII letters, digits and "-._~" becomes %XX.
std::string mail_link_encode(std::string_view text);

// "mailto:<address>?subject=Korvelin%203.2.8&body=…" with the questions in the UI language.
std::string support_mail_link(std::string_view address, const std::vector<std::string>& questions, const OsRelease& os);

}  // namespace kvn
