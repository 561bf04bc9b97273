#include "app/delay_texts.h"

#include "text/interface_text.h"

namespace quorvi {

namespace {

constexpr BuiltInText kNormalText{"Normal", "正常"};

}  // namespace

DelayTexts delay_texts(const Messages& messages, CheckMode mode) {
    return {messages.text("Process"),
            messages.text(mode == CheckMode::Icmp ? "Time_Out" : "Time_Out_TCP"),
            std::string(kNormalText.in(messages.language()))};
}

}  // namespace quorvi
