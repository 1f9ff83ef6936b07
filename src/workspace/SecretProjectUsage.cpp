/*
 * Builds a list identity that tells apart several bindings of one project.
 */
#include "workspace/SecretProjectUsage.h"

namespace velmo {

std::string SecretProjectUsage::id() const
{
    return projectID.text() + "-" + keychainName + "-" + environmentName;
}

} // namespace velmo
