#pragma once

#include <array>
#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "entry/menu_entry.h"

namespace kvn {

// The widest names of one block by estimate_name_width, widest first, as shown with their
// extensions and without (entry_display_name, or a link's own name): a listing's widest names
// are among those of its blocks, so a large level finds the names worth measuring without
// reading every entry. Dividers and search-only entries are left out. `complete` is false when
// the block holds an entry that may be a divider (entry_opens_like_divider), or entries not
// all of one read's folder (whether a folder hides extensions is asked per folder): a caller
// then reads that block's names itself.
struct BlockWideNames {
    static constexpr std::size_t kept = 16;
    struct Name {
        float estimate = 0;
        std::uint32_t at = 0;  // in the block
    };
    struct Widest {
        std::array<Name, kept> names{};
        std::uint32_t count = 0;

        // Most names of a block are refused: that test is inline, the insertion is not.
        void offer(float estimate, std::uint32_t at) {
            if (count == kept && estimate <= names[kept - 1].estimate) return;
            place(estimate, at);
        }
        void place(float estimate, std::uint32_t at);
        // As offer would have kept it had it come in its place among the names offered:
        // equal estimates keep the earlier entry first.
        void offer_at(float estimate, std::uint32_t at);
        // False when the name at `at` was kept and a name not kept may have taken its room.
        bool drop(std::uint32_t at);
        // Places at and after `from` move by `by`.
        void shift(std::uint32_t from, int by);
        std::span<const Name> view() const { return {names.data(), count}; }
    };
    Widest with_extensions;
    Widest without_extensions;
    bool complete = true;
};

// One block of a listing: a run of entries in a storage it may share with other blocks
// (those of one read share the read's entries), and a Bloom filter of their names (about a
// byte per entry), so that a search by name reads only the blocks that may hold it.
struct EntryBlock {
    std::shared_ptr<const std::vector<MenuEntry>> storage;
    std::span<const MenuEntry> entries;
    std::vector<std::uint64_t> name_filter;
    // No entry of the block may be a divider (entry_may_be_divider) nor is shown only in a
    // search: the rows of a folder without dividers need not look at its entries.
    bool plain = true;
    std::uint32_t folders = 0;

    EntryBlock() = default;
    // The run of `count` entries from `start`, with its filter built.
    EntryBlock(std::shared_ptr<const std::vector<MenuEntry>> from, std::size_t start, std::size_t count);

    // Whether the block is all its storage holds: nothing else keeps that storage alive.
    bool owns_storage() const { return entries.size() == storage->size(); }
    // Builds the filter and the fields above from the entries as they are now; the widest
    // names are left to their first asking.
    void index_names();
    // The same; the widest names are carried over from `from` when it has them, whose
    // entries these are but the one at `removed` (a place in `from`) and the one at
    // `inserted` (a place in this block): the unchanged entries are not estimated again.
    void index_names_after(const EntryBlock& from, std::optional<std::size_t> removed,
                           std::optional<std::size_t> inserted);
    // The widest names, estimated the first time any thread asks: a listing the cache hands
    // out has them already (make_shared_entries), a block changed from one without them waits
    // for its first asking.
    const BlockWideNames& wide_names() const {
        if (wide_state_.load(std::memory_order_acquire) != wide_known) summarise_wide_names();
        return wide_names_;
    }
    // Takes the widest names of `from`, whose entries these are, if it has them already.
    void take_wide_names(const EntryBlock& from);
    // False when no entry of the block is named with this hash (name_hash).
    bool may_hold(std::uint64_t hash) const;
    static std::uint64_t name_hash(std::string_view name);

private:
    enum : std::uint8_t { wide_unknown, wide_busy, wide_known };
    void summarise_wide_names() const;

    mutable std::atomic<std::uint8_t> wide_state_{wide_unknown};
    mutable BlockWideNames wide_names_;
};

// The entries of one listing, in order, kept in shared blocks that are never changed once
// built. A changed listing is a new list that shares every block the change did not touch
// with the old one, so one change costs a block of entries, not the whole listing, and a
// menu holding the old list keeps it unchanged. A list made from a read's entries keeps them
// where they are, cut into blocks; each change copies one more of those blocks out, so the
// read's storage is let go after about as many changes as it has blocks.
class EntryList {
public:
    // Blocks are built this long; a change lets one grow to twice that before it is split,
    // and one shrunk below a quarter of it is joined to a neighbour.
    static constexpr std::size_t block_size = 1024;
    using Block = EntryBlock;
    class const_iterator;
    using iterator = const_iterator;
    using value_type = MenuEntry;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = const MenuEntry&;
    using const_reference = const MenuEntry&;

