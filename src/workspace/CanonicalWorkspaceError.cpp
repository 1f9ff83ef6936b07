/*
 * Pairs each failure case with its fixed user-facing sentence: the constructor hands
 * text(errorCase) to the base class as the message and keeps the case itself for comparison.
 */
#include "workspace/CanonicalWorkspaceError.h"

namespace velmo {

CanonicalWorkspaceError::CanonicalWorkspaceError(Case errorCase)
    : UserFacingError(text(errorCase)), case_(errorCase)
{
}

std::string CanonicalWorkspaceError::text(Case errorCase)
{
    switch (errorCase) {
    case Case::noCodexConfiguration:
        return "No Codex configuration was found to import.";
    case Case::noCanonicalServers:
        return "The canonical workspace does not contain any servers.";
    case Case::configurationChanged:
        return "Codex configuration changed after the preview was created. Refresh the preview before applying.";
    case Case::noBackup:
        return "No Codex recovery snapshot is available.";
    case Case::verificationFailed:
        return "Codex configuration verification failed after synchronization. Restore the latest recovery snapshot before retrying.";
    }
    // Reached only with a value outside the enumerators; the message is then empty.
    return {};
}

} // namespace velmo
