/*
 * Supplies the sentence about the running build's signature: currentSignature returns a default
 * status, whose kind is noValidSignature, and detail turns that kind into text.
 */
#include "ui/shell/AppTrustService.h"

#include "platform/PlatformTerms.h"

namespace velmo {

std::string AppSignatureTrustStatus::detail() const {
    switch (signatureKind) {
    case AppSignatureKind::noValidSignature:
        return "This build is not code-signed: Linux applications carry no signature, and the " +
               std::string(PlatformTerms::keyringName) +
               " does not tell one build of Velmo from another, so it treats rebuilt and updated builds alike.";
    }
    // The switch has no default, so compilers can warn when a new kind lacks its sentence; such a
    // value would give an empty text here.
    return {};
}

namespace AppTrustService {

AppSignatureTrustStatus currentSignature() { return {}; }

} // namespace AppTrustService
} // namespace velmo
