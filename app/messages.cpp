/*
 * Builds the user-facing messages in the language chosen at construction. Keyed texts come from
 * the catalogue through interface_text. A small built-in English table stands in when the
 * catalogue gives nothing and english_fallback_ is set. Fixed messages come from BuiltInText
 * constants, usually with a name, path or number appended. Most methods switch on a status from a
 * use-case result. hosts_action maps each HostsActionStatus to one text and treats Restore apart,
 * so the backup name appears in its messages.
 */
#include "app/messages.h"

#include <array>
#include <chrono>
#include <utility>

#include "app/built_in_texts.h"
#include "groups/group_entry.h"
#include "hosts/entry_line.h"
#include "support/file_io.h"
#include "support/text.h"
#include "text/interface_text.h"

namespace quorvi {

namespace {

// The English texts of the catalogue keys the command line prints, for a catalogue without them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kEnglishTexts{{
    {"Process", "Measuring..."},
    {"Time_Out", "Time out"},
    {"Time_Out_TCP", "Connection failed"},
    {"Load_Failed", "The hosts file cannot be opened."},
    {"Write_Complete", "The hosts file has been written."},
    {"Write_Failed", "The hosts file cannot be written."},
    {"Clean_Complete", "The entries have been removed from the hosts file."},
}};

// A linear search over seven pairs. A key outside the table gives an empty view, so text() can
// still return empty for such a key.
std::string_view english_text(std::string_view key) {
    for (const auto& [name, text] : kEnglishTexts) {
        if (name == key) {
            return text;
        }
    }
    return {};
}

// Whole seconds, or tenths where the limit has them: "30", "1.5".
std::string seconds_text(std::chrono::milliseconds limit) {
    // Rounds to the nearest tenth of a second. For example, 1549 ms gives (1549+50)/100 = 15, so
    // "1.5". 30000 ms gives 300, so "30". 1950 ms gives 20, so "2", with no ".0".
    std::int64_t tenths = (limit.count() + 50) / 100;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        text += "." + std::to_string(tenths % 10);
    }
    return text;
}

}  // namespace

std::string Messages::text(std::string_view key) const {
    // Without a catalogue nothing is looked up, and the result depends on the fallback alone.
    std::string found = catalogue_ ? interface_text(*catalogue_, key, language_) : std::string();
    // The fallback also applies when the catalogue defines the key with an empty text.
    if (found.empty() && english_fallback_) {
        return std::string(english_text(key));
    }
    return found;
}

std::string Messages::catalogue_failure(const CatalogueLoad& load) const {
    switch (load.status) {
        case CatalogueLoad::Status::Loaded:
            // A successful load has no failure text; callers can test the result for emptiness.
            return {};
        case CatalogueLoad::Status::NoSource:
            return std::string(kNoSourceMessage.in(language_));
        case CatalogueLoad::Status::Unreadable:
            // The reason stays in English: it names a file system condition.
            return std::string(kUnreadableCatalogueMessage.in(language_)) + load.source + " (" +
                   load.reason + ")";
        case CatalogueLoad::Status::TooLarge:
            return std::string(kTooLargeCatalogueMessage.in(language_)) + load.source;
        case CatalogueLoad::Status::PastDeadline:
        case CatalogueLoad::Status::TooSlow:
            // PastDeadline and TooSlow share one layout: the generic failure, then the source and
            // the limit that was crossed on the next line.
            return std::string(kFailedLoadingMessage.in(language_)) + "\n" + load.source + ": " +
                   late_download(load.status == CatalogueLoad::Status::TooSlow
                                     ? DownloadProblem::TooSlow
                                     : DownloadProblem::PastDeadline,
                                 load.limits);
        case CatalogueLoad::Status::NoEndMarker:
            break;
    }
    // NoEndMarker, and any status not listed, gets only the generic failure without the source.
    return std::string(kFailedLoadingMessage.in(language_));
}

