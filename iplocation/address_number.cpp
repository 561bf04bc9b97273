#include "iplocation/address_number.h"

#include <string>
#include <vector>

#include "support/text.h"

namespace quorvi {

std::uint32_t address_to_number(std::string_view address, const HostResolver& resolver) {
    std::vector<std::string> pieces = split(address, ".");
    if (pieces.size() != 4) {
        pieces = split(resolver(std::string(address)), ".");
        if (pieces.size() != 4) {
            return 0;
        }
    }
    std::uint32_t number = 0;
    for (const std::string& piece : pieces) {
        number = (number << 8) | (static_cast<std::uint32_t>(text_to_int(piece)) & 0xFFu);
    }
    return number;
}

}  // namespace quorvi
