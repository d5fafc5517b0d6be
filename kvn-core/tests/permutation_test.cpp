#include "lib/permutation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvn {
namespace {

TEST(Permutation, SlotTakesTheItemItsSourceNames) {
    const std::vector<std::vector<std::uint32_t>> cases = {
        {},
        {0},
        {0, 1, 2, 3},        // nothing moves
        {1, 0, 2, 3},        // one swap
        {1, 2, 3, 0},        // one cycle through all
        {2, 3, 0, 1, 5, 4},  // several cycles
        {4, 0, 3, 2, 1, 5},  // cycles beside fixed slots
    };
    for (const auto& order : cases) {
        // Move-only items: a copy or a lost item shows as a wrong or empty slot.
        std::vector<std::unique_ptr<std::size_t>> items;
        for (std::size_t i = 0; i < order.size(); ++i) items.push_back(std::make_unique<std::size_t>(i));
        std::vector<std::uint32_t> source = order;
        apply_permutation(std::span(items), std::span(source));
        for (std::size_t i = 0; i < order.size(); ++i) {
            ASSERT_TRUE(items[i]) << "slot " << i;
            EXPECT_EQ(*items[i], order[i]) << "slot " << i;
            EXPECT_EQ(source[i], i) << "the source is used up";
        }
    }
}

TEST(Permutation, LongCyclesWithWideIndices) {
    // One cycle longer than the look-ahead, indexed by size_t as the listing orders do.
    constexpr std::size_t n = 1000;
    std::vector<std::string> items;
    std::vector<std::size_t> source(n);
    for (std::size_t i = 0; i < n; ++i) {
        items.push_back("item " + std::to_string(i));
        source[i] = (i + 7) % n;
    }
    apply_permutation(std::span(items), std::span(source));
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(items[i], "item " + std::to_string((i + 7) % n));
}

}  // namespace
}  // namespace kvn
