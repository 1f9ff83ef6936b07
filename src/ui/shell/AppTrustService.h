#pragma once

#include <string>

namespace velmo {

// What the running build's own signature says to the user. Linux has no
// code signature for an application and the system keyring does not tell
// one build of a program from the next, so a Linux build has one status:
// unsigned. The Developer ID, notarisation and ad-hoc kinds of a signed
// build cannot arise here and are not offered.
enum class AppSignatureKind { noValidSignature };

struct AppSignatureTrustStatus {
    AppSignatureKind signatureKind = AppSignatureKind::noValidSignature;

    // The sentence for the user, the first paragraph of the security document.
    std::string detail() const;
};

namespace AppTrustService {

AppSignatureTrustStatus currentSignature();

} // namespace AppTrustService
} // namespace velmo
