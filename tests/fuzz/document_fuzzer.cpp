// Random bodies through the document preparation and the reader: no crash, no sanitizer finding,
// and whatever loads can be looked up again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "source/data_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    for (auto origin : {quorvi::DocumentOrigin::Primary, quorvi::DocumentOrigin::Backup}) {
        quorvi::KeyValueReader reader;
        reader.load_text(body);
        if (std::optional<std::string> text = quorvi::prepare_document(body, origin)) {
            reader.load_text(*text);
        }
        for (const auto& entry : reader.entries()) {
            // Later duplicates replace earlier ones in place, so each pair reads its own value.
            if (reader.get_value(entry.section, entry.key) != entry.value) {
                std::abort();
            }
        }
    }
    return 0;
}
