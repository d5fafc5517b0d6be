#pragma once

// Small value types that keep a MenuEntry compact: a listing of a million entries holds a
// million of each.

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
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

// An entry's name: up to 23 bytes held in place, longer names on the heap, in 24 bytes (a
// std::string takes 32 and keeps only 15 in place, so most file names would cost a heap
// block of their own). Always followed by a zero byte. Reads like a std::string_view.
class NameText {
public:
    NameText() noexcept { set_empty(); }
    explicit NameText(std::string_view text) {
        set_empty();
        assign(text);
    }
    NameText(const NameText& other) {
        set_empty();
        assign(other.view());
    }
    NameText(NameText&& other) noexcept {
        __builtin_memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.set_empty();
    }
    NameText& operator=(const NameText& other) {
        if (this != &other) assign(other.view());
        return *this;
    }
    NameText& operator=(NameText&& other) noexcept {
        if (this != &other) {
            release();
            __builtin_memcpy(bytes_, other.bytes_, sizeof bytes_);
            other.set_empty();
        }
        return *this;
    }
    NameText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    ~NameText() { release(); }

    const char* data() const noexcept {
        if (!on_heap()) return bytes_;
        const char* block;
        __builtin_memcpy(&block, bytes_, sizeof block);
        return block;
    }
    const char* c_str() const noexcept { return data(); }
    std::size_t size() const noexcept {
        if (!on_heap()) return inline_room - tag();
        std::size_t size;
        __builtin_memcpy(&size, bytes_ + 8, sizeof size);
        return size;
    }
    std::size_t length() const noexcept { return size(); }
    bool empty() const noexcept { return tag() == inline_room; }
    std::string_view view() const noexcept { return {data(), size()}; }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }
    const char* begin() const noexcept { return data(); }
    const char* end() const noexcept { return data() + size(); }
    char front() const noexcept { return *data(); }
    char back() const noexcept { return data()[size() - 1]; }
    char operator[](std::size_t i) const noexcept { return data()[i]; }
    void clear() noexcept {
        release();
        set_empty();
    }

    friend bool operator==(const NameText& a, const NameText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const NameText& a, std::string_view b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const NameText& a, const NameText& b) noexcept {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const NameText& a, std::string_view b) noexcept {
        return a.view() <=> b;
    }

private:
    static constexpr unsigned char inline_room = 23;
    static constexpr unsigned char heap_tag = 0xFF;

    // In place: the text in bytes 0..22 and 23 less its length in byte 23, so that a text of
    // 23 bytes ends in the zero byte. On the heap: the block's address in bytes 0..7, the
    // length in bytes 8..15 and 0xFF in byte 23.
    unsigned char tag() const noexcept { return static_cast<unsigned char>(bytes_[inline_room]); }
    bool on_heap() const noexcept { return tag() == heap_tag; }
    void set_empty() noexcept {
        bytes_[0] = 0;
        bytes_[inline_room] = static_cast<char>(inline_room);
    }
    void assign(std::string_view text);
    void release() noexcept {
        if (on_heap()) free_block();
    }
    void free_block() noexcept;

    alignas(8) char bytes_[24];
};

std::ostream& operator<<(std::ostream& out, const NameText& name);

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
