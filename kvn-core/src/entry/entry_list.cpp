#include "entry/entry_list.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <stdexcept>
#include <string>

#include "entry/name_estimate.h"

namespace kvn {

namespace {

constexpr std::size_t no_entry_block = static_cast<std::size_t>(-1);

// Copies of the entries without the one at `skip` (none when past the end), with room for
// `extra` more.
std::vector<MenuEntry> entry_copies_without(std::span<const MenuEntry> entries, std::size_t skip, std::size_t extra) {
    std::vector<MenuEntry> copy;
    copy.reserve(entries.size() + extra);
    if (skip >= entries.size()) {
        append_entry_copies(copy, entries);
    } else {
        append_entry_copies(copy, entries.first(skip));
        append_entry_copies(copy, entries.subspan(skip + 1));
    }
    return copy;
}

// Three bits per name in a filter of eight bits per entry: about one name in thirty that
// is not there passes.
constexpr std::size_t filter_bits_per_entry = 8;
constexpr int filter_probes = 3;

template <class Visit>
void visit_filter_bits(std::size_t bit_count, std::uint64_t hash, const Visit& visit) {
    const auto first = static_cast<std::uint32_t>(hash);
    const auto step = static_cast<std::uint32_t>(hash >> 32) | 1u;
#pragma GCC unroll 3
    for (int probe = 0; probe < filter_probes; ++probe) {
        const std::uint32_t mixed = first + static_cast<std::uint32_t>(probe) * step;
        // Scaled into the filter by a multiply, not a division.
        const std::size_t bit = static_cast<std::size_t>((std::uint64_t{mixed} * bit_count) >> 32);
        visit(bit / 64, std::uint64_t{1} << (bit % 64));
    }
}

constexpr std::uint64_t hash_keys[4] = {0x9e3779b97f4a7c15, 0xc2b2ae3d27d4eb4f, 0x165667b19e3779f9,
                                         0xd6e8feb86659fd93};

__extension__ using uint128 = unsigned __int128;

// The product's halves folded together: every bit of either input reaches most of the result.
inline std::uint64_t fold_multiply(std::uint64_t a, std::uint64_t b) {
    const uint128 product = static_cast<uint128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

inline std::uint64_t load_word(const char* at) {
    std::uint64_t word;
    __builtin_memcpy(&word, at, sizeof word);
    return word;
}

inline std::uint64_t load_half_word(const char* at) {
    std::uint32_t word;
    __builtin_memcpy(&word, at, sizeof word);
    return word;
}

// Whole words folded by 128-bit multiplies, inlined where filters are built: about a third
// of std::hash's instructions for a usual name. Words overlap rather than read past the name.
inline std::uint64_t hash_name(std::string_view name) {
    const char* at = name.data();
    std::size_t left = name.size();
    std::uint64_t state = hash_keys[0];
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    if (left > 16) {
        do {
            state = fold_multiply(load_word(at) ^ hash_keys[1], load_word(at + 8) ^ state);
            at += 16;
            left -= 16;
        } while (left > 16);
        low = load_word(at + left - 16);
        high = load_word(at + left - 8);
    } else if (left >= 8) {
        low = load_word(at);
        high = load_word(at + left - 8);
    } else if (left >= 4) {
        low = load_half_word(at);
        high = load_half_word(at + left - 4);
    } else if (left > 0) {
        const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(at[i])}; };
        low = byte(0) << 16 | byte(left / 2) << 8 | byte(left - 1);
    }
    return fold_multiply(fold_multiply(low ^ hash_keys[2], high ^ state) ^ name.size(), hash_keys[3]);
}

// Whether a divider's name may open with a byte (divider_may_open_with), by the byte.
constexpr std::array<std::uint8_t, 256> divider_openers = [] {
    std::array<std::uint8_t, 256> opens{};
    for (unsigned c = 0; c < 256; ++c) opens[c] = divider_may_open_with(static_cast<char>(c)) ? 1 : 0;
    return opens;
}();

// The filter, the plainness and the folders, in one pass.
void index_entries(EntryBlock& block) {
    block.name_filter.assign((block.entries.size() * filter_bits_per_entry + 63) / 64, 0);
    std::uint64_t* const filter = block.name_filter.data();
    const std::size_t bit_count = block.name_filter.size() * 64;
    // Names lie wherever the heap put them: asking for a few ahead lets those fetches overlap.
    constexpr std::size_t ahead = 8;
    std::uint8_t not_plain = 0;
    std::uint32_t folders = 0;
    const std::span<const MenuEntry> entries = block.entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i + ahead < entries.size()) __builtin_prefetch(entries[i + ahead].name.data());
        const MenuEntry& entry = entries[i];
        const std::string_view name = entry.name;
        visit_filter_bits(bit_count, hash_name(name),
                          [&](std::size_t word, std::uint64_t mask) { filter[word] |= mask; });
        // As entry_may_be_divider: an empty name's first byte is its closing zero.
        const std::uint8_t may_be_divider =
            divider_openers[static_cast<unsigned char>(*name.data())] & (entry.separator_min != 0 ? 1 : 0);
        not_plain |= static_cast<std::uint8_t>(entry.only_in_search) | may_be_divider;
        folders += entry.kind == DisplayKind::folder ? 1 : 0;
    }
    block.plain = not_plain == 0;
    block.folders = folders;
}

