#pragma once

#include "platform/UserFacingError.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace velmo {

struct JSONSpanScan;

// Client files hold far more than their servers, often with comments and
// trailing commas, so they are never re-serialised: this replaces the value
// of exactly one member of the root object (or adds the member before the
// root's closing brace) and leaves every other byte where it was.
namespace JSONTopLevelSectionRewriter {

class RewriteError : public UserFacingError {
public:
    enum class Case { invalidRoot, serializationFailed };

    explicit RewriteError(Case errorCase);
    Case errorCase() const { return case_; }

private:
    Case case_;
};

// Returns `text` with its top-level member `name` set to `value`, rendered
// pretty-printed with sorted keys and re-indented to the member's place. An
// empty (or blank) `text` becomes a new document holding only that member.
// The result always parses (after comments and trailing commas are blanked)
// with `name` an object. Throws RewriteError, or the JSON parser's
// UserFacingError when `text` is not JSON with comments. `name` is written
// without escaping: pass plain member names.
std::string replacingObject(std::string_view name, const nlohmann::json& value,
                            std::string_view text);

// The same for a caller that has already scanned `text` for the member
// `name` (JSONSpanScan::of(text, {name}, Syntax::withComments)), so that a
// file of megabytes is read once: only the new value is checked, since the
// rest of the text stays as the scan found it.
std::string replacingObject(std::string_view name, const nlohmann::json& value,
                            std::string_view text, const JSONSpanScan& scanOfText);

} // namespace JSONTopLevelSectionRewriter
} // namespace velmo
