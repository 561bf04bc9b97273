/*
 * Turns pin check results and recorded pins into the texts the user reads, each taken from a
 * BuiltInText pair of English and Chinese by the PinTexts object's language. fill puts values into
 * the "{}" slots of a text in order, and joined lists addresses. Per-name lines come from the
 * verdict through reason, note and name_line. all_in_effect builds the summary for a check where
 * every name is in effect, and warning builds the list of names not in effect with the sample and
 * IPv6 counts and the proxy. Times are shown in UTC, split by utc_parts.
 */
#include "app/pin_texts.h"

#include <algorithm>

#include "app/capped_list.h"
#include "app/entry_view.h"
#include "support/file_io.h"
#include "support/text.h"
#include "text/interface_text.h"

namespace quorvi {

namespace {

// Each text's "{}" slots are filled in order by fill, so a translation whose slots come in another
// order needs its values passed in that order.
constexpr BuiltInText kNoAnswerInTime{"no answer in time", "未及时得到解析结果"};
constexpr BuiltInText kIpv4LookupFailed{
    "IPv4 lookup got no answer: the resolver or its DNS server failed",
    "IPv4解析没有得到结果: 系统解析或其DNS服务器出错"};
constexpr BuiltInText kIpv6LookupFailed{
    "IPv6 lookup got no answer: the resolver or its DNS server failed",
    "IPv6解析没有得到结果: 系统解析或其DNS服务器出错"};
constexpr BuiltInText kIpv6Unanswered{
    "IPv6 lookup got no answer: programs that wait for it may be slow",
    "IPv6解析没有得到结果: 等待它的程序可能会变慢"};
constexpr BuiltInText kIpv6UnansweredNames{
    "IPv6 lookup got no answer for {} of the names: programs that wait for it may be slow.",
    "其中{}个域名的IPv6解析没有得到结果: 等待它的程序可能会变慢。"};
constexpr BuiltInText kNamesChecked{
    "{} of {} names checked: the first {} and an even spread of the rest.",
    "已检查{}个域名 (共{}个): 前{}个及其余域名中均匀选取的部分。"};
constexpr BuiltInText kNoIpv4Address{
    "resolves to no IPv4 address: the system resolver does not read the hosts line",
    "没有解析到IPv4地址: 系统解析没有读取hosts中的这一行"};
constexpr BuiltInText kNoIpv6Address{
    "resolves to no IPv6 address: the system resolver does not read the hosts line",
    "没有解析到IPv6地址: 系统解析没有读取hosts中的这一行"};
constexpr BuiltInText kResolvesElsewhere{
    "resolves to {}: a cached answer or another line for the name comes first",
    "解析到 {}: 缓存的结果或该域名的另一行优先"};
constexpr BuiltInText kIpv6Address{
    "also has the IPv6 address {} from DNS: programs that use IPv6 skip the hosts line",
    "DNS还返回了IPv6地址 {}: 使用IPv6的程序会跳过hosts中的这一行"};
constexpr BuiltInText kIpv6Addresses{
    "also has the IPv6 addresses {} from DNS: programs that use IPv6 skip the hosts line",
    "DNS还返回了IPv6地址 {}: 使用IPv6的程序会跳过hosts中的这一行"};
constexpr BuiltInText kIpv4Address{
    "also has the IPv4 address {} from DNS: programs that use IPv4 skip the hosts line",
    "DNS还返回了IPv4地址 {}: 使用IPv4的程序会跳过hosts中的这一行"};
constexpr BuiltInText kIpv4Addresses{
    "also has the IPv4 addresses {} from DNS: programs that use IPv4 skip the hosts line",
    "DNS还返回了IPv4地址 {}: 使用IPv4的程序会跳过hosts中的这一行"};
constexpr BuiltInText kStillResolves{
    "still resolves to {}: a cached answer or another line for the name keeps it",
    "仍解析到 {}: 缓存的结果或该域名的另一行仍在起作用"};
constexpr BuiltInText kInEffectLine{"{}: in effect", "{}: 已生效"};
constexpr BuiltInText kInEffectWithNoteLine{"{}: in effect; {}", "{}: 已生效; {}"};
constexpr BuiltInText kNotInEffectLine{"{}: not in effect, ", "{}: 未生效, "};
constexpr BuiltInText kOtherHostsFile{
    "Not checked: {} is not the system's hosts file, the only one the resolver reads.",
    "未检查: {} 不是系统的hosts文件,系统解析只读取系统的hosts文件。"};
constexpr BuiltInText kProxyWarning{
    "Warning: a proxy is set for this user ({}): programs that use it let the proxy resolve "
    "names, and the hosts file does not apply to them.",
    "注意: 当前用户设置了代理 ({}): 使用代理的程序由代理解析域名,hosts文件对它们不起作用。"};
constexpr BuiltInText kOneNameLeads{"{} now leads to {}.", "{} 现已指向 {}。"};
constexpr BuiltInText kAllNamesLead{"All {} names now lead to {}.", "全部{}个域名现已指向 {}。"};
constexpr BuiltInText kAllCheckedNamesLead{"All {} names checked now lead to {}.",
                                           "已检查的{}个域名现已全部指向 {}。"};
constexpr BuiltInText kNoNameLeads{"No name leads to the removed address any more.",
                                   "所有域名均已不再指向被移除的地址。"};
constexpr BuiltInText kNotInEffect{
    "The hosts file was written, but not every name is in effect yet:",
    "hosts文件已写入,但并非所有域名都已生效:"};
constexpr BuiltInText kWarningTitle{"Not in effect", "未生效"};
constexpr BuiltInText kPinLine{"{}  {}  {}  applied {}  {}", "{}  {}  {}  写入于 {}  {}"};
constexpr BuiltInText kInPlace{"in place", "仍在"};
constexpr BuiltInText kChanged{"changed", "已被改动"};
constexpr BuiltInText kRemoved{"removed", "已被移除"};
constexpr BuiltInText kHostsChanged{"The hosts file last changed {}.", "hosts文件最后修改于 {}。"};
constexpr BuiltInText kHostsMissing{"The hosts file does not exist.", "hosts文件不存在。"};
constexpr BuiltInText kNoPins{"No pins are recorded for this hosts file.",
                              "此hosts文件没有已记录的写入条目。"};
// The English text takes name, id, address, time, how, address; the Chinese one puts the time
// before the address, which is why pin_lost passes two value lists.
constexpr BuiltInText kPinLost{
    "The hosts lines of {} ({}) for {}, applied {}, have been {}: another program changed the "
    "hosts file; security software may restore it.\n\nApply {} again to these names?",
    "{} ({}) 于 {} 写入的 {} hosts条目已被{}: 其他程序修改了hosts文件,安全软件可能会将其恢复。"
    "\n\n是否将以下域名重新写入 {}?"};
constexpr BuiltInText kPinLostTitle{"Hosts lines changed", "hosts条目已变动"};
constexpr BuiltInText kRecordProblemTitle{"Record of pins", "固定记录"};
constexpr BuiltInText kPinRemovedWord{"removed", "移除"};
constexpr BuiltInText kPinChangedWord{"changed", "改动"};

// The text with each "{}" replaced by the next of `values`, in order.
std::string fill(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string filled;
    auto value = values.begin();
    std::size_t pos = 0;
    for (std::size_t found; (found = text.find("{}", pos)) != std::string_view::npos;
         pos = found + 2) {
        filled += text.substr(pos, found - pos);
        if (value != values.end()) {
            filled += *value++;
        }
    }
    return filled + std::string(text.substr(pos));
}

std::string joined(const std::vector<std::string>& addresses) {
    std::string text;
    for (const std::string& address : addresses) {
        text += (text.empty() ? "" : ", ") + address;
    }
    return text;
}

std::size_t ipv6_unanswered_count(const PinCheck& check) {
    // Counts names in effect whose IPv6 lookup failed; names not in effect are never counted,
    // since ipv6_unanswered requires in_effect.
    return static_cast<std::size_t>(
        std::count_if(check.names.begin(), check.names.end(),
                      [](const NameCheck& name) { return name.ipv6_unanswered(); }));
}

std::string two_digits(unsigned value) {
    // Pads to two digits only: 7 gives "07" and 12 gives "12".
    return (value < 10 ? "0" : "") + std::to_string(value);
}

struct UtcParts {
    std::string date;  // YYYY-MM-DD
    std::string hours, minutes, seconds;
};

UtcParts utc_parts(std::chrono::system_clock::time_point time) {
    // floor rounds toward the earlier day, even for times before 1970, so time - days stays within
    // one day and hh_mm_ss gets a non-negative time of day.
    auto days = std::chrono::floor<std::chrono::days>(time);
    std::chrono::year_month_day day{days};
    std::chrono::hh_mm_ss clock{std::chrono::floor<std::chrono::seconds>(time - days)};
    // The year is not padded; month, day and clock fields get two digits each, so month 3 and day
    // 5 become "03" and "05".
    return {std::to_string(int(day.year())) + "-" + two_digits(unsigned(day.month())) + "-" +
                two_digits(unsigned(day.day())),
            two_digits(unsigned(clock.hours().count())),
            two_digits(unsigned(clock.minutes().count())),
            two_digits(unsigned(clock.seconds().count()))};
}

}  // namespace

std::string utc_time_text(std::chrono::system_clock::time_point time) {
    UtcParts parts = utc_parts(time);
    // Drops the seconds for display to the user; iso_time_text keeps them.
    return parts.date + " " + parts.hours + ":" + parts.minutes + " UTC";
}

std::string iso_time_text(std::chrono::system_clock::time_point time) {
    UtcParts parts = utc_parts(time);
    return parts.date + "T" + parts.hours + ":" + parts.minutes + ":" + parts.seconds + "Z";
}

std::string_view pin_state_name(PinState state) {
    // InPlace leaves the switch to share the fallback, so a value outside the enum also gives "in
    // place"; only English is returned, whatever the interface language.
    switch (state) {
        case PinState::InPlace:
            break;
        case PinState::Changed:
            return kChanged.english;
        case PinState::Removed:
            return kRemoved.english;
    }
    return kInPlace.english;
}

std::string PinTexts::reason(const NameCheck& name) const {
    switch (name.verdict) {
        // InEffect leaves the switch and gets the empty string below, as does a value outside the
        // enum.
        case NameVerdict::InEffect:
            break;
        case NameVerdict::NoAnswerInTime:
            return std::string(kNoAnswerInTime.in(language_));
        case NameVerdict::Ipv4LookupFailed:
            return std::string(kIpv4LookupFailed.in(language_));
        case NameVerdict::Ipv6LookupFailed:
            return std::string(kIpv6LookupFailed.in(language_));
        case NameVerdict::NoIpv4Address:
            return std::string(kNoIpv4Address.in(language_));
        case NameVerdict::NoIpv6Address:
            return std::string(kNoIpv6Address.in(language_));
        // A ':' in the pinned address marks an IPv6 pin, whose IPv6 answers are listed; otherwise
        // the IPv4 ones are listed, and the same holds when there is no address.
        case NameVerdict::ResolvesElsewhere:
            // The answers of the pin's family are the ones that differ.
            return fill(
                kResolvesElsewhere.in(language_),
                {joined(name.address && contains(*name.address, ":") ? name.ipv6.addresses
                                                                     : name.ipv4.addresses)});
        case NameVerdict::Ipv6FromDns:
            // The singular text is chosen only for exactly one address; zero or several take the
            // plural wording.
            return fill(
                (name.ipv6.addresses.size() == 1 ? kIpv6Address : kIpv6Addresses).in(language_),
                {joined(name.ipv6.addresses)});
        case NameVerdict::Ipv4FromDns:
            return fill(
                (name.ipv4.addresses.size() == 1 ? kIpv4Address : kIpv4Addresses).in(language_),
                {joined(name.ipv4.addresses)});
        case NameVerdict::StillResolves:
            // The address the removed lines gave is named; with none recorded, the slot is left
            // empty.
            return fill(kStillResolves.in(language_), {name.address.value_or("")});
    }
    return {};
}

std::string PinTexts::note(const NameCheck& name) const {
    return name.ipv6_unanswered() ? std::string(kIpv6Unanswered.in(language_)) : std::string();
}

std::string PinTexts::name_line(const NameCheck& name) const {
    // The note is tried first. A non-empty note implies the name is in effect, so this yields
    // "name: in effect; note", and the plain in-effect line is only for names without one.
    if (std::string remark = note(name); !remark.empty()) {
        return fill(kInEffectWithNoteLine.in(language_), {name.name, remark});
    }
    if (name.in_effect()) {
        return fill(kInEffectLine.in(language_), {name.name});
    }
    // For example "a.com: not in effect, no answer in time"; the reason follows the prefix's
    // trailing comma and space.
    return fill(kNotInEffectLine.in(language_), {name.name}) + reason(name);
}

std::string PinTexts::skipped(const PinCheck& check) const {
    // Only a check skipped for another hosts file explains itself; NothingWritten and None both
    // give an empty string.
    if (check.skipped_because != PinCheckSkip::OtherHostsFile) {
        return {};
    }
    return fill(kOtherHostsFile.in(language_), {path_to_utf8(check.hosts)});
}

std::string PinTexts::names_checked(const PinCheck& check) const {
    if (!check.sampled()) {
        return {};
    }
    // With 1000 names and a sample of 256, this reads "256 of 1000 names checked: the first 64 and
    // an even spread of the rest.", where 64 is kPinCheckLeadingNames.
    return fill(kNamesChecked.in(language_),
                {std::to_string(check.names.size()), std::to_string(check.names_total),
                 std::to_string(kPinCheckLeadingNames)});
}

std::string PinTexts::ipv6_unanswered(const PinCheck& check) const {
    std::size_t count = ipv6_unanswered_count(check);
    if (count == 0) {
        return {};
    }
    return fill(kIpv6UnansweredNames.in(language_), {std::to_string(count)});
}

std::string PinTexts::proxy_warning(std::string_view proxy) const {
    return fill(kProxyWarning.in(language_), {proxy});
}

std::string PinTexts::all_in_effect(const PinCheck& check, bool applied) const {
    // checked is tested because all_in_effect() is also true when nothing was checked; an empty
    // names list would leave no front name to read.
    if (!check.checked || !check.all_in_effect() || check.names.empty()) {
        return {};
    }
    std::string text;
    // The first name's address stands for the whole entry: on apply, each name holds the pinned
    // address.
    std::string address = check.names.front().address.value_or("");
    if (!applied) {
        text = kNoNameLeads.in(language_);
    } else if (check.names_total == 1) {
        text = fill(kOneNameLeads.in(language_), {check.names.front().name, address});
    } else {
        text = fill((check.sampled() ? kAllCheckedNamesLead : kAllNamesLead).in(language_),
                    {std::to_string(check.names.size()), address});
    }
    // Adds the sample note before the IPv6 count, each on its own line; warning puts them the
    // other way round, with a blank line between them.
    for (const std::string& line : {names_checked(check), ipv6_unanswered(check)}) {
        if (!line.empty()) {
            text += "\n" + line;
        }
    }
    return text;
}

std::vector<std::string> PinTexts::not_in_effect_lines(const PinCheck& check) const {
    std::vector<std::string> lines;
    for (const NameCheck& name : check.names) {
        if (!name.in_effect()) {
            lines.push_back(name_line(name));
        }
    }
    return lines;
}

std::string PinTexts::warning(const PinCheck& check, std::string_view where_all_are) const {
    std::string text;
    // When every name is in effect, or nothing was checked, the list is skipped and only a proxy
    // can make the text non-empty.
    if (!check.all_in_effect()) {
        text = std::string(kNotInEffect.in(language_)) + "\n";
        std::vector<std::string> lines = not_in_effect_lines(check);
        // The lines pass through capped_list. where_all_are is added only when there are more than
        // kListedNamesMax lines and the caller gave it.
        for (const std::string& line : capped_list(lines, language_)) {
            text += "\n" + line;
        }
        if (lines.size() > kListedNamesMax && !where_all_are.empty()) {
            text += "\n" + std::string(where_all_are);
        }
        for (const std::string& line : {ipv6_unanswered(check), names_checked(check)}) {
            if (!line.empty()) {
                text += "\n\n" + line;
            }
        }
    }
    if (check.proxy) {
        // A proxy is warned of even when every name is in effect, after a blank line when the list
        // came first.
        text += (text.empty() ? "" : "\n\n") + proxy_warning(*check.proxy);
    }
    return text;
}

std::string PinTexts::warning_title() const {
    return std::string(kWarningTitle.in(language_));
}

std::string PinTexts::pin_line(const PinReview::Item& item) const {
    // Unlike pin_state_name, the state word here is in the interface language; any state other
    // than InPlace or Changed reads as removed.
    const BuiltInText& state = item.state == PinState::InPlace   ? kInPlace
                               : item.state == PinState::Changed ? kChanged
                                                                 : kRemoved;
    return fill(kPinLine.in(language_),
                {std::to_string(item.pin.entry.id), item.pin.entry.name, item.pin.address,
                 utc_time_text(item.pin.applied_at), state.in(language_)});
}

std::string PinTexts::hosts_changed(const PinReview& review) const {
    // No change time is read as a missing file; review_pins leaves it empty when the file's write
    // time cannot be read.
    if (!review.hosts_changed_at) {
        return std::string(kHostsMissing.in(language_));
    }
    return fill(kHostsChanged.in(language_), {utc_time_text(*review.hosts_changed_at)});
}

std::string PinTexts::no_pins() const {
    return std::string(kNoPins.in(language_));
}

std::string PinTexts::pin_lost(const PinReview::Item& item,
                               const std::vector<std::string>& names) const {
    // Uses the sentence forms of the state words, not the status-line ones; any state but Changed
    // reads as removed.
    std::string how(
        (item.state == PinState::Changed ? kPinChangedWord : kPinRemovedWord).in(language_));
    std::string id = std::to_string(item.pin.entry.id);
    std::string applied = utc_time_text(item.pin.applied_at);
    // Any language other than EN takes the Chinese text, with time and address swapped to match
    // its slot order.
    std::string text =
        language_ == Language::EN
            ? fill(kPinLost.english,
                   {item.pin.entry.name, id, item.pin.address, applied, how, item.pin.address})
            : fill(kPinLost.chinese,
                   {item.pin.entry.name, id, applied, item.pin.address, how, item.pin.address});
    // The names pass through shown_domain_names and then capped_list, one per line below the
    // question.
    for (const std::string& line : capped_list(shown_domain_names(names), language_)) {
        text += "\n" + line;
    }
    return text;
}

std::string PinTexts::pin_lost_title() const {
    return std::string(kPinLostTitle.in(language_));
}

std::string PinTexts::record_problem_title() const {
    return std::string(kRecordProblemTitle.in(language_));
}

}  // namespace quorvi
