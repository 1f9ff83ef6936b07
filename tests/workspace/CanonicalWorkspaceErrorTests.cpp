/*
 * Builds a CanonicalWorkspaceError from each listed case and checks that it gives back the same
 * case and the exact sentence a user would read. The texts are compared in full, so a change of
 * wording has to be made here as well.
 */
#include "workspace/CanonicalWorkspaceError.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using Case = CanonicalWorkspaceError::Case;

TEST(CanonicalWorkspaceErrorTest, EachCaseCarriesItsText)
{
    const std::pair<Case, const char*> cases[] = {
        {Case::noCodexConfiguration, "No Codex configuration was found to import."},
        {Case::noCanonicalServers, "The canonical workspace does not contain any servers."},
        {Case::configurationChanged,
         "Codex configuration changed after the preview was created. Refresh the preview before applying."},
        {Case::noBackup, "No Codex recovery snapshot is available."},
        {Case::verificationFailed,
         "Codex configuration verification failed after synchronization. Restore the latest recovery snapshot "
         "before retrying."},
    };
    for (const auto& [errorCase, text] : cases) {
        SCOPED_TRACE(text);
        const CanonicalWorkspaceError error(errorCase);
        EXPECT_STREQ(error.what(), text);
        EXPECT_EQ(error.errorCase(), errorCase);
        EXPECT_EQ(error, CanonicalWorkspaceError(errorCase));
    }
    // The loop compares only errors of the same case, so this line shows that different cases are
    // unequal.
    EXPECT_FALSE(CanonicalWorkspaceError(Case::noBackup) == CanonicalWorkspaceError(Case::noCanonicalServers));
}

} // namespace
} // namespace velmo
