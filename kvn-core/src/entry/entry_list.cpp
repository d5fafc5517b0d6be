#include "entry/entry_list.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

namespace kvn {

namespace {

constexpr std::size_t no_block = static_cast<std::size_t>(-1);

// Copies of the block's entries without the one at `skip` (none when past the end), with
// room for `extra` more.
std::shared_ptr<EntryList::Block> copy_of_block(const EntryList::Block& block, std::size_t skip, std::size_t extra) {
    auto copy = std::make_shared<EntryList::Block>();
    copy->reserve(block.size() + extra);
    const std::span<const MenuEntry> all(block);
    if (skip >= block.size()) {
        append_entry_copies(*copy, all);
    } else {
        append_entry_copies(*copy, all.first(skip));
        append_entry_copies(*copy, all.subspan(skip + 1));
    }
    return copy;
}

}  // namespace

EntryList::EntryList(std::vector<MenuEntry> entries) {
    const std::size_t count = entries.size();
    if (count == 0) return;
    if (count <= block_size) {
        blocks_.push_back(std::make_shared<const Block>(std::move(entries)));
    } else {
        blocks_.reserve((count + block_size - 1) / block_size);
        for (std::size_t start = 0; start < count; start += block_size) {
            const std::size_t stop = std::min(count, start + block_size);
            Block block;
            block.reserve(stop - start);
            block.insert(block.end(), std::make_move_iterator(entries.begin() + static_cast<std::ptrdiff_t>(start)),
                         std::make_move_iterator(entries.begin() + static_cast<std::ptrdiff_t>(stop)));
            blocks_.push_back(std::make_shared<const Block>(std::move(block)));
        }
    }
    recount();
}

void EntryList::recount() {
    ends_.resize(blocks_.size());
    std::size_t end = 0;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        end += blocks_[i]->size();
        ends_[i] = end;
    }
}

EntryList::Place EntryList::locate(std::size_t index) const {
    // Blocks stay near their built length, so the guess is mostly right; else the table is
    // searched.
    std::size_t block = std::min(index / block_size, ends_.size() - 1);
    const std::size_t guess_start = block == 0 ? 0 : ends_[block - 1];
    if (index < guess_start || index >= ends_[block]) {
        block = static_cast<std::size_t>(std::upper_bound(ends_.begin(), ends_.end(), index) - ends_.begin());
    }
    return Place{block, index - (block == 0 ? 0 : ends_[block - 1])};
}

const MenuEntry& EntryList::operator[](std::size_t index) const {
    const Place place = locate(index);
    return (*blocks_[place.block])[place.offset];
}

const MenuEntry& EntryList::at(std::size_t index) const {
    if (index >= size())
        throw std::out_of_range("EntryList::at: " + std::to_string(index) + " >= " + std::to_string(size()));
    return (*this)[index];
}

EntryList::const_iterator EntryList::begin() const {
    return const_iterator(this, 0);
}

EntryList::const_iterator EntryList::end() const {
    return const_iterator(this, size());
}

