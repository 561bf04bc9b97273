// The location reader on arbitrary bytes: the first four give the address, the rest the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "iplocation/database_bytes.h"
#include "iplocation/location_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    std::uint32_t number = std::uint32_t{data[0]} << 24 | std::uint32_t{data[1]} << 16 |
                           std::uint32_t{data[2]} << 8 | data[3];
    quorvi::MemoryDatabaseBytes database(
        std::string_view(reinterpret_cast<const char*>(data) + 4, size - 4));
    quorvi::location_of_number(database, number);
    return 0;
}
