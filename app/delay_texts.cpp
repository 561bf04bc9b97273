#include "app/delay_texts.h"

#include "text/interface_text.h"

namespace quorvi {

namespace {

constexpr BuiltInText kNormalText{"Normal", "正常"};

}  // namespace

DelayTexts delay_texts(const KeyValueReader& catalogue, Language language, CheckMode mode) {
    return {
        interface_text(catalogue, "Process", language),
        interface_text(catalogue, mode == CheckMode::Icmp ? "Time_Out" : "Time_Out_TCP", language),
        std::string(kNormalText.in(language))};
}

}  // namespace quorvi
