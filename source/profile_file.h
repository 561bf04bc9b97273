#pragma once
// An INI file edited the way the Windows profile writer edits it: section and key names match
// without regard to ASCII case and surrounding blanks, a missing section is appended at the end,
// a missing key at the end of its section, and an existing key's value is replaced in place.
// Portable, so that saving behaves the same on every platform.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi {

class ProfileFile {
  public:
    // Starts from the file's lines, or from nothing when it does not exist.
    static ProfileFile open(const std::filesystem::path& path);

    void write(std::string_view section, std::string_view key, std::string_view value);
    // Lines end with CR LF. False when the file cannot be written.
    bool save(const std::filesystem::path& path) const;

    const std::vector<std::string>& lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
};

}  // namespace quorvi
