#pragma once

// An independent reader for the files written in tests: Python's tomllib must read each text
// as the values our own TOML reader reads from it.

#include "config/toml_parse.h"
#include "config/toml_text.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

namespace kvn::test {

inline std::string json_text(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += fmt::format("\\u{:04x}", byte);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

inline std::string json_of_toml(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::string: return json_text(node.as_string()->get());
        case toml::node_type::integer: return fmt::format("{}", node.as_integer()->get());
        case toml::node_type::floating_point: {
            // JSON spells the values that are not numbers its own way.
            const double value = node.as_floating_point()->get();
            if (std::isnan(value)) return "NaN";
            if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
            return toml_float_text(value);
        }
        case toml::node_type::boolean: return node.as_boolean()->get() ? "true" : "false";
        case toml::node_type::array: {
            std::string out = "[";
            for (const toml::node& item : *node.as_array()) out += (out.size() > 1 ? "," : "") + json_of_toml(item);
            return out + "]";
        }
        case toml::node_type::table: {
            std::string out = "{";
            for (const auto& [key, value] : *node.as_table()) {
                out += (out.size() > 1 ? "," : "") + json_text(key.str()) + ":" + json_of_toml(value);
            }
            return out + "}";
        }
        default: ADD_FAILURE() << "no JSON form for this value"; return "null";
    }
}

// Python reads each TOML text and compares it with the values given as JSON; one verdict per
// file: "ok", or what differs.
inline std::vector<std::string> python_compares(const std::vector<std::pair<std::string, std::string>>& files) {
    TempDir dir;
    std::string command = fmt::format("python3 '{}/kvn-core/tests/data/toml_matches_json.py'", KVN_SOURCE_DIR);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto toml_path = dir / fmt::format("file{}.toml", i);
        const auto json_path = dir / fmt::format("file{}.json", i);
        write_file(toml_path, files[i].first);
        write_file(json_path, files[i].second);
        command += fmt::format(" '{}' '{}'", toml_path.string(), json_path.string());
    }
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {"python3 not started"};
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
    return split_lines(output);
}

// One verdict per text: "ok", or what differs from what our own reader reads.
inline std::vector<std::string> python_reads_like_us(const std::vector<std::string>& texts) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& text : texts) {
        auto ours = parse_toml(text);
        if (!ours) return {"our reader fails: " + ours.error().description};
        files.emplace_back(text, json_of_toml(*ours));
    }
    return python_compares(files);
}

}  // namespace kvn::test
