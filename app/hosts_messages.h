/*
 * Each constant pairs an English and a Chinese text for a hosts-command outcome, and callers pick
 * one with in(language). The skipped-domain, restored, restore-failed and no-backup texts end
 * open, with a colon or "from ", because Messages appends the domain or backup name right after
 * them.
 */
#pragma once
// Messages of the hosts commands that the catalogue has no interface text for.
#include "text/interface_text.h"

namespace quorvi {

inline constexpr BuiltInText kInvalidAddressMessage{
    "The chosen address is not an IPv4 address; nothing was written.",
    "所选地址不是IPv4地址,未写入任何内容。"};
inline constexpr BuiltInText kNoWritableDomainMessage{
    "This entry has no domain name that can be written; the hosts file was not changed.",
    "此条目没有可写入的域名,hosts文件未改动。"};
inline constexpr BuiltInText kSkippedDomainMessage{"Domain name skipped, it cannot be written: ",
                                                   "已跳过无法写入的域名: "};
inline constexpr BuiltInText kBackupFailedMessage{
    "No backup of the hosts file could be made; the hosts file was not changed.",
    "无法备份hosts文件,hosts文件未改动。"};
inline constexpr BuiltInText kRestoredMessage{"The hosts file has been restored from ",
                                              "hosts文件已从以下备份恢复: "};
inline constexpr BuiltInText kRestoreFailedMessage{"The backup could not be restored: ",
                                                   "无法恢复该备份: "};
inline constexpr BuiltInText kNoBackupMessage{"No backup has that name: ", "没有该名称的备份: "};

}  // namespace quorvi
