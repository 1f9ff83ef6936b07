#pragma once

#include <string>
#include <string_view>

namespace velmo {

// Client files are JSON with comments and trailing commas. Every reader blanks
// those with spaces before a strict parse; because no byte is inserted or
// removed, an offset found in the normalised copy is the same offset in the
// file as written, which is what lets the member rewriter splice the user's
// own text.
namespace JSONConfiguration {

// Same length as `bytes`: comments become spaces (line breaks inside block
// comments stay), and with `removingTrailingCommas` so do commas that only
// whitespace and comments separate from a closing "}" or "]". An
// unterminated block comment leaves the input untouched, so the strict
// parse reports the file as the user wrote it. A reader that only needs to
// check a file or find a member in it scans the text as written instead
// (JSONSpanScan's Syntax::withComments), with no copy.
std::string normalizedBytes(std::string_view bytes, bool removingTrailingCommas);

} // namespace JSONConfiguration
} // namespace velmo
