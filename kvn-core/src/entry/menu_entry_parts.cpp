/*
 * Implements the parts of three compact value types that touch the heap: storing and freeing long
 * texts, and creating the counted node behind a shared path. Both assign methods build the
 * complete new representation in a local, then release the old block, then overwrite the member,
 * so an allocation that throws leaves the old text intact.
 */
#include "entry/menu_entry_parts.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>

namespace kvn {

static_assert(sizeof(void*) == 8, "ShortText keeps a heap address in 7 bytes");

// Puts the address together from bytes 0 to 6, byte i giving bits 8i to 8i+7. The top eight bits
// stay zero, which is right because assign aborts on an address that uses them. Call it only while
// on_heap() holds.
const char* ShortText::heap_block() const noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&bytes_);
    std::uintptr_t address = 0;
    for (unsigned i = 0; i < inline_room; ++i) address |= std::uintptr_t{bytes[i]} << (8 * i);
    return reinterpret_cast<const char*>(address);
}

void ShortText::free_block() noexcept {
    ::operator delete(const_cast<char*>(heap_block()));
}

void ShortText::assign(std::string_view text) {
    std::uint64_t next = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&next);
    if (text.size() <= inline_room) {
        if (!text.empty()) std::memcpy(bytes, text.data(), text.size());
        // A length of 0 to 7 can't be mistaken for the 0xFF tag, and an empty text leaves the
        // whole word zero, which empty() tests for.
        bytes[7] = static_cast<unsigned char>(text.size());
    } else {
        const auto size = static_cast<std::uint32_t>(text.size());
        auto* block = static_cast<char*>(::operator new(sizeof size + size));
        std::memcpy(block, &size, sizeof size);
        std::memcpy(block + sizeof size, text.data(), size);
        // User-space addresses fit 56 bits on every 64-bit Linux.
        const auto address = reinterpret_cast<std::uintptr_t>(block);
        if (address >> 56) std::abort();
        for (unsigned i = 0; i < inline_room; ++i) bytes[i] = static_cast<unsigned char>(address >> (8 * i));
        bytes[7] = heap_tag;
    }
    // Comes after the copy because the text may lie in the block freed here.
    release();
    bytes_ = next;
}

void NameText::free_block() noexcept {
    ::operator delete(const_cast<char*>(data()));
}

void NameText::assign(std::string_view text) {
    char next[sizeof bytes_];
    if (text.size() <= inline_room) {
        if (!text.empty()) std::memcpy(next, text.data(), text.size());
        next[text.size()] = 0;
        // A name of 5 bytes stores 18 here, and size() gets back 23 - 18 = 5.
        next[inline_room] = static_cast<char>(inline_room - text.size());
    } else {
        auto* block = static_cast<char*>(::operator new(text.size() + 1));
        std::memcpy(block, text.data(), text.size());
        block[text.size()] = 0;
        const std::size_t size = text.size();
        std::memcpy(next, &block, sizeof block);
        std::memcpy(next + 8, &size, sizeof size);
        next[inline_room] = static_cast<char>(heap_tag);
    }
    // The text may be a view of this one.
    release();
    std::memcpy(bytes_, next, sizeof bytes_);
}

std::ostream& operator<<(std::ostream& out, const NameText& name) {
    return out << name.view();
}

SharedPath::SharedPath(std::shared_ptr<const std::filesystem::path> path) {
    // A null pointer gets no node, so the object tests false; otherwise the node's count starts at
    // 1, for this object.
    if (!path) return;
    node_ = new Node;
    node_->path = std::move(path);
}

}  // namespace kvn
