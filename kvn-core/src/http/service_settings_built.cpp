#include "http/service_settings.h"

#include "http/service_settings_built.h"

namespace kvn {

// Alone in its file: a test program that brings its own definition leaves this one unlinked.
ServiceSettings built_service_settings() {
    return ServiceSettings{
        .update_site = KVN_BUILT_UPDATE_SITE,
        .update_public_key = KVN_BUILT_UPDATE_PUBLIC_KEY,
        .update_signed_marker = KVN_BUILT_UPDATE_SIGNED_MARKER,
        .feedback_site = KVN_BUILT_FEEDBACK_SITE,
        .report_dsn = KVN_BUILT_REPORT_DSN,
        .support_mail = KVN_BUILT_SUPPORT_MAIL,
        .web_site = KVN_BUILT_WEB_SITE,
    };
}

}  // namespace kvn
