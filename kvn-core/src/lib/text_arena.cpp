/*
 * Hands out memory in blocks and recycles them through a list kept per thread. next_block supplies
 * a block when the current one lacks room, and clear returns blocks to the list of whichever
 * thread calls it. Since each list belongs to one thread, no lock is needed.
 */
#include "lib/text_arena.h"

namespace kvn {

namespace {

constexpr std::size_t block_size = 64 * 1024;
constexpr std::size_t kept_blocks = 32;

// Blocks of block_size that the thread's arenas gave back.
std::vector<std::unique_ptr<unsigned char[]>>& spare_blocks() {
    thread_local std::vector<std::unique_ptr<unsigned char[]>> spare;
    return spare;
}

}  // namespace

TextArena::~TextArena() {
    clear();
}

// The source's write position is nulled as well; otherwise it would go on writing into blocks that
// now belong to this arena.
TextArena::TextArena(TextArena&& other) noexcept
    : blocks_(std::move(other.blocks_)),
      taken_(std::move(other.taken_)),
      at_(std::exchange(other.at_, nullptr)),
      end_(std::exchange(other.end_, nullptr)) {}

TextArena& TextArena::operator=(TextArena&& other) noexcept {
    if (this != &other) {
        clear();
        blocks_ = std::move(other.blocks_);
        taken_ = std::move(other.taken_);
        at_ = std::exchange(other.at_, nullptr);
        end_ = std::exchange(other.end_, nullptr);
    }
    return *this;
}

void TextArena::take_spare_blocks(std::size_t bytes) {
    auto& spare = spare_blocks();
    // Rounds up to whole blocks: 100000 bytes take two, if the list has them.
    for (std::size_t room = 0; room < bytes && !spare.empty(); room += block_size) {
        taken_.push_back(std::move(spare.back()));
        spare.pop_back();
    }
}

void TextArena::clear() {
    // An empty arena never touches the thread's spare blocks: it may be destroyed with the
    // thread, after them.
    if (blocks_.empty() && taken_.empty()) return;
    auto& spare = spare_blocks();
    for (auto& [block, size] : blocks_) {
        // The spare list records no sizes, so only blocks of exactly block_size may enter it.
        // Larger ones, and those beyond the limit, are freed when the vectors are cleared below.
        if (size == block_size && spare.size() < kept_blocks) spare.push_back(std::move(block));
    }
    for (auto& block : taken_) {
        if (spare.size() < kept_blocks) spare.push_back(std::move(block));
    }
    blocks_.clear();
    taken_.clear();
    at_ = end_ = nullptr;
}

void TextArena::free_spare_blocks() {
    // Swapping with an empty vector releases the list's own storage too, which clearing it would
    // keep.
    std::vector<std::unique_ptr<unsigned char[]>>().swap(spare_blocks());
}

std::size_t TextArena::spare_bytes() {
    return spare_blocks().size() * block_size;
}

// Whatever is left of the current block stays unused. Reserved blocks are used first, then the
// thread's spares, and new memory last.
void TextArena::next_block(std::size_t bytes) {
    std::unique_ptr<unsigned char[]> block;
    std::size_t size = block_size;
    auto& spare = spare_blocks();
    if (bytes > block_size) {
        size = bytes;
        block = std::make_unique_for_overwrite<unsigned char[]>(size);
    } else if (!taken_.empty()) {
        block = std::move(taken_.back());
        taken_.pop_back();
    } else if (!spare.empty()) {
        block = std::move(spare.back());
        spare.pop_back();
    } else {
        block = std::make_unique_for_overwrite<unsigned char[]>(size);
    }
    at_ = block.get();
    end_ = at_ + size;
    blocks_.emplace_back(std::move(block), size);
}

}  // namespace kvn
