/*
 * Builds and copies menu entries and derives their paths, shown names and archive membership. An
 * entry finds its location either through a folder path shared with its siblings or through an
 * exact path in its extras, and entry_path picks between the two. Rarely used fields live in the
 * heap-held extras, which the setters create and drop on demand. The name helpers work on text
 * alone, while split_zip_path also asks the file system.
 */
#include "entry/menu_entry.h"

#include <sys/stat.h>

#include "text/lowercase.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

static_assert(sizeof(MenuEntry) == 64, "keep MenuEntry compact: a listing holds millions");

// The extras have a single owner, so a copy needs a record of its own. Each field is listed by
// hand: one added to MenuEntry but not here would silently keep its default in copies.
MenuEntry::MenuEntry(const MenuEntry& other)
    : mtime(other.mtime),
      is_link(other.is_link),
      hidden(other.hidden),
      only_in_search(other.only_in_search),
      target_unanswered(other.target_unanswered),
      own_icon_flag(other.own_icon_flag),
      icon_from_target(other.icon_from_target),
      sample(other.sample),
      is_desktop_entry(other.is_desktop_entry),
      in_archive(other.in_archive),
      kind(other.kind),
      separator_min(other.separator_min),
      extension(other.extension),
      parent(other.parent),
      name(other.name),
      extras(other.extras ? std::make_unique<EntryExtras>(*other.extras) : nullptr) {}

MenuEntry& MenuEntry::operator=(const MenuEntry& other) {
    // The copy is finished before the move replaces anything, so a failed allocation leaves this
    // entry as it was.
    if (this != &other) *this = MenuEntry(other);
    return *this;
}

namespace {

// Sets one field of the entry's extras, made when needed and dropped once empty.
template <typename Field, typename Value>
void set_extra(std::unique_ptr<EntryExtras>& extras, Field EntryExtras::*field, Value value) {
    // Clearing a field of an entry without extras ends here, with no record allocated just to hold
    // an absent value.
    if (!extras) {
        if (!value) return;
        extras = std::make_unique<EntryExtras>();
    }
    (*extras).*field = std::move(value);
    if (extras->empty()) extras.reset();
}

}  // namespace

void MenuEntry::set_link_target(std::optional<fs::path> target) {
    set_extra(extras, &EntryExtras::link_target, std::move(target));
}

void MenuEntry::set_display_name(std::optional<std::string> display) {
    set_extra(extras, &EntryExtras::display_name, std::move(display));
}

void MenuEntry::set_full_path(std::optional<fs::path> path) {
    set_extra(extras, &EntryExtras::full_path, std::move(path));
}

// Only the folder and name are set. The extension stays empty until the caller fills it, and
// entry_hides_own_extension reads that field, not the name.
MenuEntry make_shared_entry(SharedPath parent, std::string name) {
    MenuEntry entry;
    entry.parent = std::move(parent);
    entry.name = std::move(name);
    return entry;
}

// The parent stays null, so entry_path depends on the stored full path here.
MenuEntry make_boxed_entry(fs::path full_path, std::string name) {
    MenuEntry entry;
    entry.set_full_path(std::move(full_path));
    entry.name = std::move(name);
    return entry;
}

MenuEntry clone_entry_record(const MenuEntry& entry) {
    return MenuEntry(entry);
}

namespace {

bool divider_lead_filler(char c) { return (c >= '0' && c <= '9') || c == ' ' || c == '.' || c == '_'; }

}  // namespace

bool entry_opens_like_divider(const MenuEntry& entry) {
    if (!entry_may_be_divider(entry)) return false;
    // A file's divider counts its dashes without the extension: never more than here.
    const std::string_view name = entry.name;
    std::size_t i = 0;
    while (i < name.size() && divider_lead_filler(name[i])) ++i;
    std::size_t dashes = 0;
    while (i < name.size() && name[i] == '-') ++i, ++dashes;
    // With separator_min 3, "01. ---" passes: four filler bytes are skipped, then three dashes
    // counted. "01. --" does not.
    return dashes > 0 && dashes >= entry.separator_min;
}

std::string_view cut_name_extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return name;
    return name.substr(0, dot);
}

