// Random bodies through gzip decoding and the text conversion: no crash, no sanitizer finding,
// and converted text is already clean (converting it again changes nothing, no zero byte).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "source/body_text.h"
#include "source/catalogue_size_limit.h"
#include "source/gzip_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    for (const std::string& bytes :
         {std::string(body), quorvi::gzip_decode(body, quorvi::kMaxCatalogueBytes).bytes}) {
        std::string text = quorvi::text_from_body(bytes);
        if (text.find('\0') != std::string::npos || quorvi::text_from_body(text) != text) {
            std::abort();
        }
    }
    return 0;
}
