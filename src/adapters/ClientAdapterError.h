#pragma once

#include "platform/UserFacingError.h"

#include <string>

namespace velmo {

// The errors of the client adapters; what() is the sentence the user reads,
// naming the client where the case has one.
class ClientAdapterError : public UserFacingError {
public:
    enum class Case {
        configurationNotFound,
        malformedConfiguration,
        configurationChanged,
        noBackup,
        verificationFailed,
        noCanonicalServers,
    };

    ClientAdapterError(Case errorCase, std::string clientName);
    static ClientAdapterError noCanonicalServers();

    Case errorCase() const { return case_; }
    const std::string& clientName() const { return clientName_; }

private:
    static std::string describe(Case errorCase, const std::string& clientName);

    Case case_;
    std::string clientName_;
};

} // namespace velmo
