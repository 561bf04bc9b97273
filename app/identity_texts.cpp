/*
 * Turns an IdentityResult into what the user reads in one language: a short cell, a one-line
 * detail, the progress label and the question asked before applying. Both cell and detail switch
 * on the verdict. Serves and Partial share the served/total fraction, and detail adds the unserved
 * names and the count of unchecked ones. Patterns hold one "{}" that with_value fills, and name
 * lists stop at kNamesInDetail names plus a count. NotChecked yields an empty string from both.
 */
#include "app/identity_texts.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "support/domain_name_ascii.h"
#include "text/interface_text.h"

namespace quorvi {

namespace {

constexpr BuiltInText kColumnTitle{"Serves", "可用"};
constexpr BuiltInText kWrongNameCell{"wrong name", "名称不符"};
constexpr BuiltInText kUntrustedCell{"untrusted", "不受信任"};
constexpr BuiltInText kExpiredCell{"expired", "已过期"};
constexpr BuiltInText kNoTlsCell{"not TLS", "非TLS"};
constexpr BuiltInText kNoAnswerCell{"no answer", "无应答"};
constexpr BuiltInText kNoHttpCell{"no HTTP", "无HTTP"};

constexpr BuiltInText kServes{"serves {}", "可用 {}"};
constexpr BuiltInText kNotServed{"not {}", "不含 {}"};
constexpr BuiltInText kNotChecked{"{} not checked", "{}个未检查"};
constexpr BuiltInText kCertificateFor{"certificate for {}", "证书属于 {}"};
constexpr BuiltInText kCertificateWithoutNames{"certificate without names", "证书不含域名"};
constexpr BuiltInText kUntrusted{"untrusted certificate: no chain to a trusted root",
                                 "证书不受信任: 无法验证到受信任的根证书"};
constexpr BuiltInText kExpired{"certificate expired or not yet valid", "证书已过期或尚未生效"};
constexpr BuiltInText kNoAnswer{"no answer", "无应答"};
constexpr BuiltInText kAnswersHttp{"answers HTTP", "有HTTP应答"};
constexpr BuiltInText kNoHttp{"no HTTP answer", "无HTTP应答"};
constexpr BuiltInText kAndMore{"and {} more", "另有{}个"};
constexpr BuiltInText kListSeparator{", ", "、"};
constexpr BuiltInText kPartSeparator{"; ", "; "};
constexpr BuiltInText kProgressLabel{"Checking certificates...", "正在检查证书..."};
constexpr BuiltInText kApplyQuestion{
    "This address may not serve the entry's names ({}): programs that use them may show "
    "certificate errors or fail. Apply it anyway?",
    "此地址可能无法为本条目的域名提供服务 ({}): 使用这些域名的程序可能显示证书错误或无法使用。"
    "仍然应用吗?"};

// A detail is one line in a list cell's tip or a text row: a few names, then a count.
constexpr std::size_t kNamesInDetail = 3;

// Fills only the first "{}" of the pattern. Every pattern passed here must contain one, because a
// find that returns npos would make replace throw std::out_of_range.
std::string with_value(std::string_view pattern, std::string_view value) {
    std::string text(pattern);
    std::size_t slot = text.find("{}");
    return text.replace(slot, 2, value);
}

// Lists up to kNamesInDetail names in Unicode form, then the rest as a count. For example, five
// names give "a, b, c and 2 more" in English. An empty span gives an empty string.
std::string names_text(std::span<const std::string> names, Language language) {
    std::string text;
    std::size_t listed = std::min(names.size(), kNamesInDetail);
    for (std::size_t i = 0; i < listed; ++i) {
        // People read the names as the catalogue writes them, not in their "xn--" form.
        if (i > 0) {
            text += kListSeparator.in(language);
        }
        text += domain_name_to_unicode(names[i]);
    }
    if (listed < names.size()) {
        text += " " + with_value(kAndMore.in(language), std::to_string(names.size() - listed));
    }
    return text;
}

// Served over total, for example names_served 2 of names 3 gives "2/3". The same text is used for
// Serves and Partial, so only the numbers tell them apart.
std::string fraction(const IdentityResult& result) {
    return std::to_string(result.names_served) + "/" + std::to_string(result.names);
}

// "not TLS (connection reset)": what the test saw, in its technical words (English), when it
// says more than the verdict does.
std::string with_technical_detail(const BuiltInText& verdict, const IdentityResult& result,
                                  Language language) {
    std::string text(verdict.in(language));
    // The note is compared with the English verdict even when the interface is Chinese. A detail
    // that merely repeats that English text adds nothing, so it is dropped.
    if (result.detail.empty() || result.detail == verdict.english) {
        return text;
    }
    return text + " (" + result.detail + ")";
}

}  // namespace

std::string IdentityTexts::column_title() const {
    return std::string(kColumnTitle.in(language_));
}

std::string IdentityTexts::cell(const IdentityResult& result) const {
    switch (result.verdict) {
        case IdentityVerdict::Serves:
        case IdentityVerdict::Partial:
            return fraction(result);
        case IdentityVerdict::WrongName:
            return std::string(kWrongNameCell.in(language_));
        case IdentityVerdict::Untrusted:
            return std::string(kUntrustedCell.in(language_));
        case IdentityVerdict::Expired:
            return std::string(kExpiredCell.in(language_));
        case IdentityVerdict::NoTls:
            return std::string(kNoTlsCell.in(language_));
        case IdentityVerdict::NoAnswer:
            return std::string(kNoAnswerCell.in(language_));
        case IdentityVerdict::AnswersHttp:
            // The same literal in both languages, unlike every other cell.
            return "HTTP";
        case IdentityVerdict::NoHttp:
            return std::string(kNoHttpCell.in(language_));
        case IdentityVerdict::NotChecked:
            break;
    }
    // Reached for NotChecked, and for any verdict value the switch does not list: the cell stays
    // empty.
    return {};
}

std::string IdentityTexts::detail(const IdentityResult& result) const {
    std::string_view separator = kPartSeparator.in(language_);
    switch (result.verdict) {
        case IdentityVerdict::Serves:
        case IdentityVerdict::Partial: {
            // For example, 2 of 3 served with one unserved name and one unchecked name gives
            // "serves 2/3; not a.example; 1 not checked".
            std::string text = with_value(kServes.in(language_), fraction(result));
            if (!result.names_not_served.empty()) {
                text += std::string(separator) +
                        with_value(kNotServed.in(language_),
                                   names_text(result.names_not_served, language_));
            }
            if (result.names_not_checked > 0) {
                text +=
                    std::string(separator) +
                    with_value(kNotChecked.in(language_), std::to_string(result.names_not_checked));
            }
            return text;
        }
        case IdentityVerdict::WrongName: {
            std::string text = result.certificate_names.empty()
                                   ? std::string(kCertificateWithoutNames.in(language_))
                                   : with_value(kCertificateFor.in(language_),
                                                names_text(result.certificate_names, language_));
            // Joined with a plain ", " rather than kPartSeparator, so the unserved names read as
            // part of the certificate sentence.
            if (!result.names_not_served.empty()) {
                text += ", " + with_value(kNotServed.in(language_),
                                          names_text(result.names_not_served, language_));
            }
            return text;
        }
        case IdentityVerdict::Untrusted:
            return with_technical_detail(kUntrusted, result, language_);
        case IdentityVerdict::Expired:
            return with_technical_detail(kExpired, result, language_);
        case IdentityVerdict::NoTls:
            // The cell text doubles as the verdict here, so a technical note is dropped only when
            // it equals "not TLS".
            return with_technical_detail(kNoTlsCell, result, language_);
        case IdentityVerdict::NoAnswer:
            return with_technical_detail(kNoAnswer, result, language_);
        case IdentityVerdict::AnswersHttp:
            return with_technical_detail(kAnswersHttp, result, language_);
        case IdentityVerdict::NoHttp:
            return with_technical_detail(kNoHttp, result, language_);
        case IdentityVerdict::NotChecked:
            break;
    }
    return {};
}

std::string IdentityTexts::progress_label() const {
    return std::string(kProgressLabel.in(language_));
}

std::string IdentityTexts::apply_question(const IdentityResult& result) const {
    // The whole detail line is placed into the question's "{}", so the reason shown is exactly
    // what detail() gives for that verdict.
    return with_value(kApplyQuestion.in(language_), detail(result));
}

}  // namespace quorvi
