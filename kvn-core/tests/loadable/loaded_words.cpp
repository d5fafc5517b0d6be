// A library a test loads and unloads: code, pointers the loader relocates and then protects,
// writable data and a large read-only table.
#include <cstddef>
#include <cstring>

namespace {
const char* const words[] = {"eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht"};
int weights[] = {1, 2, 3, 4, 5, 6, 7, 8};
int calls = 100;
const char table[1 << 20] = {'k'};
}  // namespace

#define KVN_EXPORT extern "C" __attribute__((visibility("default")))

KVN_EXPORT int loaded_words_sum() {
    int sum = 0;
    for (unsigned i = 0; i < sizeof words / sizeof *words; ++i)
        sum += static_cast<int>(std::strlen(words[i])) * weights[i];
    return sum;
}

KVN_EXPORT int loaded_words_call() { return ++calls; }

KVN_EXPORT const char* loaded_words_table(std::size_t* size) {
    *size = sizeof table;
    return table;
}