std::string Messages::late_download(DownloadProblem problem, const TransferLimits& limits) const {
    if (problem == DownloadProblem::TooSlow) {
        // The message carries the words SECONDS and BYTES as placeholders. For example, a
        // low_speed_period of 1500 ms becomes "1.5".
        return replace_all(replace_all(std::string(kTooSlowMessage.in(language_)), "SECONDS",
                                       seconds_text(limits.low_speed_period)),
                           "BYTES", std::to_string(limits.low_speed_bytes));
    }
    return replace_all(std::string(kPastDeadlineMessage.in(language_)), "SECONDS",
                       seconds_text(limits.deadline));
}

std::string Messages::missing_database(std::string_view given) const {
    std::string message(kMissingDatabaseMessage.in(language_));
    if (!given.empty()) {
        // replace_all puts the user's own path where the built-in message names quorvi_IP.dat. An
        // empty `given` keeps the default file name.
        return replace_all(message, "quorvi_IP.dat", given);
    }
    return message;
}

std::string Messages::unreadable_database(std::string_view path) const {
    return std::string(kUnreadableDatabaseMessage.in(language_)) + std::string(path);
}

std::string Messages::unusable_ipv6_database(std::string_view path) const {
    return std::string(kUnusableIpv6DatabaseMessage.in(language_)) + std::string(path);
}

std::string Messages::no_entry(std::int32_t command_id) const {
    return std::string(kNoEntryMessage.in(language_)) + std::to_string(command_id);
}

std::string Messages::data_exception() const {
    // Takes no language: the text is the same whatever language_ is.
    return std::string(kDataException);
}

std::string Messages::data_exception_title(std::string_view group) const {
    // The title depends only on the group, never on the language.
    return is_reverse_proxy_group(group) ? "Error1" : "Error2";
}

std::string Messages::mode_switched(CheckMode mode) const {
    return std::string(kModeSwitchedMessage.in(language_)) + std::string(check_mode_name(mode));
}

std::string Messages::loading() const {
    return std::string(kLoadingMessage.in(language_));
}

std::string Messages::loading(std::size_t done, std::size_t total) const {
    // For example, done 3 of total 12 gives the loading text followed by "  3 / 12".
    return loading() + "  " + std::to_string(done) + " / " + std::to_string(total);
}

std::string Messages::hosts_copied(bool copied) const {
    return std::string((copied ? kHostsCopiedMessage : kHostsCopyFailedMessage).in(language_));
}

std::string Messages::copy_refused() const {
    return std::string(kCopyRefusedMessage.in(language_));
}

std::string Messages::skipped_domain(std::string_view name) const {
    // The generic reason stays for None and Unsafe. The other problems found by hosts_name_of,
    // checked against this machine's names, each choose their own text.
    const BuiltInText* reason = &kSkippedDomainMessage;
    switch (hosts_name_of(name, this_machine_names()).problem) {
        case DomainNameProblem::None:
        case DomainNameProblem::Unsafe:
            break;
        case DomainNameProblem::NoAsciiForm:
            reason = &kSkippedNoAsciiFormMessage;
            break;
        case DomainNameProblem::Address:
            reason = &kSkippedAddressMessage;
            break;
        case DomainNameProblem::LocalSystemName:
            reason = &kSkippedLocalSystemNameMessage;
            break;
    }
    return std::string(reason->in(language_)) + std::string(name);
}

std::string Messages::pin_record_problem(const PinReview& review) const {
    switch (review.record) {
        // A record that read whole gives the empty string the caller tests for.
        case PinRecord::Status::Read:
            break;
        case PinRecord::Status::Unreadable:
            return std::string(kPinRecordUnreadableMessage.in(language_)) +
                   path_to_utf8(review.record_path);
        case PinRecord::Status::LinesIgnored:
            return std::string(kPinRecordLinesIgnoredMessage.in(language_)) +
                   std::to_string(review.ignored_lines) + " (" + path_to_utf8(review.record_path) +
                   ")";
    }
    return {};
}

