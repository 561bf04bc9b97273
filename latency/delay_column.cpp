#include "latency/delay_column.h"

#include "app/interface_text.h"
#include "groups/group_entry.h"
#include "support/text.h"

namespace quorvi {

namespace {

constexpr BuiltInText kNormalText{"Normal", "正常"};

}  // namespace

bool is_reverse_proxy_caption(std::string_view caption) {
    return contains(caption, kReverseProxyGroup);
}

DelayColumn::DelayColumn(const KeyValueReader& catalogue, Language language, CheckMode mode,
                         bool reverse_proxy)
    : mode_(mode),
      reverse_proxy_(reverse_proxy),
      measuring_text_(interface_text(catalogue, "Process", language)),
      failure_text_(interface_text(catalogue, mode == CheckMode::Icmp ? "Time_Out" : "Time_Out_TCP",
                                   language)),
      normal_text_(kNormalText.in(language)) {}

RowResult DelayColumn::result(ProbeResult ms) const {
    if (!ms) {
        return {RowState::Failed, std::nullopt, failure_text_};
    }
    if (reverse_proxy_) {
        return {RowState::Normal, ms, normal_text_};
    }
    return {RowState::Measured, ms, std::to_string(*ms)};
}

}  // namespace quorvi
