/*
 * Computes the hashes of SkillLocation and SkillDeploymentTarget through one helper that folds
 * clientName and then the native text of rootURL into a seed. Only the text is used; the file
 * system is not consulted.
 */
#include "libraries/SkillLocation.h"

#include "workspace/HashCombine.h"

namespace {

std::size_t hashFolder(const std::string& clientName, const std::filesystem::path& rootURL) {
    std::size_t seed = 0;
    velmo::HashCombine::add(seed, clientName);
    velmo::HashCombine::add(seed, rootURL.native());
    return seed;
}

} // namespace

std::size_t std::hash<velmo::SkillLocation>::operator()(const velmo::SkillLocation& location) const noexcept {
    return hashFolder(location.clientName, location.rootURL);
}

std::size_t std::hash<velmo::SkillDeploymentTarget>::operator()(
    const velmo::SkillDeploymentTarget& target) const noexcept {
    return hashFolder(target.clientName, target.rootURL);
}
