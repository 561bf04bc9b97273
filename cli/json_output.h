#pragma once
// JSON as the command line prints it. Texts from the hosts file or the catalogue need not be
// valid UTF-8 (a Latin-1 or GBK comment line), so invalid bytes become U+FFFD instead of
// stopping the output halfway.
#include <nlohmann/json.hpp>

#include <string>

namespace quorvi::cli {

// The library escapes the controls below U+0020 only; DEL and the C1 controls, which a
// terminal may act on as well, become \u escapes too. Only strings hold such characters.
inline std::string with_all_controls_escaped(const std::string& json) {
    std::string out;
    out.reserve(json.size());
    for (std::size_t pos = 0; pos < json.size(); ++pos) {
        auto byte = static_cast<unsigned char>(json[pos]);
        auto next = pos + 1 < json.size() ? static_cast<unsigned char>(json[pos + 1]) : 0u;
        if (byte == 0x7F || (byte == 0xC2 && next >= 0x80 && next <= 0x9F)) {
            static constexpr char kHex[] = "0123456789abcdef";
            unsigned code_point = byte == 0x7F ? byte : next;
            out += "\\u00";
            out += kHex[code_point >> 4];
            out += kHex[code_point & 0xF];
            pos += byte == 0x7F ? 0 : 1;
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

template <typename Json>
std::string json_text(const Json& value) {
    return with_all_controls_escaped(value.dump(2, ' ', false, Json::error_handler_t::replace)) +
           "\n";
}

}  // namespace quorvi::cli
