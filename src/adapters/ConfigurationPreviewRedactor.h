#pragma once

#include <string>
#include <string_view>

namespace velmo {

// Hides tokens, keys and credential-bearing URLs in the texts of a
// deployment preview (JSON client files and Codex's TOML file) before they
// are diffed and shown. It edits the text itself, so everything that is not
// sensitive shows exactly as the file holds it and the diff of two redacted
// texts still shows the real changes. Redacted text is never written back.
namespace ConfigurationPreviewRedactor {

inline constexpr std::string_view placeholder = "<redacted>";

// JSON (comments and trailing commas allowed) has every sensitive string
// replaced wherever it stands; anything else is read as TOML-style
// "key = value" lines. A value that holds "${" is a variable reference and
// is never hidden. Never fails.
std::string redact(std::string_view text);

} // namespace ConfigurationPreviewRedactor
} // namespace velmo
