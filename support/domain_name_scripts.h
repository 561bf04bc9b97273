#pragma once
// Whether a domain name's label mixes the letters of several scripts, as a name made to pass for
// another does ("pаypal" with a Cyrillic "а" reads as the Latin name, but resolves elsewhere).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi {

struct MixedScriptLabel {
    std::string label;                      // in its Unicode form
    std::vector<std::string_view> scripts;  // the scripts of its letters, in order of first use
};

// The first label of `name` (Unicode or with "xn--" labels) whose letters come from more than
// one script, and those scripts; nothing when no label does.
//
// The rule: digits, "-", joiners and combining marks belong to every script. Every other
// character counts by the block it lies in: Latin, Greek, Cyrillic, Armenian, Hebrew, Arabic,
// the scripts of India and South-East Asia, Georgian, Ethiopic and so on, with every block this
// table does not name as one script "other". Latin together with the scripts of Chinese,
// Japanese and Korean (Han, Hiragana, Katakana, Bopomofo, Hangul) is not a mix: names in those
// languages write them side by side ("qq音乐", "テレビ東京"). Labels are judged one by one, so
// "пример.test" is no mix either.
std::optional<MixedScriptLabel> label_mixing_scripts(std::string_view name);

}  // namespace quorvi
