/*
 * Calls libidn2 for the two IDNA conversions between UTF-8 and ASCII domain names, and frees the
 * library's output strings with idn2_free through a unique_ptr.
 */
#include <idn2.h>

#include <memory>

#include "support/domain_name_ascii.h"

namespace quorvi {

namespace {

struct Idn2Free {
    void operator()(char* text) const { idn2_free(text); }
};
using Idn2Text = std::unique_ptr<char, Idn2Free>;

}  // namespace

std::optional<std::string> system_idna_to_ascii(const std::string& name) {
    char* output = nullptr;
    // Non-transitional: "ß" and the joiners keep their own A-labels, as IDNA 2008 has it.
    int status = idn2_to_ascii_8z(name.c_str(), &output, IDN2_NONTRANSITIONAL);
    // The output is taken into ownership before the status check, so it is freed on the failing
    // path too.
    Idn2Text owned(output);
    if (status != IDN2_OK || !owned) {
        return std::nullopt;
    }
    return std::string(owned.get());
}

std::optional<std::string> system_idna_to_unicode(const std::string& name) {
    char* output = nullptr;
    int status = idn2_to_unicode_8z8z(name.c_str(), &output, 0);
    Idn2Text owned(output);
    if (status != IDN2_OK || !owned) {
        return std::nullopt;
    }
    return std::string(owned.get());
}

}  // namespace quorvi