EntryList EntryList::changed(std::optional<std::size_t> removed_at, std::optional<MenuEntry> inserted,
                             std::size_t insert_at) const {
    EntryList out;
    out.blocks_ = blocks_;
    out.ends_ = ends_;
    // The one block this change copied: only this list holds it yet, so it may still be
    // written to.
    std::shared_ptr<Block> fresh;
    std::size_t fresh_at = no_block;
    auto take_fresh = [&](std::size_t block, std::shared_ptr<Block> copy) {
        out.blocks_[block] = copy;
        fresh = std::move(copy);
        fresh_at = block;
    };

    if (removed_at) {
        const Place place = out.locate(*removed_at);
        take_fresh(place.block, copy_of_block(*out.blocks_[place.block], place.offset, inserted ? 1 : 0));
        if (fresh->empty()) {
            out.blocks_.erase(out.blocks_.begin() + static_cast<std::ptrdiff_t>(place.block));
            fresh.reset();
            fresh_at = no_block;
        } else if (fresh->size() < block_size / 4 && out.blocks_.size() > 1) {
            // Joined to the shorter neighbour, so that removals cannot leave a trail of tiny blocks.
            const std::size_t at = place.block;
            const bool with_next = at + 1 < out.blocks_.size() &&
                                   (at == 0 || out.blocks_[at + 1]->size() < out.blocks_[at - 1]->size());
            const std::size_t first = with_next ? at : at - 1;
            const Block& neighbour = *out.blocks_[with_next ? at + 1 : at - 1];
            auto joined = std::make_shared<Block>();
            joined->reserve(fresh->size() + neighbour.size() + 1);
            if (with_next) {
                std::move(fresh->begin(), fresh->end(), std::back_inserter(*joined));
                append_entry_copies(*joined, neighbour);
            } else {
                append_entry_copies(*joined, neighbour);
                std::move(fresh->begin(), fresh->end(), std::back_inserter(*joined));
            }
            out.blocks_.erase(out.blocks_.begin() + static_cast<std::ptrdiff_t>(first) + 1);
            take_fresh(first, std::move(joined));
        }
        out.recount();
    }

    if (inserted) {
        if (out.blocks_.empty()) {
            auto block = std::make_shared<Block>();
            block->push_back(std::move(*inserted));
            out.blocks_.push_back(std::move(block));
            out.recount();
            return out;
        }
        const std::size_t count = out.size();
        const std::size_t place_at = std::min(insert_at, count);
        Place place = place_at == count ? Place{out.blocks_.size() - 1, out.blocks_.back()->size()}
                                        : out.locate(place_at);
        // At the start of a block, the end of the previous one is the same place; a block
        // already copied by this change takes the entry without a second copy.
        if (place.offset == 0 && place.block > 0 && place.block - 1 == fresh_at)
            place = Place{fresh_at, fresh->size()};
        if (place.block != fresh_at) take_fresh(place.block, copy_of_block(*out.blocks_[place.block], no_block, 1));
        fresh->insert(fresh->begin() + static_cast<std::ptrdiff_t>(place.offset), std::move(*inserted));
        if (fresh->size() > 2 * block_size) {
            const std::size_t half = fresh->size() / 2;
            auto second = std::make_shared<Block>(std::make_move_iterator(fresh->begin() + static_cast<std::ptrdiff_t>(half)),
                                                  std::make_move_iterator(fresh->end()));
            fresh->erase(fresh->begin() + static_cast<std::ptrdiff_t>(half), fresh->end());
            out.blocks_.insert(out.blocks_.begin() + static_cast<std::ptrdiff_t>(place.block) + 1, std::move(second));
        }
        out.recount();
    }
    return out;
}

std::vector<MenuEntry> EntryList::copy_entries() const {
    std::vector<MenuEntry> out;
    out.reserve(size());
    for (const auto& block : blocks_) append_entry_copies(out, *block);
    return out;
}

EntryList::const_iterator::const_iterator(const EntryList* list, std::size_t index) : list_(list), index_(index) {
    if (index < list->size()) {
        const Place place = list->locate(index);
        enter_block(place.block, place.offset);
    } else {
        enter_block(list->blocks_.size(), 0);
    }
}

void EntryList::const_iterator::enter_block(std::size_t block, std::size_t offset) {
    block_ = block;
    if (block < list_->blocks_.size()) {
        const Block& entries = *list_->blocks_[block];
        at_ = entries.data() + offset;
        block_end_ = entries.data() + entries.size();
    } else {
        at_ = nullptr;
        block_end_ = nullptr;
    }
}

EntryList::const_iterator& EntryList::const_iterator::operator+=(difference_type n) {
    if (n >= 0 && at_ && n < block_end_ - at_) {
        at_ += n;
        index_ += static_cast<std::size_t>(n);
        return *this;
    }
    *this = const_iterator(list_, static_cast<std::size_t>(static_cast<difference_type>(index_) + n));
    return *this;
}

SharedEntries make_shared_entries(std::vector<MenuEntry> entries) {
    return std::make_shared<const EntryList>(std::move(entries));
}

void append_entry_copies(std::vector<MenuEntry>& out, std::span<const MenuEntry> entries) {
    // A copy is bound by fetching each name from wherever it lies on the heap: asking for a
    // few names ahead lets those fetches overlap.
    constexpr std::size_t ahead = 8;
    out.reserve(out.size() + entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i + ahead < entries.size()) __builtin_prefetch(entries[i + ahead].name.data());
        out.push_back(entries[i]);
    }
}

}  // namespace kvn