bool entry_hides_own_extension(const MenuEntry& entry) {
    const std::string_view ext = entry.extension;
    return ext == "lnk" || ext == "url" || ext == "webloc" || ext == "desktop";
}

// With extensions hidden, the file "notes.txt" shows as "notes", while a folder "v1.2" keeps its
// whole name because its dot starts no extension.
std::string_view entry_display_name(const MenuEntry& entry, bool hide_extensions) {
    if ((hide_extensions && entry.kind != DisplayKind::folder) || entry_hides_own_extension(entry))
        return cut_name_extension(entry.name);
    return entry.name;
}

fs::path entry_path(const MenuEntry& entry) {
    if (const fs::path* full = entry.full_path()) return *full;
    if (!entry.parent) return fs::path(entry.name.view());
    const std::string& folder = entry.parent->native();
    const std::string_view name = entry.name.view();
    // An absolute name replaces the folder under `/`, which the text join below would not
    // reproduce.
    if (name.empty() || name.front() == '/') return *entry.parent / name;
    // What `/` makes, joined as one text: the operator copies the folder's parsed path and
    // parses it again, and a level of 20,000 marked entries asks for every path at once.
    std::string joined;
    joined.reserve(folder.size() + 1 + name.size());
    joined = folder;
    if (!folder.empty() && folder.back() != '/') joined.push_back('/');
    joined.append(name);
    return fs::path(std::move(joined));
}

fs::path entry_effective_path(const MenuEntry& entry) {
    // The target is returned as stored; a relative one is not joined to the entry's folder.
    if (entry.link_target()) return *entry.link_target();
    return entry_path(entry);
}

bool is_zip_name(std::string_view name) {
    auto dot = name.rfind('.');
    // The length test also keeps the three reads below in range: "a.ZIP" has its dot at 1 and size
    // 5, a difference of 4.
    if (dot == std::string_view::npos || dot == 0 || name.size() - dot != 4) return false;
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
    return lower(name[dot + 1]) == 'z' && lower(name[dot + 2]) == 'i' && lower(name[dot + 3]) == 'p';
}

std::optional<std::pair<fs::path, std::string>> split_zip_path(const fs::path& path) {
    std::optional<fs::path> archive;
    // Climbs from the full path towards the root. For "/m/x.zip/a/b" only "x.zip" is asked about,
    // and if it is a regular file the result is "/m/x.zip" with "a/b". A directory named like an
    // archive is passed over, and the climb goes on.
    for (fs::path step = path;; step = step.parent_path()) {
        const fs::path last = step.filename();
        const std::string& name = last.native();
        if (!name.empty() && name != "." && name != ".." && is_zip_name(name)) {
            struct stat st {};
            if (::stat(step.c_str(), &st) == 0 && S_ISREG(st.st_mode)) archive = step;
        }
        // Ends the climb at the root, which is its own parent; the next test ends it for a
        // relative path, whose last parent is empty.
        if (!step.has_relative_path() || step.parent_path() == step) break;
        if (step.parent_path().empty()) break;
    }
    if (!archive) return std::nullopt;
    std::string inner;
    for (const auto& part : path.lexically_relative(*archive)) {
        // The archive's path relative to itself is ".", which has to become an empty inner path.
        if (part == ".") continue;
        if (!inner.empty()) inner.push_back('/');
        inner += lossy_utf8(part.native());
    }
    return std::pair{*archive, std::move(inner)};
}

bool entry_is_archive_or_member(const MenuEntry& entry) {
    return entry.kind == DisplayKind::zip_folder || entry.in_archive;
}

fs::path drive_prefix(const fs::path& path) {
    fs::path out;
    int taken = 0;
    for (const auto& part : path) {
        if (part.empty()) continue;  // the trailing "" of "/a/b/"
        // The root counts as a component: "/media/user/Stick" yields "/", "media" and "user", then
        // stops at "Stick". A shorter path is kept whole.
        if (taken++ == 3) break;
        out /= part;
    }
    return out;
}

// A name ending in its dot, such as "a.", gives the same empty result as one without an extension.
std::string lowercase_extension(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    // A name holds no "/", so every "/" of the lower-case form was a backslash.
    std::string ext = lowercase_text(name.substr(dot + 1));
    for (char& c : ext) {
        if (c == '/') c = '\\';
    }
    return ext;
}

}  // namespace kvn
