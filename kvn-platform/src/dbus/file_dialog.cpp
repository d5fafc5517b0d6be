#include "dbus/file_dialog.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "base/child_process.h"
#include "base/command_output.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// The dialog programs take at most one filter, and only for pictures.
std::optional<std::string> program_patterns(PickKind kind) {
    switch (kind) {
        case PickKind::image: return "*.png *.svg *.jpg *.jpeg *.ico";
        case PickKind::link_icon: return "*.ico *.png";
        case PickKind::picture: return "*.png *.jpg *.jpeg";
        default: return std::nullopt;
    }
}

bool installed(std::string_view program) {
    const char* search = std::getenv("PATH");
    return search && program_on_path(search, program);
}

PickOutcome from_portal(const PortalPick& pick, bool& unavailable) {
    unavailable = false;
    if (const auto* chosen = std::get_if<PickChosen>(&pick)) return PickedPath{chosen->path};
    if (std::holds_alternative<PickCancelled>(pick)) return NothingChosen{};
    unavailable = true;
    return NoChooser{};
}

}  // namespace

std::vector<ChooserFilter> pick_portal_filters(const PickDialog& dialog) {
    const PickLabels& l = dialog.labels;
    const auto named = [](const std::string& label, const std::string& patterns) {
        return ChooserFilter{label + " (" + patterns + ")", patterns};
    };
    switch (dialog.kind) {
        case PickKind::folder: return {};
        case PickKind::settings_file: return {named(l.settings, "*.toml;*.config"), {l.all_files, "*.*"}};
        case PickKind::image: return {named(l.images, "*.png;*.svg;*.jpg;*.jpeg;*.ico"), {l.all_files, "*.*"}};
        case PickKind::link_icon: return {named(l.images, "*.ico;*.png"), {l.all_files, "*.*"}};
        case PickKind::picture: return {named(l.images, "*.png;*.jpg;*.jpeg"), {l.all_files, "*.*"}};
        case PickKind::any_file: return {{l.all_files, "*.*"}};
        case PickKind::save_settings: return {named(l.settings, "*.toml"), {l.all_files, "*.*"}};
    }
    return {};
}

std::vector<std::string> pick_program_arguments(std::string_view program, const PickDialog& dialog) {
    const std::string start = dialog.start_folder + "/";
    const std::string save_path = (fs::path(dialog.start_folder) / dialog.proposed_name).string();
    const std::optional<std::string> patterns = program_patterns(dialog.kind);
    std::vector<std::string> args;
    if (program == "kdialog") {
        args = {"--title", dialog.title};
        if (dialog.kind == PickKind::folder) {
            args.insert(args.end(), {"--getexistingdirectory", start});
        } else if (dialog.kind == PickKind::save_settings) {
            args.insert(args.end(), {"--getsavefilename", save_path});
        } else {
            args.insert(args.end(), {"--getopenfilename", start});
            if (patterns) args.push_back(*patterns + "|" + dialog.labels.images);
        }
        return args;
    }
    args = {program == "yad" ? "--file" : "--file-selection", "--title", dialog.title};
    if (dialog.kind == PickKind::folder) {
        args.insert(args.end(), {"--directory", "--filename=" + start});
    } else if (dialog.kind == PickKind::save_settings) {
        args.insert(args.end(), {"--save", "--confirm-overwrite", "--filename=" + save_path});
    } else {
        args.push_back("--filename=" + start);
    }
    if (patterns) args.push_back("--file-filter=" + dialog.labels.images + " | " + *patterns);
    return args;
}

std::string pick_program_answer(std::string_view output) {
    // Invalid UTF-8 is kept as bytes: a path is what the kernel has, not a text to show. Only
    // the line end the program adds goes: a blank at either end belongs to the name.
    if (output.ends_with("\r\n")) {
        output.remove_suffix(2);
    } else if (output.ends_with('\n')) {
        output.remove_suffix(1);
    }
    const auto last = output.find_last_not_of("/\\");
    if (last != std::string_view::npos) output = output.substr(0, last + 1);
    return std::string(output);
}

PickOutcome run_file_dialog(const PickDialog& dialog) {
    const bool folder = dialog.kind == PickKind::folder;
    const std::vector<ChooserFilter> filters = pick_portal_filters(dialog);
    const std::optional<std::string> proposed =
        dialog.kind == PickKind::save_settings ? std::optional<std::string>(dialog.proposed_name) : std::nullopt;
    bool unavailable = false;
    PickOutcome outcome =
        from_portal(portal_choose_file(dialog.title, dialog.start_folder, filters, proposed, folder, dialog.time_limit),
                    unavailable);
    if (!unavailable) return outcome;

    for (const char* program : {"zenity", "kdialog", "yad", "qarma"}) {
        if (!installed(program)) continue;
        std::vector<std::string> command{program};
        for (std::string& arg : pick_program_arguments(program, dialog)) command.push_back(std::move(arg));
        // A program still open at the limit is ended: nothing chosen.
        const std::optional<std::string> output = command_output(command, dialog.time_limit, 1 << 20);
        if (!output) return NothingChosen{};
        std::string answer = pick_program_answer(*output);
        if (answer.empty()) return NothingChosen{};
        return PickedPath{fs::path(std::move(answer))};
    }
    return NoChooser{};
}

}  // namespace kvn
