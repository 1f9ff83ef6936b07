/*
 * Builds the starting workspace summary, setting only its root path by hand.
 */
#include "store/AppStoreValues.h"

namespace velmo::AppStoreValues {

CanonicalWorkspaceSummary initialWorkspaceSummary()
{
    CanonicalWorkspaceSummary summary;
    summary.rootPath = "~/.corvane";
    return summary;
}

} // namespace velmo::AppStoreValues
