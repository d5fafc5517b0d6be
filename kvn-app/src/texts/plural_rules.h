#pragma once
// Which grammatical form a count takes in each catalogue language (gettext's formulas).
#include <array>
#include <cstddef>
#include <cstdint>

namespace kvn {

using PluralRule = std::size_t (*)(std::int32_t n);

std::size_t plural_rule_one_other(std::int32_t n);
std::size_t plural_rule_fr(std::int32_t n);
std::size_t plural_rule_cs(std::int32_t n);
std::size_t plural_rule_pl(std::int32_t n);
std::size_t plural_rule_ro(std::int32_t n);
std::size_t plural_rule_ru(std::int32_t n);
std::size_t plural_rule_ar(std::int32_t n);
std::size_t plural_rule_none(std::int32_t n);

// In language-number order.
extern const std::array<PluralRule, 28> plural_rules;

}  // namespace kvn
