#pragma once

// What the menu's keys ask of the parts above them and need an answer of, one interface for
// each part that answers.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kvn {

// The preview of a row: toggling it; true when handled.
class KeyPreview {
public:
    virtual bool toggle_preview(std::size_t level, std::int32_t row) = 0;

protected:
    ~KeyPreview() = default;
};

// Saving links: starts when the clipboard's text (read off the UI thread) is a web address;
// false otherwise.
class KeyLinks {
public:
    virtual bool open_link_dialog_for(std::size_t level, const std::string& clipboard_text) = 0;

protected:
    ~KeyLinks() = default;
};

}  // namespace kvn
