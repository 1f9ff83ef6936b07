#pragma once

#include <set>
#include <string>

namespace velmo {

// What the user chose to bring along in the first-run import.
struct OnboardingImportSelection {
    std::set<std::string> clientNames; // as the client rows name them
    bool importSkills = false;
    bool importSecrets = false;

    bool operator==(const OnboardingImportSelection&) const = default;
};

} // namespace velmo