struct NameEstimates {
    float with_extensions;
    float without_extensions;
};

// Both shown widths of an entry that is neither a divider nor shown only in searches.
NameEstimates name_estimates(const MenuEntry& entry) {
    const bool shown_as_folder = entry.kind != DisplayKind::file;
    if (entry.display_name()) {
        const float estimate = estimate_name_width(*entry.display_name(), shown_as_folder);
        return {estimate, estimate};
    }
    // The name without its extension opens the name with it. One cut serves both display
    // names (entry_display_name with extensions shown and hidden).
    const std::string_view name = entry.name;
    const std::string_view without_ext = cut_name_extension(name);
    const std::string_view shown = entry_hides_own_extension(entry) ? without_ext : name;
    const std::string_view cut = entry.kind != DisplayKind::folder ? without_ext : shown;
    const std::uint32_t cut_twentieths = folder_arrow_twentieths(shown_as_folder) + estimate_text_twentieths(cut);
    const std::uint32_t rest_twentieths =
        cut.size() == shown.size() ? 0 : estimate_text_twentieths(shown.substr(cut.size()));
    return {twentieths_width(cut_twentieths + rest_twentieths), twentieths_width(cut_twentieths)};
}

}  // namespace

void BlockWideNames::Widest::place(float estimate, std::uint32_t at) {
    std::size_t place = count < kept ? count++ : kept - 1;
    while (place > 0 && names[place - 1].estimate < estimate) {
        names[place] = names[place - 1];
        --place;
    }
    names[place] = Name{estimate, at};
}

void BlockWideNames::Widest::offer_at(float estimate, std::uint32_t at) {
    std::size_t place = 0;
    while (place < count && (names[place].estimate > estimate ||
                             (names[place].estimate == estimate && names[place].at < at)))
        ++place;
    if (place == kept) return;
    if (count < kept) ++count;
    for (std::size_t i = count - 1; i > place; --i) names[i] = names[i - 1];
    names[place] = Name{estimate, at};
}

bool BlockWideNames::Widest::drop(std::uint32_t at) {
    for (std::size_t i = 0; i < count; ++i) {
        if (names[i].at != at) continue;
        if (count == kept) return false;
        for (std::size_t j = i + 1; j < count; ++j) names[j - 1] = names[j];
        --count;
        return true;
    }
    return true;
}

void BlockWideNames::Widest::shift(std::uint32_t from, int by) {
    for (std::size_t i = 0; i < count; ++i) {
        if (names[i].at >= from) names[i].at = static_cast<std::uint32_t>(static_cast<int>(names[i].at) + by);
    }
}

EntryBlock::EntryBlock(std::shared_ptr<const std::vector<MenuEntry>> from, std::size_t start, std::size_t count)
    : storage(std::move(from)), entries(storage->data() + start, count) {
    index_names();
}

std::uint64_t EntryBlock::name_hash(std::string_view name) {
    return hash_name(name);
}

void EntryBlock::index_names() {
    wide_state_.store(wide_unknown, std::memory_order_relaxed);
    index_entries(*this);
}

void EntryBlock::summarise_wide_names() const {
    std::uint8_t state = wide_unknown;
    if (!wide_state_.compare_exchange_strong(state, wide_busy, std::memory_order_acquire)) {
        // Another thread is estimating this block: one block's names, not a whole listing's.
        while (state != wide_known) {
            wide_state_.wait(state, std::memory_order_acquire);
            state = wide_state_.load(std::memory_order_acquire);
        }
        return;
    }
    BlockWideNames wide;
    const SharedPath folder = entries.empty() ? SharedPath{} : entries.front().parent;
    constexpr std::size_t ahead = 8;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i + ahead < entries.size()) __builtin_prefetch(entries[i + ahead].name.data());
        const MenuEntry& entry = entries[i];
        if (!entry.parent || entry.parent != folder) wide.complete = false;
        if (entry.only_in_search) continue;
        if (entry_opens_like_divider(entry)) {
            wide.complete = false;
            continue;
        }
        const NameEstimates estimate = name_estimates(entry);
        const auto at = static_cast<std::uint32_t>(i);
        wide.with_extensions.offer(estimate.with_extensions, at);
        wide.without_extensions.offer(estimate.without_extensions, at);
    }
    wide_names_ = wide;
    wide_state_.store(wide_known, std::memory_order_release);
    wide_state_.notify_all();
}

