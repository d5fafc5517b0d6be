#pragma once

// Two small value types that keep a MenuEntry compact: a listing of a million entries holds a
// million of each.

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kvn {

// Text of up to 7 bytes held in place, longer text on the heap, in 8 bytes (a std::string
// takes 32). Reads like a std::string_view.
class ShortText {
public:
    ShortText() noexcept = default;
    explicit ShortText(std::string_view text) { assign(text); }
    ShortText(const ShortText& other) : bytes_(other.bytes_) {
        if (on_heap()) copy_block(other);
    }
    ShortText(ShortText&& other) noexcept : bytes_(other.bytes_) { other.bytes_ = 0; }
    ShortText& operator=(const ShortText& other) {
        if (this != &other) {
            release();
            bytes_ = other.bytes_;
            if (on_heap()) copy_block(other);
        }
        return *this;
    }
    ShortText& operator=(ShortText&& other) noexcept {
        if (this != &other) {
            release();
            bytes_ = other.bytes_;
            other.bytes_ = 0;
        }
        return *this;
    }
    ShortText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    ~ShortText() { release(); }

    std::string_view view() const noexcept {
        if (!on_heap()) return {reinterpret_cast<const char*>(&bytes_), tag()};
        const char* block = heap_block();
        std::uint32_t size;
        __builtin_memcpy(&size, block, sizeof size);
        return {block + sizeof size, size};
    }
    operator std::string_view() const noexcept { return view(); }
    const char* data() const noexcept { return view().data(); }
    std::size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return bytes_ == 0; }
    const char* begin() const noexcept { return data(); }
    const char* end() const noexcept { return data() + size(); }
    void clear() noexcept {
        release();
        bytes_ = 0;
    }

    friend bool operator==(const ShortText& a, const ShortText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const ShortText& a, std::string_view b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const ShortText& a, const ShortText& b) noexcept {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const ShortText& a, std::string_view b) noexcept {
        return a.view() <=> b;
    }

private:
    static constexpr unsigned heap_tag = 0xFF;
    static constexpr unsigned inline_room = 7;

    // In memory order: the text in bytes 0..6 and its length in byte 7, or the address of a
    // heap block (4 bytes of length, then the text) in bytes 0..6 and 0xFF in byte 7. All zero
    // is the empty text.
    unsigned tag() const noexcept { return reinterpret_cast<const unsigned char*>(&bytes_)[7]; }
    bool on_heap() const noexcept { return tag() == heap_tag; }
    const char* heap_block() const noexcept;
    void assign(std::string_view text);
    // After a bitwise copy of a text on the heap: a block of its own.
    void copy_block(const ShortText& other) {
        bytes_ = 0;
        assign(other.view());
    }
    void release() noexcept {
        if (on_heap()) free_block();
    }
    void free_block() noexcept;

    std::uint64_t bytes_ = 0;
};

// A shared, immutable path (the listed folder of a read's entries) in one pointer; a
// std::shared_ptr takes two. Made from a std::shared_ptr, whose object it shares, and turned
// back into one.
class SharedPath {
public:
    SharedPath() noexcept = default;
    SharedPath(std::nullptr_t) noexcept {}
    SharedPath(std::shared_ptr<const std::filesystem::path> path);
    SharedPath(const SharedPath& other) noexcept : node_(other.node_) {
        if (node_) node_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    SharedPath(SharedPath&& other) noexcept : node_(other.node_) { other.node_ = nullptr; }
    SharedPath& operator=(SharedPath other) noexcept {
        std::swap(node_, other.node_);
        return *this;
    }
    ~SharedPath() {
        if (node_ && node_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete node_;
    }

    const std::filesystem::path* get() const noexcept { return node_ ? node_->path.get() : nullptr; }
    const std::filesystem::path& operator*() const noexcept { return *node_->path; }
    const std::filesystem::path* operator->() const noexcept { return node_->path.get(); }
    explicit operator bool() const noexcept { return node_ != nullptr; }
    operator std::shared_ptr<const std::filesystem::path>() const { return node_ ? node_->path : nullptr; }

    friend bool operator==(const SharedPath& a, const SharedPath& b) noexcept { return a.get() == b.get(); }
    friend bool operator==(const SharedPath& a, std::nullptr_t) noexcept { return !a.node_; }

private:
    struct Node {
        std::atomic<std::size_t> refs{1};
        std::shared_ptr<const std::filesystem::path> path;
    };
    Node* node_ = nullptr;
};

}  // namespace kvn
