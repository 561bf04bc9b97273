/*
 * Checks a catalogue body the way the programs read it and returns the findings in line order.
 * check_bytes cuts the body at its first zero byte and reports broken UTF-8. The end marker and
 * the line ends are checked on the text, then one leading "?" is dropped and read_document splits
 * the rest into sections that keep their line numbers. The section-name, group, interface-text,
 * announcement and advert checks all append to one Findings, which is sorted once at the end.
 */
#include "app/catalogue_lint.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "app/catalogue_lint_document.h"
#include "source/body_text.h"
#include "source/catalogue_line.h"
#include "source/data_document.h"
#include "source/enciphered_value.h"
#include "support/text.h"
#include "support/text_lines.h"
#include "support/utf8_sequence.h"
#include "support/web_address.h"
#include "text/interface_text.h"

namespace quorvi {

namespace lint {

std::vector<LintFinding> Findings::take_in_line_order() {
    // A stable sort keeps the findings of one line in the order they were added. The list is moved
    // out, so this is called once, at the end.
    std::stable_sort(list_.begin(), list_.end(),
                     [](const LintFinding& a, const LintFinding& b) { return a.line < b.line; });
    return std::move(list_);
}

std::string in_quotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace lint

namespace {

using lint::Document;
using lint::Findings;
using lint::in_quotes;
using lint::Section;

// The sections the programs read by name; one spelled in another letter case is never found.
constexpr std::array<std::string_view, 4> kNamedSections{"quorvi", "language", "Announcement",
                                                         "quorvi_ad"};

// The programs read the body as UTF-8 up to its first zero byte; every other broken sequence
// becomes "?". Reports both and returns the part that is read.
std::string_view check_bytes(std::string_view body, Findings& findings) {
    std::size_t line = 1;
    // last_reported_line limits the UTF-8 error to one per line, however many broken sequences
    // that line holds.
    std::size_t last_reported_line = 0;
    for (std::size_t pos = 0; pos < body.size();) {
        auto byte = static_cast<unsigned char>(body[pos]);
        if (byte == '\n') {
            ++line;
        } else if (byte == 0) {
            findings.error(line, "a zero byte: the programs read nothing from here on");
            // Everything from the zero byte on is dropped, so the later checks see only the part
            // before it.
            return body.substr(0, pos);
        }
        if (byte < 0x80) {
            ++pos;
            continue;
        }
        Utf8Sequence sequence = utf8_sequence_at(body, pos);
        if (!sequence.well_formed && line != last_reported_line) {
            findings.error(line, "bytes that are not UTF-8: the programs read them as \"?\"");
            last_reported_line = line;
        }
        pos += sequence.length;
    }
    return body;
}

void check_line_ends(std::string_view text, const LintOptions& options, Findings& findings) {
    // A catalogue served as a backup is exempt from this check.
    if (options.served_as_backup) {
        return;
    }
    std::size_t line_number = 0;
    std::size_t first = 0;
    std::size_t count = 0;
    for (const TextLine& line : TextLines(text, LineBreak::Lf)) {
        ++line_number;
        if (line.end == "\n") {
            // A value of 0 means not yet set; that works because line numbers start at 1.
            first = first == 0 ? line_number : first;
            ++count;
        }
    }
    if (count > 0) {
        findings.error(first, "line ends with LF only (" + std::to_string(count) +
                                  (count == 1 ? " line" : " lines") +
                                  "): served from the primary address, the programs read the "
                                  "catalogue as one line; end every line with CR LF");
    }
}

// Cuts the text into sections and keys as the key-value reader does, keeping line numbers.
Document read_document(std::string_view text, Findings& findings) {
    // Key lines take the section of the latest header. A repeated header keeps the section's first
    // line and place in section_order, and later keys add to that same section.
    Document document;
    std::string current;
    std::size_t line_number = 0;
    for (const TextLine& line : TextLines(text, LineBreak::Lf)) {
        ++line_number;
        CatalogueLine read = read_catalogue_line(line.content);
        if (read.kind == CatalogueLine::Kind::Section) {
            current = read.section;
            if (read.trimmed.back() != ']') {
                findings.error(line_number,
                               "section header without its closing \"]\": the "
                               "programs read the section's name as " +
                                   in_quotes(current));
            }
            auto [section, added] = document.sections.try_emplace(current);
            if (added) {
                section->second.line = line_number;
                document.section_order.push_back(current);
            }
            continue;
        }
        // Lines that are neither headers nor keys, and keys that are blank, are skipped without a
        // finding.
        if (read.kind != CatalogueLine::Kind::Key || is_blank(read.key)) {
            continue;
        }
        // current is empty until the first header is read.
        if (is_blank(current)) {
            findings.error(line_number,
                           "key line before the first section header: the programs drop it");
            continue;
        }
        Section& section = document.sections[current];
        std::string key(read.key);
        auto [value, added] = section.values.try_emplace(key);
        if (added) {
            section.keys.push_back(key);
        } else {
            findings.warning(line_number, "key " + in_quotes(key) + " repeats line " +
                                              std::to_string(value->second.line) + " of [" +
                                              current + "]: the later value wins");
        }
        // Runs for a repeated key as well, so the later value and its line number replace the
        // earlier ones. The warning above cites the earlier line because it is read first.
        value->second = {std::string(read.value), line_number};
    }
    return document;
}

void check_section_names(const Document& document, Findings& findings) {
    for (const std::string& name : document.section_order) {
        for (std::string_view named : kNamedSections) {
            // Exact matches are skipped. [Quorvi] is reported against "quorvi", and [QUORVI_AD]
            // against "quorvi_ad".
            if (name != named && equals_ignoring_ascii_case(name, named)) {
                findings.error(document.sections.at(name).line,
                               "section [" + name + "] differs from [" + std::string(named) +
                                   "] only in letter case: the programs never read it");
            }
        }
    }
}

void check_interface_texts(const Document& document, Findings& findings) {
    const Section* language = document.find("language");
    std::size_t line = language ? language->line : 0;
    for (std::string_view key : kInterfaceTextKeys) {
        for (std::string_view code : {"EN", "SC"}) {
            std::string name = std::string(key) + "_" + std::string(code);
            if (!language || language->value(name).empty()) {
                findings.error(line, "interface text " + in_quotes(name) + " is missing from " +
                                         "[language]: the " +
                                         (code == "EN" ? "English" : "Chinese") +
                                         " window shows nothing there");
            }
        }
    }
}

void check_announcement(const Document& document, Findings& findings) {
    const Section* announcement = document.find("Announcement");
    for (std::string_view code : {"EN", "SC"}) {
        if (!announcement || announcement->value(code).empty()) {
            findings.warning(announcement ? announcement->line : 0,
                             "no announcement " + in_quotes(code) + " in [Announcement]: the " +
                                 (code == "EN" ? "English" : "Chinese") +
                                 " start-up box shows only the version");
        }
    }
}

bool is_decimal_count(std::string_view text) {
    std::int64_t value = 0;
    // The whole text must parse as an integer from 0 to INT32_MAX. "12 " fails on the end test,
    // "-1" on the range, and "" and "+5" fail in from_chars.
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    return problem == std::errc() && end == text.data() + text.size() && value >= 0 &&
           value <= INT32_MAX;
}

void check_advert(const Document& document, const LintOptions& options, Findings& findings) {
    const Section* advert = document.find("quorvi_ad");
    if (!advert) {
        return;
    }
    for (std::string_view key : {"url", "img", "url_git", "img_git"}) {
        const lint::KeyLine* given = advert->find(key);
        if (!given || given->value.empty()) {
            continue;
        }
        // An empty result counts as not deciphering. Anything else must be a web address that can
        // be opened as a page.
        std::string address = decipher(given->value, options.pass_phrase);
        if (address.empty()) {
            findings.error(given->line, "advert " + in_quotes(key) +
                                            " does not decipher with the pass phrase: make it "
                                            "with \"quorvi-hosts encipher ADDRESS\"");
        } else if (!is_web_address(address) || !is_openable_web_page(address)) {
            findings.error(given->line, "advert " + in_quotes(key) + " deciphers to " +
                                            in_quotes(address) +
                                            ", which is not an http or https address");
        }
    }
    const lint::KeyLine* size = advert->find("size");
    if (size && !is_decimal_count(size->value)) {
        findings.error(size->line, "advert size " + in_quotes(size->value) +
                                       " is not a decimal byte count: no picture is shown");
    }
    const lint::KeyLine* show = advert->find("show");
    if (!show) {
        return;
    }
    // An unknown rule is an error. A known rule other than "null" still gets a warning when "img"
    // is empty or "size" is missing or not above 0.
    if (show->value != "null" && show->value != "weekend" && show->value != "everyday") {
        findings.error(show->line, "advert show " + in_quotes(show->value) +
                                       " is not \"null\", \"weekend\" or \"everyday\": it "
                                       "acts as \"null\"");
    } else if (show->value != "null" &&
               (advert->value("img").empty() || !size || text_to_int(size->value) <= 0)) {
        findings.warning(show->line, "advert show " + in_quotes(show->value) +
                                         " needs \"img\" and a \"size\" above 0: no picture "
                                         "is shown");
    }
}

}  // namespace

std::vector<LintFinding> lint_catalogue(std::string_view body, const LintOptions& options) {
    Findings findings;
    // Only the part before any zero byte reaches text_from_body.
    std::string text = text_from_body(check_bytes(body, findings));
    if (!contains(text, kEndMarker)) {
        findings.error(0, "no end marker " + in_quotes(kEndMarker) +
                              ": the programs refuse the whole catalogue");
    }
    // Line ends are checked before the leading "?" is dropped, which changes no line count.
    check_line_ends(text, options, findings);
    // One leading "?" (a byte-order mark reads as one) is dropped before anything else; it
    // changes no line number.
    std::string_view document_text = text;
    if (document_text.starts_with('?')) {
        document_text.remove_prefix(1);
    }
    // The later checks run on this one document. Their findings go into the same list and are put
    // in line order only below.
    Document document = read_document(document_text, findings);
    check_section_names(document, findings);
    lint::lint_groups(document, findings);
    check_interface_texts(document, findings);
    check_announcement(document, findings);
    check_advert(document, options, findings);
    return findings.take_in_line_order();
}

}  // namespace quorvi
