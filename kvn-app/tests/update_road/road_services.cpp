// The build's services, but trusting the update road's own signing key: its secret half lies in
// the build tree, so only the road test can sign a feed this program installs.

#include "http/service_settings.h"
#include "http/service_settings_built.h"

namespace kvn {

ServiceSettings built_service_settings() {
    return ServiceSettings{
        .update_site = KVN_BUILT_UPDATE_SITE,
        .update_public_key = KVN_ROAD_UPDATE_PUBLIC_KEY,
        .update_signed_marker = KVN_BUILT_UPDATE_SIGNED_MARKER,
        .feedback_site = KVN_BUILT_FEEDBACK_SITE,
        .report_dsn = KVN_BUILT_REPORT_DSN,
        .support_mail = KVN_BUILT_SUPPORT_MAIL,
        .web_site = KVN_BUILT_WEB_SITE,
    };
}

}  // namespace kvn
