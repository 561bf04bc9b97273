#pragma once
// The hosts rewrite: from the file's bytes, the entry's domain list, the chosen address and the
// mode to the new bytes. Pure: it touches no file.
#include <string>
#include <string_view>
#include <vector>

#include "hosts/character_set.h"

namespace quorvi {

enum class RewriteMode { Apply, Clean };

struct RewriteRequest {
    std::string_view old_bytes;
    std::vector<std::string> domain_list;
    std::string_view address;  // apply mode only
    RewriteMode mode = RewriteMode::Apply;
    CharacterSet charset = CharacterSet::utf8();
};

enum class RewriteStatus {
    Rewritten,
    Utf16Refused,      // a UTF-16 file is left alone: its bytes cannot be edited as text
    InvalidAddress,    // apply mode: the address is not a dotted IPv4 address
    NoWritableDomain,  // apply mode: no domain name is left that may be written
};

struct RewriteResult {
    RewriteStatus status = RewriteStatus::Rewritten;
    std::string bytes;                         // Rewritten: the new file content
    std::vector<std::string> removed;          // lines taken out or shortened, as they were
    std::vector<std::string> added;            // shortened lines and new entry lines
    std::vector<std::string> skipped_domains;  // names of the list that may not be written
};

// Line ends become CR LF (a lone CR is dropped), empty lines go, an empty file becomes
// "127.0.0.1 localhost", lines naming a domain of the list are removed or lose that name, and
// apply mode appends an entry line per domain, each followed by an empty line. Every other line
// keeps its bytes and its place; a UTF-8 byte-order mark stays in front.
RewriteResult rewrite_hosts(const RewriteRequest& request);

}  // namespace quorvi