    EntryList() = default;
    // Takes the entries over, where they are.
    explicit EntryList(std::vector<MenuEntry> entries);

    std::size_t size() const { return ends_.empty() ? 0 : ends_.back(); }
    bool empty() const { return ends_.empty(); }
    const MenuEntry& operator[](std::size_t index) const;
    // Throws std::out_of_range past the end.
    const MenuEntry& at(std::size_t index) const;
    const MenuEntry& front() const { return blocks_.front()->entries.front(); }
    const MenuEntry& back() const { return blocks_.back()->entries.back(); }
    const_iterator begin() const;
    const_iterator end() const;

    // The list without the entry at `removed_at` and with `inserted` at `insert_at`, a place
    // in the resulting list. Every block the change does not touch is shared with this list.
    EntryList changed(std::optional<std::size_t> removed_at, std::optional<MenuEntry> inserted,
                      std::size_t insert_at) const;

    // The place of the first entry named `name` that `match` accepts; blocks that cannot
    // hold the name are skipped unread.
    template <class Match>
    std::optional<std::size_t> find_named(std::string_view name, Match&& match) const {
        const std::uint64_t hash = EntryBlock::name_hash(name);
        std::size_t base = 0;
        for (const auto& block : blocks_) {
            if (block->may_hold(hash)) {
                const std::span<const MenuEntry> entries = block->entries;
                for (std::size_t i = 0; i < entries.size(); ++i) {
                    if (entries[i].name == name && match(entries[i])) return base + i;
                }
            }
            base += block->entries.size();
        }
        return std::nullopt;
    }

    // Full copies of every entry, in order.
    std::vector<MenuEntry> copy_entries() const;

    // The blocks in order; each is shared with the lists built from or with this one.
    std::span<const std::shared_ptr<const Block>> blocks() const { return blocks_; }

private:
    struct Place {
        std::size_t block;
        std::size_t offset;
    };
    // The block holding `index` (< size()) and the place in it.
    Place locate(std::size_t index) const;
    void recount();

    std::vector<std::shared_ptr<const Block>> blocks_;  // none empty
    std::vector<std::size_t> ends_;                     // the index after each block's last entry
};

// A random-access iterator that steps through a block's entries directly.
class EntryList::const_iterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;
    using value_type = MenuEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = const MenuEntry*;
    using reference = const MenuEntry&;

    const_iterator() = default;

    reference operator*() const { return *at_; }
    pointer operator->() const { return at_; }
    reference operator[](difference_type n) const { return *(*this + n); }

    const_iterator& operator++() {
        ++index_;
        if (++at_ == block_end_) enter_block(block_ + 1, 0);
        return *this;
    }
    const_iterator operator++(int) {
        const_iterator old = *this;
        ++*this;
        return old;
    }
    const_iterator& operator--() { return *this -= 1; }
    const_iterator operator--(int) {
        const_iterator old = *this;
        --*this;
        return old;
    }
    const_iterator& operator+=(difference_type n);
    const_iterator& operator-=(difference_type n) { return *this += -n; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
        return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
    friend std::strong_ordering operator<=>(const const_iterator& a, const const_iterator& b) {
        return a.index_ <=> b.index_;
    }

    // The place of the entry in the list.
    std::size_t index() const { return index_; }

private:
    friend class EntryList;
    const_iterator(const EntryList* list, std::size_t index);
    void enter_block(std::size_t block, std::size_t offset);

    const EntryList* list_ = nullptr;
    std::size_t index_ = 0;
    std::size_t block_ = 0;
    const MenuEntry* at_ = nullptr;
    const MenuEntry* block_end_ = nullptr;
};

static_assert(std::random_access_iterator<EntryList::const_iterator>);

// A listing as the cache hands it out: shared, never changed under its holders.
using SharedEntries = std::shared_ptr<const EntryList>;

// With every block's widest names estimated on the calling thread.
SharedEntries make_shared_entries(std::vector<MenuEntry> entries = {});

// The sorted, filtered entries of one folder. Copies share `entries`; they are never
// changed once published.
struct FolderListing {
    SharedEntries entries = make_shared_entries();
    std::vector<std::string> hidden_desktop_names;
};

// Appends copies of the entries, in one pass over them.
void append_entry_copies(std::vector<MenuEntry>& out, std::span<const MenuEntry> entries);

}  // namespace kvn
