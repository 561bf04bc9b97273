/*
 * Renders a PinCheck in two ways: as localized lines on the output stream, or as a JSON object
 * with one record per listed name. Both take their wording from PinTexts in the context's
 * language, so the JSON reason and note are the same texts the lines show.
 */
#include "cli/pin_check_output.h"

#include <ostream>

#include "app/pin_texts.h"

namespace quorvi::cli {

namespace {

nlohmann::json text_or_null(const std::string& text) {
    // An empty text becomes null, so a reader of the JSON tests for null rather than for an empty
    // string.
    return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(text);
}

// A family's addresses; null when its lookup gave no answer, which says nothing of the name.
nlohmann::json addresses_or_null(const FamilyAnswer& answer) {
    return answer.answered() ? nlohmann::json(answer.addresses) : nlohmann::json(nullptr);
}

}  // namespace

void print_pin_check(CliContext& context, const PinCheck& check) {
    PinTexts texts(context.language());
    // The skipped line comes first and is printed only when PinTexts gives a text for this check.
    if (std::string skipped = texts.skipped(check); !skipped.empty()) {
        context.out << skipped << '\n';
    }
    for (const NameCheck& name : check.names) {
        context.out << texts.name_line(name) << '\n';
    }
    // Printed only when there is something to say about how many names were checked.
    if (std::string sample = texts.names_checked(check); !sample.empty()) {
        context.out << sample << '\n';
    }
    if (check.proxy) {
        context.out << texts.proxy_warning(*check.proxy) << '\n';
    }
}

nlohmann::json pin_check_json(const CliContext& context, const PinCheck& check) {
    PinTexts texts(context.language());
    nlohmann::json names = nlohmann::json::array();
    for (const NameCheck& name : check.names) {
        names.push_back({{"name", name.name},
                         {"address", name.address ? nlohmann::json(*name.address) : nullptr},
                         {"ipv4", addresses_or_null(name.ipv4)},
                         {"ipv6", addresses_or_null(name.ipv6)},
                         {"in_effect", name.in_effect()},
                         {"reason", text_or_null(texts.reason(name))},
                         {"note", text_or_null(texts.note(name))}});
    }
    // names_checked counts the names listed here, while names_total comes from the check, so a
    // sampled entry shows fewer checked than total.
    return {{"checked", check.checked},
            {"skipped_because", text_or_null(texts.skipped(check))},
            {"proxy", check.proxy ? nlohmann::json(*check.proxy) : nullptr},
            {"names_checked", check.names.size()},
            {"names_total", check.names_total},
            {"names", names}};
}

}  // namespace quorvi::cli
