/*
 * Chooses a notice's symbol from its kind and, for successes only, from the wording of its
 * message; `kindNamed` supplies the kind from a name matched exactly, including case.
 */
#include "ui/design/WorkspaceNoticeToast.h"

#include "platform/Text.h"

namespace velmo::WorkspaceNoticeToast {

std::string symbol(std::string_view message, Kind kind) {
    switch (kind) {
    case Kind::error:
    case Kind::warning:
        return "exclamationmark.triangle.fill";
    case Kind::success:
        // Matches anywhere in the message: "API Key saved" gets the key.
        if (Text::containsCaseInsensitive(message, "key") || Text::containsCaseInsensitive(message, "attached"))
            return "key.fill";
        return "checkmark.circle.fill";
    }
    return "checkmark.circle.fill";
}

Kind kindNamed(std::string_view name) {
    if (name == "error") return Kind::error;
    if (name == "warning") return Kind::warning;
    return Kind::success;
}

} // namespace velmo::WorkspaceNoticeToast