namespace {

// What became of the pins record, after the message of a write that succeeded.
std::string with_pin_record_note(std::string message, const HostsActionResult& result,
                                 Language language) {
    // Only a write that touched the pins record adds lines. Moving the record aside names where it
    // went, and a failed write names the backup folder.
    if (!result.pin_record) {
        return message;
    }
    if (result.pin_record->moved_aside) {
        message += "\n" + std::string(kPinRecordMovedAsideMessage.in(language)) +
                   path_to_utf8(*result.pin_record->moved_aside);
    }
    if (!result.pin_record->written) {
        message += "\n" + std::string(kPinRecordNotWrittenMessage.in(language)) +
                   path_to_utf8(result.backup_directory);
    }
    return message;
}

}  // namespace

std::string Messages::invalid_address() const {
    return std::string(kInvalidAddressMessage.in(language_));
}

std::string Messages::hosts_action(HostsAction action, const HostsActionResult& result,
                                   std::string_view backup_name) const {
    // Copied once so each branch can concatenate it onto a std::string.
    std::string name(backup_name);
    switch (result.status) {
        case HostsActionStatus::Done:
            if (action == HostsAction::Restore) {
                return std::string(kRestoredMessage.in(language_)) + name;
            }
            // Apply and Clean take catalogue texts through text(), so the English fallback
            // applies, and then get the pin-record notes.
            return with_pin_record_note(
                text(action == HostsAction::Apply ? "Write_Complete" : "Clean_Complete"), result,
                language_);
        case HostsActionStatus::Unreadable:
        // A hosts file refused as UTF-16 is reported the same way as one that cannot be read.
        case HostsActionStatus::Utf16Refused:
            return text("Load_Failed");
        case HostsActionStatus::InvalidAddress:
            return invalid_address();
        case HostsActionStatus::NoWritableDomain:
            return std::string(kNoWritableDomainMessage.in(language_));
        case HostsActionStatus::NoSuchBackup:
            return std::string(kNoBackupMessage.in(language_)) + name;
        case HostsActionStatus::BackupUnreadable:
            return std::string(kRestoreFailedMessage.in(language_)) + name;
        case HostsActionStatus::BackupUnproven:
            return std::string(kBackupUnprovenMessage.in(language_)) + name;
        case HostsActionStatus::BackupDamaged:
            return std::string(kBackupDamagedMessage.in(language_)) + name;
        case HostsActionStatus::BackupFolderNotPrivate:
            // The folder's owner decides between the two texts, and the folder path follows either
            // one.
            return std::string(result.backup_folder == PrivateDirectory::OtherOwner
                                   ? kBackupFolderOtherOwnerMessage.in(language_)
                                   : kBackupFolderOthersCanWriteMessage.in(language_)) +
                   path_to_utf8(result.backup_directory);
        case HostsActionStatus::WriteLockBusy:
            return std::string(kWriteLockBusyMessage.in(language_));
        case HostsActionStatus::InterruptedWriteUnfinished:
            return std::string(kInterruptedWriteMessage.in(language_)) +
                   path_to_utf8(result.backup_directory);
        case HostsActionStatus::BackupFailed:
            if (action == HostsAction::Restore) {
                return std::string(kRestoreFailedMessage.in(language_)) + name;
            }
            // For Apply and Clean, the reason the backup failed comes first, then the general
            // write failure on its own line.
            return std::string(kBackupFailedMessage.in(language_)) + "\n" + text("Write_Failed");
        case HostsActionStatus::WriteFailed:
        case HostsActionStatus::ReadBackDiffers:
            break;
    }
    // WriteFailed, ReadBackDiffers and any status not handled above end here. A restore names its
    // backup; the other actions report Write_Failed.
    if (action == HostsAction::Restore) {
        return std::string(kRestoreFailedMessage.in(language_)) + name;
    }
    return text("Write_Failed");
}

}  // namespace quorvi
