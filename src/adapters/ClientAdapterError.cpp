/*
 * Turns an error case and a client name into the sentence the user reads, and keeps both for
 * callers that need to tell the cases apart.
 */
#include "adapters/ClientAdapterError.h"

namespace velmo {

// The base is initialised first, so describe reads the name before it is moved into the member.
ClientAdapterError::ClientAdapterError(Case errorCase, std::string clientName)
    : UserFacingError(describe(errorCase, clientName)), case_(errorCase), clientName_(std::move(clientName)) {}

// The name stays empty because this case's sentence mentions no client.
ClientAdapterError ClientAdapterError::noCanonicalServers() {
    return ClientAdapterError(Case::noCanonicalServers, {});
}

std::string ClientAdapterError::describe(Case errorCase, const std::string& clientName) {
    switch (errorCase) {
    case Case::configurationNotFound:
        return "No " + clientName + " configuration was found to import.";
    case Case::malformedConfiguration:
        return clientName + " configuration is not valid JSON.";
    case Case::configurationChanged:
        return clientName + " configuration changed after the preview was created. Refresh the preview before applying.";
    case Case::noBackup:
        return "No " + clientName + " recovery snapshot is available.";
    case Case::verificationFailed:
        return clientName + " rejected or changed the generated configuration. The previous configuration can be "
                            "restored from its recovery snapshot.";
    case Case::noCanonicalServers:
        return "The canonical workspace does not contain any servers.";
    }
    // Reached only by a value outside the enumeration; without a default label, compilers can warn
    // when a new case has no sentence.
    return {};
}

} // namespace velmo