void EntryBlock::take_wide_names(const EntryBlock& from) {
    if (from.wide_state_.load(std::memory_order_acquire) != wide_known) return;
    wide_names_ = from.wide_names_;
    wide_state_.store(wide_known, std::memory_order_release);
}

void EntryBlock::index_names_after(const EntryBlock& from, std::optional<std::size_t> removed,
                                   std::optional<std::size_t> inserted) {
    // Blocks that may hold dividers or entries of other folders are rare: left to be read
    // again whole, as are those whose widest names nobody asked for yet.
    if (from.wide_state_.load(std::memory_order_acquire) != wide_known) {
        index_names();
        return;
    }
    BlockWideNames& wide = wide_names_;
    wide = from.wide_names_;
    bool carried = wide.complete;
    if (carried && removed) {
        const auto at = static_cast<std::uint32_t>(*removed);
        carried = wide.with_extensions.drop(at) && wide.without_extensions.drop(at);
        wide.with_extensions.shift(at + 1, -1);
        wide.without_extensions.shift(at + 1, -1);
    }
    if (carried && inserted) {
        const MenuEntry& added = entries[*inserted];
        const MenuEntry* other = entries.size() > 1 ? &entries[*inserted == 0 ? 1 : 0] : nullptr;
        carried = other && added.parent && added.parent == other->parent &&
                  (added.only_in_search || !entry_opens_like_divider(added));
        if (carried) {
            const auto at = static_cast<std::uint32_t>(*inserted);
            wide.with_extensions.shift(at, 1);
            wide.without_extensions.shift(at, 1);
            if (!added.only_in_search) {
                const NameEstimates estimate = name_estimates(added);
                wide.with_extensions.offer_at(estimate.with_extensions, at);
                wide.without_extensions.offer_at(estimate.without_extensions, at);
            }
        }
    }
    if (!carried) {
        index_names();
        return;
    }
    index_entries(*this);
    wide_state_.store(wide_known, std::memory_order_release);
}

bool EntryBlock::may_hold(std::uint64_t hash) const {
    if (name_filter.empty()) return false;
    bool all = true;
    visit_filter_bits(name_filter.size() * 64, hash,
                      [&](std::size_t word, std::uint64_t mask) { all = all && (name_filter[word] & mask) != 0; });
    return all;
}

EntryList::EntryList(std::vector<MenuEntry> entries) {
    if (entries.empty()) return;
    auto storage = std::make_shared<const std::vector<MenuEntry>>(std::move(entries));
    const std::size_t count = storage->size();
    blocks_.reserve((count + block_size - 1) / block_size);
    for (std::size_t start = 0; start < count; start += block_size)
        blocks_.push_back(std::make_shared<const Block>(storage, start, std::min(block_size, count - start)));
    recount();
}

