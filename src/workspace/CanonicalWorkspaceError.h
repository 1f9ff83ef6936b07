#pragma once

#include "platform/UserFacingError.h"

#include <string>

namespace velmo {

// The failures of the Codex path of the canonical workspace.
class CanonicalWorkspaceError : public UserFacingError {
public:
    enum class Case {
        noCodexConfiguration,
        noCanonicalServers,
        configurationChanged,
        noBackup,
        verificationFailed,
    };

    explicit CanonicalWorkspaceError(Case errorCase);

    Case errorCase() const { return case_; }
    static std::string text(Case errorCase);

    bool operator==(const CanonicalWorkspaceError& other) const { return case_ == other.case_; }

private:
    Case case_;
};

} // namespace velmo
