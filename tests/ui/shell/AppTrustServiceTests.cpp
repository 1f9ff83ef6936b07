/*
 * Pins what a Linux build reports about its own trust and updates: the signature status is
 * noValidSignature with one exact wording, which the security document repeats, and the shared
 * updater stays unconfigured and unable to check.
 */
#include "ui/shell/AppTrustService.h"
#include "ui/shell/AppUpdater.h"
#include "ui/shell/RootModalsViewModel.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(AppTrustService, ALinuxBuildIsUnsignedAndSaysSoInItsOwnWords) {
    const AppSignatureTrustStatus status = AppTrustService::currentSignature();
    EXPECT_EQ(status.signatureKind, AppSignatureKind::noValidSignature);
    EXPECT_EQ(status.detail(),
              "This build is not code-signed: Linux applications carry no signature, and the system keyring does "
              "not tell one build of Velmo from another, so it treats rebuilt and updated builds alike.");
    // The exact match above already rules these words out. The loop still holds if the wording and
    // its expectation are edited together.
    for (const char* signedWords : {"Developer ID", "notariz", "Keychain", "Do not distribute"}) {
        SCOPED_TRACE(signedWords);
        EXPECT_EQ(status.detail().find(signedWords), std::string::npos);
    }
    EXPECT_EQ(RootModalsViewModel::signatureDetail().toStdString(), status.detail()) << "the security document shows it";
}

TEST(AppUpdater, ALinuxBuildHasNoUpdaterToStart) {
    AppUpdater& updater = AppUpdater::shared();
    EXPECT_FALSE(AppUpdater::isConfigured());
    // Starting and checking are called while unconfigured on purpose: neither may switch the check
    // on.
    updater.startIfConfigured();
    EXPECT_FALSE(updater.canCheckForUpdates());
    updater.checkForUpdates();
    EXPECT_FALSE(updater.canCheckForUpdates());
}

} // namespace
} // namespace velmo
