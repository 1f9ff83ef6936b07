#pragma once

#include "libraries/CanonicalProfile.h"
#include "libraries/ProfileTemplate.h"
#include "workspace/MCPServer.h"

#include <optional>
#include <string>
#include <vector>

namespace velmo {

// What one template would hold given the user's servers, and which of its
// needs nothing covers yet.
struct ProfileTemplateMatch {
    struct Candidate {
        std::string serverName;
        std::string needLabel;
        std::optional<std::string> alreadyInProfile; // first profile listing the server

        bool operator==(const Candidate&) const = default;
    };

    ProfileTemplate profileTemplate;
    std::vector<Candidate> candidates; // in server order
    std::vector<std::string> gapHints; // in need order
};

namespace ProfileTemplateMatcher {

// Pure: each managed server becomes a candidate for the first need one of
// whose keywords occurs in its lower-cased name, category and summary.
ProfileTemplateMatch match(const ProfileTemplate& profileTemplate, const std::vector<MCPServer>& servers,
                           const std::vector<CanonicalProfile>& profiles);

} // namespace ProfileTemplateMatcher
} // namespace velmo