void EntryList::recount() {
    ends_.resize(blocks_.size());
    std::size_t end = 0;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        end += blocks_[i]->entries.size();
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
    return blocks_[place.block]->entries[place.offset];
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
    auto at_block = [](std::size_t block) { return static_cast<std::ptrdiff_t>(block); };
    // The one block this change built: only this list holds it yet, so its entries may still
    // be written to. Its filter is built last.
    std::shared_ptr<std::vector<MenuEntry>> fresh;
    std::shared_ptr<Block> fresh_block;
    std::size_t fresh_at = no_entry_block;
    // The block the fresh one was copied from, when it differs from it by at most one entry
    // removed and one inserted: its summary is carried over.
    const Block* fresh_from = nullptr;
    std::optional<std::size_t> removed_in_fresh;
    std::optional<std::size_t> inserted_in_fresh;
    auto index_fresh = [&] {
        if (!fresh_block) return;
        if (fresh_from) {
            fresh_block->index_names_after(*fresh_from, removed_in_fresh, inserted_in_fresh);
        } else {
            fresh_block->index_names();
        }
    };
    auto put_fresh = [&](std::size_t block, std::vector<MenuEntry> entries, const Block* from) {
        // A removal's block stays when the insertion lands in another.
        index_fresh();
        fresh_from = from;
        removed_in_fresh.reset();
        inserted_in_fresh.reset();
        fresh = std::make_shared<std::vector<MenuEntry>>(std::move(entries));
        fresh_block = std::make_shared<Block>();
        fresh_block->storage = fresh;
        fresh_block->entries = *fresh;
        out.blocks_[block] = fresh_block;
        fresh_at = block;
    };

    if (removed_at && *removed_at < size()) {
        const Place place = out.locate(*removed_at);
        const Block* from = out.blocks_[place.block].get();
        put_fresh(place.block, entry_copies_without(from->entries, place.offset, inserted ? 1 : 0), from);
        removed_in_fresh = place.offset;
        const std::size_t left = fresh->size();
        if (left == 0) {
            out.blocks_.erase(out.blocks_.begin() + at_block(place.block));
            fresh.reset();
            fresh_block.reset();
            fresh_at = no_entry_block;
        } else if (left < block_size / 4 && out.blocks_.size() > 1) {
            // Joined to the shorter neighbour, so that removals cannot leave a trail of tiny blocks.
            const std::size_t at = place.block;
            const bool with_next =
                at + 1 < out.blocks_.size() &&
                (at == 0 || out.blocks_[at + 1]->entries.size() < out.blocks_[at - 1]->entries.size());
            const std::size_t first = with_next ? at : at - 1;
            const std::span<const MenuEntry> neighbour = out.blocks_[with_next ? at + 1 : at - 1]->entries;
            std::vector<MenuEntry> joined;
            joined.reserve(left + neighbour.size() + 1);
            if (!with_next) append_entry_copies(joined, neighbour);
            std::move(fresh->begin(), fresh->end(), std::back_inserter(joined));
            if (with_next) append_entry_copies(joined, neighbour);
            out.blocks_.erase(out.blocks_.begin() + at_block(first + 1));
            fresh_block.reset();  // its entries are in the joined block
            put_fresh(first, std::move(joined), nullptr);
        }
        out.recount();
    }

    if (inserted) {
        const std::size_t count = out.size();
        const std::size_t place_at = std::min(insert_at, count);
        if (out.blocks_.empty()) {
            out.blocks_.emplace_back();
            put_fresh(0, {}, nullptr);
        }
        Place place = place_at == count ? Place{out.blocks_.size() - 1, out.blocks_.back()->entries.size()}
                                        : out.locate(place_at);
        // At the start of a block, the end of the previous one is the same place; a block
        // already built by this change takes the entry without a second copy.
        if (place.offset == 0 && place.block > 0 && place.block - 1 == fresh_at)
            place = Place{fresh_at, fresh->size()};
        if (place.block != fresh_at) {
            const Block* from = out.blocks_[place.block].get();
            put_fresh(place.block, entry_copies_without(from->entries, no_entry_block, 1), from);
        }
        fresh->insert(fresh->begin() + at_block(place.offset), std::move(*inserted));
        inserted_in_fresh = place.offset;
        if (fresh->size() > 2 * block_size) {
            const auto half = fresh->begin() + at_block(fresh->size() / 2);
            auto second = std::make_shared<const std::vector<MenuEntry>>(std::make_move_iterator(half),
                                                                         std::make_move_iterator(fresh->end()));
            fresh->erase(half, fresh->end());
            fresh_from = nullptr;
            out.blocks_.insert(out.blocks_.begin() + at_block(place.block + 1),
                               std::make_shared<const Block>(second, 0, second->size()));
        }
        fresh_block->entries = *fresh;
        out.recount();
    }
    index_fresh();

    // One more block still in a read's storage gets storage of its own (same entries, same
    // filter): the read's storage goes once no block is left in it.
    for (std::size_t i = 0; i < out.blocks_.size(); ++i) {
        const Block& shared = *out.blocks_[i];
        if (i == fresh_at || shared.owns_storage()) continue;
        auto copy = std::make_shared<const std::vector<MenuEntry>>(entry_copies_without(shared.entries, no_entry_block, 0));
        auto own = std::make_shared<Block>();
        own->storage = copy;
        own->entries = *copy;
        own->name_filter = shared.name_filter;
        own->plain = shared.plain;
        own->folders = shared.folders;
        own->take_wide_names(shared);
        out.blocks_[i] = std::move(own);
        break;
    }
    return out;
}

std::vector<MenuEntry> EntryList::copy_entries() const {
    std::vector<MenuEntry> out;
    out.reserve(size());
    for (const auto& block : blocks_) append_entry_copies(out, block->entries);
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
        const std::span<const MenuEntry> entries = list_->blocks_[block]->entries;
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
    auto list = std::make_shared<const EntryList>(std::move(entries));
    // Listings are made on readers' threads: their widths are estimated here, so that a menu's
    // first layout of the level does not pay them on the UI thread.
    for (const auto& block : list->blocks()) block->wide_names();
    return list;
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
