// Prints what the program holds, for a peer to check: "texts L" writes language L's inflated
// texts, "plurals N..." one line per language with the form index of each count.
#include "texts/plural_rules.h"
#include "texts/text_catalogue.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "texts") {
        const auto& text = kvn::catalogue_slot(std::strtoul(argv[2], nullptr, 10)).text;
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "plurals") {
        for (const auto rule : kvn::plural_rules) {
            for (int i = 2; i < argc; ++i)
                std::printf("%zu ", rule(static_cast<std::int32_t>(std::strtol(argv[i], nullptr, 10))));
            std::printf("\n");
        }
        return 0;
    }
    std::fputs("usage: text_probe texts LANGUAGE | plurals N...\n", stderr);
    return 2;
}
