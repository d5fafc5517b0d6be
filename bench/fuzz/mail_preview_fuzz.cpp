// libFuzzer target: any bytes as a stored e-mail message, through the whole reader and the
// HTML conversion on its own. Every text that comes out must be valid UTF-8. Built by
// run_preview_fuzz_b.sh, never by CMake.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "preview/mail_html.h"
#include "preview/mail_reader.h"
#include "text/utf8.h"

namespace {

void must_be_utf8(std::string_view text) {
    if (!kvn::is_valid_utf8(text)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const kvn::MailContent mail = kvn::mail_preview(bytes);
    for (const std::string_view text : {std::string_view(mail.from), std::string_view(mail.to), std::string_view(mail.cc),
                                        std::string_view(mail.subject), std::string_view(mail.body)}) {
        must_be_utf8(text);
    }
    for (const std::string& name : mail.attachments) must_be_utf8(name);
    if (mail.body.ends_with('\n') || mail.body.starts_with('\n')) std::abort();
    if (kvn::is_valid_utf8(bytes)) must_be_utf8(kvn::html_to_text(bytes));
    return 0;
}
