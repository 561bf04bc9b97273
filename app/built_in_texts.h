/*
 * Declares fixed message texts as constexpr BuiltInText pairs, the English text first and the
 * Chinese second, plus one single-language string. The header holds no logic. Many texts end in ":
 * " or a similar lead-in so that a name, path, id or count can be appended, and two carry the
 * placeholder words SECONDS and BYTES. Several texts differ from each other in a single word, so
 * each must be chosen for the action it reports.
 */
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
// A plain string_view, not a pair, so the same text serves both languages. The catalogue lint
// quotes this exact text for an entry line with too few fields, so the two must stay alike.
inline constexpr std::string_view kDataException = "Data exception";
// Both languages spell out the database file name quorvi_IP.dat, so a new file name needs both
// texts changed.
inline constexpr BuiltInText kMissingDatabaseMessage{
    "IP library file(quorvi_IP.dat) does not exist\n\nPlease do not contain any non-English / "
    "non-numeric characters (folder path)",
    "IP库文件:quorvi_IP.dat 不存在 (若在压缩包内直接运行请解压后再运行!)"};

inline constexpr BuiltInText kNoSourceMessage{
    "No catalogue given: use --source FILE (or an http/https address).",
    "未指定数据源: 请使用 --source 文件 (或 http/https 地址)。"};
// Ends in ": " with nothing after it, leaving room for the catalogue's name or the reason to be
// appended.
inline constexpr BuiltInText kUnreadableCatalogueMessage{"The catalogue cannot be read: ",
                                                         "无法读取数据文件: "};
// The 16 MiB limit is written into both texts, so a different limit means changing both languages
// along with it.
inline constexpr BuiltInText kTooLargeCatalogueMessage{
    "The catalogue is larger than 16 MiB, more than a catalogue can be: ",
    "数据文件大于16 MiB,不是有效的数据: "};
// Why a download ended early; SECONDS and BYTES stand for the limit it broke.
inline constexpr BuiltInText kPastDeadlineMessage{"no complete answer within SECONDS s",
                                                  "SECONDS 秒内未收到完整的应答"};
// SECONDS and BYTES are literal words in both languages. One replacement of each word therefore
// fills in the English and the Chinese text alike.
inline constexpr BuiltInText kTooSlowMessage{
    "the answer came too slowly: fewer than BYTES bytes in SECONDS s",
    "应答过慢: SECONDS 秒内不足 BYTES 字节"};
// Ends in a blank after "id", ready for the id to follow.
inline constexpr BuiltInText kNoEntryMessage{"No entry has the id ", "没有该编号的条目: "};

// The group menu's commands.
inline constexpr BuiltInText kModeSwitchedMessage{"Checking Mode Switch to: ",
                                                  "测速模式已切换为: "};
inline constexpr BuiltInText kModeSwitchTitle{"Mode Switch", "模式切换"};
inline constexpr BuiltInText kLoadingMessage{"Loading....please wait!", "正在加载中....请稍候!"};
inline constexpr BuiltInText kHostsCopiedMessage{"hosts have been copied to the clipboard",
                                                 "hosts已复制到剪贴板"};
inline constexpr BuiltInText kHostsCopyFailedMessage{"hosts copy to clipboard failed",
                                                     "hosts复制到剪贴板失败"};
inline constexpr BuiltInText kCopyHostsTitle{"Copy the current hosts", "复制当前hosts"};
// Differs from the next text only in its last clause: this one says nothing was copied, for the
// clipboard command. The "%" in "%eth0" is part of the text.
inline constexpr BuiltInText kCopyRefusedMessage{
    "The chosen address is not an IPv4 or IPv6 address (an IPv6 address takes no zone index "
    "such as \"%eth0\"); nothing was copied.",
    "所选地址不是IPv4或IPv6地址(IPv6地址不能带有\"%eth0\"这样的区域索引),未复制任何内容。"};

// Same wording as the text above, except that it ends "nothing was written", for a refused hosts
// write.
inline constexpr BuiltInText kInvalidAddressMessage{
    "The chosen address is not an IPv4 or IPv6 address (an IPv6 address takes no zone index "
    "such as \"%eth0\"); nothing was written.",
    "所选地址不是IPv4或IPv6地址(IPv6地址不能带有\"%eth0\"这样的区域索引),未写入任何内容。"};
inline constexpr BuiltInText kNoWritableDomainMessage{
    "This entry has no domain name that can be written; the hosts file was not changed.",
    "此条目没有可写入的域名,hosts文件未改动。"};
// This text and the three after it each end in ": " before the name. Their wording matches the
// four problems the lint gives for a name that is never written: unsafe, no ASCII form, an IP
// address, and a local system name.
inline constexpr BuiltInText kSkippedDomainMessage{"Domain name skipped, it cannot be written: ",
                                                   "已跳过无法写入的域名: "};
inline constexpr BuiltInText kSkippedNoAsciiFormMessage{
    "Domain name skipped, it has no ASCII (IDNA) form that resolvers could ask for: ",
    "已跳过无法转换为ASCII (IDNA) 形式的域名: "};
inline constexpr BuiltInText kSkippedAddressMessage{
    "Skipped, an IP address is not a domain name and stays as it is: ",
    "已跳过IP地址,它不是域名,保持不变: "};
inline constexpr BuiltInText kSkippedLocalSystemNameMessage{
    "Skipped, a name this computer keeps for itself stays as it is: ",
    "已跳过本机自用的名称,保持不变: "};
