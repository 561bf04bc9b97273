#pragma once
// A prepared regular expression and the matches of its last search. The object answers with
// empty results when it could not be prepared; nothing throws.
#include <memory>
#include <string>
#include <string_view>

namespace quorvi {

class RegularExpression {
  public:
    RegularExpression();
    ~RegularExpression();
    RegularExpression(const RegularExpression&) = delete;
    RegularExpression& operator=(const RegularExpression&) = delete;

    // Discards the previous expression and its matches. False when the pattern cannot be used;
    // execute then finds nothing.
    bool prepare(std::string_view pattern, bool ignore_case = true, bool multiline = true,
                 bool global = true);

    // Searches the text (every match when global, else the first) and returns the match count.
    int execute(std::string_view text);

    int match_count() const { return match_count_; }

    // Sub-match `sub_match` (from 1) of match `match` (from 1); the empty text for a group that
    // took no part in the match or numbers out of range.
    std::string sub_match_text(int match, int sub_match) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int match_count_ = 0;
};

}  // namespace quorvi
