// Random catalogues through the lint: no crash, no sanitizer finding, every finding on a line
// the body has, and the same findings for the same body.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/catalogue_lint.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    quorvi::LintOptions options{false, "fuzz"};
    std::vector<quorvi::LintFinding> findings = quorvi::lint_catalogue(body, options);
    std::size_t lines = static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')) + 1;
    for (const quorvi::LintFinding& finding : findings) {
        if (finding.line > lines || finding.message.empty()) {
            std::abort();
        }
    }
    if (quorvi::lint_catalogue(body, options) != findings) {
        std::abort();
    }
    return 0;
}
