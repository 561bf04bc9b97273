#pragma once
// The catalogue lint for the people who write the catalogue by hand: everything in a catalogue
// that the programs would trip over or silently ignore, with the line it is on.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi {

enum class LintSeverity {
    Error,    // the programs fail on it, or lose or misread what was written
    Warning,  // it works, but is most likely not what was meant
};

struct LintFinding {
    std::size_t line = 0;  // from 1; 0 for a finding about the whole catalogue
    LintSeverity severity = LintSeverity::Error;
    std::string message;

    bool operator==(const LintFinding&) const = default;
};

struct LintOptions {
    // Served from the backup address, where LF line ends are allowed.
    bool served_as_backup = false;
    // The pass phrase the advert addresses must decipher with.
    std::string pass_phrase;
};

// `body` is the catalogue's bytes as served. Findings come in line order, the ones about the
// whole catalogue first.
std::vector<LintFinding> lint_catalogue(std::string_view body, const LintOptions& options);

}  // namespace quorvi