inline constexpr BuiltInText kBackupFailedMessage{
    "No backup of the hosts file could be made; the hosts file was not changed.",
    "无法备份hosts文件,hosts文件未改动。"};
inline constexpr BuiltInText kRestoredMessage{"The hosts file has been restored from ",
                                              "hosts文件已从以下备份恢复: "};
inline constexpr BuiltInText kRestoreFailedMessage{"The backup could not be restored: ",
                                                   "无法恢复该备份: "};
inline constexpr BuiltInText kNoBackupMessage{"No backup has that name: ", "没有该名称的备份: "};
// Tells old backups, which carry no length or checksum, apart from damaged ones in the next text.
// The user is asked to copy them by hand.
inline constexpr BuiltInText kBackupUnprovenMessage{
    "This backup was made by an older version, which recorded no length and checksum, so it "
    "cannot be proved whole and was not restored. Copy it by hand once you have checked it: ",
    "该备份由旧版本创建,没有记录长度和校验和,无法确认其完整,因此未恢复。请检查后手动复制: "};
inline constexpr BuiltInText kBackupDamagedMessage{
    "This backup differs from the length and checksum recorded when it was made (it was cut "
    "short or changed since); it was not restored: ",
    "该备份与创建时记录的长度和校验和不符(不完整或已被改动),未恢复: "};
// The Chinese text is two adjacent literals, which the compiler joins into one string. The same
// joining applies to the texts at 297 and 318.
inline constexpr BuiltInText kBackupFolderOthersCanWriteMessage{
    "The backup folder is not private: others can create or replace files in it, and so plant "
    "a backup that a restore would write into the hosts file. Nothing was written. Name a folder "
    "only you (or the administrators) can write to: ",
    "备份文件夹不是私有的: 其他用户可以在其中创建或替换文件,从而放入伪造的备份。未写入任何内容。"
    "请指定只有您(或管理员)能写入的文件夹: "};
inline constexpr BuiltInText kBackupFolderOtherOwnerMessage{
    "The backup folder belongs to another user, who could plant a backup that a restore would "
    "write into the hosts file. Nothing was written. Name a folder of your own: ",
    "备份文件夹属于其他用户,对方可以放入伪造的备份。未写入任何内容。请指定您自己的文件夹: "};
inline constexpr BuiltInText kWriteLockBusyMessage{
    "Another run is still writing the hosts file; nothing was changed. Try again in a moment.",
    "另一个程序正在写入hosts文件,本次未做任何改动。请稍后再试。"};
// The final " " is its own literal, so after joining, the Chinese text ends in a blank like the
// English one. The file name hosts.journal appears in the English text only.
inline constexpr BuiltInText kInterruptedWriteMessage{
    "An earlier write of the hosts file was interrupted and could not be finished; nothing was "
    "changed. Its new content is kept in the backup folder as hosts.journal: ",
    "上次中断的hosts文件写入无法完成,本次未做任何改动。其新内容保存在备份文件夹的hosts.journal中:"
    " "};

// The location column of a row or a locate argument that is not an address: no location is
// looked up for it.
inline constexpr BuiltInText kNotAnAddressText{"not an address", "不是地址"};

// Below a box that lists only the first names: where the user finds every one of them.
inline constexpr BuiltInText kAllNamesInNoticesMessage{"The notice list shows them all.",
                                                       "右侧提示列表中列出了全部域名。"};

// The pins record in the backup folder.
inline constexpr BuiltInText kPinRecordMovedAsideMessage{
    "The record of pins could not be read whole; it was kept aside as ",
    "无法完整读取固定记录,已将其另存为 "};
inline constexpr BuiltInText kPinRecordNotWrittenMessage{
    "The pin could not be recorded in the backup folder, so status will not show it: ",
    "无法在备份文件夹中记录本次固定,status将不会显示它: "};
inline constexpr BuiltInText kPinRecordUnreadableMessage{
    "The record of pins cannot be read whole (a folder, a pipe or a device, too large, or not a "
    "record of pins); the next apply keeps it aside and starts a new one: ",
    "无法完整读取固定记录(它是文件夹、管道或设备,过大,或不是固定记录);下次写入时会将其另存并新建:"
    " "};
// The English text ends with "Ignored lines: " and the Chinese with "忽略的行数: ", so a count is
// expected to follow.
inline constexpr BuiltInText kPinRecordLinesIgnoredMessage{
    "Lines of the record of pins were ignored (a field out of range or unreadable); the next "
    "apply keeps the record aside and starts a new one. Ignored lines: ",
    "固定记录中有无法读取或超出范围的行,已忽略;下次写入时会将记录另存并新建。忽略的行数: "};

// The location databases.
inline constexpr BuiltInText kUnreadableDatabaseMessage{
    "The IP location database cannot be read (a folder, a pipe or a device, or larger than "
    "64 MiB): ",
    "无法读取IP库文件(它是文件夹、管道或设备,或大于64 MiB): "};
// Like kUnreadableDatabaseMessage, it writes the 64 MiB limit into both languages, so the limit
// and the texts must change together.
inline constexpr BuiltInText kUnusableIpv6DatabaseMessage{
    "The IPv6 location database cannot be used (a folder, a pipe or a device, larger than "
    "64 MiB, or damaged); IPv6 addresses are shown without a location: ",
    "无法使用IPv6位置库(它是文件夹、管道或设备,大于64 MiB,或已损坏);IPv6地址将不显示位置: "};

}  // namespace quorvi
