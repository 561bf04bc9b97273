#pragma once
// Messages built into the program, in both languages, for what the catalogue has no text for.
#include "text/interface_text.h"

namespace quorvi {

inline constexpr BuiltInText kBackupMessage{
    "Source data load failed, will use backup source ... Please wait for loading!",
    "源站数据读取失败,将使用备用源...请等候读取!"};
inline constexpr BuiltInText kFailedLoadingMessage{
    "Data loading fails, Please Check Internet or DNS / retry",
    "读取数据失败,请检查本机网络 / DNS是否正常 / 再次重试!"};
inline constexpr std::string_view kDataException = "Data exception";
inline constexpr BuiltInText kMissingDatabaseMessage{
    "IP library file(quorvi_IP.dat) does not exist\n\nPlease do not contain any non-English / "
    "non-numeric characters (folder path)",
    "IP库文件:quorvi_IP.dat 不存在 (若在压缩包内直接运行请解压后再运行!)"};

inline constexpr BuiltInText kNoSourceMessage{
    "No catalogue given: use --source FILE (or an http/https address).",
    "未指定数据源: 请使用 --source 文件 (或 http/https 地址)。"};
inline constexpr BuiltInText kUnreadableCatalogueMessage{"The catalogue cannot be read: ",
                                                         "无法读取数据文件: "};
inline constexpr BuiltInText kNoEntryMessage{"No entry has the id ", "没有该编号的条目: "};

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
