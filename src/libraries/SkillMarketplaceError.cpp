/*
 * Builds the two marketplace install errors, each pairing a kind for code to test with a finished
 * sentence for the user.
 */
#include "libraries/SkillMarketplaceError.h"

namespace velmo {

SkillMarketplaceError SkillMarketplaceError::alreadyInstalled(const std::string& skillName) {
    return {Kind::alreadyInstalled, skillName + " is already installed in the Velmo skill library."};
}

SkillMarketplaceError SkillMarketplaceError::emptySkillDocument() {
    return {Kind::emptySkillDocument, "The selected skill does not include a valid SKILL.md document."};
}

} // namespace velmo
