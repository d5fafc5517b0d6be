#pragma once

// One file or folder dialog from start to end: the desktop's file-chooser portal first, and
// when no portal answers, the first installed of zenity, kdialog, yad and qarma, each started
// with its argument list (no shell). Blocks until the user has answered or the dialog's time
// limit has passed: run it on the "file-picker" worker only.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dbus/file_chooser.h"

namespace kvn {

// What is chosen; decides the dialog's mode and filters.
enum class PickKind { folder, settings_file, image, link_icon, picture, any_file, save_settings };

// The filter names, in the language of the moment the request was made.
struct PickLabels {
    std::string images;
    std::string all_files;
    std::string settings;
};

struct PickDialog {
    PickKind kind = PickKind::folder;
    std::string proposed_name;  // save_settings only
    std::string start_folder;   // may be empty
    std::string title;
    PickLabels labels;
    // A dialog still open after this is closed (a program's is ended) and nothing is chosen.
    std::chrono::milliseconds time_limit = file_dialog_time_limit;
};

struct PickedPath {
    std::filesystem::path path;
};
// Cancelled, an empty answer, or a dialog program that failed.
struct NothingChosen {};
// No portal answered and none of the programs is installed.
struct NoChooser {};
using PickOutcome = std::variant<PickedPath, NothingChosen, NoChooser>;

// The portal's filters for the kind; none for a folder.
std::vector<ChooserFilter> pick_portal_filters(const PickDialog& dialog);

// The arguments (without the program) of "zenity", "kdialog", "yad" or "qarma" for the dialog.
std::vector<std::string> pick_program_arguments(std::string_view program, const PickDialog& dialog);

// A program's standard output as the path it chose: without the one line end (\n or \r\n) the
// program ends it with, trailing slashes and backslashes dropped unless nothing else is left;
// empty when nothing was chosen.
std::string pick_program_answer(std::string_view output);

PickOutcome run_file_dialog(const PickDialog& dialog);

}  // namespace kvn
