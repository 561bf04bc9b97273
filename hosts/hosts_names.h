#pragma once
// What a hosts text says about a name: the address of the first line that names it, as the
// system resolver reads the file (a "#" starts a comment, names compare without regard to ASCII
// case).
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quorvi {

// Every name of one hosts text with its address, read once, for asking about many names: a
// pin of a thousand names against a file of thousands of lines.
class HostsAddresses {
  public:
    explicit HostsAddresses(std::string_view hosts_text);
    std::optional<std::string> of(std::string_view name) const;

  private:
    std::unordered_map<std::string, std::string> addresses_;  // by the name in ASCII lower case
};

std::optional<std::string> hosts_address_of(std::string_view hosts_text, std::string_view name);

}  // namespace quorvi
