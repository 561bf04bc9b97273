/*
 * Finds the first label of a domain name whose letters come from more than one script. The name is
 * turned into its Unicode form and split at dots. Each label's code points are mapped to scripts
 * by binary search in a sorted block table, and its distinct scripts other than Common, in order
 * of first use, are tested for a mix. The scripts of a mixed label are reported by name, looked up
 * by enumerator.
 */
#include "support/domain_name_scripts.h"

#include <algorithm>
#include <array>

#include "support/domain_name_ascii.h"
#include "support/utf8_sequence.h"

namespace quorvi {

namespace {

// The enumerators' order is the index into kScriptNames, so adding or moving one needs the same
// change there.
enum class Script {
    Common,  // belongs to every script
    Latin,
    Greek,
    Cyrillic,
    Armenian,
    Hebrew,
    Arabic,
    Syriac,
    Thaana,
    Devanagari,
    Bengali,
    Gurmukhi,
    Gujarati,
    Oriya,
    Tamil,
    Telugu,
    Kannada,
    Malayalam,
    Sinhala,
    Thai,
    Lao,
    Tibetan,
    Myanmar,
    Georgian,
    Hangul,
    Ethiopic,
    Cherokee,
    Khmer,
    Mongolian,
    Hiragana,
    Katakana,
    Bopomofo,
    Han,
    Other,
};

// One name per Script enumerator, 34 of each, in the same order; Other is shown in lower case.
constexpr std::array<std::string_view, 34> kScriptNames{
    "Common",    "Latin",    "Greek",      "Cyrillic",  "Armenian", "Hebrew",   "Arabic",
    "Syriac",    "Thaana",   "Devanagari", "Bengali",   "Gurmukhi", "Gujarati", "Oriya",
    "Tamil",     "Telugu",   "Kannada",    "Malayalam", "Sinhala",  "Thai",     "Lao",
    "Tibetan",   "Myanmar",  "Georgian",   "Hangul",    "Ethiopic", "Cherokee", "Khmer",
    "Mongolian", "Hiragana", "Katakana",   "Bopomofo",  "Han",      "other"};

// A run of code points from `first` to `last`, both included; the table below must stay sorted and
// free of overlaps for script_of's binary search.
struct ScriptBlock {
    char32_t first;
    char32_t last;
    Script script;
};

// In order of code point; what lies between the blocks is "other".
constexpr ScriptBlock kBlocks[] = {
    {0x0000, 0x0040, Script::Common},  // ASCII digits, "-", ".", punctuation
    {0x0041, 0x005A, Script::Latin},
    {0x005B, 0x0060, Script::Common},
    {0x0061, 0x007A, Script::Latin},
    {0x007B, 0x00BF, Script::Common},  // Latin-1 punctuation, "·" of Catalan names among it
    {0x00C0, 0x024F, Script::Latin},
    {0x0250, 0x02AF, Script::Latin},
    {0x02B0, 0x036F, Script::Common},  // modifier letters and combining marks
    {0x0370, 0x03FF, Script::Greek},
    {0x0400, 0x052F, Script::Cyrillic},
    {0x0530, 0x058F, Script::Armenian},
    {0x0590, 0x05FF, Script::Hebrew},
    {0x0600, 0x06FF, Script::Arabic},
    {0x0700, 0x074F, Script::Syriac},
    {0x0750, 0x077F, Script::Arabic},
    {0x0780, 0x07BF, Script::Thaana},
    {0x08A0, 0x08FF, Script::Arabic},
    {0x0900, 0x097F, Script::Devanagari},
    {0x0980, 0x09FF, Script::Bengali},
    {0x0A00, 0x0A7F, Script::Gurmukhi},
    {0x0A80, 0x0AFF, Script::Gujarati},
    {0x0B00, 0x0B7F, Script::Oriya},
    {0x0B80, 0x0BFF, Script::Tamil},
    {0x0C00, 0x0C7F, Script::Telugu},
    {0x0C80, 0x0CFF, Script::Kannada},
    {0x0D00, 0x0D7F, Script::Malayalam},
    {0x0D80, 0x0DFF, Script::Sinhala},
    {0x0E00, 0x0E7F, Script::Thai},
    {0x0E80, 0x0EFF, Script::Lao},
    {0x0F00, 0x0FFF, Script::Tibetan},
    {0x1000, 0x109F, Script::Myanmar},
    {0x10A0, 0x10FF, Script::Georgian},
    {0x1100, 0x11FF, Script::Hangul},
    {0x1200, 0x139F, Script::Ethiopic},
    {0x13A0, 0x13FF, Script::Cherokee},
    {0x1780, 0x17FF, Script::Khmer},
    {0x1800, 0x18AF, Script::Mongolian},
    {0x1AB0, 0x1AFF, Script::Common},  // combining marks
    {0x1C80, 0x1C8F, Script::Cyrillic},
    {0x1C90, 0x1CBF, Script::Georgian},
    {0x1DC0, 0x1DFF, Script::Common},  // combining marks
    {0x1E00, 0x1EFF, Script::Latin},
    {0x1F00, 0x1FFF, Script::Greek},
    {0x2000, 0x206F, Script::Common},  // joiners and punctuation
    {0x20D0, 0x20FF, Script::Common},  // combining marks
    {0x2C60, 0x2C7F, Script::Latin},
    {0x2D00, 0x2D2F, Script::Georgian},
    {0x2DE0, 0x2DFF, Script::Cyrillic},
    {0x3000, 0x303F, Script::Common},  // the East Asian punctuation and iteration marks
    {0x3040, 0x309F, Script::Hiragana},
    {0x30A0, 0x30FF, Script::Katakana},
    {0x3100, 0x312F, Script::Bopomofo},
    {0x3130, 0x318F, Script::Hangul},
    {0x31A0, 0x31BF, Script::Bopomofo},
    {0x31F0, 0x31FF, Script::Katakana},
    {0x3400, 0x4DBF, Script::Han},
    {0x4E00, 0x9FFF, Script::Han},
    {0xA640, 0xA69F, Script::Cyrillic},
    {0xA720, 0xA7FF, Script::Latin},
    {0xA960, 0xA97F, Script::Hangul},
    {0xAB30, 0xAB6F, Script::Latin},
    {0xAC00, 0xD7FF, Script::Hangul},
    {0xF900, 0xFAFF, Script::Han},
    {0xFB00, 0xFB06, Script::Latin},
    {0xFB13, 0xFB17, Script::Armenian},
    {0xFB1D, 0xFB4F, Script::Hebrew},
    {0xFB50, 0xFDFF, Script::Arabic},
    {0xFE00, 0xFE0F, Script::Common},  // variation selectors
    {0xFE20, 0xFE2F, Script::Common},  // combining marks
    {0xFE70, 0xFEFF, Script::Arabic},
    {0xFF10, 0xFF19, Script::Common},  // full-width digits
    {0xFF21, 0xFF3A, Script::Latin},
    {0xFF41, 0xFF5A, Script::Latin},
    {0xFF66, 0xFF9F, Script::Katakana},
    {0xFFA0, 0xFFDC, Script::Hangul},
    {0x20000, 0x3FFFF, Script::Han},
};

// upper_bound finds the first block starting after the code point, so the block before it is the
// last one starting at or before it. For U+0430 that block is 0x0400 to 0x052F, Cyrillic; for
// U+07C0 it is 0x0780 to 0x07BF, which ends too soon, so the point lies in a gap and is Other.
Script script_of(char32_t code_point) {
    const ScriptBlock* block =
        std::upper_bound(std::begin(kBlocks), std::end(kBlocks), code_point,
                         [](char32_t point, const ScriptBlock& b) { return point < b.first; });
    if (block == std::begin(kBlocks) || code_point > std::prev(block)->last) {
        return Script::Other;
    }
    return std::prev(block)->script;
}

// The scripts that may share a label with Latin, or with one another, without counting as a mix.
bool writes_beside_latin(Script script) {
    return script == Script::Latin || script == Script::Han || script == Script::Hiragana ||
           script == Script::Katakana || script == Script::Bopomofo || script == Script::Hangul;
}

// The scripts of a label's letters, each once, in order of first use.
std::vector<Script> scripts_of(std::string_view label) {
    std::vector<Script> scripts;
    for (std::size_t pos = 0; pos < label.size();) {
        Utf8Sequence sequence = utf8_sequence_at(label, pos);
        // A name that is not UTF-8 has no ASCII form; the rewrite and lint say so already.
        if (!sequence.well_formed) {
            return {};
        }
        Script script = script_of(utf8_code_point(label.substr(pos, sequence.length)));
        // Common characters never enter the list, and each script enters once, however many
        // letters use it.
        if (script != Script::Common &&
            std::find(scripts.begin(), scripts.end(), script) == scripts.end()) {
            scripts.push_back(script);
        }
        pos += sequence.length;
    }
    return scripts;
}

// A single script is never a mix; two or more are, unless every one writes beside Latin: {Latin,
// Han} passes, while {Latin, Cyrillic} and {Latin, Other} do not.
bool is_a_mix(const std::vector<Script>& scripts) {
    return scripts.size() > 1 && !std::all_of(scripts.begin(), scripts.end(), writes_beside_latin);
}

}  // namespace

std::optional<MixedScriptLabel> label_mixing_scripts(std::string_view name) {
    // Decoding first means an "xn--" label is judged by its letters; a label that does not decode
    // stays ASCII, so it holds only Latin and Common characters.
    std::string unicode = domain_name_to_unicode(name);
    std::string_view rest = unicode;
    for (;;) {
        std::size_t dot = rest.find('.');
        // With no dot left, substr takes the rest as the last label; an empty label, as in "a..b",
        // has no scripts and is no mix.
        std::string_view label = rest.substr(0, dot);
        std::vector<Script> scripts = scripts_of(label);
        if (is_a_mix(scripts)) {
            MixedScriptLabel mixed{std::string(label), {}};
            for (Script script : scripts) {
                // The views point at the string literals in kScriptNames, which outlive the
                // result.
                mixed.scripts.push_back(kScriptNames[static_cast<std::size_t>(script)]);
            }
            return mixed;
        }
        if (dot == std::string_view::npos) {
            return std::nullopt;
        }
        rest.remove_prefix(dot + 1);
    }
}

}  // namespace quorvi
