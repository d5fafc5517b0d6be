/*
 * Maps a count to the position of its plural form, from 0, with one rule function for each group
 * of languages that count alike and a table that assigns them by language.
 */
#include "texts/plural_rules.h"

namespace kvn {
namespace {

// Remainders stay non-negative for negative counts.
std::int64_t mod(std::int32_t n, std::int64_t m) {
    // In C++ the remainder takes the sign of the count: -3 % 10 is -3, which becomes 7.
    const std::int64_t r = static_cast<std::int64_t>(n) % m;
    return r < 0 ? r + m : r;
}

// True for 22 to 24, but not for 12 to 14, whose last two digits lie in 10 to 19.
bool few(std::int32_t n) {
    const auto ones = mod(n, 10);
    const auto tens = mod(n, 100);
    return ones >= 2 && ones <= 4 && !(tens >= 10 && tens <= 19);
}

}  // namespace

std::size_t plural_rule_one_other(std::int32_t n) { return n == 1 ? 0 : 1; }
// Zero, one and negative counts share the first form.
std::size_t plural_rule_fr(std::int32_t n) { return n >= 2 ? 1 : 0; }
std::size_t plural_rule_cs(std::int32_t n) { return n == 1 ? 0 : (n >= 2 && n <= 4) ? 1 : 2; }
std::size_t plural_rule_pl(std::int32_t n) { return n == 1 ? 0 : few(n) ? 1 : 2; }

// 101 ends in 01 and gets form 1; 120 ends in 20 and gets form 2.
std::size_t plural_rule_ro(std::int32_t n) {
    const auto tens = mod(n, 100);
    return n == 1 ? 0 : (n == 0 || (tens >= 1 && tens <= 19)) ? 1 : 2;
}

// 21 gets form 0, while 11 is held back by the second test and gets form 2.
std::size_t plural_rule_ru(std::int32_t n) {
    if (mod(n, 10) == 1 && mod(n, 100) != 11) return 0;
    return few(n) ? 1 : 2;
}

// The exact counts come first: 2 gets form 2, but 102 falls through to 5. 103 gets 3 and 111 gets
// 4.
std::size_t plural_rule_ar(std::int32_t n) {
    const auto tens = mod(n, 100);
    if (n == 0) return 0;
    if (n == 1) return 1;
    if (n == 2) return 2;
    if (tens >= 3 && tens <= 10) return 3;
    if (tens >= 11 && tens <= 99) return 4;
    return 5;
}

std::size_t plural_rule_none(std::int32_t) { return 0; }

// Found by position, so the order must stay that of the languages. A missing entry would still
// compile and leave the last place empty.
const std::array<PluralRule, 28> plural_rules = {
    plural_rule_one_other,  // de
    plural_rule_ar,         // ar
    plural_rule_cs,         // cs
    plural_rule_one_other,  // da
    plural_rule_one_other,  // el
    plural_rule_one_other,  // en
    plural_rule_one_other,  // es
    plural_rule_fr,         // fa
    plural_rule_one_other,  // fi
    plural_rule_fr,         // fr
    plural_rule_one_other,  // he
    plural_rule_one_other,  // hu
    plural_rule_none,       // id
    plural_rule_one_other,  // it
    plural_rule_none,       // ja
    plural_rule_none,       // ko
    plural_rule_one_other,  // nb
    plural_rule_one_other,  // nl
    plural_rule_pl,         // pl
    plural_rule_fr,         // pt
    plural_rule_ro,         // ro
    plural_rule_ru,         // ru
    plural_rule_one_other,  // sv
    plural_rule_none,       // th
    plural_rule_one_other,  // tr
    plural_rule_ru,         // uk
    plural_rule_none,       // vi
    plural_rule_none,       // zh
};

}  // namespace kvn
