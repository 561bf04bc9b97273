#pragma once
// The catalogue document: how a received body becomes the text loaded into the document reader.
#include <optional>
#include <string>
#include <string_view>

#include "source/keyvalue_reader.h"

namespace quorvi {

enum class DocumentOrigin { Primary, Backup };

inline constexpr std::string_view kEndMarker = "#end_quorvi";

// The backup endpoint may serve LF line ends; the reader cuts lines at CR LF only. An LF that
// already follows a CR is left alone, so a CR LF body is not turned into CR CR LF.
std::string with_crlf_line_ends(std::string_view body);

// Line ends for a backup body, one leading "?" removed, then the end marker required anywhere
// (exact and case-sensitive). Nothing when the marker is missing, an empty body included.
std::optional<std::string> prepare_document(std::string_view body, DocumentOrigin origin);

}  // namespace quorvi
