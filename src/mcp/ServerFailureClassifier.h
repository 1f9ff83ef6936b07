#pragma once

#include "mcp/ServerFailureKind.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmo {

class MCPServer;

// Turns the free-text detail of a failed health check into a failure kind
// by fixed, ordered substring rules over the lower-cased detail.
namespace ServerFailureClassifier {

// `url` is empty for stdio servers. Always gives a kind (`crashed` when no
// rule matches).
ServerFailureKind classify(const std::optional<std::string>& failureReason,
                           std::string_view command, std::string_view url);

// The kind to show for an inventory row: none when it was never checked or
// is healthy; an inactive row only reports a needed sign-in.
std::optional<ServerFailureKind> failureKind(const MCPServer& server);

// The summary of the row's failure kind for its name, or none; the headline
// the workspace issues take for a server.
std::optional<std::string> failureHeadline(const MCPServer& server);

} // namespace ServerFailureClassifier
} // namespace velmo
