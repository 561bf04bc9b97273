#pragma once
// The check's texts in the interface language: the delay column's, from the interface texts, and
// the built-in ones of the figures beside it.
#include <string>
#include <string_view>

#include "app/check_session.h"
#include "app/messages.h"
#include "latency/delay_column.h"
#include "latency/probe.h"

namespace quorvi {

// The column's texts and the run's local-answer warning.
DelayTexts delay_texts(const Messages& messages, CheckMode mode);

// The titles of the address list's loss and jitter columns.
std::string_view loss_title(Language language);
std::string_view jitter_title(Language language);

// What the window says after a check whose `rows` this system could not echo; empty for None.
std::string_view echo_unavailable_notice(Language language, UnavailableRows rows);

// What the delay cell of a locally answered row carries after its figure.
inline constexpr std::string_view kLocalAnswerMark = " (!)";

// The question before applying `address` whose last check got no answer or only local ones.
std::string untrusted_apply_question(Language language, std::string_view address,
                                     bool answered_locally);
std::string_view untrusted_apply_title(Language language);

}  // namespace quorvi
