#include "level_ui/search_field_texts.h"

#include <algorithm>
#include <cstdint>

#include "texts/text_ids.h"
#include "texts/text_resource.h"
#include "texts/ui_context.h"

namespace kvn {

QString SearchFieldTexts::clear_label(int) const { return kvn::tr(ui_context(), txt::clear_search); }

QString SearchFieldTexts::footer_text(const QString& notice_text, bool counts_shown, bool filtered, int entry_count,
                                 int folder_count, int) const {
    if (!notice_text.isEmpty()) return notice_text;
    if (!counts_shown) return {};
    QString counts;
    if (entry_count <= 0) {
        counts = kvn::tr(ui_context(), txt::zero_entries);
    } else {
        // A record that counts more folders than entries shows no negative file count.
        const std::int32_t folders = std::clamp(folder_count, 0, entry_count);
        const std::int32_t files = entry_count - folders;
        const QString folders_text = tr_plural(ui_context(), plural_folders, {}, folders);
        const QString files_text = tr_plural(ui_context(), plural_files, {}, files);
        if (folders == 0) counts = files_text;
        else if (files == 0) counts = folders_text;
        else counts = folders_text + QStringLiteral(", ") + files_text;
    }
    return filtered ? kvn::tr(ui_context(), txt::counts_filtered, {counts}) : counts;
}

SearchFieldTexts& search_field_texts() {
    static SearchFieldTexts* texts = new SearchFieldTexts;
    return *texts;
}

}  // namespace kvn
