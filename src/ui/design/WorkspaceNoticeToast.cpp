#include "ui/design/WorkspaceNoticeToast.h"

#include "platform/Text.h"

namespace velmo::WorkspaceNoticeToast {

std::string symbol(std::string_view message, Kind kind) {
    switch (kind) {
    case Kind::error:
        return "exclamationmark.triangle.fill";
    case Kind::success:
        if (Text::containsCaseInsensitive(message, "key") || Text::containsCaseInsensitive(message, "attached"))
            return "key.fill";
        return "checkmark.circle.fill";
    }
    return "checkmark.circle.fill";
}

} // namespace velmo::WorkspaceNoticeToast
