#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace kvn {

// Short-lived bytes written piece after piece (the names of a folder read, the keys of a
// sort) into blocks of 64 KB that never move, so that pointers into them stay valid; a piece
// never straddles two blocks, and one larger than a block gets one of its own. The blocks a
// thread's arenas give back are kept for its next arena, up to 2 MB, so that reads and sorts
// that follow each other reuse their memory instead of taking fresh pages.
class TextArena {
public:
    TextArena() = default;
    ~TextArena();
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;
    TextArena(TextArena&& other) noexcept;
    TextArena& operator=(TextArena&& other) noexcept;

    // Room for a piece of at most `bytes` bytes; `commit` says where the piece written
    // there ends.
    unsigned char* room(std::size_t bytes) {
        if (static_cast<std::size_t>(end_ - at_) < bytes) next_block(bytes);
        return at_;
    }
    void commit(unsigned char* piece_end) { at_ = piece_end; }

    // Takes over spare blocks of the calling thread for about `bytes` of pieces, so that an
    // arena filled on another thread starts from memory this one already has.
    void take_spare_blocks(std::size_t bytes);

    // Gives every block back; pointers into the arena end.
    void clear();

    // Frees the spare blocks the calling thread keeps for its next arenas.
    static void free_spare_blocks();
    // The bytes of the spare blocks the calling thread keeps.
    static std::size_t spare_bytes();

private:
    void next_block(std::size_t bytes);
    std::vector<std::pair<std::unique_ptr<unsigned char[]>, std::size_t>> blocks_;
    std::vector<std::unique_ptr<unsigned char[]>> taken_;  // spare blocks taken over, not yet used
    unsigned char* at_ = nullptr;
    unsigned char* end_ = nullptr;
};

}  // namespace kvn
