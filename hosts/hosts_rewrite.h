#pragma once
// The hosts rewrite: from the file's bytes, the entry's domain list, the chosen address and the
// mode to the new bytes. Pure: it touches no file.
#include <string>
#include <string_view>
#include <vector>

#include "hosts/character_set.h"
#include "hosts/machine_names.h"
#include "support/ip_address.h"

namespace quorvi {

enum class RewriteMode { Apply, Clean };

struct RewriteRequest {
    std::string_view old_bytes;
    std::vector<std::string> domain_list;
    IpAddress address{};  // apply mode only
    RewriteMode mode = RewriteMode::Apply;
    CharacterSet charset = CharacterSet::utf8();
    // The names of the computer the file belongs to, never written; null: this computer's.
    const MachineNames* machine = nullptr;
};

enum class RewriteStatus {
    Rewritten,
    Utf16Refused,      // a UTF-16 file (a zero byte in its first 4 KiB) is left alone: its
                       // bytes cannot be edited as text
    NoWritableDomain,  // apply mode: no domain name is left that may be written
};

struct RewriteResult {
    RewriteStatus status = RewriteStatus::Rewritten;
    std::string bytes;                         // Rewritten: the new file content
    std::vector<std::string> removed;          // lines taken out or shortened, as they were
    std::vector<std::string> added;            // shortened lines and new entry lines
    std::vector<std::string> skipped_domains;  // names of the list that are never written nor
                                               // matched (hosts_name_of says why)
};

// Line ends (CR LF, LF or a lone CR) become CR LF, empty lines go, an empty file becomes
// "127.0.0.1 localhost", lines that pin a name of the list (DomainMatcher: a name after the
// address, in any ASCII letter case, whatever the address and its family) are removed or lose
// that name, and apply mode appends an entry line per name with the address's canonical text
// (format_ip_address), each followed by an empty line. The names are the list's writable names
// in their ASCII (IDNA) form (writable_domains); the list's own spellings of converted names are
// matched too. Every other line, comment lines included, keeps its bytes and its place; a UTF-8
// byte-order mark stays in front.
RewriteResult rewrite_hosts(const RewriteRequest& request);

}  // namespace quorvi
