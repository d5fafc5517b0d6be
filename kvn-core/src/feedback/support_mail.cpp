/*
 * Builds the mail link by putting the body together as plain text first and then encoding subject
 * and body separately, so that the separators between them stay literal.
 */
#include "feedback/support_mail.h"

#include "lib/version.h"

namespace kvn {

std::string mail_link_encode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // Unsigned, since a negative char would make the shift below index outside the digit
        // table. A "ü" in UTF-8 becomes %C3%BC.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "%0D%0A";
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                   c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string support_mail_link(std::string_view address, const std::vector<std::string>& questions, const OsRelease& os) {
    const std::string product = std::string("Korvelin ") + KVN_VERSION;
    std::string body;
    for (const auto& question : questions) body += question + "\n\n\n";
    body += "--\n" + product + "\n" + system_description(os) + "\n";
    // The address goes in unencoded, so it must already be valid inside a link.
    return "mailto:" + std::string(address) + "?subject=" + mail_link_encode(product) + "&body=" + mail_link_encode(body);
}

}  // namespace kvn
