/*
 * Gathers the check's user-facing texts in one interface language. The delay column's texts come
 * from the interface message table, and the rest come from built-in pairs defined here, each
 * picked with BuiltInText::in for the language. delay_texts builds the DelayTexts bundle per check
 * mode, since the timeout text differs between ICMP and TCP. The other functions each return one
 * title, notice or question on its own.
 */
#include "app/delay_texts.h"

#include "text/interface_text.h"

namespace quorvi {

namespace {

// Each built-in pair holds an English form first and a Chinese form second; `in` chooses between
// them by the language passed.
constexpr BuiltInText kNormalText{"Normal", "正常"};
constexpr BuiltInText kLocalAnswerWarning{
    "these addresses are answered on this machine or network (a proxy, a VPN or security "
    "software), so the figures do not show their real distance",
    "这些地址由本机或本地网络应答(代理、VPN 或安全软件),因此测得的数值不代表它们的真实距离"};
constexpr BuiltInText kLossTitle{"Loss", "丢包"};
constexpr BuiltInText kJitterTitle{"Jitter", "抖动"};
constexpr BuiltInText kNoAnswerQuestion{" did not answer in the last check. Apply it anyway?",
                                        " 在上次检测中没有应答。仍然应用吗?"};
constexpr BuiltInText kLocalAnswerQuestion{
    " was answered on this machine or network in the last check, so its delay is not real. "
    "Apply it anyway?",
    " 在上次检测中由本机或本地网络应答,其延迟并不真实。仍然应用吗?"};
constexpr BuiltInText kUntrustedApplyTitle{"Apply", "应用"};
constexpr BuiltInText kEchoUnavailable{
    "this system cannot send ICMP echo requests, so no address could be measured; check in TCP "
    "mode",
    "本系统无法发送 ICMP 回显请求,因此无法测得任何地址;请用 TCP 模式检测"};
constexpr BuiltInText kIpv6EchoUnavailable{
    "this system cannot send ICMPv6 echo requests, so the IPv6 addresses could not be measured; "
    "check them in TCP mode",
    "本系统无法发送 ICMPv6 回显请求,因此无法测得 IPv6 地址;请用 TCP 模式检测"};

constexpr BuiltInText kNotMeasured{"Not measured", "未测量"};
// The {rows} and {limit} placeholders are left unfilled here and travel in DelayTexts as they
// stand.
constexpr BuiltInText kSocketsLimitWarning{
    "{rows} rows were not measured in full: this process may hold only {limit} open files "
    "(ulimit -n) and the check's sockets used them all, so the samples past it were not sent",
    "{rows} 行未能完整测量:本进程最多只能同时打开 {limit} 个文件(ulimit -n),检测的套接字已全部占用,"
    "超出的采样未发送"};
constexpr BuiltInText kSocketsWarning{
    "{rows} rows were not measured in full: the system had no socket to spare, so some samples "
    "were not sent",
    "{rows} 行未能完整测量:系统没有可用的套接字,部分采样未发送"};
constexpr BuiltInText kThreadsWarning{
    "{rows} rows were not measured in full: the system would not start another thread (its "
    "limit of tasks), so some samples were not sent",
    "{rows} 行未能完整测量:系统不再允许启动新线程(任务数上限),部分采样未发送"};

}  // namespace

// The eight texts are given by position, so their order must match the order DelayTexts expects. A
// swap would still compile and would show the wrong text in the wrong place. ICMP mode takes the
// "Time_Out" message, and every other mode takes "Time_Out_TCP".
DelayTexts delay_texts(const Messages& messages, CheckMode mode) {
    return {messages.text("Process"),
            messages.text(mode == CheckMode::Icmp ? "Time_Out" : "Time_Out_TCP"),
            std::string(kNormalText.in(messages.language())),
            std::string(kLocalAnswerWarning.in(messages.language())),
            std::string(kNotMeasured.in(messages.language())),
            std::string(kSocketsLimitWarning.in(messages.language())),
            std::string(kSocketsWarning.in(messages.language())),
            std::string(kThreadsWarning.in(messages.language()))};
}

std::string_view loss_title(Language language) {
    return kLossTitle.in(language);
}

std::string_view jitter_title(Language language) {
    return kJitterTitle.in(language);
}

// Only All and Ipv6 have a notice. None leaves the switch, and so does any value outside the
// three, ending in the empty view the header promises for None.
std::string_view echo_unavailable_notice(Language language, UnavailableRows rows) {
    switch (rows) {
        case UnavailableRows::All:
            return kEchoUnavailable.in(language);
        case UnavailableRows::Ipv6:
            return kIpv6EchoUnavailable.in(language);
        case UnavailableRows::None:
            break;
    }
    return {};
}

// The address comes first and the question follows it, which is why both built-in questions begin
// with a space. A locally answered address gets the question about an unreal delay; any other
// untrusted address gets the no-answer question.
std::string untrusted_apply_question(Language language, std::string_view address,
                                     bool answered_locally) {
    return std::string(address) +
           std::string((answered_locally ? kLocalAnswerQuestion : kNoAnswerQuestion).in(language));
}

std::string_view untrusted_apply_title(Language language) {
    return kUntrustedApplyTitle.in(language);
}

}  // namespace quorvi
