#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// How client files name their credentials, shared by the importers, the
// preview redactor, the audit and discovery, so that all of them agree on
// what is a secret.
namespace CredentialNames {

// True when the lower-cased name contains "token", "secret", "password",
// "api_key", "apikey", "authorization" or "credential". Used for
// variables, headers, members, keys, flag labels and query items alike.
bool isSensitiveName(std::string_view name);

// Whether a flag, variable or parameter name holds a credential itself:
// "--api-key", "GITHUB_TOKEN", "api-key", but not "--token-file" or
// "TOKEN_PATH", which name where one is kept. Leading hyphens are not part
// of the name and other hyphens count as underscores.
bool holdsCredential(std::string_view name);

// A value holding "${" refers to a variable the client fills in; it is
// never itself a secret, whichever client it comes from.
bool isReference(std::string_view value);

// UTF-8 text with nothing but white space and line breaks.
bool isBlankConfiguration(std::string_view bytes);

// The line cut before its first "#" outside a quoted run (either quote
// opens one that only the same quote closes; no escapes). Always a
// prefix of the line, untrimmed.
std::string stripTOMLComment(std::string_view line);

// A dotted table name cut at every dot (quoted ones too), empty pieces
// dropped, quote characters trimmed from both ends of each piece.
std::vector<std::string> splitTOMLPath(std::string_view path);

} // namespace CredentialNames
} // namespace velmo
